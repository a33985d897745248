#pragma once
// The print window's working values and what each of its controls does to them, free of Qt:
// the window's handlers pass the user's actions here and show the values that result, so a
// table test can drive the whole layout.
//
// Units: the spin boxes hold whole millimetres; the sheet is in tenths of a millimetre; the
// preview in its pixels; the printer in its pixels. The print scale is exact; the size spin
// boxes show what it gives, rounded.

#include "printing/PageLayout.h"

namespace quillo {

class TPageSetup {
 public:
  // The four spin boxes, in millimetres.
  int Width = 1;
  int Height = 1;
  int LeftBlank = 0;
  int TopBlank = 0;

  double PreviewScale = 0;           // preview pixels per tenth; 0 until the first layout
  double DeviceScale = 300 / 254.0;  // printer pixels per tenth
  double NaturalWidth = 0;           // tenths at one printer pixel per picture pixel
  double NaturalHeight = 0;
  double PrintScale = 5;  // printer pixels per picture pixel
  // The print width in tenths carried to the next layout; 0 for none. Read from the settings
  // in whole millimetres; after a layout, the exact width printed, so that a new layout on a
  // printer of the same resolution (another queue, the sheet turned) keeps the exact scale.
  double StoredWidth = 0;

  SheetTenths Sheet;
  PreviewPlacement Preview;  // the preview box in its group, and its printable area
  PlaceRect ImagePlace;      // the picture in the preview, relative to the printable area

  // The remembered values, as the settings hold them (millimetres; 0 or less for none).
  void Restore(int storedWidthMm, int leftBlankMm, int topBlankMm);

  // Lays the picture out on a sheet: the preview, the scales, and the picture at the
  // remembered width (or five printer pixels a pixel) and the current distances.
  void Layout(const SheetMillimetres& sheet, int dpi, int pictureWidth, int pictureHeight,
              int groupWidth, int groupHeight);

  // The size spin boxes: the other side follows in proportion.
  void SetWidth(int millimetres);
  void SetHeight(int millimetres);
  // The fit buttons: the printable width (height) exactly, against the left (top) edge.
  void FitWidth();
  void FitHeight();

  // The distance spin boxes.
  void SetLeftBlank(int millimetres);
  void SetTopBlank(int millimetres);
  // The edge buttons.
  void ToLeft();
  void ToTop();
  void ToRight();
  void ToBottom();
  // The picture was dragged or centred in the preview to `left`, `top` (preview pixels from
  // the printable corner): the distances follow in whole millimetres; a distance that changes
  // snaps the picture to its millimetre.
  void Moved(int left, int top);

  // The picture on the printer, in its pixels from the printable corner.
  PlaceRect Target() const;

 private:
  void ApplyScale();
  int PreviewPixels(int millimetres) const;

  int pictureWidth_ = 0;
  int pictureHeight_ = 0;
};

}  // namespace quillo
