// The preview windows. The true-size preview's update for one mouse move (FormPaint and the
// paint of a 200 x 150 window) over a 4000 x 3000 picture against the same over a 300 x 250
// one: goal within 2x, since only the part that shows is drawn. The full-screen preview of a
// 4000 x 3000 picture made ready (its own copy, the picture placed) against one plain copy of
// the picture: goal within 2x.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include "app/FullScreenPreview.h"
#include "app/TrueSize.h"
#include "canvas/CanvasImage.h"
#include "platform/qt/BitmapImage.h"

namespace quillo {
namespace {

Bitmap Ramp(int width, int height) {
  Bitmap picture = Bitmap::Filled(width, height, clWhite);
  for (int y = 0; y < height; y += 7) {
    for (int x = 0; x < width; x += 5) {
      picture.SetPixel(x, y, RGB(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7));
    }
  }
  return picture;
}

void BM_TrueSizeMouseMove(benchmark::State& state) {
  TCanvasImage canvas;
  canvas.Picture = Ramp(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  canvas.ViewRect = {100, 80, 150, 117};
  TTrueSizeForm form(nullptr, canvas);
  form.resize(202, 152);  // a 200 x 150 panel inside the border
  QImage target(form.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    form.FormPaint();
    form.render(&target);
    benchmark::DoNotOptimize(target.constBits());
  }
}
BENCHMARK(BM_TrueSizeMouseMove)
    ->ArgNames({"width", "height"})
    ->Args({300, 250})
    ->Args({4000, 3000});

void BM_FullScreenReady(benchmark::State& state) {
  const Bitmap picture = Ramp(4000, 3000);
  for (auto _ : state) {
    TFullScreenPreviewForm preview(nullptr, QGuiApplication::primaryScreen());
    preview.SetPicture(ImageView(picture).copy());
    preview.FormShow();
    benchmark::DoNotOptimize(preview.Picture().constBits());
  }
}
BENCHMARK(BM_FullScreenReady)->Unit(benchmark::kMillisecond);

void BM_PlainCopy(benchmark::State& state) {
  const Bitmap picture = Ramp(4000, 3000);
  for (auto _ : state) {
    QImage copy = ImageView(picture).copy();
    benchmark::DoNotOptimize(copy.constBits());
  }
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillo
