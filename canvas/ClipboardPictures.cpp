/*
 * Copies a picture to the clipboard as PNG and BMP, and reads a pasted picture back. A paste first
 * takes this program's own copy held in memory. Otherwise it walks kPasteFormats in order and
 * decodes the first offered MIME type with that entry's reader. ClipboardHasPicture and
 * ClipboardPicture both go through OfferedFormat, so they agree on which format counts.
 */
#include "canvas/ClipboardPictures.h"

#include <array>
#include <span>

#include "pictures/BmpRead.h"
#include "pictures/BmpWrite.h"
#include "pictures/JpegCodec.h"
#include "pictures/PngRead.h"
#include "pictures/PngWrite.h"
#include "platform/qt/Clipboard.h"

namespace quillo {
namespace {

// A MIME type paired with the reader that decodes its bytes into a Bitmap.
struct PasteFormat {
  const char* mimeType;
  Bitmap (*read)(std::span<const std::uint8_t>);
};

// These wrappers give every reader the one signature that PasteFormat's function pointer holds.
Bitmap ReadJpegData(std::span<const std::uint8_t> data) {
  return ReadJpeg(data);
}

Bitmap ReadPngData(std::span<const std::uint8_t> data) {
  return ReadPng(data);
}

Bitmap ReadBmpData(std::span<const std::uint8_t> data) {
  return ReadBmp(data);
}

// In order of preference: lossless first.
constexpr std::array<PasteFormat, 5> kPasteFormats{{
    {"image/png", ReadPngData},
    {"image/bmp", ReadBmpData},
    {"image/x-bmp", ReadBmpData},
    {"image/x-ms-bmp", ReadBmpData},
    {"image/jpeg", ReadJpegData},
}};

// Table order decides the preference. A clipboard offering both image/jpeg and image/bmp yields
// the image/bmp entry. Returns null when no listed type is offered.
const PasteFormat* OfferedFormat() {
  const ClipboardWatcher& clipboard = ClipboardWatcher::Instance();
  for (const PasteFormat& format : kPasteFormats) {
    if (clipboard.Offers(QString::fromLatin1(format.mimeType))) return &format;
  }
  return nullptr;
}

}  // namespace

void CopyPictureToClipboard(const Bitmap& picture) {
  SetClipboardPicture(
      picture, {{QStringLiteral("image/png"), [](const Bitmap& p) { return EncodePng(p); }},
                {QStringLiteral("image/bmp"), [](const Bitmap& p) { return EncodeBmp(p); }}});
}

bool ClipboardHasPicture() {
  return OwnClipboardPicture() != nullptr || OfferedFormat() != nullptr;
}

std::optional<Bitmap> ClipboardPicture() {
  if (const std::shared_ptr<const Bitmap> own = OwnClipboardPicture()) return *own;
  const PasteFormat* format = OfferedFormat();
  if (format == nullptr) return std::nullopt;
  const QByteArray data = ClipboardWatcher::Instance().Data(QString::fromLatin1(format->mimeType));
  // An empty answer yields nothing instead of handing the reader zero bytes.
  if (data.isEmpty()) return std::nullopt;
  return format->read(std::span(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                static_cast<std::size_t>(data.size())));
}

}  // namespace quillo
