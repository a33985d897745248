#pragma once
// The interface fonts the program names ("ＭＳ ゴシック", "ＭＳ Ｐゴシック", ...) are Windows
// faces; on Linux fontconfig aliases map them to the IPA faces. Call this before the
// QApplication exists, so Qt's font database sees the aliases from the start.

#include <span>

namespace quillo {

// A Windows face name and the installed face that stands in for it.
struct FontAlias {
  const char* name;
  const char* target;
};

// Every alias, in the order fontconfig receives them.
std::span<const FontAlias> FontAliasTable();

// Adds the aliases to the current fontconfig configuration. False when fontconfig refused
// them (the program then runs with Qt's fallback fonts).
bool LoadFontAliases();

}  // namespace quillo
