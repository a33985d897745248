#pragma once
// Row conversions between the byte orders of bitmap files (blue first) and of Bitmap (red
// first). They sit on the hot path of reading and writing large pictures.

#include <cstdint>

namespace quillo {

// n pixels of three bytes with the first and third byte exchanged; src and dst do not overlap.
void SwapRedBlue24(const std::uint8_t* src, std::uint8_t* dst, int n);
// n pixels of four bytes with the first and third byte exchanged; src and dst do not overlap.
void SwapRedBlue32(const std::uint8_t* src, std::uint8_t* dst, int n);
// n pixels of four bytes to three, the first and third exchanged and the fourth dropped.
void SwapRedBlue32To24(const std::uint8_t* src, std::uint8_t* dst, int n);

}  // namespace quillo

namespace quillo::detail {
// The plain loops the functions above speed up, for differential tests.
void SwapRedBlue24Reference(const std::uint8_t* src, std::uint8_t* dst, int n);
void SwapRedBlue32Reference(const std::uint8_t* src, std::uint8_t* dst, int n);
void SwapRedBlue32To24Reference(const std::uint8_t* src, std::uint8_t* dst, int n);
}  // namespace quillo::detail
