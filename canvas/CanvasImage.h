#pragma once
// The drawing canvas: owns the document picture, shows it magnified by an integer zoom with an
// optional pixel grid, and turns mouse gestures into drawing on the picture.
//
// Coordinates come in two kinds: control pixels (what the mouse reports) and picture pixels
// (control pixels divided by ZoomSize, truncating toward zero). The control is always the
// picture's size times ZoomSize; Paint restores that whenever they differ.
//
// The widget converts, the model draws: Qt's mouse events become MouseDown, MouseMove and
// MouseUp in control pixels, and every tool draws on Picture through a Surface, so a test can
// drive a gesture with a list of points and read the picture's pixels. The screen shows a
// buffer that Paint renders: the visible part of the picture (ViewRect), magnified, with the
// grid; paintEvent copies it to the screen.
//
// The implementation is split by concern: CanvasImage.cpp (construction, properties, cursors,
// markers), CanvasPaint.cpp (rendering), CanvasMouse.cpp (the gesture frame), PenTool.cpp,
// CanvasUndo.cpp, CanvasDocument.cpp, Selection.cpp (the selection and the floating selection),
// CanvasEffects.cpp (the effects on the selection or the whole picture) and CanvasClipboard.cpp
// (copy, cut, paste and pictures loaded into a floating selection).

#include <array>
#include <cstdint>
#include <exception>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "canvas/PointLine.h"
#include "canvas/UndoRing.h"
#include "imaging/MoveImage.h"
#include "platform/Bitmap.h"
#include "platform/Geometry.h"
#include "platform/Surface.h"
#include "platform/qt/ControlEvents.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/TextDrawing.h"

namespace quillo {

// The tools. The settings store their ordinals, so the order is fixed.
enum class TPainterType : std::uint8_t {
  ptChar,       // text
  ptFreeSel,    // free-form selection
  ptSelect,     // rectangular selection
  ptErase,      // eraser
  ptPaint,      // flood fill
  ptSop,        // colour picker
  ptZoom,       // zoom
  ptPen,        // pen and marker pen
  ptSpray,      // spray
  ptLine,       // straight line
  ptSquare,     // rectangle
  ptCircle,     // ellipse
  ptRoundRect,  // rounded rectangle
  ptPolygon,    // polygon
};

// The tools that draw with the pen width and the marker: pen, spray, line, the figures, polygon.
inline bool IsDrawingTool(TPainterType tool) {
  return tool >= TPainterType::ptPen;
}

// The cursor a tool shows over the canvas: crDefault for the text tool, else the tool's own
// cursor (ids 3 to 15 of the cursor table, registered by the canvas).
TCursor PainterCursor(TPainterType tool);

// Registers the tools' cursors (ids 3 to 15) in the application's cursor table. The canvas does
// it when it is created; repeating it does no harm.
void RegisterCanvasCursors();

// The brush StampLine stamps: a filled disc (wide pens) or a filled square (the eraser).
enum class TStampShape : std::uint8_t { ssDisc, ssSquare };

class TCanvasImage : public QWidget {
 public:
  // A white 300 x 250 picture at zoom 1 with the pen tool, black on the left button and white
  // on the right.
  explicit TCanvasImage(QWidget* parent = nullptr);
  ~TCanvasImage() override;

  // Published properties. Setters without a note only store the value.

