/*
 * Implements TMoveImage. Mouse calls move Left and Top so the grab point stays under the pointer.
 * Each picture operation passes Picture, or a source, to the effects functions and keeps the
 * result in Picture. The blank colour is stored as three bytes and rebuilt into a colour value
 * when needed.
 */
#include "imaging/MoveImage.h"

#include <algorithm>
#include <span>

#include "imaging/Effects.h"

namespace quillo {

TColor TMoveImage::BlankColor() const {
  // Packs red into the low byte and blue into the third. MakeColor then clears anything above 24
  // bits.
  return MakeColor(blank_.Red + blank_.Green * 256 + blank_.Blue * 65536);
}

void TMoveImage::SetBlankColor(TColor color) {
  blank_ = ColorToBytes(color);
}

void TMoveImage::MouseDown(TMouseButton button, int x, int y) {
  // Other buttons, or a press while not draggable, leave dragging_ false, so later moves do
  // nothing.
  if (button != TMouseButton::mbLeft || !draggable_) return;
  dragging_ = true;
  grabX_ = x;
  grabY_ = y;
}

void TMoveImage::MouseMove(int x, int y) {
  if (!dragging_) return;
  // (x, y) is relative to the control, which moves with the pointer: the grab point stays.
  Left += x - grabX_;
  Top += y - grabY_;
  if (OnDragging) OnDragging();
}

void TMoveImage::MouseUp() {
  dragging_ = false;
}

void TMoveImage::StretchFrom(const Bitmap& source, int newWidth, int newHeight) {
  Picture = effects::Stretch(source, newWidth, newHeight);
}

void TMoveImage::ApplyPolygonMask(Bitmap& source, const TPointArray& points, TColor outsideColor) {
  // Count is clamped to 0..Points.size(), so a negative or too-large count can never make the span
  // run past the vector.
  const auto count = static_cast<std::size_t>(
      std::clamp<std::int64_t>(points.Count, 0, static_cast<std::int64_t>(points.Points.size())));
  effects::ApplyPolygonMask(source, std::span(points.Points.data(), count), outsideColor);
  Picture = source;
}

void TMoveImage::Rotate(double angle) {
  // Uses the current blank colour, so ChooseBlankColor should have run on this Picture first.
  Picture = effects::Rotate(Picture, angle, BlankColor());
}

void TMoveImage::Negative() {
  effects::Negative(Picture);
}

void TMoveImage::Mosaic(std::uint8_t step) {
  effects::Mosaic(Picture, step);
}

void TMoveImage::Blur(std::uint8_t strength) {
  Picture = effects::Blur(Picture, strength);
}

void TMoveImage::ColorEffect(std::uint8_t mode, std::int16_t deltaRed, std::int16_t deltaGreen,
                             std::int16_t deltaBlue) {
  effects::ColorEffect(Picture, mode, deltaRed, deltaGreen, deltaBlue);
}

void TMoveImage::Flip(bool vertical) {
  effects::Flip(Picture, vertical);
}

void TMoveImage::ChooseBlankColor() {
  SetBlankColor(effects::ChooseBlankColor(Picture));
}

void TMoveImage::TrimBlankBorders() {
  effects::TrimBlankBorders(Picture, BlankColor());
}

}  // namespace quillo
