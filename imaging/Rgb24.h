#pragma once
// The effects work on three-byte red, green, blue pixels; these give them that form.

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

}  // namespace quillo::effects
