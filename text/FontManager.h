#pragma once
// The face chooser of the text tool, on a tabbed panel: five tabs, each holding one group of
// the installed faces (text/FontInf.h); a name field where the user types or sees the face; a
// multi-select list of the current group's faces; four round toggles for bold, italic, shadow
// and vertical writing. Faces are sorted into groups by dragging them from the list onto
// another tab; the grouping is kept in the font list file, read when the panel is made and
// written when it goes.
//
// Every change of face or toggle fires OnFontChange (maybe more than once for one action).
//
// The body, for W x H and tab depth th (tabs on the right: x counts without them, and so on):
//   banner "Font" at (14, 7); the name field's white frame (6, 22)-(W - 6, 41), the field in it;
//   the list (6, 44)-(W - 6, H - 6); the toggles at x W - 91, +21, +42, +63 and y 4.

#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <array>
#include <filesystem>
#include <string>

#include "platform/Color.h"
#include "text/FontInf.h"
#include "text/TabSheat.h"
#include "widgets/ColorBoxs.h"

namespace quillo {

class TFontToggle;

// Shows an error of the font list file, once per run.
void ReportFontFileError(QWidget* parent, const QString& message);

// The colours of one tab's parts: the marks (banner, toggle pictures when on), a toggle's
// picture when off (and the list's arrows), and the toggles' discs (and the list's buttons).
struct TTabScheme {
  TColor MarkColor;
  TColor OffColor;
  TColor KnobColor;
};

class TFontManager : public TTabSheat {
 public:
  // Reads the grouping (the font list file beside the settings, or by character set).
  explicit TFontManager(QWidget* parent = nullptr);
  // Writes the grouping back, unless that was done already (SaveFontFile) or must not be.
  ~TFontManager() override;

  bool Bold() const { return bold_; }
  void SetBold(bool on) { SetToggle(bold_, on); }
  bool Italic() const { return italic_; }
  void SetItalic(bool on) { SetToggle(italic_, on); }
  bool Shadow() const { return shadow_; }
  void SetShadow(bool on) { SetToggle(shadow_, on); }
  // Vertical writing.
  bool Tate() const { return tate_; }
  void SetTate(bool on) { SetToggle(tate_, on); }
  QString BoldHint() const;
  void SetBoldHint(const QString& hint);
  QString ItalicHint() const;
  void SetItalicHint(const QString& hint);
  QString ShadowHint() const;
  void SetShadowHint(const QString& hint);
  QString TateHint() const;
  void SetTateHint(const QString& hint);

  TNotifyEvent OnFontChange;

  // The chosen face's name; writing it selects the face as typing it would.
  QLineEdit* NameEdit = nullptr;
  TColorListBox* FontList = nullptr;
  TFontToggle* BoldBox = nullptr;
  TFontToggle* ItalicBox = nullptr;
  TFontToggle* ShadowBox = nullptr;
  TFontToggle* TateBox = nullptr;
  // One group of face names per tab.
  quillo::FontGroups FontGroups;
  std::array<TTabScheme, kFontGroupCount> TabScheme;

  // The group and index of the first face named `name` (ignoring case), in group order and
  // then list order; false when there is none.
  bool FindFont(const QString& name, int& group, int& index) const;
  // Makes the tab of the first face beginning with `prefix` (ignoring case) current and
  // scrolls it to the top row; the list keeps no current item. Nothing for an empty prefix.
  void SeekFont(const QString& prefix);
  // Lists the current tab's group; the face the name field names becomes the current item.
  void FillFontList();
  // Writes the groups to the font list file now; the destructor then does not. Throws
  // Exception naming the file and the reason (the file stays as it was).
  void SaveFontFile();
  // Why the font list file was not used this run (it will not be written), or empty.
  const std::string& FontFileProblem() const { return fontFileProblem_; }

  // The current tab's colours.
  const TTabScheme& Scheme() const;
  // The groups and colour schemes are five: any other count is ignored.
  void SetTabCount(int count) override;

 protected:
  void PaintSheet(Surface& canvas) override;
  void GeometryChanged() override;
  void Click() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetToggle(bool& value, bool on);
  void NameEditChange();
  void FontListChange();
  void NameEditKey(QKeyEvent* event);
  bool AcceptsDrop(TControl& source, int x, int y) const;
  void DropFaces(int x, int y);
  void FireFontChange();

  bool bold_ = false;
  bool italic_ = false;
  bool shadow_ = false;
  bool tate_ = false;
  bool syncing_ = false;  // the name field is being filled from the list
  std::filesystem::path fontFile_;
  bool mayWrite_ = true;
  bool saved_ = false;
  std::string fontFileProblem_;
};

// One round toggle of the font manager: a disc in the tab's knob colour on the tab's colour,
// with a small picture in the mark colour when on and the off colour when off. Presses on the
// corners outside the disc do nothing.
class TFontToggle : public TControl {
 public:
  enum class Kind { Bold, Italic, Shadow, Tate };
  TFontToggle(Kind kind, TFontManager& owner);

  // What the toggle shows, painted from its owner's state.
  const Bitmap& Picture();
  void Repaint();

  TNotifyEvent OnToggle;  // a press on the disc

 protected:
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool On() const;
  bool OnDisc(int x, int y);

  Kind kind_;
  TFontManager& owner_;
  Bitmap picture_;
  bool dirty_ = true;
};

}  // namespace quillo
