#pragma once
// The about box: the program's icon, name and version, a button that writes to the maker and
// one that opens the program's home page (each with the desktop's own program for it), OK, and
// Help (also F1).

#include <QDialog>

class QIcon;
class QLabel;

namespace quillo {

class TEasyButton;
class TImage;

// The version and the maker's addresses the program was built with.
QString ProgramVersion();
QString MailAddress();
QString HomePage();
// The program's icon at every size it is drawn in.
QIcon ProgramIcon();
// Gives the running program its names on the desktop, before its first window: the
// application name, and the desktop file name, which Wayland sends as every window's app id
// and X11 as its class, so the desktop matches the windows to quillo-paint.desktop and shows
// its icon (Wayland has no window icons); and the window icon for X11.
void SetProgramIdentity();

class TAboutForm : public QDialog {
 public:
  explicit TAboutForm(QWidget* parent = nullptr);

  TImage* IconImg = nullptr;
  QLabel* NameLabel = nullptr;
  QLabel* VersionLabel = nullptr;
  TEasyButton* MailBtn = nullptr;
  TEasyButton* HomePageBtn = nullptr;
  TEasyButton* OkBtn = nullptr;
  TEasyButton* HelpBtn = nullptr;

  void MailBtnClick();
  void HomePageBtnClick();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Opens `url` with the desktop's program for it; when none starts, a message gives `address`.
  void OpenAddress(const QUrl& url, const QString& address);
};

}  // namespace quillo
