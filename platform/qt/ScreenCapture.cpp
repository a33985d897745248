#include "platform/qt/ScreenCapture.h"

#include <QPixmap>
#include <QScreen>

namespace quillo {
namespace {

ScreenCapture* installed = nullptr;

}  // namespace

QImage QtScreenCapture::Grab(QScreen& screen) {
  // Window 0 is the desktop itself; Qt answers a null pixmap where it may not read it.
  return screen.grabWindow(0).toImage();
}

ScreenCapture& CurrentScreenCapture() {
  static QtScreenCapture qtCapture;
  return installed != nullptr ? *installed : qtCapture;
}

ScreenCapture* InstallScreenCapture(ScreenCapture* capture) {
  ScreenCapture* previous = installed;
  installed = capture;
  return previous;
}

QImage GrabScreen(QScreen& screen) {
  return CurrentScreenCapture().Grab(screen);
}

}  // namespace quillo
