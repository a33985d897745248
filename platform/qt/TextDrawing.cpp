#include "platform/qt/TextDrawing.h"

#include <QPainter>
#include <algorithm>
#include <cstdint>

#include "platform/qt/BitmapImage.h"
#include "platform/qt/VerticalText.h"

namespace quillo {
namespace {

constexpr int kMinPoints = 1;
constexpr int kMaxPoints = 999;
// Qt measures a line in 26.6 fixed point, which overflows at 33 million pixels; a long line is
// measured in pieces of this many characters.
constexpr qsizetype kMeasuredPiece = 1000;

QFont FontOf(const FontSpec& spec) {
  QFont font;
  QString name = spec.Name;
  if (name.startsWith(QLatin1Char('@'))) name.remove(0, 1);
  font.setFamilies({name});
  // Points at 96 dots per inch, rounded as the platform rounds them: 9 points are 12 pixels.
  const int points = std::clamp(spec.Size, kMinPoints, kMaxPoints);
  font.setPixelSize((points * 96 + 36) / 72);
  font.setBold(spec.Bold);
  font.setItalic(spec.Italic);
  font.setUnderline(spec.Underline);
  // Every pixel a glyph covers is the text colour, every other one untouched.
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

int Capped(std::int64_t width) {
  return static_cast<int>(std::clamp<std::int64_t>(width, 0, TextFace::kMaxWidth));
}

}  // namespace

TextFace::TextFace(const FontSpec& spec)
    : font_(FontOf(spec)), metrics_(font_), vertical_(spec.Name.startsWith(QLatin1Char('@'))) {}

TextFace::~TextFace() = default;

int TextFace::LineHeight() const {
  return metrics_.ascent() + metrics_.descent();
}

int TextFace::Width(const QString& line) const {
  if (vertical_) return Capped(Vertical(line).Width());
  std::int64_t width = 0;
  for (qsizetype from = 0; from < line.size();) {
    qsizetype length = std::min(kMeasuredPiece, line.size() - from);
    // Never between the two halves of a character beyond the basic plane.
    if (from + length < line.size() && line[from + length - 1].isHighSurrogate()) --length;
    width += metrics_.horizontalAdvance(line.mid(from, length));
    from += length;
  }
  return Capped(width);
}

void TextFace::Draw(Bitmap& target, int left, int top, const QString& line, TColor color) const {
  QImage view = MutableImageView(target);
  if (view.isNull() || line.isEmpty()) return;
  const QRgb rgb = qRgb(RedOf(color), GreenOf(color), BlueOf(color));
  if (vertical_) {
    Vertical(line).Draw(view, left, top, rgb);
    return;
  }
  QPainter painter(&view);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  painter.setFont(font_);
  painter.setPen(QColor::fromRgb(rgb));
  painter.drawText(QPoint(left, top + metrics_.ascent()), line);
}

const VerticalTextLine& TextFace::Vertical(const QString& line) const {
  std::shared_ptr<const VerticalTextLine>& laidOut = laidOut_[line];
  if (!laidOut) laidOut = std::make_shared<const VerticalTextLine>(font_, line);
  return *laidOut;
}

}  // namespace quillo
