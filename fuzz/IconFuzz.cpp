// Feeds arbitrary bytes to the icon reader, whose entries reach the bitmap and PNG readers.
#include <cstddef>
#include <cstdint>

#include "pictures/IconRead.h"
#include "platform/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const quillo::Bitmap icon = quillo::ReadIcon({data, size});
    if (icon.Format() != quillo::PixelFormat::pf32bit) __builtin_trap();
  } catch (const quillo::Exception&) {
  }
  return 0;
}
