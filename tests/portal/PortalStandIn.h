#pragma once
// The desktop portal stand-in (tests/portal/PortalStandIn.cpp) on the tests' private session
// bus, which a CTest fixture starts (tests/dbus/session-bus-fixture).

#include <QProcess>
#include <QStringList>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace quillo::test {

// The session bus of the fixture is up; without dbus-daemon the tests that need it skip.
bool HasSessionBus();

#define SKIP_WITHOUT_SESSION_BUS()      \
  if (!::quillo::test::HasSessionBus()) \
  GTEST_SKIP() << "no private session bus (package dbus-daemon)"

// The stand-in, owning the portal's name from the constructor (which waits until it does) to
// the destructor (which waits until the name is free again).
class PortalStandIn {
 public:
  // The stand-in's options other than --log, e.g. {"--response", "1"}.
  explicit PortalStandIn(const QStringList& arguments = {});
  ~PortalStandIn();
  PortalStandIn(const PortalStandIn&) = delete;
  PortalStandIn& operator=(const PortalStandIn&) = delete;

  bool Running() const { return running_; }
  // The calls recorded so far, oldest first ("Method|parent|key=value,...").
  std::vector<std::string> Calls() const;
  // The bytes the last wallpaper descriptor gave.
  std::string WallpaperBytes() const;

 private:
  TempDir dir_;
  QProcess process_;
  bool running_ = false;
};

// Handles events until the stand-in recorded `count` calls or timeoutMs passed.
bool WaitForCalls(const PortalStandIn& portal, std::size_t count, int timeoutMs = 5000);

}  // namespace quillo::test
