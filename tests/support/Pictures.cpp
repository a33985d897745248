/*
 * Builds byte fixtures for picture-file tests, then compares and renders decoded bitmaps. Bytes
 * collects little-endian fields in one vector through chained calls that each return the same
 * object, and PutU32 patches a field that was already written. RgbaAt reads a pixel's colour
 * through Bitmap::Pixel and, for pf32bit, its alpha straight from the row. PictureDifference and
 * Grid both read pixels through RgbaAt. EncodePng hands libpng the bitmap's own row pointers and
 * gathers the file through a write callback into a vector.
 */
#include "tests/support/Pictures.h"

#include <png.h>

#include <sstream>
#include <stdexcept>

namespace quillo::test {

// The cast keeps only the low 8 bits, so U8(0x1234) appends 0x34 and U8(-1) appends 0xFF.
Bytes& Bytes::U8(int v) {
  data_.push_back(static_cast<std::uint8_t>(v));
  return *this;
}

// Low byte first, so U16(0x0102) appends 02 01; bits above the lowest 16 are dropped.
Bytes& Bytes::U16(int v) {
  return U8(v).U8(v >> 8);
}

// Little-endian: U32(0x01020304) appends 04 03 02 01.
Bytes& Bytes::U32(std::uint32_t v) {
  return U8(static_cast<int>(v))
      .U8(static_cast<int>(v >> 8))
      .U8(static_cast<int>(v >> 16))
      .U8(static_cast<int>(v >> 24));
}

Bytes& Bytes::Raw(std::initializer_list<int> bytes) {
  for (int b : bytes) U8(b);
  return *this;
}

Bytes& Bytes::Append(const Bytes& other) {
  return Append(other.Span());
}

Bytes& Bytes::Append(std::span<const std::uint8_t> bytes) {
  data_.insert(data_.end(), bytes.begin(), bytes.end());
  return *this;
}

Bytes& Bytes::Zeros(std::size_t n) {
  data_.resize(data_.size() + n, 0);
  return *this;
}

Bytes& Bytes::PutU32(std::size_t at, std::uint32_t v) {
  // Uses the same byte order as U32. at() throws std::out_of_range unless the bytes already exist,
  // so the field must be written first, for example with U32(0) or Zeros(4).
  for (int i = 0; i < 4; ++i) data_.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
  return *this;
}

Bytes& Bytes::Truncate(std::size_t size) {
  // Shrinking cuts bytes off the end, and growing pads with zeros.
  data_.resize(size);
  return *this;
}

std::span<const std::uint8_t> AsBytes(const std::string& s) {
  // A view into the string's own buffer, usable only while s lives unchanged.
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

Rgba RgbaAt(const Bitmap& b, int x, int y) {
  const TColor c = b.Pixel(x, y);
  // A pf32bit row holds four bytes per pixel with alpha last, so pixel x = 2 reads byte 11; every
  // other format counts as opaque.
  const std::uint8_t a =
      b.Format() == PixelFormat::pf32bit ? b.Row(y)[4 * static_cast<std::size_t>(x) + 3] : 255;
  return {RedOf(c), GreenOf(c), BlueOf(c), a};
}

namespace {
bool Near(Rgba a, Rgba b, int tolerance) {
  // Passes when the gap is within tolerance either way: with tolerance 2, 100 against 102 passes
  // and 100 against 103 fails.
  auto near = [&](int x, int y) { return x - y <= tolerance && y - x <= tolerance; };
  return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b) && near(a.a, b.a);
}
}  // namespace

std::string PictureDifference(const Bitmap& got, const Bitmap& want, int tolerance) {
  std::ostringstream out;
  // A size mismatch is reported on its own, because pixel coordinates would not line up.
  if (got.Width() != want.Width() || got.Height() != want.Height()) {
    out << "size " << got.Width() << " x " << got.Height() << ", expected " << want.Width() << " x "
        << want.Height();
    return out.str();
  }
  int differing = 0;
  for (int y = 0; y < got.Height(); ++y) {
    for (int x = 0; x < got.Width(); ++x) {
      const Rgba g = RgbaAt(got, x, y);
      const Rgba w = RgbaAt(want, x, y);
      if (Near(g, w, tolerance) || (g.a == 0 && w.a == 0)) continue;
      // The post-increment compares the old count, so only the first differing pixel in row order
      // is described; later ones are only counted.
      if (differing++ == 0) {
        out << "pixel (" << x << ", " << y << ") is rgba(" << int(g.r) << ", " << int(g.g) << ", "
            << int(g.b) << ", " << int(g.a) << "), expected rgba(" << int(w.r) << ", " << int(w.g)
            << ", " << int(w.b) << ", " << int(w.a) << ")";
      }
    }
  }
  // No difference gives an empty string, and a single difference gives only its pixel description.
  if (differing > 1) out << "; " << differing << " pixels differ";
  return out.str();
}

namespace {
void AppendToVector(png_structp png, png_bytep data, std::size_t length) {
  // The io pointer is the vector that WritePng registered with png_set_write_fn.
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// libpng reports errors by longjmp: this function holds no object with a destructor.
bool WritePng(png_structp png, png_infop info, const Bitmap* picture, bool interlaced,
              std::vector<std::uint8_t>* out, png_bytepp rows) {
  // setjmp returns a second time, nonzero, when libpng jumps back on an error; returning false
  // lets the caller destroy the structs and throw.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, AppendToVector, nullptr);
  // Bit depth 8; pf32bit rows go out as RGBA and pf24bit rows as RGB.
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture->Width()),
               static_cast<png_uint_32>(picture->Height()), 8,
               picture->Format() == PixelFormat::pf32bit ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}
}  // namespace

std::vector<std::uint8_t> PngHeaderClaiming(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> bytes{0x89, 'P', 'N', 'G',  '\r', '\n', 0x1a, '\n',
                                  0,    0,   0,   0x0d, 'I',  'H',  'D',  'R'};
  // Big-endian, unlike Bytes: a width of 0x00000102 adds 00 00 01 02.
  for (const std::uint32_t v : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8)
      bytes.push_back(static_cast<std::uint8_t>(v >> shift));
  }
  // 8-bit RGB, then a CRC nobody checks first.
  bytes.insert(bytes.end(), {8, 2, 0, 0, 0, 0, 0, 0, 0});
  return bytes;
}

