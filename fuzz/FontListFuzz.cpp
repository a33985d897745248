// Feeds arbitrary bytes to the font list reader. The input's first line lists the installed
// faces (separated by "|"), the rest is the file. What the reader makes must survive being
// written and read again unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/FontInf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\n');
  const std::string_view faceLine = input.substr(0, split);
  const std::string_view file =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

  std::vector<std::string> names;
  std::size_t pos = 0;
  while (pos <= faceLine.size()) {
    const std::size_t bar = std::min(faceLine.find('|', pos), faceLine.size());
    names.emplace_back(faceLine.substr(pos, bar - pos));
    pos = bar + 1;
  }
  const quillo::FaceSet faces(std::move(names));

  const quillo::FontGroups groups = quillo::LoadFontFile(file, faces);
  const std::string written = quillo::FontFileBytes(groups);
  const quillo::FontGroups again = quillo::LoadFontFile(written, faces);
  for (int g = 0; g < quillo::kFontGroupCount; ++g) {
    if (groups[g].Names() != again[g].Names()) __builtin_trap();
  }
  if (quillo::FontFileBytes(again) != written) __builtin_trap();
  return 0;
}
