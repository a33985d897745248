// Files dropped on the main window from the file manager: the first one opens.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <exception>

#include "app/PaintMain.h"
#include "canvas/CanvasImage.h"
#include "platform/qt/Dialogs.h"

namespace quillo {

// The local file the first URL names, or an empty string when it names a folder, a remote
// place or nothing at all. Further URLs are ignored.
QString DroppedFile(const QMimeData& data) {
  if (!data.hasUrls() || data.urls().isEmpty()) return {};
  const QUrl first = data.urls().constFirst();
  if (!first.isLocalFile()) return {};
  const QString fileName = first.toLocalFile();  // decodes blanks and non-ASCII names
  return QFileInfo(fileName).isDir() ? QString() : fileName;
}

void TPaintForm::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedFile(*event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TPaintForm::dragMoveEvent(QDragMoveEvent* event) {
  if (!DroppedFile(*event->mimeData()).isEmpty()) event->acceptProposedAction();
}

// The file opens once the drop has returned to the file manager: a save prompt must not hold
// its drag.
void TPaintForm::dropEvent(QDropEvent* event) {
  const QString fileName = DroppedFile(*event->mimeData());
  if (fileName.isEmpty()) return;
  event->acceptProposedAction();
  QTimer::singleShot(0, this, [this, fileName] { OpenDroppedFile(fileName); });
}

void TPaintForm::OpenDroppedFile(const QString& fileName) {
  try {
    CanvasImage->OpenPicture(false, fileName, 1);
  } catch (const std::exception& error) {
    ShowError(this, QString::fromUtf8(error.what()));
  }
}

}  // namespace quillo
