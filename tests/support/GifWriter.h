#pragma once
// A small GIF writer for tests and benchmarks: it builds files with exactly the features a
// case needs (interlace, global and local tables, extensions, clear codes, a full code table)
// and hand-made code streams for broken data.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Color.h"

namespace quillo::test {

using Bytes = std::vector<std::uint8_t>;

struct LzwOptions {
  bool startWithClear = true;
  int extraClearsAtStart = 0;  // repeated clear codes after the first
  int clearEvery = 0;          // a clear code after every N codes; 0: only when the table fills
  bool clearWhenFull = true;   // false: go on with the full table until the end
  bool endCode = true;
};

// The LZW codes for the indices (each below 2^codeSize), packed least significant bit first,
// not yet cut into sub-blocks.
Bytes EncodeLzw(std::span<const std::uint8_t> indices, int codeSize,
                const LzwOptions& options = {});

// Packs the given codes with the widths a decoder reads them at: every code but a clear code,
// the end code and the first after a clear adds a table entry, and the width grows when the
// next free code reaches 2^width.
Bytes PackCodes(const std::vector<int>& codes, int codeSize);

// Cuts data into sub-blocks of blockSize bytes (the last shorter) and adds the terminator
// block when asked.
Bytes SubBlocks(std::span<const std::uint8_t> data, int blockSize = 255, bool terminate = true);

struct GifImage {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // width x height indices, rows top to bottom
  bool interlaced = false;
  std::vector<PaletteEntry> localTable;  // empty: none; else 2, 4, ... 256 entries
  int codeSize = 0;                      // 0: the smallest that holds every pixel, at least 2
  LzwOptions lzw;
  bool rawData = false;  // write data (LZW bytes) instead of encoding the pixels
  Bytes data;
  int blockSize = 255;
  Bytes extensions;  // whole extension blocks written before the image
};

struct GifFileSpec {
  std::string signature = "GIF";
  std::string version = "89a";
  int screenWidth = -1, screenHeight = -1;  // -1: the first image's size
  std::vector<PaletteEntry> globalTable;    // empty: none
  std::vector<GifImage> images;
  Bytes beforeTrailer;  // extra bytes after the last image
  bool trailer = true;
};

Bytes WriteGif(const GifFileSpec& spec);

// Extension blocks.
Bytes GraphicControlExtension(int transparentIndex, int delay, int disposal = 0);
Bytes CommentExtension(const std::string& text);
Bytes LoopingApplicationExtension();
Bytes PlainTextExtension(const std::string& text);

// A table of count colours that are easy to tell apart.
std::vector<PaletteEntry> TestPalette(int count);

// A 256-colour picture with smooth areas and fine noise, like a dithered photograph.
std::vector<std::uint8_t> PhotoLikeIndices(int width, int height, std::uint32_t seed);

}  // namespace quillo::test
