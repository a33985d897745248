// Copy, cut, delete, paste, Select All and Load From Disk on the canvas, through this process's
// clipboard (the offscreen platform's) and the scripted dialogs.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <functional>
#include <string>
#include <vector>

#include "canvas/CanvasImage.h"
#include "canvas/ClipboardPictures.h"
#include "platform/Registry.h"
#include "platform/qt/Clipboard.h"
#include "platform/qt/Dialogs.h"
#include "tests/support/Pictures.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"
#include "tests/ui/CanvasFixture.h"

namespace quillo {
namespace {

using enum TPainterType;
using test::Drag;
using test::Script;
using test::StripedPicture;

// Drives the canvas's clipboard commands and checks each one's effect on the picture, the
// selection state, the tool, the undo count, the saved flag and the clipboard itself. The
// ClipboardCommands fixture gives every test scoped settings and a striped 300 x 250 original. Its
// canvas holds that original with red as the second colour, which fills any area a command
// uncovers. Dialogs are scripted: answers are queued with Script() before a command runs, and the
// messages it showed are read back afterwards and cleared with Reset. Part and WithArea build
// expected pictures, while Offer and AsQBytes put raw data on the clipboard as another program
// would.
constexpr char kKey[] = "\\Software\\Quillo\\Test";
constexpr TColor kRed = RGB(255, 0, 0);
constexpr TColor kBlue = RGB(0, 0, 255);
// The exact text expected in the question shown when an incoming picture is larger than the
// canvas.
const QString kEnlargeQuestion =
    QStringLiteral("ファイルのサイズがキャンバスより大きいです。キャンバスを大きくしますか？");

// Copies an area out of the picture by drawing the whole picture at (-left, -top) onto an
// area-sized bitmap. For example, {10, 20, 50, 40} gives a 40 x 20 bitmap of pixels 10..49 by
// 20..39.
Bitmap Part(const Bitmap& picture, const Rect& area) {
  Bitmap part(area.Width(), area.Height());
  Surface(part).Draw(-area.left, -area.top, picture);
  return part;
}

// Takes the picture by value, so the caller's copy is untouched, and returns it with the area
// filled solid in the given colour.
Bitmap WithArea(Bitmap picture, const Rect& area, TColor color) {
  Surface surface(picture);
  surface.brush = {color, BrushStyle::bsSolid};
  surface.FillRect(area);
  return picture;
}

// Another program offers `bytes` as `mimeType`.
void Offer(const char* mimeType, const QByteArray& bytes) {
  // The clipboard takes ownership of the QMimeData, and processEvents lets the change be delivered
  // before the test reads it back.
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(mimeType), bytes);
  QGuiApplication::clipboard()->setMimeData(data);
  QCoreApplication::processEvents();
}

QByteArray AsQBytes(const std::vector<std::uint8_t>& bytes) {
  // Copies the bytes into a QByteArray of the same length.
  return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
}

class ClipboardCommands : public testing::Test {
 protected:
  ClipboardCommands() {
    // Creates the clipboard watcher before the test touches the clipboard.
    ClipboardWatcher::Instance();
    canvas.RegPath = kKey;
    canvas.LastPainter = ptPen;
    // original is declared before canvas, so it is already built when this copy is made.
    canvas.Picture = original;
    canvas.SetRColor(kRed);
  }
  static std::string LastMessage() {
    // Text of the latest scripted message, or an empty string if none was shown.
    return Script().Messages().empty() ? "" : Script().Messages().back().text.toStdString();
  }

