#pragma once
// The name of a file given on the command line, spelled as the file system spells it.

#include <QString>

namespace quillo {

// FileName with its last component replaced by the folder entry of the same name compared
// without regard to case (upper-cased), so "/pics/FLOWER.BMP" becomes "/pics/flower.bmp" when
// that is the file there; when several entries match, the first in name order wins. The folder part
// is kept as given. A name that exists as it is, or that no entry matches, comes back unchanged. A
// name without a folder is looked up in the current folder.
QString LongFileName(const QString& fileName);

}  // namespace quillo
