// Feeds arbitrary bytes to the PNG reader.
#include <cstddef>
#include <cstdint>

#include "pictures/PngRead.h"
#include "platform/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    quillo::ReadPng({data, size});
  } catch (const quillo::Exception&) {
  }
  return 0;
}
