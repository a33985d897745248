// Pictures between this program and other programs through a real X clipboard: xclip as the
// other program, and one that takes the clipboard and never answers.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <functional>
#include <random>

#include "canvas/CanvasImage.h"
#include "canvas/ClipboardPictures.h"
#include "pictures/BmpRead.h"
#include "pictures/BmpWrite.h"
#include "pictures/PngRead.h"
#include "platform/qt/Clipboard.h"
#include "tests/support/Pictures.h"
#include "tests/support/TempDir.h"
#include "tests/x11/X11Test.h"

namespace quillo {
namespace {

// Views the array's bytes as unsigned bytes without copying them, so the span is valid only while
// `bytes` lives.
std::span<const std::uint8_t> Span(const QByteArray& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
          static_cast<std::size_t>(bytes.size())};
}

// The fixed seed 5 gives the same picture for equal sizes on every run. Filling width × 3 bytes of
// each row with random values leaves no smooth area in which a changed byte could hide.
Bitmap Noise(int width, int height) {
  Bitmap picture(width, height);
  std::mt19937 random(5);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width * 3; ++x) picture.Row(y)[x] = static_cast<std::uint8_t>(random());
  }
  return picture;
}

// Every call works on the CLIPBOARD selection. Running it with events lets this program answer
// xclip while it waits, which matters whenever this program owns the clipboard.
test::ProgramRun Xclip(const QStringList& arguments) {
  return test::RunWithEvents(
      QStringLiteral("xclip"),
      QStringList{QStringLiteral("-selection"), QStringLiteral("clipboard")} + arguments);
}

// xclip offering a file's bytes under a type, in the foreground until it is killed.
class XclipOwner {
 public:
  XclipOwner(const std::filesystem::path& file, const char* type) {
    // With -quiet, xclip stays in the foreground and keeps the clipboard until it is killed.
    process_.start(QStringLiteral("xclip"),
                   {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                    QStringLiteral("clipboard"), QStringLiteral("-t"), QString::fromLatin1(type),
                    QStringLiteral("-i"), QString::fromStdString(file.string())});
    // Started does not mean it owns the selection yet; callers wait with WaitForOffer before
    // reading.
    process_.waitForStarted();
  }
  ~XclipOwner() {
    // Killing xclip gives up the clipboard. The wait reaps it before the next owner in the loop
    // starts.
    process_.kill();
    process_.waitForFinished(2000);
  }

 private:
  QProcess process_;
};

class ClipboardX11 : public testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_XVFB();
    // The watcher is made before the test body, so it already exists when the first clipboard
    // change comes.
    ClipboardWatcher::Instance();
  }
  // Waits until the clipboard went to another program that offers `type`.
  static bool WaitForOffer(const char* type) {
    return test::WaitWithEvents(
        [type] {
          // Both conditions are needed. While this program still owns the clipboard, a read would
          // return its own earlier copy instead of xclip's offer.
          return !OwnClipboardPicture() &&
                 ClipboardWatcher::Instance().Offers(QString::fromLatin1(type));
        },
        5000);
  }
  // xclip reads `want` exactly as PNG and as bitmap.
  static void ExpectXclipReads(const Bitmap& want) {
    // Each type is paired with its decoder; the capture-less lambdas convert to the function
    // pointer.
    const std::pair<const char*, Bitmap (*)(std::span<const std::uint8_t>)> kReaders[] = {
        {"image/png", [](std::span<const std::uint8_t> b) { return ReadPng(b); }},
        {"image/bmp", [](std::span<const std::uint8_t> b) { return ReadBmp(b); }},
    };
    for (const auto& [type, read] : kReaders) {
      const test::ProgramRun run =
          Xclip({QStringLiteral("-t"), QString::fromLatin1(type), QStringLiteral("-o")});
      // A hung or failed xclip ends only this helper, with xclip's error text in the message.
      ASSERT_TRUE(run.finished) << type << run.errors.toStdString();
      // An empty difference means the pictures match pixel for pixel.
      EXPECT_EQ(test::PictureDifference(read(Span(run.output)), want), "") << type;
    }
  }
  // xclip offers `picture` from a PNG file, then from a bitmap file; `check` runs while each
  // is offered.
  void WhileXclipOffers(const Bitmap& picture, const std::function<void(const char*)>& check) {
    // Both files hold the same picture, so every check can compare against `picture` whichever
    // format is offered.
    const auto png = test::EncodePng(picture);
    test::WriteFileBytes(dir_ / "p.png", std::string(png.begin(), png.end()));
    WriteBmpFile(dir_ / "p.bmp", picture);
    for (const auto& [file, type] : {std::pair{"p.png", "image/png"}, {"p.bmp", "image/bmp"}}) {
      // There is one owner per iteration: the PNG xclip is killed before the bitmap one starts, so
      // only one type is offered at a time.
      XclipOwner owner(dir_ / file, type);
      // On a timeout, the check for this type does not run.
      ASSERT_TRUE(WaitForOffer(type)) << type;
      check(type);
    }
  }
  test::TempDir dir_;
};

