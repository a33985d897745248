// Decoding a 4000 x 3000 256-colour GIF (a dithered, photo-like picture), plain and
// interlaced: the whole reader up to the 8-bit bitmap, and the LZW loop alone into a reused
// buffer. For a whole-process comparison with giflib, see GifFiles.cpp.
//
//   build/bench/gif_bench --benchmark_min_time=1s

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "pictures/GifLzw.h"
#include "pictures/GifRead.h"
#include "tests/support/GifWriter.h"

namespace quillo {
namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

const test::Bytes& PhotoGif(bool interlaced) {
  static const std::vector<test::Bytes> files = [] {
    test::GifFileSpec spec;
    spec.globalTable = test::TestPalette(256);
    test::GifImage image;
    image.width = kWidth;
    image.height = kHeight;
    image.pixels = test::PhotoLikeIndices(kWidth, kHeight, 7);
    spec.images.push_back(image);
    std::vector<test::Bytes> out;
    out.push_back(test::WriteGif(spec));
    spec.images[0].interlaced = true;
    out.push_back(test::WriteGif(spec));
    return out;
  }();
  return files[interlaced ? 1 : 0];
}

void DecodeGif(benchmark::State& state) {
  const test::Bytes& file = PhotoGif(state.range(0) != 0);
  for (auto _ : state) {
    TGifFile gif;
    gif.ReadGifStream(file);
    const Bitmap picture = gif.FirstImageToBitmap();
    benchmark::DoNotOptimize(picture.Bits());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  state.counters["file_MB"] = double(file.size()) / 1e6;
}
BENCHMARK(DecodeGif)->ArgName("interlaced")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void LzwOnly(benchmark::State& state) {
  TGifFile gif;
  gif.ReadGifStream(PhotoGif(false));
  const TByteBuffer& data = gif.Images.front()->Data;
  std::vector<std::uint8_t> out(std::size_t{kWidth} * kHeight);
  for (auto _ : state) {
    std::fill(out.begin(), out.end(), 0);  // the decoder's contract; costs a memset
    benchmark::DoNotOptimize(DecodeGifLzw(data.Bytes(), 8, out, kWidth, nullptr));
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(LzwOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillo
