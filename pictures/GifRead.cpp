/*
 * Reads a GIF stream from memory. After the 6-byte header, the logical screen descriptor and the
 * global table come runs of extensions, each run attached to the image that follows it, until the
 * trailer, the end of the data or an unknown byte. Each TGifSubImage keeps a pointer to its
 * TGifFile for the pixel limit and the progress callback. The FirstImageTo functions expand the
 * first image to an 8-bit paletted or a 24-bit bitmap, using the local table when the image has
 * one and the global one otherwise.
 */
#include "pictures/GifRead.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "imaging/ParallelRows.h"
#include "pictures/GifLzw.h"
#include "platform/Exception.h"

namespace quillo {
namespace {

constexpr std::uint8_t kExtensionIntroducer = '!';
constexpr std::uint8_t kImageSeparator = ',';
constexpr std::uint8_t kTrailer = ';';

constexpr std::uint8_t kLabelPlainText = 0x01;
constexpr std::uint8_t kLabelGraphicControl = 0xF9;
constexpr std::uint8_t kLabelComment = 0xFE;
constexpr std::uint8_t kLabelApplication = 0xFF;

constexpr std::size_t kHeaderSize = 6;

// Compares only the version bytes 3..5 ("87a" or "89a", with an upper-case A also accepted); the
// signature bytes are not compared.
bool IsGifVersion(std::span<const std::uint8_t> header) {
  if (header.size() < kHeaderSize) return false;
  const char v[3] = {char(header[3]), char(header[4]), char(header[5])};
  return v[0] == '8' && (v[1] == '7' || v[1] == '9') && (v[2] == 'a' || v[2] == 'A');
}

// Reads count entries into the table; a table cut short by the end of the file gets the
// bytes that are there, in order.
void ReadColorTable(ByteStream& stream, TColorTable& table, int count) {
  // Take yields fewer bytes at the end of the data. Byte i goes to component i % 3 of entry i / 3,
  // so 7 bytes fill entries 0 and 1 and the red of entry 2.
  const auto bytes = stream.Take(static_cast<std::size_t>(count) * 3);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    PaletteEntry& e = table.Entries[i / 3];
    (i % 3 == 0 ? e.r : i % 3 == 1 ? e.g : e.b) = bytes[i];
  }
}

// Sub-blocks up to a zero-length block or the end of the file. A first walk along the length
// bytes sizes the buffer, so the data are copied once.
void ReadSubBlocks(ByteStream& stream, TByteBuffer& buffer) {
  std::size_t bytes = 0, blocks = 0;
  // The scan works on a copy, so stream still stands at the first length byte for the copying
  // loop.
  for (ByteStream scan = stream; !scan.AtEnd();) {
    const std::uint8_t length = scan.ReadByte();
    if (length == 0) break;
    bytes += scan.Take(length).size();
    ++blocks;
  }
  buffer.Reserve(bytes, blocks);
  while (!stream.AtEnd()) {
    const std::uint8_t length = stream.ReadByte();
    if (length == 0 || stream.AtEnd()) return;
    buffer.AddBlock(stream.Take(length));
  }
}

TExtension ReadExtension(ByteStream& stream) {
  TExtension extension;
  auto readFixed = [&](std::size_t count) {
    const auto bytes = stream.Take(count);
    extension.Fixed.assign(bytes.begin(), bytes.end());
  };
  // The label follows the '!' the caller already consumed. Graphic control keeps 6 fixed bytes,
  // plain text 13 and application 12; the last two, like comments, are followed by their
  // sub-blocks.
  const std::uint8_t label = stream.ReadByte();
  switch (label) {
    case kLabelGraphicControl:
      extension.Kind = TExtensionKind::ekGraphicControl;
      readFixed(6);
      break;
    case kLabelPlainText:
      extension.Kind = TExtensionKind::ekPlainText;
      readFixed(13);
      ReadSubBlocks(stream, extension.Blocks);
      break;
    case kLabelApplication:
      extension.Kind = TExtensionKind::ekApplication;
      readFixed(12);
      ReadSubBlocks(stream, extension.Blocks);
      break;
    case kLabelComment:
      extension.Kind = TExtensionKind::ekComment;
      ReadSubBlocks(stream, extension.Blocks);
      break;
    default: {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02X", label);
      throw Exception(std::string("Unrecognized extension block.\r\nCode = $") + hex);
    }
  }
  return extension;
}

// Moves the rows of an interlaced image from the order of the file to the order of display,
// in place. In the file come every 8th row from 0, every 8th from 4, every 4th from 2 and
// every 2nd from 1; passes without a row inside the image are skipped.
void MoveInterlacedRows(TByteArray2D& pixels) {
  // target[i] is the display row of the row stored at i: for height 5 the passes give 0, 4, 2,
  // then 1 and 3, so target is 0, 4, 2, 1, 3.
  const std::size_t width = pixels.RowLength(), height = pixels.RowCount();
  static constexpr std::size_t kStart[] = {0, 4, 2, 1};
  static constexpr std::size_t kStep[] = {8, 8, 4, 2};
  std::vector<std::size_t> target;  // display row of the row at each place now
  target.reserve(height);
  for (int pass = 0; pass < 4; ++pass) {
    for (std::size_t y = kStart[pass]; y < height; y += kStep[pass]) target.push_back(y);
  }
  // Each cycle of the permutation moves round with one row in hand.
  std::vector<std::uint8_t> carried(width), displaced(width);
  std::vector<bool> placed(height);
  // Tracing the example from start 1: row 1 goes to 4, the old row 4 to 3 and the old row 3 to 1,
  // where the cycle closes; rows 0 and 2 already stand where they belong.
  for (std::size_t start = 0; start < height; ++start) {
    if (placed[start] || target[start] == start) continue;
    std::memcpy(carried.data(), pixels.RowBytes(start), width);
    for (std::size_t at = target[start];; at = target[at]) {
      placed[at] = true;
      if (at == start) {
        std::memcpy(pixels.RowBytes(at), carried.data(), width);
        break;
      }
      std::memcpy(displaced.data(), pixels.RowBytes(at), width);
      std::memcpy(pixels.RowBytes(at), carried.data(), width);
      carried.swap(displaced);
    }
  }
}

}  // namespace

