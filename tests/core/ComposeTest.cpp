// Composing a floating selection against a plain pixel-by-pixel version, at positions on,
// across and beyond every edge. Every failure names the seed; rerun one with QUILLO_SEED=<seed>.

#include "imaging/Compose.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/SeededTest.h"

namespace quillo {
namespace {

// The picture with `floating` drawn at (x, y), pixel by pixel from the definition.
Bitmap ReferenceCompose(Bitmap target, const Bitmap& floating, std::int64_t x, std::int64_t y,
                        TComposeMode mode, TColor key) {
  for (int fy = 0; fy < floating.Height(); ++fy) {
    for (int fx = 0; fx < floating.Width(); ++fx) {
      const std::int64_t tx = x + fx, ty = y + fy;
      if (tx < 0 || ty < 0 || tx >= target.Width() || ty >= target.Height()) continue;
      const TColor f = floating.Pixel(fx, fy);
      const TColor t = target.Pixel(int(tx), int(ty));
      if (mode == TComposeMode::cmColorKey && f == key) continue;
      target.SetPixel(int(tx), int(ty), mode == TComposeMode::cmAnd ? (t & f) : f);
    }
  }
  return target;
}

class Compose : public test::SeededTest {
 protected:
  // A few colours, so that the key colour comes up often.
  Bitmap RandomPicture(int width, int height, const std::vector<TColor>& colors) {
    Bitmap picture(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        picture.SetPixel(x, y, colors[std::size_t(Uniform(0, int(colors.size()) - 1))]);
    return picture;
  }
};

const std::vector<TColor> kColors = {clWhite, clBlack, RGB(200, 30, 40), RGB(20, 90, 210),
                                     RGB(255, 255, 254)};

TEST_F(Compose, MatchesThePlainVersionAtAnyPosition) {
  for (int i = 0; i < 300; ++i) {
    const Bitmap target = RandomPicture(Uniform(1, 40), Uniform(1, 40), kColors);
    Bitmap floating = RandomPicture(Uniform(0, 30), Uniform(0, 30), kColors);
    const auto mode = static_cast<TComposeMode>(Uniform(0, 2));
    const TColor key = kColors[std::size_t(Uniform(0, int(kColors.size()) - 1))];
    // Mostly near the target, across its edges; sometimes far off, where nothing may change.
    const bool far = Uniform(0, 9) == 0;
    const std::int64_t x = far ? std::int64_t(Uniform(-1, 1)) << 40 : Uniform(-35, 45);
    const std::int64_t y = far ? std::int64_t(Uniform(-1, 1)) << 40 : Uniform(-35, 45);
    SCOPED_TRACE("case " + std::to_string(i) + " at " + std::to_string(x) + ", " +
                 std::to_string(y) + " mode " + std::to_string(int(mode)));
    Bitmap composed = target;
    ComposeFloating(composed, floating, x, y, mode, key);
    ASSERT_EQ(composed, ReferenceCompose(target, floating, x, y, mode, key));
  }
}

TEST(ComposeModes, WhatEachModeLeavesOfThePicture) {
  const TColor red = RGB(200, 30, 40);
  Bitmap floating(3, 1);
  floating.SetPixel(0, 0, clWhite);
  floating.SetPixel(1, 0, clBlack);
  floating.SetPixel(2, 0, RGB(0xF0, 0x0F, 0xFF));
  const struct {
    TComposeMode mode;
    TColor shown[3];
  } kCases[] = {
      {TComposeMode::cmOpaque, {clWhite, clBlack, RGB(0xF0, 0x0F, 0xFF)}},
      {TComposeMode::cmAnd, {red, clBlack, RGB(200 & 0xF0, 30 & 0x0F, 40)}},
      {TComposeMode::cmColorKey, {red, clBlack, RGB(0xF0, 0x0F, 0xFF)}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(int(c.mode));
    Bitmap picture = Bitmap::Filled(5, 3, red);
    ComposeFloating(picture, floating, 1, 1, c.mode, clWhite);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(picture.Pixel(1 + x, 1), c.shown[x]) << x;
    EXPECT_EQ(picture.Pixel(0, 1), red);
    EXPECT_EQ(picture.Pixel(4, 1), red);
    EXPECT_EQ(picture.Pixel(2, 0), red);
  }
}

// Key pixels become what the picture showed through them, and the picture under them goes with
// them in the colour-key mode (leaving `fill`); beyond the picture they take `fill`. Composed
// without a key afterwards (opaque for the colour key), the picture shows what it showed.
TEST_F(Compose, TakingWhatShowsThroughTheKeyChangesNothingShown) {
  for (int i = 0; i < 300; ++i) {
    const Bitmap under = RandomPicture(Uniform(1, 30), Uniform(1, 30), kColors);
    const Bitmap floating = RandomPicture(Uniform(0, 20), Uniform(0, 20), kColors);
    const TColor key = kColors[std::size_t(Uniform(0, int(kColors.size()) - 1))];
    const TColor fill = RGB(1, 2, 3);
    const std::int64_t x = Uniform(-25, 35), y = Uniform(-25, 35);
    const auto shownAs = static_cast<TComposeMode>(Uniform(0, 2));
    SCOPED_TRACE("case " + std::to_string(i) + " mode " + std::to_string(int(shownAs)));

    Bitmap taken = floating, left = under;
    TakeUnderKey(taken, left, x, y, shownAs, key, fill);
    for (int fy = 0; fy < floating.Height(); ++fy) {
      for (int fx = 0; fx < floating.Width(); ++fx) {
        const std::int64_t ux = x + fx, uy = y + fy;
        const bool onUnder = ux >= 0 && uy >= 0 && ux < under.Width() && uy < under.Height();
        const TColor f = floating.Pixel(fx, fy);
        const TColor u = onUnder ? under.Pixel(int(ux), int(uy)) : fill;
        TColor expected = f;
        if (f == key) {
          expected = !onUnder                              ? fill
                     : shownAs == TComposeMode::cmColorKey ? u
                     : shownAs == TComposeMode::cmAnd      ? (u & key)
                                                           : key;
        }
        ASSERT_EQ(taken.Pixel(fx, fy), expected) << fx << ", " << fy;
        if (onUnder) {
          const bool lifted = f == key && shownAs == TComposeMode::cmColorKey;
          ASSERT_EQ(left.Pixel(int(ux), int(uy)), lifted ? fill : u) << ux << ", " << uy;
        }
      }
    }
    Bitmap before = under, after = left, keyed = floating;
    ComposeFloating(before, keyed, x, y, shownAs, key);
    const TComposeMode now = shownAs == TComposeMode::cmColorKey ? TComposeMode::cmOpaque : shownAs;
    ComposeFloating(after, taken, x, y, now, key);
    ASSERT_EQ(after, before);
  }
}

// Only the pixels inside the rectangle and on the picture come back, wherever it lies; a
// picture of another size or a paletted one is copied whole.
TEST_F(Compose, RestoringAnAreaCopiesOnlyItsPixelsOnThePicture) {
  for (int i = 0; i < 300; ++i) {
    const int w = Uniform(1, 30), h = Uniform(1, 30);
    const Bitmap source = RandomPicture(w, h, kColors);
    const Bitmap drawn = RandomPicture(w, h, kColors);
    const bool far = Uniform(0, 9) == 0;
    const std::int64_t x = far ? std::int64_t(Uniform(-1, 1)) << 40 : Uniform(-35, 35);
    const std::int64_t y = far ? std::int64_t(Uniform(-1, 1)) << 40 : Uniform(-35, 35);
    const std::int64_t width = Uniform(0, 40), height = Uniform(0, 40);
    SCOPED_TRACE("case " + std::to_string(i) + " at " + std::to_string(x) + ", " +
                 std::to_string(y));
    Bitmap restored = drawn;
    RestoreArea(restored, source, x, y, width, height);
    for (int py = 0; py < h; ++py) {
      for (int px = 0; px < w; ++px) {
        const bool inside = px >= x && px < x + width && py >= y && py < y + height;
        ASSERT_EQ(restored.Pixel(px, py), (inside ? source : drawn).Pixel(px, py))
            << px << ", " << py;
      }
    }
  }
  const Bitmap source = RandomPicture(9, 7, kColors);
  const Bitmap paletted = source.ConvertedTo(PixelFormat::pf8bit);
  const struct {
    const char* name;
    Bitmap target;
    const Bitmap& source;
  } kWhole[] = {
      {"another size", Bitmap(4, 7), source},
      {"another format", source.ConvertedTo(PixelFormat::pf32bit), source},
      {"paletted", Bitmap(9, 7, PixelFormat::pf8bit), paletted},
  };
  for (const auto& c : kWhole) {
    SCOPED_TRACE(c.name);
    Bitmap target = c.target;
    RestoreArea(target, c.source, 2, 2, 1, 1);
    EXPECT_EQ(target, c.source);
  }
}

}  // namespace
}  // namespace quillo
