#include "pictures/BmpRead.h"

#include <algorithm>

#include "pictures/DibRead.h"
#include "pictures/JpegCodec.h"
#include "pictures/LittleEndian.h"
#include "pictures/PngRead.h"
#include "platform/Exception.h"

namespace quillo {
namespace {

constexpr std::size_t kFileHeaderSize = 14;

bool StartsWith(std::span<const std::uint8_t> data, std::size_t at, const char (&tag)[3]) {
  return data.size() >= at + 2 && data[at] == tag[0] && data[at + 1] == tag[1];
}

// An OS/2 bitmap array ("BA") holds a 14-byte array header before each file header; its
// offsets count from the start of the file. The first picture is the one read.
std::size_t FileHeaderOffset(std::span<const std::uint8_t> data) {
  if (StartsWith(data, 0, "BM")) return 0;
  if (StartsWith(data, 0, "BA") && StartsWith(data, kFileHeaderSize, "BM")) {
    return kFileHeaderSize;
  }
  throw Exception("The file is not a Windows bitmap.");
}

// JPEG codes a block of 64 pixels in a few bits at the very least, so a whole file holds at
// most a few hundred pixels a byte; a size claiming more is the sign of a file cut short,
// which the JPEG reader would fill with gray at full size.
std::int64_t EmbeddedJpegPixelLimit(std::size_t bytes) {
  constexpr std::int64_t kFreePixels = 1 << 20;
  constexpr std::int64_t kPixelsPerByte = 1024;
  return std::min<std::int64_t>(
      Bitmap::kMaxPixels,
      std::max<std::int64_t>(kFreePixels, kPixelsPerByte * std::int64_t(bytes)));
}

}  // namespace

bool IsBmp(std::span<const std::uint8_t> data) {
  return StartsWith(data, 0, "BM") || StartsWith(data, 0, "BA");
}

Bitmap ReadBmp(std::span<const std::uint8_t> data) {
  Bitmap result;
  ReadBmp(data, result);
  return result;
}

void ReadBmp(std::span<const std::uint8_t> data, Bitmap& into) {
  const std::size_t fileHeader = FileHeaderOffset(data);
  if (data.size() < fileHeader + kFileHeaderSize) throw Exception(dib::kCutShort);
  const dib::Header header = dib::ParseHeader(data, fileHeader + kFileHeaderSize);

  // The pixels start where the file header says. An offset pointing into the headers is a
  // writer's mistake: the pixels then follow the whole colour table. An offset inside the
  // colour table means the table is shorter than the header claims.
  const std::uint64_t tableBytes = header.paletteCount * header.paletteEntrySize;
  std::uint64_t pixelOffset = LoadU32(data.data() + fileHeader + 10);
  std::uint64_t paletteCount = header.paletteCount;
  if (pixelOffset < header.paletteOffset) {
    pixelOffset = header.paletteOffset + tableBytes;
  } else if (pixelOffset < header.paletteOffset + tableBytes) {
    paletteCount = (pixelOffset - header.paletteOffset) / header.paletteEntrySize;
  }
  if (pixelOffset >= data.size()) throw Exception(dib::kCutShort);
  auto pixels = data.subspan(static_cast<std::size_t>(pixelOffset));

  if (header.compression == dib::Compression::kPng ||
      header.compression == dib::Compression::kJpeg) {
    if (header.sizeImage != 0) {
      pixels = pixels.first(std::min<std::size_t>(header.sizeImage, pixels.size()));
    }
    if (header.compression == dib::Compression::kPng) {
      ReadPng(pixels, into);
    } else {
      into = ReadJpeg(pixels, {.maxPixels = EmbeddedJpegPixelLimit(pixels.size())});
    }
    return;
  }
  dib::DecodePixels(pixels, header, dib::ReadPalette(data, header, paletteCount), {}, into);
}

}  // namespace quillo
