// Text output of the metafile device context: fonts through Qt's font engine (fontconfig,
// with the program's aliases for the Windows faces), placed and spaced as GDI places them.
#include <QFont>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

#include "pictures/metafile/Gdi.h"
#include "pictures/metafile/PixelFont.h"

namespace quillo::metafile {

namespace {

// Caps the pixel height and width asked of the font engine, so a huge logical size or scale still
// yields a bounded face and bounded cache keys.
constexpr double kMaxFontPixels = 4096;

// Only red, green and blue are taken, so text and background colours are always opaque.
QColor ToQColor(TColor c) {
  return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

// The family sits in bits 4 to 7 of pitchAndFamily: 0x22 gives 2, a sans serif hint; any other
// value leaves Qt free to choose.
QFont::StyleHint HintOf(int pitchAndFamily) {
  switch (pitchAndFamily >> 4) {
    case 1:
      return QFont::Serif;  // FF_ROMAN
    case 2:
      return QFont::SansSerif;  // FF_SWISS
    case 3:
      return QFont::Monospace;  // FF_MODERN
    case 4:
      return QFont::Cursive;  // FF_SCRIPT
    case 5:
      return QFont::Decorative;  // FF_DECORATIVE
    default:
      return QFont::AnyStyle;
  }
}

}  // namespace

const PixelFont& Gdi::PixelFontFor(const LogFont& lf, double pixelHeight, double pixelWidth) {
  if (!fonts_) fonts_ = std::make_unique<FontCache>();
  // The height is at least one pixel; a width of 0 stays 0 and means the face's own width.
  const int height = int(std::lround(std::clamp(pixelHeight, 1.0, kMaxFontPixels)));
  const int width = int(std::lround(std::clamp(pixelWidth, 0.0, kMaxFontPixels)));
  // The sign of lf.height is kept in the key because cell and character heights of the same number
  // give different sizes.
  const FontCache::Key key{lf.face,      lf.height < 0 ? -height : height,
                           width,        lf.weight,
                           lf.italic,    lf.underline,
                           lf.strikeOut, lf.pitchAndFamily,
                           lf.charset};
  if (const auto it = fonts_->fonts.find(key); it != fonts_->fonts.end()) return it->second;
  // Only a cache miss is charged.
  ChargeRecord(std::int64_t{1} << 18);  // finding a face through fontconfig is not free
  // Clearing destroys every cached PixelFont, so painterFont_ would point at a freed font;
  // resetting it makes TextOut give the painter its font again.
  if (fonts_->fonts.size() > 256) {
    fonts_->fonts.clear();
    painterFont_ = nullptr;
  }

  QFont font(lf.face.isEmpty() ? QStringLiteral("Sans Serif") : lf.face);
  // Aliased glyphs: the picture's colours stay exactly the text colour and the background.
  font.setStyleHint(HintOf(lf.pitchAndFamily),
                    QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
  font.setWeight(QFont::Weight(std::clamp(lf.weight <= 0 ? 400 : lf.weight, 1, 1000)));
  font.setItalic(lf.italic);
  font.setUnderline(lf.underline);
  font.setStrikeOut(lf.strikeOut);
  font.setKerning(false);
  // A positive height is the cell (ascent + descent), a negative one the character height.
  if (lf.height > 0 || lf.height == 0) {
    font.setPixelSize(100);
    const QFontMetricsF probe(font);
    const double cell = probe.ascent() + probe.descent();
    font.setPixelSize(std::max(1, int(std::lround(height * 100 / std::max(cell, 1.0)))));
  } else {
    font.setPixelSize(height);
  }
  // The stretch is a percentage of the face's average width: 5 px asked against an average of 10
  // gives 50.
  if (width > 0) {
    const QFontMetricsF normal(font);
    const double average = std::max(normal.averageCharWidth(), 0.5);
    font.setStretch(std::clamp(int(std::lround(100 * width / average)), 1, 4000));
  }
  return fonts_->fonts.try_emplace(key, font).first->second;
}

void Gdi::TextOut(QPointF reference, const TextRun& run, unsigned options,
                  const std::optional<QRectF>& rect) {
  const QTransform t = Transform();
  const QRect box = rect ? BoxToPixels(*rect, false) : QRect();
  // While a path is open nothing is drawn, not even the opaque rectangle.
  if (pathOpen_) return;  // text in paths is not drawn
  if (rect && (options & ETO_OPAQUE) && !box.isEmpty()) {
    Charge(box);
    ApplyClip();
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_.fillRect(box, ToQColor(dc_.bkColor));
  }
  // Glyph indices name glyphs of the font Windows chose, which this font need not share.
  if (run.chars.empty() || (options & ETO_GLYPH_INDEX)) return;

  const LogFont& lf = dc_.font;
  // These are the lengths of the mapped unit vectors, so a rotation leaves the font size
  // unchanged.
  const double scaleX = std::hypot(t.m11(), t.m12());
  const double scaleY = std::hypot(t.m21(), t.m22());
  // A height of 0 always comes out as 16 picture pixels, whatever the mapping.
  const double logicalHeight = lf.height == 0 ? 16 / std::max(scaleY, 1e-9) : std::abs(lf.height);
  const PixelFont& pf =
      PixelFontFor(lf, logicalHeight * scaleY, std::abs(double(lf.width)) * scaleX);
  const QFontMetricsF& metrics = pf.metrics;
  const double ascent = metrics.ascent(), descent = metrics.descent();

  // Advances along the baseline, in pixels: the dx array when there is one.
  const double extra = dc_.charExtra * scaleX;
  // Without dx or extra spacing the string is drawn in one call at the font's own advances;
  // otherwise each character is placed by hand.
  const bool spaced = !run.dx.empty() || extra != 0;
  std::vector<double> advances;
  double total = 0;
  if (spaced) {
    advances.reserve(run.chars.size());
    std::size_t unit = 0;
    for (const TextChar& c : run.chars) {
      double advance;
      if (!run.dx.empty()) {
        double logical = 0;
        // A character of several code units sums their dx entries; once a short dx array runs out,
        // the remaining characters advance 0.
        for (int i = 0; i < c.units && unit < run.dx.size(); ++i) logical += run.dx[unit++];
        advance = logical * scaleX;
      } else {
        advance = metrics.horizontalAdvance(c.text) + extra;
      }
      advances.push_back(advance);
      total += advance;
    }
  }
  QString text;
  if (!spaced) {
    for (const TextChar& c : run.chars) text += c.text;
    total = metrics.horizontalAdvance(text);
  }

  double x0 = 0;
  // TA_CENTER (6) contains TA_RIGHT's bit, so it is tested first by equality; TA_BASELINE (24)
  // contains TA_BOTTOM (8) the same way.
  if ((dc_.textAlign & TA_CENTER) == TA_CENTER) {
    x0 = -total / 2;
  } else if (dc_.textAlign & TA_RIGHT) {
    x0 = -total;
  }
  // The baseline is measured down from the reference point in local pixels: with top alignment it
  // lies one ascent below.
  double baseline = ascent;  // TA_TOP
  if ((dc_.textAlign & TA_BASELINE) == TA_BASELINE) {
    baseline = 0;
  } else if (dc_.textAlign & TA_BOTTOM) {
    baseline = -descent;
  }

  const bool updateCp = dc_.textAlign & TA_UPDATECP;
  const QPointF start = updateCp ? dc_.position : reference;
  const QPointF anchor = Map(start);
  // The escapement is added to the world transform's rotation; the sign is flipped because picture
  // y grows downward.
  const double angle =
      lf.escapement / 10.0 + std::atan2(-dc_.world.m12(), dc_.world.m11()) * 180 / std::numbers::pi;

  QTransform local = QTransform::fromTranslate(anchor.x(), anchor.y());
  if (angle != 0) local.rotate(-angle);
  const QRectF cell(x0, baseline - ascent, total, ascent + descent);
  Charge(local.mapRect(cell));
  ChargeRecord(static_cast<std::int64_t>(run.chars.size()) * 64);

  ApplyClip();
  if (rect && (options & ETO_CLIPPED)) {
    // Clearing clipApplied_ records that the painter's clip no longer matches the device context's
    // clip alone.
    painter_.setClipRect(box, dc_.clip ? Qt::IntersectClip : Qt::ReplaceClip);
    clipApplied_ = false;
  }
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_.setTransform(local);
  // With ETO_OPAQUE the rectangle already holds the background, so the cell is not filled a second
  // time.
  if (dc_.bkMode == kOpaque && !(options & ETO_OPAQUE)) {
    painter_.fillRect(cell, ToQColor(dc_.bkColor));
  }
  // setFont is called only when the font differs from the last one given.
  if (painterFont_ != &pf) {
    painter_.setFont(pf.font);
    painterFont_ = &pf;
  }
  painter_.setPen(ToQColor(dc_.textColor));
  if (!spaced) {
    painter_.drawText(QPointF(x0, baseline), text);
  } else {
    double x = x0, y = baseline;
    std::size_t dyUnit = 0;
    for (std::size_t i = 0; i < run.chars.size(); ++i) {
      painter_.drawText(QPointF(x, y), run.chars[i].text);
      x += advances[i];
      for (int u = 0; u < run.chars[i].units && dyUnit < run.dy.size(); ++u) {
        // A dy moves up in logical units, while picture y grows downward, so y decreases.
        y -= run.dy[dyUnit++] * scaleY;
      }
    }
  }
  painter_.resetTransform();

  if (updateCp) {
    // The pixel advance is turned back into logical units; centred text leaves the position
    // unchanged, and a mirrored x mapping reverses the step.
    const double logicalAdvance = total / std::max(scaleX, 1e-9);
    if ((dc_.textAlign & TA_CENTER) != TA_CENTER) {
      const double sign = (dc_.textAlign & TA_RIGHT) ? -1 : 1;
      dc_.position = start + QPointF(sign * logicalAdvance * (t.m11() < 0 ? -1 : 1), 0);
    }
  }
}

}  // namespace quillo::metafile
