// The fast effects against plain implementations written pixel by pixel from their
// definitions, on random pictures. Every failure names the seed; rerun one with
// QUILLO_SEED=<seed>.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

#include "imaging/Effects.h"
#include "imaging/NumberUtils.h"
#include "tests/support/SeededTest.h"

namespace quillo::effects {
namespace {

class EffectsReference : public test::SeededTest {
 protected:
  // The colour of red * 65536 + green * 256 + blue.
  static TColor KeyColor(int key) {
    return RGB(std::uint8_t(key >> 16), std::uint8_t(key >> 8), std::uint8_t(key));
  }

  // Mostly colours near white, so that equal pixels, blank colours inside the picture and a
  // long search for an absent colour all come up often; sometimes an unbroken run of the
  // colours counting down from white; sometimes any colours.
  Bitmap RandomPicture(int width, int height) {
    Bitmap picture(width, height);
    // Kind 0 is a run, kind 1 any colours, kinds 2 and 3 near white, so half the pictures are near
    // white.
    const int kind = Uniform(0, 3);
    if (kind == 0) {
      // The run repeats white, white - 1 and so on, so exactly `run` colours from the top are
      // present: with run 3 the first absent colour is 0xFFFFFC. Counting down lowers blue first,
      // the same order the blank search tries.
      const int run = Uniform(1, std::min(width * height, 200));
      for (int i = 0; i < width * height; ++i)
        picture.SetPixel(i % width, i / width, KeyColor(0xFFFFFF - i % run));
      return picture;
    }
    std::vector<TColor> palette(static_cast<std::size_t>(Uniform(1, 80)));
    for (TColor& c : palette)
      c = KeyColor(kind == 1 ? Uniform(0, 0xFFFFFF) : 0xFFFFFF - Uniform(0, 150));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        picture.SetPixel(x, y, palette[std::size_t(Uniform(0, int(palette.size()) - 1))]);
    return picture;
  }
};

// --- Plain references ---------------------------------------------------------------------

TColor ReferenceChooseBlankColor(const Bitmap& picture) {
  // Tries colours from white downward, blue changing fastest, and returns the first one no pixel
  // has.
  for (int red = 255; red >= 0; --red)
    for (int green = 255; green >= 0; --green)
      for (int blue = 255; blue >= 0; --blue) {
        const TColor candidate = RGB(std::uint8_t(red), std::uint8_t(green), std::uint8_t(blue));
        bool found = false;
        for (int y = 0; y < picture.Height() && !found; ++y)
          for (int x = 0; x < picture.Width() && !found; ++x)
            found = picture.Pixel(x, y) == candidate;
        if (!found) return candidate;
      }
  // Reached only if the picture holds every one of the 16.7 million colours.
  return clBlack;
}

Bitmap ReferenceRotateUntrimmed(const Bitmap& picture, double angle, TColor blank) {
  // Turning by angle samples at 360 - angle. The approximate pi is part of the definition, since
  // pixel positions must agree exactly.
  const double theta = (360 - angle) * 3.141592 / 180;
  const double c = std::cos(theta), s = std::sin(theta);
  const int w = picture.Width(), h = picture.Height();
  const int cx[4] = {0, w - 1, w - 1, 0}, cy[4] = {0, 0, h - 1, h - 1};
  int X[4], Y[4];
  for (int i = 0; i < 4; ++i) {
    // The four corners are turned and rounded half away from zero, and their bounding box sets the
    // output size. For a 3 x 2 picture at 90 degrees, X comes out 0, 0, -1, -1 and Y 0, 2, 2, 0,
    // giving a 2 x 3 result.
    X[i] = RoundHalfAway(cx[i] * c + cy[i] * s);
    Y[i] = RoundHalfAway(-cx[i] * s + cy[i] * c);
  }
  const int minX = *std::min_element(X, X + 4), maxX = *std::max_element(X, X + 4);
  const int minY = *std::min_element(Y, Y + 4), maxY = *std::max_element(Y, Y + 4);
  int offX = 0, offY = 0;
  // Each shifted corner is turned back, and the smallest results become the offsets that line
  // output coordinates up with source pixel 0.
  for (int i = 0; i < 4; ++i) {
    const int qx = X[i] - minX, qy = Y[i] - minY;
    const int a = RoundHalfAway(qx * c - qy * s), b = RoundHalfAway(qx * s + qy * c);
    offX = i == 0 ? a : std::min(offX, a);
    offY = i == 0 ? b : std::min(offY, b);
  }
  Bitmap result(maxX - minX + 1, maxY - minY + 1);
  for (int r = 0; r < result.Height(); ++r)
    for (int k = 0; k < result.Width(); ++k) {
      // Every output pixel is turned back into the source; positions off the source take the blank
      // colour.
      const int sx = RoundHalfAway(k * c - r * s) - offX;
      const int sy = RoundHalfAway(k * s + r * c) - offY;
      result.SetPixel(k, r, sx >= 0 && sx < w && sy >= 0 && sy < h ? picture.Pixel(sx, sy) : blank);
    }
  return result;
}

Bitmap ReferenceTrim(const Bitmap& picture, TColor blank) {
  // The box starts empty, with top and left at the far side and bottom and right at 0; bottom and
  // right are exclusive.
  int top = picture.Height(), bottom = 0, left = picture.Width(), right = 0;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x)
      if (picture.Pixel(x, y) != blank) {
        top = std::min(top, y), bottom = std::max(bottom, y + 1);
        left = std::min(left, x), right = std::max(right, x + 1);
      }
  if (bottom == 0) return picture;  // all blank: kept whole
  Bitmap result(right - left, bottom - top);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) result.SetPixel(x - left, y - top, picture.Pixel(x, y));
  return result;
}

