// The print window's controls, its handlers and its settings.

#include "printing/PageSet.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <exception>
#include <string>

#include "imaging/NumberUtils.h"
#include "platform/Registry.h"
#include "platform/qt/ApplicationTitle.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/HourglassCursor.h"
#include "platform/qt/Printers.h"
#include "platform/qt/WindowPlace.h"
#include "printing/PrintPreviewBox.h"
#include "widgets/CheckButton.h"
#include "widgets/ColorBoxs.h"
#include "widgets/Image.h"
#include "widgets/ImageBox.h"
#include "widgets/ImageButton.h"
#include "widgets/Spiner.h"

namespace quillo {
namespace {

// Passed to OnHelp when F1 is pressed with no modifier.
constexpr int kHelpTopic = 18;

int StoredInt(const char* name) {
  // Settings are stored as text under kRegPath; FormCreate reads the window place and the three
  // print values through this.
  return TextToInt(ReadRegString(kRegPath, name));
}

template <class W>
W* Place(W* control, int left, int top, int width, int height) {
  // Returning the control lets creation and placement fit in one expression.
  control->setGeometry(left, top, width, height);
  return control;
}

TSpiner* MakeSpiner(QWidget* parent, int left, int top, int minimum) {
  // Every spin box is 45 by 23, has a maximum of 9999 and four digits, and steps by 10. Only the
  // minimum differs: 1 for the sizes and -999 for the distances.
  auto* spiner = Place(new TSpiner(parent), left, top, 45, 23);
  spiner->SetMinValue(minimum);
  spiner->SetMaxValue(9999);
  spiner->SetIncrement(10);
  spiner->SetMaxLength(4);
  spiner->SetUpDownCursor(kHandCursor);
  return spiner;
}

// The window's pictures, drawn by scripts/make-print-art.
QImage Art(const char* name) {
  // Pictures come from the Qt resources under :/print/, by name, without the extension.
  return QImage(QStringLiteral(":/print/%1.png").arg(QLatin1String(name)));
}

// A fit or edge button: its picture looks pressed while the left button holds it, and up again
// once the click is done.
TImageButton* MakeEdgeButton(QWidget* parent, int left, int top, const char* art,
                             const char* hint) {
  auto* button = Place(new TImageButton(parent), left, top, 18, 16);
  button->SetStyle(TImgBtnStyle::isClickDown);
  // The art name takes "Up" or "Down", so "WFit" loads WFitUp and WFitDown.
  button->SetPicUp(Art((std::string(art) + "Up").c_str()));
  button->SetPicDown(Art((std::string(art) + "Down").c_str()));
  button->SetHint(QString::fromUtf8(hint));
  button->SetCursor(kHandCursor);
  return button;
}

// A label picture, its right edge `right`, its middle on row `middle`.
TImage* MakeLabel(QWidget* parent, const char* art, int right, int middle) {
  const QImage picture = Art(art);
  // A 40 by 10 picture with right 58 and middle 31 goes at left 18, top 26.
  auto* label = Place(new TImage(parent), right - picture.width(), middle - picture.height() / 2,
                      picture.width(), picture.height());
  label->SetPicture(picture);
  return label;
}

TImageGroupBox* MakeGroup(QWidget* parent, int left, int top, int width, int height,
                          const char* title) {
  auto* group = Place(new TImageGroupBox(parent), left, top, width, height);
  group->SetPicture(Art(title));
  group->SetBorderColor(clWhite);
  group->SetBorderWidth(1);
  group->SetInsideColor(clBlack);
  group->SetFrameType(TFrameType::ftRectangle);
  return group;
}

TEasyButton* MakeButton(QWidget* parent, int top, const char* caption) {
  // These buttons share one column at x 316, each 82 by 17; only the top differs.
  auto* button = Place(new TEasyButton(parent), 316, top, 82, 17);
  button->SetButtonType(TButtonType::btNon);
  button->SetCaption(QString::fromUtf8(caption));
  button->SetCursor(kHandCursor);
  return button;
}

}  // namespace

TPageSetForm::TPageSetForm(QWidget* parent, const QImage& picture, const QString& documentName)
    : QDialog(parent, Qt::Tool),
      picture_(picture),
      documentName_(documentName),
      printers_(CurrentPrinters()) {
  // The controls must exist before ConnectControls hooks their handlers, and FormCreate then fills
  // and restores them.
  CreateControls();
  ConnectControls();
  FormCreate();
}

TPageSetForm::~TPageSetForm() {
  // closed_ keeps the settings from being written twice when done() has already run FormClose.
  if (!closed_) FormClose();
}

void TPageSetForm::CreateControls() {
  setWindowTitle(ApplicationTitle());
  setFixedSize(413, 318);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, Qt::black);
  colours.setColor(QPalette::WindowText, Qt::white);
  setPalette(colours);
  setAutoFillBackground(true);

