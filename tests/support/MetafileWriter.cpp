/*
 * Builds EMF and WMF files in memory for tests. EmfWriter appends each record to records_ and
 * counts it. Finish puts a header in front giving the total size and a record count that includes
 * the header and the end record, and appends the end record, building a new file on each call.
 * WmfWriter also collects records and keeps the largest record size in words for its header,
 * optionally behind a placeable header with a checksum. Record accepts any payload, so tests can
 * write records the helpers do not cover.
 */
#include "tests/support/MetafileWriter.h"

#include <algorithm>
#include <cmath>

namespace quillo::test {
namespace {

constexpr int kDevicePixels = 960;
constexpr int kDeviceMm = 254;  // 960 pixels on 254 mm: 96 pixels per inch

// At 96 px and 2540 hundredths of a mm per inch, 96 px is 2540 and 100 px is 2645.8, which rounds
// to 2646.
int HundredthsMm(int pixels) {
  return static_cast<int>(std::lround(pixels * 2540.0 / 96));
}

// Appends zero bytes until the size is a multiple of four.
void PadTo4(Bytes& b) {
  while (b.Size() % 4 != 0) b.U8(0);
}

}  // namespace

EmfWriter::EmfWriter(int width, int height, int handles)
    : width_(width), height_(height), handles_(handles) {}

// The size counts the 8 bytes of type and size plus the padded payload; a 3-byte payload pads to 4
// for a size of 12. count_ feeds the header's record count.
EmfWriter& EmfWriter::Record(std::uint32_t type, const Bytes& payload) {
  Bytes body = payload;
  PadTo4(body);
  records_.U32(type).U32(static_cast<std::uint32_t>(8 + body.Size())).Append(body);
  ++count_;
  return *this;
}

// Each value takes one 32-bit field, so a rectangle's payload is 16 bytes and its record is 24.
EmfWriter& EmfWriter::Record(std::uint32_t type, std::initializer_list<std::int32_t> values) {
  Bytes payload;
  for (std::int32_t v : values) payload.U32(static_cast<std::uint32_t>(v));
  return Record(type, payload);
}

EmfWriter& EmfWriter::CreatePen(int handle, int style, int width, std::uint32_t color) {
  return Record(emr::kCreatePen, Bytes().U32(handle).U32(style).U32(width).U32(0).U32(color));
}

EmfWriter& EmfWriter::ExtCreatePen(int handle, int style, int width, std::uint32_t color) {
  // No bitmap; a solid brush of the colour; no style entries.
  return Record(emr::kExtCreatePen, Bytes()
                                        .U32(handle)
                                        .U32(0)
                                        .U32(0)
                                        .U32(0)
                                        .U32(0)
                                        .U32(style)
                                        .U32(width)
                                        .U32(0)
                                        .U32(color)
                                        .U32(0)
                                        .U32(0));
}

EmfWriter& EmfWriter::CreateBrush(int handle, int style, std::uint32_t color, int hatch) {
  return Record(emr::kCreateBrush, Bytes().U32(handle).U32(style).U32(color).U32(hatch));
}

EmfWriter& EmfWriter::CreateFont(int handle, int height, int charset, const std::u16string& face) {
  Bytes b;
  b.U32(handle).U32(static_cast<std::uint32_t>(height)).U32(0).U32(0).U32(0).U32(400);
  b.U8(0).U8(0).U8(0).U8(charset).U8(0).U8(0).U8(0).U8(0);
  // Writes the face as exactly 32 UTF-16 units, padded with zeros or cut short; a face of 32 units
  // or more has no terminating zero.
  for (std::size_t i = 0; i < 32; ++i) b.U16(i < face.size() ? face[i] : 0);
  return Record(emr::kExtCreateFont, b);
}

EmfWriter& EmfWriter::Polygon(const std::vector<std::pair<int, int>>& points) {
  Bytes b;
  // Four zero fields, then the point count, then each point as two 32-bit fields.
  b.U32(0).U32(0).U32(0).U32(0).U32(static_cast<std::uint32_t>(points.size()));
  for (auto [x, y] : points)
    b.U32(static_cast<std::uint32_t>(x)).U32(static_cast<std::uint32_t>(y));
  return Record(emr::kPolygon, b);
}

namespace {

// EMR_EXTTEXTOUTA/W: no bounds, graphics mode 1, scales 0, then the text at offset 76 and no
// dx array.
Bytes TextRecord(int x, int y, std::uint32_t count, const Bytes& text) {
  // The 68 bytes up to the text, plus the 8-byte record header, put the text at offset 76 from the
  // record start.
  Bytes b;
  b.U32(0).U32(0).U32(0).U32(0).U32(1).U32(0).U32(0);
  b.U32(static_cast<std::uint32_t>(x)).U32(static_cast<std::uint32_t>(y)).U32(count);
  b.U32(76).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0);
  b.Append(text);
  return b;
}

}  // namespace

