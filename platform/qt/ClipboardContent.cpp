/*
 * Holds what one copy puts on the clipboard. The constructor starts one detached thread per
 * format, and each thread encodes the shared picture into a shared future. The lookups find a
 * format's entry by MIME type and read its future, either waiting for it (Bytes) or not
 * (BytesIfReady). Shared futures let the serving thread and the window's thread read the same
 * result any number of times.
 */
#include "platform/qt/ClipboardContent.h"

#include <chrono>
#include <exception>
#include <thread>

namespace quillo {
namespace {

// Copies the encoder's bytes into a QByteArray. A std::exception from the encoder yields an empty
// array, so that format is later handed out empty.
QByteArray Encode(const Bitmap& picture,
                  const std::function<std::vector<std::uint8_t>(const Bitmap&)>& encode) {
  try {
    const std::vector<std::uint8_t> bytes = encode(picture);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

ClipboardContent::ClipboardContent(std::shared_ptr<const Bitmap> picture,
                                   std::vector<ClipboardFormat> formats)
    : picture_(std::move(picture)) {
  for (ClipboardFormat& format : formats) {
    // The thread owns a share of the picture, so dropping the content never waits for an
    // encoding still running.
    auto task = std::make_shared<std::packaged_task<QByteArray()>>(
        [picture = picture_, encode = std::move(format.encode)] {
          return Encode(*picture, encode);
        });
    // The future is taken before the thread starts, because a packaged_task gives out its future
    // only once.
    encodings_.push_back({format.mimeType, task->get_future().share()});
    try {
      // The task is held by a shared_ptr, so the detached thread keeps it alive after the
      // constructor returns. If no thread can be started, the task runs here and the constructor
      // blocks for that encoding.
      std::thread([task] { (*task)(); }).detach();
    } catch (const std::exception&) {
      (*task)();  // no thread to be had: encoded now
    }
  }
}

QStringList ClipboardContent::Types() const {
  QStringList types;
  for (const Encoding& encoding : encodings_) types.append(encoding.type);
  return types;
}

// Linear search by type: when two formats share a type, the first one wins.
const ClipboardContent::Encoding* ClipboardContent::Find(const QString& type) const {
  for (const Encoding& encoding : encodings_) {
    if (encoding.type == type) return &encoding;
  }
  return nullptr;
}

QByteArray ClipboardContent::Bytes(const QString& type) const {
  const Encoding* encoding = Find(type);
  return encoding != nullptr ? encoding->bytes.get() : QByteArray();
}

std::optional<QByteArray> ClipboardContent::BytesIfReady(const QString& type) const {
  const Encoding* encoding = Find(type);
  // A type that is not offered counts as ready with empty bytes, not nullopt, so a caller never
  // waits on it.
  if (encoding == nullptr) return QByteArray();
  // A zero wait only checks the state and never blocks.
  if (encoding->bytes.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    return std::nullopt;
  }
  return encoding->bytes.get();
}

}  // namespace quillo
