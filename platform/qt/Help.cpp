// The help window and where its pages are found.

#include "platform/qt/Help.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillo {
namespace {

// Ties a help topic number to its page file in the help folder.
struct TopicPage {
  int topic;
  const char* file;
};

// The first entry, the contents page, is also the page shown for an unknown topic.
constexpr TopicPage kPages[] = {
    {kHelpContents, "contents.html"},
    {kHelpAbout, "about.html"},
    {kHelpTextWindow, "text.html"},
    {kHelpNewCanvas, "new-canvas.html"},
    {kHelpPrint, "print.html"},
    {kHelpRotate, "rotate.html"},
    {kHelpResizeCanvas, "resize-canvas.html"},
};

// The only pointer to the help window; nullptr before Instance is first called and after the
// application quits.
THelpWindow*& Window() {
  static THelpWindow* window = nullptr;
  return window;
}

}  // namespace

QString HelpFolder(const QString& programFolder) {
  const QString folder =
      programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
  // The help folder is share/quillo-paint/help under the program folder's parent. A program in
  // /usr/bin gives /usr/share/quillo-paint/help, because cleanPath resolves the "..".
  return QDir::cleanPath(folder + QStringLiteral("/../share/quillo-paint/help"));
}

QString HelpPage(int topic, const QString& programFolder) {
  // Starts at the first page as the fallback. The loop does not stop early, so when topics repeat
  // the last match wins.
  const char* file = kPages[0].file;
  for (const TopicPage& page : kPages) {
    if (page.topic == topic) file = page.file;
  }
  return HelpFolder(programFolder) + QLatin1Char('/') + QLatin1String(file);
}

THelpWindow::THelpWindow() : QWidget(nullptr, Qt::Window) {
  setAttribute(Qt::WA_QuitOnClose, false);  // help left open does not keep the program running
  setWindowTitle(QStringLiteral("Help - Quillo Paint Aurelia"));
  resize(560, 480);
  auto* buttons = new QHBoxLayout;
  // Each button is parented to the window and added to the row in call order, so Contents, Back
  // and Forward appear from left to right.
  const auto button = [this, buttons](const QString& caption) {
    auto* b = new QToolButton(this);
    b->setText(caption);
    b->setAutoRaise(true);
    buttons->addWidget(b);
    return b;
  };
  ContentsBtn = button(QStringLiteral("&Contents"));
  BackBtn = button(QStringLiteral("&Back"));
  ForwardBtn = button(QStringLiteral("&Forward"));
  buttons->addStretch();
  Browser = new QTextBrowser(this);
  // Links to the web go to the desktop's browser; the pages' own links stay here.
  Browser->setOpenExternalLinks(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(buttons);
  layout->addWidget(Browser);

  // The buttons start disabled; the browser's availability signals connected below enable them
  // once there is history.
  BackBtn->setEnabled(false);
  ForwardBtn->setEnabled(false);
  connect(ContentsBtn, &QToolButton::clicked, this, [this] { ShowTopic(kHelpContents); });
  connect(BackBtn, &QToolButton::clicked, Browser, &QTextBrowser::backward);
  connect(ForwardBtn, &QToolButton::clicked, Browser, &QTextBrowser::forward);
  connect(Browser, &QTextBrowser::backwardAvailable, BackBtn, &QToolButton::setEnabled);
  connect(Browser, &QTextBrowser::forwardAvailable, ForwardBtn, &QToolButton::setEnabled);
  // The window title follows the shown page's document title, or the generic title when the page
  // has none.
  connect(Browser, &QTextBrowser::sourceChanged, this, [this] {
    const QString title = Browser->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Help - Quillo Paint Aurelia")
                                   : title + QStringLiteral(" - Quillo Paint Aurelia Help"));
  });
}

THelpWindow& THelpWindow::Instance() {
  THelpWindow*& window = Window();
  // Created on first use. The aboutToQuit handler deletes the window and clears the pointer, so
  // Existing returns nullptr afterwards.
  if (window == nullptr) {
    window = new THelpWindow;
    // Gone with the application, before Qt's own teardown.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
      delete Window();
      Window() = nullptr;
    });
  }
  return *window;
}

THelpWindow* THelpWindow::Existing() {
  return Window();
}

void THelpWindow::ShowTopic(int topic, const QString& programFolder) {
  const QString page = HelpPage(topic, programFolder);
  // An existing page is loaded by its file URL. Otherwise an inline note names the missing file
  // and the folder, both HTML-escaped.
  if (QFileInfo(page).isFile()) {
    Browser->setSource(QUrl::fromLocalFile(page));
    return;
  }
  Browser->setHtml(QStringLiteral("<h1>Help is missing</h1><p>The help page <b>%1</b> was not "
                                  "found. The program's help pages belong in %2.</p>")
                       .arg(QFileInfo(page).fileName().toHtmlEscaped(),
                            HelpFolder(programFolder).toHtmlEscaped()));
}

QUrl THelpWindow::Source() const {
  return Browser->source();
}

QString THelpWindow::Text() const {
  return Browser->toPlainText();
}

// Loads the topic before showing the window. raise and activateWindow bring an already open window
// to the front.
void ShowHelp(int topic) {
  THelpWindow& window = THelpWindow::Instance();
  window.ShowTopic(topic);
  window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace quillo
