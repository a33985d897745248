#pragma once
// Windows metafiles (.wmf, placeable or plain, and .emf, including files that also carry EMF+
// records) drawn into a 24-bit picture on white, as Windows draws them.
//
// The picture's size: placeable WMF, its bounding box at its units per inch, shown at 96
// pixels per inch; EMF, its frame (hundredths of a millimetre) at 96 pixels per inch, or its
// bounds when the frame is empty; plain WMF, the window extent its records set, or else the
// extent of what it draws. Records are found with libuemf and drawn by our own player (see
// docs/metafiles.md). Needs a QGuiApplication (fonts); the offscreen platform does.

#include <cstdint>
#include <functional>
#include <span>

#include "pictures/metafile/Gdi.h"
#include "platform/Bitmap.h"

namespace quillo {

struct MetafileLimits {
  // A picture of more pixels is refused before anything is allocated.
  std::int64_t maxPixels = Bitmap::kMaxPixels;
  metafile::PlaybackLimits playback;
};

// Throws DamagedPicture for a metafile that cannot be shown (cut short before its records,
// no size, a size beyond the limits) and for a file that is no metafile (unless it is a GIF
// file, which throws a plain Exception so the GIF reader takes it). A file cut short among
// its records shows what its complete records draw.
Bitmap ReadMetafile(std::span<const std::uint8_t> data, const MetafileLimits& limits = {});

// Makes ReadMetafile the reader of .wmf and .emf files. `prepare` runs once, before the first
// metafile is read: a program without a QGuiApplication creates one there.
void RegisterMetafileReader(std::function<void()> prepare = {});

}  // namespace quillo
