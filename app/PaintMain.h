#pragma once
// The main window: the toolbar, the tool box panel, the scrollable canvas area and the status
// bar around the one canvas; the main menu; the window's placement and view switches, kept in
// the settings between runs.
//
// Coordinates are client pixels: the client area is the window without its menu bar. The
// children are placed by hand, as the layout arithmetic below says, not by Qt layouts.
//
// The implementation is split by concern: PaintMain.cpp (controls, start-up, closing),
// PaintLayout.cpp (layout, view switches, caption, zoom), PaintCommands.cpp (menu handlers and
// command states) and PaintFocus.cpp (keyboard focus).

#include <QDialog>
#include <QMainWindow>
#include <QMetaObject>
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/MouseButton.h"
#include "platform/Registry.h"  // kRegPath, the key of the main window and the canvas
#include "platform/qt/ControlEvents.h"
#include "platform/qt/Cursors.h"

class QAction;
class QKeySequence;
class QMimeData;
class QLabel;
class QMenu;
class QScrollArea;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace quillo {

class TCanvasImage;
class TColorPalette;
class TImage;
class TImageButton;
class TLatestColorPalette;
class TCheckButton;
class TFontBox;
class TSpiner;
enum class TPainterType : std::uint8_t;
class TPanel;
class TPointLine;
class TPageSetForm;
class TRecoveryKeeper;
class TRGBPalette;
class TTrueSizeForm;
class PortalRequest;
struct PortalAnswer;
class TViewNavigator;

// The local file a drop names: the first URL when it is a local file (not a folder), else
// an empty string.
QString DroppedFile(const QMimeData& data);

// The values an effect command hands to the canvas's ApplyEffect.
struct EffectCall {
  std::uint8_t kind;
  std::uint8_t mode;
  int value1, value2, value3;
};

// What follows the document's name in the window caption and the application title.
inline constexpr char kTitleSuffix[] = " - Quillo Paint Aurelia";
// The settings key of the recent and kept colours.
inline constexpr char kColorsPath[] = "\\Software\\Quillo\\Paint\\Colors";

class TPaintForm : public QMainWindow {
 public:
  // Builds the window and runs FormCreate: the stored placement, canvas size and view
  // switches are applied, and the picture file named by the command-line `parameters` (joined
  // with blanks) is opened. The window is not shown yet.
  explicit TPaintForm(const QStringList& parameters = {}, QWidget* parent = nullptr);
  ~TPaintForm() override;

  // Controls, owned through Qt's parent chain.
  TPanel* Client = nullptr;  // the client area: everything below the menu bar
  QToolBar* ToolBar = nullptr;
  TPanel* ToolPanel = nullptr;
  QScrollArea* ScrollBox = nullptr;
  TPanel* CanvasPanel = nullptr;
  TCanvasImage* CanvasImage = nullptr;
  TPointLine* PointLineTop = nullptr;
  TPointLine* PointLineBottom = nullptr;
  TPointLine* PointLineLeft = nullptr;
  TPointLine* PointLineRight = nullptr;
  QStatusBar* StatusBar = nullptr;

