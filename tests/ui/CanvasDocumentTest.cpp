// The document commands: new, open, save, the save prompt and clearing, with the dialogs
// answered from a script.

#include <gtest/gtest.h>

#include <QDir>
#include <filesystem>
#include <set>
#include <string>

#include "canvas/CanvasImage.h"
#include "pictures/BmpRead.h"
#include "pictures/BmpWrite.h"
#include "pictures/JpegCodec.h"
#include "pictures/PictureFile.h"
#include "platform/Registry.h"
#include "platform/qt/Dialogs.h"
#include "tests/support/Pictures.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"
#include "tests/ui/CanvasFixture.h"

namespace quillo {
namespace {

namespace fs = std::filesystem;
using test::Script;

// Registry path the fixture gives the canvas as RegPath; the tests read "PicsDlgDir" under it to
// see which folder the canvas remembered, and the picture dialog must report it back as its
// regSection.
constexpr char kKey[] = "\\Software\\Quillo\\Test";
constexpr TColor clRed = RGB(255, 0, 0);
constexpr TColor clBlue = RGB(0, 0, 255);

// The canvas and the script record names as QString, so paths are passed through their narrow
// string form.
QString Q(const fs::path& path) {
  return QString::fromStdString(path.string());
}

// A press and release at one point with no shift keys. With the pen this inks that pixel in the
// left colour (black unless changed), leaves one undo step and marks the document unsaved, which
// is how the tests make a document "changed".
void Click(TCanvasImage& canvas, int x, int y) {
  canvas.MouseDown(TMouseButton::mbLeft, 0, x, y);
  canvas.MouseUp(TMouseButton::mbLeft, 0, x, y);
}

// A picture of many colours: a gradient.
Bitmap Gradient(int width, int height) {
  // Red rises with x, green with y and blue is (x + y) mod 256. For 20 x 10 at (10, 5): red
  // 10*255/20 = 127, green 5*255/10 = 127, blue 15. Because x < width, red never reaches 255.
  // There are far more than 16 colours, so a reduction visibly changes it.
  Bitmap picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.SetPixel(x, y,
                       RGB(static_cast<std::uint8_t>(x * 255 / width),
                           static_cast<std::uint8_t>(y * 255 / height),
                           static_cast<std::uint8_t>((x + y) % 256)));
    }
  }
  return picture;
}

// Distinct colours, counted through a set; used to show that a 16-colour save reduced the picture
// on the canvas.
int ColorCount(const Bitmap& picture) {
  std::set<TColor> colors;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) colors.insert(picture.Pixel(x, y));
  }
  return static_cast<int>(colors.size());
}

// Members are built in declaration order: settings and the temp folder exist before the canvas,
// and the event counter comes last so that it hooks an already built canvas.
class CanvasDocument : public testing::Test {
 protected:
  CanvasDocument() {
    // Set before anything reads or writes settings, so remembered folders go under the test key.
    canvas.RegPath = kKey;
    canvas.LastPainter = TPainterType::ptPen;  // as the main window leaves it
    // The title every message box must carry; checked on the save prompt below.
    canvas.SetAplTitle(QStringLiteral(" Quillo Paint Aurelia"));
  }
  // A file of the picture in the test folder.
  fs::path Write(const std::string& name, const Bitmap& picture) {
    const fs::path path = dir / name;
    if (path.extension() == ".jpg") {
      const auto bytes = EncodeJpeg(picture);
      test::WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
    } else {
      WriteBmpFile(path, picture);
    }
    return path;
  }
  // Empty string when no box was shown, so callers can run find() on it without indexing an empty
  // list.
  static std::string LastMessage() {
    return Script().Messages().empty() ? "" : Script().Messages().back().text.toStdString();
  }

  test::ScopedSettings settings;
  test::TempDir dir;
  TCanvasImage canvas;
  // Counts start at zero for each test, so "Change" counts only what the test itself did.
  test::CanvasEvents events{canvas};
};