// Seeds the table for a file without one: size 0 or 2 sets entry 1 to white, 16 copies
// DefaultPalette(pf4bit) and 256 gives a gray ramp; other sizes leave the entries as they are.
// Count takes size as given.
TColorTable::TColorTable(int size) {
  switch (size) {
    case 0:
    case 2:
      Entries[1] = {255, 255, 255};
      break;
    case 16: {
      const auto vga = DefaultPalette(PixelFormat::pf4bit);
      std::copy(vga.begin(), vga.end(), Entries.begin());
      break;
    }
    case 256:
      for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        Entries[i] = {v, v, v};
      }
      break;
    default:
      break;
  }
  Count = static_cast<std::uint16_t>(size);
}

void TByteBuffer::Reserve(std::size_t bytes, std::size_t blocks) {
  bytes_.reserve(bytes_.size() + bytes);
  blockEnds_.reserve(blockEnds_.size() + blocks);
}

// blockEnds_ keeps the running end offset of each block: blocks of 255 and 10 bytes give 255 and
// 265, and Block(1) is bytes 255..264.
void TByteBuffer::AddBlock(std::span<const std::uint8_t> block) {
  bytes_.insert(bytes_.end(), block.begin(), block.end());
  blockEnds_.push_back(bytes_.size());
}

std::span<const std::uint8_t> TByteBuffer::Block(std::size_t index) const {
  const std::size_t begin = index == 0 ? 0 : blockEnds_.at(index - 1);
  // at() throws std::out_of_range for an index past the last block.
  return std::span(bytes_).subspan(begin, blockEnds_.at(index) - begin);
}

TGifSubImage::TGifSubImage(int colorCount, TGifFile& owner)
    : LocalColorTable(colorCount), owner_(&owner) {
  // Only 2, 4, 8 .. 256 pass. The minimum code size is log2 of the count but never below 2, so 2
  // colours give 2 and 256 give 8.
  if (colorCount < 2 || colorCount > 256 || !std::has_single_bit(unsigned(colorCount))) {
    throw Exception("Number of colors (" + std::to_string(colorCount) +
                    ") wrong; must be a power of 2");
  }
  LzwCodeSize = static_cast<std::uint8_t>(std::max(2, std::countr_zero(unsigned(colorCount))));
}

void TGifSubImage::ReadImage(ByteStream& stream) {
  ReadImageData(stream);
  DecodePixels();
}

