#pragma once
// Lines of text measured and drawn onto a bitmap in one colour, without anti-aliasing: every
// pixel a glyph covers becomes exactly the text colour and every other pixel is left alone, so
// that fills, colour picking and colour keys see clean edges. Sizes are points at 96 dots per
// inch, whatever the screen says. Faces are found through fontconfig, with the program's
// aliases for the Windows face names (FontAliases.h).

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QString>
#include <memory>

#include "platform/Bitmap.h"
#include "platform/Color.h"

namespace quillo {

class VerticalTextLine;

// A font as the program names it.
struct FontSpec {
  // The face; an unknown one falls back to the desktop's default face. A name that begins
  // with "@" is the vertical-writing variant of the face (VerticalText.h).
  QString Name;
  int Size = 9;  // points; taken as 1 to 999
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

class TextFace {
 public:
  // Widths are capped here (16 million pixels, far beyond any picture), so that a frame
  // around the text can be placed and magnified in int arithmetic.
  static constexpr int kMaxWidth = 1 << 24;

  explicit TextFace(const FontSpec& spec);
  ~TextFace();

  // The height of a line: the face's ascent plus descent.
  int LineHeight() const;
  // How far the line advances the pen horizontally.
  int Width(const QString& line) const;
  // Draws the line with its text cell's top-left corner at (left, top), clipped to the bitmap
  // (pf24bit and pf32bit; other formats are left alone).
  void Draw(Bitmap& target, int left, int top, const QString& line, TColor color) const;

 private:
  const VerticalTextLine& Vertical(const QString& line) const;

  QFont font_;
  QFontMetrics metrics_;
  bool vertical_ = false;
  // The vertical lines laid out so far: a line is measured once and drawn once or twice.
  mutable QHash<QString, std::shared_ptr<const VerticalTextLine>> laidOut_;
};

}  // namespace quillo
