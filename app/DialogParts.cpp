// The parts the rotate, canvas-size and about dialogs share.

#include "app/DialogParts.h"

#include <exception>
#include <string>

#include "imaging/NumberUtils.h"
#include "platform/Registry.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/WindowPlace.h"

namespace quillo {

// Qt::Tool makes it a tool window; the black Window role shows only because autoFillBackground
// makes the dialog paint it.
void SetUpSmallDialog(QDialog& dialog, int width, int height) {
  dialog.setWindowFlags(Qt::Tool);
  dialog.setWindowTitle(QStringLiteral("Quillo Paint Aurelia"));
  dialog.setFixedSize(width, height);
  QPalette colours = dialog.palette();
  colours.setColor(QPalette::Window, Qt::black);
  colours.setColor(QPalette::WindowText, Qt::white);
  dialog.setPalette(colours);
  dialog.setAutoFillBackground(true);
}

QImage DialogArt(const char* name) {
  // A name not in the resources gives a null QImage, not an error.
  return QImage(QStringLiteral(":/dialogs/%1.png").arg(QLatin1String(name)));
}

TEasyButton* MakeDialogButton(QWidget* parent, TButtonType type, int left, int top) {
  auto* button = new TEasyButton(parent);
  // The size is fixed; only the place varies between callers.
  button->setGeometry(left, top, 82, 17);
  button->SetButtonType(type);
  button->SetColor(46591);
  button->SetCursor(kHandCursor);
  return button;
}

void RestorePlace(QDialog& dialog, const char* topName, const char* leftName) {
  const int top = TextToInt(ReadRegString(kRegPath, topName));
  const int left = TextToInt(ReadRegString(kRegPath, leftName));
  // The frame's size goes with the stored place so RestoredPlace can judge the whole window; when
  // it gives no place, the dialog stays where Qt put it.
  if (const std::optional<QPoint> place = RestoredPlace(
          QRect(left, top, dialog.frameGeometry().width(), dialog.frameGeometry().height()))) {
    dialog.move(*place);
  }
}

void StorePlace(QDialog& dialog, const char* topName, const char* leftName) {
  try {
    const RegValues values = PlaceValues(topName, leftName, dialog.pos());
    // An empty set from PlaceValues writes nothing.
    if (!values.empty()) WriteRegValues(kRegPath, values);
  } catch (const std::exception& error) {
    ShowError(&dialog, QString::fromUtf8(error.what()));
  }
}

}  // namespace quillo