void TGifSubImage::ReadImageData(ByteStream& stream) {
  Descriptor.Left = stream.ReadWord();
  Descriptor.Top = stream.ReadWord();
  Descriptor.Width = stream.ReadWord();
  Descriptor.Height = stream.ReadWord();
  Descriptor.Packed = stream.ReadByte();
  // Bit 7 flags a local table and bit 6 interlacing; the low three bits n give 2^(n+1) entries, so
  // 7 gives 256.
  LocalColorTableFlag = Descriptor.Packed >> 7;
  InterlaceFlag = (Descriptor.Packed >> 6) & 1;
  LocalBitsPerPixel = static_cast<std::uint8_t>((Descriptor.Packed & 7) + 1);
  LocalColorTable.Count = static_cast<std::uint16_t>(1u << LocalBitsPerPixel);
  if (LocalColorTableFlag) ReadColorTable(stream, LocalColorTable, LocalColorTable.Count);
  // The file's minimum code size replaces the one the constructor derived; DecodeGifLzw rejects
  // values outside 2..9.
  LzwCodeSize = stream.ReadByte();
  ReadSubBlocks(stream, Data);
}

void TGifSubImage::DecodePixels() {
  // decoded_ makes a second call a no-op, so DecodedFirstImage may call this after ReadImage
  // already has.
  if (decoded_) return;
  const std::size_t width = Descriptor.Width;
  const std::size_t height = Descriptor.Height;
  // A bad size, a count over the owner's MaxPixels and image data with no blocks are all refused
  // before the width x height matrix is allocated.
  Bitmap::CheckSize(Descriptor.Width, Descriptor.Height);
  if (std::int64_t{Descriptor.Width} * Descriptor.Height > owner_->MaxPixels) {
    throw Exception("The picture is too large (" + std::to_string(Descriptor.Width) + " x " +
                    std::to_string(Descriptor.Height) + " pixels).");
  }
  if (Data.BlockCount() == 0) throw Exception("The GIF image holds no picture data.");

  TByteArray2D pixels(width, height);
  std::function<void(std::size_t)> onRow;
  if (owner_->OnProgress) {
    onRow = [this, height](std::size_t rows) {
      owner_->OnProgress(static_cast<int>(rows), static_cast<int>(height));
    };
  }
  const std::size_t size = width * height;
  const std::size_t done =
      DecodeGifLzw(Data.Bytes(), LzwCodeSize, {pixels.Data(), size}, width, onRow);
  if (width > 0) {
    // A row the data end inside counts as not reached.
    const std::size_t rowStart = done / width * width;
    std::memset(pixels.Data() + rowStart, 0, done - rowStart);
    // Rows are moved only after decoding, because the decoder writes them in the file's order.
    if (InterlaceFlag) MoveInterlacedRows(pixels);
  }
  Pixels = std::move(pixels);
  decoded_ = true;
}

TGifFile::TGifFile() = default;

namespace {

TGifSubImage& DecodedFirstImage(TGifFile& file) {
  if (file.Images.empty()) throw Exception("The GIF file holds no image.");
  TGifSubImage& image = *file.Images.front();
  image.DecodePixels();
  return image;
}

}  // namespace

void TGifFile::ReadGifFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw Exception("Cannot open file \"" + fileName + "\".");
  std::vector<std::uint8_t> bytes(kHeaderSize);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(kHeaderSize));
  // gcount shrinks the buffer when the file is shorter than 6 bytes, which IsGifVersion then
  // refuses.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  // Any file the other readers refuse comes here; a large one that is no GIF is not read.
  if (!IsGifVersion(bytes)) throw Exception("Image read error");
  // The size where it can be had, so the rest is read in one piece; then to the end anyway,
  // for files that are not what their size says.
  std::error_code error;
  const auto fileSize = std::filesystem::file_size(fileName, error);
  if (!error && fileSize > bytes.size()) bytes.reserve(static_cast<std::size_t>(fileSize) + 1);
  char buffer[65536];
  // The last, short read sets failbit but still reports its bytes through gcount, so they are
  // appended before the loop ends.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.insert(bytes.end(), buffer, buffer + in.gcount());
  }
  // Only bad() counts as an error; end of file and failbit are the normal end of the loop.
  if (in.bad()) throw Exception("Cannot read file \"" + fileName + "\".");
  ReadGifStream(bytes);
}

