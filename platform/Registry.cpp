#include "platform/Registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/FileBytes.h"
#include "platform/FileDescriptor.h"
#include "platform/FileLock.h"

namespace quillo {
namespace {

namespace fs = std::filesystem;

constexpr char kMissing[] = "Error";

// One line inside a section: a value, or a line we could not make sense of, kept verbatim
// so that rewriting the file never drops what someone else put there.
struct Line {
  bool isValue = false;
  std::string name;
  std::string value;
  std::string raw;
};

struct Section {
  std::string path;  // components joined by "\", no leading separator
  std::vector<Line> lines;
};

struct Document {
  std::vector<std::string> preamble;  // unparsable lines before the first section
  std::vector<Section> sections;
};

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

std::string NormalizeKey(std::string_view key) {
  std::string out;
  std::size_t i = 0;
  while (i < key.size()) {
    const std::size_t next = std::min(key.find('\\', i), key.size());
    if (next > i) {
      if (!out.empty()) out += '\\';
      out.append(key.substr(i, next - i));
    }
    i = next + 1;
  }
  return out;
}

bool IsSubKeyOf(std::string_view path, std::string_view key) {
  return path.size() > key.size() && path[key.size()] == '\\' &&
         SameText(path.substr(0, key.size()), key);
}

const char kHex[] = "0123456789ABCDEF";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = LowerAscii(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Names and values: backslash escapes, so any byte string survives a round trip.
std::string EscapeText(std::string_view text, bool isName) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7F || (isName && (c == '=' || (i == 0 && c == '[')))) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string UnescapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    const char e = text[i + 1];
    if (e == '\\') {
      out += '\\', ++i;
    } else if (e == 'n') {
      out += '\n', ++i;
    } else if (e == 'r') {
      out += '\r', ++i;
    } else if (e == 'x' && i + 3 < text.size() && HexValue(text[i + 2]) >= 0 &&
               HexValue(text[i + 3]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 2]) * 16 + HexValue(text[i + 3]));
      i += 3;
    } else {
      out += '\\';  // not an escape we write: keep it as it stands
    }
  }
  return out;
}

// Section headers: percent escapes for the few bytes that would break the header line.
std::string EscapePath(std::string_view path) {
  std::string out;
  for (const char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || c == '%' || c == '[' || c == ']') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

std::string UnescapePath(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The position of the first '=' that is not part of an escape, or npos.
std::size_t FindSeparator(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\') {
      ++i;
    } else if (line[i] == '=') {
      return i;
    }
  }
  return std::string_view::npos;
}

Document Parse(const std::string& text) {
  Document doc;
  Section* current = nullptr;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (line.front() == '[' && line.back() == ']') {
      doc.sections.push_back({NormalizeKey(UnescapePath(line.substr(1, line.size() - 2))), {}});
      current = &doc.sections.back();
      continue;
    }
    const std::size_t eq = FindSeparator(line);
    if (current == nullptr) {
      doc.preamble.emplace_back(line);
    } else if (eq == std::string_view::npos) {
      current->lines.push_back({false, {}, {}, std::string(line)});
    } else {
      current->lines.push_back(
          {true, UnescapeText(line.substr(0, eq)), UnescapeText(line.substr(eq + 1)), {}});
    }
  }
  return doc;
}

std::string Serialize(const Document& doc) {
  std::string out;
  for (const std::string& raw : doc.preamble) out += raw + '\n';
  for (const Section& s : doc.sections) {
    if (!out.empty()) out += '\n';
    out += '[' + EscapePath(s.path) + "]\n";
    for (const Line& l : s.lines) {
      out += l.isValue ? EscapeText(l.name, true) + '=' + EscapeText(l.value, false) : l.raw;
      out += '\n';
    }
  }
  return out;
}

std::string ErrnoText() {
  return std::strerror(errno);
}

// Reads the whole file. nullopt when it exists but cannot be read (no permission, not a
// regular file, an I/O error); empty when it is missing.
std::optional<std::string> ReadWholeFile(const fs::path& path) {
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.Valid()) return errno == ENOENT ? std::optional<std::string>("") : std::nullopt;
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  std::string text;
  char chunk[16384];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return text;
    text.append(chunk, static_cast<std::size_t>(n));
  }
}

// A writer killed between making its temporary file and renaming it (AtomicFileWriter's
// ".registry.ini.XXXXXX") leaves the temporary behind. Every writer holds the lock while its
// temporary exists, so under the lock any such file is a dead writer's.
void RemoveDeadTemporaries(const fs::path& path) {
  const std::string prefix = "." + path.filename().string() + ".";
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(path.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() == prefix.size() + 6 && name.starts_with(prefix) && entry.is_regular_file(ec)) {
      fs::remove(entry.path(), ec);
    }
  }
}

// The settings may name the user's recent files: a new settings file is private to its owner.
void WriteAtomically(const fs::path& path, const std::string& text) {
  try {
    AtomicFileWriter writer(path, 0600);
    writer.Write(text.data(), text.size());
    writer.Commit();
  } catch (const Exception& e) {
    throw RegistryError(std::string("The settings could not be saved. ") + e.what());
  }
}

