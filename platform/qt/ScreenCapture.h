#pragma once
// Copies of what a screen shows, behind one small interface (the colour picker reads the
// desktop through it). The program asks through GrabScreen; it goes to the process-wide
// instance, which reads the real screen unless a test installed a stand-in.

#include <QImage>

class QScreen;

namespace quillo {

class ScreenCapture {
 public:
  virtual ~ScreenCapture() = default;
  // The whole of `screen` as it shows now, in device pixels: the image's devicePixelRatio is
  // the screen's, so it covers the screen's geometry when drawn. A null image when the desktop
  // does not let programs read the screen (Wayland).
  virtual QImage Grab(QScreen& screen) = 0;
};

// Reads the screen through Qt: on X11 the part of the root window that the screen shows.
class QtScreenCapture final : public ScreenCapture {
 public:
  QImage Grab(QScreen& screen) override;
};

// The process-wide instance: the one last installed, else a QtScreenCapture.
ScreenCapture& CurrentScreenCapture();
// Makes `capture` the process-wide instance (nullptr: back to Qt's) and returns the previous
// one. The caller keeps ownership and must outlive its installation.
ScreenCapture* InstallScreenCapture(ScreenCapture* capture);

// Shorthand for the process-wide instance.
QImage GrabScreen(QScreen& screen);

}  // namespace quillo
