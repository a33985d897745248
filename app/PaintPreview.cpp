// The main window's preview windows: the true-size preview that follows the zoomed canvas
// (View › True Size Preview), the full-screen preview of the picture (View › Full Screen
// Preview), and the screen colour picker: the desktop portal's, else a copy of the screen in a
// full-screen preview that takes the colour under the click.

#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <exception>
#include <utility>

#include "app/FullScreenPreview.h"
#include "app/PaintMain.h"
#include "app/TrueSize.h"
#include "canvas/CanvasImage.h"
#include "platform/qt/BitmapImage.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/Portal.h"
#include "platform/qt/ScreenCapture.h"
#include "platform/qt/WindowSystem.h"

namespace quillo {
namespace {

constexpr TCursor kPickerCursor = 5;
constexpr char kNoScreenMessage[] = "画面を取り込めないため、画面から色を拾えません。";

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
  StartColorPick(TMouseButton::mbLeft);
}

void TPaintForm::StartColorPick(TMouseButton button) {
  // The picker's button is the one down while it runs; a click meanwhile starts nothing.
  for (const auto& [toolButton, tool] : FToolButtons) toolButton->setChecked(false);
  SopBtn->setChecked(true);
  if (FColorPick) return;
  // The desktop's own picker first: it sees every window, also where a copy of the screen
  // shows other programs black (Wayland, XWayland). The window keeps painting meanwhile.
  FColorPick = new PortalRequest(
      QStringLiteral("org.freedesktop.portal.Screenshot"), 2, QStringLiteral("PickColor"),
      {PortalParentWindow(*this)}, {},
      [this, button](const PortalAnswer& answer) {
        FColorPick->deleteLater();
        FColorPick = nullptr;
        // Out of the bus's delivery: the fallback may run a modal window.
        QTimer::singleShot(0, this, [this, button, answer] { ColorPickAnswered(button, answer); });
      },
      this);
}

void TPaintForm::ColorPickAnswered(TMouseButton button, const PortalAnswer& answer) {
  const std::optional<TColor> color =
      answer.outcome == PortalOutcome::Answered ? PortalPickedColor(answer.results) : std::nullopt;
  try {
    if (color) {
      ApplyPick(button, *color);
    } else if (answer.outcome != PortalOutcome::Cancelled) {
      // No portal, an old one, an error or an answer without a colour.
      if (OnWayland()) {
        ShowError(this, QString::fromUtf8(kNoScreenMessage));
      } else {
        PickScreenColor();
      }
    }
  } catch (const std::exception& error) {
    ShowError(this, QString::fromUtf8(error.what()));
  }
  EndColorPick();
}

void TPaintForm::EndColorPick() {
  // The picker is never the tool: the last drawing tool is, and its button goes down; unless
  // another tool was chosen meanwhile.
  if (!SopBtn->isChecked()) return;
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
    ShowError(this, QString::fromUtf8(kNoScreenMessage));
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
