#pragma once
// The installed font faces as the text tool sees them: names in the platform's order, a
// case-blind lookup, and each face's Windows character set. The Qt-free layers ask through
// this seam; platform/qt/InstalledFaces.h installs the desktop's faces at start, and tests
// install their own lists.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillo {

// Face names compare without regard to letter case, as the desktop's font matching does:
// ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic and full-width Latin letters fold to
// lower case; everything else, and bytes that are not UTF-8, compare as they are.
bool SameFaceName(std::string_view a, std::string_view b);
// Orders names case-blind first, and names equal but for case by their bytes.
int CompareFaceNames(std::string_view a, std::string_view b);
// Whether `name` begins with `prefix`, without regard to case as SameFaceName.
bool FaceNameStartsWith(std::string_view name, std::string_view prefix);
// A hash that agrees with SameFaceName.
std::uint64_t FaceNameHash(std::string_view name);

// Face names with a hashed case-blind lookup. Of names equal but for case the first one
// stands for them all.
class FaceSet {
 public:
  FaceSet() = default;
  explicit FaceSet(std::vector<std::string> names);

  const std::vector<std::string>& Names() const { return names_; }
  bool Contains(std::string_view name) const { return IndexOf(name) >= 0; }
  // The index of the first name equal to `name` but for case, or -1.
  int IndexOf(std::string_view name) const;
  // IndexOf(Names()[i]), known without a lookup.
  int FirstOf(std::size_t i) const { return first_[i]; }

 private:
  // Open addressing with linear probing. A slot holds a part of its name's hash and where
  // the name lies in one block of all names, so a probe touches the slot and, on a likely
  // hit, the name's bytes, and nothing else.
  struct Slot {
    std::uint32_t tag = 0;
    std::int32_t index = -1;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
  };
  int Find(std::string_view name, std::uint64_t hash) const;

  std::vector<std::string> names_;
  std::vector<int> first_;
  std::string block_;        // every name, one after the other
  std::vector<Slot> slots_;  // a power of two, more than the names
};

class FontFaces {
 public:
  virtual ~FontFaces() = default;
  // Every installed face in the platform's order, the vertical-writing "@" faces included.
  virtual const FaceSet& Installed() = 0;
  // The Windows character set number of a face (0 Western, 2 symbol, 128 Japanese, ...), or
  // nothing when the face is unknown or its character set cannot be learnt.
  virtual std::optional<std::uint8_t> CharSet(std::string_view face) = 0;
};

// The process-wide faces: the ones last installed, else an empty list.
FontFaces& CurrentFontFaces();
// Makes `faces` the process-wide faces (nullptr: none) and returns the previous ones. The
// caller keeps ownership and must outlive its installation.
FontFaces* InstallFontFaces(FontFaces* faces);

}  // namespace quillo