void TGifFile::ReadGifStream(std::span<const std::uint8_t> bytes) {
  // Images is cleared first, so a read that throws leaves no images from an earlier read.
  Images.clear();
  ByteStream stream(bytes);
  if (!IsGifVersion(bytes)) throw Exception("Image read error");
  const auto header = stream.Take(kHeaderSize);
  std::copy_n(header.begin(), 3, Header.Signature.begin());
  std::copy_n(header.begin() + 3, 3, Header.Version.begin());

  ScreenDescriptor.Width = stream.ReadWord();
  ScreenDescriptor.Height = stream.ReadWord();
  ScreenDescriptor.Packed = stream.ReadByte();
  ScreenDescriptor.BackgroundIndex = stream.ReadByte();
  ScreenDescriptor.AspectRatio = stream.ReadByte();
  GlobalColorTableFlag = ScreenDescriptor.Packed >> 7;
  GlobalBitsPerPixel = static_cast<std::uint8_t>((ScreenDescriptor.Packed & 7) + 1);
  GlobalColorTable.Count = static_cast<std::uint16_t>(1u << GlobalBitsPerPixel);
  if (GlobalColorTableFlag) ReadColorTable(stream, GlobalColorTable, GlobalColorTable.Count);

  std::uint8_t byte = stream.ReadByte();
  std::size_t lastPosition = 0;
  bool first = true;
  // A byte that starts nothing known ends the file: the position stops moving.
  while (!stream.AtEnd() && byte != kTrailer && (first || stream.Position() != lastPosition)) {
    first = false;
    lastPosition = stream.Position();
    TExtensionList extensions;
    while (byte == kExtensionIntroducer && !stream.AtEnd()) {
      extensions.push_back(ReadExtension(stream));
      // Data ending right after an extension end the read without an image, and the gathered
      // extensions are dropped.
      if (stream.AtEnd()) return;
      byte = stream.ReadByte();
    }
    if (byte != kImageSeparator) continue;

    // The local table starts with the defaults for the global count; ReadImageData then sets Count
    // from the image's own descriptor.
    auto image = std::make_unique<TGifSubImage>(GlobalColorTable.Count, *this);
    image->Extensions = std::move(extensions);
    // A damaged first image throws here and ends the read; later images are not decoded, so errors
    // in their data do not surface while reading.
    if (Images.empty()) {
      image->ReadImage(stream);
    } else {
      image->ReadImageData(stream);
    }
    Images.push_back(std::move(image));
    byte = stream.AtEnd() ? kTrailer : stream.ReadByte();
  }
}

Bitmap TGifFile::FirstImageToBitmap() {
  TGifSubImage& image = DecodedFirstImage(*this);
  // Takes the local table when the descriptor flags one, else the global table, which may hold
  // only the defaults TColorTable gave it.
  const TColorTable& table = image.LocalColorTableFlag ? image.LocalColorTable : GlobalColorTable;

  const int width = image.Descriptor.Width;
  const int height = image.Descriptor.Height;
  Bitmap bitmap;
  bitmap.Reset(width, height, PixelFormat::pf8bit);
  // The palette takes every entry of Entries, whatever Count says.
  bitmap.Palette().assign(table.Entries.begin(), table.Entries.end());
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = bitmap.Row(y);
    std::memcpy(row, image.Pixels.RowBytes(static_cast<std::size_t>(y)), std::size_t(width));
    // Bytes between the image width and the stride are zeroed.
    std::memset(row + width, 0, bitmap.Stride() - std::size_t(width));
  }
  return bitmap;
}

Bitmap TGifFile::FirstImageToRgb() {
  TGifSubImage& image = DecodedFirstImage(*this);
  const TColorTable& table = image.LocalColorTableFlag ? image.LocalColorTable : GlobalColorTable;
  const int width = image.Descriptor.Width;
  const int height = image.Descriptor.Height;
  Bitmap bitmap;
  bitmap.Reset(width, height, PixelFormat::pf24bit);
  const std::size_t used = 3 * std::size_t(width);
  // ParallelRows calls this with row ranges [begin, end); each call writes only the rows of its
  // own range.
  ParallelRows(height, width, [&](int begin, int end) {
    for (int y = begin; y < end; ++y) {
      const std::uint8_t* index = image.Pixels.RowBytes(static_cast<std::size_t>(y));
      std::uint8_t* out = bitmap.Row(y);
      for (int x = 0; x < width; ++x, out += 3) {
        const PaletteEntry& entry = table.Entries[index[x]];
        out[0] = entry.r, out[1] = entry.g, out[2] = entry.b;
      }
      std::memset(bitmap.Row(y) + used, 0, bitmap.Stride() - used);
    }
  });
  return bitmap;
}

}  // namespace quillo
