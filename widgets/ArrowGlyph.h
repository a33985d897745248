#pragma once
// The arrows of the list box's scroll buttons and the combo box's drop button: 8 x 9 pixels,
// the arrow in one colour on the button's colour.

#include "platform/Surface.h"

namespace quillo {

inline void DrawArrowGlyph(Surface& canvas, int left, int top, bool up, TColor arrow,
                           TColor button) {
  static constexpr const char* kUp[9] = {"00001100", "00011100", "00111110", "01111111", "11111100",
                                         "00011100", "00011100", "00011100", "00011100"};
  static constexpr const char* kDown[9] = {"00011100", "00011100", "00011100",
                                           "00011100", "11111100", "01111111",
                                           "00111110", "00011100", "00001100"};
  const char* const* rows = up ? kUp : kDown;
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 8; ++x) {
      canvas.SetPixel(left + x, top + y, rows[y][x] == '1' ? arrow : button);
    }
  }
}

}  // namespace quillo
