// Feeds arbitrary bytes to the Exif orientation parser, as the contents of an APP1 segment and,
// when they start with the Exif header, also inside a small JPEG file, so the decoder turns the
// picture by whatever the parser answers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pictures/ExifOrientation.h"
#include "pictures/JpegCodec.h"
#include "platform/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int orientation = quillo::ExifOrientation({data, size});
  if (orientation < 1 || orientation > 8) std::abort();
  if (size > 0xFFFF - 2) return 0;
  static const std::vector<std::uint8_t> plain = [] {
    quillo::Bitmap picture(5, 3);
    for (int x = 0; x < 5; ++x) picture.SetPixel(x, 0, quillo::RGB(255, 0, 0));
    return quillo::EncodeJpeg(picture);
  }();
  std::vector<std::uint8_t> file(plain.begin(), plain.begin() + 2);
  const std::size_t length = size + 2;
  file.insert(file.end(), {0xFF, 0xE1, static_cast<std::uint8_t>(length >> 8),
                           static_cast<std::uint8_t>(length)});
  file.insert(file.end(), data, data + size);
  file.insert(file.end(), plain.begin() + 2, plain.end());
  try {
    const quillo::Bitmap picture = quillo::ReadJpeg(file);
    const bool turned = orientation >= 5;
    if (picture.Width() != (turned ? 3 : 5) || picture.Height() != (turned ? 5 : 3)) std::abort();
  } catch (const quillo::Exception&) {
    std::abort();  // the picture is sound whatever the Exif block says
  }
  return 0;
}
