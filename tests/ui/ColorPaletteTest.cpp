// The colour grid: its cells, that a pick is the colour shown at the pointer, and the press,
// drag and release that make a pick.

#include "colors/ColorPalette.h"

#include <gtest/gtest.h>

#include "tests/ui/WidgetFixture.h"

namespace quillo {
namespace {

using test::Host;

TEST(ColorPalette, CellsFollowTheRampsOfTheirColumn) {
  const struct {
    int hue, shade;
    TColor color;
  } cases[] = {
      {0, 0, RGB(0, 0, 0)},        {0, 4, RGB(128, 128, 128)},  {0, 8, RGB(255, 255, 255)},
      {1, 0, RGB(50, 0, 0)},       {1, 8, RGB(255, 200, 200)},  {2, 3, RGB(200, 68, 0)},
      {3, 6, RGB(255, 204, 100)},  {9, 5, RGB(50, 255, 187)},   {13, 0, RGB(0, 0, 50)},
      {14, 7, RGB(187, 150, 255)}, {18, 8, RGB(255, 200, 221)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColorPaletteCell(c.hue, c.shade), c.color) << c.hue << "," << c.shade;
  }
}

// A grid of a size and orientation on a window.
struct Grid : Host {
  TColorPalette* palette = Add<TColorPalette>();
  std::string log;
  Grid(TColorPaletteOrientation orientation, int width, int height) {
    palette->SetOrientation(orientation);
    palette->resize(width, height);
    palette->OnColorsClick = [this] { log += "click "; };
    palette->OnDragging = [this] { log += "drag "; };
  }
  // The colour the window shows at a point of the grid; the right and bottom edges are the
  // last column and row.
  static TColor Shown(const QImage& face, int x, int y) {
    const QRgb c =
        face.pixel(std::clamp(x, 0, face.width() - 1), std::clamp(y, 0, face.height() - 1));
    return RGB(std::uint8_t(qRed(c)), std::uint8_t(qGreen(c)), std::uint8_t(qBlue(c)));
  }
};

TEST(ColorPalette, TurningItSwapsWidthAndHeight) {
  TColorPalette palette;
  EXPECT_EQ(palette.size(), QSize(190, 90));
  palette.SetOrientation(TColorPaletteOrientation::cpVertical);
  EXPECT_EQ(palette.size(), QSize(90, 190));
  palette.SetOrientation(TColorPaletteOrientation::cpVertical);
  EXPECT_EQ(palette.size(), QSize(90, 190));
}

TEST(ColorPalette, EveryPositionPicksTheColourShownThereEdgesIncluded) {
  const struct {
    TColorPaletteOrientation orientation;
    int width, height;
    QPoint darkBlue;  // inside the cell of hue 13, shade 0
  } cases[] = {{TColorPaletteOrientation::cpVertical, 42, 95, {2, 67}},
               {TColorPaletteOrientation::cpHorizontal, 190, 90, {135, 2}}};
  for (const auto& c : cases) {
    Grid grid(c.orientation, c.width, c.height);
    const QImage face = grid.Grab(*grid.palette);
    EXPECT_EQ(face, grid.palette->Grid().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(Grid::Shown(face, c.darkBlue.x(), c.darkBlue.y()), RGB(0, 0, 50));
    EXPECT_EQ(Grid::Shown(face, c.width - 1, c.height - 1), RGB(255, 200, 221));
    EXPECT_EQ(Grid::Shown(face, 0, 0), clBlack);
    int wrong = 0;
    for (int y = 0; y <= c.height; ++y) {
      for (int x = 0; x <= c.width; ++x) {
        test::Click(grid.palette, {x, y}, x % 2 ? Qt::LeftButton : Qt::RightButton);
        if (grid.palette->PickColor != Grid::Shown(face, x, y) && ++wrong < 5) {
          ADD_FAILURE() << "pick at " << x << "," << y << ": " << grid.palette->PickColor << " not "
                        << Grid::Shown(face, x, y);
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(ColorPalette, APressDragAndReleasePicksWhereThePointerLastWasOnTheGrid) {
  Grid grid(TColorPaletteOrientation::cpVertical, 42, 95);
  TColorPalette* p = grid.palette;
  test::Press(p, {2, 2}, Qt::RightButton);
  EXPECT_EQ(p->PickButton, TMouseButton::mbRight);
  test::Move(p, {40, 93});
  EXPECT_EQ(p->PickColor, RGB(255, 200, 221));
  test::Move(p, {2, 67});
  test::Move(p, {60, 67});  // off the grid: no drag report, the colour stays
  EXPECT_EQ(p->PickColor, RGB(0, 0, 50));
  test::Release(p, {60, 67}, Qt::RightButton);
  EXPECT_EQ(grid.log, "drag drag click ");
  EXPECT_EQ(p->PickColor, RGB(0, 0, 50));
  EXPECT_EQ(p->PickButton, TMouseButton::mbRight);
}

TEST(ColorPalette, APressThatLeavesAtOncePicksThePressPoint) {
  Grid grid(TColorPaletteOrientation::cpVertical, 42, 95);
  TColorPalette* p = grid.palette;
  test::Click(p, {40, 93}, Qt::RightButton);  // an older pick of the other button
  grid.log.clear();
  test::Press(p, {2, 67});
  test::Release(p, {-20, 67});
  EXPECT_EQ(grid.log, "click ");
  EXPECT_EQ(p->PickButton, TMouseButton::mbLeft);
  EXPECT_EQ(p->PickColor, RGB(0, 0, 50));
}

TEST(ColorPalette, TheMiddleButtonAndASecondButtonPickNothing) {
  Grid grid(TColorPaletteOrientation::cpVertical, 42, 95);
  TColorPalette* p = grid.palette;
  test::Click(p, {2, 2});
  grid.log.clear();
  test::Press(p, {40, 93}, Qt::MiddleButton);
  test::Move(p, {20, 50});
  test::Release(p, {20, 50}, Qt::MiddleButton);
  EXPECT_EQ(grid.log, "");
  EXPECT_EQ(p->PickButton, TMouseButton::mbLeft);
  EXPECT_EQ(p->PickColor, clBlack);

  // Left held, right pressed and released on the way: only the left press counts.
  test::Press(p, {2, 67});
  test::Press(p, {40, 93}, Qt::RightButton);
  test::Release(p, {40, 93}, Qt::RightButton);
  EXPECT_EQ(grid.log, "");
  test::Release(p, {2, 67});
  EXPECT_EQ(grid.log, "click ");
  EXPECT_EQ(p->PickButton, TMouseButton::mbLeft);
  EXPECT_EQ(p->PickColor, RGB(0, 0, 50));
}

}  // namespace
}  // namespace quillo
