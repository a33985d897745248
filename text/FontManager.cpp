/*
 * Shows the five font groups as the tabs of a tab sheet, one list of face names per tab. The
 * constructor loads the groups through BuildFontGroups and keeps its mayWrite flag and problem
 * text; the groups are written back once, by SaveFontFile or else by the destructor. The name edit
 * and the list follow each other: typing finds or seeks a face and switches tab, while picking a
 * list row fills the edit, with syncing_ stopping the echo. Dragging selected rows onto another
 * tab moves those faces into that group. Four TFontToggle controls draw cached disc pictures from
 * the current tab's scheme and flip the manager's style flags.
 */
#include "text/FontManager.h"

#include <QKeyEvent>
#include <QPainter>

#include "platform/Exception.h"
#include "platform/qt/BitmapImage.h"
#include "platform/qt/Dialogs.h"

namespace quillo {
namespace {

using Pattern = std::initializer_list<const char*>;

// "1" is a pixel in the glyph colour, "2" a black pixel, "0" stays as it is.
constexpr Pattern kBanner = {"1111111000000000000000001100", "1111111000000000000000001100",
                             "1100011000000000000000001100", "1100000011111001101110011110",
                             "1111110111111101111111011110", "1111110110001101110111001100",
                             "1110000110001101100011001100", "1110000110001101100011001100",
                             "1110000011111001100011001111", "1110000001110001100011000110"};
constexpr Pattern kBold = {"11111100", "11111110", "11001110", "11001110", "11111100",
                           "11111110", "11000111", "11000111", "11111111", "11111110"};
constexpr Pattern kItalic = {"01111", "01111", "00110", "00110", "00110",
                             "01110", "01100", "01100", "11110", "11110"};
constexpr Pattern kShadow = {"0111100", "1111110", "1122112", "1110022", "0111100",
                             "0021110", "1100112", "1111112", "0111122", "0022220"};
constexpr Pattern kTate = {"00000011111", "01100111111", "01101110000",
                           "11111111111", "11111111111", "01101101110",
                           "01101100110", "01101111110", "00000111100"};

// One scheme per group, copied into TabScheme by the constructor; SetTabCount keeps the tab count
// at five, so the clamped index in Scheme always lands in this table.
constexpr TTabScheme kSchemes[kFontGroupCount] = {
    {RGB(200, 0, 0), RGB(255, 211, 200), RGB(255, 100, 100)},
    {RGB(17, 71, 0), RGB(211, 255, 200), RGB(100, 150, 0)},
    {RGB(150, 51, 0), RGB(255, 238, 200), RGB(255, 132, 0)},
    {RGB(0, 0, 150), RGB(200, 238, 255), RGB(0, 85, 250)},
    {RGB(68, 0, 100), RGB(238, 200, 255), RGB(170, 0, 250)},
};

// Each string is one row, drawn downward from `top`; a row ends at its terminator, so rows may
// differ in length. Any character other than '1' or '2' leaves its pixel as it is. For example,
// the row "1122112" at left 5 sets x 5 and 6 to the glyph colour, 7 and 8 to black, 9 and 10 to
// the glyph colour and 11 to black.
void DrawPattern(Bitmap& target, int left, int top, Pattern rows, TColor glyph) {
  int y = top;
  for (const char* row : rows) {
    for (int x = 0; row[x] != '\0'; ++x) {
      if (row[x] == '1') target.SetPixel(left + x, y, glyph);
      if (row[x] == '2') target.SetPixel(left + x, y, clBlack);
    }
    ++y;
  }
}

// toStdString yields UTF-8, the encoding the groups' names are kept in, so edit text compares
// directly against them.
std::string Utf8(const QString& text) {
  return text.toStdString();
}
QString FromUtf8(const std::string& text) {
  return QString::fromStdString(text);
}

// Only Shift, Alt and Ctrl are mapped. Callers compare the whole result, so Ctrl+A with Shift also
// held does not count as Ctrl+A.
TShiftState KeyShift(const QKeyEvent& event) {
  TShiftState shift = 0;
  if (event.modifiers() & Qt::ShiftModifier) shift |= ssShift;
  if (event.modifiers() & Qt::AltModifier) shift |= ssAlt;
  if (event.modifiers() & Qt::ControlModifier) shift |= ssCtrl;
  return shift;
}

// Shared by every manager in the process: only the first font file error of a run is shown.
bool fontFileErrorShown = false;

}  // namespace

void ReportFontFileError(QWidget* parent, const QString& message) {
  if (fontFileErrorShown) return;
  fontFileErrorShown = true;
  ShowError(parent, message);
}

// The groups are loaded before any control exists, and GeometryChanged runs last because it places
// the edit, the list and all four toggles.
TFontManager::TFontManager(QWidget* parent) : TTabSheat(parent) {
  FontList = new TColorListBox(this);
  FontList->SetStyle(TBoxStyle::sRectangle);
  FontList->SetInsideColor(clWhite);
  FontList->SetFrameColor(clWhite);
  FontList->SetMultiSelect(true);
  FontList->SetItemDrag(true);

  fontFile_ = FontFilePath();
  // The character set lambda asks the installed faces each time it is called; it only matters when
  // the file is missing or unreadable and the faces are grouped afresh.
  FontGroupsLoad load =
      BuildFontGroups(fontFile_, CurrentFontFaces().Installed(),
                      [](const std::string& name) { return CurrentFontFaces().CharSet(name); });
  FontGroups = std::move(load.groups);
  mayWrite_ = load.mayWrite;
  fontFileProblem_ = std::move(load.problem);

  NameEdit = new QLineEdit(this);
  NameEdit->setFrame(false);
  NameEdit->installEventFilter(this);
  QPalette white = NameEdit->palette();
  white.setColor(QPalette::Base, Qt::white);
  white.setColor(QPalette::Text, Qt::black);
  NameEdit->setPalette(white);

  BoldBox = new TFontToggle(TFontToggle::Kind::Bold, *this);
  ItalicBox = new TFontToggle(TFontToggle::Kind::Italic, *this);
  ShadowBox = new TFontToggle(TFontToggle::Kind::Shadow, *this);
  TateBox = new TFontToggle(TFontToggle::Kind::Tate, *this);
  // OnToggle fires only on a press inside the disc (see MouseDown); OnClick hands focus back to
  // the name edit so its keys keep reaching eventFilter.
  BoldBox->OnToggle = [this] { SetBold(!bold_); };
  ItalicBox->OnToggle = [this] { SetItalic(!italic_); };
  ShadowBox->OnToggle = [this] { SetShadow(!shadow_); };
  TateBox->OnToggle = [this] { SetTate(!tate_); };
  for (TFontToggle* box : {BoldBox, ItalicBox, ShadowBox, TateBox}) {
    box->OnClick = [this] { NameEdit->setFocus(); };
  }

  OnDragOver = [this](TControl& source, int x, int y) { return AcceptsDrop(source, x, y); };
  OnDragDrop = [this](TControl&, int x, int y) { DropFaces(x, y); };
  // The list is rebuilt from the group of TabIndex whenever the sheet reports a change.
  OnChange = [this] { FillFontList(); };
  FontList->OnChange = [this] { FontListChange(); };
  FontList->OnClick = [this] { NameEdit->setFocus(); };
  QObject::connect(NameEdit, &QLineEdit::textChanged, this, [this] { NameEditChange(); });

  for (int i = 0; i < kFontGroupCount; ++i) TabScheme[i] = kSchemes[i];
  GeometryChanged();
}

// A destructor must not throw, so any failure is shown through ReportFontFileError with no parent
// widget instead.
TFontManager::~TFontManager() {
  if (saved_ || !mayWrite_) return;
  try {
    SaveFontFile();
  } catch (const std::exception& error) {
    ReportFontFileError(nullptr, QString::fromUtf8(error.what()));
  }
}

// saved_ is set before writing, so a failed save is not tried again by the destructor: each
// manager makes at most one attempt. The caught error is thrown again with a leading sentence.
void TFontManager::SaveFontFile() {
  if (saved_) return;
  saved_ = true;
  if (!mayWrite_) return;
  try {
    quillo::SaveFontFile(fontFile_, FontGroups);
  } catch (const Exception& error) {
    throw Exception(std::string("The font list could not be saved. ") + error.what());
  }
}

// Any count but five is ignored, since FontGroups and the schemes are sized for five.
void TFontManager::SetTabCount(int count) {
  // The groups and colour schemes are five.
  if (count == kFontGroupCount) TTabSheat::SetTabCount(count);
}

// The clamp keeps an index outside 0 to 4 inside the table; TabIndex -1, for example, gives scheme
// 0.
const TTabScheme& TFontManager::Scheme() const {
  return TabScheme[static_cast<std::size_t>(std::clamp(TabIndex(), 0, kFontGroupCount - 1))];
}

// Nothing happens when the value is unchanged, so OnFontChange fires only on a real change. All
// four boxes are redrawn together.
void TFontManager::SetToggle(bool& value, bool on) {
  if (value == on) return;
  value = on;
  for (TFontToggle* box : {BoldBox, ItalicBox, ShadowBox, TateBox}) box->Repaint();
  FireFontChange();
}

QString TFontManager::BoldHint() const {
  return BoldBox->Hint();
}
void TFontManager::SetBoldHint(const QString& hint) {
  BoldBox->SetHint(hint);
}
QString TFontManager::ItalicHint() const {
  return ItalicBox->Hint();
}
void TFontManager::SetItalicHint(const QString& hint) {
  ItalicBox->SetHint(hint);
}
QString TFontManager::ShadowHint() const {
  return ShadowBox->Hint();
}
void TFontManager::SetShadowHint(const QString& hint) {
  ShadowBox->SetHint(hint);
}
QString TFontManager::TateHint() const {
  return TateBox->Hint();
}
void TFontManager::SetTateHint(const QString& hint) {
  TateBox->SetHint(hint);
}

void TFontManager::FireFontChange() {
  if (OnFontChange) OnFontChange();
}

// The positions of the body's parts for the tab edge; tabs on the left or the top push them.
void TFontManager::GeometryChanged() {
  const int th = TabHeight();
  const TTabPosition position = TabPosition();
  // With tabs on the left and a tab height of 20, x1 is 26, and the edit starts at 31 with width
  // (x2 - 4) - 31.
  const int x1 = position == TTabPosition::tpLeft ? th + 6 : 6;
  const int y1 = position == TTabPosition::tpTop ? th + 22 : 22;
  const int x2 = position == TTabPosition::tpRight ? width() - 6 - th : width() - 6;
  const int listBottom = position == TTabPosition::tpBottom ? height() - 6 - th : height() - 6;
  NameEdit->setGeometry(x1 + 5, y1 + 4, (x2 - 4) - (x1 + 5), 15);
  FontList->setGeometry(x1, y1 + 22, x2 - x1, listBottom - (y1 + 22));
  // The toggles are 18 wide and 21 apart, so the last one ends at tx + 81, ten pixels short of the
  // right edge (or of the tab strip when tabs are on the right).
  const int tx = position == TTabPosition::tpRight ? width() - 91 - th : width() - 91;
  const int ty = position == TTabPosition::tpTop ? th + 4 : 4;
  BoldBox->move(tx, ty);
  ItalicBox->move(tx + 21, ty);
  ShadowBox->move(tx + 42, ty);
  TateBox->move(tx + 63, ty);
}

void TFontManager::PaintSheet(Surface& canvas) {
  TTabSheat::PaintSheet(canvas);
  const int th = TabHeight();
  const TTabPosition position = TabPosition();
  DrawPattern(canvas.Target(), position == TTabPosition::tpLeft ? th + 14 : 14,
              position == TTabPosition::tpTop ? th + 7 : 7, kBanner, Scheme().MarkColor);
  // These bounds must stay the same as in GeometryChanged: the white band, 19 high, lies behind
  // the name edit.
  const int x1 = position == TTabPosition::tpLeft ? th + 6 : 6;
  const int y1 = position == TTabPosition::tpTop ? th + 22 : 22;
  const int x2 = position == TTabPosition::tpRight ? width() - 6 - th : width() - 6;
  canvas.pen = {clWhite, 1, PenMode::pmCopy, PenStyle::psSolid};
  canvas.brush = {clWhite, BrushStyle::bsSolid};
  canvas.Rectangle(x1, y1, x2, y1 + 19);

  // The list's colours follow the current tab, and the toggles are redrawn because their pictures
  // use the tab's scheme and colour.
  FontList->SetButtonColor(Scheme().KnobColor);
  FontList->SetUpDownColor(Scheme().OffColor);
  FontList->SetUpDownCursor(TabCursor());
  for (TFontToggle* box : {BoldBox, ItalicBox, ShadowBox, TateBox}) box->Repaint();
}

void TFontManager::Click() {
  NameEdit->setFocus();
  TTabSheat::Click();
}

// Scans group 0 upward and takes the first case-blind equal name; on failure `group` and `index`
// keep their values.
bool TFontManager::FindFont(const QString& name, int& group, int& index) const {
  const std::string wanted = Utf8(name);
  for (int g = 0; g < kFontGroupCount; ++g) {
    const std::vector<std::string>& names = FontGroups[g].Names();
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (SameFaceName(names[i], wanted)) {
        group = g;
        index = static_cast<int>(i);
        return true;
      }
    }
  }
  return false;
}

