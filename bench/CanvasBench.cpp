// The canvas's screen work: one Paint of the visible 800 x 600 part of a 4000 x 3000 picture at
// zoom 1, 4 and 8 with the grid on, and one pen step, against a plain copy of the visible screen
// area. Goal: a paint at zoom 8 with the grid costs no more than three such copies.
//
// The drawing tools and undo on the same picture, against plain copies of it made in the same
// run (BM_CopyPicture, BM_CopyPictureAndViews). Goals: one undo snapshot with the ring full
// within 1.5 copies; one rubber-band move of the line tool (restore, draw, paint) within 1.5
// copies; a whole pen stroke of 200 points at width 20 within twice one picture copy plus 200
// view copies.
//
// The selection on the same picture, against one plain copy of it made in the same run
// (BM_CopyPicture): one mouse move of a 1000 x 1000 floating selection (restore, compose,
// paint) and one move of a free-form outline with about 1000 points. Goal: under three
// copies a move.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/CopyBaseline.h"
#include "canvas/CanvasImage.h"
#include "canvas/UndoRing.h"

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

// A left drag pressed at `press` that moves to `a` and `b` by turns, one move an iteration.
void DragBetween(benchmark::State& state, TCanvasImage& canvas, QPoint press, QPoint a, QPoint b) {
  canvas.MouseDown(TMouseButton::mbLeft, ssLeft, press.x(), press.y());
  bool atA = false;
  for (auto _ : state) {
    atA = !atA;
    const QPoint p = atA ? a : b;
    canvas.MouseMove(ssLeft, p.x(), p.y());
  }
  canvas.MouseUp(TMouseButton::mbLeft, 0, press.x(), press.y());
}

// One mouse move of the pen, 10 picture pixels long, with the paint that follows it.
void BM_PenStep(benchmark::State& state) {
  const auto canvas = ScrolledCanvas(1, false);
  canvas->SetPenWidth(static_cast<std::uint8_t>(state.range(0)));
  DragBetween(state, *canvas, {1100, 1100}, {1110, 1104}, {1100, 1100});
}
BENCHMARK(BM_PenStep)->ArgName("width")->Arg(1)->Arg(20);

// One plain copy of the picture into a bitmap of its size: what a snapshot or a restore is.
void BM_CopyPicture(benchmark::State& state) {
  bench::CopyPictureEachIteration(state, TestPicture());
}
BENCHMARK(BM_CopyPicture)->Unit(benchmark::kMillisecond);

