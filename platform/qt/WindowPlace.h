#pragma once
// Where a window goes when its place comes from the settings, which are outside input: the
// screen it was on may have gone since.

#include <QPoint>
#include <QRect>
#include <optional>

#include "platform/Registry.h"

namespace quillo {

// The place for a window whose frame would be `wanted`: unchanged while enough of it (40 x 20
// pixels, enough to take hold of it) lies on some screen; otherwise moved onto the screen
// nearest its middle (the primary one when none is), as close to where it was as fits.
QPoint PlaceOnScreen(const QRect& wanted);

// Whether the program sets and reads its windows' positions. Not on Wayland, where the
// compositor places every window and Qt reads 0, 0: there stored positions are neither applied
// nor written, and wait for the next X11 session. Sizes are restored and stored everywhere.
bool WindowPositionsKept();

// The place to move a window to whose stored frame is `wanted` (PlaceOnScreen); nothing where
// positions are not kept.
std::optional<QPoint> RestoredPlace(const QRect& wanted);

// The settings values `topName` and `leftName` of a window at `position`; none where positions
// are not kept.
RegValues PlaceValues(const char* topName, const char* leftName, const QPoint& position);

}  // namespace quillo
