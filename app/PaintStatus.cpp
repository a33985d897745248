// The main window's status bar: the pointer's place in picture pixels, the size of a selection
// or text frame being drawn, and the colour under the pointer over the canvas, the colour grid
// or the recent colours. Moving over the rest of the window empties the read-outs.

#include <QEvent>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

#include "app/PaintMain.h"
#include "app/Panel.h"
#include "canvas/CanvasImage.h"
#include "colors/ColorPalette.h"
#include "colors/LatestColorPalette.h"
#include "colors/RGBPalette.h"
#include "widgets/ImageButton.h"

namespace quillo {
namespace {

// Tells its owner about every mouse move over the widgets it watches.
class MoveWatcher : public QObject {
 public:
  MoveWatcher(QObject* owner, std::function<void()> moved) : QObject(owner), moved_(moved) {}

  void Watch(QWidget* widget) {
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseMove) moved_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> moved_;
};

}  // namespace

void TPaintForm::CreateStatusPanels() {
  for (int width : {80, 80, 110, 145}) {
    auto* panel = new QLabel(StatusBar);
    panel->setFixedWidth(width);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setTextFormat(Qt::PlainText);
    StatusBar->addWidget(panel);
    StatusPanels.push_back(panel);
  }
  CanvasImage->OnSelecting = [this] { CanvasImageSelecting(); };
  CanvasImage->OnSelected = [this] { CanvasImageSelected(); };
  ColorPalette->OnMouseMove = [this](TShiftState, int x, int y) { ColorPaletteMouseMove(x, y); };
  LatestColorPalette->OnColorsMove = [this] { LatestColorPaletteColorsMove(); };
  auto* watcher = new MoveWatcher(this, [this] { FormMouseMove(); });
  for (QWidget* widget :
       std::initializer_list<QWidget*>{Client, ToolPanel, ToolBar, StatusBar, RGBPalette,
                                       LatestColorPalette, aBtn, bBtn, cBtn}) {
    watcher->Watch(widget);
  }
}

QString TPaintForm::PanelText(int panel) const {
  return StatusPanels.at(panel)->text();
}

void TPaintForm::ShowColorValue(TColor color) {
  StatusPanels[2]->setText(
      QString::asprintf("RGB %3d: %3d: %3d", RedOf(color), GreenOf(color), BlueOf(color)));
}

// Runs on every move over the window: an empty text is set, not clear()ed, because clear()
// repaints and re-lays out the status bar even when the panel is empty already.
void TPaintForm::FormMouseMove() {
  StatusPanels[0]->setText(QString());
  StatusPanels[2]->setText(QString());
}

// A drag that holds the mouse beyond the picture reads no pixel there: it shows white.
void TPaintForm::ShowPointer(int x, int y) {
  const int zoom = CanvasImage->ZoomSize();
  const int px = x / zoom;
  const int py = y / zoom;
  StatusPanels[0]->setText(QStringLiteral("%1,%2").arg(px).arg(py));
  const Bitmap& picture = CanvasImage->Picture;
  const bool inside = x >= 0 && y >= 0 && px < picture.Width() && py < picture.Height();
  ShowColorValue(inside ? picture.Pixel(px, py) : clWhite);
  FocusCanvasUnlessTyping();
}

void TPaintForm::ColorPaletteMouseMove(int x, int y) {
  if (x >= 0 && y >= 0 && x <= ColorPalette->width() && y <= ColorPalette->height()) {
    ShowColorValue(ColorPalette->ColorAt(x, y));
  } else {
    StatusPanels[2]->setText(QString());
  }
}

void TPaintForm::LatestColorPaletteColorsMove() {
  ShowColorValue(LatestColorPalette->PickColor);
}

void TPaintForm::CanvasImageSelecting() {
  StatusPanels[1]->setText(QStringLiteral("%1x%2")
                               .arg(std::abs(CanvasImage->SelWidth))
                               .arg(std::abs(CanvasImage->SelHeight)));
}

void TPaintForm::CanvasImageSelected() {
  StatusPanels[1]->setText(QString());
}

}  // namespace quillo
