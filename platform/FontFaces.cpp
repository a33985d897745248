#include "platform/FontFaces.h"

#include <algorithm>
#include <cstring>

namespace quillo {
namespace {

char32_t Lower(char32_t c) {
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) ||     // Latin-1
      (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||  // Greek
      (c >= 0x410 && c <= 0x42F) ||                // Cyrillic
      (c >= 0xFF21 && c <= 0xFF3A)) {              // full-width Latin
    return c + 32;
  }
  if (c >= 0x400 && c <= 0x40F) return c + 80;  // Cyrillic with marks
  // Latin Extended-A pairs: upper case first, on even code points up to U+0137 and from
  // U+014A, on odd ones between.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
    return (c & 1) != 0 ? c + 1 : c;
  }
  if (c == 0x178) return 0xFF;  // Ÿ
  return c;
}

// The code point starting at text[pos], which is not ASCII, folded to lower case; or the
// byte as it stands when it does not start a well-formed UTF-8 sequence (such bytes get
// values above the Unicode range so they never equal a letter). Advances pos.
char32_t NextFoldedNonAscii(std::string_view text, std::size_t& pos) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  int length = 0;
  char32_t c = 0;
  char32_t min = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, c = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, c = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, c = b0 & 0x07, min = 0x10000;
  }
  const auto raw = [&] {
    ++pos;
    return static_cast<char32_t>(0x110000 + b0);
  };
  if (length == 0 || pos + length > text.size()) return raw();
  for (int i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(text[pos + i]);
    if ((b & 0xC0) != 0x80) return raw();
    c = (c << 6) | (b & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return raw();
  pos += length;
  return Lower(c);
}

// The next code point of a name folded to lower case; ASCII takes the short way.
inline char32_t NextFolded(std::string_view text, std::size_t& pos) {
  const auto b = static_cast<unsigned char>(text[pos]);
  if (b < 0x80) [[likely]] {
    ++pos;
    return (b >= 'A' && b <= 'Z') ? b + 32 : b;
  }
  return NextFoldedNonAscii(text, pos);
}

class NoFontFaces final : public FontFaces {
 public:
  const FaceSet& Installed() override { return empty_; }
  std::optional<std::uint8_t> CharSet(std::string_view) override { return std::nullopt; }

 private:
  FaceSet empty_;
};

FontFaces* installedFaces = nullptr;

}  // namespace

int CompareFaceNames(std::string_view a, std::string_view b) {
  // Equal bytes fold equally: start at the first difference, backed up to the start of its
  // character (every byte that is no UTF-8 continuation byte starts one).
  std::size_t start = 0;
  const std::size_t common = std::min(a.size(), b.size());
  while (start < common && a[start] == b[start]) ++start;
  const auto continues = [](std::string_view t, std::size_t i) {
    return i < t.size() && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80;
  };
  while (start > 0 && (continues(a, start) || continues(b, start))) --start;
  std::size_t pa = start;
  std::size_t pb = start;
  while (pa < a.size() && pb < b.size()) {
    const char32_t ca = NextFolded(a, pa);
    const char32_t cb = NextFolded(b, pb);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (pa < a.size()) return 1;
  if (pb < b.size()) return -1;
  const int raw = a.compare(b);
  return raw < 0 ? -1 : (raw > 0 ? 1 : 0);
}

bool SameFaceName(std::string_view a, std::string_view b) {
  if (a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0) return true;
  std::size_t pa = 0;
  std::size_t pb = 0;
  while (pa < a.size() && pb < b.size()) {
    if (NextFolded(a, pa) != NextFolded(b, pb)) return false;
  }
  return pa == a.size() && pb == b.size();
}

bool FaceNameStartsWith(std::string_view name, std::string_view prefix) {
  std::size_t pn = 0;
  std::size_t pp = 0;
  while (pp < prefix.size()) {
    if (pn >= name.size() || NextFolded(name, pn) != NextFolded(prefix, pp)) return false;
  }
  return true;
}

std::uint64_t FaceNameHash(std::string_view name) {
  // FNV-style over the folded code points, ASCII eight bytes at a time. Equal folded names
  // have their ASCII runs in the same places, so they are cut into the same words.
  constexpr std::uint64_t kPrime = 1099511628211ULL;
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  std::uint64_t h = 14695981039346656037ULL;
  std::size_t pos = 0;
  while (pos < name.size()) {
    std::uint64_t word = 0;
    if (name.size() - pos >= 8 && (std::memcpy(&word, name.data() + pos, 8), (word & kHigh) == 0)) {
      // Bytes from 'A' on, but not beyond 'Z', get 0x20 added.
      const std::uint64_t fromA = (word + kOnes * (0x80 - 'A')) & kHigh;
      const std::uint64_t beyondZ = (word + kOnes * (0x80 - 'Z' - 1)) & kHigh;
      word |= (fromA & ~beyondZ) >> 2;
      h = (h ^ word) * kPrime;
      h ^= h >> 29;
      pos += 8;
      continue;
    }
    h = (h ^ NextFolded(name, pos)) * kPrime;
  }
  return h ^ (h >> 32);
}

FaceSet::FaceSet(std::vector<std::string> names) : names_(std::move(names)) {
  std::size_t size = 16;
  while (size < names_.size() + names_.size() / 2) size *= 2;
  slots_.resize(size);
  first_.reserve(names_.size());
  std::size_t total = 0;
  for (const std::string& name : names_) total += name.size();
  block_.reserve(total);
  for (std::size_t i = 0; i < names_.size(); ++i) {
    const std::string& name = names_[i];
    const std::uint64_t hash = FaceNameHash(name);
    const int found = Find(name, hash);
    if (found >= 0) {
      first_.push_back(found);
      continue;
    }
    std::size_t at = hash & (slots_.size() - 1);
    while (slots_[at].index >= 0) at = (at + 1) & (slots_.size() - 1);
    slots_[at] = {static_cast<std::uint32_t>(hash >> 32), static_cast<std::int32_t>(i),
                  static_cast<std::uint32_t>(block_.size()),
                  static_cast<std::uint32_t>(name.size())};
    block_ += name;
    first_.push_back(static_cast<int>(i));
  }
}

int FaceSet::Find(std::string_view name, std::uint64_t hash) const {
  const auto tag = static_cast<std::uint32_t>(hash >> 32);
  for (std::size_t at = hash & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
    const Slot& slot = slots_[at];
    if (slot.index < 0) return -1;
    if (slot.tag == tag &&
        SameFaceName(std::string_view(block_).substr(slot.offset, slot.length), name)) {
      return slot.index;
    }
  }
}

int FaceSet::IndexOf(std::string_view name) const {
  return slots_.empty() ? -1 : Find(name, FaceNameHash(name));
}

FontFaces& CurrentFontFaces() {
  static NoFontFaces none;
  return installedFaces != nullptr ? *installedFaces : none;
}

FontFaces* InstallFontFaces(FontFaces* faces) {
  FontFaces* previous = installedFaces;
  installedFaces = faces;
  return previous;
}

}  // namespace quillo
