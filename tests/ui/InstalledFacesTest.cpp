/*
 * Tests for the installed-faces layer: cutting a bracketed foundry off a family name, turning a
 * list of Qt writing systems into one character-set number, and the face list after Reload. The
 * list must accept each face under different case and width spellings and with an "@" prefix, and
 * it must report unknown names as not installed. Each name must appear once, and "@" names only
 * for East Asian faces.
 */
#include "platform/qt/InstalledFaces.h"

#include <gtest/gtest.h>

#include "text/FontInf.h"

namespace quillo {
namespace {

using WS = QFontDatabase::WritingSystem;

// Only a bracket at the end after a name is cut; a bracket alone or in the middle stays.
TEST(InstalledFaces, FoundryIsCutFromTheFamilyName) {
  EXPECT_EQ(FamilyWithoutFoundry("Nimbus Sans [urw]"), "Nimbus Sans");
  EXPECT_EQ(FamilyWithoutFoundry("Nimbus Sans"), "Nimbus Sans");
  EXPECT_EQ(FamilyWithoutFoundry("[urw]"), "[urw]");
  EXPECT_EQ(FamilyWithoutFoundry("A [b] c"), "A [b] c");
}

// A priority, not the order of the list, decides: Symbol beats Latin though it comes later,
// Japanese beats Korean, Any is passed over, Devanagari gives 1 and an empty list gives no value.
TEST(InstalledFaces, CharacterSetIsTheFirstMatchingWritingSystem) {
  struct {
    const char* name;
    QList<WS> systems;
    std::optional<std::uint8_t> charSet;
  } cases[] = {
      {"Latin", {WS::Latin}, 0},
      {"symbol before Latin", {WS::Latin, WS::Symbol}, 2},
      {"Japanese before Latin and Greek", {WS::Latin, WS::Greek, WS::Cyrillic, WS::Japanese}, 128},
      {"Japanese before Korean", {WS::Korean, WS::Japanese}, 128},
      {"Korean", {WS::Latin, WS::Korean}, 129},
      {"Simplified before Traditional", {WS::TraditionalChinese, WS::SimplifiedChinese}, 134},
      {"Traditional Chinese", {WS::TraditionalChinese}, 136},
      {"Greek", {WS::Greek}, 161},
      {"Cyrillic after Any", {WS::Any, WS::Cyrillic, WS::Greek}, 204},
      {"Hebrew", {WS::Hebrew}, 177},
      {"Arabic", {WS::Arabic}, 178},
      {"Thai", {WS::Thai}, 222},
      {"Vietnamese", {WS::Vietnamese}, 163},
      {"no Windows number", {WS::Devanagari}, 1},
      {"none", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CharSetOfWritingSystems(c.systems), c.charSet) << c.name;
  }
}

// The test main installs the desktop's faces, as the program does.
TEST(InstalledFaces, ListsTheIpaFacesTheirWindowsNamesAndVerticalVariants) {
  // A dynamic_cast to a reference throws if the current faces are of another type, which fails the
  // test.
  QtFontFaces& faces = dynamic_cast<QtFontFaces&>(CurrentFontFaces());
  faces.Reload();
  for (const char* name :
       {"IPAGothic", "ipagothic", "IPAMincho", "ＭＳ ゴシック", "ｍｓ ゴシック", "ＭＳ Ｐゴシック",
        "MS Gothic", "@IPAGothic", "@ＭＳ ゴシック", "@ms pgothic"}) {
    EXPECT_TRUE(IsFontInstalled(name)) << name;
    EXPECT_EQ(GetFontCharSet(name), SHIFTJIS_CHARSET) << name;
  }
  EXPECT_FALSE(IsFontInstalled("No Such Face"));
  // Only one "@" prefix is accepted.
  EXPECT_FALSE(IsFontInstalled("@@IPAGothic"));
  TFontInf info;
  EXPECT_FALSE(info.GetInfo("No Such Face"));
  // An unknown face still reports SHIFTJIS_CHARSET.
  EXPECT_EQ(GetFontCharSet("No Such Face"), SHIFTJIS_CHARSET);

  // Each name once; "@" faces only for faces that write an East Asian script.
  const std::vector<std::string>& names = faces.Installed().Names();
  for (std::size_t i = 0; i < names.size(); ++i) {
    // FirstOf(i) is expected to equal i for every index.
    EXPECT_EQ(faces.Installed().FirstOf(i), static_cast<int>(i)) << names[i];
    if (names[i].starts_with('@')) {
      const std::optional<std::uint8_t> charSet = faces.CharSet(names[i]);
      // These are the numbers the table above gives for Japanese, Korean, Simplified and
      // Traditional Chinese.
      EXPECT_TRUE(charSet == 128 || charSet == 129 || charSet == 134 || charSet == 136) << names[i];
    }
  }
}

}  // namespace
}  // namespace quillo
