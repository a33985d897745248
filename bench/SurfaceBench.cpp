// The drawing surface's hot paths: pen stamps and strokes as the canvas draws them, flood
// fill of a large picture, figures, and the stretched copies the view and resizing use.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/CopyBaseline.h"
#include "platform/Surface.h"

namespace quillo {
namespace {

constexpr TColor kRed = RGB(255, 0, 0);

// One disc stamp of the pen tool: a one-pixel pen and a solid brush of one colour.
void BM_PenStamp(benchmark::State& state) {
  const int size = int(state.range(0));
  Bitmap picture = Bitmap::Filled(4000, 3000, clWhite);
  Surface s(picture);
  s.brush.Color = s.pen.Color = clBlack;
  const int h = size / 2, e = size - h;
  int x = 100;
  for (auto _ : state) {
    s.Ellipse(x - h, 500 - h, x + e, 500 + e);
    x = x < 3900 ? x + 1 : 100;
  }
}
BENCHMARK(BM_PenStamp)->Arg(5)->Arg(20)->Arg(99);

// A pen step of the canvas at width 20: 11 stamps along a short move.
void BM_PenStep20(benchmark::State& state) {
  Bitmap picture = Bitmap::Filled(4000, 3000, clWhite);
  Surface s(picture);
  s.brush.Color = s.pen.Color = clBlack;
  for (auto _ : state) {
    for (int k = 0; k <= 10; ++k)
      s.Ellipse(100 + k - 10, 100 + k * 3 / 10 - 10, 100 + k + 10, 100 + k * 3 / 10 + 10);
  }
}
BENCHMARK(BM_PenStep20);

void BM_Line(benchmark::State& state) {
  Bitmap picture = Bitmap::Filled(4000, 3000, clWhite);
  Surface s(picture);
  s.pen.Width = int(state.range(0));
  for (auto _ : state) {
    s.MoveTo(100, 100);
    s.LineTo(1100, 600);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Line)->Arg(1)->Arg(20);

void BM_LineMarkerMode(benchmark::State& state) {
  Bitmap picture = Bitmap::Filled(4000, 3000, clWhite);
  Surface s(picture);
  s.pen.Mode = PenMode::pmMask;
  s.pen.Color = RGB(255, 255, 0);
  for (auto _ : state) {
    s.MoveTo(100, 100);
    s.LineTo(1100, 600);
  }
}
BENCHMARK(BM_LineMarkerMode);

void BM_FilledEllipse(benchmark::State& state) {
  Bitmap picture = Bitmap::Filled(4000, 3000, clWhite);
  Surface s(picture);
  s.pen.Width = 5;
  s.brush.Color = kRed;
  for (auto _ : state) s.Ellipse(100, 100, 1100, 900);
}
BENCHMARK(BM_FilledEllipse);

// The free-form selection mask: a polygon of many vertices filled on a picture.
void BM_PolygonMask(benchmark::State& state) {
  Bitmap mask = Bitmap::Filled(1000, 1000, clWhite);
  Surface s(mask);
  s.pen.Color = s.brush.Color = clBlack;
  std::vector<Point> outline;
  for (int i = 0; i < 1000; ++i) {
    const double t = i * 2 * 3.141592653589793 / 1000;
    const double r = 300 + 150 * std::sin(7 * t);
    outline.push_back({int(500 + r * std::cos(t)), int(500 + r * std::sin(t))});
  }
  for (auto _ : state) s.Polygon(outline);
}
BENCHMARK(BM_PolygonMask);

// The baseline of the fill goals: one plain copy of a 4000 x 3000 picture into a bitmap of the
// same size (as a snapshot or a restore makes it).
void BM_CopyPicture(benchmark::State& state) {
  bench::CopyPictureEachIteration(state, Bitmap::Filled(4000, 3000, clWhite));
}
BENCHMARK(BM_CopyPicture)->Unit(benchmark::kMillisecond);

// Fills the white region at `start` once an iteration, alternating red and white so every
// iteration does the same work; gives the colour the region has at the end.
TColor FillAlternately(benchmark::State& state, Bitmap& picture, Point start) {
  Surface s(picture);
  TColor current = clWhite;
  for (auto _ : state) {
    const TColor next = current == clWhite ? kRed : clWhite;
    s.brush.Color = next;
    s.FloodFill(start.x, start.y, current, FillStyle::fsSurface);
    current = next;
  }
  return current;
}

// Fills the whole of a 4000 x 3000 picture. Goal: within 3 copies of the picture.
void BM_FloodFillLarge(benchmark::State& state) {
  Bitmap picture = Bitmap::Filled(4000, 3000, clWhite);
  FillAlternately(state, picture, {2000, 1500});
  state.SetItemsProcessed(state.iterations() * 4000 * 3000);
}
BENCHMARK(BM_FloodFillLarge)->Unit(benchmark::kMillisecond);

// The worst case of a scanline fill: a vertical serpentine of one-pixel corridors across a
// 4000 x 3000 picture (walls on the odd columns, open at the bottom and top by turns), so
// every run of the region is one pixel long. Goal: within 40 copies of the picture.
void BM_FloodFillSerpentine(benchmark::State& state) {
  Bitmap picture = Bitmap::Filled(4000, 3000, clWhite);
  for (int x = 1; x < 4000; x += 2) {
    const int gap = (x / 2) % 2 == 0 ? 2999 : 0;
    for (int y = 0; y < 3000; ++y) {
      if (y != gap) picture.SetPixel(x, y, clBlack);
    }
  }
  const TColor filled = FillAlternately(state, picture, {0, 0});
  if (picture.Pixel(3998, 1500) != filled) state.SkipWithError("the fill did not reach the end");
  state.SetItemsProcessed(state.iterations() * 2000 * 3000);
}
BENCHMARK(BM_FloodFillSerpentine)->Unit(benchmark::kMillisecond);

// The view of the canvas: 200 x 150 picture pixels magnified 4 times.
void BM_CopyRectZoom4(benchmark::State& state) {
  const Bitmap picture = Bitmap::Filled(4000, 3000, kRed);
  Bitmap screen(800, 600);
  Surface s(screen);
  for (auto _ : state) s.CopyRect({0, 0, 800, 600}, picture, {1000, 1000, 1200, 1150});
  state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_CopyRectZoom4);

void BM_Draw(benchmark::State& state) {
  const Bitmap picture = Bitmap::Filled(800, 600, kRed);
  Bitmap screen(800, 600);
  Surface s(screen);
  for (auto _ : state) s.Draw(0, 0, picture);
  state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_Draw);

void BM_StretchMirrored(benchmark::State& state) {
  const Bitmap picture = Bitmap::Filled(800, 600, kRed);
  Bitmap out(800, 600);
  Surface s(out);
  for (auto _ : state) s.StretchDraw({799, 0, -1, 600}, picture);
  state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_StretchMirrored);

}  // namespace
}  // namespace quillo
