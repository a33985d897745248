#pragma once
// The baseline that drawing and undo goals are measured against in the same run: one plain
// copy of a picture into a bitmap of its size, as an undo snapshot or a restore makes it.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/Bitmap.h"

namespace quillo::bench {

inline void CopyPictureEachIteration(benchmark::State& state, const Bitmap& picture) {
  Bitmap copy = picture;
  for (auto _ : state) {
    copy = picture;
    benchmark::DoNotOptimize(copy.Bits());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(picture.SizeBytes()));
}

}  // namespace quillo::bench
