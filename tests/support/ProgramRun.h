#pragma once
// Other programs run by the tests while this program keeps handling its events (the other
// program may be asking this one for the clipboard).

#include <QByteArray>
#include <QStringList>
#include <functional>

namespace quillo::test {

struct ProgramRun {
  bool finished = false;  // ended by itself within the time limit
  int exitCode = -1;
  QByteArray output;
  QByteArray errors;
};

// Runs a program to its end while this program's events are handled meanwhile; killed after
// timeoutMs.
ProgramRun RunWithEvents(const QString& program, const QStringList& arguments,
                         int timeoutMs = 10000);

// Handles events until `done` holds or timeoutMs passed; tells whether it held.
bool WaitWithEvents(const std::function<bool()>& done, int timeoutMs);

}  // namespace quillo::test