  // The document's full path, or "Picture%d" for an unsaved picture.
  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& caption) { caption_ = caption; }
  // The application's title, the caption of the save prompt.
  const QString& AplTitle() const { return aplTitle_; }
  void SetAplTitle(const QString& title) { aplTitle_ = title; }
  // The colours of the left and the right button; the right one is also the background.
  // Each write (also of the same colour) sets ChangedColor and fires OnColorChange.
  TColor LColor() const { return lColor_; }
  void SetLColor(TColor color);
  TColor RColor() const { return rColor_; }
  void SetRColor(TColor color);
  // The raster mode of the drawing tools; pmMask makes the pen a see-through marker.
  quillo::PenMode PenMode() const { return penMode_; }
  void SetPenMode(quillo::PenMode mode) { penMode_ = mode; }
  quillo::PenStyle PenStyle() const { return penStyle_; }
  void SetPenStyle(quillo::PenStyle style) { penStyle_ = style; }
  // Pen width, spray radius and pen stamp size, in picture pixels.
  std::uint8_t PenWidth() const { return penWidth_; }
  void SetPenWidth(std::uint8_t width) { penWidth_ = width; }
  // The side of the square eraser, in picture pixels.
  std::uint8_t EraseSize() const { return eraseSize_; }
  void SetEraseSize(std::uint8_t size) { eraseSize_ = size; }
  // The magnification. A new value resizes the control, returns to LastPainter and fires
  // OnZoomSizeChange; the same value (or 0) does nothing.
  std::uint8_t ZoomSize() const { return zoomSize_; }
  void SetZoomSize(std::uint8_t zoom);
  // Brush of rectangles, ellipses, rounded rectangles and polygons: bsSolid fills them with
  // the outline colour, bsClear draws outlines only.
  quillo::BrushStyle FrameStyle() const { return frameStyle_; }
  void SetFrameStyle(quillo::BrushStyle style) { frameStyle_ = style; }
  // Brush of pen stamps, spray, line and eraser.
  quillo::BrushStyle BrushStyle() const { return brushStyle_; }
  void SetBrushStyle(quillo::BrushStyle style) { brushStyle_ = style; }
  // The current tool. Every write, also of the same tool, drops the selection, sets the
  // tool's cursor and fires OnPainterChange; entering the text tool takes an undo snapshot.
  TPainterType Painter() const { return painter_; }
  void SetPainter(TPainterType tool);
  // The four marker lines around a selection or the text frame. Setting one points its mouse
  // events at the canvas, which takes presses on a selection frame as its own.
  TPointLine* SelTop() const { return markers_[kTop]; }
  void SetSelTop(TPointLine* line) { SetMarker(kTop, line); }
  TPointLine* SelBottom() const { return markers_[kBottom]; }
  void SetSelBottom(TPointLine* line) { SetMarker(kBottom, line); }
  TPointLine* SelLeft() const { return markers_[kLeft]; }
  void SetSelLeft(TPointLine* line) { SetMarker(kLeft, line); }
  TPointLine* SelRight() const { return markers_[kRight]; }
  void SetSelRight(TPointLine* line) { SetMarker(kRight, line); }

  // Notifications, fired after the canvas's own state is updated.
  TNotifyEvent OnPaint;           // first thing of every paint: the owner sets ViewRect here
  TNotifyEvent OnChange;          // the document was replaced (new, open)
  TNotifyEvent OnColorChange;     // LColor or RColor written
  TNotifyEvent OnPainterChange;   // Painter written
  TNotifyEvent OnZoomSizeChange;  // ZoomSize changed
  TNotifyEvent OnSelecting;       // a selection or a frame handle is being dragged
  TNotifyEvent OnSelected;        // a selection drag ended
  TNotifyEvent OnSelectChange;    // SelectState written
  TNotifyEvent OnResize;          // the control's size changed
  TMouseEvent OnMouseDown;        // after the canvas handled a press (never the middle button)
  TMouseMoveEvent OnMouseMove;    // before the canvas handles a move
  TMouseEvent OnMouseUp;          // after the canvas handled a release

  // Public fields.

  Bitmap Picture;  // the document, 24 bits per pixel
  // The part of the picture (picture pixels) the owner's scroll box shows; only this part is
  // drawn. Without an OnPaint handler it is the whole picture (a canvas without an owner, as
  // in tests: a large picture at a high zoom then renders a large screen image).
  Rect ViewRect;
  std::string RegPath;  // settings key of the remembered picture folder
  QString FileExt;      // extension of the document's file with the dot, empty for a new one
  bool Saved = true;    // no change since the picture was created, opened or saved
  // The tool to return to after the text tool, the colour picker, a zoom change and commands.
  TPainterType LastPainter = TPainterType::ptChar;
  std::uint8_t SelectState = 0;   // 0 none, 1 floating selection, 2 selected area
  std::uint8_t HitZone = 0;       // the part of the selection frame under the mouse, 0 to 9
  int SelWidth = 0;               // selection or text frame size, picture pixels; may be
  int SelHeight = 0;              // negative while dragging
  std::uint8_t ChangedColor = 0;  // 0: LColor was written last, 1: RColor
  int UndoCount = 0;              // snapshots that Undo can restore, 0 to 10
  bool Translucent = false;       // the floating selection's transparency switches
  bool BackTransparent = false;

