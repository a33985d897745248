// The main window's controls, its start-up and its closing.

#include "app/PaintMain.h"

#include <QAbstractEventDispatcher>
#include <QCloseEvent>
#include <QMenuBar>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "app/Guarded.h"
#include "app/LongFileName.h"
#include "app/Panel.h"
#include "app/RecoveryKeeper.h"
#include "canvas/CanvasImage.h"
#include "canvas/PointLine.h"
#include "colors/LatestColorPalette.h"
#include "colors/RGBPalette.h"
#include "imaging/NumberUtils.h"
#include "platform/Registry.h"
#include "platform/qt/ApplicationTitle.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/Portal.h"
#include "platform/qt/WindowPlace.h"
#include "text/FontDlg.h"

namespace quillo {
namespace {

std::string Stored(const char* name) {
  return ReadRegString(kRegPath, name);
}
int StoredInt(const char* name) {
  return TextToInt(Stored(name));
}

void Store(const char* name, int value) {
  WriteRegString(kRegPath, name, std::to_string(value));
}
void StoreSwitch(const char* name, const QAction* item) {
  WriteRegString(kRegPath, name, item->isChecked() ? "1" : "0");
}

// A control of the given place and size in its parent's client pixels.
template <class W>
W* Place(W* control, int left, int top, int width, int height) {
  control->setGeometry(left, top, width, height);
  return control;
}

void SetPointLine(TPointLine* line, TPointLineOrientation orientation, int left, int top, int width,
                  int height) {
  line->SetOrientation(orientation);
  line->SetLineType(TPointLineType::ptBtnShadow);
  line->setGeometry(left, top, width, height);
  line->hide();
}

}  // namespace

TPaintForm::TPaintForm(const QStringList& parameters, QWidget* parent)
    : QMainWindow(parent), FParameters(parameters) {
  CreateControls();
  CreateKeeper();
  CreateRecentFiles();  // the Open button's arrow opens it
  CreateMenu();
  // The design size: a client area of 577 x 430 below the menu bar.
  Client->resize(577, 430);
  resize(577, 430 + menuBar()->sizeHint().height());
  ConnectCanvas();
  CreateStatusPanels();
  ConnectCanvasPanel();
  CreateViewNavigator();
  FormCreate();
  CreateTrueSizeForm();
}

TPaintForm::~TPaintForm() {
  disconnect(FCommandHook);
  Keeper.reset();  // waits for a write under way, which reads the canvas's copy
}

void TPaintForm::CreateControls() {
  setWindowTitle(QStringLiteral("Quillo Paint Aurelia"));
  QFont windowFont(QStringLiteral("ＭＳ Ｐゴシック"));
  windowFont.setPixelSize(12);
  setFont(windowFont);

  Client = new TPanel(this);
  setCentralWidget(Client);
  Client->OnResize = [this] {
    AlignBars();
    FormResize();
  };

  ToolBar = new QToolBar(Client);
  ToolBar->setMovable(false);
  ToolBar->setFloatable(false);
  ToolBar->setMaximumHeight(25);
  ToolBar->setGeometry(0, 0, 577, 25);

  ToolPanel = Place(new TPanel(Client), 4, 28, 42, 349);
  CreateToolBox();
  CreateOptions();
  CreatePaletteCorner();

  // The work-space colour shows around a canvas smaller than the view.
  QPalette workSpace = palette();
  workSpace.setColor(QPalette::Window, workSpace.color(QPalette::Dark));
  ScrollBox = Place(new QScrollArea(Client), 49, 28, 508, 381);
  ScrollBox->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  ScrollBox->setLineWidth(2);
  ScrollBox->setWidgetResizable(false);
  ScrollBox->setFocusPolicy(Qt::StrongFocus);
  ScrollBox->viewport()->setPalette(workSpace);
  CanvasPanel = new TPanel;
  CanvasPanel->resize(381, 297);
  CanvasPanel->setPalette(workSpace);
  CanvasPanel->setAutoFillBackground(true);
  CanvasPanel->setFocusPolicy(Qt::StrongFocus);
  CanvasPanel->OnEnter = [this] { CanvasPanelEnter(); };
  ScrollBox->setWidget(CanvasPanel);

  CanvasImage = new TCanvasImage(CanvasPanel);
  CanvasImage->move(3, 3);
  CanvasImage->SetEraseSize(4);
  CanvasImage->SetFrameStyle(BrushStyle::bsSolid);
  PointLineTop = new TPointLine(CanvasPanel);
  PointLineBottom = new TPointLine(CanvasPanel);
  PointLineLeft = new TPointLine(CanvasPanel);
  PointLineRight = new TPointLine(CanvasPanel);
  SetPointLine(PointLineTop, TPointLineOrientation::poHorizontal, 3, 3, 65, 1);
  SetPointLine(PointLineBottom, TPointLineOrientation::poHorizontal, 3, 68, 65, 1);
  SetPointLine(PointLineLeft, TPointLineOrientation::poVertical, 3, 3, 1, 65);
  SetPointLine(PointLineRight, TPointLineOrientation::poVertical, 68, 3, 1, 65);
  CanvasImage->SetSelTop(PointLineTop);
  CanvasImage->SetSelBottom(PointLineBottom);
  CanvasImage->SetSelLeft(PointLineLeft);
  CanvasImage->SetSelRight(PointLineRight);

  StatusBar = new QStatusBar(Client);
  QFont statusFont(QStringLiteral("ＭＳ ゴシック"));
  statusFont.setPixelSize(12);
  StatusBar->setFont(statusFont);
  StatusBar->setGeometry(0, 430 - 18, 577, 18);

  move(190, 107);
}

void TPaintForm::ConnectCanvas() {
  CanvasImage->OnChange = [this] { CanvasImageChange(); };
  CanvasImage->OnPictureChange = [this] { Keeper->PictureChanged(); };
  CanvasImage->OnResize = [this] { CanvasImageResize(); };
  CanvasImage->OnPaint = [this] { CanvasImagePaint(); };
  CanvasImage->OnZoomSizeChange = [this] { CanvasImageZoomSizeChange(); };
  CanvasImage->OnPainterChange = [this] { CanvasImagePainterChange(); };
  CanvasImage->OnColorChange = [this] { CanvasImageColorChange(); };
  CanvasImage->OnMouseDown = [this](TMouseButton button, TShiftState, int x, int y) {
    CanvasImageMouseDown(button, x, y);
  };
  CanvasImage->OnMouseMove = [this](TShiftState, int x, int y) { CanvasImageMouseMove(x, y); };
}

void TPaintForm::FormCreate() {
  try {
    SetApplicationTitle(QString::fromUtf8(kTitleSuffix).mid(2));
    RegisterCursor(kHandCursor, LoadCursorResource(QStringLiteral("HAND"), 6, 1));
    FEdgeDrag = crDefault;
    CanvasImage->SetPainter(TPainterType::ptPen);
    CanvasImage->RegPath = kRegPath;
    CanvasImage->SetRColor(clWhite);
    CanvasImage->SetLColor(clBlack);
    CanvasImage->SetAplTitle(ApplicationTitle());

    // The stored position applies as it is, also when missing (0) or off the screen; on
    // Wayland the compositor places the window.
    if (WindowPositionsKept()) move(StoredInt("FormLeft"), StoredInt("FormTop"));

    const int canvasWidth = StoredInt("CanvasWidth");
    const int canvasHeight = StoredInt("CanvasHeight");
    if (canvasWidth > 0 && canvasHeight > 0) {
      CanvasImage->ResizeCanvas(canvasWidth, canvasHeight, false);
      // The restored size is neither undoable nor a change that needs saving.
      CanvasImage->UndoCount = 0;
      CanvasImage->Saved = true;
    }

    ApplyBarSwitch(ToolBarMenu, &TPaintForm::ToolBarMenuClick, "ToolBar");
    ApplyBarSwitch(ToolBoxMenu, &TPaintForm::ToolBoxMenuClick, "ToolBox");
    ApplyBarSwitch(StatusBarMenu, &TPaintForm::StatusBarMenuClick, "StatusBar");
    TrueSizeMenu->setChecked(Stored("TrueSize") == "1");
    GridMenu->setChecked(Stored("Grid") == "1");
    CanvasImage->SetGrid(GridMenu->isChecked());

    // 0 (or nothing stored) is the window font's size; any other value is kept within the
    // size box's range, so a bad stored size is never written back.
    FFontSize = StoredInt("FontSize");
    if (FFontSize == 0) {
      FFontSize = RoundHalfAway(font().pixelSize() * 72.0L / logicalDpiY());
    }
    FFontSize = std::clamp(FFontSize, 1, 999);
    FPenSize = 1;

    const int formWidth = StoredInt("FormWidth");
    const int formHeight = StoredInt("FormHeight");
    if (formWidth > 0 && formHeight > 0) resize(formWidth, formHeight);
    ReadRecentFiles();

    SetApplicationTitle(DocumentName() + QString::fromUtf8(kTitleSuffix));
    FCommandHook = connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                           this, &TPaintForm::UpdateCommands);
    WatchClipboard();
    SetHandCursors();
    setAcceptDrops(true);

    // A path with blanks may arrive as several parameters.
    if (!FParameters.isEmpty()) {
      CanvasImage->OpenPicture(false, LongFileName(FParameters.join(u' ')), 1);
    }

    for (QWidget* field : {RGBPalette->RedEdit, RGBPalette->GreenEdit, RGBPalette->BlueEdit}) {
      WatchNumberField(field);
    }
    LatestColorPalette->SetSection(kColorsPath);
    LatestColorPalette->LoadColors();

    FLastFocus = CanvasPanel;
    CanvasPanel->setFocus();
  } catch (const std::exception& error) {
    ShowError(this, QString::fromUtf8(error.what()));
  }
}

