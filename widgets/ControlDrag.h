#pragma once
// One drag of a control onto another within the program (a recent colour onto a kept one, a
// face of the font list onto a font tab). Not the desktop's drag and drop: that reaches every
// program on the desktop and runs a loop of its own that the program would wait in.
//
// The press that may start a drag makes one; the moves and the release of that press go
// through it. The drag begins once the pointer is `threshold` pixels from where it started, in
// either direction. Over a control whose OnDragOver accepts the source the pointer shows the
// source's DragCursor, elsewhere crNoDrop; the release drops the source on the accepting
// control under the pointer.

#include <QPoint>
#include <QPointer>

#include "platform/qt/OverrideCursor.h"

namespace quillo {

class TControl;

class TControlDrag {
 public:
  // `start` and the points below are screen pixels. A threshold of 0 begins at once.
  TControlDrag(TControl& source, QPoint start, int threshold);

  // Passed its threshold: the drag is running.
  bool Active() const { return active_; }
  TControl* Source() const { return source_; }

  // The pointer is at `global`. Returns true when this move began the drag.
  bool Move(QPoint global);
  // The button went up at `global`: the control under the pointer takes the drop when it
  // accepts the source. The control that took it, or null (also when the drag never began).
  TControl* Drop(QPoint global);

  // The control under `global` that would take the drop of `source`, or null; `local` gets the
  // point in that control's pixels.
  static TControl* TargetAt(TControl& source, QPoint global, QPoint* local = nullptr);

 private:
  QPointer<TControl> source_;
  QPoint start_;
  int threshold_;
  bool active_ = false;
  OverrideCursor cursor_;  // the drag or no-drop cursor while the drag runs
};

}  // namespace quillo