// One picture copy and 200 copies of the visible screen area: the budget of a pen stroke.
void BM_CopyPictureAndViews(benchmark::State& state) {
  const Bitmap picture = TestPicture();
  Bitmap copy = picture;
  std::vector<std::uint8_t> from(kScreenBytes, 1), to(kScreenBytes);
  for (auto _ : state) {
    copy = picture;
    for (int i = 0; i < 200; ++i) {
      std::memcpy(to.data(), from.data(), kScreenBytes);
      benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(copy.Bits());
    benchmark::DoNotOptimize(to.data());
  }
}
BENCHMARK(BM_CopyPictureAndViews)->Unit(benchmark::kMillisecond);

// One snapshot into a ring that is full, so every slot already holds a picture of this size.
void BM_UndoSnapshot(benchmark::State& state) {
  const Bitmap picture = TestPicture();
  UndoRing ring;
  for (int i = 0; i < UndoRing::kSlots; ++i) ring.Push(picture);
  for (auto _ : state) {
    ring.Push(picture);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(picture.SizeBytes()));
}
BENCHMARK(BM_UndoSnapshot)->Unit(benchmark::kMillisecond);

// A pen stroke at width 20 from press to release: 200 points 10 picture pixels apart, each
// move drawn and painted.
void BM_PenStroke(benchmark::State& state) {
  const auto canvas = ScrolledCanvas(1, false);
  canvas->SetPenWidth(20);
  for (int i = 0; i < UndoRing::kSlots; ++i) {  // a full ring, as after a while of drawing
    canvas->MouseDown(TMouseButton::mbLeft, ssLeft, 1, 1);
    canvas->MouseUp(TMouseButton::mbLeft, 0, 1, 1);
  }
  for (auto _ : state) {
    canvas->MouseDown(TMouseButton::mbLeft, ssLeft, 1010, 1300);
    for (int i = 1; i < 200; ++i) {
      // A zigzag across the view: 10 pixels a step.
      const int x = 1010 + (i % 70) * 10;
      const int y = 1300 + ((i / 70) % 2 == 0 ? 0 : 10);
      canvas->MouseMove(ssLeft, i / 70 % 2 == 0 ? x : 1710 - (x - 1010), y);
    }
    canvas->MouseUp(TMouseButton::mbLeft, 0, 1010, 1300);
  }
}
BENCHMARK(BM_PenStroke)->Unit(benchmark::kMillisecond);

// One move of a line being dragged out: the picture restored from the press's copy, the line
// drawn, the view painted.
void BM_RubberBandLineMove(benchmark::State& state) {
  const auto canvas = ScrolledCanvas(1, false);
  canvas->SetPainter(TPainterType::ptLine);
  canvas->SetPenWidth(5);
  DragBetween(state, *canvas, {1100, 1100}, {1700, 1500}, {1200, 1550});
}
BENCHMARK(BM_RubberBandLineMove)->Unit(benchmark::kMillisecond);

// One mouse move of a lifted 1000 x 1000 selection in the view, in each transparency mode.
void BM_FloatingSelectionMove(benchmark::State& state) {
  const auto canvas = ScrolledCanvas(1, false);
  canvas->SetPainter(TPainterType::ptSelect);
  canvas->MouseDown(TMouseButton::mbLeft, ssLeft, 1000, 1000);
  canvas->MouseUp(TMouseButton::mbLeft, 0, 2000, 2000);
  canvas->SetTranslucent(state.range(0) == 1);
  canvas->SetBackTransparent(state.range(0) == 2);
  canvas->MouseMove(0, 1500, 1500);  // the pointer over the inside
  canvas->MouseDown(TMouseButton::mbLeft, ssLeft, 1500, 1500);
  bool there = false;
  for (auto _ : state) {
    there = !there;
    canvas->MouseMove(ssLeft, there ? 1300 : 1500, there ? 1400 : 1500);
  }
  canvas->MouseUp(TMouseButton::mbLeft, 0, 1500, 1500);
  if (canvas->SelectState != 1 || canvas->FloatPicture().Width() != 1000) {
    state.SkipWithError("no floating selection was moved");
  }
}
BENCHMARK(BM_FloatingSelectionMove)
    ->ArgName("mode")  // 0 opaque, 1 translucent, 2 background transparent
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

// One move of a free-form outline that has about 1000 points: restore, the outline inverted
// over the picture, paint. The outline zigzags across the view; every 100 moves it starts
// again (untimed) so that it stays near 1000 points.
void BM_FreeFormOutlineMove(benchmark::State& state) {
  const auto canvas = ScrolledCanvas(1, false);
  canvas->SetPainter(TPainterType::ptFreeSel);
  int step = 0;
  auto next = [&step] {
    ++step;
    return QPoint(1000 + (step * 37) % 800, 1000 + (step * 7) % 600);
  };
  auto start = [&] {
    canvas->SetPainter(TPainterType::ptFreeSel);  // ends any outline
    canvas->MouseDown(TMouseButton::mbLeft, ssLeft, 1000, 1000);
    for (int i = 1; i < 1000; ++i) {
      const QPoint p = next();
      canvas->MouseMove(ssLeft, p.x(), p.y());
    }
  };
  start();
  int moves = 0;
  for (auto _ : state) {
    const QPoint p = next();
    canvas->MouseMove(ssLeft, p.x(), p.y());
    if (++moves % 100 == 0) {
      state.PauseTiming();
      start();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_FreeFormOutlineMove)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillo
