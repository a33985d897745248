// The text tool, canvas side: lines rendered in a frame, aligned, shadowed, recoloured, moved,
// and the text drawing beneath it.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QWidget>
#include <functional>
#include <string>

#include "canvas/CanvasImage.h"
#include "canvas/PointLine.h"
#include "platform/qt/TextDrawing.h"
#include "tests/ui/CanvasFixture.h"

namespace quillo {
namespace {

using enum TPainterType;

const TColor kPaper = RGB(10, 200, 30);
const TColor kInk = RGB(200, 0, 100);
const TColor kShadow = RGB(0, 40, 250);

FontSpec Gothic(int points = 20, bool shadow = false) {
  return {QStringLiteral("ＭＳ ゴシック"), points, false, false, shadow};
}

QStringList Lines(std::initializer_list<const char*> lines) {
  QStringList list;
  for (const char* line : lines) list << QString::fromUtf8(line);
  return list;
}

// The picture of `width` x `height` in the paper colour with the lines drawn on it as the
// text tool must: each line's cell top-left at `left(i)`, row i.
Bitmap Expected(const FontSpec& font, const QStringList& lines, const std::function<int(int)>& left,
                Point frame, bool shadow) {
  Bitmap picture = Bitmap::Filled(300, 250, kPaper);
  const TextFace face(font);
  for (int i = 0; i < lines.size(); ++i) {
    const int top = frame.y + i * face.LineHeight();
    if (shadow) face.Draw(picture, left(i) + 1, top + 1, lines[i], kShadow);
    face.Draw(picture, left(i), top, lines[i], kInk);
  }
  return picture;
}

// A canvas on a panel with its four marker lines, the text tool chosen with the frame at
// (20, 30) on a picture of the paper colour.
class TextTool : public testing::Test {
 protected:
  TextTool() {
    canvas = new TCanvasImage(&panel);
    canvas->move(3, 3);
    for (auto* line : {&top, &bottom, &left, &right}) {
      *line = new TPointLine(&panel);
      (*line)->SetLineType(TPointLineType::ptBtnShadow);
      (*line)->hide();
    }
    left->SetOrientation(TPointLineOrientation::poVertical);
    right->SetOrientation(TPointLineOrientation::poVertical);
    canvas->SetSelTop(top);
    canvas->SetSelBottom(bottom);
    canvas->SetSelLeft(left);
    canvas->SetSelRight(right);
    canvas->Picture.Fill(kPaper);
    canvas->SetLColor(kInk);
    canvas->SetRColor(kShadow);
    canvas->LastPainter = ptPen;
    // Scrolled to (20, 30): the frame starts at the top-left of the visible part.
    canvas->OnPaint = [this] { canvas->ViewRect = {20, 30, 300, 250}; };
    canvas->Paint();
    canvas->SetPainter(ptChar);
  }
  int Width(const char* line, const FontSpec& font) const {
    return TextFace(font).Width(QString::fromUtf8(line));
  }

