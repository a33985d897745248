// The print window on a CUPS server of the test run's own: the layout of each queue's sheet,
// what its controls do, the page printed through it read back with Ghostscript, what it
// remembers, and what goes wrong.

#include "printing/PageSet.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <QApplication>
#include <QPrinter>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/PaintMain.h"
#include "canvas/CanvasImage.h"
#include "imaging/NumberUtils.h"
#include "platform/Registry.h"
#include "platform/qt/Printers.h"
#include "printing/PrintPreviewBox.h"
#include "tests/print/PrintServer.h"
#include "tests/print/PrintedPage.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"
#include "widgets/CheckButton.h"
#include "widgets/ColorBoxs.h"
#include "widgets/Image.h"
#include "widgets/ImageBox.h"
#include "widgets/ImageButton.h"
#include "widgets/Spiner.h"

namespace quillo {
namespace {

using test::Script;
using test::TestQueue;

// A queue name no other test uses.
QString Unique(const char* stem) {
  return QStringLiteral("%1_%2").arg(QString::fromUtf8(stem)).arg(::getpid());
}

QRect Geometry(const QWidget* widget) {
  return widget->geometry();
}

QRect AreaOf(const TPrintPreviewBox& box) {
  const TPrintableArea& a = box.PrintableArea();
  return {a.left, a.top, a.width, a.height};
}

// The picture's place in the preview, relative to the printable corner.
QRect PlaceOf(const TPrintPreviewBox& box) {
  const TImagePlace& p = box.ImagePlace();
  return {p.left, p.top, p.width, p.height};
}

// Stands in for the page setup dialog of Properties: the user picks a paper and orientation.
class PickingPrinters : public QtPrinters {
 public:
  QPageSize paper{QPageSize::Letter};
  QPageLayout::Orientation orientation = QPageLayout::Landscape;

 protected:
  bool RunPageSetupDialog(QWidget*, QPrinter& printer) override {
    printer.setPageSize(paper);
    printer.setPageOrientation(orientation);
    return true;
  }
};

class PrintWindow : public testing::Test {
 protected:
  void SetUp() override {
    if (test::PrintServerDir().empty()) GTEST_SKIP() << "no print server (run through ctest)";
    printers_ = std::make_unique<PickingPrinters>();
    previous_ = InstallPrinters(printers_.get());
  }
  void TearDown() override {
    form_.reset();
    if (printers_) InstallPrinters(previous_);
  }

  // Opens the window on `picture`, as the print command does, and shows it.
  TPageSetForm& Open(const QImage& picture, const QString& document = QStringLiteral("Picture1")) {
    form_.reset();  // the last window writes its settings first
    form_ = std::make_unique<TPageSetForm>(nullptr, picture, document);
    form_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    return *form_;
  }

  static void Click(QWidget* control) {
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
  }

  // Closes the window, which writes its settings, and forgets them: the next opening is a
  // first one.
  void Forget() {
    form_.reset();
    EraseRegKey(kRegPath);
  }

  // Chooses a line of the printer list as the user does: opens the list with its button and
  // picks the line (the list scrolls to it).
  static void ChooseEntry(TPageSetForm& form, const QString& name) {
    TColorComboBox& combo = *form.PrintersComboBox;
    QTest::mouseClick(&combo, Qt::LeftButton, {}, combo.DropButton().center());
    ASSERT_TRUE(combo.Dropped());
    const int index = static_cast<int>(combo.Items().indexOf(name));
    ASSERT_GE(index, 0) << name.toStdString();
    combo.DropList()->SelectItem(index, 0);
    EXPECT_FALSE(combo.Dropped());
  }

  Printers& Current() { return CurrentPrinters(); }
  // Makes a queue current, as choosing it at an earlier opening of the window did.
  bool MakeCurrent(const QString& queue) {
    const int index = static_cast<int>(Current().Names().indexOf(queue));
    return index >= 0 && Current().Choose(index);
  }

