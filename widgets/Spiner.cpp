/*
 * Implements the spin box: a fixed-size face assembled from art pieces, and mouse handling that
 * steps the value. A left press on an arrow records it in held_, steps once and starts the repeat;
 * moves pause or resume the repeat, and a left release or the repeat's cancel clears held_. Every
 * change goes through SetValue, which keeps the clamping and OnChange in one place.
 */
#include "widgets/Spiner.h"

#include <algorithm>
#include <cstdint>

#include <QPainter>

#include "platform/qt/BitmapImage.h"
#include "widgets/ControlFace.h"

namespace quillo {
namespace {

constexpr int kHeight = 23;
constexpr int kLeftEnd = 7;
constexpr int kCell = 6;
constexpr int kArrows = 14;
constexpr int kGlyphTop = 7;
constexpr int kGlyphHeight = 9;
constexpr TColor kKey = RGB(255, 0, 255);  // colour 0 of the body pictures

// Two digits give 2 · 6 + 7 + 14 = 33 pixels.
int WidthFor(int maxLength) {
  return maxLength * kCell + kLeftEnd + kArrows;
}

}  // namespace

TSpiner::TSpiner(QWidget* parent)
    : TControl(parent),
      repeat_(
          *this, [this] { Step(held_ == Arrow::up ? increment_ : -increment_); },
          [this] { held_ = Arrow::none; }) {
  FitSize();
}

void TSpiner::SetValue(int value) {
  value = std::max(std::min(value, maxValue_), minValue_);
  if (value == value_) return;
  value_ = value;
  update();
  if (OnChange) OnChange();
}

void TSpiner::SetMaxLength(int length) {
  // Out-of-range lengths are clamped, not rejected: 7 becomes 5, giving a width of 51.
  length = std::clamp(length, 1, 5);
  if (length == maxLength_) return;
  maxLength_ = length;
  FitSize();
  update();
}

void TSpiner::FitSize() {
  setFixedSize(WidthFor(maxLength_), kHeight);
}

std::string TSpiner::Digits(int value, int maxLength) {
  maxLength = std::clamp(maxLength, 1, 5);
  // The value is negated in 64 bits, so INT_MIN has a magnitude instead of overflowing.
  std::uint64_t magnitude = value < 0 ? std::uint64_t(-std::int64_t(value)) : std::uint64_t(value);
  std::string cells(static_cast<std::size_t>(maxLength), '0');
  // Cells are filled from the right and higher digits are dropped: 1234 in two cells gives "34";
  // -5 gives "05", which the minus sign then turns into "-5".
  for (int k = maxLength - 1; k >= 0; --k, magnitude /= 10) {
    cells[static_cast<std::size_t>(k)] = static_cast<char>('0' + magnitude % 10);
  }
  if (value < 0) cells[0] = '-';
  return cells;
}

TSpiner::Arrow TSpiner::ArrowAt(int x, int y) const {
  const int digits = maxLength_ * kCell;
  // With two digits, only x from 22 to 30 counts as the arrows.
  if (x <= digits + 9 || x >= digits + 19) return Arrow::none;
  // Rows 11 and 12 lie between the arrows and, like row 0 and rows from 21 on, hit no arrow.
  if (y >= 1 && y <= 10) return Arrow::up;
  if (y >= 13 && y <= 20) return Arrow::down;
  return Arrow::none;
}

void TSpiner::Step(int amount) {
  // In 64 bits: a step past the ends of int is clamped, not wrapped.
  const std::int64_t next = std::int64_t(value_) + amount;
  // At the top of int, 2147483647 plus 5 clamps to 2147483647 before SetValue clamps it again to
  // MaxValue.
  SetValue(static_cast<int>(std::clamp<std::int64_t>(next, INT32_MIN, INT32_MAX)));
}

void TSpiner::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Only the left button picks an arrow; other buttons go straight to the base handler.
  const Arrow arrow = button == TMouseButton::mbLeft ? ArrowAt(x, y) : Arrow::none;
  if (arrow != Arrow::none) {
    held_ = arrow;
    // The first step is always 1; only the repeat's ticks use Increment.
    Step(arrow == Arrow::up ? 1 : -1);
    repeat_.Start();
  }
  TControl::MouseDown(button, shift, x, y);
}

void TSpiner::MouseMove(TShiftState shift, int x, int y) {
  const Arrow arrow = ArrowAt(x, y);
  if (held_ != Arrow::none) {
    // The repeat pauses while the pointer is off the arrow that was pressed.
    if (arrow == held_) {
      // The timer is started only when it is not running, since starting it again would restart
      // the interval on every move.
      if (!repeat_.Active()) repeat_.Start();
    } else {
      repeat_.Stop();
    }
  } else {
    // The cursor is changed only while no arrow is held.
    SetControlCursor(*this, arrow != Arrow::none ? upDownCursor_ : crDefault);
  }
  TControl::MouseMove(shift, x, y);
}

void TSpiner::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) {
    // Releasing any other button leaves a held left press in place.
    repeat_.Stop();
    held_ = Arrow::none;
  }
  TControl::MouseUp(button, shift, x, y);
}

void TSpiner::paintEvent(QPaintEvent*) {
  TFace face(WidthFor(maxLength_), kHeight, kKey);
  face.Canvas.Draw(0, 0, BitmapFromImage(WidgetArt(QStringLiteral("SpinLeft"))));
  const Bitmap cell = BitmapFromImage(WidgetArt(QStringLiteral("SpinCell")));
  for (int k = 0; k < maxLength_; ++k) face.Canvas.Draw(kLeftEnd + k * kCell, 0, cell);
  face.Canvas.Draw(kLeftEnd + maxLength_ * kCell, 0,
                   BitmapFromImage(WidgetArt(QStringLiteral("SpinArrows"))));

  // The glyphs: 0 to 9, then the minus sign, side by side.
  const Bitmap glyphs = BitmapFromImage(WidgetArt(QStringLiteral("SpinDigits")));
  const std::string digits = Digits(value_, maxLength_);
  for (int k = 0; k < maxLength_; ++k) {
    const char c = digits[static_cast<std::size_t>(k)];
    // The minus sign is glyph 10; each glyph is kCell columns wide in the strip.
    const int glyph = c == '-' ? 10 : c - '0';
    const int left = kLeftEnd + k * kCell;
    face.Canvas.CopyRect({left, kGlyphTop, left + kCell, kGlyphTop + kGlyphHeight}, glyphs,
                         {glyph * kCell, 0, glyph * kCell + kCell, kGlyphHeight});
  }
  QPainter(this).drawImage(0, 0, face.Image());
}

}  // namespace quillo
