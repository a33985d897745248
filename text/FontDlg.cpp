/*
 * Builds the text tool's floating window and its plain-text box, restoring the stored face, style
 * toggles, alignment, place and lines when it is made and storing them again when it goes. The
 * constructor runs CreateControls, then FormCreate. Every change of the alignment buttons, the
 * text box or the font manager, and each showing of the window, goes through FontManagerFontChange
 * to OnTextChange. OnTextChange is still empty while the constructor restores the state. The three
 * buttons form one radio group through LBtnClick, and Alignment reads which of them is down. Wheel
 * turns outside the text box are added up into 120-unit notches, and each notch scrolls the font
 * list when the pointer is over the font manager.
 */
#include "text/FontDlg.h"

#include <QApplication>
#include <QMimeData>
#include <QShortcut>
#include <QTextBlock>
#include <QWheelEvent>
#include <exception>
#include <string>

#include "imaging/NumberUtils.h"
#include "platform/Registry.h"
#include "platform/qt/ApplicationTitle.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/HourglassCursor.h"
#include "platform/qt/WindowPlace.h"
#include "text/FontInf.h"
#include "text/MojiLines.h"

namespace quillo {
namespace {

// The window's own face, the name field's when the stored face is not installed.
constexpr char kWindowFace[] = "ＭＳ ゴシック";

// The size is set in pixels rather than points, so the 12-pixel face keeps that height whatever
// the screen's resolution.
QFont PixelFont(const char* family, int pixels) {
  QFont font(QString::fromUtf8(family));
  font.setPixelSize(pixels);
  return font;
}

// Loads `:/text/<name>.png` from the Qt resources; a name with no such resource gives a null
// image.
QImage Art(const char* name) {
  return QImage(QStringLiteral(":/text/%1.png").arg(name));
}

// Gives the raw string stored under kRegPath; callers turn it into a number with TextToInt or
// compare it with "1".
std::string Stored(const char* name) {
  return ReadRegString(kRegPath, name);
}

// The desktop's colours with every role set, so that the black of the window around does not
// reach a control (scroll bars would turn black).
QPalette DesktopPalette() {
  const QPalette desktop = QApplication::palette();
  QPalette own;
  // Both loops cover every group and role, so no role is left for the parent's black to fill.
  for (int group = 0; group < QPalette::NColorGroups; ++group) {
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
      const auto g = static_cast<QPalette::ColorGroup>(group);
      const auto r = static_cast<QPalette::ColorRole>(role);
      // NoRole is not a colour role and has no brush to copy.
      if (r == QPalette::NoRole) continue;
      own.setBrush(g, r, desktop.brush(g, r));
    }
  }
  return own;
}

}  // namespace

TTextBox::TTextBox(QWidget* parent) : QPlainTextEdit(parent) {
  setFrameStyle(QFrame::NoFrame);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QPalette colours = DesktopPalette();
  // White paper and black text over the desktop colours, so only the editing area differs from the
  // desktop look.
  colours.setColor(QPalette::Base, Qt::white);
  colours.setColor(QPalette::Text, Qt::black);
  setPalette(colours);
}

QStringList TTextBox::Lines() const {
  const QString text = toPlainText();
  // Without this check, splitting an empty text would give one empty line instead of none.
  if (text.isEmpty()) return {};
  // "a\nb\n" gives "a", "b" and "", so a trailing empty line counts as a line.
  return text.split(QLatin1Char('\n'));
}

void TTextBox::SetLines(const QStringList& lines) {
  // This is the inverse of Lines, except that a list holding just one empty line comes back as no
  // lines.
  setPlainText(lines.join(QLatin1Char('\n')));
}

bool TTextBox::canInsertFromMimeData(const QMimeData* source) const {
  // Any source carrying text is accepted, rich or not; only its plain text is ever inserted.
  return source->hasText();
}

void TTextBox::insertFromMimeData(const QMimeData* source) {
  if (!source->hasText()) return;
  QString text = source->text();
  // CR LF must be replaced before lone CR: in the reverse order "\r\n" would become two line
  // breaks.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  insertPlainText(text);
  ensureCursorVisible();
}

// Qt::Tool makes a tool window that belongs to `owner`.
TFontBox::TFontBox(QWidget* owner) : QWidget(owner, Qt::Tool) {
  CreateControls();
  FormCreate();
}

TFontBox::~TFontBox() {
  // FormDestroy may already have been called directly; the flag keeps it from storing twice.
  if (!destroyed_) FormDestroy();
}

