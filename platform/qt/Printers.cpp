/*
 * Implements the program's Printers through CUPS and Qt. The list offered is the CUPS queues that
 * are not instances, plus a last entry that writes a PDF file; choosing one sets the queue, paper,
 * portrait margins and resolution that Sheet derives the printable area from. Printing renders the
 * picture into an in-memory PDF laid out on the whole sheet, then either writes it to the job's
 * file name (the PDF entry) or spools it to the queue with cupsPrintFile. CurrentPrinters returns
 * an object set through InstallPrinters, else one QtPrinters made on first use and destroyed with
 * the application.
 */
#include "platform/qt/Printers.h"

#include <cups/cups.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QLocale>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <cmath>
#include <exception>

#include "platform/FileBytes.h"

namespace quillo {
namespace {

// When set, CurrentPrinters returns this instead of the Qt printers; it is not owned here.
Printers* installed = nullptr;
std::unique_ptr<QtPrinters> qtPrinters;

constexpr double kMillimetresPerInch = 25.4;
// The resolution for the PDF entry and for a queue whose default resolution CUPS does not give.
constexpr int kFallbackDpi = 300;

// A cups_dest_t list, freed on every exit.
struct Destinations {
  cups_dest_t* dests = nullptr;
  int count = 0;
  // cupsGetDests2 fills dests and returns the count, which the destructor hands back to
  // cupsFreeDests.
  Destinations() { count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests); }
  ~Destinations() { cupsFreeDests(count, dests); }
  Destinations(const Destinations&) = delete;
  Destinations& operator=(const Destinations&) = delete;
};

struct NamedDestination {
  cups_dest_t* dest;
  explicit NamedDestination(const QString& name)
      : dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.toUtf8().constData(), nullptr)) {}
  ~NamedDestination() {
    if (dest != nullptr) cupsFreeDests(1, dest);
  }
  NamedDestination(const NamedDestination&) = delete;
  NamedDestination& operator=(const NamedDestination&) = delete;
};

// The queue's default resolution in dots per inch, 0 when it names none.
int QueueDpi(const QString& queue) {
  NamedDestination named(queue);
  if (named.dest == nullptr) return 0;
  cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, named.dest);
  if (info == nullptr) return 0;
  int dpi = 0;
  if (ipp_attribute_t* attr =
          cupsFindDestDefault(CUPS_HTTP_DEFAULT, named.dest, info, "printer-resolution")) {
    int yres = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    const int xres = ippGetResolution(attr, 0, &yres, &units);
    // A resolution given per centimetre is turned into per inch, e.g. 118 per cm becomes
    // lround(299.72) = 300.
    dpi = units == IPP_RES_PER_CM ? static_cast<int>(std::lround(xres * 2.54)) : xres;
  }
  cupsFreeDestInfo(info);
  // Zero or a negative value reports as 0, which UseQueue treats as unknown.
  return dpi > 0 ? dpi : 0;
}

// Whether the print server takes connections at all.
bool ServerAnswers() {
  http_t* http =
      httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
  if (http == nullptr) return false;
  httpClose(http);
  return true;
}

// The spooler's last answer, in words a person can act on.
QString SpoolerReason() {
  // The spooler's text is read first and is kept in the message either way.
  const QString reason = QString::fromUtf8(cupsLastErrorString());
  if (!ServerAnswers()) {
    return QStringLiteral("The print server does not answer (%1).").arg(reason);
  }
  return reason;
}

// Taken by value, so changing units leaves the caller's layout alone.
QMarginsF InMillimetres(QPageLayout layout) {
  layout.setUnits(QPageLayout::Millimeter);
  return layout.minimumMargins();
}

const QString kFileEntry = QStringLiteral("PDF file");
// The last entry of Names; its text says so when no queue exists.
const QString kFileEntryAlone = QStringLiteral("PDF file (no printer found)");

}  // namespace

QPageSize LocalePaper() {
  // US customary measurement gives Letter, every other system A4.
  return QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize(QPageSize::Letter)
                                                                    : QPageSize(QPageSize::A4);
}

QtPrinters::QtPrinters() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  QString first;
  QString preferred;
  {
    Destinations list;
    for (int i = 0; i < list.count; ++i) {
      const cups_dest_t& dest = list.dests[i];
      // Instances are skipped here as in Names, so the chosen name is one of the listed queues.
      if (dest.instance != nullptr) continue;
      const QString name = QString::fromUtf8(dest.name);
      if (first.isEmpty()) first = name;
      if (dest.is_default) preferred = name;
    }
  }
  // With no default queue the first one listed is used; with no queue at all, the PDF entry.
  if (preferred.isEmpty()) preferred = first;
  if (preferred.isEmpty()) {
    UseFileEntry();
  } else {
    UseQueue(preferred);
  }
  // Fills queues_, so CurrentIndex and Choose work right after construction.
  Names();
}

