/*
 * Converts the print window's measures from the printer's millimetres to floored tenths, then to
 * preview pixels, printer pixels and the whole millimetres the spin boxes show. ToTenths is
 * applied once to the sheet. PreviewScale and PlacePreview size the preview from the result.
 * DeviceScale and NaturalSize give the picture's printed size at one printer pixel per picture
 * pixel. The scale, spin-box and edge functions turn that into millimetres, and PrintTarget turns
 * it into printer pixels.
 */
#include "printing/PageLayout.h"

#include <cmath>

#include "imaging/NumberUtils.h"

namespace quillo {
namespace {

// Floors millimetres to tenths; a hair of slack keeps 210.0 mm from flooring to 2099.
int FloorTenths(double millimetres) {
  return static_cast<int>(std::floor(millimetres * 10 + 1e-6));
}

}  // namespace

SheetTenths ToTenths(const SheetMillimetres& sheet) {
  SheetTenths t;
  t.paperWidth = std::max(FloorTenths(sheet.paperWidth), 1);
  t.paperHeight = std::max(FloorTenths(sheet.paperHeight), 1);
  t.left = std::max(FloorTenths(sheet.left), 0);
  t.top = std::max(FloorTenths(sheet.top), 0);
  t.printableWidth = std::max(FloorTenths(sheet.printableWidth), 1);
  t.printableHeight = std::max(FloorTenths(sheet.printableHeight), 1);
  return t;
}

double PreviewScale(const SheetTenths& sheet) {
  // For a sheet of 2100 by 2970 tenths the scale is 170 / 2970, about 0.0572 preview pixels per
  // tenth.
  return kPreviewLongSide / std::max(sheet.paperWidth, sheet.paperHeight);
}

PreviewPlacement PlacePreview(const SheetTenths& sheet, double previewScale, int groupWidth,
                              int groupHeight) {
  PreviewPlacement p;
  p.box.width = RoundHalfAway(sheet.paperWidth * previewScale);
  p.box.height = RoundHalfAway(sheet.paperHeight * previewScale);
  p.box.left = (groupWidth - p.box.width) / 2;
  // For a 227 by 200 group and a 120 by 170 box, left is (227 - 120) / 2 = 53 and top is (200 -
  // 170) / 2 + 5 = 20.
  p.box.top = (groupHeight - p.box.height) / 2 + 5;
  p.area.left = RoundHalfAway(sheet.left * previewScale);
  p.area.top = RoundHalfAway(sheet.top * previewScale);
  p.area.width = RoundHalfAway(sheet.printableWidth * previewScale);
  p.area.height = RoundHalfAway(sheet.printableHeight * previewScale);
  return p;
}

double DeviceScale(int dpi) {
  // An inch is 254 tenths, so 600 dpi gives 600 / 254, about 2.36 printer pixels per tenth.
  return dpi / 254.0;
}

double NaturalSize(int pixels, double deviceScale) {
  return pixels / deviceScale;
}

int StoredWidthTenths(int storedMillimetres) {
  if (storedMillimetres < kMinSize || storedMillimetres > kMaxSize) return 0;
  return storedMillimetres * 10;
}

double InitialPrintScale(double storedWidthTenths, double naturalWidth) {
  // A missing or non-positive width, on either side, falls back to the scale 5.
  if (storedWidthTenths <= 0 || naturalWidth <= 0) return 5;
  return storedWidthTenths / naturalWidth;
}

int RoundMillimetres(double tenths) {
  // Far outside any spin box's range: clamp before converting, so nothing overflows.
  return RoundHalfAway(std::clamp(tenths / 10, -1e9, 1e9));
}

int PrintMillimetres(double naturalSize, double printScale) {
  return std::clamp(RoundMillimetres(naturalSize * printScale), kMinSize, kMaxSize);
}

double ClampPrintScale(double naturalWidth, double naturalHeight, double printScale) {
  const double smaller = std::min(naturalWidth, naturalHeight);
  const double larger = std::max(naturalWidth, naturalHeight);
  if (smaller <= 0) return printScale;
  // The largest bound wins when a very long, thin picture cannot meet both.
  const double lowest = kMinSize * 10 / smaller;
  // For natural sides 1 and 100000 tenths, lowest is 10 and highest is 0.9999, and the min taken
  // last returns 0.9999.
  const double highest = kMaxSize * 10 / larger;
  return std::min(std::max(printScale, lowest), highest);
}

double FitPrintScale(int printableTenths, double naturalSize) {
  return naturalSize > 0 ? printableTenths / naturalSize : 5;
}

int FarEdgeMillimetres(int printableTenths, double pictureTenths) {
  // For 1900 printable tenths and a picture of 1234.5 tenths, (1900 - 1234.5) / 10 = 66.55 floors
  // to 66 mm, and the picture ends at 1894.5.
  const double millimetres = std::floor((printableTenths - pictureTenths) / 10 + 1e-9);
  return static_cast<int>(std::clamp<double>(millimetres, kMinDistance, kMaxDistance));
}

PlaceRect PrintTarget(int leftMm, int topMm, int pictureWidth, int pictureHeight, double printScale,
                      double deviceScale) {
  // Distances go from millimetres to tenths to printer pixels; sizes are picture pixels times
  // printScale, each rounded on its own.
  return {RoundHalfAway(leftMm * 10 * deviceScale), RoundHalfAway(topMm * 10 * deviceScale),
          RoundHalfAway(pictureWidth * printScale), RoundHalfAway(pictureHeight * printScale)};
}

}  // namespace quillo
