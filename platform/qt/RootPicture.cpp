// The root window's picture on X11 desktops without a desktop program of their own: a pixmap
// the size of the root window, kept by the X server after this program ends, announced through
// the _XROOTPMAP_ID and ESETROOT_PMAP_ID properties that compositors and terminals read.

#include <xcb/xcb.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/Exception.h"
#include "platform/qt/Wallpaper.h"

namespace quillo {
namespace {

// Closes the X connection when its owner goes, so every throw below still disconnects; what the
// server keeps afterwards depends on the close-down mode set near the end.
struct Disconnect {
  void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

template <class Reply>
struct FreeReply {
  // Frees a reply with std::free, which is how xcb allocates replies.
  void operator()(Reply* r) const { std::free(r); }
};
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply<Reply>>;

// Interns the atom, creating it when the server does not know it yet (only_if_exists is 0), and
// waits for the answer; no reply becomes an Exception.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      c,
      xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::char_traits<char>::length(name)), name),
      nullptr));
  if (!reply) throw Exception("The X display did not answer.");
  return reply->atom;
}

// The pixmap a root property names, or none.
xcb_pixmap_t PixmapProperty(xcb_connection_t* c, xcb_window_t root, xcb_atom_t property) {
  // Asks for one 32-bit unit of the property, typed as a pixmap.
  const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      c, xcb_get_property(c, 0, root, property, XCB_ATOM_PIXMAP, 0, 1), nullptr));
  // No reply, another type or format, or anything but 4 bytes of value (as for an unset property)
  // all count as no pixmap.
  if (!reply || reply->type != XCB_ATOM_PIXMAP || reply->format != 32 ||
      xcb_get_property_value_length(reply.get()) != 4) {
    return XCB_NONE;
  }
  return *static_cast<const xcb_pixmap_t*>(xcb_get_property_value(reply.get()));
}

// How one channel of a true-colour visual is packed into a pixel.
struct Channel {
  // The channel's bits within a pixel value.
  std::uint32_t mask;
  // Position of the mask's lowest set bit. Example: mask 0xF800 gives shift 11.
  int shift;
  // The channel's largest value once shifted down: mask 0xF800 gives 31.
  std::uint32_t max;
  explicit Channel(std::uint32_t m)
      : mask(m), shift(std::countr_zero(m)), max(m >> std::countr_zero(m)) {}
  // Scales 0..255 to 0..max, rounding to nearest. Example with max 31: value 200 gives (6200 +
  // 127) / 255 = 24, then shifted into place.
  std::uint32_t Pack(std::uint8_t value) const { return ((value * max + 127) / 255) << shift; }
};

struct Visual {
  Channel red, green, blue;
  // Reads three bytes in red, green, blue order and ORs the packed channels together.
  std::uint32_t Pixel(const std::uint8_t* rgb) const {
    return red.Pack(rgb[0]) | green.Pack(rgb[1]) | blue.Pack(rgb[2]);
  }
};

// Finds the root's visual among the screen's depths; only TrueColor and DirectColor masks describe
// pixel bits directly, so another class stops the search and ends in the throw.
Visual RootVisual(const xcb_screen_t* screen) {
  for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem;
       xcb_depth_next(&depths)) {
    for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
         xcb_visualtype_next(&visuals)) {
      const xcb_visualtype_t* v = visuals.data;
      if (v->visual_id != screen->root_visual) continue;
      if (v->_class != XCB_VISUAL_CLASS_TRUE_COLOR && v->_class != XCB_VISUAL_CLASS_DIRECT_COLOR) {
        break;
      }
      return {Channel(v->red_mask), Channel(v->green_mask), Channel(v->blue_mask)};
    }
  }
  throw Exception("The X display has no true-colour screen for the wallpaper.");
}

// Bits one pixel of this depth takes in an image, from the setup's pixmap formats; 0 when the
// depth is not listed.
int BitsPerPixel(xcb_connection_t* c, std::uint8_t depth) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem;
       xcb_format_next(&formats)) {
    if (formats.data->depth == depth) return formats.data->bits_per_pixel;
  }
  return 0;
}

