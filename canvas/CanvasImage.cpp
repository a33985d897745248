// Construction, properties, cursors and the marker lines of the canvas.

#include "canvas/CanvasImage.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>

#include "pictures/PicsOpenDialog.h"

namespace quillo {
namespace {

struct ToolCursor {
  TCursor id;
  const char* resource;
  int hotX, hotY;
};

constexpr std::array<ToolCursor, 13> kToolCursors{{
    {3, "Sel", 3, 3},
    {4, "Paint", 3, 16},
    {5, "Sop", 4, 17},
    {6, "Zoom", 6, 6},
    {7, "Pen", 7, 23},
    {8, "Spray", 3, 6},
    {9, "Line", 3, 3},
    {10, "Square", 3, 3},
    {11, "Circle", 3, 3},
    {12, "Round", 3, 3},
    {13, "Erase", 5, 7},
    {14, "FreeSel", 3, 3},
    {15, "Polygon", 3, 3},
}};

constexpr int kInitialWidth = 300;
constexpr int kInitialHeight = 250;

}  // namespace

TCursor PainterCursor(TPainterType tool) {
  // By ordinal: ptChar, ptFreeSel, ptSelect, ptErase, ptPaint, ptSop, ptZoom, ptPen, ptSpray,
  // ptLine, ptSquare, ptCircle, ptRoundRect, ptPolygon.
  constexpr std::array<TCursor, 14> kCursors{crDefault, 14, 3, 13, 4,  5,  6,
                                             7,         8,  9, 10, 11, 12, 15};
  return kCursors[static_cast<std::size_t>(tool)];
}

void RegisterCanvasCursors() {
  for (const ToolCursor& c : kToolCursors) {
    RegisterCursor(c.id, LoadCursorResource(QString::fromLatin1(c.resource), c.hotX, c.hotY));
  }
}

TCanvasImage::TCanvasImage(QWidget* parent) : QWidget(parent) {
  caption_ = QStringLiteral("Picture1");
  random_.seed(
      static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  setMouseTracking(true);
  // Paint covers every pixel it is asked for (the part outside ViewRect with the background).
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(kInitialWidth, kInitialHeight);
  reportedSize_ = size();
  ViewRect = {0, 0, kInitialWidth, kInitialHeight};
  Picture = Bitmap::Filled(kInitialWidth, kInitialHeight, clWhite);
  RegisterCanvasCursors();
  RegisterPicsOpenDialog();
  SetCursor(PainterCursor(painter_));
}

TCanvasImage::~TCanvasImage() {
  for (int side = kTop; side <= kRight; ++side) SetMarker(static_cast<MarkerSide>(side), nullptr);
}

void TCanvasImage::SetLColor(TColor color) {
  lColor_ = color;
  ChangedColor = 0;
  if (painter_ == TPainterType::ptChar) RenderText();
  if (OnColorChange) OnColorChange();
}

void TCanvasImage::SetRColor(TColor color) {
  rColor_ = color;
  ChangedColor = 1;
  if (painter_ == TPainterType::ptChar) RenderText();
  if (OnColorChange) OnColorChange();
  FollowBackgroundColor();
}

void TCanvasImage::SetZoomSize(std::uint8_t zoom) {
  if (zoom == zoomSize_ || zoom == 0) return;
  EndGesture();
  zoomSize_ = zoom;
  Paint();
  SetPainter(LastPainter);
  if (OnZoomSizeChange) OnZoomSizeChange();
}

void TCanvasImage::SetPainter(TPainterType tool) {
  EndGesture();
  DropSelection();
  if (tool != TPainterType::ptPolygon) FinishPolygon();
  const TPainterType old = painter_;
  if (old == TPainterType::ptChar && tool != TPainterType::ptChar) ShowMarkers(false);
  if (tool == TPainterType::ptChar && old != TPainterType::ptChar) {
    // The text is rendered over this copy, so that every change of it starts afresh.
    Backup = Picture;
    SaveUndo();
    SelRect.left = ViewRect.left;
    SelRect.top = ViewRect.top;
  }
  painter_ = tool;
  SetCursor(PainterCursor(tool));
  if (OnPainterChange) OnPainterChange();
}

void TCanvasImage::SetGrid(bool on) {
  if (on == gridOn_) return;
  gridOn_ = on;
  Paint();
  if (SelectState != 0) {
    ShowMarkers(false);
    ShowMarkers(true);
  }
}

void TCanvasImage::ShowMarkers(bool visible) {
  for (const QPointer<TPointLine>& line : markers_) {
    if (line) line->setVisible(visible);
  }
}

void TCanvasImage::PlaceMarkers(int x, int y) {
  ShowMarkers(false);
  // In 64 bits and kept within what a widget's geometry holds, however far a floating
  // selection was moved.
  const auto control = [](std::int64_t value) {
    constexpr std::int64_t kLimit = std::numeric_limits<int>::max() / 2;
    return static_cast<int>(std::clamp(value, -kLimit, kLimit));
  };
  const std::int64_t z = zoomSize_;
  const int left = control(std::min<std::int64_t>(x, std::int64_t(x) + SelWidth) * z + this->x());
  const int top = control(std::min<std::int64_t>(y, std::int64_t(y) + SelHeight) * z + this->y());
  const int width = control(std::abs(std::int64_t(SelWidth)) * z);
  const int height = control(std::abs(std::int64_t(SelHeight)) * z);
  const auto place = [this](MarkerSide side, int l, int t, int w, int h) {
    if (TPointLine* line = markers_[side]) line->setGeometry(l, t, w, h);
  };
  place(kTop, left, top, width, 1);
  place(kLeft, left, top, 1, height);
  place(kBottom, left, top + height, width, 1);
  place(kRight, left + width, top, 1, height);
  ShowMarkers(true);
}

void TCanvasImage::SetTools(int penWidth, quillo::PenMode penMode, quillo::PenStyle penStyle,
                            TColor penColor, quillo::BrushStyle brushStyle, TColor brushColor) {
  surface_.pen = Pen{penColor, penWidth, penMode, penStyle};
  surface_.brush = Brush{brushColor, brushStyle};
  screenPen_ = surface_.pen;
  screenBrush_ = surface_.brush;
}

void TCanvasImage::SetMarker(MarkerSide side, TPointLine* line) {
  if (TPointLine* old = markers_[side]; old && old != line) {
    old->OnMouseDown = nullptr;
    old->OnMouseMove = nullptr;
    old->OnMouseUp = nullptr;
  }
  markers_[side] = line;
  if (!line) return;
  line->OnMouseDown = [this, line](TMouseButton button, TShiftState shift, int x, int y) {
    MarkerMouseDown(line, button, shift, x, y);
  };
  line->OnMouseMove = [this, line](TShiftState shift, int x, int y) {
    MarkerMouseMove(line, shift, x, y);
  };
  line->OnMouseUp = [this, line](TMouseButton button, TShiftState shift, int x, int y) {
    MarkerMouseUp(line, button, shift, x, y);
  };
}

// A marker around a selection takes the mouse for the canvas: the point moves into the
// canvas's control pixels (both lie on the same panel) and the marker shows the cursor the
// canvas chose. The rubber band of a canvas resize ignores the mouse.
void TCanvasImage::MarkerMouseDown(TPointLine* line, TMouseButton button, TShiftState shift, int x,
                                   int y) {
  if (line->LineType() != TPointLineType::ptBtnShadow) return;
  MouseDown(button, shift, line->x() + x - this->x(), line->y() + y - this->y());
  SetControlCursor(*line, Cursor());
  // The markers are hidden and moved while a handle is dragged, and a hidden widget loses
  // the mouse: the canvas takes it until the release, wherever that happens.
  if (Dragging && isVisible()) grabMouse();
}

void TCanvasImage::MarkerMouseMove(TPointLine* line, TShiftState shift, int x, int y) {
  if (line->LineType() != TPointLineType::ptBtnShadow) return;
  MouseMove(shift, line->x() + x - this->x(), line->y() + y - this->y());
  SetControlCursor(*line, Cursor());
}

void TCanvasImage::MarkerMouseUp(TPointLine* line, TMouseButton button, TShiftState shift, int x,
                                 int y) {
  if (line->LineType() != TPointLineType::ptBtnShadow) return;
  MouseUp(button, shift, line->x() + x - this->x(), line->y() + y - this->y());
}

}  // namespace quillo
