// JPEG decoding and encoding of a 4000 x 3000 picture. Compare with libjpeg-turbo's own tools
// on the same files (see bench/cli-compare.sh for whole-process timings):
//   djpeg -outfile /dev/null photo.jpg      cjpeg -quality 75 -outfile /dev/null photo.ppm
// A phone photo taken upright (Exif orientation 6) is decoded and turned; goal: within 1.3x of
// the same file read as stored.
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

// The file with an Exif block (big-endian, IFD0 holding only Orientation) after its start.
std::vector<std::uint8_t> WithOrientation(const std::vector<std::uint8_t>& file, int value) {
  const std::vector<std::uint8_t> exif = {
      'E', 'x', 'i',  'f',  0, 0, 'M', 'M', 0, 42, 0, 0,
      0,   8,  // header
      0,   1,   0x01, 0x12, 0, 3, 0,   0,   0, 1,  0, static_cast<std::uint8_t>(value),
      0,   0,  // entry
      0,   0,   0,    0};
  std::vector<std::uint8_t> out(file.begin(), file.begin() + 2);
  const std::size_t length = exif.size() + 2;
  out.insert(out.end(), {0xFF, 0xE1, 0, static_cast<std::uint8_t>(length)});
  out.insert(out.end(), exif.begin(), exif.end());
  out.insert(out.end(), file.begin() + 2, file.end());
  return out;
}

// Argument: the orientation (1 as stored, 6 a quarter turn clockwise).
void BM_JpegDecodeOriented(benchmark::State& state) {
  const std::vector<std::uint8_t> file =
      WithOrientation(EncodeJpeg(bench::PhotoPicture()), static_cast<int>(state.range(0)));
  Bitmap picture;
  for (auto _ : state) {
    ReadJpeg(file, picture);
    benchmark::DoNotOptimize(picture.Bits());
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t{bench::kPhotoWidth} *
                          bench::kPhotoHeight * 3);
}
BENCHMARK(BM_JpegDecodeOriented)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);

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
