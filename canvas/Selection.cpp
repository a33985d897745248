// The selection and the floating selection.
//
// SelectState is the state; the mouse events decide by it, through the drag each press
// chooses (TSelectionDrag):
//
//   state              press at HitZone               drag         release
//   0 none             (any)                          sdRectangle  selected, if not empty
//                                                     sdOutline    (free-form tool)
//   2 selected         9 outside: dropped, then as 0
//                      8 inside: lifted, floating     sdMove       moved
//                      0..7 a handle                  sdHandle     stretched, lifted
//   1 floating         9 outside: dropped, then as 0
//                      8 inside                       sdMove       moved
//                      0..7 a handle                  sdHandle     stretched
//
// Effects, the transparency switches and RColor act on a floating selection (and lift a
// selected one); choosing a tool, undo and the document commands drop it (DropSelection).
//
// A floating selection is FloatImage drawn over Backup (the picture without it) into the
// picture at SelRect's top-left; its pixels beyond the picture are kept until it is dropped.
// Stretching always starts again from FloatBase, the image as it was lifted or placed.

#include <QCursor>
#include <algorithm>
#include <cstdlib>
#include <span>

#include "canvas/CanvasImage.h"
#include "imaging/Compose.h"
#include "imaging/Effects.h"

namespace quillo {
namespace {

using enum TPainterType;

bool IsSelectionTool(TPainterType tool) {
  return tool == ptSelect || tool == ptFreeSel;
}

// The sides of the frame a handle moves: zones 0 to 3 are the corners from the top-left
// clockwise, 4 to 7 the sides from the top.
struct HandleSides {
  bool left, top, right, bottom;
};
constexpr HandleSides kHandleSides[8] = {
    {true, true, false, false},  {false, true, true, false},  {false, false, true, true},
    {true, false, false, true},  {false, true, false, false}, {false, false, true, false},
    {false, false, false, true}, {true, false, false, false},
};

TCursor ZoneCursor(std::uint8_t zone, TPainterType tool) {
  constexpr TCursor kZoneCursors[9] = {crSizeNWSE, crSizeNESW, crSizeNWSE, crSizeNESW, crSizeNS,
                                       crSizeWE,   crSizeNS,   crSizeWE,   crSizeAll};
  return zone < 9 ? kZoneCursors[zone] : PainterCursor(tool);
}

int Clamp(int value, int low, int high) {
  return std::clamp(value, low, std::max(low, high));
}

// The smallest rectangle holding both.
Rect Union(const Rect& a, const Rect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// The smallest rectangle holding every point, right and bottom inclusive.
Rect Bounds(std::span<const Point> points) {
  Rect box{points.front().x, points.front().y, points.front().x, points.front().y};
  for (const Point p : points) {
    box.left = std::min(box.left, p.x);
    box.top = std::min(box.top, p.y);
    box.right = std::max(box.right, p.x);
    box.bottom = std::max(box.bottom, p.y);
  }
  return box;
}

}  // namespace

// --- The mouse events ------------------------------------------------------------------------

void TCanvasImage::SelectionPress(Point p) {
  selectionDrag_ = TSelectionDrag::sdNone;
  if (SelectState != 0) {
    if (HitZone == 8) {
      ShowMarkers(false);
      if (SelectState == 2) LiftFloating();  // drawn by the press's first move
      dragShown_ = SelRect;  // the floating image, or the lifted area, is all that differs
      selectionDrag_ = TSelectionDrag::sdMove;
      return;
    }
    if (HitZone < 8) {
      selectionDrag_ = TSelectionDrag::sdHandle;
      return;
    }
    DropSelection();  // pressed outside: a new selection starts here
  }
  if (painter_ == ptSelect) {
    SelRect.left = Clamp(p.x, 0, Picture.Width());
    SelRect.top = Clamp(p.y, 0, Picture.Height());
    selectionDrag_ = TSelectionDrag::sdRectangle;
  } else if (painter_ == ptFreeSel) {
    PointList.clear();  // the press's first move adds the press point
    dragShown_ = {};
    selectionDrag_ = TSelectionDrag::sdOutline;
  }
}

void TCanvasImage::SelectionMove(Point p) {
  switch (selectionDrag_) {
    case TSelectionDrag::sdNone:
      return;
    case TSelectionDrag::sdRectangle:
      SelWidth = Clamp(p.x, 0, Picture.Width()) - SelRect.left;
      SelHeight = Clamp(p.y, 0, Picture.Height()) - SelRect.top;
      PlaceMarkers(SelRect.left, SelRect.top);
      if (OnSelecting) OnSelecting();
      return;
    case TSelectionDrag::sdOutline: {
      const Point q{Clamp(p.x, 0, Picture.Width() - 1), Clamp(p.y, 0, Picture.Height() - 1)};
      if (!PointList.empty() && PointList.back() == q) return;  // nothing new to draw
      PointList.push_back(q);
      // The outline inverts what lies under it (the press set a two-pixel pmNot pen), drawn
      // again whole over the picture restored where the last one lay.
      RestoreShown();
      surface_.Polyline(PointList);
      const int margin = surface_.pen.Width + 1;
      const Rect around{q.x - margin, q.y - margin, q.x + margin + 1, q.y + margin + 1};
      dragShown_ = PointList.size() == 1 ? around : Union(dragShown_, around);
      // Only the outline's box changed: the paint event renders just that.
      ShowPictureArea(dragShown_);
      return;
    }
    case TSelectionDrag::sdMove: {
      // SelRect itself moves at the release.
      const int x = SelRect.left + p.x - LastPt.x, y = SelRect.top + p.y - LastPt.y;
      const Rect before = dragShown_;
      RestoreShown();
      ComposeFloat(x, y);
      dragShown_ = {x, y, x + FloatImage.Width(), y + FloatImage.Height()};
      // Only where the image lay and where it lies now changed: the paint event renders just
      // that, not the whole view on every step.
      ShowPictureArea(Union(before, dragShown_));
      return;
    }
    case TSelectionDrag::sdHandle: {
      // Only the frame follows the mouse; the pixels are stretched at the release.
      const HandleSides& moves = kHandleSides[HitZone];
      const int dx = p.x - LastPt.x, dy = p.y - LastPt.y;
      const int left = SelRect.left + (moves.left ? dx : 0);
      const int top = SelRect.top + (moves.top ? dy : 0);
      SelWidth = SelRect.right + (moves.right ? dx : 0) - left;
      SelHeight = SelRect.bottom + (moves.bottom ? dy : 0) - top;
      PlaceMarkers(left, top);
      if (OnSelecting) OnSelecting();
      return;
    }
  }
}

void TCanvasImage::SelectionRelease(Point p) {
  const TSelectionDrag drag = std::exchange(selectionDrag_, TSelectionDrag::sdNone);
  switch (drag) {
    case TSelectionDrag::sdNone:
      return;
    case TSelectionDrag::sdRectangle:
      SelRect.right = Clamp(p.x, 0, Picture.Width());
      SelRect.bottom = Clamp(p.y, 0, Picture.Height());
      break;
    case TSelectionDrag::sdOutline: {
      Picture = Backup;  // the outline goes
      Paint();
      if (PointList.empty()) PointList.push_back(LastPt);
      SelRect = Bounds(PointList);
      if (SelRect.left != SelRect.right && SelRect.top != SelRect.bottom) {
        ++SelRect.right;
        ++SelRect.bottom;
      }
      break;
    }
    case TSelectionDrag::sdMove:
      SelRect.left += p.x - LastPt.x;
      SelRect.top += p.y - LastPt.y;
      RedrawFloating();
      return;
    case TSelectionDrag::sdHandle: {
      const HandleSides& moves = kHandleSides[HitZone];
      const int dx = p.x - LastPt.x, dy = p.y - LastPt.y;
      const Rect old = SelRect;
      const int left = old.left + (moves.left ? dx : 0);
      const int top = old.top + (moves.top ? dy : 0);
      const int right = old.right + (moves.right ? dx : 0);
      const int bottom = old.bottom + (moves.bottom ? dy : 0);
      int width = right - left;
      int height = bottom - top;
      SelRect.left = std::min(left, right);
      SelRect.top = std::min(top, bottom);
      // A side released on the opposite one leaves one pixel beside the side that stayed.
      if (width == 0) {
        width = 1;
        if (moves.left) SelRect.left = right - 1;
      }
      if (height == 0) {
        height = 1;
        if (moves.top) SelRect.top = bottom - 1;
      }
      PrevSelRect = old;  // a selected area is cleared where it was
      try {
        ApplyEffect(0, 0, width, height, 0);
      } catch (...) {
        // No memory for the stretched image (or the lift): the frame goes back.
        PrevSelRect = {};
        SelRect = old;
        SelWidth = old.Width();
        SelHeight = old.Height();
        if (SelectState == 1) {
          RedrawFloating();
        } else {
          PlaceMarkers(old.left, old.top);
        }
        throw;
      }
      PrevSelRect = {};
      return;
    }
  }
  // The end of making a selection, a rectangle or an outline.
  if (SelRect.left == SelRect.right || SelRect.top == SelRect.bottom) {
    ShowMarkers(false);  // nothing is selected
  } else {
    MakeSelection();
  }
  if (OnSelected) OnSelected();
}

void TCanvasImage::EndSelectionDrag() {
  switch (std::exchange(selectionDrag_, TSelectionDrag::sdNone)) {
    case TSelectionDrag::sdRectangle:
      ShowMarkers(false);
      break;
    case TSelectionDrag::sdOutline:
      // The inverted outline is no part of the picture.
      Picture = Backup;
      Paint();
      break;
    default:
      // A move or a handle drag: whatever ended it drops or redraws the selection.
      break;
  }
}

void TCanvasImage::ReleaseMarkerGrab() {
  if (QWidget::mouseGrabber() == this) releaseMouse();
}

// --- The frame ----------------------------------------------------------------------------

std::uint8_t TCanvasImage::HitTest(int x, int y) const {
  if (SelectState == 0) return 9;
  const std::int64_t z = zoomSize_;
  const std::int64_t c = z * SelRect.left, d = z * SelRect.right;
  const std::int64_t e = z * SelRect.top, f = z * SelRect.bottom;
  if (x < c - 1 || x > d + 1 || y < e - 1 || y > f + 1) return 9;
  if (c < x && x < d && e < y && y < f) return 8;
  const bool notLeft = x > c + 1;
  const bool notRight = x < d - 1;
  if (y <= e + 1) return !notLeft ? 0 : notRight ? 4 : 1;
  if (y >= f - 1) return !notLeft ? 3 : notRight ? 6 : 2;
  return !notLeft ? 7 : 5;
}

void TCanvasImage::UpdateHandleCursor(int x, int y) {
  if (!IsSelectionTool(painter_)) return;
  HitZone = HitTest(x, y);
  SetCursor(ZoneCursor(HitZone, painter_));
}

void TCanvasImage::SetSelectState(std::uint8_t state) {
  if (SelectState == 0 && state == 1) FloatImage.ChooseBlankColor();
  SelectState = state;
  const QPoint pointer = mapFromGlobal(QCursor::pos());
  UpdateHandleCursor(pointer.x(), pointer.y());
  if (OnSelectChange) OnSelectChange();
}

void TCanvasImage::DropSelection() {
  if (SelectState == 0) return;
  EndGesture();
  ShowMarkers(false);
  SetCursor(PainterCursor(painter_ == ptSelect ? ptSelect : ptFreeSel));
  SetSelectState(0);
}

void TCanvasImage::NormalizeSel() {
  SelRect = SelRect.Normalized();
}

// --- Lifting and placing ------------------------------------------------------------------

void TCanvasImage::MakeSelection() {
  LiftSelection();
  SelWidth = SelRect.Width();
  SelHeight = SelRect.Height();
  SetSelectState(2);
  PlaceMarkers(SelRect.left, SelRect.top);
}

void TCanvasImage::LiftSelection() {
  NormalizeSel();
  Bitmap area(SelRect.Width(), SelRect.Height());
  Surface(area).Draw(-SelRect.left, -SelRect.top, Picture);
  FloatImage.Picture = std::move(area);
  // Chosen from the area's own pixels, so that none of them is taken for uncovered ones.
  FloatImage.ChooseBlankColor();
  KeepFloatAsBase();
  if (painter_ == ptFreeSel) {
    MaskPolygon.Points.clear();
    for (const Point q : PointList) {
      MaskPolygon.Points.push_back({q.x - SelRect.left, q.y - SelRect.top});
    }
    MaskPolygon.Count = static_cast<int>(MaskPolygon.Points.size());
    FloatImage.ApplyPolygonMask(FloatBase, MaskPolygon, FreeFormKey());
  }
}

void TCanvasImage::LiftFloating() {
  // Copied first: without the memory for it nothing has changed. The picture keeps showing
  // the pixels in place until the floating image is drawn over Backup.
  Bitmap under = Picture;
  ClearSelectionSource(under);
  SaveUndo();
  Backup = std::move(under);
  SetSelectState(1);
}

void TCanvasImage::ClearSelectionSource(Bitmap& target) {
  Surface surface(target);
  surface.brush = {rColor_, quillo::BrushStyle::bsSolid};
  if (painter_ == ptSelect) {
    // The frame before a handle release, when one is in progress. A 1 x 1 area is its pixel.
    const Rect& area = PrevSelRect.left != PrevSelRect.right ? PrevSelRect : SelRect;
    surface.FillRect(area.Normalized());
  } else if (painter_ == ptFreeSel && !PointList.empty()) {
    // The inside of the outline exactly as the mask found it: the same function draws it.
    const Rect box = Bounds(PointList);
    Bitmap inside = Bitmap::Filled(box.right - box.left + 1, box.bottom - box.top + 1, rColor_);
    const TColor outside = rColor_ == clWhite ? clBlack : clWhite;
    effects::ApplyPolygonMask(
        inside, std::span(MaskPolygon.Points.data(), std::size_t(MaskPolygon.Count)), outside);
    surface.DrawTransparent(box.left, box.top, inside, outside);
  }
}

// --- Drawing the floating selection ---------------------------------------------------------

void TCanvasImage::RestoreShown() {
  RestoreArea(Picture, Backup, dragShown_.left, dragShown_.top, dragShown_.Width(),
              dragShown_.Height());
}

void TCanvasImage::DrawFloating(int x, int y) {
  Picture = Backup;
  ComposeFloat(x, y);
}

void TCanvasImage::ComposeFloat(int x, int y) {
  PictureChanged();
  TComposeMode mode = TComposeMode::cmOpaque;
  TColor key = rColor_;
  if (painter_ == ptSelect) {
    mode = Translucent       ? TComposeMode::cmAnd
           : BackTransparent ? TComposeMode::cmColorKey
                             : TComposeMode::cmOpaque;
  } else if (painter_ == ptFreeSel) {
    mode = Translucent ? TComposeMode::cmAnd : TComposeMode::cmColorKey;
    key = FreeFormKey();
  } else {
    return;
  }
  ComposeFloating(Picture, FloatImage.Picture, x, y, mode, key);
}

void TCanvasImage::RedrawFloating() {
  SelRect.right = SelRect.left + FloatImage.Width();
  SelRect.bottom = SelRect.top + FloatImage.Height();
  SelWidth = FloatImage.Width();
  SelHeight = FloatImage.Height();
  DrawFloating(SelRect.left, SelRect.top);
  Paint();
  PlaceMarkers(SelRect.left, SelRect.top);
}

void TCanvasImage::KeepFloatAsBase() {
  FloatBase = FloatImage.Picture;
  floatMirroredX_ = false;
  floatMirroredY_ = false;
}

void TCanvasImage::StretchFloat(int width, int height) {
  // A size of 0 would lose the pixels at the drop; the base still holds them all.
  width = width == 0 ? 1 : width;
  height = height == 0 ? 1 : height;
  const bool mirroredX = floatMirroredX_ != (width < 0);
  const bool mirroredY = floatMirroredY_ != (height < 0);
  FloatImage.StretchFrom(FloatBase, mirroredX ? -std::abs(width) : std::abs(width),
                         mirroredY ? -std::abs(height) : std::abs(height));
  floatMirroredX_ = mirroredX;
  floatMirroredY_ = mirroredY;
}

TColor TCanvasImage::FreeFormKey() const {
  return BackTransparent ? rColor_ : FloatImage.BlankColor();
}

void TCanvasImage::RemaskFreeForm() {
  FloatImage.ApplyPolygonMask(FloatBase, MaskPolygon, FreeFormKey());
  StretchFloat(SelRect.Width(), SelRect.Height());  // the same size, facing the same way
}

void TCanvasImage::FreeFormToRectangle() {
  if (SelectState == 2) {
    // Not lifted yet: the rectangle lifts the picture's own pixels around the outline.
    Bitmap area(SelRect.Width(), SelRect.Height());
    Surface(area).Draw(-SelRect.left, -SelRect.top, Picture);
    FloatImage.Picture = std::move(area);
  } else {
    // Floating: the pixels around the outline become what the picture shows there, and
    // what was under them goes with the rectangle.
    TakeUnderKey(FloatImage.Picture, Backup, SelRect.left, SelRect.top,
                 Translucent ? TComposeMode::cmAnd : TComposeMode::cmColorKey, FreeFormKey(),
                 rColor_);
  }
  painter_ = ptSelect;  // no cursor change and no notification: the effect command follows
  FloatImage.ChooseBlankColor();
}

void TCanvasImage::SetTranslucent(bool on) {
  Translucent = on;
  if (SelectState == 1) RedrawFloating();
}

void TCanvasImage::SetBackTransparent(bool on) {
  BackTransparent = on;
  if (painter_ == ptFreeSel && SelectState != 0) RemaskFreeForm();
  if (SelectState == 1) RedrawFloating();
}

void TCanvasImage::FollowBackgroundColor() {
  if (painter_ == ptFreeSel && BackTransparent && SelectState != 0) RemaskFreeForm();
  if (SelectState == 1) RedrawFloating();
}

}  // namespace quillo
