/*
 * Table-driven tests for TextToInt, TextToIntDef and RoundHalfAway. Each IntCase holds a text,
 * whether it is valid, and the value it should give; an invalid text makes TextToInt give 0 and
 * TextToIntDef give the default 5.
 */
#include "imaging/NumberUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace quillo {
namespace {

struct IntCase {
  const char* name;
  std::string text;
  bool valid;
  std::int32_t value;
};

// Makes failure output show the quoted text instead of the struct's raw bytes.
void PrintTo(const IntCase& c, std::ostream* os) {
  *os << '"' << c.text << '"';
}

class TextToIntTest : public testing::TestWithParam<IntCase> {};

TEST_P(TextToIntTest, ParsesOrFallsBack) {
  const IntCase& c = GetParam();
  EXPECT_EQ(TextToInt(c.text), c.valid ? c.value : 0);
  EXPECT_EQ(TextToIntDef(c.text, 5), c.valid ? c.value : 5);
}

// Leading spaces are accepted but trailing ones and tabs are not; hexadecimal takes $, x, X, 0x or
// 0X. "$FFFFFFFF" gives -1 while nine hex digits fail, and decimal text must stay within the
// 32-bit range.
INSTANTIATE_TEST_SUITE_P(
    Table, TextToIntTest,
    testing::Values(
        IntCase{"Plain", "42", true, 42}, IntCase{"LeadingBlanks", "  42", true, 42},
        IntCase{"TrailingBlank", "42 ", false, 0}, IntCase{"Negative", "-7", true, -7},
        IntCase{"Plus", "+7", true, 7}, IntCase{"Empty", "", false, 0},
        IntCase{"OnlyBlanks", "   ", false, 0}, IntCase{"OnlySign", "-", false, 0},
        IntCase{"Letters", "abc", false, 0}, IntCase{"TheMissingValueText", "Error", false, 0},
        IntCase{"Dollar", "$1F", true, 31}, IntCase{"LowerX", "x1f", true, 31},
        IntCase{"UpperX", "X1F", true, 31}, IntCase{"ZeroX", "0x1F", true, 31},
        IntCase{"ZeroUpperX", "0X10", true, 16},
        IntCase{"HexAllOnesIsMinusOne", "$FFFFFFFF", true, -1},
        IntCase{"NegativeHex", "-$10", true, -16}, IntCase{"NineHexDigits", "$100000000", false, 0},
        IntCase{"HexWithoutDigits", "$", false, 0}, IntCase{"BadHexDigit", "$1G", false, 0},
        IntCase{"MaxInt", "2147483647", true, 2147483647},
        IntCase{"BeyondMaxInt", "2147483648", false, 0},
        IntCase{"MinInt", "-2147483648", true, INT32_MIN},
        IntCase{"BelowMinInt", "-2147483649", false, 0},
        IntCase{"FarBeyond", "99999999999999999999", false, 0},
        IntCase{"LeadingZeros", "007", true, 7}, IntCase{"Decimal point", "1.5", false, 0},
        IntCase{"TabIsNotABlank", "\t1", false, 0}),
    [](const testing::TestParamInfo<IntCase>& row) {
      // Test names cannot contain spaces, so "Decimal point" becomes "Decimalpoint".
      std::string n = row.param.name;
      std::erase(n, ' ');
      return n;
    });

TEST(RoundHalfAway, HalvesGoAwayFromZero) {
  struct {
    long double x;
    std::int32_t expected;
  } cases[] = {{0.5L, 1}, {-0.5L, -1}, {1.5L, 2},          {2.5L, 3},
               {3.5L, 4}, {-2.5L, -3}, {-1.4L, -1},        {2.4999L, 2},
               {0.0L, 0}, {-0.0L, 0},  {1e20L, INT32_MAX}, {-1e20L, INT32_MIN}};
  // Halves move away from zero, so 2.5 gives 3 and -2.5 gives -3; ±1e20 clamps to INT32_MAX and
  // INT32_MIN, and -0.0 gives 0.
  for (const auto& c : cases) EXPECT_EQ(RoundHalfAway(c.x), c.expected) << double(c.x);
}

}  // namespace
}  // namespace quillo
