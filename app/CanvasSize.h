#pragma once
// The canvas-size dialog: a width and a height for a new picture or for resizing the present
// one, in pixels or in percent of the size the dialog opened with (each pair follows the other;
// width and height are independent). In resize mode a lamp button chooses whether the picture
// is stretched with the canvas; that choice and the dialog's place are remembered.
//
// OK and Cancel are mouse-only buttons: Enter and Escape close nothing, and F1 is the one key
// the dialog handles (help on a new picture, or on resizing).

#include <QDialog>

namespace quillo {

class TCheckButton;
class TEasyButton;
class TImage;
class TImageGroupBox;
class TSpiner;

class TCanvasSizeForm : public QDialog {
 public:
  explicit TCanvasSizeForm(QWidget* parent = nullptr);
  ~TCanvasSizeForm() override;

  TImage* NewImg = nullptr;
  TImage* ResizeImg = nullptr;
  TCheckButton* StretchCheckBox = nullptr;
  TEasyButton* OkBtn = nullptr;
  TEasyButton* CancelBtn = nullptr;
  TImageGroupBox* ImageGroupBox1 = nullptr;
  TImage* Image1 = nullptr;
  TImage* Image2 = nullptr;
  TImage* Image3 = nullptr;
  TImage* Image4 = nullptr;
  TSpiner* WPixSpiner = nullptr;
  TSpiner* HPixSpiner = nullptr;
  TSpiner* WPerSpiner = nullptr;
  TSpiner* HPerSpiner = nullptr;

  // Set by the caller before showing: the present picture size, and whether the dialog asks
  // for a new picture. After OK, ImageWidth and ImageHeight hold the chosen size (at least 1).
  int ImageWidth = 0;
  int ImageHeight = 0;
  bool NewMode = true;
  bool Updating = false;  // set while SpinerChange writes the other spin boxes

  void FormCreate();
  // Loads the size into the spin boxes and shows the parts of the mode.
  void FormShow();
  void SpinerChange(TSpiner* sender);
  void OkBtnClick();
  void CancelBtnClick();
  void FormClose();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

 private:
  bool shown_ = false;
  bool closed_ = false;
};

}  // namespace quillo
