#pragma once
// Commands run from menus, buttons and keys: an error reaches the user as a message instead of
// ending the program (Qt ends it when an exception leaves a slot). The canvas's operations
// change nothing when they throw, so picture, undo and caption stay as they were.

#include <QString>
#include <QWidget>
#include <exception>
#include <new>

#include "platform/qt/Dialogs.h"

namespace quillo {

template <class Command>
void Guarded(QWidget* owner, Command command) {
  try {
    command();
  } catch (const std::bad_alloc&) {
    ShowError(owner, QStringLiteral("There is not enough memory for this command."));
  } catch (const std::exception& error) {
    ShowError(owner, QString::fromUtf8(error.what()));
  }
}

}  // namespace quillo
