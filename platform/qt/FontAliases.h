#pragma once
// The interface fonts the program names ("ＭＳ ゴシック", "ＭＳ Ｐゴシック", ...) are Windows
// faces; on Linux fontconfig aliases map them to the IPA faces. Call this before the
// QApplication exists, so Qt's font database sees the aliases from the start.

namespace quillo {

// Adds the aliases to the current fontconfig configuration. False when fontconfig refused
// them (the program then runs with Qt's fallback fonts).
bool LoadFontAliases();

}  // namespace quillo
