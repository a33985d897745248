/*
 * Tests ReadMojiLines and WriteMojiLines against stored values under kMojiPath, where "LineCnt"
 * holds a count and the values "0", "1" and so on hold the lines. Each case runs inside its own
 * test::ScopedSettings.
 */
#include "text/MojiLines.h"

#include <gtest/gtest.h>

#include "platform/Registry.h"
#include "tests/support/TempDir.h"

namespace quillo {
namespace {

using Lines = std::vector<std::string>;

TEST(MojiLines, ReadAsTheCountAndTheStoredLinesAllow) {
  struct Case {
    const char* name;
    RegValues stored;
    Lines lines;
  } cases[] = {
      {"nothing stored", {}, {}},
      {"two lines", {{"LineCnt", "2"}, {"0", "first"}, {"1", ""}}, {"first", ""}},
      {"count beyond what is stored",
       {{"LineCnt", "999999999"}, {"0", "a"}, {"1", "b"}},
       {"a", "b"}},
      {"a missing line reads empty",
       {{"LineCnt", "3"}, {"0", "a"}, {"2", "c"}, {"1x", "?"}},
       {"a", ""}},
      {"count not a number", {{"LineCnt", "abc"}, {"0", "a"}}, {}},
      {"negative count", {{"LineCnt", "-5"}, {"0", "a"}}, {}},
      {"no count", {{"0", "a"}}, {}},
      {"names not written by the program",
       {{"linecnt", "2"}, {"01", "x"}, {"+1", "y"}, {"0", "a"}, {"1", "b"}},
       {"a", "b"}},
  };
  for (const Case& c : cases) {
    test::ScopedSettings settings;
    // Nothing is written for the first case, so it reads an absent key.
    if (!c.stored.empty()) ReplaceRegKey(kMojiPath, c.stored);
    // The expectations give the reading rules: a count beyond the stored lines stops at them, a
    // bad, negative or absent count gives no lines, and differently spelled names are ignored.
    EXPECT_EQ(ReadMojiLines(), c.lines) << c.name;
  }
}

TEST(MojiLines, AShorterTextLeavesNothingOfALongerOne) {
  test::ScopedSettings settings;
  // A neighbouring value that writing the lines must leave untouched.
  WriteRegString("\\Software\\Quillo\\Paint", "FontName", "IPAGothic");
  // Eight lines first, so the five written next must remove "5" to "7".
  WriteMojiLines(Lines(8, "old"));
  const Lines text{"", "two = 2", "\\back\\slash", "ＭＳ ゴシック", "tab\there"};
  WriteMojiLines(text);
  EXPECT_EQ(ReadRegValues(kMojiPath), (RegValues{{"LineCnt", "5"},
                                                 {"0", ""},
                                                 {"1", "two = 2"},
                                                 {"2", "\\back\\slash"},
                                                 {"3", "ＭＳ ゴシック"},
                                                 {"4", "tab\there"}}));
  EXPECT_EQ(ReadMojiLines(), text);
  EXPECT_EQ(ReadRegString("\\Software\\Quillo\\Paint", "FontName"), "IPAGothic");
}

}  // namespace
}  // namespace quillo