// The selection is cleared first, so an empty prefix leaves nothing selected. A match only scrolls
// the list to that row; it is not selected.
void TFontManager::SeekFont(const QString& prefix) {
  FontList->SetItemIndex(-1);
  FontList->ClearSelection();
  if (prefix.isEmpty()) return;
  const std::string wanted = Utf8(prefix);
  for (int g = 0; g < kFontGroupCount; ++g) {
    const std::vector<std::string>& names = FontGroups[g].Names();
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (FaceNameStartsWith(names[i], wanted)) {
        SetTabIndex(g);
        FontList->SetTopIndex(static_cast<int>(i));
        return;
      }
    }
  }
}

// While FontListChange is setting the text, this does nothing, which stops the edit and the list
// from driving each other in a loop.
void TFontManager::NameEditChange() {
  if (syncing_) return;
  int group = 0;
  int index = 0;
  if (FindFont(NameEdit->text(), group, index)) {
    SetTabIndex(group);
    FontList->SetItemIndex(index);
    FireFontChange();
  } else {
    SeekFont(NameEdit->text());
  }
}

// setText emits textChanged, which would run NameEditChange; syncing_ blocks that for the time of
// the call.
void TFontManager::FontListChange() {
  syncing_ = true;
  const int index = FontList->ItemIndex();
  if (index >= 0) NameEdit->setText(FontList->Items()[index]);
  FireFontChange();
  syncing_ = false;
}

