#include "text/FontInf.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/Exception.h"
#include "platform/FileBytes.h"
#include "platform/Registry.h"

namespace quillo {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view kHeaders[kFontGroupCount] = {"A:", "B:", "C:", "D:", "E:"};

bool FaceLess(const std::string& a, const std::string& b) {
  return CompareFaceNames(a, b) < 0;
}

// The group a line heads, or -1 when it is a face name.
int HeaderGroup(std::string_view line) {
  if (line.size() != 2 || line[1] != ':' || line[0] < 'A' || line[0] > 'E') return -1;
  return line[0] - 'A';
}

bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    // Eight ASCII bytes at a time: face names are mostly ASCII.
    std::uint64_t word = 0;
    while (end - p >= 8 && (std::memcpy(&word, p, 8), (word & 0x8080808080808080ULL) == 0)) p += 8;
    if (p == end) break;
    if (*p < 0x80) {
      ++p;
      continue;
    }
    int length = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (*p >= 0xC2 && *p <= 0xDF) {
      length = 2;
    } else if (*p >= 0xE0 && *p <= 0xEF) {
      length = 3;
      if (*p == 0xE0) lo = 0xA0;  // no overlong forms
      if (*p == 0xED) hi = 0x9F;  // no surrogates
    } else if (*p >= 0xF0 && *p <= 0xF4) {
      length = 4;
      if (*p == 0xF0) lo = 0x90;
      if (*p == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (end - p < length || p[1] < lo || p[1] > hi) return false;
    for (int i = 2; i < length; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
    }
    p += length;
  }
  return true;
}

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
  ~Iconv() {
    if (Valid()) ::iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return cd_; }

 private:
  iconv_t cd_;
};

std::string DecodeCodePage932(std::string_view bytes) {
  const Iconv cd("UTF-8", "CP932");
  std::string out;
  if (!cd.Valid()) {
    // Without the converter every byte that is not ASCII becomes U+FFFD.
    for (const char c : bytes) {
      if (static_cast<unsigned char>(c) < 0x80) {
        out += c;
      } else {
        out += kReplacement;
      }
    }
    return out;
  }
  out.reserve(bytes.size() * 3 / 2 + 16);
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char chunk[4096];
  while (inLeft > 0) {
    char* outPtr = chunk;
    std::size_t outLeft = sizeof chunk;
    const std::size_t result = ::iconv(cd.Get(), &in, &inLeft, &outPtr, &outLeft);
    out.append(chunk, static_cast<std::size_t>(outPtr - chunk));
    if (result != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // An invalid or cut sequence: one byte becomes U+FFFD, and decoding goes on after it.
    out += kReplacement;
    ++in;
    --inLeft;
    ::iconv(cd.Get(), nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

// The file's text: a view of the bytes when they are UTF-8, else decoded into `storage`.
std::string_view DecodedView(std::string_view bytes, std::string& storage) {
  if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
  if (IsValidUtf8(bytes)) return bytes;
  storage = DecodeCodePage932(bytes);
  return storage;
}

// For each face the index of the first face equal to it but for case, or -1 for names that
// begin with "@" (which never enter a group).
template <typename Visit>
void ForEachGroupableFace(const FaceSet& faces, Visit visit) {
  const std::vector<std::string>& names = faces.Names();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i].starts_with('@')) continue;
    visit(names[i], faces.FirstOf(i));
  }
}

}  // namespace

bool FontGroup::Add(std::string name) {
  const auto at = std::lower_bound(names_.begin(), names_.end(), name, FaceLess);
  if (at != names_.end() && SameFaceName(*at, name)) return false;
  if (at != names_.begin() && SameFaceName(*(at - 1), name)) return false;
  names_.insert(at, std::move(name));
  return true;
}

void FontGroup::Delete(std::size_t index) {
  if (index < names_.size()) names_.erase(names_.begin() + static_cast<std::ptrdiff_t>(index));
}

void FontGroup::Assign(std::vector<std::string> names) {
  // Lists come mostly in order already (the file is written sorted, the desktop lists its
  // faces alphabetically), so a check spares the sort.
  if (!std::is_sorted(names.begin(), names.end(), FaceLess)) {
    std::stable_sort(names.begin(), names.end(), FaceLess);
  }
  names_ = std::move(names);
}

int CharSetGroup(std::optional<std::uint8_t> charSet) {
  if (!charSet) return 1;
  switch (*charSet) {
    case ANSI_CHARSET:
      return 0;
    case SHIFTJIS_CHARSET:
      return 1;
    case SYMBOL_CHARSET:
      return 2;
    default:
      return 3;
  }
}

FontGroups GroupByCharSet(
    const FaceSet& faces,
    const std::function<std::optional<std::uint8_t>(const std::string&)>& charSetOf) {
  std::array<std::vector<std::string>, kFontGroupCount> lists;
  std::vector<bool> placed(faces.Names().size(), false);
  ForEachGroupableFace(faces, [&](const std::string& name, int face) {
    if (placed[static_cast<std::size_t>(face)]) return;
    placed[static_cast<std::size_t>(face)] = true;
    lists[static_cast<std::size_t>(CharSetGroup(charSetOf(name)))].push_back(name);
  });
  FontGroups groups;
  for (int g = 0; g < kFontGroupCount; ++g) groups[g].Assign(std::move(lists[g]));
  return groups;
}

