// Phone photos shown upright: the Exif orientation parser on its own, and JPEG files read
// turned and mirrored as their Exif block says.

#include "pictures/ExifOrientation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "pictures/JpegCodec.h"
#include "pictures/PictureFile.h"
#include "platform/FileBytes.h"
#include "tests/support/TempDir.h"

namespace quillo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// An Exif block (the APP1 contents) in either byte order, with IFD0's entries as given.
struct Entry {
  std::uint16_t tag = 0x0112;
  std::uint16_t type = 3;  // SHORT
  std::uint32_t count = 1;
  std::uint32_t value = 0;  // a SHORT sits in the field's first two bytes
};

class ExifWriter {
 public:
  explicit ExifWriter(bool bigEndian) : big_(bigEndian) {}

  Bytes Block(const std::vector<Entry>& entries, std::uint32_t ifdOffset = 8) const {
    Bytes b = {'E', 'x', 'i', 'f', 0, 0};
    b.push_back(big_ ? 'M' : 'I');
    b.push_back(big_ ? 'M' : 'I');
    U16(b, 42);
    U32(b, ifdOffset);
    U16(b, static_cast<std::uint16_t>(entries.size()));
    for (const Entry& e : entries) {
      U16(b, e.tag);
      U16(b, e.type);
      U32(b, e.count);
      if (e.type == 3) {
        U16(b, static_cast<std::uint16_t>(e.value));
        U16(b, 0);
      } else {
        U32(b, e.value);
      }
    }
    U32(b, 0);  // no further IFD
    return b;
  }

 private:
  void U16(Bytes& b, std::uint16_t v) const {
    b.push_back(static_cast<std::uint8_t>(big_ ? v >> 8 : v));
    b.push_back(static_cast<std::uint8_t>(big_ ? v : v >> 8));
  }
  void U32(Bytes& b, std::uint32_t v) const {
    U16(b, static_cast<std::uint16_t>(big_ ? v >> 16 : v));
    U16(b, static_cast<std::uint16_t>(big_ ? v : v >> 16));
  }
  bool big_;
};

Bytes Cut(Bytes b, std::size_t size) {
  b.resize(size);
  return b;
}

TEST(ExifOrientation, ReadsOnlyAWellFormedSingleShortOfTwoToEight) {
  for (const bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    const ExifWriter w(big);
    const Entry make{0x010F, 2, 6, 100};  // an ASCII tag before it
    const struct {
      const char* name;
      Bytes block;
      int orientation;
    } kCases[] = {
        {"alone", w.Block({{.value = 6}}), 6},
        {"after another tag", w.Block({make, {.value = 8}}), 8},
        {"as stored", w.Block({{.value = 1}}), 1},
        {"value 0", w.Block({{.value = 0}}), 1},
        {"value 9", w.Block({{.value = 9}}), 1},
        {"a LONG", w.Block({{.type = 4, .value = 6}}), 1},
        {"two values", w.Block({{.count = 2, .value = 6}}), 1},
        {"no orientation", w.Block({make}), 1},
        {"shorter than the TIFF header", Cut(w.Block({{.value = 6}}), 6 + 7), 1},
        {"IFD offset past the end", w.Block({{.value = 6}}, 4000), 1},
        {"IFD offset at the last byte", w.Block({{.value = 6}}, 25), 1},
        {"entry count past the end", Cut(w.Block({{.value = 6}}), 6 + 8 + 2 + 11), 1},
        {"not Exif", Bytes{'h', 't', 't', 'p', ':', '/', '/'}, 1},
        {"empty", Bytes{}, 1},
    };
    for (const auto& c : kCases) {
      EXPECT_EQ(ExifOrientation(c.block), c.orientation) << c.name;
    }
  }
  // Neither byte order, or the wrong magic number.
  Bytes odd = ExifWriter(false).Block({{.value = 6}});
  odd[6] = 'X';
  EXPECT_EQ(ExifOrientation(odd), 1);
  odd = ExifWriter(false).Block({{.value = 6}});
  odd[8] = 43;
  EXPECT_EQ(ExifOrientation(odd), 1);
}

// A photo-like picture with every pixel its own, so a pixel in the wrong place shows.
Bitmap Distinct(int width, int height) {
  Bitmap b(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      b.SetPixel(x, y,
                 RGB(static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 5),
                     static_cast<std::uint8_t>(x * y)));
    }
  }
  return b;
}

// A JPEG of the picture with APP1 segments right after the start marker.
Bytes JpegWithApp1(const Bitmap& picture, const std::vector<Bytes>& segments) {
  const Bytes plain = EncodeJpeg(picture, 100);
  Bytes out(plain.begin(), plain.begin() + 2);
  for (const Bytes& s : segments) {
    const std::size_t length = s.size() + 2;
    out.insert(out.end(), {0xFF, 0xE1, static_cast<std::uint8_t>(length >> 8),
                           static_cast<std::uint8_t>(length)});
    out.insert(out.end(), s.begin(), s.end());
  }
  out.insert(out.end(), plain.begin() + 2, plain.end());
  return out;
}