  // Drawing and view.

  // Renders the visible part of the picture and shows it (after OnPaint has set ViewRect).
  // When the control's size is not the picture's size times the zoom, only resizes the
  // control, which fires OnResize and brings another paint.
  void Paint();
  // Lays the grid of the current zoom over a bitmap whose top-left is a view's top-left, when
  // the grid is on and the zoom is above 2; otherwise leaves it alone.
  void AddGrid(Bitmap& bitmap) const;
  bool GridOn() const { return gridOn_; }
  // Shows or hides the grid (it appears at zooms above 2 only).
  void SetGrid(bool on);
  // Shows or hides the four marker lines.
  void ShowMarkers(bool visible);
  // Places the four marker lines around a frame of SelWidth x SelHeight picture pixels (either
  // may be negative) at picture point (x, y), and shows them.
  void PlaceMarkers(int x, int y);

  // The text tool: lines of text in a frame at SelRect, rendered over the picture as it was
  // when the tool was chosen. Stores the lines, the font and the alignment (0 left, 1 right,
  // 2 centre); the font's underline is the shadow switch (rendered text is never underlined).
  // The text is rendered while the text tool is current; otherwise the values wait for it.
  void SetText(const QStringList& lines, const FontSpec& font, int alignment);
  const QStringList& TextLines() const { return textLines_; }
  const FontSpec& TextFont() const { return textFont_; }
  int TextAlign() const { return textAlign_; }
  bool TextShadow() const { return textShadow_; }
  // The text frame (while the text tool is current) or the selection, picture pixels.
  Rect SelectionRect() const { return SelRect; }
  // Pen and brush of the picture's drawing surface; the screen echoes of spray and eraser use
  // the same pen and brush.
  void SetTools(int penWidth, quillo::PenMode penMode, quillo::PenStyle penStyle, TColor penColor,
                quillo::BrushStyle brushStyle, TColor brushColor);
  // Stamps the brush of `size` picture pixels from the last stamped point to `p` (see
  // StampLine.h) and makes `p` the last stamped point. Square stamps (the eraser) show on the
  // screen at once, without a whole Paint.
  void StampLine(TStampShape shape, Point p, int size);
  // Seeds the spray's random numbers (the canvas seeds them from the clock when it is made),
  // so that a spray can be repeated exactly.
  void SeedRandom(std::uint32_t seed) { random_.seed(seed); }

  // The cursor shown over the canvas, by its number in the cursor table.
  TCursor Cursor() const { return ControlCursor(*this); }
  void SetCursor(TCursor id) { SetControlCursor(*this, id); }

  // What the last paint rendered, and where it lies in control pixels (empty before the
  // first paint): the visible part magnified, with the grid.
  const QImage& ScreenImage() const { return screen_; }
  QRect ScreenArea() const { return screenArea_; }

