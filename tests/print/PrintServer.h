#pragma once
// The test run's own CUPS server (scripts/private-cups, started by a CTest fixture): queues a
// test adds for itself, its jobs, and the pages they printed, rendered by Ghostscript.
//
// Tests run in parallel on the one server, so a test that prints or changes queues adds a queue
// of its own name.

#include <QImage>
#include <QString>
#include <filesystem>

namespace quillo::test {

// The server's folder; empty (and the test should skip) when no server was started.
std::filesystem::path PrintServerDir();

// A file queue of its own that writes each job to OutputFile(); removed when the object goes.
// `ppd` names one of tests/print/*.ppd ("Office", "Photo"), or is empty for a raw queue.
class TestQueue {
 public:
  TestQueue(const QString& name, const QString& ppd);
  ~TestQueue();
  TestQueue(const TestQueue&) = delete;
  TestQueue& operator=(const TestQueue&) = delete;

  const QString& Name() const { return name_; }
  std::filesystem::path OutputFile() const;
  // Removes the queue now (the destructor then does nothing).
  void Remove();
  // Stops the queue taking jobs.
  void Reject();
  // Waits (up to 30 s) until the queue has no pending job; false on time-out.
  bool WaitUntilIdle() const;
  // The title of the queue's last completed job.
  QString LastJobTitle() const;

 private:
  QString name_;
  bool removed_ = false;
};

// Runs a program with arguments (no shell) and tells whether it exited with 0.
bool RunTool(const QString& program, const QStringList& arguments);

// The first page of a PDF file rendered by Ghostscript at `dpi`, unsmoothed; null on failure.
QImage RenderPdfPage(const std::filesystem::path& pdf, int dpi);

}  // namespace quillo::test