TEST_F(CanvasDocument, NewPicturesAreNumberedFromTwoOnAndAskBeforeUnsavedWorkIsLost) {
  canvas.SetZoomSize(4);
  // The starting caption is Picture1, so the first new picture is Picture2; a new picture also
  // drops the zoom back to 1.
  canvas.NewPicture(40, 30);
  EXPECT_EQ(canvas.Caption(), QStringLiteral("Picture2"));
  EXPECT_EQ(canvas.Picture, Bitmap::Filled(40, 30, clWhite));
  EXPECT_EQ(canvas.ZoomSize(), 1);
  EXPECT_TRUE(canvas.Saved);
  EXPECT_EQ(events["Change"], 1);

  // The click leaves unsaved work, so the next NewPicture must ask first.
  Click(canvas, 5, 5);
  // Answers are queued before the call that shows the box and are used in order.
  Script().AnswerMessage(idCancel);
  canvas.NewPicture(10, 10);  // cancelled: the drawing stays
  EXPECT_EQ(canvas.Caption(), QStringLiteral("Picture2"));
  EXPECT_EQ(canvas.Picture.Width(), 40);
  ASSERT_EQ(Script().Messages().size(), 1u);
  EXPECT_EQ(Script().Messages()[0].text, QStringLiteral("Picture2 を保存しますか？"));
  EXPECT_EQ(Script().Messages()[0].caption, QStringLiteral(" Quillo Paint Aurelia"));
  EXPECT_EQ(Script().Messages()[0].buttons, MessageButtons::YesNoCancel);

  Script().AnswerMessage(idNo);
  // The cancelled attempt used no number: this one is Picture3, and the history of the discarded
  // drawing is gone.
  canvas.NewPicture(10, 10);
  EXPECT_EQ(canvas.Caption(), QStringLiteral("Picture3"));
  EXPECT_EQ(canvas.UndoCount, 0);
  EXPECT_TRUE(canvas.FileExt.isEmpty());
}

TEST_F(CanvasDocument, ANewPictureBeyondTheLimitsIsRefusedAndChangesNothing) {
  Click(canvas, 1, 1);
  // The save prompt comes before the size check, so two answers are queued in this order.
  Script().AnswerMessage(idNo);  // the save prompt
  Script().AnswerMessage(idOk);  // the error
  canvas.NewPicture(70000, 10);
  EXPECT_NE(LastMessage().find("too large"), std::string::npos) << LastMessage();
  EXPECT_EQ(canvas.Picture.Width(), 300);
  EXPECT_EQ(canvas.Caption(), QStringLiteral("Picture1"));
  // The click's undo step survives the refusal: nothing of the document was touched.
  EXPECT_EQ(canvas.UndoCount, 1);
}

TEST_F(CanvasDocument, SaveRewritesAnOpened256ColourBitmapAs24BitsWithoutADialog) {
  // An 8-bit file on disk, opened as 24 bits in memory.
  Bitmap paletted = Gradient(20, 10);
  paletted.SetPixelFormat(PixelFormat::pf8bit);
  const fs::path file = Write("a.bmp", paletted);
  canvas.OpenPicture(false, Q(file), 1);
  EXPECT_EQ(canvas.Caption(), Q(file));
  EXPECT_EQ(canvas.FileExt, QStringLiteral(".bmp"));
  // The remembered folder is stored with a trailing slash.
  EXPECT_EQ(ReadRegString(kKey, "PicsDlgDir"), dir.Path().string() + "/");
  EXPECT_EQ(canvas.Picture.Format(), PixelFormat::pf24bit);

  // Inks pixel (1, 1) so the rewrite can be seen in the file, which must now be 24 bits and not 8.
  Click(canvas, 1, 1);
  EXPECT_EQ(canvas.SavePicture(false), idYes);
  EXPECT_TRUE(Script().FileRequests().empty());
  EXPECT_TRUE(canvas.Saved);
  const Bitmap written = ReadBmp(test::AsBytes(test::ReadFileBytes(file)));
  EXPECT_EQ(written.Format(), PixelFormat::pf24bit);
  EXPECT_EQ(written.Pixel(1, 1), clBlack);
}

