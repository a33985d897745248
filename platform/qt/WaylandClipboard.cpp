#include "platform/qt/WaylandClipboard.h"

#include <fcntl.h>
#include <poll.h>
#include <qpa/qplatformnativeinterface.h>
#include <signal.h>
#include <unistd.h>
#include <wayland-client.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/qt/ClipboardContent.h"
#include "platform/qt/WindowSystem.h"

namespace quillo {
namespace {

// While an encoding is still being made for a waiting reader, the thread looks again this
// often.
constexpr int kEncodingPollMs = 10;

// One reader being served: the pipe it reads, and what is left to write.
struct Transfer {
  int fd = -1;
  std::shared_ptr<const ClipboardContent> content;
  QString type;
  std::optional<QByteArray> bytes;  // nullopt while the encoding is still being made
  qsizetype written = 0;
};

class WaylandSource {
 public:
  // The process-wide source, made at the first copy; nullptr where there is none to be had.
  static WaylandSource* Instance();

  ~WaylandSource();
  WaylandSource(const WaylandSource&) = delete;
  WaylandSource& operator=(const WaylandSource&) = delete;

  void Set(std::shared_ptr<const ClipboardContent> content, std::uint32_t serial);
  std::shared_ptr<const ClipboardContent> Current() {
    std::lock_guard lock(mutex_);
    return current_;
  }

  // The Wayland listeners' entries.
  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version);
  static void Send(void* data, wl_data_source* source, const char* type, std::int32_t fd);
  static void Cancelled(void* data, wl_data_source* source);

 private:
  WaylandSource() = default;
  bool Connect(wl_display* display);
  void Run();
  void Offer(std::shared_ptr<const ClipboardContent> content, std::uint32_t serial);
  // Writes what the reader takes without waiting; false once the transfer is over.
  static bool Serve(Transfer& transfer);
  void Wake();

  // Made on the window's thread before the thread starts, then used by the thread alone.
  wl_display* display_ = nullptr;
  wl_event_queue* queue_ = nullptr;
  wl_display* wrapper_ = nullptr;  // the display, with our queue for what it makes
  wl_registry* registry_ = nullptr;
  wl_data_device_manager* manager_ = nullptr;
  std::uint32_t managerVersion_ = 0;
  wl_seat* seat_ = nullptr;
  wl_data_device* device_ = nullptr;
  int wake_[2] = {-1, -1};
  std::thread thread_;

  // The thread's own.
  wl_data_source* source_ = nullptr;
  std::shared_ptr<const ClipboardContent> sourceContent_;
  std::vector<Transfer> transfers_;

