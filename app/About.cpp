// The about box.

#include "app/About.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QUrl>

#include "app/DialogParts.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/Help.h"
#include "widgets/Image.h"

namespace quillo {
namespace {

// Only a btNon button takes the caption; a button of another type is left as MakeDialogButton made
// it, so a caption passed with it is dropped.
TEasyButton* MakeButton(QWidget* parent, TButtonType type, int left, int top,
                        const QString& caption = {}) {
  TEasyButton* button = MakeDialogButton(parent, type, left, top);
  if (type == TButtonType::btNon) button->SetCaption(caption);
  return button;
}

}  // namespace

// QStringLiteral accepts only a string literal, so QUILLO_VERSION, like the two macros below, must
// expand to one at build time.
QString ProgramVersion() {
  return QStringLiteral(QUILLO_VERSION);
}
QString MailAddress() {
  return QStringLiteral(QUILLO_MAIL_ADDRESS);
}
QString HomePage() {
  return QStringLiteral(QUILLO_HOME_PAGE);
}

// One resource file per size from 16 to 256 pixels; QIcon chooses among them by the size it is
// asked to draw.
QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/icons/quillo-paint-%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

void SetProgramIdentity() {
  QApplication::setApplicationName(QStringLiteral("quillo-paint"));
  QGuiApplication::setDesktopFileName(QStringLiteral("quillo-paint"));
  QApplication::setWindowIcon(ProgramIcon());
}

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
  SetUpSmallDialog(*this, 300, 200);
  setWindowTitle(QStringLiteral("About Quillo Paint Aurelia"));
  IconImg = new TImage(this);
  IconImg->setGeometry(20, 20, 64, 64);
  IconImg->SetPicture(QImage(QStringLiteral(":/icons/quillo-paint-64.png")));

  NameLabel = new QLabel(QStringLiteral("Quillo Paint Aurelia"), this);
  NameLabel->setGeometry(96, 26, 196, 26);
  QFont nameFont = NameLabel->font();
  nameFont.setBold(true);
  // As large as 20 pixels, smaller where the desktop's face is too wide for the whole name.
  for (int size = 20; size >= 10; --size) {
    nameFont.setPixelSize(size);
    // Stops at the first size, counting down, whose bold text fits the label's 196 pixels; if none
    // does, the loop ends with 10 set.
    if (QFontMetrics(nameFont).horizontalAdvance(NameLabel->text()) <= NameLabel->width()) break;
  }
  NameLabel->setFont(nameFont);
  NameLabel->setStyleSheet(QStringLiteral("color: rgb(255, 181, 0)"));
  VersionLabel = new QLabel(QStringLiteral("Version %1").arg(ProgramVersion()), this);
  VersionLabel->setGeometry(96, 56, 196, 18);

  MailBtn = MakeButton(this, TButtonType::btNon, 20, 110, QStringLiteral("Mail"));
  HomePageBtn = MakeButton(this, TButtonType::btNon, 110, 110, QStringLiteral("Home Page"));
  MailBtn->SetHint(MailAddress());
  HomePageBtn->SetHint(HomePage());
  OkBtn = MakeButton(this, TButtonType::btOK, 110, 160);
  HelpBtn = MakeButton(this, TButtonType::btHelp, 200, 160);

  // The lambdas capture this; the buttons are the dialog's children, so none of them outlives it.
  MailBtn->OnClick = [this] { MailBtnClick(); };
  HomePageBtn->OnClick = [this] { HomePageBtnClick(); };
  OkBtn->OnClick = [this] { accept(); };
  HelpBtn->OnClick = [] { ShowHelp(kHelpAbout); };
}

// The mailto: scheme makes the desktop start its mail program; the bare address goes to the
// message if that fails.
void TAboutForm::MailBtnClick() {
  OpenAddress(QUrl(QStringLiteral("mailto:") + MailAddress()), MailAddress());
}

void TAboutForm::HomePageBtnClick() {
  OpenAddress(QUrl(HomePage()), HomePage());
}

// The desktop's opener runs with the address as one argument, never through a shell.
void TAboutForm::OpenAddress(const QUrl& url, const QString& address) {
  // openUrl returns false when no program could be started for the address, which is the one case
  // that shows the message.
  if (QDesktopServices::openUrl(url)) return;
  ShowMessage(this,
              QStringLiteral("No program could be started for this address:\n%1").arg(address),
              QString(), MessageKind::Information, MessageButtons::Ok);
}

void TAboutForm::keyPressEvent(QKeyEvent* event) {
  // Only F1 without modifiers opens the help, as the Help button does; Shift+F1 and all other keys
  // reach QDialog.
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
    ShowHelp(kHelpAbout);
    return;
  }
  QDialog::keyPressEvent(event);  // Escape closes the box
}

}  // namespace quillo
