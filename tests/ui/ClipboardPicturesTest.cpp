// Pictures through the clipboard, within this process (the offscreen platform's clipboard);
// the exchange with other programs is tested under Xvfb (tests/x11).

#include "canvas/ClipboardPictures.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>

#include "pictures/BmpRead.h"
#include "pictures/BmpWrite.h"
#include "pictures/JpegCodec.h"
#include "pictures/PngRead.h"
#include "platform/Exception.h"
#include "platform/qt/Clipboard.h"
#include "tests/support/Pictures.h"

namespace quillo {
namespace {

// Checks how pictures cross the clipboard. A copy publishes exactly PNG and BMP, and reading back
// picks a format, decodes it with the program's own readers and reports bad data as an Exception.
// Each test first creates the ClipboardWatcher instance. It then puts data on the clipboard
// through CopyPictureToClipboard, or through Offer, which sets raw bytes under one MIME type and
// processes events. AsQBytes and Span convert between byte vectors and QByteArray, and Sample is a
// 5 x 3 picture with one coloured pixel per column.
void Offer(const QString& mimeType, const QByteArray& bytes) {
  auto* data = new QMimeData;
  data->setData(mimeType, bytes);
  QGuiApplication::clipboard()->setMimeData(data);
  QCoreApplication::processEvents();
}

QByteArray AsQBytes(const std::vector<std::uint8_t>& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
}

// A view over the QByteArray's bytes, valid only while that array lives.
std::span<const std::uint8_t> Span(const QByteArray& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
          static_cast<std::size_t>(bytes.size())};
}

std::vector<std::uint8_t> EncodePngForTest(const Bitmap& picture) {
  return test::EncodePng(picture);
}

Bitmap Sample() {
  Bitmap picture(5, 3);
  for (int x = 0; x < 5; ++x)
    picture.SetPixel(x, x % 3, RGB(static_cast<std::uint8_t>(x * 50), 7, 200));
  return picture;
}

TEST(ClipboardPictures, ACopyOffersExactlyPngAndBitmapAndPastesFromMemory) {
  ClipboardWatcher::Instance();
  CopyPictureToClipboard(Sample());
  QCoreApplication::processEvents();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  // Both the format list and its order are checked: PNG first, then BMP.
  EXPECT_EQ(data->formats(), (QStringList{"image/png", "image/bmp"}));
  EXPECT_EQ(ReadPng(Span(data->data("image/png"))), Sample());
  EXPECT_EQ(ReadBmp(Span(data->data("image/bmp"))), Sample());
  EXPECT_TRUE(ClipboardHasPicture());
  EXPECT_EQ(ClipboardPicture(), Sample());
}

TEST(ClipboardPictures, AnotherProgramsPictureIsReadByTheProgramsOwnReaders) {
  ClipboardWatcher::Instance();
  Offer("image/x-ms-bmp", AsQBytes(EncodeBmp(Sample())));
  EXPECT_EQ(ClipboardPicture(), Sample());
  Offer("image/jpeg", AsQBytes(EncodeJpeg(Sample())));
  ASSERT_TRUE(ClipboardHasPicture());
  // JPEG is lossy, so only the size is checked.
  EXPECT_EQ(ClipboardPicture()->Width(), 5);

  // PNG comes first when several are offered.
  auto* both = new QMimeData;
  both->setData("image/bmp", AsQBytes(EncodeBmp(Bitmap::Filled(2, 2, clBlack))));
  // BMP is set first, yet the PNG's content is what comes back.
  both->setData("image/png", AsQBytes(EncodePngForTest(Sample())));
  QGuiApplication::clipboard()->setMimeData(both);
  QCoreApplication::processEvents();
  EXPECT_EQ(ClipboardPicture(), Sample());

  Offer("text/plain", "words");
  EXPECT_FALSE(ClipboardHasPicture());
  EXPECT_EQ(ClipboardPicture(), std::nullopt);
}

TEST(ClipboardPictures, BadDataIsRefusedWithTheReadersReason) {
  ClipboardWatcher::Instance();
  Offer("image/png", AsQBytes(test::PngHeaderClaiming(70000, 10)));
  try {
    ClipboardPicture();
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    // The reader's own reason is carried in the exception message.
    EXPECT_NE(std::string(error.what()).find("too large"), std::string::npos) << error.what();
  }
  Offer("image/bmp", "BM but nothing else");
  EXPECT_THROW(ClipboardPicture(), Exception);
}

}  // namespace
}  // namespace quillo
