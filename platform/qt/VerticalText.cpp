#include "platform/qt/VerticalText.h"

#include <unicode/uchar.h>

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <memory>

namespace quillo {
namespace {

// Characters per laid-out piece: short enough that a piece at the largest size stays far
// below Qt's 26.6 fixed-point range, long enough that pieces cost little.
constexpr int kPieceLength = 256;

struct Cluster {
  int start;
  bool upright;
};

// The grapheme clusters of a text; a cluster stands upright when its first character does.
std::vector<Cluster> Clusters(const QString& text) {
  std::vector<Cluster> clusters;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  int start = 0;
  while (start < text.size()) {
    finder.setPosition(start);
    int end = static_cast<int>(finder.toNextBoundary());
    if (end <= start) end = static_cast<int>(text.size());
    char32_t c = text[start].unicode();
    if (text[start].isHighSurrogate() && start + 1 < text.size() &&
        text[start + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[start], text[start + 1]);
    }
    clusters.push_back({start, StandsUpright(c)});
    start = end;
  }
  return clusters;
}

QTextLayout* NewLayout(const QString& text, const QFont& font) {
  auto* layout = new QTextLayout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout->setTextOption(option);
  layout->setCacheEnabled(true);
  layout->beginLayout();
  QTextLine line = layout->createLine();
  if (line.isValid()) line.setLineWidth(0);
  layout->endLayout();
  return layout;
}

// The pixels of a 24- or 32-bit image, written with an exact colour.
class PixelTarget {
 public:
  PixelTarget(QImage& image, QRgb color)
      : bits_(image.bits()),
        stride_(image.bytesPerLine()),
        width_(image.width()),
        height_(image.height()),
        packed_(image.format() == QImage::Format_RGB888),
        color_(color | 0xFF000000u) {}
  bool Contains(std::int64_t x, std::int64_t y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_;
  }
  void Put(std::int64_t x, std::int64_t y) const {
    uchar* row = bits_ + stride_ * y;
    if (packed_) {
      row[3 * x] = static_cast<uchar>(qRed(color_));
      row[3 * x + 1] = static_cast<uchar>(qGreen(color_));
      row[3 * x + 2] = static_cast<uchar>(qBlue(color_));
    } else {
      reinterpret_cast<QRgb*>(row)[x] = color_;
    }
  }

 private:
  uchar* bits_;
  qsizetype stride_;
  int width_;
  int height_;
  bool packed_;
  QRgb color_;
};

// The shift that brings [low, high] into [min, max], or 0 when it is too long for it.
std::int64_t Fit(std::int64_t low, std::int64_t high, std::int64_t min, std::int64_t max) {
  if (high - low > max - min) return 0;
  if (low < min) return min - low;
  if (high > max) return max - high;
  return 0;
}

}  // namespace

bool StandsUpright(char32_t c) {
  switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_VERTICAL_ORIENTATION)) {
    case U_VO_UPRIGHT:
    case U_VO_TRANSFORMED_UPRIGHT:
    case U_VO_TRANSFORMED_ROTATED:
      return true;
    default:
      return false;
  }
}

// The laid-out pieces and their clusters, kept for drawing.
struct VerticalTextLine::Layouts {
  std::vector<Cluster> clusters;
  std::vector<std::unique_ptr<QTextLayout>> layouts;  // one per piece
  std::vector<int> firstCluster;                      // per piece, and one past the last
};

VerticalTextLine::VerticalTextLine(const QFont& font, const QString& text)
    : font_(font), text_(text), layouts_(std::make_shared<Layouts>()) {
  font_.setStyleStrategy(QFont::NoAntialias);
  const QFontMetrics metrics(font_);
  ascent_ = metrics.ascent();
  descent_ = metrics.descent();

  layouts_->clusters = Clusters(text_);
  const std::vector<Cluster>& clusters = layouts_->clusters;
  std::size_t c = 0;
  while (c < clusters.size()) {
    std::size_t end = c + 1;
    while (end < clusters.size() && clusters[end].start - clusters[c].start < kPieceLength) ++end;
    const int start = clusters[c].start;
    const int stop = end < clusters.size() ? clusters[end].start : static_cast<int>(text_.size());
    QTextLayout* layout = NewLayout(text_.mid(start, stop - start), font_);
    layouts_->layouts.emplace_back(layout);
    layouts_->firstCluster.push_back(static_cast<int>(c));
    const QTextLine line = layout->lineAt(0);
    const auto width = static_cast<std::int64_t>(std::llround(line.horizontalAdvance()));
    pieces_.push_back({start, stop - start, width_, width});
    width_ += width;
    c = end;
  }
  layouts_->firstCluster.push_back(static_cast<int>(clusters.size()));
}

void VerticalTextLine::Draw(QImage& image, std::int64_t x, std::int64_t top, QRgb color) const {
  const int height = Height();
  if (top >= image.height() || top + height <= 0) return;
  // Ink may reach beyond a piece's advance by about a line's height (italics, turned glyphs).
  const std::int64_t reach = height;
  for (std::size_t p = 0; p < pieces_.size(); ++p) {
    const Piece& piece = pieces_[p];
    const std::int64_t left = x + piece.left;
    if (left - reach >= image.width()) break;
    if (left + piece.width + reach <= 0) continue;
    DrawPiece(image, p, static_cast<double>(left), static_cast<double>(top), color);
  }
}

