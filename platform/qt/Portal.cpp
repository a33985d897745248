/*
 * Runs a desktop portal request as a chain of asynchronous D-Bus steps on a PortalRequest. The
 * constructor asks the interface's version property; VersionKnown then listens on the expected
 * Request path and calls the method; Called moves the listener if the portal returns a different
 * path; and Response turns the Request's signal into an outcome. Every end passes through Finish
 * or Close, which set finished_, so later replies and signals are dropped and the handler runs at
 * most once. AskPortal drives one request to its end in a nested event loop under a time limit,
 * and two helpers build the parent-window string and read a picked colour.
 */
#include "platform/qt/Portal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <cmath>

#include "platform/qt/WindowSystem.h"

namespace quillo {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");

// A portal that never answers must not keep the program waiting for ever; a user answering
// the desktop's question takes far less.
constexpr int kAskLimitMs = 3 * 60 * 1000;

// Each call gives a new token within this process, so requests made one after another listen on
// different Request paths.
QString NextToken() {
  static int counter = 0;
  return QStringLiteral("quillo%1").arg(++counter);
}

}  // namespace

PortalRequest::PortalRequest(const QString& interface, uint minVersion, const QString& method,
                             QVariantList arguments, QVariantMap options, Done done,
                             QObject* parent)
    : QObject(parent),
      interface_(interface),
      minVersion_(minVersion),
      method_(method),
      arguments_(std::move(arguments)),
      options_(std::move(options)),
      done_(std::move(done)) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    // Answered from the event loop all the same, so the caller's state is set up by then.
    QTimer::singleShot(0, this, [this] {
      Finish({PortalOutcome::Unavailable, {}, QStringLiteral("no session bus")});
    });
    return;
  }
  // The portal going away ends the request; a former owner of the name going late does not.
  gone_ = new QDBusServiceWatcher(kService, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(gone_, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString& oldOwner, const QString&) {
            // owner_ is empty until the version reply names the portal, so owner changes before
            // then are ignored.
            if (!owner_.isEmpty() && oldOwner == owner_) {
              Finish({PortalOutcome::Failed, {}, QStringLiteral("the desktop portal stopped")});
            }
          });
  QDBusMessage get = QDBusMessage::createMethodCall(
      kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << interface_ << QStringLiteral("version");
  // The watcher is parented to this, so it goes with the request if the reply never comes.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(get), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, &PortalRequest::VersionKnown);
}

PortalRequest::~PortalRequest() {
  Close();
}

void PortalRequest::VersionKnown(QDBusPendingCallWatcher* call) {
  // deleteLater because the watcher is still emitting the signal that called this.
  call->deleteLater();
  // The request may have been closed or finished while the reply travelled; the reply is then
  // dropped.
  if (finished_) return;
  const QDBusPendingReply<QDBusVariant> reply = *call;
  if (reply.isError()) {
    Finish({PortalOutcome::Unavailable, {}, reply.error().message()});
    return;
  }
  // The reply's sender is the portal's unique name, which the service watcher compares with the
  // old owner.
  owner_ = call->reply().service();
  bool number = false;
  const uint version = reply.value().variant().toUInt(&number);
  // A value that does not convert, or one below minVersion_, ends as Unavailable; e.g. version 1
  // with minVersion_ 2 gives "… version 1 is too old".
  if (!number || version < minVersion_) {
    Finish({PortalOutcome::Unavailable,
            {},
            QStringLiteral("%1 version %2 is too old").arg(interface_).arg(version)});
    return;
  }

  QDBusConnection bus = QDBusConnection::sessionBus();
  const QString token = NextToken();
  // The portal names the request after our unique name on the bus and the token; listening
  // there before the call catches an answer that follows the reply at once.
  const QString sender = bus.baseService().mid(1).replace(u'.', u'_');
  Listen(QStringLiteral("%1/request/%2/%3").arg(kPath, sender, token));
  QVariantMap options = options_;
  options.insert(QStringLiteral("handle_token"), token);
  QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, interface_, method_);
  // The options map goes last, after the method's own arguments.
  message.setArguments(arguments_ + QVariantList{options});
  // Set before the call goes out, so Close asks the portal to drop the Request even while the
  // method's reply is still on its way.
  called_ = true;
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, &PortalRequest::Called);
}

void PortalRequest::Called(QDBusPendingCallWatcher* call) {
  call->deleteLater();
  if (finished_) return;
  const QDBusPendingReply<QDBusObjectPath> reply = *call;
  if (reply.isError()) {
    Finish({PortalOutcome::Failed, {}, reply.error().message()});
    return;
  }
  // A portal older than handle tokens chooses its own path.
  const QString handle = reply.value().path();
  // An unchanged path keeps the listener set up before the call.
  if (handle != path_) {
    StopListening();
    Listen(handle);
  }
}

