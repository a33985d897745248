/*
 * Checks the vertical-writing text line. StandsUpright sorts characters into those drawn turned
 * upright and those left as the plain face draws them. VerticalTextLine takes a font and a string,
 * reports a width along the line and a height of ascent plus descent, and Draw paints it in one
 * colour at a top-left point of an image. Most checks draw onto paper of a known colour and use
 * InkOf to collect the bounds of every changed pixel. The VerticalTextOnCanvas fixture then drives
 * TCanvasImage's text tool with "@"-prefixed faces, comparing against the plain faces and the
 * selection frame.
 */
#include "platform/qt/VerticalText.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include "canvas/CanvasImage.h"
#include "canvas/PointLine.h"
#include "platform/qt/TextDrawing.h"

namespace quillo {
namespace {

// The paper and ink colours differ from each other, so every pixel can be classed as one, the
// other, or neither.
constexpr QRgb kPaper = qRgb(10, 200, 30);
constexpr QRgb kInk = qRgb(200, 0, 100);

QFont Face(const char* family, int pixels, bool bold = false, bool italic = false) {
  QFont font(QString::fromUtf8(family));
  font.setPixelSize(pixels);
  font.setBold(bold);
  font.setItalic(italic);
  // Without antialiasing, glyph edges are pure ink. Blended edge pixels would make onlyInk false.
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

QImage Paper(int width, int height) {
  QImage image(width, height, QImage::Format_RGB888);
  image.fill(kPaper);
  return image;
}

// The bounds of the pixels that are not paper, and whether all of them are ink.
struct Ink {
  QRect bounds;
  bool onlyInk = true;
};
Ink InkOf(const QImage& image) {
  Ink ink;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Forcing the alpha byte on both sides compares only the colour channels.
      const QRgb c = image.pixel(x, y) | 0xFF000000u;
      if (c == (kPaper | 0xFF000000u)) continue;
      // Uniting with a null QRect yields the other rectangle, so bounds stays empty when the image
      // has no ink.
      ink.bounds |= QRect(x, y, 1, 1);
      if (c != (kInk | 0xFF000000u)) ink.onlyInk = false;
    }
  }
  return ink;
}

TEST(VerticalText, UprightCharactersAreThoseOfEastAsianScripts) {
  struct {
    char32_t c;
    bool upright;
  } cases[] = {{U'一', true}, {U'あ', true}, {U'ア', true}, {U'가', true},
               {U'Ａ', true}, {U'。', true}, {U'ー', true}, {U'A', false},
               {U'1', false}, {U'ｱ', false}, {U' ', false}, {U'é', false}};
  for (const auto& c : cases)
    EXPECT_EQ(StandsUpright(c.c), c.upright) << std::hex << static_cast<std::uint32_t>(c.c);
}

TEST(VerticalText, AnIdeographIsTurnedIntoItsCell) {
  const QFont font = Face("IPAGothic", 32);
  const VerticalTextLine line(font, QString::fromUtf8("一"));
  EXPECT_EQ(line.Width(), QFontMetrics(font).horizontalAdvance(QString::fromUtf8("一")));
  EXPECT_EQ(line.Height(), QFontMetrics(font).ascent() + QFontMetrics(font).descent());
  QImage image = Paper(80, 80);
  line.Draw(image, 10, 20, kInk);
  const Ink ink = InkOf(image);
  ASSERT_FALSE(ink.bounds.isEmpty());
  EXPECT_TRUE(ink.onlyInk);
  // The horizontal bar stands as a vertical one, inside the cell.
  EXPECT_GT(ink.bounds.height(), 3 * ink.bounds.width());
  // The line is drawn at (10, 20), so its cell spans that point by Width x Height. int() narrows
  // Width, which a later test shows can pass the int range.
  EXPECT_TRUE(QRect(10, 20, int(line.Width()), line.Height()).contains(ink.bounds))
      << ink.bounds.x() << "," << ink.bounds.y();
}

TEST(VerticalText, LatinIsDrawnAsThePlainFaceDrawsIt) {
  const QFont font = Face("IPAGothic", 24);
  QImage plain = Paper(60, 40);
  {
    QPainter painter(&plain);
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(kInk));
    // Draw's y is the top of the cell, so the plain drawing puts its baseline one ascent lower, at
    // 3 + ascent. The two images must then match pixel for pixel.
    painter.drawText(5, 3 + QFontMetrics(font).ascent(), QStringLiteral("Ag1"));
  }
  QImage turned = Paper(60, 40);
  const VerticalTextLine line(font, QStringLiteral("Ag1"));
  line.Draw(turned, 5, 3, kInk);
  EXPECT_EQ(turned, plain);
  EXPECT_EQ(line.Width(), QFontMetrics(font).horizontalAdvance(QStringLiteral("Ag1")));
}

