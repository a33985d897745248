#pragma once
// The print window: prints the whole picture once, on one page, at a size and place the user
// chooses in millimetres, on a printer chosen from the list. A miniature of the sheet shows the
// plan; the picture can be dragged in it. The print width, the two distances and the window's
// place are remembered.
//
// The handlers are thin: the working values and their arithmetic live in TPageSetup, the
// printers behind platform/qt/Printers.h.

#include <QDialog>
#include <QImage>
#include <functional>

#include "platform/qt/Help.h"
#include "printing/PageSetup.h"

namespace quillo {

class TColorComboBox;
class TCheckButton;
class TEasyButton;
class TImage;
class TImageButton;
class TImageGroupBox;
class TPrintPreviewBox;
class TSpiner;
class Printers;

class TPageSetForm : public QDialog {
 public:
  // `picture` is the document; `documentName` the canvas's caption (a path, or "Picture1").
  TPageSetForm(QWidget* parent, const QImage& picture, const QString& documentName);
  ~TPageSetForm() override;

  // Controls, owned through Qt's parent chain.
  TImage* Image1 = nullptr;
  TImage* Image2 = nullptr;
  TColorComboBox* PrintersComboBox = nullptr;
  TEasyButton* PrintBtn = nullptr;
  TEasyButton* PropertiesBtn = nullptr;
  TEasyButton* CancelBtn = nullptr;
  TImageGroupBox* ImageGroupBox1 = nullptr;
  TSpiner* WidthSpiner = nullptr;
  TSpiner* HeightSpiner = nullptr;
  TImageButton* WFitBtn = nullptr;
  TImageButton* HFitBtn = nullptr;
  TImage* Image3 = nullptr;
  TImage* Image4 = nullptr;
  TImageGroupBox* ImageGroupBox2 = nullptr;
  TSpiner* LeftBlankSpiner = nullptr;
  TSpiner* TopBlankSpiner = nullptr;
  TImageButton* LeftBtn = nullptr;
  TImageButton* TopBtn = nullptr;
  TImageButton* ButtomBtn = nullptr;
  TImageButton* RightBtn = nullptr;
  TImage* Image5 = nullptr;
  TImage* Image6 = nullptr;
  TImageGroupBox* PreviewGroupBox = nullptr;
  TPrintPreviewBox* PrintPreviewBox = nullptr;
  TCheckButton* PortraitChkBtn = nullptr;
  TCheckButton* LandscapeChkBtn = nullptr;

  // The working values: scales, natural size, print scale, the spin boxes' millimetres.
  TPageSetup Setup;
  // Set while the window itself writes the spin boxes.
  bool Updating = false;

  // F1: shows the help topic of this window (18), in the program's help window unless the
  // owner says otherwise.
  std::function<void(int topic)> OnHelp = ShowHelp;

  void FormCreate();
  // Lays the picture out on the current printer's sheet.
  void FormShow();
  void ImageSizeChange(QObject* sender);
  void BlankSizeChange(QObject* sender);
  void PrintPreviewBoxImageMoved();
  void OrientationButtonClick(TCheckButton* sender);
  void PrintersComboBoxChange();
  void PropertiesBtnClick();
  void PrintBtnClick();
  void CancelBtnClick();
  // Closes the printer list's drop-down; every press on the window comes here, and the main
  // window calls it when the program loses the focus.
  void PageSetMouseDown();
  void FormClose();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void done(int result) override;

 private:
  void CreateControls();
  void ConnectControls();
  void ShowSetup();
  void FillPrinters();
  QString JobTitle() const;

  QImage picture_;
  QString documentName_;
  Printers& printers_;
  bool shown_ = false;
  bool closed_ = false;
};

}  // namespace quillo
