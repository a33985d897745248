#pragma once
// A plain panel: a container without a bevel that tells its owner when it is resized, when it
// takes the keyboard focus, and what the mouse does on it (in the panel's own pixels).

#include <QWidget>
#include <functional>

#include "platform/qt/ControlEvents.h"

namespace quillo {

class TPanel : public QWidget {
 public:
  explicit TPanel(QWidget* parent = nullptr) : QWidget(parent) {}

  std::function<void()> OnResize;
  // The panel became the focused control of its window (not when the window itself was
  // reactivated with the panel focused).
  std::function<void()> OnEnter;
  // The mouse on the panel itself (not on its children). Setting OnMouseMove makes the panel
  // report moves without a button held too.
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace quillo
