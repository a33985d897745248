#pragma once
// Byte blocks of the GIF reader: a fixed-size block addressed from 1 and a matrix of rows
// built on it, each with the reader's own errors for a block that cannot be had and for an
// index outside the block.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/Exception.h"

namespace quillo {

// Raised by an index outside 1..size of a block or 1..rows of a matrix.
class EIndexOutOfBounds : public Exception {
 public:
  EIndexOutOfBounds();
};

// Raised when a block of the requested size cannot be allocated.
class ENotEnoughMemory : public Exception {
 public:
  explicit ENotEnoughMemory(std::size_t requested);
};

// A block of bytes of a fixed size, all zero after creation. Items are addressed from 1;
// Data() gives the bytes from 0 for loops that have checked their range once.
class TBigByteArray {
 public:
  explicit TBigByteArray(std::size_t size);

  std::size_t Size() const { return size_; }
  std::uint8_t Item(std::size_t index) const;
  void SetItem(std::size_t index, std::uint8_t value);

  std::uint8_t* Data() { return data_.get(); }
  const std::uint8_t* Data() const { return data_.get(); }

 private:
  struct Free {
    void operator()(std::uint8_t* p) const { std::free(p); }
  };
  // calloc: fresh zero pages from the system cost nothing until they are written.
  std::unique_ptr<std::uint8_t[], Free> data_;
  std::size_t size_ = 0;
};

// Columns x rows bytes in one block, row after row. Rows are addressed from 1.
class TByteArray2D {
 public:
  TByteArray2D(std::size_t columns, std::size_t rows);

  std::size_t RowLength() const { return columns_; }
  std::size_t RowCount() const { return rows_; }

  // A copy of one row.
  TBigByteArray GetRow(std::size_t index) const;
  // Copies a row in; it must be as long as the matrix's rows.
  void SetRow(std::size_t index, const TBigByteArray& row);

  std::uint8_t* Data() { return bytes_.Data(); }
  const std::uint8_t* Data() const { return bytes_.Data(); }
  // Row y counted from 0, unchecked.
  std::uint8_t* RowBytes(std::size_t y) { return bytes_.Data() + y * columns_; }
  const std::uint8_t* RowBytes(std::size_t y) const { return bytes_.Data() + y * columns_; }

 private:
  void CheckRow(std::size_t index) const;

  std::size_t columns_;
  std::size_t rows_;
  TBigByteArray bytes_;
};

}  // namespace quillo
