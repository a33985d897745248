/*
 * Copies the chosen picture under a fresh name, then hands the copy to the desktop that
 * XDG_CURRENT_DESKTOP names. GNOME is set with gsettings and XFCE with xfconf-query. Plasma gets a
 * shell script over the session bus, falling back to plasma-apply-wallpaperimage. Other X11
 * sessions get the root window, and anything else gets the desktop portal. Every external tool
 * goes through RunTool, which turns a failed start, a timeout or a nonzero exit into an Exception.
 * SetDesktopWallpaper removes the new copy when setting fails, unless the message names its path,
 * and removes older copies only after success.
 */
#include "platform/qt/Wallpaper.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>

#include "platform/Exception.h"
#include "platform/FileBytes.h"
#include "platform/qt/FilePath.h"
#include "platform/qt/HourglassCursor.h"
#include "platform/qt/Portal.h"
#include "platform/qt/WindowSystem.h"

namespace quillo {
namespace {

// Each wait gets its own limit: starting, finishing and the Plasma D-Bus call each allow up to 15
// seconds.
constexpr int kToolTimeLimitMs = 15000;
// RemoveOlderWallpapers deletes only files in the folder whose names start with this, so other
// files there are left alone.
constexpr char kCopyPrefix[] = "wallpaper-";

[[noreturn]] void Fail(const QString& text) {
  throw Exception(text.toStdString());
}

QString WallpaperFolder() {
  QString data = qEnvironmentVariable("XDG_DATA_HOME");
  // An unset or relative XDG_DATA_HOME is passed over for ~/.local/share, as the XDG base
  // directory rules ask.
  if (data.isEmpty() || QDir::isRelativePath(data)) data = QDir::homePath() + "/.local/share";
  return data + QStringLiteral("/Quillo");
}

// Runs a desktop tool with an argument list and a time limit; its output, or Exception with
// its error output.
QString RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  // The joined command is only for messages; the program itself is started with the argument list,
  // so no shell sees the arguments.
  const QString command = program + u' ' + arguments.join(u' ');
  if (!process.waitForStarted(kToolTimeLimitMs)) {
    Fail(QStringLiteral("%1 could not be started: %2").arg(program, process.errorString()));
  }
  if (!process.waitForFinished(kToolTimeLimitMs)) {
    // A tool past its limit is killed and given up to a second to end before the error is thrown.
    process.kill();
    process.waitForFinished(1000);
    Fail(QStringLiteral("%1 did not finish in time.").arg(command));
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    // With empty error output the message ends "failed."; otherwise the tool's trimmed error
    // output follows "failed:" on a new line.
    Fail(QStringLiteral("%1 failed%2").arg(command, errors.isEmpty() ? "." : ":\n" + errors));
  }
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

void SetGnome(const QString& copy, WallpaperMode mode) {
  const QString schema = QStringLiteral("org.gnome.desktop.background");
  const char* option = mode == WallpaperMode::Tile         ? "wallpaper"
                       : mode == WallpaperMode::FullScreen ? "stretched"
                                                           : "centered";
  const QString uri = GVariantString(QUrl::fromLocalFile(copy).toString(QUrl::FullyEncoded));
  // The keys are listed before anything is set, so a missing schema fails here and no setting has
  // changed yet.
  const QStringList keys = RunTool("gsettings", {"list-keys", schema}).split(u'\n');
  RunTool("gsettings", {"set", schema, "picture-options", GVariantString(option)});
  RunTool("gsettings", {"set", schema, "picture-uri", uri});
  // The dark style has a picture of its own since GNOME 42.
  if (keys.contains(QStringLiteral("picture-uri-dark"))) {
    RunTool("gsettings", {"set", schema, "picture-uri-dark", uri});
  }
}

void SetPlasma(const QString& copy, WallpaperMode mode) {
  const int fillMode = mode == WallpaperMode::Tile ? 3 : mode == WallpaperMode::FullScreen ? 0 : 6;
  // Every desktop gets the image plugin and the copy's URI. ScriptString keeps quotes, backslashes
  // or line separators in the path from ending the string literal.
  const QString script =
      QStringLiteral(
          "var all = desktops();\n"
          "for (var i = 0; i < all.length; i++) {\n"
          "  var d = all[i];\n"
          "  d.wallpaperPlugin = \"org.kde.image\";\n"
          "  d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
          "  d.writeConfig(\"Image\", %1);\n"
          "  d.writeConfig(\"FillMode\", %2);\n"
          "}\n")
          .arg(ScriptString(QUrl::fromLocalFile(copy).toString(QUrl::FullyEncoded)))
          .arg(fillMode);
  QDBusConnection bus = QDBusConnection::sessionBus();
  // Kept so that, if the fallback tool fails too, the message names both the D-Bus reason and the
  // tool's error.
  QString why = QStringLiteral("no session bus");
  if (bus.isConnected()) {
    QDBusMessage call = QDBusMessage::createMethodCall("org.kde.plasmashell", "/PlasmaShell",
                                                       "org.kde.PlasmaShell", "evaluateScript");
    call << script;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kToolTimeLimitMs);
    // Only a real reply counts; an error reply or a timeout falls through to the tool, with its
    // message kept in why.
    if (reply.type() == QDBusMessage::ReplyMessage) return;
    why = reply.errorMessage();
  }
  try {
    // The fallback gets only the path, so the fill mode is not set this way.
    RunTool("plasma-apply-wallpaperimage", {copy});
  } catch (const Exception& error) {
    Fail(QStringLiteral("The Plasma shell did not take the wallpaper (%1), and %2")
             .arg(why, QString::fromUtf8(error.what())));
  }
}

void SetXfce(const QString& copy, WallpaperMode mode) {
  const QString style = mode == WallpaperMode::Tile         ? "2"
                        : mode == WallpaperMode::FullScreen ? "3"
                                                            : "1";
  const QStringList properties =
      RunTool("xfconf-query", {"-c", "xfce4-desktop", "-l"}).split(u'\n', Qt::SkipEmptyParts);
  bool any = false;
  // Every monitor and workspace that already has a last-image property gets the copy, and every
  // image-style property gets the style.
  for (const QString& property : properties) {
    if (property.endsWith(QLatin1String("/last-image"))) {
      RunTool("xfconf-query", {"-c", "xfce4-desktop", "-p", property, "-s", copy});
      any = true;
    } else if (property.endsWith(QLatin1String("/image-style"))) {
      RunTool("xfconf-query", {"-c", "xfce4-desktop", "-p", property, "-s", style});
    }
  }
  if (!any) {
    // A desktop that never had a picture: its first monitor and workspace get one.
    const QString base = QStringLiteral("/backdrop/screen0/monitor0/workspace0/");
    // The property does not exist yet, so -n creates it and -t gives its type.
    RunTool("xfconf-query",
            {"-c", "xfce4-desktop", "-p", base + "last-image", "-n", "-t", "string", "-s", copy});
    RunTool("xfconf-query",
            {"-c", "xfce4-desktop", "-p", base + "image-style", "-n", "-t", "int", "-s", style});
  }
}

// The desktop portal's wallpaper, for desktops the program has no way of its own to reach.
// It gets a descriptor of the copy: the desktop may keep the path, while the user's file may
// move. It cannot carry the tiling mode, so it comes after every way that can.
PortalAnswer SetThroughPortal(const QString& copy, const QString& parentWindow) {
  // The file stays open while AskPortal runs, so the descriptor handed over is valid for the call.
  QFile file(copy);
  if (!file.open(QIODevice::ReadOnly)) Fail(QStringLiteral("%1 cannot be read.").arg(copy));
  return AskPortal(QStringLiteral("org.freedesktop.portal.Wallpaper"), 1,
                   QStringLiteral("SetWallpaperFile"),
                   {parentWindow, QVariant::fromValue(QDBusUnixFileDescriptor(file.handle()))},
                   {{QStringLiteral("show-preview"), false},
                    {QStringLiteral("set-on"), QStringLiteral("background")}});
}

std::vector<QRect> ScreenAreas() {
  std::vector<QRect> areas;
  for (const QScreen* screen : QGuiApplication::screens()) {
    // Geometry is in device-independent pixels; scaling by each screen's ratio gives root pixels.
    // A screen at (1920, 0), 1280x720, with ratio 1.5 becomes (2880, 0), 1920x1080.
    const QRect g = screen->geometry();
    const qreal ratio = screen->devicePixelRatio();
    areas.emplace_back(qRound(g.x() * ratio), qRound(g.y() * ratio), qRound(g.width() * ratio),
                       qRound(g.height() * ratio));
  }
  return areas;
}

}  // namespace

