// The wallpaper through the running desktop: stand-ins for the desktops' tools on PATH record
// how they were called.

#include "platform/qt/Wallpaper.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "tests/support/TempDir.h"

namespace quillo {
namespace {

namespace fs = std::filesystem;

// Records "program|arg|arg..." per call into $STANDIN_LOG, answers the listing calls like the
// real tools, and fails with an error when $STANDIN_FAIL names the program.
constexpr char kStandIn[] = R"(#!/bin/sh
name=${0##*/}
{ printf '%s' "$name"; for a in "$@"; do printf '|%s' "$a"; done; printf '\n'; } >>"$STANDIN_LOG"
if [ "$STANDIN_FAIL" = "$name" ]; then echo "no such schema" >&2; exit 1; fi
case "$name $1 $3" in
  "gsettings list-keys "*) printf 'picture-options\npicture-uri\npicture-uri-dark\n' ;;
  "xfconf-query -c -l") printf '%s\n' /backdrop/screen0/monitor0/workspace0/last-image \
      /backdrop/screen0/monitor0/workspace0/image-style /backdrop/screen0/monitor1/workspace0/last-image ;;
esac
exit 0
)";

class Wallpaper : public testing::Test {
 protected:
  // PATH is built from dir_, so dir_ must be declared before the environment members; members are
  // initialised in declaration order, which the member list below keeps. The session bus points at
  // a socket that cannot exist, which is what sends the KDE case to its own tool.
  Wallpaper()
      : path_("PATH", (dir_ / "bin").string() + ":" + std::getenv("PATH")),
        log_("STANDIN_LOG", (dir_ / "log").string()),
        // A space and a quote in every path the tools get.
        data_("XDG_DATA_HOME", (dir_ / "it's data").string()),
        bus_("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus") {
    fs::create_directories(dir_ / "bin");
    for (const char* tool : {"gsettings", "xfconf-query", "plasma-apply-wallpaperimage"}) {
      test::WriteFileBytes(dir_ / "bin" / tool, kStandIn);
      // owner_all includes execute permission; without it the #! script could not be run from
      // PATH.
      fs::permissions(dir_ / "bin" / tool, fs::perms::owner_all);
    }
    // The copy made by SetDesktopWallpaper is later compared byte for byte with this content.
    test::WriteFileBytes(dir_ / "w.bmp", "the picture's bytes");
  }
  // Splits the log into one entry per tool call, in call order: a log of "a|b\nc\n" gives {"a|b",
  // "c"}. Text after the last newline is dropped.
  std::vector<std::string> Calls() {
    std::vector<std::string> lines;
    std::string all = test::ReadFileBytes(dir_ / "log");
    for (std::size_t at; (at = all.find('\n')) != std::string::npos; all.erase(0, at + 1)) {
      lines.push_back(all.substr(0, at));
    }
    // Deleting the log means that each later call of Calls returns only the calls made since this
    // one, which lets each loop pass in a test check its own calls.
    fs::remove(dir_ / "log");
    return lines;
  }
  // The copies in the wallpaper folder.
  QStringList Copies() const {
    return QDir(QString::fromStdString((dir_ / "it's data" / "Quillo").string()))
        .entryList(QDir::Files);
  }
  QString Source() const { return QString::fromStdString((dir_ / "w.bmp").string()); }
  // Uses the first listed copy, or the folder itself if there is none; the tests first assert that
  // exactly one copy exists.
  std::string CopyPath() const {
    return (dir_ / "it's data" / "Quillo" / Copies().value(0).toStdString()).string();
  }

  test::TempDir dir_;
  test::ScopedEnvironment path_, log_, data_, bus_;
};

TEST(WallpaperQuoting, NamesReachTheToolsAsLiterals) {
  EXPECT_EQ(GVariantString(QStringLiteral("a'b\\c")), QStringLiteral("'a\\'b\\\\c'"));
  EXPECT_EQ(ScriptString(QStringLiteral("a\"b\\c\nd\u2028")),
            QStringLiteral("\"a\\\"b\\\\c\\nd\\u2028\""));
}