void TFontManager::FillFontList() {
  FontList->ClearItems();
  QStringList items;
  const FontGroup& group =
      FontGroups[static_cast<std::size_t>(std::clamp(TabIndex(), 0, kFontGroupCount - 1))];
  items.reserve(static_cast<qsizetype>(group.size()));
  for (const std::string& name : group.Names()) items.append(FromUtf8(name));
  FontList->SetItems(items);
  const std::string current = Utf8(NameEdit->text());
  // The loop does not stop at a match, but a group holds no two case-equal names, so at most one
  // row is selected.
  for (std::size_t i = 0; i < group.size(); ++i) {
    if (SameFaceName(group[i], current)) FontList->SetItemIndex(static_cast<int>(i));
  }
  // Scrolls to the selected row, or to the top when nothing is selected (ItemIndex -1).
  FontList->SetTopIndex(std::max(FontList->ItemIndex(), 0));
}

// The listed keys are consumed, so the line edit never handles them itself; Ctrl+A is taken only
// with Ctrl alone, and every other key is passed on.
bool TFontManager::eventFilter(QObject* watched, QEvent* event) {
  if (watched == NameEdit && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_A:
        if (KeyShift(*key) != ssCtrl) break;
        [[fallthrough]];
      case Qt::Key_Down:
      case Qt::Key_Up:
      case Qt::Key_PageDown:
      case Qt::Key_PageUp:
      case Qt::Key_Return:
      case Qt::Key_Enter:
        NameEditKey(key);
        return true;
      default:
        break;
    }
  }
  return TTabSheat::eventFilter(watched, event);
}

