#include "platform/raster/Blit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/raster/Arithmetic.h"

namespace quillo::raster {
namespace {

// For the destination pixels of one axis that fall inside [0, limit): their coordinate and
// the source coordinate they sample (or -1 when that lies outside [0, sourceLimit)).
struct AxisMap {
  std::int64_t first = 0;   // destination coordinate of the first mapped pixel
  std::int64_t step = 1;    // +1 or -1
  std::vector<int> source;  // one entry per destination pixel from `first` on
};

AxisMap MapAxis(std::int64_t d0, std::int64_t d1, std::int64_t s0, std::int64_t s1, int limit,
                int sourceLimit) {
  AxisMap map;
  const std::int64_t dn = d1 > d0 ? d1 - d0 : d0 - d1;
  const std::int64_t sn = s1 > s0 ? s1 - s0 : s0 - s1;
  if (dn == 0 || sn == 0 || limit <= 0) return map;
  map.step = d1 > d0 ? 1 : -1;
  const std::int64_t sStep = s1 > s0 ? 1 : -1;
  // Destination pixel i lies at d0 + step * i; keep the i that land in [0, limit).
  std::int64_t iLo = map.step > 0 ? -d0 : d0 - (limit - 1);
  std::int64_t iHi = map.step > 0 ? limit - 1 - d0 : d0;
  iLo = std::max<std::int64_t>(iLo, 0);
  iHi = std::min(iHi, dn - 1);
  if (iLo > iHi) return map;
  map.first = d0 + map.step * iLo;
  map.source.reserve(static_cast<std::size_t>(iHi - iLo + 1));
  for (std::int64_t i = iLo; i <= iHi; ++i) {
    const auto j = static_cast<std::int64_t>((Int128(2 * i + 1) * sn) / (Int128(2) * dn));
    const std::int64_t s = s0 + sStep * j;
    map.source.push_back(s >= 0 && s < sourceLimit ? int(s) : -1);
  }
  return map;
}

// One target row from one source row through the column map, for 3- or 4-byte pixels.
template <int TargetBytes, int SourceBytes, bool Keyed>
void CopyRow(std::uint8_t* out, const std::uint8_t* in, const AxisMap& cols, TColor key) {
  std::uint8_t* t = out + TargetBytes * cols.first;
  const std::ptrdiff_t step = TargetBytes * cols.step;
  for (const int sx : cols.source) {
    if (sx >= 0) {
      const std::uint8_t* s = in + std::ptrdiff_t(SourceBytes) * sx;
      if (!Keyed || RGB(s[0], s[1], s[2]) != key) {
        t[0] = s[0], t[1] = s[1], t[2] = s[2];
        if constexpr (TargetBytes == 4) t[3] = 255;
      }
    }
    t += step;
  }
}

using RowCopier = void (*)(std::uint8_t*, const std::uint8_t*, const AxisMap&, TColor);

template <bool Keyed>
RowCopier PickCopier(int targetBytes, int sourceBytes) {
  if (targetBytes == 3) return sourceBytes == 3 ? CopyRow<3, 3, Keyed> : CopyRow<3, 4, Keyed>;
  return sourceBytes == 3 ? CopyRow<4, 3, Keyed> : CopyRow<4, 4, Keyed>;
}

int BytesPerPixel(PixelFormat f) {
  return f == PixelFormat::pf24bit ? 3 : f == PixelFormat::pf32bit ? 4 : 0;
}

}  // namespace

void StretchCopy(Bitmap& target, const Box& dest, const Bitmap& source, const Box& src,
                 const TColor* transparent) {
  if (&target == &source) {
    const Bitmap copy = source;
    StretchCopy(target, dest, copy, src, transparent);
    return;
  }
  const AxisMap cols =
      MapAxis(dest.left, dest.right, src.left, src.right, target.Width(), source.Width());
  const AxisMap rows =
      MapAxis(dest.top, dest.bottom, src.top, src.bottom, target.Height(), source.Height());
  if (cols.source.empty() || rows.source.empty()) return;

  const int tb = BytesPerPixel(target.Format());
  const int sb = BytesPerPixel(source.Format());
  const bool keyed = transparent != nullptr;
  const TColor key = keyed ? *transparent & 0xFFFFFF : 0;
  // A plain 1:1 copy between equal formats moves whole runs.
  const bool runs = !keyed && tb != 0 && tb == sb && cols.step > 0 && cols.source.front() >= 0 &&
                    cols.source.back() >= 0 &&
                    cols.source.back() - cols.source.front() + 1 == int(cols.source.size());

  const RowCopier copier = tb == 0 || sb == 0 ? nullptr
                           : keyed            ? PickCopier<true>(tb, sb)
                                              : PickCopier<false>(tb, sb);
  // Without holes in a row, a row sampling the same source row as the one before is a copy
  // of that target row: magnified views cost one scaled row per source row.
  const bool wholeRows = !keyed && tb != 0 &&
                         std::find(cols.source.begin(), cols.source.end(), -1) == cols.source.end();
  for (std::size_t r = 0; r < rows.source.size(); ++r) {
    const int sy = rows.source[r];
    if (sy < 0) continue;
    const int ty = int(rows.first + rows.step * std::int64_t(r));
    const int tx0 = int(cols.first);
    if (wholeRows && r > 0 && rows.source[r - 1] == sy) {
      const std::size_t offset =
          std::size_t(tb) * std::size_t(std::min<std::int64_t>(
                                tx0, tx0 + cols.step * std::int64_t(cols.source.size() - 1)));
      std::memcpy(target.Row(ty) + offset, target.Row(int(ty - rows.step)) + offset,
                  std::size_t(tb) * cols.source.size());
      continue;
    }
    if (runs) {
      std::memcpy(target.Row(ty) + std::size_t(tb) * tx0,
                  source.Row(sy) + std::size_t(sb) * cols.source.front(),
                  std::size_t(tb) * cols.source.size());
      continue;
    }
    if (copier) {
      copier(target.Row(ty), source.Row(sy), cols, key);
      continue;
    }
    for (std::size_t c = 0; c < cols.source.size(); ++c) {
      const int sx = cols.source[c];
      if (sx < 0) continue;
      const TColor color = source.Pixel(sx, sy);
      if (keyed && color == key) continue;
      target.SetPixel(int(tx0 + cols.step * std::int64_t(c)), ty, color);
    }
  }
}

}  // namespace quillo::raster
