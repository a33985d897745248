/*
 * Implements the two picture buttons. Their setters store a copy or a new value, skip values that
 * compare equal, and ask for a repaint; painting reads only the stored state. A TImageButton click
 * moves Down through SetDown according to Style, firing OnChange before the base click is
 * reported. TEasyButton paints a rounded face into an off-screen image, lays the centred art,
 * picture or caption over it, and copies that image to the control in one draw.
 */
#include "widgets/ImageButton.h"

#include <QFontMetrics>
#include <QPainter>

#include "widgets/ControlFace.h"

namespace quillo {
namespace {

// Writes `text` in the control's font with its top-left corner at (x, y), background clear.
void WriteText(QPainter& painter, const QWidget& control, int x, int y, const QString& text) {
  painter.setFont(control.font());
  painter.setPen(ToQColor(FontColor(control)));
  // drawText takes the baseline, so the font's ascent is added to make (x, y) the text's top-left
  // corner.
  painter.drawText(x, y + QFontMetrics(control.font()).ascent(), text);
}

}  // namespace

TImageButton::TImageButton(QWidget* parent) : TControl(parent) {
  resize(23, 23);
}

void TImageButton::SetDown(bool down) {
  // An unchanged state returns here, so OnChange fires only on a real change; clicking an
  // isClickDown button that is already down fires nothing.
  if (down == down_) return;
  down_ = down;
  update();
  if (OnChange) OnChange();
}

void TImageButton::SetPicUp(const QImage& picture) {
  // copy() gives the button its own pixels, so later changes to the caller's image do not reach
  // it.
  picUp_ = picture.copy();
  update();
}

void TImageButton::SetPicDown(const QImage& picture) {
  picDown_ = picture.copy();
  update();
}

void TImageButton::SetCaption(const QString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  update();
}

const QImage& TImageButton::ShownPicture() const {
  // A missing PicDown falls back to PicUp, so a button with a single picture still shows it while
  // down.
  return down_ && !picDown_.isNull() ? picDown_ : picUp_;
}

void TImageButton::Click() {
  switch (style_) {
    case TImgBtnStyle::isAlwaysUp:
      SetDown(false);
      break;
    case TImgBtnStyle::isClickDown:
      SetDown(true);
      break;
    case TImgBtnStyle::isUpAndDown:
      SetDown(!down_);
      break;
  }
  // Down is updated before the base click is reported, so click handlers see the new state.
  TControl::Click();
}

void TImageButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QImage& shown = ShownPicture();
  if (!shown.isNull()) {
    painter.drawImage(0, 0, TransparentPicture(shown));
  } else if (!caption_.isEmpty()) {
    // The caption is written only when there is no picture to show.
    painter.setClipRect(rect());
    WriteText(painter, *this, 0, 0, caption_);
  }
}

TEasyButton::TEasyButton(QWidget* parent) : TControl(parent) {
  resize(82, 17);
}

void TEasyButton::SetPicture(const QImage& picture) {
  picture_ = picture.copy();
  update();
}

void TEasyButton::SetCaption(const QString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  update();
}

void TEasyButton::SetButtonType(TButtonType type) {
  if (type == buttonType_) return;
  buttonType_ = type;
  update();
}

void TEasyButton::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  update();
}

TColor TEasyButton::FaceColor() const {
  switch (buttonType_) {
    case TButtonType::btOK:
      // The three dialog types have fixed face colours; btNon breaks out of the switch and uses
      // Color.
      return RGB(0, 66, 132);
    case TButtonType::btCancel:
      return RGB(148, 0, 0);
    case TButtonType::btHelp:
      return RGB(0, 96, 0);
    case TButtonType::btNon:
      break;
  }
  return color_;
}

void TEasyButton::paintEvent(QPaintEvent*) {
  const TColor faceColor = FaceColor();
  TFace face(width(), height(), UnusedColor(kCornerColor, {faceColor}));
  face.Canvas.pen = {faceColor, 1, PenMode::pmCopy, PenStyle::psSolid};
  face.Canvas.brush = {faceColor, BrushStyle::bsSolid};
  // A 20 by 20 corner ellipse rounds all four corners of the face, leaving the corners in the
  // background colour given to TFace.
  face.Canvas.RoundRect(0, 0, width(), height(), 20, 20);
  QImage image = face.Image();

  // This painter draws on the off-screen image, not the widget, so the face and its content reach
  // the screen in a single draw.
  QPainter painter(&image);
  QImage content;
  switch (buttonType_) {
    case TButtonType::btOK:
      content = WidgetArt(QStringLiteral("OK"));
      break;
    case TButtonType::btCancel:
      content = WidgetArt(QStringLiteral("CANCEL"));
      break;
    case TButtonType::btHelp:
      content = WidgetArt(QStringLiteral("HELP"));
      break;
    case TButtonType::btNon:
      content = picture_;
      break;
  }
  if (!content.isNull()) {
    // Centred by integer division: a 40-pixel-wide picture on an 82-pixel button lands at x = 21.
    painter.drawImage((width() - content.width()) / 2, (height() - content.height()) / 2, content);
  } else if (buttonType_ == TButtonType::btNon && !caption_.isEmpty()) {
    const QFontMetrics metrics(font());
    WriteText(painter, *this, (width() - metrics.horizontalAdvance(caption_)) / 2,
              (height() - metrics.height()) / 2, caption_);
  }
  // The painter is still active on the image, so it is ended before the image is drawn to the
  // widget.
  painter.end();
  QPainter(this).drawImage(0, 0, image);
}

}  // namespace quillo
