// The 16- and 256-colour reductions of a 4000 x 3000 picture: a photo (many colours, a large
// step wins) and a drawing of a few hundred colours (many steps scan everything).
#include <benchmark/benchmark.h>

#include <random>

#include "bench/BenchPictures.h"
#include "pictures/ColorReduce.h"

namespace quillo {
namespace {

// Built once per process: a 4000 x 3000 picture of 40 x 30 blocks, each painted with one of 300
// random inks picked by (x / 40 + y / 30 * 7) mod 300; for example, x = 85, y = 65 gives 2 + 14 =
// ink 16.
const Bitmap& DrawingPicture() {
  static const Bitmap picture = [] {
    Bitmap b(bench::kPhotoWidth, bench::kPhotoHeight);
    std::mt19937 random(3);
    std::vector<TColor> inks(300);
    // Only the low 24 bits of each random number are kept.
    for (TColor& c : inks) c = random() & 0xFFFFFF;
    for (int y = 0; y < b.Height(); ++y) {
      for (int x = 0; x < b.Width(); ++x)
        b.SetPixel(x, y, inks[(x / 40 + y / 30 * 7) % inks.size()]);
    }
    return b;
  }();
  return picture;
}

// Any Colors other than 16 runs the 256-colour reduction.
template <int Colors>
void Reduce(benchmark::State& state, const Bitmap& source) {
  for (auto _ : state) {
    // The copy is made with the timer paused, so only the reduction is timed, on a fresh copy each
    // round.
    state.PauseTiming();
    Bitmap picture = source;
    state.ResumeTiming();
    Bitmap reduced = Colors == 16 ? ReduceTo16Colors(picture) : ReduceTo256Colors(picture);
    benchmark::DoNotOptimize(reduced.Bits());
  }
  // Reports the step ReductionStep picks for this picture and colour count beside the time.
  state.counters["step"] = ReductionStep(source, Colors);
}

void BM_ReduceTo256Photo(benchmark::State& s) {
  Reduce<256>(s, bench::PhotoPicture());
}
void BM_ReduceTo16Photo(benchmark::State& s) {
  Reduce<16>(s, bench::PhotoPicture());
}
void BM_ReduceTo256Drawing(benchmark::State& s) {
  Reduce<256>(s, DrawingPicture());
}
void BM_ReduceTo16Drawing(benchmark::State& s) {
  Reduce<16>(s, DrawingPicture());
}
BENCHMARK(BM_ReduceTo256Photo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReduceTo16Photo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReduceTo256Drawing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReduceTo16Drawing)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillo
