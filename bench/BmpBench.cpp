// Reading and writing a 4000 x 3000 24-bit bitmap file beside a plain copy of the same 36 MB,
// the yardstick for "memory speed". Buffers are reused across rounds, as a program reading
// one picture after another does: compare Decode's and Encode's times with Copy's.
//
//   build/bench/bmp_bench --benchmark_min_time=1s

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/BenchPictures.h"
#include "pictures/BmpRead.h"
#include "pictures/BmpWrite.h"
#include "platform/Bitmap.h"

namespace quillo {
namespace {

const Bitmap& Photo() {
  return bench::PhotoPicture();
}

const std::vector<std::uint8_t>& PhotoFile() {
  static const std::vector<std::uint8_t> file = EncodeBmp(Photo());
  return file;
}

void Copy(benchmark::State& state) {
  const std::vector<std::uint8_t>& file = PhotoFile();
  std::vector<std::uint8_t> copy(file.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), file.data(), file.size());
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(Copy)->Unit(benchmark::kMillisecond);

void Decode(benchmark::State& state) {
  const std::vector<std::uint8_t>& file = PhotoFile();
  Bitmap picture;
  for (auto _ : state) {
    ReadBmp(file, picture);
    benchmark::DoNotOptimize(picture.Bits());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(Decode)->Unit(benchmark::kMillisecond);

void Encode(benchmark::State& state) {
  std::vector<std::uint8_t> file;
  for (auto _ : state) {
    EncodeBmp(Photo(), file);
    benchmark::DoNotOptimize(file.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(Encode)->Unit(benchmark::kMillisecond);

// A fresh picture each round: the cost of first touching 36 MB of new memory.
void DecodeFresh(benchmark::State& state) {
  const std::vector<std::uint8_t>& file = PhotoFile();
  for (auto _ : state) {
    Bitmap picture = ReadBmp(file);
    benchmark::DoNotOptimize(picture.Bits());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(DecodeFresh)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillo
