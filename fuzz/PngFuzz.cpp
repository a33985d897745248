// Feeds arbitrary bytes to the PNG reader, to the end of the file with its text chunks (the
// way recovery copies are read), which covers the plain reading of the pixels too.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pictures/PngRead.h"
#include "platform/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillo::Bitmap picture;
  std::vector<quillo::PngText> texts;
  try {
    quillo::ReadPng({data, size}, picture, texts);
  } catch (const quillo::Exception&) {
  }
  return 0;
}