void TFontBox::CreateControls() {
  setWindowTitle(ApplicationTitle());
  setFixedSize(510, 287);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);
  setFont(PixelFont(kWindowFace, 12));

  Image1 = new TImage(this);
  Image1->SetPicture(Art("TextTitle"));
  // The title picture is sized to its own art, so the art decides its extent.
  Image1->setGeometry(20, 13, Image1->Picture().width(), Image1->Picture().height());

  ImageGroupBox = new TImageGroupBox(this);
  ImageGroupBox->setGeometry(8, 42, 268, 239);
  ImageGroupBox->SetFrameType(TFrameType::ftRoundRect);
  ImageGroupBox->SetBorderWidth(2);
  ImageGroupBox->SetBorderTopWidth(16);
  ImageGroupBox->SetInsideColor(clWhite);
  ImageGroupBox->SetPicture(Art("TextCaption"));
  QPalette caption = ImageGroupBox->palette();
  caption.setColor(QPalette::WindowText, Qt::white);
  ImageGroupBox->setPalette(caption);

  const struct {
    TImageButton** button;
    int left;
    const char* hint;
    const char* art;
  } buttons[] = {{&LBtn, 207, "左詰め", "AlignLeft"},
                 {&CBtn, 225, "中央", "AlignCenter"},
                 {&RBtn, 243, "右詰め", "AlignRight"}};
  // Each button gets the same style and cursor, and its art is named by the table's stem plus "Up"
  // or "Down".
  for (const auto& b : buttons) {
    auto* button = new TImageButton(ImageGroupBox);
    button->setGeometry(b.left, 6, 9, 5);
    button->SetStyle(TImgBtnStyle::isClickDown);
    button->SetHint(QString::fromUtf8(b.hint));
    button->SetPicUp(Art((std::string(b.art) + "Up").c_str()));
    button->SetPicDown(Art((std::string(b.art) + "Down").c_str()));
    // The lambda captures the button, so one click handler serves all three buttons.
    button->OnClick = [this, button] { LBtnClick(button); };
    button->OnChange = [this] { FontManagerFontChange(); };
    *b.button = button;
  }
  // Left is down until FormCreate restores a stored alignment.
  LBtn->SetDown(true);

  RichEdit = new TTextBox(ImageGroupBox);
  RichEdit->setGeometry(5, 19, 258, 216);
  RichEdit->setFont(PixelFont(kWindowFace, 12));
  // Every edit notifies the owner, so the canvas redraws the text as it is typed.
  QObject::connect(RichEdit, &QPlainTextEdit::textChanged, this,
                   [this] { FontManagerFontChange(); });

  FontManager = new TFontManager(this);
  FontManager->setFont(PixelFont("ＭＳ Ｐゴシック", 12));
  FontManager->setGeometry(282, 9, 220, 272);
  FontManager->SetTabHeight(12);
  FontManager->SetTabWidth(36);
  FontManager->SetTabPosition(TTabPosition::tpRight);
  FontManager->SetTabIndex(0);
  FontManager->SetImages(Art("FontTabs"));
  FontManager->SetBoldHint(QStringLiteral("太字"));
  FontManager->SetItalicHint(QStringLiteral("斜体"));
  FontManager->SetShadowHint(QStringLiteral("影"));
  FontManager->SetTateHint(QStringLiteral("縦書き"));
  FontManager->OnFontChange = [this] { FontManagerFontChange(); };

  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  // With WindowShortcut, F1 works wherever the focus is within this window.
  help->setContext(Qt::WindowShortcut);
  QObject::connect(help, &QShortcut::activated, this, [this] {
    if (OnHelp) OnHelp(kTextWindowHelpTopic);
  });
}

void TFontBox::FormCreate() {
  // The hourglass lasts until the restore returns.
  const HourglassCursor wait;
  FontManager->SetTabCursor(kHandCursor);
  for (TImageButton* button : {LBtn, CBtn, RBtn}) button->SetCursor(kHandCursor);

  // A stored place is used only when RestoredPlace returns one; otherwise the window keeps Qt's
  // own place. The size comes from the frame as it is now.
  if (const std::optional<QPoint> place =
          RestoredPlace(QRect(TextToInt(Stored("FontBoxLeft")), TextToInt(Stored("FontBoxTop")),
                              frameGeometry().width(), frameGeometry().height()))) {
    move(*place);
  }
  ImageGroupBox->SetBorderColor(RGB(206, 0, 0));

  const std::string face = Stored("FontName");
  // A stored face that is not installed, including an empty one, falls back to the window's own
  // face.
  FontManager->NameEdit->setText(
      QString::fromStdString(IsFontInstalled(face) ? face : kWindowFace));
  // Choosing a face of tab 0 leaves the tab as it was, so its list is filled here.
  if (FontManager->TabIndex() == 0) FontManager->FillFontList();

  FontManager->SetBold(Stored("FontBold") == "1");
  FontManager->SetItalic(Stored("FontItalic") == "1");
  FontManager->SetShadow(Stored("FontShadow") == "1");
  FontManager->SetTate(Stored("FontTate") == "1");

  // An unknown or missing code matches no case and leaves left down.
  switch (TextToInt(Stored("MojiPosition"))) {
    case kAlignLeft:
      LBtnClick(LBtn);
      break;
    case kAlignRight:
      LBtnClick(RBtn);
      break;
    case kAlignCenter:
      LBtnClick(CBtn);
      break;
    default:
      break;
  }

  QStringList lines;
  for (const std::string& line : ReadMojiLines()) lines.append(QString::fromStdString(line));
  RichEdit->SetLines(lines);
}

