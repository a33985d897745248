#pragma once
// QImage views of bitmaps, for painting them with Qt, and copies the other way.

#include <QImage>

#include "platform/Bitmap.h"

namespace quillo {

// A QImage that reads the bitmap's own pixels (no copy). It is valid while the bitmap lives and
// keeps its size and format; writing through the QImage copies it first (Qt detaches).
// A pf4bit bitmap has no matching QImage format and gives a converted copy.
QImage ImageView(const Bitmap& bitmap);

// Like ImageView, but drawing on the QImage changes the bitmap (pf24bit and pf32bit only;
// others give a null image).
QImage MutableImageView(Bitmap& bitmap);

// A copy of any QImage as a pf24bit bitmap, or pf32bit when the image has an alpha channel.
Bitmap BitmapFromImage(const QImage& image);

}  // namespace quillo
