// The RGB palette: typed values, the arrows and their zones, the swatch's pick and SetColor.

#include "colors/RGBPalette.h"

#include <gtest/gtest.h>

#include "tests/ui/WidgetFixture.h"

namespace quillo {
namespace {

struct RgbScene : test::Host {
  TRGBPalette* palette = Add<TRGBPalette>();
  int clicks = 0;
  RgbScene() {
    // clicks counts the palette's OnColorClick calls.
    palette->OnColorClick = [this] { ++clicks; };
  }
  // The red, green and blue field texts joined by commas, such as "100,101,100", as the arrow
  // cases spell them.
  std::string Fields() const {
    return (palette->RedEdit->text() + "," + palette->GreenEdit->text() + "," +
            palette->BlueEdit->text())
        .toStdString();
  }
};

TEST(TNumberEdit, TypedTextBecomesAWholeNumber) {
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {{"12", "12"}, {"007", "7"}, {"-", "0"}, {"7x", "0"}, {"", "0"}};
  for (const auto& c : cases) {
    TNumberEdit edit;
    EXPECT_EQ(edit.text(), QStringLiteral("0"));
    EXPECT_EQ(edit.width(), 40);
    int changes = 0;
    edit.OnChange = [&] { ++changes; };
    // Selecting all makes the typed keys replace the starting "0".
    edit.selectAll();
    // An empty case cannot be typed, so Backspace deletes the selected "0" instead, and the edit
    // shows "0" again.
    if (*c.typed) {
      QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
    } else {
      QTest::keyClick(&edit, Qt::Key_Backspace);
    }
    // Leading zeros are dropped ("007" shows 7). Text that is not a whole number, such as "-" or
    // "7x", shows 0.
    EXPECT_EQ(edit.text().toStdString(), c.shown) << c.typed;
    EXPECT_GT(changes, 0) << c.typed;
  }
}

TEST(RGBPalette, TypedChannelValuesAreKeptWithinAByteAndComposeTheSwatch) {
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {{"300", "255"}, {"-", "0"}, {"7x", "0"}, {"120", "120"}};
  RgbScene s;
  EXPECT_EQ(s.palette->size(), QSize(42, 95));
  for (const auto& c : cases) {
    s.palette->GreenEdit->selectAll();
    // Keys arrive one at a time, so "300" passes through 3 and 30 before being held at 255. Red
    // and blue stay 0, so the swatch is (0, green, 0).
    QTest::keyClicks(s.palette->GreenEdit, QString::fromLatin1(c.typed));
    EXPECT_EQ(s.palette->GreenEdit->text().toStdString(), c.shown) << c.typed;
    EXPECT_EQ(s.palette->Swatch->Color(), RGB(0, std::uint8_t(std::stoi(c.shown)), 0)) << c.typed;
  }
  // Three characters hold any value from 0 to 255.
  EXPECT_EQ(s.palette->RedEdit->maxLength(), 3);
}

TEST(RGBPalette, ArrowZonesStepTheirChannel) {
  // x 29 to 38; red up rows 34 to 39, red down 40 to 45; green and blue 24 and 48 rows lower.
  const struct {
    QPoint at;
    const char* fields;
  } cases[] = {
      {{28, 36}, "100,100,100"}, {{29, 36}, "101,100,100"}, {{38, 36}, "101,100,100"},
      {{39, 36}, "100,100,100"}, {{33, 33}, "100,100,100"}, {{33, 34}, "101,100,100"},
      {{33, 39}, "101,100,100"}, {{33, 40}, "99,100,100"},  {{33, 45}, "99,100,100"},
      {{33, 46}, "100,100,100"}, {{33, 58}, "100,101,100"}, {{33, 69}, "100,99,100"},
      {{33, 82}, "100,100,101"}, {{33, 93}, "100,100,99"},  {{33, 94}, "100,100,100"},
  };
  // Green's arrows lie 24 rows below red's (up 58 to 63, down 64 to 69) and blue's 48 rows below
  // (up 82 to 87, down 88 to 93), so row 94 misses. Repeat() is never ticked here, so only the
  // step made by the press shows.
  RgbScene s;
  for (const auto& c : cases) {
    // Every case starts again from 100 in each channel and is released only after the check.
    s.palette->SetColor(RGB(100, 100, 100));
    test::Press(s.palette, c.at);
    EXPECT_EQ(s.Fields(), c.fields) << c.at.x() << "," << c.at.y();
    test::Release(s.palette, c.at);
  }
  // The right button steps nothing.
  s.palette->SetColor(RGB(100, 100, 100));
  test::Click(s.palette, {33, 36}, Qt::RightButton);
  EXPECT_EQ(s.Fields(), "100,100,100");
}

TEST(RGBPalette, HeldArrowsRepeatWithoutWrappingAndPauseOffTheArrow) {
  RgbScene s;
  const QPoint redDown(33, 42), redUp(33, 36), greenUp(33, 60);
  // Red starts at 0; five repeats of red down leave it at 0 instead of wrapping to 255.
  test::Press(s.palette, redDown);
  for (int i = 0; i < 5; ++i) s.palette->Repeat().Tick();
  test::Release(s.palette, redDown);
  EXPECT_EQ(s.Fields(), "0,0,0");

  // From 254, the press itself reaches 255 and five more repeats stay there.
  s.palette->SetColor(RGB(254, 0, 0));
  test::Press(s.palette, redUp);
  for (int i = 0; i < 5; ++i) s.palette->Repeat().Tick();
  test::Release(s.palette, redUp);
  EXPECT_EQ(s.Fields(), "255,0,0");

  // Green up held for a second: one step at the press and one every 100 ms.
  s.palette->SetColor(clBlack);
  test::Press(s.palette, greenUp);
  // The repeat is ticked by hand, so ten ticks stand for the held second: 1 from the press plus 10
  // gives 11.
  EXPECT_TRUE(s.palette->Repeat().Active());
  for (int i = 0; i < 10; ++i) s.palette->Repeat().Tick();
  EXPECT_EQ(s.Fields(), "0,11,0");
  test::Move(s.palette, redUp);  // another arrow: paused
  EXPECT_FALSE(s.palette->Repeat().Active());
  // Back over the arrow first pressed, the repeat resumes; hiding the palette stops it.
  test::Move(s.palette, greenUp);
  EXPECT_TRUE(s.palette->Repeat().Active());
  s.palette->hide();
  EXPECT_FALSE(s.palette->Repeat().Active());
  test::Release(s.palette, greenUp);
  // Hiding kept the value already reached, so green is still 11.
  EXPECT_EQ(s.palette->Swatch->Color(), RGB(0, 11, 0));
}

TEST(RGBPalette, APressOnTheSwatchPicksItsColourWithAnyButton) {
  RgbScene s;
  s.palette->SetColor(RGB(10, 20, 30));
  const QPoint middle = s.palette->Swatch->rect().center();
  // Any button on the swatch fires OnColorClick and records which button it was and the colour at
  // that moment.
  test::Click(s.palette->Swatch, middle, Qt::RightButton);
  EXPECT_EQ(s.clicks, 1);
  EXPECT_EQ(s.palette->PickButton, TMouseButton::mbRight);
  EXPECT_EQ(s.palette->PickColor, RGB(10, 20, 30));
  // A value set from code also changes the swatch, so the next pick reports green 200 and the
  // swatch paints it.
  s.palette->GreenEdit->SetValue(200);
  test::Click(s.palette->Swatch, middle, Qt::MiddleButton);
  EXPECT_EQ(s.clicks, 2);
  EXPECT_EQ(s.palette->PickButton, TMouseButton::mbMiddle);
  EXPECT_EQ(s.palette->PickColor, RGB(10, 200, 30));
  EXPECT_EQ(s.Grab(*s.palette->Swatch).pixel(middle), qRgb(10, 200, 30));
}

TEST(RGBPalette, SetColorWritesTheThreeValuesAndTheCursorFollowsTheArrows) {
  RgbScene s;
  s.palette->SetColor(RGB(0, 0, 255));
  EXPECT_EQ(s.Fields(), "0,0,255");
  EXPECT_EQ(s.palette->PickColor, RGB(0, 0, 255));
  EXPECT_EQ(s.palette->Swatch->Color(), RGB(0, 0, 255));

  // The cursor id given here goes to the swatch at once, and to the palette only while the mouse
  // is over an arrow zone. 33, 60 is green up; x 20 lies left of every arrow.
  s.palette->SetUpDownCursor(1);
  EXPECT_EQ(s.palette->Swatch->Cursor(), 1);
  test::Move(s.palette, {33, 60});
  EXPECT_EQ(s.palette->Cursor(), 1);
  test::Move(s.palette, {20, 53});
  EXPECT_EQ(s.palette->Cursor(), crDefault);
}

}  // namespace
}  // namespace quillo
