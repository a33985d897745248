#pragma once
// Where a window goes when its place comes from the settings, which are outside input: the
// screen it was on may have gone since.

#include <QPoint>
#include <QRect>

namespace quillo {

// The place for a window whose frame would be `wanted`: unchanged while enough of it (40 x 20
// pixels, enough to take hold of it) lies on some screen; otherwise moved onto the screen
// nearest its middle (the primary one when none is), as close to where it was as fits.
QPoint PlaceOnScreen(const QRect& wanted);

}  // namespace quillo
