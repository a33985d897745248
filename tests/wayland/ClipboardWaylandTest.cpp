// Pictures between this program and other programs through a real Wayland clipboard (sway),
// with wl-copy and wl-paste as the other programs. Wayland lets a program take the clipboard
// only with the serial of a real input event, so each copy follows a key pressed through a
// virtual keyboard.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <random>

#include "canvas/ClipboardPictures.h"
#include "pictures/BmpRead.h"
#include "pictures/BmpWrite.h"
#include "pictures/PngRead.h"
#include "platform/qt/Clipboard.h"
#include "tests/support/Pictures.h"
#include "tests/support/TempDir.h"
#include "tests/wayland/WaylandTest.h"

namespace quillo {
namespace {

std::span<const std::uint8_t> Span(const QByteArray& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
          static_cast<std::size_t>(bytes.size())};
}

Bitmap Noise(int width, int height) {
  Bitmap picture(width, height);
  std::mt19937 random(7);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width * 3; ++x) picture.Row(y)[x] = static_cast<std::uint8_t>(random());
  }
  return picture;
}

// A window that has the keyboard and counts the keys it gets.
class KeyWindow : public QWidget {
 public:
  KeyWindow() {
    resize(200, 100);
    setWindowTitle(QStringLiteral("clipboard test"));
  }
  int keys = 0;

 protected:
  void keyPressEvent(QKeyEvent*) override { ++keys; }
};

// wl-copy offering a file's bytes under a type until it is killed.
class WlCopyOwner {
 public:
  WlCopyOwner(const std::filesystem::path& file, const char* type) {
    process_.setStandardInputFile(QString::fromStdString(file.string()));
    process_.start(
        QStringLiteral("wl-copy"),
        {QStringLiteral("--foreground"), QStringLiteral("--type"), QString::fromLatin1(type)});
    process_.waitForStarted();
  }
  ~WlCopyOwner() {
    process_.kill();
    process_.waitForFinished(2000);
  }

 private:
  QProcess process_;
};

class ClipboardWayland : public testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_SWAY();
    ClipboardWatcher::Instance();
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  }
  // A key first: the copy needs the serial of an input event.
  void Copy(const Bitmap& picture) {
    const int before = window_.keys;
    ASSERT_TRUE(test::PressKey(QStringLiteral("Shift_L")));
    ASSERT_TRUE(test::WaitWithEvents([&] { return window_.keys > before; }, 5000));
    CopyPictureToClipboard(picture);
  }
  static test::ProgramRun WlPaste(const QStringList& arguments) {
    return test::RunWithEvents(QStringLiteral("wl-paste"), arguments);
  }
  static bool WaitForOffer(const char* type) {
    return test::WaitWithEvents(
        [type] {
          return !OwnClipboardPicture() &&
                 ClipboardWatcher::Instance().Offers(QString::fromLatin1(type));
        },
        5000);
  }

  KeyWindow window_;
  test::TempDir dir_;
};

TEST_F(ClipboardWayland, OtherProgramsReadOurCopyExactlyAndOursPastesFromMemory) {
  const Bitmap picture = Noise(301, 203);
  Copy(picture);

  const test::ProgramRun types = WlPaste({QStringLiteral("--list-types")});
  ASSERT_TRUE(types.finished) << types.errors.toStdString();
  EXPECT_EQ(types.output, "image/png\nimage/bmp\n");
  const std::pair<const char*, Bitmap (*)(std::span<const std::uint8_t>)> kReaders[] = {
      {"image/png", [](std::span<const std::uint8_t> b) { return ReadPng(b); }},
      {"image/bmp", [](std::span<const std::uint8_t> b) { return ReadBmp(b); }},
  };
  for (const auto& [type, read] : kReaders) {
    const test::ProgramRun run =
        WlPaste({QStringLiteral("--no-newline"), QStringLiteral("--type"), type});
    ASSERT_TRUE(run.finished) << type << run.errors.toStdString();
    EXPECT_EQ(test::PictureDifference(read(Span(run.output)), picture), "") << type;
  }

  // A reader that goes away half way ends only its own transfer.
  const test::ProgramRun early = test::RunWithEvents(
      QStringLiteral("sh"),
      {QStringLiteral("-c"), QStringLiteral("wl-paste --type image/bmp | head -c 100")});
  EXPECT_EQ(early.output.size(), 100);
  const test::ProgramRun again = WlPaste(
      {QStringLiteral("--no-newline"), QStringLiteral("--type"), QStringLiteral("image/bmp")});
  EXPECT_EQ(test::PictureDifference(ReadBmp(Span(again.output)), picture), "");

  ASSERT_NE(OwnClipboardPicture(), nullptr);
  const std::optional<Bitmap> pasted = ClipboardPicture();
  ASSERT_TRUE(pasted.has_value());
  EXPECT_EQ(test::PictureDifference(*pasted, picture), "");
}

