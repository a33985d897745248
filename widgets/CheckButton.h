#pragma once
// The lamp check button: a round lamp on the left whose dark dot lights up when checked, and a
// body to its right that may carry a small picture (zoom, eraser size, transparency, marker pen,
// frame only, portrait and landscape).

#include <cstdint>

#include <QImage>

#include "widgets/Control.h"

namespace quillo {

enum class TColorType : std::uint8_t { ctGreen, ctOrange };
// bsA: the body is as high as the control; bsB: a narrower band, rows 6 to 18.
enum class TBodyStyle : std::uint8_t { bsA, bsB };

class TCheckButton : public TControl {
 public:
  // Green, body style A, unchecked, 37 x 21.
  explicit TCheckButton(QWidget* parent = nullptr);

  TColorType Color() const { return color_; }
  void SetColor(TColorType color);
  TBodyStyle Style() const { return style_; }
  void SetStyle(TBodyStyle style);
  // A new state is stored and shown, and fires OnChange.
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  // The picture on the body (a copy is kept).
  const QImage& Picture() const { return picture_; }
  void SetPicture(const QImage& picture);

  TNotifyEvent OnChange;

  // Where the lamp's dot lies: the 5 x 5 indicator.
  static constexpr int kDotLeft = 5;
  static constexpr int kDotTop = 8;

 protected:
  // A click turns the check over, then reports the click.
  void Click() override;
  void paintEvent(QPaintEvent* event) override;

 private:
  TColorType color_ = TColorType::ctGreen;
  TBodyStyle style_ = TBodyStyle::bsA;
  bool checked_ = false;
  QImage picture_;
};

}  // namespace quillo
