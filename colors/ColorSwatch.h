#pragma once
// A swatch of the RGB and recent-colours palettes: a small panel of one colour inside a sunken
// one-pixel bevel.

#include "platform/Color.h"
#include "widgets/Control.h"

namespace quillo {

class TColorSwatch : public TControl {
 public:
  explicit TColorSwatch(QWidget* parent = nullptr) : TControl(parent) {}

  TColor Color() const { return color_; }
  void SetColor(TColor color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TColor color_ = clBlack;
};

}  // namespace quillo