  Image1 = Place(new TImage(this), 20, 16, 114, 23);
  Image1->SetPicture(Art("Title"));
  Image2 = Place(new TImage(this), 32, 53, 47, 10);
  Image2->SetPicture(Art("Printer"));
  PrintersComboBox = Place(new TColorComboBox(this), 88, 48, 197, 21);
  PrintersComboBox->SetStyle(TBoxStyle::sRound);
  PrintersComboBox->SetInsideColor(clWhite);
  PrintersComboBox->SetFrameColor(RGB(50, 119, 255));
  PrintersComboBox->SetButtonColor(RGB(0, 0, 150));
  PrintersComboBox->SetDownColor(RGB(200, 221, 255));
  PrintersComboBox->SetDropDownCount(8);
  PrintersComboBox->SetDownCursor(kHandCursor);
  // The window's white text would vanish on the list's white inside.
  QPalette listColours = PrintersComboBox->palette();
  listColours.setColor(QPalette::WindowText, Qt::black);
  listColours.setColor(QPalette::Text, Qt::black);
  PrintersComboBox->setPalette(listColours);

  PrintBtn = MakeButton(this, 8, "Print Out");
  PropertiesBtn = MakeButton(this, 32, "Properties...");
  PrintBtn->SetColor(RGB(0, 66, 132));
  PropertiesBtn->SetColor(RGB(0, 96, 0));
  PrintBtn->SetPicture(Art("PrintFace"));
  PropertiesBtn->SetPicture(Art("PropertiesFace"));
  CancelBtn = MakeButton(this, 56, "");
  // The cancel button has no caption; it differs from the other two by its btCancel type.
  CancelBtn->SetButtonType(TButtonType::btCancel);

  // The labels end 6 pixels left of their spin boxes, level with the digits.
  ImageGroupBox1 = MakeGroup(this, 16, 84, 135, 105, "SizeTitle");
  WidthSpiner = MakeSpiner(ImageGroupBox1, 64, 20, 1);
  WidthSpiner->SetCursor(crAppStart);
  HeightSpiner = MakeSpiner(ImageGroupBox1, 64, 48, 1);
  WFitBtn = MakeEdgeButton(ImageGroupBox1, 36, 80, "WFit", "横ﾌｨｯﾄ");
  HFitBtn = MakeEdgeButton(ImageGroupBox1, 76, 80, "HFit", "縦ﾌｨｯﾄ");
  Image3 = MakeLabel(ImageGroupBox1, "Width", 58, 31);
  Image4 = MakeLabel(ImageGroupBox1, "Height", 58, 59);

  ImageGroupBox2 = MakeGroup(this, 16, 202, 135, 105, "PlaceTitle");
  LeftBlankSpiner = MakeSpiner(ImageGroupBox2, 64, 20, -999);
  TopBlankSpiner = MakeSpiner(ImageGroupBox2, 64, 48, -999);
  LeftBtn = MakeEdgeButton(ImageGroupBox2, 16, 80, "Left", "左詰め");
  TopBtn = MakeEdgeButton(ImageGroupBox2, 44, 80, "Top", "上詰め");
  ButtomBtn = MakeEdgeButton(ImageGroupBox2, 72, 80, "Bottom", "下詰め");
  RightBtn = MakeEdgeButton(ImageGroupBox2, 100, 80, "Right", "右詰め");
  Image5 = MakeLabel(ImageGroupBox2, "LeftLabel", 58, 31);
  Image6 = MakeLabel(ImageGroupBox2, "TopLabel", 58, 59);

  PreviewGroupBox = MakeGroup(this, 164, 84, 227, 200, "PreviewTitle");
  // The preview box gets no geometry here; FormShow sizes and places it from the current sheet.
  PrintPreviewBox = new TPrintPreviewBox(PreviewGroupBox);