// Down from the last row stays there: with 5 rows and current 4, next is min(5, 4), so 4. With no
// current row, the top visible row is selected and passed the full shift state; a move passes only
// the Shift bit. The default case is reached only by Return and Enter, as eventFilter routes no
// other keys here.
void TFontManager::NameEditKey(QKeyEvent* event) {
  const TShiftState shift = KeyShift(*event);
  const int count = static_cast<int>(FontList->Items().size());
  const int current = FontList->ItemIndex();
  switch (event->key()) {
    case Qt::Key_A:
      if (count == 0) return;
      FontList->SetItemIndex(count - 1);
      std::fill(FontList->Selected.begin(), FontList->Selected.end(), true);
      FontList->update();
      return;
    case Qt::Key_Down:
    case Qt::Key_Up: {
      NameEdit->deselect();
      if (count == 0) return;
      if (current < 0) {
        FontList->SelectItem(FontList->TopIndex(), shift);
        return;
      }
      const int next = event->key() == Qt::Key_Down ? std::min(current + 1, count - 1)
                                                    : std::max(current - 1, 0);
      FontList->SelectItem(next, shift & ssShift);
      return;
    }
    case Qt::Key_PageDown:
      FontList->ScrollRows(TScrollDirection::sdDown, FontList->VisibleRows());
      return;
    case Qt::Key_PageUp:
      FontList->ScrollRows(TScrollDirection::sdUp, FontList->VisibleRows());
      return;
    default:  // Enter
      NameEditChange();
      return;
  }
}

