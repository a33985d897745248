// GIF files for timing and fuzzing, and a whole-process decoder to time beside other programs.
//
//   gif_files photo OUT [--interlaced]   the 4000 x 3000 256-colour picture of gif_bench
//   gif_files decode IN [--rgb]           reads IN into an 8-bit bitmap (--rgb: then 24 bits)
//   gif_files seeds DIR                   small files with every feature, for the fuzz corpus
//
// For example:
//   build/bench/gif_files photo /tmp/photo.gif
//   hyperfine 'build/bench/gif_files decode /tmp/photo.gif --rgb'
//             'gif2rgb -o /dev/null /tmp/photo.gif'

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "pictures/GifRead.h"
#include "platform/Exception.h"
#include "tests/support/GifWriter.h"

namespace quillo {
namespace {

using test::Bytes;
using test::GifFileSpec;
using test::GifImage;

// Opens with truncation and checks the stream only after writing, so a file that cannot be opened
// and a failed write both end in the same Exception naming the path.
void Save(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) throw Exception("Cannot write " + path);
}

// Folds each photo-like index into the range 0 to colors - 1, so every pixel fits a table of that
// many entries; for example, index 13 with colors 4 becomes 1. colors must not be zero.
GifImage Image(int width, int height, std::uint32_t seed, int colors) {
  GifImage image;
  image.width = width;
  image.height = height;
  image.pixels = test::PhotoLikeIndices(width, height, seed);
  for (auto& p : image.pixels) p = static_cast<std::uint8_t>(p % colors);
  return image;
}

// Builds the same picture as gif_bench: a 256-entry global table, seed 7, 4000 x 3000. Only the
// interlaced flag changes the bytes written.
int Photo(const std::string& path, bool interlaced) {
  GifFileSpec spec;
  spec.globalTable = test::TestPalette(256);
  spec.images.push_back(Image(4000, 3000, 7, 256));
  spec.images[0].interlaced = interlaced;
  Save(path, test::WriteGif(spec));
  return 0;
}

// Either path prints the result's width, height and bits per pixel, so the work cannot be skipped
// and the timing is comparable to other decoders.
int Decode(const std::string& path, bool rgb) {
  TGifFile gif;
  gif.ReadGifFile(path);
  const Bitmap picture = gif.FirstImageToBitmap();
  if (!rgb) {
    std::printf("%dx%d %d\n", picture.Width(), picture.Height(), picture.BitsPerPixel());
    return 0;
  }
  // What gif2rgb hands over: red, green, blue for every pixel.
  Bitmap colors;
  // Each 8-bit index is looked up in the picture's palette and written out as three bytes, red
  // then green then blue; out advances 3 bytes per pixel within the row.
  colors.Reset(picture.Width(), picture.Height(), PixelFormat::pf24bit);
  const auto& palette = picture.Palette();
  for (int y = 0; y < picture.Height(); ++y) {
    const std::uint8_t* in = picture.Row(y);
    std::uint8_t* out = colors.Row(y);
    for (int x = 0; x < picture.Width(); ++x, out += 3) {
      const PaletteEntry e = palette[in[x]];
      out[0] = e.r, out[1] = e.g, out[2] = e.b;
    }
  }
  std::printf("%dx%d %d\n", colors.Width(), colors.Height(), colors.BitsPerPixel());
  return 0;
}

// Builds every spec first and writes them all at the end, so an exception while building leaves no
// seed files behind.
int Seeds(const std::string& dir) {
  std::vector<std::pair<std::string, GifFileSpec>> files;
  auto add = [&](const std::string& name, GifFileSpec spec) { files.emplace_back(name, spec); };

  GifFileSpec plain;
  plain.globalTable = test::TestPalette(4);
  plain.images.push_back(Image(7, 5, 1, 4));
  add("plain", plain);

  // Starts from plain and replaces its image, giving a 16-entry local table beside plain's 4-entry
  // global one.
  GifFileSpec interlaced = plain;
  interlaced.images[0] = Image(9, 11, 2, 16);
  interlaced.images[0].interlaced = true;
  interlaced.images[0].localTable = test::TestPalette(16);
  add("interlaced-local", interlaced);

  // A version 89a file whose first image carries the looping extension. Two 5 x 5 frames at left
  // offset 1 each get a graphic control block and a comment block. The first of these frames also
  // gets a plain-text block.
  GifFileSpec animated;
  animated.version = "89a";
  animated.globalTable = test::TestPalette(8);
  animated.images.push_back(Image(6, 4, 3, 8));
  animated.images[0].extensions = test::LoopingApplicationExtension();
  for (std::uint32_t i = 0; i < 2; ++i) {
    GifImage frame = Image(5, 5, 4 + i, 8);
    frame.left = 1;
    frame.extensions = test::GraphicControlExtension(int(i), 10, 2);
    const Bytes comment = test::CommentExtension("frame");
    frame.extensions.insert(frame.extensions.end(), comment.begin(), comment.end());
    animated.images.push_back(frame);
  }
  const Bytes text = test::PlainTextExtension("hi");
  animated.images[1].extensions.insert(animated.images[1].extensions.end(), text.begin(),
                                       text.end());
  add("animated", animated);

  // A version 87a file with all 256 colours, where the table is not cleared when full and data
  // blocks hold 100 bytes.
  GifFileSpec fullTable;
  fullTable.version = "87a";
  fullTable.globalTable = test::TestPalette(256);
  fullTable.images.push_back(Image(90, 60, 5, 256));
  fullTable.images[0].lzw.clearWhenFull = false;
  fullTable.images[0].blockSize = 100;
  add("full-table", fullTable);

  // Uses 2 colours, no global table and an irregular pattern of clear codes with no end code.
  GifFileSpec clears = plain;
  clears.images[0] = Image(20, 6, 6, 2);
  clears.images[0].lzw = {
      .startWithClear = false, .extraClearsAtStart = 2, .clearEvery = 7, .endCode = false};
  clears.globalTable.clear();
  add("clears-no-table", clears);

  for (const auto& [name, spec] : files) Save(dir + "/" + name + ".gif", test::WriteGif(spec));
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: gif_files photo OUT [--interlaced] | decode IN [--rgb] | seeds DIR\n");
  return 2;
}

}  // namespace
}  // namespace quillo

// Any third argument sets the flag, whatever its text. Seeds ignores it. Exceptions return 1, and
// an unknown command falls through to Usage and returns 2.
int main(int argc, char** argv) {
  if (argc < 3) return quillo::Usage();
  const std::string command = argv[1], path = argv[2];
  const bool flag = argc > 3;
  try {
    if (command == "photo") return quillo::Photo(path, flag);
    if (command == "decode") return quillo::Decode(path, flag);
    if (command == "seeds") return quillo::Seeds(path);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return quillo::Usage();
}