QtPrinters::~QtPrinters() = default;

QStringList QtPrinters::Names() {
  // queues_ is rebuilt on each call, so indices given to Choose refer to the latest list.
  queues_.clear();
  Destinations list;
  for (int i = 0; i < list.count; ++i) {
    if (list.dests[i].instance == nullptr) queues_ << QString::fromUtf8(list.dests[i].name);
  }
  QStringList names = queues_;
  names << (queues_.isEmpty() ? kFileEntryAlone : kFileEntry);
  return names;
}

int QtPrinters::CurrentIndex() const {
  // The PDF entry is the index after the last queue; a current queue no longer listed gives -1.
  if (queue_.isEmpty()) return static_cast<int>(queues_.size());
  return static_cast<int>(queues_.indexOf(queue_));
}

bool QtPrinters::Choose(int index) {
  // Valid indices run from 0 to queues_.size(), the last being the PDF entry; e.g. with 2 queues,
  // index 2 picks the file.
  if (index < 0 || index > queues_.size()) return false;
  if (index == queues_.size()) {
    UseFileEntry();
    return true;
  }
  const QString queue = queues_[index];
  // A queue CUPS no longer knows is refused, and the current choice stays.
  if (NamedDestination(queue).dest == nullptr) return false;
  UseQueue(queue);
  return true;
}

void QtPrinters::UseFileEntry() {
  printer_->setOutputFormat(QPrinter::PdfFormat);
  // queue_ is cleared before UsePaper, so UsePaper stores no margins for the file.
  queue_.clear();
  dpi_ = kFallbackDpi;
  landscape_ = false;
  UsePaper(LocalePaper());
}

void QtPrinters::UseQueue(const QString& queue) {
  printer_->setOutputFormat(QPrinter::NativeFormat);
  printer_->setPrinterName(queue);
  queue_ = queue;
  landscape_ = false;
  const QPrinterInfo info = QPrinterInfo::printerInfo(queue);
  const QPageSize paper = info.defaultPageSize();
  // Qt keeps the last queue's paper when the new one has it too: take the queue's own.
  const bool raw =
      printer_->printerName() != queue || info.supportedPageSizes().isEmpty() || !paper.isValid();
  UsePaper(raw ? LocalePaper() : paper);
  // Margins read from a printer Qt may not have switched to would not be this queue's, so none are
  // kept.
  if (raw) portraitMargins_ = {};
  const int dpi = QueueDpi(queue);
  // A queue naming no resolution prints at kFallbackDpi.
  dpi_ = dpi > 0 ? dpi : kFallbackDpi;
}

// The paper with the queue's minimum margins for it, as they lie in portrait.
void QtPrinters::UsePaper(const QPageSize& paper) {
  paper_ = paper;
  // The PDF entry has no margins: the whole sheet is printable.
  if (queue_.isEmpty()) {
    portraitMargins_ = {};
    return;
  }
  // Portrait first, so the stored margins are the portrait ones that Sheet turns for landscape.
  printer_->setPageOrientation(QPageLayout::Portrait);
  printer_->setPageSize(paper);
  portraitMargins_ = InMillimetres(printer_->pageLayout());
}

PrinterSheet QtPrinters::Sheet() const {
  PrinterSheet sheet;
  sheet.paperName = paper_.name();
  const QSizeF size = paper_.size(QPageSize::Millimeter);
  const QMarginsF& m = portraitMargins_;
  // Turned a quarter clockwise, as a landscape page lies on the portrait sheet the printer
  // feeds: the portrait bottom margin is now on the left.
  const QMarginsF margins = landscape_ ? QMarginsF(m.bottom(), m.left(), m.top(), m.right()) : m;
  sheet.paperWidth = landscape_ ? size.height() : size.width();
  sheet.paperHeight = landscape_ ? size.width() : size.height();
  sheet.left = margins.left();
  sheet.top = margins.top();
  // E.g. A4 in portrait, 210 mm wide with side margins of 3 and 5 mm, leaves 202 mm.
  sheet.printableWidth = sheet.paperWidth - margins.left() - margins.right();
  sheet.printableHeight = sheet.paperHeight - margins.top() - margins.bottom();
  sheet.dpi = dpi_;
  sheet.landscape = landscape_;
  return sheet;
}

void QtPrinters::SetLandscape(bool landscape) {
  // Only the flag changes; paper and margins stay as stored, and Sheet turns them when asked.
  landscape_ = landscape;
}

