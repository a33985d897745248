#pragma once
// Reading a file held in memory from front to back. Reads past the end give what is there
// (bytes that are missing read as zero), so a parser decides itself what a short file means.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace quillo {

class ByteStream {
 public:
  explicit ByteStream(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Position() const { return pos_; }
  bool AtEnd() const { return pos_ >= bytes_.size(); }

  // The next byte, or 0 at the end.
  std::uint8_t ReadByte() { return AtEnd() ? 0 : bytes_[pos_++]; }
  // Little-endian 16 bits.
  std::uint16_t ReadWord() {
    const std::uint8_t low = ReadByte();
    return static_cast<std::uint16_t>(low | ReadByte() << 8);
  }
  // Up to count bytes; fewer at the end.
  std::span<const std::uint8_t> Take(std::size_t count) {
    const std::size_t n = std::min(count, bytes_.size() - pos_);
    const auto taken = bytes_.subspan(pos_, n);
    pos_ += n;
    return taken;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

}  // namespace quillo