// The root's pixels, 32 bits each: the picture placed as the mode says, black elsewhere.
std::vector<std::uint32_t> Compose(const Bitmap& picture, WallpaperMode mode,
                                   const std::vector<QRect>& screens, int width, int height,
                                   const Visual& visual) {
  // Starts every pixel at 0, black for any true-colour masks.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0);
  // Converts the picture to pixel values once, so the modes below only copy.
  std::vector<std::uint32_t> source(static_cast<std::size_t>(picture.Width()) * picture.Height());
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      source[static_cast<std::size_t>(y) * picture.Width() + x] =
          visual.Pixel(picture.Row(y) + 3 * static_cast<std::size_t>(x));
    }
  }
  const auto at = [&](int x, int y) -> std::uint32_t& {
    return pixels[static_cast<std::size_t>(y) * width + x];
  };
  const auto from = [&](int x, int y) {
    return source[static_cast<std::size_t>(y) * picture.Width() + x];
  };
  // Tile repeats the picture from the root's top-left corner over the whole root and ignores the
  // screens. Example: picture 100 wide, x 250 reads column 50.
  if (mode == WallpaperMode::Tile) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) at(x, y) = from(x % picture.Width(), y % picture.Height());
    }
    return pixels;
  }
  // The other modes place the picture on each screen, clipped to the root; a screen wholly outside
  // it is skipped.
  const QRect root(0, 0, width, height);
  for (const QRect& screen : screens) {
    const QRect area = screen.intersected(root);
    if (area.isEmpty()) continue;
    if (mode == WallpaperMode::FullScreen) {
      for (int y = area.top(); y <= area.bottom(); ++y) {
        // Nearest-neighbour stretch to the screen; 64-bit products avoid int overflow. Example:
        // screen 1920 wide, picture 960 wide, offset 1001 reads column 1001 * 960 / 1920 = 500.
        const int sy = static_cast<int>(static_cast<std::int64_t>(y - screen.top()) *
                                        picture.Height() / screen.height());
        for (int x = area.left(); x <= area.right(); ++x) {
          const int sx = static_cast<int>(static_cast<std::int64_t>(x - screen.left()) *
                                          picture.Width() / screen.width());
          at(x, y) = from(sx, sy);
        }
      }
    } else {
      // A picture larger than the screen gets a negative offset and is cropped on both sides;
      // clipping `placed` to the area keeps every source index inside the picture.
      const int left = screen.left() + (screen.width() - picture.Width()) / 2;
      const int top = screen.top() + (screen.height() - picture.Height()) / 2;
      const QRect placed = QRect(left, top, picture.Width(), picture.Height()).intersected(area);
      for (int y = placed.top(); y <= placed.bottom(); ++y) {
        for (int x = placed.left(); x <= placed.right(); ++x) at(x, y) = from(x - left, y - top);
      }
    }
  }
  return pixels;
}

}  // namespace

