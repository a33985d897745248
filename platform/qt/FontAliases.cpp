#include "platform/qt/FontAliases.h"

#include <fontconfig/fontconfig.h>

#include <string>

namespace quillo {
namespace {

// Proportional faces map to the proportional IPA faces, fixed-pitch to the fixed ones;
// the ASCII spellings are what documents and older settings may carry.
constexpr FontAlias kAliases[] = {
    {"ＭＳ ゴシック", "IPAGothic"}, {"MS Gothic", "IPAGothic"},   {"ＭＳ Ｐゴシック", "IPAPGothic"},
    {"MS PGothic", "IPAPGothic"},   {"ＭＳ 明朝", "IPAMincho"},   {"MS Mincho", "IPAMincho"},
    {"ＭＳ Ｐ明朝", "IPAPMincho"},  {"MS PMincho", "IPAPMincho"},
};

std::string AliasConfiguration() {
  std::string xml =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n";
  for (const FontAlias& alias : kAliases) {
    xml += std::string("  <alias binding=\"same\"><family>") + alias.name +
           "</family><prefer><family>" + alias.target + "</family></prefer></alias>\n";
  }
  return xml + "</fontconfig>\n";
}

}  // namespace

std::span<const FontAlias> FontAliasTable() {
  return kAliases;
}

bool LoadFontAliases() {
  FcConfig* config = FcConfigGetCurrent();
  if (config == nullptr) return false;
  const std::string xml = AliasConfiguration();
  return FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.c_str()),
                                        FcTrue) == FcTrue;
}

}  // namespace quillo
