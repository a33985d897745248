/*
 * Reads an icon or cursor file into a pf32bit bitmap. The directory lists the entries, and each
 * entry whose data start inside the file becomes a candidate. The candidate's size and bits per
 * pixel come from the entry's own PNG or bitmap header, not from the directory. The largest
 * candidate wins, and among equal areas the one with more bits. PNG entries go to ReadPng. Bitmap
 * entries go to the dib reader with their height halved, and the AND mask that follows the colour
 * rows can then clear alpha.
 */
#include "pictures/IconRead.h"

#include <optional>
#include <string_view>
#include <vector>

#include "pictures/DibRead.h"
#include "pictures/LittleEndian.h"
#include "pictures/PngRead.h"
#include "platform/Exception.h"

namespace quillo {
namespace {

constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr const char* kCutShort = "The icon file is cut short.";

std::uint32_t BigU32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// What an entry's own header says, which the directory's byte-sized fields may not.
struct Candidate {
  std::span<const std::uint8_t> data;
  std::int64_t width = 0;
  std::int64_t height = 0;
  int bits = 0;
};

// PNG offsets: an 8-byte signature, then the chunk's 4-byte length and 4-byte type put width at
// 16, height at 20, depth at 24 and colour type at 25. A zero in channels marks colour types 1 and
// 5, which are refused. Palette images count depth alone; type 6 at depth 8 gives 8 × 4 = 32 bits.
std::optional<Candidate> PngCandidate(std::span<const std::uint8_t> data) {
  // Signature, then the IHDR chunk: length, type, width, height, bit depth, colour type.
  if (data.size() < 26) return std::nullopt;
  const int depth = data[24];
  const int channels[] = {1, 0, 3, 1, 2, 0, 4};
  const int colorType = data[25];
  if (colorType > 6 || channels[colorType] == 0) return std::nullopt;
  const int bits = colorType == 3 ? depth : depth * channels[colorType];
  return Candidate{data, BigU32(data.data() + 16), BigU32(data.data() + 20), bits};
}

std::optional<Candidate> BitmapCandidate(std::span<const std::uint8_t> data) {
  try {
    const dib::Header header = dib::ParseHeader(data, 0);
    // The stored height counts colour rows plus mask rows, so 64 means 32 rows of picture; below 2
    // no colour row remains.
    if (header.height < 2) return std::nullopt;
    return Candidate{data, header.width, header.height / 2, header.bitCount};
  } catch (const Exception&) {
    return std::nullopt;
  }
}

std::vector<Candidate> Candidates(std::span<const std::uint8_t> data) {
  const std::size_t count = LoadU16(data.data() + 4);
  // The whole directory must fit, even though entries with bad offsets are skipped rather than
  // refused.
  if (data.size() < kDirectorySize + kEntrySize * count) throw Exception(kCutShort);
  std::vector<Candidate> candidates;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = data.data() + kDirectorySize + kEntrySize * i;
    const std::size_t size = LoadU32(entry + 8);
    const std::size_t offset = LoadU32(entry + 12);
    if (offset >= data.size()) continue;
    // Writers get the size wrong now and then; the data end where the file does.
    const auto bytes = data.subspan(offset, std::min(size, data.size() - offset));
    const auto candidate = IsPng(bytes) ? PngCandidate(bytes) : BitmapCandidate(bytes);
    // Zero-sized entries are dropped, so an icon whose entries are all unreadable ends in
    // ReadIcon's "no picture" error.
    if (candidate && candidate->width > 0 && candidate->height > 0) {
      candidates.push_back(*candidate);
    }
  }
  return candidates;
}

// Needs a non-empty list. The comparison is strict, so on a full tie the earlier entry stays. For
// example, 48×48 at 8 bits (area 2304) beats 32×32 at 32 bits (area 1024).
const Candidate& Best(const std::vector<Candidate>& candidates) {
  const Candidate* best = &candidates.front();
  for (const Candidate& c : candidates) {
    const std::int64_t area = c.width * c.height;
    const std::int64_t bestArea = best->width * best->height;
    if (area > bestArea || (area == bestArea && c.bits > best->bits)) best = &c;
  }
  return *best;
}

// Bit 7 of each byte is the leftmost pixel. A byte past the end of the mask reads as 0, which
// leaves the pixel opaque.
bool MaskBit(std::span<const std::uint8_t> mask, std::size_t stride, int row, int x) {
  const std::size_t at = stride * static_cast<std::size_t>(row) + static_cast<std::size_t>(x / 8);
  return at < mask.size() && (mask[at] >> (7 - x % 8)) & 1;
}

// A bitmap entry: an info header whose height counts both the colour pixels and the AND
// mask, the colour table, the colour pixels, then the mask (one bit a pixel, rows padded to
// four bytes, in the same row order). A mask cut short leaves the rest opaque.
Bitmap ReadBitmapEntry(std::span<const std::uint8_t> data) {
  dib::Header header = dib::ParseHeader(data, 0);
  if (header.compression != dib::Compression::kNone &&
      header.compression != dib::Compression::kBitFields) {
    throw Exception(dib::kUnsupportedCompression);
  }
  header.height /= 2;
  // The palette is capped at 2^bitCount entries. A 4-bit header claiming 256 colours with 4-byte
  // entries takes 16 × 4 = 64 bytes. Above 8 bits no table is counted.
  const std::uint64_t tableBytes =
      header.bitCount <= 8 ? std::min<std::uint64_t>(header.paletteCount, 1u << header.bitCount) *
                                 header.paletteEntrySize
                           : 0;
  const std::uint64_t pixelOffset = header.paletteOffset + tableBytes;
  if (pixelOffset >= data.size()) throw Exception(kCutShort);
  const auto pixels = data.subspan(static_cast<std::size_t>(pixelOffset));

  Bitmap colors;
  dib::DecodeResult decoded;
  try {
    decoded = dib::DecodePixels(pixels, header, dib::ReadPalette(data, header, header.paletteCount),
                                {.fourthByteIsAlpha = true}, colors);
  } catch (const Exception& e) {
    // The dib reader's cut-short text is replaced with the icon reader's own; any other error
    // passes through unchanged.
    if (std::string_view(e.what()) == dib::kCutShort) throw Exception(kCutShort);
    throw;
  }
  if (colors.Format() == PixelFormat::pf32bit) return colors;
  colors.SetPixelFormat(PixelFormat::pf32bit);
  if (decoded.alphaUsed) return colors;  // every alpha value was opaque

  // Colour rows are padded to 32 bits. At width 20 and 4 bits that is (80 + 31) / 32 × 4 = 12
  // bytes.
  const std::size_t colorStride =
      (static_cast<std::size_t>(header.width) * header.bitCount + 31) / 32 * 4;
  const std::size_t maskOffset = colorStride * static_cast<std::size_t>(header.height);
  if (maskOffset >= pixels.size()) return colors;
  const auto mask = pixels.subspan(maskOffset);
  // One bit a pixel, padded the same way: width 20 gives (20 + 31) / 32 × 4 = 4 bytes.
  const std::size_t maskStride = (static_cast<std::size_t>(header.width) + 31) / 32 * 4;
  for (int y = 0; y < header.height; ++y) {
    // The mask is stored in the same row order as the colours, so bottom-up files read mask row
    // height − 1 − y for display row y.
    const int stored = header.topDown ? y : header.height - 1 - y;
    std::uint8_t* row = colors.Row(y);
    for (int x = 0; x < header.width; ++x) {
      if (MaskBit(mask, maskStride, stored, x)) row[4 * static_cast<std::size_t>(x) + 3] = 0;
    }
  }
  return colors;
}

}  // namespace

bool IsIcon(std::span<const std::uint8_t> data) {
  if (data.size() < kDirectorySize) return false;
  const std::uint16_t type = LoadU16(data.data() + 2);
  // Requires a reserved word of 0, type 1 or 2, and at least one entry.
  return LoadU16(data.data()) == 0 && (type == 1 || type == 2) && LoadU16(data.data() + 4) > 0;
}

Bitmap ReadIcon(std::span<const std::uint8_t> data) {
  Bitmap result;
  ReadIcon(data, result);
  return result;
}

void ReadIcon(std::span<const std::uint8_t> data, Bitmap& into) {
  if (!IsIcon(data)) throw Exception("The file is not an icon file.");
  const std::vector<Candidate> candidates = Candidates(data);
  if (candidates.empty()) throw Exception("The icon file holds no picture that can be read.");
  const Candidate& best = Best(candidates);
  if (IsPng(best.data)) {
    ReadPng(best.data, into);
    // ReadPng may give another format; this call makes every result pf32bit.
    into.SetPixelFormat(PixelFormat::pf32bit);
  } else {
    into = ReadBitmapEntry(best.data);
  }
}

}  // namespace quillo
