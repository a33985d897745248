/*
 * Turns SIGTERM, SIGHUP and SIGINT into a call of the owner's callback on the Qt event loop,
 * through a self-pipe. The constructor makes a non-blocking, close-on-exec pipe and publishes its
 * write end for the handler. A QSocketNotifier watches the read end and runs Read. Only then are
 * the handlers installed. The destructor puts the default handling back and then withdraws the
 * write end.
 */
#include "app/QuitSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <utility>

namespace quillo {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
// The pipe's write end for the handler, or -1 when no TQuitSignals exists, in which case a signal
// writes nothing; it is atomic so the handler reads a whole value.
std::atomic<int> signalPipe{-1};

extern "C" void OnQuitSignal(int number) {
  // write can change errno, and the code the signal interrupted may be about to read it.
  const int saved = errno;
  // One byte per signal; Read turns it back through unsigned char, so numbers up to 255 come out
  // unchanged.
  const char byte = static_cast<char>(number);
  const int fd = signalPipe.load();
  if (fd >= 0) {
    // Non-blocking: a full pipe already holds a signal to act on.
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
  }
  errno = saved;
}

}  // namespace

TQuitSignals::TQuitSignals(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::runtime_error("The signal pipe could not be made.");
  }
  readEnd_ = FileDescriptor(ends[0]);
  writeEnd_ = FileDescriptor(ends[1]);
  // Published before any handler is installed, so the first signal already finds the pipe.
  signalPipe.store(writeEnd_.Get());
  notifier_ = new QSocketNotifier(readEnd_.Get(), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { Read(); });
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // System calls interrupted by these signals resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  for (const int number : kSignals) ::sigaction(number, &action, nullptr);
}

TQuitSignals::~TQuitSignals() {
  for (const int number : kSignals) std::signal(number, SIG_DFL);
  signalPipe.store(-1);
}

void TQuitSignals::Read() {
  char bytes[16];
  // Up to 16 waiting bytes are read at once and only the first is reported: three quick signals
  // give one call with the first signal's number. An empty non-blocking pipe gives n <= 0.
  const ssize_t n = ::read(readEnd_.Get(), bytes, sizeof bytes);
  if (n <= 0) return;
  // Several signals in a row end the program once.
  if (onSignal_) onSignal_(static_cast<unsigned char>(bytes[0]));
}

}  // namespace quillo
