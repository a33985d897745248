// The tool box's palette corner: the marks of the left and right drawing colours, the colour
// grid, the RGB palette and the recent colours in one place, and the three buttons that switch
// between the palettes.

#include <QImage>

#include "app/PaintMain.h"
#include "app/Panel.h"
#include "canvas/CanvasImage.h"
#include "colors/ColorPalette.h"
#include "colors/LatestColorPalette.h"
#include "colors/RGBPalette.h"
#include "widgets/ControlFace.h"
#include "widgets/Image.h"
#include "widgets/ImageButton.h"

namespace quillo {
namespace {

constexpr TCursor kHandCursor = 1;

// The marks, a row of digits a row of pixels: 0 the tool box's colour, 1 the mark's colour,
// 2 the button shadow, 3 the button highlight.
constexpr const char* kLeftMark[12] = {
    "222230000", "211130000", "211130000", "211130000", "211130000", "211130000",
    "211130000", "211130000", "211122223", "211111113", "211111113", "333333333"};
constexpr const char* kRightMark[12] = {
    "22222222300", "21111111330", "21111111130", "21133211130", "21132211130", "21111111330",
    "21111113300", "21111113000", "21113111300", "21113211130", "21113021113", "33333003333"};

template <class W>
W* Place(W* control, int left, int top, int width, int height) {
  control->setGeometry(left, top, width, height);
  return control;
}

TImageButton* SwitchButton(QWidget* parent, int left, const char* kind) {
  auto* button = Place(new TImageButton(parent), left, 332, 12, 12);
  button->SetStyle(TImgBtnStyle::isClickDown);
  button->SetPicUp(WidgetArt(QStringLiteral("Palette%1Up").arg(QLatin1String(kind))));
  button->SetPicDown(WidgetArt(QStringLiteral("Palette%1Down").arg(QLatin1String(kind))));
  return button;
}

}  // namespace

void TPaintForm::CreatePaletteCorner() {
  LColorImg = Place(new TImage(ToolPanel), 9, 220, 9, 12);
  RColorImg = Place(new TImage(ToolPanel), 22, 220, 11, 12);

  ColorPalette = new TColorPalette(ToolPanel);
  ColorPalette->SetOrientation(TColorPaletteOrientation::cpVertical);
  ColorPalette->setGeometry(0, 235, 42, 95);
  ColorPalette->OnColorsClick = [this] { ColorPaletteColorsClick(); };
  ColorPalette->OnDragging = [this] { ColorPaletteDragging(); };

  RGBPalette = Place(new TRGBPalette(ToolPanel), 0, 235, 42, 95);
  RGBPalette->SetRPicture(WidgetArt(QStringLiteral("RPicture")));
  RGBPalette->SetGPicture(WidgetArt(QStringLiteral("GPicture")));
  RGBPalette->SetBPicture(WidgetArt(QStringLiteral("BPicture")));
  RGBPalette->OnColorClick = [this] { RGBPaletteColorClick(); };
  RGBPalette->hide();

  LatestColorPalette = Place(new TLatestColorPalette(ToolPanel), 0, 235, 42, 95);
  LatestColorPalette->SetLatestLogo(WidgetArt(QStringLiteral("LatestLogo")));
  LatestColorPalette->SetKeepLogo(WidgetArt(QStringLiteral("KeepLogo")));
  LatestColorPalette->OnColorsClick = [this] { LatestColorPaletteColorsClick(); };
  LatestColorPalette->hide();

  aBtn = SwitchButton(ToolPanel, 2, "A");
  bBtn = SwitchButton(ToolPanel, 15, "B");
  cBtn = SwitchButton(ToolPanel, 28, "C");
  aBtn->SetDown(true);
  for (TImageButton* button : {aBtn, bBtn, cBtn}) {
    button->OnClick = [this, button] { PaletteChangeBtnClick(button); };
  }
}

void TPaintForm::SetPaletteCursors() {
  for (TControl* control : {static_cast<TControl*>(ColorPalette), static_cast<TControl*>(aBtn),
                            static_cast<TControl*>(bBtn), static_cast<TControl*>(cBtn)}) {
    control->SetCursor(kHandCursor);
  }
  RGBPalette->SetUpDownCursor(kHandCursor);
  LatestColorPalette->SetCursor(kHandCursor);
}

void TPaintForm::PaletteChangeBtnClick(TImageButton* sender) {
  const struct {
    TImageButton* button;
    QWidget* palette;
  } pairs[] = {{aBtn, ColorPalette}, {bBtn, RGBPalette}, {cBtn, LatestColorPalette}};
  for (const auto& pair : pairs) {
    const bool chosen = pair.button == sender;
    pair.palette->setVisible(chosen);
    if (!chosen) pair.button->SetDown(false);
  }
}

void TPaintForm::ApplyPick(TMouseButton button, TColor color) {
  if (button == TMouseButton::mbLeft) {
    CanvasImage->SetLColor(color);
  } else if (button == TMouseButton::mbRight) {
    CanvasImage->SetRColor(color);
  }
}

void TPaintForm::ColorPaletteColorsClick() {
  ApplyPick(ColorPalette->PickButton, ColorPalette->PickColor);
}

void TPaintForm::RGBPaletteColorClick() {
  ApplyPick(RGBPalette->PickButton, RGBPalette->PickColor);
}

void TPaintForm::LatestColorPaletteColorsClick() {
  ApplyPick(LatestColorPalette->PickButton, LatestColorPalette->PickColor);
}

void TPaintForm::ColorPaletteDragging() {
  DrawColorMark(ColorPalette->PickButton == TMouseButton::mbLeft, ColorPalette->PickColor);
}

void TPaintForm::CanvasImageColorChange() {
  const bool left = CanvasImage->ChangedColor == 0;
  const TColor color = left ? CanvasImage->LColor() : CanvasImage->RColor();
  DrawColorMark(left, color);
  LatestColorPalette->AddColor(color);
}

void TPaintForm::DrawColorMark(bool leftMark, TColor color) {
  TImage* image = leftMark ? LColorImg : RColorImg;
  const char* const* pattern = leftMark ? kLeftMark : kRightMark;
  const QRgb colors[4] = {ToQColor(ControlColor(*ToolPanel)).rgb(), ToQColor(color).rgb(),
                          ToQColor(ButtonShadow(*ToolPanel)).rgb(),
                          ToQColor(ButtonHighlight(*ToolPanel)).rgb()};
  QImage mark(image->width(), image->height(), QImage::Format_RGB32);
  for (int y = 0; y < mark.height(); ++y) {
    for (int x = 0; x < mark.width(); ++x) {
      mark.setPixel(x, y, colors[pattern[y][x] - '0']);
    }
  }
  image->SetPicture(mark);
  RGBPalette->SetColor(color);
}

}  // namespace quillo
