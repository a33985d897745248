#pragma once
// TMoveImage: the canvas's never-shown working picture. The canvas loads the picture to change
// (the whole document or the floating selection) into Picture, calls one operation, and reads
// Picture back. It also keeps the blank colour, the colour of the pixels a rotation leaves
// uncovered, which the canvas shows transparent. The pixel work is done by the functions of
// imaging/Effects.h; see there for exactly what each operation computes.
//
// Every operation leaves Picture as pf24bit. An operation that throws (no memory for a picture)
// leaves Picture and the blank colour as they were.

#include <cstdint>
#include <functional>
#include <vector>

#include "imaging/ColorUtils.h"
#include "platform/Bitmap.h"
#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/MouseButton.h"

namespace quillo {

// The outline of a free-form selection in picture pixels: the first Count entries of Points.
struct TPointArray {
  std::vector<Point> Points;
  int Count = 0;
};

class TMoveImage {
 public:
  Bitmap Picture;  // pf24bit; the operations work on it
  int Left = 0;    // position of the control, moved by dragging
  int Top = 0;
  std::function<void()> OnDragging;  // fired on every move while dragging

  int Width() const { return Picture.Width(); }
  int Height() const { return Picture.Height(); }

  // The colour of uncovered pixels, black at first. Set by ChooseBlankColor or directly.
  TColor BlankColor() const;
  void SetBlankColor(TColor color);

  // Whether a left-button press starts dragging; true at first.
  bool Draggable() const { return draggable_; }
  void SetDraggable(bool draggable) { draggable_ = draggable; }
  bool Dragging() const { return dragging_; }

  // Dragging: a left press (when Draggable) grabs the control at (x, y), a position within
  // it; every move then shifts Left and Top by how far the pointer is from the grab point and
  // fires OnDragging; any release lets go.
  void MouseDown(TMouseButton button, int x, int y);
  void MouseMove(int x, int y);
  void MouseUp();

  // Picture becomes source scaled to abs(newWidth) x abs(newHeight), nearest neighbour; a
  // negative size mirrors that axis.
  void StretchFrom(const Bitmap& source, int newWidth, int newHeight);
  // Paints outsideColor over the pixels of source outside the polygon of the first
  // points.Count points (even-odd rule, outline inside), then Picture becomes a copy of it.
  void ApplyPolygonMask(Bitmap& source, const TPointArray& points, TColor outsideColor);
  // Turns Picture clockwise by `angle` degrees; uncovered pixels take the blank colour, and
  // borders of only that colour are trimmed. Choose the blank colour first.
  void Rotate(double angle);
  void Negative();
  // Blocks of step + 1 pixels (step at most 20) take their average.
  void Mosaic(std::uint8_t step);
  // Box average over n + 1 by n + 1 pixels, n = strength limited to 1..20.
  void Blur(std::uint8_t strength);
  // Mode 0 shifts the channels by the deltas, 1 makes gray, 2 sepia; others leave the pixels.
  void ColorEffect(std::uint8_t mode, std::int16_t deltaRed, std::int16_t deltaGreen,
                   std::int16_t deltaBlue);
  // Vertical: upside down (the Flip command); otherwise left to right (Mirror).
  void Flip(bool vertical);
  // Sets the blank colour to the first colour from white downwards that Picture lacks.
  void ChooseBlankColor();
  // Cuts away the outer rows and columns of only the blank colour; a picture that is blank
  // all over stays as it is.
  void TrimBlankBorders();

 private:
  bool dragging_ = false;
  int grabX_ = 0;
  int grabY_ = 0;
  bool draggable_ = true;
  TColorBytes blank_{};
};

}  // namespace quillo
