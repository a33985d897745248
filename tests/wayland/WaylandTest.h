#pragma once
// Helpers of the tests that run natively on Wayland, against a headless sway that a CTest
// fixture starts (tests/wayland/sway-fixture), with real other programs (wl-copy, wl-paste,
// wtype).

#include <QJsonObject>
#include <QString>

#include "tests/support/ProgramRun.h"

namespace quillo::test {

// The tests run on the fixture's compositor; without one each test skips.
bool HasSway();

#define SKIP_WITHOUT_SWAY() \
  if (!::quillo::test::HasSway()) GTEST_SKIP() << "no Wayland compositor (package sway)"

// The compositor's window tree (swaymsg -t get_tree).
QJsonObject SwayTree();
// The app id of each window the compositor shows, by title.
QString AppIdOf(const QString& title);

// Presses and releases a key through a virtual keyboard (wtype), as a person would: the
// compositor sends it to the focused window with a fresh input serial.
bool PressKey(const QString& key);

}  // namespace quillo::test
