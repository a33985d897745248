#include "pictures/ColorReduce.h"

#include <array>
#include <bit>
#include <cstring>
#include <memory>

#include "imaging/ColorUtils.h"

// The search for the step looks at each distinct colour of the picture once per step instead
// of each pixel. Steps are even, so a channel's level v / s equals (v / 2) / (s / 2): the
// distinct colours are gathered once at 7 bits a channel into a presence table of 2^21 bits
// (256 KB, which stays in cache), and a step's quantised colours are counted as triples of
// channel levels (at most 32^3 of them). Pixels are mapped through a table from level triple to
// palette index. The results are those of the plain method: count quantised colours pixel by
// pixel, list them in key order, look each pixel up in the list.

namespace quillo {
namespace {

constexpr int kIndexBits = 15;  // presence words: 2^21 keys / 64
constexpr std::size_t kKeyWords = std::size_t{1} << kIndexBits;

int LevelCount(int step) {
  return (256 + step - 1) / step;
}

// Word indices in bit-reversed order: a scan that stops after a few hundred colours still sees
// colours from all over the cube instead of one corner of it.
const std::array<std::uint16_t, kKeyWords>& ScanOrder() {
  static const auto order = [] {
    std::array<std::uint16_t, kKeyWords> o{};
    for (std::size_t i = 0; i < kKeyWords; ++i) {
      std::uint32_t r = 0;
      for (int b = 0; b < kIndexBits; ++b) r |= ((i >> b) & 1u) << (kIndexBits - 1 - b);
      o[i] = static_cast<std::uint16_t>(r);
    }
    return o;
  }();
  return order;
}

// The picture's colours at 7 bits a channel; keys are blue * 16384 + green * 128 + red.
class ColorPresence {
 public:
  explicit ColorPresence(const Bitmap& rgb) : words_(std::make_unique<std::uint64_t[]>(kKeyWords)) {
    // Neighbouring pixels often share a colour; skipping repeats spares the table's
    // read-modify-write, which would otherwise wait on the previous one.
    std::uint32_t previous = ~0u;
    for (int y = 0; y < rgb.Height(); ++y) {
      const std::uint8_t* p = rgb.Row(y);
      for (int x = 0; x < rgb.Width(); ++x, p += 3) {
        const std::uint32_t key =
            p[0] >> 1 | std::uint32_t(p[1] >> 1) << 7 | std::uint32_t(p[2] >> 1) << 14;
        if (key == previous) continue;
        previous = key;
        words_[key >> 6] |= std::uint64_t{1} << (key & 63);
      }
    }
  }

  // Calls visit(key) for every present key while it returns true.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (const std::uint16_t w : ScanOrder()) {
      for (std::uint64_t bits = words_[w]; bits != 0; bits &= bits - 1) {
        const auto key = static_cast<std::uint32_t>(std::size_t{w} * 64 + std::countr_zero(bits));
        if (!visit(key)) return;
      }
    }
  }

 private:
  std::unique_ptr<std::uint64_t[]> words_;
};

// Which level triples (blue, green, red) a step gives the picture's colours.
struct LevelSet {
  int step = 0;
  int levels = 0;
  std::array<bool, 32 * 32 * 32> present{};
  int count = 0;

  // Channels at 7 bits: v / 2.
  int Cell(int r7, int g7, int b7) const {
    const int half = step / 2;
    return (b7 / half * levels + g7 / half) * levels + r7 / half;
  }
};

// Fills `set` for `step`; false as soon as more than maxColors triples appear.
bool CountLevels(const ColorPresence& colors, int step, int maxColors, LevelSet& set) {
  set.step = step;
  set.levels = LevelCount(step);
  set.present.fill(false);
  set.count = 0;
  colors.ForEach([&](std::uint32_t key) {
    const int cell = set.Cell(key & 127, (key >> 7) & 127, key >> 14);
    if (!set.present[cell]) {
      set.present[cell] = true;
      ++set.count;
    }
    return set.count <= maxColors;
  });
  return set.count <= maxColors;
}

LevelSet ChooseStep(const Bitmap& rgb, int maxColors) {
  const ColorPresence colors(rgb);
  LevelSet set;
  // Step 128 leaves two levels a channel, eight colours at most, so the search ends by then.
  for (int step = 8;; step += 2) {
    if (CountLevels(colors, step, maxColors, set)) return set;
  }
}

