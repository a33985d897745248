/*
 * Tells Wayland from X11 by the name of the Qt platform in use.
 */
#include "platform/qt/WindowSystem.h"

#include <QGuiApplication>

namespace quillo {

bool OnWayland() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool OnX11() {
  return QGuiApplication::platformName() == QLatin1String("xcb");
}

}  // namespace quillo
