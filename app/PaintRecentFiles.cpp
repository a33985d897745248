// The recent-files list under the Open button's arrow: the pictures opened, created or saved
// last, newest first, each shown with its picture; kept in the settings between runs.
//
// The pictures come from the desktop's thumbnail cache (pictures/ThumbnailCache.h): setting
// the list at start reads at most ten small PNG files and decodes no picture file. Thumbnails
// that are missing or stale are made when the menu opens, on the thread pool.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>
#include <QThreadPool>
#include <exception>
#include <string>

#include "app/PaintMain.h"
#include "canvas/CanvasImage.h"
#include "pictures/PictureFile.h"
#include "pictures/ThumbnailCache.h"
#include "platform/Registry.h"
#include "platform/qt/BitmapImage.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/FilePath.h"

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

// An item's icon from a thumbnail; a null icon for an empty picture.
QIcon MenuIcon(const Bitmap& thumbnail) {
  if (thumbnail.Empty()) return {};
  QImage image = ImageView(thumbnail).copy();
  if (image.width() > kMaxPictureSide || image.height() > kMaxPictureSide) {
    image = image.scaled(kMaxPictureSide, kMaxPictureSide, Qt::KeepAspectRatio,
                         Qt::SmoothTransformation);
  }
  return QIcon(QPixmap::fromImage(image));
}

// The file an item asked a picture for, so that it is asked once while it is listed.
constexpr char kPictureAsked[] = "quilloPictureAsked";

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
  if (shown != nullptr && shown->isVisible()) {
    item->setIcon(shown->icon());
    item->setProperty(kPictureAsked, shown->property(kPictureAsked));
  } else {
    const thumbnails::Lookup cached = thumbnails::Find(FilePath(name));
    item->setIcon(MenuIcon(cached.picture));
    // A file noted as unreadable is not tried again until it changes.
    item->setProperty(kPictureAsked,
                      cached.state == thumbnails::State::kMissing ? QString() : name);
  }
  item->setVisible(true);
}

void TPaintForm::RecentPicturesWanted() {
  for (QAction* item : OpenFiles) {
    const QString name = RecentFileName(item);
    if (!item->isVisible() || item->property(kPictureAsked).toString() == name) continue;
    item->setProperty(kPictureAsked, name);
    const QPointer<QAction> target = item;
    QThreadPool::globalInstance()->start([target, name, path = FilePath(name)] {
      Bitmap thumbnail = thumbnails::Make(path);
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [target, name, thumbnail = std::move(thumbnail)] {
            // The item may list another file by now, or be gone with its window.
            if (target && target->data().toString() == name) target->setIcon(MenuIcon(thumbnail));
          },
          Qt::QueuedConnection);
    });
  }
}

void TPaintForm::PutRecentFile(const QString& fileName, const Bitmap* picture) {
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
  if (picture == nullptr || picture->Empty()) {
    SetRecentFile(OpenFiles[0], fileName);
    return;
  }
  // The picture in memory: its thumbnail is made from it, and stored off the window's thread.
  SetRecentFile(OpenFiles[0], fileName, nullptr);
  if (!OpenFiles[0]->isVisible()) return;
  Bitmap thumbnail = thumbnails::Scaled(*picture);
  OpenFiles[0]->setIcon(MenuIcon(thumbnail));
  OpenFiles[0]->setProperty(kPictureAsked, RecentFileName(OpenFiles[0]));
  QThreadPool::globalInstance()->start(
      [path = FilePath(RecentFileName(OpenFiles[0])), thumbnail = std::move(thumbnail)] {
        thumbnails::Store(path, thumbnail);
      });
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