void SetRootPicture(const Bitmap& picture, WallpaperMode mode, const std::vector<QRect>& screens) {
  // Visual::Pixel reads three bytes per pixel, so only pf24bit pictures are accepted.
  if (picture.Empty() || picture.Format() != PixelFormat::pf24bit) {
    throw Exception("The wallpaper needs a 24-bit picture.");
  }
  // A connection of our own: its resources alone are kept when it closes.
  int screenNumber = 0;
  // A null display name takes the DISPLAY environment variable; screenNumber receives its default
  // screen.
  const Connection connection(xcb_connect(nullptr, &screenNumber));
  xcb_connection_t* c = connection.get();
  if (xcb_connection_has_error(c)) throw Exception("The X display cannot be reached.");
  auto roots = xcb_setup_roots_iterator(xcb_get_setup(c));
  // Steps the roots iterator to that screen.
  for (int i = 0; i < screenNumber && roots.rem; ++i) xcb_screen_next(&roots);
  const xcb_screen_t* screen = roots.data;
  if (screen == nullptr) throw Exception("The X display has no screen.");
  const Visual visual = RootVisual(screen);
  // Compose produces 32-bit values, so they go to the server unchanged only where a pixel of the
  // root's depth takes 32 bits.
  if (BitsPerPixel(c, screen->root_depth) != 32) {
    throw Exception("The X display's pixel format is not supported for the wallpaper.");
  }
  const int width = screen->width_in_pixels;
  const int height = screen->height_in_pixels;
  std::vector<QRect> areas = screens;
  // Without a screen list the whole root counts as one screen.
  if (areas.empty()) areas.emplace_back(0, 0, width, height);
  const std::vector<std::uint32_t> pixels = Compose(picture, mode, areas, width, height, visual);

  const xcb_pixmap_t pixmap = xcb_generate_id(c);
  // Created at the root's depth so it can become the root's background.
  xcb_create_pixmap(c, screen->root_depth, pixmap, screen->root, static_cast<std::uint16_t>(width),
                    static_cast<std::uint16_t>(height));
  const xcb_gcontext_t gc = xcb_generate_id(c);
  xcb_create_gc(c, gc, pixmap, 0, nullptr);
  // Bands of rows that fit in one request.
  const std::size_t maxBytes = std::size_t{xcb_get_maximum_request_length(c)} * 4 - 64;
  // At least one row per band. Example: a limit of 16777148 bytes and width 1920 (7680 bytes a
  // row) gives bands of 2184 rows.
  const int bandRows = std::max(1, static_cast<int>(maxBytes / (std::size_t{4} * width)));
  for (int top = 0; top < height; top += bandRows) {
    const int rows = std::min(bandRows, height - top);
    // Each band is written at row `top` of the pixmap from the matching rows of `pixels`, 4 bytes
    // per pixel.
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, static_cast<std::uint16_t>(width),
                  static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(top), 0,
                  screen->root_depth, static_cast<std::uint32_t>(4 * width * rows),
                  reinterpret_cast<const std::uint8_t*>(pixels.data() +
                                                        static_cast<std::size_t>(top) * width));
  }
  // Only the pixmap is needed from here on.
  xcb_free_gc(c, gc);

  // The previous picture set this way belongs to a client kept alive for it: free it.
  const xcb_atom_t rootPixmapId = Atom(c, "_XROOTPMAP_ID");
  const xcb_atom_t esetrootId = Atom(c, "ESETROOT_PMAP_ID");
  // A pixmap counts as left by an earlier setter only when both properties name it; killing the
  // client that owns that resource ID frees it on the server.
  const xcb_pixmap_t previous = PixmapProperty(c, screen->root, rootPixmapId);
  if (previous != XCB_NONE && previous == PixmapProperty(c, screen->root, esetrootId)) {
    xcb_kill_client(c, previous);
  }
  // Both names point at the new pixmap, so the next call finds them equal and frees it.
  for (const xcb_atom_t property : {rootPixmapId, esetrootId}) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, property, XCB_ATOM_PIXMAP, 32, 1,
                        &pixmap);
  }
  xcb_change_window_attributes(c, screen->root, XCB_CW_BACK_PIXMAP, &pixmap);
  xcb_clear_area(c, 0, screen->root, 0, 0, 0, 0);  // shown at once
  // Keeps the pixmap on the server after the connection closes in Connection's destructor.
  xcb_set_close_down_mode(c, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
  // A round trip, after which the errors of every request above have arrived as events.
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  // Errors arrive as events with response_type 0; any such event, or a broken connection, makes
  // the whole call throw.
  bool refused = xcb_connection_has_error(c) != 0;
  while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
    refused = refused || event->response_type == 0;
    std::free(event);
  }
  if (refused) throw Exception("The X display refused the wallpaper (not enough memory?).");
}

}  // namespace quillo
