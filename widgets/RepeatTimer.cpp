/*
 * Drives the repeat with a member QTimer whose ticks call the step callback, and filters events on
 * the control and on its window. An event meaning the press is lost stops the timer and calls the
 * cancel callback.
 */
#include "widgets/RepeatTimer.h"

#include <QEvent>
#include <QWidget>

namespace quillo {

TRepeatTimer::TRepeatTimer(QWidget& control, std::function<void()> step,
                           std::function<void()> cancel)
    : QObject(&control), step_(std::move(step)), cancel_(std::move(cancel)) {
  timer_.setInterval(kInterval);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
  control.installEventFilter(this);
  // Deactivation goes to the window, not to each control.
  if (QWidget* window = control.window(); window != &control) window->installEventFilter(this);
}

void TRepeatTimer::Start() {
  timer_.start();
}

void TRepeatTimer::Stop() {
  timer_.stop();
}

void TRepeatTimer::Tick() {
  if (step_) step_();
}

bool TRepeatTimer::eventFilter(QObject* watched, QEvent* event) {
  bool lost = false;
  switch (event->type()) {
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
    case QEvent::UngrabMouse:
      lost = true;
      break;
    case QEvent::EnabledChange:
      // The enabled flag already holds its new value here, so only a disable ends the press, not
      // an enable.
      lost = !static_cast<QWidget*>(watched)->isEnabled();
      break;
    default:
      break;
  }
  if (lost) {
    timer_.stop();
    if (cancel_) cancel_();
  }
  // Events are only watched and always passed on, never consumed.
  return QObject::eventFilter(watched, event);
}

}  // namespace quillo
