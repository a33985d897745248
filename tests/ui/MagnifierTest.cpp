// The canvas's fast magnifier against a plain reference: the picture scaled by the drawing
// surface, then the grid laid over it pixel by pixel.

#include "canvas/Magnifier.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "canvas/GridOverlay.h"
#include "platform/Surface.h"

namespace quillo {
namespace {

// Every pixel gets random red, green and blue values in the given format.
Bitmap RandomPicture(std::mt19937& random, int width, int height, PixelFormat format) {
  Bitmap picture(width, height, format);
  std::uniform_int_distribution<int> channel(0, 255);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.SetPixel(x, y, RGB(channel(random), channel(random), channel(random)));
    }
  }
  return picture;
}

// The whole view, scaled and gridded the plain way.
Bitmap ReferenceView(const Bitmap& picture, const Rect& view, int zoom, bool grid) {
  // The view is copied scaled by the zoom onto a bitmap of its zoomed size, and the grid is added
  // afterwards.
  Bitmap out(view.Width() * zoom, view.Height() * zoom);
  Surface(out).CopyRect({0, 0, out.Width(), out.Height()}, picture, view);
  if (grid) AddGridLines(out, zoom);
  return out;
}

TEST(Magnifier, MatchesThePlainScalingAndGridOnRandomViews) {
  // The seed is printed in every trace, so a failing round can be replayed.
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  const auto between = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (int round = 0; round < 300; ++round) {
    const PixelFormat format = between(0, 1) ? PixelFormat::pf24bit : PixelFormat::pf32bit;
    const Bitmap picture = RandomPicture(random, between(1, 30), between(1, 30), format);
    const int zoom = between(1, 8);
    const bool grid = between(0, 1) == 1;
    // A view inside the picture, and a part of it as a paint event would ask for.
    const int vl = between(0, picture.Width() - 1), vt = between(0, picture.Height() - 1);
    const Rect view{vl, vt, between(vl + 1, picture.Width()), between(vt + 1, picture.Height())};
    const int al = between(view.left, view.right - 1), at = between(view.top, view.bottom - 1);
    const Rect area{al, at, between(al + 1, view.right), between(at + 1, view.bottom)};
    SCOPED_TRACE(testing::Message()
                 << "seed " << seed << " round " << round << ": " << picture.Width() << "x"
                 << picture.Height() << " " << BitsOf(format) << " bit, zoom " << zoom
                 << (grid ? " grid" : "") << ", view " << view.left << "," << view.top << "-"
                 << view.right << "," << view.bottom << ", area " << area.left << "," << area.top
                 << "-" << area.right << "," << area.bottom);

    const Bitmap reference = ReferenceView(picture, view, zoom, grid);
    const int width = area.Width() * zoom, height = area.Height() * zoom;
    std::vector<std::uint32_t> out(std::size_t(width) * height);
    // Output rows are `width` pixels apart; the view's top-left corner is passed so the result can
    // be matched with the reference view.
    Magnify(picture, area, zoom, grid, {view.left, view.top}, {out.data(), std::size_t(width)});
    // Where the area starts inside the reference: area.left 3, view.left 1 and zoom 4 give dx = 8.
    const int dx = (area.left - view.left) * zoom, dy = (area.top - view.top) * zoom;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const TColor want = reference.Pixel(x + dx, y + dy);
        const std::uint32_t got = out[std::size_t(y) * width + x];
        // The expected pixel is opaque 0xFFRRGGBB.
        ASSERT_EQ(got, 0xFF000000u | RedOf(want) << 16 | GreenOf(want) << 8 | BlueOf(want))
            << "at " << x << "," << y;
      }
    }
  }
}

TEST(Magnifier, LeavesOutputOutsideThePictureAlone) {
  const Bitmap picture = Bitmap::Filled(2, 2, clBlack);
  std::vector<std::uint32_t> out(4 * 4, 0x12345678u);
  // At zoom 2 the area {1, 1, 3, 3} covers picture pixels 1 and 2 in each direction, but picture
  // pixel 2 lies outside the 2x2 picture. Output rows are 4 pixels apart, so out[2] is picture x 2
  // and out[8] is picture y 2.
  Magnify(picture, {1, 1, 3, 3}, 2, false, {0, 0}, {out.data(), 4});
  EXPECT_EQ(out[0], 0xFF000000u);          // picture pixel (1, 1)
  EXPECT_EQ(out[2], 0x12345678u);          // (2, 1) lies outside
  EXPECT_EQ(out[2 * 4 + 0], 0x12345678u);  // (1, 2) too
}

}  // namespace
}  // namespace quillo
