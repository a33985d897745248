/*
 * Reads and writes thumbnails in the shared desktop thumbnail cache. Find looks up a valid
 * thumbnail first and a failure record second. Store, StoreFailure and Make produce PNG files
 * through Write, which stamps each file with the source's URI, size and modification time as tEXt
 * chunks. ReadValid accepts a cached PNG only after a raw chunk scan shows its modification-time
 * stamp matches the file's current one, and it checks the header size before decoding. Every path
 * is named by the MD5 of FileUri, so that text must match other programs byte for byte.
 */
#include "pictures/ThumbnailCache.h"

#include <sys/stat.h>
#include <zlib.h>

#include <QCryptographicHash>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <new>
#include <span>
#include <vector>

#include "imaging/DrawOverColor.h"
#include "pictures/PictureFile.h"
#include "pictures/PngRead.h"
#include "pictures/PngWrite.h"
#include "platform/FileBytes.h"

namespace quillo::thumbnails {
namespace fs = std::filesystem;

namespace {

constexpr char kSoftware[] = "Quillo Paint Aurelia";
constexpr char kFailFolder[] = "quillo-paint-" QUILLO_VERSION;
// Another program's thumbnail larger than this is not one we use.
constexpr int kLargestRead = 512;
// The byte cap passed to ReadFileBytes when reading a cached PNG.
constexpr std::uint64_t kLargestFile = std::uint64_t{4} << 20;

// These are the bytes FileUri copies unescaped; all others become %XX.
bool Unreserved(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("-_.!~*'()/&=:@+$,").find(static_cast<char>(c)) != std::string::npos;
}

std::string Md5Hex(const std::string& text) {
  return QCryptographicHash::hash(QByteArrayView(text.data(), qsizetype(text.size())),
                                  QCryptographicHash::Md5)
      .toHex()
      .toStdString();
}

std::string NameFor(const fs::path& file) {
  return Md5Hex(FileUri(file.string())) + ".png";
}

// The file's modification time in whole seconds, as the cache records it; none for a file
// that is gone.
std::optional<std::string> ModificationTime(const fs::path& file, std::uint64_t* size = nullptr) {
  struct stat info {};
  // A directory or other non-regular file yields none, so it never gets a thumbnail.
  if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  if (size != nullptr) *size = static_cast<std::uint64_t>(info.st_size);
  return std::to_string(static_cast<long long>(info.st_mtim.tv_sec));
}

bool InsideCache(const fs::path& file) {
  // The trailing slash keeps a sibling such as "thumbnails2" from counting as inside. The
  // comparison is purely lexical, with no links resolved.
  const std::string folder = CacheFolder().lexically_normal().string() + "/";
  return file.lexically_normal().string().starts_with(folder);
}

std::uint32_t LoadBig32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The PNG's uncompressed text entries (tEXt, and iTXt without compression); every chunk's
// length is checked against the data.
std::map<std::string, std::string> TextEntries(std::span<const std::uint8_t> png) {
  std::map<std::string, std::string> entries;
  // The scan starts after the 8-byte signature. Each chunk takes 12 bytes beyond its body: length,
  // type and check sum.
  std::size_t at = 8;
  while (png.size() - at >= 12) {
    const std::uint32_t length = LoadBig32(png.data() + at);
    // A length running past the data ends the scan, so the body is never read out of range.
    if (length > png.size() - at - 12) break;
    const std::string type(reinterpret_cast<const char*>(png.data() + at + 4), 4);
    const auto* data = reinterpret_cast<const char*>(png.data() + at + 8);
    const std::string_view body(data, length);
    const std::size_t zero = body.find('\0');
    if (zero != std::string_view::npos) {
      const std::string key(body.substr(0, zero));
      if (type == "tEXt") {
        // A repeated keyword keeps the value that comes last in the file.
        entries[key] = std::string(body.substr(zero + 1));
      } else if (type == "iTXt" && body.size() > zero + 2 && body[zero + 1] == 0) {
        // Compression flag and method, then a language tag and a translated keyword.
        std::size_t text = body.find('\0', zero + 3);
        // This skips the language tag and then the translated keyword; the text follows the second
        // zero.
        if (text != std::string_view::npos) text = body.find('\0', text + 1);
        if (text != std::string_view::npos) entries[key] = std::string(body.substr(text + 1));
      }
    }
    if (type == "IEND") break;
    at += 12 + std::size_t{length};
  }
  return entries;
}

// `png` with tEXt chunks for the entries, right after its header chunk.
std::vector<std::uint8_t> WithText(const std::vector<std::uint8_t>& png,
                                   const std::vector<std::pair<std::string, std::string>>& texts) {
  // 33 bytes: the signature, the header chunk's 12 framing bytes and its 13 data bytes.
  // EncodePng's output always starts with that header chunk.
  constexpr std::size_t kAfterHeader = 8 + 12 + 13;
  std::vector<std::uint8_t> out(png.begin(), png.begin() + kAfterHeader);
  for (const auto& [key, value] : texts) {
    std::vector<std::uint8_t> chunk = {'t', 'E', 'X', 't'};
    chunk.insert(chunk.end(), key.begin(), key.end());
    chunk.push_back(0);
    chunk.insert(chunk.end(), value.begin(), value.end());
    // The length excludes the 4 type bytes, while the check sum covers type and body.
    PutBig32(out, static_cast<std::uint32_t>(chunk.size() - 4));
    out.insert(out.end(), chunk.begin(), chunk.end());
    PutBig32(out,
             static_cast<std::uint32_t>(::crc32(0, chunk.data(), static_cast<uInt>(chunk.size()))));
  }
  out.insert(out.end(), png.begin() + kAfterHeader, png.end());
  return out;
}

// A folder of the cache, made private (0700) when it is made.
void MakeFolder(const fs::path& folder) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return;
  // Missing parents are made first, from the root down. An existing directory stops the recursion.
  MakeFolder(folder.parent_path());
  ::mkdir(folder.c_str(), 0700);
}

bool Write(const fs::path& target, const fs::path& file, const Bitmap& picture) {
  std::uint64_t size = 0;
  const std::optional<std::string> mtime = ModificationTime(file, &size);
  // A file that is gone, lies in the cache or has a relative path gets nothing written.
  if (!mtime || InsideCache(file) || !file.is_absolute()) return false;
  try {
    const std::vector<std::uint8_t> png =
        WithText(EncodePng(picture), {{"Thumb::URI", FileUri(file.string())},
                                      {"Thumb::MTime", *mtime},
                                      {"Thumb::Size", std::to_string(size)},
                                      {"Software", kSoftware}});
    MakeFolder(target.parent_path());
    // Files are created with mode 0600; the content is written first and then committed.
    AtomicFileWriter writer(target, 0600);
    writer.Write(png);
    writer.Commit();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The cached PNG at `path` when it was made from `file` as it is now.
std::optional<Bitmap> ReadValid(const fs::path& path, const fs::path& file, bool decode) {
  const std::optional<std::string> mtime = ModificationTime(file);
  if (!mtime) return std::nullopt;
  try {
    const ByteBuffer bytes = ReadFileBytes(path, kLargestFile);
    const std::span<const std::uint8_t> png = bytes;
    // A PNG must be at least 24 bytes so that the header's width and height at offsets 16 and 20
    // can be read.
    if (!IsPng(png) || png.size() < 24) return std::nullopt;
    if (LoadBig32(png.data() + 16) > kLargestRead || LoadBig32(png.data() + 20) > kLargestRead) {
      return std::nullopt;
    }
    const auto texts = TextEntries(png);
    const auto stamp = texts.find("Thumb::MTime");
    // Only the modification-time stamp is required, and it must equal the file's current seconds
    // exactly.
    if (stamp == texts.end() || stamp->second != *mtime) return std::nullopt;
    const auto uri = texts.find("Thumb::URI");
    // A missing URI entry is accepted; one that is present must match.
    if (uri != texts.end() && uri->second != FileUri(file.string())) return std::nullopt;
    // An empty Bitmap here means only "found and current", which is all a failure record needs.
    if (!decode) return Bitmap();
    return ReadPng(png);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

fs::path FailurePath(const fs::path& file) {
  return CacheFolder() / "fail" / kFailFolder / NameFor(file);
}

}  // namespace

std::string FileUri(const std::string& absolutePath) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const char ch : absolutePath) {
    const auto c = static_cast<unsigned char>(ch);
    if (Unreserved(c)) {
      uri += ch;
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

fs::path CacheFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  // A relative XDG_CACHE_HOME is ignored; without HOME the cache falls back under "/".
  if (cache != nullptr && fs::path(cache).is_absolute()) return fs::path(cache) / "thumbnails";
  const char* home = std::getenv("HOME");
  return fs::path(home != nullptr ? home : "/") / ".cache" / "thumbnails";
}

fs::path ThumbnailPath(const fs::path& file) {
  return CacheFolder() / "normal" / NameFor(file);
}

Bitmap Scaled(const Bitmap& picture, int size) {
  const int width = picture.Width();
  const int height = picture.Height();
  if (width <= 0 || height <= 0) return Bitmap();
  int outWidth = width;
  int outHeight = height;
  // Smaller pictures keep their size. For 1000 x 500 at 128, the long side becomes 128 and the
  // short side (500 * 128 + 500) / 1000 = 64.
  if (width > size || height > size) {
    if (width >= height) {
      outWidth = size;
      outHeight = std::max(1, static_cast<int>((std::int64_t{height} * size + width / 2) / width));
    } else {
      outHeight = size;
      outWidth = std::max(1, static_cast<int>((std::int64_t{width} * size + height / 2) / height));
    }
  }
  Bitmap out(outWidth, outHeight);
  for (int y = 0; y < outHeight; ++y) {
    // Each output pixel covers the source rows from top up to bottom. The max keeps every area at
    // least one pixel, so count is never zero.
    const int top = static_cast<int>(std::int64_t{y} * height / outHeight);
    const int bottom =
        std::max(top + 1, static_cast<int>(std::int64_t{y + 1} * height / outHeight));
    // At 2048 x 2048 into 128, each area is 16 pixels, the step is 2, and 8 x 8 = 64 samples are
    // averaged.
    const int stepY = std::max(1, (bottom - top) / 8);
    for (int x = 0; x < outWidth; ++x) {
      const int left = static_cast<int>(std::int64_t{x} * width / outWidth);
      const int right =
          std::max(left + 1, static_cast<int>(std::int64_t{x + 1} * width / outWidth));
      const int stepX = std::max(1, (right - left) / 8);
      int red = 0, green = 0, blue = 0, count = 0;
      for (int sy = top; sy < bottom; sy += stepY) {
        for (int sx = left; sx < right; sx += stepX) {
          const TColor c = picture.Pixel(sx, sy);
          red += RedOf(c), green += GreenOf(c), blue += BlueOf(c), ++count;
        }
      }
      // Adding count / 2 before dividing rounds each average to the nearest value.
      out.SetPixel(x, y,
                   RGB(static_cast<std::uint8_t>((red + count / 2) / count),
                       static_cast<std::uint8_t>((green + count / 2) / count),
                       static_cast<std::uint8_t>((blue + count / 2) / count)));
    }
  }
  return out;
}

Lookup Find(const fs::path& file) {
  // Files inside the cache are reported missing without any file being read.
  if (InsideCache(file)) return {};
  if (std::optional<Bitmap> picture = ReadValid(ThumbnailPath(file), file, true)) {
    return {State::kValid, std::move(*picture)};
  }
  // The failure record is checked only for its stamps and is never decoded.
  if (ReadValid(FailurePath(file), file, false)) return {State::kFailed, {}};
  return {};
}

bool Store(const fs::path& file, const Bitmap& picture) {
  try {
    // Scaling can also throw, so it sits inside the try.
    return Write(ThumbnailPath(file), file, Scaled(picture));
  } catch (const std::exception&) {
    return false;
  }
}

bool StoreFailure(const fs::path& file) {
  // Only the text stamps matter; the 1 x 1 white picture gives them a PNG to ride in.
  return Write(FailurePath(file), file, Bitmap::Filled(1, 1, clWhite));
}

Bitmap Make(const fs::path& file) {
  Lookup found = Find(file);
  if (found.state == State::kValid) return std::move(found.picture);
  // A current failure record stops the file from being read again until it changes.
  if (found.state == State::kFailed || InsideCache(file)) return {};
  try {
    Bitmap picture;
    // A false return yields an empty picture without writing a failure record; only an exception
    // records one.
    if (!LoadPictureFile(file, picture, {}, GifColors::kDirect)) return {};
    Bitmap thumbnail = Scaled(DrawOverColor(std::move(picture), clWhite));
    // A failed write is ignored, and the thumbnail is still returned.
    Write(ThumbnailPath(file), file, thumbnail);
    return thumbnail;
  } catch (const std::exception&) {
    StoreFailure(file);
    return {};
  }
}

}  // namespace quillo::thumbnails
