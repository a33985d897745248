// The main window's print command: File › Print, the print window it opens, and closing that
// window's printer list when the program loses the focus.

#include <QApplication>
#include <QMenu>
#include <exception>

#include "app/PaintMain.h"
#include "canvas/CanvasImage.h"
#include "platform/qt/BitmapImage.h"
#include "platform/qt/Dialogs.h"
#include "printing/PageSet.h"

namespace quillo {

// The program losing the focus closes the print window's printer list.
void TPaintForm::WatchActivation() {
  connect(qApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive) AppDeactivate();
          });
}

void TPaintForm::PrintMenuClick() {
  try {
    // The window reads the picture in place: nothing changes it while the window is open.
    TPageSetForm form(this, ImageView(CanvasImage->Picture), CanvasImage->Caption());
    FPageSetForm = &form;
    form.exec();
  } catch (const std::exception& error) {
    ShowError(this, QString::fromUtf8(error.what()));
  }
}

void TPaintForm::AppDeactivate() {
  if (FPageSetForm) FPageSetForm->PageSetMouseDown();
}

}  // namespace quillo
