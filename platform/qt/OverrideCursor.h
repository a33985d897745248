#pragma once
// An application-wide cursor that can change while it is held (a drag shows where it may drop)
// and goes away with its holder, by return or by exception.

#include <QGuiApplication>

#include "platform/qt/Cursors.h"

namespace quillo {

class OverrideCursor {
 public:
  OverrideCursor() = default;
  ~OverrideCursor() { Release(); }
  OverrideCursor(const OverrideCursor&) = delete;
  OverrideCursor& operator=(const OverrideCursor&) = delete;

  // Shows cursor `id` over every window until Release.
  void Show(TCursor id) {
    if (shown_ == id && held_) return;
    if (held_) {
      QGuiApplication::changeOverrideCursor(CursorOf(id));
    } else {
      QGuiApplication::setOverrideCursor(CursorOf(id));
    }
    held_ = true;
    shown_ = id;
  }
  void Release() {
    if (held_) QGuiApplication::restoreOverrideCursor();
    held_ = false;
  }
  bool Held() const { return held_; }
  // The cursor shown while held.
  TCursor Shown() const { return shown_; }

 private:
  bool held_ = false;
  TCursor shown_ = crDefault;
};

}  // namespace quillo
