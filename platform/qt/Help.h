#pragma once
// The program's help: short HTML pages shown in a window of the program's own (a text browser
// with Contents, Back and Forward), so help works without a web browser. Every F1 key and Help
// button comes through ShowHelp with its topic number.
//
// The pages live in ../share/quillo-paint/help beside the program's folder; the build tree lays
// them out the same way, so the program and the tests find them there too.

#include <QString>
#include <QWidget>

class QTextBrowser;
class QToolButton;

namespace quillo {

// The topics the windows ask for.
inline constexpr int kHelpContents = 0;
inline constexpr int kHelpAbout = 3;
inline constexpr int kHelpTextWindow = 6;
inline constexpr int kHelpNewCanvas = 14;
inline constexpr int kHelpPrint = 18;
inline constexpr int kHelpRotate = 38;
inline constexpr int kHelpResizeCanvas = 44;

// The folder of the help pages for a program in `programFolder` (the running program's folder
// when empty): ../share/quillo-paint/help from there.
QString HelpFolder(const QString& programFolder = {});
// The page of a topic (0 the contents) in that folder; an unknown topic gives the contents.
QString HelpPage(int topic, const QString& programFolder = {});

// The one help window of the program, made on first use; it stays until the program ends.
class THelpWindow : public QWidget {
 public:
  static THelpWindow& Instance();
  // The window showing now, or nullptr before the first ShowHelp.
  static THelpWindow* Existing();

  // Shows `topic`'s page (from the pages of a program in `programFolder`, see HelpFolder); a
  // missing page shows a page that names the file.
  void ShowTopic(int topic, const QString& programFolder = {});
  // The page on show (a file URL), and its text.
  QUrl Source() const;
  QString Text() const;

  QTextBrowser* Browser = nullptr;
  QToolButton* ContentsBtn = nullptr;
  QToolButton* BackBtn = nullptr;
  QToolButton* ForwardBtn = nullptr;

 private:
  THelpWindow();
};

// Opens the help window on `topic` and brings it to the front.
void ShowHelp(int topic);

}  // namespace quillo