QString GVariantString(const QString& text) {
  QString quoted = text;
  // Backslashes are doubled before quotes are escaped, so the backslash put before a quote is not
  // doubled again: it's becomes 'it\'s'.
  quoted.replace(u'\\', QLatin1String("\\\\")).replace(u'\'', QLatin1String("\\'"));
  return u'\'' + quoted + u'\'';
}

QString ScriptString(const QString& text) {
  QString out = QStringLiteral("\"");
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '"':
        out += QLatin1String("\\\"");
        break;
      case '\\':
        out += QLatin1String("\\\\");
        break;
      case '\n':
        out += QLatin1String("\\n");
        break;
      case '\r':
        out += QLatin1String("\\r");
        break;
      default:
        // Other controls and the two characters that end a line in JavaScript.
        if (c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029) {
          out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
          out += c;
        }
    }
  }
  return out + u'"';
}

QString CopyForWallpaper(const QString& file) {
  const QString folder = WallpaperFolder();
  if (!QDir().mkpath(folder)) Fail(QStringLiteral("The folder %1 cannot be made.").arg(folder));
  const QString suffix = QFileInfo(file).suffix().toLower();
  QString copy;
  // Counting up from the current millisecond until a name is free gives each copy a name unlike
  // any earlier one, even for two copies in the same millisecond.
  for (qint64 stamp = QDateTime::currentMSecsSinceEpoch();; ++stamp) {
    copy = QStringLiteral("%1/%2%3.%4").arg(folder, kCopyPrefix).arg(stamp).arg(suffix);
    if (!QFileInfo::exists(copy)) break;
  }
  // The whole file is read into memory before the copy is written.
  const ByteBuffer bytes = ReadFileBytes(FilePath(file));
  WriteFileAtomically(FilePath(copy), bytes);
  return copy;
}

