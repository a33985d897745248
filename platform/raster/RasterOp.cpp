/*
 * Turns a pen mode and colour into the and/xor masks of RasterOp, and paints spans of a bitmap
 * with them. SpanPainter splits the masks into bytes once. Each span call then picks a path by
 * pixel format: a pattern copy when the result is constant, per-byte and/xor for 24 bits, one word
 * operation for 32 bits, or Apply pixel by pixel.
 */
#include "platform/raster/RasterOp.h"

#include <cstring>

namespace quillo::raster {
namespace {

// The mode's bitwise function of pen p and pixel d. Bits above the 24 colour bits come out
// arbitrary, so For masks them off. A value outside the 16 modes acts as pmCopy.
std::uint32_t Combine(PenMode mode, std::uint32_t p, std::uint32_t d) {
  switch (mode) {
    case PenMode::pmBlack:
      return 0;
    case PenMode::pmWhite:
      return ~0u;
    case PenMode::pmNop:
      return d;
    case PenMode::pmNot:
      return ~d;
    case PenMode::pmCopy:
      return p;
    case PenMode::pmNotCopy:
      return ~p;
    case PenMode::pmMergePenNot:
      return p | ~d;
    case PenMode::pmMaskPenNot:
      return p & ~d;
    case PenMode::pmMergeNotPen:
      return ~p | d;
    case PenMode::pmMaskNotPen:
      return ~p & d;
    case PenMode::pmMerge:
      return p | d;
    case PenMode::pmNotMerge:
      return ~(p | d);
    case PenMode::pmMask:
      return p & d;
    case PenMode::pmNotMask:
      return ~(p & d);
    case PenMode::pmXor:
      return p ^ d;
    case PenMode::pmNotXor:
      return ~(p ^ d);
  }
  return p;
}

}  // namespace

RasterOp RasterOp::For(PenMode mode, TColor color) {
  const std::uint32_t p = color & 0xFFFFFF;
  // Each result bit depends only on the same bit of p and d, so f(d) = (d & (f(0) ^ f(1))) ^ f(0).
  // For example, pmXor with p 0x0000FF gives zero 0x0000FF and ones 0xFFFF00, so andMask is
  // 0xFFFFFF and xorMask is 0x0000FF.
  const std::uint32_t zero = Combine(mode, p, 0) & 0xFFFFFF;
  const std::uint32_t ones = Combine(mode, p, 0xFFFFFF) & 0xFFFFFF;
  return {zero ^ ones, zero};
}

SpanPainter::SpanPainter(Bitmap& target, const RasterOp& op)
    : target_(target),
      op_(op),
      nop_(op.IsNop()),
      constant_((op.andMask & 0xFFFFFF) == 0),
      and_{RedOf(op.andMask), GreenOf(op.andMask), BlueOf(op.andMask), 0},
      xor_{RedOf(op.xorMask), GreenOf(op.xorMask), BlueOf(op.xorMask), 255} {
  for (int i = 0; i < 24; i += 3) {
    pattern_[i] = xor_[0], pattern_[i + 1] = xor_[1], pattern_[i + 2] = xor_[2];
  }
}

void SpanPainter::operator()(int y, int x0, int x1) const {
  const int count = x1 - x0;
  switch (target_.Format()) {
    case PixelFormat::pf24bit: {
      if (nop_) return;
      std::uint8_t* p = target_.Row(y) + 3 * static_cast<std::size_t>(x0);
      if (constant_) {
        // Eight pixels (24 bytes) at a time.
        int i = 0;
        for (; i + 8 <= count; i += 8, p += 24) std::memcpy(p, pattern_, 24);
        for (; i < count; ++i, p += 3) p[0] = xor_[0], p[1] = xor_[1], p[2] = xor_[2];
        return;
      }
      for (int i = 0; i < count; ++i, p += 3) {
        p[0] = static_cast<std::uint8_t>((p[0] & and_[0]) ^ xor_[0]);
        p[1] = static_cast<std::uint8_t>((p[1] & and_[1]) ^ xor_[1]);
        p[2] = static_cast<std::uint8_t>((p[2] & and_[2]) ^ xor_[2]);
      }
      return;
    }
    case PixelFormat::pf32bit: {
      // Pixels are red, green, blue, alpha in memory; alpha always ends up 255.
      std::uint32_t a, x;
      // and_ has alpha 0 and xor_ has alpha 255, so this forces alpha to 255. For that reason a
      // no-op mode still runs here.
      std::memcpy(&a, and_, 4);
      std::memcpy(&x, xor_, 4);
      std::uint8_t* p = target_.Row(y) + 4 * static_cast<std::size_t>(x0);
      for (int i = 0; i < count; ++i, p += 4) {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        v = (v & a) ^ x;
        std::memcpy(p, &v, 4);
      }
      return;
    }
    default:
      if (nop_) return;
      for (int x = x0; x < x1; ++x) target_.SetPixel(x, y, op_.Apply(target_.Pixel(x, y)));
      return;
  }
}

}  // namespace quillo::raster
