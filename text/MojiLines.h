#pragma once
// The text tool's text in the settings: key "\Software\Quillo\Paint\Moji" holds "LineCnt" and
// one value per line, named by its index from "0". Qt-free.

#include <string>
#include <vector>

namespace quillo {

inline constexpr char kMojiPath[] = "\\Software\\Quillo\\Paint\\Moji";

// The stored lines, read in one pass. "LineCnt" (0 when missing or not a number) is capped
// at the number of lines the key holds, so a count no text could have made reads no more
// than is there; a line missing below the count reads empty.
std::vector<std::string> ReadMojiLines();
// Replaces the key by "LineCnt" and the lines, in one rewrite of the settings file, so no line
// of a longer earlier text survives and a failure leaves the earlier text whole. Throws
// RegistryError.
void WriteMojiLines(const std::vector<std::string>& lines);

}  // namespace quillo
