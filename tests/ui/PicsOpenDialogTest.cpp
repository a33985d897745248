// The picture open dialog: the preview's arithmetic and loading, and confirming a file.

#include "pictures/PicsOpenDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <functional>

#include "pictures/BmpWrite.h"
#include "pictures/JpegCodec.h"
#include "platform/Registry.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"

namespace quillo {
namespace {

using test::Script;

// The section the folder test hands to RegSection and then reads back.
constexpr char kKey[] = "\\Software\\Quillo\\Test";

QString Q(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

// Runs `act` on the dialog once it is up and showing.
void WhenShown(TPicsOpenDialog& dialog, std::function<void()> act) {
  // Execute() blocks in the dialog's own loop, so the dialog is polled every 10 ms from a timer it
  // owns. The timer stops before act runs, so act runs once, and the timer goes with the dialog.
  auto* timer = new QTimer(&dialog);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, &dialog, act] {
    if (dialog.isVisible()) {
      timer->stop();
      act();
    }
  });
  timer->start();
}

// Confirms `name` as if typed into the dialog's name field.
void Confirm(TPicsOpenDialog& dialog, const QString& name) {
  // The first QLineEdit child found is taken for the name field; accept is then invoked by name
  // through Qt's meta-object system.
  dialog.findChild<QLineEdit*>()->setText(name);
  QMetaObject::invokeMethod(&dialog, "accept");
}

TEST(PreviewPlacement, LargePicturesFitTheBoxSmallOnesAreCentred) {
  const Rect box{2, 2, 152, 302};  // 150 x 300
  // 640 x 480 scaled to the width 150 is 480 * 150 / 640 = 112.5 high. 100 x 400 scaled to the
  // height 300 is 75 wide. 16 x 16 fits and is centred at (150 - 16) / 2 = 67 across and (300 -
  // 16) / 2 = 142 down.
  struct Case {
    const char* name;
    int width, height;
    Rect want;
  } cases[] = {
      {"640 x 480: the box's width", 640, 480, {2, 2, 152, 2 + 113}},  // 112.5 rounds up
      {"100 x 400: the box's height", 100, 400, {2, 2, 2 + 75, 302}},
      // The box's height would make it 300 wide: cut off. The width it is.
      {"square 400: the box's width", 400, 400, {2, 2, 152, 152}},
      {"300 x 400: the box's width", 300, 400, {2, 2, 152, 2 + 200}},
      {"16 x 16: centred", 16, 16, {2 + 67, 2 + 142, 2 + 67 + 16, 2 + 142 + 16}},
      {"as wide as the box", 150, 10, {2, 2 + 145, 152, 2 + 155}},
  };
  // A picture exactly as wide as the box, 150 x 10, is not scaled, only centred: (300 - 10) / 2 =
  // 145 down.
  for (const Case& c : cases) {
    EXPECT_EQ(PreviewPlacement(box, c.width, c.height), c.want) << c.name;
  }
  // A low box: a wide picture that the width would make too high takes the height.
  EXPECT_EQ(PreviewPlacement({0, 0, 150, 50}, 300, 200), (Rect{0, 0, 75, 50}));
}

// Each test gets its own settings_ and temporary folder dir_, made before the test body and
// dropped after it.
class PicsOpenDialogTest : public testing::Test {
 protected:
  test::ScopedSettings settings_;
  test::TempDir dir_;
};

TEST_F(PicsOpenDialogTest, EachSelectedFileIsLoadedIntoThePreview) {
  WriteBmpFile(dir_ / "wide.bmp", Bitmap::Filled(640, 480, RGB(0, 0, 255)));
  WriteBmpFile(dir_ / "small.bmp", Bitmap::Filled(16, 16, RGB(255, 0, 0)));
  // The text file carries the .bmp extension but holds no picture data, so only reading it can
  // tell.
  test::WriteFileBytes(dir_ / "text.bmp", "no picture here");
  TPicsOpenDialog dialog;
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("File open"));
  dialog.resize(700, 400);
  dialog.show();
  // Processing pending events lets the layout give PaintBox its real size before it is measured.
  QApplication::processEvents();
  const QSize box = dialog.PaintBox->size();

  dialog.SelectionChange(Q(dir_ / "wide.bmp"));
  EXPECT_TRUE(dialog.PictureLoaded);
  EXPECT_EQ(dialog.PictureLabel->text(), QStringLiteral(" (640x480)"));
  QImage shown = dialog.PaintBox->grab().toImage();
  // The blue picture, scaled to the box's full width, reaches the box's last column in row 0.
  EXPECT_EQ(shown.pixelColor(box.width() - 1, 0), QColor(0, 0, 255));  // the full width

  dialog.SelectionChange(Q(dir_ / "small.bmp"));
  EXPECT_EQ(dialog.PictureLabel->text(), QStringLiteral(" (16x16)"));
  shown = dialog.PaintBox->grab().toImage();
  // The 16 x 16 red square sits at the box centre; 9 pixels left of centre is past its half-width
  // of 8, so that pixel is not red.
  EXPECT_EQ(shown.pixelColor(box.width() / 2, box.height() / 2), QColor(255, 0, 0));
  EXPECT_NE(shown.pixelColor(box.width() / 2 - 9, box.height() / 2), QColor(255, 0, 0));