TEST(VerticalText, MixedTextStaysInItsFrameInTheTextColourOnly) {
  struct {
    const char* name;
    bool bold;
    bool italic;
  } cases[] = {{"plain", false, false},
               {"bold", true, false},
               {"italic", false, true},
               {"bold italic", true, true}};
  for (const auto& c : cases) {
    const VerticalTextLine line(Face("IPAGothic", 40, c.bold, c.italic),
                                QString::fromUtf8("gあAｱ漢字、"));
    // A 20-pixel margin on each side lets ink that escapes the frame by up to 20 pixels still show
    // up in the bounds.
    QImage image = Paper(int(line.Width()) + 40, line.Height() + 40);
    line.Draw(image, 20, 20, kInk);
    const Ink ink = InkOf(image);
    EXPECT_TRUE(ink.onlyInk) << c.name;
    EXPECT_TRUE(QRect(20, 20, int(line.Width()), line.Height()).contains(ink.bounds))
        << c.name << ": " << ink.bounds.x() << "," << ink.bounds.y() << " " << ink.bounds.width()
        << "x" << ink.bounds.height() << " in " << line.Width() << "x" << line.Height();
  }
}

TEST(VerticalText, AVeryLongLineIsMeasuredIn64BitsAndDrawnWhereItShows) {
  const QFont font = Face("IPAGothic", 1332);  // 999 points
  const int advance = QFontMetrics(font).horizontalAdvance(QStringLiteral("W"));
  // 100000 times the advance of W at 1332 pixels can pass the 32-bit range, so the expected width
  // is computed in std::int64_t.
  const VerticalTextLine line(font, QString(100000, QLatin1Char('W')) + QString::fromUtf8("一"));
  const std::int64_t cjk = QFontMetrics(font).horizontalAdvance(QString::fromUtf8("一"));
  EXPECT_EQ(line.Width(), std::int64_t{100000} * advance + cjk);
  // The picture shows the line's last part: the turned ideograph at its end.
  QImage image = Paper(300, 250);
  // x puts the centre of the last character's cell at column 150, the image's middle. With y at
  // -500, image rows 0 to 249 are the cell's rows 500 to 749.
  line.Draw(image, 150 - (line.Width() - cjk / 2), -500, kInk);
  const Ink ink = InkOf(image);
  EXPECT_TRUE(ink.onlyInk);
  EXPECT_FALSE(ink.bounds.isEmpty());
}

// The canvas's text tool with vertical-writing faces: the text on a picture of a third colour,
// the frame at (20, 30).
class VerticalTextOnCanvas : public testing::Test {
 protected:
  static constexpr TColor kPicture = RGB(10, 200, 30);
  static constexpr TColor kText = RGB(200, 0, 100);
  static constexpr TColor kShadow = RGB(0, 40, 250);

