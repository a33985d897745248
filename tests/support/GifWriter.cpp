/*
 * Builds GIF byte streams for tests. WriteGif writes the header and screen descriptor, then an
 * optional global table, then for each image its extensions, descriptor, local table, code size
 * and LZW data cut into sub-blocks, and finally an optional trailer. EncodeLzw turns indices into
 * codes using a dictionary kept as a flat child table. CodeWriter packs each code at the width a
 * decoder would read it, by tracking the decoder's next free code. PackCodes sends hand-made codes
 * through the same writer, and the extension builders and pixel generators give bytes and indices
 * for a GifFileSpec.
 */
#include "tests/support/GifWriter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <stdexcept>

namespace quillo::test {
namespace {

// GIF codes are at most 12 bits wide, so the table has 4096 entries.
constexpr int kTableSize = 4096;

// Packs codes at the width the decoder will read them with, by following the decoder's table
// growth code by code.
class CodeWriter {
 public:
  // With codeSize 2 the clear code is 4 and the end code is 5; the first free code is 6 and the
  // starting width is 3.
  explicit CodeWriter(int codeSize) : codeSize_(codeSize), clear_(1 << codeSize) { Reset(); }

  // The code is written at the current width before the table grows, because a decoder reads a
  // code before it adds that code's entry.
  void Emit(int code) {
    Put(static_cast<std::uint32_t>(code), width_);
    if (code == clear_) {
      Reset();
      return;
    }
    if (code == clear_ + 1) return;
    // The first code after a clear adds no entry, since a decoder has no previous string then.
    // Each later code adds one until the table holds 4096.
    if (hasPrevious_ && next_ < kTableSize) {
      ++next_;
      // With codeSize 2, width 3 holds codes up to 7, so once next_ reaches 8 the following codes
      // are written with 4 bits; the width stops at 12.
      if (next_ == (1 << width_) && width_ < 12) ++width_;
    }
    hasPrevious_ = true;
  }

  // Flushes the last partial byte with its high bits zero. out_ is moved out of the writer.
  Bytes Finish() {
    if (bits_ > 0) out_.push_back(static_cast<std::uint8_t>(accumulator_));
    accumulator_ = 0;
    bits_ = 0;
    return std::move(out_);
  }

 private:
  void Reset() {
    width_ = codeSize_ + 1;
    next_ = clear_ + 2;
    hasPrevious_ = false;
  }
  void Put(std::uint32_t code, int width) {
    // Masks the code to its width and stacks it above the bits already held, least significant
    // first; the leftover is at most 7 bits, so 7 + 12 fits easily.
    accumulator_ |= std::uint64_t{code & ((1u << width) - 1)} << bits_;
    bits_ += width;
    while (bits_ >= 8) {
      out_.push_back(static_cast<std::uint8_t>(accumulator_));
      accumulator_ >>= 8;
      bits_ -= 8;
    }
  }

