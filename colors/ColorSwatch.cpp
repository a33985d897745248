/*
 * Paints by filling a control-sized bitmap with the colour and drawing the sunken bevel over its
 * edge, then copies it to the widget.
 */
#include "colors/ColorSwatch.h"

#include <QPainter>

#include "platform/qt/BitmapImage.h"
#include "widgets/ControlFace.h"

namespace quillo {

void TColorSwatch::SetColor(TColor color) {
  // An unchanged colour skips the repaint.
  if (color == color_) return;
  color_ = color;
  update();
}

void TColorSwatch::paintEvent(QPaintEvent*) {
  Bitmap face = Bitmap::Filled(std::max(width(), 1), std::max(height(), 1), color_);
  Surface canvas(face);
  DrawSunkenBevel(canvas, {0, 0, width(), height()}, ButtonShadow(*this), ButtonHighlight(*this));
  QPainter(this).drawImage(0, 0, ImageView(face));
}

}  // namespace quillo
