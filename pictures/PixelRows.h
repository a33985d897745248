#pragma once
// Row conversions between the byte orders of bitmap files and the screen (blue first) and of
// Bitmap (red first). They sit on the hot path of reading, writing and showing large pictures.

#include <cstdint>

namespace quillo {

// n pixels of three bytes with the first and third byte exchanged; src and dst do not overlap.
void SwapRedBlue24(const std::uint8_t* src, std::uint8_t* dst, int n);
// n pixels of four bytes with the first and third byte exchanged; src and dst do not overlap.
void SwapRedBlue32(const std::uint8_t* src, std::uint8_t* dst, int n);
// n pixels of four bytes to three, the first and third exchanged and the fourth dropped.
void SwapRedBlue32To24(const std::uint8_t* src, std::uint8_t* dst, int n);
// n pixels of three bytes to four, the first and third exchanged and the fourth 0xFF: red,
// green, blue become the 32-bit opaque screen pixels 0xFFRRGGBB.
void SwapRedBlue24To32Opaque(const std::uint8_t* src, std::uint8_t* dst, int n);

}  // namespace quillo

namespace quillo::detail {
// The plain loops the functions above speed up, for differential tests.
void SwapRedBlue24Reference(const std::uint8_t* src, std::uint8_t* dst, int n);
void SwapRedBlue32Reference(const std::uint8_t* src, std::uint8_t* dst, int n);
void SwapRedBlue32To24Reference(const std::uint8_t* src, std::uint8_t* dst, int n);
void SwapRedBlue24To32OpaqueReference(const std::uint8_t* src, std::uint8_t* dst, int n);
}  // namespace quillo::detail
