// Feeds arbitrary bytes to the JPEG reader; small pictures it accepts are written back out,
// so the encoder sees odd sizes too.
#include <cstddef>
#include <cstdint>

#include "pictures/JpegCodec.h"
#include "platform/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    // Small limits keep each run fast; the checks they exercise are the same.
    const quillo::Bitmap picture =
        quillo::ReadJpeg({data, size}, {.maxPixels = 1 << 22, .maxScans = 200});
    if (std::int64_t{picture.Width()} * picture.Height() <= 65536) quillo::EncodeJpeg(picture);
  } catch (const quillo::Exception&) {
  }
  return 0;
}
