#pragma once
// The picture effects: rotation by any angle, flip and mirror, negative, the colour effects,
// blur, mosaic, the free-form selection mask, nearest-neighbour stretching, and the blank
// colour that marks the pixels a rotation leaves uncovered.
//
// Every function takes a picture of any format and gives a pf24bit one: other formats are
// converted first. Functions that return a new picture leave their argument alone; functions
// that change a picture in place either finish or throw before touching a pixel (an exception
// means no memory for a picture), so a failed call never leaves a half-done picture.
//
// Channels are red, green and blue of 0..255; integer division truncates; geometry rounds with
// RoundHalfAway (halves away from zero).

#include <optional>
#include <span>

#include "platform/Bitmap.h"
#include "platform/Color.h"
#include "platform/Geometry.h"

namespace quillo::effects {

// --- Blank colour ----------------------------------------------------------------------------

// The first colour, counting down from white (red first, then green, then blue:
// falling red*65536 + green*256 + blue), that no pixel of the picture has; black when the
// picture holds all 16,777,216 colours. A picture without white gets white; one with white
// but without red 255, green 255, blue 254 gets that.
TColor ChooseBlankColor(const Bitmap& picture);

// The picture without its outer rows and columns that hold only `blank` (a pixel is blank when
// red, green and blue all equal blank's). When every pixel is blank nothing is cut: the
// picture stays as it is, so a picture that was usable before stays usable (and a rotated
// floating selection keeps its frame). An empty picture stays empty.
void TrimBlankBorders(Bitmap& picture, TColor blank);

// --- Geometry --------------------------------------------------------------------------------

// Turns the picture clockwise by `angle` degrees with nearest-neighbour inverse mapping, the
// pixels no source pixel covers taking the colour `blank`, then trims the blank borders
// (TrimBlankBorders). Choose `blank` with ChooseBlankColor first so that only uncovered pixels
// have it. By 90 a W x H picture becomes H x W with the old top-left pixel at the top-right.
// The angle is taken with pi as 3.141592, so results are stable across versions. An empty
// picture stays empty; an angle that is not a finite number throws Exception.
Bitmap Rotate(const Bitmap& picture, double angle, TColor blank);
// The same turn without the trimming: a 10 x 10 picture turned by 45 gives 13 x 14.
Bitmap RotateUntrimmed(const Bitmap& picture, double angle, TColor blank);

// RotateUntrimmed when `angle` is a multiple of 90 (-90, 270, 450, ...) that turns the picture
// by an exact right angle (on any picture every angle from -540 to 1260 degrees does), with no
// uncovered pixel: copied in blocks, without the general mapping. None for any other angle and for
// an empty picture.
std::optional<Bitmap> RightAngleTurn(const Bitmap& picture, double angle);

// Vertical: upside down, new (x, y) = old (x, H - 1 - y). Otherwise mirrored left to right,
// new (x, y) = old (W - 1 - x, y).
void Flip(Bitmap& picture, bool vertical);

// `source` scaled to abs(newWidth) x abs(newHeight) with nearest-neighbour sampling (rows and
// columns repeated or dropped, never blended; each pixel samples the source pixel nearest to
// its centre); a negative size mirrors that axis. A zero size gives an empty picture, an
// empty source a black one.
Bitmap Stretch(const Bitmap& source, int newWidth, int newHeight);

// Paints `outside` over every pixel of `source` that is neither inside the closed polygon
// through `points` (even-odd rule: areas a self-crossing outline encloses twice are outside)
// nor on its one-pixel outline. Fewer than two points leave nothing inside.
void ApplyPolygonMask(Bitmap& source, std::span<const Point> points, TColor outside);

// --- Colour ----------------------------------------------------------------------------------

// Every channel v becomes 255 - v.
void Negative(Bitmap& picture);

// Mode 0 adds the deltas to red, green and blue, each clamped to 0..255 (tints, brightness,
// darkness). Mode 1 is gray: g = (red + green + blue) / 3 in all three. Mode 2 is sepia:
// red g + 26 (at most 255), green g - 6 and blue g - 36 (at least 0). Any other mode leaves
// the pixels.
void ColorEffect(Bitmap& picture, int mode, int deltaRed, int deltaGreen, int deltaBlue);

// --- Neighbourhoods --------------------------------------------------------------------------

// Box average: with n = strength limited to 1..20, every pixel becomes the average (truncated)
// of the pixels of the source inside the window from -(n/2 + n%2) to n/2 on both axes, n + 1
// pixels a side; near the edges fewer pixels take part. Strength 3 averages 4 x 4 pixels, from
// two left and above to one right and below.
Bitmap Blur(const Bitmap& picture, int strength);

// Pixelates: blocks of step + 1 pixels a side (step limited to 0..20) from the top-left corner,
// cut off at the right and bottom edges, each take the truncated average of their pixels.
// Step 0 changes nothing.
void Mosaic(Bitmap& picture, int step);

}  // namespace quillo::effects