void TFontBox::FormDestroy() {
  // The flag is set before anything can throw, so the destructor never repeats a failed store.
  destroyed_ = true;
  // Settings and text are stored in one try block, and the font file in a separate one, so a
  // failure in the first still lets the font list file be saved.
  try {
    RegValues values = PlaceValues("FontBoxTop", "FontBoxLeft", pos());
    values.insert(values.end(), {{"FontName", FontManager->NameEdit->text().toStdString()},
                                 {"FontBold", FontManager->Bold() ? "1" : "0"},
                                 {"FontItalic", FontManager->Italic() ? "1" : "0"},
                                 {"FontShadow", FontManager->Shadow() ? "1" : "0"},
                                 {"FontTate", FontManager->Tate() ? "1" : "0"},
                                 {"MojiPosition", std::to_string(Alignment())}});
    WriteRegValues(kRegPath, values);
    std::vector<std::string> lines;
    for (const QString& line : RichEdit->Lines()) lines.push_back(line.toStdString());
    WriteMojiLines(lines);
  } catch (const std::exception& error) {
    ShowError(this, QString::fromUtf8(error.what()));
  }
  try {
    FontManager->SaveFontFile();
  } catch (const std::exception& error) {
    ReportFontFileError(this, QString::fromUtf8(error.what()));
  }
}

int TFontBox::Alignment() const {
  if (LBtn->Down()) return kAlignLeft;
  // This relies on exactly one button being down: if neither left nor centre is down, the answer
  // is right.
  return CBtn->Down() ? kAlignCenter : kAlignRight;
}

void TFontBox::FontManagerFontChange() {
  if (OnTextChange) OnTextChange();
}

void TFontBox::LBtnClick(TImageButton* clicked) {
  // The clicked button is set down before the others are raised, so at no point are all three up.
  clicked->SetDown(true);
  for (TImageButton* button : {LBtn, CBtn, RBtn}) {
    if (button != clicked) button->SetDown(false);
  }
}

void TFontBox::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Showing the window notifies the owner, so the canvas draws with the state that was just
  // restored.
  FontManagerFontChange();
}

bool TFontBox::OverFontManager(QPoint global) const {
  const QPoint p = mapFromGlobal(global);
  const QRect panel = FontManager->geometry();
  // Edges included.
  return p.x() >= panel.left() && p.x() <= panel.right() + 1 && p.y() >= panel.top() &&
         p.y() <= panel.bottom() + 1;
}

void TFontBox::FormMouseWheel(QPoint global) {
  // Once the name field has the focus, this step does nothing more.
  if (FontManager->NameEdit->hasFocus()) return;
  if (OverFontManager(global)) FontManager->NameEdit->setFocus();
}

void TFontBox::FormMouseWheelDown(QPoint global) {
  if (FontManager->NameEdit->hasFocus() && OverFontManager(global)) {
    // One notch scrolls one row.
    FontManager->FontList->ScrollRows(TScrollDirection::sdDown, 1);
  }
}

void TFontBox::FormMouseWheelUp(QPoint global) {
  if (FontManager->NameEdit->hasFocus() && OverFontManager(global)) {
    FontManager->FontList->ScrollRows(TScrollDirection::sdUp, 1);
  }
}

// The wheel reaches the window from everywhere but the text box, which scrolls its text
// itself: the wheel acts where the pointer is. Notches of high-resolution wheels add up.
void TFontBox::wheelEvent(QWheelEvent* event) {
  const QPoint global = event->globalPosition().toPoint();
  FormMouseWheel(global);
  // A notch is 120 units, and a negative y means a turn toward the user. A wheel sending 40 three
  // times reaches a whole notch on the third event, and the rest carries over to the next turn.
  wheelRemainder_ += event->angleDelta().y();
  for (; wheelRemainder_ <= -120; wheelRemainder_ += 120) FormMouseWheelDown(global);
  for (; wheelRemainder_ >= 120; wheelRemainder_ -= 120) FormMouseWheelUp(global);
  // The event is accepted, so it does not travel on to the owner.
  event->accept();
}

}  // namespace quillo
