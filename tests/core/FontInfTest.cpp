/*
 * Tests the font-list code: case-blind face-name matching and hashing, FontGroup's sorted name
 * lists, the first-run grouping of installed faces by character set, and reading, writing and
 * loading the font file. The file holds up to four sections under the headers B: to E:, one for
 * each of groups 1 to 4. Group 0 is never written, and on reading it takes every installed face
 * not placed elsewhere, @ faces excepted. BuildFontGroups reads the file at FontFilePath and falls
 * back to GroupByCharSet when the file is missing or unusable; mayWrite tells whether saving over
 * it is allowed.
 */
#include "text/FontInf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/Registry.h"
#include "tests/support/TempDir.h"

namespace quillo {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// "ＭＳ ゴシック" in code page 932, as a Windows font list holds it.
constexpr char kGothicSjis[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";

// An installed-face set shared by the tests; its @ face never appears in group 0 and is grouped
// only where a file names it.
const FaceSet& Faces() {
  static const FaceSet faces(
      Names{"Arial", "Symbol", "ＭＳ ゴシック", "SimSun", "IPAGothic", "@ＭＳ ゴシック"});
  return faces;
}

// Flattens groups to their name lists so a whole grouping can be compared in one EXPECT_EQ.
std::vector<Names> Lists(const FontGroups& groups) {
  std::vector<Names> lists;
  for (const FontGroup& group : groups) lists.push_back(group.Names());
  return lists;
}

TEST(FaceNames, CompareWithoutRegardToCase) {
  struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {{"Arial", "ARIAL", true}, {"ＭＳ ゴシック", "ｍｓ ゴシック", true},
               {"Ärger", "ärger", true}, {"Ωmega", "ωmega", true},
               {"Шрифт", "шрифт", true}, {"Arial", "Arial ", false},
               {"a", "b", false},        {"\xff", "\xff", true},
               {"\xff", "\xfe", false},  {"\xc3", "\xc3\xa4", false}};
  // SameFaceName folds case for full-width, accented, Greek and Cyrillic letters and matches
  // invalid UTF-8 bytes to themselves. CompareFaceNames returns 0 only for byte-identical names,
  // so it orders even names that SameFaceName treats as one.
  for (const auto& c : cases) {
    EXPECT_EQ(SameFaceName(c.a, c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(CompareFaceNames(c.a, c.b) == 0, c.a == std::string(c.b)) << c.a;
    if (c.same) {
      EXPECT_EQ(FaceNameHash(c.a), FaceNameHash(c.b)) << c.a;
    }
  }
  // Contains uses the same case-blind match, also after an @ prefix; a shorter prefix of a name is
  // not a match.
  EXPECT_TRUE(Faces().Contains("arial"));
  EXPECT_TRUE(Faces().Contains("@ｍｓ ゴシック"));
  EXPECT_FALSE(Faces().Contains("Aria"));
}

TEST(FontGroup, StaysSortedAndIgnoresNamesEqualButForCase) {
  FontGroup group;
  // Add keeps the first spelling of a name and drops later ones equal but for case; the list is
  // kept in case-blind order, with @ before letters.
  for (const char* name : {"Tahoma", "arial", "Courier", "ARIAL", "@IPAGothic", "courier"}) {
    group.Add(name);
  }
  EXPECT_EQ(group.Names(), (Names{"@IPAGothic", "arial", "Courier", "Tahoma"}));
  // Delete takes a position in the sorted list: 1 removes arial, while 99 lies past the end and
  // changes nothing.
  group.Delete(1);
  group.Delete(99);
  EXPECT_EQ(group.Names(), (Names{"@IPAGothic", "Courier", "Tahoma"}));
}

TEST(FontGroups, FirstRunGroupsByCharacterSet) {
  const FaceSet faces(Names{"Western", "Wingdings", "Gothic", "SimSun", "Mystery", "@Gothic"});
  const auto charSet = [](const std::string& name) -> std::optional<std::uint8_t> {
    if (name == "Western") return 0;
    if (name == "Wingdings") return 2;
    if (name == "Gothic") return 128;
    if (name == "SimSun") return 134;
    if (name == "@Gothic") ADD_FAILURE() << "an @ face was asked for";
    return std::nullopt;
  };
  // Traced: Western (0) goes to group 0, Gothic (128) to 1, Wingdings (2) to 2 and SimSun (134) to
  // 3. Mystery has no character set and joins group 1, group 4 stays empty, and @Gothic is neither
  // asked about nor listed.
  const auto lists = Lists(GroupByCharSet(faces, charSet));
  EXPECT_EQ(lists[0], Names{"Western"});
  EXPECT_EQ(lists[1], (Names{"Gothic", "Mystery"}));
  EXPECT_EQ(lists[2], Names{"Wingdings"});
  EXPECT_EQ(lists[3], Names{"SimSun"});
  EXPECT_EQ(lists[4], Names{});
  // Only groups 1 to 4 are written, each under its header in order with CRLF ends; Western in
  // group 0 leaves no line.
  EXPECT_EQ(FontFileBytes(GroupByCharSet(faces, charSet)),
            "B:\r\nGothic\r\nMystery\r\nC:\r\nWingdings\r\nD:\r\nSimSun\r\nE:\r\n");
}

TEST(FontFile, ReadsAsTheTable) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<Names> groups;
  };
  const Names all{"Arial", "IPAGothic", "SimSun", "Symbol", "ＭＳ ゴシック"};
  // Rules the cases fix: only upper-case B: to E: open sections. Lines are dropped when they come
  // before any header, under A:, under a header's second occurrence, are blank, start with a space
  // or name no installed face. A face under two headers goes to the lower group, in the first
  // spelling met there, and each group comes out sorted. UTF-8 with or without a byte order mark,
  // code page 932, LF ends and a missing last line end are all read.
  const Case cases[] = {
      {"empty file", "", {all, {}, {}, {}, {}}},
      {"no headers", "Arial\r\nSymbol\r\n", {all, {}, {}, {}, {}}},
      {"seven lines",
       "B:\r\nIPAGothic\r\nＭＳ ゴシック\r\nC:\r\nD:\r\nSimSun\r\nE:\r\n",
       {{"Arial", "Symbol"}, {"IPAGothic", "ＭＳ ゴシック"}, {}, {"SimSun"}, {}}},
      {"other case keeps the file's spelling",
       "B:\r\narial\r\n",
       {{"IPAGothic", "SimSun", "Symbol", "ＭＳ ゴシック"}, {"arial"}, {}, {}, {}}},
      {"lower-case header is a name",
       "B:\r\nb:\r\nSymbol\r\n",
       {{"Arial", "IPAGothic", "SimSun", "ＭＳ ゴシック"}, {"Symbol"}, {}, {}, {}}},
      {"@ face by hand",
       "E:\r\n@ＭＳ ゴシック\r\n@Arial\r\n",
       {all, {}, {}, {}, {"@ＭＳ ゴシック"}}},
      {"lower group wins",
       "C:\r\nArial\r\nB:\r\nARIAL\r\nArial\r\n",
       {{"IPAGothic", "SimSun", "Symbol", "ＭＳ ゴシック"}, {"ARIAL"}, {}, {}, {}}},
      {"second section ignored",
       "B:\r\nArial\r\nB:\r\nSymbol\r\n",
       {{"IPAGothic", "SimSun", "Symbol", "ＭＳ ゴシック"}, {"Arial"}, {}, {}, {}}},
      {"A: section ignored",
       "A:\r\nArial\r\nE:\r\nSymbol\r\nA:\r\nSimSun\r\n",
       {{"Arial", "IPAGothic", "SimSun", "ＭＳ ゴシック"}, {}, {}, {}, {"Symbol"}}},
      {"uninstalled and blank lines dropped",
       "D:\r\nGone\r\n\r\n Arial\r\nSimSun\r\n",
       {{"Arial", "IPAGothic", "Symbol", "ＭＳ ゴシック"}, {}, {}, {"SimSun"}, {}}},
      {"Shift-JIS",
       std::string("B:\r\n") + kGothicSjis + "\r\nSymbol\r\n",
       {{"Arial", "IPAGothic", "SimSun"}, {"Symbol", "ＭＳ ゴシック"}, {}, {}, {}}},
      {"byte order mark",
       "\xEF\xBB\xBF"
       "C:\r\nSymbol\r\n",
       {{"Arial", "IPAGothic", "SimSun", "ＭＳ ゴシック"}, {}, {"Symbol"}, {}, {}}},
      {"LF and no last line end",
       "B:\nArial\nC:\nSymbol",
       {{"IPAGothic", "SimSun", "ＭＳ ゴシック"}, {"Arial"}, {"Symbol"}, {}, {}}},
      {"cut last name",
       "B:\r\nSymbol\r\nAri",
       {{"Arial", "IPAGothic", "SimSun", "ＭＳ ゴシック"}, {"Symbol"}, {}, {}, {}}},
      {"unsorted file",
       "E:\r\nSymbol\r\nArial\r\n",
       {{"IPAGothic", "SimSun", "ＭＳ ゴシック"}, {}, {}, {}, {"Arial", "Symbol"}}},
      {"headers alone", "B:\r\nC:\r\nD:\r\nE:\r\n", {all, {}, {}, {}, {}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Lists(LoadFontFile(c.bytes, Faces())), c.groups) << c.name;
  }
}

TEST(FontFile, WritesAllFourHeadersAndReadsBackByteForByte) {
  const std::string seven = "B:\r\nIPAGothic\r\nＭＳ ゴシック\r\nC:\r\nD:\r\nSimSun\r\nE:\r\n";
  const FontGroups groups = LoadFontFile(seven, Faces());
  // A file read in and written out again gives the same bytes, and an empty grouping writes just
  // the four headers.
  EXPECT_EQ(FontFileBytes(groups), seven);
  EXPECT_EQ(FontFileBytes(FontGroups{}), "B:\r\nC:\r\nD:\r\nE:\r\n");
  // A Windows list in code page 932 is written back in UTF-8.
  EXPECT_EQ(FontFileBytes(LoadFontFile(std::string("D:\r\n") + kGothicSjis, Faces())),
            "B:\r\nC:\r\nD:\r\nＭＳ ゴシック\r\nE:\r\n");
  // Text that is not UTF-8 is decoded as code page 932, and a byte it cannot decode becomes the
  // replacement character.
  EXPECT_EQ(DecodeFontFileText("\x82\xa0\xff"), "あ\xEF\xBF\xBD");
}

// settings_ is declared before path_, so the settings are in place when FontFilePath() is called.
// Western puts every face in character set 0, so the fallback grouping holds all five installed
// non-@ faces in group 0.
class FontFileOnDisk : public testing::Test {
 protected:
  test::ScopedSettings settings_;
  const fs::path path_ = FontFilePath();
  static std::optional<std::uint8_t> Western(const std::string&) { return 0; }
};

TEST_F(FontFileOnDisk, LivesBesideTheSettingsAndIsMadeWithItsFolder) {
  EXPECT_EQ(path_, RegistryFilePath().parent_path() / "Fonts.qlo");
  // With no file and no folder, the fallback grouping is returned and may be written.
  ASSERT_FALSE(fs::exists(path_.parent_path()));
  const FontGroupsLoad first = BuildFontGroups(path_, Faces(), Western);
  EXPECT_TRUE(first.mayWrite);
  EXPECT_EQ(first.groups[0].size(), 5u);
  FontGroups groups = first.groups;
  groups[4].Add("SimSun");
  // SaveFontFile makes the missing folder; SimSun is written under E: only, since group 0 is never
  // written.
  SaveFontFile(path_, groups);
  EXPECT_EQ(test::ReadFileBytes(path_), "B:\r\nC:\r\nD:\r\nE:\r\nSimSun\r\n");
  EXPECT_EQ(Lists(BuildFontGroups(path_, Faces(), Western).groups),
            Lists(LoadFontFile("E:\r\nSimSun\r\n", Faces())));
}

TEST_F(FontFileOnDisk, AFileThatCannotBeUsedIsLeftAloneThisRun) {
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* problem;
  };
  // The first file is one byte over the limit: 4 header bytes plus kMaxFontFileBytes - 3 filler
  // bytes. A directory at the path is the second failure. In both cases mayWrite is false, problem
  // names the cause and the path, and the groups are the character-set fallback.
  const Case cases[] = {
      {"over 1 MiB",
       [&] { test::WriteFileBytes(path_, "E:\r\n" + std::string(kMaxFontFileBytes - 3, 'x')); },
       "too large"},
      {"a directory", [&] { fs::create_directories(path_); }, "not a regular file"},
  };
  for (const Case& c : cases) {
    fs::remove_all(path_.parent_path());
    fs::create_directories(path_.parent_path());
    c.make();
    const FontGroupsLoad load = BuildFontGroups(path_, Faces(), Western);
    EXPECT_FALSE(load.mayWrite) << c.name;
    EXPECT_NE(load.problem.find(c.problem), std::string::npos) << c.name << ": " << load.problem;
    EXPECT_NE(load.problem.find(path_.string()), std::string::npos) << c.name;
    EXPECT_EQ(load.groups[0].size(), 5u) << c.name;  // the character-set grouping
  }
  // Exactly 1 MiB is still a font list.
  fs::remove_all(path_);
  // E:\r\nSymbol\r\n is 4 + 8 = 12 bytes, so the newlines bring the file to exactly
  // kMaxFontFileBytes; the empty lines they make are dropped.
  test::WriteFileBytes(path_, "E:\r\nSymbol\r\n" + std::string(kMaxFontFileBytes - 12, '\n'));
  ASSERT_EQ(fs::file_size(path_), kMaxFontFileBytes);
  const FontGroupsLoad load = BuildFontGroups(path_, Faces(), Western);
  EXPECT_TRUE(load.mayWrite);
  EXPECT_EQ(load.groups[4].Names(), Names{"Symbol"});
}

TEST_F(FontFileOnDisk, NoFacesAtAllLeaveTheFileAlone) {
  // With no installed faces every group is empty and mayWrite is false.
  const FontGroupsLoad load = BuildFontGroups(path_, FaceSet(), Western);
  EXPECT_FALSE(load.mayWrite);
  for (const FontGroup& group : load.groups) EXPECT_TRUE(group.empty());
}

TEST_F(FontFileOnDisk, AFailedWriteThrowsNamingTheFileAndKeepsWhatWasThere) {
  // A folder that cannot be made: a file stands where it would go.
  test::WriteFileBytes(settings_.ConfigHome() / "Quillo", "not a folder");
  try {
    // The thrown Exception must name the font file's path, and the blocking file keeps its bytes.
    SaveFontFile(path_, FontGroups{});
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find(path_.string()), std::string::npos) << e.what();
  }
  EXPECT_EQ(test::ReadFileBytes(settings_.ConfigHome() / "Quillo"), "not a folder");
  // A directory in the file's place stays as it is.
  fs::remove(settings_.ConfigHome() / "Quillo");
  fs::create_directories(path_ / "inside");
  // SaveFontFile throws rather than removing the directory to write the file.
  EXPECT_THROW(SaveFontFile(path_, FontGroups{}), Exception);
  EXPECT_TRUE(fs::is_directory(path_ / "inside"));
}

}  // namespace
}  // namespace quillo
