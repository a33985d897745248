// The printers on a CUPS server of the test run's own: the list, each queue's sheet, and jobs
// printed to file queues, read back with Ghostscript.

#include "platform/qt/Printers.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <QCoreApplication>
#include <QPrinter>
#include <cstdlib>

#include "tests/print/PrintServer.h"
#include "tests/print/PrintedPage.h"
#include "tests/support/TempDir.h"

namespace quillo {
namespace {

using test::TestQueue;

// A queue name no other test uses.
QString Unique(const char* stem) {
  // Appends the process id to the stem, so two test processes that share one server use different
  // queues; for example, "Gone" in process 4242 becomes "Gone_4242".
  return QStringLiteral("%1_%2").arg(QString::fromUtf8(stem)).arg(::getpid());
}

// The fixture for every test here. The tests run against the server at test::PrintServerDir, whose
// default queue is Office.
class PrintersTest : public testing::Test {
 protected:
  // Skips each test when no server directory was set up, so running the binary directly does not
  // fail for lack of a CUPS server.
  void SetUp() override {
    if (test::PrintServerDir().empty()) GTEST_SKIP() << "no print server (run through ctest)";
  }
  // Chooses a queue by name from a fresh list.
  static bool ChooseQueue(Printers& printers, const QString& name) {
    // Reads the names again on each call, so the index matches the list Printers holds now.
    // indexOf gives -1 for an absent name, which yields false without calling Choose.
    const int index = static_cast<int>(printers.Names().indexOf(name));
    return index >= 0 && printers.Choose(index);
  }
};

// Stands in for the page setup dialog: the user picks a paper and an orientation.
class PickingPrinters : public QtPrinters {
 public:
  // A test sets these fields before EditProperties, and the override copies them onto the printer
  // instead of showing a dialog.
  QPageSize paper{QPageSize::Letter};
  QPageLayout::Orientation orientation = QPageLayout::Portrait;
  // The fake dialog's answer. False stands for a cancelled dialog, given after the paper and
  // orientation are already set on the printer.
  bool confirm = true;

