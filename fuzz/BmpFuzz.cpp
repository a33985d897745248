// Feeds arbitrary bytes to the bitmap reader. Pictures it accepts are written back out and
// must read back the same (alpha apart, which bitmap files are not written with).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pictures/BmpRead.h"
#include "pictures/BmpWrite.h"
#include "platform/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillo::Bitmap picture;
  try {
    quillo::ReadBmp({data, size}, picture);
  } catch (const quillo::Exception&) {
    return 0;
  }
  if (picture.Format() != quillo::PixelFormat::pf32bit &&
      std::int64_t{picture.Width()} * picture.Height() <= (1 << 20)) {
    const std::vector<std::uint8_t> file = quillo::EncodeBmp(picture);
    if (!(quillo::ReadBmp(file) == picture)) __builtin_trap();
  }
  return 0;
}
