// The recent-files list under the Open button's arrow: the pictures opened, created or saved
// last, newest first, each shown with its picture; kept in the settings between runs.

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QProxyStyle>
#include <exception>
#include <string>

#include "app/PaintMain.h"
#include "canvas/CanvasImage.h"
#include "pictures/PictureFile.h"
#include "platform/Registry.h"
#include "platform/qt/BitmapImage.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/FilePath.h"
#include "platform/qt/HourglassCursor.h"

namespace quillo {
namespace {

constexpr char kOpenFilesPath[] = "\\Software\\Quillo\\Paint\\OpenFiles";
// A picture larger than this is scaled down to fit, keeping its proportions.
constexpr int kMaxPictureSide = 64;

// Menus draw their icons at the small icon size; the recent list shows its pictures larger.
class LargeIconStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    if (metric == PM_SmallIconSize) return kMaxPictureSide;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

std::string Number(int index) {
  return (index < 9 ? "0" : "") + std::to_string(index + 1);
}

// The picture of a listed file for its menu item, or a null image when it cannot be read.
QImage MenuPicture(const QString& fileName) {
  try {
    Bitmap picture;
    if (!LoadPictureFile(FilePath(fileName), picture)) return {};
    QImage image = ImageView(picture).copy();
    if (image.width() > kMaxPictureSide || image.height() > kMaxPictureSide) {
      image = image.scaled(kMaxPictureSide, kMaxPictureSide, Qt::KeepAspectRatio,
                           Qt::SmoothTransformation);
    }
    return image;
  } catch (const std::exception&) {
    return {};  // listed all the same, without a picture
  }
}

}  // namespace

void TPaintForm::CreateRecentFiles() {
  OpenFilePopupMenu = new QMenu(this);
  auto* style = new LargeIconStyle;
  style->setParent(OpenFilePopupMenu);
  OpenFilePopupMenu->setStyle(style);
  for (QAction*& item : OpenFiles) {
    item = OpenFilePopupMenu->addAction(QString());
    item->setVisible(false);
    connect(item, &QAction::triggered, this, [this, item] { OpenFilesClick(item); });
  }
}

QString TPaintForm::RecentFileName(const QAction* item) const {
  return item->data().toString();
}

// Only absolute paths are entries (a missing value reads "Error", which must not name a file
// of the current folder); they enter the list cleaned.
void TPaintForm::SetRecentFile(QAction* item, const QString& fileName) {
  SetRecentFile(item, fileName, nullptr);
}

// `shown`, when given, is an item listing the same file whose picture was read already: the
// picture moves with the name instead of being decoded from the file again.
void TPaintForm::SetRecentFile(QAction* item, const QString& fileName, const QAction* shown) {
  const bool absolute = QDir::isAbsolutePath(fileName);
  const QString name = absolute ? QDir::cleanPath(fileName) : fileName;
  item->setData(name);
  QString caption = name;
  item->setText(caption.replace(QLatin1Char('&'), QLatin1String("&&")));  // no mnemonic
  if (!absolute || !QFileInfo(name).isFile()) {
    item->setVisible(false);
    return;
  }
  item->setIcon(shown != nullptr && shown->isVisible()
                    ? shown->icon()
                    : QIcon(QPixmap::fromImage(MenuPicture(name))));
  item->setVisible(true);
}

void TPaintForm::PutRecentFile(const QString& fileName) {
  HourglassCursor hourglass;
  int n = -1;
  for (int i = 0; i < static_cast<int>(OpenFiles.size()) && n < 0; ++i) {
    if (RecentFileName(OpenFiles[i]) == fileName) n = i;
  }
  for (int i = 0; i < 9 && n < 0; ++i) {
    if (!OpenFiles[i]->isVisible()) n = i;
  }
  if (n < 0) n = 9;
  for (int k = n - 1; k >= 0; --k) {
    SetRecentFile(OpenFiles[k + 1], RecentFileName(OpenFiles[k]), OpenFiles[k]);
  }
  SetRecentFile(OpenFiles[0], fileName);
}

// The name is taken before the open: the open moves the list, and this item with it.
void TPaintForm::OpenFilesClick(QAction* item) {
  const QString fileName = RecentFileName(item);
  try {
    CanvasImage->OpenPicture(false, fileName, 1);
  } catch (const std::exception& error) {
    ShowError(this, QString::fromUtf8(error.what()));
  }
  // Gone since it was listed: the open said so; the entry goes, so it is not stored again.
  if (!QFileInfo(fileName).isFile()) {
    for (QAction* entry : OpenFiles) {
      if (RecentFileName(entry) == fileName) entry->setVisible(false);
    }
  }
}

void TPaintForm::ReadRecentFiles() {
  const RegValues stored = ReadRegValues(kOpenFilesPath);
  for (int i = 0; i < static_cast<int>(OpenFiles.size()); ++i) {
    QString value;
    for (const auto& [name, text] : stored) {
      if (name == Number(i)) value = QString::fromStdString(text);
    }
    SetRecentFile(OpenFiles[i], value);
  }
}

void TPaintForm::WriteRecentFiles() {
  RegValues values;
  for (int i = 0; i < static_cast<int>(OpenFiles.size()); ++i) {
    if (OpenFiles[i]->isVisible()) {
      values.emplace_back(Number(i), RecentFileName(OpenFiles[i]).toStdString());
    }
  }
  ReplaceRegKey(kOpenFilesPath, values);
}

}  // namespace quillo
