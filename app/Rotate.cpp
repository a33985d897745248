// The rotate dialog's controls, handlers and settings.

#include "app/Rotate.h"

#include <QKeyEvent>
#include <exception>
#include <string>

#include "app/DialogParts.h"
#include "imaging/NumberUtils.h"
#include "platform/Registry.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/Help.h"
#include "widgets/Image.h"
#include "widgets/Spiner.h"

namespace quillo {

TRotateForm::TRotateForm(QWidget* parent) : QDialog(parent) {
  SetUpSmallDialog(*this, 179, 111);
  Image1 = new TImage(this);
  Image1->setGeometry(16, 16, 119, 23);
  Image1->SetPicture(DialogArt("RotateTitle"));
  Spiner = new TSpiner(this);
  // 0 to 360 in steps of 10; three characters are enough for "360".
  Spiner->SetMinValue(0);
  Spiner->SetMaxValue(360);
  Spiner->SetIncrement(10);
  Spiner->SetMaxLength(3);
  Spiner->move(20, 64);
  OkBtn = MakeDialogButton(this, TButtonType::btOK, 82, 54);
  CancelBtn = MakeDialogButton(this, TButtonType::btCancel, 82, 81);
  OkBtn->OnClick = [this] { OkBtnClick(); };
  CancelBtn->OnClick = [this] { CancelBtnClick(); };
  // Runs last because it sets the value of Spiner, which must exist by then.
  FormCreate();
}

TRotateForm::~TRotateForm() {
  // A dialog destroyed without done still stores its place; closed_ keeps that to one store.
  if (!closed_) FormClose();
}

void TRotateForm::FormCreate() {
  RestorePlace(*this, "RotateFormTop", "RotateFormLeft");
  // 90 is the default passed in case the stored text does not convert.
  Degree = TextToIntDef(ReadRegString(kRegPath, "Degree"), 90);
  Spiner->SetValue(Degree);
  Spiner->SetUpDownCursor(kHandCursor);
}

void TRotateForm::OkBtnClick() {
  // Taken only on OK; after Cancel, Degree keeps the value read in FormCreate.
  Degree = Spiner->Value();
  try {
    WriteRegString(kRegPath, "Degree", std::to_string(Degree));
  } catch (const std::exception& error) {
    // The angle still applies this time; only remembering it failed.
    ShowError(this, QString::fromUtf8(error.what()));
  }
  accept();
}

void TRotateForm::CancelBtnClick() {
  reject();
}

void TRotateForm::FormClose() {
  closed_ = true;
  StorePlace(*this, "RotateFormTop", "RotateFormLeft");
}

void TRotateForm::done(int result) {
  // accept and reject both come through here, so the place is stored however the dialog closes,
  // and only once.
  if (!closed_) FormClose();
  QDialog::done(result);
}

void TRotateForm::keyPressEvent(QKeyEvent* event) {
  // Only a plain F1 opens help; Shift+F1 and other combinations do nothing.
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) ShowHelp(kHelpRotate);
  // Nothing else: QDialog would close on Escape.
}

}  // namespace quillo