Bitmap Reduce(Bitmap& bitmap, int maxColors) {
  bitmap.SetPixelFormat(PixelFormat::pf24bit);
  const PixelFormat format = maxColors == 16 ? PixelFormat::pf4bit : PixelFormat::pf8bit;
  Bitmap result;  // every byte is written below, padding included
  result.Reset(bitmap.Width(), bitmap.Height(), format);
  const LevelSet set = ChooseStep(bitmap, maxColors);

  // Level triples in rising key order are in rising order of blue, green, red levels, and the
  // quantiser is strictly increasing, so walking the cells in order lists the table in order.
  std::array<std::uint8_t, 32> value{};
  for (int q = 0; q < set.levels; ++q) {
    value[q] = QuantizeLevel(static_cast<std::uint8_t>(std::min(q * set.step, 255)),
                             static_cast<std::uint8_t>(set.step));
  }
  std::vector<PaletteEntry> palette;
  auto index = std::make_unique<std::uint8_t[]>(set.present.size());
  const int L = set.levels;
  for (int cell = 0; cell < L * L * L; ++cell) {
    if (!set.present[cell]) continue;
    index[cell] = static_cast<std::uint8_t>(palette.size());
    palette.push_back({value[cell % L], value[cell / L % L], value[cell / (L * L)]});
  }
  palette.resize(static_cast<std::size_t>(maxColors), PaletteEntry{0, 0, 0});

  std::array<std::uint16_t, 256> red, green, blue;
  for (int v = 0; v < 256; ++v) {
    red[v] = static_cast<std::uint16_t>(v / set.step);
    green[v] = static_cast<std::uint16_t>(v / set.step * L);
    blue[v] = static_cast<std::uint16_t>(v / set.step * L * L);
  }
  const int width = bitmap.Width();
  const std::size_t used =
      format == PixelFormat::pf8bit ? std::size_t(width) : (std::size_t(width) + 1) / 2;
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint8_t* p = bitmap.Row(y);
    std::uint8_t* out = result.Row(y);
    std::memset(out + used, 0, result.Stride() - used);
    if (format == PixelFormat::pf8bit) {
      for (int x = 0; x < width; ++x, p += 3) out[x] = index[red[p[0]] + green[p[1]] + blue[p[2]]];
    } else {
      for (int x = 0; x < width; x += 2, p += 6) {
        const int left = index[red[p[0]] + green[p[1]] + blue[p[2]]];
        const int right = x + 1 < width ? index[red[p[3]] + green[p[4]] + blue[p[5]]] : 0;
        out[x / 2] = static_cast<std::uint8_t>(left << 4 | right);
      }
    }
  }
  result.Palette() = std::move(palette);
  return result;
}

}  // namespace

std::uint8_t QuantizeLevel(std::uint8_t value, std::uint8_t step) {
  if (step == 0) return value;
  const int levels = LevelCount(step);
  const int base = value / step * step;
  const int result = levels > 1 ? base + base / (levels - 1) : base;
  return static_cast<std::uint8_t>(std::min(result, 255));
}

int ReductionStep(const Bitmap& rgb, int maxColors) {
  return ChooseStep(rgb, maxColors).step;
}

Bitmap ReduceTo256Colors(Bitmap& bitmap) {
  return Reduce(bitmap, 256);
}
Bitmap ReduceTo16Colors(Bitmap& bitmap) {
  return Reduce(bitmap, 16);
}

std::vector<PaletteEntry> MakeTwoColorPalette(TColor first, TColor second) {
  const TColorBytes a = ColorToBytes(first), b = ColorToBytes(second);
  return {{a.Red, a.Green, a.Blue}, {b.Red, b.Green, b.Blue}};
}

Bitmap ReduceToTwoColors(const Bitmap& bitmap) {
  Bitmap rgb;
  const Bitmap* source = &bitmap;
  if (bitmap.Format() != PixelFormat::pf24bit) {
    rgb = bitmap.ConvertedTo(PixelFormat::pf24bit);
    source = &rgb;
  }
  Bitmap result;  // every byte is written below, padding included
  result.Reset(bitmap.Width(), bitmap.Height(), PixelFormat::pf1bit);
  result.Palette() = MakeTwoColorPalette(clWhite, clBlack);
  const int width = bitmap.Width();
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint8_t* p = source->Row(y);
    std::uint8_t* out = result.Row(y);
    std::memset(out, 0, result.Stride());  // the row is in the cache from here on
    for (int x = 0; x < width; ++x, p += 3) {
      // Nearer to black than to white in RGB distance; a tie goes to white, the first entry.
      if (p[0] + p[1] + p[2] <= 382) out[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
    }
  }
  return result;
}

}  // namespace quillo
