#pragma once
// The font list file and the grouping of the installed faces into the font manager's five
// tabs. Qt-free: the format works on bytes and face names, so tests and the fuzzer drive it
// without a desktop.
//
// "Fonts.qlo" keeps the user's grouping: text lines of face names under the headers "B:" to
// "E:" for the groups 1 to 4. Group 0 is never written; it receives every installed face that
// no other group holds. The file is written in UTF-8 with CR LF line ends; one that is not
// UTF-8 is read as code page 932 (the Shift-JIS of Windows font lists).

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FontFaces.h"

namespace quillo {

inline constexpr int kFontGroupCount = 5;
inline constexpr char kFontFileName[] = "Fonts.qlo";
// A larger file is no font list: it is left alone and the faces are grouped afresh.
inline constexpr std::uint64_t kMaxFontFileBytes = std::uint64_t{1} << 20;

// Character set numbers of Windows fonts, as the grouping uses them.
inline constexpr std::uint8_t ANSI_CHARSET = 0;
inline constexpr std::uint8_t DEFAULT_CHARSET = 1;
inline constexpr std::uint8_t SYMBOL_CHARSET = 2;
inline constexpr std::uint8_t SHIFTJIS_CHARSET = 128;

// A sorted list of face names in which no two are equal but for case (CompareFaceNames).
class FontGroup {
 public:
  const std::vector<std::string>& Names() const { return names_; }
  std::size_t size() const { return names_.size(); }
  bool empty() const { return names_.empty(); }
  const std::string& operator[](std::size_t i) const { return names_[i]; }
  // Puts the name at its sorted place; false, adding nothing, when an equal name is there.
  bool Add(std::string name);
  void Delete(std::size_t index);
  void Clear() { names_.clear(); }
  // Replaces the names with `names` (which hold no two equal names) in sorted order.
  void Assign(std::vector<std::string> names);

 private:
  std::vector<std::string> names_;
};

using FontGroups = std::array<FontGroup, kFontGroupCount>;

// The group a character set selects: 0 Western, 1 Japanese and unknown, 2 symbol, 3 the rest.
int CharSetGroup(std::optional<std::uint8_t> charSet);

// The faces grouped by character set (the first-run grouping): every face not beginning with
// "@", in `faces`' order, goes to the group of its character set.
FontGroups GroupByCharSet(
    const FaceSet& faces,
    const std::function<std::optional<std::uint8_t>(const std::string&)>& charSetOf);

// The file's bytes as UTF-8 text: a UTF-8 byte order mark skipped, text that is not UTF-8
// decoded from code page 932 (bytes it cannot decode become U+FFFD).
std::string DecodeFontFileText(std::string_view bytes);

// Groups read from the file's bytes. Under each of the headers "B:" to "E:" (the first
// section of each; a header matches the whole line exactly) the lines are face names; a name
// joins the header's group when it is installed (case-blind) and no group holds it yet, a
// lower group winning over a higher one. Then every installed face not beginning with "@"
// that no group holds joins group 0. Lines end in CR LF or LF; the last may have no end.
FontGroups LoadFontFile(std::string_view bytes, const FaceSet& faces);

// The file's bytes for the groups: "B:" and group 1, "C:" and group 2, "D:" and group 3,
// "E:" and group 4, each line ending in CR LF. Group 0 is not written.
std::string FontFileBytes(const FontGroups& groups);

// Where the font list lives: beside the settings file.
std::filesystem::path FontFilePath();

// The grouping for a new font manager, from the file at `path` or by character set.
struct FontGroupsLoad {
  FontGroups groups;
  // False when the file must be left as it is this run: it exists but could not be read or
  // is too large, or there were no faces at all (writing would lose the user's grouping).
  bool mayWrite = true;
  // Why the file was not used, for a report; empty when it was read or did not exist.
  std::string problem;
};
FontGroupsLoad BuildFontGroups(
    const std::filesystem::path& path, const FaceSet& faces,
    const std::function<std::optional<std::uint8_t>(const std::string&)>& charSetOf);

// Writes the groups to `path` through a temporary file renamed over it, making the folder
// when it is missing. Throws Exception naming the file and the reason; the old file then
// stays as it was.
void SaveFontFile(const std::filesystem::path& path, const FontGroups& groups);

// A face's character set, through the installed faces.
class TFontInf {
 public:
  std::uint8_t CharSet = 0;
  // True, with CharSet filled, when the face's character set can be learnt.
  bool GetInfo(std::string_view faceName);
};

// Whether a face of that name is installed, without regard to case ("@" faces included).
bool IsFontInstalled(std::string_view name);
// The face's character set, 128 (Japanese) when it cannot be learnt.
std::uint8_t GetFontCharSet(std::string_view name);

}  // namespace quillo
