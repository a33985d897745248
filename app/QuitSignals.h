#pragma once
// The signals that end a program from outside (SIGTERM at logout or from systemd, SIGHUP when
// its terminal goes, SIGINT from Ctrl+C) turned into a call on the UI thread: the handler only
// writes the signal's number into a pipe, which a QSocketNotifier watches.

#include <QObject>
#include <functional>

#include "platform/FileDescriptor.h"

class QSocketNotifier;

namespace quillo {

class TQuitSignals : public QObject {
 public:
  // One at a time; `onSignal` receives the signal's number.
  explicit TQuitSignals(std::function<void(int)> onSignal, QObject* parent = nullptr);
  // The signals' handling goes back to the system's default.
  ~TQuitSignals() override;

 private:
  void Read();

  std::function<void(int)> onSignal_;
  FileDescriptor readEnd_;
  FileDescriptor writeEnd_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace quillo
