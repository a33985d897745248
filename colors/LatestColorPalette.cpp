/*
 * Builds the palette's 45 swatches as child controls in five-column grids and wires each swatch's
 * press and move to the palette's pick fields and events. Recent swatches can be dragged; only
 * kept swatches accept a drop. Colours pass between the swatches and the settings section through
 * LoadColors and SaveColors. saved_ records whether the swatches are unchanged since the last
 * save, and the destructor writes only when they are not.
 */
#include "colors/LatestColorPalette.h"

#include <algorithm>
#include <unordered_map>

#include <QPainter>

#include "imaging/NumberUtils.h"
#include "platform/Registry.h"
#include "widgets/ControlFace.h"

namespace quillo {
namespace {

constexpr int kSwatch = 8;
constexpr int kColumns = 5;
constexpr int kDragThreshold = 3;

std::string RecentName(int slot) {
  return "LC" + std::to_string(slot);
}
std::string KeptName(int slot) {
  return "KC" + std::to_string(slot);
}

// Only a to z change; every other byte stays, so stored names compare with the upper-case keys.
std::string UpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return text;
}

// A stored colour, or white for anything that is not one.
TColor StoredColor(const std::string& text) {
  constexpr std::int32_t kNotAColour = -1;
  const std::int32_t value = TextToIntDef(text, kNotAColour);
  // Any number outside 0 to 0xFFFFFF gives white, including the default -1 passed to TextToIntDef.
  return value >= 0 && value <= 0xFFFFFF ? static_cast<TColor>(value) : clWhite;
}

}  // namespace

TLatestColorPalette::TLatestColorPalette(QWidget* parent) : TControl(parent) {
  resize(42, 95);
  for (int i = 0; i < kRecent; ++i) {
    // Slot 7 sits at left 1 + 2 * 8 = 17, top 11 + 1 * 8 = 19. The seven rows of recent swatches
    // end at y = 67, above the kept title at 70.
    RecentSlots[std::size_t(i)] =
        MakeSwatch(1 + (i % kColumns) * kSwatch, 11 + (i / kColumns) * kSwatch);
  }
  for (int i = 0; i < kKept; ++i) {
    // Two rows, with tops at 79 and 87, so the second row ends at 95, the control's height.
    TColorSwatch* kept = MakeSwatch(1 + (i % kColumns) * kSwatch, 79 + (i / kColumns) * kSwatch);
    // A kept swatch takes a recent swatch of this palette and copies its colour.
    kept->OnDragOver = [this](TControl& source, int, int) { return IsRecent(source); };
    kept->OnDragDrop = [this, kept](TControl& source, int, int) {
      kept->SetColor(static_cast<TColorSwatch&>(source).Color());
      // Marks the colours unsaved so the destructor writes them.
      saved_ = false;
    };
    KeepSlots[std::size_t(i)] = kept;
  }
}

TLatestColorPalette::~TLatestColorPalette() {
  // saved_ starts false, so a palette never saved writes its colours when destroyed, whenever
  // Section is set.
  if (saved_) return;
  // SaveColors can throw, and an exception leaving a destructor would end the program.
  try {
    SaveColors();
  } catch (...) {
    // Nothing can be shown from here; closing the window reported it already.
  }
}

TColorSwatch* TLatestColorPalette::MakeSwatch(int left, int top) {
  // The palette is the swatch's Qt parent and deletes it with itself.
  auto* swatch = new TColorSwatch(this);
  swatch->setGeometry(left, top, kSwatch, kSwatch);
  swatch->SetColor(clWhite);
  // A press with any button picks the swatch's colour and fires OnColorsClick.
  swatch->OnMouseDown = [this, swatch](TMouseButton button, TShiftState, int, int) {
    PickButton = button;
    PickColor = swatch->Color();
    if (OnColorsClick) OnColorsClick();
    // Only recent swatches start a drag, so kept swatches are never a drag source.
    if (IsRecent(*swatch)) swatch->BeginDrag(false, kDragThreshold);
  };
  // Fires for any move over a swatch, pressed or not.
  swatch->OnMouseMove = [this, swatch](TShiftState, int, int) {
    PickColor = swatch->Color();
    if (OnColorsMove) OnColorsMove();
  };
  return swatch;
}