  PortraitChkBtn = Place(new TCheckButton(this), 180, 288, 89, 21);
  LandscapeChkBtn = Place(new TCheckButton(this), 288, 288, 89, 21);
  for (TCheckButton* button : {PortraitChkBtn, LandscapeChkBtn}) {
    button->SetColor(TColorType::ctGreen);
    button->SetStyle(TBodyStyle::bsB);
    button->SetCursor(kHandCursor);
  }
  PortraitChkBtn->SetHint(QStringLiteral("縦"));
  LandscapeChkBtn->SetHint(QStringLiteral("横"));
  PortraitChkBtn->SetPicture(Art("Portrait"));
  LandscapeChkBtn->SetPicture(Art("Landscape"));
}

void TPageSetForm::ConnectControls() {
  for (TSpiner* spiner : {WidthSpiner, HeightSpiner}) {
    // Each handler passes its own control, so ImageSizeChange can tell which one changed.
    spiner->OnChange = [this, spiner] { ImageSizeChange(spiner); };
  }
  for (TSpiner* spiner : {LeftBlankSpiner, TopBlankSpiner}) {
    spiner->OnChange = [this, spiner] { BlankSizeChange(spiner); };
  }
  // The fit buttons go through the same handler as the size spin boxes, told apart by sender.
  WFitBtn->OnClick = [this] { ImageSizeChange(WFitBtn); };
  HFitBtn->OnClick = [this] { ImageSizeChange(HFitBtn); };
  for (TImageButton* button : {LeftBtn, TopBtn, ButtomBtn, RightBtn}) {
    button->OnClick = [this, button] { BlankSizeChange(button); };
  }
  PrintPreviewBox->OnImageMoved = [this] { PrintPreviewBoxImageMoved(); };
  PortraitChkBtn->OnClick = [this] { OrientationButtonClick(PortraitChkBtn); };
  LandscapeChkBtn->OnClick = [this] { OrientationButtonClick(LandscapeChkBtn); };
  PrintersComboBox->OnChange = [this] { PrintersComboBoxChange(); };
  PrintBtn->OnClick = [this] { PrintBtnClick(); };
  PropertiesBtn->OnClick = [this] { PropertiesBtnClick(); };
  CancelBtn->OnClick = [this] { CancelBtnClick(); };

  // A press anywhere but on the printer list closes its drop-down.
  const auto closeList = [this](TMouseButton, TShiftState, int, int) { PageSetMouseDown(); };
  for (TControl* control : std::initializer_list<TControl*>{
           PrintBtn, PropertiesBtn, CancelBtn, ImageGroupBox1, ImageGroupBox2, PreviewGroupBox,
           WidthSpiner, HeightSpiner, LeftBlankSpiner, TopBlankSpiner, WFitBtn, HFitBtn, LeftBtn,
           TopBtn, ButtomBtn, RightBtn, PortraitChkBtn, LandscapeChkBtn}) {
    // Every listed control shares the same handler, so a press on any of them closes an open
    // printer list.
    control->OnMouseDown = closeList;
  }
  PrintPreviewBox->OnMouseDown = closeList;
  // The fit and edge buttons act on a click and then stand up again; held, they look pressed.
  for (TImageButton* button : {WFitBtn, HFitBtn, LeftBtn, TopBtn, ButtomBtn, RightBtn}) {
    // These buttons replace the shared handler. They still close the list, show themselves down
    // only for the left button, and stand up on any release.
    button->OnMouseDown = [this, button](TMouseButton pressed, TShiftState, int, int) {
      PageSetMouseDown();
      if (pressed == TMouseButton::mbLeft) button->SetDown(true);
    };
    button->OnMouseUp = [button](TMouseButton, TShiftState, int, int) { button->SetDown(false); };
  }
}

void TPageSetForm::FormCreate() {
  Updating = false;
  FillPrinters();
  // The stored left and top, with the frame's current size, go to RestoredPlace; the window moves
  // only when it returns a place.
  if (const std::optional<QPoint> place =
          RestoredPlace(QRect(StoredInt("PageSetFormLeft"), StoredInt("PageSetFormTop"),
                              frameGeometry().width(), frameGeometry().height()))) {
    move(*place);
  }
  PrintPreviewBox->SetPicture(picture_);
  // Setup.Layout runs only in FormShow, on the first show, so this ShowSetup shows the restored
  // values before any sheet is known.
  Setup.Restore(StoredInt("PrintImageWidth"), StoredInt("PrintLeftBlank"),
                StoredInt("PrintTopBlank"));
  ShowSetup();
}