  test::ScopedSettings settings_;
  std::unique_ptr<PickingPrinters> printers_;
  Printers* previous_ = nullptr;
  std::unique_ptr<TPageSetForm> form_;
};

// Each queue's own sheet: the paper's name, the miniature in its group, the printable area and
// the first size (five printer pixels a pixel) in the queue's own resolution. Another queue
// chosen in the window keeps the width in millimetres.
TEST_F(PrintWindow, LaysTheSheetOfTheCurrentQueueOut) {
  struct Case {
    const char* ppd;
    const char* caption;
    QRect box;          // in the preview group
    QRect area;         // in the box
    int width, height;  // millimetres of a 120 x 80 picture
  };
  const Case cases[] = {
      // A4 at 300 dpi, margins 6.35 mm and 12.7 mm at the top: 600 x 400 printer pixels.
      {"Office", "A4 ", {53, 20, 120, 170}, {4, 7, 113, 159}, 51, 34},
      // A5 at 600 dpi, margins 12.7 left, 6.35 top, 3.175 right and bottom.
      {"Photo", "A5 ", {53, 20, 120, 170}, {10, 5, 107, 162}, 25, 17},
      // US Letter at 1200 dpi, margins of 4.23 mm.
      {"Fine", "US Letter ", {48, 20, 131, 170}, {3, 3, 126, 165}, 13, 8},
  };
  std::vector<std::unique_ptr<TestQueue>> queues;
  for (const Case& c : cases) {
    queues.push_back(std::make_unique<TestQueue>(Unique(c.ppd), QString::fromUtf8(c.ppd)));
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.ppd);
    Forget();
    ASSERT_TRUE(MakeCurrent(queues[i]->Name()));
    TPageSetForm& form = Open(test::FramedChecker(120, 80));
    EXPECT_EQ(form.PrintersComboBox->Text(), queues[i]->Name());
    EXPECT_EQ(form.PreviewGroupBox->Caption(), QString::fromUtf8(c.caption));
    EXPECT_TRUE(form.PortraitChkBtn->Checked());
    EXPECT_FALSE(form.LandscapeChkBtn->Checked());
    EXPECT_EQ(Geometry(form.PrintPreviewBox), c.box);
    EXPECT_EQ(AreaOf(*form.PrintPreviewBox), c.area);
    EXPECT_EQ(form.WidthSpiner->Value(), c.width);
    EXPECT_EQ(form.HeightSpiner->Value(), c.height);
    EXPECT_EQ(form.LeftBlankSpiner->Value(), 0);
    EXPECT_EQ(form.TopBlankSpiner->Value(), 0);
    EXPECT_EQ(PlaceOf(*form.PrintPreviewBox).topLeft(), QPoint(0, 0));
  }
  // On Fine, 12.7 mm: the same on Photo.
  ChooseEntry(*form_, queues[1]->Name());
  EXPECT_EQ(form_->PreviewGroupBox->Caption(), QStringLiteral("A5 "));
  EXPECT_EQ(form_->WidthSpiner->Value(), 13);
  EXPECT_EQ(form_->HeightSpiner->Value(), 8);
}

// The size, the two distances and the window's place are written when the window closes and
// read at the next opening; a stored width the spin box cannot show counts as none.
TEST_F(PrintWindow, RemembersTheLayoutAndIgnoresABadStoredWidth) {
  {
    TPageSetForm& form = Open(test::FramedChecker(120, 80));
    form.WidthSpiner->SetValue(90);
    form.LeftBlankSpiner->SetValue(20);
    form.TopBlankSpiner->SetValue(-30);
    form.move(40, 50);
    Click(form.CancelBtn);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
  }
  EXPECT_EQ(ReadRegString(kRegPath, "PrintImageWidth"), "90");
  EXPECT_EQ(ReadRegString(kRegPath, "PrintLeftBlank"), "20");
  EXPECT_EQ(ReadRegString(kRegPath, "PrintTopBlank"), "-30");
  EXPECT_EQ(ReadRegString(kRegPath, "PageSetFormLeft"), "40");
  EXPECT_EQ(ReadRegString(kRegPath, "PageSetFormTop"), "50");

  struct Case {
    const char* stored;
    int width, height;
  };
  const Case cases[] = {
      {"90", 90, 60}, {"-50", 51, 34}, {"abc", 51, 34}, {"100000", 51, 34}, {"0", 51, 34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    form_.reset();
    WriteRegString(kRegPath, "PrintImageWidth", c.stored);
    TPageSetForm& form = Open(test::FramedChecker(120, 80));
    EXPECT_EQ(form.WidthSpiner->Value(), c.width);
    EXPECT_EQ(form.HeightSpiner->Value(), c.height);
    EXPECT_EQ(form.LeftBlankSpiner->Value(), 20);
    EXPECT_EQ(form.TopBlankSpiner->Value(), -30);
    EXPECT_EQ(form.pos(), QPoint(40, 50));
  }

  // A place off every screen (a screen gone since) comes back onto one.
  form_.reset();
  WriteRegString(kRegPath, "PageSetFormLeft", "-30000");
  TPageSetForm& far = Open(test::FramedChecker(8, 8));
  EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(far.pos()));
}

// The fit buttons span the printable area exactly against its edge; the edge buttons put the
// picture against an edge, past the left one when it is wider than the area. Each button stands
// up again after its click.
TEST_F(PrintWindow, FitAndEdgeButtons) {
  TPageSetForm& form = Open(test::FramedChecker(120, 80));
  TPrintPreviewBox& preview = *form.PrintPreviewBox;
  const QRect area = AreaOf(preview);  // A4: 197.3 x 277.95 mm printable
  form.LeftBlankSpiner->SetValue(30);
  form.TopBlankSpiner->SetValue(40);

  Click(form.WFitBtn);
  EXPECT_EQ(form.WidthSpiner->Value(), 197);
  EXPECT_EQ(form.HeightSpiner->Value(), 132);
  EXPECT_EQ(form.LeftBlankSpiner->Value(), 0);
  EXPECT_EQ(form.TopBlankSpiner->Value(), 40);
  EXPECT_EQ(PlaceOf(preview).left(), 0);
  EXPECT_EQ(PlaceOf(preview).width(), area.width());

  Click(form.ButtomBtn);  // 277.95 - 131.5 = 146.4: the last whole millimetre is 146
  EXPECT_EQ(form.TopBlankSpiner->Value(), 146);
  EXPECT_LE(PlaceOf(preview).bottom(), area.height());
  Click(form.TopBtn);
  EXPECT_EQ(form.TopBlankSpiner->Value(), 0);

  Click(form.HFitBtn);  // 277.95 mm high, so 416.9 mm wide: more than the area
  EXPECT_EQ(form.HeightSpiner->Value(), 278);
  EXPECT_EQ(form.WidthSpiner->Value(), 417);
  EXPECT_EQ(form.TopBlankSpiner->Value(), 0);
  EXPECT_EQ(PlaceOf(preview).height(), area.height());
  Click(form.RightBtn);  // 197.3 - 416.9 = -219.6: the right edge at the area's, not past it
  EXPECT_EQ(form.LeftBlankSpiner->Value(), -220);
  Click(form.LeftBtn);
  EXPECT_EQ(form.LeftBlankSpiner->Value(), 0);

  // A picture far wider than the area stops at -999 mm.
  form.WidthSpiner->SetValue(2000);
  Click(form.RightBtn);
  EXPECT_EQ(form.LeftBlankSpiner->Value(), -999);

  for (TImageButton* button :
       {form.WFitBtn, form.HFitBtn, form.LeftBtn, form.TopBtn, form.ButtomBtn, form.RightBtn}) {
    EXPECT_FALSE(button->Down());
    EXPECT_FALSE(button->PicUp().isNull());
    EXPECT_FALSE(button->PicDown().isNull());
  }
}

// Dragging the picture in the preview sets the distances to the nearest millimetre, and the
// picture snaps to it; a double-click centres it, also when it is larger than the area.
TEST_F(PrintWindow, DraggingAndCentringThePicture) {
  TPageSetForm& form = Open(test::FramedChecker(120, 80));
  TPrintPreviewBox& preview = *form.PrintPreviewBox;
  const QPoint grip =
      QPoint(preview.PrintableArea().left, preview.PrintableArea().top) + QPoint(5, 5);
  QTest::mousePress(&preview, Qt::LeftButton, {}, grip);
  QTest::mouseMove(&preview, grip + QPoint(20, 10));
  QTest::mouseMove(&preview, grip + QPoint(40, 30));
  QTest::mouseRelease(&preview, Qt::LeftButton, {}, grip + QPoint(40, 30));
  // 40 and 30 preview pixels of 1.747 mm each.
  EXPECT_EQ(form.LeftBlankSpiner->Value(), 70);
  EXPECT_EQ(form.TopBlankSpiner->Value(), 52);
  EXPECT_EQ(PlaceOf(preview).topLeft(), QPoint(RoundHalfAway(700 * form.Setup.PreviewScale),
                                               RoundHalfAway(520 * form.Setup.PreviewScale)));

  // Centred: (113 - 29) / 2 and (159 - 19) / 2 preview pixels.
  QTest::mouseDClick(&preview, Qt::LeftButton, {}, preview.rect().center());
  EXPECT_EQ(form.LeftBlankSpiner->Value(), 73);
  EXPECT_EQ(form.TopBlankSpiner->Value(), 122);

  // 400 mm wide is 229 preview pixels, more than the area's 113.
  form.WidthSpiner->SetValue(400);
  QTest::mouseDClick(&preview, Qt::LeftButton, {}, preview.rect().center());
  EXPECT_EQ(form.LeftBlankSpiner->Value(), -101);
  EXPECT_LT(PlaceOf(preview).left(), 0);
}

// Landscape turns the sheet in the preview and on the printer; the print width stays.
TEST_F(PrintWindow, LandscapeTurnsTheSheetAndKeepsTheWidth) {
  TPageSetForm& form = Open(test::FramedChecker(120, 80));
  form.WidthSpiner->SetValue(100);
  Click(form.LandscapeChkBtn);
  EXPECT_TRUE(form.LandscapeChkBtn->Checked());
  EXPECT_FALSE(form.PortraitChkBtn->Checked());
  EXPECT_TRUE(Current().Sheet().landscape);
  EXPECT_EQ(Geometry(form.PrintPreviewBox), QRect(28, 45, 170, 120));
  EXPECT_EQ(form.WidthSpiner->Value(), 100);
  // Clicking the checked button keeps it checked.
  Click(form.LandscapeChkBtn);
  EXPECT_TRUE(form.LandscapeChkBtn->Checked());
  Click(form.PortraitChkBtn);
  EXPECT_TRUE(form.PortraitChkBtn->Checked());
  EXPECT_FALSE(form.LandscapeChkBtn->Checked());
  EXPECT_EQ(Geometry(form.PrintPreviewBox), QRect(53, 20, 120, 170));
}

// Properties: the paper and orientation chosen in the page setup become the window's sheet.
TEST_F(PrintWindow, PropertiesGiveTheChosenPaper) {
  TPageSetForm& form = Open(test::FramedChecker(120, 80));
  Click(form.PropertiesBtn);
  EXPECT_EQ(form.PreviewGroupBox->Caption(), QStringLiteral("US Letter "));
  EXPECT_TRUE(form.LandscapeChkBtn->Checked());
  EXPECT_EQ(Geometry(form.PrintPreviewBox).size(), QSize(170, 131));
}

// F1 asks for the window's help topic; a press anywhere on the window, or the program losing
// the focus, closes the printer list.
TEST_F(PrintWindow, HelpKeyAndClosingThePrinterList) {
  TPageSetForm& form = Open(test::FramedChecker(8, 8));
  int topic = 0;
  form.OnHelp = [&topic](int t) { topic = t; };
  QTest::keyClick(&form, Qt::Key_F1);
  EXPECT_EQ(topic, 18);

  TColorComboBox& combo = *form.PrintersComboBox;
  for (QWidget* elsewhere : std::initializer_list<QWidget*>{
           &form, form.ImageGroupBox1, form.WidthSpiner, form.PrintPreviewBox, form.Image3}) {
    QTest::mouseClick(&combo, Qt::LeftButton, {}, combo.DropButton().center());
    ASSERT_TRUE(combo.Dropped());
    QTest::mouseClick(elsewhere, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_FALSE(combo.Dropped()) << elsewhere->metaObject()->className();
  }
}

// The page printed through the window, read back: the queue's paper, the picture at the
// printable corner plus the distances, every pixel in place as a sharp block, nothing else on
// the page, the size the spin boxes show within a millimetre, the job titled with the
// document's file name. The first layout prints five printer pixels a pixel at 300 dpi (50.8
// mm), which is ten at 600 dpi.
TEST_F(PrintWindow, PrintsThePageTheWindowShows) {
  struct Case {
    const char* ppd;
    const char* document;
    const char* title;
    int dpi;
    QSize page;     // pixels, give or take the rounding of the paper to points
    QPoint corner;  // the printable corner, pixels
    int scale;      // printer pixels a pixel
  };
  const Case cases[] = {
      {"Office", "/home/someone/pictures/cat.bmp", "cat.bmp", 300, {2480, 3508}, {75, 150}, 5},
      {"Photo", "Picture1", "Picture1", 600, {3496, 4961}, {300, 150}, 10},
  };
  const QImage picture = test::FramedChecker(120, 80);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ppd);
    TestQueue queue(Unique(c.ppd), QString::fromUtf8(c.ppd));
    Forget();
    TPageSetForm& form = Open(picture, QString::fromUtf8(c.document));
    ChooseEntry(form, queue.Name());
    form.LeftBlankSpiner->SetValue(10);
    form.TopBlankSpiner->SetValue(5);
    const int width = form.WidthSpiner->Value();
    const int height = form.HeightSpiner->Value();
    Click(form.PrintBtn);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    ASSERT_TRUE(queue.WaitUntilIdle());
    EXPECT_EQ(queue.LastJobTitle(), QString::fromUtf8(c.title));

    const QImage page = test::RenderPdfPage(queue.OutputFile(), c.dpi);
    ASSERT_FALSE(page.isNull());
    EXPECT_LE(std::abs(page.width() - c.page.width()), 4);
    EXPECT_LE(std::abs(page.height() - c.page.height()), 4);
    const QPoint distances(RoundHalfAway(100 * c.dpi / 254.0), RoundHalfAway(50 * c.dpi / 254.0));
    const QRect target(c.corner + distances, picture.size() * c.scale);
    EXPECT_EQ(test::ComparePrinted(page, picture, target), "");
    EXPECT_NEAR(target.width() * 25.4 / c.dpi, width, 1);
    EXPECT_NEAR(target.height() * 25.4 / c.dpi, height, 1);
    // Only the picture's own colours and the paper's.
    QImage rest = page.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rest.height(); ++y) {
      for (int x = 0; x < rest.width(); ++x) {
        if (target.contains(x, y)) continue;
        if (rest.pixel(x, y) != qRgb(255, 255, 255)) {
          ADD_FAILURE() << "a mark at (" << x << ", " << y << ")";
          y = rest.height();
          break;
        }
      }
    }
  }
}