// Where stored pixel (x, y) of a width x height picture shows, done plainly.
Bitmap Upright(const Bitmap& stored, int orientation) {
  const int w = stored.Width(), h = stored.Height();
  const bool turned = orientation >= 5;
  Bitmap out(turned ? h : w, turned ? w : h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int tx = x, ty = y;
      switch (orientation) {
        case 2:
          tx = w - 1 - x;
          break;
        case 3:
          tx = w - 1 - x, ty = h - 1 - y;
          break;
        case 4:
          ty = h - 1 - y;
          break;
        case 5:
          tx = y, ty = x;
          break;
        case 6:
          tx = h - 1 - y, ty = x;
          break;
        case 7:
          tx = h - 1 - y, ty = w - 1 - x;
          break;
        case 8:
          tx = y, ty = w - 1 - x;
          break;
        default:
          break;
      }
      out.SetPixel(tx, ty, stored.Pixel(x, y));
    }
  }
  return out;
}

// A 3 x 2 picture in six grays far apart (colour would blur in the file's half-size chroma),
// read under each orientation, in both byte orders.
TEST(JpegOrientation, EachOfTheEightShowsThePictureUpright) {
  const TColor colors[] = {RGB(0, 0, 0),       RGB(51, 51, 51),    RGB(102, 102, 102),
                           RGB(153, 153, 153), RGB(204, 204, 204), RGB(255, 255, 255)};
  const std::string letters = "ABCDEF";
  Bitmap stored(3, 2);
  for (int i = 0; i < 6; ++i) stored.SetPixel(i % 3, i / 3, colors[i]);
  const std::vector<std::string> expected[] = {
      {},
      {"ABC", "DEF"},
      {"CBA", "FED"},
      {"FED", "CBA"},
      {"DEF", "ABC"},
      {"AD", "BE", "CF"},
      {"DA", "EB", "FC"},
      {"FC", "EB", "DA"},
      {"CF", "BE", "AD"},
  };
  const auto nearest = [&](TColor c) {
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < 6; ++i) {
      const int d = std::abs(RedOf(c) - RedOf(colors[i])) +
                    std::abs(GreenOf(c) - GreenOf(colors[i])) +
                    std::abs(BlueOf(c) - BlueOf(colors[i]));
      if (d < bestDistance) best = i, bestDistance = d;
    }
    return letters[best];
  };
  for (const bool big : {false, true}) {
    for (int orientation = 1; orientation <= 8; ++orientation) {
      SCOPED_TRACE(std::string(big ? "MM " : "II ") + std::to_string(orientation));
      const Bitmap read = ReadJpeg(
          JpegWithApp1(stored, {ExifWriter(big).Block({{.value = std::uint32_t(orientation)}})}));
      std::vector<std::string> rows(read.Height());
      for (int y = 0; y < read.Height(); ++y) {
        for (int x = 0; x < read.Width(); ++x) rows[y] += nearest(read.Pixel(x, y));
      }
      EXPECT_EQ(rows, expected[orientation]);
    }
  }
}

// Every orientation gives exactly the pixels of the picture read as stored, moved to their
// places: one strip of rows, and (700 x 300) two strips, each placed by several threads.
TEST(JpegOrientation, RowsGoToTheirTurnedPlacesExactly) {
  for (const auto& [w, h] : {std::pair{37, 50}, {700, 300}}) {
    const Bitmap stored = Distinct(w, h);
    const Bitmap asStored = ReadJpeg(JpegWithApp1(stored, {}));
    for (int orientation = 2; orientation <= 8; ++orientation) {
      const Bitmap read = ReadJpeg(
          JpegWithApp1(stored, {ExifWriter(true).Block({{.value = std::uint32_t(orientation)}})}));
      EXPECT_EQ(read, Upright(asStored, orientation)) << w << " x " << h << ", " << orientation;
    }
  }
}

// The Exif block may follow XMP's APP1 segment; a damaged block opens the picture as stored,
// without a message, by every path that reads files.
TEST(JpegOrientation, XmpFirstAndDamagedBlocksThroughTheFileLoader) {
  test::TempDir dir;
  const Bitmap stored = Distinct(20, 10);
  const Bytes xmp = [] {
    const std::string text = "http://ns.adobe.com/xap/1.0/" + std::string(1, '\0') + "<x:xmpmeta/>";
    return Bytes(text.begin(), text.end());
  }();
  const ExifWriter w(false);
  WriteFileAtomically(dir / "xmp-first.jpg", JpegWithApp1(stored, {xmp, w.Block({{.value = 6}})}));
  WriteFileAtomically(dir / "damaged.JPG",
                      JpegWithApp1(stored, {Cut(w.Block({{.value = 6}}), 6 + 8 + 2 + 5)}));
  Bitmap picture;
  ASSERT_TRUE(LoadPictureFile(dir / "xmp-first.jpg", picture));
  EXPECT_EQ(picture.Width(), 10);
  EXPECT_EQ(picture.Height(), 20);
  ASSERT_TRUE(LoadPictureFile(dir / "damaged.JPG", picture));
  EXPECT_EQ(picture.Width(), 20);
  EXPECT_EQ(picture.Height(), 10);
}

}  // namespace
}  // namespace quillo
