/*
 * Decides whether window positions are saved and restored, and where a saved window goes. On
 * Wayland positions are neither written nor restored. Elsewhere a saved rectangle stays where it
 * was if enough of it shows on some screen; otherwise it is moved onto a screen.
 */
#include "platform/qt/WindowPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <string>

#include "platform/qt/WindowSystem.h"

namespace quillo {

QPoint PlaceOnScreen(const QRect& wanted) {
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect shown = screen->availableGeometry().intersected(wanted);
    // At least 40x20 pixels showing in any screen's available area keeps the place unchanged.
    if (shown.width() >= 40 && shown.height() >= 20) return wanted.topLeft();
  }
  const QScreen* screen = QGuiApplication::screenAt(wanted.center());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return wanted.topLeft();
  const QRect area = screen->availableGeometry();
  // Clamps into the area; std::max pins a window wider or taller than the area to its left or top
  // edge. In an area from 0 to 1919, a window 800 wide at left 1800 moves to 1120.
  return {std::clamp(wanted.left(), area.left(),
                     std::max(area.left(), area.right() + 1 - wanted.width())),
          std::clamp(wanted.top(), area.top(),
                     std::max(area.top(), area.bottom() + 1 - wanted.height()))};
}

bool WindowPositionsKept() {
  return !OnWayland();
}

std::optional<QPoint> RestoredPlace(const QRect& wanted) {
  if (!WindowPositionsKept()) return std::nullopt;
  return PlaceOnScreen(wanted);
}

RegValues PlaceValues(const char* topName, const char* leftName, const QPoint& position) {
  if (!WindowPositionsKept()) return {};
  return {{topName, std::to_string(position.y())}, {leftName, std::to_string(position.x())}};
}

}  // namespace quillo
