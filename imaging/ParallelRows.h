#pragma once
// Splits the rows of a picture operation across the processor's cores.

#include <cstdint>
#include <functional>

namespace quillo {

// How many bands ParallelRows uses for `rows` rows of `pixelsPerRow` pixels: one a core, but
// no more than one for every 65,536 pixels, since on less work starting a thread costs more
// than it saves.
int RowBandCount(int rows, std::int64_t pixelsPerRow);

// Calls body(band, begin, end) for band 0 .. bands - 1 on disjoint bands of the rows
// [0, rows) that together cover them all, concurrently, and returns when every band is done.
// The calling thread does band 0 itself; when no thread can be started the remaining bands run
// one after another on the calling thread.
//
// body may only write what belongs to its band (per-band scratch is indexed by `band`), and it
// must not throw: allocate before the call.
void ForEachRowBand(int rows, int bands,
                    const std::function<void(int band, int begin, int end)>& body);

// ForEachRowBand with RowBandCount bands, for bodies that need no per-band scratch.
void ParallelRows(int rows, std::int64_t pixelsPerRow,
                  const std::function<void(int begin, int end)>& body);

}  // namespace quillo
