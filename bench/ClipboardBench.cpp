// Pictures through a real X clipboard, with xclip as the other program. Needs an X display:
//   xvfb-run -a build/bench/clipboard_bench
// The baseline is what the exchange cannot avoid: a PNG encode and decode of the same photo
// with the same settings.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <fstream>

#include "bench/BenchPictures.h"
#include "canvas/ClipboardPictures.h"
#include "pictures/PngRead.h"
#include "pictures/PngWrite.h"
#include "platform/qt/Clipboard.h"

namespace quillo {
namespace {

// Runs xclip to its end while this program answers the clipboard requests; its output.
QByteArray RunXclip(const QStringList& arguments) {
  QProcess process;
  QEventLoop loop;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
  process.start(QStringLiteral("xclip"), QStringList{"-selection", "clipboard"} + arguments);
  loop.exec();
  return process.readAllStandardOutput();
}

bool WaitUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > 10000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// Copy, then xclip reads the PNG: the encoding (in its thread) and the transfer.
void BM_CopyReadByXclip(benchmark::State& state) {
  const Bitmap& photo = bench::PhotoPicture();
  std::size_t bytes = 0;
  for (auto _ : state) {
    CopyPictureToClipboard(photo);
    bytes = static_cast<std::size_t>(RunXclip({"-t", "image/png", "-o"}).size());
    if (bytes == 0) state.SkipWithError("xclip read nothing");
  }
  state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CopyReadByXclip)->Unit(benchmark::kMillisecond)->UseRealTime();

// xclip offers that PNG; the paste sees the offer, fetches and decodes it.
void BM_PasteFromXclip(benchmark::State& state) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("photo.png"));
  {
    const std::vector<std::uint8_t> png = EncodePng(bench::PhotoPicture());
    std::ofstream(file.toStdString(), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  for (auto _ : state) {
    state.PauseTiming();
    CopyPictureToClipboard(Bitmap(1, 1));  // ours first, so the offer below is a change
    QCoreApplication::processEvents();
    state.ResumeTiming();
    QProcess owner;
    owner.start(QStringLiteral("xclip"),
                {"-quiet", "-selection", "clipboard", "-t", "image/png", "-i", file});
    const bool offered = WaitUntil(
        [] { return !OwnClipboardPicture() && ClipboardWatcher::Instance().Offers("image/png"); });
    const std::optional<Bitmap> pasted = offered ? ClipboardPicture() : std::nullopt;
    if (!pasted || pasted->Width() != bench::kPhotoWidth) state.SkipWithError("paste failed");
    state.PauseTiming();
    owner.kill();
    owner.waitForFinished();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PasteFromXclip)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: one PNG encode and decode of the photo, same settings.
void BM_PngEncodeDecode(benchmark::State& state) {
  const Bitmap& photo = bench::PhotoPicture();
  for (auto _ : state) {
    const std::vector<std::uint8_t> png = EncodePng(photo);
    benchmark::DoNotOptimize(ReadPng(png));
  }
}
BENCHMARK(BM_PngEncodeDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quillo

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::fputs("clipboard_bench needs an X display: xvfb-run -a build/bench/clipboard_bench\n",
               stderr);
    return 1;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  quillo::ClipboardWatcher::Instance();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
