// The tool box: the tool buttons, the size spin box shared by the drawing tools and the text
// tool, and the text window that lives while the text tool is current; the palette corner
// with the marks of the left and right drawing colours, the colour grid, the RGB palette and
// the recent colours in one place, and the three buttons that switch between the palettes.

#include <QIcon>
#include <QImage>
#include <QToolButton>
#include <exception>

#include "app/PaintMain.h"
#include "app/Panel.h"
#include "canvas/CanvasImage.h"
#include "colors/ColorPalette.h"
#include "colors/LatestColorPalette.h"
#include "colors/RGBPalette.h"
#include "platform/qt/Dialogs.h"
#include "text/FontDlg.h"
#include "text/FontInf.h"
#include "widgets/ControlFace.h"
#include "widgets/Image.h"
#include "widgets/ImageButton.h"
#include "widgets/Spiner.h"

namespace quillo {
namespace {

constexpr char kPenSizeHint[] = "ﾍﾟﾝの太さ";
constexpr char kFontSizeHint[] = "ﾌｫﾝﾄｻｲｽﾞ";

struct ToolButtonPlace {
  QToolButton* TPaintForm::*button;
  const char* name;  // also its picture, ":/tools/<name>.png"
  int left;
  int top;
  const char* hint;
  TPainterType tool;
};

// SopBtn runs the screen colour picker; the others set their tool.
constexpr ToolButtonPlace kToolButtons[] = {
    {&TPaintForm::FreeSelBtn, "FreeSelBtn", 0, 0, "自由選択", TPainterType::ptFreeSel},
    {&TPaintForm::SelectBtn, "SelectBtn", 20, 0, "選択", TPainterType::ptSelect},
    {&TPaintForm::SopBtn, "SopBtn", 0, 20, "ｽﾎﾟｲﾄﾞ", TPainterType::ptSop},
    {&TPaintForm::ZoomBtn, "ZoomBtn", 20, 20, "ｽﾞｰﾑ", TPainterType::ptZoom},
    {&TPaintForm::EraseBtn, "EraseBtn", 0, 40, "消しｺﾞﾑ", TPainterType::ptErase},
    {&TPaintForm::PaintBtn, "PaintBtn", 20, 40, "塗りつぶし", TPainterType::ptPaint},
    {&TPaintForm::PenBtn, "PenBtn", 0, 60, "ﾍﾟﾝ", TPainterType::ptPen},
    {&TPaintForm::SprayBtn, "SprayBtn", 20, 60, "ｽﾌﾟﾚｰ", TPainterType::ptSpray},
    {&TPaintForm::MojiBtn, "MojiBtn", 0, 80, "文字", TPainterType::ptChar},
    {&TPaintForm::LineBtn, "LineBtn", 20, 80, "直線", TPainterType::ptLine},
    {&TPaintForm::SquareBtn, "SquareBtn", 0, 100, "四角", TPainterType::ptSquare},
    {&TPaintForm::PolygonBtn, "PolygonBtn", 20, 100, "多角形", TPainterType::ptPolygon},
    {&TPaintForm::CircleBtn, "CircleBtn", 0, 120, "丸", TPainterType::ptCircle},
    {&TPaintForm::RoundBtn, "RoundBtn", 20, 120, "角の丸い四角", TPainterType::ptRoundRect},
};

// The marks, a row of digits a row of pixels: 0 the tool box's colour, 1 the mark's colour,
// 2 the button shadow, 3 the button highlight.
constexpr const char* kLeftMark[12] = {"222230000", "211130000", "211130000", "211130000",
                                       "211130000", "211130000", "211130000", "211130000",
                                       "211122223", "211111113", "211111113", "333333333"};
constexpr const char* kRightMark[12] = {"22222222300", "21111111330", "21111111130", "21133211130",
                                        "21132211130", "21111111330", "21111113300", "21111113000",
                                        "21113111300", "21113211130", "21113021113", "33333003333"};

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

void TPaintForm::CreateToolBox() {
  for (const ToolButtonPlace& place : kToolButtons) {
    auto* button = new QToolButton(ToolPanel);
    button->setObjectName(QString::fromUtf8(place.name));
    button->setGeometry(place.left, place.top, 20, 20);
    button->setAutoRaise(true);
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(QString::fromUtf8(place.hint));
    button->setIcon(QIcon(QStringLiteral(":/tools/%1.png").arg(QString::fromUtf8(place.name))));
    button->setIconSize(QSize(16, 16));
    this->*place.button = button;
    if (place.tool == TPainterType::ptSop) {
      connect(button, &QToolButton::clicked, this, &TPaintForm::SopBtnClick);
      // A right click picks the right colour (the desktop's picker reports no button).
      button->setContextMenuPolicy(Qt::CustomContextMenu);
      connect(button, &QWidget::customContextMenuRequested, this,
              [this] { StartColorPick(TMouseButton::mbRight); });
      continue;
    }
    connect(button, &QToolButton::clicked, this, [this, button] { ToolBtnClick(button); });
    FToolButtons.emplace_back(button, place.tool);
  }

  PenSizeSpiner = new TSpiner(ToolPanel);
  PenSizeSpiner->move(1, 142);
  PenSizeSpiner->SetMaxLength(3);
  PenSizeSpiner->SetMinValue(1);
  PenSizeSpiner->SetMaxValue(99);
  PenSizeSpiner->SetIncrement(5);
  PenSizeSpiner->SetValue(1);
  PenSizeSpiner->SetHint(QString::fromUtf8(kPenSizeHint));
  PenSizeSpiner->OnChange = [this] { PenSizeSpinerChange(); };
}

void TPaintForm::ToolBtnClick(QToolButton* sender) {
  for (const auto& [button, tool] : FToolButtons) {
    if (button != sender) continue;
    try {
      CanvasImage->SetPainter(tool);
    } catch (const std::exception& error) {
      ShowError(this, QString::fromUtf8(error.what()));
    }
    return;
  }
}

// After every choice of a tool: the options that fit it, the text window, the size, the tool
// to return to, and its button pressed.
void TPaintForm::CanvasImagePainterChange() {
  const TPainterType tool = CanvasImage->Painter();
  const bool text = tool == TPainterType::ptChar;

  ShowOptionsOf(tool);

  if (!text) {
    FontBox.reset();  // it stores what it holds
  } else {
    if (!FontBox) {
      FontBox = std::make_unique<TFontBox>(this);
      FontBox->OnTextChange = [this] { UpdateText(); };
    }
    FontBox->show();
  }

  if (!PenSizeSpiner->isHidden()) {
    // The value last, after the new maximum; a change reaches PenSizeSpinerChange.
    PenSizeSpiner->SetHint(QString::fromUtf8(text ? kFontSizeHint : kPenSizeHint));
    PenSizeSpiner->SetIncrement(text ? 1 : 5);
    PenSizeSpiner->SetMaxValue(text ? 999 : 99);
    PenSizeSpiner->SetValue(text ? FFontSize : FPenSize);
  }

  // The drawing tools are remembered as the tool to return to; text, selections, the colour
  // picker and the zoom tool never are.
  if (tool == TPainterType::ptErase || tool == TPainterType::ptPaint || IsDrawingTool(tool)) {
    CanvasImage->LastPainter = tool;
  }

  for (const auto& [button, buttonTool] : FToolButtons) button->setChecked(buttonTool == tool);
  SopBtn->setChecked(false);
}

void TPaintForm::PenSizeSpinerChange() {
  const int value = PenSizeSpiner->Value();
  if (CanvasImage->Painter() != TPainterType::ptChar) {
    CanvasImage->SetPenWidth(static_cast<std::uint8_t>(value));
    FPenSize = value;
  } else {
    UpdateText();
    FFontSize = value;
  }
}

void TPaintForm::UpdateText() {
  if (!FontBox) return;
  const TFontManager& fonts = *FontBox->FontManager;
  QString name = fonts.NameEdit->text();
  // Vertical writing takes the face's "@" variant, where there is one.
  const QString vertical = QStringLiteral("@") + name;
  if (fonts.Tate() && IsFontInstalled(vertical.toStdString())) name = vertical;
  // The underline carries the shadow switch; the canvas draws a shadow for it.
  const FontSpec font{name, PenSizeSpiner->Value(), fonts.Bold(), fonts.Italic(), fonts.Shadow()};
  try {
    CanvasImage->SetText(FontBox->RichEdit->Lines(), font, FontBox->Alignment());
  } catch (const std::exception& error) {
    ShowError(this, QString::fromUtf8(error.what()));
  }
}

}  // namespace quillo
