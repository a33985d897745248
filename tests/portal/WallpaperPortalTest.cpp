// The wallpaper through the desktop portal, on a desktop the program has no way of its own to
// reach (no GNOME, KDE or XFCE, no X11: here the offscreen platform), against the stand-in.

#include <gtest/gtest.h>

#include <QDir>

#include "platform/Exception.h"
#include "platform/qt/Wallpaper.h"
#include "tests/portal/PortalStandIn.h"
#include "tests/support/TempDir.h"

namespace quillo {
namespace {

class WallpaperPortal : public testing::Test {
 protected:
  WallpaperPortal()
      : data_("XDG_DATA_HOME", dir_.Path().string()), desktop_("XDG_CURRENT_DESKTOP", "sway") {
    test::WriteFileBytes(dir_ / "w.bmp", "the picture's bytes");
  }
  void SetUp() override { SKIP_WITHOUT_SESSION_BUS(); }
  QStringList Copies() const {
    return QDir(QString::fromStdString((dir_ / "Quillo").string())).entryList(QDir::Files);
  }
  // Sets the wallpaper; the error's text, or "" when there was none.
  std::string Set() {
    try {
      SetDesktopWallpaper(QString::fromStdString((dir_ / "w.bmp").string()), Bitmap(1, 1),
                          WallpaperMode::Tile, QStringLiteral("x11:4a0002f"));
      return "";
    } catch (const Exception& error) {
      return error.what();
    }
  }

  test::TempDir dir_;
  test::ScopedEnvironment data_, desktop_;
};

TEST_F(WallpaperPortal, ThePortalGetsTheFreshCopyAndTheOlderCopiesGo) {
  test::PortalStandIn portal;
  ASSERT_EQ(Set(), "");
  const QStringList first = Copies();
  ASSERT_EQ(first.size(), 1);
  ASSERT_EQ(Set(), "");
  const QStringList second = Copies();
  ASSERT_EQ(second.size(), 1);
  EXPECT_NE(second, first);

  ASSERT_EQ(portal.Calls().size(), 2u);
  const std::string call = portal.Calls()[1];
  EXPECT_TRUE(call.starts_with("SetWallpaperFile|x11:4a0002f|handle_token=quillo")) << call;
  EXPECT_TRUE(call.ends_with(",set-on=background,show-preview=false")) << call;
  EXPECT_EQ(portal.WallpaperBytes(), "the picture's bytes");
}

TEST_F(WallpaperPortal, EachOutcomeLeavesTheRightCopiesAndMessage) {
  const struct {
    const char* name;
    QStringList portal;   // empty: no portal at all
    const char* message;  // a part of the message; "" for none
    bool copyStays;
  } cases[] = {
      {"declined", {"--response", "1"}, "", false},
      {"failed", {"--response", "2"}, "The desktop did not set the wallpaper", false},
      {"D-Bus error", {"--fail"}, "The desktop did not set the wallpaper", false},
      {"no portal", {}, "The picture was copied to ", true},
      {"no Wallpaper interface", {"--wallpaper-version", "0"}, "The picture was copied to ", true},
  };
  for (const auto& c : cases) {
    QDir(QString::fromStdString((dir_ / "Quillo").string())).removeRecursively();
    {
      test::PortalStandIn earlier;
      ASSERT_EQ(Set(), "");
    }
    const QStringList before = Copies();
    std::optional<test::PortalStandIn> portal;
    if (!c.portal.isEmpty()) portal.emplace(c.portal);
    const std::string message = Set();
    if (*c.message == '\0') {
      EXPECT_EQ(message, "") << c.name;
    } else {
      EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
    }
    // The desktop still shows the earlier copy; the new one stays only where it is named.
    const QStringList after = Copies();
    EXPECT_TRUE(after.contains(before[0])) << c.name;
    EXPECT_EQ(after.size(), c.copyStays ? 2 : 1) << c.name;
    if (c.copyStays) {
      EXPECT_NE(message.find(after.filter(QStringLiteral("wallpaper-")).last().toStdString()),
                std::string::npos)
          << c.name;
    }
  }
}

}  // namespace
}  // namespace quillo