TEST_F(ClipboardWayland, PicturesCopiedByWlCopyPasteExactly) {
  const Bitmap picture = Noise(157, 91);  // odd width: bitmap rows are padded
  const auto png = test::EncodePng(picture);
  test::WriteFileBytes(dir_ / "p.png", std::string(png.begin(), png.end()));
  WriteBmpFile(dir_ / "p.bmp", picture);
  Copy(Bitmap(2, 2));  // ours first, so each offer below is a change
  for (const auto& [file, type] : {std::pair{"p.png", "image/png"}, {"p.bmp", "image/bmp"}}) {
    WlCopyOwner owner(dir_ / file, type);
    ASSERT_TRUE(WaitForOffer(type)) << type;
    EXPECT_TRUE(ClipboardHasPicture()) << type;
    const std::optional<Bitmap> pasted = ClipboardPicture();
    ASSERT_TRUE(pasted.has_value()) << type;
    EXPECT_EQ(test::PictureDifference(*pasted, picture), "") << type;
  }
}

// A program that stops reading our picture half way must not stop our window: the rest waits
// for it, and it gets every byte when it reads on.
TEST_F(ClipboardWayland, AReaderThatStopsHalfWayLeavesTheWindowAnswering) {
  const Bitmap picture = Noise(1001, 700);  // 2 MB as a bitmap: far more than the pipes hold
  Copy(picture);
  const QString part = QString::fromStdString((dir_ / "read.bmp").string());
  const QString pressed = QString::fromStdString((dir_ / "pressed").string());
  // 64 KiB; then, while it reads no more, a key for our window (when it was pressed goes to a
  // file: this program may not be able to look at a clock meanwhile); four seconds later the
  // rest.
  const int before = window_.keys;
  QProcess reader;
  reader.start(QStringLiteral("sh"),
               {QStringLiteral("-c"),
                QStringLiteral("wl-paste --no-newline --type image/bmp | { dd bs=65536 count=1 "
                               "iflag=fullblock of=\"$1\" 2>/dev/null; date +%s%3N >\"$2\"; "
                               "wtype -k Shift_L; sleep 4; cat >>\"$1\"; }"),
                QStringLiteral("sh"), part, pressed});
  ASSERT_TRUE(test::WaitWithEvents([&] { return window_.keys > before; }, 10000));
  const qint64 answered = QDateTime::currentMSecsSinceEpoch();
  QFile press(pressed);
  ASSERT_TRUE(press.open(QIODevice::ReadOnly));
  EXPECT_LT(answered - press.readAll().trimmed().toLongLong(), 1000);

  ASSERT_TRUE(test::WaitWithEvents([&] { return reader.state() == QProcess::NotRunning; }, 15000));
  QFile read(part);
  ASSERT_TRUE(read.open(QIODevice::ReadOnly));
  EXPECT_EQ(test::PictureDifference(ReadBmp(Span(read.readAll())), picture), "");
}

}  // namespace
}  // namespace quillo