std::vector<std::uint8_t> EncodePng(const Bitmap& picture, bool interlaced) {
  // Checked before libpng allocates anything, so this throw has nothing to free.
  if (picture.Format() != PixelFormat::pf32bit && picture.Format() != PixelFormat::pf24bit) {
    throw std::invalid_argument("EncodePng takes pf24bit or pf32bit pictures");
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows;
  // libpng's row pointer type is not const, hence the cast; there is one pointer per row, Height()
  // in all.
  for (int y = 0; y < picture.Height(); ++y) rows.push_back(const_cast<png_bytep>(picture.Row(y)));
  std::vector<std::uint8_t> out;
  const bool written = WritePng(png, info, &picture, interlaced, &out, rows.data());
  // Destroyed on both the success and the failure path, before any throw.
  png_destroy_write_struct(&png, &info);
  if (!written) throw std::runtime_error("libpng could not write the test picture");
  return out;
}

// Each pixel becomes '_' when fully transparent, else the legend character of a matching colour,
// else '?'. Colours past the legend's length are ignored: with legend "rb" and colors {red, blue,
// green}, a green pixel gives '?'.
std::vector<std::string> Grid(const Bitmap& b, const std::string& legend,
                              const std::vector<TColor>& colors) {
  std::vector<std::string> rows;
  for (int y = 0; y < b.Height(); ++y) {
    std::string row;
    for (int x = 0; x < b.Width(); ++x) {
      char c = '?';
      if (RgbaAt(b, x, y).a == 0) {
        row += '_';
        continue;
      }
      for (std::size_t i = 0; i < colors.size() && i < legend.size(); ++i) {
        // Compares TColor only, and a later duplicate colour overrides an earlier one.
        if (b.Pixel(x, y) == colors[i]) c = legend[i];
      }
      row += c;
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace quillo::test