TEST_F(CanvasDocument, SaveOfANewPictureAsksForANameWithTheFullColourFilter) {
  // Filter index 4 is the fourth entry of the filter list, the full-colour bitmap. The upper-case
  // extension is kept as typed.
  Script().AnswerFile(FileDialogAnswer{Q(dir / "new.BMP"), 4});
  EXPECT_EQ(canvas.SavePicture(false), idYes);
  ASSERT_EQ(Script().FileRequests().size(), 1u);
  const FileDialogRequest& asked = Script().FileRequests()[0];
  EXPECT_EQ(asked.title, QStringLiteral("File save"));
  EXPECT_EQ(asked.fileName, QStringLiteral("Picture1"));
  EXPECT_EQ(asked.filterIndex, 4);
  EXPECT_EQ(asked.defaultExtension, QStringLiteral("bmp"));
  // The overwrite question comes from the canvas, as the overwrite test below shows, so the dialog
  // must not ask too.
  EXPECT_FALSE(asked.confirmOverwrite);          // the program asks itself
  EXPECT_EQ(asked.folder, QDir::currentPath());  // nothing remembered yet
  EXPECT_TRUE(asked.filter.startsWith(QStringLiteral("Monochrome bitmap (*.bmp)|*.bmp|")));
  EXPECT_TRUE(fs::exists(dir / "new.BMP"));
  EXPECT_EQ(canvas.Caption(), Q(dir / "new.BMP"));
  EXPECT_EQ(canvas.FileExt, QStringLiteral(".BMP"));
  EXPECT_EQ(events["Change"], 1);
}

TEST_F(CanvasDocument, OnlyBitmapAndJpegNamesAreTakenAndTheDialogComesBack) {
  // Three answers in order: a GIF name, OK to the refusal, then cancel of the reopened dialog,
  // which makes the save return idCancel.
  Script().AnswerFile(FileDialogAnswer{Q(dir / "x.gif"), 4});
  Script().AnswerMessage(idOk);
  Script().AnswerFile(std::nullopt);
  EXPECT_EQ(canvas.SavePicture(true), idCancel);
  EXPECT_EQ(Script().Messages()[0].text,
            QStringLiteral("Jpeg または Bitmap 形式で保存してください。"));
  ASSERT_EQ(Script().FileRequests().size(), 2u);
  // The reopened dialog offers the refused name again.
  EXPECT_EQ(Script().FileRequests()[1].fileName, Q(dir / "x.gif"));
  EXPECT_FALSE(fs::exists(dir / "x.gif"));
}

TEST_F(CanvasDocument, SixteenColoursShowOnTheCanvasAtOnceWithUndoOff) {
  canvas.Picture = Gradient(64, 48);
  Click(canvas, 1, 1);
  ASSERT_EQ(canvas.UndoCount, 1);
  // Index 2 is the 16-colour bitmap. The canvas shows the reduced colours but stays 24 bits, the
  // undo history is cleared, and the file itself is 4 bits.
  Script().AnswerFile(FileDialogAnswer{Q(dir / "s.bmp"), 2});
  EXPECT_EQ(canvas.SavePicture(true), idYes);
  EXPECT_LE(ColorCount(canvas.Picture), 16);
  EXPECT_EQ(canvas.Picture.Format(), PixelFormat::pf24bit);
  EXPECT_EQ(canvas.UndoCount, 0);
  EXPECT_EQ(ReadBmp(test::AsBytes(test::ReadFileBytes(dir / "s.bmp"))).Format(),
            PixelFormat::pf4bit);
}

TEST_F(CanvasDocument, CancelAtTheOverwriteQuestionWritesNothing) {
  // An existing file, so the canvas asks before writing over it.
  test::WriteFileBytes(dir / "o.bmp", "old");
  Script().AnswerFile(FileDialogAnswer{Q(dir / "o.bmp"), 4});
  Script().AnswerMessage(idCancel);
  EXPECT_EQ(canvas.SavePicture(true), idCancel);
  EXPECT_EQ(Script().Messages()[0].text, QStringLiteral("上書きしますか？"));
  EXPECT_EQ(Script().Messages()[0].buttons, MessageButtons::YesCancel);
  // Cancel leaves the old bytes in place.
  EXPECT_EQ(test::ReadFileBytes(dir / "o.bmp"), "old");
}

TEST_F(CanvasDocument, AFailedSaveIsReportedAndThePromptAsksAgain) {
  canvas.Picture = Gradient(30, 20);
  Click(canvas, 1, 1);
  const Bitmap before = canvas.Picture;
  const QString missing = Q(dir / "missing" / "x.bmp");
  // QuerySave runs save, error, then the prompt again; the three queued messages are prompt, error
  // and second prompt.
  Script().AnswerMessage(idYes);                      // save?
  Script().AnswerFile(FileDialogAnswer{missing, 2});  // 16 colours, into a missing folder
  Script().AnswerMessage(idOk);                       // the error
  Script().AnswerMessage(idNo);                       // asked again: do not save
  EXPECT_EQ(canvas.QuerySave(), idNo);
  ASSERT_EQ(Script().Messages().size(), 3u);
  EXPECT_EQ(Script().Messages()[1].kind, MessageKind::Error);
  EXPECT_TRUE(Script().Messages()[1].text.contains(missing));
  EXPECT_FALSE(canvas.Saved);
  // The failed reduction never reached the document.
  EXPECT_EQ(canvas.Picture, before);
  EXPECT_EQ(canvas.Caption(), QStringLiteral("Picture1"));
}