Bitmap ReferenceBlur(const Bitmap& picture, int strength) {
  // Strength is clamped to 1..20, and the window spans lo..hi, n + 1 pixels each way: n = 3 gives
  // -2..1, n = 4 gives -2..2.
  const int n = std::clamp(strength, 1, 20);
  const int lo = -(n / 2 + n % 2), hi = n / 2;
  Bitmap result(picture.Width(), picture.Height());
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      // Only neighbours inside the picture are summed. The pixel itself always is, so count is at
      // least 1, and the sums are divided with truncation.
      int red = 0, green = 0, blue = 0, count = 0;
      for (int dy = lo; dy <= hi; ++dy)
        for (int dx = lo; dx <= hi; ++dx)
          if (picture.Contains(x + dx, y + dy)) {
            const TColor p = picture.Pixel(x + dx, y + dy);
            red += RedOf(p), green += GreenOf(p), blue += BlueOf(p), ++count;
          }
      result.SetPixel(
          x, y,
          RGB(std::uint8_t(red / count), std::uint8_t(green / count), std::uint8_t(blue / count)));
    }
  return result;
}

Bitmap ReferenceMosaic(const Bitmap& picture, int step) {
  // Blocks are step + 1 pixels wide with the step capped at 20. Step 0 leaves the picture as it
  // was, step 3 gives 4 x 4 blocks, and blocks at the right and bottom edges are cut short.
  const int side = std::min(step, 20) + 1;
  Bitmap result = picture;
  for (int top = 0; top < picture.Height(); top += side)
    for (int left = 0; left < picture.Width(); left += side) {
      int red = 0, green = 0, blue = 0, count = 0;
      for (int y = top; y < std::min(top + side, picture.Height()); ++y)
        for (int x = left; x < std::min(left + side, picture.Width()); ++x) {
          const TColor p = picture.Pixel(x, y);
          red += RedOf(p), green += GreenOf(p), blue += BlueOf(p), ++count;
        }
      const TColor average =
          RGB(std::uint8_t(red / count), std::uint8_t(green / count), std::uint8_t(blue / count));
      for (int y = top; y < std::min(top + side, picture.Height()); ++y)
        for (int x = left; x < std::min(left + side, picture.Width()); ++x)
          result.SetPixel(x, y, average);
    }
  return result;
}

// --- Comparisons ---------------------------------------------------------------------------

TEST_F(EffectsReference, ChooseBlankColor) {
  for (int round = 0; round < 200; ++round) {
    // Small pictures keep the reference's full scan per candidate quick.
    const Bitmap picture = RandomPicture(Uniform(1, 12), Uniform(1, 12));
    ASSERT_EQ(ChooseBlankColor(picture), ReferenceChooseBlankColor(picture)) << "round " << round;
  }
  // Large enough to be split across the cores.
  const Bitmap large = RandomPicture(400, 340);
  EXPECT_EQ(ChooseBlankColor(large), ReferenceChooseBlankColor(large));
}