  // The main menu (PaintMenu.cpp), in its order.
  QMenu* FileMenu = nullptr;
  QAction* NewMenu = nullptr;
  QAction* OpenMenu = nullptr;
  QAction* SaveMenu = nullptr;
  QAction* SaveAsMenu = nullptr;
  QAction* PrintMenu = nullptr;
  QMenu* WallpaperMenu = nullptr;
  QAction* WallpaperTileMenu = nullptr;
  QAction* WallpaperFullMenu = nullptr;
  QAction* WallpaperCenterMenu = nullptr;
  QAction* ExitMenu = nullptr;
  QMenu* EditMenu = nullptr;
  QAction* UndoMenu = nullptr;
  QAction* CutMenu = nullptr;
  QAction* CopyMenu = nullptr;
  QAction* PasteMenu = nullptr;
  QAction* DeleteMenu = nullptr;
  QAction* SelectAllMenu = nullptr;
  QAction* LoadFromDiskMenu = nullptr;
  QMenu* ViewMenu = nullptr;
  QAction* ToolBarMenu = nullptr;
  QAction* ToolBoxMenu = nullptr;
  QAction* StatusBarMenu = nullptr;
  QAction* GridMenu = nullptr;
  QAction* TrueSizeMenu = nullptr;
  QAction* FullScreenMenu = nullptr;
  QMenu* ImageMenu = nullptr;
  QAction* RotateMenu = nullptr;
  QAction* FlipMenu = nullptr;
  QAction* MirrorMenu = nullptr;
  QAction* C1 = nullptr;  // hidden and disabled
  QAction* S1 = nullptr;  // hidden and disabled
  QAction* MosaicMenu = nullptr;
  QAction* BlurMenu = nullptr;
  QAction* ClearMenu = nullptr;
  QAction* ResizeMenu = nullptr;
  QAction* CropMenu = nullptr;  // enabled while a selection exists
  QAction* AutoCropMenu = nullptr;
  QMenu* ColorsMenu = nullptr;
  QAction* GrayMenu = nullptr;
  QAction* SepiaMenu = nullptr;
  QAction* RedMenu = nullptr;
  QAction* GreenMenu = nullptr;
  QAction* BlueMenu = nullptr;
  QAction* BrightnessMenu = nullptr;
  QAction* DarknessMenu = nullptr;
  QAction* NegativeMenu = nullptr;
  QMenu* HelpMenu = nullptr;
  QAction* AureliaHelp = nullptr;
  QAction* AboutMenu = nullptr;

  // The toolbar's buttons (PaintMenu.cpp).
  QToolButton* NewBtn = nullptr;
  QToolButton* OpenBtn = nullptr;  // its arrow opens OpenFilePopupMenu
  QToolButton* SaveBtn = nullptr;
  QToolButton* PrintBtn = nullptr;
  QToolButton* UndoBtn = nullptr;
  QToolButton* CutBtn = nullptr;
  QToolButton* CopyBtn = nullptr;
  QToolButton* PasteBtn = nullptr;
  QToolButton* DeleteBtn = nullptr;
  QToolButton* RotateBtn = nullptr;
  QToolButton* FlipBtn = nullptr;
  QToolButton* MirrorBtn = nullptr;
  QToolButton* MosaicBtn = nullptr;
  QToolButton* BlurBtn = nullptr;
  QToolButton* GrayBtn = nullptr;
  QToolButton* SepiaBtn = nullptr;
  QToolButton* RedBtn = nullptr;
  QToolButton* GreenBtn = nullptr;
  QToolButton* BlueBtn = nullptr;
  QToolButton* BrightnessBtn = nullptr;
  QToolButton* DarknessBtn = nullptr;
  QToolButton* NegativeBtn = nullptr;

  // The tool box's palette corner (PaintToolBox.cpp): the marks of the two drawing colours,
  // the three palettes in one place and the buttons that switch between them.
  TImage* LColorImg = nullptr;
  TImage* RColorImg = nullptr;
  TColorPalette* ColorPalette = nullptr;
  TRGBPalette* RGBPalette = nullptr;
  TLatestColorPalette* LatestColorPalette = nullptr;
  TImageButton* aBtn = nullptr;
  TImageButton* bBtn = nullptr;
  TImageButton* cBtn = nullptr;
  // The tool box (PaintToolBox.cpp): fourteen tool buttons, at most one down.
  QToolButton* FreeSelBtn = nullptr;
  QToolButton* SelectBtn = nullptr;
  QToolButton* SopBtn = nullptr;  // the screen colour picker, down while it runs
  QToolButton* ZoomBtn = nullptr;
  QToolButton* EraseBtn = nullptr;
  QToolButton* PaintBtn = nullptr;
  QToolButton* PenBtn = nullptr;
  QToolButton* SprayBtn = nullptr;
  QToolButton* MojiBtn = nullptr;
  QToolButton* LineBtn = nullptr;
  QToolButton* SquareBtn = nullptr;
  QToolButton* PolygonBtn = nullptr;
  QToolButton* CircleBtn = nullptr;
  QToolButton* RoundBtn = nullptr;
  // The options, only those of the current tool shown (PaintOptions.cpp).
  TCheckButton* MarkerChkBtn = nullptr;     // the drawing tools: see-through pen
  TCheckButton* FrameChkBtn = nullptr;      // the figures: outline only
  TCheckButton* NormalChkBtn = nullptr;     // the selections: opaque,
  TCheckButton* SkeletonChkBtn = nullptr;   // see-through all over,
  TCheckButton* BackColorChkBtn = nullptr;  // or the right colour see-through
  TCheckButton* Erase1ChkBtn = nullptr;     // the eraser: 4, 8 or 16 pixels
  TCheckButton* Erase2ChkBtn = nullptr;
  TCheckButton* Erase3ChkBtn = nullptr;
  TCheckButton* Zoom2ChkBtn = nullptr;  // the zoom tool: 2, 6 or 8 times
  TCheckButton* Zoom6ChkBtn = nullptr;
  TCheckButton* Zoom8ChkBtn = nullptr;
  TSpiner* PenSizeSpiner = nullptr;   // the drawing tools' width, or the text tool's size
  std::unique_ptr<TFontBox> FontBox;  // the text window, while the text tool is current

