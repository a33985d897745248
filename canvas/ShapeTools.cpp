// The rubber-band figures: line, rectangle, ellipse and rounded rectangle, from the press
// point to the mouse. Every move starts again from the picture as it was at the press, so the
// figure of the last move is the one that stays.

#include "canvas/CanvasImage.h"

namespace quillo {
namespace {

// The corner ellipse of a rounded rectangle, whatever the rectangle's size.
constexpr int kRoundCorner = 20;

}  // namespace

void TCanvasImage::LineMove(Point p) {
  Picture = Backup;
  const TColor c = ButtonColor(DragButton);
  SetTools(penWidth_, penMode_, penStyle_, c, brushStyle_, c);
  // A click draws nothing at any width (a wide pen's zero-length line would be a dot).
  if (p != LastPt) {
    surface_.MoveTo(LastPt.x, LastPt.y);
    surface_.LineTo(p.x, p.y);
  }
  Paint();
}

void TCanvasImage::FigureMove(Point p) {
  Picture = Backup;
  const TColor c = ButtonColor(DragButton);
  SetTools(penWidth_, penMode_, penStyle_, c, frameStyle_, c);
  switch (painter_) {
    case TPainterType::ptSquare:
      surface_.Rectangle(LastPt.x, LastPt.y, p.x, p.y);
      break;
    case TPainterType::ptCircle:
      surface_.Ellipse(LastPt.x, LastPt.y, p.x, p.y);
      break;
    default:
      surface_.RoundRect(LastPt.x, LastPt.y, p.x, p.y, kRoundCorner, kRoundCorner);
      break;
  }
  Paint();
}

}  // namespace quillo
