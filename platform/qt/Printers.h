#pragma once
// The printers: one process-wide printer, so that the queue, paper and orientation chosen in
// the print window stay for its next opening. The list holds the CUPS queues by name and then
// an entry that writes a PDF file. Everything goes through one small interface; the program
// uses the Qt and CUPS one, and a test may install another.
//
// Sizes are millimetres of the sheet as it lies (a landscape sheet is wider than tall);
// printer pixels are the queue's own resolution, never Qt's 1200 dots per inch.

#include <QImage>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <memory>

class QWidget;
class QPrinter;

namespace quillo {

// The current printer's sheet.
struct PrinterSheet {
  QString paperName;  // as the queue names it: "A4", "US Letter"
  double paperWidth = 0;
  double paperHeight = 0;
  double left = 0;  // the printable area, from the sheet's top-left corner
  double top = 0;
  double printableWidth = 0;
  double printableHeight = 0;
  int dpi = 300;  // printer pixels per inch, across and down
  bool landscape = false;
};

// One page: the picture drawn unsmoothed into `target`, in printer pixels from the printable
// area's corner, and clipped to that area.
struct PrintJob {
  QString title;   // the job's name at the spooler, the PDF's title
  QImage picture;  // 24 or 32 bits
  int left = 0;    // target rectangle
  int top = 0;
  int width = 0;
  int height = 0;
  QString fileName;  // the PDF entry writes here
};

struct PrintResult {
  bool ok = false;
  int jobId = 0;   // the spooler's number of the job (0 for a PDF file)
  QString reason;  // why it failed, in the spooler's or the system's words
};

class Printers {
 public:
  virtual ~Printers() = default;

  // Reads the list afresh: the queues by name, then the PDF entry ("PDF file", or
  // "PDF file (no printer found)" when there is no queue).
  virtual QStringList Names() = 0;
  // The current entry's index in the last list read.
  virtual int CurrentIndex() const = 0;
  // The current queue's name; empty for the PDF entry.
  virtual QString CurrentQueue() const = 0;
  // Whether the current entry writes a PDF file.
  bool IsFileEntry() const { return CurrentQueue().isEmpty(); }

  // Makes entry `index` of the last list current, with its queue's defaults: its default
  // paper, portrait, its minimum margins, its resolution. False when the queue has gone since
  // the list was read: the current printer stays as it was.
  virtual bool Choose(int index) = 0;

  virtual PrinterSheet Sheet() const = 0;
  // Turns the sheet; the margins turn with it.
  virtual void SetLandscape(bool landscape) = 0;
  // Shows the printer's page setup, owned by `parent`. True when the user confirmed it: the
  // chosen paper and orientation are then current, with the queue's margins for them.
  virtual bool EditProperties(QWidget* parent) = 0;

  // Prints one page, or writes the PDF file. The result carries the spooler's answer.
  virtual PrintResult Print(const PrintJob& job) = 0;
};

// Printing through Qt (pages, papers, the page setup dialog, PDF output) and libcups (the
// queue list, resolutions, submitting the job and reading the spooler's answer).
class QtPrinters : public Printers {
 public:
  // Starts on the CUPS default queue, or on the first, or on the PDF entry.
  QtPrinters();
  ~QtPrinters() override;

  QStringList Names() override;
  int CurrentIndex() const override;
  QString CurrentQueue() const override { return queue_; }
  bool Choose(int index) override;
  PrinterSheet Sheet() const override;
  void SetLandscape(bool landscape) override;
  bool EditProperties(QWidget* parent) override;
  PrintResult Print(const PrintJob& job) override;

  // The job's page as a PDF document: the PDF entry's file, or what goes to the spooler.
  QByteArray RenderPdf(const PrintJob& job) const;

 protected:
  // Runs Qt's page setup dialog on the printer; true when confirmed. Tests replace it.
  virtual bool RunPageSetupDialog(QWidget* parent, QPrinter& printer);

 private:
  void UseQueue(const QString& queue);
  void UseFileEntry();
  void UsePaper(const QPageSize& paper);

  std::unique_ptr<QPrinter> printer_;
  QStringList queues_;  // the last list read
  QString queue_;       // empty: the PDF entry
  QPageSize paper_;
  QMarginsF portraitMargins_;  // millimetres, as the sheet lies in portrait
  bool landscape_ = false;
  int dpi_ = 300;
};

// The process-wide instance: the one last installed, else a QtPrinters made at first use
// (the application object must exist).
Printers& CurrentPrinters();
// Makes `printers` the process-wide instance (nullptr: back to the Qt one) and returns the
// previous one. The caller keeps ownership.
Printers* InstallPrinters(Printers* printers);

// The paper for a queue that names none: Letter where the locale measures in inches, else A4.
QPageSize LocalePaper();

}  // namespace quillo