 protected:
  // Writes the paper and orientation into the printer it is handed even when confirm is false, so
  // tests can check that a cancelled dialog leaves the sheet unchanged.
  bool RunPageSetupDialog(QWidget*, QPrinter& printer) override {
    printer.setPageSize(paper);
    printer.setPageOrientation(orientation);
    return confirm;
  }
};

// Expects Office and Photo queues on the server, Office as the default, and the file entry last.
TEST_F(PrintersTest, ListsTheQueuesThenThePdfEntryAndStartsOnTheDefault) {
  QtPrinters printers;
  const QStringList names = printers.Names();
  EXPECT_TRUE(names.contains(QStringLiteral("Office")));
  EXPECT_TRUE(names.contains(QStringLiteral("Photo")));
  EXPECT_EQ(names.last(), QStringLiteral("PDF file"));
  EXPECT_EQ(printers.CurrentQueue(), QStringLiteral("Office"));
  // CurrentIndex must point at the same entry that CurrentQueue names.
  EXPECT_EQ(names[printers.CurrentIndex()], QStringLiteral("Office"));
}

// Each row gives an entry's default paper in mm, its margins (left, top, right, bottom) in mm, and
// its resolution.
TEST_F(PrintersTest, EachEntryGivesItsOwnPaperMarginsAndResolution) {
  struct Case {
    const char* entry;
    const char* paper;
    double width, height, left, top, right, bottom;
    int dpi;
  };
  // The rows change paper and margins from one to the next, so state leaking from the previous
  // entry fails a check.
  const Case cases[] = {
      {"Photo", "A5", 148, 210, 12.7, 6.35, 3.175, 3.175, 600},
      // Office's default paper is its second one.
      {"Office", "A4", 210, 297, 6.35, 12.7, 6.35, 6.35, 300},
      {"PDF file", "A4", 210, 297, 0, 0, 0, 0, 300},
  };
  // One object serves all rows, so anything left from the previous entry or from the page setup
  // would show in the next row.
  PickingPrinters printers;
  for (const Case& c : cases) {
    // Adds the entry name to every failure message from this iteration.
    SCOPED_TRACE(c.entry);
    ASSERT_TRUE(ChooseQueue(printers, QString::fromUtf8(c.entry)));
    // A paper chosen in the page setup does not outlive the next choice of printer.
    ASSERT_TRUE(printers.EditProperties(nullptr));
    // Choosing the entry again must drop the Letter paper the fake dialog set and restore the
    // queue's default paper.
    ASSERT_TRUE(ChooseQueue(printers, QString::fromUtf8(c.entry)));
    const PrinterSheet s = printers.Sheet();
    EXPECT_EQ(s.paperName, QString::fromUtf8(c.paper));
    EXPECT_NEAR(s.paperWidth, c.width, 0.1);
    EXPECT_NEAR(s.paperHeight, c.height, 0.1);
    EXPECT_NEAR(s.left, c.left, 0.01);
    EXPECT_NEAR(s.top, c.top, 0.01);
    // The printable size is the paper minus both margins; for Photo the width is 148 - 12.7 -
    // 3.175 = 132.125 mm.
    EXPECT_NEAR(s.printableWidth, c.width - c.left - c.right, 0.1);
    EXPECT_NEAR(s.printableHeight, c.height - c.top - c.bottom, 0.1);
    EXPECT_EQ(s.dpi, c.dpi);
    // The orientation must also be back to portrait after the second choice.
    EXPECT_FALSE(s.landscape);
  }
}

// Photo's four margins differ, so a turn in the wrong direction moves a value to the wrong side.
TEST_F(PrintersTest, LandscapeTurnsTheSheetWithItsMargins) {
  QtPrinters printers;
  ASSERT_TRUE(ChooseQueue(printers, QStringLiteral("Photo")));
  printers.SetLandscape(true);
  const PrinterSheet s = printers.Sheet();
  EXPECT_TRUE(s.landscape);
  // A5 is 148 x 210 mm, so width and height swap.
  EXPECT_NEAR(s.paperWidth, 210, 0.1);
  EXPECT_NEAR(s.paperHeight, 148, 0.1);
  // Portrait margins 12.7 left, 6.35 top, 3.175 right and bottom, turned a quarter clockwise.
  EXPECT_NEAR(s.left, 3.175, 0.01);
  // The old left margin, 12.7, becomes the top and the old top, 6.35, becomes the right, hence a
  // printable width of 210 - 3.175 - 6.35.
  EXPECT_NEAR(s.top, 12.7, 0.01);
  EXPECT_NEAR(s.printableWidth, 210 - 3.175 - 6.35, 0.1);
  // The old left margin, 12.7, is now on top and the old right margin, 3.175, is at the bottom.
  EXPECT_NEAR(s.printableHeight, 148 - 12.7 - 3.175, 0.1);
}

TEST_F(PrintersTest, PropertiesTakeThePaperAndOrientationChosen) {
  PickingPrinters printers;
  ASSERT_TRUE(ChooseQueue(printers, QStringLiteral("Office")));
  // The paper stays at the default Letter, so only the orientation changes here.
  printers.orientation = QPageLayout::Landscape;
  ASSERT_TRUE(printers.EditProperties(nullptr));
  PrinterSheet s = printers.Sheet();
  // Letter turned to landscape puts its 11-inch side across: 279.4 mm.
  EXPECT_EQ(s.paperName, QStringLiteral("US Letter"));
  EXPECT_TRUE(s.landscape);
  EXPECT_NEAR(s.paperWidth, 279.4, 0.1);
  // The cancelled dialog still sets A4 on its printer; EditProperties must return false and the
  // sheet must still show US Letter.
  printers.confirm = false;
  printers.paper = QPageSize(QPageSize::A4);
  EXPECT_FALSE(printers.EditProperties(nullptr));
  EXPECT_EQ(printers.Sheet().paperName, QStringLiteral("US Letter"));
}

TEST_F(PrintersTest, AQueueGoneSinceTheListWasReadIsNotChosen) {
  QtPrinters printers;
  TestQueue gone(Unique("Gone"), QStringLiteral("Photo"));
  // The list is read while the queue exists, so the index is valid for this list.
  const QStringList names = printers.Names();
  const int index = static_cast<int>(names.indexOf(gone.Name()));
  ASSERT_GE(index, 0);
  // The queue is removed on the server after the list was read, so Choose receives a stale index.
  gone.Remove();
  // Choose must fail, and the current queue stays the default, Office.
  EXPECT_FALSE(printers.Choose(index));
  EXPECT_EQ(printers.CurrentQueue(), QStringLiteral("Office"));
  // Reading the list again must drop the removed queue.
  EXPECT_FALSE(printers.Names().contains(gone.Name()));
}

TEST_F(PrintersTest, ARawQueueGetsTheLocalePaperWithoutMargins) {
  TestQueue raw(Unique("Raw"), QString());
  QtPrinters printers;
  ASSERT_TRUE(ChooseQueue(printers, raw.Name()));
  const PrinterSheet s = printers.Sheet();
  // With no paper from the queue, the sheet falls back to LocalePaper with zero margins at 300
  // dpi.
  EXPECT_EQ(s.paperName, LocalePaper().name());
  EXPECT_EQ(s.left, 0);
  EXPECT_EQ(s.top, 0);
  EXPECT_EQ(s.dpi, 300);
}

// Prints a framed checkerboard 10 mm right and 5 mm down from the printable corner, at five
// (or, at 600 dpi, ten) printer pixels a pixel, and reads the page back.
TEST_F(PrintersTest, PrintsEveryPixelInPlaceOnTheQueuesPaper) {
  struct Case {
    const char* ppd;
    int dpi;
    QSize page;     // pixels at dpi, give or take the rounding of the paper to points
    QPoint corner;  // the printable corner, pixels
    int scale;
  };
  // A4 at 300 dpi is 2480 x 3508 px and A5 at 600 dpi is about 3496 x 4961 px. The corner is the
  // margins in pixels: Office 6.35 mm and 12.7 mm give 75 and 150, Photo 12.7 mm and 6.35 mm at
  // 600 dpi give 300 and 150.
  const Case cases[] = {
      {"Office", 300, {2480, 3508}, {75, 150}, 5},
      {"Photo", 600, {3496, 4961}, {300, 150}, 10},
  };
  const QImage picture = test::FramedChecker(24, 16);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ppd);
    // Each case uses a fresh queue, and its output file is read back.
    TestQueue queue(Unique(c.ppd), QString::fromUtf8(c.ppd));
    QtPrinters printers;
    ASSERT_TRUE(ChooseQueue(printers, queue.Name()));
    // Converts 10 mm, as 100 tenths of a mm, to pixels: 100 * 300 / 254 = 118.1, which rounds to
    // 118. At 600 dpi it is 236, and 5 mm gives 59 and 118.
    const int left = static_cast<int>(std::lround(100 * c.dpi / 254.0));
    const int top = static_cast<int>(std::lround(50 * c.dpi / 254.0));
    // The job gives a title, the image, its offset from the printable corner and its size in
    // printer pixels, and an empty file name for a queue.
    const PrintResult result = printers.Print(
        {QStringLiteral("cat.bmp"), picture, left, top, 24 * c.scale, 16 * c.scale, {}});
    ASSERT_TRUE(result.ok) << result.reason.toStdString();
    EXPECT_GT(result.jobId, 0);
    // Waits for the server to finish the job before its output file is read.
    ASSERT_TRUE(queue.WaitUntilIdle());
    EXPECT_EQ(queue.LastJobTitle(), QStringLiteral("cat.bmp"));
    const QImage page = test::RenderPdfPage(queue.OutputFile(), c.dpi);
    ASSERT_FALSE(page.isNull());
    // Four pixels of slack absorb rounding the paper size to whole points.
    EXPECT_LE(std::abs(page.width() - c.page.width()), 4);
    EXPECT_LE(std::abs(page.height() - c.page.height()), 4);
    // For Office the picture should start at (75 + 118, 150 + 59) = (193, 209) and cover 120 x 80
    // px.
    const QRect target(c.corner + QPoint(left, top), QSize(24 * c.scale, 16 * c.scale));
    // ComparePrinted returns an empty string on a match, so a mismatch prints its description.
    EXPECT_EQ(test::ComparePrinted(page, picture, target), "");
  }
}

