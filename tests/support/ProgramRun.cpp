/*
 * Runs child programs and waits on conditions while the Qt event loop keeps turning, so this
 * program can still answer requests during the wait. Both functions end their wait at a timeout.
 */
#include "tests/support/ProgramRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace quillo::test {

ProgramRun RunWithEvents(const QString& program, const QStringList& arguments, int timeoutMs) {
  QProcess process;
  QEventLoop loop;
  // The loop quits on whichever comes first: the process finishing, a process error, or the timer.
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  process.start(program, arguments);
  loop.exec();
  ProgramRun run;
  // Computed before any kill, so a process still running at the timeout, or one that crashed,
  // counts as not finished.
  run.finished =
      process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit;
  if (process.state() != QProcess::NotRunning) {
    process.kill();
    // Waits up to 2 s after the kill so the exit code and output can be read.
    process.waitForFinished(2000);
  }
  run.exitCode = process.exitCode();
  run.output = process.readAllStandardOutput();
  run.errors = process.readAllStandardError();
  return run;
}

bool WaitWithEvents(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    // done is tested before the clock, so a condition that already holds returns true even with
    // timeoutMs 0; each round handles events for up to 20 ms.
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

}  // namespace quillo::test
