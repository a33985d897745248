/*
 * Keeps the unsaved picture as a recovery copy in a RecoverySlot. PictureChanged arms a
 * single-shot timer. TimeUp then delays for gestures, for a write under way and for the minimum
 * gap, and finally calls StartWrite. StartWrite copies the picture into kept_ on the UI thread and
 * encodes and writes it on a worker. The worker queues Finish back to the UI thread, and Finish
 * joins it and handles its error. WriteNow writes synchronously at the program's end, and
 * OfferLeftCopy asks at startup about a copy an earlier run left behind.
 */
#include "app/RecoveryKeeper.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QWidget>
#include <cstdio>
#include <exception>
#include <new>
#include <utility>

#include "app/RecoveryTexts.h"
#include "canvas/CanvasImage.h"
#include "platform/qt/Dialogs.h"

namespace quillo {
namespace {

std::string ReasonOf(const std::exception& error) {
  // The text of bad_alloc's what() depends on the library, so a fixed sentence replaces it.
  if (dynamic_cast<const std::bad_alloc*>(&error)) return "There is not enough memory.";
  return error.what();
}

// Waits for the gesture to end before a message about a write interrupts it.
constexpr std::chrono::milliseconds kMessageRetry{500};

}  // namespace

TRecoveryKeeper::TRecoveryKeeper(TCanvasImage& canvas, QWidget& window)
    : canvas_(canvas), window_(window) {
  // Single-shot, so that each restart counts the quiet period from the latest change: with changes
  // at 0 s and 4 s, TimeUp runs at 14 s.
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { TimeUp(); });
}

TRecoveryKeeper::~TRecoveryKeeper() {
  // The worker captures this, so it must end before the object goes; destroying a joinable
  // std::thread would terminate the program.
  if (worker_.joinable()) worker_.join();
}

void TRecoveryKeeper::PictureChanged() {
  changed_ = true;
  changedAt_ = std::time(nullptr);
  timer_.start(QuietPeriod);
}

void TRecoveryKeeper::DocumentReplaced() {
  timer_.stop();
  changed_ = false;
  // Otherwise a write that ends after the replacement would start another write for the new
  // document.
  timeUpWhileWriting_ = false;
  slot_.Remove();
}

void TRecoveryKeeper::TimeUp() {
  if (!changed_ || canvas_.Saved) return;
  if (canvas_.GestureUnderway()) {
    // The picture shows a half-drawn step: the release brings the next quiet period.
    timer_.start(QuietPeriod);
    return;
  }
  // Only one worker at a time; Finish runs TimeUp again once the current write ends.
  if (writing_) {
    timeUpWhileWriting_ = true;
    return;
  }
  const auto since = std::chrono::steady_clock::now() - lastWrite_;
  // Last write 12 s ago with a 30 s gap: the timer waits the remaining 18 s.
  if (wroteOnce_ && since < MinimumGap) {
    timer_.start(std::chrono::duration_cast<std::chrono::milliseconds>(MinimumGap - since));
    return;
  }
  StartWrite();
}

RecoveryInfo TRecoveryKeeper::Info() const {
  return {canvas_.Caption().toStdString(), canvas_.FileExt.isEmpty(), changedAt_};
}

void TRecoveryKeeper::StartWrite() {
  try {
    // A floating selection or text frame is composed into the picture already.
    kept_ = canvas_.Picture;
  } catch (const std::bad_alloc& error) {
    // changed_ stays true, so a later quiet period tries the copy again.
    failure_ = QString::fromStdString(ReasonOf(error));
    ReportFailure();
    return;
  }
  const RecoveryInfo info = Info();
  // Taken on the UI thread together with the picture and info, and handed to Write with them.
  const std::uint64_t ticket = slot_.Ticket();
  // Cleared before the write, so changes made during it set changed_ again and bring another
  // write.
  changed_ = false;
  writing_ = true;
  wroteOnce_ = true;
  lastWrite_ = std::chrono::steady_clock::now();
  workerError_.clear();
  // The worker touches only kept_, info, ticket and workerError_. The UI thread reads workerError_
  // only after the join, and replaces kept_ only while writing_ is false.
  worker_ = std::thread([this, info, ticket] {
    try {
      slot_.Write(EncodeRecoveryCopy(kept_, info), ticket);
    } catch (const std::exception& error) {
      workerError_ = ReasonOf(error);
    }
    // Finish runs on the thread that owns this object.
    QMetaObject::invokeMethod(
        this, [this] { Finish(); }, Qt::QueuedConnection);
  });
}

