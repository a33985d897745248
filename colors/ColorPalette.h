#pragma once
// The colour grid of the tool box: 19 hues by 9 shades, computed, stretched over the control.
// A press with the left or right button, a drag over the grid while watching the colour, and
// the release pick a colour; the owner reads PickButton and PickColor.
//
// The grid is one picture of the control's size; it is what the control shows and what picks
// read, so a pick is exactly the colour on the screen.

#include <cstdint>

#include <QImage>

#include "platform/Color.h"
#include "widgets/Control.h"

namespace quillo {

// cpHorizontal: hues run left to right and shades top to bottom; cpVertical the other way.
enum class TColorPaletteOrientation : std::uint8_t { cpHorizontal, cpVertical };

// The colour of hue column `hue` (0 to 18: grey, then once around the hue circle from red) and
// shade row `shade` (0 dark to 8 light).
TColor ColorPaletteCell(int hue, int shade);

class TColorPalette : public TControl {
 public:
  // 190 x 90, horizontal.
  explicit TColorPalette(QWidget* parent = nullptr);

  TColorPaletteOrientation Orientation() const { return orientation_; }
  // A new orientation swaps the control's width and height.
  void SetOrientation(TColorPaletteOrientation orientation);

  TNotifyEvent OnColorsClick;  // a press ended: PickButton and PickColor are the pick
  TNotifyEvent OnDragging;     // the pointer moved over the grid during a press

  TMouseButton PickButton = TMouseButton::mbLeft;  // of the current or last press
  TColor PickColor = clBlack;                      // under the pointer at the press, the last
                                                   // move over the grid or the release

  // The colour shown at a point of the control; the right and bottom edges count as the last
  // column and row.
  TColor ColorAt(int x, int y) const;
  // The picture the control shows.
  const QImage& Grid() const { return grid_; }

 protected:
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x <= width() && y <= height(); }
  void BuildGrid();

  TColorPaletteOrientation orientation_ = TColorPaletteOrientation::cpHorizontal;
  bool pressed_ = false;
  QImage grid_;
};

}  // namespace quillo
