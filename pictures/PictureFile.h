#pragma once
// Reading and writing picture files.
//
// LoadPictureFile chooses a reader by the file's extension. The core registers readers for
// Windows bitmaps (.bmp, .dib), JPEG (.jpg, .jpeg, .jpe, .jfif), icons (.ico) and PNG (.png);
// the Qt layer registers the metafile reader (.wmf, .emf) at start-up. When the chosen reader
// fails, or no reader knows the extension (.gif among them), the file is read as a GIF file,
// and the GIF reader's error is the one that reaches the caller. Pictures with transparency
// come back as pf32bit; draw them over the background with DrawOverColor.
//
// SavePictureFile writes JPEG for names ending in .jpg or .jpeg (any case), PNG for .png, WebP
// for .webp, otherwise a Windows bitmap of 1, 4, 8 or 24 bits per pixel. The file is written to
// a temporary file in the target's folder and renamed over the target, so a failed save leaves
// the old file whole.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/Bitmap.h"
#include "platform/Exception.h"

namespace quillo {

// Turns a whole file's bytes into a picture, or throws Exception.
using PictureReader = std::function<Bitmap(std::span<const std::uint8_t> data)>;

// Makes `reader` the reader for files ending in `extension` (without the dot, any case),
// in place of an earlier one.
void RegisterPictureReader(std::string_view extension, PictureReader reader);
bool HasPictureReader(std::string_view extension);

// Thrown by a reader for a kind of file this build cannot read at all. LoadPictureFile passes
// it on instead of trying the GIF reader, so the user learns why.
class UnsupportedPicture : public Exception {
 public:
  using Exception::Exception;
};

// Thrown by a reader that recognised its format in the file but cannot show it (cut short
// before any picture, an absurd size). LoadPictureFile passes it on instead of trying the GIF
// reader, so the user learns what is wrong with the file.
class DamagedPicture : public Exception {
 public:
  using Exception::Exception;
};

// Called while a GIF file is decoded, after each row: rows done so far and the row count.
using LoadProgress = std::function<void(int rowsDone, int rowCount)>;

// What a GIF picture comes as: its 8-bit colour indices and palette, or 24-bit colours for
// callers that draw the picture over a colour anyway (DrawOverColor): the same pixels, with no
// 8-bit picture made and converted.
enum class GifColors { kPaletted, kDirect };

// Clears `picture`, then reads the file into it. False when the file does not exist.
// Throws the GIF reader's Exception when no reader accepts the file (picture stays empty).
bool LoadPictureFile(const std::filesystem::path& fileName, Bitmap& picture,
                     const LoadProgress& progress = {}, GifColors gifColors = GifColors::kPaletted);

// Colors: 2, 16 or 256 give a 1-, 4- or 8-bit bitmap, any other value 24 bits; JPEG, PNG and
// WebP names ignore it. `picture` is converted to what is written (only for bitmaps) and stays
// so. A failed bitmap, PNG or WebP write (WebP's size limit included) returns false, with the
// reason in *error when given; a failed JPEG write throws Exception.
bool SavePictureFile(const std::filesystem::path& fileName, Bitmap& picture, int colors,
                     std::string* error = nullptr);

// True for names SavePictureFile writes as JPEG.
bool IsJpegFileName(const std::filesystem::path& fileName);

// What SavePictureFile writes for a name.
enum class SaveFormat : std::uint8_t { Bitmap, Jpeg, Png, Webp };
SaveFormat SaveFormatOf(const std::filesystem::path& fileName);

// The zlib level of saved PNG files (the clipboard's are faster, see kPngFastLevel).
inline constexpr int kPngFileLevel = 6;

}  // namespace quillo
