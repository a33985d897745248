// The main window's part in recovery: the keeper of the picture's copy, the session manager's
// request to save, and the end by a signal.

#include <QApplication>
#include <QSessionManager>
#include <memory>

#include "app/PaintMain.h"
#include "app/RecoveryKeeper.h"

namespace quillo {

void TPaintForm::CreateKeeper() {
  Keeper = std::make_unique<TRecoveryKeeper>(*CanvasImage, *this);
  // At logout the session manager asks first: the copy is written and the session goes on;
  // whatever ends the program next loses nothing.
  connect(qApp, &QGuiApplication::commitDataRequest, this,
          [this](QSessionManager&) { Keeper->WriteNow(); });
}

void TPaintForm::EndBySignal() {
  if (FEndingBySignal) return;
  Keeper->WriteNow();
  FEndingBySignal = true;
  close();
  // Also ends the loop of a dialog that is open now.
  QCoreApplication::exit(0);
}

}  // namespace quillo
