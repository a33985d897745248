#pragma once
// The GIF reader: files of the 87a and 89a formats read into memory objects, and the first
// image turned into an 8-bit bitmap. It reads only; the program writes no GIF files.
//
// All failures raise Exception (or one of the classes in GifArrays.h) with a fixed text.
// A file cut short is read as far as it goes: an extension sequence ends at the end of the
// file, and image data that run out leave the rows not reached at colour index 0.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "pictures/ByteStream.h"
#include "pictures/GifArrays.h"
#include "platform/Bitmap.h"
#include "platform/Color.h"

namespace quillo {

class TGifFile;

// A colour table: Count entries in use out of 256. A new table starts with contents chosen by
// its size: 0 or 2 black and white; 16 the sixteen standard colours; 256 a gray ramp; any
// other size all black. Entries beyond Count keep them, and a bitmap made from the table
// shows them.
struct TColorTable {
  explicit TColorTable(int size);

  std::uint16_t Count = 0;
  std::array<PaletteEntry, 256> Entries{};
};

// Data sub-blocks, kept joined: the decoder reads them as one run of bytes.
class TByteBuffer {
 public:
  void AddBlock(std::span<const std::uint8_t> block);
  // Room for more blocks, so that adding them copies nothing twice.
  void Reserve(std::size_t bytes, std::size_t blocks);

  std::size_t BlockCount() const { return blockEnds_.size(); }
  std::span<const std::uint8_t> Block(std::size_t index) const;
  // All blocks joined, and their total byte count.
  std::span<const std::uint8_t> Bytes() const { return bytes_; }
  std::size_t Size() const { return bytes_.size(); }

 private:
  std::vector<std::uint8_t> bytes_;
  std::vector<std::size_t> blockEnds_;
};

enum class TExtensionKind : std::uint8_t {
  ekGraphicControl = 0,
  ekPlainText = 1,
  ekApplication = 2,
  ekComment = 3,
};

// An extension block as read. Fixed holds the bytes of its fixed part (graphic control: block
// size, flags, delay, transparent index, terminator; plain text: block size and the text grid
// and colours; application: block size, identifier and authentication code), fewer when the
// file ends inside it. Blocks holds the sub-blocks that follow (text, application data,
// comment).
struct TExtension {
  TExtensionKind Kind = TExtensionKind::ekComment;
  std::vector<std::uint8_t> Fixed;
  TByteBuffer Blocks;
};

using TExtensionList = std::vector<TExtension>;

struct TImageDescriptor {
  std::uint16_t Left = 0, Top = 0, Width = 0, Height = 0;
  std::uint8_t Packed = 0;
};

// One image of the file with what stood before it.
class TGifSubImage {
 public:
  // colorCount must be a power of two from 2 to 256; it sizes the local table's starting
  // contents and the starting LZW code size.
  TGifSubImage(int colorCount, TGifFile& owner);
  TGifSubImage(const TGifSubImage&) = delete;
  TGifSubImage& operator=(const TGifSubImage&) = delete;

  // Reads the descriptor, the local table and the data sub-blocks, and decodes the pixels.
  void ReadImage(ByteStream& stream);
  // The same without decoding.
  void ReadImageData(ByteStream& stream);
  // Decodes Data into Pixels, width x height colour indices in display order (once; later
  // calls do nothing; until then Pixels is empty). Reports progress through the owner's
  // OnProgress.
  void DecodePixels();
  bool Decoded() const { return decoded_; }

  TGifFile& Owner() const { return *owner_; }

  std::uint8_t LzwCodeSize = 2;
  TByteBuffer Data;
  TImageDescriptor Descriptor;
  std::uint8_t InterlaceFlag = 0;
  std::uint8_t LocalColorTableFlag = 0;
  std::uint8_t LocalBitsPerPixel = 0;
  TExtensionList Extensions;
  TByteArray2D Pixels{0, 0};
  TColorTable LocalColorTable;

 private:
  TGifFile* owner_;
  bool decoded_ = false;
};

struct TGifHeader {
  std::array<char, 3> Signature{'G', 'I', 'F'};
  std::array<char, 3> Version{'8', '7', 'a'};
};

struct TScreenDescriptor {
  std::uint16_t Width = 0, Height = 0;
  std::uint8_t Packed = 0;
  std::uint8_t BackgroundIndex = 0;
  std::uint8_t AspectRatio = 0;
};

// A GIF file in memory. Only the first image is decoded while reading: it is the one the
// program shows, and decoding every frame of a long animation would cost their full size in
// memory. A later image decodes on demand (TGifSubImage::DecodePixels).
class TGifFile {
 public:
  TGifFile();
  TGifFile(const TGifFile&) = delete;
  TGifFile& operator=(const TGifFile&) = delete;

  // Reads the whole file and parses it. A file whose header names no GIF version fails with
  // "Image read error" before the rest of it is read.
  void ReadGifFile(const std::string& fileName);
  // Parses a GIF file held in memory, from its start. The signature bytes are not checked;
  // the version must be 87a or 89a (either case of the letter), else "Image read error".
  void ReadGifStream(std::span<const std::uint8_t> stream);
  // The first image as an 8-bit bitmap of its own size with a 256-entry palette: the local
  // table when the image has one, else the global table. Position, screen size, transparency
  // and later frames are not used.
  Bitmap FirstImageToBitmap();
  // The same picture in 24 bits, each index through the table: FirstImageToBitmap drawn over
  // any colour, for callers that would draw it over one anyway, without the 8-bit picture.
  Bitmap FirstImageToRgb();

  // Called after each decoded row with the rows done so far and the image's height.
  std::function<void(int rowsDone, int rowCount)> OnProgress;
  // The most pixels an image may claim (never more than Bitmap allows); lower it to bound the
  // work on untrusted input.
  std::int64_t MaxPixels = Bitmap::kMaxPixels;

  TGifHeader Header;
  TScreenDescriptor ScreenDescriptor;
  std::uint8_t GlobalColorTableFlag = 1;
  TColorTable GlobalColorTable{0};
  std::uint8_t GlobalBitsPerPixel = 1;
  std::vector<std::unique_ptr<TGifSubImage>> Images;
};

}  // namespace quillo
