#pragma once
// The full-screen preview: a black window over the whole screen that shows a picture centred
// and closes on a click, reporting the colour under the press and its button (the colour
// picker shows a copy of the screen in it), or, when CloseOnKey is on, on a key.
//
// Coordinates: the window's pixels are the screen's logical pixels; the picture may carry a
// device pixel ratio (a copy of the screen does), and a press is turned into picture pixels
// with it. The closing press is the window's own: the window stays until that button is
// released, and presses that follow within a double-click time go nowhere, so neither the
// release nor a double click reaches the window below.

#include <QDialog>
#include <QImage>
#include <optional>

#include "platform/Color.h"
#include "platform/MouseButton.h"

class QScreen;

namespace quillo {

class TImage;

class TFullScreenPreviewForm : public QDialog {
 public:
  // A modal window of `owner` that covers `screen` (the owner's screen when null); FormCreate
  // has run.
  explicit TFullScreenPreviewForm(QWidget* owner, QScreen* screen = nullptr);

  TImage* Image = nullptr;  // the picture, centred
  bool CloseOnKey = true;   // a key closes the window as a left press at 0, 0 would
  // What closed the window: the colour under the press, or nothing when the press was outside
  // the picture or the window closed otherwise (Escape without CloseOnKey, the desktop's close
  // command); and the press's button.
  std::optional<TColor> PickedColor;
  TMouseButton PickedButton = TMouseButton::mbLeft;

  // The window's own picture: what it shows (a copy, shared with no one who changes it).
  const QImage& Picture() const { return picture_; }
  void SetPicture(QImage picture) { picture_ = std::move(picture); }

  // Covers the screen, black; CloseOnKey on.
  void FormCreate();
  // Shows the picture centred (also a picture larger than the screen) and takes the keyboard.
  void FormShow();
  // A key: with CloseOnKey, a left press at 0, 0 that closes the window at once.
  void FormKeyPress();
  // A press at `point` (window pixels): reports the colour of the picture's pixel there and
  // the button. The window closes when that button is released.
  void FormMouseDown(TMouseButton button, QPointF point);

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Ends the modal showing; presses that follow soon are swallowed.
  void CloseAfterPress();

  QScreen* screen_ = nullptr;
  QImage picture_;
  Qt::MouseButton pressed_ = Qt::NoButton;  // the button of the press that will close it
};

}  // namespace quillo
