#pragma once
// The arithmetic of the canvas panel's margin: which edge of the canvas a point of the panel
// grabs, and the picture size a drag of that edge gives. The canvas lies at 3, 3 in the panel;
// `width` and `height` are the canvas control's size (the picture's times the zoom).

#include "platform/qt/Cursors.h"

namespace quillo {

// crSizeNWSE (the corner: the 6-pixel square right of and below the canvas's corner, reaching
// 2 pixels onto the canvas), crSizeWE (the 4-pixel strip right of the canvas), crSizeNS (the
// strip below it), or crDefault.
TCursor EdgeZone(int x, int y, int width, int height);

struct EdgeDragSize {
  int width;
  int height;
};

// The picture size when the `edge` grabbed at `start` is let go at (x, y), at `zoom`: the
// canvas's size moved by the drag, divided by the zoom (rounding towards zero), at least 1 x 1.
// The edge that was not grabbed keeps its size.
EdgeDragSize EdgeDragResult(TCursor edge, int startX, int startY, int x, int y, int width,
                            int height, int zoom);

}  // namespace quillo
