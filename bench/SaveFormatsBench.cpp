// Saving PNG and WebP files and opening WebP files, each beside the plain library call that
// does the same work in the same run (4000 x 3000; the photo of BenchPictures.h and a flat
// drawing like an annotated screenshot):
//   - PNG save (SavePictureFile, file renamed into place) against libpng writing the same rows
//     to a file in the same folder at level 6 with all filters: goal within 1.5x;
//   - WebP open (LoadPictureFile: the file read and decoded) against WebPDecodeRGB of its
//     bytes in memory, WebP save (SavePictureFile: encoded and renamed into place) against
//     WebPEncodeRGB at quality 75 into memory: goal within 1.2x.
//
//   build/bench/save_formats_bench
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>
#include <webp/decode.h>
#include <webp/encode.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchPictures.h"
#include "pictures/PictureFile.h"
#include "pictures/WebpCodec.h"
#include "platform/Surface.h"

namespace quillo {
namespace {

namespace fs = std::filesystem;

// White with boxes, lines and a filled area, as a screenshot marked up with the pen.
const Bitmap& FlatDrawing() {
  static const Bitmap picture = [] {
    Bitmap b = Bitmap::Filled(bench::kPhotoWidth, bench::kPhotoHeight, clWhite);
    Surface s(b);
    const TColor colors[] = {RGB(230, 30, 30), RGB(30, 90, 200), RGB(40, 40, 40),
                             RGB(250, 220, 40)};
    for (int i = 0; i < 60; ++i) {
      s.pen = {colors[i % 4], 1 + i % 5, PenMode::pmCopy, PenStyle::psSolid};
      s.brush = {colors[(i + 1) % 4], i % 3 == 0 ? BrushStyle::bsSolid : BrushStyle::bsClear};
      const int x = (i * 617) % 3600, y = (i * 401) % 2700;
      s.Rectangle(x, y, x + 200 + i * 3, y + 120 + i * 2);
      s.MoveTo(x, y + 300);
      s.LineTo(x + 400, y + 150);
    }
    return b;
  }();
  return picture;
}

const Bitmap& Picture(int kind) {
  return kind == 0 ? bench::PhotoPicture() : FlatDrawing();
}

// A fresh name in a folder of its own for each write: replacing a file waits for the disk.
class Folder {
 public:
  Folder() : path_(fs::temp_directory_path() / ("save-formats-bench-" + std::to_string(getpid()))) {
    fs::create_directories(path_);
  }
  ~Folder() { fs::remove_all(path_); }
  fs::path Next(const char* extension) {
    std::error_code ec;
    fs::remove(last_, ec);
    last_ = path_ / ("picture" + std::to_string(++count_) + extension);
    return last_;
  }

 private:
  fs::path path_;
  fs::path last_;
  int count_ = 0;
};

bool PlainLibpng(const fs::path& file, const Bitmap& picture) {
  FILE* out = std::fopen(file.c_str(), "wb");
  if (out == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows(static_cast<std::size_t>(picture.Height()));
  for (int y = 0; y < picture.Height(); ++y) rows[y] = const_cast<png_bytep>(picture.Row(y));
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
    return false;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, picture.Width(), picture.Height(), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(out) == 0;
}

// Each iteration writes the picture (argument 0: the photo, 1: the drawing) to a new file.
template <class Write>
void WriteEachIteration(benchmark::State& state, const char* extension, Write write) {
  Bitmap picture = Picture(static_cast<int>(state.range(0)));
  Folder folder;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path file = folder.Next(extension);
    state.ResumeTiming();
    if (!write(file, picture)) state.SkipWithError("the write failed");
  }
}

bool Save(const fs::path& file, Bitmap& picture) {
  return SavePictureFile(file, picture, 2400);
}

void BM_PngSave(benchmark::State& state) {
  WriteEachIteration(state, ".png", Save);
}

void BM_PngPlainLibpng(benchmark::State& state) {
  WriteEachIteration(state, ".png", PlainLibpng);
}

void BM_WebpSave(benchmark::State& state) {
  WriteEachIteration(state, ".webp", Save);
}

void BM_WebpEncodeRGB(benchmark::State& state) {
  const Bitmap& picture = Picture(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::uint8_t* out = nullptr;
    const std::size_t size = WebPEncodeRGB(picture.Bits(), picture.Width(), picture.Height(),
                                           static_cast<int>(picture.Stride()), kWebpQuality, &out);
    benchmark::DoNotOptimize(size);
    WebPFree(out);
  }
}

void BM_WebpOpen(benchmark::State& state) {
  Bitmap picture = Picture(static_cast<int>(state.range(0)));
  Folder folder;
  const fs::path file = folder.Next(".webp");
  SavePictureFile(file, picture, 2400);
  for (auto _ : state) {
    Bitmap read;
    if (!LoadPictureFile(file, read)) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(read.Bits());
  }
  state.counters["file_bytes"] = static_cast<double>(fs::file_size(file));
}

void BM_WebpDecodeRGB(benchmark::State& state) {
  const std::vector<std::uint8_t> file = EncodeWebp(Picture(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    int width = 0, height = 0;
    std::uint8_t* rgb = WebPDecodeRGB(file.data(), file.size(), &width, &height);
    benchmark::DoNotOptimize(rgb);
    WebPFree(rgb);
  }
}

// Argument 0: the photo; 1: the flat drawing.
BENCHMARK(BM_PngSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngPlainLibpng)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebpSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebpEncodeRGB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebpOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebpDecodeRGB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillo
