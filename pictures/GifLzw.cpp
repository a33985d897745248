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
// a copy from earlier output instead of a walk down a chain of prefixes. Literal codes point
// into a fixed run of all byte values; the clear and end codes have length 0.
struct Entry {
  const std::uint8_t* src;
  std::uint32_t len;
};

// Every byte value, and room for the 8-byte reads of CopyString.
constexpr std::array<std::uint8_t, 256 + 8> kAllBytes = [] {
  std::array<std::uint8_t, 256 + 8> a{};
  for (int i = 0; i < 256; ++i) a[std::size_t(i)] = static_cast<std::uint8_t>(i);
  return a;
}();

// Copies a string (src + len <= dst, or a literal) into at most room bytes. With room to
// spare it moves 8-byte words and may write up to 7 bytes of scrap after the string; the next
// string overwrites them, and the decoder clears what is left at the end.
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
  for (std::uint32_t c = 0; c < clear; ++c) table[c] = {&kAllBytes[c & 255], 1};
  table[clear] = table[end] = {nullptr, 0};

  CodeReader reader(data);
  std::uint8_t* const base = out.data();
  const std::size_t size = out.size();
  std::size_t p = 0;  // next byte to write
  std::size_t nextRowEnd = rowLength;
  auto rowCheck = [&] {
    if (p >= nextRowEnd) {
      const std::size_t rowsDone = std::min(p, size) / rowLength;
      nextRowEnd = (rowsDone + 1) * rowLength;
      if (onRow) onRow(rowsDone);
    }
  };

  std::uint32_t code = 0;
  while (p < size) {
    // Cleared state: further clear codes are skipped, an end code is an error, and a code
    // that names no literal is taken as 0.
    int width = codeSize + 1;
    std::uint32_t mask = (1u << width) - 1;
    std::uint32_t nextFree = clear + 2;
    do {
      if (!reader.Next(width, mask, code)) goto done;
    } while (code == clear);
    if (code == end) throw Exception("Bad code");
    base[p] = code < clear ? static_cast<std::uint8_t>(code) : 0;
    std::uint8_t* previous = base + p;
    std::uint32_t previousLen = 1;
    ++p;
    rowCheck();

    for (;;) {
      if (p >= size || !reader.Next(width, mask, code)) goto done;
      const std::size_t room = size - p;
      std::uint32_t len;
      if (code < nextFree) {
        const Entry e = table[code];
        if (e.len == 0) {
          if (code == clear) break;  // to the cleared state
          goto done;                 // end code
        }
        len = e.len;
        CopyString(base + p, e.src, len, room);
      } else if (code == nextFree) {
        // The string is not in the table yet: the previous one plus its own first byte.
        len = previousLen + 1;
        CopyString(base + p, previous, previousLen, room);
        if (previousLen < room) base[p + previousLen] = *previous;
      } else {
        throw Exception("Bad code");
      }
      if (nextFree < kTableSize) {
        table[nextFree] = {previous, previousLen + 1};
        ++nextFree;
        if (nextFree == mask + 1 && width < kMaxCodeWidth) {
          ++width;
          mask = (1u << width) - 1;
        }
      }
      previous = base + p;
      previousLen = len;
      p += len;
      rowCheck();
    }
  }
done:
  p = std::min(p, size);
  std::memset(base + p, 0, std::min<std::size_t>(8, size - p));
  return p;
}

}  // namespace quillo