  // Shared with the window's thread.
  std::mutex mutex_;
  struct Pending {
    std::shared_ptr<const ClipboardContent> content;
    std::uint32_t serial;
  };
  std::optional<Pending> pending_;
  std::shared_ptr<const ClipboardContent> current_;
  bool stop_ = false;
};

WaylandSource* instance = nullptr;

void NoGlobalRemove(void*, wl_registry*, std::uint32_t) {}
void NoTarget(void*, wl_data_source*, const char*) {}
void NoDropPerformed(void*, wl_data_source*) {}
void NoDragFinished(void*, wl_data_source*) {}
void NoAction(void*, wl_data_source*, std::uint32_t) {}

// Other programs' offers reach this data device too; Qt's own device pastes them.
void DropOffer(void*, wl_data_device*, wl_data_offer* offer) {
  wl_data_offer_destroy(offer);
}
void NoEnter(void*, wl_data_device*, std::uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t,
             wl_data_offer*) {}
void NoLeave(void*, wl_data_device*) {}
void NoMotion(void*, wl_data_device*, std::uint32_t, wl_fixed_t, wl_fixed_t) {}
void NoDrop(void*, wl_data_device*) {}
void NoSelection(void*, wl_data_device*, wl_data_offer*) {}

const wl_registry_listener kRegistryListener = {&WaylandSource::Global, NoGlobalRemove};
const wl_data_source_listener kSourceListener = {
    NoTarget,        &WaylandSource::Send, &WaylandSource::Cancelled,
    NoDropPerformed, NoDragFinished,       NoAction};
const wl_data_device_listener kDeviceListener = {DropOffer, NoEnter, NoLeave,
                                                 NoMotion,  NoDrop,  NoSelection};

WaylandSource* WaylandSource::Instance() {
  static bool tried = false;
  if (tried) return instance;
  tried = true;
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  auto* display = native != nullptr
                      ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"))
                      : nullptr;
  if (display == nullptr) return nullptr;
  std::unique_ptr<WaylandSource> source(new WaylandSource);
  if (!source->Connect(display)) return nullptr;
  instance = source.release();
  // Before Qt closes its connection to the compositor.
  qAddPostRoutine([] {
    delete instance;
    instance = nullptr;
  });
  return instance;
}

bool WaylandSource::Connect(wl_display* display) {
  display_ = display;
  queue_ = wl_display_create_queue(display_);
  wrapper_ = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
  if (queue_ == nullptr || wrapper_ == nullptr) return false;
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper_), queue_);
  registry_ = wl_display_get_registry(wrapper_);
  wl_registry_add_listener(registry_, &kRegistryListener, this);
  // Nothing else reads this queue yet.
  if (wl_display_roundtrip_queue(display_, queue_) < 0) return false;
  if (manager_ == nullptr || seat_ == nullptr) return false;
  device_ = wl_data_device_manager_get_data_device(manager_, seat_);
  wl_data_device_add_listener(device_, &kDeviceListener, this);
  if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  try {
    thread_ = std::thread(&WaylandSource::Run, this);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

WaylandSource::~WaylandSource() {
  if (thread_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    Wake();
    thread_.join();
  }
  // The thread has ended: these are the window thread's again.
  if (source_ != nullptr) wl_data_source_destroy(source_);
  if (device_ != nullptr) {
    if (managerVersion_ >= WL_DATA_DEVICE_RELEASE_SINCE_VERSION) {
      wl_data_device_release(device_);
    } else {
      wl_data_device_destroy(device_);
    }
  }
  if (manager_ != nullptr) wl_data_device_manager_destroy(manager_);
  if (seat_ != nullptr) wl_seat_destroy(seat_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  if (wrapper_ != nullptr) wl_proxy_wrapper_destroy(wrapper_);
  if (queue_ != nullptr) wl_event_queue_destroy(queue_);
  if (display_ != nullptr) wl_display_flush(display_);
  for (const int fd : wake_) {
    if (fd >= 0) close(fd);
  }
}

void WaylandSource::Global(void* data, wl_registry* registry, std::uint32_t name,
                           const char* interface, std::uint32_t version) {
  auto* self = static_cast<WaylandSource*>(data);
  if (std::strcmp(interface, wl_data_device_manager_interface.name) == 0 &&
      self->manager_ == nullptr) {
    self->managerVersion_ = std::min<std::uint32_t>(version, 3);
    self->manager_ = static_cast<wl_data_device_manager*>(
        wl_registry_bind(registry, name, &wl_data_device_manager_interface, self->managerVersion_));
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && self->seat_ == nullptr) {
    // The first seat, which is also Qt's, whose input serials the copies carry.
    self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  }
}

void WaylandSource::Set(std::shared_ptr<const ClipboardContent> content, std::uint32_t serial) {
  {
    std::lock_guard lock(mutex_);
    current_ = content;
    pending_ = Pending{std::move(content), serial};
  }
  Wake();
}

void WaylandSource::Wake() {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(wake_[1], &byte, 1);  // full: already awake
}

void WaylandSource::Offer(std::shared_ptr<const ClipboardContent> content, std::uint32_t serial) {
  wl_data_source* previous = source_;
  source_ = wl_data_device_manager_create_data_source(manager_);
  wl_data_source_add_listener(source_, &kSourceListener, this);
  for (const QString& type : content->Types()) {
    wl_data_source_offer(source_, type.toUtf8().constData());
  }
  wl_data_device_set_selection(device_, source_, serial);
  sourceContent_ = std::move(content);
  // Readers of the earlier copy still get all of it: each transfer holds its own content.
  if (previous != nullptr) wl_data_source_destroy(previous);
}

void WaylandSource::Send(void* data, wl_data_source* source, const char* type, std::int32_t fd) {
  auto* self = static_cast<WaylandSource*>(data);
  if (source != self->source_ || self->sourceContent_ == nullptr) {
    close(fd);
    return;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  self->transfers_.push_back({fd, self->sourceContent_, QString::fromUtf8(type), std::nullopt, 0});
}

void WaylandSource::Cancelled(void* data, wl_data_source* source) {
  // Another program took the clipboard (or the compositor refused ours).
  auto* self = static_cast<WaylandSource*>(data);
  wl_data_source_destroy(source);
  if (source != self->source_) return;
  self->source_ = nullptr;
  {
    std::lock_guard lock(self->mutex_);
    if (self->current_ == self->sourceContent_) self->current_.reset();
  }
  self->sourceContent_.reset();
}

bool WaylandSource::Serve(Transfer& transfer) {
  if (!transfer.bytes) {
    transfer.bytes = transfer.content->BytesIfReady(transfer.type);
    if (!transfer.bytes) return true;
  }
  const QByteArray& bytes = *transfer.bytes;
  while (transfer.written < bytes.size()) {
    const ssize_t n = write(transfer.fd, bytes.constData() + transfer.written,
                            static_cast<std::size_t>(bytes.size() - transfer.written));
    if (n > 0) {
      transfer.written += n;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      return true;  // the reader has not taken the last part yet
    } else {
      break;  // the reader went away
    }
  }
  close(transfer.fd);
  return false;
}

void WaylandSource::Run() {
  // A reader that goes away mid-way makes write() fail with EPIPE instead of ending the
  // program; the signal stays blocked and pending in this thread alone.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

  const int displayFd = wl_display_get_fd(display_);
  std::vector<pollfd> fds;
  for (;;) {
    std::optional<Pending> pending;
    {
      std::lock_guard lock(mutex_);
      if (stop_) break;
      pending.swap(pending_);
    }
    if (pending) Offer(std::move(pending->content), pending->serial);

    while (wl_display_prepare_read_queue(display_, queue_) != 0) {
      wl_display_dispatch_queue_pending(display_, queue_);
    }
    wl_display_flush(display_);

    fds.assign({{displayFd, POLLIN, 0}, {wake_[0], POLLIN, 0}});
    bool encoding = false;
    for (const Transfer& transfer : transfers_) {
      if (transfer.bytes) {
        fds.push_back({transfer.fd, POLLOUT, 0});
      } else {
        encoding = true;
      }
    }
    const int ready = poll(fds.data(), fds.size(), encoding ? kEncodingPollMs : -1);
    if (ready > 0 && (fds[0].revents & POLLIN) != 0) {
      if (wl_display_read_events(display_) < 0) break;  // the connection is gone
    } else {
      wl_display_cancel_read(display_);
    }
    if ((fds[0].revents & (POLLERR | POLLHUP)) != 0) break;
    if (wl_display_dispatch_queue_pending(display_, queue_) < 0) break;

    char drain[64];
    while (read(wake_[0], drain, sizeof drain) > 0) {
    }
    std::erase_if(transfers_, [](Transfer& transfer) { return !Serve(transfer); });
  }
  for (const Transfer& transfer : transfers_) close(transfer.fd);
  transfers_.clear();
}

}  // namespace

bool SetWaylandClipboard(std::shared_ptr<const ClipboardContent> content) {
  if (!OnWayland()) return false;
  WaylandSource* source = WaylandSource::Instance();
  if (source == nullptr) return false;
  // The seat exists (the source found it), so Qt has its input device and that device's
  // latest serial: the copying key's or click's.
  const auto serial = static_cast<std::uint32_t>(reinterpret_cast<quintptr>(
      QGuiApplication::platformNativeInterface()->nativeResourceForIntegration("serial")));
  source->Set(std::move(content), serial);
  return true;
}

std::shared_ptr<const ClipboardContent> WaylandClipboard() {
  return instance != nullptr ? instance->Current() : nullptr;
}

}  // namespace quillo
