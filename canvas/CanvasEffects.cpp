// The effect commands: each runs one operation of the float image, on the selection or, when
// there is none, on a copy of the whole picture that then replaces it.

#include <algorithm>
#include <cstdint>

#include "canvas/CanvasImage.h"
#include "platform/qt/HourglassCursor.h"

namespace quillo {
namespace {

using enum TPainterType;

constexpr std::uint8_t kStretch = 0;
constexpr std::uint8_t kRotate = 1;

bool IsEffectKind(std::uint8_t kind) {
  return kind <= 7 && kind != 2;
}

std::uint8_t ToByte(int value) {
  return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

std::int16_t ToDelta(int value) {
  return static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
}

// A turn that is not a multiple of a quarter leaves corners no pixel covers.
bool UncoversCorners(std::uint8_t kind, int degrees) {
  return kind == kRotate && degrees % 90 != 0;
}

}  // namespace

void TCanvasImage::ApplyEffect(std::uint8_t kind, std::uint8_t mode, int p1, int p2, int p3) {
  if (!IsEffectKind(kind) || (kind == kStretch && SelectState == 0)) return;
  HourglassCursor hourglass;
  EndDrawing();
  auto run = [&] {
    switch (kind) {
      case kStretch:
        StretchFloat(p1, p2);
        break;
      case kRotate:
        FloatImage.Rotate(p1);
        break;
      case 3:
        FloatImage.Negative();
        break;
      case 4:
        FloatImage.Mosaic(ToByte(p1));
        break;
      case 5:
        FloatImage.Blur(ToByte(p1));
        break;
      case 6:
        FloatImage.ColorEffect(mode, ToDelta(p1), ToDelta(p2), ToDelta(p3));
        break;
      case 7:
        FloatImage.Flip(p1 == 1);
        break;
    }
  };

  if (SelectState == 0) {
    FloatImage.Picture = Picture;
    if (kind == kRotate) FloatImage.ChooseBlankColor();
    run();
    // The replaced picture moves into the history instead of being copied there.
    SaveUndoTaking(std::move(Picture));
    Picture = std::move(FloatImage.Picture);
    // The uncovered corners of the grown picture now count as background.
    if (UncoversCorners(kind, p1)) SetRColor(FloatImage.BlankColor());
    Paint();
  } else {
    // From here on the area is the rectangle around it (the main window sets its selection
    // button after each effect command).
    if (kind != kStretch && painter_ == ptFreeSel) FreeFormToRectangle();
    if (SelectState == 2) LiftFloating();
    try {
      run();
    } catch (...) {
      RedrawFloating();  // lifted, unchanged
      throw;
    }
    if (kind != kStretch) KeepFloatAsBase();  // later stretches start from the changed pixels
    if (UncoversCorners(kind, p1)) {
      // The corners the turn uncovered are shown transparent.
      SetRColor(FloatImage.BlankColor());
      SetBackTransparent(true);
    }
    RedrawFloating();
  }
  if (painter_ == ptChar) SetPainter(LastPainter);
}

}  // namespace quillo
