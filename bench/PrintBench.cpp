// Printing: the job for a 4000 x 3000 photo (its page written as PDF, the picture compressed
// once, losslessly) against one zlib compression of the picture's pixels; and one repaint of
// the print preview while the picture is dragged in it, against painting a preview-sized copy.
// Goals: the job within three such compressions, the repaint within three such paints.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <QPainter>
#include <vector>

#include "bench/BenchPictures.h"
#include "platform/qt/BitmapImage.h"
#include "platform/qt/Printers.h"
#include "printing/PrintPreviewBox.h"

namespace quillo {
namespace {

QImage Photo() {
  return ImageView(bench::PhotoPicture());
}

void BM_PrintJob(benchmark::State& state) {
  QtPrinters printers;
  printers.Choose(static_cast<int>(printers.Names().size()) - 1);  // the PDF entry, A4 300 dpi
  const QImage photo = Photo();
  // 4000 pixels across 190 mm: a little under one printer pixel each.
  const PrintJob job{QStringLiteral("photo"), photo, 0, 0, 2244, 1683, {}};
  for (auto _ : state) {
    const QByteArray pdf = printers.RenderPdf(job);
    benchmark::DoNotOptimize(pdf.data());
  }
}
BENCHMARK(BM_PrintJob)->Unit(benchmark::kMillisecond);

void BM_ZlibOfThePixels(benchmark::State& state) {
  const Bitmap& photo = bench::PhotoPicture();
  const auto size = static_cast<uLong>(photo.Height()) * static_cast<uLong>(photo.Stride());
  std::vector<Bytef> out(compressBound(size));
  for (auto _ : state) {
    uLongf length = static_cast<uLongf>(out.size());
    compress2(out.data(), &length, photo.Row(0), size, Z_DEFAULT_COMPRESSION);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ZlibOfThePixels)->Unit(benchmark::kMillisecond);

// The photo planned 120 x 90 preview pixels in an A4 preview, dragged by one pixel a repaint.
void BM_PreviewDrag(benchmark::State& state) {
  TPrintPreviewBox box;
  box.resize(120, 170);
  box.SetPrintableArea(4, 7, 113, 159);
  box.SetPicture(Photo());
  box.SetImagePlace(0, 0, 120, 90);
  box.MouseDown(TMouseButton::mbLeft, 0, 10, 10);
  int step = 1;
  int x = 10;
  for (auto _ : state) {
    x += step;
    if (x > 40 || x < 10) step = -step;
    box.MouseMove(x, 10);
  }
  box.MouseUp();
}
BENCHMARK(BM_PreviewDrag)->Unit(benchmark::kMicrosecond);

void BM_PaintPreviewSizedCopy(benchmark::State& state) {
  const QImage copy = Photo().scaled(120, 90).convertToFormat(QImage::Format_RGB32);
  QImage face(120, 170, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&face);
    painter.fillRect(face.rect(), Qt::white);
    painter.drawImage(0, 0, copy);
    benchmark::DoNotOptimize(face.bits());
  }
}
BENCHMARK(BM_PaintPreviewSizedCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quillo
