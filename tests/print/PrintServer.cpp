/*
 * Drives the test run's CUPS server through its command-line tools and the CUPS job calls. The
 * server folder comes from an environment variable, and each TestQueue is added with lpadmin as a
 * file queue writing into that folder's out directory, then deleted at most once. Job state is
 * polled through cupsGetJobs2 on the default connection. Printed PDFs are rendered by Ghostscript
 * into a temporary PPM and loaded as a QImage.
 */
#include "tests/print/PrintServer.h"

#include <cups/cups.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>

namespace quillo::test {
namespace fs = std::filesystem;

fs::path PrintServerDir() {
  const char* dir = std::getenv("QUILLO_PRINT_SERVER");
  return dir != nullptr ? fs::path(dir) : fs::path();
}

bool RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.start();
  // A program that cannot start, or runs past 30 s, counts as failed, the same as a non-zero exit.
  if (!process.waitForFinished(30000)) return false;
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

namespace {

QString Admin() {
  // Falls back to finding lpadmin on PATH when it is not in /usr/sbin.
  return fs::exists("/usr/sbin/lpadmin") ? QStringLiteral("/usr/sbin/lpadmin")
                                         : QStringLiteral("lpadmin");
}

}  // namespace

TestQueue::TestQueue(const QString& name, const QString& ppd) : name_(name) {
  QStringList arguments{QStringLiteral("-p"), name_, QStringLiteral("-E"), QStringLiteral("-v"),
                        QStringLiteral("file://") + QString::fromStdString(OutputFile().string())};
  if (!ppd.isEmpty()) {
    arguments << QStringLiteral("-P")
              << QString::fromUtf8(std::getenv("QUILLO_SOURCE_DIR")) + "/tests/print/" + ppd +
                     ".ppd";
  }
  RunTool(Admin(), arguments);
}

TestQueue::~TestQueue() {
  Remove();
}

fs::path TestQueue::OutputFile() const {
  return PrintServerDir() / "out" / (name_.toStdString() + ".pdf");
}

void TestQueue::Remove() {
  // The flag makes a second call do nothing, including the destructor's call after an explicit
  // Remove.
  if (removed_) return;
  removed_ = true;
  RunTool(Admin(), {QStringLiteral("-x"), name_});
}

void TestQueue::Reject() {
  const QString reject = fs::exists("/usr/sbin/cupsreject") ? "/usr/sbin/cupsreject" : "cupsreject";
  RunTool(reject, {name_});
}

bool TestQueue::WaitUntilIdle() const {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 30000) {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name_.toUtf8().constData(), 0,
                                   CUPS_WHICHJOBS_ACTIVE);
    // Only the count is needed, so the list is freed before it is checked; the poll runs every 50
    // ms.
    cupsFreeJobs(count, jobs);
    if (count == 0) return true;
    QThread::msleep(50);
  }
  return false;
}

QString TestQueue::LastJobTitle() const {
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name_.toUtf8().constData(), 0,
                                 CUPS_WHICHJOBS_COMPLETED);
  QString title;
  // The highest job id counts as the last job; with no completed job the title stays empty.
  int newest = 0;
  for (int i = 0; i < count; ++i) {
    if (jobs[i].id > newest) {
      newest = jobs[i].id;
      title = QString::fromUtf8(jobs[i].title);
    }
  }
  cupsFreeJobs(count, jobs);
  return title;
}

QImage RenderPdfPage(const fs::path& pdf, int dpi) {
  // The temporary folder is deleted when the function returns, so the image is loaded from it just
  // before that.
  QTemporaryDir dir;
  const QString page = dir.filePath(QStringLiteral("page.ppm"));
  // Ghostscript draws images unsmoothed unless the file asks for interpolation.
  if (!RunTool(QStringLiteral("gs"),
               {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                QStringLiteral("-dNOPAUSE"), QStringLiteral("-dFirstPage=1"),
                QStringLiteral("-dLastPage=1"), QStringLiteral("-sDEVICE=ppmraw"),
                QStringLiteral("-r%1").arg(dpi), QStringLiteral("-sOutputFile=") + page,
                QString::fromStdString(pdf.string())})) {
    return {};
  }
  return QImage(page);
}

}  // namespace quillo::test
