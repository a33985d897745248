#pragma once
// Helpers for the canvas tests: a log of the canvas's notifications, and pictures as text.

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "canvas/CanvasImage.h"

namespace quillo {

// Bitmaps in test failures: their size, not their bytes.
inline void PrintTo(const Bitmap& bitmap, std::ostream* out) {
  *out << bitmap.Width() << " x " << bitmap.Height() << " pixels of " << bitmap.BitsPerPixel()
       << " bits";
}

}  // namespace quillo

namespace quillo::test {

// Counts every notification of a canvas, by event name.
class CanvasEvents {
 public:
  explicit CanvasEvents(TCanvasImage& canvas) {
    Count(canvas.OnPaint, "Paint");
    Count(canvas.OnChange, "Change");
    Count(canvas.OnColorChange, "ColorChange");
    Count(canvas.OnPainterChange, "PainterChange");
    Count(canvas.OnZoomSizeChange, "ZoomSizeChange");
    Count(canvas.OnSelecting, "Selecting");
    Count(canvas.OnSelected, "Selected");
    Count(canvas.OnSelectChange, "SelectChange");
    Count(canvas.OnResize, "Resize");
    canvas.OnMouseDown = [this](TMouseButton, TShiftState, int, int) { ++counts_["MouseDown"]; };
    canvas.OnMouseMove = [this](TShiftState, int, int) { ++counts_["MouseMove"]; };
    canvas.OnMouseUp = [this](TMouseButton, TShiftState, int, int) { ++counts_["MouseUp"]; };
  }

  int operator[](const std::string& event) const {
    const auto found = counts_.find(event);
    return found == counts_.end() ? 0 : found->second;
  }
  // Every event that fired, as "Name:count" joined by blanks ("" when none did).
  std::string All() const {
    std::string all;
    for (const auto& [name, count] : counts_) {
      if (count == 0) continue;
      if (!all.empty()) all += ' ';
      all += name + ':' + std::to_string(count);
    }
    return all;
  }
  void Clear() { counts_.clear(); }

 private:
  void Count(TNotifyEvent& event, const std::string& name) {
    event = [this, name] { ++counts_[name]; };
  }
  std::map<std::string, int> counts_;
};

// A press at the first point, a move to each further one, the release at the last; control
// pixels.
inline void Stroke(TCanvasImage& canvas, const std::vector<Point>& points,
                   TMouseButton button = TMouseButton::mbLeft) {
  canvas.MouseDown(button, 0, points.front().x, points.front().y);
  for (std::size_t i = 1; i < points.size(); ++i) canvas.MouseMove(0, points[i].x, points[i].y);
  canvas.MouseUp(button, 0, points.back().x, points.back().y);
}

// A drag that starts with the pointer resting at its press point, as a user's does: the frame
// under the pointer is what the press acts on.
inline void Drag(TCanvasImage& canvas, const std::vector<Point>& points) {
  canvas.MouseMove(0, points.front().x, points.front().y);
  Stroke(canvas, points);
}

// A picture of stripes in four colours, so that a step that restores the wrong state shows.
inline Bitmap StripedPicture(int width = 300, int height = 250) {
  constexpr TColor kStripes[] = {0x2040C0, 0x80F020, 0x10A0A0, 0xC0C0C0};
  Bitmap picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture.SetPixel(x, y, kStripes[(x / 7 + y / 5) % 4]);
  }
  return picture;
}

// The rows of `area` of a picture as text: '.' for white, '#' for black, '?' for others.
inline std::string Rows(const Bitmap& picture, const Rect& area) {
  std::string text;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      const TColor c = picture.Pixel(x, y);
      text += c == clWhite ? '.' : c == clBlack ? '#' : '?';
    }
    text += '\n';
  }
  return text;
}

// Pixels of the picture that are not white.
inline int InkedPixels(const Bitmap& picture) {
  int count = 0;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) count += picture.Pixel(x, y) != clWhite;
  }
  return count;
}

}  // namespace quillo::test
