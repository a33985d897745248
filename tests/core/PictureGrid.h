#pragma once
// Small pictures written as rows of characters, each character standing for its own colour,
// so that expected pixels read as a picture and a failure prints one.

#include <string>
#include <string_view>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Color.h"

namespace quillo::test {

// The colour a grid character stands for; distinct characters give distinct colours.
constexpr TColor GridColor(char c) {
  const auto v = static_cast<std::uint8_t>(c);
  return RGB(v, static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(v * 7));
}

inline Bitmap GridPicture(const std::vector<std::string_view>& rows) {
  Bitmap picture(rows.empty() ? 0 : static_cast<int>(rows[0].size()),
                 static_cast<int>(rows.size()));
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      picture.SetPixel(x, y,
                       GridColor(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]));
    }
  }
  return picture;
}

// The picture back as rows; a colour no printable character stands for shows as '?'.
inline std::vector<std::string> GridOf(const Bitmap& picture) {
  std::vector<std::string> rows;
  for (int y = 0; y < picture.Height(); ++y) {
    std::string row;
    for (int x = 0; x < picture.Width(); ++x) {
      char shown = '?';
      for (char c = ' '; c < 127; ++c) {
        if (GridColor(c) == picture.Pixel(x, y)) shown = c;
      }
      row += shown;
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace quillo::test
