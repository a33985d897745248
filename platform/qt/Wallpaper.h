#pragma once
// The desktop's wallpaper, set through the running desktop.
//
// The picture file is first copied under a fresh name into $XDG_DATA_HOME/Quillo/ (through a
// temporary file, so a desktop never reads half a file, and under a new name each time, so it
// sees the change); older copies are removed once the new one is set. Then, by
// XDG_CURRENT_DESKTOP: GNOME through gsettings, KDE Plasma through its shell's D-Bus scripting
// (else plasma-apply-wallpaperimage), XFCE through xfconf-query; on any other X11 desktop the
// program sets the root window's picture itself; elsewhere (Wayland) the desktop portal's
// Wallpaper interface takes a descriptor of the copy, without the tiling mode, which it cannot
// carry. Tools run with an argument list, never a shell, and a time limit.

#include <QRect>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/Bitmap.h"

namespace quillo {

enum class WallpaperMode { Tile, FullScreen, Center };

// Makes `file` (whose picture is `picture`) the wallpaper; `parentWindow` is the portal's
// handle of the window asking (PortalParentWindow). Throws Exception with the reason: a tool's
// or the portal's error, or that no supported desktop was found (naming the copy made). When
// the user declines the portal's question, nothing changes and nothing is thrown.
void SetDesktopWallpaper(const QString& file, const Bitmap& picture, WallpaperMode mode,
                         const QString& parentWindow = {});

// The pieces, for the tests.

// Copies the file under a fresh name into $XDG_DATA_HOME/Quillo/ and returns the copy's path.
QString CopyForWallpaper(const QString& file);
// Removes the earlier copies there, all but `keep`.
void RemoveOlderWallpapers(const QString& keep);
// A string as GVariant text, as gsettings reads it: 'it\'s'.
QString GVariantString(const QString& text);
// A string as a JavaScript string literal: "a \"b\"".
QString ScriptString(const QString& text);
// The picture on the root window of the X display named by DISPLAY, covering `screens` (the
// monitors, in root pixels): repeated from the top-left corner, stretched over each screen, or
// centred on black on each. The picture stays after the program ends, and the one it replaces
// is freed. Throws Exception when the display cannot be reached or has no true-colour depth.
void SetRootPicture(const Bitmap& picture, WallpaperMode mode, const std::vector<QRect>& screens);

}  // namespace quillo
