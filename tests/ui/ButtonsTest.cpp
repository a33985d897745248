// The lamp check button, the picture button and the rounded dialog button: what a click does,
// what they show, and the rules every control of the kit shares (a click is a release inside
// after a press inside; a disabled control ignores the mouse and keeps its look).

#include <gtest/gtest.h>

#include "tests/ui/WidgetFixture.h"
#include "widgets/CheckButton.h"
#include "widgets/ImageButton.h"

namespace quillo {
namespace {

using test::Host;

// The 25 pixels of the lamp's indicator, as text: 'o' for the dot colour, 'w' for white.
std::string Indicator(const QImage& face, QRgb dot) {
  std::string rows;
  for (int y = TCheckButton::kDotTop; y < TCheckButton::kDotTop + 5; ++y) {
    for (int x = TCheckButton::kDotLeft; x < TCheckButton::kDotLeft + 5; ++x) {
      const QRgb c = face.pixel(x, y);
      rows += c == dot ? 'o' : c == qRgb(255, 255, 255) ? 'w' : '?';
    }
    rows += '\n';
  }
  return rows;
}

TEST(CheckButton, TheIndicatorShowsTheStateInTheColoursOfItsType) {
  Host host;
  auto* button = host.Add<TCheckButton>();
  const struct {
    TColorType color;
    TBodyStyle style;
    QRgb dot;
  } cases[] = {{TColorType::ctGreen, TBodyStyle::bsA, qRgb(66, 66, 0)},
               {TColorType::ctOrange, TBodyStyle::bsB, qRgb(100, 34, 0)}};
  for (const auto& c : cases) {
    button->SetColor(c.color);
    button->SetStyle(c.style);
    button->SetChecked(true);
    EXPECT_EQ(Indicator(host.Grab(*button), c.dot), "wooow\nooooo\nooooo\nooooo\nwooow\n");
    button->SetChecked(false);
    EXPECT_EQ(Indicator(host.Grab(*button), c.dot), "wwwww\nwwwww\nwwwww\nwwwww\nwwwww\n");
  }
}

TEST(CheckButton, BodyAndLampLetTheParentThroughAroundThem) {
  Host host;
  auto* button = host.Add<TCheckButton>();
  EXPECT_EQ(button->size(), QSize(37, 21));
  const QImage a = host.Grab(*button);
  EXPECT_EQ(a.pixel(0, 0), test::kHostColor);   // outside the lamp
  EXPECT_EQ(a.pixel(20, 0), qRgb(0, 173, 0));   // body A: the whole height
  EXPECT_EQ(a.pixel(36, 0), test::kHostColor);  // its rounded end
  button->SetStyle(TBodyStyle::bsB);
  const QImage b = host.Grab(*button);
  EXPECT_EQ(b.pixel(20, 0), test::kHostColor);  // body B: rows 6 to 18 only
  EXPECT_EQ(b.pixel(20, 6), qRgb(0, 173, 0));
  EXPECT_EQ(b.pixel(20, 19), test::kHostColor);
  for (const QImage& face : {a, b}) EXPECT_EQ(test::CountColor(face, qRgb(255, 0, 255)), 0);

  button->resize(10, 50);  // at least 30 wide, always 21 high
  EXPECT_EQ(button->size(), QSize(30, 21));
}

TEST(CheckButton, ThePictureIsCentredOnTheBodyOfEachStyle) {
  Host host;
  auto* button = host.Add<TCheckButton>();
  QImage picture(6, 5, QImage::Format_RGB32);
  picture.fill(qRgb(1, 2, 3));
  button->SetPicture(picture);
  const struct {
    TBodyStyle style;
    int top;
  } cases[] = {{TBodyStyle::bsA, 8}, {TBodyStyle::bsB, 9}};
  for (const auto& c : cases) {
    button->SetStyle(c.style);
    const QImage face = host.Grab(*button);
    EXPECT_EQ(face.pixel(17, c.top), qRgb(1, 2, 3));
    EXPECT_NE(face.pixel(17, c.top - 1), qRgb(1, 2, 3));
    EXPECT_EQ(face.pixel(22, c.top + 4), qRgb(1, 2, 3));
    EXPECT_NE(face.pixel(23, c.top + 4), qRgb(1, 2, 3));
  }
}

TEST(CheckButton, AClickTurnsTheCheckOverBeforeItIsReported) {
  Host host;
  auto* button = host.Add<TCheckButton>();
  std::string log;
  button->OnChange = [&] { log += button->Checked() ? "on " : "off "; };
  button->OnClick = [&] { log += button->Checked() ? "click(on) " : "click(off) "; };
  test::Click(button, {5, 5});
  test::Click(button, {30, 10});
  EXPECT_EQ(log, "on click(on) off click(off) ");

  // A press inside and a release outside, or a press with another button, is no click.
  log.clear();
  test::Press(button, {5, 5});
  test::Release(button, {50, 5});
  test::Click(button, {5, 5}, Qt::RightButton);
  EXPECT_EQ(log, "");

  // Two quick clicks are two clicks: Qt makes the second press a double click.
  int doubleClicks = 0;
  button->OnDblClick = [&] { ++doubleClicks; };
  test::Click(button, {5, 5});
  test::DoubleClickPress(button, {5, 5});
  test::Release(button, {5, 5});
  EXPECT_EQ(log, "on click(on) off click(off) ");
  EXPECT_EQ(doubleClicks, 1);
}

TEST(CheckButton, ADisabledButtonIgnoresTheMouseAndLooksTheSame) {
  Host host;
  auto* button = host.Add<TCheckButton>();
  button->SetChecked(true);
  const QImage enabled = host.Grab(*button);
  button->setEnabled(false);
  EXPECT_EQ(host.Grab(*button), enabled);
  int clicks = 0;
  button->OnClick = [&] { ++clicks; };
  test::Click(button, {5, 5});
  EXPECT_TRUE(button->Checked());
  EXPECT_EQ(clicks, 0);
}

TEST(ImageButton, AClickSetsDownByStyle) {
  const struct {
    TImgBtnStyle style;
    bool downAfterTwo;
    int changes;
  } cases[] = {{TImgBtnStyle::isAlwaysUp, false, 0},
               {TImgBtnStyle::isClickDown, true, 1},
               {TImgBtnStyle::isUpAndDown, false, 2}};
  Host host;
  for (const auto& c : cases) {
    auto* button = host.Add<TImageButton>();
    button->SetStyle(c.style);
    int changes = 0;
    std::string order;
    button->OnChange = [&] { ++changes, order += "change "; };
    button->OnClick = [&] { order += "click "; };
    test::Click(button, {3, 3});
    test::Click(button, {3, 3});
    EXPECT_EQ(button->Down(), c.downAfterTwo) << int(c.style);
    EXPECT_EQ(changes, c.changes) << int(c.style);
    if (c.style == TImgBtnStyle::isClickDown) {
      EXPECT_EQ(order, "change click click ");
    }
    delete button;
  }
}

TEST(ImageButton, ShowsThePictureOfItsStateWithTheBottomLeftColourTransparent) {
  Host host;
  auto* button = host.Add<TImageButton>();
  button->resize(12, 12);
  // Up: red with a green bottom row; down: blue with a green bottom row.
  QImage up(12, 12, QImage::Format_RGB32), down(12, 12, QImage::Format_RGB32);
  up.fill(qRgb(255, 0, 0));
  down.fill(qRgb(0, 0, 255));
  for (int x = 0; x < 12; ++x)
    up.setPixel(x, 11, qRgb(0, 255, 0)), down.setPixel(x, 11, qRgb(0, 255, 0));
  button->SetPicUp(up);
  button->SetPicDown(down);
  up.fill(qRgb(9, 9, 9));  // the button keeps its own copy

  QImage face = host.Grab(*button);
  EXPECT_EQ(face.pixel(5, 5), qRgb(255, 0, 0));
  EXPECT_EQ(face.pixel(5, 11), test::kHostColor);
  button->SetDown(true);
  face = host.Grab(*button);
  EXPECT_EQ(face.pixel(5, 5), qRgb(0, 0, 255));
  EXPECT_EQ(face.pixel(5, 11), test::kHostColor);

  // isAlwaysUp never shows the down picture after a click.
  button->SetStyle(TImgBtnStyle::isAlwaysUp);
  test::Click(button, {3, 3});
  EXPECT_EQ(host.Grab(*button).pixel(5, 5), qRgb(255, 0, 0));
}

TEST(ImageButton, WithoutPicturesShowsItsCaption) {
  Host host;
  auto* button = host.Add<TImageButton>();
  button->resize(40, 20);
  EXPECT_EQ(test::CountColor(host.Grab(*button), test::kHostColor), 40 * 20);
  button->SetCaption(QStringLiteral("Ab"));
  EXPECT_LT(test::CountColor(host.Grab(*button), test::kHostColor), 40 * 20);
}

TEST(EasyButton, TheTypeChoosesTheFaceColourAndTheCornersShowTheParent) {
  Host host;
  auto* button = host.Add<TEasyButton>();
  EXPECT_EQ(button->size(), QSize(82, 17));
  const struct {
    TButtonType type;
    QRgb face;
  } cases[] = {{TButtonType::btOK, qRgb(0, 66, 132)},
               {TButtonType::btCancel, qRgb(148, 0, 0)},
               {TButtonType::btHelp, qRgb(0, 96, 0)},
               {TButtonType::btNon, qRgb(10, 200, 30)}};
  for (const auto& c : cases) {
    button->SetButtonType(c.type);
    for (const TColor color : {RGB(10, 200, 30), RGB(255, 181, 0)}) {
      button->SetColor(color);
      const QImage face = host.Grab(*button);
      const QRgb want = c.type == TButtonType::btNon ? test::Rgb(color) : c.face;
      EXPECT_EQ(face.pixel(3, 8), want) << int(c.type);
      EXPECT_EQ(face.pixel(0, 0), test::kHostColor) << int(c.type);
      EXPECT_EQ(face.pixel(81, 16), test::kHostColor) << int(c.type);
      EXPECT_EQ(test::CountColor(face, test::Rgb(TEasyButton::kCornerColor)), 0);
    }
  }
  // A face in the corner colour still shows: the key moves out of its way.
  button->SetColor(TEasyButton::kCornerColor);
  EXPECT_EQ(host.Grab(*button).pixel(40, 8), test::Rgb(TEasyButton::kCornerColor));
}

TEST(EasyButton, ShowsItsPictureCentred) {
  Host host;
  auto* button = host.Add<TEasyButton>();
  // The OK picture: white letters in the middle of the dark blue face.
  EXPECT_GT(test::CountColor(host.Grab(*button), qRgb(255, 255, 255)), 10);
  button->SetButtonType(TButtonType::btNon);
  QImage picture(10, 5, QImage::Format_RGB32);
  picture.fill(qRgb(1, 2, 3));
  button->SetPicture(picture);
  const QImage face = host.Grab(*button);
  EXPECT_EQ(face.pixel(36, 6), qRgb(1, 2, 3));
  EXPECT_EQ(face.pixel(45, 10), qRgb(1, 2, 3));
  EXPECT_NE(face.pixel(35, 6), qRgb(1, 2, 3));
  EXPECT_NE(face.pixel(46, 10), qRgb(1, 2, 3));
  int clicks = 0;
  button->OnClick = [&] { ++clicks; };
  test::Click(button, {40, 8});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace quillo
