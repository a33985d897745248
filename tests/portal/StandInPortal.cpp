// A stand-in for the desktop portal on the tests' private session bus: it takes the name
// org.freedesktop.portal.Desktop and serves the Screenshot and Wallpaper interfaces with full
// introspection (their "version" properties too), answers each request as its command line
// says, and records every call.
//
//   portal_standin --log FILE [--screenshot-version N] [--wallpaper-version N] [--response N]
//                  [--color R,G,B | --color text | --color none] [--delay MS] [--hold] [--fail]
//
// A version of 0 leaves that interface out. Each call adds a line to FILE:
// "Method|parent_window|key=value,..." (options sorted by key), and "Close|<request path>" when
// a request is closed; the bytes behind a wallpaper descriptor go to FILE.wallpaper. The answer
// (Response on the request object) follows the method's reply after --delay milliseconds;
// --hold never answers, --fail makes the method return a D-Bus error. "ready" on standard
// output says the name is taken.

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QTimer>
#include <cstdio>

namespace {

struct Behaviour {
  QString log;
  uint screenshotVersion = 2;
  uint wallpaperVersion = 1;
  uint response = 0;
  QString color;
  int delayMs = 0;
  bool hold = false;
  bool fail = false;
};

Behaviour behaviour;

void Record(const QByteArray& line) {
  QFile log(behaviour.log);
  if (log.open(QIODevice::Append)) log.write(line + '\n');
}

QString Describe(const QVariant& value) {
  if (value.metaType().id() == QMetaType::Bool) {
    return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  }
  return value.toString();
}

QByteArray CallLine(const QString& method, const QString& parent, const QVariantMap& options) {
  QStringList pairs;
  for (auto it = options.begin(); it != options.end(); ++it) {
    pairs.append(it.key() + u'=' + Describe(it.value()));
  }
  return (method + u'|' + parent + u'|' + pairs.join(u',')).toUtf8();
}

// A request object while it waits for its answer; Close ends it unanswered.
class Request : public QObject {
 public:
  explicit Request(QString path) : path_(std::move(path)) {}
  void Close() {
    Record("Close|" + path_.toUtf8());
    Forget();
  }
  void Answer(const QVariantMap& results) {
    QDBusMessage signal = QDBusMessage::createSignal(
        path_, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    signal << behaviour.response << results;
    QDBusConnection::sessionBus().send(signal);
    Forget();
  }

 private:
  void Forget() {
    QDBusConnection::sessionBus().unregisterObject(path_);
    deleteLater();
  }
  QString path_;
};

class RequestAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")

 public:
  explicit RequestAdaptor(Request* request) : QDBusAbstractAdaptor(request), request_(request) {}

 public slots:
  void Close() { request_->Close(); }

 private:
  Request* request_;
};

// Makes the request object the portal would make for this call and schedules its answer;
// returns its path.
QString StartRequest(const QDBusContext& context, const QVariantMap& options,
                     const QVariantMap& results) {
  if (behaviour.fail) {
    context.sendErrorReply(QDBusError::Failed, QStringLiteral("the stand-in was told to fail"));
    return QStringLiteral("/");  // not sent: the error went instead
  }
  const QString sender = context.message().service().mid(1).replace(u'.', u'_');
  const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                           .arg(sender, options.value(QStringLiteral("handle_token")).toString());
  auto* request = new Request(path);
  new RequestAdaptor(request);
  QDBusConnection::sessionBus().registerObject(path, request, QDBusConnection::ExportAdaptors);
  if (!behaviour.hold) {
    // After the method's reply, which goes out when the call returns.
    QTimer::singleShot(behaviour.delayMs, request,
                       [request, results] { request->Answer(results); });
  }
  return path;
}

QVariantMap ColorResults() {
  QVariantMap results;
  if (behaviour.color == QLatin1String("none")) return results;
  if (behaviour.color == QLatin1String("text")) {
    results.insert(QStringLiteral("color"), QStringLiteral("red"));
    return results;
  }
  QDBusArgument color;
  color.beginStructure();
  for (const QString& part : behaviour.color.split(u',')) color << part.toDouble();
  color.endStructure();
  results.insert(QStringLiteral("color"), QVariant::fromValue(color));
  return results;
}

// The portal object: the adaptors below serve its interfaces, and it knows the call at hand.
class Portal : public QObject, public QDBusContext {
  Q_OBJECT
};

class ScreenshotAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
  Q_PROPERTY(uint version READ version)

