/*
 * Checks that MakeColor keeps only the low 24 bits, so -1 becomes 0xFFFFFF, and that ColorToBytes
 * puts the low byte first.
 */
#include "imaging/ColorUtils.h"

#include <gtest/gtest.h>

namespace quillo {
namespace {

TEST(MakeColor, KeepsTheLowThreeBytes) {
  EXPECT_EQ(MakeColor(0x12345678), 0x00345678u);
  EXPECT_EQ(MakeColor(0x00000A0B), 0x00000A0Bu);
  EXPECT_EQ(MakeColor(-1), 0x00FFFFFFu);
}

TEST(ColorToBytes, SplitsRedGreenBlue) {
  EXPECT_EQ(ColorToBytes(0x00FEFFFF), (TColorBytes{255, 255, 254}));
  EXPECT_EQ(ColorToBytes(0x00123456), (TColorBytes{0x56, 0x34, 0x12}));
  EXPECT_EQ(ColorToBytes(clWhite), (TColorBytes{255, 255, 255}));
}

}  // namespace
}  // namespace quillo