TEST_F(ClipboardX11, OtherProgramsReadOurCopyExactly) {
  // A 301-pixel row takes 903 bytes, not a multiple of 4, so a bitmap row needs padding bytes.
  const Bitmap picture = Noise(301, 203);
  CopyPictureToClipboard(picture);

  // TARGETS asks the owner, this program, for the list of types it offers.
  const test::ProgramRun targets =
      Xclip({QStringLiteral("-t"), QStringLiteral("TARGETS"), QStringLiteral("-o")});
  ASSERT_TRUE(targets.finished) << targets.errors.toStdString();
  QStringList images;
  for (const QByteArray& line : targets.output.split('\n')) {
    if (line.startsWith("image/")) images.append(QString::fromLatin1(line));
  }
  // PNG must come first, and no other image type may be offered.
  EXPECT_EQ(images, (QStringList{"image/png", "image/bmp"})) << targets.output.toStdString();

  ExpectXclipReads(picture);
}

TEST_F(ClipboardX11, OtherProgramsPicturesPasteExactly) {
  // A 97-pixel row takes 291 bytes, so a bitmap row is padded to 292.
  const Bitmap picture = Noise(97, 61);
  WhileXclipOffers(picture, [&picture](const char* type) {
    EXPECT_TRUE(ClipboardHasPicture()) << type;
    const std::optional<Bitmap> pasted = ClipboardPicture();
    ASSERT_TRUE(pasted) << type;
    EXPECT_EQ(test::PictureDifference(*pasted, picture), "") << type;
  });
}

// The canvas's Copy and Paste, with xclip on the other side.
TEST_F(ClipboardX11, ACopiedSelectionReachesXclipAndXclipsPicturesPasteOntoTheCanvas) {
  const Bitmap noise = Noise(300, 250);
  TCanvasImage canvas;
  canvas.Picture = noise;
  canvas.SetPainter(TPainterType::ptSelect);
  // The pointer is moved to (30, 20) before the press, so the drag starts there.
  canvas.MouseMove(0, 30, 20);
  canvas.MouseDown(TMouseButton::mbLeft, 0, 30, 20);
  canvas.MouseMove(0, 131, 97);
  // The drag from (30, 20) to (131, 97) selects 131 − 30 = 101 by 97 − 20 = 77 pixels.
  canvas.MouseUp(TMouseButton::mbLeft, 0, 131, 97);
  canvas.CopySelection();
  Bitmap selected(101, 77);
  // Drawing at (-30, -20) puts the noise's pixel (30, 20) at the expected picture's origin.
  Surface(selected).Draw(-30, -20, noise);
  ExpectXclipReads(selected);

  const Bitmap offered = Noise(97, 61);
  WhileXclipOffers(offered, [&](const char* type) {
    // Each type is pasted afresh while its xclip owns the clipboard.
    canvas.PasteClipboard();
    EXPECT_EQ(test::PictureDifference(canvas.FloatPicture(), offered), "") << type;
    EXPECT_EQ(canvas.SelectionRect(), (Rect{0, 0, 97, 61})) << type;
    // The last pixel of the pasted size, (96, 60), must already show on the canvas picture.
    EXPECT_EQ(canvas.Picture.Pixel(96, 60), offered.Pixel(96, 60)) << type;
  });
}

TEST_F(ClipboardX11, AnOwnerThatNeverAnswersCostsOneWaitAtMost) {
  QProcess squatter;
  // The squatter program's path comes from the macro.
  squatter.start(QStringLiteral(QUILLO_CLIPBOARD_SQUATTER), {});
  // The first output is the squatter's "ready", sent only once it owns the clipboard.
  ASSERT_TRUE(squatter.waitForReadyRead(5000)) << "the squatter did not start";
  bool changed = false;
  // With the squatter as the context object, the connection ends when the squatter is destroyed,
  // so the lambda never refers to `changed` after the test.
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &squatter,
                   [&changed] { changed = true; });
  QElapsedTimer clock;
  clock.start();
  // The change is seen, the owner asked once for its formats, and the program is back.
  EXPECT_TRUE(test::WaitWithEvents([&changed] { return changed; }, 8000));
  // An owner that never answers may cost at most one bounded wait, well under 6 seconds.
  EXPECT_LT(clock.elapsed(), 6000);
  clock.restart();
  EXPECT_FALSE(ClipboardHasPicture());
  EXPECT_EQ(ClipboardPicture(), std::nullopt);
  // Both questions must be answered from what is already known, without asking the squatter again.
  EXPECT_LT(clock.elapsed(), 1000);  // nothing listed, nothing asked
  squatter.kill();
  squatter.waitForFinished(2000);
}

}  // namespace
}  // namespace quillo
