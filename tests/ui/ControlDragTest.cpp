// Dragging one of the program's controls onto another: the threshold, whether the control under
// the pointer takes the drop, the cursor on the way, and the drop with its source.

#include "widgets/ControlDrag.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "tests/ui/WidgetFixture.h"
#include "widgets/Control.h"

namespace quillo {
namespace {

// Two controls side by side: the source starts a drag at every press (3 pixels), the target
// takes what it is told to.
struct DragScene : test::Host {
  TControl* source = Add<TControl>();
  TControl* target = Add<TControl>();
  TControl* ending = nullptr;
  int ends = 0, starts = 0;
  std::string log;
  bool accept = true;

  DragScene() {
    source->setGeometry(10, 10, 20, 20);
    target->setGeometry(100, 10, 20, 20);
    source->OnMouseDown = [this](TMouseButton, TShiftState, int, int) {
      source->BeginDrag(false, 3);
    };
    source->OnStartDrag = [this] { ++starts; };
    source->OnEndDrag = [this](TControl* t, int, int) {
      ++ends;
      ending = t;
    };
    target->OnDragOver = [this](TControl& s, int x, int y) {
      log += "over(" + std::to_string(x) + "," + std::to_string(y) + ") ";
      return accept && &s == source;
    };
    target->OnDragDrop = [this](TControl& s, int x, int y) {
      log += std::string(&s == source ? "drop" : "drop?") + "(" + std::to_string(x) + "," +
             std::to_string(y) + ") ";
    };
  }
  // A point of the target, in the source's pixels.
  QPoint OnTarget(int x, int y) const {
    return source->mapFromGlobal(target->mapToGlobal(QPoint(x, y)));
  }
  static TCursor ShownCursor() {
    const QCursor* c = QGuiApplication::overrideCursor();
    if (c == nullptr) return crDefault;
    return c->shape() == Qt::ForbiddenCursor  ? crNoDrop
           : c->shape() == Qt::DragMoveCursor ? crDrag
                                              : crArrow;
  }
};

TEST(ControlDrag, DropsOnAControlThatAcceptsWithTheSourceAndItsPoint) {
  DragScene s;
  test::Press(s.source, {5, 5});
  test::Move(s.source, {7, 6});  // 2 pixels: not yet
  EXPECT_FALSE(s.source->Dragging());
  EXPECT_EQ(DragScene::ShownCursor(), crDefault);
  test::Move(s.source, {8, 5});  // 3 pixels: the drag begins, over no target
  EXPECT_TRUE(s.source->Dragging());
  EXPECT_EQ(s.starts, 1);
  EXPECT_EQ(DragScene::ShownCursor(), crNoDrop);
  test::Move(s.source, s.OnTarget(4, 6));
  EXPECT_EQ(DragScene::ShownCursor(), crDrag);
  s.log.clear();
  test::Release(s.source, s.OnTarget(5, 7));
  EXPECT_EQ(s.log, "over(5,7) drop(5,7) ");
  EXPECT_EQ(s.ends, 1);
  EXPECT_EQ(s.ending, s.target);
  EXPECT_EQ(DragScene::ShownCursor(), crDefault);
  EXPECT_FALSE(s.source->DragPending());
}

TEST(ControlDrag, NothingDropsUnderTheThresholdOrWhereTheTargetRefuses) {
  DragScene s;
  int clicks = 0;
  s.source->OnClick = [&] { ++clicks; };
  // Released within the threshold: an ordinary click, no drag.
  test::Press(s.source, {5, 5});
  test::Move(s.source, {7, 7});
  test::Release(s.source, {7, 7});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(s.ends, 0);

  s.accept = false;
  test::Press(s.source, {5, 5});
  test::Move(s.source, s.OnTarget(5, 5));
  EXPECT_EQ(DragScene::ShownCursor(), crNoDrop);
  test::Release(s.source, s.OnTarget(5, 5));
  EXPECT_EQ(s.log.find("drop"), std::string::npos);
  EXPECT_EQ(s.ends, 1);
  EXPECT_EQ(s.ending, nullptr);
  EXPECT_EQ(clicks, 1);  // a drag is no click
  EXPECT_EQ(DragScene::ShownCursor(), crDefault);
}

TEST(ControlDrag, HidingTheSourceEndsItsDragWithoutADrop) {
  DragScene s;
  test::Press(s.source, {5, 5});
  test::Move(s.source, s.OnTarget(5, 5));
  ASSERT_TRUE(s.source->Dragging());
  s.source->hide();
  EXPECT_FALSE(s.source->DragPending());
  EXPECT_EQ(s.ends, 1);
  EXPECT_EQ(s.ending, nullptr);
  EXPECT_EQ(DragScene::ShownCursor(), crDefault);
  test::Release(s.source, s.OnTarget(5, 5));
  EXPECT_EQ(s.log.find("drop"), std::string::npos);
}

}  // namespace
}  // namespace quillo