  // The mouse gesture frame, in control pixels. Qt's mouse events arrive here; the main window
  // calls MouseDown to pass on a press from the margin around the canvas.
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void MouseMove(TShiftState shift, int x, int y);
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y);

  // Undo: the last ten states of the picture.

  // Ends a gesture in progress, then restores the picture before the last snapshot (its size
  // too). Does not touch Saved.
  void Undo();
  // The ring slot the next snapshot goes to, 1 to 10.
  int UndoPos() const { return undoRing_.Pos(); }

  // Selections (Selection.cpp) and effects (CanvasEffects.cpp).

  // The part of the selection frame at control pixel (x, y): 0 to 3 the corners from the
  // top-left clockwise, 4 to 7 the sides from the top clockwise, 8 inside, 9 outside (also
  // when there is no selection). A side is grabbed on its line and one pixel outside it.
  std::uint8_t HitTest(int x, int y) const;
  // The floating selection's two transparency switches: Translucent shows it ANDed with the
  // picture under it; BackTransparent leaves its pixels of RColor out. A floating selection
  // is drawn again at once.
  void SetTranslucent(bool on);
  void SetBackTransparent(bool on);
  // Runs an effect on the selection, or on the whole picture when there is none:
  //   0 stretch the floating image from its base to p1 x p2 (a negative size mirrors),
  //   1 rotate clockwise by p1 degrees, 3 negative, 4 mosaic of step p1, 5 blur of strength
  //   p1, 6 colour effect `mode` with the deltas p1, p2, p3 (red, green, blue),
  //   7 flip (p1 = 1 upside down, 0 mirror).
  // A whole-picture effect is one undo step; a selected area is lifted first (one step);
  // effects on a floating selection add none. A free-form selection becomes the rectangle
  // around it. Other kinds do nothing. Throws when there is no memory for the result; the
  // picture is then as it was.
  void ApplyEffect(std::uint8_t kind, std::uint8_t mode, int p1, int p2, int p3);
  // The pixels of the selection (masked for a free-form one) or of the floating selection.
  const Bitmap& FloatPicture() const { return FloatImage.Picture; }
  TColor BlankColor() const { return FloatImage.BlankColor(); }

  // Document commands (CanvasDocument.cpp). Answers are message-box answers: idYes (saved, or
  // nothing to save), idNo, idCancel.

  // A white picture of the given size named "Picture%d" with the next number, after QuerySave
  // (Cancel stops). Sizes below 1 count as 1; a size beyond the bitmap limits is refused with a
  // message and changes nothing.
  void NewPicture(int width, int height);
  // Replaces the document by a picture file, chosen in the picture open dialog or named, after
  // QuerySave; shown at `zoom`. A file that cannot be read is reported and changes nothing.
  void OpenPicture(bool showDialog, const QString& fileName, std::uint8_t zoom);
  // Saves the document, under its own file when it has a bitmap or JPEG file and `askName` is
  // false, else under the name chosen in the save dialog; then shows the file as written.
  // idCancel when the user cancelled or the write failed (the failure is reported).
  int SavePicture(bool askName);
  // Asks whether to save unsaved changes: idNo without asking when there are none. Yes saves
  // through the save dialog; a failed save asks again.
  int QuerySave();
  // Fills the picture white (whatever RColor is). Undoable.
  void ClearPicture();
  // Makes the document's bitmap file the desktop's wallpaper: tile 1 repeats it, style 2
  // stretches it over the screen, both 0 centre it. A document that is not a saved bitmap file
  // is first saved as one, if the user agrees.
  void SetWallpaper(int tile, int style);

  // The clipboard and pictures brought in as a floating selection (CanvasClipboard.cpp).
  // Errors (a damaged picture, one beyond the picture limits, no memory) are shown, and
  // nothing has changed then.

  // Puts the selection's pixels on the clipboard; a free-form selection is the rectangle
  // around it with the pixels outside its outline in the key colour. Nothing without one.
  void CopySelection();
  // Copies the selection, then deletes it.
  void CutSelection();
  // A selected area is filled with RColor (undoable); a floating selection vanishes, leaving
  // the picture under it. The selection is dropped. Nothing without one.
  void DeleteSelection();
  // The clipboard's picture (drawn over RColor where it is transparent) floats at the view's
  // top-left; see PlaceFloating. Nothing when the clipboard holds no picture.
  void PasteClipboard();
  // The whole picture becomes the selected area, with the rectangle tool. No undo step.
  void SelectAll();
  // A picture chosen in the picture open dialog floats at the view's top-left; the document
  // keeps its name.
  void LoadFromDisk();

  // Gives the picture a new size: the old picture scaled into it (nearest neighbour) with
  // `stretch`, otherwise kept at the top-left with new area in RColor. Sizes below 1 count as
  // 1; the same size does nothing. A size beyond the bitmap limits throws Exception and changes
  // nothing. Undoable.
  void ResizeCanvas(int width, int height, bool stretch);
  // Crops the picture to the selection's rectangle within the picture (a free-form
  // selection's bounding rectangle, nothing blanked), after dropping the selection as shown.
  // Nothing without a selection or when the rectangle holds no pixel. Undoable.
  void CropToSelection();
  // Drops any selection as shown, then cuts away the outer rows and columns that hold only
  // the top-left pixel's colour. Nothing when none do or every pixel does. Undoable.
  void AutoCrop();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  enum MarkerSide { kTop, kBottom, kLeft, kRight };

  // Properties and state (CanvasImage.cpp).
  void SetMarker(MarkerSide side, TPointLine* line);
  void MarkerMouseDown(TPointLine* line, TMouseButton button, TShiftState shift, int x, int y);
  void MarkerMouseMove(TPointLine* line, TShiftState shift, int x, int y);
  void MarkerMouseUp(TPointLine* line, TMouseButton button, TShiftState shift, int x, int y);

  // The selection (Selection.cpp). A gesture of a selection tool, or any gesture while a
  // selection exists, is one of these drags, chosen at the press from SelectState and HitZone.
  enum class TSelectionDrag : std::uint8_t {
    sdNone,
    sdRectangle,  // a rectangular selection being dragged out
    sdOutline,    // a free-form outline being drawn
    sdMove,       // the floating selection being moved
    sdHandle,     // a handle of the frame being dragged (HitZone 0 to 7)
  };
  // The gesture frame's steps for the selection: the press (before anything else of the
  // press, acting on HitZone as it stands), each move and the release.
  void SelectionPress(Point p);
  void SelectionMove(Point p);
  void SelectionRelease(Point p);
  // A selection drag ends without its release: nothing of it stays but what it already did.
  void EndSelectionDrag();
  // Backup's pixels back into the picture inside dragShown_.
  void RestoreShown();
  // Sets SelectState, shows the frame cursor for the pointer's place and fires
  // OnSelectChange. A picture placed as a floating selection (0 to 1) gets the blank colour
  // that it lacks; a selected area gets it when it is lifted.
  void SetSelectState(std::uint8_t state);
  // Forgets the selection; the picture keeps what it shows.
  void DropSelection();
  // HitZone := HitTest(x, y) and the matching cursor, with a selection tool.
  void UpdateHandleCursor(int x, int y);
  void NormalizeSel();
  // A selected area: the pixels of SelRect go into FloatImage and FloatBase (masked by the
  // outline for a free-form selection), with the blank colour they lack. Then
  // SetSelectState(2), SelWidth and SelHeight, and the markers. The caller has set SelRect.
  void MakeSelection();
  void LiftSelection();
  // The selected area starts floating: one undo snapshot, and the picture under it, its
  // origin filled with RColor, becomes Backup. The caller redraws the floating image.
  void LiftFloating();
  // Fills the place the selection came from with RColor in `target`: its rectangle (or the
  // frame before a handle release), or the inside of its outline.
  void ClearSelectionSource(Bitmap& target);
  // The picture := Backup with FloatImage composed at picture point (x, y) in the mode of the
  // transparency switches.
  void DrawFloating(int x, int y);
  // FloatImage composed onto the picture as it is, at (x, y), in that mode.
  void ComposeFloat(int x, int y);
  // SelRect takes FloatImage's size, the floating image is drawn at SelRect and framed.
  void RedrawFloating();
  // FloatBase := FloatImage, the picture every stretch starts from.
  void KeepFloatAsBase();
  // FloatImage := FloatBase stretched to |width| x |height| (at least 1 x 1); a negative size
  // turns the image over along that axis from the way it faces now.
  void StretchFloat(int width, int height);
  // The colour a free-form selection's pixels outside its outline have: RColor in the
  // background-transparent mode, else the blank colour.
  TColor FreeFormKey() const;
  // A free-form selection's outside pixels take the key colour again (after a change of the
  // mode or of RColor) and the image its size.
  void RemaskFreeForm();
  // A free-form selection becomes the rectangle around it, keeping what the picture shows.
  void FreeFormToRectangle();
  // The end of a write of RColor: a floating or free-form selection follows the new colour.
  void FollowBackgroundColor();
  // Lets go of the mouse grab a press on a marker line took.
  void ReleaseMarkerGrab();

  // Rendering (CanvasPaint.cpp).
  // The platform's paint steps for the `exposed` control pixels: size check, OnPaint, then
  // the visible part within `exposed` into the screen buffer. False when the control had to
  // be resized first.
  bool Render(const QRect& exposed);
  // Shows a changed part of the picture (picture pixels) at the next paint event without a
  // whole Paint, as the spray and the eraser echo their dabs: the paint event renders just
  // that part, grid included.
  void ShowPictureArea(const Rect& area);
  void SetControlSize(int width, int height);
  void ReportResize();

  // The gesture frame's tool steps (CanvasMouse.cpp dispatches, each tool's file implements).
  void ToolsForPress(TColor color);
  void ToolPress(Point p);
  void ToolMove(Point p);
  void ToolRelease(Point p);
  Point ToPicture(int x, int y) const;
  // The colour of a button: LColor for the left one, RColor for the right one.
  TColor ButtonColor(TMouseButton button) const;
  // Ends the gesture in progress without its release step.
  void EndGesture();
  // Ends the gesture and abandons an open polygon: every command that replaces the picture
  // (undo, new, open, clear, resize, effects, paste) calls it before it does.
  void EndDrawing();
  // A drawing step failed (no memory): the gesture ends and the user is told.
  void GestureFailed(const std::exception& error);

  // Pen (PenTool.cpp).
  void PenPress(Point p);
  void PenMove(Point p);

  // Line, rectangle, ellipse and rounded rectangle (ShapeTools.cpp).
  void LineMove(Point p);
  void FigureMove(Point p);

  // Spray and eraser (SprayTool.cpp, EraserTool.cpp).
  void SprayMove(Point p);
  void EraserMove(Point p);

  // Flood fill and colour picker (ColorTools.cpp).
  void FillPress(Point p);
  void PickerMove(Point p);
  void PickerRelease();

  // Text (TextTool.cpp).
  // Draws the text lines into the picture restored from Backup and shows them; unless the
  // frame is being dragged, the frame takes the text's size and the markers go around it.
  void RenderText();
  void TextFrameMove(Point p);

  // Polygon (PolygonTool.cpp).
  void PolygonPress(Point p);
  // Closes an open polygon as a click on its last vertex with the same button would.
  void FinishPolygon();
  // Draws the polygon's stage over the picture as it was at its first click: the open outline
  // while it is open, else the closed figure.
  void DrawPolygon(TColor color);

  // Undo (CanvasUndo.cpp).
  // Records the picture as the newest state of the history; the picture now counts as
  // changed. Without memory for the copy the history is emptied and the caller goes on.
  void SaveUndo();
  // Records `picture`, the picture as it was, as the newest state without copying it (an
  // effect's result is about to replace it); the picture now counts as changed.
  void SaveUndoTaking(Bitmap picture);

  // Documents (CanvasDocument.cpp) and bringing pictures in (CanvasLoad.cpp).
  struct SaveResult {
    int answer = 2;       // idYes, or idCancel (cancelled or failed)
    bool failed = false;  // the write failed (and was reported)
  };
  SaveResult SaveDocument(bool askName);
  bool OpenDocument(bool showDialog, const QString& fileName, std::uint8_t zoom);
  // The picture folder remembered in the settings when it still exists, else the current one.
  QString PictureFolder() const;
  // A picture file as it was read, and its full path.
  struct LoadedPicture {
    QString file;
    Bitmap picture;
  };
  // Reads a picture file chosen in the picture open dialog (which remembers its folder) or
  // named by fileName. Nothing, with the reason shown, when no picture was read.
  std::optional<LoadedPicture> LoadPicture(bool showDialog, const QString& fileName);
  // Brings a picture file into FloatImage (drawn over RColor) and names the document after
  // it: chosen in the picture open dialog or named by fileName. False, with the reason shown,
  // when nothing was loaded; then nothing changed.
  bool LoadIntoFloat(bool showDialog, const QString& fileName);
  // The picture becomes its part `area` (inside it), one undo step.
  void CropTo(const Rect& area);
  // FloatImage's picture becomes `picture` drawn over RColor. Throws when there is no memory
  // for it; then FloatImage is unchanged.
  void FillFloatImage(Bitmap picture);
  // A pasted or loaded picture, drawn over RColor, starts floating at the view's top-left
  // with the rectangle tool, after one undo snapshot. A picture larger than the document
  // asks first whether to enlarge the document to hold it (new area in RColor): Yes
  // enlarges, No keeps the size, Cancel changes nothing and answers false. Throws Exception
  // when the enlarged picture would exceed the picture limits, std::bad_alloc without the
  // memory; both before anything changed.
  bool PlaceFloating(Bitmap picture);

  QString caption_;
  QString aplTitle_;
  TColor lColor_ = clBlack;
  TColor rColor_ = clWhite;
  quillo::PenMode penMode_ = quillo::PenMode::pmCopy;
  quillo::PenStyle penStyle_ = quillo::PenStyle::psSolid;
  std::uint8_t penWidth_ = 1;
  std::uint8_t eraseSize_ = 4;
  std::uint8_t zoomSize_ = 1;
  quillo::BrushStyle frameStyle_ = quillo::BrushStyle::bsSolid;
  quillo::BrushStyle brushStyle_ = quillo::BrushStyle::bsSolid;
  TPainterType painter_ = TPainterType::ptPen;
  std::array<QPointer<TPointLine>, 4> markers_;

  // The picture's drawing surface (pen, brush and pen position live between the steps of a
  // gesture), and the pen and brush of the echoes drawn straight onto the screen.
  Surface surface_{Picture};
  Pen screenPen_;
  Brush screenBrush_;

  Bitmap Backup;  // the picture as it was before a gesture or under a floating selection
  // Holds the floating selection, and any picture an effect works on.
  TMoveImage FloatImage;
  // The floating image as it was lifted or placed, before any stretching: every stretch
  // starts from it. FloatImage faces the other way along an axis marked here.
  Bitmap FloatBase;
  bool floatMirroredX_ = false;
  bool floatMirroredY_ = false;
  TPointArray MaskPolygon;  // the free-form outline relative to its selection's top-left
  TSelectionDrag selectionDrag_ = TSelectionDrag::sdNone;
  // During a move or an outline drag the picture differs from Backup only inside this
  // rectangle (picture pixels, beyond the picture too): each step restores just that.
  Rect dragShown_;
  Rect SelRect;      // selection or text frame, picture pixels, right and bottom exclusive
  Rect PrevSelRect;  // the frame before a handle resize; left == right when none runs
  Point LastPt;      // the press point of the gesture, later the last stamped point
  // The vertices of the polygon being built, or the outline of a free-form selection.
  std::vector<Point> PointList;
  bool PolygonOpen = false;                            // a polygon is being built
  TMouseButton polygonButton_ = TMouseButton::mbLeft;  // the button of its last click
  bool Dragging = false;
  TMouseButton DragButton = TMouseButton::mbLeft;
  bool gridOn_ = false;
  int NewCount = 1;  // number of the last "Picture%d" name given
  UndoRing undoRing_;
  std::mt19937 random_;  // where the spray's dots fall
  QStringList textLines_;
  FontSpec textFont_{QStringLiteral("ＭＳ ゴシック"), 9, false, false, false};
  std::optional<TextFace> textFace_;  // textFont_ made ready to draw textLines_; made on use
  int textAlign_ = 0;                 // 0 left, 1 right, 2 centre
  bool textShadow_ = false;

  QImage screen_;             // the rendered visible part, 0xFFRRGGBB
  QRect screenArea_;          // where screen_ lies, control pixels
  QRect viewArea_;            // ViewRect of the last render, control pixels
  bool screenFresh_ = false;  // screen_ was rendered since the last paint event showed it
  QSize reportedSize_;        // the size OnResize last reported
};

}  // namespace quillo