// Fit width on the page: the picture's frame runs from the printable area's left edge to its
// right edge, to the printer pixel.
TEST_F(PrintWindow, FitWidthIsFlushOnThePage) {
  TestQueue queue(Unique("Fit"), QStringLiteral("Office"));
  TPageSetForm& form = Open(test::FramedChecker(120, 80));
  ChooseEntry(form, queue.Name());
  Click(form.WFitBtn);
  Click(form.PrintBtn);
  ASSERT_TRUE(queue.WaitUntilIdle());
  const QImage page = test::RenderPdfPage(queue.OutputFile(), 300);
  ASSERT_FALSE(page.isNull());
  // The frame's top row, 150 pixels down (12.7 mm): black from x 75 (6.35 mm) to the area's
  // right edge, 197.3 mm later.
  const int right = 75 + RoundHalfAway(1973 * 300 / 254.0) - 1;
  EXPECT_EQ(page.pixel(74, 150), qRgb(255, 255, 255));
  EXPECT_EQ(page.pixel(75, 150), qRgb(0, 0, 0));
  EXPECT_EQ(page.pixel(right, 150), qRgb(0, 0, 0));
  EXPECT_EQ(page.pixel(right + 1, 150), qRgb(255, 255, 255));
}

// A single pixel on a 1200-dpi queue: five printer pixels would be a tenth of a millimetre, so
// the size moves up to the spin boxes' least, 1 mm, and that is what prints.
TEST_F(PrintWindow, ATinyPicturePrintsAtTheLeastSize) {
  TestQueue queue(Unique("Tiny"), QStringLiteral("Fine"));
  QImage dot(1, 1, QImage::Format_RGB888);
  dot.fill(Qt::black);
  TPageSetForm& form = Open(dot);
  ChooseEntry(form, queue.Name());
  EXPECT_EQ(form.WidthSpiner->Value(), 1);
  EXPECT_EQ(form.HeightSpiner->Value(), 1);
  Click(form.PrintBtn);
  ASSERT_TRUE(queue.WaitUntilIdle());
  // Read at 300 dpi: a black square of 1 mm (11.8 pixels) at the printable corner (50, 50).
  const QImage page = test::RenderPdfPage(queue.OutputFile(), 300);
  ASSERT_FALSE(page.isNull());
  int black = 0;
  for (int y = 40; y < 80; ++y) {
    for (int x = 40; x < 80; ++x) black += page.pixel(x, y) == qRgb(0, 0, 0);
  }
  EXPECT_NEAR(black, 12 * 12, 30);
  EXPECT_EQ(page.pixel(55, 55), qRgb(0, 0, 0));
}