bool QtPrinters::EditProperties(QWidget* parent) {
  // The dialog starts from the stored paper and orientation, since printer_ may still hold the
  // portrait layout UsePaper left.
  printer_->setPageSize(paper_);
  printer_->setPageOrientation(landscape_ ? QPageLayout::Landscape : QPageLayout::Portrait);
  // A cancelled dialog keeps paper, orientation and margins as they were.
  if (!RunPageSetupDialog(parent, *printer_)) return false;
  const QPageLayout chosen = printer_->pageLayout();
  landscape_ = chosen.orientation() == QPageLayout::Landscape;
  // UsePaper sets printer_ back to portrait to read the portrait margins; landscape_ keeps the
  // orientation chosen.
  UsePaper(chosen.pageSize());
  return true;
}

bool QtPrinters::RunPageSetupDialog(QWidget* parent, QPrinter& printer) {
  QPageSetupDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

QByteArray QtPrinters::RenderPdf(const PrintJob& job) const {
  const PrinterSheet sheet = Sheet();
  QByteArray pdf;
  QBuffer out(&pdf);
  out.open(QIODevice::WriteOnly);
  {
    // The writer and painter live in this inner scope, so the PDF is finished into pdf before it
    // is returned.
    QPdfWriter writer(&out);
    writer.setTitle(job.title);
    writer.setCreator(QStringLiteral("Quillo Paint Aurelia"));
    // The writer's resolution is the sheet's dpi, so one painter unit is one printer dot.
    writer.setResolution(sheet.dpi);
    // The whole sheet is the page; the printable area is the program's own offset and clip.
    writer.setPageLayout(QPageLayout(
        paper_, landscape_ ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    // E.g. 300 dpi gives about 11.81 units per mm, so a 5 mm left margin starts about 59 units in.
    const double pixelsPerMm = sheet.dpi / kMillimetresPerInch;
    const QRectF area(sheet.left * pixelsPerMm, sheet.top * pixelsPerMm,
                      sheet.printableWidth * pixelsPerMm, sheet.printableHeight * pixelsPerMm);
    painter.setClipRect(area);
    painter.translate(area.topLeft());
    // Lossless: Qt would otherwise store the picture as JPEG. No smoothing: every picture pixel
    // prints as a sharp block. The picture goes in once, at its own size, under a transform.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The job's rectangle is in printer dots inside the printable area; drawImage scales the
    // picture from its own size to it.
    painter.drawImage(QRect(job.left, job.top, job.width, job.height), job.picture);
  }
  return pdf;
}

PrintResult QtPrinters::Print(const PrintJob& job) {
  PrintResult result;
  try {
    const QByteArray pdf = RenderPdf(job);
    // No queue means the PDF entry: the bytes go to job.fileName and no job id is set.
    if (queue_.isEmpty()) {
      WriteFileAtomically(job.fileName.toStdString(),
                          {reinterpret_cast<const std::uint8_t*>(pdf.constData()),
                           static_cast<std::size_t>(pdf.size())});
      result.ok = true;
      return result;
    }
    QTemporaryFile spool;
    // Failing to write the whole PDF stops before anything reaches the spooler.
    if (!spool.open() || spool.write(pdf) != pdf.size() || !spool.flush()) {
      result.reason = QStringLiteral("The job could not be written to a temporary file (%1).")
                          .arg(spool.errorString());
      return result;
    }
    cups_option_t* options = nullptr;
    // The paper's key goes as the media option, so the queue prints on the paper the sheet was
    // computed for.
    int count = cupsAddOption("media", paper_.key().toUtf8().constData(), 0, &options);
    count = cupsAddOption("document-format", "application/pdf", count, &options);
    result.jobId = cupsPrintFile(queue_.toUtf8().constData(), spool.fileName().toUtf8().constData(),
                                 job.title.toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    // A job id of 0 or less means the spooler refused the job.
    result.ok = result.jobId > 0;
    if (!result.ok) result.reason = SpoolerReason();
  } catch (const std::exception& error) {
    // Any std::exception from the steps above becomes a failed result carrying its message.
    result.ok = false;
    result.reason = QString::fromUtf8(error.what());
  }
  return result;
}

Printers& CurrentPrinters() {
  // An installed Printers always comes before the Qt one.
  if (installed != nullptr) return *installed;
  if (!qtPrinters) {
    qtPrinters = std::make_unique<QtPrinters>();
    // Gone with the application object, while Qt's printing support still exists.
    qAddPostRoutine([] { qtPrinters.reset(); });
  }
  return *qtPrinters;
}

Printers* InstallPrinters(Printers* printers) {
  // Returns the one installed before, so a caller can put it back; passing nullptr returns to the
  // Qt printers.
  Printers* previous = installed;
  installed = printers;
  return previous;
}

}  // namespace quillo