EmfWriter& EmfWriter::TextA(int x, int y, const std::string& bytes) {
  Bytes text;
  // Writes one byte per char, and the count is in bytes; Record pads the text to four.
  for (char c : bytes) text.U8(static_cast<std::uint8_t>(c));
  return Record(emr::kExtTextOutA,
                TextRecord(x, y, static_cast<std::uint32_t>(bytes.size()), text));
}

EmfWriter& EmfWriter::TextW(int x, int y, const std::u16string& s) {
  Bytes text;
  // Writes UTF-16 units, and the count is in units.
  for (char16_t c : s) text.U16(c);
  return Record(emr::kExtTextOutW, TextRecord(x, y, static_cast<std::uint32_t>(s.size()), text));
}

EmfWriter& EmfWriter::StretchDib(int x, int y, int w, int h, int bw, int bh,
                                 const std::vector<std::uint32_t>& colors, DibSource source) {
  // A row is 3 bytes per pixel rounded up to a multiple of four: a width of 5 gives 15 bytes,
  // stored as 16.
  const std::uint32_t stride = static_cast<std::uint32_t>((bw * 3 + 3) / 4 * 4);
  Bytes bits;
  for (int i = 0; i < bh; ++i) {
    // Without topDown the bottom row goes first, so input given top to bottom matches the height
    // sign written below.
    const int row = source.topDown ? i : bh - 1 - i;
    for (int col = 0; col < bw; ++col) {
      const std::uint32_t c = colors[static_cast<std::size_t>(row * bw + col)];
      // Writes bits 16 to 23 of each colour first, then bits 8 to 15, then bits 0 to 7.
      bits.U8(c >> 16 & 0xFF).U8(c >> 8 & 0xFF).U8(c & 0xFF);
    }
    for (std::uint32_t k = static_cast<std::uint32_t>(bw) * 3; k < stride; ++k) bits.U8(0);
  }
  Bytes b;
  b.U32(0).U32(0).U32(0).U32(0);  // bounds
  // A srcHeight of -1 means the whole bitmap height.
  const int srcHeight = source.srcHeight < 0 ? bh : source.srcHeight;
  b.U32(x).U32(y).U32(0).U32(source.srcY).U32(bw).U32(srcHeight);           // dest, src
  // 72 bytes of fixed fields plus the 8-byte header put the 40-byte bitmap header at 80 and the
  // bits at 80 + 40 = 120.
  b.U32(80).U32(40).U32(120).U32(static_cast<std::uint32_t>(bits.Size()));  // bmi, bits
  b.U32(0).U32(0x00CC0020).U32(w).U32(h);                                   // usage, rop, dest size
  // A negative height marks rows stored top to bottom.
  b.U32(40)
      .U32(bw)
      .U32(static_cast<std::uint32_t>(source.topDown ? -bh : bh))
      .U16(1)
      .U16(24)
      .U32(0)
      .U32(0)
      .U32(0)
      .U32(0)
      .U32(0)
      .U32(0);
  b.Append(bits);
  return Record(emr::kStretchDIBits, b);
}

std::vector<std::uint8_t> EmfWriter::Finish() const {
  Bytes file;
  const std::uint32_t headerSize = 108;
  Bytes eof;
  eof.U32(14).U32(20).U32(0).U32(16).U32(20);
  // The header is 108 bytes and the end record is 5 fields, 20 bytes. The count adds 2 for the
  // header and the end record.
  const std::uint32_t total = headerSize + static_cast<std::uint32_t>(records_.Size() + eof.Size());
  file.U32(1).U32(headerSize);
  // The bounds are inclusive: a width of 100 gives 0 to 99.
  file.U32(0).U32(0).U32(width_ - 1).U32(height_ - 1);                      // bounds
  file.U32(0).U32(0).U32(HundredthsMm(width_)).U32(HundredthsMm(height_));  // frame
  file.U32(0x464D4520).U32(0x10000).U32(total).U32(count_ + 2);
  file.U16(handles_).U16(0).U32(0).U32(0).U32(0);
  file.U32(kDevicePixels).U32(kDevicePixels).U32(kDeviceMm).U32(kDeviceMm);
  // The last two fields repeat the device size in mm, times 1000.
  file.U32(0).U32(0).U32(0).U32(kDeviceMm * 1000).U32(kDeviceMm * 1000);
  file.Append(records_).Append(eof);
  return file.Vector();
}

