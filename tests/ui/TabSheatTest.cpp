/*
 * Exercises the tab sheet: its default tabs, where the tab and body rectangles fall on each of the
 * four edges, how the drawn picture lays the current tab's colour over the body and over the other
 * tabs' inner ends, press and cursor handling, the limits on index and count, and icon and caption
 * drawing. Panel gives most tests a 220 x 272 sheet on a black window and counts OnChange calls,
 * so a test can tell whether a setter or a press reported a new current tab.
 */
#include "text/TabSheat.h"

#include <gtest/gtest.h>

#include <QTest>

#include "platform/qt/BitmapImage.h"

namespace quillo {
namespace {

// The window colour Panel sets; a pixel of this colour means nothing was drawn there.
constexpr TColor kBackground = RGB(0, 0, 0);
// The default colours of tabs 0 to 4, in order.
constexpr TColor kTab[] = {RGB(245, 163, 146), RGB(136, 200, 0), RGB(255, 181, 0),
                           RGB(100, 153, 255), RGB(204, 100, 255)};

// The text window's panel: 220 x 272, tabs 12 deep and 36 long, on a black window.
struct Panel {
  Panel() {
    QPalette black = sheet.palette();
    black.setColor(QPalette::Window, Qt::black);
    sheet.setPalette(black);
    sheet.resize(220, 272);
    sheet.SetTabHeight(12);
    sheet.SetTabWidth(36);
    // The callback captures this Panel, so changes counts each OnChange of its own sheet.
    sheet.OnChange = [this] { ++changes; };
  }
  TTabSheat sheet;
  int changes = 0;
};

TEST(TabSheat, StartsWithFiveColouredTabsAtTheBottom) {
  TTabSheat sheet;
  EXPECT_EQ(sheet.size(), QSize(210, 260));
  EXPECT_EQ(sheet.TabPosition(), TTabPosition::tpBottom);
  EXPECT_EQ(sheet.TabCount(), 5);
  EXPECT_EQ(sheet.TabIndex(), 0);
  EXPECT_EQ(sheet.TabHeight(), 12);
  EXPECT_EQ(sheet.TabWidth(), 36);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(sheet.TabInfo(i).Color, kTab[i]) << i;
}

TEST(TabSheat, TabsAndBodyOnEachEdge) {
  struct Case {
    const char* name;
    TTabPosition position;
    // Tab 2 spans 84 to 120 along its edge, 84 being 12 + 2 x 36, and is 12 deep; the body fills
    // what is left.
    Rect tab2;  // where tab 2 lies
    Rect body;
    Point overlap;  // a pixel of tab 2's drawn extension, under the body
  } cases[] = {
      {"top", TTabPosition::tpTop, {84, 0, 120, 12}, {0, 12, 220, 272}, {100, 14}},
      {"bottom", TTabPosition::tpBottom, {84, 260, 120, 272}, {0, 0, 220, 260}, {100, 257}},
      {"left", TTabPosition::tpLeft, {0, 84, 12, 120}, {12, 0, 220, 272}, {14, 100}},
      {"right", TTabPosition::tpRight, {208, 84, 220, 120}, {0, 0, 208, 272}, {205, 100}},
  };
  for (const Case& c : cases) {
    Panel panel;
    panel.sheet.SetTabPosition(c.position);
    // Tab 3 is made current so that tab 2 is an ordinary tab.
    panel.sheet.SetTabIndex(3);
    EXPECT_EQ(panel.sheet.TabRect(2), c.tab2) << c.name;
    EXPECT_EQ(panel.sheet.BodyRect(), c.body) << c.name;
    const Bitmap& picture = panel.sheet.Picture();
    const Rect t = c.tab2;
    const int midX = (t.left + t.right) / 2;
    const int midY = (t.top + t.bottom) / 2;
    EXPECT_EQ(picture.Pixel(midX, midY), kTab[2]) << c.name;
    EXPECT_EQ(panel.sheet.TabInfo(2).Rect, c.tab2) << c.name;
    // The body takes the current tab's colour and hides the tab's inner end.
    EXPECT_EQ(picture.Pixel((c.body.left + c.body.right) / 2, (c.body.top + c.body.bottom) / 2),
              kTab[3])
        << c.name;
    EXPECT_EQ(picture.Pixel(c.overlap.x, c.overlap.y), kTab[3]) << c.name;
    // The outer corners are rounded off; between two tabs the window shows.
    const bool across = c.position == TTabPosition::tpTop || c.position == TTabPosition::tpBottom;
    // The tab corner farthest from the body, e.g. (84, 271) in the bottom case.
    const Point outerCorner{c.position == TTabPosition::tpRight ? t.right - 1 : t.left,
                            c.position == TTabPosition::tpBottom ? t.bottom - 1 : t.top};
    EXPECT_EQ(picture.Pixel(outerCorner.x, outerCorner.y), kBackground) << c.name;
    // One pixel past tab 2's far end, e.g. x 120 for top tabs; the press below uses this same
    // point.
    const Point gap = across ? Point{t.right, midY} : Point{midX, t.bottom};
    EXPECT_EQ(picture.Pixel(gap.x, gap.y), kBackground) << c.name;
    // The screen shows the picture.
    const QImage shown = panel.sheet.grab().toImage();
    // QColor(255, 181, 0) is kTab[2], so the grabbed widget matches Picture().
    EXPECT_EQ(QColor(shown.pixel(midX, midY)), QColor(255, 181, 0)) << c.name;

    // A press anywhere in a tab, its far edges included, makes it current.
    const QPoint edge = across ? QPoint(t.right, midY) : QPoint(midX, t.bottom);
    panel.changes = 0;
    // A right press selects too, and OnChange fires once.
    QTest::mouseClick(&panel.sheet, Qt::RightButton, {}, edge);
    EXPECT_EQ(panel.sheet.TabIndex(), 2) << c.name;
    EXPECT_EQ(panel.changes, 1) << c.name;
    QTest::mouseClick(&panel.sheet, Qt::LeftButton, {}, edge);
    EXPECT_EQ(panel.changes, 1) << c.name;  // already current
    // Now tab 2's colour covers its own extension into the body.
    EXPECT_EQ(panel.sheet.Picture().Pixel(c.overlap.x, c.overlap.y), kTab[2]) << c.name;
  }
}

TEST(TabSheat, TabCursorOverOtherTabsOnly) {
  Panel panel;
  panel.sheet.SetTabPosition(TTabPosition::tpRight);
  panel.sheet.SetTabCursor(1);
  panel.sheet.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel.sheet));
  // On the right edge tabs span x 208 to 220; y 50 is in tab 1 (48 to 84), y 20 in tab 0 (12 to
  // 48).
  QTest::mouseMove(&panel.sheet, QPoint(214, 50));  // tab 1
  EXPECT_EQ(ControlCursor(panel.sheet), 1);
  QTest::mouseMove(&panel.sheet, QPoint(214, 20));  // tab 0, current
  EXPECT_EQ(ControlCursor(panel.sheet), crDefault);
  QTest::mouseMove(&panel.sheet, QPoint(100, 50));  // body
  EXPECT_EQ(ControlCursor(panel.sheet), crDefault);
}