TEST_F(PrintersTest, PartsOutsideThePrintableAreaAreCut) {
  TestQueue queue(Unique("Cut"), QStringLiteral("Office"));
  QtPrinters printers;
  ASSERT_TRUE(ChooseQueue(printers, queue.Name()));
  const QImage picture = test::FramedChecker(8, 8);
  // The picture starts 20 px left of and above the printable corner, drawn 8 source pixels to 40,
  // which is 5 px each.
  ASSERT_TRUE(printers.Print({QStringLiteral("x"), picture, -20, -20, 40, 40, {}}).ok);
  ASSERT_TRUE(queue.WaitUntilIdle());
  const QImage page = test::RenderPdfPage(queue.OutputFile(), 300);
  ASSERT_FALSE(page.isNull());
  // (74, 149) lies just outside the printable corner (75, 150), in the margin, so it must stay
  // white.
  EXPECT_EQ(page.pixel(74, 149), qRgb(255, 255, 255));  // margin: cut
  // The corner pixel is 20 px into the picture, and 20 / 5 gives source pixel (4, 4).
  EXPECT_EQ(page.pixel(75, 150), picture.pixel(4, 4));  // the printable corner
}

TEST_F(PrintersTest, ARefusedJobSaysWhy) {
  const QImage picture = test::FramedChecker(4, 4);
  TestQueue queue(Unique("Closed"), QStringLiteral("Office"));
  QtPrinters printers;
  ASSERT_TRUE(ChooseQueue(printers, queue.Name()));
  // The queue stops accepting jobs; Print must fail and give a reason.
  queue.Reject();
  PrintResult result = printers.Print({QStringLiteral("x"), picture, 0, 0, 4, 4, {}});
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.reason.isEmpty());
  // With the queue removed, the second Print must also fail with a reason.
  queue.Remove();
  result = printers.Print({QStringLiteral("x"), picture, 0, 0, 4, 4, {}});
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.reason.isEmpty());
}

TEST_F(PrintersTest, WithoutAServerOnlyThePdfEntryIsLeft) {
  // Points CUPS at a socket that does not exist, so no server answers.
  cupsSetServer((test::PrintServerDir() / "no-such.sock").c_str());
  {
    QtPrinters printers;
    // With no server the list holds only the file entry, labelled as such, and that entry is
    // chosen.
    EXPECT_EQ(printers.Names(), QStringList{QStringLiteral("PDF file (no printer found)")});
    EXPECT_TRUE(printers.IsFileEntry());
  }
  {
    // A printer chosen while the server was there.
    cupsSetServer(nullptr);
    // Built while the real server is back, so it starts on Office.
    QtPrinters printers;
    ASSERT_EQ(printers.CurrentQueue(), QStringLiteral("Office"));
    // The server goes away after the queue was chosen, so Print must report that it does not
    // answer.
    cupsSetServer((test::PrintServerDir() / "no-such.sock").c_str());
    const PrintResult result =
        printers.Print({QStringLiteral("x"), test::FramedChecker(4, 4), 0, 0, 4, 4, {}});
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.reason.contains(QStringLiteral("does not answer")))
        << result.reason.toStdString();
  }
  // Restores the default server so later tests in this process reach the real one.
  cupsSetServer(nullptr);
}

TEST_F(PrintersTest, ThePdfEntryWritesTheFileOrSaysWhyNot) {
  test::TempDir dir;
  QtPrinters printers;
  // The file entry is the last name in the list.
  ASSERT_TRUE(printers.Choose(static_cast<int>(printers.Names().size()) - 1));
  const QImage picture = test::FramedChecker(12, 8);
  const QString file = QString::fromStdString((dir / "out.pdf").string());
  PrintJob job{QStringLiteral("Picture1"), picture, 30, 40, 60, 40, file};
  ASSERT_TRUE(printers.Print(job).ok);
  const QImage page = test::RenderPdfPage(dir / "out.pdf", 300);
  // The file entry prints on A4 at 300 dpi with no margins, so the target rectangle is measured
  // from the page corner.
  EXPECT_LE(std::abs(page.width() - 2480), 2);
  EXPECT_LE(std::abs(page.height() - 3508), 2);
  EXPECT_EQ(test::ComparePrinted(page, picture, QRect(30, 40, 60, 40)), "");

  // The parent directory does not exist, and the reason must name it.
  job.fileName = QString::fromStdString((dir / "missing" / "out.pdf").string());
  const PrintResult result = printers.Print(job);
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.reason.contains(QStringLiteral("missing"))) << result.reason.toStdString();
}

}  // namespace
}  // namespace quillo
