#include "pictures/PicsOpenDialog.h"

#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>
#include <exception>
#include <new>

#include "imaging/NumberUtils.h"
#include "pictures/PictureFile.h"
#include "platform/Registry.h"
#include "platform/qt/BitmapImage.h"
#include "platform/qt/FilePath.h"
#include "platform/qt/HourglassCursor.h"

namespace quillo {
namespace {

// The preview panel's width: the room the dialog template leaves right of the standard
// controls.
constexpr int kPreviewWidth = 170;

int MulDiv(int number, int numerator, int denominator) {
  return RoundHalfAway(static_cast<long double>(number) * numerator / denominator);
}

// The paint box of the preview: the picture placed by PreviewPlacement, or "(なし)".
class TPreviewBox final : public QWidget {
 public:
  TPreviewBox(const Bitmap& picture, QWidget* parent) : QWidget(parent), picture_(picture) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect box = rect();
    painter.fillRect(box, palette().color(QPalette::Window));
    if (picture_.Empty()) {
      painter.drawText(box, Qt::AlignCenter, QStringLiteral("(なし)"));
      return;
    }
    const Rect place = PreviewPlacement({box.left(), box.top(), box.right() + 1, box.bottom() + 1},
                                        picture_.Width(), picture_.Height());
    painter.drawImage(QRect(place.left, place.top, place.Width(), place.Height()),
                      ImageView(picture_));
  }

 private:
  const Bitmap& picture_;
};

}  // namespace

Rect PreviewPlacement(const Rect& box, int width, int height) {
  const int boxWidth = box.Width();
  const int boxHeight = box.Height();
  if (width > boxWidth || height > boxHeight) {
    const int heightAtBoxWidth = MulDiv(height, boxWidth, width);
    const int widthAtBoxHeight = MulDiv(width, boxHeight, height);
    // Wide pictures take the box's width, the others its height, unless that would cut the
    // picture off at the other edge (a square picture in the tall preview box).
    const bool byWidth =
        width > height ? heightAtBoxWidth <= boxHeight : widthAtBoxHeight > boxWidth;
    if (byWidth) return {box.left, box.top, box.left + boxWidth, box.top + heightAtBoxWidth};
    return {box.left, box.top, box.left + widthAtBoxHeight, box.top + boxHeight};
  }
  const int left = box.left + (boxWidth - width) / 2;
  const int top = box.top + (boxHeight - height) / 2;
  return {left, top, left + width, top + height};
}

QString LoadPictureForUser(const QString& fileName, Bitmap& picture) {
  try {
    // Every picture the program loads is drawn over a colour: GIF files come in 24 bits.
    if (LoadPictureFile(FilePath(fileName), picture, {}, GifColors::kDirect)) return {};
    return QStringLiteral("The file \"%1\" does not exist.").arg(fileName);
  } catch (const std::bad_alloc&) {
    picture = Bitmap();
    return QStringLiteral("\"%1\" cannot be opened: there is not enough memory for the picture.")
        .arg(fileName);
  } catch (const std::exception& error) {
    picture = Bitmap();
    return QStringLiteral("\"%1\" cannot be opened:\n%2")
        .arg(fileName, QString::fromUtf8(error.what()));
  }
}

TPicsOpenDialog::TPicsOpenDialog(QWidget* owner) : QFileDialog(owner) {
  setWindowTitle(QStringLiteral("File open"));
  setOption(QFileDialog::DontUseNativeDialog);
  setOption(QFileDialog::HideNameFilterDetails);
  setAcceptMode(QFileDialog::AcceptOpen);
  setFileMode(QFileDialog::ExistingFile);
  setNameFilters(QtNameFilters(QString::fromUtf8(kPicsOpenFilter)));

  PicturePanel = new QFrame(this);
  PicturePanel->setObjectName(QStringLiteral("PicturePanel"));
  PicturePanel->setFrameShape(QFrame::NoFrame);
  PicturePanel->setFixedWidth(kPreviewWidth);
  auto* panelLayout = new QVBoxLayout(PicturePanel);
  panelLayout->setContentsMargins(6, 6, 6, 6);
  panelLayout->setSpacing(0);

  PictureLabel = new QLabel(PicturePanel);
  PictureLabel->setObjectName(QStringLiteral("PictureLabel"));
  PictureLabel->setFixedHeight(23);
  PictureLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  panelLayout->addWidget(PictureLabel);

  PaintPanel = new QFrame(PicturePanel);
  PaintPanel->setObjectName(QStringLiteral("PaintPanel"));
  PaintPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  PaintPanel->setLineWidth(2);
  auto* paintLayout = new QVBoxLayout(PaintPanel);
  paintLayout->setContentsMargins(2, 2, 2, 2);
  PaintBox = new TPreviewBox(PreviewPicture, PaintPanel);
  PaintBox->setObjectName(QStringLiteral("PaintBox"));
  paintLayout->addWidget(PaintBox);
  panelLayout->addWidget(PaintPanel, 1);

  // The widget dialog lays its controls out in a grid; the preview takes a column of its own
  // on the right, from top to bottom.
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
    grid->addWidget(PicturePanel, 0, grid->columnCount(), grid->rowCount(), 1);
  }
  resize(width() + kPreviewWidth, height());

  connect(this, &QFileDialog::currentChanged, this,
          [this](const QString& path) { SelectionChange(path); });
}

