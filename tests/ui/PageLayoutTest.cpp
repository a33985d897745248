// The print window's arithmetic: sheet, preview, scales and the fit and edge buttons.

#include "printing/PageLayout.h"

#include <gtest/gtest.h>

namespace quillo {
namespace {

// A4 with margins of 6.35 mm across and 12.7 mm at the top, 6.35 mm at the bottom.
const SheetMillimetres kA4{210, 297, 6.35, 12.7, 197.3, 277.95};

TEST(PageLayout, SheetInTenthsFloorsAndKeepsSizesAboveZero) {
  EXPECT_EQ(ToTenths(kA4), (SheetTenths{2100, 2970, 63, 127, 1973, 2779}));
  EXPECT_EQ(ToTenths({215.9, 279.4, 0, 0, 215.9, 279.4}),
            (SheetTenths{2159, 2794, 0, 0, 2159, 2794}));
  EXPECT_EQ(ToTenths({0, 0, -1, -1, 0, 0}), (SheetTenths{1, 1, 0, 0, 1, 1}));
}

TEST(PageLayout, PreviewOfA4InThePreviewGroup) {
  const SheetTenths a4 = ToTenths(kA4);
  const double scale = PreviewScale(a4);
  EXPECT_DOUBLE_EQ(scale, 170.0 / 2970);
  const PreviewPlacement p = PlacePreview(a4, scale, 227, 200);
  EXPECT_EQ(p.box, (PlaceRect{53, 20, 120, 170}));
  EXPECT_EQ(p.area, (PlaceRect{4, 7, 113, 159}));
}

TEST(PageLayout, LandscapeSwapsThePreviewsProportions) {
  const SheetTenths landscape = ToTenths({297, 210, 6.35, 6.35, 277.95, 197.3});
  const PreviewPlacement p = PlacePreview(landscape, PreviewScale(landscape), 227, 200);
  EXPECT_EQ(p.box, (PlaceRect{28, 45, 170, 120}));
}

TEST(PageLayout, PrintScaleFromTheRememberedWidth) {
  struct Case {
    const char* name;
    int storedMm;
    double naturalWidth;
    double printScale;
  };
  const Case cases[] = {
      {"nothing remembered", 0, 250, 5},
      {"100 mm over 250 tenths", 100, 250, 4},
      {"negative counts as none", -50, 250, 5},
      {"beyond the spin box counts as none", 100000, 250, 5},
      {"largest the spin box holds", 9999, 99990, 1},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(InitialPrintScale(StoredWidthTenths(c.storedMm), c.naturalWidth), c.printScale)
        << c.name;
  }
}

TEST(PageLayout, NaturalSizeIsNeverRoundedAway) {
  // 120 pixels at 300 dpi: 101.6 tenths; five printer pixels each make 50.8 mm.
  const double natural = NaturalSize(120, DeviceScale(300));
  EXPECT_NEAR(natural, 101.6, 1e-9);
  EXPECT_EQ(PrintMillimetres(natural, 5), 51);
  // 16 x 10 pixels at 1200 dpi keep their proportions.
  const double w = NaturalSize(16, DeviceScale(1200));
  const double h = NaturalSize(10, DeviceScale(1200));
  EXPECT_DOUBLE_EQ(w / h, 1.6);
  // One pixel at 1200 dpi is a fraction of a tenth, not zero.
  EXPECT_GT(NaturalSize(1, DeviceScale(1200)), 0.2);
}

TEST(PageLayout, PrintScaleKeepsTheSpinBoxesInRange) {
  // A 1 x 1 picture at 1200 dpi planned at 5 printer pixels: 0.1 mm, raised to 1 mm.
  const double one = NaturalSize(1, DeviceScale(1200));
  EXPECT_NEAR(ClampPrintScale(one, one, 5) * one, 10, 1e-9);
  // Too large for 9999 mm: lowered to it.
  EXPECT_NEAR(ClampPrintScale(1000, 10, 500) * 1000, 99990, 1e-9);
  // Within range: unchanged.
  EXPECT_DOUBLE_EQ(ClampPrintScale(101.6, 84.7, 5), 5);
}

TEST(PageLayout, FitAndEdgeButtons) {
  // Fit: the whole printable length, exactly.
  EXPECT_DOUBLE_EQ(FitPrintScale(1973, 101.6) * 101.6, 1973);
  // Right and bottom edges: the last whole millimetre that does not pass the edge.
  struct Case {
    const char* name;
    int printable;
    double picture;
    int distance;
  };
  const Case cases[] = {
      {"narrower picture", 1973, 508, 146},
      {"flush", 1970, 500, 147},
      {"wider than the area", 1973, 2508, -54},
      {"far wider: clamped", 1973, 200000, -999},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FarEdgeMillimetres(c.printable, c.picture), c.distance) << c.name;
    if (c.distance > -999) {
      EXPECT_LE(c.distance * 10 + c.picture, c.printable) << c.name;
    }
  }
}

TEST(PageLayout, PrintTargetInPrinterPixels) {
  // 10 mm and 5 mm at 300 dpi, a 120 x 80 picture at five printer pixels a pixel.
  EXPECT_EQ(PrintTarget(10, 5, 120, 80, 5, DeviceScale(300)), (PlaceRect{118, 59, 600, 400}));
  EXPECT_EQ(PrintTarget(-3, 0, 1, 1, 47.24, DeviceScale(1200)), (PlaceRect{-142, 0, 47, 47}));
}

}  // namespace
}  // namespace quillo