// Stores the box and units for Finish; records are added later.
WmfWriter WmfWriter::Placeable(int left, int top, int right, int bottom, int unitsPerInch) {
  WmfWriter w;
  w.placeable_ = true;
  w.box_[0] = left;
  w.box_[1] = top;
  w.box_[2] = right;
  w.box_[3] = bottom;
  w.unitsPerInch_ = unitsPerInch;
  return w;
}

WmfWriter WmfWriter::Plain() {
  return WmfWriter();
}

// The size in 16-bit words is 3 for the size and function fields plus the parameters padded to
// even length; 5 bytes of parameters pad to 6, giving 6 words.
WmfWriter& WmfWriter::Record(std::uint16_t function, const Bytes& params) {
  Bytes body = params;
  if (body.Size() % 2 != 0) body.U8(0);
  const std::uint32_t words = static_cast<std::uint32_t>(3 + body.Size() / 2);
  records_.U32(words).U16(function).Append(body);
  largest_ = std::max(largest_, words);
  return *this;
}

WmfWriter& WmfWriter::Words(std::uint16_t function, std::initializer_list<int> words) {
  Bytes params;
  // Keeps the low 16 bits of each value, so -1 becomes 0xFFFF.
  for (int w : words) params.U16(w & 0xFFFF);
  return Record(function, params);
}

WmfWriter& WmfWriter::CreateBrush(int style, std::uint32_t color, int hatch) {
  return Record(0x02FC, Bytes().U16(style).U32(color).U16(hatch));
}

WmfWriter& WmfWriter::CreatePen(int style, int width, std::uint32_t color) {
  return Record(0x02FA, Bytes().U16(style).U16(width).U16(0).U32(color));
}

WmfWriter& WmfWriter::CreateFont(int height, int charset, const std::string& face) {
  Bytes b;
  b.U16(height & 0xFFFF).U16(0).U16(0).U16(0).U16(400);
  b.U8(0).U8(0).U8(0).U8(charset).U8(0).U8(0).U8(0).U8(0);
  // Writes the face bytes and then a zero byte; Record pads the total to even length.
  for (char c : face) b.U8(static_cast<std::uint8_t>(c));
  b.U8(0);
  return Record(0x02FB, b);
}

WmfWriter& WmfWriter::TextOut(int x, int y, const std::string& bytes) {
  Bytes b;
  b.U16(static_cast<int>(bytes.size()));
  for (char c : bytes) b.U8(static_cast<std::uint8_t>(c));
  // Pads the string to even length, then writes y before x.
  if (bytes.size() % 2 != 0) b.U8(0);
  b.U16(y & 0xFFFF).U16(x & 0xFFFF);
  return Record(0x0521, b);
}

std::vector<std::uint8_t> WmfWriter::Finish(int objects) const {
  Bytes file;
  if (placeable_) {
    Bytes head;
    // The placeable head is 20 bytes: 4 for the key, 2 zero, 8 for the box, 2 for the units and 4
    // zero.
    head.U32(0x9AC6CDD7).U16(0);
    for (int v : box_) head.U16(v & 0xFFFF);
    head.U16(unitsPerInch_).U32(0);
    std::uint16_t checksum = 0;
    // The checksum XORs the head's ten 16-bit words, reading each with its low byte first.
    for (std::size_t i = 0; i < head.Size(); i += 2) {
      checksum ^= static_cast<std::uint16_t>(head.Span()[i] | head.Span()[i + 1] << 8);
    }
    file.Append(head).U16(checksum);
  }
  // The size in words is the 9-word header, the records, and the 3-word end record.
  const std::uint32_t words = static_cast<std::uint32_t>(9 + records_.Size() / 2 + 3);
  file.U16(1).U16(9).U16(0x0300).U32(words).U16(objects).U32(largest_).U16(0);
  // The end record is 3 words long with function 0.
  file.Append(records_).U32(3).U16(0);
  return file.Vector();
}

}  // namespace quillo::test
