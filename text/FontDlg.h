#pragma once
// The text window: the floating tool window of the text tool. The user types the text into a
// plain text box, chooses the alignment with three small buttons and the face and style in
// the font manager. The window draws nothing itself: every change reaches its owner through
// OnTextChange, and the owner builds the font and has the canvas draw the lines (the font size
// is the tool box's). It lives while the text tool is current; what it holds (text, face,
// toggles, alignment, place) is kept in the settings from one window to the next.
//
// Layout (client pixels, 510 x 287, black): title picture (20, 13); the red rounded frame
// (8, 42, 268, 239) holding the alignment buttons in its top band (207 / 225 / 243, 6) and the
// text box (5, 19, 258, 216); the font manager (282, 9, 220, 272) with its tabs on the right.

#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "platform/qt/ControlEvents.h"
#include "platform/qt/Help.h"
#include "text/FontManager.h"
#include "widgets/Image.h"
#include "widgets/ImageBox.h"
#include "widgets/ImageButton.h"

namespace quillo {

// Alignment codes, as the settings and the canvas take them.
inline constexpr int kAlignLeft = 0;
inline constexpr int kAlignRight = 1;
inline constexpr int kAlignCenter = 2;

// The help topic of the text window.
inline constexpr int kTextWindowHelpTopic = 6;

// The text box: plain text on every route in (keys, Ctrl+V, Shift+Insert, the middle button,
// a drop). Pasted line ends of any kind (CR LF, CR, LF) break lines; formatting never
// arrives, and the clipboard stays as the other program left it.
class TTextBox : public QPlainTextEdit {
 public:
  explicit TTextBox(QWidget* parent = nullptr);

  // The lines: the box's paragraphs. An empty box has none; a last empty line counts.
  QStringList Lines() const;
  void SetLines(const QStringList& lines);

 protected:
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
};

class TFontBox : public QWidget {
 public:
  // A tool window of `owner` (the main window), made hidden; FormCreate has run: the stored
  // state is restored.
  explicit TFontBox(QWidget* owner = nullptr);
  // Runs FormDestroy when it has not run yet.
  ~TFontBox() override;

  TImage* Image1 = nullptr;
  TImageGroupBox* ImageGroupBox = nullptr;
  TImageButton* LBtn = nullptr;
  TImageButton* CBtn = nullptr;
  TImageButton* RBtn = nullptr;
  TTextBox* RichEdit = nullptr;
  TFontManager* FontManager = nullptr;

  // Every change of text, face, style or alignment, and the showing of the window. Empty
  // until the owner sets it, so restoring the state notifies nobody.
  TNotifyEvent OnTextChange;
  // F1: shows this help topic, in the program's help window unless the owner says otherwise.
  std::function<void(int topic)> OnHelp = ShowHelp;

  // The alignment code of the button that is down.
  int Alignment() const;

  // Restores the stored state: place, face, toggles, alignment and text.
  void FormCreate();
  // Stores the state, and the font list file. Errors are shown; the window goes all the same.
  void FormDestroy();
  void FontManagerFontChange();
  // The alignment buttons' click: the clicked one is down (its style), the others go up.
  void LBtnClick(TImageButton* clicked);
  // A turn of the wheel with the pointer at `global` (screen pixels), first, then a notch down
  // or up at a time: over the font manager the name field takes the focus and the list
  // scrolls a row a notch, its selection unchanged.
  void FormMouseWheel(QPoint global);
  void FormMouseWheelDown(QPoint global);
  void FormMouseWheelUp(QPoint global);

 protected:
  void showEvent(QShowEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void CreateControls();
  bool OverFontManager(QPoint global) const;

  bool destroyed_ = false;
  int wheelRemainder_ = 0;  // eighths of a degree not yet a whole notch
};

}  // namespace quillo
