#pragma once
// What a copy puts on the clipboard: the picture and its encodings, one per format, each made
// once by a thread of its own started at the copy and handed out as often as other programs
// ask. It is shared by the thread that serves other programs and the window's thread.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "platform/qt/Clipboard.h"

namespace quillo {

class ClipboardContent {
 public:
  ClipboardContent(std::shared_ptr<const Bitmap> picture, std::vector<ClipboardFormat> formats);

  const std::shared_ptr<const Bitmap>& Picture() const { return picture_; }
  // The formats' MIME types, in the order given.
  QStringList Types() const;
  bool Offers(const QString& type) const { return Types().contains(type); }
  // The bytes for `type`, once its encoding is done (waits for it); empty for a type not
  // offered or an encoding that failed.
  QByteArray Bytes(const QString& type) const;
  // The same without waiting: nullopt while the encoding still runs.
  std::optional<QByteArray> BytesIfReady(const QString& type) const;

 private:
  struct Encoding {
    QString type;
    std::shared_future<QByteArray> bytes;
  };
  const Encoding* Find(const QString& type) const;

  std::shared_ptr<const Bitmap> picture_;
  std::vector<Encoding> encodings_;
};

}  // namespace quillo