// A current queue deleted since it was chosen is not in the list; its name still shows, and
// printing on it says that it is gone.
void TPageSetForm::FillPrinters() {
  PrintersComboBox->SetItems(printers_.Names());
  const int current = printers_.CurrentIndex();
  PrintersComboBox->SetDefIndex(current);
  // With no current index, the box shows the queue's name as text although no list item matches
  // it.
  PrintersComboBox->SetText(current >= 0 ? PrintersComboBox->Items().value(current)
                                         : printers_.CurrentQueue());
}

void TPageSetForm::FormShow() {
  // Every relayout starts from the printer's current sheet; the orientation, printer and
  // properties handlers all end here.
  const PrinterSheet sheet = printers_.Sheet();
  PreviewGroupBox->SetCaption(sheet.paperName + QLatin1Char(' '));
  PortraitChkBtn->SetChecked(!sheet.landscape);
  LandscapeChkBtn->SetChecked(sheet.landscape);
  // The sheet goes in as paper width, paper height, printable left, top, width and height, with
  // the picture's and the group box's sizes.
  Setup.Layout({sheet.paperWidth, sheet.paperHeight, sheet.left, sheet.top, sheet.printableWidth,
                sheet.printableHeight},
               sheet.dpi, picture_.width(), picture_.height(), PreviewGroupBox->width(),
               PreviewGroupBox->height());
  const PlaceRect& box = Setup.Preview.box;
  const PlaceRect& area = Setup.Preview.area;
  // The box is placed in the group box's pixels; the printable area is in the box's own pixels.
  PrintPreviewBox->setGeometry(box.left, box.top, box.width, box.height);
  PrintPreviewBox->SetPrintableArea(area.left, area.top, area.width, area.height);
  ShowSetup();
}

// Shows the working values: the spin boxes (without their change handlers) and the picture's
// place in the preview.
void TPageSetForm::ShowSetup() {
  // Any OnChange that SetValue sets off sees Updating and returns, so showing values never feeds
  // them back into Setup.
  Updating = true;
  WidthSpiner->SetValue(Setup.Width);
  HeightSpiner->SetValue(Setup.Height);
  LeftBlankSpiner->SetValue(Setup.LeftBlank);
  TopBlankSpiner->SetValue(Setup.TopBlank);
  Updating = false;
  const PlaceRect& place = Setup.ImagePlace;
  PrintPreviewBox->SetImagePlace(place.left, place.top, place.width, place.height);
}

void TPageSetForm::ImageSizeChange(QObject* sender) {
  if (Updating) return;
  // At most one branch matches the sender; ShowSetup then shows all four values Setup now holds,
  // not only the one that changed.
  if (sender == WidthSpiner) Setup.SetWidth(WidthSpiner->Value());
  if (sender == HeightSpiner) Setup.SetHeight(HeightSpiner->Value());
  if (sender == WFitBtn) Setup.FitWidth();
  if (sender == HFitBtn) Setup.FitHeight();
  ShowSetup();
}

void TPageSetForm::BlankSizeChange(QObject* sender) {
  if (Updating) return;
  if (sender == LeftBlankSpiner) Setup.SetLeftBlank(LeftBlankSpiner->Value());
  if (sender == TopBlankSpiner) Setup.SetTopBlank(TopBlankSpiner->Value());
  // Each edge button maps to its own Setup call; ButtomBtn goes to ToBottom.
  if (sender == LeftBtn) Setup.ToLeft();
  if (sender == TopBtn) Setup.ToTop();
  if (sender == RightBtn) Setup.ToRight();
  if (sender == ButtomBtn) Setup.ToBottom();
  ShowSetup();
}

void TPageSetForm::PrintPreviewBoxImageMoved() {
  // Only the moved picture's left and top are passed on; its size stays as Setup has it.
  const TImagePlace& place = PrintPreviewBox->ImagePlace();
  Setup.Moved(place.left, place.top);
  ShowSetup();
}

void TPageSetForm::OrientationButtonClick(TCheckButton* sender) {
  // The clicked button is always checked and the other cleared, even when the clicked one was
  // checked already; FormShow then lays out the reoriented sheet.
  PortraitChkBtn->SetChecked(sender == PortraitChkBtn);
  LandscapeChkBtn->SetChecked(sender == LandscapeChkBtn);
  printers_.SetLandscape(sender == LandscapeChkBtn);
  FormShow();
}

