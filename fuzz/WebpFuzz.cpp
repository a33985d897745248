// Feeds arbitrary bytes to the WebP reader; small pictures it accepts are written back out.
#include <cstddef>
#include <cstdint>
#include <new>

#include "pictures/WebpCodec.h"
#include "platform/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const quillo::Bitmap picture = quillo::ReadWebp({data, size});
    if (std::int64_t{picture.Width()} * picture.Height() <= 65536) quillo::EncodeWebp(picture);
  } catch (const quillo::Exception&) {
  } catch (const std::bad_alloc&) {
  }
  return 0;
}
