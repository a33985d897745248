/*
 * Turns picture files into Bitmaps and back. Reading takes the lower-case extension, looks up a
 * reader in a process-wide registry guarded by a mutex, and falls back to the GIF reader when none
 * exists or the reader fails with an ordinary exception. Writing picks PNG, WebP, JPEG or a
 * Windows bitmap from the name's suffix, reducing colours in place only for bitmaps.
 */
#include "pictures/PictureFile.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <system_error>

#include "pictures/BmpRead.h"
#include "pictures/BmpWrite.h"
#include "pictures/ColorReduce.h"
#include "pictures/GifRead.h"
#include "pictures/IconRead.h"
#include "pictures/JpegCodec.h"
#include "pictures/PngRead.h"
#include "pictures/PngWrite.h"
#include "pictures/WebpCodec.h"
#include "platform/FileBytes.h"

namespace quillo {
namespace fs = std::filesystem;

namespace {

// Each char goes through unsigned char because std::tolower is undefined for negative values other
// than EOF; bytes are mapped one at a time, so non-ASCII text is not folded.
std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The extension without its dot, lower case; empty when the name has none.
std::string ExtensionOf(const fs::path& fileName) {
  const std::string ext = fileName.extension().string();
  return ext.size() > 1 ? Lower(ext.substr(1)) : std::string();
}

// Throws UnsupportedPicture so that LoadPictureFile passes the message on instead of trying the
// file as a GIF; a later RegisterPictureReader call for "wmf" or "emf" replaces it.
Bitmap RefuseMetafile(std::span<const std::uint8_t>) {
  throw UnsupportedPicture("Metafile pictures (.wmf, .emf) cannot be read by this program.");
}

// Set lower-cases its key, but Find looks up the key exactly as given, so callers must lower-case
// it first. Find returns a copy, so the reader runs after the lock is released.
class ReaderRegistry {
 public:
  ReaderRegistry() {
    const PictureReader bmp = [](std::span<const std::uint8_t> data) { return ReadBmp(data); };
    const PictureReader jpeg = [](std::span<const std::uint8_t> data) { return ReadJpeg(data); };
    for (const char* ext : {"bmp", "dib"}) readers_[ext] = bmp;
    for (const char* ext : {"jpg", "jpeg", "jpe", "jfif"}) readers_[ext] = jpeg;
    readers_["ico"] = [](std::span<const std::uint8_t> data) { return ReadIcon(data); };
    readers_["png"] = [](std::span<const std::uint8_t> data) { return ReadPng(data); };
    readers_["webp"] = [](std::span<const std::uint8_t> data) { return ReadWebp(data); };
    readers_["wmf"] = RefuseMetafile;
    readers_["emf"] = RefuseMetafile;
  }

  void Set(std::string_view extension, PictureReader reader) {
    const std::lock_guard lock(mutex_);
    readers_[Lower(extension)] = std::move(reader);
  }

  PictureReader Find(const std::string& extension) const {
    const std::lock_guard lock(mutex_);
    const auto it = readers_.find(extension);
    return it == readers_.end() ? PictureReader() : it->second;
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, PictureReader, std::less<>> readers_;
};

// A function-local static is built once, on the first call, in a thread-safe way, so registering a
// reader and looking one up share the same map whichever runs first.
ReaderRegistry& Readers() {
  static ReaderRegistry registry;
  return registry;
}

Bitmap ReadGif(std::span<const std::uint8_t> data, const LoadProgress& progress, GifColors colors) {
  TGifFile gif;
  if (progress) gif.OnProgress = progress;
  gif.ReadGifStream(data);
  return colors == GifColors::kDirect ? gif.FirstImageToRgb() : gif.FirstImageToBitmap();
}

}  // namespace

void RegisterPictureReader(std::string_view extension, PictureReader reader) {
  Readers().Set(extension, std::move(reader));
}

bool HasPictureReader(std::string_view extension) {
  return static_cast<bool>(Readers().Find(Lower(extension)));
}

bool LoadPictureFile(const fs::path& fileName, Bitmap& picture, const LoadProgress& progress,
                     GifColors gifColors) {
  // Cleared first, so a false return or an exception leaves the caller with an empty picture.
  picture = Bitmap();
  std::error_code ec;
  // An error while checking the file counts as a missing file.
  if (!fs::exists(fileName, ec)) return false;
  const std::string extension = ExtensionOf(fileName);
  // The row-wise bitmap reader comes first; when it returns false, the whole file is read and the
  // registered bitmap reader is tried.
  if ((extension == "bmp" || extension == "dib") && ReadBmpFileRows(fileName, picture)) {
    return true;
  }
  const ByteBuffer data = ReadFileBytes(fileName);
  if (const PictureReader reader = Readers().Find(extension)) {
    try {
      picture = reader(data);
      return true;
    } catch (const UnsupportedPicture&) {
      throw;
    } catch (const DamagedPicture&) {
      throw;
    } catch (const std::exception&) {
      // Whatever the extension promised, the file may still be a GIF file.
    }
  }
  // Reached when no reader exists for the extension (".gif" among them) or a reader threw a plain
  // exception; any error from the GIF reader goes to the caller.
  picture = ReadGif(data, progress, gifColors);
  return true;
}

bool IsJpegFileName(const fs::path& fileName) {
  const std::string name = Lower(fileName.filename().string());
  // Only these two suffixes are checked, so a file read as ".jpe" or ".jfif" is saved as a bitmap.
  return name.ends_with(".jpg") || name.ends_with(".jpeg");
}

SaveFormat SaveFormatOf(const fs::path& fileName) {
  if (IsJpegFileName(fileName)) return SaveFormat::Jpeg;
  const std::string name = Lower(fileName.filename().string());
  if (name.ends_with(".png")) return SaveFormat::Png;
  if (name.ends_with(".webp")) return SaveFormat::Webp;
  return SaveFormat::Bitmap;
}

bool SavePictureFile(const fs::path& fileName, Bitmap& picture, int colors, std::string* error) {
  if (const SaveFormat format = SaveFormatOf(fileName);
      format == SaveFormat::Png || format == SaveFormat::Webp) {
    try {
      // Written as 24-bit RGB whatever the colour count, as JPEG is.
      Bitmap converted;
      // Only pf32bit is converted, dropping its alpha; the caller's picture is left unchanged on
      // this path.
      if (picture.Format() == PixelFormat::pf32bit) {
        converted = picture.ConvertedTo(PixelFormat::pf24bit);
      }
      const Bitmap& rgb = converted.Empty() ? picture : converted;
      WriteFileAtomically(
          fileName, format == SaveFormat::Png ? EncodePng(rgb, kPngFileLevel) : EncodeWebp(rgb));
      return true;
    } catch (const std::exception& e) {
      if (error != nullptr) *error = e.what();
      return false;
    }
  }
  if (IsJpegFileName(fileName)) {
    // Not wrapped in try, so a failed JPEG write throws instead of returning false.
    WriteJpegFile(fileName, picture);
    return true;
  }
  // The reduction replaces the caller's picture before writing and stays even if the write then
  // fails.
  switch (colors) {
    case 2:
      picture = ReduceToTwoColors(picture);
      break;
    case 16:
      picture = ReduceTo16Colors(picture);
      break;
    case 256:
      picture = ReduceTo256Colors(picture);
      break;
    default:
      picture.SetPixelFormat(PixelFormat::pf24bit);
      break;
  }
  try {
    WriteBmpFile(fileName, picture);
    return true;
  } catch (const std::exception& e) {
    if (error != nullptr) *error = e.what();
    return false;
  }
}

}  // namespace quillo
