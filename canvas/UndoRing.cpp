/*
 * Keeps pos_ 1-based and indexes slots_ with pos_ - 1; written_ lets Pop refuse a slot that never
 * held a snapshot instead of handing back an empty bitmap.
 */
#include "canvas/UndoRing.h"

namespace quillo {

void UndoRing::Push(const Bitmap& picture) {
  slots_[pos_ - 1] = picture;
  written_[pos_ - 1] = true;
  pos_ = pos_ == kSlots ? 1 : pos_ + 1;
}

Bitmap UndoRing::Exchange(Bitmap picture) noexcept {
  Bitmap previous = std::move(slots_[pos_ - 1]);
  slots_[pos_ - 1] = std::move(picture);
  written_[pos_ - 1] = true;
  pos_ = pos_ == kSlots ? 1 : pos_ + 1;
  return previous;
}

const Bitmap* UndoRing::Pop() {
  // Stepping back from slot 1 wraps to slot 10.
  const int previous = pos_ == 1 ? kSlots : pos_ - 1;
  if (!written_[previous - 1]) return nullptr;
  pos_ = previous;
  return &slots_[pos_ - 1];
}

void UndoRing::Clear() {
  for (Bitmap& slot : slots_) slot = Bitmap();
  written_.fill(false);
  pos_ = 1;
}

}  // namespace quillo
