/*
 * Builds, on the first question, the list of face names the text tool offers from Qt's font
 * database, and answers a face's Windows character set from the writing systems of the Qt family
 * behind it. Build fills installed_ and families_ together, so each name is paired with the Qt
 * family that draws it. Installed and CharSet both build first when built_ is false, and Reload
 * clears both lists so the next call rebuilds them. Equal names count once: desktop families come
 * first, then alias names, then "@" variants, and the first entry of an equal name keeps its
 * family.
 */
#include "platform/qt/InstalledFaces.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "platform/qt/FontAliases.h"

namespace quillo {
namespace {

using WS = QFontDatabase::WritingSystem;

std::string Utf8(const QString& text) {
  return text.toUtf8().toStdString();
}

// Windows character set numbers of the writing systems that have one.
std::optional<std::uint8_t> WindowsCharSet(WS system) {
  // A system not listed gives nullopt; CharSetOfWritingSystems turns that into 1 when it is the
  // first system it looks at.
  switch (system) {
    case WS::Latin:
      return 0;
    case WS::Symbol:
      return 2;
    case WS::Japanese:
      return 128;
    case WS::Korean:
      return 129;
    case WS::SimplifiedChinese:
      return 134;
    case WS::TraditionalChinese:
      return 136;
    case WS::Greek:
      return 161;
    case WS::Vietnamese:
      return 163;
    case WS::Hebrew:
      return 177;
    case WS::Arabic:
      return 178;
    case WS::Cyrillic:
      return 204;
    case WS::Thai:
      return 222;
    default:
      return std::nullopt;
  }
}

}  // namespace

QString FamilyWithoutFoundry(const QString& family) {
  // Only a name ending in ']' is cut, at the last " [", so "Nimbus Sans [urw]" gives "Nimbus
  // Sans"; with no " [", or one at index 0, the name stays whole, so an empty result never comes
  // out.
  if (!family.endsWith(QLatin1Char(']'))) return family;
  const qsizetype open = family.lastIndexOf(QLatin1String(" ["));
  return open > 0 ? family.left(open) : family;
}

std::optional<std::uint8_t> CharSetOfWritingSystems(const QList<WS>& systems) {
  // The preferred systems are tried in this fixed order whatever order Qt lists them in, so a face
  // writing both Latin and Japanese gives Japanese's 128.
  for (const WS preferred : {WS::Symbol, WS::Japanese, WS::Korean, WS::SimplifiedChinese,
                             WS::TraditionalChinese, WS::Latin}) {
    if (systems.contains(preferred)) return WindowsCharSet(preferred);
  }
  // Otherwise the first listed system other than Any decides; an empty list, or one of only Any,
  // gives nullopt.
  for (const WS system : systems) {
    if (system == WS::Any) continue;
    // A script Windows has no character set for counts as "another" one.
    return WindowsCharSet(system).value_or(1);
  }
  return std::nullopt;
}

bool WritesEastAsian(const QList<WS>& systems) {
  return systems.contains(WS::Japanese) || systems.contains(WS::Korean) ||
         systems.contains(WS::SimplifiedChinese) || systems.contains(WS::TraditionalChinese);
}

const FaceSet& QtFontFaces::Installed() {
  if (!built_) Build();
  return installed_;
}

std::optional<std::uint8_t> QtFontFaces::CharSet(std::string_view face) {
  if (!built_) Build();
  // A vertical variant asks about its base name, which is drawn by the same Qt family; "@Foo" with
  // no "Foo" listed gives nullopt.
  if (face.starts_with('@')) face.remove_prefix(1);
  int index = installed_.IndexOf(face);
  if (index < 0) return std::nullopt;
  return CharSetOfWritingSystems(
      QFontDatabase::writingSystems(families_[static_cast<std::size_t>(index)]));
}

void QtFontFaces::Reload() {
  built_ = false;
  installed_ = FaceSet();
  families_.clear();
}

void QtFontFaces::Build() {
  struct Hash {
    std::size_t operator()(std::string_view name) const { return FaceNameHash(name); }
  };
  struct Equal {
    bool operator()(std::string_view a, std::string_view b) const { return SameFaceName(a, b); }
  };
  // Names are hashed and compared with the face-name rules, so two spellings SameFaceName treats
  // as equal count once.
  std::unordered_set<std::string, Hash, Equal> seen;
  std::vector<std::string> names;
  families_.clear();
  const auto add = [&](std::string name, QString family) {
    // A duplicate returns before either vector grows, so names and families_ stay the same length
    // and in step.
    if (!seen.insert(name).second) return;
    names.push_back(std::move(name));
    families_.push_back(std::move(family));
  };

  // The desktop's families, each name once.
  for (const QString& family : QFontDatabase::families()) {
    // Private families are left out; a family offered by two foundries collapses to one name,
    // drawn by the first of them Qt lists.
    if (!QFontDatabase::isPrivateFamily(family)) add(Utf8(FamilyWithoutFoundry(family)), family);
  }
  // The Windows names whose stand-in is installed.
  const std::size_t desktopCount = names.size();
  // Only the desktop entries are searched for an alias's target, so an alias never resolves
  // through another alias.
  for (const FontAlias& alias : FontAliasTable()) {
    const auto target =
        std::find_if(names.begin(), names.begin() + desktopCount,
                     [&](const std::string& n) { return SameFaceName(n, alias.target); });
    if (target != names.begin() + desktopCount) {
      // The alias gets the Qt family of its target's entry, found by the iterator's offset into
      // names.
      add(alias.name, families_[static_cast<std::size_t>(target - names.begin())]);
    }
  }
  // The vertical-writing variants.
  const std::size_t count = names.size();
  // count is taken before the loop, so the "@" names added inside it are not visited again.
  for (std::size_t i = 0; i < count; ++i) {
    if (names[i].starts_with('@')) continue;
    if (WritesEastAsian(QFontDatabase::writingSystems(families_[i]))) {
      add("@" + names[i], families_[i]);
    }
  }
  // built_ is set only once both lists are complete.
  installed_ = FaceSet(std::move(names));
  built_ = true;
}

QtFontFaces& InstallQtFontFaces() {
  // One function-local static serves every call, so repeated calls install the same object.
  static QtFontFaces faces;
  InstallFontFaces(&faces);
  return faces;
}

}  // namespace quillo