std::string DecodeFontFileText(std::string_view bytes) {
  std::string storage;
  const std::string_view text = DecodedView(bytes, storage);
  return storage.empty() ? std::string(text) : storage;
}

FontGroups LoadFontFile(std::string_view bytes, const FaceSet& faces) {
  std::string storage;
  const std::string_view text = DecodedView(bytes, storage);

  // One pass over the lines. Each face remembers the entry that holds it; a later section of
  // a lower group takes it over, as reading the groups one after the other would.
  struct Entry {
    int group;
    std::string_view name;
  };
  std::vector<Entry> entries;
  entries.reserve(faces.Names().size());
  std::vector<int> holder(faces.Names().size(), -1);  // entry index per face
  bool seen[kFontGroupCount] = {};
  int current = -1;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t newline = text.find('\n', pos);
    const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (const int header = HeaderGroup(line); header >= 0) {
      // Only the first section of a group is read; "A:" heads no group of the file.
      current = (header > 0 && !seen[header]) ? header : -1;
      seen[header] = true;
      continue;
    }
    if (current < 0) continue;
    const int face = faces.IndexOf(line);
    if (face < 0) continue;
    int& held = holder[static_cast<std::size_t>(face)];
    if (held >= 0 && entries[static_cast<std::size_t>(held)].group <= current) continue;
    held = static_cast<int>(entries.size());
    entries.push_back({current, line});
  }

  std::array<std::vector<std::string>, kFontGroupCount> lists;
  std::array<std::size_t, kFontGroupCount> counts{};
  for (const int held : holder) {
    if (held >= 0)
      ++counts[static_cast<std::size_t>(entries[static_cast<std::size_t>(held)].group)];
  }
  for (int g = 1; g < kFontGroupCount; ++g) lists[g].reserve(counts[g]);
  // The entries still holding their face, in file order (the order the file was written in).
  std::vector<bool> winner(entries.size(), false);
  for (const int held : holder) {
    if (held >= 0) winner[static_cast<std::size_t>(held)] = true;
  }
  for (std::size_t e = 0; e < entries.size(); ++e) {
    if (winner[e]) lists[static_cast<std::size_t>(entries[e].group)].emplace_back(entries[e].name);
  }
  ForEachGroupableFace(faces, [&](const std::string& name, int face) {
    int& held = holder[static_cast<std::size_t>(face)];
    if (held != -1) return;
    held = -2;  // now in group 0
    lists[0].push_back(name);
  });

  FontGroups groups;
  for (int g = 0; g < kFontGroupCount; ++g) groups[g].Assign(std::move(lists[g]));
  return groups;
}

std::string FontFileBytes(const FontGroups& groups) {
  std::size_t size = 0;
  for (int g = 1; g < kFontGroupCount; ++g) {
    size += 4;
    for (const std::string& name : groups[g].Names()) size += name.size() + 2;
  }
  std::string out;
  out.reserve(size);
  for (int g = 1; g < kFontGroupCount; ++g) {
    out += kHeaders[g];
    out += "\r\n";
    for (const std::string& name : groups[g].Names()) {
      out += name;
      out += "\r\n";
    }
  }
  return out;
}

fs::path FontFilePath() {
  return RegistryFilePath().parent_path() / kFontFileName;
}

FontGroupsLoad BuildFontGroups(
    const fs::path& path, const FaceSet& faces,
    const std::function<std::optional<std::uint8_t>(const std::string&)>& charSetOf) {
  FontGroupsLoad result;
  if (faces.Names().empty()) {
    // The desktop reported no faces: the grouping in the file must survive this run.
    result.mayWrite = false;
    result.problem = "No installed font faces were found.";
    return result;
  }
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found) {
    result.groups = GroupByCharSet(faces, charSetOf);
    return result;
  }
  try {
    if (ec) throw Exception("Cannot read the file \"" + path.string() + "\": " + ec.message());
    const ByteBuffer bytes = ReadFileBytes(path, kMaxFontFileBytes);
    result.groups = LoadFontFile(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), faces);
  } catch (const Exception& e) {
    result.groups = GroupByCharSet(faces, charSetOf);
    result.mayWrite = false;
    result.problem = e.what();
  }
  return result;
}

void SaveFontFile(const fs::path& path, const FontGroups& groups) {
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  if (ec) {
    throw Exception("Cannot write the file \"" + path.string() + "\": " + ec.message());
  }
  const std::string text = FontFileBytes(groups);
  AtomicFileWriter writer(path);
  writer.Write(text.data(), text.size());
  writer.Commit();
}

bool TFontInf::GetInfo(std::string_view faceName) {
  const std::optional<std::uint8_t> charSet = CurrentFontFaces().CharSet(faceName);
  if (!charSet) return false;
  CharSet = *charSet;
  return true;
}

bool IsFontInstalled(std::string_view name) {
  return CurrentFontFaces().Installed().Contains(name);
}

std::uint8_t GetFontCharSet(std::string_view name) {
  TFontInf info;
  return info.GetInfo(name) ? info.CharSet : SHIFTJIS_CHARSET;
}

}  // namespace quillo
