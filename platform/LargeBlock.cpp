#include "platform/LargeBlock.h"

#include <sys/mman.h>

#include <cstring>
#include <new>
#include <utility>

namespace quillo {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Smaller blocks gain little and would waste up to a huge page each.
constexpr std::size_t kHugeFrom = std::size_t{4} << 20;

}  // namespace

LargeBlock AllocateLargeBlock(std::size_t bytes) {
  void* p = nullptr;
  if (bytes >= kHugeFrom) {
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    p = std::aligned_alloc(kHugePage, rounded);
    // Only advice: where huge pages are off or used up, ordinary pages serve.
    if (p != nullptr) ::madvise(p, rounded, MADV_HUGEPAGE);
  } else {
    p = std::malloc(bytes > 0 ? bytes : 1);
  }
  if (p == nullptr) throw std::bad_alloc();
  return LargeBlock(static_cast<std::uint8_t*>(p));
}

void ByteBuffer::Resize(std::size_t size) {
  if (size <= size_) {
    size_ = size;  // the block keeps its size; only the view shrinks
    return;
  }
  LargeBlock bigger = AllocateLargeBlock(size);
  if (size_ > 0) std::memcpy(bigger.get(), data_.get(), size_);
  data_ = std::move(bigger);
  size_ = size;
}

}  // namespace quillo
