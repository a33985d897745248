#pragma once
// The last ten states of the picture, as whole copies in a ring of ten slots. Pushing writes
// the slot at Pos() and moves on (after 10 comes 1); popping moves back and gives that slot.
// Undone states are overwritten by the next push, so there is no redo. How many pushes can be
// popped is counted by the canvas (its UndoCount), not here.

#include <array>

#include "platform/Bitmap.h"

namespace quillo {

class UndoRing {
 public:
  static constexpr int kSlots = 10;

  // The slot the next snapshot goes to, 1 to kSlots.
  int Pos() const { return pos_; }

  // Copies the picture into the slot at Pos() and moves on. When the copy cannot be made
  // (std::bad_alloc) it throws and the ring is as it was.
  void Push(const Bitmap& picture);
  // Moves the picture into the slot at Pos() and moves on, without a copy; gives back what the
  // slot held before.
  Bitmap Exchange(Bitmap picture) noexcept;
  // The snapshot before Pos(), which becomes the new Pos(); null (and Pos() unchanged) when
  // that slot was never written.
  const Bitmap* Pop();
  // Forgets every snapshot and gives their memory back; Pos() starts again at 1.
  void Clear();

 private:
  std::array<Bitmap, kSlots> slots_;
  std::array<bool, kSlots> written_{};
  int pos_ = 1;
};

}  // namespace quillo