  QWidget panel;
  TCanvasImage* canvas = nullptr;
  TPointLine* top = nullptr;
  TPointLine* bottom = nullptr;
  TPointLine* left = nullptr;
  TPointLine* right = nullptr;
};

TEST_F(TextTool, OneLineGetsAFrameTenPixelsLargerThanItsText) {
  canvas->SetText(Lines({"A"}), Gothic(), 0);
  const TextFace face(Gothic());
  const int a = face.LineHeight();
  const int w = face.Width(QStringLiteral("A"));
  EXPECT_EQ(canvas->SelectionRect(), (Rect{20, 30, 20 + w + 10, 30 + a + 10}));
  EXPECT_EQ(canvas->SelWidth, w + 10);
  EXPECT_EQ(canvas->SelHeight, a + 10);
  EXPECT_EQ(canvas->Picture, Expected(
                                 Gothic(), Lines({"A"}), [](int) { return 20; }, {20, 30}, false));
  // The ink lies within the line's cell, whose top is the frame's.
  for (int y = 0; y < 250; ++y) {
    for (int x = 0; x < 300; ++x) {
      if (canvas->Picture.Pixel(x, y) == kPaper) continue;
      EXPECT_TRUE(x >= 20 && x < 20 + w && y >= 30 && y < 30 + a) << x << "," << y;
    }
  }
  // The markers frame it, in control pixels.
  EXPECT_EQ(top->geometry(), QRect(23, 33, w + 10, 1));
  EXPECT_EQ(right->geometry(), QRect(23 + w + 10, 33, 1, a + 10));
  EXPECT_FALSE(top->isHidden());
  EXPECT_EQ(canvas->Picture.Format(), PixelFormat::pf24bit);  // the picture stays 24 bits
}

TEST_F(TextTool, LinesAlignWithinTheFrame) {
  const QStringList lines = Lines({"ij", "WWWW", "mm"});
  const int w0 = Width("ij", Gothic()), w1 = Width("WWWW", Gothic()), w2 = Width("mm", Gothic());
  const int widths[] = {w0, w1, w2};
  const int frame = std::max({w0, w1, w2}) + 10;
  const struct {
    int alignment;
    std::function<int(int)> left;
  } cases[] = {
      {0, [](int) { return 20; }},
      // Right: each line ends 10 pixels inside the frame.
      {1, [&](int i) { return 20 + frame - widths[i] - 10; }},
      // Centre: the widest line starts 5 pixels in.
      {2, [&](int i) { return 20 + (frame - widths[i]) / 2; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("alignment " + std::to_string(c.alignment));
    canvas->SetText(lines, Gothic(), c.alignment);
    EXPECT_EQ(canvas->Picture, Expected(Gothic(), lines, c.left, {20, 30}, false));
    EXPECT_EQ(canvas->SelWidth, frame);
  }
  EXPECT_EQ(20 + (frame - w1) / 2, 25);
}

TEST_F(TextTool, TheShadowIsTheRightColourOnePixelDownAndRight) {
  canvas->SetText(Lines({"Ag", "漢字"}), Gothic(24, true), 0);
  EXPECT_TRUE(canvas->TextShadow());
  EXPECT_FALSE(canvas->TextFont().Underline);  // never drawn underlined
  EXPECT_EQ(canvas->Picture,
            Expected(
                Gothic(24), Lines({"Ag", "漢字"}), [](int) { return 20; }, {20, 30}, true));
  // Under every glyph pixel that has no glyph pixel up and left of it lies the shadow.
  int shadowed = 0;
  for (int y = 31; y < 100; ++y) {
    for (int x = 21; x < 120; ++x) {
      if (canvas->Picture.Pixel(x - 1, y - 1) == kInk && canvas->Picture.Pixel(x, y) != kInk) {
        EXPECT_EQ(canvas->Picture.Pixel(x, y), kShadow) << x << "," << y;
        ++shadowed;
      }
    }
  }
  EXPECT_GT(shadowed, 20);
}

TEST_F(TextTool, EveryPixelIsTextShadowOrUntouched) {
  const FontSpec faces[] = {
      Gothic(9, true),
      {QStringLiteral("IPAPMincho"), 31, true, true, true},
      {QStringLiteral("No Such Face 42"), 14, false, true, true},
      {QStringLiteral("@ＭＳ ゴシック"), 18, true, false, true},
  };
  for (const FontSpec& font : faces) {
    SCOPED_TRACE(font.Name.toStdString());
    canvas->SetText(Lines({"Quillo あいう 漢字 ＡＢ 123", "ygjpq ÄÖÜ"}), font, 2);
    int inked = 0;
    for (int y = 0; y < 250; ++y) {
      for (int x = 0; x < 300; ++x) {
        const TColor c = canvas->Picture.Pixel(x, y);
        ASSERT_TRUE(c == kPaper || c == kInk || c == kShadow) << x << "," << y;
        inked += c == kInk;
      }
    }
    EXPECT_GT(inked, 50);
  }
}

TEST_F(TextTool, ColoursRecolourWithoutMovingTheFrame) {
  canvas->SetText(Lines({"Colour"}), Gothic(20, true), 0);
  const Rect frame = canvas->SelectionRect();
  canvas->SetLColor(RGB(1, 2, 3));
  canvas->SetRColor(RGB(4, 5, 6));
  EXPECT_EQ(canvas->SelectionRect(), frame);
  Bitmap expected = Bitmap::Filled(300, 250, kPaper);
  const TextFace face(Gothic(20));
  face.Draw(expected, 21, 31, QStringLiteral("Colour"), RGB(4, 5, 6));
  face.Draw(expected, 20, 30, QStringLiteral("Colour"), RGB(1, 2, 3));
  EXPECT_EQ(canvas->Picture, expected);
}

TEST_F(TextTool, ADragMovesTheFrameAndTheMarkersComeBackOnRelease) {
  canvas->SetText(Lines({"Move me"}), Gothic(), 0);
  const Rect frame = canvas->SelectionRect();
  canvas->MouseMove(0, 25, 35);  // over the frame: the four-way cursor
  EXPECT_EQ(canvas->Cursor(), crSizeAll);
  canvas->MouseDown(TMouseButton::mbLeft, ssLeft, 25, 35);
  EXPECT_TRUE(top->isHidden());
  canvas->MouseMove(ssLeft, 65, 45);
  canvas->MouseMove(ssLeft, 75, 55);
  EXPECT_TRUE(top->isHidden());
  canvas->MouseUp(TMouseButton::mbLeft, 0, 75, 55);
  const Rect moved{frame.left + 50, frame.top + 20, frame.right + 50, frame.bottom + 20};
  EXPECT_EQ(canvas->SelectionRect(), moved);
  EXPECT_FALSE(top->isHidden());
  EXPECT_EQ(top->geometry().topLeft(), QPoint(3 + moved.left, 3 + moved.top));
  EXPECT_EQ(canvas->Picture,
            Expected(
                Gothic(), Lines({"Move me"}), [](int) { return 70; }, {70, 50}, false));
  EXPECT_EQ(canvas->UndoCount, 1);  // only entering the tool took one

  // Elsewhere the cursor is the arrow, and a press there does nothing.
  canvas->MouseMove(0, 5, 5);
  EXPECT_EQ(canvas->Cursor(), crDefault);
  test::Stroke(*canvas, {{5, 5}, {9, 9}});
  EXPECT_EQ(canvas->SelectionRect(), moved);
}

TEST_F(TextTool, LeavingKeepsTheTextAndUndoTakesItBack) {
  canvas->SetText(Lines({"Kept"}), Gothic(), 0);
  const Bitmap withText = canvas->Picture;
  canvas->SetPainter(ptPen);
  EXPECT_EQ(canvas->Picture, withText);
  EXPECT_TRUE(top->isHidden());
  canvas->Undo();
  EXPECT_EQ(canvas->Picture, Bitmap::Filled(300, 250, kPaper));
}

TEST_F(TextTool, TextSetWithAnotherToolWaitsForTheTextTool) {
  canvas->SetText(Lines({"First"}), Gothic(), 0);
  canvas->SetPainter(ptPen);
  test::Stroke(*canvas, {{200, 200}, {250, 220}});
  const Bitmap later = canvas->Picture;
  // A text window closing late reports its text once more.
  canvas->SetText(Lines({"Second"}), Gothic(30), 1);
  EXPECT_EQ(canvas->Picture, later);
  EXPECT_EQ(canvas->TextLines(), Lines({"Second"}));
  EXPECT_EQ(canvas->TextAlign(), 1);
  EXPECT_EQ(canvas->TextFont().Size, 30);
  // Back in the text tool, the text renders over the picture as it is now.
  canvas->SetPainter(ptChar);
  canvas->SetLColor(kInk);
  EXPECT_NE(canvas->Picture, later);
  for (int y = 190; y < 250; ++y) {
    for (int x = 190; x < 300; ++x) ASSERT_EQ(canvas->Picture.Pixel(x, y), later.Pixel(x, y));
  }
}

TEST_F(TextTool, UndoDuringAFrameDragReturnsToThePenWithoutDrawing) {
  canvas->SetText(Lines({"Drag"}), Gothic(), 0);
  canvas->MouseMove(0, 25, 35);
  canvas->MouseDown(TMouseButton::mbLeft, ssLeft, 25, 35);
  canvas->MouseMove(ssLeft, 45, 45);
  canvas->Undo();
  ASSERT_EQ(canvas->Painter(), ptPen);
  const Bitmap undone = canvas->Picture;
  canvas->MouseMove(ssLeft, 120, 140);
  canvas->MouseUp(TMouseButton::mbLeft, 0, 120, 140);
  EXPECT_EQ(canvas->Picture, undone);
  EXPECT_EQ(undone, Bitmap::Filled(300, 250, kPaper));
}

TEST_F(TextTool, BadInputDrawsNothingOutsideThePicture) {
  const struct {
    const char* name;
    QStringList lines;
    FontSpec font;
  } cases[] = {
      {"no lines", {}, Gothic()},
      {"empty lines", Lines({"", ""}), Gothic()},
      {"an unknown face",
       Lines({"Text"}),
       {QStringLiteral("No Such Face"), 12, false, false, false}},
      {"size 0", Lines({"Text"}), Gothic(0)},
      {"size 999", Lines({"Text", "More"}), Gothic(999, true)},
      {"a negative size", Lines({"Text"}), Gothic(-40)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    canvas->SetText(c.lines, c.font, 7);  // an alignment that is none of the three: left
    EXPECT_EQ(canvas->Picture.Width(), 300);
    EXPECT_EQ(canvas->Picture.Height(), 250);
    EXPECT_EQ(canvas->SelHeight,
              static_cast<int>(c.lines.size()) * TextFace(c.font).LineHeight() + 10);
    EXPECT_GE(canvas->SelWidth, 0);
  }
  // The frame dragged far off the picture draws nothing there.
  canvas->SetText(Lines({"Away"}), Gothic(), 0);
  canvas->MouseMove(0, 25, 35);
  test::Stroke(*canvas, {{25, 35}, {-10000, 70000}});
  EXPECT_EQ(canvas->Picture, Bitmap::Filled(300, 250, kPaper));
  EXPECT_EQ(canvas->SelectionRect().left, 20 - 10025);
}

TEST(TextFace, SizesArePointsAtNinetySixDotsPerInch) {
  // 9 points are 12 pixels, 1 point 1 pixel; a size below 1 is 1 point, above 999 is 999.
  const auto height = [](int points) { return TextFace(Gothic(points)).LineHeight(); };
  QFont twelvePixels(QStringLiteral("ＭＳ ゴシック"));
  twelvePixels.setPixelSize(12);
  EXPECT_EQ(height(9), QFontMetrics(twelvePixels).ascent() + QFontMetrics(twelvePixels).descent());
  EXPECT_LT(height(9), height(10));
  EXPECT_EQ(height(0), height(1));
  EXPECT_EQ(height(-5), height(1));
  EXPECT_EQ(height(5000), height(999));
  EXPECT_GT(height(999), 1300);
}

TEST(TextFace, AVerticalFaceTurnsItsIdeographs) {
  const FontSpec plain = Gothic(30);
  FontSpec vertical = plain;
  vertical.Name = QStringLiteral("@") + plain.Name;
  EXPECT_EQ(TextFace(vertical).Width(QStringLiteral("ABC")),
            TextFace(plain).Width(QStringLiteral("ABC")));
  Bitmap a = Bitmap::Filled(100, 60, kPaper), b = a;
  TextFace(plain).Draw(a, 10, 10, QString::fromUtf8("一"), kInk);
  TextFace(vertical).Draw(b, 10, 10, QString::fromUtf8("一"), kInk);
  EXPECT_NE(a, b);  // the stroke of "一" stands up in the vertical face
}

TEST(TextFace, LongLinesAreMeasuredWithoutOverflow) {
  const TextFace face(Gothic(999));
  const QString line(30000, QLatin1Char('W'));  // beyond Qt's 33 million pixels in one piece
  EXPECT_EQ(face.Width(line), TextFace::kMaxWidth);
  EXPECT_GT(face.Width(QString(100, QLatin1Char('W'))), 50000);
}

}  // namespace
}  // namespace quillo