bool TLatestColorPalette::IsRecent(const TControl& control) const {
  return std::find(RecentSlots.begin(), RecentSlots.end(), &control) != RecentSlots.end();
}

void TLatestColorPalette::SetLatestLogo(const QImage& picture) {
  latestLogo_ = picture.copy();
  latestShown_ = TransparentPicture(latestLogo_);
  update();
}

void TLatestColorPalette::SetKeepLogo(const QImage& picture) {
  keepLogo_ = picture.copy();
  keepShown_ = TransparentPicture(keepLogo_);
  update();
}

void TLatestColorPalette::SetCursor(TCursor id) {
  // Returning early on an unchanged id avoids touching all 45 swatches.
  if (id == Cursor()) return;
  TControl::SetCursor(id);
  for (TColorSwatch* swatch : RecentSlots) swatch->SetCursor(id);
  for (TColorSwatch* swatch : KeepSlots) swatch->SetCursor(id);
}

void TLatestColorPalette::LoadColors() {
  // With no Section the swatches keep their current colours.
  if (section_.empty()) return;
  // The 45 values in one reading of the settings file; names match without regard to case.
  std::unordered_map<std::string, std::string> stored;
  // emplace does not overwrite, so of two names differing only in case, the first one met is kept.
  for (auto& [name, value] : ReadRegValues(section_)) stored.emplace(UpperAscii(name), value);
  const auto colorOf = [&stored](const std::string& name) {
    const auto found = stored.find(name);
    return found != stored.end() ? StoredColor(found->second) : clWhite;
  };
  // saved_ is left as it is, so loaded colours are still written on destruction unless SaveColors
  // runs.
  for (int i = 0; i < kRecent; ++i) RecentSlots[std::size_t(i)]->SetColor(colorOf(RecentName(i)));
  for (int i = 0; i < kKept; ++i) KeepSlots[std::size_t(i)]->SetColor(colorOf(KeptName(i)));
}

void TLatestColorPalette::AddColor(TColor color) {
  // A colour already present stays where it is rather than moving to the front.
  for (const TColorSwatch* swatch : RecentSlots) {
    if (swatch->Color() == color) return;
  }
  // Runs from the end so each slot copies its neighbour before that neighbour is overwritten; slot
  // 34's colour is lost.
  for (int i = kRecent - 1; i > 0; --i) {
    RecentSlots[std::size_t(i)]->SetColor(RecentSlots[std::size_t(i - 1)]->Color());
  }
  RecentSlots[0]->SetColor(color);
  saved_ = false;
}

void TLatestColorPalette::SaveColors() {
  if (section_.empty()) return;
  RegValues values;
  for (int i = 0; i < kKept; ++i) {
    // Colours are written as decimal numbers, which StoredColor reads back.
    values.emplace_back(KeptName(i), std::to_string(KeepSlots[std::size_t(i)]->Color()));
  }
  for (int i = 0; i < kRecent; ++i) {
    values.emplace_back(RecentName(i), std::to_string(RecentSlots[std::size_t(i)]->Color()));
  }
  WriteRegValues(section_, values);
  // Set only after the write returns, so a throwing write leaves saved_ false and the destructor
  // tries again.
  saved_ = true;
}

void TLatestColorPalette::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!latestShown_.isNull()) painter.drawImage(2, 2, latestShown_);
  // Only the titles are painted here; each swatch, as a child widget, paints itself.
  if (!keepShown_.isNull()) painter.drawImage(2, 70, keepShown_);
}

}  // namespace quillo
