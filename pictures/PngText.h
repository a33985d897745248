#pragma once
// A text chunk of a PNG file: a keyword (1 to 79 Latin-1 characters) and its text in UTF-8.

#include <string>

namespace quillo {

struct PngText {
  std::string key;
  std::string text;
  friend bool operator==(const PngText&, const PngText&) = default;
};

}  // namespace quillo
