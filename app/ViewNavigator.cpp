#include "app/ViewNavigator.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

namespace quillo {
namespace {

// The pinch scale that counts as one wheel notch.
constexpr double kPinchPerLevel = 0.25;

}  // namespace

TViewNavigator::TViewNavigator(QScrollArea* scrollBox, QObject* parent)
    : QObject(parent), scrollBox_(scrollBox) {}

TViewNavigator::~TViewNavigator() {
  if (panning_) QGuiApplication::restoreOverrideCursor();
}

void TViewNavigator::Watch(QWidget* widget) {
  widget->installEventFilter(this);
}

bool TViewNavigator::eventFilter(QObject* watched, QEvent* event) {
  bool taken = false;
  switch (event->type()) {
    case QEvent::Wheel:
      taken = Wheel(watched, static_cast<QWheelEvent&>(*event));
      break;
    case QEvent::NativeGesture:
      taken = Pinch(static_cast<QNativeGestureEvent&>(*event));
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
      taken = Mouse(event->type(), static_cast<QMouseEvent&>(*event));
      break;
    default:
      break;
  }
  // Accepted, so that the event does not go on to the parents, which are watched too.
  if (taken) event->accept();
  return taken || QObject::eventFilter(watched, event);
}

bool TViewNavigator::Wheel(QObject* watched, QWheelEvent& event) {
  const Qt::KeyboardModifiers held =
      event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  if (held == Qt::ControlModifier) {
    // Taken whatever it does: the scroll bars would page instead.
    if (event.buttons() != Qt::NoButton || panning_) return true;
    const int steps = zoomNotches_.Add(event.angleDelta().y());
    if (steps != 0) ZoomBy(steps, event.globalPosition().toPoint());
    return true;
  }
  if (held == Qt::ShiftModifier) {
    QScrollBar* horizontal = scrollBox_->horizontalScrollBar();
    if (!event.pixelDelta().isNull()) {
      horizontal->setValue(horizontal->value() - event.pixelDelta().y() - event.pixelDelta().x());
    } else {
      // The scroll bar turns notches into lines as it does for a plain wheel: down is right.
      const QPoint delta = event.angleDelta();
      QWheelEvent sideways(event.position(), event.globalPosition(), QPoint(),
                           QPoint(0, delta.y() != 0 ? delta.y() : delta.x()), event.buttons(),
                           Qt::NoModifier, event.phase(), event.inverted(), event.source());
      QCoreApplication::sendEvent(horizontal, &sideways);
    }
    if (OnViewMoved) OnViewMoved(event.globalPosition().toPoint());
    return true;
  }
  // The scroll box scrolls for the other wheels once the event reaches it through the
  // viewport; the status bar follows after that.
  if (watched == scrollBox_->viewport() && OnViewMoved) {
    QMetaObject::invokeMethod(
        this, [this, global = event.globalPosition().toPoint()] { OnViewMoved(global); },
        Qt::QueuedConnection);
  }
  return false;
}

bool TViewNavigator::Pinch(QNativeGestureEvent& event) {
  if (event.gestureType() != Qt::ZoomNativeGesture) return false;
  if (QGuiApplication::mouseButtons() != Qt::NoButton || panning_) return true;
  // A pinch the other way starts afresh, as a wheel turned back does.
  if ((event.value() > 0) != (pinch_ > 0)) pinch_ = 0;
  pinch_ += event.value();
  const int steps = static_cast<int>(std::trunc(pinch_ / kPinchPerLevel));
  pinch_ -= steps * kPinchPerLevel;
  if (steps != 0) ZoomBy(steps, event.globalPosition().toPoint());
  return true;
}

void TViewNavigator::ZoomBy(int steps, QPoint global) {
  const int zoom = Zoom();
  const int target = SteppedZoom(zoom, steps);
  if (target == zoom) return;
  QScrollBar* horizontal = scrollBox_->horizontalScrollBar();
  QScrollBar* vertical = scrollBox_->verticalScrollBar();
  const QPoint pointer = scrollBox_->viewport()->mapFromGlobal(global);
  const int left = ScrollKeepingPoint(horizontal->value(), pointer.x(), zoom, target);
  const int top = ScrollKeepingPoint(vertical->value(), pointer.y(), zoom, target);
  SetZoom(target);
  horizontal->setValue(left);
  vertical->setValue(top);
  if (OnViewMoved) OnViewMoved(global);
}

bool TViewNavigator::Mouse(QEvent::Type type, QMouseEvent& event) {
  const QPoint global = event.globalPosition().toPoint();
  if (!panning_) {
    // A middle press with no other button held starts a pan.
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    if (!press || event.button() != Qt::MiddleButton || event.buttons() != Qt::MiddleButton) {
      return false;
    }
    panning_ = true;
    panStart_ = global;
    panScrollStart_ = {scrollBox_->horizontalScrollBar()->value(),
                       scrollBox_->verticalScrollBar()->value()};
    QGuiApplication::setOverrideCursor(Qt::ClosedHandCursor);
    return true;
  }
  // The pan ends with the middle button's release, or when a move shows it is no longer held
  // (the release went elsewhere).
  if ((type == QEvent::MouseButtonRelease && event.button() == Qt::MiddleButton) ||
      (type == QEvent::MouseMove && !(event.buttons() & Qt::MiddleButton))) {
    EndPan();
    return true;
  }
  if (type == QEvent::MouseMove) {
    const QPoint moved = global - panStart_;
    scrollBox_->horizontalScrollBar()->setValue(panScrollStart_.x() - moved.x());
    scrollBox_->verticalScrollBar()->setValue(panScrollStart_.y() - moved.y());
    if (OnViewMoved) OnViewMoved(global);
  }
  return true;  // other buttons do nothing meanwhile
}

void TViewNavigator::EndPan() {
  panning_ = false;
  QGuiApplication::restoreOverrideCursor();
}

}  // namespace quillo
