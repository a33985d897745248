#pragma once
// What the program's controls report: notifications, mouse buttons and the shift state, and
// their reading from Qt's mouse events. A notification is a single function; an empty one is
// skipped.

#include <cstdint>
#include <functional>
#include <optional>

#include <QPoint>

#include "platform/MouseButton.h"

class QMouseEvent;

namespace quillo {

// Keys and buttons held during a mouse event, as a set of flags.
using TShiftState = std::uint8_t;
inline constexpr TShiftState ssShift = 1;
inline constexpr TShiftState ssAlt = 2;
inline constexpr TShiftState ssCtrl = 4;
inline constexpr TShiftState ssLeft = 8;
inline constexpr TShiftState ssRight = 16;
inline constexpr TShiftState ssMiddle = 32;
inline constexpr TShiftState ssDouble = 64;

using TNotifyEvent = std::function<void()>;
// Press and release: button, shift state, point in the control's pixels.
using TMouseEvent = std::function<void(TMouseButton, TShiftState, int x, int y)>;
using TMouseMoveEvent = std::function<void(TShiftState, int x, int y)>;

// The button that changed in a press or release; none for buttons the program does not use
// (back, forward, ...).
std::optional<TMouseButton> EventButton(const QMouseEvent& event);
TShiftState EventShift(const QMouseEvent& event);
// The event's point in whole control pixels (rounded down, also left of and above the control).
QPoint EventPoint(const QMouseEvent& event);

}  // namespace quillo
