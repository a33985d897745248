#pragma once
// Uninitialised memory for pictures and file contents. Blocks of several megabytes are laid on
// 2 MB boundaries and offered to the kernel's transparent huge pages: first touching a 36 MB
// picture then costs 18 page faults instead of 9000, which is most of the time of a simple
// effect on a freshly loaded picture.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

namespace quillo {

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
using LargeBlock = std::unique_ptr<std::uint8_t[], FreeDeleter>;

// `bytes` of uninitialised memory (at least one byte is allocated). Throws std::bad_alloc.
LargeBlock AllocateLargeBlock(std::size_t bytes);

// A byte array of a fixed size on a LargeBlock, for whole files.
class ByteBuffer {
 public:
  ByteBuffer() = default;
  explicit ByteBuffer(std::size_t size) : data_(AllocateLargeBlock(size)), size_(size) {}

  std::uint8_t* data() { return data_.get(); }
  const std::uint8_t* data() const { return data_.get(); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  operator std::span<const std::uint8_t>() const { return {data_.get(), size_}; }

  // Changes the size, keeping the first min(old, new) bytes; new bytes are uninitialised.
  void Resize(std::size_t size);

 private:
  LargeBlock data_;
  std::size_t size_ = 0;
};

}  // namespace quillo
