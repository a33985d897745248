#pragma once
// The application-wide wait cursor for a long operation, held by a scope: the cursor before it
// comes back when the scope ends, by return or by exception. Guards nest.

#include <QCursor>
#include <QGuiApplication>

namespace quillo {

class HourglassCursor {
 public:
  HourglassCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~HourglassCursor() { QGuiApplication::restoreOverrideCursor(); }
  HourglassCursor(const HourglassCursor&) = delete;
  HourglassCursor& operator=(const HourglassCursor&) = delete;
};

}  // namespace quillo
