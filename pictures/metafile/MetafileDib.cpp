/*
 * Turns bitmaps stored in metafile records into QImages. DecodeDib parses the header and then
 * decodes the pixels with one of three readers: the PNG reader, the JPEG reader, or the program's
 * own DIB pixel decoder. For the DIB decoder it builds the colour table first, from logical
 * palette indices when usage is 1. ToImage then converts the decoded Bitmap into an image Qt can
 * draw. DecodePackedDib finds where the pixels begin behind the header and colour table, then
 * calls DecodeDib. SourceTop moves a source rectangle's row origin for bottom-up bitmaps. A
 * reading error thrown as Exception gives a null image.
 */
#include "pictures/metafile/MetafileDib.h"

#include <algorithm>

#include "pictures/DibRead.h"
#include "pictures/JpegCodec.h"
#include "pictures/PngRead.h"
#include "platform/Exception.h"

namespace quillo::metafile {
namespace {

// The QImage views wrap the Bitmap's memory without owning it, so convertToFormat makes the owning
// copy that is returned. 32-bit pixels become ARGB32 premultiplied, and every other format becomes
// RGB32.
QImage ToImage(const Bitmap& decoded, bool premultiplied) {
  if (decoded.Format() == PixelFormat::pf32bit) {
    const QImage view(
        decoded.Bits(), decoded.Width(), decoded.Height(), static_cast<qsizetype>(decoded.Stride()),
        premultiplied ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBA8888);
    return view.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  // Formats other than 24 and 32 bits are converted to 24 bits first. When the bitmap is already
  // 24 bits, rgb stays empty and source refers to decoded itself.
  const Bitmap rgb = decoded.Format() == PixelFormat::pf24bit
                         ? Bitmap()
                         : decoded.ConvertedTo(PixelFormat::pf24bit);
  const Bitmap& source = decoded.Format() == PixelFormat::pf24bit ? decoded : rgb;
  const QImage view(source.Bits(), source.Width(), source.Height(),
                    static_cast<qsizetype>(source.Stride()), QImage::Format_RGB888);
  return view.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

QImage DecodeDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits, int usage,
                 const LogPalette* palette, bool alpha, std::int64_t maxPixels) {
  try {
    const dib::Header header = dib::ParseHeader(info, 0);
    // The product is computed in 64 bits, so two large dimensions cannot wrap before they are
    // compared with the limit.
    if (std::int64_t{header.width} * header.height > maxPixels) return {};
    Bitmap decoded;
    if (header.compression == dib::Compression::kPng) {
      decoded = ReadPng(bits);
    } else if (header.compression == dib::Compression::kJpeg) {
      JpegReadLimits limits;
      limits.maxPixels = maxPixels;
      decoded = ReadJpeg(bits, limits);
    } else {
      std::vector<PaletteEntry> colors;
      // With usage 1, each colour table entry is a little-endian 16-bit index. The count is capped
      // at 2^bitCount, so a 4-bit bitmap claiming 300 entries reads 16. A missing palette or an
      // index past its end gives black.
      if (header.bitCount <= 8 && usage == 1) {
        // Indices into the selected logical palette, two bytes each.
        const std::uint64_t count =
            std::min<std::uint64_t>(header.paletteCount, 1u << header.bitCount);
        for (std::uint64_t i = 0; i < count; ++i) {
          const std::size_t at = header.paletteOffset + 2 * i;
          // The table stops at the end of info rather than reading past it.
          if (at + 2 > info.size()) break;
          const std::size_t index = info[at] | info[at + 1] << 8;
          TColor c = clBlack;
          if (palette != nullptr && index < palette->entries.size()) c = palette->entries[index];
          colors.push_back(ToEntry(c));
        }
      } else {
        colors = dib::ReadPalette(info, header, header.paletteCount);
      }
      dib::DecodeOptions options;
      options.fourthByteIsAlpha = alpha;
      dib::DecodePixels(bits, header, std::move(colors), options, decoded);
    }
    // Checked again after decoding, because an embedded PNG or JPEG carries its own dimensions,
    // which need not match the header's.
    if (std::int64_t{decoded.Width()} * decoded.Height() > maxPixels) return {};
    // alpha decides whether 32-bit pixels are read as premultiplied RGBA or as plain RGBA.
    return ToImage(decoded, alpha);
  } catch (const Exception&) {
    return {};
  }
}

double SourceTop(std::span<const std::uint8_t> info, int bitmapHeight, double ySrc, double height) {
  // Only the headers of 40 bytes and more have a signed height; a negative one is top-down.
  const bool topDown =
      info.size() >= 12 && (info[0] | info[1] << 8) >= 40 && (info[11] & 0x80) != 0;
  // For a bottom-up bitmap 100 rows high, with ySrc 10 and height 20, the top row in the decoded
  // picture is 100 - 10 - 20 = 70.
  return topDown ? ySrc : bitmapHeight - ySrc - height;
}

QImage DecodePackedDib(std::span<const std::uint8_t> dib, int usage, const LogPalette* palette,
                       std::int64_t maxPixels) {
  try {
    const dib::Header header = dib::ParseHeader(dib, 0);
    std::uint64_t tableBytes = 0;
    // Only bit counts up to 8 get a table here. Its entries take two bytes with usage 1 and
    // paletteEntrySize otherwise. For example, an 8-bit header claiming 300 entries with 4-byte
    // entries gives 256 * 4 = 1024 bytes.
    if (header.bitCount <= 8) {
      tableBytes = std::min<std::uint64_t>(header.paletteCount, 1u << header.bitCount) *
                   (usage == 1 ? 2 : header.paletteEntrySize);
    }
    const std::uint64_t pixelsAt = header.paletteOffset + tableBytes;
    // A pixel offset beyond the block means there are no pixels to read, so the result is a null
    // image.
    if (pixelsAt > dib.size()) return {};
    // The whole block serves as info, so the header and table offsets stay relative to its start.
    // The fourth byte of packed bitmaps is never treated as alpha.
    return DecodeDib(dib, dib.subspan(static_cast<std::size_t>(pixelsAt)), usage, palette, false,
                     maxPixels);
  } catch (const Exception&) {
    return {};
  }
}

}  // namespace quillo::metafile
