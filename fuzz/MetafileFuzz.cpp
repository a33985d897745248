// Feeds arbitrary bytes to the metafile reader: the header checks, the sizing, and every record
// through the player into a picture. Built twice, as fuzz_wmf and fuzz_emf, which differ in
// their seeds (fuzz/seeds/fuzz_wmf, fuzz/seeds/fuzz_emf) and so in what they explore.
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "pictures/metafile/MetafileRead.h"
#include "platform/Exception.h"

namespace {
std::unique_ptr<QGuiApplication> application;
}

// fontconfig keeps what it loads until the process ends (the test suite suppresses the same).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static int argc = 3;
  static char name[] = "fuzz", flag[] = "-platform", offscreen[] = "offscreen";
  static char* argv[] = {name, flag, offscreen, nullptr};
  application = std::make_unique<QGuiApplication>(argc, argv);
  // libFuzzer leaves through exit(): the application must go before Qt's own globals, which
  // were registered after this object was made.
  std::atexit([] { application.reset(); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Much smaller bounds than the program's keep each run cheap (a picture of a million pixels
  // costs more to allocate, clear and convert than most records cost to play); the checks
  // exercised are the same.
  quillo::MetafileLimits limits;
  limits.maxPixels = 1 << 16;
  limits.playback.maxPixelWork = std::int64_t{1} << 22;
  limits.playback.maxPrimitives = 20000;
  limits.playback.maxBitmapPixels = 1 << 16;
  try {
    quillo::ReadMetafile({data, size}, limits);
  } catch (const quillo::Exception&) {
  }
  return 0;
}
