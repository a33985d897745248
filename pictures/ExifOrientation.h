#pragma once
// The orientation a camera records in a JPEG file's Exif block, read by a small bounds-checked
// parser of its own: only IFD0's Orientation tag (0x0112) is looked at.

#include <cstdint>
#include <span>

namespace quillo {

// 1 as stored; 2 mirrored; 3 turned half round; 4 upside down; 5 mirrored along the
// top-left to bottom-right diagonal; 6 to be turned a quarter clockwise; 7 mirrored along the
// other diagonal; 8 to be turned a quarter counter-clockwise.
inline constexpr int kOrientationAsStored = 1;

// The orientation in the contents of an APP1 segment (after its length field): 2 to 8 when it
// is an Exif block whose IFD0 holds Orientation as one SHORT of 2 to 8 in either byte order,
// otherwise kOrientationAsStored (not Exif, cut short, offsets past the end, another type or
// count, another value).
int ExifOrientation(std::span<const std::uint8_t> app1);

}  // namespace quillo