// Only rows dragged from this manager's own list, dropped onto a valid tab other than the current
// one, are taken.
bool TFontManager::AcceptsDrop(TControl& source, int x, int y) const {
  if (&source != FontList) return false;
  const int tab = TabAt(x, y);
  return tab >= 0 && tab < kFontGroupCount && tab != TabIndex();
}

void TFontManager::DropFaces(int x, int y) {
  const int target = TabAt(x, y);
  const int current = TabIndex();
  if (target < 0 || target >= kFontGroupCount || target == current) return;
  FontGroup& from = FontGroups[static_cast<std::size_t>(current)];
  // A copy of the selection, since the list's state is changed below.
  const std::vector<bool> selected = FontList->Selected;
  // Walks from the end, so deleting row i leaves the indices of the rows still to be visited
  // unchanged. The bound is the smaller of the two sizes, so a selection longer or shorter than
  // the group stays in range.
  for (std::size_t i = std::min(selected.size(), from.size()); i-- > 0;) {
    if (!selected[i]) continue;
    FontGroups[static_cast<std::size_t>(target)].Add(from[i]);
    from.Delete(i);
  }
  FontList->SetItemIndex(-1);
  FontList->ClearSelection();
  // The current tab is unchanged, so the list is rebuilt from what is left of the source group.
  QStringList items;
  for (const std::string& name : from.Names()) items.append(FromUtf8(name));
  FontList->ClearItems();
  FontList->SetItems(items);
  FontList->update();
}

TFontToggle::TFontToggle(Kind kind, TFontManager& owner)
    : TControl(&owner), kind_(kind), owner_(owner) {
  // The size matches the 18 by 16 picture, and mouse tracking lets MouseMove update the cursor
  // with no button held.
  resize(18, 16);
  setMouseTracking(true);
}

bool TFontToggle::On() const {
  switch (kind_) {
    case Kind::Bold:
      return owner_.Bold();
    case Kind::Italic:
      return owner_.Italic();
    case Kind::Shadow:
      return owner_.Shadow();
    case Kind::Tate:
      return owner_.Tate();
  }
  return false;
}

// Only marks the cached picture as stale; Picture rebuilds it on its next call.
void TFontToggle::Repaint() {
  dirty_ = true;
  update();
}

// Rebuilt only when dirty: the background takes the owner's current colour, the disc takes the
// knob colour, and the glyph is drawn in the mark colour when the style is on and in the off
// colour when it is off.
const Bitmap& TFontToggle::Picture() {
  if (!dirty_) return picture_;
  dirty_ = false;
  const TTabScheme& scheme = owner_.Scheme();
  picture_ = Bitmap::Filled(18, 16, owner_.CurrentColor());
  Surface canvas(picture_);
  canvas.pen = {scheme.KnobColor, 1, PenMode::pmCopy, PenStyle::psSolid};
  canvas.brush = {scheme.KnobColor, BrushStyle::bsSolid};
  canvas.Ellipse(0, 0, 18, 16);
  const TColor glyph = On() ? scheme.MarkColor : scheme.OffColor;
  switch (kind_) {
    case Kind::Bold:
      DrawPattern(picture_, 5, 3, kBold, glyph);
      break;
    case Kind::Italic:
      DrawPattern(picture_, 6, 3, kItalic, glyph);
      break;
    case Kind::Shadow:
      DrawPattern(picture_, 5, 3, kShadow, glyph);
      break;
    case Kind::Tate:
      DrawPattern(picture_, 3, 4, kTate, glyph);
      break;
  }
  return picture_;
}

// A point counts as on the disc when its pixel differs from the background colour, which leaves
// the picture's corners out.
bool TFontToggle::OnDisc(int x, int y) {
  const Bitmap& picture = Picture();
  return picture.Contains(x, y) && picture.Pixel(x, y) != owner_.CurrentColor();
}

void TFontToggle::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // The corners outside the disc show the tab's colour and take no press.
  if (OnDisc(x, y) && OnToggle) OnToggle();
  TControl::MouseDown(button, shift, x, y);
}

void TFontToggle::MouseMove(TShiftState shift, int x, int y) {
  SetCursor(OnDisc(x, y) ? owner_.TabCursor() : crDefault);
  TControl::MouseMove(shift, x, y);
}

// Paints the cached picture, which is rebuilt first when it is dirty.
void TFontToggle::paintEvent(QPaintEvent*) {
  const Bitmap& picture = Picture();
  QPainter painter(this);
  painter.drawImage(0, 0, ImageView(picture));
}

}  // namespace quillo
