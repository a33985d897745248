/*
 * Paints the stored picture unscaled at the top-left; a null picture paints nothing.
 */
#include "widgets/Image.h"

#include <QPainter>

namespace quillo {

void TImage::paintEvent(QPaintEvent*) {
  if (!picture_.isNull()) QPainter(this).drawImage(0, 0, picture_);
}

}  // namespace quillo
