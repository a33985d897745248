#include "imaging/ParallelRows.h"

#include <algorithm>
#include <functional>
#include <thread>
#include <vector>

namespace quillo {

namespace {

constexpr std::int64_t kMinPixelsPerBand = 1 << 16;
constexpr unsigned kMaxBands = 8;

}  // namespace

int RowBandCount(int rows, std::int64_t pixelsPerRow) {
  if (rows <= 0) return 1;
  const std::int64_t pixels = std::int64_t{rows} * std::max<std::int64_t>(pixelsPerRow, 1);
  const std::int64_t cores = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxBands);
  return static_cast<int>(
      std::min({cores, std::max<std::int64_t>(pixels / kMinPixelsPerBand, 1), std::int64_t{rows}}));
}

void ForEachRowBand(int rows, int bands,
                    const std::function<void(int band, int begin, int end)>& body) {
  if (rows <= 0) return;
  bands = std::clamp(bands, 1, rows);
  const auto start = [&](int band) { return static_cast<int>(std::int64_t{rows} * band / bands); };
  std::vector<std::jthread> workers;
  workers.reserve(static_cast<std::size_t>(bands));
  int inlineFrom = 1;  // the bands from here on run on this thread
  for (int band = 1; band < bands; ++band) {
    try {
      workers.emplace_back(std::cref(body), band, start(band), start(band + 1));
    } catch (...) {
      break;  // no thread (or no memory for one): this band and the rest run here
    }
    inlineFrom = band + 1;
  }
  body(0, 0, start(1));
  for (int band = inlineFrom; band < bands; ++band) body(band, start(band), start(band + 1));
  // The workers join as they go out of scope.
}

void ParallelRows(int rows, std::int64_t pixelsPerRow,
                  const std::function<void(int begin, int end)>& body) {
  ForEachRowBand(rows, RowBandCount(rows, pixelsPerRow),
                 [&body](int, int begin, int end) { body(begin, end); });
}

}  // namespace quillo
