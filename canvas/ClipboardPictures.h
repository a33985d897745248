#pragma once
// Pictures to and from other programs through the clipboard: what a copy offers and how a
// paste reads what another program offers, through the program's own codecs and limits.

#include <optional>

#include "platform/Bitmap.h"

namespace quillo {

// Offers the picture as exactly "image/png" (fast compression) and "image/bmp".
void CopyPictureToClipboard(const Bitmap& picture);

// The clipboard offers a picture that PastePicture can read.
bool ClipboardHasPicture();

// The clipboard's picture: this program's own copy from memory, else the first format offered
// of PNG, bitmap and JPEG, decoded by the program's readers. Nothing when the clipboard offers
// no picture or its owner did not answer. Throws Exception with the reader's reason for data
// that is damaged or claims a size beyond the picture limits, std::bad_alloc without memory.
std::optional<Bitmap> ClipboardPicture();

}  // namespace quillo
