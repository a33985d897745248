#pragma once
// The fonts a Gdi has made for the LOGFONTs it drew with, kept while it plays.

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <map>
#include <tuple>

#include "pictures/metafile/Gdi.h"

namespace quillo::metafile {

struct PixelFont {
  explicit PixelFont(const QFont& f) : font(f), metrics(f) {}
  QFont font;
  QFontMetricsF metrics;
};

struct Gdi::FontCache {
  using Key = std::tuple<QString, int, int, int, bool, bool, bool, int, int>;
  std::map<Key, PixelFont> fonts;
};

}  // namespace quillo::metafile
