// The root window's picture on a plain X11 desktop, read back from the X server.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#include "platform/qt/Wallpaper.h"
#include "tests/x11/X11Test.h"

namespace quillo {
namespace {

struct Display {
  Display() : c(xcb_connect(nullptr, nullptr)) {}
  ~Display() { xcb_disconnect(c); }
  xcb_screen_t* Screen() const { return xcb_setup_roots_iterator(xcb_get_setup(c)).data; }

  // The root window's pixel as 0xRRGGBB (Xvfb's true colour).
  std::uint32_t RootPixel(int x, int y) const {
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, Screen()->root, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), 1, 1, ~0u),
        nullptr);
    if (reply == nullptr) return 0xDEADBEEF;
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, xcb_get_image_data(reply), 4);
    std::free(reply);
    return pixel & 0xFFFFFF;
  }

  xcb_pixmap_t RootPixmap() const {
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 13, "_XROOTPMAP_ID"), nullptr);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, Screen()->root, atom->atom, XCB_ATOM_PIXMAP, 0, 1), nullptr);
    xcb_pixmap_t pixmap = XCB_NONE;
    if (reply != nullptr && xcb_get_property_value_length(reply) == 4) {
      pixmap = *static_cast<xcb_pixmap_t*>(xcb_get_property_value(reply));
    }
    std::free(reply);
    std::free(atom);
    return pixmap;
  }

  bool Exists(xcb_pixmap_t pixmap) const {
    xcb_generic_error_t* error = nullptr;
    xcb_get_geometry_reply_t* reply =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, pixmap), &error);
    std::free(error);
    const bool exists = reply != nullptr;
    std::free(reply);
    return exists;
  }

  xcb_connection_t* c;
};

TEST(RootPictureX11, TheRootShowsThePictureAndTheOldOneIsFreed) {
  SKIP_WITHOUT_XVFB();
  // 3 x 2: red, green, blue over white, black, gray.
  Bitmap picture(3, 2);
  const TColor colors[6] = {RGB(255, 0, 0),     RGB(0, 255, 0), RGB(0, 0, 255),
                            RGB(255, 255, 255), RGB(0, 0, 0),   RGB(128, 128, 128)};
  for (int i = 0; i < 6; ++i) picture.SetPixel(i % 3, i / 3, colors[i]);
  const auto rgb = [](TColor c) {
    return std::uint32_t{RedOf(c)} << 16 | GreenOf(c) << 8 | BlueOf(c);
  };

  Display display;
  SetRootPicture(picture, WallpaperMode::Tile, {});
  const xcb_pixmap_t first = display.RootPixmap();
  ASSERT_NE(first, XCB_NONE);
  for (const auto& [x, y] : {std::pair{0, 0}, {4, 0}, {2, 1}, {797, 599}, {400, 301}}) {
    EXPECT_EQ(display.RootPixel(x, y), rgb(colors[(y % 2) * 3 + x % 3])) << x << "," << y;
  }

  // Centred on black on a screen of 800 x 600: the picture at (398, 299).
  SetRootPicture(picture, WallpaperMode::Center, {QRect(0, 0, 800, 600)});
  EXPECT_EQ(display.RootPixel(398, 299), rgb(colors[0]));
  EXPECT_EQ(display.RootPixel(400, 300), rgb(colors[5]));
  EXPECT_EQ(display.RootPixel(401, 300), 0u);
  EXPECT_EQ(display.RootPixel(0, 0), 0u);
  EXPECT_NE(display.RootPixmap(), first);
  EXPECT_FALSE(display.Exists(first));  // the replaced picture no longer takes server memory

  // Stretched over the screen: each picture pixel covers a block of the root.
  SetRootPicture(picture, WallpaperMode::FullScreen, {QRect(0, 0, 800, 600)});
  EXPECT_EQ(display.RootPixel(266, 299), rgb(colors[0]));
  EXPECT_EQ(display.RootPixel(267, 300), rgb(colors[4]));
  EXPECT_EQ(display.RootPixel(799, 599), rgb(colors[5]));
}

}  // namespace
}  // namespace quillo
