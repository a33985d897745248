/*
 * Carries one drag from press to release. The constructor records where it started, Move switches
 * it to active once the pointer passes the threshold and sets the cursor, and Drop hands the
 * source to the accepting control. Move and Drop share TargetAt to find the control that would
 * take the drop. source_ is a QPointer, so once the source is destroyed Move and Drop do nothing.
 */
#include "widgets/ControlDrag.h"

#include <cstdlib>

#include <QApplication>

#include "widgets/Control.h"

namespace quillo {

TControlDrag::TControlDrag(TControl& source, QPoint start, int threshold)
    : source_(&source), start_(start), threshold_(threshold) {
  // With threshold 0, |0| < 0 fails on both axes, so this first Move begins the drag.
  if (threshold_ <= 0) Move(start);
}

bool TControlDrag::Move(QPoint global) {
  if (!source_) return false;
  bool began = false;
  if (!active_) {
    const QPoint moved = global - start_;
    // The drag waits only while both axes are under the threshold. Example with threshold 5: a
    // move of (4, -4) waits, while (5, 0) begins the drag.
    if (std::abs(moved.x()) < threshold_ && std::abs(moved.y()) < threshold_) return false;
    active_ = true;
    began = true;
  }
  // The target is looked up again on every move, so the cursor follows whatever is under the
  // pointer.
  cursor_.Show(TargetAt(*source_, global) != nullptr ? source_->DragCursor : crNoDrop);
  return began;
}

TControl* TControlDrag::Drop(QPoint global) {
  // The cursor is released even when the drag never began.
  cursor_.Release();
  if (!active_ || !source_) return nullptr;
  QPoint local;
  TControl* target = TargetAt(*source_, global, &local);
  if (target != nullptr && target->OnDragDrop) target->OnDragDrop(*source_, local.x(), local.y());
  return target;
}

TControl* TControlDrag::TargetAt(TControl& source, QPoint global, QPoint* local) {
  // The nearest of the program's controls under the pointer decides; a plain child widget
  // (a number field, a label) stands for the control that holds it.
  TControl* control = nullptr;
  for (QWidget* w = QApplication::widgetAt(global); w != nullptr && control == nullptr;
       w = w->parentWidget()) {
    control = dynamic_cast<TControl*>(w);
  }
  // Only the nearest TControl is asked. If it has no OnDragOver or is disabled, there is no
  // target, and its ancestors are not tried.
  if (control == nullptr || !control->OnDragOver || !control->isEnabled()) return nullptr;
  const QPoint at = control->mapFromGlobal(global);
  if (!control->OnDragOver(source, at.x(), at.y())) return nullptr;
  if (local != nullptr) *local = at;
  return control;
}

}  // namespace quillo
