// The framed group box: where its frame begins, its corners, its inside and its accelerator.

#include "widgets/ImageBox.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include "tests/ui/WidgetFixture.h"
#include "widgets/ControlFace.h"

namespace quillo {
namespace {

using test::Host;

// A solid RGB32 picture of the given size, so the box tests can find its pixels by colour.
QImage Picture(int width, int height, QRgb color) {
  QImage p(width, height, QImage::Format_RGB32);
  p.fill(color);
  return p;
}

TEST(ImageGroupBox, TheTitleBandIsCentredOnThePictureOrCaption) {
  TImageGroupBox box;
  // The default size of a box that has not been resized.
  EXPECT_EQ(box.size(), QSize(185, 105));
  const int captionHeight = QFontMetrics(box.font()).height();
  // The rows fit one rule: frame top is the taller of picture and caption, minus the band, halved,
  // and never below 0. For example, a 16-high picture with a 10-high band gives (16 - 10) / 2 = 3.
  const struct {
    int pictureHeight;
    bool caption;
    int bandHeight;
    int frameTop;
  } cases[] = {
      {0, false, 1, 0},   {16, false, 1, 7}, {16, false, 10, 3},
      {16, false, 20, 0}, {4, false, 30, 0}, {0, true, 1, (captionHeight - 1) / 2},
      {40, true, 10, 15},
  };
  for (const auto& c : cases) {
    // A picture height of 0 means no picture, given as an empty image.
    box.SetPicture(c.pictureHeight ? Picture(10, c.pictureHeight, qRgb(1, 2, 3)) : QImage());
    box.SetCaption(c.caption ? QStringLiteral("Paper") : QString());
    box.SetBorderTopWidth(c.bandHeight);
    EXPECT_EQ(box.FrameTop(), c.frameTop) << c.pictureHeight << " " << c.bandHeight;
  }
}

TEST(ImageGroupBox, DrawsTheBorderTheInsideAndThePicture) {
  Host host;
  auto* box = host.Add<TImageGroupBox>();
  box->resize(60, 40);
  box->SetBorderColor(RGB(200, 0, 0));
  box->SetInsideColor(RGB(0, 0, 200));
  box->SetBorderWidth(3);
  box->SetBorderTopWidth(10);
  box->SetPicture(Picture(6, 4, qRgb(0, 200, 0)));
  const QImage face = host.Grab(*box);
  const QRgb border = qRgb(200, 0, 0), inside = qRgb(0, 0, 200), picture = qRgb(0, 200, 0);
  // y0 = 0 (the band is higher than the picture); the picture at 8, (10 - 4) / 2.
  EXPECT_EQ(face.pixel(0, 0), border);
  // The 6x4 picture covers x 8 to 13 and y 3 to 6, so x 14 on row 6 is back on the border band.
  EXPECT_EQ(face.pixel(8, 3), picture);
  EXPECT_EQ(face.pixel(13, 6), picture);
  EXPECT_EQ(face.pixel(14, 6), border);
  // A border width of 3 covers x 0 to 2; the inside begins at x 3 below the 10-high top band.
  EXPECT_EQ(face.pixel(2, 20), border);
  EXPECT_EQ(face.pixel(3, 10), inside);
  // In the 60x40 box the inside ends at (56, 36); the last three columns and rows are border.
  EXPECT_EQ(face.pixel(56, 36), inside);
  EXPECT_EQ(face.pixel(57, 36), border);
  EXPECT_EQ(face.pixel(56, 37), border);
}

TEST(ImageGroupBox, ARoundedBoxHasRoundTopAndSquareBottomCorners) {
  Host host;
  auto* box = host.Add<TImageGroupBox>();
  box->resize(60, 40);
  box->SetFrameType(TFrameType::ftRoundRect);
  box->SetBorderColor(RGB(200, 0, 0));
  box->SetPicture(Picture(4, 9, qRgb(0, 200, 0)));  // y0 = (9 - 1) / 2 = 4
  const QImage face = host.Grab(*box);
  const QRgb border = qRgb(200, 0, 0);
  // The box's own background colour, which shows where the rounded corners leave pixels unpainted.
  const QRgb background = test::Rgb(ControlColor(*box));
  // At frame top (y 4) both end columns are background while the middle is border, so the top
  // corners are round; the bottom corners are border, so they are square.
  EXPECT_EQ(face.pixel(0, 4), background);
  EXPECT_EQ(face.pixel(59, 4), background);
  EXPECT_EQ(face.pixel(30, 4), border);
  EXPECT_EQ(face.pixel(30, 3), background);
  EXPECT_EQ(face.pixel(0, 39), border);
  EXPECT_EQ(face.pixel(59, 39), border);
  EXPECT_EQ(face.pixel(0, 38), border);
}

TEST(ImageGroupBox, TheCaptionAcceleratorFocusesTheFirstChild) {
  Host host;
  auto* box = host.Add<TImageGroupBox>();
  // A line edit outside the box takes focus first, so a focus change can only come from the
  // accelerator.
  auto* other = host.Add<QLineEdit>();
  other->move(250, 10);
  box->SetCaption(QStringLiteral("&Printer"));
  auto* first = new QLineEdit(box);
  auto* second = new QLineEdit(box);
  first->move(10, 20);
  second->move(10, 50);
  first->show();
  second->show();
  host.window.activateWindow();
  // Key clicks reach widgets only once the window is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window));
  other->setFocus();
  // Alt+P matches the P marked in "&Printer"; focus should land on the first child, at y 20.
  QTest::keyClick(&host.window, Qt::Key_P, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), first);
}

}  // namespace
}  // namespace quillo
