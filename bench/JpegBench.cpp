// JPEG decoding and encoding of a 4000 x 3000 picture. Compare with libjpeg-turbo's own tools
// on the same files (see bench/cli-compare.sh for whole-process timings):
//   djpeg -outfile /dev/null photo.jpg      cjpeg -quality 75 -outfile /dev/null photo.ppm
#include <benchmark/benchmark.h>

#include "bench/BenchPictures.h"
#include "pictures/JpegCodec.h"

namespace quillo {
namespace {

void BM_JpegDecode(benchmark::State& state) {
  const std::vector<std::uint8_t> file = EncodeJpeg(bench::PhotoPicture());
  Bitmap picture;  // reused, as a program opening one picture after another does
  for (auto _ : state) {
    ReadJpeg(file, picture);
    benchmark::DoNotOptimize(picture.Bits());
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t{bench::kPhotoWidth} *
                          bench::kPhotoHeight * 3);
  state.counters["file_bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_JpegDecode)->Unit(benchmark::kMillisecond);

void BM_JpegEncode(benchmark::State& state) {
  const Bitmap& picture = bench::PhotoPicture();
  for (auto _ : state) {
    std::vector<std::uint8_t> file = EncodeJpeg(picture);
    benchmark::DoNotOptimize(file.data());
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t{bench::kPhotoWidth} *
                          bench::kPhotoHeight * 3);
}
BENCHMARK(BM_JpegEncode)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillo
