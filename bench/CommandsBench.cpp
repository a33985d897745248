// Effect commands as the user gives them: the letters of Image › Blur (B), Colors › Gray (G),
// Colors › Negative Image (N) and Image › Flip (F) pressed in their open menus in the main
// window (1280 x 1024, offscreen) over the shared 4000 x 3000 photo, timed to the end of
// the canvas's next paint. Beside each, the effect function alone on the same picture, and for
// Negative and Flip (cheaper than one copy of the picture) the effect plus one plain copy.
//
// The view: a Ctrl+wheel of two notches in and out (zoom 1 to 4 and back) beside Ctrl+Page
// Down and Ctrl+Page Up, and a step of a middle-button drag beside moving the scroll bars as
// far, each to the end of the canvas's paint.
//
//   build/bench/commands_bench
// The goal: each command, wheel and pan step under 1.5 times its baseline.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <memory>

#include "app/PaintMain.h"
#include "bench/BenchPictures.h"
#include "canvas/CanvasImage.h"
#include "imaging/Effects.h"
#include "pictures/BmpWrite.h"

namespace quillo {
namespace {

// Counts the canvas's paint events, to wait for the one after a command.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

// One main window on the photo, made once: settings in a folder of their own.
struct Window {
  QTemporaryDir settings;
  std::unique_ptr<TPaintForm> form;
  PaintCounter counter;

  Window() {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    const QString photo = settings.filePath(QStringLiteral("photo.bmp"));
    WriteBmpFile(QFile::encodeName(photo).toStdString(), bench::PhotoPicture());
    form = std::make_unique<TPaintForm>(QStringList{photo});
    form->resize(1280, 1024);
    form->show();
    form->activateWindow();  // the menu letters act in the active window
    (void)QTest::qWaitForWindowActive(form.get());
    form->CanvasImage->installEventFilter(&counter);
    QCoreApplication::processEvents();
  }
};

Window& TheWindow() {
  static Window window;
  return window;
}

// The menu opened at the menu bar (as Alt and its letter open it), then the item's letter,
// then the events until the canvas has painted.
void PressMenuKeys(Window& w, QMenu* menu, Qt::Key item) {
  const int before = w.counter.paints;
  menu->popup(w.form->menuBar()->mapToGlobal(QPoint(0, w.form->menuBar()->height())));
  QTest::keyClick(menu, item);
  while (w.counter.paints == before) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void BM_Command(benchmark::State& state, QMenu* TPaintForm::*menu, Qt::Key item) {
  Window& w = TheWindow();
  for (auto _ : state) PressMenuKeys(w, w.form.get()->*menu, item);
}

void BM_BlurAlone(benchmark::State& state) {
  const Bitmap& photo = bench::PhotoPicture();
  for (auto _ : state) benchmark::DoNotOptimize(effects::Blur(photo, 3));
}

void BM_GrayAlone(benchmark::State& state) {
  Bitmap picture = bench::PhotoPicture();
  for (auto _ : state) effects::ColorEffect(picture, 1, 0, 0, 0);
}

void BM_NegativePlusCopy(benchmark::State& state) {
  Bitmap picture = bench::PhotoPicture();
  for (auto _ : state) {
    Bitmap copy = picture;
    effects::Negative(copy);
    benchmark::DoNotOptimize(copy.Row(0));
  }
}

void BM_FlipPlusCopy(benchmark::State& state) {
  Bitmap picture = bench::PhotoPicture();
  for (auto _ : state) {
    Bitmap copy = picture;
    effects::Flip(copy, true);
    benchmark::DoNotOptimize(copy.Row(0));
  }
}

// Runs `act`, then the events until the canvas has painted.
template <class Act>
void UntilPainted(Window& w, Act act) {
  const int before = w.counter.paints;
  act();
  while (w.counter.paints == before) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// The pointer over the middle of the view.
QPoint ViewMiddle(Window& w) {
  QWidget* viewport = w.form->ScrollBox->viewport();
  return viewport->mapToGlobal(viewport->rect().center());
}

void BM_ZoomByKeys(benchmark::State& state) {
  Window& w = TheWindow();
  for (auto _ : state) {
    for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageUp}) {
      UntilPainted(w, [&] { QTest::keyClick(w.form.get(), key, Qt::ControlModifier); });
    }
  }
}

void BM_ZoomByWheel(benchmark::State& state) {
  Window& w = TheWindow();
  TCanvasImage& canvas = *w.form->CanvasImage;
  const QPoint global = ViewMiddle(w);
  for (auto _ : state) {
    for (int notches : {2, -2}) {
      UntilPainted(w, [&] {
        QWheelEvent wheel(canvas.mapFromGlobal(global), global, QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&canvas, &wheel);
      });
    }
  }
}

// A step of 37 x 23 pixels, away and back.
constexpr QPoint kPanStep(37, 23);

void BM_PanStep(benchmark::State& state) {
  Window& w = TheWindow();
  TCanvasImage& canvas = *w.form->CanvasImage;
  const QPoint start = ViewMiddle(w);
  const auto send = [&](QEvent::Type type, QPoint global, Qt::MouseButton button,
                        Qt::MouseButtons buttons) {
    QMouseEvent event(type, canvas.mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&canvas, &event);
  };
  send(QEvent::MouseButtonPress, start, Qt::MiddleButton, Qt::MiddleButton);
  for (auto _ : state) {
    for (const QPoint to : {start - kPanStep, start}) {
      UntilPainted(w, [&] { send(QEvent::MouseMove, to, Qt::NoButton, Qt::MiddleButton); });
    }
  }
  send(QEvent::MouseButtonRelease, start, Qt::MiddleButton, Qt::NoButton);
}

void BM_ScrollBarsAsFar(benchmark::State& state) {
  Window& w = TheWindow();
  QScrollBar* horizontal = w.form->ScrollBox->horizontalScrollBar();
  QScrollBar* vertical = w.form->ScrollBox->verticalScrollBar();
  const int left = horizontal->value(), top = vertical->value();
  for (auto _ : state) {
    for (const QPoint by : {kPanStep, QPoint()}) {
      UntilPainted(w, [&] {
        horizontal->setValue(left + by.x());
        vertical->setValue(top + by.y());
      });
    }
  }
}

BENCHMARK(BM_ZoomByWheel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomByKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollBarsAsFar)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Command, Blur, &TPaintForm::ImageMenu, Qt::Key_B)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlurAlone)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Command, Gray, &TPaintForm::ColorsMenu, Qt::Key_G)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrayAlone)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Command, Negative, &TPaintForm::ColorsMenu, Qt::Key_N)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NegativePlusCopy)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Command, Flip, &TPaintForm::ImageMenu, Qt::Key_F)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlipPlusCopy)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillo
