/*
 * Finds the Orientation value in an APP1 segment. It checks the Exif prefix and takes the TIFF
 * byte order from the first two bytes. It then follows the offset of the first IFD and scans that
 * IFD's 12-byte entries for tag 0x0112, with TiffReader bounds-checking each offset before it is
 * read.
 */
#include "pictures/ExifOrientation.h"

#include <cstring>

namespace quillo {
namespace {

constexpr std::uint8_t kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::size_t kEntrySize = 12;

// The TIFF block's fields in its own byte order.
class TiffReader {
 public:
  TiffReader(std::span<const std::uint8_t> tiff, bool bigEndian)
      : tiff_(tiff), bigEndian_(bigEndian) {}

  // Written as size <= size() - offset so that a huge offset taken from the file cannot wrap the
  // sum; offset <= size() is tested first, so the subtraction cannot underflow.
  bool Has(std::size_t offset, std::size_t size) const {
    return offset <= tiff_.size() && size <= tiff_.size() - offset;
  }
  std::uint16_t U16(std::size_t offset) const {
    const std::uint8_t* p = tiff_.data() + offset;
    return static_cast<std::uint16_t>(bigEndian_ ? p[0] << 8 | p[1] : p[1] << 8 | p[0]);
  }
  // Built from two U16 reads: with bytes 08 00 00 00 in "II" order, U16 gives 0x0008 and then 0,
  // and the little-endian branch returns 0 << 16 | 8 = 8.
  std::uint32_t U32(std::size_t offset) const {
    const std::uint32_t high = U16(offset), low = U16(offset + 2);
    return bigEndian_ ? high << 16 | low : low << 16 | high;
  }

 private:
  std::span<const std::uint8_t> tiff_;
  bool bigEndian_;
};

}  // namespace

int ExifOrientation(std::span<const std::uint8_t> app1) {
  if (app1.size() < sizeof kExifHeader ||
      std::memcmp(app1.data(), kExifHeader, sizeof kExifHeader) != 0) {
    return kOrientationAsStored;
  }
  const std::span<const std::uint8_t> tiff = app1.subspan(sizeof kExifHeader);
  // Needs the two order bytes, the magic 42 and the 4-byte offset of IFD0.
  if (tiff.size() < 8) return kOrientationAsStored;
  bool bigEndian = false;
  if (tiff[0] == 'M' && tiff[1] == 'M') {
    bigEndian = true;
  } else if (tiff[0] != 'I' || tiff[1] != 'I') {
    return kOrientationAsStored;
  }
  const TiffReader reader(tiff, bigEndian);
  if (reader.U16(2) != 42) return kOrientationAsStored;
  const std::uint32_t ifd = reader.U32(4);
  if (!reader.Has(ifd, 2)) return kOrientationAsStored;
  const std::size_t count = reader.U16(ifd);
  if (!reader.Has(ifd + 2, count * kEntrySize)) return kOrientationAsStored;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = ifd + 2 + i * kEntrySize;
    if (reader.U16(entry) != kOrientationTag) continue;
    // Only the first Orientation entry counts; another type or count ends the scan with the
    // default.
    if (reader.U16(entry + 2) != kTypeShort || reader.U32(entry + 4) != 1) break;
    const int value = reader.U16(entry + 8);
    return value >= 2 && value <= 8 ? value : kOrientationAsStored;
  }
  return kOrientationAsStored;
}

}  // namespace quillo
