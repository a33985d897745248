#pragma once
// Mouse buttons as the Qt-free layers see them; the widgets translate Qt's buttons to these.

#include <cstdint>

namespace quillo {

enum class TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };

}  // namespace quillo
