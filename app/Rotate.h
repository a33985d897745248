#pragma once
// The rotate dialog: asks for an angle in degrees, 0 to 360. The angle chosen with OK is
// remembered for the next time; the dialog's place is remembered however it closes.
//
// OK and Cancel are mouse-only buttons: Enter and Escape close nothing, and F1 is the one key
// the dialog handles (help on rotating).

#include <QDialog>

namespace quillo {

class TEasyButton;
class TImage;
class TSpiner;

class TRotateForm : public QDialog {
 public:
  explicit TRotateForm(QWidget* parent = nullptr);
  ~TRotateForm() override;

  TImage* Image1 = nullptr;
  TSpiner* Spiner = nullptr;
  TEasyButton* OkBtn = nullptr;
  TEasyButton* CancelBtn = nullptr;

  int Degree = 90;  // the angle, read by the caller after OK

  void FormCreate();
  void OkBtnClick();
  void CancelBtnClick();
  void FormClose();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

 private:
  bool closed_ = false;
};

}  // namespace quillo
