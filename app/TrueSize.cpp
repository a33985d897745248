/*
 * Shows the canvas picture at one pixel per pixel in a tool window. TBitmapView paints straight
 * from the bitmap by reference, clipped to the exposed area, to the bitmap and to its parent
 * frame's contents. TTrueSizeForm holds a bordered frame that fills it, with the view inside.
 * Every resize runs FormResize, which runs FormPaint, and FormPaint moves the view so that it
 * follows canvas_.ViewRect. The placement is read at construction and written at destruction.
 */
#include "app/TrueSize.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <exception>
#include <string>

#include "canvas/CanvasImage.h"
#include "imaging/NumberUtils.h"
#include "platform/Registry.h"
#include "platform/qt/BitmapImage.h"
#include "platform/qt/WindowPlace.h"

namespace quillo {
namespace {

// The smallest window size; a stored size must exceed both values to be used.
constexpr int kMinWidth = 60;
constexpr int kMinHeight = 70;

int StoredInt(const char* name) {
  return TextToInt(ReadRegString(kRegPath, name));
}

}  // namespace

TBitmapView::TBitmapView(const Bitmap& bitmap, QWidget* parent)
    : QWidget(parent), bitmap_(bitmap) {}

void TBitmapView::paintEvent(QPaintEvent* event) {
  // Parts of the widget beyond the bitmap's own rectangle are never drawn.
  QRect area = event->rect() & QRect(0, 0, bitmap_.Width(), bitmap_.Height());
  if (const auto* frame = dynamic_cast<const QFrame*>(parentWidget())) {
    // The frame's contents in the view's coordinates: a view at (-30, -1) with contents from (1,
    // 1) gives contents from (31, 2), so view pixels left of 31 and above 2, which lie under the
    // border, are skipped.
    area &= frame->contentsRect().translated(-pos());
  }
  if (area.isEmpty()) return;
  QPainter painter(this);
  // View and bitmap coordinates coincide, so the source rectangle is drawn at its own place.
  painter.drawImage(area.topLeft(), ImageView(bitmap_), area);
}

TTrueSizeForm::TTrueSizeForm(QWidget* owner, const TCanvasImage& canvas)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint), canvas_(canvas) {
  setWindowTitle(QStringLiteral("True Size Preview"));
  // Shown by a zoom or the menu, it leaves the keyboard with the main window.
  setAttribute(Qt::WA_ShowWithoutActivating);
  Panel1 = new QFrame(this);
  Panel1->setFrameStyle(QFrame::Box | QFrame::Plain);
  Panel1->setLineWidth(1);
  // The view refers to canvas_.Picture itself, so later changes to the picture show on the next
  // paint.
  Image1 = new TBitmapView(canvas_.Picture, Panel1);
  resize(210, 155);
  move(190, 107);
  FormCreate();
}

TTrueSizeForm::~TTrueSizeForm() {
  FormDestroy();
}

void TTrueSizeForm::FormCreate() {
  setMinimumSize(kMinWidth, kMinHeight);
  const int width = StoredInt("TrueSizeFormWidth");
  const int height = StoredInt("TrueSizeFormHeight");
  // A stored size of exactly the minimum, or a missing one, keeps the 210 x 155 default.
  if (width > kMinWidth && height > kMinHeight) resize(width, height);
  // The frame's size places the stored position against the screens.
  const QSize frame = frameGeometry().size();
  if (const std::optional<QPoint> place = RestoredPlace(
          QRect(QPoint(StoredInt("TrueSizeFormLeft"), StoredInt("TrueSizeFormTop")), frame))) {
    move(*place);
  }
}

void TTrueSizeForm::FormDestroy() {
  try {
    RegValues values = PlaceValues("TrueSizeFormTop", "TrueSizeFormLeft", pos());
    // The size is stored without the desktop's frame, from width() and height().
    values.insert(values.end(), {{"TrueSizeFormWidth", std::to_string(width())},
                                 {"TrueSizeFormHeight", std::to_string(height())}});
    WriteRegValues(kRegPath, values);
  } catch (const std::exception&) {
  }
}

void TTrueSizeForm::FormResize() {
  Panel1->setGeometry(rect());
  FormPaint();
}

void TTrueSizeForm::FormPaint() {
  const Bitmap& picture = canvas_.Picture;
  const QRect client = Panel1->contentsRect();
  const Rect& view = canvas_.ViewRect;
  int left = 0;
  int top = 0;
  if (client.width() < picture.Width()) {
    // Client 100 wide and picture 300: if view.left is 50, max(-50, -200) puts pixel 50 at the
    // left. If view.left is 250, max(-250, -200) stops at pixel 200, so the picture's right edge
    // meets the panel's.
    left = std::max(-view.left, client.width() - picture.Width());
  }
  if (client.height() < picture.Height()) {
    top = std::max(-view.top, client.height() - picture.Height());
  }
  // Offset by the contents' origin so that the picture sits inside the border.
  Image1->setGeometry(client.left() + left, client.top() + top, picture.Width(), picture.Height());
  // Moving alone need not repaint a view of the same size, and the picture may have changed.
  Image1->update();
}

void TTrueSizeForm::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (OnClose) OnClose();
}

void TTrueSizeForm::keyPressEvent(QKeyEvent* event) {
  // The owner sees each key first; QWidget's handling then passes the key on.
  if (OnKeyDown) OnKeyDown(event->key(), event->modifiers());
  QWidget::keyPressEvent(event);
}

void TTrueSizeForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
}

void TTrueSizeForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The picture or the canvas's view may have changed while the window was hidden.
  FormPaint();
}

}  // namespace quillo
