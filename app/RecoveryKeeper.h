#pragma once
// Keeps a recovery copy of the unsaved picture (see recovery/RecoveryStore.h) and offers the
// copy a program left at its end.
//
// Every change of the picture restarts a quiet period; when it ends with no gesture under way
// the picture as it shows is copied on the UI thread into a buffer kept for the purpose, then
// encoded and written on a worker thread: one write at a time, at most one per MinimumGap.
// A replaced, saved or closed document takes its copy away; a write still under way then
// commits nothing.

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/Bitmap.h"
#include "recovery/RecoveryStore.h"

class QWidget;

namespace quillo {

class TCanvasImage;

class TRecoveryKeeper : public QObject {
 public:
  TRecoveryKeeper(TCanvasImage& canvas, QWidget& window);
  // Waits for a write under way; the copy stays (the program ends without saving).
  ~TRecoveryKeeper() override;

  std::chrono::milliseconds QuietPeriod{10000};
  std::chrono::milliseconds MinimumGap{30000};

  // The canvas's picture changed.
  void PictureChanged();
  // The document was replaced, saved or closed: the copy goes.
  void DocumentReplaced();
  // The program is about to end (a signal, the session manager): a copy of the picture as it
  // is now, unless the last copy already holds it. Waits until it is written; reports nothing.
  void WriteNow();
  // The start: offers the copy of a program that ended without saving, if there is one.
  void OfferLeftCopy();

  // What the timer of the quiet period and the gap runs when it expires; tests call it in its
  // place and look at the timer.
  void TimeUp();
  const QTimer& Timer() const { return timer_; }
  // Waits for the write under way and takes its result, for tests.
  void WaitForWrite() { Finish(); }
  bool HasCopy() const { return slot_.HasCopy(); }
  std::filesystem::path CopyPath() const { return slot_.CopyPath(); }

 private:
  void StartWrite();
  RecoveryInfo Info() const;
  // The worker's end, on the UI thread.
  void Finish();
  void ReportFailure();

  TCanvasImage& canvas_;
  QWidget& window_;
  RecoverySlot slot_;
  QTimer timer_;
  Bitmap kept_;  // the picture being written; its allocation serves every write
  std::thread worker_;
  std::string workerError_;  // set by the worker, read after the join
  bool writing_ = false;
  bool changed_ = false;  // since the picture was last taken for a copy
  bool timeUpWhileWriting_ = false;
  std::time_t changedAt_{};
  std::chrono::steady_clock::time_point lastWrite_{};
  bool wroteOnce_ = false;
  bool failureReported_ = false;
  QString failure_;  // waiting to be shown after the gesture
};

}  // namespace quillo