// The bar is shown unless "0" is stored: the check set here is the opposite of what the
// click, which flips it, leaves.
void TPaintForm::ApplyBarSwitch(QAction* item, void (TPaintForm::*click)(), const char* name) {
  item->setChecked(Stored(name) == "0");
  (this->*click)();
}

void TPaintForm::FormCloseQuery(bool& canClose) {
  try {
    canClose = CanvasImage->QuerySave() != idCancel;
  } catch (const std::exception& error) {
    // Whatever went wrong, unsaved work is not thrown away.
    ShowError(this, QString::fromUtf8(error.what()));
    canClose = false;
  }
}

void TPaintForm::FormClose() {
  try {
    WriteSettings();
  } catch (const std::exception& error) {
    // The values written before the failure stay; closing goes on.
    ShowError(this, QString::fromUtf8(error.what()));
  }
  FontBox.reset();    // the text window stores what it holds
  delete FColorPick;  // the desktop's picker goes away with the window
}

void TPaintForm::WriteSettings() {
  // Closed maximised, the window reopens in the normal state at its last normal bounds.
  const Rect bounds = windowState() & Qt::WindowMaximized ? FNormalBounds : CurrentBounds();
  if (WindowPositionsKept()) {
    Store("FormTop", bounds.top);
    Store("FormLeft", bounds.left);
  }
  Store("FormWidth", bounds.Width());
  Store("FormHeight", bounds.Height());

  const int zoom = CanvasImage->ZoomSize();
  Store("CanvasWidth", CanvasImage->width() / zoom);
  Store("CanvasHeight", CanvasImage->height() / zoom);

  StoreSwitch("ToolBar", ToolBarMenu);
  StoreSwitch("ToolBox", ToolBoxMenu);
  StoreSwitch("StatusBar", StatusBarMenu);
  StoreSwitch("TrueSize", TrueSizeMenu);
  StoreSwitch("Grid", GridMenu);
  Store("FontSize", FFontSize);
  LatestColorPalette->SaveColors();
  WriteRecentFiles();
}

// The window's place (its frame's top-left corner, as the desktop places it) and size (the
// menu bar and the client area, without the desktop's frame).
Rect TPaintForm::CurrentBounds() const {
  return {x(), y(), x() + width(), y() + height()};
}

void TPaintForm::closeEvent(QCloseEvent* event) {
  bool canClose = true;
  // Ended from outside, the picture stays in its recovery copy instead of a prompt.
  if (!FEndingBySignal) FormCloseQuery(canClose);
  if (!canClose) {
    event->ignore();
    return;
  }
  if (!FEndingBySignal) Keeper->DocumentReplaced();
  FormClose();
  event->accept();
}

// Qt delivers the children's pending resizes only as the window shows; now that the scroll
// box knows its real client size, the canvas panel is fitted to it. The first time, a copy
// left by a program that ended without saving is offered once the window is up.
void TPaintForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  FormResize();
  if (!std::exchange(FShown, true)) {
    QTimer::singleShot(0, this, [this] { Guarded(this, [this] { Keeper->OfferLeftCopy(); }); });
  }
}

}  // namespace quillo
