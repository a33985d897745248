#pragma once
// Fields of one metafile record, read through bounds checks. A field that does not lie wholly
// inside the record reads as zero and marks the reader bad, so a player can read a record's
// fixed part first and then ask Ok() once, before it draws anything.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>

namespace quillo::metafile {

class RecordReader {
 public:
  explicit RecordReader(std::span<const std::uint8_t> record) : bytes_(record) {}

  std::size_t Size() const { return bytes_.size(); }
  bool Ok() const { return ok_; }
  // True when count items of itemSize bytes starting at offset lie inside the record; all
  // arithmetic in 64 bits, so no count can wrap around.
  bool Fits(std::uint64_t offset, std::uint64_t count, std::uint64_t itemSize) const {
    if (offset > bytes_.size()) return false;
    if (itemSize != 0 && count > (bytes_.size() - offset) / itemSize) return false;
    return true;
  }
  std::span<const std::uint8_t> Bytes(std::uint64_t offset, std::uint64_t count) {
    if (!Fits(offset, count, 1)) {
      ok_ = false;
      return {};
    }
    return bytes_.subspan(offset, count);
  }
  std::span<const std::uint8_t> Rest(std::uint64_t offset) const {
    return offset >= bytes_.size() ? std::span<const std::uint8_t>() : bytes_.subspan(offset);
  }

  std::uint8_t U8(std::uint64_t at) { return static_cast<std::uint8_t>(Load(at, 1)); }
  std::uint16_t U16(std::uint64_t at) { return static_cast<std::uint16_t>(Load(at, 2)); }
  std::int16_t I16(std::uint64_t at) { return static_cast<std::int16_t>(U16(at)); }
  std::uint32_t U32(std::uint64_t at) { return static_cast<std::uint32_t>(Load(at, 4)); }
  std::int32_t I32(std::uint64_t at) { return static_cast<std::int32_t>(U32(at)); }
  // An IEEE single; NaN and infinities read as 0 and mark the reader bad.
  float F32(std::uint64_t at) {
    const std::uint32_t bits = U32(at);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) {
      ok_ = false;
      return 0;
    }
    return value;
  }

 private:
  std::uint64_t Load(std::uint64_t at, unsigned size) {
    if (!Fits(at, size, 1)) {
      ok_ = false;
      return 0;
    }
    std::uint64_t v = 0;
    for (unsigned i = 0; i < size; ++i) v |= std::uint64_t{bytes_[at + i]} << (8 * i);
    return v;
  }

  std::span<const std::uint8_t> bytes_;
  bool ok_ = true;
};

}  // namespace quillo::metafile
