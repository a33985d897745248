#pragma once
// Metafiles written record by record, for tests and benchmarks: an EMF writer and a WMF
// writer that take any record as bytes, with helpers for the records the tests use most.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/Pictures.h"

namespace quillo::test {

// EMF record types and constants used by the tests (values of the Windows headers).
namespace emr {
inline constexpr std::uint32_t kPolygon = 3, kPolyline = 4, kSetWindowExt = 9, kSetWindowOrg = 10,
                               kSetViewportExt = 11, kSetViewportOrg = 12, kSetMapMode = 17,
                               kSetBkMode = 18, kSetPolyFillMode = 19, kSetTextAlign = 22,
                               kSetTextColor = 24, kMoveTo = 27, kIntersectClipRect = 30,
                               kSaveDC = 33, kRestoreDC = 34, kSetWorldTransform = 35,
                               kSelectObject = 37, kCreatePen = 38, kCreateBrush = 39,
                               kEllipse = 42, kRectangle = 43, kLineTo = 54, kComment = 70,
                               kStretchDIBits = 81, kExtCreateFont = 82, kExtTextOutA = 83,
                               kExtTextOutW = 84, kExtCreatePen = 95;
}

// Which rows of a bitmap EmfWriter::StretchDib copies, and how it stores them.
struct DibSource {
  int srcY = 0, srcHeight = -1;
  bool topDown = false;
};

class EmfWriter {
 public:
  // A picture of width x height pixels: bounds in pixels, frame in hundredths of a
  // millimetre at 96 pixels per inch, a 96-dpi reference device.
  EmfWriter(int width, int height, int handles = 16);

  // Any record: type, size, then the payload padded to four bytes.
  EmfWriter& Record(std::uint32_t type, const Bytes& payload);
  EmfWriter& Record(std::uint32_t type, std::initializer_list<std::int32_t> values);

  EmfWriter& Rectangle(int l, int t, int r, int b) { return Record(emr::kRectangle, {l, t, r, b}); }
  EmfWriter& Ellipse(int l, int t, int r, int b) { return Record(emr::kEllipse, {l, t, r, b}); }
  EmfWriter& Select(std::uint32_t handle) {
    return Record(emr::kSelectObject, {static_cast<std::int32_t>(handle)});
  }
  EmfWriter& CreatePen(int handle, int style, int width, std::uint32_t color);
  EmfWriter& ExtCreatePen(int handle, int style, int width, std::uint32_t color);
  EmfWriter& CreateBrush(int handle, int style, std::uint32_t color, int hatch = 0);
  EmfWriter& CreateFont(int handle, int height, int charset, const std::u16string& face);
  EmfWriter& Polygon(const std::vector<std::pair<int, int>>& points);
  EmfWriter& TextA(int x, int y, const std::string& bytes);
  EmfWriter& TextW(int x, int y, const std::u16string& text);
  // A 24-bit bitmap, rows given top to bottom, stretched into the destination. The source
  // rectangle is the whole bitmap unless rows [srcY, srcY + srcHeight) are given (counted as
  // the record counts them); topDown stores the rows top to bottom (a negative height).
  EmfWriter& StretchDib(int x, int y, int w, int h, int bitmapWidth, int bitmapHeight,
                        const std::vector<std::uint32_t>& colorsTopDown, DibSource source = {});

  // The file: header (with the final size and record count), the records, EMR_EOF.
  std::vector<std::uint8_t> Finish() const;
  // The records written so far, without header or end, for files built by hand.
  std::size_t RecordBytes() const { return records_.Size(); }

 private:
  int width_, height_, handles_;
  Bytes records_;
  std::uint32_t count_ = 0;
};

class WmfWriter {
 public:
  // Placeable: the header's box in units of unitsPerInch. Plain: no placeable header.
  static WmfWriter Placeable(int left, int top, int right, int bottom, int unitsPerInch);
  static WmfWriter Plain();

  // Any record: size in words, function, then the parameters (16-bit words).
  WmfWriter& Record(std::uint16_t function, const Bytes& params);
  WmfWriter& Words(std::uint16_t function, std::initializer_list<int> words);

  WmfWriter& SetWindowOrg(int x, int y) { return Words(0x020B, {y, x}); }
  WmfWriter& SetWindowExt(int x, int y) { return Words(0x020C, {y, x}); }
  WmfWriter& SetMapMode(int mode) { return Words(0x0103, {mode}); }
  WmfWriter& Rectangle(int l, int t, int r, int b) { return Words(0x041B, {b, r, t, l}); }
  WmfWriter& CreateBrush(int style, std::uint32_t color, int hatch = 0);
  WmfWriter& CreatePen(int style, int width, std::uint32_t color);
  WmfWriter& CreateFont(int height, int charset, const std::string& faceBytes);
  WmfWriter& Select(int index) { return Words(0x012D, {index}); }
  WmfWriter& TextOut(int x, int y, const std::string& bytes);

  std::vector<std::uint8_t> Finish(int objects = 16) const;

 private:
  bool placeable_ = false;
  int box_[4] = {0, 0, 0, 0};
  int unitsPerInch_ = 1440;
  Bytes records_;
  std::uint32_t largest_ = 3;
};

}  // namespace quillo::test
