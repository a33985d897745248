#pragma once
// The RGB palette: a colour composed from red, green and blue values in three number fields,
// each with an up and a down arrow, and a swatch above that shows the colour. A press on the
// swatch picks its colour; the owner reads PickButton and PickColor.
//
// The arrows are parts of the channel pictures, so the palette finds them by position: x 29 to
// 38, rows 34 to 39 (red up), 40 to 45 (red down), and so on 24 rows lower for green and blue.
// A press steps the value by 1 at once and every 100 ms while held on the same arrow.

#include <QImage>

#include "colors/ColorSwatch.h"
#include "colors/NumberEdit.h"
#include "widgets/Control.h"
#include "widgets/RepeatTimer.h"

namespace quillo {

class TRGBPalette : public TControl {
 public:
  // 42 x 95, black.
  explicit TRGBPalette(QWidget* parent = nullptr);

  // The channel pictures (letter and arrows), drawn at (3, 24), (3, 48) and (3, 72) with the
  // colour of their bottom-left pixel transparent. Copies are kept.
  const QImage& RPicture() const { return pictures_[0]; }
  void SetRPicture(const QImage& picture) { SetPicture(0, picture); }
  const QImage& GPicture() const { return pictures_[1]; }
  void SetGPicture(const QImage& picture) { SetPicture(1, picture); }
  const QImage& BPicture() const { return pictures_[2]; }
  void SetBPicture(const QImage& picture) { SetPicture(2, picture); }
  // The cursor over the arrows and the swatch.
  TCursor UpDownCursor() const { return upDownCursor_; }
  void SetUpDownCursor(TCursor cursor);

  TNotifyEvent OnColorClick;  // a press on the swatch, any button

  // Loads a colour into the fields (and so the swatch); PickColor becomes it.
  void SetColor(TColor color);
  // The colour the fields compose.
  TColor Composed() const;

  TColorSwatch* Swatch = nullptr;
  TNumberEdit* RedEdit = nullptr;
  TNumberEdit* GreenEdit = nullptr;
  TNumberEdit* BlueEdit = nullptr;

  TMouseButton PickButton = TMouseButton::mbLeft;  // of the last press on the swatch
  TColor PickColor = clBlack;  // of the last pick, or the colour last loaded with SetColor

  // The repeat of a held arrow (tests step it with Tick).
  TRepeatTimer& Repeat() { return repeat_; }

 protected:
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // An arrow: the channel (0 red, 1 green, 2 blue) and the step; none when step is 0.
  struct Arrow {
    int channel = 0;
    int step = 0;
    friend bool operator==(Arrow, Arrow) = default;
  };

  static Arrow ArrowAt(int x, int y);
  TNumberEdit* Field(int channel) const;
  void SetPicture(int channel, const QImage& picture);
  void ChannelChange(TNumberEdit* field);
  void StepArrow();

  QImage pictures_[3];
  QImage shown_[3];  // the pictures with their key colour made transparent, as painted
  TCursor upDownCursor_ = crDefault;
  Arrow held_;
  TRepeatTimer repeat_;
};

}  // namespace quillo