void TRecoveryKeeper::Finish() {
  // Finish can come from WaitForWrite or WriteNow and then again from the queued call; the second
  // call finds writing_ false and returns.
  if (!writing_) return;
  worker_.join();
  writing_ = false;
  if (!workerError_.empty()) {
    // The earlier copy stays; the next quiet period tries again.
    changed_ = true;
    failure_ = QString::fromStdString(workerError_);
    ReportFailure();
  }
  if (std::exchange(timeUpWhileWriting_, false)) TimeUp();
}

void TRecoveryKeeper::ReportFailure() {
  // failureReported_ is never reset, so at most one message is shown per run.
  if (failureReported_ || failure_.isEmpty()) return;
  if (canvas_.GestureUnderway()) {
    QTimer::singleShot(kMessageRetry, this, [this] { ReportFailure(); });
    return;
  }
  failureReported_ = true;
  ShowError(&window_, QString::fromUtf8(kRecoveryNotWritten).arg(failure_));
}

void TRecoveryKeeper::WriteNow() {
  // Waits for any write under way, so that it and this write do not both use slot_ at once.
  Finish();
  if (!changed_ || canvas_.Saved) return;
  try {
    const std::uint64_t ticket = slot_.Ticket();
    // Encodes canvas_.Picture directly on this thread, without going through kept_.
    slot_.Write(EncodeRecoveryCopy(canvas_.Picture, Info()), ticket);
    changed_ = false;
  } catch (const std::exception& error) {
    // At the program's end there is no dialog; the reason goes to stderr.
    std::fprintf(stderr, "quillo-paint: the picture could not be kept for recovery: %s\n",
                 ReasonOf(error).c_str());
  }
}

void TRecoveryKeeper::OfferLeftCopy() {
  std::optional<RecoveryClaim> claim;
  try {
    claim = ClaimLeftCopy();
  } catch (const std::exception&) {
    return;  // no folder to look in: nothing was left
  }
  if (!claim) return;
  Bitmap picture;
  RecoveryInfo info;
  try {
    info = claim->Read(picture);
  } catch (const std::exception& error) {
    // The unreadable copy is moved out of the way; the message names the place it went.
    const std::filesystem::path moved = claim->SetAside();
    ShowError(&window_, QString::fromUtf8(kRecoveryUnreadable)
                            .arg(QString::fromStdString(ReasonOf(error)),
                                 QString::fromStdString(moved.string())));
    return;
  }
  const QString caption = QString::fromStdString(info.caption);
  // info.changed holds seconds since the epoch, as std::time gave them, shown in the locale's
  // short format.
  const QString when =
      QLocale().toString(QDateTime::fromSecsSinceEpoch(info.changed), QLocale::ShortFormat);
  const int answer = ShowMessage(
      &window_, QString::fromUtf8(kRestoreQuestion).arg(QFileInfo(caption).fileName(), when),
      canvas_.AplTitle(), MessageKind::Question, MessageButtons::YesNoCancel);
  // Cancel, or any other answer, leaves the claim alone, so the copy is offered again at the next
  // start.
  if (answer == idYes) {
    // The document replaced first (its OnChange takes any copy of ours away), then the
    // restored copy becomes ours until it is saved or discarded.
    canvas_.RestorePicture(std::move(picture), caption, info.isNew);
    claim->Adopt(slot_);
    changed_ = false;
    changedAt_ = info.changed;
  } else if (answer == idNo) {
    claim->Discard();
  }
}

}  // namespace quillo
