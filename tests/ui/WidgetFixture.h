#pragma once
// Helpers for the tests of the program's own controls: a window of a colour no control uses to
// hold them (so a grab shows where a control lets its parent through), colour checks on
// grabbed pictures, and the mouse.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <string>

#include "platform/Color.h"

namespace quillo::test {

// The window's colour: what shows through a control's transparent parts.
inline constexpr QRgb kHostColor = 0xFF0C2238;  // (12, 34, 56)

// A shown window of kHostColor at (100, 100), 400 x 300; controls are created on it.
class Host {
 public:
  Host() {
    QPalette p = window.palette();
    p.setColor(QPalette::Window, QColor::fromRgb(kHostColor));
    window.setPalette(p);
    window.setAutoFillBackground(true);
    window.setGeometry(100, 100, 400, 300);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  // A control made on the window and shown (a child made on a shown window stays hidden).
  template <class C>
  C* Add() {
    auto* control = new C(&window);
    control->show();
    return control;
  }
  // What the window shows where `control` lies: the control over the window's colour.
  QImage Grab(const QWidget& control) {
    const QRect area(control.mapTo(&window, QPoint(0, 0)), control.size());
    return window.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
  }
  QWidget window;
};

inline QRgb Rgb(TColor c) {
  return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}

// How many pixels of a picture have colour `c`.
inline int CountColor(const QImage& image, QRgb c) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x)
      count += (image.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF);
  }
  return count;
}

inline std::string ColorText(QRgb c) {
  return "(" + std::to_string(qRed(c)) + ", " + std::to_string(qGreen(c)) + ", " +
         std::to_string(qBlue(c)) + ")";
}

// Mouse gestures in a control's pixels, sent straight to the control as Qt's implicit grab
// would deliver them (QTest takes the point (0, 0) for "the middle"). Moves carry the buttons
// held.
inline Qt::MouseButtons& HeldButtons() {
  static Qt::MouseButtons held;
  return held;
}
inline void SendMouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton b,
                      Qt::KeyboardModifiers keys) {
  if (type == QEvent::MouseButtonPress) HeldButtons() |= b;
  if (type == QEvent::MouseButtonRelease) HeldButtons() &= ~b;
  QMouseEvent event(type, QPointF(p), QPointF(w->mapToGlobal(p)), b, HeldButtons(), keys);
  QApplication::sendEvent(w, &event);
}
inline void Press(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton,
                  Qt::KeyboardModifiers keys = {}) {
  SendMouse(w, QEvent::MouseButtonPress, p, b, keys);
}
inline void Move(QWidget* w, QPoint p) {
  SendMouse(w, QEvent::MouseMove, p, Qt::NoButton, {});
}
inline void Release(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton,
                    Qt::KeyboardModifiers keys = {}) {
  SendMouse(w, QEvent::MouseButtonRelease, p, b, keys);
}
inline void Click(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton,
                  Qt::KeyboardModifiers keys = {}) {
  Press(w, p, b, keys);
  Release(w, p, b, keys);
}
// A second press that the desktop makes a double click.
inline void DoubleClickPress(QWidget* w, QPoint p) {
  SendMouse(w, QEvent::MouseButtonDblClick, p, Qt::LeftButton, {});
  HeldButtons() |= Qt::LeftButton;
}

}  // namespace quillo::test
