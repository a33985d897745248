/*
 * Checks that ForEachRowBand splits rows into bands that together visit every row exactly once and
 * call each band index at most once, even for more bands than rows or zero bands. It also checks
 * that RowBandCount keeps small work on one band and never gives more bands than rows.
 */
#include "imaging/ParallelRows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace quillo {
namespace {

TEST(ForEachRowBand, BandsCoverEveryRowOnce) {
  const struct {
    int rows, bands;
  } cases[] = {{1, 1}, {1, 4}, {2, 2}, {7, 3}, {100, 2}, {101, 8}, {5, 0}};
  for (const auto& c : cases) {
    // The counters are atomic so the counts stay exact if bands run on other threads.
    std::vector<std::atomic<int>> visits(static_cast<std::size_t>(c.rows));
    // Eight slots, because 8 is the most bands any case asks for.
    std::vector<std::atomic<int>> bandsSeen(8);
    ForEachRowBand(c.rows, c.bands, [&](int band, int begin, int end) {
      ++bandsSeen[static_cast<std::size_t>(band)];
      for (int y = begin; y < end; ++y) ++visits[static_cast<std::size_t>(y)];
    });
    for (int y = 0; y < c.rows; ++y) {
      EXPECT_EQ(visits[std::size_t(y)], 1)
          << c.rows << " rows in " << c.bands << " bands, row " << y;
    }
    for (const auto& seen : bandsSeen) EXPECT_LE(seen, 1);
  }
}

TEST(RowBandCount, SmallWorkStaysOnOneThread) {
  EXPECT_EQ(RowBandCount(100, 100), 1);
  EXPECT_EQ(RowBandCount(0, 100), 1);
  EXPECT_GE(RowBandCount(3000, 4000), 1);
  EXPECT_LE(RowBandCount(2, 1'000'000), 2);  // never more bands than rows
}

}  // namespace
}  // namespace quillo
