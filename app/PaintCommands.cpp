// The main window's menu, the handlers of its items and the keeping of command states.

#include <QMenuBar>
#include <QClipboard>
#include <QGuiApplication>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>

#include "app/PaintMain.h"
#include "canvas/CanvasImage.h"
#include "canvas/ClipboardPictures.h"
#include "platform/qt/Clipboard.h"
#include "widgets/CheckButton.h"
#include "widgets/Spiner.h"

namespace quillo {
namespace {

constexpr TCursor kHandCursor = 1;

// Qt flips a checkable item before it reports the click; the handlers flip it themselves, so
// the flip is undone first.
void ConnectClick(QAction* item, TPaintForm* form, void (TPaintForm::*click)()) {
  QObject::connect(item, &QAction::triggered, form, [item, form, click] {
    if (item->isCheckable()) item->setChecked(!item->isChecked());
    (form->*click)();
  });
}

QAction* CheckItem(QMenu* menu, const QString& caption, bool checked) {
  QAction* item = menu->addAction(caption);
  item->setCheckable(true);
  item->setChecked(checked);
  return item;
}

}  // namespace

void TPaintForm::CreateMenu() {
  FileMenu = menuBar()->addMenu(QStringLiteral("&File"));
  ExitMenu = FileMenu->addAction(QStringLiteral("&Exit"));
  connect(ExitMenu, &QAction::triggered, this, &QWidget::close);
  EditMenu = menuBar()->addMenu(QStringLiteral("&Edit"));

  ViewMenu = menuBar()->addMenu(QStringLiteral("&View"));
  ToolBarMenu = CheckItem(ViewMenu, QStringLiteral("Tool Ba&r"), true);
  ToolBoxMenu = CheckItem(ViewMenu, QStringLiteral("Tool Bo&x"), true);
  StatusBarMenu = CheckItem(ViewMenu, QStringLiteral("&Status Bar"), true);
  ViewMenu->addSeparator();
  GridMenu = CheckItem(ViewMenu, QStringLiteral("&Grid"), true);
  GridMenu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
  GridMenu->setEnabled(false);
  TrueSizeMenu = CheckItem(ViewMenu, QStringLiteral("&True Size Preview"), true);
  TrueSizeMenu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  TrueSizeMenu->setEnabled(false);
  ConnectClick(ToolBarMenu, this, &TPaintForm::ToolBarMenuClick);
  ConnectClick(ToolBoxMenu, this, &TPaintForm::ToolBoxMenuClick);
  ConnectClick(StatusBarMenu, this, &TPaintForm::StatusBarMenuClick);
  ConnectClick(GridMenu, this, &TPaintForm::GridMenuClick);
  ConnectClick(TrueSizeMenu, this, &TPaintForm::TrueSizeMenuClick);
  CreatePreviewItems();

  UndoMenu = new QAction(QStringLiteral("&Undo             Ctrl+Z"), this);
  CutMenu = new QAction(QStringLiteral("Cu&t               Ctrl+X"), this);
  CopyMenu = new QAction(QStringLiteral("&Copy             Ctrl+C"), this);
  PasteMenu = new QAction(QStringLiteral("&Paste            Ctrl+V"), this);
  DeleteMenu = new QAction(QStringLiteral("&Delete               Del"), this);
  ImageMenu = menuBar()->addMenu(QStringLiteral("&Image"));
  CreateDocumentItems();
  CreatePrintItem();

  // Ctrl+Page Up and Ctrl+Page Down zoom wherever the focus is.
  auto* zoomOut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), this);
  connect(zoomOut, &QShortcut::activated, this, [this] { ZoomKey(1); });
  auto* zoomIn = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), this);
  connect(zoomIn, &QShortcut::activated, this, [this] { ZoomKey(4); });

}

void TPaintForm::GridMenuClick() {
  GridMenu->setChecked(!GridMenu->isChecked());
  CanvasImage->SetGrid(GridMenu->isChecked());
}

// A zoom change returns the canvas to its last drawing tool; a selection tool stays current
// across a zoom by key.
void TPaintForm::ZoomKey(int zoom) {
  const TPainterType last = CanvasImage->LastPainter;
  const TPainterType tool = CanvasImage->Painter();
  if (tool == TPainterType::ptFreeSel || tool == TPainterType::ptSelect) {
    CanvasImage->LastPainter = tool;
  }
  ZoomTo(zoom);
  CanvasImage->LastPainter = last;
}

void TPaintForm::UpdateCommands() {
  if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
    FNormalBounds = CurrentBounds();
  }
  UndoMenu->setEnabled(CanvasImage->UndoCount > 0);
  const bool selected = CanvasImage->SelectState != 0;
  CutMenu->setEnabled(selected);
  CopyMenu->setEnabled(selected);
  DeleteMenu->setEnabled(selected);
  PasteMenu->setEnabled(FClipboardHasImage);
}

// Whether the clipboard holds a picture is learnt when its content changes, never asked
// before an event: asking waits on the program that owns the clipboard.
void TPaintForm::WatchClipboard() {
  ClipboardWatcher::Instance();  // learns the new list before the handler below asks it
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
          [this] { FClipboardHasImage = ClipboardHasPicture(); });
  FClipboardHasImage = ClipboardHasPicture();
}

void TPaintForm::SetHandCursors() {
  for (QAction* button : ToolBar->actions()) {
    if (QWidget* widget = ToolBar->widgetForAction(button)) SetControlCursor(*widget, kHandCursor);
  }
  SetPaletteCursors();
  for (const auto& [button, tool] : FToolButtons) SetControlCursor(*button, kHandCursor);
  SetControlCursor(*SopBtn, kHandCursor);
  for (TCheckButton* button :
       {MarkerChkBtn, FrameChkBtn, NormalChkBtn, SkeletonChkBtn, BackColorChkBtn, Erase1ChkBtn,
        Erase2ChkBtn, Erase3ChkBtn, Zoom2ChkBtn, Zoom6ChkBtn, Zoom8ChkBtn}) {
    button->SetCursor(kHandCursor);
  }
  PenSizeSpiner->SetUpDownCursor(kHandCursor);
}

}  // namespace quillo
