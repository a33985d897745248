// Playing a metafile of 100,000 drawing records (lines, polygons, text) into a 2000 x 1500
// picture, against drawing the same primitives directly with QPainter in the same run.
// Goal: the player within twice the direct drawing.
//   build/bench/metafile_bench   (QtBenchMain.cpp makes the application)
#include <benchmark/benchmark.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <random>

#include "pictures/metafile/MetafileRead.h"
#include "tests/support/MetafileWriter.h"

namespace {

constexpr int kWidth = 2000, kHeight = 1500, kRecords = 100000;

struct Primitive {
  enum Kind { kLine, kPolygon, kText } kind;
  std::vector<QPoint> points;
  std::u16string text;
  quillo::TColor color;
};

// Four in ten lines, four in ten triangles, two in ten words, at random places.
const std::vector<Primitive>& Primitives() {
  static const std::vector<Primitive> primitives = [] {
    std::mt19937 random(16);
    std::uniform_int_distribution<int> x(0, kWidth - 1), y(0, kHeight - 1), d(-40, 40);
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<std::uint32_t> color(0, 0xFFFFFF);
    const std::u16string words[] = {u"Quillo", u"metafile", u"日本語", u"Paint", u"text"};
    std::vector<Primitive> list;
    for (int i = 0; i < kRecords; ++i) {
      const int k = kind(random);
      const QPoint p(x(random), y(random));
      Primitive prim{k < 4   ? Primitive::kLine
                     : k < 8 ? Primitive::kPolygon
                             : Primitive::kText,
                     {p},
                     {},
                     color(random)};
      if (prim.kind == Primitive::kLine) prim.points.push_back(p + QPoint(d(random), d(random)));
      if (prim.kind == Primitive::kPolygon) {
        prim.points.push_back(p + QPoint(d(random), d(random)));
        prim.points.push_back(p + QPoint(d(random), d(random)));
      }
      if (prim.kind == Primitive::kText) prim.text = words[i % 5];
      list.push_back(std::move(prim));
    }
    return list;
  }();
  return primitives;
}

// The metafile: one pen and brush for all (colour changes would be records of their own),
// a 16-pixel font, transparent text background.
std::vector<std::uint8_t> BenchFile() {
  quillo::test::EmfWriter w(kWidth, kHeight);
  w.CreatePen(1, 0, 1, 0x202020).Select(1).CreateBrush(2, 0, 0x3070C0).Select(2);
  w.CreateFont(3, -16, 1, u"DejaVu Sans").Select(3).Record(18, {1});
  for (const Primitive& p : Primitives()) {
    quillo::test::Bytes b;
    switch (p.kind) {
      case Primitive::kLine:
      case Primitive::kPolygon:
        b.U32(0).U32(0).U32(0).U32(0).U32(static_cast<std::uint32_t>(p.points.size()));
        for (QPoint q : p.points) b.U32(q.x()).U32(q.y());
        w.Record(p.kind == Primitive::kLine ? 4 : 3, b);
        break;
      case Primitive::kText:
        w.TextW(p.points[0].x(), p.points[0].y(), p.text);
        break;
    }
  }
  return w.Finish();
}

void BM_PlayMetafile(benchmark::State& state) {
  const std::vector<std::uint8_t> file = BenchFile();
  for (auto _ : state) {
    quillo::Bitmap picture = quillo::ReadMetafile(file);
    benchmark::DoNotOptimize(picture.Bits());
  }
  state.counters["records"] = kRecords;
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_PlayMetafile)->Unit(benchmark::kMillisecond);

// The same primitives straight onto a QImage of the same size, aliased, then copied into a
// 24-bit picture as the player's result is.
void BM_QPainterDirect(benchmark::State& state) {
  const std::vector<Primitive>& primitives = Primitives();
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(16);
  font.setStyleStrategy(QFont::NoAntialias);
  for (auto _ : state) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      QPen pen(QColor(0x20, 0x20, 0x20), 0);
      pen.setCapStyle(Qt::FlatCap);
      painter.setPen(pen);
      painter.setBrush(QColor(0xC0, 0x70, 0x30));
      painter.setFont(font);
      for (const Primitive& p : primitives) {
        switch (p.kind) {
          case Primitive::kLine:
            painter.drawLine(p.points[0], p.points[1]);
            break;
          case Primitive::kPolygon:
            painter.drawPolygon(p.points.data(), 3);
            break;
          case Primitive::kText: {
            painter.drawText(p.points[0] + QPoint(0, 15), QString::fromStdU16String(p.text));
            break;
          }
        }
      }
    }
    QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    benchmark::DoNotOptimize(rgb.bits());
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_QPainterDirect)->Unit(benchmark::kMillisecond);

}  // namespace
