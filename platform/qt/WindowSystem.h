#pragma once
// Which window system the program runs on, for the few things that differ: Wayland lets a
// program neither read the screen nor place its windows; X11 gives both.

namespace quillo {

// Qt's Wayland platform ("wayland", "wayland-egl", ...).
bool OnWayland();
// Qt's X11 platform. The offscreen platform of the tests is neither.
bool OnX11();

}  // namespace quillo
