// Feeds arbitrary bytes to the GIF reader: the file structure, the first image as a bitmap,
// and every later image decoded on demand.
#include <cstddef>
#include <cstdint>

#include "pictures/GifRead.h"
#include "platform/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillo::TGifFile gif;
  gif.MaxPixels = 1 << 22;  // keeps each run fast; the checks exercised are the same
  try {
    gif.ReadGifStream({data, size});
    gif.FirstImageToBitmap();
  } catch (const quillo::Exception&) {
  }
  for (std::size_t i = 1; i < gif.Images.size(); ++i) {
    try {
      gif.Images[i]->DecodePixels();
    } catch (const quillo::Exception&) {
    }
    gif.Images[i].reset();  // one decoded frame at a time
  }
  return 0;
}
