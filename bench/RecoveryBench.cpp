// The recovery copy of a 4000 x 3000 picture, a photo and a line drawing, each beside its
// baseline in the same run:
//   the UI thread's part of a copy (TimeUp)   within 1.5x of one copy into a kept buffer
//   the write (encode, write, sync, rename)   within 1.3x of EncodePng alone
//   the restore (read the file, decode)       within 1.5x of ReadPng
//   a pen stroke while a copy is written      within 1.5x of one without
// The copies go to a temporary folder on the disk of the system's temporary folder.
//
//   build/bench/recovery_bench --benchmark_filter=Photo
#include <benchmark/benchmark.h>

#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/RecoveryKeeper.h"
#include "bench/BenchPictures.h"
#include "bench/CopyBaseline.h"
#include "canvas/CanvasImage.h"
#include "pictures/PngRead.h"
#include "pictures/PngWrite.h"
#include "platform/FileBytes.h"
#include "recovery/RecoveryStore.h"

namespace quillo {
namespace {

namespace fs = std::filesystem;

// A state folder of the benchmark's own for the whole run.
struct StateFolder {
  fs::path path;
  StateFolder() {
    path = fs::temp_directory_path() / ("quillo-recovery-bench-" + std::to_string(::getpid()));
    fs::create_directories(path);
    ::setenv("XDG_STATE_HOME", path.c_str(), 1);
  }
  ~StateFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};
StateFolder& State() {
  static StateFolder folder;
  return folder;
}

// A white picture of the photo's size with a few hundred black lines: what a drawing is.
const Bitmap& LineDrawing() {
  static const Bitmap picture = [] {
    Bitmap b = Bitmap::Filled(bench::kPhotoWidth, bench::kPhotoHeight, clWhite);
    for (int i = 0; i < 300; ++i) {
      const int y = 5 + i * 10;
      for (int x = 100 + i; x < 3900 - i; ++x) b.SetPixel(x, y, clBlack);
      const int x = 7 + i * 13;
      for (int yy = 50; yy < 2950; ++yy) b.SetPixel(x, yy, clBlack);
    }
    return b;
  }();
  return picture;
}

const Bitmap& PictureOf(int kind) {
  return kind == 0 ? bench::PhotoPicture() : LineDrawing();
}
const char* NameOf(int kind) {
  return kind == 0 ? "Photo" : "Drawing";
}

const RecoveryInfo kInfo{"/home/ann/写真 1.bmp", false, 1800000000};

void CopyFresh(benchmark::State& state, int kind) {
  const Bitmap& picture = PictureOf(kind);
  for (auto _ : state) {
    Bitmap copy = picture;
    benchmark::DoNotOptimize(copy.Bits());
  }
}

void CopyKept(benchmark::State& state, int kind) {
  bench::CopyPictureEachIteration(state, PictureOf(kind));
}

// What the keeper does on the UI thread when the quiet period is over: the picture copied into
// its kept buffer and the worker started. The write itself is waited for outside the timing.
void KeeperUiPart(benchmark::State& state, int kind) {
  State();
  QWidget window;
  TCanvasImage canvas(&window);
  canvas.Picture = PictureOf(kind);
  TRecoveryKeeper keeper(canvas, window);
  keeper.MinimumGap = std::chrono::milliseconds(0);
  for (auto _ : state) {
    canvas.Saved = false;
    keeper.PictureChanged();
    keeper.TimeUp();
    state.PauseTiming();
    keeper.WaitForWrite();
    state.ResumeTiming();
  }
  keeper.DocumentReplaced();
}

void EncodeOnly(benchmark::State& state, int kind) {
  const Bitmap& picture = PictureOf(kind);
  std::size_t bytes = 0;
  for (auto _ : state) bytes = EncodePng(picture).size();
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}

void WriteCopy(benchmark::State& state, int kind) {
  State();
  const Bitmap& picture = PictureOf(kind);
  RecoverySlot slot;
  for (auto _ : state) slot.Write(EncodeRecoveryCopy(picture, kInfo), slot.Ticket());
  slot.Remove();
}

std::vector<std::uint8_t> EncodedCopy(int kind) {
  return EncodeRecoveryCopy(PictureOf(kind), kInfo);
}

void ReadPngOnly(benchmark::State& state, int kind) {
  const std::vector<std::uint8_t> file = EncodedCopy(kind);
  Bitmap picture;
  for (auto _ : state) ReadPng(file, picture);
}

void Restore(benchmark::State& state, int kind) {
  State();
  const fs::path path = State().path / "restore.png";
  WriteFileAtomically(path, EncodedCopy(kind));
  Bitmap picture;
  for (auto _ : state) DecodeRecoveryCopy(ReadFileBytes(path), picture);
}

// A pen stroke of 200 moves at width 20 over the picture, as the canvas benchmark draws it.
void Stroke(TCanvasImage& canvas) {
  canvas.MouseDown(TMouseButton::mbLeft, 0, 1010, 1300);
  for (int i = 1; i < 200; ++i) {
    const int x = 1010 + (i % 70) * 10;
    const int y = 1300 + ((i / 70) % 2 == 0 ? 0 : 10);
    canvas.MouseMove(0, i / 70 % 2 == 0 ? x : 1710 - (x - 1010), y);
  }
  canvas.MouseUp(TMouseButton::mbLeft, 0, 1010, 1300);
}

std::unique_ptr<TCanvasImage> StrokeCanvas(int kind) {
  auto canvas = std::make_unique<TCanvasImage>();
  TCanvasImage* c = canvas.get();
  canvas->OnPaint = [c] { c->ViewRect = {1000, 1000, 2400, 1900}; };
  canvas->Picture = PictureOf(kind);
  canvas->LastPainter = TPainterType::ptPen;
  canvas->SetPenWidth(20);
  canvas->Paint();
  return canvas;
}

void PenStroke(benchmark::State& state, int kind) {
  const auto canvas = StrokeCanvas(kind);
  for (auto _ : state) Stroke(*canvas);
}

// The same stroke while another thread writes copies of the picture, one after the other.
void PenStrokeDuringWrite(benchmark::State& state, int kind) {
  State();
  const auto canvas = StrokeCanvas(kind);
  const Bitmap kept = PictureOf(kind);
  std::atomic<bool> stop = false;
  RecoverySlot slot;
  std::thread writer([&] {
    while (!stop) slot.Write(EncodeRecoveryCopy(kept, kInfo), slot.Ticket());
  });
  for (auto _ : state) Stroke(*canvas);
  stop = true;
  writer.join();
  slot.Remove();
}

template <void (*Run)(benchmark::State&, int)>
void Register(const char* name) {
  for (int kind = 0; kind < 2; ++kind) {
    benchmark::RegisterBenchmark((std::string(name) + "/" + NameOf(kind)).c_str(),
                                 [kind](benchmark::State& s) { Run(s, kind); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
}

const bool registered = [] {
  Register<CopyFresh>("BM_CopyIntoFreshBuffer");
  Register<CopyKept>("BM_CopyIntoKeptBuffer");
  Register<KeeperUiPart>("BM_KeeperUiThreadPart");
  Register<EncodeOnly>("BM_EncodePng");
  Register<WriteCopy>("BM_WriteCopy");
  Register<ReadPngOnly>("BM_ReadPng");
  Register<Restore>("BM_RestoreCopy");
  Register<PenStroke>("BM_PenStroke");
  Register<PenStrokeDuringWrite>("BM_PenStrokeDuringWrite");
  return true;
}();

}  // namespace
}  // namespace quillo
