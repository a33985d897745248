// Every effect on a 4000 x 3000 picture, beside a plain copy of that picture as the yardstick:
// compare each effect's time with Copy's.
//
//   build/bench/effects_bench --benchmark_min_time=1s

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/BenchPictures.h"
#include "imaging/Effects.h"
#include "platform/Bitmap.h"

namespace quillo::effects {
namespace {

const Bitmap& Photo() {
  return bench::PhotoPicture();
}

void Copy(benchmark::State& state) {
  for (auto _ : state) {
    Bitmap copy = Photo();
    benchmark::DoNotOptimize(copy.Bits());
  }
}

// In-place effects run again and again on one working copy: their speed does not depend on
// what earlier rounds did to the pixels.
template <typename Effect>
void InPlace(benchmark::State& state, Effect effect) {
  Bitmap picture = Photo();
  for (auto _ : state) {
    effect(picture);
    benchmark::DoNotOptimize(picture.Bits());
  }
}

void NegativeBench(benchmark::State& s) {
  InPlace(s, [](Bitmap& b) { Negative(b); });
}
void FlipBench(benchmark::State& s) {
  InPlace(s, [vertical = s.range(0) != 0](Bitmap& b) { Flip(b, vertical); });
}
void ColorEffectBench(benchmark::State& s) {
  InPlace(s, [mode = int(s.range(0))](Bitmap& b) { ColorEffect(b, mode, 30, 30, 30); });
}
void MosaicBench(benchmark::State& s) {
  InPlace(s, [step = int(s.range(0))](Bitmap& b) { Mosaic(b, step); });
}

void BlurBench(benchmark::State& state) {
  for (auto _ : state) {
    Bitmap blurred = Blur(Photo(), static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(blurred.Bits());
  }
}

void RotateBench(benchmark::State& state) {
  const TColor blank = ChooseBlankColor(Photo());
  for (auto _ : state) {
    Bitmap turned = Rotate(Photo(), static_cast<double>(state.range(0)), blank);
    benchmark::DoNotOptimize(turned.Bits());
  }
}

void ChooseBlankColorBench(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ChooseBlankColor(Photo()));
}

void StretchBench(benchmark::State& state) {
  for (auto _ : state) {
    Bitmap stretched =
        Stretch(Photo(), static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    benchmark::DoNotOptimize(stretched.Bits());
  }
}

// A five-pointed star over the whole picture, its middle outside by the even-odd rule.
void ApplyPolygonMaskBench(benchmark::State& s) {
  const std::vector<Point> star = {{2000, 0}, {3175, 2999}, {0, 1100}, {3999, 1100}, {825, 2999}};
  InPlace(s, [&star](Bitmap& b) { ApplyPolygonMask(b, star, clWhite); });
}

// Trimming alone, on a picture turned by 30 degrees (its corners blank); the copy it works on
// is made outside the timing.
void TrimBlankBordersBench(benchmark::State& state) {
  const TColor blank = ChooseBlankColor(Photo());
  Bitmap turned = RotateUntrimmed(Photo(), 30, blank);
  Flip(turned, true);  // the blank corners are still there
  for (auto _ : state) {
    state.PauseTiming();
    Bitmap picture = turned;
    state.ResumeTiming();
    TrimBlankBorders(picture, blank);
    benchmark::DoNotOptimize(picture.Bits());
  }
}

#define QUILLO_EFFECT_BENCHMARK(fn) \
  BENCHMARK(fn)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()

QUILLO_EFFECT_BENCHMARK(Copy);
QUILLO_EFFECT_BENCHMARK(NegativeBench)->Name("Negative");
QUILLO_EFFECT_BENCHMARK(FlipBench)->Name("Flip")->ArgName("vertical")->Arg(1)->Arg(0);
QUILLO_EFFECT_BENCHMARK(ColorEffectBench)
    ->Name("ColorEffect")
    ->ArgName("mode")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2);
QUILLO_EFFECT_BENCHMARK(BlurBench)->Name("Blur")->ArgName("strength")->Arg(3)->Arg(20);
QUILLO_EFFECT_BENCHMARK(MosaicBench)->Name("Mosaic")->ArgName("step")->Arg(3)->Arg(20);
QUILLO_EFFECT_BENCHMARK(RotateBench)->Name("Rotate")->ArgName("angle")->Arg(90)->Arg(30);
QUILLO_EFFECT_BENCHMARK(ChooseBlankColorBench)->Name("ChooseBlankColor");
QUILLO_EFFECT_BENCHMARK(TrimBlankBordersBench)->Name("TrimBlankBorders");
QUILLO_EFFECT_BENCHMARK(StretchBench)
    ->Name("Stretch")
    ->ArgNames({"w", "h"})
    ->Args({-4000, 3000})
    ->Args({3000, 2000})
    ->Args({8000, 6000});
QUILLO_EFFECT_BENCHMARK(ApplyPolygonMaskBench)->Name("ApplyPolygonMask");

}  // namespace
}  // namespace quillo::effects