TEST_F(CanvasDocument, SaveLeavesAnUnchangedJpegAlone) {
  const fs::path file = Write("photo.jpg", Gradient(32, 32));
  canvas.OpenPicture(false, Q(file), 1);
  // Six bytes added after opening: a save that re-encodes the file drops them, so the last six
  // bytes tell whether it was rewritten.
  test::WriteFileBytes(file, test::ReadFileBytes(file) + "marker");  // any rewrite drops it
  EXPECT_EQ(canvas.SavePicture(false), idYes);
  EXPECT_EQ(test::ReadFileBytes(file).substr(test::ReadFileBytes(file).size() - 6), "marker");

  // After the click the same name is written again with no dialog.
  Click(canvas, 1, 1);  // changed: saved again
  EXPECT_EQ(canvas.SavePicture(false), idYes);
  EXPECT_TRUE(Script().FileRequests().empty());
  EXPECT_NE(test::ReadFileBytes(file).substr(test::ReadFileBytes(file).size() - 6), "marker");
  EXPECT_TRUE(canvas.Saved);
}

// PNG and WebP documents: Save without the dialog, the dialog on their own type, and an
// unchanged WebP (lossy, like JPEG) left alone.
TEST_F(CanvasDocument, PngAndWebpDocumentsSaveAsTheirOwnType) {
  const fs::path png = dir / "shot.PNG";
  const fs::path webp = dir / "web.webp";
  for (const fs::path& file : {png, webp}) {
    Bitmap picture = Gradient(40, 30);
    // Both files start as the same 40 x 30 gradient.
    ASSERT_TRUE(SavePictureFile(file, picture, 2400));
  }
  const struct {
    fs::path file;
    int filterIndex;
    const char* start;
  } kCases[] = {{png, 6, "\x89PNG"}, {webp, 7, "RIFF"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file.string());
    // Clears the recorded boxes and requests so each case counts from zero.
    Script().Reset();
    canvas.OpenPicture(false, Q(c.file), 1);
    ASSERT_EQ(canvas.Caption(), Q(c.file));
    test::WriteFileBytes(c.file, test::ReadFileBytes(c.file) + "marker");
    EXPECT_EQ(canvas.SavePicture(false), idYes);
    const bool rewritten = !test::ReadFileBytes(c.file).ends_with("marker");
    // An unchanged PNG is written again; an unchanged WebP is left alone.
    EXPECT_EQ(rewritten, c.filterIndex == 6) << "an unchanged WebP is not encoded again";

    Click(canvas, 1, 1);  // Ctrl+S on a changed document asks nothing
    EXPECT_EQ(canvas.SavePicture(false), idYes);
    EXPECT_TRUE(Script().FileRequests().empty());
    EXPECT_TRUE(canvas.Saved);
    EXPECT_TRUE(test::ReadFileBytes(c.file).starts_with(c.start));
    EXPECT_FALSE(test::ReadFileBytes(c.file).ends_with("marker"));

    // Cancelling is enough here: only the dialog's preselected filter is checked.
    Script().AnswerFile(std::nullopt);
    canvas.SavePicture(true);
    ASSERT_EQ(Script().FileRequests().size(), 1u);
    EXPECT_EQ(Script().FileRequests()[0].filterIndex, c.filterIndex);
    EXPECT_EQ(Script().FileRequests()[0].filter,
              QStringLiteral("Monochrome bitmap (*.bmp)|*.bmp|16 colors bitmap (*.bmp)|*.bmp|"
                             "256 colors bitmap (*.bmp)|*.bmp|Full colors bitmap (*.bmp)|*.bmp|"
                             "Jpeg (*.jpg; *.jpeg)|*.jpg; *.jpeg|PNG (*.png)|*.png|"
                             "WebP (*.webp)|*.webp"));
  }
  // A .gif document is offered the full-colour bitmap.
  const std::string gif = std::string("GIF89a\x02\x00\x01\x00\x80\x00\x00", 13) +
                          std::string("\xFF\x00\x00\xFF\xFF\xFF", 6) +
                          std::string("\x2C\x00\x00\x00\x00\x02\x00\x01\x00\x00", 10) +
                          std::string("\x02\x02\x44\x0A\x00\x3B", 6);
  test::WriteFileBytes(dir / "x.gif", gif);
  canvas.OpenPicture(false, Q(dir / "x.gif"), 1);
  ASSERT_EQ(canvas.FileExt, QStringLiteral(".gif"));
  Script().Reset();
  Script().AnswerFile(std::nullopt);
  // A GIF cannot be written back, so even a plain save opens the dialog, preset to the full-colour
  // bitmap.
  canvas.SavePicture(false);
  ASSERT_EQ(Script().FileRequests().size(), 1u);
  EXPECT_EQ(Script().FileRequests()[0].filterIndex, 4);
}

