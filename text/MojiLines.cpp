/*
 * Reads and writes the text tool's lines as named values under one settings key. Reading sorts one
 * read of the key into "LineCnt" and index-named lines; writing rebuilds the whole set of values
 * and hands it over in one call.
 */
#include "text/MojiLines.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

#include "imaging/NumberUtils.h"
#include "platform/Registry.h"

namespace quillo {
namespace {

constexpr char kLineCount[] = "LineCnt";

// The line a value name stands for: a decimal index as the program writes it ("0", "17",
// never "017" or "+1"), else -1.
long long LineIndex(const std::string& name) {
  // Nine digits at most keeps the index well inside long long, and a leading zero is refused, so
  // "07" names no line while "0" does.
  if (name.empty() || name.size() > 9 || (name.size() > 1 && name[0] == '0')) return -1;
  long long index = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
  return error == std::errc() && end == name.data() + name.size() ? index : -1;
}

bool SameAsciiText(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) {
      // Only ASCII capitals are folded, so "linecnt" or "LINECNT" still gives the count.
      return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    };
    return lower(x) == lower(y);
  });
}

}  // namespace

std::vector<std::string> ReadMojiLines() {
  const RegValues values = ReadRegValues(kMojiPath);
  long long count = 0;
  std::unordered_map<long long, const std::string*> lines;
  for (const auto& [name, value] : values) {
    if (SameAsciiText(name, kLineCount)) {
      count = TextToInt(value);
    } else if (const long long index = LineIndex(name); index >= 0) {
      // Holds a pointer into values, which lives until the result is built.
      lines[index] = &value;
    }
  }
  count = std::clamp<long long>(count, 0, static_cast<long long>(lines.size()));
  std::vector<std::string> result(static_cast<std::size_t>(count));
  for (long long i = 0; i < count; ++i) {
    if (const auto found = lines.find(i); found != lines.end()) {
      result[static_cast<std::size_t>(i)] = *found->second;
    }
  }
  return result;
}

void WriteMojiLines(const std::vector<std::string>& lines) {
  RegValues values;
  values.reserve(lines.size() + 1);
  values.emplace_back(kLineCount, std::to_string(lines.size()));
  for (std::size_t i = 0; i < lines.size(); ++i) values.emplace_back(std::to_string(i), lines[i]);
  ReplaceRegKey(kMojiPath, values);
}

}  // namespace quillo
