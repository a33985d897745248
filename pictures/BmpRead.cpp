#include "pictures/BmpRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "pictures/DibRead.h"
#include "pictures/JpegCodec.h"
#include "pictures/LittleEndian.h"
#include "pictures/PixelRows.h"
#include "pictures/PngRead.h"
#include "platform/Exception.h"
#include "platform/FileDescriptor.h"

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

// The pixels start where the file header says. An offset pointing into the headers is a
// writer's mistake: the pixels then follow the whole colour table. An offset inside the
// colour table means the table is shorter than the header claims (paletteCount says how long).
std::uint64_t PixelOffset(std::span<const std::uint8_t> data, std::size_t fileHeader,
                          const dib::Header& header, std::uint64_t& paletteCount) {
  const std::uint64_t tableBytes = header.paletteCount * header.paletteEntrySize;
  std::uint64_t pixelOffset = LoadU32(data.data() + fileHeader + 10);
  paletteCount = header.paletteCount;
  if (pixelOffset < header.paletteOffset) {
    pixelOffset = header.paletteOffset + tableBytes;
  } else if (pixelOffset < header.paletteOffset + tableBytes) {
    paletteCount = (pixelOffset - header.paletteOffset) / header.paletteEntrySize;
  }
  return pixelOffset;
}

// pread until `size` bytes are in or the file ends; the bytes read.
std::size_t ReadAt(int fd, std::uint8_t* out, std::size_t size, std::uint64_t offset) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

}  // namespace

bool ReadBmpFileRows(const std::filesystem::path& path, Bitmap& into) {
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (!fd.Valid() || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  const auto fileSize = static_cast<std::uint64_t>(info.st_size);
  // The headers: the file header and the largest info header.
  std::uint8_t headBytes[kFileHeaderSize + 124];
  const std::span head(headBytes, ReadAt(fd.Get(), headBytes, sizeof headBytes, 0));
  dib::Header header;
  std::uint64_t pixelOffset = 0;
  try {
    if (!StartsWith(head, 0, "BM")) return false;
    header = dib::ParseHeader(head, kFileHeaderSize);
    std::uint64_t paletteCount = 0;
    pixelOffset = PixelOffset(head, 0, header, paletteCount);
  } catch (const Exception&) {
    return false;  // the whole-file reader says what is wrong
  }
  if (header.compression != dib::Compression::kNone || header.bitCount != 24) return false;
  // File rows are padded to four bytes like the picture's: the same stride.
  const std::size_t stride = Bitmap::StrideFor(header.width, PixelFormat::pf24bit);
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(header.width);
  const std::uint64_t needed = std::uint64_t{stride} * (unsigned(header.height) - 1) + rowBytes;
  if (pixelOffset >= fileSize || fileSize - pixelOffset < needed) return false;

  into.Reset(header.width, header.height, PixelFormat::pf24bit);
  // Rows come through a buffer that stays in the processor's cache, turning from blue-first to
  // red-first on the way into the picture: one pass over the picture's memory, no copy of the
  // file.
  const std::size_t rowsPerRead = std::max<std::size_t>(1, (std::size_t{256} << 10) / stride);
  std::vector<std::uint8_t> buffer(rowsPerRead * stride);
  for (int fileRow = 0; fileRow < header.height;) {
    const int rows = static_cast<int>(
        std::min<std::size_t>(rowsPerRead, static_cast<std::size_t>(header.height - fileRow)));
    const std::uint64_t offset = pixelOffset + std::uint64_t{stride} * unsigned(fileRow);
    const std::size_t want = stride * static_cast<std::size_t>(rows - 1) + rowBytes;
    // Short only when the file shrank after the size was checked.
    if (ReadAt(fd.Get(), buffer.data(), want, offset) < want) throw Exception(dib::kCutShort);
    for (int i = 0; i < rows; ++i, ++fileRow) {
      const int y = header.topDown ? fileRow : header.height - 1 - fileRow;
      std::uint8_t* row = into.Row(y);
      SwapRedBlue24(buffer.data() + stride * static_cast<std::size_t>(i), row, header.width);
      std::fill(row + rowBytes, row + stride, std::uint8_t{0});
    }
  }
  return true;
}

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
  std::uint64_t paletteCount = 0;
  const std::uint64_t pixelOffset = PixelOffset(data, fileHeader, header, paletteCount);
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
