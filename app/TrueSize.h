#pragma once
// The true-size preview: a small tool window that stays on top and shows the picture at its
// own size while the canvas is zoomed in, following the part of the picture the canvas shows.
// It lives from the program's start to its end, hidden while not wanted; the main window shows
// and closes it and repaints it after every canvas paint, move and press.
//
// Placement is kept as the main window's: the position of the window's frame as the desktop
// places it, the size without the desktop's frame.

#include <QFrame>
#include <QWidget>
#include <functional>

#include "platform/qt/ControlEvents.h"

namespace quillo {

class Bitmap;
class TCanvasImage;

// A bitmap shown at its own size, drawn straight from the bitmap (no copy is kept), only where
// it shows: inside its parent's frame and within the exposed part.
class TBitmapView : public QWidget {
 public:
  TBitmapView(const Bitmap& bitmap, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const Bitmap& bitmap_;
};

class TTrueSizeForm : public QWidget {
 public:
  // A hidden tool window of `owner` (the main window, so it never keeps the program alive)
  // showing `canvas`'s picture; FormCreate has run.
  TTrueSizeForm(QWidget* owner, const TCanvasImage& canvas);
  // Runs FormDestroy.
  ~TTrueSizeForm() override;

  QFrame* Panel1 = nullptr;       // the client area, with a one-pixel border
  TBitmapView* Image1 = nullptr;  // the picture, placed inside Panel1's border

  // The window was closed (its close box, or the main window closing it); the main window
  // unchecks its menu item.
  TNotifyEvent OnClose;
  // Every key pressed in the window, for the main window's keys.
  std::function<void(int key, Qt::KeyboardModifiers shift)> OnKeyDown;

  // The stored placement: position always (moved onto a screen when it is off every one),
  // size only when larger than the minimum 60 x 70.
  void FormCreate();
  // Stores the placement (quietly: at the program's end the main window has reported a
  // settings file that cannot be written).
  void FormDestroy();
  // Panel1 fills the client area; then FormPaint.
  void FormResize();
  // Places the picture: the first picture pixel the canvas shows at the top-left, but no empty
  // space right or below while the picture is larger than the panel; a picture that fits at
  // the top-left. Then repaints what shows.
  void FormPaint();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  const TCanvasImage& canvas_;
};

}  // namespace quillo