TEST(TabSheat, TabIndexAndTabCountRefuseWhatDoesNotFit) {
  Panel panel;
  // -1 and 5 lie outside five tabs and are refused; 0 is already current, so no call reports a
  // change.
  for (const int index : {-1, 5, 0}) panel.sheet.SetTabIndex(index);
  EXPECT_EQ(panel.sheet.TabIndex(), 0);
  EXPECT_EQ(panel.changes, 0);
  // Both are refused, so 49 (below) is the largest count taken.
  for (const int count : {50, -1}) panel.sheet.SetTabCount(count);
  EXPECT_EQ(panel.sheet.TabCount(), 5);

  panel.sheet.SetTabCount(49);
  // Added tabs are black; the first five keep their colours.
  EXPECT_EQ(panel.sheet.TabInfo(48).Color, clBlack);
  EXPECT_EQ(panel.sheet.TabInfo(4).Color, kTab[4]);
  panel.sheet.SetTabIndex(40);
  panel.changes = 0;
  // Lowering the count moves a current tab that no longer exists to the last one.
  panel.sheet.SetTabCount(42);
  EXPECT_EQ(panel.sheet.TabIndex(), 40);
  EXPECT_EQ(panel.changes, 0);
  // Index 40 becomes 2, the last of 3 tabs, and OnChange fires.
  panel.sheet.SetTabCount(3);
  EXPECT_EQ(panel.sheet.TabIndex(), 2);
  EXPECT_EQ(panel.changes, 1);
  panel.sheet.SetTabCount(0);
  EXPECT_EQ(panel.sheet.TabIndex(), 0);
  EXPECT_EQ(panel.changes, 2);
  // No tabs: the body shows the window's colour, and nothing can be made current.
  EXPECT_EQ(panel.sheet.Picture().Pixel(100, 100), kBackground);
  panel.sheet.SetTabIndex(0);
  EXPECT_EQ(panel.changes, 2);
}

