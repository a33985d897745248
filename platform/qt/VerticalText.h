#pragma once
// Lines of text in a vertical-writing face: the "@" variant of an East Asian face, as the
// text tool uses it. The line still runs from left to right, as with any face: characters
// that stand upright in vertical writing (Unicode Vertical_Orientation U, Tu and Tr:
// ideographs, kana, Hangul, full-width forms) are drawn turned a quarter turn counter-
// clockwise, each in the cell of its advance; every other character (Latin, digits,
// half-width forms) is drawn as the plain face draws it, on the same baseline. Turned upside
// a quarter turn the other way, the picture then reads as vertical writing.
//
// A turned character is turned about the middle of its em square (its advance wide, from the
// line's top), so it stays within the line's height and its cell. Glyphs are drawn without
// anti-aliasing and turned pixel for pixel: every pixel drawn is exactly the text colour.
//
// Long lines are laid out in pieces of a few hundred characters and placed in 64-bit
// arithmetic (Qt measures a line in 26.6 fixed point, which overflows at 33 million pixels);
// drawing skips the pieces outside the picture.

#include <QFont>
#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace quillo {

// Whether the character stands upright in vertical writing.
bool StandsUpright(char32_t c);

class VerticalTextLine {
 public:
  VerticalTextLine(const QFont& font, const QString& text);

  // From the left of the first cell to the end of the last advance.
  std::int64_t Width() const { return width_; }
  // The line's height: ascent and descent.
  int Height() const { return ascent_ + descent_; }

  // Draws the line with its top-left at (x, top) in `color`, clipped to the image (24 or 32
  // bits a pixel).
  void Draw(QImage& image, std::int64_t x, std::int64_t top, QRgb color) const;

 private:
  struct Piece {
    int start = 0;  // UTF-16 index into text_
    int length = 0;
    std::int64_t left = 0;  // from the line's left
    std::int64_t width = 0;
  };
  struct Layouts;
  void DrawPiece(QImage& image, std::size_t index, double left, double top, QRgb color) const;

  QFont font_;
  QString text_;
  std::shared_ptr<Layouts> layouts_;  // Qt's layouts of the pieces, made once
  int ascent_ = 0;
  int descent_ = 0;
  std::vector<Piece> pieces_;
  std::int64_t width_ = 0;
};

}  // namespace quillo