  // The recovery copy of the unsaved picture (PaintRecovery.cpp): kept while the picture
  // changes, offered at the next start after a program ended without saving.
  std::unique_ptr<TRecoveryKeeper> Keeper;
  // A signal from outside ends the program (logout, kill): a copy of the picture is kept and
  // the window closes without the save prompt.
  void EndBySignal();

  // The true-size preview (PaintPreview.cpp), hidden while not wanted or while the zoom is 1.
  TTrueSizeForm* TrueSizeForm = nullptr;
  // The desktop portal's colour pick while it runs (PaintPreview.cpp).
  QPointer<PortalRequest> FColorPick;

  int FFontSize = 0;              // the text tool's size in points
  int FPenSize = 1;               // the drawing tools' width, not stored
  TCursor FEdgeDrag = crDefault;  // the canvas edge being dragged: none, corner, right, bottom
  QPoint FDragStart;              // canvas-panel point where that drag began
  Rect FNormalBounds;  // the window's bounds last seen while neither maximised nor minimised
  QPointer<QWidget> FLastFocus;  // the canvas panel or the number field that last had focus

  // Start-up: the stored settings, in a fixed order. An error in one step is shown as an
  // error message and the steps after it are skipped; the window opens all the same.
  void FormCreate();
  // Sizes the scroll box to the client area and the canvas panel to the larger of the canvas
  // (plus its 3-pixel margin) and the scroll box's client area.
  void FormResize();
  // The View switches: each flips its menu check and shows or hides its bar.
  void ToolBarMenuClick();
  void ToolBoxMenuClick();
  void StatusBarMenuClick();
  void GridMenuClick();
  void TrueSizeMenuClick();
  // The picture, centred on a black screen until a click or a key (PaintPreview.cpp).
  void FullScreenMenuClick();
  // The screen colour picker: the desktop portal's picker where the desktop has one (a left
  // click on the button picks the left colour, a right click the right one), else a copy of
  // the screen where a click sets the colour of its button (X11); then the last drawing tool
  // is the tool again. While a pick runs the button stays down and a click starts nothing.
  void SopBtnClick();
  void StartColorPick(TMouseButton button);

  // The canvas's notifications.
  void CanvasImageChange();  // a picture was created, opened or saved
  void CanvasImageResize();  // the canvas control changed size
  void CanvasImagePaint();   // before every paint: sets the canvas's ViewRect
  void CanvasImageZoomSizeChange();
  void CanvasImagePainterChange();
  // A press on the canvas: the preview follows, the canvas takes the focus and the zoom tool
  // zooms. A move: the preview follows.
  void CanvasImageMouseDown(TMouseButton button, int x, int y);
  void CanvasImageMouseMove(int x, int y);

