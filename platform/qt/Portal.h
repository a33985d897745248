#pragma once
// Requests to the desktop portal (org.freedesktop.portal.Desktop on the session bus): the
// desktop's own way, on Wayland and X11 alike, to pick a colour from the screen or to set the
// wallpaper. A request answers later, through the Response signal of a Request object, so the
// window keeps painting while the desktop asks the user.

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "platform/Color.h"

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;
class QWidget;

namespace quillo {

// How a portal request ended.
enum class PortalOutcome {
  Answered,     // response 0: the results hold the answer
  Cancelled,    // response 1: the user said no
  Failed,       // response 2, a D-Bus error, or the portal went away while asked
  Unavailable,  // no portal, or one without the interface at the version needed
};

struct PortalAnswer {
  PortalOutcome outcome = PortalOutcome::Unavailable;
  QVariantMap results;
  QString why;  // for Failed and Unavailable: what went wrong, for a message
};

// One request. It first asks the interface's "version" property; at `minVersion` or above it
// calls `method` with `arguments` and then `options` (a handle_token added), having listened on
// the Request path the portal will use before the call, so an answer sent right after the
// reply is not missed. `done` runs once, from the event loop, unless the request is closed
// or destroyed first.
class PortalRequest final : public QObject {
  Q_OBJECT

 public:
  using Done = std::function<void(const PortalAnswer&)>;

  PortalRequest(const QString& interface, uint minVersion, const QString& method,
                QVariantList arguments, QVariantMap options, Done done, QObject* parent = nullptr);
  // Closes a request still waiting for its answer.
  ~PortalRequest() override;
  PortalRequest(const PortalRequest&) = delete;
  PortalRequest& operator=(const PortalRequest&) = delete;

  // Tells the portal to drop the request (Request.Close: its dialog goes away); `done` does not
  // run.
  void Close();
  bool Waiting() const { return !finished_; }

 private slots:
  void Response(uint response, const QVariantMap& results);

 private:
  void VersionKnown(QDBusPendingCallWatcher* call);
  void Called(QDBusPendingCallWatcher* call);
  void Listen(const QString& path);
  void StopListening();
  void Finish(PortalAnswer answer);

  QString interface_;
  uint minVersion_;
  QString method_;
  QVariantList arguments_;
  QVariantMap options_;
  Done done_;
  QString owner_;        // the portal's unique name on the bus
  QString path_;         // the Request object listened on
  bool called_ = false;  // the method was called: the Request object may exist
  bool finished_ = false;
  QDBusServiceWatcher* gone_ = nullptr;
};

// Runs one request to its end in a local event loop (windows keep painting) and returns how it
// ended.
PortalAnswer AskPortal(const QString& interface, uint minVersion, const QString& method,
                       QVariantList arguments, QVariantMap options);

// The window the portal's dialogs belong to: "x11:<hex id>" of its top-level native window on
// X11; "" elsewhere (a Wayland handle must be exported through a protocol Qt does not offer).
QString PortalParentWindow(const QWidget& window);

// The colour of a Screenshot.PickColor answer: "color" as three doubles from 0 to 1, each
// rounded to the nearest of 0..255 and kept within it. nullopt for a missing or malformed one.
std::optional<TColor> PortalPickedColor(const QVariantMap& results);

}  // namespace quillo
