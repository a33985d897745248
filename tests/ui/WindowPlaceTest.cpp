// A window's stored place: kept while the window can be taken hold of, else brought back onto
// a screen.

#include "platform/qt/WindowPlace.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

namespace quillo {
namespace {

TEST(WindowPlace, AStoredPlaceOffTheScreensComesBack) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const QSize size(413, 318);
  struct Case {
    const char* name;
    QPoint wanted;
    QPoint placed;
  };
  const Case cases[] = {
      {"on the screen", area.topLeft() + QPoint(10, 20), area.topLeft() + QPoint(10, 20)},
      {"40 x 20 pixels still showing", area.topLeft() - QPoint(413 - 40, 318 - 20),
       area.topLeft() - QPoint(413 - 40, 318 - 20)},
      {"39 pixels showing", area.topLeft() - QPoint(413 - 39, 0), area.topLeft()},
      {"far right and below", area.bottomRight() + QPoint(5000, 5000),
       area.bottomRight() + QPoint(1, 1) - QPoint(413, 318)},
      {"far left, at a height on the screen", QPoint(-30000, area.top() + 7),
       QPoint(area.left(), area.top() + 7)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceOnScreen(QRect(c.wanted, size)), c.placed) << c.name;
  }
}

}  // namespace
}  // namespace quillo
