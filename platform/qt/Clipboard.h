#pragma once
// Pictures on the desktop's clipboard, without ever waiting long on another program.
//
// Copying offers a picture under a fixed list of formats (MIME types). Each is encoded once, in
// a thread of its own started at the copy, and handed out as often as other programs ask; a
// program that asks before its encoding is done waits for it. While the program still owns
// the clipboard, its own picture is taken straight from memory.
//
// What the clipboard offers is asked once each time its content changes (one request to its
// owner, which Qt gives up after 5 seconds when the owner never answers); the list is kept, and
// a paste asks only for a format on it. Asking Qt whether the clipboard "has an image" instead
// would ask the owner once per image format Qt knows, each time with that time limit.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Bitmap.h"

namespace quillo {

// One format of a copied picture: its MIME type and how the picture is encoded for it. The
// encoder runs on another thread and may throw (the format is then offered empty).
struct ClipboardFormat {
  QString mimeType;
  std::function<std::vector<std::uint8_t>(const Bitmap&)> encode;
};

// Puts the picture on the clipboard under exactly the given formats, and starts encoding it.
void SetClipboardPicture(Bitmap picture, std::vector<ClipboardFormat> formats);

// The picture this program put on the clipboard, while it is still there; else nullptr.
std::shared_ptr<const Bitmap> OwnClipboardPicture();

// The X window that owns the clipboard (asked of the X server, which always answers); 0 when
// nobody owns it or the display is not X11.
std::uint32_t ClipboardOwner();

// The formats the clipboard offered when its content last changed.
class ClipboardWatcher : public QObject {
 public:
  // The process-wide watcher, following the application's clipboard from its first use on.
  // Its handler of QClipboard::dataChanged is connected then, so handlers connected after that
  // first use find the new list.
  static ClipboardWatcher& Instance();

  const QStringList& Formats() const { return formats_; }
  bool Offers(const QString& mimeType) const { return formats_.contains(mimeType); }
  // The data of a format on the list (one request to the clipboard's owner, at most Qt's time
  // limit, under the hourglass); empty for a format not on the list or an owner that did not
  // answer.
  QByteArray Data(const QString& mimeType) const;

 private:
  ClipboardWatcher();
  void Learn();

  QStringList formats_;
  std::uint32_t silentOwner_ = 0;  // the owner that did not answer when last asked
};

}  // namespace quillo