TEST(TabSheat, IconsAreCentredAndCaptionsShowOnTopAndBottomTabsOnly) {
  // Five 8 x 6 cells, cell i in a grey of 10 * (i + 1).
  QImage icons(40, 6, QImage::Format_RGB888);
  for (int i = 0; i < 5; ++i) {
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 8; ++x)
        icons.setPixel(8 * i + x, y, qRgb(10 * (i + 1), 10 * (i + 1), 10 * (i + 1)));
    }
  }
  for (const TTabPosition position : {TTabPosition::tpBottom, TTabPosition::tpRight}) {
    Panel panel;
    panel.sheet.SetTabPosition(position);
    panel.sheet.SetImages(icons);
    const Bitmap& picture = panel.sheet.Picture();
    const Rect t = panel.sheet.TabRect(1);
    const bool across = position == TTabPosition::tpBottom;
    // A bottom tab is 36 x 12, so the 8 x 6 icon starts 14 in and 3 down; a right tab is 12 x 36,
    // giving 2 and 15.
    const int left = t.left + ((across ? 36 : 12) - 8) / 2;
    const int top = t.top + ((across ? 12 : 36) - 6) / 2;
    EXPECT_EQ(picture.Pixel(left, top), RGB(20, 20, 20));
    EXPECT_EQ(picture.Pixel(left + 7, top + 5), RGB(20, 20, 20));
    // Just outside the icon the tab colour shows, so the icon is drawn exactly 8 x 6.
    EXPECT_EQ(picture.Pixel(left - 1, top), kTab[1]);
    EXPECT_EQ(picture.Pixel(left + 8, top + 5), kTab[1]);
  }
  // Counts tab 1's pixels that differ from its colour, i.e. icon or caption ink.
  const auto inkInTab = [](TTabPosition position, const QStringList& captions) {
    Panel panel;
    panel.sheet.SetTabPosition(position);
    panel.sheet.SetTabs(captions);
    const Bitmap& picture = panel.sheet.Picture();
    const Rect t = panel.sheet.TabRect(1);
    int ink = 0;
    for (int y = t.top; y < t.bottom; ++y) {
      for (int x = t.left; x < t.right; ++x) ink += picture.Pixel(x, y) != kTab[1] ? 1 : 0;
    }
    return ink;
  };
  EXPECT_GT(inkInTab(TTabPosition::tpTop, {"", "ABC"}), inkInTab(TTabPosition::tpTop, {}) + 10);
  // Left tabs draw no caption: the count matches a sheet without captions.
  EXPECT_EQ(inkInTab(TTabPosition::tpLeft, {"", "ABC"}), inkInTab(TTabPosition::tpLeft, {}));
}

}  // namespace
}  // namespace quillo