// Runs one read-modify-write cycle of the settings file under the lock. `change` returns
// false when it changed nothing, and then nothing is written.
template <typename Change>
void Update(Change change) {
  const fs::path path = RegistryFilePath();
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (ec) {
    throw RegistryError("The settings could not be saved to " + path.string() + ": " +
                        ec.message());
  }
  FileLock lock(path.string() + ".lock");
  if (!lock.Locked()) {
    throw RegistryError("The settings could not be saved to " + path.string() + ": " + ErrnoText());
  }
  const std::optional<std::string> text = ReadWholeFile(path);
  if (!text) {
    // Rewriting a file we could not read would throw away every setting in it.
    throw RegistryError("The settings file " + path.string() + " cannot be read, so it was " +
                        "not changed.");
  }
  Document doc = Parse(*text);
  if (!change(doc)) return;
  RemoveDeadTemporaries(path);
  WriteAtomically(path, Serialize(doc));
}

}  // namespace

fs::path RegistryFilePath() {
  fs::path base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    base = fs::path(home) / ".config";
  } else {
    base = fs::temp_directory_path();
  }
  return base / "Quillo" / "registry.ini";
}

std::string ReadRegString(std::string_view key, std::string_view name) {
  const std::optional<std::string> text = ReadWholeFile(RegistryFilePath());
  if (!text) return kMissing;
  const std::string path = NormalizeKey(key);
  const Document doc = Parse(*text);
  // A later duplicate of a section or value wins, as it would had the file been written
  // by appending.
  std::optional<std::string> found;
  for (const Section& s : doc.sections) {
    if (!SameText(s.path, path)) continue;
    for (const Line& l : s.lines) {
      if (l.isValue && SameText(l.name, name)) found = l.value;
    }
  }
  return found.value_or(kMissing);
}

namespace {

// Sets one value of a key in the parsed file; false when it already held that value.
bool SetValue(Document& doc, const std::string& path, std::string_view name,
              std::string_view value) {
  Line* target = nullptr;
  Section* section = nullptr;
  for (Section& s : doc.sections) {
    if (!SameText(s.path, path)) continue;
    section = &s;
    for (Line& l : s.lines) {
      if (l.isValue && SameText(l.name, name)) target = &l;
    }
  }
  if (target != nullptr) {
    if (target->value == value) return false;
    target->value = value;
    return true;
  }
  if (section == nullptr) {
    doc.sections.push_back({path, {}});
    section = &doc.sections.back();
  }
  section->lines.push_back({true, std::string(name), std::string(value), {}});
  return true;
}

}  // namespace

void WriteRegString(std::string_view key, std::string_view name, std::string_view value) {
  const std::string path = NormalizeKey(key);
  Update([&](Document& doc) { return SetValue(doc, path, name, value); });
}

void WriteRegValues(std::string_view key, const RegValues& values) {
  const std::string path = NormalizeKey(key);
  Update([&](Document& doc) {
    bool changed = false;
    for (const auto& [name, value] : values) changed |= SetValue(doc, path, name, value);
    return changed;
  });
}

RegValues ReadRegValues(std::string_view key) {
  const std::optional<std::string> text = ReadWholeFile(RegistryFilePath());
  if (!text) return {};
  const std::string path = NormalizeKey(key);
  const Document doc = Parse(*text);
  RegValues values;
  std::unordered_map<std::string, std::size_t> index;  // by the name in lower case
  for (const Section& s : doc.sections) {
    if (!SameText(s.path, path)) continue;
    for (const Line& l : s.lines) {
      if (!l.isValue) continue;
      std::string lower = l.name;
      for (char& c : lower) c = LowerAscii(c);
      const auto [at, added] = index.try_emplace(std::move(lower), values.size());
      if (added) {
        values.emplace_back(l.name, l.value);
      } else {
        values[at->second].second = l.value;
      }
    }
  }
  return values;
}

void ReplaceRegKey(std::string_view key, const RegValues& values) {
  const std::string path = NormalizeKey(key);
  Section replacement{path, {}};
  replacement.lines.reserve(values.size());
  for (const auto& [name, value] : values) replacement.lines.push_back({true, name, value, {}});
  Update([&](Document& doc) {
    // The new key takes the place of the old one in the file.
    const auto first = std::find_if(
        doc.sections.begin(), doc.sections.end(),
        [&](const Section& s) { return SameText(s.path, path) || IsSubKeyOf(s.path, path); });
    const auto place = first - doc.sections.begin();
    std::erase_if(doc.sections, [&](const Section& s) {
      return SameText(s.path, path) || IsSubKeyOf(s.path, path);
    });
    doc.sections.insert(
        doc.sections.begin() + std::min(place, static_cast<std::ptrdiff_t>(doc.sections.size())),
        std::move(replacement));
    return true;
  });
}

void EraseRegKey(std::string_view key) {
  const std::string path = NormalizeKey(key);
  try {
    Update([&](Document& doc) {
      const auto before = doc.sections.size();
      std::erase_if(doc.sections, [&](const Section& s) {
        return SameText(s.path, path) || IsSubKeyOf(s.path, path);
      });
      return doc.sections.size() != before;
    });
  } catch (const RegistryError&) {
    // A key that cannot be deleted stays; callers go on.
  }
}

}  // namespace quillo
