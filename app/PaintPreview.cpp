// The main window's preview windows: the true-size preview that follows the zoomed canvas
// (View › True Size Preview), the full-screen preview of the picture (View › Full Screen
// Preview), and the screen colour picker, which shows a copy of the screen in a full-screen
// preview and takes the colour under the click.

#include <QMenu>
#include <QScreen>
#include <QToolButton>
#include <exception>
#include <utility>

#include "app/FullScreenPreview.h"
#include "app/PaintMain.h"
#include "app/TrueSize.h"
#include "canvas/CanvasImage.h"
#include "platform/qt/BitmapImage.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/ScreenCapture.h"

namespace quillo {
namespace {

constexpr TCursor kPickerCursor = 5;

}  // namespace

void TPaintForm::CreateTrueSizeForm() {
  TrueSizeForm = new TTrueSizeForm(this, *CanvasImage);
  TrueSizeForm->OnClose = [this] { TrueSizeMenu->setChecked(false); };
  TrueSizeForm->OnKeyDown = [this](int key, Qt::KeyboardModifiers shift) {
    FormKeyDown(key, shift);
  };
}

bool TPaintForm::TrueSizeShowing() const {
  return TrueSizeForm != nullptr && TrueSizeForm->isVisible();
}

void TPaintForm::RepaintTrueSize() {
  if (TrueSizeShowing()) TrueSizeForm->FormPaint();
}

void TPaintForm::TrueSizeMenuClick() {
  TrueSizeMenu->setChecked(!TrueSizeMenu->isChecked());
  if (TrueSizeMenu->isChecked()) {
    TrueSizeForm->show();
  } else {
    TrueSizeForm->close();
  }
}

void TPaintForm::FullScreenMenuClick() {
  try {
    TFullScreenPreviewForm preview(this, screen());
    preview.SetPicture(ImageView(CanvasImage->Picture).copy());
    preview.exec();
  } catch (const std::exception& error) {
    ShowError(this, QString::fromUtf8(error.what()));
  }
}

void TPaintForm::SopBtnClick() {
  // The picker's button is the one down while it runs.
  for (const auto& [button, tool] : FToolButtons) button->setChecked(false);
  SopBtn->setChecked(true);
  try {
    PickScreenColor();
  } catch (const std::exception& error) {
    ShowError(this, QString::fromUtf8(error.what()));
  }
  // The picker is never the tool: the last drawing tool is, and its button goes down.
  try {
    CanvasImage->SetPainter(CanvasImage->LastPainter);
  } catch (const std::exception& error) {
    ShowError(this, QString::fromUtf8(error.what()));
  }
}

void TPaintForm::PickScreenColor() {
  QScreen* shown = screen();
  QImage copy = GrabScreen(*shown);
  if (copy.isNull()) {
    ShowError(this, QStringLiteral("画面を取り込めないため、画面から色を拾えません。"));
    return;
  }
  TFullScreenPreviewForm picker(this, shown);
  picker.SetPicture(std::move(copy));
  picker.CloseOnKey = false;
  SetControlCursor(picker, kPickerCursor);
  picker.exec();
  repaint();
  if (picker.PickedColor) ApplyPick(picker.PickedButton, *picker.PickedColor);
}

}  // namespace quillo