// A queue deleted after the list was read: choosing it says so, the list is read again and the
// window stays on its printer.
TEST_F(PrintWindow, AQueueGoneBeforeItIsChosen) {
  TestQueue gone(Unique("Gone"), QStringLiteral("Photo"));
  TPageSetForm& form = Open(test::FramedChecker(8, 8));
  const QString before = form.PrintersComboBox->Text();
  gone.Remove();
  Script().AnswerMessage(idOk);
  ChooseEntry(form, gone.Name());
  ASSERT_EQ(Script().Messages().size(), 1u);
  EXPECT_TRUE(Script().Messages()[0].text.contains(gone.Name()));
  EXPECT_FALSE(form.PrintersComboBox->Items().contains(gone.Name()));
  EXPECT_EQ(form.PrintersComboBox->Text(), before);
  EXPECT_EQ(Current().CurrentQueue(), before);
  EXPECT_EQ(form.PreviewGroupBox->Caption(), QStringLiteral("A4 "));
}

// A job the spooler refuses (the queue stopped taking jobs, was deleted since it was chosen,
// or before the window opened on it): the message names the printer and the spooler's reason,
// and the window stays open with its layout.
TEST_F(PrintWindow, ARefusedJobSaysWhyAndTheWindowStays) {
  enum class Fault { notAccepting, deleted, deletedBeforeOpening };
  for (const Fault fault : {Fault::notAccepting, Fault::deleted, Fault::deletedBeforeOpening}) {
    SCOPED_TRACE(static_cast<int>(fault));
    TestQueue queue(Unique("Refusing"), QStringLiteral("Office"));
    if (fault == Fault::deletedBeforeOpening) {
      ASSERT_TRUE(MakeCurrent(queue.Name()));
      queue.Remove();
    }
    TPageSetForm& form = Open(test::FramedChecker(8, 8));
    if (fault == Fault::deletedBeforeOpening) {
      EXPECT_FALSE(form.PrintersComboBox->Items().contains(queue.Name()));
    } else {
      ChooseEntry(form, queue.Name());
    }
    EXPECT_EQ(form.PrintersComboBox->Text(), queue.Name());
    form.LeftBlankSpiner->SetValue(12);
    if (fault == Fault::deleted) queue.Remove();
    if (fault == Fault::notAccepting) queue.Reject();
    Script().AnswerMessage(idOk);
    Click(form.PrintBtn);
    ASSERT_EQ(Script().Messages().size(), 1u);
    const QString text = Script().Messages()[0].text;
    EXPECT_TRUE(text.contains(queue.Name())) << text.toStdString();
    EXPECT_GT(text.section(QLatin1Char('\n'), 1).trimmed().size(), 0) << text.toStdString();
    EXPECT_EQ(Script().Messages()[0].kind, MessageKind::Error);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.LeftBlankSpiner->Value(), 12);
    Script().Reset();
  }
}

// A raw queue names no paper: the locale's paper, the whole sheet printable.
TEST_F(PrintWindow, ARawQueueGetsTheLocalePaperWithoutMargins) {
  TestQueue raw(Unique("Raw"), QString());
  TPageSetForm& form = Open(test::FramedChecker(120, 80));
  ChooseEntry(form, raw.Name());
  EXPECT_EQ(form.PreviewGroupBox->Caption(), LocalePaper().name() + QLatin1Char(' '));
  const QRect box = Geometry(form.PrintPreviewBox);
  EXPECT_EQ(AreaOf(*form.PrintPreviewBox), QRect(QPoint(0, 0), box.size()));
  EXPECT_EQ(form.WidthSpiner->Value(), 51);
}

// Without a print server only the PDF entry is left; it asks for a file named after the
// picture and writes the page there, or says why it cannot.
TEST_F(PrintWindow, WithoutAServerThePdfEntryWritesTheFile) {
  cupsSetServer((test::PrintServerDir() / "no-such.sock").c_str());
  QtPrinters alone;
  InstallPrinters(&alone);
  test::TempDir dir;
  const QImage picture = test::FramedChecker(24, 16);
  TPageSetForm& form = Open(picture, QStringLiteral("/somewhere/cat.bmp"));
  EXPECT_EQ(form.PrintersComboBox->Items(),
            QStringList{QStringLiteral("PDF file (no printer found)")});
  EXPECT_EQ(form.PrintersComboBox->Text(), QStringLiteral("PDF file (no printer found)"));
  form.LeftBlankSpiner->SetValue(10);
  form.TopBlankSpiner->SetValue(5);

  const QString missing = QString::fromStdString((dir / "missing" / "cat.pdf").string());
  const QString file = QString::fromStdString((dir / "cat.pdf").string());
  Script().AnswerFile(FileDialogAnswer{missing, 1});
  Script().AnswerMessage(idOk);
  Script().AnswerFile(FileDialogAnswer{file, 1});
  Click(form.PrintBtn);
  ASSERT_EQ(Script().FileRequests().size(), 1u);
  EXPECT_EQ(Script().FileRequests()[0].filter, QStringLiteral("PDF (*.pdf)|*.pdf"));
  EXPECT_EQ(Script().FileRequests()[0].fileName, QStringLiteral("cat.pdf"));
  ASSERT_EQ(Script().Messages().size(), 1u);
  EXPECT_TRUE(Script().Messages()[0].text.contains(missing));
  EXPECT_TRUE(form.isVisible());
  Click(form.PrintBtn);
  EXPECT_FALSE(form.isVisible());

  const QImage page = test::RenderPdfPage(dir / "cat.pdf", 300);
  ASSERT_FALSE(page.isNull());
  // The whole sheet is printable: the distances count from its corner.
  const QRect target(118, 59, 24 * 5, 16 * 5);
  EXPECT_EQ(test::ComparePrinted(page, picture, target), "");
  form_.reset();
  InstallPrinters(printers_.get());
  cupsSetServer(nullptr);
}

// Ctrl+P in the main window opens the print window on the picture, modally; the program losing
// the focus closes the window's printer list.
TEST_F(PrintWindow, CtrlPOpensItFromTheMainWindow) {
  TPaintForm main;
  main.show();
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  TPageSetForm* opened = nullptr;
  QSize picture;
  bool modal = false;
  bool listClosed = false;
  QTimer inside;  // runs in the print window's own loop
  inside.setSingleShot(true);
  QObject::connect(&inside, &QTimer::timeout, [&] {
    opened = dynamic_cast<TPageSetForm*>(QApplication::activeModalWidget());
    if (opened == nullptr) return;
    modal = opened->isModal();
    picture = opened->PrintPreviewBox->Picture().size();
    TColorComboBox& combo = *opened->PrintersComboBox;
    QTest::mouseClick(&combo, Qt::LeftButton, {}, combo.DropButton().center());
    main.AppDeactivate();
    listClosed = !combo.Dropped();
    opened->reject();
  });
  inside.start(0);
  QTest::keyClick(&main, Qt::Key_P, Qt::ControlModifier);
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(modal);
  EXPECT_EQ(picture, QSize(300, 250));
  EXPECT_TRUE(listClosed);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  main.close();
}

}  // namespace
}  // namespace quillo
