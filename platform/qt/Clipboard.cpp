#include "platform/qt/Clipboard.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstdlib>

#include "platform/qt/ClipboardContent.h"
#include "platform/qt/HourglassCursor.h"
#include "platform/qt/WaylandClipboard.h"

namespace quillo {
namespace {

// What a copy puts on Qt's clipboard (X11): Qt asks it for a format's bytes whenever another
// program asks.
class PictureMimeData final : public QMimeData {
 public:
  explicit PictureMimeData(std::shared_ptr<const ClipboardContent> content)
      : content_(std::move(content)) {}

  const std::shared_ptr<const Bitmap>& Picture() const { return content_->Picture(); }

  QStringList formats() const override { return content_->Types(); }
  bool hasFormat(const QString& mimeType) const override { return content_->Offers(mimeType); }

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType) const override {
    if (!content_->Offers(mimeType)) return {};
    return content_->Bytes(mimeType);
  }

 private:
  std::shared_ptr<const ClipboardContent> content_;
};

}  // namespace

void SetClipboardPicture(Bitmap picture, std::vector<ClipboardFormat> formats) {
  auto content = std::make_shared<const ClipboardContent>(
      std::make_shared<const Bitmap>(std::move(picture)), std::move(formats));
  // On Wayland a source of the program's own serves other programs off the window's thread.
  if (SetWaylandClipboard(content)) return;
  // The clipboard takes ownership of the data.
  QGuiApplication::clipboard()->setMimeData(new PictureMimeData(std::move(content)));
}

std::shared_ptr<const Bitmap> OwnClipboardPicture() {
  if (const std::shared_ptr<const ClipboardContent> own = WaylandClipboard()) return own->Picture();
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