 public:
  explicit ScreenshotAdaptor(Portal* portal) : QDBusAbstractAdaptor(portal), portal_(portal) {}
  uint version() const { return behaviour.screenshotVersion; }

 public slots:
  QDBusObjectPath PickColor(const QString& parent_window, const QVariantMap& options) {
    Record(CallLine(QStringLiteral("PickColor"), parent_window, options));
    return QDBusObjectPath(StartRequest(*portal_, options, ColorResults()));
  }
  QDBusObjectPath Screenshot(const QString& parent_window, const QVariantMap& options) {
    Record(CallLine(QStringLiteral("Screenshot"), parent_window, options));
    return QDBusObjectPath(StartRequest(*portal_, options, {}));
  }

 private:
  Portal* portal_;
};

class WallpaperAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Wallpaper")
  Q_PROPERTY(uint version READ version)

 public:
  explicit WallpaperAdaptor(Portal* portal) : QDBusAbstractAdaptor(portal), portal_(portal) {}
  uint version() const { return behaviour.wallpaperVersion; }

 public slots:
  QDBusObjectPath SetWallpaperFile(const QString& parent_window, const QDBusUnixFileDescriptor& fd,
                                   const QVariantMap& options) {
    Record(CallLine(QStringLiteral("SetWallpaperFile"), parent_window, options));
    QByteArray bytes;
    char buffer[65536];
    for (ssize_t n; (n = pread(fd.fileDescriptor(), buffer, sizeof buffer, bytes.size())) > 0;) {
      bytes.append(buffer, n);
    }
    QFile copy(behaviour.log + QStringLiteral(".wallpaper"));
    if (copy.open(QIODevice::WriteOnly)) copy.write(bytes);
    return QDBusObjectPath(StartRequest(*portal_, options, {}));
  }

 private:
  Portal* portal_;
};

}  // namespace

int main(int argc, char** argv) {
  // A test that ends early (its time limit) takes its stand-in with it.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  const QCommandLineOption log(QStringLiteral("log"), QString(), QStringLiteral("file"));
  const QCommandLineOption screenshot(QStringLiteral("screenshot-version"), QString(),
                                      QStringLiteral("n"), QStringLiteral("2"));
  const QCommandLineOption wallpaper(QStringLiteral("wallpaper-version"), QString(),
                                     QStringLiteral("n"), QStringLiteral("1"));
  const QCommandLineOption response(QStringLiteral("response"), QString(), QStringLiteral("n"),
                                    QStringLiteral("0"));
  const QCommandLineOption color(QStringLiteral("color"), QString(), QStringLiteral("r,g,b"),
                                 QStringLiteral("0,0,0"));
  const QCommandLineOption delay(QStringLiteral("delay"), QString(), QStringLiteral("ms"),
                                 QStringLiteral("0"));
  const QCommandLineOption hold(QStringLiteral("hold"));
  const QCommandLineOption fail(QStringLiteral("fail"));
  parser.addOptions({log, screenshot, wallpaper, response, color, delay, hold, fail});
  parser.process(app);
  behaviour.log = parser.value(log);
  behaviour.screenshotVersion = parser.value(screenshot).toUInt();
  behaviour.wallpaperVersion = parser.value(wallpaper).toUInt();
  behaviour.response = parser.value(response).toUInt();
  behaviour.color = parser.value(color);
  behaviour.delayMs = parser.value(delay).toInt();
  behaviour.hold = parser.isSet(hold);
  behaviour.fail = parser.isSet(fail);

  QDBusConnection bus = QDBusConnection::sessionBus();
  Portal portal;
  if (behaviour.screenshotVersion > 0) new ScreenshotAdaptor(&portal);
  if (behaviour.wallpaperVersion > 0) new WallpaperAdaptor(&portal);
  if (!bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                          QDBusConnection::ExportAdaptors) ||
      !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
    std::fprintf(stderr, "portal_standin: %s\n", qPrintable(bus.lastError().message()));
    return 1;
  }
  std::puts("ready");
  std::fflush(stdout);
  return app.exec();
}

#include "StandInPortal.moc"
