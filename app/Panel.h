#pragma once
// A plain panel: a container without a bevel that tells its owner when it is resized and when
// it takes the keyboard focus.

#include <QWidget>
#include <functional>

namespace quillo {

class TPanel : public QWidget {
 public:
  explicit TPanel(QWidget* parent = nullptr) : QWidget(parent) {}

  std::function<void()> OnResize;
  // The panel became the focused control of its window (not when the window itself was
  // reactivated with the panel focused).
  std::function<void()> OnEnter;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
};

}  // namespace quillo
