#pragma once
// The LZW decoder of GIF image data.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace quillo {

// Decodes the LZW codes in data (the image's sub-blocks joined) into out, in the order the
// pixels are stored in the file, and returns how many bytes it wrote.
//
// codeSize is the minimum code size from the file and must lie in 2..9, else "Bad code Size".
// Codes are read least significant bit first; the clear code is 2^codeSize, the end code the
// one after it, and codes start one bit wider than codeSize and grow up to 12 bits. The decoder
// starts as after a clear code. Directly after a clear code further clear codes are skipped,
// an end code is "Bad code" and a code that names no literal is taken as 0. Elsewhere a code
// beyond the next free one is "Bad code". Once the table holds 4096 strings, decoding goes on
// with the full table until the next clear code.
//
// Decoding stops at the end code, when the data run out and when out is full: data beyond the
// image's last row are ignored. out must be all zero when called; every byte past the returned
// count is zero again on return.
//
// onRow, when set, is called with the number of complete rows of rowLength bytes each time a
// decoded string completes one or more rows.
std::size_t DecodeGifLzw(std::span<const std::uint8_t> data, int codeSize,
                         std::span<std::uint8_t> out, std::size_t rowLength,
                         const std::function<void(std::size_t rowsDone)>& onRow);

}  // namespace quillo
