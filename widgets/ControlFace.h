#pragma once
// Faces of the program's own controls. A control composes its face off-screen on a bitmap that
// starts in a key colour, draws its shapes there with the Surface (exact pixels), and hands the
// result to Qt with the key colour made transparent: the parent shows through the corners and
// the key colour never reaches the screen.

#include <initializer_list>

#include <QColor>
#include <QImage>
#include <QString>

#include "platform/Bitmap.h"
#include "platform/Color.h"
#include "platform/Surface.h"

class QPainter;
class QWidget;

namespace quillo {

class TFace {
 public:
  // A width x height face filled with `key`.
  TFace(int width, int height, TColor key);
  TFace(const TFace&) = delete;
  TFace& operator=(const TFace&) = delete;

  TColor Key() const { return key_; }
  // The face with every key pixel transparent, ready for QPainter (premultiplied ARGB).
  QImage Image() const;

  Bitmap Picture;  // pf24bit
  Surface Canvas{Picture};

 private:
  TColor key_;
};

// `preferred`, unless one of `used` is that colour: then a colour none of them is. Faces whose
// colours are properties take their key from here, so a property can never vanish as the key.
TColor UnusedColor(TColor preferred, std::initializer_list<TColor> used);

// A picture as the controls show it "with transparency": pixels of the colour of its
// bottom-left pixel become transparent (those already transparent stay so).
QImage TransparentPicture(const QImage& picture);

// Draws `picture` onto a face bitmap at (x, y), blended by its alpha (a picture without alpha
// covers its whole rectangle); what falls outside the face is clipped.
void DrawPicture(Bitmap& face, int x, int y, const QImage& picture);

// The desktop's button shadow and highlight colours (the bevels of panels, the selection bar of
// a list). The active colours: a disabled control keeps its look.
TColor ButtonShadow(const QWidget& control);
TColor ButtonHighlight(const QWidget& control);
// The control's own background colour (its palette's window colour).
TColor ControlColor(const QWidget& control);
// The colour of texts in the control's font.
TColor FontColor(const QWidget& control);

QColor ToQColor(TColor color);
TColor ToTColor(const QColor& color);

// Draws the outer bevel of a sunken panel: shadow on the top and left, highlight on the bottom
// and right, one pixel wide, around `rect` (exclusive right and bottom).
void DrawSunkenBevel(Surface& canvas, const Rect& rect, TColor shadow, TColor highlight);

// A picture of the program's own, ":/widgets/<name>.png" (drawn by scripts/make-widget-art);
// a null image when there is none.
QImage WidgetArt(const QString& name);

}  // namespace quillo