  // The palette corner (PaintToolBox.cpp).
  // aBtn, bBtn or cBtn went down: its palette is shown, the others hidden and their buttons up.
  void PaletteChangeBtnClick(TImageButton* sender);
  // A palette reported a pick: the left button sets the drawing colour, the right one the
  // second colour.
  void ColorPaletteColorsClick();
  void RGBPaletteColorClick();
  void LatestColorPaletteColorsClick();
  // A drag over the colour grid previews the colour in the mark of its button only.
  void ColorPaletteDragging();
  // The canvas's colour changed: its mark shows it and it joins the recent colours.
  void CanvasImageColorChange();
  // Draws a mark (the left "L" or the right "R") in `color` and loads the colour into the RGB
  // palette.
  void DrawColorMark(bool leftMark, TColor color);
  // The tool box (PaintToolBox.cpp). A tool button sets its tool; a click on the button that
  // is down sets the same tool again (the painter change presses it again).
  void ToolBtnClick(QToolButton* sender);
  void PenSizeSpinerChange();
  // The options (PaintOptions.cpp). Marker: the pen ANDs its colour into the picture.
  // Frame: figures are outlines only.
  void MarkerChkBtnChange();
  void FrameChkBtnChange();
  // The three transparency buttons, the three eraser sizes and the three zoom levels act as
  // radio groups: the clicked button ends checked, also when it was checked before.
  void SukeSukeChkBtnClick(TCheckButton* sender);
  void EraseChkBtnClick(TCheckButton* sender);
  void ZoomChkBtnClick(TCheckButton* sender);
  // Builds the text tool's font from the text window and hands the lines to the canvas.
  void UpdateText();

  // The commands of the File, Edit and Image menus (PaintDocuments.cpp), told apart by the
  // item that sent them.
  void FileMenuClick(QAction* sender);
  void SaveMenuClick(QAction* sender);
  void EditMenuClick(QAction* sender);
  // The effects of the Image and Colors menus and the toolbar (PaintEffects.cpp); Clear.
  void ImageChangeMenuClick(QObject* sender);
  // The ApplyEffect values of an effect item or button.
  std::optional<EffectCall> EffectOf(const QObject* sender) const;
  // Image › Rotate: the angle from the rotate dialog.
  void RotateMenuClick();
  void WallpaperMenuClick(QAction* sender);
  // The canvas-size dialog (PaintDialogs.cpp): a new picture of the chosen size, or the
  // picture resized to it, stretched when the dialog says so.
  void ShowCanvasSizeDialog(bool newMode);
  // The about box, centred over the window; the help window on its contents.
  void AboutMenuClick();
  void AureliaHelpClick();
  // Shows a dialog of the window modally and answers its result; tests answer in its place.
  std::function<int(QDialog&)> RunModal = [](QDialog& dialog) { return dialog.exec(); };
  // The status bar (PaintStatus.cpp): four panels, the pointer's place in picture pixels, the
  // size of a selection or text frame being drawn, the colour under the pointer, and one
  // left empty.
  std::vector<QLabel*> StatusPanels;
  QString PanelText(int panel) const;
  void ShowColorValue(TColor color);
  // The pointer moved over the window outside the canvas and the palettes: no read-outs.
  void FormMouseMove();
  void ColorPaletteMouseMove(int x, int y);
  void LatestColorPaletteColorsMove();
  void CanvasImageSelecting();
  void CanvasImageSelected();
  // The recent-files list (PaintRecentFiles.cpp): OpenFiles[0] (OpenFiles01) is the newest.
  // An item's caption is the file's full path; it is shown while the file existed when the
  // item was last set. Its picture is the desktop's cached thumbnail of the file; missing ones
  // are made off the window's thread when the menu opens (RecentPicturesWanted), and a
  // picture the window holds gives its thumbnail from memory.
  QMenu* OpenFilePopupMenu = nullptr;
  std::array<QAction*, 10> OpenFiles{};
  void SetRecentFile(QAction* item, const QString& fileName);
  QString RecentFileName(const QAction* item) const;
  // Puts a file at the top of the list: one already listed moves up, a new one pushes the
  // others down into the first hidden place, or the last one off the list. `picture`, when
  // given, is the file's picture in memory: it gives the item's picture and the thumbnail.
  void PutRecentFile(const QString& fileName, const Bitmap* picture = nullptr);
  // Starts making the pictures the shown items lack; each appears as it is made.
  void RecentPicturesWanted();
  void OpenFilesClick(QAction* item);
  // Opens a file dropped on the window (PaintDrop.cpp).
  void OpenDroppedFile(const QString& fileName);