  // Four hidden point lines serve as the selection's top, bottom, left and right edges, with the
  // side edges set vertical. OnPaint places the view at (20, 30), which Frame assumes. Paint runs
  // once so that placement takes effect before the text tool is chosen.
  VerticalTextOnCanvas() {
    canvas = new TCanvasImage(&panel);
    TPointLine* lines[4];
    for (TPointLine*& line : lines) {
      line = new TPointLine(&panel);
      line->hide();
    }
    lines[2]->SetOrientation(TPointLineOrientation::poVertical);
    lines[3]->SetOrientation(TPointLineOrientation::poVertical);
    canvas->SetSelTop(lines[0]);
    canvas->SetSelBottom(lines[1]);
    canvas->SetSelLeft(lines[2]);
    canvas->SetSelRight(lines[3]);
    canvas->Picture.Fill(kPicture);
    canvas->SetLColor(kText);
    canvas->SetRColor(kShadow);
    canvas->LastPainter = TPainterType::ptPen;
    canvas->OnPaint = [this] { canvas->ViewRect = {20, 30, 300, 250}; };
    canvas->Paint();
    canvas->SetPainter(TPainterType::ptChar);
  }
  void Text(const char* line, const char* face, int points, bool bold = false, bool italic = false,
            bool shadow = false) {
    canvas->SetText({QString::fromUtf8(line)},
                    {QString::fromUtf8(face), points, bold, italic, shadow}, 0);
  }
  // The bounds of the pixels that are not the picture's colour; false in `clean` when one is
  // neither the text's nor the shadow's colour.
  QRect Ink(bool* clean = nullptr) const {
    QRect bounds;
    if (clean != nullptr) *clean = true;
    for (int y = 0; y < canvas->Picture.Height(); ++y) {
      for (int x = 0; x < canvas->Picture.Width(); ++x) {
        const TColor c = canvas->Picture.Pixel(x, y);
        if (c == kPicture) continue;
        bounds |= QRect(x, y, 1, 1);
        if (clean != nullptr && c != kText && c != kShadow) *clean = false;
      }
    }
    return bounds;
  }
  QRect Frame() const { return QRect(20, 30, canvas->SelWidth, canvas->SelHeight); }

  QWidget panel;
  TCanvasImage* canvas = nullptr;
};

TEST_F(VerticalTextOnCanvas, AnIdeographStandsUpAndLatinIsAsInThePlainFace) {
  Text("一", "IPAGothic", 40);
  // Ink scans the whole picture, so these bounds hold only if each Text call replaces the earlier
  // text rather than adding to it.
  const QRect lying = Ink();
  Text("一", "@IPAGothic", 40);
  const QRect standing = Ink();
  EXPECT_GT(lying.width(), 3 * lying.height());
  EXPECT_GT(standing.height(), 3 * standing.width());
  EXPECT_TRUE(Frame().contains(standing));

  Text("A", "IPAGothic", 40);
  // The plain face's picture and frame are kept so that the "@" face's Latin result can be
  // compared with them.
  const Bitmap plain = canvas->Picture;
  const QRect plainFrame = Frame();
  Text("A", "@IPAGothic", 40);
  EXPECT_EQ(canvas->Picture, plain);
  EXPECT_EQ(Frame(), plainFrame);
}

TEST_F(VerticalTextOnCanvas, TheFrameHoldsTheInkInTheTextColoursOnly) {
  struct {
    const char* name;
    bool bold;
    bool italic;
    bool shadow;
  } cases[] = {{"plain", false, false, false},
               {"bold", true, false, false},
               {"italic", false, true, false},
               {"shadow", false, false, true},
               {"all", true, true, true}};
  for (const auto& c : cases) {
    for (const char* face : {"@IPAGothic", "@ＭＳ ゴシック"}) {
      Text("あA", face, 30, c.bold, c.italic, c.shadow);
      bool clean = false;
      const QRect ink = Ink(&clean);
      EXPECT_TRUE(clean) << c.name << " " << face;
      EXPECT_TRUE(Frame().contains(ink)) << c.name << " " << face;
    }
  }
}

TEST_F(VerticalTextOnCanvas, AVeryLongLineAtTheLargestSize) {
  canvas->SetText({QString(100000, QLatin1Char('W')) + QString::fromUtf8("一")},
                  {QStringLiteral("@IPAGothic"), 999, true, false, true}, 1);
  // At 999 points the 100001-character line is capped: the frame is TextFace::kMaxWidth plus 10
  // wide, and the top edge stays within Qt's widget size limit.
  EXPECT_EQ(canvas->SelWidth, TextFace::kMaxWidth + 10);
  EXPECT_LE(canvas->SelTop()->width(), QWIDGETSIZE_MAX);
  bool clean = false;
  // Only clean matters here, so the bounds are discarded.
  Ink(&clean);
  EXPECT_TRUE(clean);
}

}  // namespace
}  // namespace quillo