  // Declared first, so it is built before the canvas and destroyed after it.
  test::ScopedSettings settings;
  Bitmap original = StripedPicture();
  TCanvasImage canvas;
};

// --- Copy, cut and delete -------------------------------------------------------------------

TEST_F(ClipboardCommands, CutAndDeleteLeaveTheBackgroundColourWhereTheSelectionWas) {
  // The area both selection drags cover, from (10, 20) to (50, 40).
  const Rect area{10, 20, 50, 40};
  const struct {
    const char* name;
    std::function<void(TCanvasImage&)> select;
    std::function<void(TCanvasImage&)> command;
    Bitmap (*expected)(const Bitmap& original);
    bool copies;  // the old pixels of `area` are on the clipboard
    // Snapshots the command must record.
    int undoSteps;
  } kCases[] = {
      {"cut of a selected area",
       [&](TCanvasImage& c) {
         Drag(c, {{10, 20}, {50, 40}});
       },
       [](TCanvasImage& c) { c.CutSelection(); },
       [](const Bitmap& o) {
         return WithArea(o, {10, 20, 50, 40}, kRed);
       },
       true, 1},
      {"delete of a selected area",
       [&](TCanvasImage& c) {
         Drag(c, {{10, 20}, {50, 40}});
       },
       [](TCanvasImage& c) { c.DeleteSelection(); },
       [](const Bitmap& o) {
         return WithArea(o, {10, 20, 50, 40}, kRed);
       },
       false, 1},
      {"delete of a moved floating selection",
       [&](TCanvasImage& c) {
         // Picking the selection up at (20, 30) and dropping it 100 pixels right and down turns it
         // into a floating piece away from its source.
         Drag(c, {{10, 20}, {50, 40}});
         Drag(c, {{20, 30}, {120, 130}});
       },
       [](TCanvasImage& c) { c.DeleteSelection(); },
       [](const Bitmap& o) {
         // Even after the move, the source area ends up in the background colour and none of the
         // floating piece stays behind.
         return WithArea(o, {10, 20, 50, 40}, kRed);
       },
       false, 1},
      {"cut of a moved floating selection",
       [&](TCanvasImage& c) {
         Drag(c, {{10, 20}, {50, 40}});
         Drag(c, {{20, 30}, {120, 130}});
       },
       [](TCanvasImage& c) { c.CutSelection(); },
       [](const Bitmap& o) {
         return WithArea(o, {10, 20, 50, 40}, kRed);
       },
       true, 1},
      {"select all, then delete", [](TCanvasImage& c) { c.SelectAll(); },
       [](TCanvasImage& c) { c.DeleteSelection(); },
       [](const Bitmap& o) { return Bitmap::Filled(o.Width(), o.Height(), kRed); }, false, 1},
      {"nothing selected", [](TCanvasImage&) {},
       [](TCanvasImage& c) {
         c.CutSelection();
         c.DeleteSelection();
       },
       [](const Bitmap& o) { return o; }, false, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh canvas that shadows the fixture's, so one case's history and
    // selection cannot reach the next.
    TCanvasImage canvas;
    canvas.Picture = original;
    canvas.SetRColor(kRed);
    canvas.SetPainter(ptSelect);
    // A 3 x 3 blue picture on the clipboard beforehand tells a command that copied apart from one
    // that left the clipboard alone.
    CopyPictureToClipboard(Bitmap::Filled(3, 3, kBlue));  // what was there before
    c.select(canvas);
    c.command(canvas);
    // Every command here ends with nothing selected.
    EXPECT_EQ(canvas.SelectState, 0);
    EXPECT_EQ(canvas.Picture, c.expected(original));
    EXPECT_EQ(canvas.UndoCount, c.undoSteps);
    EXPECT_EQ(ClipboardPicture(), c.copies ? Part(original, area) : Bitmap::Filled(3, 3, kBlue));
    canvas.Undo();
    // One undo restores the original in every case, the moved selections included.
    EXPECT_EQ(canvas.Picture, original);
  }
}

TEST_F(ClipboardCommands, ACopiedFreeFormSelectionIsItsRectangleWithTheKeyColourAround) {
  for (const bool backTransparent : {false, true}) {
    SCOPED_TRACE(backTransparent ? "background transparent" : "opaque");
    TCanvasImage canvas;
    canvas.Picture = original;
    canvas.SetRColor(kRed);
    canvas.SetPainter(ptFreeSel);
    canvas.SetBackTransparent(backTransparent);
    // The three points span x 40..100 and y 10..70, so the bounding rectangle is 61 x 61, with the
    // right and bottom edges exclusive.
    Drag(canvas, {{40, 10}, {100, 10}, {40, 70}});
    ASSERT_EQ(canvas.SelectionRect(), (Rect{40, 10, 101, 71}));
    // Outside the outline, the copy holds the second colour when the background is transparent and
    // BlankColor() otherwise.
    const TColor key = backTransparent ? kRed : canvas.BlankColor();
    for (const bool moved : {false, true}) {
      // Moving the floating selection must not change what is copied.
      if (moved) Drag(canvas, {{45, 15}, {145, 115}});
      canvas.CopySelection();
      const std::optional<Bitmap> copied = ClipboardPicture();
      ASSERT_TRUE(copied);
      ASSERT_EQ(copied->Width(), 61);
      ASSERT_EQ(copied->Height(), 61);
      // (5, 5) in the copy is (45, 15) in the picture, just inside the triangle's corner. (55, 55)
      // is (95, 65), beyond its diagonal edge.
      EXPECT_EQ(copied->Pixel(5, 5), original.Pixel(45, 15)) << "inside the outline";
      EXPECT_EQ(copied->Pixel(55, 55), key) << "outside the outline";
    }
    // Makes the outside check meaningful: the original pixel there differs from the key colour.
    EXPECT_NE(key, original.Pixel(95, 65));
  }
}

TEST_F(ClipboardCommands, CopyWithoutASelectionLeavesTheClipboardAlone) {
  CopyPictureToClipboard(Bitmap::Filled(3, 3, kBlue));
  canvas.CopySelection();
  EXPECT_EQ(ClipboardPicture(), Bitmap::Filled(3, 3, kBlue));
}

TEST_F(ClipboardCommands, SelectAllSelectsTheWholePictureWithoutAnUndoStep) {
  test::CanvasEvents events(canvas);
  canvas.SetPainter(ptPen);
  // Clears the events from SetPainter, so only those raised by SelectAll are counted.
  events.Clear();
  canvas.SelectAll();
  EXPECT_EQ(canvas.Painter(), ptSelect);
  // Select All switches to the rectangle selection tool and reports that once, but raises no
  // Selected event and takes no snapshot.
  EXPECT_EQ(canvas.SelectState, 2);
  EXPECT_EQ(canvas.SelectionRect(), (Rect{0, 0, 300, 250}));
  EXPECT_EQ(canvas.FloatPicture(), original);
  EXPECT_EQ(canvas.UndoCount, 0);
  EXPECT_EQ(events["Selected"], 0);
  EXPECT_EQ(events["PainterChange"], 1);
}

// --- Paste ----------------------------------------------------------------------------------

TEST_F(ClipboardCommands, ALargerPictureAsksWhetherToEnlargeTheCanvas) {
  // A 400 x 300 picture whose pixels vary with x and y, so any misplaced pixel would show.
  Bitmap pasted(400, 300);
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 400; ++x) pasted.SetPixel(x, y, RGB(x % 256, y % 256, 60));
  }
  const struct {
    const char* name;
    int answer;
    int width, height;  // of the picture after the paste
  } kCases[] = {
      {"Yes", idYes, 400, 300},
      {"No", idNo, 300, 250},
      {"Cancel", idCancel, 300, 250},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TCanvasImage canvas;
    canvas.Picture = original;
    canvas.SetRColor(kRed);
    canvas.SetPainter(ptFreeSel);
    Drag(canvas, {{10, 10}, {60, 10}, {10, 60}});  // a selection that Cancel keeps
    const Bitmap selection = canvas.FloatPicture();
    CopyPictureToClipboard(pasted);
    // Queues the answer before the paste, which asks exactly one question.
    Script().AnswerMessage(c.answer);
    canvas.PasteClipboard();
    ASSERT_EQ(Script().Messages().size(), 1u);
    EXPECT_EQ(Script().Messages()[0].text, kEnlargeQuestion);
    Script().Reset();
    // Yes grows the canvas to the pasted size; No and Cancel keep 300 x 250.
    EXPECT_EQ(canvas.Picture.Width(), c.width);
    EXPECT_EQ(canvas.Picture.Height(), c.height);
    // Cancel abandons the paste. The earlier free-form selection, its tool and the saved state all
    // stay.
    if (c.answer == idCancel) {
      EXPECT_EQ(canvas.Picture, original);
      EXPECT_EQ(canvas.SelectState, 2);
      EXPECT_EQ(canvas.Painter(), ptFreeSel);
      EXPECT_EQ(canvas.FloatPicture(), selection);
      EXPECT_EQ(canvas.UndoCount, 0);
      EXPECT_TRUE(canvas.Saved);
      continue;
    }
    EXPECT_EQ(canvas.SelectState, 1);
    EXPECT_EQ(canvas.Painter(), ptSelect);
    EXPECT_EQ(canvas.FloatPicture(), pasted);
    // The selection covers the whole pasted picture even when No left it larger than the canvas;
    // the picture then shows only its top-left 300 x 250.
    EXPECT_EQ(canvas.SelectionRect(), (Rect{0, 0, 400, 300}));
    EXPECT_EQ(canvas.Picture, Part(pasted, {0, 0, c.width, c.height}));
    EXPECT_EQ(canvas.UndoCount, 1);
    // Deleting the pasted picture shows what lies under it: the old picture at the top-left
    // and, after Yes, new strips in the background colour.
    canvas.DeleteSelection();
    // The expected result is red everywhere with the original drawn at (0, 0). After No, the
    // original covers all of the red.
    Bitmap under = Bitmap::Filled(c.width, c.height, kRed);
    Surface(under).Draw(0, 0, original);
    EXPECT_EQ(canvas.Picture, under);
    canvas.Undo();
    EXPECT_EQ(canvas.Picture, original);
  }
}

