/*
 * Computes the palette's colours from five ramps, each a value per shade, with a table choosing
 * which ramp feeds red, green and blue in each hue column. BuildGrid paints every cell once into
 * grid_ at the control's current size. It runs at construction, on each resize and on a change of
 * orientation, and both painting and picking read that one image. The mouse handlers follow a
 * single press through pressed_, updating PickColor until the release of the same button fires
 * OnColorsClick. Hiding or disabling the control drops the press without firing.
 */
#include "colors/ColorPalette.h"

#include <algorithm>
#include <array>

#include <QEvent>
#include <QPainter>

namespace quillo {
namespace {

constexpr int kHues = 19;
constexpr int kShades = 9;

// The five ramps, each a value for shades 0 to 8.
enum Ramp { T0, T1, T2, T3, Grey };

int RampValue(Ramp ramp, int n) {
  switch (ramp) {
    case T0:
      // Stays 0 through shade 4, then 50, 100, 150, 200 for shades 5 to 8.
      return std::clamp((n - 4) * 50, 0, 255);
    case T1:
      // 50 to 250 for shades 0 to 4; from shade 5 on, 300 and above clamp to 255.
      return std::clamp((n + 1) * 50, 0, 255);
    case T2:
      // 17, 34, 51, 68, 85, then 119, 153, 187, 221.
      return n < 5 ? (n + 1) * 17 : (n - 4) * 34 + 85;
    case T3:
      // 34, 68, 102, 136, 170, then 187, 204, 221, 238.
      return n < 5 ? (n + 1) * 34 : (n - 4) * 17 + 170;
    case Grey:
      // Shade 8 gives 256, which the clamp brings to 255.
      return std::clamp(n * 32, 0, 255);
  }
  // Reached only by a value outside the five enumerators; it keeps every path returning.
  return 0;
}

// Which ramp feeds red, green and blue in each hue column.
constexpr std::array<std::array<Ramp, 3>, kHues> kColumns{{
    {Grey, Grey, Grey}, {T1, T0, T0}, {T1, T2, T0}, {T1, T3, T0}, {T1, T1, T0},
    {T3, T1, T0},       {T2, T1, T0}, {T0, T1, T0}, {T0, T1, T2}, {T0, T1, T3},
    {T0, T1, T1},       {T0, T3, T1}, {T0, T2, T1}, {T0, T0, T1}, {T2, T0, T1},
    {T3, T0, T1},       {T1, T0, T1}, {T1, T0, T3}, {T1, T0, T2},
}};

}  // namespace

TColor ColorPaletteCell(int hue, int shade) {
  // Out-of-range arguments give the nearest edge cell instead of indexing past the table. For
  // example, hue 1 and shade 4 use {T1, T0, T0}, giving red 250, green 0, blue 0.
  const auto& ramps = kColumns[static_cast<std::size_t>(std::clamp(hue, 0, kHues - 1))];
  shade = std::clamp(shade, 0, kShades - 1);
  return RGB(static_cast<std::uint8_t>(RampValue(ramps[0], shade)),
             static_cast<std::uint8_t>(RampValue(ramps[1], shade)),
             static_cast<std::uint8_t>(RampValue(ramps[2], shade)));
}

TColorPalette::TColorPalette(QWidget* parent) : TControl(parent) {
  // BuildGrid reads width() and height(), so the size is set first.
  resize(190, 90);
  BuildGrid();
}

void TColorPalette::SetOrientation(TColorPaletteOrientation orientation) {
  if (orientation == orientation_) return;
  orientation_ = orientation;
  // 190 x 90 becomes 90 x 190, so the cells keep their shape when the grid turns.
  resize(height(), width());
  BuildGrid();
  update();
}

// Each pixel takes the cell its column and row fall in, so cells are as even as the size
// allows.
void TColorPalette::BuildGrid() {
  const bool vertical = orientation_ == TColorPaletteOrientation::cpVertical;
  const int columns = vertical ? kShades : kHues;
  const int rows = vertical ? kHues : kShades;
  const int w = std::max(width(), 1);
  // A zero-size control still gets a 1 x 1 grid, so the divisions below never divide by zero and
  // ColorAt always has a pixel to read.
  const int h = std::max(height(), 1);
  grid_ = QImage(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    // Integer division spreads the rows. With h = 90 and 9 rows, y = 0 to 9 is row 0 and y = 89 is
    // row 8. With w = 100 and 19 columns, cells are 5 or 6 pixels wide, and x = 99 gives column
    // 18.
    const int row = y * rows / h;
    auto* line = reinterpret_cast<QRgb*>(grid_.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const int column = x * columns / w;
      // Vertical rows are hues and its columns shades, so the arguments swap.
      const TColor c = vertical ? ColorPaletteCell(row, column) : ColorPaletteCell(column, row);
      line[x] = qRgb(RedOf(c), GreenOf(c), BlueOf(c));
    }
  }
}

TColor TColorPalette::ColorAt(int x, int y) const {
  const QRgb c =
      grid_.pixel(std::clamp(x, 0, grid_.width() - 1), std::clamp(y, 0, grid_.height() - 1));
  return RGB(static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
             static_cast<std::uint8_t>(qBlue(c)));
}

void TColorPalette::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // A second button while one is held, and the middle button, pick nothing.
  if (button != TMouseButton::mbMiddle && !pressed_) {
    // A press in progress ignores later presses until its own button is released.
    pressed_ = true;
    PickButton = button;
    PickColor = ColorAt(x, y);
  }
  // The base handler runs for every press, whether or not it picked.
  TControl::MouseDown(button, shift, x, y);
}

void TColorPalette::MouseMove(TShiftState shift, int x, int y) {
  // Moves outside the control leave PickColor at the last colour read inside.
  if (pressed_ && Inside(x, y)) {
    PickColor = ColorAt(x, y);
    if (OnDragging) OnDragging();
  }
  TControl::MouseMove(shift, x, y);
}

void TColorPalette::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // Releasing a button other than PickButton does not end the press.
  if (pressed_ && button == PickButton) {
    pressed_ = false;
    // A release outside keeps the colour of the last move inside.
    if (Inside(x, y)) PickColor = ColorAt(x, y);
    if (OnColorsClick) OnColorsClick();
  }
  TControl::MouseUp(button, shift, x, y);
}

void TColorPalette::paintEvent(QPaintEvent*) {
  // grid_ is already the widget's size, so it is drawn unscaled.
  QPainter(this).drawImage(0, 0, grid_);
}

void TColorPalette::resizeEvent(QResizeEvent* event) {
  TControl::resizeEvent(event);
  // The base handler runs first, then the grid is rebuilt at the new size.
  BuildGrid();
}

// A press that can no longer end with a release picks nothing.
void TColorPalette::hideEvent(QHideEvent* event) {
  TControl::hideEvent(event);
  pressed_ = false;
}

void TColorPalette::changeEvent(QEvent* event) {
  TControl::changeEvent(event);
  // Disabling drops a press the same way hiding does, without firing OnColorsClick.
  if (event->type() == QEvent::EnabledChange && !isEnabled()) pressed_ = false;
}

}  // namespace quillo
