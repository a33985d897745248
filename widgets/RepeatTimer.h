#pragma once
// The auto-repeat of a held arrow or scroll button: one step every 100 ms while running. A
// control may pause it (the pointer left the arrow) and run it again. It ends the press for good
// when the control is hidden or disabled or loses the mouse (another window became active, a
// popup took the mouse): it stops and tells the control to forget its press. It stops with the
// control it belongs to.

#include <functional>

#include <QObject>
#include <QTimer>

class QWidget;

namespace quillo {

class TRepeatTimer : public QObject {
 public:
  // `step` runs at every tick; `cancel` when the press ends without a release.
  TRepeatTimer(QWidget& control, std::function<void()> step, std::function<void()> cancel);

  void Start();
  void Stop();
  bool Active() const { return timer_.isActive(); }
  // Runs one step, as a tick of the timer does (tests step the repeat with it).
  void Tick();

  static constexpr int kInterval = 100;  // milliseconds

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTimer timer_;
  std::function<void()> step_;
  std::function<void()> cancel_;
};

}  // namespace quillo
