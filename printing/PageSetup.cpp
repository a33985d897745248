/*
 * Implements TPageSetup. Layout turns the sheet, resolution and picture size into the scales, the
 * preview placement and a starting print scale. Each size control sets PrintScale and then goes
 * through ApplyScale, which clamps the scale and derives from it the preview rectangle, the
 * millimetre spin values and StoredWidth. Each distance control goes through SetLeftBlank or
 * SetTopBlank, which clamp the value and move the preview place. Layout must run first: until then
 * NaturalWidth and NaturalHeight are 0, and the size setters return without doing anything.
 */
#include "printing/PageSetup.h"

#include "imaging/NumberUtils.h"

namespace quillo {

void TPageSetup::Restore(int storedWidthMm, int leftBlankMm, int topBlankMm) {
  StoredWidth = StoredWidthTenths(storedWidthMm);
  SetLeftBlank(leftBlankMm);
  SetTopBlank(topBlankMm);
}

void TPageSetup::Layout(const SheetMillimetres& sheet, int dpi, int pictureWidth, int pictureHeight,
                        int groupWidth, int groupHeight) {
  // An empty picture is counted as one pixel each way.
  pictureWidth_ = std::max(pictureWidth, 1);
  pictureHeight_ = std::max(pictureHeight, 1);
  Sheet = ToTenths(sheet);
  PreviewScale = quillo::PreviewScale(Sheet);
  Preview = PlacePreview(Sheet, PreviewScale, groupWidth, groupHeight);
  // A resolution of 0 or less falls back to 300, the same value the DeviceScale default uses.
  DeviceScale = quillo::DeviceScale(dpi > 0 ? dpi : 300);
  NaturalWidth = NaturalSize(pictureWidth_, DeviceScale);
  NaturalHeight = NaturalSize(pictureHeight_, DeviceScale);
  PrintScale = InitialPrintScale(StoredWidth, NaturalWidth);
  ApplyScale();
  // The places are set after ApplyScale and from the millimetre distances, because PreviewScale
  // has just changed with the new sheet.
  ImagePlace.top = PreviewPixels(TopBlank);
  ImagePlace.left = PreviewPixels(LeftBlank);
}

void TPageSetup::ApplyScale() {
  PrintScale = ClampPrintScale(NaturalWidth, NaturalHeight, PrintScale);
  ImagePlace.width = RoundHalfAway(NaturalWidth * PreviewScale * PrintScale);
  ImagePlace.height = RoundHalfAway(NaturalHeight * PreviewScale * PrintScale);
  Width = PrintMillimetres(NaturalWidth, PrintScale);
  Height = PrintMillimetres(NaturalHeight, PrintScale);
  // This is the exact printed width in tenths, not the rounded Width. For example, NaturalWidth
  // 500 at scale 0.6 stores 300, so a later Layout at the same resolution gets back scale 0.6.
  StoredWidth = NaturalWidth * PrintScale;
}

void TPageSetup::SetWidth(int millimetres) {
  if (NaturalWidth <= 0) return;
  // Millimetres times 10 gives tenths, and tenths divided by tenths-at-scale-1 gives the scale.
  // For example, 120 mm on a NaturalWidth of 400 gives 1200 / 400 = 3 before clamping.
  PrintScale = std::clamp(millimetres, kMinSize, kMaxSize) * 10 / NaturalWidth;
  ApplyScale();
}

void TPageSetup::SetHeight(int millimetres) {
  if (NaturalHeight <= 0) return;
  PrintScale = std::clamp(millimetres, kMinSize, kMaxSize) * 10 / NaturalHeight;
  ApplyScale();
}

void TPageSetup::FitWidth() {
  if (NaturalWidth <= 0) return;
  PrintScale = FitPrintScale(Sheet.printableWidth, NaturalWidth);
  ApplyScale();
  // Fitting fills the whole printable width, so the picture is also moved against the left edge.
  SetLeftBlank(0);
}

void TPageSetup::FitHeight() {
  if (NaturalHeight <= 0) return;
  PrintScale = FitPrintScale(Sheet.printableHeight, NaturalHeight);
  ApplyScale();
  SetTopBlank(0);
}

int TPageSetup::PreviewPixels(int millimetres) const {
  return RoundHalfAway(PreviewScale * millimetres * 10);
}

void TPageSetup::SetLeftBlank(int millimetres) {
  LeftBlank = std::clamp(millimetres, kMinDistance, kMaxDistance);
  ImagePlace.left = PreviewPixels(LeftBlank);
}

void TPageSetup::SetTopBlank(int millimetres) {
  TopBlank = std::clamp(millimetres, kMinDistance, kMaxDistance);
  ImagePlace.top = PreviewPixels(TopBlank);
}

void TPageSetup::ToLeft() {
  SetLeftBlank(0);
}

void TPageSetup::ToTop() {
  SetTopBlank(0);
}

void TPageSetup::ToRight() {
  // The distance is worked out from the printable width and the picture's printed width in tenths.
  SetLeftBlank(FarEdgeMillimetres(Sheet.printableWidth, NaturalWidth * PrintScale));
}

void TPageSetup::ToBottom() {
  SetTopBlank(FarEdgeMillimetres(Sheet.printableHeight, NaturalHeight * PrintScale));
}

void TPageSetup::Moved(int left, int top) {
  ImagePlace.left = left;
  ImagePlace.top = top;
  // Before the first Layout, PreviewScale is 0, so only the dragged pixels are kept.
  if (PreviewScale <= 0) return;
  // Preview pixels divided by pixels per tenth gives tenths, which are rounded to millimetres. A
  // changed distance snaps the place to its millimetre; an unchanged one keeps the dragged pixels.
  const int topMm = std::clamp(RoundMillimetres(top / PreviewScale), kMinDistance, kMaxDistance);
  const int leftMm = std::clamp(RoundMillimetres(left / PreviewScale), kMinDistance, kMaxDistance);
  if (topMm != TopBlank) SetTopBlank(topMm);
  if (leftMm != LeftBlank) SetLeftBlank(leftMm);
}

PlaceRect TPageSetup::Target() const {
  return PrintTarget(LeftBlank, TopBlank, pictureWidth_, pictureHeight_, PrintScale, DeviceScale);
}

}  // namespace quillo
