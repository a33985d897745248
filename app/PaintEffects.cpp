// The effect commands of the Image and Colors menus and of the toolbar, and Image › Rotate
// with its dialog.

#include <QToolButton>
#include <array>

#include "app/Guarded.h"
#include "app/PaintMain.h"
#include "app/Rotate.h"
#include "canvas/CanvasImage.h"
#include "widgets/CheckButton.h"

namespace quillo {

std::optional<EffectCall> TPaintForm::EffectOf(const QObject* sender) const {
  struct Row {
    const QObject* menu;
    const QObject* button;
    EffectCall call;
  };
  const std::array<Row, 13> rows{{
      {nullptr, RotateBtn, {1, 0, 90, 0, 0}},
      {FlipMenu, FlipBtn, {7, 0, 1, 0, 0}},
      {MirrorMenu, MirrorBtn, {7, 0, 0, 0, 0}},
      {MosaicMenu, MosaicBtn, {4, 0, 3, 0, 0}},
      {BlurMenu, BlurBtn, {5, 0, 3, 0, 0}},
      {GrayMenu, GrayBtn, {6, 1, 0, 0, 0}},
      {SepiaMenu, SepiaBtn, {6, 2, 0, 0, 0}},
      {RedMenu, RedBtn, {6, 0, 50, 0, 0}},
      {GreenMenu, GreenBtn, {6, 0, 0, 50, 0}},
      {BlueMenu, BlueBtn, {6, 0, 0, 0, 50}},
      {BrightnessMenu, BrightnessBtn, {6, 0, 30, 30, 30}},
      {DarknessMenu, DarknessBtn, {6, 0, -30, -30, -30}},
      {NegativeMenu, NegativeBtn, {3, 0, 0, 0, 0}},
  }};
  for (const Row& row : rows) {
    if (sender != nullptr && (sender == row.menu || sender == row.button)) return row.call;
  }
  return std::nullopt;
}

void TPaintForm::ImageChangeMenuClick(QObject* sender) {
  Guarded(this, [this, sender] {
    if (sender == ClearMenu) {
      CanvasImage->ClearPicture();
    } else if (sender == CropMenu) {
      CanvasImage->CropToSelection();
    } else if (sender == AutoCropMenu) {
      CanvasImage->AutoCrop();
    } else if (const auto call = EffectOf(sender)) {
      CanvasImage->ApplyEffect(call->kind, call->mode, call->value1, call->value2, call->value3);
    }
  });
  KeepSelectButton();
}

// An effect makes a free-form selection rectangular without a tool change: the rectangle
// selection's button goes down.
void TPaintForm::KeepSelectButton() {
  if (CanvasImage->Painter() == TPainterType::ptSelect && SelectBtn != nullptr &&
      !SelectBtn->isChecked()) {
    SelectBtn->setChecked(true);
  }
}

void TPaintForm::RotateMenuClick() {
  TRotateForm form(this);
  if (RunModal(form) == QDialog::Accepted) {
    repaint();
    Guarded(this, [this, &form] { CanvasImage->ApplyEffect(1, 0, form.Degree, 0, 0); });
  }
  // The turned selection's new corners take the background-transparent mode again.
  if (CanvasImage->SelectState != 0 && BackColorChkBtn != nullptr && BackColorChkBtn->Checked()) {
    SukeSukeChkBtnClick(BackColorChkBtn);
  }
}

}  // namespace quillo
