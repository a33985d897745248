// The recent-colours palette: adding colours, picking, keeping a colour by dragging, and the
// colours in the settings.

#include "colors/LatestColorPalette.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/Registry.h"
#include "tests/support/TempDir.h"
#include "tests/ui/WidgetFixture.h"

namespace quillo {
namespace {

// The settings section every scene and test here reads and writes.
constexpr char kSection[] = "\\Software\\Quillo\\Paint\\Colors";
// The numbers stored in the settings show red in the low byte: kRed is written as "255", kBlue as
// "16711680" and kGreen as "65280".
constexpr TColor kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 255, 0);

struct LatestScene : test::Host {
  // Declared before palette, so the isolated settings are in place when the palette is created in
  // the next member's initialiser.
  test::ScopedSettings settings;
  TLatestColorPalette* palette = Add<TLatestColorPalette>();
  std::string log;
  LatestScene() {
    palette->SetSection(kSection);
    // Each callback appends a word to log, so a test can check which ones fired and in what order
    // by comparing strings.
    palette->OnColorsClick = [this] { log += "click "; };
    palette->OnColorsMove = [this] { log += "move "; };
  }
  // The palette saves as it goes: while the test's settings are still in place.
  ~LatestScene() { delete palette; }
  TColor Recent(int slot) const { return palette->RecentSlots[std::size_t(slot)]->Color(); }
  TColor Kept(int slot) const { return palette->KeepSlots[std::size_t(slot)]->Color(); }
  // A point of another swatch, in the pixels of `from`.
  static QPoint At(const QWidget* from, const QWidget* to) {
    // Maps point (4, 4) of `to` through global coordinates into `from`, so mouse events sent to
    // the pressed swatch can land over another swatch.
    return from->mapFromGlobal(to->mapToGlobal(QPoint(4, 4)));
  }
};

TEST(LatestColorPalette, ANewColourGoesFirstAndAKnownOneChangesNothing) {
  LatestScene s;
  // A fresh palette has 35 recent and 10 kept slots, all white.
  for (int i = 0; i < 35; ++i) EXPECT_EQ(s.Recent(i), clWhite);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(s.Kept(i), clWhite);
  s.palette->AddColor(kRed);
  s.palette->AddColor(kBlue);
  // Adding red again while it is already listed leaves blue first and red second.
  s.palette->AddColor(kRed);
  EXPECT_EQ(s.Recent(0), kBlue);
  EXPECT_EQ(s.Recent(1), kRed);
  EXPECT_EQ(s.Recent(2), clWhite);

  // With 35 colours in the list, the 36th pushes the oldest out of the last slot.
  for (int i = 0; i < 33; ++i) s.palette->AddColor(RGB(1, 2, std::uint8_t(i)));
  EXPECT_EQ(s.Recent(33), kBlue);
  EXPECT_EQ(s.Recent(34), kRed);
  s.palette->AddColor(kGreen);
  EXPECT_EQ(s.Recent(0), kGreen);
  // The last of the 33, RGB(1, 2, 32), sits right after green; red has been pushed out.
  EXPECT_EQ(s.Recent(1), RGB(1, 2, 32));
  EXPECT_EQ(s.Recent(34), kBlue);
}

TEST(LatestColorPalette, SwatchesSitInTheirGrid) {
  LatestScene s;
  EXPECT_EQ(s.palette->size(), QSize(42, 95));
  // Swatches are 8x8 on an 8-pixel pitch, five to a row: slot 7 is column 2, row 1, at (1 + 16, 11
  // + 8), and slot 34 is column 4, row 6, at (33, 59). The kept slots make two rows starting at y
  // 79.
  EXPECT_EQ(s.palette->RecentSlots[0]->geometry(), QRect(1, 11, 8, 8));
  EXPECT_EQ(s.palette->RecentSlots[7]->geometry(), QRect(17, 19, 8, 8));
  EXPECT_EQ(s.palette->RecentSlots[34]->geometry(), QRect(33, 59, 8, 8));
  EXPECT_EQ(s.palette->KeepSlots[0]->geometry(), QRect(1, 79, 8, 8));
  EXPECT_EQ(s.palette->KeepSlots[9]->geometry(), QRect(33, 87, 8, 8));
  s.palette->AddColor(kBlue);
  const QImage face = s.Grab(*s.palette->RecentSlots[0]);
  EXPECT_EQ(face.pixel(3, 3), qRgb(0, 0, 255));
  EXPECT_NE(face.pixel(0, 0), qRgb(0, 0, 255));  // the sunken bevel
}

TEST(LatestColorPalette, PickingASwatchReportsItsColourWithoutReordering) {
  LatestScene s;
  // Re-adding the picked colour changes nothing because it is already listed, which lets the test
  // show that a pick does not reorder.
  s.palette->OnColorsClick = [&] {
    s.log += "click ";
    s.palette->AddColor(s.palette->PickColor);  // as the main window does
  };
  s.palette->AddColor(kRed);
  s.palette->AddColor(kBlue);
  TColorSwatch* red = s.palette->RecentSlots[1];
  test::Click(red, {4, 4}, Qt::RightButton);
  EXPECT_EQ(s.log, "click ");
  EXPECT_EQ(s.palette->PickButton, TMouseButton::mbRight);
  EXPECT_EQ(s.palette->PickColor, kRed);
  EXPECT_EQ(s.Recent(0), kBlue);
  EXPECT_EQ(s.Recent(1), kRed);
  // A move without a button updates PickColor and fires the move callback only.
  test::Move(s.palette->RecentSlots[0], {3, 3});
  EXPECT_EQ(s.palette->PickColor, kBlue);
  EXPECT_EQ(s.log, "click move ");
}

TEST(LatestColorPalette, DraggingARecentSwatchOntoAKeptOneCopiesItsColour) {
  LatestScene s;
  s.palette->AddColor(kRed);
  s.palette->AddColor(kBlue);  // slot 0 blue, slot 1 red
  TColorSwatch* red = s.palette->RecentSlots[1];
  TColorSwatch* kept = s.palette->KeepSlots[2];
  test::Press(red, {4, 4});
  // Passing over blue on the way changes nothing; only the drop target counts.
  test::Move(red, LatestScene::At(red, s.palette->RecentSlots[0]));  // over blue on the way
  test::Move(red, LatestScene::At(red, kept));
  test::Release(red, LatestScene::At(red, kept));
  EXPECT_EQ(s.Kept(2), kRed);
  // The dragged colour stays in its recent slot as well.
  EXPECT_EQ(s.Recent(1), kRed);

  // A kept swatch cannot be dragged; a recent one moved less than 3 pixels is not dragged.
  test::Press(kept, {4, 4});
  test::Move(kept, LatestScene::At(kept, s.palette->KeepSlots[3]));
  test::Release(kept, LatestScene::At(kept, s.palette->KeepSlots[3]));
  EXPECT_EQ(s.Kept(3), clWhite);
  TColorSwatch* blue = s.palette->RecentSlots[0];
  test::Press(blue, {4, 4});
  // Two pixels is under the 3-pixel threshold, so no drag is left pending.
  test::Move(blue, {6, 4});
  test::Release(blue, {6, 4});
  EXPECT_FALSE(blue->DragPending());
  // A recent swatch dropped on another recent one changes nothing.
  test::Press(blue, {4, 4});
  // Pressed and released over recent slot 4 with no move in between.
  test::Release(blue, LatestScene::At(blue, s.palette->RecentSlots[4]));
  EXPECT_EQ(s.Recent(4), clWhite);
}

TEST(LatestColorPalette, LoadsStoredColoursAndWhiteForAnythingElse) {
  LatestScene s;
  const struct {
    const char* name;
    const char* stored;
    TColor color;
  } cases[] = {{"LC0", "255", kRed},         {"LC1", "abc", clWhite}, {"LC2", "-1", clWhite},
               {"LC3", "16777216", clWhite}, {"LC4", "0", clBlack},   {"KC0", "16711680", kBlue},
               {"KC1", "", clWhite},         {"kc2", "65280", kGreen}};  // names in any case
  for (const auto& c : cases) WriteRegString(kSection, c.name, c.stored);
  // Green is added first, so the check of slot 5 shows that loading sets slots with no stored
  // value to white rather than leaving them as they were.
  s.palette->AddColor(kGreen);
  s.palette->LoadColors();
  for (const auto& c : cases) {
    // The first letter picks recent or kept in either case; the third character is the slot
    // number, one digit.
    const bool recent = c.name[0] == 'L' || c.name[0] == 'l';
    const int slot = c.name[2] - '0';
    EXPECT_EQ(recent ? s.Recent(slot) : s.Kept(slot), c.color) << c.name << "=" << c.stored;
  }
  EXPECT_EQ(s.Recent(5), clWhite);  // missing
}

TEST(LatestColorPalette, TheColoursSurviveThePaletteInOneWrite) {
  test::ScopedSettings settings;
  {
    TLatestColorPalette palette;
    palette.SetSection(kSection);
    palette.AddColor(kRed);
    palette.KeepSlots[9]->SetColor(kBlue);
  }  // saved as it goes
  EXPECT_EQ(ReadRegString(kSection, "LC0"), "255");
  // Untouched slots are stored too, as white's "16777215".
  EXPECT_EQ(ReadRegString(kSection, "LC34"), "16777215");
  EXPECT_EQ(ReadRegString(kSection, "KC0"), "16777215");

  // Saved by its owner, a palette does not write again when it goes.
  {
    TLatestColorPalette palette;
    palette.SetSection(kSection);
    palette.LoadColors();
    EXPECT_EQ(palette.RecentSlots[0]->Color(), kRed);
    palette.SaveColors();
    // Written after the explicit save; it is still there after destruction, so the destructor does
    // not save again.
    WriteRegString(kSection, "LC0", "7");
  }
  EXPECT_EQ(ReadRegString(kSection, "LC0"), "7");
}

TEST(LatestColorPalette, AnEmptySectionKeepsTheColoursNowhere) {
  test::ScopedSettings settings;
  {
    TLatestColorPalette palette;
    palette.AddColor(kRed);
    palette.LoadColors();
    EXPECT_EQ(palette.RecentSlots[0]->Color(), kRed);
    palette.SaveColors();
  }
  // Without a section, neither load nor save touches the settings, and the settings file is never
  // created.
  EXPECT_FALSE(std::filesystem::exists(RegistryFilePath()));
}

TEST(LatestColorPalette, AnUnwritableSettingsFileFailsTheSaveButNotTheDestruction) {
  test::ScopedSettings settings;
  WriteRegString(kSection, "LC0", "5");
  // The file's bytes after one write, to compare with after the failing saves.
  const std::string before = test::ReadFileBytes(RegistryFilePath());
  test::TempDir other;
  const std::filesystem::path blocker = other / "not-a-folder";
  // XDG_CONFIG_HOME is pointed at a plain file, so no settings folder can be made below it.
  test::WriteFileBytes(blocker, "x");
  ::setenv("XDG_CONFIG_HOME", blocker.c_str(), 1);
  {
    TLatestColorPalette palette;
    palette.SetSection(kSection);
    palette.AddColor(kRed);
    EXPECT_THROW(palette.SaveColors(), RegistryError);
  }  // tries again, quietly
  ::setenv("XDG_CONFIG_HOME", settings.ConfigHome().c_str(), 1);
  // Restoring the environment first makes RegistryFilePath name the original file, which neither
  // save attempt changed.
  EXPECT_EQ(test::ReadFileBytes(RegistryFilePath()), before);
}

}  // namespace
}  // namespace quillo
