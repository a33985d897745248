// The main window's menu, the handlers of its items and the keeping of command states.

#include <QClipboard>
#include <QGuiApplication>
#include <QMenuBar>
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
  CropMenu->setEnabled(selected);
  CopyMenu->setEnabled(selected);
  DeleteMenu->setEnabled(selected);
  PasteMenu->setEnabled(FClipboardHasImage);
  UndoBtn->setEnabled(UndoMenu->isEnabled());
  CutBtn->setEnabled(CutMenu->isEnabled());
  CopyBtn->setEnabled(CopyMenu->isEnabled());
  DeleteBtn->setEnabled(DeleteMenu->isEnabled());
  PasteBtn->setEnabled(PasteMenu->isEnabled());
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
  for (QToolButton* button : ToolBar->findChildren<QToolButton*>()) {
    SetControlCursor(*button, kHandCursor);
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
