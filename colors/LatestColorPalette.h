#pragma once
// The recent-colours palette: 35 swatches of the colours last drawn with, filled as the
// drawing colours change, and 10 swatches of kept colours, filled by dragging a recent swatch
// onto one. A press on any swatch picks its colour; the owner reads PickButton and PickColor.
// Both sets are kept in the settings under Section ("LC0" to "LC34", "KC0" to "KC9").

#include <array>
#include <string>

#include <QImage>

#include "colors/ColorSwatch.h"
#include "widgets/Control.h"

namespace quillo {

class TLatestColorPalette : public TControl {
 public:
  static constexpr int kRecent = 35;
  static constexpr int kKept = 10;

  // 42 x 95; every swatch white.
  explicit TLatestColorPalette(QWidget* parent = nullptr);
  // Saves the colours when they changed since they were last saved. A failure is not
  // reported here: the owner saves with SaveColors, which reports it, when its window closes.
  ~TLatestColorPalette() override;

  // The settings key of the colours; empty keeps them nowhere.
  const std::string& Section() const { return section_; }
  void SetSection(const std::string& section) { section_ = section; }
  // The titles over the two sets, drawn at (2, 2) and (2, 70) with the colour of their
  // bottom-left pixel transparent. Copies are kept.
  const QImage& LatestLogo() const { return latestLogo_; }
  void SetLatestLogo(const QImage& picture);
  const QImage& KeepLogo() const { return keepLogo_; }
  void SetKeepLogo(const QImage& picture);
  // The cursor of the palette and of all 45 swatches.
  void SetCursor(TCursor id) override;

  TNotifyEvent OnColorsClick;  // a swatch was pressed
  TNotifyEvent OnColorsMove;   // the pointer moved over a swatch: PickColor is its colour

  // Reads the 45 colours from Section. A value that is missing or is no colour (not a whole
  // number, negative, above 16777215) gives white.
  void LoadColors();
  // Records a colour used for drawing: a colour already among the recent ones changes nothing;
  // a new one goes first and the others move one place on (the last drops out).
  void AddColor(TColor color);
  // Writes the 45 colours to Section in one rewrite of the settings file. Throws
  // RegistryError when it cannot; the stored colours then stay as they were.
  void SaveColors();

  std::array<TColorSwatch*, kRecent> RecentSlots{};  // 0 the newest
  std::array<TColorSwatch*, kKept> KeepSlots{};

  TMouseButton PickButton = TMouseButton::mbLeft;  // of the last press on a swatch
  TColor PickColor = clBlack;                      // of the swatch last pressed or passed over

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TColorSwatch* MakeSwatch(int left, int top);
  bool IsRecent(const TControl& control) const;

  std::string section_;
  QImage latestLogo_;
  QImage keepLogo_;
  // The titles with their key colour made transparent, as painted.
  QImage latestShown_;
  QImage keepShown_;
  bool saved_ = false;  // the colours have not changed since SaveColors wrote them
};

}  // namespace quillo