  // The canvas panel's margin (PaintCanvasPanel.cpp): dragging the canvas's edges resizes the
  // picture; inside a selection's outline a press grabs the selection.
  void CanvasPanelMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void CanvasPanelMouseMove(TShiftState shift, int x, int y);
  void CanvasPanelMouseUp(TMouseButton button, TShiftState shift, int x, int y);
  // The editing keys, acting while the canvas panel or the scroll box has the focus.
  void FormKeyDown(int key, Qt::KeyboardModifiers shift);

  // Closing: whether the window may close, then the settings written.
  void FormCloseQuery(bool& canClose);
  void FormClose();

  // Runs before the application dispatches the events it took from its queue: remembers the
  // normal bounds and enables the editing commands that apply.
  void UpdateCommands();
  // The hand cursor on every button.
  void SetHandCursors();

  // Focus: the canvas panel takes the keys that edit the picture.
  // Focuses the canvas panel without scrolling the view.
  void FocusCanvas();
  // The canvas panel took the focus by a click or the Tab key: coming from one of the number
  // fields, the focus goes to the scroll box instead.
  void CanvasPanelEnter();
  // A number field took the focus.
  void RememberFocus();
  // Makes RememberFocus the focus handler of `field` and lets CanvasPanelEnter treat it as a
  // number field.
  void WatchNumberField(QWidget* field);

  // Printing (PaintPrint.cpp): the print window, modal. The program losing the focus closes
  // the window's printer list.
  void PrintMenuClick();
  void AppDeactivate();

  // Sets the zoom and keeps the same picture point at the top-left of the view.
  void ZoomTo(int zoom);
  // The wheel and the middle button over the view (PaintLayout.cpp): Ctrl+wheel zooms at the
  // pointer, Shift+wheel scrolls sideways, a middle drag moves the view.
  TViewNavigator* ViewNavigator = nullptr;
  // The window caption: document name, picture size and the program's name.
  void UpdateCaption();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateControls();
  void CreatePaletteCorner();
  void SetPaletteCursors();
  void ApplyPick(TMouseButton button, TColor color);
  void CreateMenu();
  QAction* AddItem(QMenu* menu, const char* caption, int image, const QKeySequence& shortcut = {});
  void ConnectMenu();
  void CreateToolBarButtons();
  void KeepSelectButton();
  void CreateToolBox();
  void CreateOptions();
  // Shows the options that fit `tool` and hides the others.
  void ShowOptionsOf(TPainterType tool);
  void WatchActivation();
  void CreateTrueSizeForm();
  void CreateKeeper();
  bool TrueSizeShowing() const;
  void RepaintTrueSize();
  void PickScreenColor();
  void ColorPickAnswered(TMouseButton button, const PortalAnswer& answer);
  void EndColorPick();
  void ConnectCanvas();
  void CreateStatusPanels();
  void CreateRecentFiles();
  // SetRecentFile, taking the picture from `shown` (listing the same file) while it is shown.
  void SetRecentFile(QAction* item, const QString& fileName, const QAction* shown);
  void ReadRecentFiles();
  void WriteRecentFiles();
  void ConnectCanvasPanel();
  void CreateViewNavigator();
  // The status bar after the view moved under the resting pointer (global point).
  void ShowPointerAt(QPoint global);
  // The status bar's part of a move over the canvas (control pixels).
  void ShowPointer(int x, int y);
  // FocusCanvas, unless the canvas panel or a number field of the RGB palette has the focus.
  void FocusCanvasUnlessTyping();
  bool InMarkerRect(int x, int y) const;
  void AlignBars();
  void SetCanvasPanelWidth();
  void SetCanvasPanelHeight();
  void ApplyBarSwitch(QAction* item, void (TPaintForm::*click)(), const char* name);
  void ZoomKey(int zoom);
  void WatchClipboard();
  void WriteSettings();
  Rect CurrentBounds() const;
  QString DocumentName() const;

  QStringList FParameters;  // the command line after the program's name
  bool FShown = false;      // the window was shown once
  bool FEndingBySignal = false;
  bool FClipboardHasImage = false;
  std::vector<std::pair<QToolButton*, TPainterType>> FToolButtons;
  std::vector<QPointer<QWidget>> FNumberFields;
  QMetaObject::Connection FCommandHook;
  QPointer<TPageSetForm> FPageSetForm;  // the print window while it is open
};

}  // namespace quillo