void TPageSetForm::PrintersComboBoxChange() {
  const int chosen = PrintersComboBox->SelIndex();
  // Choosing the printer already current does nothing.
  if (chosen == printers_.CurrentIndex()) return;
  if (!printers_.Choose(chosen)) {
    // Gone since the list was read: say so, show the list as it is now, stay on the printer.
    ShowError(this, QStringLiteral("The printer \"%1\" is no longer there.")
                        .arg(PrintersComboBox->Items().value(chosen)));
    // Refilling puts the list and text back to the printers now present and the current queue.
    FillPrinters();
  }
  // Runs whether or not Choose succeeded, so the sheet shown matches the printer now current.
  FormShow();
}

void TPageSetForm::PropertiesBtnClick() {
  const bool confirmed = printers_.EditProperties(this);
  // The parent is repainted whatever the answer, and the form lays out again only when the
  // properties were confirmed.
  if (parentWidget() != nullptr) parentWidget()->update();
  if (confirmed) {
    update();
    FormShow();
  }
}

// The file-name part of the document's name ("Picture1", "cat.bmp").
QString TPageSetForm::JobTitle() const {
  return QFileInfo(documentName_).fileName();
}

void TPageSetForm::PrintBtnClick() {
  const PlaceRect target = Setup.Target();
  // The file name stays empty unless the current entry writes to a file.
  PrintJob job{JobTitle(), picture_, target.left, target.top, target.width, target.height, {}};
  if (printers_.IsFileEntry()) {
    FileDialogRequest request;
    request.filter = QStringLiteral("PDF (*.pdf)|*.pdf");
    // A document named "cat.bmp" suggests "cat.pdf".
    request.fileName = QFileInfo(job.title).completeBaseName() + QStringLiteral(".pdf");
    request.defaultExtension = QStringLiteral("pdf");
    const auto answer = CurrentDialogs().SaveFileName(this, request);
    // Cancelling the save dialog leaves the window open and prints nothing.
    if (!answer) return;
    job.fileName = answer->fileName;
  }
  PrintResult result;
  {
    // The hourglass lasts only for the print call, so it is gone before any error dialog.
    HourglassCursor hourglass;
    result = printers_.Print(job);
  }
  if (!result.ok) {
    // The message names the chosen file for the file entry and the queue otherwise.
    const QString printer = printers_.IsFileEntry() ? job.fileName : printers_.CurrentQueue();
    ShowError(this, QStringLiteral("Could not print on \"%1\":\n%2").arg(printer, result.reason));
    return;
  }
  // accept goes through done(), which saves the settings before closing.
  accept();
}

void TPageSetForm::CancelBtnClick() {
  reject();
}

void TPageSetForm::PageSetMouseDown() {
  if (PrintersComboBox->Dropped()) PrintersComboBox->SetDropped(false);
}

void TPageSetForm::FormClose() {
  closed_ = true;
  const auto text = [](int value) { return std::to_string(value); };
  try {
    // The spin boxes' shown values are saved, not Setup's exact ones, with the window's position
    // under its top and left keys.
    RegValues values = PlaceValues("PageSetFormTop", "PageSetFormLeft", pos());
    values.insert(values.end(), {{"PrintImageWidth", text(WidthSpiner->Value())},
                                 {"PrintTopBlank", text(TopBlankSpiner->Value())},
                                 {"PrintLeftBlank", text(LeftBlankSpiner->Value())}});
    WriteRegValues(kRegPath, values);
  } catch (const std::exception& error) {
    // A write failure is shown here rather than thrown out of done() or the destructor.
    ShowError(this, QString::fromUtf8(error.what()));
  }
}

void TPageSetForm::done(int result) {
  // accept and reject both pass through here, so the settings are saved however the window closes.
  if (!closed_) FormClose();
  QDialog::done(result);
}

void TPageSetForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first show lays out the form, once the group box has its size; later shows keep the
  // working values.
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TPageSetForm::keyPressEvent(QKeyEvent* event) {
  // Plain F1 is taken for help and not passed on to QDialog.
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
    if (OnHelp) OnHelp(kHelpTopic);
    return;
  }
  QDialog::keyPressEvent(event);
}

void TPageSetForm::mousePressEvent(QMouseEvent* event) {
  // A press on the window's own background also closes the printer list.
  PageSetMouseDown();
  QDialog::mousePressEvent(event);
}

}  // namespace quillo
