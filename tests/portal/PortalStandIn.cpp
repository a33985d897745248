#include "tests/portal/PortalStandIn.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

namespace quillo::test {
namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");

bool PortalNameOwned() {
  const QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
  return bus != nullptr && bus->isServiceRegistered(kPortal).value();
}

}  // namespace

bool HasSessionBus() {
  const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
  const QString prefix = QStringLiteral("unix:path=");
  // Only unix:path= addresses count; the socket path is the part before the first comma, so
  // "unix:path=/tmp/b,guid=x" checks "/tmp/b".
  return address.startsWith(prefix) &&
         QFileInfo::exists(address.mid(prefix.size()).section(u',', 0, 0));
}

PortalStandIn::PortalStandIn(const QStringList& arguments) {
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start(
      QStringLiteral(QUILLO_PORTAL_STANDIN),
      QStringList{QStringLiteral("--log"), QString::fromStdString((dir_ / "log").string())} +
          arguments);
  // "ready" comes once the name is taken.
  while (process_.waitForReadyRead(5000)) {
    if (process_.readAllStandardOutput().contains("ready")) {
      running_ = true;
      return;
    }
  }
}

PortalStandIn::~PortalStandIn() {
  process_.kill();
  process_.waitForFinished(5000);
  // The bus frees the name once it sees the connection close; the next stand-in needs it.
  QElapsedTimer clock;
  clock.start();
  while (running_ && PortalNameOwned() && clock.elapsed() < 5000) QThread::msleep(5);
}

std::vector<std::string> PortalStandIn::Calls() const {
  std::vector<std::string> lines;
  std::string all = ReadFileBytes(dir_ / "log");
  // Text after the last newline is not returned as a line.
  for (std::size_t at; (at = all.find('\n')) != std::string::npos; all.erase(0, at + 1)) {
    lines.push_back(all.substr(0, at));
  }
  return lines;
}

std::string PortalStandIn::WallpaperBytes() const {
  return ReadFileBytes(dir_ / "log.wallpaper");
}

bool WaitForCalls(const PortalStandIn& portal, std::size_t count, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (portal.Calls().size() < count) {
    if (clock.elapsed() > timeoutMs) return false;
    // Handling events here lets the program send its calls while the test waits.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

}  // namespace quillo::test