  for (const char* unreadable : {"", "text.bmp"}) {  // the folder itself, a text file
    dialog.SelectionChange(Q(dir_ / unreadable));
    EXPECT_FALSE(dialog.PictureLoaded) << unreadable;
    EXPECT_TRUE(dialog.PreviewPicture.Empty()) << unreadable;
    EXPECT_EQ(dialog.PictureLabel->text(), QStringLiteral("画像:")) << unreadable;
  }
}

TEST_F(PicsOpenDialogTest, TheFiltersNameEveryTypeTheProgramReads) {
  TPicsOpenDialog dialog;
  // Each filter is its description followed by Qt's pattern list in parentheses, with the
  // description's semicolons turned into spaces. The first entry gathers the extensions of every
  // other entry except *.*.
  EXPECT_EQ(dialog.nameFilters(),
            (QStringList{
                QStringLiteral("All supported types (*.bmp *.jpg *.jpeg *.gif *.ico *.png *.webp "
                               "*.wmf *.emf)"),
                QStringLiteral("Bitmap Files (*.bmp) (*.bmp)"),
                QStringLiteral("Jpeg Files (*.jpg;*.jpeg) (*.jpg *.jpeg)"),
                QStringLiteral("Gif Files (*.gif) (*.gif)"),
                QStringLiteral("Icon Files (*.ico) (*.ico)"),
                QStringLiteral("PNG Files (*.png) (*.png)"),
                QStringLiteral("WebP Files (*.webp) (*.webp)"),
                QStringLiteral("Metafiles (*.wmf;*.emf) (*.wmf *.emf)"),
                QStringLiteral("All Files (*.*) (*.*)"),
            }));
}

// A phone photo's preview and size show it upright, as it opens.
TEST_F(PicsOpenDialogTest, APortraitPhotoIsPreviewedUpright) {
  const std::vector<std::uint8_t> plain = EncodeJpeg(Bitmap::Filled(40, 30, RGB(0, 0, 255)));
  const std::uint8_t exif[] = {0xFF, 0xE1, 0, 34, 'E', 'x', 'i', 'f', 0,    0, 'I', 'I',
                               42,   0,    8, 0,  0,   0,   1,   0,   0x12, 1, 3,   0,
                               1,    0,    0, 0,  6,   0,   0,   0,   0,    0, 0,   0};
  // The file is the encoder's first two bytes, then the segment in exif, then the rest of the
  // encoder's output.
  std::string file(plain.begin(), plain.begin() + 2);
  file.append(reinterpret_cast<const char*>(exif), sizeof exif);
  file.append(plain.begin() + 2, plain.end());
  test::WriteFileBytes(dir_ / "portrait.jpg", file);
  TPicsOpenDialog dialog;
  dialog.SelectionChange(Q(dir_ / "portrait.jpg"));
  EXPECT_TRUE(dialog.PictureLoaded);
  // The picture was encoded 40 wide and 30 high but is reported as 30x40: width and height swap.
  EXPECT_EQ(dialog.PictureLabel->text(), QStringLiteral(" (30x40)"));
}

TEST_F(PicsOpenDialogTest, ConfirmingRemembersTheFolderCancellingDoesNot) {
  WriteBmpFile(dir_ / "a.bmp", Bitmap::Filled(3, 2, clBlack));
  {
    // In a block of its own, so this cancelled dialog is gone before the second one opens.
    TPicsOpenDialog dialog;
    dialog.RegSection = kKey;
    dialog.InitialDir = Q(dir_.Path());
    WhenShown(dialog, [&] { dialog.reject(); });
    EXPECT_FALSE(dialog.Execute());
    // "Error" is the value read back when nothing was stored, as the other tests use it:
    // cancelling wrote no folder.
    EXPECT_EQ(ReadRegString(kKey, "PicsDlgDir"), "Error");
  }
  TPicsOpenDialog dialog;
  dialog.RegSection = kKey;
  dialog.InitialDir = Q(dir_.Path());
  // Typed and confirmed without being selected in the list: loaded then.
  WhenShown(dialog, [&] { Confirm(dialog, QStringLiteral("a.bmp")); });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.ChosenFile(), Q(dir_ / "a.bmp"));
  EXPECT_EQ(dialog.PreviewPicture, Bitmap::Filled(3, 2, clBlack));
  EXPECT_EQ(ReadRegString(kKey, "PicsDlgDir"), dir_.Path().string());  // no trailing "/"
}

TEST_F(PicsOpenDialogTest, AnUnreadableConfirmedFileIsReportedAndTheDialogStaysOpen) {
  test::WriteFileBytes(dir_ / "bad.bmp", "no picture here");
  TPicsOpenDialog dialog;
  dialog.InitialDir = Q(dir_.Path());
  bool stayedOpen = false;
  // The answer is queued before Execute, for the error message the bad file brings up while the
  // dialog runs.
  Script().AnswerMessage(idOk);
  WhenShown(dialog, [&] {
    Confirm(dialog, QStringLiteral("bad.bmp"));
    // Read inside act, after Confirm returned, while the dialog's loop still runs; reject then
    // ends Execute with false.
    stayedOpen = dialog.isVisible();
    dialog.reject();
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(Script().Messages().size(), 1u);
  // The one message names the bad file's full path along with the read error.
  EXPECT_TRUE(Script().Messages()[0].text.contains(Q(dir_ / "bad.bmp")));
  EXPECT_TRUE(Script().Messages()[0].text.contains(QStringLiteral("Image read error")));
}

}  // namespace
}  // namespace quillo
