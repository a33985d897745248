// The spin box: the digit rule, the value's bounds, the arrows and their repeat, the face.

#include "widgets/Spiner.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "tests/ui/WidgetFixture.h"
#include "widgets/ControlFace.h"

namespace quillo {
namespace {

using test::Host;

// The number's magnitude keeps only its last digits, zero-padded; a minus sign takes the first
// cell. For INT_MIN (-2147483648) in 5 cells this gives "-3648", and in 1 cell just "-". Asking
// for 9 cells still gives 5, as in "00042".
TEST(Spiner, ShowsTheLastDigitsOfTheMagnitudeAndAMinusSign) {
  const struct {
    int value, maxLength;
    const char* cells;
  } cases[] = {
      {123, 2, "23"},      {-5, 2, "-5"},         {0, 2, "00"},          {7, 3, "007"},
      {99999, 5, "99999"}, {1234567, 5, "34567"}, {INT_MIN, 5, "-3648"}, {INT_MIN, 1, "-"},
      {INT_MAX, 3, "647"}, {-123456, 4, "-456"},  {42, 9, "00042"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TSpiner::Digits(c.value, c.maxLength), c.cells)
        << c.value << " in " << c.maxLength << " cells";
  }
}

// The glyph a cell shows, as text: '#' for black, '.' for white.
std::string CellGlyph(const QImage& face, int cell) {
  // Each cell is 6 pixels wide, starting at x = 7, and spans rows 7 to 15. Any colour other than
  // pure black or white becomes '?', so the comparison fails.
  std::string rows;
  for (int y = 7; y < 16; ++y) {
    for (int x = 7 + cell * 6; x < 13 + cell * 6; ++x) {
      rows += face.pixel(x, y) == qRgb(0, 0, 0)         ? '#'
              : face.pixel(x, y) == qRgb(255, 255, 255) ? '.'
                                                        : '?';
    }
    rows += '\n';
  }
  return rows;
}

TEST(Spiner, DrawsSevenSegmentDigitsAndTheMinusInTheirCells) {
  Host host;
  auto* spin = host.Add<TSpiner>();
  spin->SetMinValue(-100);
  // The minimum is lowered first so that -5 is not clamped away.
  spin->SetValue(-5);
  const QImage face = host.Grab(*spin);
  // The minus cell has only its middle row, the fifth of nine, inked.
  EXPECT_EQ(CellGlyph(face, 0),
            "......\n......\n......\n......\n.#####\n......\n......\n......\n......\n");
  EXPECT_EQ(CellGlyph(face, 1),
            ".#####\n.#....\n.#....\n.#....\n.#####\n.....#\n.....#\n.....#\n.#####\n");
  // 23 fills both default cells, and cell 0 shows the 2.
  spin->SetValue(23);
  const QImage two = host.Grab(*spin);
  EXPECT_EQ(CellGlyph(two, 0),
            ".#####\n.....#\n.....#\n.....#\n.#####\n.#....\n.#....\n.#....\n.#####\n");
}

TEST(Spiner, TheFaceShowsThroughWhereTheBodyIsRoundAndNeverShowsTheKey) {
  Host host;
  auto* spin = host.Add<TSpiner>();
  // The default size holds two digit cells.
  EXPECT_EQ(spin->size(), QSize(33, 23));
  const QImage face = host.Grab(*spin);
  EXPECT_EQ(face.pixel(0, 0), test::kHostColor);  // above the band
  EXPECT_EQ(face.pixel(0, 3), test::kHostColor);  // the rounded end
  EXPECT_EQ(face.pixel(8, 11), qRgb(0, 0, 0));    // the left stroke of the first 0
  // No magenta pixel may reach the grabbed face.
  EXPECT_EQ(test::CountColor(face, qRgb(255, 0, 255)), 0);
}

TEST(Spiner, ValueWritesClampAndReportRealChangesOnce) {
  TSpiner spin;
  int changes = 0;
  spin.OnChange = [&] { ++changes; };
  // With the default maximum of 99, 150 is stored as 99 and counts as one change. Writing 99, or
  // 120 (clamped to 99), changes nothing.
  spin.SetValue(150);
  EXPECT_EQ(spin.Value(), 99);
  EXPECT_EQ(changes, 1);
  spin.SetValue(99);
  spin.SetValue(120);
  EXPECT_EQ(changes, 1);

  // A minimum above the maximum: clamped to the maximum, then the minimum.
  spin.SetMaxValue(5);
  spin.SetMinValue(10);
  spin.SetValue(7);
  EXPECT_EQ(spin.Value(), 10);
  spin.SetValue(-3);
  EXPECT_EQ(spin.Value(), 10);
  // Only 99 -> 10 was a real change, so the count is two.
  EXPECT_EQ(changes, 2);
}

TEST(Spiner, MaxLengthStaysWithinOneToFiveAndSetsTheWidth) {
  TSpiner spin;
  const struct {
    int asked, kept, width;
  } cases[] = {{9, 5, 51}, {3, 3, 39}, {0, 1, 27}, {-4, 1, 27}, {5, 5, 51}};
  for (const auto& c : cases) {
    spin.SetMaxLength(c.asked);
    EXPECT_EQ(spin.MaxLength(), c.kept) << c.asked;
    EXPECT_EQ(spin.width(), c.width) << c.asked;
    EXPECT_EQ(spin.height(), 23);
  }
  spin.resize(100, 40);  // the control keeps its own size
  EXPECT_EQ(spin.size(), QSize(51, 23));
}

// The pen width spin box: 1 to 99, steps of 5, three digits (arrows at x 28 to 36).
struct PenWidthSpin : Host {
  // Host is built first as the base class, so Add can be called from the member initializer.
  // values records each value OnChange reports.
  TSpiner* spin = Add<TSpiner>();
  std::vector<int> values;
  PenWidthSpin() {
    spin->SetMinValue(1);
    spin->SetMaxLength(3);
    spin->SetIncrement(5);
    spin->SetValue(1);
    spin->OnChange = [this] { values.push_back(spin->Value()); };
  }
  // These points sit inside the up and down arrow zones that ArrowZonesAndButtons maps out.
  static constexpr QPoint kUp{32, 5};
  static constexpr QPoint kDown{32, 16};
};

TEST(Spiner, HoldingUpStepsOneThenIncrementEveryTickUpToTheMaximum) {
  PenWidthSpin f;
  test::Press(f.spin, f.kUp);
  EXPECT_EQ(f.spin->Value(), 2);
  EXPECT_TRUE(f.spin->Repeat().Active());
  EXPECT_EQ(f.spin->Repeat().kInterval, 100);
  // The press stepped 1 to 2. Ticks then add 5 each: 7, 12 and so on up to 97 (19 ticks), then 99
  // is clamped. The last 5 of the 25 ticks change nothing and record nothing.
  for (int i = 0; i < 25; ++i) f.spin->Repeat().Tick();
  test::Release(f.spin, f.kUp);
  EXPECT_FALSE(f.spin->Repeat().Active());
  std::vector<int> expected{2};
  for (int v = 7; v <= 97; v += 5) expected.push_back(v);
  expected.push_back(99);
  EXPECT_EQ(f.values, expected);
}

TEST(Spiner, TheRepeatPausesOffTheArrowAndEndsWhenTheControlIsHidden) {
  PenWidthSpin f;
  // Down at the minimum of 1 cannot step, so nothing is recorded.
  test::Press(f.spin, f.kDown);  // at the minimum: nothing to step
  EXPECT_EQ(f.spin->Value(), 1);
  test::Release(f.spin, f.kDown);
  f.spin->SetValue(50);
  f.values.clear();

  test::Press(f.spin, f.kDown);
  test::Move(f.spin, f.kUp);  // the other arrow: paused
  EXPECT_FALSE(f.spin->Repeat().Active());
  test::Move(f.spin, f.kDown);
  EXPECT_TRUE(f.spin->Repeat().Active());
  f.spin->hide();
  EXPECT_FALSE(f.spin->Repeat().Active());
  f.spin->show();
  // Hiding the control ended the press, so moving back onto the arrow does not start the repeat
  // again.
  test::Move(f.spin, f.kDown);  // the press was forgotten: no restart
  EXPECT_FALSE(f.spin->Repeat().Active());
  test::Release(f.spin, f.kDown);
  // No tick ran, so only the press's own step from 50 to 49 was reported.
  EXPECT_EQ(f.values, std::vector<int>{49});

  test::Press(f.spin, f.kUp);
  // Disabling the control mid-press also stops the repeat.
  f.spin->setEnabled(false);
  EXPECT_FALSE(f.spin->Repeat().Active());
  test::Release(f.spin, f.kUp);
}

TEST(Spiner, ArrowZonesAndButtons) {
  PenWidthSpin f;
  // The arrow column is 27 < x < 37 (three digits); up rows 1 to 10, down 13 to 20.
  const struct {
    QPoint at;
    Qt::MouseButton button;
    int value;
  } cases[] = {
      {{27, 5}, Qt::LeftButton, 50},  {{28, 5}, Qt::LeftButton, 51},
      {{36, 5}, Qt::LeftButton, 51},  {{37, 5}, Qt::LeftButton, 50},
      {{32, 0}, Qt::LeftButton, 50},  {{32, 1}, Qt::LeftButton, 51},
      {{32, 10}, Qt::LeftButton, 51}, {{32, 11}, Qt::LeftButton, 50},
      {{32, 12}, Qt::LeftButton, 50}, {{32, 13}, Qt::LeftButton, 49},
      {{32, 20}, Qt::LeftButton, 49}, {{32, 21}, Qt::LeftButton, 50},
      {{32, 5}, Qt::RightButton, 50}, {{10, 10}, Qt::LeftButton, 50},
  };
  for (const auto& c : cases) {
    f.spin->SetValue(50);
    test::Press(f.spin, c.at, c.button);
    EXPECT_EQ(f.spin->Value(), c.value) << c.at.x() << "," << c.at.y();
    // The repeat is active exactly when the press stepped the value.
    EXPECT_EQ(f.spin->Repeat().Active(), c.value != 50);
    test::Release(f.spin, c.at, c.button);
  }
}

TEST(Spiner, TheArrowCursorShowsOverTheArrowsOnly) {
  PenWidthSpin f;
  // Cursor 1 is set for the arrows; elsewhere the cursor must fall back to crDefault.
  f.spin->SetUpDownCursor(1);
  test::Move(f.spin, f.kUp);
  EXPECT_EQ(f.spin->Cursor(), 1);
  test::Move(f.spin, {10, 10});
  EXPECT_EQ(f.spin->Cursor(), crDefault);
  test::Move(f.spin, f.kDown);
  EXPECT_EQ(f.spin->Cursor(), 1);
}

}  // namespace
}  // namespace quillo
