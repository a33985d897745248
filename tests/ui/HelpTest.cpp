// The help window and its pages, in the build tree and in an installed tree; the desktop
// entry's picture types.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTextBrowser>
#include <QToolButton>
#include <cstdlib>
#include <set>

#include "pictures/PictureFile.h"
#include "pictures/metafile/MetafileRead.h"
#include "platform/qt/Help.h"

namespace quillo {
namespace {

struct Topic {
  int topic;
  const char* page;
  const char* heading;
};
constexpr Topic kTopics[] = {
    {kHelpContents, "contents.html", "Quillo Paint Aurelia"},
    {kHelpAbout, "about.html", "About Quillo Paint Aurelia"},
    {kHelpTextWindow, "text.html", "The text window"},
    {kHelpNewCanvas, "new-canvas.html", "A new picture"},
    {kHelpPrint, "print.html", "Printing"},
    {kHelpRotate, "rotate.html", "Rotating"},
    {kHelpResizeCanvas, "resize-canvas.html", "Resizing the picture"},
};

// Every page of `folder` that a topic names loads, and every link between the pages leads to
// a page that is there.
void ExpectPagesIn(const QString& programFolder) {
  for (const Topic& t : kTopics) {
    SCOPED_TRACE(t.page);
    const QString page = HelpPage(t.topic, programFolder);
    EXPECT_EQ(QFileInfo(page).fileName(), QString::fromLatin1(t.page));
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << page.toStdString();
    const QString html = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("<h1>%1</h1>").arg(QLatin1String(t.heading))));
    static const QRegularExpression link(QStringLiteral("href=\"([^\"#:]+)\""));
    for (auto m = link.globalMatch(html); m.hasNext();) {
      const QString target = m.next().captured(1);
      EXPECT_TRUE(QFileInfo::exists(QFileInfo(page).dir().filePath(target)))
          << target.toStdString();
    }
  }
}

TEST(Help, EveryTopicOpensItsPageFromTheBuildTree) {
  ExpectPagesIn({});
  THelpWindow& window = THelpWindow::Instance();
  for (const Topic& t : kTopics) {
    ShowHelp(t.topic);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(QFileInfo(window.Source().toLocalFile()).fileName(), QString::fromLatin1(t.page));
    EXPECT_TRUE(window.Text().startsWith(QLatin1String(t.heading))) << t.page;
  }
  // A topic no window asks for shows the contents.
  ShowHelp(99);
  EXPECT_EQ(QFileInfo(window.Source().toLocalFile()).fileName(), "contents.html");
}

TEST(Help, ContentsBackAndForward) {
  THelpWindow& window = THelpWindow::Instance();
  window.Browser->clearHistory();
  ShowHelp(kHelpRotate);
  window.ContentsBtn->click();
  EXPECT_TRUE(window.Source().toLocalFile().endsWith(QLatin1String("contents.html")));
  ASSERT_TRUE(window.BackBtn->isEnabled());
  window.BackBtn->click();
  EXPECT_TRUE(window.Source().toLocalFile().endsWith(QLatin1String("rotate.html")));
  ASSERT_TRUE(window.ForwardBtn->isEnabled());
  window.ForwardBtn->click();
  EXPECT_TRUE(window.Source().toLocalFile().endsWith(QLatin1String("contents.html")));
}

TEST(Help, AMissingPageIsNamed) {
  const QString elsewhere = QDir::tempPath() + QStringLiteral("/no-such-program/bin");
  ASSERT_FALSE(QFileInfo::exists(HelpPage(kHelpRotate, elsewhere)));
  THelpWindow& window = THelpWindow::Instance();
  window.ShowTopic(kHelpRotate, elsewhere);
  const QString text = window.Text();
  EXPECT_TRUE(text.contains(QLatin1String("rotate.html"))) << text.toStdString();
  EXPECT_TRUE(text.contains(HelpFolder(elsewhere))) << text.toStdString();
}

// The install test (tests/install-check.cmake) installs into a temporary prefix and runs this
// with QUILLO_INSTALL_PREFIX set.
TEST(Help, EveryTopicOpensItsPageFromAnInstall) {
  const char* prefix = std::getenv("QUILLO_INSTALL_PREFIX");
  if (prefix == nullptr) GTEST_SKIP() << "run by the install test";
  ExpectPagesIn(QString::fromLocal8Bit(prefix) + QStringLiteral("/bin"));
}

// The desktop entry offers the program for exactly the picture types it has readers for.
TEST(DesktopEntry, MimeTypesMatchTheReaders) {
  RegisterMetafileReader();
  struct Type {
    const char* mime;
    const char* extension;
  };
  constexpr Type kTypes[] = {
      {"image/bmp", "bmp"},   {"image/jpeg", "jpg"},
      {"image/png", "png"},   {"image/vnd.microsoft.icon", "ico"},
      {"image/wmf", "wmf"},   {"image/emf", "emf"},
      {"image/webp", "webp"},
  };
  std::set<QString> expected{
      QStringLiteral("image/gif")};  // the reader every other one falls back to
  for (const Type& t : kTypes) {
    if (HasPictureReader(t.extension)) expected.insert(QString::fromLatin1(t.mime));
  }
  const QString entry = QString::fromLocal8Bit(std::getenv("QUILLO_SOURCE_DIR")) +
                        QStringLiteral("/resources/desktop/quillo-paint.desktop");
  QFile file(entry);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
  std::set<QString> listed;
  QString exec;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
    if (line.startsWith(QLatin1String("MimeType="))) {
      for (const QString& type : line.mid(9).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        listed.insert(type);
      }
    }
    if (line.startsWith(QLatin1String("Exec="))) exec = line.mid(5);
  }
  EXPECT_EQ(listed, expected);
  // One file, its name as one argument: the program joins all its parameters into one name.
  EXPECT_EQ(exec, "quillo-paint %f");
}

}  // namespace
}  // namespace quillo