// Each mode is paired with the gsettings picture-options value and the xfconf image-style number
// expected for it.
TEST_F(Wallpaper, EachDesktopGetsTheCopyInEveryMode) {
  struct Mode {
    WallpaperMode mode;
    const char* gnome;
    const char* xfce;
  } modes[] = {{WallpaperMode::Tile, "'wallpaper'", "2"},
               {WallpaperMode::FullScreen, "'stretched'", "3"},
               {WallpaperMode::Center, "'centered'", "1"}};
  const std::string schema = "gsettings|set|org.gnome.desktop.background|";
  for (const Mode& m : modes) {
    // A colon-separated list that contains GNOME is enough to select the GNOME path.
    test::ScopedEnvironment desktop("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    SetDesktopWallpaper(Source(), Bitmap(1, 1), m.mode);
    ASSERT_EQ(Copies().size(), 1);  // earlier copies are gone
    EXPECT_EQ(test::ReadFileBytes(CopyPath()), "the picture's bytes");
    // The file's URI as a GVariant string: the quote escaped, the space encoded.
    const std::string uri = "'file://" + (dir_ / "it\\'s%20data" / "Quillo").string() + "/" +
                            Copies()[0].toStdString() + "'";
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "gsettings|list-keys|org.gnome.desktop.background",
                           schema + "picture-options|" + m.gnome,
                           schema + "picture-uri|" + uri,
                           schema + "picture-uri-dark|" + uri,
                       }));
  }
  for (const Mode& m : modes) {
    test::ScopedEnvironment desktop("XDG_CURRENT_DESKTOP", "XFCE");
    SetDesktopWallpaper(Source(), Bitmap(1, 1), m.mode);
    const std::string property = "xfconf-query|-c|xfce4-desktop|-p|/backdrop/screen0/";
    // Only properties returned by the -l listing are set: last-image on both monitors, but
    // image-style only on monitor0, which is the only monitor the listing gives it for.
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "xfconf-query|-c|xfce4-desktop|-l",
                           property + "monitor0/workspace0/last-image|-s|" + CopyPath(),
                           property + "monitor0/workspace0/image-style|-s|" + m.xfce,
                           property + "monitor1/workspace0/last-image|-s|" + CopyPath(),
                       }));
  }
  for (const Mode& m : modes) {
    // No Plasma shell on the session bus here: its own tool takes the picture.
    test::ScopedEnvironment desktop("XDG_CURRENT_DESKTOP", "KDE");
    SetDesktopWallpaper(Source(), Bitmap(1, 1), m.mode);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"plasma-apply-wallpaperimage|" + CopyPath()}));
  }
}

// The first call succeeds and leaves one copy; after that, gsettings exits with status 1 and
// prints "no such schema" on stderr. The exception text must include that stderr, and the failed
// call must leave the folder's files unchanged.
TEST_F(Wallpaper, AToolsFailureIsReportedAndTheEarlierCopyStays) {
  test::ScopedEnvironment desktop("XDG_CURRENT_DESKTOP", "GNOME");
  SetDesktopWallpaper(Source(), Bitmap(1, 1), WallpaperMode::Tile);
  const QStringList before = Copies();
  test::ScopedEnvironment fail("STANDIN_FAIL", "gsettings");
  try {
    SetDesktopWallpaper(Source(), Bitmap(1, 1), WallpaperMode::Tile);
    // This line is reached only if the call did not throw.
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    EXPECT_NE(std::string(error.what()).find("no such schema"), std::string::npos) << error.what();
  }
  EXPECT_EQ(Copies(), before);
}

TEST_F(Wallpaper, WithoutASupportedDesktopTheCopyIsNamed) {
  test::ScopedEnvironment desktop("XDG_CURRENT_DESKTOP", "");  // and not on X11: offscreen
  try {
    SetDesktopWallpaper(Source(), Bitmap(1, 1), WallpaperMode::Center);
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    // With no supported desktop the call still leaves exactly one copy, and its path must appear
    // in the error text.
    ASSERT_EQ(Copies().size(), 1) << error.what();
    EXPECT_NE(std::string(error.what()).find(CopyPath()), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace quillo
