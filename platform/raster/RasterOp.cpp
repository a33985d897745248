#include "platform/raster/RasterOp.h"

#include <cstring>

namespace quillo::raster {
namespace {

std::uint32_t Combine(PenMode mode, std::uint32_t p, std::uint32_t d) {
  switch (mode) {
    case PenMode::pmBlack: return 0;
    case PenMode::pmWhite: return ~0u;
    case PenMode::pmNop: return d;
    case PenMode::pmNot: return ~d;
    case PenMode::pmCopy: return p;
    case PenMode::pmNotCopy: return ~p;
    case PenMode::pmMergePenNot: return p | ~d;
    case PenMode::pmMaskPenNot: return p & ~d;
    case PenMode::pmMergeNotPen: return ~p | d;
    case PenMode::pmMaskNotPen: return ~p & d;
    case PenMode::pmMerge: return p | d;
    case PenMode::pmNotMerge: return ~(p | d);
    case PenMode::pmMask: return p & d;
    case PenMode::pmNotMask: return ~(p & d);
    case PenMode::pmXor: return p ^ d;
    case PenMode::pmNotXor: return ~(p ^ d);
  }
  return p;
}

// Bytes of the masks in memory order (red, green, blue), as 24-bit pixels store them.
struct ByteMasks {
  std::uint8_t a[3];
  std::uint8_t x[3];
};

ByteMasks BytesOf(const RasterOp& op) {
  return {{RedOf(op.andMask), GreenOf(op.andMask), BlueOf(op.andMask)},
          {RedOf(op.xorMask), GreenOf(op.xorMask), BlueOf(op.xorMask)}};
}

void Paint24(std::uint8_t* p, int count, const RasterOp& op) {
  const ByteMasks m = BytesOf(op);
  if ((op.andMask & 0xFFFFFF) == 0) {
    // A constant colour, written eight pixels (24 bytes) at a time.
    std::uint8_t pattern[24];
    for (int i = 0; i < 24; i += 3) pattern[i] = m.x[0], pattern[i + 1] = m.x[1], pattern[i + 2] = m.x[2];
    int i = 0;
    for (; i + 8 <= count; i += 8, p += 24) std::memcpy(p, pattern, 24);
    for (; i < count; ++i, p += 3) p[0] = m.x[0], p[1] = m.x[1], p[2] = m.x[2];
    return;
  }
  for (int i = 0; i < count; ++i, p += 3) {
    p[0] = static_cast<std::uint8_t>((p[0] & m.a[0]) ^ m.x[0]);
    p[1] = static_cast<std::uint8_t>((p[1] & m.a[1]) ^ m.x[1]);
    p[2] = static_cast<std::uint8_t>((p[2] & m.a[2]) ^ m.x[2]);
  }
}

void Paint32(std::uint8_t* p, int count, const RasterOp& op) {
  // Pixels are red, green, blue, alpha in memory; alpha always ends up 255.
  const ByteMasks m = BytesOf(op);
  std::uint32_t a, x;
  const std::uint8_t aBytes[4] = {m.a[0], m.a[1], m.a[2], 0};
  const std::uint8_t xBytes[4] = {m.x[0], m.x[1], m.x[2], 255};
  std::memcpy(&a, aBytes, 4);
  std::memcpy(&x, xBytes, 4);
  for (int i = 0; i < count; ++i, p += 4) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    v = (v & a) ^ x;
    std::memcpy(p, &v, 4);
  }
}

}  // namespace

RasterOp RasterOp::For(PenMode mode, TColor color) {
  const std::uint32_t p = color & 0xFFFFFF;
  const std::uint32_t zero = Combine(mode, p, 0) & 0xFFFFFF;
  const std::uint32_t ones = Combine(mode, p, 0xFFFFFF) & 0xFFFFFF;
  return {zero ^ ones, zero};
}

void PaintSpan(Bitmap& target, int y, int x0, int x1, const RasterOp& op) {
  switch (target.Format()) {
    case PixelFormat::pf24bit:
      if (op.IsNop()) return;
      Paint24(target.Row(y) + 3 * static_cast<std::size_t>(x0), x1 - x0, op);
      break;
    case PixelFormat::pf32bit:
      Paint32(target.Row(y) + 4 * static_cast<std::size_t>(x0), x1 - x0, op);
      break;
    default:
      if (op.IsNop()) return;
      for (int x = x0; x < x1; ++x) target.SetPixel(x, y, op.Apply(target.Pixel(x, y)));
      break;
  }
}

}  // namespace quillo::raster
