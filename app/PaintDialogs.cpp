// The main window's small dialogs: the canvas size for File › New and Image › Resize, the
// about box, and help.

#include <QDialog>
#include <exception>

#include "app/About.h"
#include "app/CanvasSize.h"
#include "app/PaintMain.h"
#include "canvas/CanvasImage.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/Help.h"
#include "widgets/CheckButton.h"

namespace quillo {

void TPaintForm::ShowCanvasSizeDialog(bool newMode) {
  TCanvasSizeForm form(this);
  const int zoom = CanvasImage->ZoomSize();
  form.ImageWidth = CanvasImage->width() / zoom;
  form.ImageHeight = CanvasImage->height() / zoom;
  form.NewMode = newMode;
  if (RunModal(form) != QDialog::Accepted) return;
  if (newMode) {
    CanvasImage->NewPicture(form.ImageWidth, form.ImageHeight);
  } else {
    CanvasImage->ResizeCanvas(form.ImageWidth, form.ImageHeight, form.StretchCheckBox->Checked());
  }
}

// Centred over the main window.
void TPaintForm::AboutMenuClick() {
  TAboutForm form(this);
  form.move(x() + (width() - form.width()) / 2, y() + (height() - form.height()) / 2);
  RunModal(form);
}

void TPaintForm::AureliaHelpClick() {
  ShowHelp(kHelpContents);
}

}  // namespace quillo
