#include "platform/qt/Clipboard.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstdlib>
#include <exception>
#include <future>
#include <optional>
#include <thread>

#include "platform/qt/HourglassCursor.h"

namespace quillo {
namespace {

// One format's bytes, encoded once by a thread that owns a share of the state, so dropping the
// clipboard data never waits for an encoding still running.
class Encoding {
 public:
  Encoding(std::shared_ptr<const Bitmap> picture, ClipboardFormat format)
      : picture_(std::move(picture)), format_(std::move(format)) {
    std::packaged_task<QByteArray()> task(
        [picture = picture_, encode = format_.encode] { return Encode(*picture, encode); });
    bytes_ = task.get_future().share();
    try {
      std::thread(std::move(task)).detach();
    } catch (const std::exception&) {
      started_ = false;  // no thread to be had: encoded when first asked
    }
  }

  const QString& MimeType() const { return format_.mimeType; }

  QByteArray Bytes() const {
    if (!started_) {
      if (!late_) late_ = Encode(*picture_, format_.encode);
      return *late_;
    }
    return bytes_.get();
  }

 private:
  static QByteArray Encode(const Bitmap& picture,
                           const std::function<std::vector<std::uint8_t>(const Bitmap&)>& encode) {
    try {
      const std::vector<std::uint8_t> bytes = encode(picture);
      return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                        static_cast<qsizetype>(bytes.size()));
    } catch (const std::exception&) {
      return {};
    }
  }

  std::shared_ptr<const Bitmap> picture_;
  ClipboardFormat format_;
  std::shared_future<QByteArray> bytes_;
  bool started_ = true;
  mutable std::optional<QByteArray> late_;
};

// What a copy puts on the clipboard: the picture itself and its encodings.
class PictureMimeData final : public QMimeData {
 public:
  PictureMimeData(std::shared_ptr<const Bitmap> picture, std::vector<ClipboardFormat> formats)
      : picture_(std::move(picture)) {
    for (ClipboardFormat& format : formats) encodings_.emplace_back(picture_, std::move(format));
  }

  const std::shared_ptr<const Bitmap>& Picture() const { return picture_; }

  QStringList formats() const override {
    QStringList list;
    for (const Encoding& encoding : encodings_) list.append(encoding.MimeType());
    return list;
  }
  bool hasFormat(const QString& mimeType) const override { return formats().contains(mimeType); }

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType) const override {
    for (const Encoding& encoding : encodings_) {
      if (encoding.MimeType() == mimeType) return encoding.Bytes();
    }
    return {};
  }

 private:
  std::shared_ptr<const Bitmap> picture_;
  std::vector<Encoding> encodings_;
};

}  // namespace

void SetClipboardPicture(Bitmap picture, std::vector<ClipboardFormat> formats) {
  auto shared = std::make_shared<const Bitmap>(std::move(picture));
  // The clipboard takes ownership of the data.
  QGuiApplication::clipboard()->setMimeData(new PictureMimeData(shared, std::move(formats)));
}

std::shared_ptr<const Bitmap> OwnClipboardPicture() {
  // While this program owns the clipboard, Qt hands back its own data; otherwise an object
  // that stands for the owner's, made without asking it anything.
  const auto* own = dynamic_cast<const PictureMimeData*>(QGuiApplication::clipboard()->mimeData());
  return own != nullptr ? own->Picture() : nullptr;
}

ClipboardWatcher& ClipboardWatcher::Instance() {
  static ClipboardWatcher* watcher = new ClipboardWatcher;  // lives as long as the program
  return *watcher;
}

ClipboardWatcher::ClipboardWatcher() {
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { Learn(); });
  Learn();
}

void ClipboardWatcher::Learn() {
  // Several changes may be reported while the owner stays the same; one that never answered
  // is not asked again.
  const std::uint32_t owner = ClipboardOwner();
  if (owner != 0 && owner == silentOwner_) return;
  HourglassCursor hourglass;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  formats_ = data != nullptr ? data->formats() : QStringList();
  silentOwner_ = formats_.isEmpty() ? owner : 0;
}

std::uint32_t ClipboardOwner() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return 0;
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return 0;
  static const xcb_atom_t clipboard = [connection] {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 9, "CLIPBOARD"), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
  }();
  if (clipboard == XCB_ATOM_NONE) return 0;
  // Answered by the X server itself, not by the owner.
  xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
      connection, xcb_get_selection_owner(connection, clipboard), nullptr);
  const std::uint32_t owner = reply != nullptr ? reply->owner : 0;
  std::free(reply);
  return owner;
}

QByteArray ClipboardWatcher::Data(const QString& mimeType) const {
  if (!Offers(mimeType)) return {};
  HourglassCursor hourglass;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data != nullptr ? data->data(mimeType) : QByteArray();
}

}  // namespace quillo
