#pragma once
// The arithmetic of moving the view with the wheel and the middle button: zoom levels, the
// scroll position that keeps a picture point under the pointer, and wheel notches gathered
// from the small steps of high-resolution wheels and touchpads.

#include <array>

namespace quillo {

// The zooms a wheel steps through, smallest first.
inline constexpr std::array<int, 5> kWheelZoomLevels{1, 2, 4, 6, 8};

// The zoom `steps` levels above `zoom` (below for negative steps), stopping at the ends. A
// zoom between levels counts as the level beyond it in the stepping direction.
int SteppedZoom(int zoom, int steps);

// The scroll position that keeps under the pointer the picture point it was over: the
// pointer is `pointer` pixels into the view, the view scrolled to `position`, the canvas
// `margin` pixels into the scrolled area. The caller clamps to the scroll range.
int ScrollKeepingPoint(int position, int pointer, int oldZoom, int newZoom, int margin = 3);

// Wheel movement gathered into whole notches of kWheelNotch units, as wheels that report
// finer steps (touchpads, high-resolution wheels) turn: a turn the other way starts afresh.
class WheelNotches {
 public:
  static constexpr int kNotch = 120;  // one notch of a classic wheel (angle delta units)

  // Adds a movement (positive: away from the user) and answers the whole notches it
  // completes, keeping the rest.
  int Add(int delta);
  void Reset() { rest_ = 0; }

 private:
  int rest_ = 0;
};

}  // namespace quillo