void VerticalTextLine::DrawPiece(QImage& image, std::size_t index, double left, double top,
                                 QRgb color) const {
  const QTextLayout& layout = *layouts_->layouts[index];
  const QTextLine line = layout.lineAt(0);
  const std::vector<Cluster>& clusters = layouts_->clusters;
  const int base = pieces_[index].start;
  const int first = layouts_->firstCluster[index];
  const int last = layouts_->firstCluster[index + 1];
  const auto endOf = [&](int c) {
    return (c + 1 < static_cast<int>(clusters.size())
                ? clusters[static_cast<std::size_t>(c + 1)].start
                : static_cast<int>(text_.size())) -
           base;
  };

  QPainter painter(&image);
  painter.setPen(QColor::fromRgb(color));
  const PixelTarget target(image, color);
  const int height = Height();
  QImage scratch;
  QPainter scratchPainter;

  int c = first;
  while (c < last) {
    const Cluster& cluster = clusters[static_cast<std::size_t>(c)];
    const int from = cluster.start - base;
    if (!cluster.upright) {
      // A run of plain characters, drawn as the plain face draws them.
      int next = c + 1;
      while (next < last && !clusters[static_cast<std::size_t>(next)].upright) ++next;
      const int to = endOf(next - 1);
      for (const QGlyphRun& run : layout.glyphRuns(from, to - from)) {
        painter.drawGlyphRun(QPointF(left, top), run);
      }
      c = next;
      continue;
    }

    // One upright character: drawn into a scratch picture, then turned into its cell.
    const int to = endOf(c);
    const int cellLeft = static_cast<int>(std::lround(line.cursorToX(from)));
    const int cellWidth = static_cast<int>(std::lround(line.cursorToX(to))) - cellLeft;
    const int margin = height;
    const int scratchWidth = cellWidth + 2 * margin;
    if (scratch.width() < scratchWidth || scratch.height() < height) {
      if (scratchPainter.isActive()) scratchPainter.end();
      scratch = QImage(std::max(scratchWidth, scratch.width()), height,
                       QImage::Format_ARGB32_Premultiplied);
      scratch.fill(Qt::transparent);
      scratchPainter.begin(&scratch);
      scratchPainter.setPen(Qt::black);
    }
    // Only where the glyphs may have ink is read and cleared again (with room for emboldening).
    const QPointF offset(margin - cellLeft, 0);
    QRect area;
    for (const QGlyphRun& run : layout.glyphRuns(from, to - from)) {
      scratchPainter.drawGlyphRun(offset, run);
      area |= run.boundingRect().translated(offset).toAlignedRect().adjusted(-2, -2, 2, 2);
    }
    area &= QRect(0, 0, scratchWidth, height);

    // A quarter turn counter-clockwise about the middle of the em square: the square as wide
    // as the advance from the line's top, or as high as the line when that is less.
    const double em = std::min(cellWidth, height);
    const double centreX = margin + cellWidth / 2.0;
    const double centreY = em / 2.0;
    const double targetX = left + cellLeft + cellWidth / 2.0;
    const double targetY = top + em / 2.0;
    // Source pixel (u, v) lands on (v + dx, dy - u).
    auto dx = static_cast<std::int64_t>(std::floor(targetX - centreY + 0.5));
    auto dy = static_cast<std::int64_t>(std::floor(targetY + centreX - 0.5));
    int inkTop = scratchWidth, inkBottom = -1, inkLeft = height, inkRight = -1;
    for (int v = area.top(); v <= area.bottom(); ++v) {
      const auto* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(v));
      for (int u = area.left(); u <= area.right(); ++u) {
        if (qAlpha(row[u]) < 128) continue;
        inkTop = std::min(inkTop, u), inkBottom = std::max(inkBottom, u);
        inkLeft = std::min(inkLeft, v), inkRight = std::max(inkRight, v);
      }
    }
    if (inkBottom >= 0) {
      // Ink that a bold or slanted glyph pushes out of the cell is moved back in where it
      // fits, so the frame around the line holds it.
      const auto cellStart = static_cast<std::int64_t>(std::llround(left)) + cellLeft;
      dx += Fit(inkLeft + dx, inkRight + dx, cellStart, cellStart + cellWidth - 1);
      const auto lineTop = static_cast<std::int64_t>(std::llround(top));
      dy += Fit(dy - inkBottom, dy - inkTop, lineTop, lineTop + height - 1);
      for (int v = inkLeft; v <= inkRight; ++v) {
        const auto* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(v));
        for (int u = inkTop; u <= inkBottom; ++u) {
          if (qAlpha(row[u]) >= 128 && target.Contains(v + dx, dy - u)) target.Put(v + dx, dy - u);
        }
      }
    }
    scratchPainter.setCompositionMode(QPainter::CompositionMode_Source);
    scratchPainter.fillRect(area, Qt::transparent);
    scratchPainter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    ++c;
  }
}

}  // namespace quillo