TEST_F(ClipboardCommands, APasteLandsAtTheTopLeftOfTheVisiblePart) {
  // At zoom 4, each picture pixel takes 4 screen pixels in each direction.
  canvas.SetZoomSize(4);
  // Every paint sets the visible part of the picture to (120, 80) through (220, 150).
  canvas.OnPaint = [this] { canvas.ViewRect = {120, 80, 220, 150}; };
  canvas.Paint();  // the view was scrolled there
  CopyPictureToClipboard(Bitmap::Filled(20, 10, kBlue));
  canvas.PasteClipboard();
  EXPECT_EQ(canvas.SelectionRect(), (Rect{120, 80, 140, 90}));
  EXPECT_EQ(canvas.Picture, WithArea(original, {120, 80, 140, 90}, kBlue));
  // It moves like any floating selection, and its origin is the picture as it was.
  Drag(canvas, {{125 * 4, 85 * 4}, {135 * 4, 95 * 4}});
  // The strip the selection left shows the original again, not a background fill.
  EXPECT_EQ(canvas.Picture, WithArea(original, {130, 90, 150, 100}, kBlue));
}

TEST_F(ClipboardCommands, ASecondPasteDropsTheFirstWhereItWas) {
  // NewPicture names the document; this test expects Picture2 here and Picture3 after the next
  // call.
  canvas.NewPicture(300, 250);
  EXPECT_EQ(canvas.Caption(), QStringLiteral("Picture2"));
  const Bitmap blank = canvas.Picture;
  CopyPictureToClipboard(Bitmap::Filled(40, 30, kBlue));
  canvas.PasteClipboard();
  const Bitmap first = canvas.Picture;
  CopyPictureToClipboard(Bitmap::Filled(10, 10, clBlack));
  // The second paste drops the blue 40 x 30 piece onto the picture, then floats the black 10 x 10
  // at the same top-left corner.
  canvas.PasteClipboard();
  EXPECT_EQ(canvas.Picture,
            WithArea(WithArea(blank, {0, 0, 40, 30}, kBlue), {0, 0, 10, 10}, clBlack));
  EXPECT_EQ(canvas.SelectionRect(), (Rect{0, 0, 10, 10}));
  EXPECT_EQ(canvas.Caption(), QStringLiteral("Picture2"));
  // Each paste recorded one step.
  EXPECT_EQ(canvas.UndoCount, 2);
  canvas.Undo();
  EXPECT_EQ(canvas.Picture, first);
  canvas.Undo();
  EXPECT_EQ(canvas.Picture, blank);
  Script().AnswerMessage(idNo);
  canvas.NewPicture(300, 250);
  // The name counter still advances for the next new picture.
  EXPECT_EQ(canvas.Caption(), QStringLiteral("Picture3"));
}