// A PNG save into a folder that cannot take the file: the window says why, the document stays
// unsaved under its old name, and the folder holds nothing new.
TEST_F(CanvasDocument, AFailedPngSaveIsReportedAndLeavesTheDocumentUnsaved) {
  canvas.Picture = Gradient(30, 20);
  Click(canvas, 1, 1);
  // A plain file used as a folder, so writing under it fails and the system's reason reaches the
  // message.
  test::WriteFileBytes(dir / "plain-file", "not a folder");
  const QString target = Q(dir / "plain-file" / "shot.png");
  Script().AnswerFile(FileDialogAnswer{target, 6});
  Script().AnswerMessage(idOk);
  EXPECT_EQ(canvas.SavePicture(true), idCancel);
  ASSERT_EQ(Script().Messages().size(), 1u);
  EXPECT_EQ(Script().Messages()[0].kind, MessageKind::Error);
  EXPECT_TRUE(Script().Messages()[0].text.contains(target));
  EXPECT_TRUE(Script().Messages()[0].text.contains(QStringLiteral("Not a directory")))
      << Script().Messages()[0].text.toStdString();
  EXPECT_FALSE(canvas.Saved);
  EXPECT_EQ(canvas.Caption(), QStringLiteral("Picture1"));
  // Only the plain file is in the folder: no partial PNG was left.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 1);
}

TEST_F(CanvasDocument, AnUnreadableFileIsReportedAndChangesNothing) {
  test::WriteFileBytes(dir / "text.bmp", "this is not a picture");
  struct Case {
    const char* name;
    const char* reason;
  } cases[] = {{"text.bmp", "Image read error"}, {"gone.bmp", "does not exist"}};
  Click(canvas, 1, 1);
  const Bitmap before = canvas.Picture;
  for (const Case& c : cases) {
    // Each case queues its own prompt and error answer on a cleared script.
    Script().Reset();
    Script().AnswerMessage(idNo);  // the save prompt
    Script().AnswerMessage(idOk);  // the error
    canvas.OpenPicture(false, Q(dir / c.name), 1);
    EXPECT_TRUE(Script().Messages().back().text.contains(Q(dir / c.name))) << c.name;
    EXPECT_NE(LastMessage().find(c.reason), std::string::npos) << LastMessage();
    EXPECT_EQ(canvas.Picture, before);
    EXPECT_EQ(canvas.Caption(), QStringLiteral("Picture1"));
    EXPECT_EQ(canvas.UndoCount, 1);
    EXPECT_EQ(events["Change"], 0);
  }
  // No folder was remembered by a failed open; this read gives "Error" for a value never written,
  // as it does for the wallpaper key below.
  EXPECT_EQ(ReadRegString(kKey, "PicsDlgDir"), "Error");
}

