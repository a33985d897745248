#pragma once
// The effects work on three-byte red, green, blue pixels; these give them that form.

#include <cstring>

#include "platform/Bitmap.h"

namespace quillo::effects {

inline void MakeRgb24(Bitmap& picture) {
  if (picture.Format() != PixelFormat::pf24bit) picture.SetPixelFormat(PixelFormat::pf24bit);
}

// The picture itself when it is pf24bit, else a converted copy held in `storage`.
inline const Bitmap& Rgb24Of(const Bitmap& picture, Bitmap& storage) {
  if (picture.Format() == PixelFormat::pf24bit) return picture;
  storage = picture.ConvertedTo(PixelFormat::pf24bit);
  return storage;
}

// A pf24bit picture whose pixels the caller is about to write, every one of them: the memory
// is not cleared first (a pass over a large picture saved), so the caller also calls
// ClearPadding on each row, keeping the bytes past the last pixel defined.
inline Bitmap UnclearedPicture(int width, int height) {
  Bitmap picture;
  picture.Reset(width, height, PixelFormat::pf24bit);
  return picture;
}

inline void ClearPadding(Bitmap& picture, int y) {
  const std::size_t used = 3 * static_cast<std::size_t>(picture.Width());
  std::memset(picture.Row(y) + used, 0, picture.Stride() - used);
}

}  // namespace quillo::effects
