#pragma once
// Helpers of the tests that run against a real X server (Xvfb) and real other programs.

#include <QByteArray>
#include <QStringList>
#include <functional>

namespace quillo::test {

// The tests run on an Xvfb display; without one each test skips.
bool HasXvfb();

#define SKIP_WITHOUT_XVFB() \
  if (!::quillo::test::HasXvfb()) GTEST_SKIP() << "no Xvfb display (package xvfb)"

}  // namespace quillo::test

namespace quillo::test {

struct ProgramRun {
  bool finished = false;  // ended by itself within the time limit
  int exitCode = -1;
  QByteArray output;
  QByteArray errors;
};

// Runs a program to its end while this program's events are handled meanwhile (the other
// program may be asking this one for the clipboard); killed after timeoutMs.
ProgramRun RunWithEvents(const QString& program, const QStringList& arguments,
                         int timeoutMs = 10000);

// Handles events until `done` holds or timeoutMs passed; tells whether it held.
bool WaitWithEvents(const std::function<bool()>& done, int timeoutMs);

}  // namespace quillo::test