TEST_F(CanvasDocument, TheDialogsPictureIsDrawnOverTheBackgroundColour) {
  // The folder the picture dialog should start in.
  WriteRegString(kKey, "PicsDlgDir", dir.Path().string());
  canvas.SetRColor(clRed);
  // The first pixel keeps all bytes zero, transparent; the two bytes set in the second make it
  // opaque blue.
  Bitmap icon(2, 1, PixelFormat::pf32bit);  // transparent, then opaque blue
  icon.Row(0)[4 + 2] = 255;
  icon.Row(0)[4 + 3] = 255;
  Script().AnswerPicture(PictureDialogAnswer{Q(dir / "i.ico"), icon});
  canvas.OpenPicture(true, QString(), 1);
  ASSERT_EQ(Script().PictureRequests().size(), 1u);
  EXPECT_EQ(Script().PictureRequests()[0].folder, Q(dir.Path()));
  EXPECT_EQ(Script().PictureRequests()[0].regSection, kKey);
  // The transparent pixel shows the right colour, set to red above.
  EXPECT_EQ(canvas.Picture.Pixel(0, 0), clRed);
  EXPECT_EQ(canvas.Picture.Pixel(1, 0), clBlue);
  EXPECT_EQ(canvas.Caption(), Q(dir / "i.ico"));
  EXPECT_EQ(canvas.FileExt, QStringLiteral(".ico"));
  EXPECT_EQ(canvas.width(), 2);

  // A cancelled dialog leaves the caption, and Change still counts only the first open.
  Script().AnswerPicture(std::nullopt);  // cancelled: nothing changes
  canvas.OpenPicture(true, QString(), 1);
  EXPECT_EQ(canvas.Caption(), Q(dir / "i.ico"));
  EXPECT_EQ(events["Change"], 1);
}

TEST_F(CanvasDocument, TheWallpaperIsASavedBitmapFile) {
  constexpr char kDesktop[] = "\\Control Panel\\desktop";
  // Keeps the wallpaper copy inside the temp folder; with no desktop recognised, the canvas names
  // where the copy went.
  test::ScopedEnvironment data("XDG_DATA_HOME", (dir / "data").string());
  test::ScopedEnvironment desktop("XDG_CURRENT_DESKTOP", "");  // none: the copy is named
  canvas.OpenPicture(false, Q(Write("photo.jpg", Gradient(8, 8))), 1);

  // A JPEG document must first be saved as a bitmap; cancelling that question writes no wallpaper
  // settings.
  Script().AnswerMessage(idCancel);
  canvas.SetWallpaper(1, 0);
  EXPECT_EQ(Script().Messages()[0].text,
            QStringLiteral("壁紙を指定する前に、ファイルに保存しなければなりません。"));
  EXPECT_EQ(ReadRegString(kDesktop, "TileWallpaper"), "Error");
  EXPECT_EQ(canvas.FileExt, QStringLiteral(".jpg"));

  Script().Reset();
  Script().AnswerMessage(idYes);
  Script().AnswerFile(FileDialogAnswer{Q(dir / "photo.bmp"), 4});
  Script().AnswerMessage(idOk);  // no supported desktop
  // The two arguments end up as TileWallpaper "0" and WallPaperStyle "2".
  canvas.SetWallpaper(0, 2);
  EXPECT_EQ(Script().FileRequests()[0].filterIndex, 4);  // offered as a full-colour bitmap
  EXPECT_EQ(ReadRegString(kDesktop, "TileWallpaper"), "0");
  EXPECT_EQ(ReadRegString(kDesktop, "WallPaperStyle"), "2");
  EXPECT_TRUE(Script().Messages().back().text.contains(Q(dir / "data" / "Quillo")));
  EXPECT_EQ(canvas.Caption(), Q(dir / "photo.bmp"));

  Script().Reset();
  // Now a saved bitmap, so there is no save question: the only box is the desktop notice.
  Script().AnswerMessage(idOk);  // a saved bitmap: straight to the desktop
  canvas.SetWallpaper(0, 0);
  EXPECT_EQ(Script().Messages().size(), 1u);
  EXPECT_EQ(ReadRegString(kDesktop, "WallPaperStyle"), "0");
}

TEST_F(CanvasDocument, ClearFillsWhiteWhateverTheBackgroundAndCanBeUndone) {
  // A red right colour must not tint the cleared picture.
  canvas.SetRColor(clRed);
  Click(canvas, 1, 1);
  const Bitmap drawn = canvas.Picture;
  canvas.ClearPicture();
  EXPECT_EQ(canvas.Picture, Bitmap::Filled(300, 250, clWhite));
  EXPECT_FALSE(canvas.Saved);
  // Clearing is one undo step, so Undo brings the click back.
  canvas.Undo();
  EXPECT_EQ(canvas.Picture, drawn);
}

}  // namespace
}  // namespace quillo