  int codeSize_;
  int clear_;
  int width_ = 0;
  int next_ = 0;
  bool hasPrevious_ = false;
  std::uint64_t accumulator_ = 0;
  int bits_ = 0;
  Bytes out_;
};

// Writes a 16-bit value with its low byte first, the order GIF uses for every word.
void PutWord(Bytes& out, int value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Append(Bytes& out, std::span<const std::uint8_t> bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// The packed-field bits of a table of size entries (a power of two from 2 to 256).
int TableBits(std::size_t size) {
  // The field holds log2(size) - 1, so 256 entries give 7 and 2 entries give 0.
  if (size < 2 || size > 256 || !std::has_single_bit(size)) {
    throw std::invalid_argument("colour table size must be a power of two from 2 to 256");
  }
  return std::countr_zero(size) - 1;
}

void AppendTable(Bytes& out, const std::vector<PaletteEntry>& table) {
  for (const PaletteEntry& e : table) out.insert(out.end(), {e.r, e.g, e.b});
}

// Interlaced rows are stored in four passes: 0, 8, 16...; then 4, 12...; then 2, 6...; then 1,
// 3.... A height of 5 gives 0, 4, 2, 1, 3.
std::vector<std::uint8_t> InFileOrder(const GifImage& image) {
  if (!image.interlaced) return image.pixels;
  std::vector<std::uint8_t> out;
  out.reserve(image.pixels.size());
  const std::size_t w = static_cast<std::size_t>(image.width);
  for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
    for (int y = start; y < image.height; y += step) {
      const auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(y * w);
      out.insert(out.end(), row, row + static_cast<std::ptrdiff_t>(w));
    }
  }
  return out;
}

}  // namespace

Bytes EncodeLzw(std::span<const std::uint8_t> indices, int codeSize, const LzwOptions& options) {
  const int clear = 1 << codeSize;
  CodeWriter writer(codeSize);
  if (options.startWithClear) writer.Emit(clear);
  for (int i = 0; i < options.extraClearsAtStart; ++i) writer.Emit(clear);
  if (!indices.empty()) {
    // Children of (code, byte), stamped with a generation so a clear code costs nothing.
    const std::size_t alphabet = std::min<std::size_t>(std::size_t{1} << codeSize, 256);
    for (std::uint8_t index : indices) {
      // Checks every index before the table is allocated.
      if (index >= alphabet) throw std::invalid_argument("index beyond the code size");
    }
    // calloc: only the pages in use get touched.
    const std::unique_ptr<std::uint32_t[], decltype(&std::free)> child(
        static_cast<std::uint32_t*>(std::calloc(std::size_t{kTableSize} * alphabet, 4)),
        &std::free);
    if (!child) throw std::bad_alloc();
    std::uint32_t generation = 1;
    int next = clear + 2;
    int codesSinceClear = 0;
    // A clear raises the generation, which invalidates all slots at once without wiping the array.
    auto restart = [&] {
      writer.Emit(clear);
      ++generation;
      next = clear + 2;
      codesSinceClear = 0;
    };
    // Holds the code of the longest prefix matched so far; a single index is its own code.
    int current = indices[0];
    for (std::size_t i = 1; i < indices.size(); ++i) {
      const int k = indices[i];
      std::uint32_t& slot = child[std::size_t(current) * alphabet + std::size_t(k)];
      // If current followed by k is already in this generation's table, the match extends.
      if (slot >> 12 == generation) {
        current = static_cast<int>(slot & 4095);
        continue;
      }
      // Otherwise current is emitted, current + k is added as the next code unless a clear comes
      // first, and matching restarts at k.
      writer.Emit(current);
      ++codesSinceClear;
      if (options.clearEvery > 0 && codesSinceClear >= options.clearEvery) {
        restart();
      } else if (next < kTableSize) {
        slot = generation << 12 | static_cast<std::uint32_t>(next++);
      } else if (options.clearWhenFull) {
        restart();
      }
      current = k;
    }
    // The loop only emits on a mismatch, so the final match is written here.
    writer.Emit(current);
  }
  if (options.endCode) writer.Emit(clear + 1);
  return writer.Finish();
}

Bytes PackCodes(const std::vector<int>& codes, int codeSize) {
  CodeWriter writer(codeSize);
  for (int code : codes) writer.Emit(code);
  return writer.Finish();
}

// For example, 600 bytes at 255 give blocks of 255, 255 and 90 plus the 0 terminator. Empty data
// gives only the terminator.
Bytes SubBlocks(std::span<const std::uint8_t> data, int blockSize, bool terminate) {
  Bytes out;
  for (std::size_t i = 0; i < data.size(); i += std::size_t(blockSize)) {
    const std::size_t n = std::min(data.size() - i, std::size_t(blockSize));
    out.push_back(static_cast<std::uint8_t>(n));
    Append(out, data.subspan(i, n));
  }
  if (terminate) out.push_back(0);
  return out;
}

Bytes WriteGif(const GifFileSpec& spec) {
  // Writes the signature and version unchecked, so a test can produce bad ones.
  Bytes out(spec.signature.begin(), spec.signature.end());
  out.insert(out.end(), spec.version.begin(), spec.version.end());
  const GifImage* first = spec.images.empty() ? nullptr : &spec.images.front();
  // A size of -1 takes the first image's size, or 0 when there are no images.
  PutWord(out, spec.screenWidth >= 0 ? spec.screenWidth : first ? first->width : 0);
  PutWord(out, spec.screenHeight >= 0 ? spec.screenHeight : first ? first->height : 0);
  out.push_back(spec.globalTable.empty()
                    ? 0
                    : static_cast<std::uint8_t>(0x80 | 0x70 | TableBits(spec.globalTable.size())));
  out.push_back(0);  // background index
  out.push_back(0);  // aspect ratio
  AppendTable(out, spec.globalTable);

  for (const GifImage& image : spec.images) {
    Append(out, image.extensions);
    out.push_back(',');
    PutWord(out, image.left);
    PutWord(out, image.top);
    PutWord(out, image.width);
    PutWord(out, image.height);
    int packed = image.interlaced ? 0x40 : 0;
    if (!image.localTable.empty()) packed |= 0x80 | TableBits(image.localTable.size());
    out.push_back(static_cast<std::uint8_t>(packed));
    AppendTable(out, image.localTable);

    int codeSize = image.codeSize;
    // A code size of 0 takes the bit width of the largest index, at least 2: a largest index of 1
    // gives 2, 5 gives 3 and 200 gives 8.
    if (codeSize == 0) {
      const std::uint8_t top =
          image.pixels.empty() ? 0 : *std::max_element(image.pixels.begin(), image.pixels.end());
      codeSize = std::max(2, static_cast<int>(std::bit_width(top)));
    }
    out.push_back(static_cast<std::uint8_t>(codeSize));
    // With rawData the bytes are written as given, for example codes from PackCodes. Otherwise the
    // pixels are reordered for interlace and then encoded.
    const Bytes data =
        image.rawData ? image.data : EncodeLzw(InFileOrder(image), codeSize, image.lzw);
    Append(out, SubBlocks(data, image.blockSize));
  }
  Append(out, spec.beforeTrailer);
  if (spec.trailer) out.push_back(';');
  return out;
}

Bytes GraphicControlExtension(int transparentIndex, int delay, int disposal) {
  Bytes out = {'!', 0xF9, 4};
  // Disposal sits two bits up, and the low bit is set only for a transparentIndex of zero or more;
  // a negative index writes 0 as the index byte.
  out.push_back(static_cast<std::uint8_t>(disposal << 2 | (transparentIndex >= 0 ? 1 : 0)));
  PutWord(out, delay);
  out.push_back(static_cast<std::uint8_t>(std::max(transparentIndex, 0)));
  out.push_back(0);
  return out;
}

Bytes CommentExtension(const std::string& text) {
  Bytes out = {'!', 0xFE};
  // The text goes out in sub-blocks with a terminator.
  Append(out, SubBlocks({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}));
  return out;
}

Bytes LoopingApplicationExtension() {
  Bytes out = {'!', 0xFF, 11};
  const std::string id = "NETSCAPE2.0";
  out.insert(out.end(), id.begin(), id.end());
  Append(out, std::vector<std::uint8_t>{3, 1, 0, 0, 0});
  return out;
}

Bytes PlainTextExtension(const std::string& text) {
  Bytes out = {'!', 0x01, 12, 0, 0, 0, 0, 64, 0, 16, 0, 8, 16, 1, 0};
  Append(out, SubBlocks({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}));
  return out;
}

// Entry i is (i, 255 - i, i * 7 mod 256); entry 40 is (40, 215, 24).
std::vector<PaletteEntry> TestPalette(int count) {
  std::vector<PaletteEntry> table;
  for (int i = 0; i < count; ++i) {
    table.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                     static_cast<std::uint8_t>(i * 7)});
  }
  return table;
}

// The seeded generator makes a given seed always give the same indices.
std::vector<std::uint8_t> PhotoLikeIndices(int width, int height, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> noise(-3, 3);
  std::vector<std::uint8_t> out(std::size_t(width) * std::size_t(height));
  std::size_t i = 0;
  for (int y = 0; y < height; ++y) {
    const double fy = 60 * std::cos(y / 71.0) + 20 * std::sin(y / 13.0);
    for (int x = 0; x < width; ++x) {
      // At (0, 0) this is 128 + 0 + 60 + 0 = 188, before noise of -3 to 3 and clamping to 0
      // through 255.
      const double v = 128 + 40 * std::sin(x / 97.0) + fy + 10 * std::sin((x + y) / 29.0);
      out[i++] = static_cast<std::uint8_t>(std::clamp(int(v) + noise(random), 0, 255));
    }
  }
  return out;
}

}  // namespace quillo::test