TEST_F(ClipboardCommands, PicturesThatCannotBePlacedChangeNothing) {
  const struct {
    const char* name;
    Bitmap picture;  // the document
    std::function<void()> offer;
    std::vector<int> answers;  // to the enlargement question
    const char* message;       // part of the error shown; empty: none
  } kCases[] = {
      {"a PNG claiming 70,000 x 10",
       original,
       [] { Offer("image/png", AsQBytes(test::PngHeaderClaiming(70000, 10))); },
       {},
       "too large"},
      {"a damaged bitmap",
       original,
       [] { Offer("image/bmp", "BM and nothing"); },
       {},
       "cannot be pasted"},
      {"an enlargement beyond 2^28 pixels",
       Bitmap::Filled(300, 5000, clWhite),
       [] { CopyPictureToClipboard(Bitmap::Filled(60000, 10, kBlue)); },
       {idYes},
       "enlarged to 60000 x 5000"},
      {"only text", original, [] { Offer("text/plain", "a picture"); }, {}, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TCanvasImage canvas;
    canvas.Picture = c.picture;
    canvas.SetPainter(ptPen);
    c.offer();
    for (const int answer : c.answers) Script().AnswerMessage(answer);
    // Cases with an error get an OK queued for it; an empty message string means no error is
    // expected.
    if (*c.message) Script().AnswerMessage(idOk);
    canvas.PasteClipboard();
    // One message per question answered, plus one for the error.
    EXPECT_EQ(Script().Messages().size(), c.answers.size() + (*c.message ? 1 : 0));
    if (*c.message) {
      EXPECT_NE(LastMessage().find(c.message), std::string::npos) << LastMessage();
    }
    Script().Reset();
    // Whatever failed, the document, history, saved flag, selection and tool are as they were.
    EXPECT_EQ(canvas.Picture, c.picture);
    EXPECT_EQ(canvas.UndoCount, 0);
    EXPECT_TRUE(canvas.Saved);
    EXPECT_EQ(canvas.SelectState, 0);
    EXPECT_EQ(canvas.Painter(), ptPen);
  }
}

TEST_F(ClipboardCommands, TransparentPixelsOfAPastedPictureTakeTheBackgroundColour) {
  Bitmap icon(2, 1, PixelFormat::pf32bit);  // transparent, then opaque blue
  icon.Row(0)[4 + 2] = 255;
  icon.Row(0)[4 + 3] = 255;
  Offer("image/png", AsQBytes(test::EncodePng(icon)));
  canvas.PasteClipboard();
  // The pasted picture becomes 24 bits per pixel, and its transparent pixel takes the red
  // background colour.
  EXPECT_EQ(canvas.FloatPicture().BitsPerPixel(), 24);
  EXPECT_EQ(canvas.FloatPicture().Pixel(0, 0), kRed);
  EXPECT_EQ(canvas.FloatPicture().Pixel(1, 0), kBlue);
}

// --- Load From Disk -------------------------------------------------------------------------

TEST_F(ClipboardCommands, LoadFromDiskFloatsThePictureAndKeepsTheDocumentsName) {
  test::TempDir dir;
  canvas.SetCaption(QStringLiteral("/pictures/mine.bmp"));
  canvas.FileExt = QStringLiteral(".bmp");
  // The path is only a name the scripted dialog hands back; the test writes no file there.
  const QString file = QString::fromStdString((dir / "big.png").string());

  Script().AnswerPicture(std::nullopt);  // the dialog cancelled: nothing happens
  canvas.LoadFromDisk();
  EXPECT_EQ(canvas.SelectState, 0);

  // A 310 x 20 picture is 10 pixels wider than the canvas, which brings up the enlargement
  // question; Cancel drops the load.
  Script().AnswerPicture(PictureDialogAnswer{file, Bitmap::Filled(310, 20, kBlue)});
  Script().AnswerMessage(idCancel);  // wider than the canvas
  canvas.LoadFromDisk();
  EXPECT_EQ(canvas.SelectState, 0);
  EXPECT_EQ(canvas.UndoCount, 0);

  Script().AnswerPicture(PictureDialogAnswer{file, Bitmap::Filled(310, 20, kBlue)});
  // With No, the canvas stays 300 x 250 and the picture floats at (0, 0), covering columns 0..299
  // of rows 0..19.
  Script().AnswerMessage(idNo);
  canvas.LoadFromDisk();
  EXPECT_EQ(Script().Messages().back().text, kEnlargeQuestion);
  EXPECT_EQ(canvas.SelectState, 1);
  EXPECT_EQ(canvas.FloatPicture(), Bitmap::Filled(310, 20, kBlue));
  EXPECT_EQ(canvas.Picture, WithArea(original, {0, 0, 300, 20}, kBlue));
  // The document keeps its own name and extension rather than taking the loaded file's.
  EXPECT_EQ(canvas.Caption(), QStringLiteral("/pictures/mine.bmp"));
  EXPECT_EQ(canvas.FileExt, QStringLiteral(".bmp"));
  EXPECT_EQ(canvas.UndoCount, 1);
  // The picture dialog was given the canvas's RegPath as its settings section.
  EXPECT_EQ(Script().PictureRequests().back().regSection, kKey);
}

}  // namespace
}  // namespace quillo
