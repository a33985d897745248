#pragma once
// TViewNavigator: the view's wheel and middle button. It watches the scroll box's viewport,
// the canvas panel, the canvas and the marker lines (an event filter on each):
//   - Ctrl+wheel (and a touchpad pinch) zooms a level per notch through kWheelZoomLevels,
//     keeping the picture point under the pointer where it is; nothing while a mouse button
//     is held;
//   - Shift+wheel scrolls sideways (down moves the view right), pixel deltas by pixels;
//   - a middle-button drag moves the view with the pointer, with the closed hand, while the
//     other buttons do nothing until it ends.
// Plain and sideways wheels are left to the scroll box. After each, the owner hears where the
// pointer now rests over the picture. The arithmetic is in ViewNavigation.h.

#include <QEvent>
#include <QObject>
#include <QPoint>
#include <functional>

#include "app/ViewNavigation.h"

class QScrollArea;
class QWheelEvent;
class QMouseEvent;
class QNativeGestureEvent;
class QWidget;

namespace quillo {

class TViewNavigator : public QObject {
 public:
  TViewNavigator(QScrollArea* scrollBox, QObject* parent);
  ~TViewNavigator() override;

  // Installs the filter on `widget`; its events go on as before unless the navigator takes
  // them.
  void Watch(QWidget* widget);

  // The zoom now, and the zoom command (the window's zoom by key).
  std::function<int()> Zoom;
  std::function<void(int zoom)> SetZoom;
  // The view moved under the resting pointer (global screen point).
  std::function<void(QPoint global)> OnViewMoved;

  bool Panning() const { return panning_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Wheel(QObject* watched, QWheelEvent& event);
  bool Pinch(QNativeGestureEvent& event);
  // Zooms `steps` levels with the pointer at `global`.
  void ZoomBy(int steps, QPoint global);
  bool Mouse(QEvent::Type type, QMouseEvent& event);
  void EndPan();

  QScrollArea* scrollBox_;
  WheelNotches zoomNotches_;
  double pinch_ = 0;  // pinch scale gathered towards the next level
  bool panning_ = false;
  QPoint panStart_;        // global pointer position where the pan began
  QPoint panScrollStart_;  // the scroll bars' values then
};

}  // namespace quillo
