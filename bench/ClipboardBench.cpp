// Pictures through a real clipboard: X11 with xclip as the other program, or Wayland with
// wl-paste. Needs a display, an X one:
//   xvfb-run -a build/bench/clipboard_bench
// or a Wayland one, e.g. the tests' headless sway (stopped with "stop" in place of "start"):
//   tests/wayland/sway-fixture start /tmp/s
//   WAYLAND_DISPLAY=$(cat /tmp/s/display) XDG_RUNTIME_DIR=/tmp/s/runtime
//   build/bench/clipboard_bench
// The baseline is what the exchange cannot avoid: a PNG encode and decode of the same photo
// with the same settings.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <fstream>

#include "bench/BenchPictures.h"
#include "canvas/ClipboardPictures.h"
#include "pictures/PngRead.h"
#include "pictures/PngWrite.h"
#include "platform/qt/Clipboard.h"

namespace quillo {
namespace {

// Runs a program to its end while this program answers the clipboard requests; its output.
QByteArray Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  QEventLoop loop;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
  process.start(program, arguments);
  loop.exec();
  return process.readAllStandardOutput();
}

QByteArray RunXclip(const QStringList& arguments) {
  return Run(QStringLiteral("xclip"), QStringList{"-selection", "clipboard"} + arguments);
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

// Wayland: copy, then wl-paste reads the PNG (the encoding in its thread, the transfer served
// by the clipboard's own thread).
void BM_CopyReadByWlPaste(benchmark::State& state) {
  const Bitmap& photo = bench::PhotoPicture();
  std::size_t bytes = 0;
  for (auto _ : state) {
    CopyPictureToClipboard(photo);
    bytes = static_cast<std::size_t>(
        Run(QStringLiteral("wl-paste"), {"--no-newline", "--type", "image/png"}).size());
    if (bytes == 0) state.SkipWithError("wl-paste read nothing");
  }
  state.counters["png_bytes"] = static_cast<double>(bytes);
}

// A window with the keyboard gets a key from a virtual keyboard (wtype): Wayland takes a copy
// only with the serial of an input event.
bool GiveInputSerial() {
  class KeyWindow : public QWidget {
   public:
    bool pressed = false;

   protected:
    void keyPressEvent(QKeyEvent*) override { pressed = true; }
  } window;
  window.resize(200, 100);
  window.show();
  if (!WaitUntil([&] { return window.isActiveWindow(); })) return false;
  QProcess::execute(QStringLiteral("wtype"), {"-k", "Shift_L"});
  return WaitUntil([&] { return window.pressed; });
}

// The baseline: one PNG encode and decode of the photo, same settings.
void BM_PngEncodeDecode(benchmark::State& state) {
  const Bitmap& photo = bench::PhotoPicture();
  for (auto _ : state) {
    const std::vector<std::uint8_t> png = EncodePng(photo);
    benchmark::DoNotOptimize(ReadPng(png));
  }
}

void Register(const char* name, void (*run)(benchmark::State&)) {
  benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace
}  // namespace quillo

int main(int argc, char** argv) {
  const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
  if (!wayland && qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::fputs(
        "clipboard_bench needs a display: xvfb-run -a build/bench/clipboard_bench, or a "
        "Wayland one (WAYLAND_DISPLAY)\n",
        stderr);
    return 1;
  }
  qputenv("QT_QPA_PLATFORM", wayland ? "wayland" : "xcb");
  QApplication app(argc, argv);
  quillo::ClipboardWatcher::Instance();
  if (wayland) {
    if (!quillo::GiveInputSerial()) {
      std::fputs("clipboard_bench: no key reached the window (wtype, package wtype)\n", stderr);
      return 1;
    }
    quillo::Register("BM_CopyReadByWlPaste", quillo::BM_CopyReadByWlPaste);
  } else {
    quillo::Register("BM_CopyReadByXclip", quillo::BM_CopyReadByXclip);
    quillo::Register("BM_PasteFromXclip", quillo::BM_PasteFromXclip);
  }
  quillo::Register("BM_PngEncodeDecode", quillo::BM_PngEncodeDecode);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
