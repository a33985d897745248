#pragma once
// Installed faces chosen by a test, with their character sets, so that the font manager's
// groups do not depend on the machine's fonts. Installed for the object's lifetime.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/FontFaces.h"

namespace quillo::test {

class TestFaces final : public FontFaces {
 public:
  // Faces with their character sets; -1 for one whose character set cannot be learnt.
  explicit TestFaces(const std::vector<std::pair<std::string, int>>& faces) {
    std::vector<std::string> names;
    for (const auto& [name, charSet] : faces) {
      names.push_back(name);
      charSets_[name] = charSet;
    }
    installed_ = FaceSet(std::move(names));
    previous_ = InstallFontFaces(this);
  }
  ~TestFaces() override { InstallFontFaces(previous_); }
  TestFaces(const TestFaces&) = delete;
  TestFaces& operator=(const TestFaces&) = delete;

  const FaceSet& Installed() override { return installed_; }
  std::optional<std::uint8_t> CharSet(std::string_view face) override {
    if (face.starts_with('@')) face.remove_prefix(1);
    const int index = installed_.IndexOf(face);
    if (index < 0) return std::nullopt;
    const int charSet = charSets_.at(installed_.Names()[static_cast<std::size_t>(index)]);
    if (charSet < 0) return std::nullopt;
    return static_cast<std::uint8_t>(charSet);
  }

 private:
  FaceSet installed_;
  std::map<std::string, int> charSets_;
  FontFaces* previous_ = nullptr;
};

}  // namespace quillo::test
