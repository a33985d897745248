#pragma once
// The desktop's shared thumbnail cache (the freedesktop.org thumbnail specification): small
// pictures of files that file managers and picture programs make once and all use.
//
// A file's thumbnail is $XDG_CACHE_HOME/thumbnails/normal/<md5 of its URI>.png, at most
// 128 pixels a side, and it holds the file's modification time (Thumb::MTime): it is valid
// while that equals the file's. A file that could not be read is noted under
// fail/quillo-paint-<version>/ so that it is not tried again until it changes. The cache's
// PNG files are other programs' files: read with the program's own PNG reader, and one over
// 512 pixels a side is ignored. Files inside the cache get no thumbnails.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/Bitmap.h"

namespace quillo::thumbnails {

inline constexpr int kNormalSize = 128;

// The URI of an absolute path as GLib's g_filename_to_uri writes it: file:// and the path's
// bytes, all but letters, digits and -_.!~*'()/&=:@+$, escaped as %XX (upper case). The cache
// names files by the MD5 of this text, so it must be byte for byte the same as other programs'.
std::string FileUri(const std::string& absolutePath);

// $XDG_CACHE_HOME/thumbnails, or ~/.cache/thumbnails without it.
std::filesystem::path CacheFolder();
// Where the thumbnail of `file` lies (whether or not it exists).
std::filesystem::path ThumbnailPath(const std::filesystem::path& file);

// The picture of a file fitted into size x size pixels (never enlarged), 24 bits: each pixel
// the average of up to 8 x 8 samples of the area it covers.
Bitmap Scaled(const Bitmap& picture, int size = kNormalSize);

enum class State {
  kValid,    // a thumbnail for the file as it is now
  kFailed,   // the file could not be read as it is now
  kMissing,  // none, a stale one, or one that cannot be used
};

struct Lookup {
  State state = State::kMissing;
  Bitmap picture;  // for kValid
};

// What the cache holds for `file` (an absolute path). Never throws.
Lookup Find(const std::filesystem::path& file);

// Stores the thumbnail of `file` from its picture in memory; false when nothing was written
// (a file inside the cache, one that is gone, a cache folder that cannot be written). Never
// throws.
bool Store(const std::filesystem::path& file, const Bitmap& picture);
// Notes that `file`, as it is now, cannot be read. Never throws.
bool StoreFailure(const std::filesystem::path& file);

// Reads the file and stores its thumbnail or its failure: the thumbnail, or an empty picture
// when it cannot be read. Never throws; for a worker thread.
Bitmap Make(const std::filesystem::path& file);

}  // namespace quillo::thumbnails
