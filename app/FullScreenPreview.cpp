/*
 * Shows a picture centred in a modal, frameless black window over one screen and reports the
 * colour and button of the press that closes it. The constructor picks the screen and runs
 * FormCreate; each show runs FormShow to lay out the picture. A press records its colour through
 * FormMouseDown and keeps its button in pressed_; that button's release accepts through
 * CloseAfterPress, which leaves a FollowingClickSwallower on the application. Keys close through
 * FormKeyPress when CloseOnKey is set, else only Escape rejects.
 */
#include "app/FullScreenPreview.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStyleHints>
#include <QTimer>
#include <cmath>

#include "platform/qt/ControlEvents.h"
#include "widgets/Image.h"

namespace quillo {
namespace {

// Presses that reach the program within a double-click time after the preview closed were
// meant for the preview (the second click of a double click): they, and their releases, go
// nowhere. Lives on the application until that time is over and no swallowed button is held.
class FollowingClickSwallower final : public QObject {
 public:
  // Parented to the application, it outlives the preview; the timer has it as context, so the
  // timer's lambda never runs after it is deleted.
  FollowingClickSwallower() : QObject(QCoreApplication::instance()) {
    QCoreApplication::instance()->installEventFilter(this);
    QTimer::singleShot(QGuiApplication::styleHints()->mouseDoubleClickInterval(), this, [this] {
      expired_ = true;
      if (held_ == Qt::NoButton) deleteLater();
    });
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        // After the time is over presses pass, but releases of buttons still in held_ are eaten,
        // so no widget sees a release without its press.
        if (expired_) return false;
        held_ |= static_cast<QMouseEvent*>(event)->button();
        return true;
      case QEvent::MouseButtonRelease: {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (!(held_ & button)) return false;
        held_ &= ~button;
        if (expired_ && held_ == Qt::NoButton) deleteLater();
        return true;
      }
      default:
        return false;
    }
  }

 private:
  bool expired_ = false;
  Qt::MouseButtons held_ = Qt::NoButton;
};

bool IsModifierOnly(int key) {
  switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
      return true;
    default:
      return false;
  }
}

TColor ColorOf(QRgb rgb) {
  return RGB(static_cast<std::uint8_t>(qRed(rgb)), static_cast<std::uint8_t>(qGreen(rgb)),
             static_cast<std::uint8_t>(qBlue(rgb)));
}

}  // namespace

TFullScreenPreviewForm::TFullScreenPreviewForm(QWidget* owner, QScreen* screen)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      screen_(screen) {
  // The given screen, else the owner's, else the primary screen; FormCreate skips the geometry
  // when all are null.
  if (screen_ == nullptr) screen_ = owner != nullptr ? owner->screen() : nullptr;
  if (screen_ == nullptr) screen_ = QGuiApplication::primaryScreen();
  setWindowModality(Qt::ApplicationModal);
  Image = new TImage(this);
  // Presses on the picture are the window's, in window pixels.
  Image->setAttribute(Qt::WA_TransparentForMouseEvents);
  FormCreate();
}

void TFullScreenPreviewForm::FormCreate() {
  // The screen's bounds cover it where no window manager does; the full-screen state also
  // covers a desktop's panels where one does.
  if (screen_ != nullptr) {
    setScreen(screen_);
    setGeometry(screen_->geometry());
  }
  setWindowState(windowState() | Qt::WindowFullScreen);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);
  CloseOnKey = true;
}

void TFullScreenPreviewForm::FormShow() {
  Image->SetPicture(picture_);
  const QSize size = picture_.deviceIndependentSize().toSize();
  // deviceIndependentSize divides by the device pixel ratio: a 3840 x 2160 copy at ratio 2 takes
  // 1920 x 1080 window pixels; a larger picture gets negative offsets.
  Image->setGeometry((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
                     size.height());
  activateWindow();
  setFocus(Qt::ActiveWindowFocusReason);
}

void TFullScreenPreviewForm::FormKeyPress() {
  if (!CloseOnKey) return;
  // Reports the colour of the window's top-left pixel only where the picture covers it; no
  // swallower follows, as no mouse press is involved.
  FormMouseDown(TMouseButton::mbLeft, QPointF(0, 0));
  accept();
}

void TFullScreenPreviewForm::FormMouseDown(TMouseButton button, QPointF point) {
  PickedButton = button;
  const QPointF inPicture = (point - QPointF(Image->pos())) * picture_.devicePixelRatio();
  // floor, not truncation, so a press just left of or above the picture gives -1 and valid rejects
  // it; for example, Image at 100, 50, a press at 110.5, 60.2 and ratio 2 give 21, 20.
  const int x = static_cast<int>(std::floor(inPicture.x()));
  const int y = static_cast<int>(std::floor(inPicture.y()));
  if (picture_.valid(x, y)) {
    PickedColor = ColorOf(picture_.pixel(x, y));
  } else {
    PickedColor.reset();
  }
}

void TFullScreenPreviewForm::CloseAfterPress() {
  accept();
  new FollowingClickSwallower;
}

void TFullScreenPreviewForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TFullScreenPreviewForm::keyPressEvent(QKeyEvent* event) {
  if (event->isAutoRepeat() || IsModifierOnly(event->key()) || pressed_ != Qt::NoButton) return;
  if (CloseOnKey) {
    FormKeyPress();
  } else if (event->key() == Qt::Key_Escape) {
    reject();  // the close command: nothing picked
  }
}

void TFullScreenPreviewForm::mousePressEvent(QMouseEvent* event) {
  const std::optional<TMouseButton> button = EventButton(*event);
  // Only the first press counts; a second button pressed before the release is ignored, as is a
  // button EventButton does not map.
  if (pressed_ != Qt::NoButton || !button) return;
  pressed_ = event->button();
  FormMouseDown(*button, event->position());
}

void TFullScreenPreviewForm::mouseReleaseEvent(QMouseEvent* event) {
  if (pressed_ != Qt::NoButton && event->button() == pressed_) CloseAfterPress();
}

}  // namespace quillo
