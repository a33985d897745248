// The tool box's options: the check buttons that set the pen mode, the figures' frame style,
// the floating selection's transparency, the eraser's size and the zoom, only those of the
// current tool shown; and the canvas presses the tool box handles (the zoom tool).

#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <exception>

#include "app/PaintMain.h"
#include "app/Panel.h"
#include "canvas/CanvasImage.h"
#include "platform/qt/Dialogs.h"
#include "widgets/CheckButton.h"
#include "widgets/Spiner.h"

namespace quillo {
namespace {

struct OptionPlace {
  TCheckButton* TPaintForm::*button;
  const char* picture;  // ":/tools/<picture>.png"
  int top;
  const char* hint;
  bool checked;
};

constexpr OptionPlace kOptions[] = {
    {&TPaintForm::MarkerChkBtn, "Marker", 168, "透けるﾍﾟﾝ", false},
    {&TPaintForm::FrameChkBtn, "Frame", 192, "枠だけ", false},
    {&TPaintForm::NormalChkBtn, "Normal", 144, "透けない", true},
    {&TPaintForm::SkeletonChkBtn, "Skeleton", 168, "全体が透ける", false},
    {&TPaintForm::BackColorChkBtn, "BackColor", 192, "背景色が透ける", false},
    {&TPaintForm::Erase1ChkBtn, "Erase1", 144, "ﾐﾆｻｲｽﾞ", true},
    {&TPaintForm::Erase2ChkBtn, "Erase2", 168, "ﾐﾄﾞﾙｻｲｽﾞ", false},
    {&TPaintForm::Erase3ChkBtn, "Erase3", 192, "ﾋﾞｯｸﾞｻｲｽﾞ", false},
    {&TPaintForm::Zoom2ChkBtn, "Zoom2", 144, "2倍", false},
    {&TPaintForm::Zoom6ChkBtn, "Zoom6", 168, "6倍", false},
    {&TPaintForm::Zoom8ChkBtn, "Zoom8", 192, "8倍", false},
};

bool IsFigureTool(TPainterType tool) {
  return tool >= TPainterType::ptSquare;
}

// Makes `chosen` the only checked button of `group`.
void CheckOnly(std::initializer_list<TCheckButton*> group, const TCheckButton* chosen) {
  for (TCheckButton* button : group) button->SetChecked(button == chosen);
}

}  // namespace

void TPaintForm::CreateOptions() {
  for (const OptionPlace& place : kOptions) {
    auto* button = new TCheckButton(ToolPanel);
    button->setObjectName(QString::fromUtf8(place.picture) + QStringLiteral("ChkBtn"));
    button->setGeometry(0, place.top, 40, 21);
    button->SetHint(QString::fromUtf8(place.hint));
    button->SetPicture(QImage(QStringLiteral(":/tools/%1.png").arg(QLatin1String(place.picture))));
    button->SetChecked(place.checked);
    button->hide();
    this->*place.button = button;
  }
  MarkerChkBtn->OnChange = [this] { MarkerChkBtnChange(); };
  FrameChkBtn->OnChange = [this] { FrameChkBtnChange(); };
  for (TCheckButton* button : {NormalChkBtn, SkeletonChkBtn, BackColorChkBtn}) {
    button->OnClick = [this, button] { SukeSukeChkBtnClick(button); };
  }
  for (TCheckButton* button : {Erase1ChkBtn, Erase2ChkBtn, Erase3ChkBtn}) {
    button->OnClick = [this, button] { EraseChkBtnClick(button); };
  }
  for (TCheckButton* button : {Zoom2ChkBtn, Zoom6ChkBtn, Zoom8ChkBtn}) {
    button->OnClick = [this, button] { ZoomChkBtnClick(button); };
  }
}

void TPaintForm::ShowOptionsOf(TPainterType tool) {
  const bool selection = tool == TPainterType::ptFreeSel || tool == TPainterType::ptSelect;
  for (TCheckButton* button : {NormalChkBtn, SkeletonChkBtn, BackColorChkBtn}) {
    button->setVisible(selection);
  }
  for (TCheckButton* button : {Erase1ChkBtn, Erase2ChkBtn, Erase3ChkBtn}) {
    button->setVisible(tool == TPainterType::ptErase);
  }
  for (TCheckButton* button : {Zoom2ChkBtn, Zoom6ChkBtn, Zoom8ChkBtn}) {
    button->setVisible(tool == TPainterType::ptZoom);
  }
  PenSizeSpiner->setVisible(tool == TPainterType::ptChar || IsDrawingTool(tool));
  MarkerChkBtn->setVisible(IsDrawingTool(tool));
  FrameChkBtn->setVisible(IsFigureTool(tool));
}

void TPaintForm::MarkerChkBtnChange() {
  CanvasImage->SetPenMode(MarkerChkBtn->Checked() ? PenMode::pmMask : PenMode::pmCopy);
}

void TPaintForm::FrameChkBtnChange() {
  CanvasImage->SetFrameStyle(FrameChkBtn->Checked() ? BrushStyle::bsClear : BrushStyle::bsSolid);
}

// The button has turned its check over before it reports the click: a click on the checked
// one unchecked it, and it is checked again here.
void TPaintForm::SukeSukeChkBtnClick(TCheckButton* sender) {
  CheckOnly({NormalChkBtn, SkeletonChkBtn, BackColorChkBtn}, sender);
  try {
    if (sender == BackColorChkBtn) {
      // Only one of the two see-through ways at a time.
      if (CanvasImage->Translucent) CanvasImage->SetTranslucent(false);
    } else {
      CanvasImage->SetTranslucent(sender == SkeletonChkBtn);
    }
    CanvasImage->SetBackTransparent(sender == BackColorChkBtn);
  } catch (const std::exception& error) {
    ShowError(this, QString::fromUtf8(error.what()));
  }
}

void TPaintForm::EraseChkBtnClick(TCheckButton* sender) {
  CheckOnly({Erase1ChkBtn, Erase2ChkBtn, Erase3ChkBtn}, sender);
  CanvasImage->SetEraseSize(sender == Erase1ChkBtn ? 4 : sender == Erase2ChkBtn ? 8 : 16);
}

// The zoom change unchecks the three buttons and returns the canvas to its last drawing tool;
// the clicked one is then checked.
void TPaintForm::ZoomChkBtnClick(TCheckButton* sender) {
  try {
    ZoomTo(sender == Zoom2ChkBtn ? 2 : sender == Zoom6ChkBtn ? 6 : 8);
  } catch (const std::exception& error) {
    ShowError(this, QString::fromUtf8(error.what()));
  }
  sender->SetChecked(true);
}

void TPaintForm::CanvasImageMouseDown(TMouseButton, int x, int y) {
  RepaintTrueSize();
  if (focusWidget() != CanvasPanel) FocusCanvas();
  if (CanvasImage->Painter() != TPainterType::ptZoom) return;
  if (CanvasImage->ZoomSize() != 1) {
    ZoomTo(1);
    return;
  }
  // Zoom 4 with the pressed point near the middle of the view (as far as the scroll range
  // allows).
  const QSize client = ScrollBox->viewport()->size();
  const int left = (x - client.width() / 8) * 4;
  const int top = (y - client.height() / 8) * 4;
  CanvasImage->SetZoomSize(4);
  ScrollBox->horizontalScrollBar()->setValue(left);
  ScrollBox->verticalScrollBar()->setValue(top);
}

void TPaintForm::CanvasImageMouseMove(int x, int y) {
  RepaintTrueSize();
  ShowPointer(x, y);
}

}  // namespace quillo