TEST_F(EffectsReference, Rotate) {
  for (int round = 0; round < 300; ++round) {
    const Bitmap picture = RandomPicture(Uniform(1, 12), Uniform(1, 12));
    // Whole angles as the commands give them, and any angle at all.
    const double angle =
        round % 2 ? Uniform(0, 360) : std::uniform_real_distribution<double>(-720, 720)(random);
    // Usually an absent blank colour, as the canvas chooses it; sometimes one the picture has.
    const TColor blank = round % 3 ? ReferenceChooseBlankColor(picture) : picture.Pixel(0, 0);
    const Bitmap expected = ReferenceRotateUntrimmed(picture, angle, blank);
    ASSERT_EQ(RotateUntrimmed(picture, angle, blank), expected)
        << "round " << round << ", angle " << angle << ", " << picture.Width() << " x "
        << picture.Height();
    // Rotate must equal the untrimmed turn with its blank border trimmed off.
    ASSERT_EQ(Rotate(picture, angle, blank), ReferenceTrim(expected, blank))
        << "round " << round << ", angle " << angle << ", " << picture.Width() << " x "
        << picture.Height();
  }
  const Bitmap large = RandomPicture(400, 340);
  for (double angle : {30.0, 90.0, 271.0}) {
    EXPECT_EQ(RotateUntrimmed(large, angle, clBlack),
              ReferenceRotateUntrimmed(large, angle, clBlack))
        << angle;
  }
}

// Right angles take the blocked copy; it must give what the definition gives, on the sizes
// where a turn's edges meet (one pixel, one row, one column, a tile and one more) and on
// random ones.
TEST_F(EffectsReference, RightAngleTurns) {
  std::vector<std::pair<int, int>> sizes = {{1, 1}, {1, 7}, {7, 1}, {64, 65}, {130, 67}};
  for (int i = 0; i < 12; ++i) sizes.emplace_back(Uniform(1, 150), Uniform(1, 150));
  for (const auto& [width, height] : sizes) {
    const Bitmap picture = RandomPicture(width, height);
    // Negative, past-full-turn and zero angles all count as right angles. RightAngleTurn takes no
    // blank colour, so the reference's clBlack must never show at these angles.
    for (double angle : {90.0, 180.0, 270.0, -90.0, 450.0, 0.0, -360.0}) {
      const Bitmap expected = ReferenceRotateUntrimmed(picture, angle, clBlack);
      const std::optional<Bitmap> turned = RightAngleTurn(picture, angle);
      ASSERT_TRUE(turned.has_value()) << angle;
      ASSERT_EQ(*turned, expected) << "angle " << angle << ", " << width << " x " << height;
      const TColor blank = picture.Pixel(0, 0);  // one it holds: the borders may trim
      ASSERT_EQ(Rotate(picture, angle, blank), ReferenceTrim(expected, blank))
          << "angle " << angle << ", " << width << " x " << height;
    }
  }
  const Bitmap picture = RandomPicture(5, 3);
  // Angles that are not multiples of 90, and an empty picture, give no result.
  EXPECT_FALSE(RightAngleTurn(picture, 45).has_value());
  EXPECT_FALSE(RightAngleTurn(picture, 90.5).has_value());
  EXPECT_FALSE(RightAngleTurn(Bitmap(), 90).has_value());
}

TEST_F(EffectsReference, Blur) {
  for (int round = 0; round < 200; ++round) {
    const Bitmap picture = RandomPicture(Uniform(1, 30), Uniform(1, 30));
    // Strengths 0 and 21 to 25 exercise the clamp at both ends.
    const int strength = Uniform(0, 25);
    ASSERT_EQ(Blur(picture, strength), ReferenceBlur(picture, strength))
        << "round " << round << ", strength " << strength << ", " << picture.Width() << " x "
        << picture.Height();
  }
  const Bitmap large = RandomPicture(400, 340);
  for (int strength : {3, 20})
    EXPECT_EQ(Blur(large, strength), ReferenceBlur(large, strength)) << strength;
}

TEST_F(EffectsReference, Mosaic) {
  for (int round = 0; round < 200; ++round) {
    Bitmap picture = RandomPicture(Uniform(1, 50), Uniform(1, 50));
    // Step 0 and steps over 20 exercise the unchanged case and the cap.
    const int step = Uniform(0, 25);
    const Bitmap expected = ReferenceMosaic(picture, step);
    // Mosaic works in place, so the expected picture is computed first.
    Mosaic(picture, step);
    ASSERT_EQ(picture, expected) << "round " << round << ", step " << step << ", "
                                 << picture.Width() << " x " << picture.Height();
  }
  Bitmap large = RandomPicture(400, 340);
  const Bitmap expected = ReferenceMosaic(large, 3);
  Mosaic(large, 3);
  EXPECT_EQ(large, expected);
}

}  // namespace
}  // namespace quillo::effects