void RemoveOlderWallpapers(const QString& keep) {
  QDir folder(QFileInfo(keep).absolutePath());
  const QString kept = QFileInfo(keep).fileName();
  for (const QString& name :
       folder.entryList({QString::fromLatin1(kCopyPrefix) + u'*'}, QDir::Files)) {
    // A copy that cannot be removed is left without an error.
    if (name != kept) folder.remove(name);
  }
}

void SetDesktopWallpaper(const QString& file, const Bitmap& picture, WallpaperMode mode,
                         const QString& parentWindow) {
  HourglassCursor hourglass;
  const QString copy = CopyForWallpaper(file);
  // The variable may list several names, such as "ubuntu:GNOME", which becomes UBUNTU and GNOME.
  // GNOME is tried before KDE, and KDE before XFCE.
  const QStringList desktops =
      qEnvironmentVariable("XDG_CURRENT_DESKTOP").toUpper().split(u':', Qt::SkipEmptyParts);
  bool supported = true;
  try {
    if (desktops.contains(QStringLiteral("GNOME"))) {
      SetGnome(copy, mode);
    } else if (desktops.contains(QStringLiteral("KDE"))) {
      SetPlasma(copy, mode);
    } else if (desktops.contains(QStringLiteral("XFCE"))) {
      SetXfce(copy, mode);
    } else if (OnX11()) {
      SetRootPicture(picture, mode, ScreenAreas());
    } else {
      const PortalAnswer answer = SetThroughPortal(copy, parentWindow);
      if (answer.outcome == PortalOutcome::Cancelled) {
        // Returning here skips RemoveOlderWallpapers, so the copy the desktop already shows is
        // kept.
        QFile::remove(copy);  // the user said no: nothing to report
        return;
      }
      if (answer.outcome == PortalOutcome::Failed) {
        Fail(QStringLiteral("The desktop did not set the wallpaper (%1).").arg(answer.why));
      }
      if (answer.outcome == PortalOutcome::Unavailable) {
        // Cleared before the throw so that the catch keeps the copy whose path this message gives.
        supported = false;
        Fail(QStringLiteral("No supported desktop was found to show the wallpaper. The picture "
                            "was copied to %1.")
                 .arg(copy));
      }
    }
  } catch (const Exception&) {
    // The desktop still shows the earlier copy; a copy the user was told of stays.
    if (supported) QFile::remove(copy);
    // The new copy is gone and RemoveOlderWallpapers is skipped, so the copy the desktop still
    // shows survives.
    throw;
  }
  // Reached only after the desktop has taken the new copy.
  RemoveOlderWallpapers(copy);
}

}  // namespace quillo
