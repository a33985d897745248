/*
 * Paints a lamp check button by building an offscreen face in the key colour on each paint. The
 * face gets the lamp art recoloured for the button's type, the body in colour 1 and the 5 x 5
 * indicator, and QPainter then lays the optional picture over the result. The setters store a
 * value and repaint only when it changes. SetChecked also fires OnChange, and Click toggles before
 * the base click is reported, so handlers of either see the new state.
 */
#include "widgets/CheckButton.h"

#include <array>

#include <QPainter>

#include "platform/qt/BitmapImage.h"
#include "widgets/ControlFace.h"

namespace quillo {
namespace {

// The control's fixed height, and the height every face is painted at.
constexpr int kHeight = 21;
constexpr int kBodyLeft = 17;
// Colour 0 is the same colour the face is created with, so lamp pixels of index 0 match the face's
// background.
constexpr TColor kKey = RGB(255, 0, 255);      // colour 0
constexpr TColor kWhite = RGB(255, 255, 255);  // colour 4

// Colours 0 to 6 of the lamp and the body.
std::array<TColor, 7> Colors(TColorType type) {
  if (type == TColorType::ctOrange) {
    return {kKey,   RGB(255, 132, 0), RGB(231, 107, 0), RGB(133, 49, 0),
            kWhite, RGB(100, 34, 0),  RGB(255, 183, 61)};
  }
  return {kKey,   RGB(0, 173, 0), RGB(0, 140, 0),  RGB(0, 82, 0),
          kWhite, RGB(66, 66, 0), RGB(57, 223, 57)};
}

// The lamp picture of a style, in the colours of a type. The pictures are drawn with colour
// indexes 0 to 6, so the colours are a new colour table.
Bitmap Lamp(TBodyStyle style, const std::array<TColor, 7>& colors) {
  QImage lamp =
      WidgetArt(style == TBodyStyle::bsA ? QStringLiteral("LampA") : QStringLiteral("LampB"));
  // Art that is not 8-bit indexed cannot be recoloured, so no lamp is drawn; the body and the
  // indicator still are.
  if (lamp.format() != QImage::Format_Indexed8) return {};
  QList<QRgb> table = lamp.colorTable();
  // Only entries present both in the art's table and among the seven colours are replaced; any
  // further table entries keep their own colours.
  for (qsizetype i = 0; i < table.size() && i < qsizetype(colors.size()); ++i) {
    const TColor c = colors[static_cast<std::size_t>(i)];
    table[i] = qRgb(RedOf(c), GreenOf(c), BlueOf(c));
  }
  lamp.setColorTable(table);
  return BitmapFromImage(lamp);
}

}  // namespace

TCheckButton::TCheckButton(QWidget* parent) : TControl(parent) {
  setMinimumWidth(30);
  setFixedHeight(kHeight);
  resize(37, kHeight);
}

void TCheckButton::SetColor(TColorType color) {
  if (color == color_) return;
  color_ = color;
  update();
}

void TCheckButton::SetStyle(TBodyStyle style) {
  if (style == style_) return;
  style_ = style;
  update();
}

void TCheckButton::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  update();
  // OnChange fires only on a real change, after the repaint has been scheduled.
  if (OnChange) OnChange();
}

void TCheckButton::SetPicture(const QImage& picture) {
  picture_ = picture.copy();
  update();
}

void TCheckButton::Click() {
  SetChecked(!checked_);
  TControl::Click();
}

void TCheckButton::paintEvent(QPaintEvent*) {
  // The face is never narrower than the 30-pixel minimum width, even if the widget is.
  const int w = std::max(width(), 30);
  const std::array<TColor, 7> colors = Colors(color_);
  TFace face(w, kHeight, kKey);
  Surface& canvas = face.Canvas;
  canvas.Draw(0, 0, Lamp(style_, colors));

  canvas.pen = {colors[1], 1, PenMode::pmCopy, PenStyle::psSolid};
  canvas.brush = {colors[1], BrushStyle::bsSolid};
  // Style A fills the body from column 17 to w - 7 at full height and closes it with a rounded end
  // in the last 12 columns; style B does the same in a band with an ellipse end.
  if (style_ == TBodyStyle::bsA) {
    canvas.FillRect({kBodyLeft, 0, w - 7, kHeight});
    canvas.RoundRect(w - 12, 0, w, kHeight, 6, 6);
  } else {
    canvas.FillRect({kBodyLeft, 6, w - 7, 19});
    canvas.Ellipse(w - 12, 6, w, 19);
  }

  // The indicator: a dark dot with white corners when checked, white when not.
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 5; ++x) {
      const bool corner = (x == 0 || x == 4) && (y == 0 || y == 4);
      // Only the four corner pixels differ: when checked, 21 of the 25 pixels take colour 5.
      canvas.SetPixel(kDotLeft + x, kDotTop + y, checked_ && !corner ? colors[5] : kWhite);
    }
  }

  QImage image = face.Image();
  if (!picture_.isNull()) {
    const int ph = picture_.height();
    // Style A centres the picture in the 21 rows and style B centres it in the band: a picture 11
    // high goes to row 5 in A and to row (21 - 11 - 7) / 2 + 5 = 6 in B.
    const int top = style_ == TBodyStyle::bsA ? (kHeight - ph) / 2 : (kHeight - ph - 7) / 2 + 5;
    QPainter(&image).drawImage(kBodyLeft, top, picture_);
  }
  QPainter(this).drawImage(0, 0, image);
}

}  // namespace quillo
