#pragma once
// The two record players. Each reads its file's header, and plays the records into a Gdi.

#include <QRectF>
#include <QSize>
#include <cstdint>
#include <optional>
#include <span>

#include "pictures/metafile/Gdi.h"

namespace quillo::metafile {

// What an EMF header says about the picture.
struct EmfHeader {
  QRect bounds;     // reference-device pixels, inclusive
  QRect frame;      // hundredths of a millimetre, inclusive
  QSizeF deviceMm;  // millimetres of one reference-device pixel
  std::uint32_t handles = 0;
};

// Nothing when the data do not start like an EMF file; throws Exception when the header is
// cut short.
std::optional<EmfHeader> ParseEmfHeader(std::span<const std::uint8_t> data);
// Plays the records after the header. Stops at EMR_EOF, at a record that leaves the data or
// whose contents do not fit it, and when the Gdi's budget runs out.
void PlayEmf(std::span<const std::uint8_t> data, const EmfHeader& header, Gdi& gdi);

struct WmfHeader {
  bool placeable = false;
  QRect box;             // placeable header: left, top, right, bottom in metafile units
  int unitsPerInch = 0;  // placeable header
  std::size_t recordsAt = 0;
  std::uint32_t objects = 0;
};

std::optional<WmfHeader> ParseWmfHeader(std::span<const std::uint8_t> data);
// The window a plain WMF sets with its first SETWINDOWORG and SETWINDOWEXT records (the
// origin defaults to 0, 0); nothing when it sets no extent.
std::optional<QRectF> WmfWindow(std::span<const std::uint8_t> data, const WmfHeader& header);
void PlayWmf(std::span<const std::uint8_t> data, const WmfHeader& header, Gdi& gdi);

}  // namespace quillo::metafile
