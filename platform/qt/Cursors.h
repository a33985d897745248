#pragma once
// The application's cursor table: cursors by number, as every window names them. Negative
// numbers are the desktop's standard shapes, 0 is the default arrow, and positive numbers are
// the program's own cursors, registered from its resources (1 the hand, 3 to 15 the tools).

#include <QCursor>
#include <QString>

class QWidget;

namespace quillo {

using TCursor = int;

inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crNone = -1;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crSizeNESW = -6;
inline constexpr TCursor crSizeNS = -7;
inline constexpr TCursor crSizeNWSE = -8;
inline constexpr TCursor crSizeWE = -9;
inline constexpr TCursor crUpArrow = -10;
inline constexpr TCursor crHourGlass = -11;
// A control being dragged within the program: over a place that takes it, and elsewhere.
inline constexpr TCursor crDrag = -12;
inline constexpr TCursor crNoDrop = -13;
inline constexpr TCursor crNo = -18;
inline constexpr TCursor crAppStart = -19;
inline constexpr TCursor crHelp = -20;
inline constexpr TCursor crHandPoint = -21;
inline constexpr TCursor crSizeAll = -22;

// The program's hand, shown over every button and clickable picture.
inline constexpr TCursor kHandCursor = 1;

// Puts a cursor into the table under `id`, replacing one registered before.
void RegisterCursor(TCursor id, const QCursor& cursor);
bool IsCursorRegistered(TCursor id);
// The cursor of `id`: a registered one, a standard shape, or the arrow for an unknown number.
QCursor CursorOf(TCursor id);

// A cursor picture of the program's resources (":/cursors/<name>.png", 32 x 32) with its hot
// spot. An arrow when the resource is missing.
QCursor LoadCursorResource(const QString& name, int hotX, int hotY);

// Shows cursor `id` over a control and remembers the number, so that windows can ask which
// cursor a control shows (ControlCursor gives crDefault for one never set).
void SetControlCursor(QWidget& control, TCursor id);
TCursor ControlCursor(const QWidget& control);

}  // namespace quillo
