#pragma once
// Checking a printed page against the picture that was printed.

#include <QImage>
#include <QRect>
#include <string>

namespace quillo::test {

// A picture with a one-pixel black frame around a red and blue checkerboard.
QImage FramedChecker(int width, int height);

// Compares the page, pixel by pixel, with the picture enlarged to `target` (page pixels) by
// whole blocks, and checks that a band of 3 pixels around it is paper white. Gives an empty
// string when all match, else a description of the first mismatch and how many there were.
std::string ComparePrinted(const QImage& page, const QImage& picture, const QRect& target);

}  // namespace quillo::test
