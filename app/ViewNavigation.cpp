/*
 * Carries out the view arithmetic. SteppedZoom finds the zoom's place among the levels by binary
 * search and then moves the given number of steps. ScrollKeepingPoint goes through picture
 * coordinates and back. WheelNotches keeps the leftover units between calls.
 */
#include "app/ViewNavigation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quillo {

int SteppedZoom(int zoom, int steps) {
  if (steps == 0) return zoom;
  const auto* begin = kWheelZoomLevels.begin();
  const auto* end = kWheelZoomLevels.end();
  // The first level beyond the zoom in the stepping direction is the first step.
  std::int64_t index = steps > 0 ? std::upper_bound(begin, end, zoom) - begin
                                 : std::lower_bound(begin, end, zoom) - begin - 1;
  // With zoom 3 and one step up, upper_bound gives index 2 (level 4). With one step down,
  // lower_bound gives 2, minus 1 is 1 (level 2).
  index += steps > 0 ? std::int64_t{steps} - 1 : std::int64_t{steps} + 1;
  const std::int64_t last = static_cast<std::int64_t>(kWheelZoomLevels.size()) - 1;
  // Zoom 8 with 3 steps up gives index 7, which is clamped to 4, so the zoom stays 8.
  return kWheelZoomLevels[static_cast<std::size_t>(std::clamp<std::int64_t>(index, 0, last))];
}

int ScrollKeepingPoint(int position, int pointer, int oldZoom, int newZoom, int margin) {
  // Position 100, pointer 50, margin 3 and zoom 2 to 4 give point 73.5 and a new position of 3 +
  // 294 - 50 = 247.
  const double point = static_cast<double>(position + pointer - margin) / oldZoom;
  return static_cast<int>(std::lround(margin + point * newZoom - pointer));
}

int WheelNotches::Add(int delta) {
  if ((delta > 0 && rest_ < 0) || (delta < 0 && rest_ > 0)) rest_ = 0;
  const std::int64_t total = std::int64_t{rest_} + delta;
  // Division truncates toward zero, so a negative total keeps a negative rest: -200 gives -1 notch
  // and a rest of -80.
  const std::int64_t notches = total / kNotch;
  rest_ = static_cast<int>(total - notches * kNotch);
  return static_cast<int>(notches);
}

}  // namespace quillo