bool TPicsOpenDialog::Execute() {
  if (!FileName.isEmpty()) {
    const QFileInfo file(FileName);
    setDirectory(file.absolutePath());
    selectFile(file.fileName());
  } else {
    setDirectory(InitialDir.isEmpty() ? QDir::currentPath() : InitialDir);
  }
  const bool confirmed = exec() == QDialog::Accepted && PictureLoaded;
  if (confirmed && !RegSection.empty()) {
    try {
      // absolutePath() has no trailing separator but for the root itself.
      WriteRegString(RegSection, "PicsDlgDir",
                     QFile::encodeName(QFileInfo(previewFile_).absolutePath()).toStdString());
    } catch (const std::exception& error) {
      ShowError(parentWidget(), QString::fromUtf8(error.what()));  // the picture still opens
    }
  }
  return confirmed;
}

void TPicsOpenDialog::showEvent(QShowEvent* event) {
  PreviewPicture = Bitmap();
  PictureLoaded = false;
  previewFile_.clear();
  QFileDialog::showEvent(event);
}

void TPicsOpenDialog::SelectionChange(const QString& path) {
  LoadPreview(path);
}

void TPicsOpenDialog::LoadPreview(const QString& path) {
  previewFile_ = path;
  const QFileInfo info(path);
  if (!path.isEmpty() && info.isFile()) {
    HourglassCursor hourglass;
    // No progress callback: the dialog must not run events while it loads.
    previewError_ = LoadPictureForUser(path, PreviewPicture);
    PictureLoaded = previewError_.isEmpty();
  } else {
    PreviewPicture = Bitmap();
    PictureLoaded = false;
    previewError_ = info.isDir() ? QStringLiteral("\"%1\" is a folder.").arg(path)
                                 : QStringLiteral("The file \"%1\" does not exist.").arg(path);
  }
  PictureLabel->setText(
      PictureLoaded
          ? QStringLiteral(" (%1x%2)").arg(PreviewPicture.Width()).arg(PreviewPicture.Height())
          : QStringLiteral("画像:"));
  PaintBox->update();
}

void TPicsOpenDialog::accept() {
  const QStringList files = selectedFiles();
  if (files.isEmpty() || QFileInfo(files.constFirst()).isDir()) {
    QFileDialog::accept();  // the dialog enters a chosen folder
    return;
  }
  const QString file = QFileInfo(files.constFirst()).absoluteFilePath();
  // A name typed and confirmed without being selected in the list is loaded now.
  if (file != previewFile_) LoadPreview(file);
  if (!PictureLoaded) {
    ShowError(this, previewError_);
    return;
  }
  QFileDialog::accept();
}

void TPicsOpenDialog::done(int result) {
  QFileDialog::done(result);
  QToolTip::hideText();
}

std::optional<PictureDialogAnswer> RunPicsOpenDialog(QWidget* parent,
                                                     const PictureDialogRequest& request) {
  TPicsOpenDialog dialog(parent);
  dialog.RegSection = request.regSection;
  dialog.InitialDir = request.folder;
  if (!dialog.Execute()) return std::nullopt;
  return PictureDialogAnswer{dialog.ChosenFile(), std::move(dialog.PreviewPicture)};
}

void RegisterPicsOpenDialog() {
  RegisterPictureDialog(RunPicsOpenDialog);
}

}  // namespace quillo
