/*
 * Tests colour reduction to 16, 256 and 2 colours. PlainReduce restates the 16 and 256 rules
 * directly: grow a quantisation step from 8 until the quantised colours fit, order them by key
 * into the palette and pad it with zero entries. Random pictures must reduce to exactly
 * PlainReduce's output. Other cases pin QuantizeLevel's levels, the palette order, colours moving
 * even when few, a step past 8, the source switched to 24 bits, and the light and dark split for
 * two colours.
 */
#include "pictures/ColorReduce.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace quillo {
namespace {

// The reduction done the plain way: collect the quantised colours of every pixel for each
// step, list them in key order (blue * 65536 + green * 256 + red), look every pixel up in the
// list.
Bitmap PlainReduce(const Bitmap& rgb, int maxColors) {
  std::set<std::uint32_t> seen;
  // Steps go 8, 10, 12 and so on; a step is kept as soon as its quantised colours number no more
  // than maxColors.
  int step = 8;
  for (;; step += 2) {
    seen.clear();
    // Counting stops once the set passes maxColors, since that step has already failed.
    for (int y = 0; y < rgb.Height() && int(seen.size()) <= maxColors; ++y) {
      for (int x = 0; x < rgb.Width() && int(seen.size()) <= maxColors; ++x) {
        const TColor c = rgb.Pixel(x, y);
        const auto s = static_cast<std::uint8_t>(step);
        seen.insert(QuantizeLevel(RedOf(c), s) | QuantizeLevel(GreenOf(c), s) << 8 |
                    QuantizeLevel(BlueOf(c), s) << 16);
      }
    }
    if (int(seen.size()) <= maxColors) break;
  }
  std::vector<PaletteEntry> table;
  // std::set yields keys in ascending order, and with red in the low byte that orders entries by
  // blue, then green, then red.
  for (const std::uint32_t key : seen) {
    table.push_back(ToEntry(RGB(key & 255, (key >> 8) & 255, key >> 16)));
  }
  // Unused entries are zero; two colours leave 254 zero entries in a 256 table.
  table.resize(static_cast<std::size_t>(maxColors), PaletteEntry{});
  Bitmap out(rgb.Width(), rgb.Height(),
             maxColors == 16 ? PixelFormat::pf4bit : PixelFormat::pf8bit);
  out.Palette() = table;
  const auto s = static_cast<std::uint8_t>(step);
  for (int y = 0; y < rgb.Height(); ++y) {
    for (int x = 0; x < rgb.Width(); ++x) {
      const TColor c = rgb.Pixel(x, y);
      const PaletteEntry q{QuantizeLevel(RedOf(c), s), QuantizeLevel(GreenOf(c), s),
                           QuantizeLevel(BlueOf(c), s)};
      // The search always succeeds: the kept step was counted over every pixel, so each quantised
      // colour is in the table.
      const auto it = std::find(table.begin(), table.end(), q);
      out.SetIndex(x, y, static_cast<int>(it - table.begin()));
    }
  }
  return out;
}

TEST(QuantizeLevel, StepEightGivesThirtyTwoEvenLevels) {
  // Each run of 8 values maps to one level, spread so the last run reaches 255: values 32 to 39
  // all give 33.
  const int levels[32] = {0,   8,   16,  24,  33,  41,  49,  57,  66,  74,  82,
                          90,  99,  107, 115, 123, 132, 140, 148, 156, 165, 173,
                          181, 189, 198, 206, 214, 222, 231, 239, 247, 255};
  for (int v = 0; v < 256; ++v) {
    EXPECT_EQ(QuantizeLevel(static_cast<std::uint8_t>(v), 8), levels[v / 8]) << "value " << v;
  }
}

TEST(QuantizeLevel, EveryStepRunsFromZeroToWhite) {
  // For every step, 0 and 255 stay put and the level never falls as the value rises.
  for (int s = 1; s < 256; ++s) {
    const auto step = static_cast<std::uint8_t>(s);
    EXPECT_EQ(QuantizeLevel(0, step), 0) << "step " << s;
    EXPECT_EQ(QuantizeLevel(255, step), 255) << "step " << s;
    for (int v = 1; v < 256; ++v) {
      ASSERT_LE(QuantizeLevel(static_cast<std::uint8_t>(v - 1), step),
                QuantizeLevel(static_cast<std::uint8_t>(v), step))
          << "step " << s << " value " << v;
    }
  }
}

TEST(ReduceColors, RedAndWhiteComeFirstInKeyOrderThenBlack) {
  Bitmap picture = Bitmap::Filled(3, 2, clWhite);
  picture.SetPixel(0, 0, RGB(255, 0, 0));
  picture.SetPixel(2, 1, RGB(255, 0, 0));

  // Red's key 0x0000FF is below white's 0xFFFFFF, so red is entry 0 and white entry 1, though
  // white covers four pixels to red's two.
  const Bitmap reduced = ReduceTo256Colors(picture);
  ASSERT_EQ(reduced.Format(), PixelFormat::pf8bit);
  ASSERT_EQ(reduced.Palette().size(), 256u);
  EXPECT_EQ(reduced.Palette()[0], (PaletteEntry{255, 0, 0}));
  EXPECT_EQ(reduced.Palette()[1], (PaletteEntry{255, 255, 255}));
  for (std::size_t i = 2; i < 256; ++i) EXPECT_EQ(reduced.Palette()[i], PaletteEntry{}) << i;
  const int expected[2][3] = {{0, 1, 1}, {1, 1, 0}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(reduced.Index(x, y), expected[y][x]) << x << "," << y;
  }
}

TEST(ReduceColors, ColoursMoveEvenWhenFewEnough) {
  Bitmap picture = Bitmap::Filled(2, 1, RGB(128, 100, 0));
  picture.SetPixel(1, 0, RGB(0, 255, 128));
  // Two colours fit anyway but still go through step 8: red 128 is in run 16 and becomes 132,
  // green 100 is in run 12 and becomes 99, blue 128 becomes 132.
  const Bitmap reduced = ReduceTo16Colors(picture);
  EXPECT_EQ(reduced.Pixel(0, 0), RGB(132, 99, 0));
  EXPECT_EQ(reduced.Pixel(1, 0), RGB(0, 255, 132));
}

TEST(ReduceColors, SeventeenGraysMovePastStepEight) {
  // Grays 0, 16, ..., 240 and 255 stay apart until the step is 16, where 240 and 255 meet.
  Bitmap picture(17, 1);
  for (int i = 0; i < 17; ++i) {
    const auto v = static_cast<std::uint8_t>(std::min(i * 16, 255));
    picture.SetPixel(i, 0, RGB(v, v, v));
  }
  EXPECT_EQ(ReductionStep(picture, 16), 16);
  const Bitmap reduced = ReduceTo16Colors(picture);
  ASSERT_EQ(reduced.Format(), PixelFormat::pf4bit);
  std::set<TColor> colors;
  for (int x = 0; x < 17; ++x) colors.insert(reduced.Pixel(x, 0));
  EXPECT_EQ(colors.size(), 16u);
  // Pixels 15 and 16, grays 240 and 255, share one entry.
  EXPECT_EQ(reduced.Pixel(15, 0), reduced.Pixel(16, 0));
  EXPECT_EQ(reduced, PlainReduce(picture, 16));
}

TEST(ReduceColors, SwitchesTheSourceToTwentyFourBitsAndKeepsItsPixels) {
  Bitmap picture(5, 3, PixelFormat::pf4bit);  // the 16 standard colours
  for (int x = 0; x < 5; ++x) picture.SetIndex(x, 1, 9 + x);
  // ReduceTo256Colors changes its argument to 24 bits; the pixels must equal a 24-bit conversion
  // taken beforehand.
  Bitmap before = picture.ConvertedTo(PixelFormat::pf24bit);
  const Bitmap reduced = ReduceTo256Colors(picture);
  EXPECT_EQ(picture, before);
  EXPECT_EQ(reduced.Width(), 5);
  EXPECT_EQ(reduced.Height(), 3);
}

TEST(ReduceColors, MatchesThePlainMethodOnRandomPictures) {
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  for (int round = 0; round < 24; ++round) {
    const int width = 1 + static_cast<int>(random() % 41);
    const int height = 1 + static_cast<int>(random() % 29);
    // From a handful of colours to about one per pixel, so that small and large steps win.
    const int inks = 1 + static_cast<int>(random() % (round % 3 == 0 ? 2000 : 40));
    std::vector<TColor> palette(static_cast<std::size_t>(inks));
    // Each colour keeps only the low 24 bits of the random number.
    for (TColor& c : palette) c = random() & 0xFFFFFF;
    Bitmap picture(width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) picture.SetPixel(x, y, palette[random() % palette.size()]);
    }
    for (int limit : {16, 256}) {
      // A fresh copy for each limit, since reduction switches its source to 24 bits.
      Bitmap source = picture;
      const Bitmap fast = limit == 16 ? ReduceTo16Colors(source) : ReduceTo256Colors(source);
      ASSERT_EQ(fast, PlainReduce(picture, limit))
          << "seed " << seed << " round " << round << " limit " << limit << ", " << width << " x "
          << height << " with " << inks << " colours";
    }
  }
}

