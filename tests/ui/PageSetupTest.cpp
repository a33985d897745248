// The print window's working values driven as its controls drive them.

#include "printing/PageSetup.h"

#include <gtest/gtest.h>

#include "imaging/NumberUtils.h"

namespace quillo {
namespace {

// A4 with margins of 6.35 mm across and at the bottom, 12.7 mm at the top.
const SheetMillimetres kA4{210, 297, 6.35, 12.7, 197.3, 277.95};
const SheetMillimetres kA4Landscape{297, 210, 6.35, 6.35, 277.95, 197.3};

// The print window's preview group is 227 x 200.
TPageSetup LaidOut(const SheetMillimetres& sheet, int dpi, int width, int height,
                   const char* storedWidth = "Error", int left = 0, int top = 0) {
  TPageSetup setup;
  setup.Restore(TextToInt(storedWidth), left, top);
  setup.Layout(sheet, dpi, width, height, 227, 200);
  return setup;
}

TEST(PageSetup, FirstLayoutPrintsFivePrinterPixelsAPixel) {
  const TPageSetup s = LaidOut(kA4, 300, 120, 80);
  EXPECT_DOUBLE_EQ(s.PrintScale, 5);
  EXPECT_EQ(s.Width, 51);   // 50.8 mm
  EXPECT_EQ(s.Height, 34);  // 33.9 mm
  EXPECT_EQ(s.LeftBlank, 0);
  EXPECT_EQ(s.TopBlank, 0);
  EXPECT_EQ(s.Target(), (PlaceRect{0, 0, 600, 400}));
  EXPECT_EQ(s.Preview.box, (PlaceRect{53, 20, 120, 170}));
  EXPECT_EQ(s.Preview.area, (PlaceRect{4, 7, 113, 159}));
  EXPECT_EQ(s.ImagePlace, (PlaceRect{0, 0, 29, 19}));
}

TEST(PageSetup, RememberedWidthSetsTheScale) {
  struct Case {
    const char* name;
    const char* stored;
    double printScale;
    int width;
  };
  // At 254 dpi a printer pixel is a tenth: 250 pixels are 250 tenths.
  const Case cases[] = {
      {"100 mm over 250 tenths", "100", 4, 100},
      {"negative", "-50", 5, 125},
      {"not a number", "abc", 5, 125},
      {"beyond 9999 mm", "100000", 5, 125},
  };
  for (const Case& c : cases) {
    const TPageSetup s = LaidOut(kA4, 254, 250, 100, c.stored);
    EXPECT_DOUBLE_EQ(s.PrintScale, c.printScale) << c.name;
    EXPECT_EQ(s.Width, c.width) << c.name;
    EXPECT_EQ(s.Height, c.width * 2 / 5) << c.name;
  }
}

TEST(PageSetup, SizeSpinBoxesKeepTheProportions) {
  TPageSetup s = LaidOut(kA4, 300, 120, 80);
  s.SetWidth(90);
  EXPECT_EQ(s.Width, 90);
  EXPECT_EQ(s.Height, 60);
  EXPECT_DOUBLE_EQ(s.StoredWidth, 900);
  s.SetHeight(100);
  EXPECT_EQ(s.Width, 150);
  EXPECT_EQ(s.Target().width, RoundHalfAway(1500 * s.DeviceScale));
  // Stepping one millimetre at a time never drifts: the scale stays exact.
  for (int w = 150; w > 140; --w) s.SetWidth(w);
  EXPECT_EQ(s.Height, 94);  // 140 * 2 / 3 = 93.3
}

TEST(PageSetup, FitButtonsSpanThePrintableAreaExactly) {
  TPageSetup s = LaidOut(kA4, 300, 120, 80, "0", 20, 30);
  s.FitWidth();
  EXPECT_EQ(s.LeftBlank, 0);
  EXPECT_EQ(s.TopBlank, 30);
  EXPECT_EQ(s.Target().width, RoundHalfAway(1973 * s.DeviceScale));
  EXPECT_EQ(s.ImagePlace.width, s.Preview.area.width);
  EXPECT_EQ(s.Width, 197);
  s.FitHeight();
  EXPECT_EQ(s.TopBlank, 0);
  EXPECT_EQ(s.Target().height, RoundHalfAway(2779 * s.DeviceScale));
  EXPECT_EQ(s.ImagePlace.height, s.Preview.area.height);
}

TEST(PageSetup, EdgeButtonsStayInsideTheFarEdge) {
  TPageSetup s = LaidOut(kA4, 300, 120, 80, "0", 20, 30);
  s.ToRight();
  EXPECT_EQ(s.LeftBlank, 146);  // (1973 - 508) / 10, floored
  s.ToBottom();
  EXPECT_EQ(s.TopBlank, 244);  // (2779 - 338.7) / 10, floored
  EXPECT_LE(s.Target().left + s.Target().width, RoundHalfAway(1973 * s.DeviceScale));
  s.ToLeft();
  s.ToTop();
  EXPECT_EQ(s.Target().left, 0);
  EXPECT_EQ(s.Target().top, 0);
  // Wider than the printable area: a negative distance, down to -999.
  s.SetWidth(300);
  s.ToRight();
  EXPECT_EQ(s.LeftBlank, -103);
  s.SetWidth(9999);
  s.ToRight();
  EXPECT_EQ(s.LeftBlank, -999);
}

TEST(PageSetup, DraggingSetsTheDistancesAndSnapsToTheMillimetre) {
  TPageSetup s = LaidOut(kA4, 300, 120, 80);
  s.Moved(10, 3);  // 17.5 mm, 5.2 mm
  EXPECT_EQ(s.LeftBlank, 17);
  EXPECT_EQ(s.TopBlank, 5);
  EXPECT_EQ(s.ImagePlace.left, 10);  // 17 mm is 9.7 preview pixels
  EXPECT_EQ(s.ImagePlace.top, 3);
  s.Moved(-40, 200);
  EXPECT_EQ(s.LeftBlank, -70);
  EXPECT_EQ(s.TopBlank, 349);
}

TEST(PageSetup, LandscapeKeepsThePrintWidth) {
  TPageSetup s = LaidOut(kA4, 300, 120, 80);
  s.SetWidth(120);
  s.Layout(kA4Landscape, 300, 120, 80, 227, 200);
  EXPECT_EQ(s.Width, 120);
  EXPECT_EQ(s.Preview.box, (PlaceRect{28, 45, 170, 120}));
}

// A new layout (the sheet turned, another queue) keeps the width printed, not the rounded
// millimetres the spin box shows: on the same resolution the scale stays exactly what it was.
TEST(PageSetup, ANewLayoutKeepsTheExactWidth) {
  TPageSetup s = LaidOut(kA4, 300, 120, 80);  // 50.8 mm, shown as 51
  s.Layout(kA4Landscape, 300, 120, 80, 227, 200);
  EXPECT_DOUBLE_EQ(s.PrintScale, 5);
  EXPECT_EQ(s.Target().width, 600);
  s.Layout(kA4, 600, 120, 80, 227, 200);
  EXPECT_DOUBLE_EQ(s.PrintScale, 10);
  EXPECT_EQ(s.Width, 51);
  EXPECT_EQ(s.Target().width, 1200);
}

TEST(PageSetup, TinyAndHugePicturesStayWithinTheSpinBoxes) {
  // One pixel on a 1200-dpi queue: planned at 0.1 mm, raised to the 1 mm the spin box shows.
  const TPageSetup tiny = LaidOut(kA4, 1200, 1, 1);
  EXPECT_EQ(tiny.Width, 1);
  EXPECT_EQ(tiny.Height, 1);
  EXPECT_EQ(tiny.Target(), (PlaceRect{0, 0, 47, 47}));
  // 9999 mm wide at most, however long the picture.
  TPageSetup huge = LaidOut(kA4, 300, 60000, 10);
  huge.SetHeight(100);
  EXPECT_EQ(huge.Width, 9999);
  EXPECT_EQ(huge.Target().width, RoundHalfAway(99990 * huge.DeviceScale));
}

}  // namespace
}  // namespace quillo
