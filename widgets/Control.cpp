/*
 * Turns Qt's mouse events into the control's MouseDown, MouseMove, MouseUp, Click and DblClick
 * calls, and runs an in-program drag of the control through a TControlDrag held in drag_. Each Qt
 * mouse event first records the buttons still held and the screen point in pressed_ and
 * lastGlobal_, which BeginDrag, CancelDrag and EndDrag rely on. While a drag exists, moves go to
 * it first and are no longer reported once it is active. A release that leaves no button held ends
 * an active drag instead of clicking. Hiding or disabling the control drops the pending click and
 * any drag.
 */
#include "widgets/Control.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPointer>

#include "widgets/ControlDrag.h"

namespace quillo {

TControl::TControl(QWidget* parent) : QWidget(parent) {
  // With tracking on, Qt also delivers moves with no button held, so MouseMove and OnMouseMove
  // fire on hover too.
  setMouseTracking(true);
}

TControl::~TControl() = default;

void TControl::BeginDrag(bool immediate, int threshold) {
  // pressed_ comes from the latest mouse event, so this only works while a press is in progress,
  // such as from inside MouseDown.
  if (pressed_ == Qt::NoButton) return;
  // A threshold of 0 makes the constructor begin the drag at once. Any earlier drag object is
  // replaced.
  drag_ = std::make_unique<TControlDrag>(*this, lastGlobal_, immediate ? 0 : threshold);
  // The constructor discards Move's result, so the immediate case fires OnStartDrag here; a drag
  // that waits for its threshold fires it from mouseMoveEvent.
  if (drag_->Active() && OnStartDrag) OnStartDrag();
}

bool TControl::Dragging() const {
  return drag_ != nullptr && drag_->Active();
}

void TControl::CancelDrag() {
  if (drag_ == nullptr) return;
  const bool active = drag_->Active();
  // drag_ is cleared before OnEndDrag, so handlers see DragPending() false. A drag that never
  // passed its threshold ends with no event.
  drag_.reset();
  if (active) EndDrag(nullptr, lastGlobal_);
}

void TControl::EndDrag(TControl* target, QPoint global) {
  const QPoint p = mapFromGlobal(global);
  if (OnEndDrag) OnEndDrag(target, p.x(), p.y());
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // This runs before OnMouseDown, so that handler already sees DragPending() true.
  if (button == TMouseButton::mbLeft && DragMode == TDragMode::dmAutomatic) BeginDrag(false);
  if (OnMouseDown) OnMouseDown(button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(button, shift, x, y);
}

void TControl::Click() {
  if (OnClick) OnClick();
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick();
}

void TControl::mousePressEvent(QMouseEvent* event) {
  // buttons() includes the button just pressed, which is the condition BeginDrag checks.
  pressed_ = event->buttons();
  lastGlobal_ = event->globalPosition().toPoint();
  const std::optional<TMouseButton> button = EventButton(*event);
  // When EventButton yields nothing, no MouseDown follows, but pressed_ and lastGlobal_ have
  // already been updated.
  if (!button) return;
  const QPoint p = EventPoint(*event);
  // This is half of the click rule; the release must also land inside.
  if (*button == TMouseButton::mbLeft) leftPressedInside_ = rect().contains(p);
  MouseDown(*button, EventShift(*event), p.x(), p.y());
}

void TControl::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) DblClick();
  // OnDblClick fires before the press is handled, so it comes before this second press's MouseDown
  // and before the Click that its release can still produce.
  mousePressEvent(event);
}

void TControl::mouseMoveEvent(QMouseEvent* event) {
  pressed_ = event->buttons();
  lastGlobal_ = event->globalPosition().toPoint();
  if (drag_ != nullptr) {
    // Move returns true only on the move that crosses the threshold, so OnStartDrag fires once.
    if (drag_->Move(lastGlobal_) && OnStartDrag) OnStartDrag();
    // Checks drag_ again because OnStartDrag may have called CancelDrag. A pending drag that has
    // not begun still lets the move reach MouseMove.
    if (drag_ != nullptr && drag_->Active()) return;
  }
  const QPoint p = EventPoint(*event);
  MouseMove(EventShift(*event), p.x(), p.y());
}

void TControl::mouseReleaseEvent(QMouseEvent* event) {
  pressed_ = event->buttons();
  lastGlobal_ = event->globalPosition().toPoint();
  const std::optional<TMouseButton> button = EventButton(*event);
  // Only the release of the last held button ends a drag; letting go of one of two buttons keeps
  // it going.
  if (drag_ != nullptr && pressed_ == Qt::NoButton) {
    // The drag takes the release: no click, no MouseUp.
    std::unique_ptr<TControlDrag> drag = std::move(drag_);
    // A pending drag that never began is simply discarded, and the release goes on to the normal
    // click and MouseUp handling.
    if (drag->Active()) {
      // Clearing this stops the left press that started the drag from also counting as a click.
      leftPressedInside_ = false;
      TControl* target = drag->Drop(lastGlobal_);
      drag.reset();
      EndDrag(target, lastGlobal_);
      return;
    }
  }
  if (!button) return;
  const QPoint p = EventPoint(*event);
  if (*button == TMouseButton::mbLeft) {
    // Example: a press inside, a move outside and a release there give no Click, but MouseUp still
    // fires.
    const bool click = leftPressedInside_ && rect().contains(p);
    leftPressedInside_ = false;
    if (click) {
      // A click may close the window that holds the control.
      const QPointer<TControl> alive(this);
      Click();
      // The QPointer is null if Click's handlers destroyed the control, so no member is touched
      // afterwards.
      if (!alive) return;
    }
  }
  MouseUp(*button, EventShift(*event), p.x(), p.y());
}

void TControl::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A hidden control cannot complete the press. Clearing this and cancelling the drag fires
  // OnEndDrag with no target if the drag had begun.
  leftPressedInside_ = false;
  CancelDrag();
}

void TControl::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Only the change to disabled matters; becoming enabled leaves the state alone.
  if (event->type() == QEvent::EnabledChange && !isEnabled()) {
    leftPressedInside_ = false;
    CancelDrag();
  }
}

}  // namespace quillo
