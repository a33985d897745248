/*
 * Keeps the title in a function-local static string; an empty title, even one set on purpose,
 * reads back as Qt's application name.
 */
#include "platform/qt/ApplicationTitle.h"

#include <QCoreApplication>

namespace quillo {
namespace {

QString& Title() {
  static QString title;
  return title;
}

}  // namespace

QString ApplicationTitle() {
  return Title().isEmpty() ? QCoreApplication::applicationName() : Title();
}

void SetApplicationTitle(const QString& title) {
  Title() = title;
}

}  // namespace quillo
