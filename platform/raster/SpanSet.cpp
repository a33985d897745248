/*
 * Records which pixels a primitive covers, as spans per row within a band of rows. Reset sets the
 * band and empties it, Add in the header appends clipped spans, Normalize sorts and merges each
 * row, and Subtract removes a second normalized set's pixels row by row.
 */
#include "platform/raster/SpanSet.h"

#include <algorithm>

namespace quillo::raster {

void SpanSet::Reset(int top, int bottom, int width) {
  if (bottom < top) bottom = top;
  const auto count = static_cast<std::size_t>(bottom - top);
  const std::size_t used = static_cast<std::size_t>(bottom_ - top_);
  // Only rows used since the last Reset can hold spans, so only those are cleared, and they keep
  // their capacity.
  for (std::size_t i = 0; i < std::min(used, rows_.size()); ++i) rows_[i].clear();
  if (rows_.size() < count) rows_.resize(count);
  top_ = top;
  bottom_ = bottom;
  width_ = width;
  spans_ = 0;
}

void SpanSet::Normalize() {
  if (spans_ == 0) return;
  for (int y = top_; y < bottom_; ++y) {
    auto& row = rows_[static_cast<std::size_t>(y - top_)];
    if (row.size() < 2) continue;
    std::sort(row.begin(), row.end(), [](Span a, Span b) { return a.x0 < b.x0; });
    std::size_t out = 0;
    for (std::size_t i = 1; i < row.size(); ++i) {
      if (row[i].x0 <= row[out].x1) {
        row[out].x1 = std::max(row[out].x1, row[i].x1);
      } else {
        row[++out] = row[i];
      }
    }
    row.resize(out + 1);
  }
}

void SpanSet::Subtract(const SpanSet& other) {
  if (spans_ == 0 || other.spans_ == 0) return;
  for (int y = std::max(top_, other.top_); y < std::min(bottom_, other.bottom_); ++y) {
    auto& row = rows_[static_cast<std::size_t>(y - top_)];
    const std::span<const Span> cut = other.Row(y);
    if (row.empty() || cut.empty()) continue;
    scratch_.clear();
    std::size_t j = 0;
    for (Span s : row) {
      while (j < cut.size() && cut[j].x1 <= s.x0) ++j;
      for (std::size_t k = j; k < cut.size() && cut[k].x0 < s.x1; ++k) {
        // For s = [0, 10) and a cut [3, 5), [0, 3) is kept and s becomes [5, 10), which the step
        // after the loop keeps.
        if (cut[k].x0 > s.x0) scratch_.push_back({s.x0, cut[k].x0});
        s.x0 = std::max(s.x0, cut[k].x1);
      }
      if (s.x0 < s.x1) scratch_.push_back(s);
    }
    row.assign(scratch_.begin(), scratch_.end());
  }
}

}  // namespace quillo::raster
