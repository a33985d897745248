#pragma once
// The base of the program's own controls: a plain QWidget that reports the mouse as the
// program's notifications do (OnMouseDown, OnMouseMove, OnMouseUp, OnClick, OnDblClick), shows
// its hint as a tooltip, and can be dragged onto other controls within the program.
//
// A click is a left-button release inside the control after a left press inside it. A double
// click is a press too, so two quick clicks are two clicks (a toggle button turns twice) and
// then OnDblClick. Qt's implicit grab keeps the moves and the release with the control that
// took the press. A disabled control gets no mouse events at all.

#include <cstdint>
#include <functional>
#include <memory>

#include <QString>
#include <QWidget>

#include "platform/qt/ControlEvents.h"
#include "platform/qt/Cursors.h"

namespace quillo {

class TControl;
class TControlDrag;

// dmAutomatic: a left press starts a drag of the control by itself; dmManual: the control's
// code calls BeginDrag.
enum class TDragMode : std::uint8_t { dmManual, dmAutomatic };
enum class TDragKind : std::uint8_t { dkDrag, dkDock };

// A dragged control is over this one at (x, y), this control's pixels: may it be dropped here?
using TDragOverEvent = std::function<bool(TControl& source, int x, int y)>;
// A dragged control was dropped on this one at (x, y).
using TDragDropEvent = std::function<void(TControl& source, int x, int y)>;
// This control's drag ended at (x, y), this control's pixels: on `target`, or on nothing.
using TEndDragEvent = std::function<void(TControl* target, int x, int y)>;

class TControl : public QWidget {
 public:
  explicit TControl(QWidget* parent = nullptr);
  ~TControl() override;

  // The hint shown when the pointer rests on the control.
  QString Hint() const { return toolTip(); }
  void SetHint(const QString& hint) { setToolTip(hint); }
  // The cursor over the control, by its number in the cursor table.
  TCursor Cursor() const { return ControlCursor(*this); }
  virtual void SetCursor(TCursor id) { SetControlCursor(*this, id); }

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;

  // Dragging this control onto others.
  TDragMode DragMode = TDragMode::dmManual;
  TDragKind DragKind =
      TDragKind::dkDrag;        // kept for the windows' descriptions; docking is not done
  TCursor DragCursor = crDrag;  // shown over a control that takes the drop
  TNotifyEvent OnStartDrag;     // the drag began (the pointer passed the threshold)
  TEndDragEvent OnEndDrag;
  // Taking drops of other controls: a control without OnDragOver takes none.
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;

  // Starts a drag of this control from the press in progress: at once, or once the pointer has
  // moved `threshold` pixels from where it is now. Without a pressed button it does nothing.
  void BeginDrag(bool immediate, int threshold = 5);
  // A drag was begun and has not ended; Dragging: it has passed its threshold.
  bool DragPending() const { return drag_ != nullptr; }
  bool Dragging() const;
  // Ends a drag without a drop (OnEndDrag with no target when it had begun).
  void CancelDrag();

 protected:
  // The control's own mouse handling, in control pixels; the base fires the published events.
  // Derived controls extend these and call them.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  // A click (see above) and a double click.
  virtual void Click();
  virtual void DblClick();

  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void EndDrag(TControl* target, QPoint global);

  bool leftPressedInside_ = false;
  Qt::MouseButtons pressed_ = Qt::NoButton;  // the buttons held at the last mouse event
  std::unique_ptr<TControlDrag> drag_;
  QPoint lastGlobal_;  // where the pointer was at the last mouse event
};

}  // namespace quillo
