#include "pictures/GifLzw.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/Exception.h"

namespace quillo {
namespace {

constexpr int kMaxCodeWidth = 12;
constexpr std::uint32_t kTableSize = 1u << kMaxCodeWidth;

// Reads codes least significant bit first from the joined sub-blocks.
class CodeReader {
 public:
  explicit CodeReader(std::span<const std::uint8_t> data)
      : data_(data.data()), size_(data.size()), totalBits_(std::uint64_t{data.size()} * 8) {}

  // False when fewer than width bits are left.
  bool Next(int width, std::uint32_t mask, std::uint32_t& code) {
    if (bitPos_ + static_cast<std::uint64_t>(width) > totalBits_) return false;
    const std::size_t byte = static_cast<std::size_t>(bitPos_ >> 3);
    std::uint32_t raw = 0;
    if (byte + 4 <= size_) {
      const std::uint8_t* p = data_ + byte;
      raw = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
            std::uint32_t{p[3]} << 24;
    } else {
      for (std::size_t i = 0; byte + i < size_; ++i)
        raw |= std::uint32_t{data_[byte + i]} << (8 * i);
    }
    code = (raw >> (bitPos_ & 7)) & mask;
    bitPos_ += static_cast<std::uint64_t>(width);
    return true;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::uint64_t totalBits_;
  std::uint64_t bitPos_ = 0;
};

// Every string in the table has already been written out whole: a new entry is the previous
// string followed by the first byte of the current one, and those stand side by side in the
// output. So an entry is just where that happened and how long it is, and expanding a code is
// a copy from earlier output instead of a walk down a chain of prefixes.
struct Entry {
  std::uint32_t pos;
  std::uint32_t len;
};

// Copies a string from earlier output (src + len <= dst) into at most room bytes. With room to
// spare it moves 8-byte words and may write up to 7 bytes of scrap after the string; the next
// string overwrites them, and the caller clears what is left at the end.
inline void CopyString(std::uint8_t* dst, const std::uint8_t* src, std::size_t len,
                       std::size_t room) {
  if (len + 8 <= room) {
    const std::uint8_t* const end = dst + len;
    do {
      std::uint64_t word;
      std::memcpy(&word, src, 8);
      std::memcpy(dst, &word, 8);
      src += 8;
      dst += 8;
    } while (dst < end);
  } else {
    std::memcpy(dst, src, std::min(len, room));
  }
}

}  // namespace

std::size_t DecodeGifLzw(std::span<const std::uint8_t> data, int codeSize,
                         std::span<std::uint8_t> out, std::size_t rowLength,
                         const std::function<void(std::size_t rowsDone)>& onRow) {
  if (codeSize < 2 || codeSize > 9) throw Exception("Bad code Size");
  const std::uint32_t clear = 1u << codeSize;
  const std::uint32_t end = clear + 1;

  std::array<Entry, kTableSize> table;
  CodeReader reader(data);
  std::uint8_t* const base = out.data();
  const std::size_t size = out.size();

  int width = 0;
  std::uint32_t mask = 0;
  std::uint32_t nextFree = 0;
  bool hasPrevious = false;  // false right after a clear code
  auto reset = [&] {
    width = codeSize + 1;
    mask = (1u << width) - 1;
    nextFree = clear + 2;
    hasPrevious = false;
  };
  reset();

  std::size_t p = 0;  // next byte to write
  std::size_t prevPos = 0, prevLen = 0;
  std::size_t nextRowEnd = rowLength;
  std::uint32_t code = 0;
  while (p < size && reader.Next(width, mask, code)) {
    if (code == clear) {
      reset();
      continue;
    }
    std::size_t len = 1;
    if (!hasPrevious) {
      if (code == end) throw Exception("Bad code");
      base[p] = code < clear ? static_cast<std::uint8_t>(code) : 0;
      hasPrevious = true;
    } else {
      if (code == end) break;
      const std::size_t room = size - p;
      if (code < clear) {
        base[p] = static_cast<std::uint8_t>(code);
      } else if (code < nextFree) {
        len = table[code].len;
        CopyString(base + p, base + table[code].pos, len, room);
      } else if (code == nextFree) {
        // The string is not in the table yet: the previous one plus its own first byte.
        len = prevLen + 1;
        CopyString(base + p, base + prevPos, prevLen, room);
        if (prevLen < room) base[p + prevLen] = base[prevPos];
      } else {
        throw Exception("Bad code");
      }
      if (nextFree < kTableSize) {
        table[nextFree] = {static_cast<std::uint32_t>(prevPos),
                           static_cast<std::uint32_t>(prevLen + 1)};
        ++nextFree;
        if (nextFree == (1u << width) && width < kMaxCodeWidth) {
          ++width;
          mask = (1u << width) - 1;
        }
      }
    }
    prevPos = p;
    prevLen = len;
    p += len;
    if (p >= nextRowEnd) {
      const std::size_t rowsDone = std::min(p, size) / rowLength;
      nextRowEnd = (rowsDone + 1) * rowLength;
      if (onRow) onRow(rowsDone);
    }
  }
  p = std::min(p, size);
  std::memset(base + p, 0, std::min<std::size_t>(8, size - p));
  return p;
}

}  // namespace quillo