TEST(TwoColors, LightBecomesWhiteAndDarkBecomesBlack) {
  // (255, 127, 0) and (255, 128, 0) sit on either side of the split; pure blue counts as dark and
  // yellow as light.
  struct {
    TColor color;
    int index;  // 0 white, 1 black
  } cases[] = {{clWhite, 0},         {clBlack, 1},          {RGB(200, 200, 200), 0},
               {RGB(60, 60, 60), 1}, {RGB(255, 127, 0), 1}, {RGB(255, 128, 0), 0},
               {RGB(0, 0, 255), 1},  {RGB(255, 255, 0), 0}};
  Bitmap picture(static_cast<int>(std::size(cases)), 1);
  for (int i = 0; i < picture.Width(); ++i) picture.SetPixel(i, 0, cases[i].color);
  const Bitmap mono = ReduceToTwoColors(picture);
  ASSERT_EQ(mono.Format(), PixelFormat::pf1bit);
  EXPECT_EQ(mono.Palette(), MakeTwoColorPalette(clWhite, clBlack));
  EXPECT_EQ(mono.Palette()[0], (PaletteEntry{255, 255, 255}));
  for (int i = 0; i < picture.Width(); ++i) {
    EXPECT_EQ(mono.Index(i, 0), cases[i].index) << std::hex << cases[i].color;
  }
}

}  // namespace
}  // namespace quillo
