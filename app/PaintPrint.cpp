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

// "&Print..." goes between its own separators after Save As, before whatever follows.
void TPaintForm::CreatePrintItem() {
  const QList<QAction*> items = FileMenu->actions();
  const qsizetype saveAs = items.indexOf(SaveAsMenu);
  QAction* before = saveAs >= 0 && saveAs + 2 < items.size() ? items[saveAs + 2] : ExitMenu;
  PrintMenu = new QAction(QStringLiteral("&Print..."), FileMenu);
  PrintMenu->setShortcut(Qt::CTRL | Qt::Key_P);
  FileMenu->insertAction(before, PrintMenu);
  FileMenu->insertSeparator(before);
  connect(PrintMenu, &QAction::triggered, this, &TPaintForm::PrintMenuClick);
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