void PortalRequest::Listen(const QString& path) {
  path_ = path;
  // The bus connects by slot signature, so Response's parameter types must stay as written in the
  // SLOT string.
  QDBusConnection::sessionBus().connect(kService, path_, kRequest, QStringLiteral("Response"), this,
                                        SLOT(Response(uint, QVariantMap)));
}

void PortalRequest::StopListening() {
  // Nothing to undo before the first Listen.
  if (path_.isEmpty()) return;
  QDBusConnection::sessionBus().disconnect(kService, path_, kRequest, QStringLiteral("Response"),
                                           this, SLOT(Response(uint, QVariantMap)));
}

void PortalRequest::Response(uint response, const QVariantMap& results) {
  if (finished_) return;
  // Response 0 is Answered and 1 Cancelled; any other code, e.g. 2, is Failed with the code in the
  // reason.
  const PortalOutcome outcome = response == 0   ? PortalOutcome::Answered
                                : response == 1 ? PortalOutcome::Cancelled
                                                : PortalOutcome::Failed;
  Finish({outcome, results,
          outcome == PortalOutcome::Failed
              ? QStringLiteral("the desktop portal answered %1").arg(response)
              : QString()});
}

void PortalRequest::Close() {
  // After Finish or an earlier Close this does nothing, so the destructor's call is harmless then.
  if (finished_) return;
  finished_ = true;
  StopListening();
  // Close is sent only once the method was called, since no Request object exists before that; its
  // reply is not waited for.
  if (called_ && !path_.isEmpty()) {
    QDBusConnection::sessionBus().send(
        QDBusMessage::createMethodCall(kService, path_, kRequest, QStringLiteral("Close")));
  }
}

void PortalRequest::Finish(PortalAnswer answer) {
  // Every ending comes through here or Close once; later replies, signals and the owner watcher
  // see finished_ and return.
  if (finished_) return;
  finished_ = true;
  StopListening();
  // Last: the handler may let go of this request (through deleteLater).
  if (done_) done_(answer);
}

PortalAnswer AskPortal(const QString& interface, uint minVersion, const QString& method,
                       QVariantList arguments, QVariantMap options) {
  // The handler copies the answer out and quits the loop, so the answer outlives the request.
  QEventLoop loop;
  std::optional<PortalAnswer> answer;
  PortalRequest request(interface, minVersion, method, std::move(arguments), std::move(options),
                        [&](const PortalAnswer& a) {
                          answer = a;
                          loop.quit();
                        });
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  limit.start(kAskLimitMs);
  // The windows paint meanwhile; what the user does waits for the answer, as in any command.
  if (!answer) loop.exec(QEventLoop::ExcludeUserInputEvents);
  // No answer means the limit ran out; the request is destroyed on return, and its destructor
  // sends Close if the method was called.
  if (!answer) return {PortalOutcome::Failed, {}, QStringLiteral("the desktop did not answer")};
  return *answer;
}

QString PortalParentWindow(const QWidget& window) {
  // Off X11 the empty string gives the dialog no parent.
  if (!OnX11()) return {};
  // The top-level window's id as lower-case hex without a prefix, e.g. winId 0x3a00007 gives
  // "x11:3a00007".
  return QStringLiteral("x11:%1").arg(window.window()->winId(), 0, 16);
}

std::optional<TColor> PortalPickedColor(const QVariantMap& results) {
  const QVariant color = results.value(QStringLiteral("color"));
  // A structure received over D-Bus arrives as a QDBusArgument; anything else is rejected.
  if (!color.canConvert<QDBusArgument>()) return std::nullopt;
  const auto argument = color.value<QDBusArgument>();
  // Only a structure of exactly three doubles is read.
  if (argument.currentSignature() != QLatin1String("(ddd)")) return std::nullopt;
  double channels[3] = {};
  argument.beginStructure();
  argument >> channels[0] >> channels[1] >> channels[2];
  argument.endStructure();
  std::uint8_t bytes[3] = {};
  for (int i = 0; i < 3; ++i) {
    // NaN or infinity rejects the whole colour; finite values are scaled then clamped, e.g. 0.5
    // gives lround(127.5) = 128 and 1.2 gives 255.
    if (!std::isfinite(channels[i])) return std::nullopt;
    bytes[i] = static_cast<std::uint8_t>(std::lround(std::clamp(channels[i] * 255, 0.0, 255.0)));
  }
  return RGB(bytes[0], bytes[1], bytes[2]);
}

}  // namespace quillo
