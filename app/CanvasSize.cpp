// The canvas-size dialog's controls, handlers and settings.

#include "app/CanvasSize.h"

#include <QKeyEvent>
#include <algorithm>
#include <exception>

#include "app/DialogParts.h"
#include "imaging/NumberUtils.h"
#include "platform/Registry.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/Help.h"
#include "widgets/CheckButton.h"
#include "widgets/Image.h"
#include "widgets/ImageBox.h"
#include "widgets/Spiner.h"

namespace quillo {
namespace {

// The same range serves pixels and percents: 0 to 9999, four digits typed, steps of 10.
TSpiner* MakeSizeSpiner(QWidget* parent, int left, int top) {
  auto* spiner = new TSpiner(parent);
  spiner->SetMinValue(0);
  spiner->SetMaxValue(9999);
  spiner->SetIncrement(10);
  spiner->SetMaxLength(4);
  spiner->move(left, top);
  return spiner;
}

// The label takes its size from the picture, so a missing resource gives a null image and a 0 x 0
// label.
TImage* MakeLabel(QWidget* parent, const char* art, int left, int top) {
  const QImage picture = DialogArt(art);
  auto* label = new TImage(parent);
  label->setGeometry(left, top, picture.width(), picture.height());
  label->SetPicture(picture);
  return label;
}

}  // namespace

TCanvasSizeForm::TCanvasSizeForm(QWidget* parent) : QDialog(parent) {
  SetUpSmallDialog(*this, 314, 162);
  NewImg = MakeLabel(this, "NewTitle", 20, 16);
  ResizeImg = MakeLabel(this, "ResizeTitle", 16, 16);
  // Over the new picture's title, which it hides in resize mode.
  ResizeImg->setAutoFillBackground(true);

  StretchCheckBox = new TCheckButton(this);
  StretchCheckBox->setGeometry(212, 124, 93, 21);
  StretchCheckBox->SetHint(QStringLiteral("画像も一緒に変更"));
  StretchCheckBox->SetColor(TColorType::ctGreen);
  StretchCheckBox->SetStyle(TBodyStyle::bsB);
  StretchCheckBox->SetPicture(DialogArt("Stretch"));
  OkBtn = MakeDialogButton(this, TButtonType::btOK, 216, 15);
  CancelBtn = MakeDialogButton(this, TButtonType::btCancel, 216, 45);

  ImageGroupBox1 = new TImageGroupBox(this);
  ImageGroupBox1->setGeometry(16, 48, 181, 97);
  ImageGroupBox1->SetBorderColor(clWhite);
  ImageGroupBox1->SetBorderWidth(1);
  ImageGroupBox1->SetInsideColor(clBlack);
  ImageGroupBox1->SetFrameType(TFrameType::ftRectangle);
  // WIDTH and HEIGHT over the columns, PIXELS and % after the rows.
  Image1 = MakeLabel(ImageGroupBox1, "WidthLabel", 17, 23);
  Image2 = MakeLabel(ImageGroupBox1, "HeightLabel", 77, 23);
  Image3 = MakeLabel(ImageGroupBox1, "PixelsLabel", 128, 43);
  Image4 = MakeLabel(ImageGroupBox1, "PercentLabel", 128, 71);
  WPixSpiner = MakeSizeSpiner(ImageGroupBox1, 16, 36);
  HPixSpiner = MakeSizeSpiner(ImageGroupBox1, 76, 36);
  WPerSpiner = MakeSizeSpiner(ImageGroupBox1, 16, 64);
  HPerSpiner = MakeSizeSpiner(ImageGroupBox1, 76, 64);

  // Each lambda captures its own spin box, so SpinerChange can tell which one changed.
  for (TSpiner* spiner : {WPixSpiner, HPixSpiner, WPerSpiner, HPerSpiner}) {
    spiner->OnChange = [this, spiner] { SpinerChange(spiner); };
  }
  OkBtn->OnClick = [this] { OkBtnClick(); };
  CancelBtn->OnClick = [this] { CancelBtnClick(); };
  // FormCreate runs last because it sets the lamp's state and the cursors of controls made above.
  FormCreate();
}

// A dialog destroyed without passing through done still stores its place; closed_ keeps it from
// being stored twice.
TCanvasSizeForm::~TCanvasSizeForm() {
  if (!closed_) FormClose();
}

void TCanvasSizeForm::FormCreate() {
  Updating = false;
  RestorePlace(*this, "CvsSizeFormTop", "CvsSizeFormLeft");
  // Only the text "1" checks the lamp; a missing or other value leaves it off.
  StretchCheckBox->SetChecked(ReadRegString(kRegPath, "Stretch") == "1");
  StretchCheckBox->SetCursor(kHandCursor);
  for (TSpiner* spiner : {WPixSpiner, HPixSpiner, WPerSpiner, HPerSpiner}) {
    spiner->SetUpDownCursor(kHandCursor);
  }
}

// Run at the first show, not in the constructor, so ImageWidth, ImageHeight and NewMode set after
// construction take effect.
void TCanvasSizeForm::FormShow() {
  WPixSpiner->SetValue(ImageWidth);
  HPixSpiner->SetValue(ImageHeight);
  ResizeImg->setVisible(!NewMode);
  StretchCheckBox->setVisible(!NewMode);
}

// Percentages always refer to the size the dialog opened with, never to the last typed pixel
// value; the spin boxes clamp what results to 0 ... 9999.
void TCanvasSizeForm::SpinerChange(TSpiner* sender) {
  // SetValue on the paired spin box may raise its OnChange; the flag keeps that second call from
  // writing back.
  if (Updating) return;
  Updating = true;
  const auto percentOf = [](int size, int percent) {
    return RoundHalfAway(size * (percent / 100.0L));
  };
  // A picture has at least 1 pixel each way; a size of 0 would only come from a caller's slip.
  const auto percentFrom = [](int pixels, int size) {
    return RoundHalfAway(pixels / static_cast<long double>(std::max(size, 1)) * 100);
  };
  // For example, with ImageWidth 640, 50 percent gives 320 pixels, and 100 pixels typed gives 100
  // / 640 x 100 = 15.625, rounded to 16 percent.
  if (sender == WPerSpiner) WPixSpiner->SetValue(percentOf(ImageWidth, WPerSpiner->Value()));
  if (sender == HPerSpiner) HPixSpiner->SetValue(percentOf(ImageHeight, HPerSpiner->Value()));
  if (sender == WPixSpiner) WPerSpiner->SetValue(percentFrom(WPixSpiner->Value(), ImageWidth));
  if (sender == HPixSpiner) HPerSpiner->SetValue(percentFrom(HPixSpiner->Value(), ImageHeight));
  Updating = false;
}

void TCanvasSizeForm::OkBtnClick() {
  // A width or height of 0 typed in becomes 1.
  ImageWidth = std::max(1, WPixSpiner->Value());
  ImageHeight = std::max(1, HPixSpiner->Value());
  // A failed settings write is reported but does not stop the dialog from accepting.
  try {
    WriteRegString(kRegPath, "Stretch", StretchCheckBox->Checked() ? "1" : "0");
  } catch (const std::exception& error) {
    ShowError(this, QString::fromUtf8(error.what()));
  }
  accept();
}

void TCanvasSizeForm::CancelBtnClick() {
  reject();
}

void TCanvasSizeForm::FormClose() {
  closed_ = true;
  StorePlace(*this, "CvsSizeFormTop", "CvsSizeFormLeft");
}

// Both accept and reject end here, so the place is stored on OK, on Cancel and on the desktop's
// close command.
void TCanvasSizeForm::done(int result) {
  if (!closed_) FormClose();
  QDialog::done(result);
}

void TCanvasSizeForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // FormShow runs only on the first show, so showing the dialog again keeps the values the user
  // left in it.
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TCanvasSizeForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
    // The lamp is visible only in resize mode (FormShow hides it for a new picture), so it selects
    // the help topic.
    ShowHelp(StretchCheckBox->isVisible() ? kHelpResizeCanvas : kHelpNewCanvas);
  }
  // Nothing else: QDialog would close on Escape.
}

}  // namespace quillo
