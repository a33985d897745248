// The first strokes and effects after a 12-megapixel picture opens, in a fresh process: the
// undo ring is still filling then, and every snapshot used to wait for the kernel to clear
// fresh memory. Twelve pen presses, 0.3 s apart, each timed from the press to the end of the
// paint that shows the dab; then twelve Negative buttons, each to the end of the next paint.
// Each time is given in copies of the picture (CopyBaseline.h), measured in the same run.
//
//   xvfb-run -a -s '-screen 0 1280x1024x24' build/bench/first_presses_bench
//
// Goals: pen presses within 3 copies at the median and 6 at the slowest; Negative within 4
// and 8. Exits 1 when one is missed.

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/PaintMain.h"
#include "bench/BenchPictures.h"
#include "canvas/CanvasImage.h"
#include "pictures/BmpWrite.h"

namespace quillo {
namespace {

class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

// Milliseconds from `act` to the end of the canvas's next paint.
template <class Act>
double TimeToPaint(PaintCounter& counter, Act act) {
  QElapsedTimer timer;
  timer.start();
  const int before = counter.paints;
  act();
  while (counter.paints == before) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void Pause(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

double CopyMilliseconds(const Bitmap& picture) {
  Bitmap copy = picture;  // warm: the copy measures the copying, not fresh pages
  std::vector<double> times;
  for (int i = 0; i < 9; ++i) {
    QElapsedTimer timer;
    timer.start();
    copy = picture;
    times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

struct Summary {
  double median = 0;
  double slowest = 0;
};

Summary Report(const char* what, std::vector<double> times, double copy) {
  std::printf("%s (ms):", what);
  for (double t : times) std::printf(" %.1f", t);
  std::sort(times.begin(), times.end());
  const Summary s{(times[5] + times[6]) / 2 / copy, times.back() / copy};
  std::printf("\n  median %.1f copies, slowest %.1f copies\n", s.median, s.slowest);
  return s;
}

int Run() {
  QTemporaryDir settings;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
  qputenv("XDG_CACHE_HOME", QFile::encodeName(settings.path()));
  const QString photo = settings.filePath(QStringLiteral("photo.bmp"));
  WriteBmpFile(QFile::encodeName(photo).toStdString(), bench::PhotoPicture());

  TPaintForm form(QStringList{photo});
  form.resize(1280, 1000);
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) return 2;
  PaintCounter counter;
  form.CanvasImage->installEventFilter(&counter);
  Pause(500);

  std::vector<double> presses, negatives;
  const QPoint at(40, 40);
  for (int i = 0; i < 12; ++i) {
    presses.push_back(TimeToPaint(counter, [&] {
      QTest::mousePress(form.CanvasImage, Qt::LeftButton, {}, at + QPoint(3 * i, 0));
    }));
    QTest::mouseRelease(form.CanvasImage, Qt::LeftButton, {}, at + QPoint(3 * i, 0));
    Pause(300);
  }
  for (int i = 0; i < 12; ++i) {
    negatives.push_back(TimeToPaint(counter, [&] { form.NegativeBtn->click(); }));
    Pause(300);
  }
  const double copy = CopyMilliseconds(form.CanvasImage->Picture);
  std::printf("one copy of the %d x %d picture: %.1f ms\n", form.CanvasImage->Picture.Width(),
              form.CanvasImage->Picture.Height(), copy);
  const Summary pen = Report("pen presses", presses, copy);
  const Summary negative = Report("Negative", negatives, copy);
  const bool met =
      pen.median <= 3 && pen.slowest <= 6 && negative.median <= 4 && negative.slowest <= 8;
  std::printf("%s\n", met ? "goals met" : "goal MISSED");
  return met ? 0 : 1;
}

}  // namespace
}  // namespace quillo

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  return quillo::Run();
}
