#pragma once
// The print window's arithmetic, free of Qt so that a table test can call it.
//
// The page is measured in tenths of a millimetre ("tenths"); the preview in its own pixels;
// the printer in its pixels at the queue's resolution. The spin boxes show whole millimetres,
// and what is printed is what they show.

#include <algorithm>

namespace quillo {

// The sheet as the printer reports it, in millimetres of the page as it lies.
struct SheetMillimetres {
  double paperWidth = 0;
  double paperHeight = 0;
  double left = 0;  // the printable area
  double top = 0;
  double printableWidth = 0;
  double printableHeight = 0;
};

// The same in whole tenths, floored; the sizes are at least 1 (they are divided by), the
// offsets at least 0.
struct SheetTenths {
  int paperWidth = 1;
  int paperHeight = 1;
  int left = 0;
  int top = 0;
  int printableWidth = 1;
  int printableHeight = 1;
  friend bool operator==(const SheetTenths&, const SheetTenths&) = default;
};
SheetTenths ToTenths(const SheetMillimetres& sheet);

// A rectangle in pixels: left, top, width, height.
struct PlaceRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PlaceRect&, const PlaceRect&) = default;
};

// The longer side of the paper is 170 preview pixels.
inline constexpr double kPreviewLongSide = 170;
// Preview pixels per tenth.
double PreviewScale(const SheetTenths& sheet);

// Where the preview box goes in a group box of the given size: centred across, and 5 pixels
// below the centre downwards; `area` is its printable area in the box's own pixels.
struct PreviewPlacement {
  PlaceRect box;
  PlaceRect area;
  friend bool operator==(const PreviewPlacement&, const PreviewPlacement&) = default;
};
PreviewPlacement PlacePreview(const SheetTenths& sheet, double previewScale, int groupWidth,
                              int groupHeight);

// Printer pixels per tenth at `dpi` dots per inch.
double DeviceScale(int dpi);
// The printed size in tenths of `pixels` picture pixels at one printer pixel each. Never
// rounded: a few pixels on a fine printer are a fraction of a tenth.
double NaturalSize(int pixels, double deviceScale);

// The print width remembered between openings, in tenths; 0 for none. The stored text holds
// millimetres; a value outside the spin box's 1..9999 counts as none.
int StoredWidthTenths(int storedMillimetres);
// Printer pixels per picture pixel: from the remembered width, or 5 without one.
double InitialPrintScale(double storedWidthTenths, double naturalWidth);

// The spin boxes' ranges.
inline constexpr int kMinSize = 1;
inline constexpr int kMaxSize = 9999;
inline constexpr int kMinDistance = -999;
inline constexpr int kMaxDistance = 9999;

// Tenths as whole millimetres, rounded.
int RoundMillimetres(double tenths);
// What a size spin box shows for a natural size printed at `printScale`: whole millimetres,
// within its range. The print itself keeps the exact scale.
int PrintMillimetres(double naturalSize, double printScale);
// The print scale moved just enough that both printed sides lie within the spin boxes' range
// (1 to 9999 mm), so that the spin boxes show what prints.
double ClampPrintScale(double naturalWidth, double naturalHeight, double printScale);

// The fit buttons: the scale that makes a natural size span the printable length exactly.
double FitPrintScale(int printableTenths, double naturalSize);
// The right and bottom edge buttons: the distance in whole millimetres that puts a picture of
// `pictureTenths` against the far edge of the printable length without passing it; at least
// -999.
int FarEdgeMillimetres(int printableTenths, double pictureTenths);

// The picture's rectangle on the printer, in its pixels from the printable area's corner: the
// distances in millimetres, the picture's pixels at `printScale` printer pixels each.
PlaceRect PrintTarget(int leftMm, int topMm, int pictureWidth, int pictureHeight, double printScale,
                      double deviceScale);

}  // namespace quillo
