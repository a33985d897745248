// The blank colour: a colour the picture does not hold, marking the pixels a rotation leaves
// uncovered, and the trimming of borders made only of it.

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "imaging/BlankBounds.h"
#include "imaging/Effects.h"
#include "imaging/ParallelRows.h"
#include "imaging/Rgb24.h"

namespace quillo::effects {

namespace {

// One bit for each of the 2^24 colours, indexed by red*65536 + green*256 + blue: 2 MB, one
// pass over the picture fills it, and the search then walks it from white downwards.
// calloc hands out fresh zero pages that cost nothing until touched, so a small picture, which
// marks only a few pages, does not pay for clearing all 2 MB.
constexpr std::size_t kPresenceWords = (std::size_t{1} << 24) / 64;

struct FreeDeleter {
  void operator()(std::uint64_t* p) const { std::free(p); }
};
using PresenceTable = std::unique_ptr<std::uint64_t[], FreeDeleter>;

PresenceTable NewPresenceTable() {
  PresenceTable table(
      static_cast<std::uint64_t*>(std::calloc(kPresenceWords, sizeof(std::uint64_t))));
  if (!table) throw std::bad_alloc();
  return table;
}

void MarkColors(const Bitmap& picture, int begin, int end, std::uint64_t* bits) {
  const int width = picture.Width();
  for (int y = begin; y < end; ++y) {
    const std::uint8_t* p = picture.Row(y);
    for (int x = 0; x < width; ++x, p += 3) {
      const std::uint32_t key = std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
      bits[key >> 6] |= std::uint64_t{1} << (key & 63);
    }
  }
}

bool IsBlank(const std::uint8_t* p, const std::uint8_t blank[3]) {
  return p[0] == blank[0] && p[1] == blank[1] && p[2] == blank[2];
}

// The columns of row y that may hold something other than the blank colour.
struct RowSpan {
  int from, to;
};

RowSpan SpanOf(const Bitmap& picture, const KnownBlank& known, int y) {
  if (known.from.empty()) return {0, picture.Width()};
  return {known.from[std::size_t(y)], known.to[std::size_t(y)]};
}

bool RowIsBlank(const Bitmap& picture, int y, RowSpan span, const std::uint8_t blank[3]) {
  const std::uint8_t* p = picture.Row(y) + 3 * static_cast<std::size_t>(std::max(span.from, 0));
  for (int x = span.from; x < span.to; ++x, p += 3) {
    if (!IsBlank(p, blank)) return false;
  }
  return true;
}

}  // namespace

TColor ChooseBlankColor(const Bitmap& picture) {
  Bitmap converted;
  const Bitmap& source = Rgb24Of(picture, converted);
  const int bands = RowBandCount(source.Height(), source.Width());
  std::vector<PresenceTable> tables;  // one a band, so the bands never write the same word
  for (int band = 0; band < bands; ++band) tables.push_back(NewPresenceTable());
  ForEachRowBand(source.Height(), bands, [&](int band, int begin, int end) {
    MarkColors(source, begin, end, tables[static_cast<std::size_t>(band)].get());
  });
  for (std::size_t w = kPresenceWords; w-- > 0;) {
    std::uint64_t present = 0;
    for (const PresenceTable& table : tables) present |= table[w];
    if (present == ~std::uint64_t{0}) continue;
    const auto key = static_cast<std::uint32_t>(w * 64 + 63 - std::countl_zero(~present));
    return RGB(static_cast<std::uint8_t>(key >> 16), static_cast<std::uint8_t>(key >> 8),
               static_cast<std::uint8_t>(key));
  }
  return clBlack;  // every colour occurs
}

std::optional<Rect> NonBlankBounds(const Bitmap& picture, TColor blank, const KnownBlank& known) {
  const std::uint8_t blankBytes[3] = {RedOf(blank), GreenOf(blank), BlueOf(blank)};
  const int width = picture.Width();
  const int height = picture.Height();
  int top = 0;
  while (top < height && RowIsBlank(picture, top, SpanOf(picture, known, top), blankBytes)) ++top;
  if (top == height) return std::nullopt;
  int bottom = height;
  while (RowIsBlank(picture, bottom - 1, SpanOf(picture, known, bottom - 1), blankBytes)) --bottom;
  // Every row from top to bottom - 1 that is not all blank narrows [left, right); a row only
  // needs looking at up to the edges found so far.
  int left = width;
  int right = 0;
  for (int y = top; y < bottom; ++y) {
    const std::uint8_t* row = picture.Row(y);
    const RowSpan span = SpanOf(picture, known, y);
    if (span.from >= span.to) continue;
    int x = span.from;
    while (x < std::min(left, span.to) && IsBlank(row + 3 * x, blankBytes)) ++x;
    if (x < span.to) left = std::min(left, x);
    x = span.to;
    while (x > std::max(right, span.from) && IsBlank(row + 3 * (x - 1), blankBytes)) --x;
    if (x > span.from) right = std::max(right, x);
  }
  return Rect{left, top, right, bottom};
}

Bitmap Cropped(const Bitmap& picture, const Rect& area) {
  Bitmap result = UnclearedPicture(area.Width(), area.Height());
  for (int y = area.top; y < area.bottom; ++y) {
    std::memcpy(result.Row(y - area.top), picture.Row(y) + 3 * static_cast<std::size_t>(area.left),
                3 * static_cast<std::size_t>(area.Width()));
    ClearPadding(result, y - area.top);
  }
  return result;
}

void TrimBlankBorders(Bitmap& picture, TColor blank) {
  Bitmap converted;
  const Bitmap& source = Rgb24Of(picture, converted);
  const std::optional<Rect> keep = NonBlankBounds(source, blank);
  if (keep && *keep != Rect{0, 0, source.Width(), source.Height()}) {
    picture = Cropped(source, *keep);
  } else if (&source == &converted) {
    picture = std::move(converted);  // all blank (or nothing to cut): kept whole
  }
}

}  // namespace quillo::effects
