// The canvas's screen work: one Paint of the visible 800 x 600 part of a 4000 x 3000 picture at
// zoom 1, 4 and 8 with the grid on, and one pen step, against a plain copy of the visible screen
// area. Goal: a paint at zoom 8 with the grid costs no more than three such copies.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>


#include "canvas/CanvasImage.h"

namespace quillo {
namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr int kPictureWidth = 4000;
constexpr int kPictureHeight = 3000;
constexpr std::size_t kScreenBytes = std::size_t(kScreenWidth) * kScreenHeight * 4;

Bitmap TestPicture() {
  Bitmap picture(kPictureWidth, kPictureHeight);
  for (int y = 0; y < kPictureHeight; ++y) {
    std::uint8_t* row = picture.Row(y);
    for (int x = 0; x < kPictureWidth; ++x) {
      row[3 * x] = static_cast<std::uint8_t>(x);
      row[3 * x + 1] = static_cast<std::uint8_t>(y);
      row[3 * x + 2] = static_cast<std::uint8_t>(x ^ y);
    }
  }
  return picture;
}

// A canvas scrolled into the middle of the picture, showing one screen area.
std::unique_ptr<TCanvasImage> ScrolledCanvas(int zoom, bool grid) {
  auto canvas = std::make_unique<TCanvasImage>();
  TCanvasImage* c = canvas.get();
  canvas->OnPaint = [c, zoom] {
    c->ViewRect = {1000, 1000, 1000 + kScreenWidth / zoom, 1000 + kScreenHeight / zoom};
  };
  canvas->Picture = TestPicture();
  canvas->LastPainter = TPainterType::ptPen;
  canvas->SetZoomSize(static_cast<std::uint8_t>(zoom));
  canvas->Paint();  // takes the picture's size
  canvas->SetGrid(grid);
  return canvas;
}

void BM_CopyVisibleArea(benchmark::State& state) {
  std::vector<std::uint8_t> from(kScreenBytes, 1), to(kScreenBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kScreenBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(kScreenBytes));
}
BENCHMARK(BM_CopyVisibleArea);

void BM_PaintWithGrid(benchmark::State& state) {
  const auto canvas = ScrolledCanvas(static_cast<int>(state.range(0)), true);
  for (auto _ : state) {
    canvas->Paint();
    benchmark::DoNotOptimize(canvas->ScreenImage().constBits());
  }
  if (canvas->ScreenArea().size() != QSize(kScreenWidth, kScreenHeight)) {
    state.SkipWithError("the canvas did not render one screen area");
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(kScreenBytes));
}
BENCHMARK(BM_PaintWithGrid)->ArgName("zoom")->Arg(1)->Arg(4)->Arg(8);

// One mouse move of the pen, 10 picture pixels long, with the paint that follows it.
void BM_PenStep(benchmark::State& state) {
  const auto canvas = ScrolledCanvas(1, false);
  canvas->SetPenWidth(static_cast<std::uint8_t>(state.range(0)));
  canvas->MouseDown(TMouseButton::mbLeft, ssLeft, 1100, 1100);
  bool there = false;
  for (auto _ : state) {
    there = !there;
    canvas->MouseMove(ssLeft, there ? 1110 : 1100, there ? 1104 : 1100);
  }
  canvas->MouseUp(TMouseButton::mbLeft, 0, 1100, 1100);
}
BENCHMARK(BM_PenStep)->ArgName("width")->Arg(1)->Arg(20);

}  // namespace
}  // namespace quillo
