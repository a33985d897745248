/*
 * Allocates the GIF reader's zero-filled byte blocks and row matrices and checks each 1-based
 * index. A bad index throws EIndexOutOfBounds, and a block that cannot be allocated, or whose size
 * overflows, throws ENotEnoughMemory.
 */
#include "pictures/GifArrays.h"

#include <cstring>
#include <limits>
#include <string>

namespace quillo {

EIndexOutOfBounds::EIndexOutOfBounds() : Exception("Dynamic array index out of bounds") {}

ENotEnoughMemory::ENotEnoughMemory(std::size_t requested)
    : Exception(
          "error in TBigByteArray.create: Not enough contiguous memory available\n\r"
          " requested memory block: " +
          std::to_string(requested) + " bytes") {}

TBigByteArray::TBigByteArray(std::size_t size) : size_(size) {
  // One byte at least, so that an empty block still has a valid address.
  data_.reset(static_cast<std::uint8_t*>(std::calloc(size == 0 ? 1 : size, 1)));
  if (!data_) throw ENotEnoughMemory(size);
}

// Index 1 is data_[0] and index size_ is the last byte; 0 and anything past size_ throw.
std::uint8_t TBigByteArray::Item(std::size_t index) const {
  if (index < 1 || index > size_) throw EIndexOutOfBounds();
  return data_[index - 1];
}

void TBigByteArray::SetItem(std::size_t index, std::uint8_t value) {
  if (index < 1 || index > size_) throw EIndexOutOfBounds();
  data_[index - 1] = value;
}

namespace {

// Guards the columns x rows product before the block is allocated: an overflow throws
// ENotEnoughMemory with the largest size_t as the request, and a zero factor gives 0.
std::size_t CheckedProduct(std::size_t a, std::size_t b) {
  if (b != 0 && a > std::numeric_limits<std::size_t>::max() / b) {
    throw ENotEnoughMemory(std::numeric_limits<std::size_t>::max());
  }
  return a * b;
}

}  // namespace

TByteArray2D::TByteArray2D(std::size_t columns, std::size_t rows)
    : columns_(columns), rows_(rows), bytes_(CheckedProduct(columns, rows)) {}

void TByteArray2D::CheckRow(std::size_t index) const {
  if (index < 1 || index > rows_) throw EIndexOutOfBounds();
}

// RowBytes counts from 0, so row 2 of a 3-column matrix is a copy of Data() + 3 .. + 5.
TBigByteArray TByteArray2D::GetRow(std::size_t index) const {
  CheckRow(index);
  TBigByteArray row(columns_);
  if (columns_ > 0) std::memcpy(row.Data(), RowBytes(index - 1), columns_);
  return row;
}

void TByteArray2D::SetRow(std::size_t index, const TBigByteArray& row) {
  CheckRow(index);
  // A length mismatch throws before any byte is copied.
  if (row.Size() != columns_) {
    throw Exception("Row doesn't have equal number of elements as Matrix row");
  }
  if (columns_ > 0) std::memcpy(RowBytes(index - 1), row.Data(), columns_);
}

}  // namespace quillo
