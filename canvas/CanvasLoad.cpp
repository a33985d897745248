// Bringing a picture file into the canvas: through the picture open dialog or by name, into
// the float image, from where Open makes it the document.

#include <QFileInfo>
#include <exception>
#include <new>
#include <utility>

#include "canvas/CanvasImage.h"
#include "imaging/DrawOverColor.h"
#include "pictures/PicsOpenDialog.h"
#include "platform/Registry.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/FilePath.h"
#include "platform/qt/HourglassCursor.h"

namespace quillo {
namespace {

QString MemoryErrorText(const QString& fileName) {
  return QStringLiteral("\"%1\" cannot be opened: there is not enough memory for the picture.")
      .arg(fileName);
}

}  // namespace

void TCanvasImage::FillFloatImage(Bitmap picture) {
  // Transparent parts (icons, PNG files) take the background colour; an opaque 24-bit picture
  // moves in without a copy.
  FloatImage.Picture = DrawOverColor(std::move(picture), rColor_);
}

std::optional<TCanvasImage::LoadedPicture> TCanvasImage::LoadPicture(bool showDialog,
                                                                     const QString& fileName) {
  LoadedPicture loaded;
  if (showDialog) {
    std::optional<PictureDialogAnswer> chosen;
    try {
      chosen = CurrentDialogs().OpenPicture(this, {PictureFolder(), RegPath});
    } catch (const std::exception& error) {
      ShowError(this, QString::fromUtf8(error.what()));
      return std::nullopt;
    }
    if (!chosen) return std::nullopt;
    Paint();  // the dialog's area is drawn again at once
    loaded.file = chosen->fileName;
    loaded.picture = std::move(chosen->picture);
  } else {
    loaded.file = QFileInfo(fileName).absoluteFilePath();
    QString error;
    {
      HourglassCursor hourglass;
      error = LoadPictureForUser(loaded.file, loaded.picture);
    }
    if (!error.isEmpty()) {
      ShowError(this, error);
      return std::nullopt;
    }
  }
  return loaded;
}

bool TCanvasImage::LoadIntoFloat(bool showDialog, const QString& fileName) {
  std::optional<LoadedPicture> loaded = LoadPicture(showDialog, fileName);
  if (!loaded) return false;
  const QString& file = loaded->file;
  try {
    HourglassCursor hourglass;
    FillFloatImage(std::move(loaded->picture));
  } catch (const std::bad_alloc&) {
    ShowError(this, MemoryErrorText(file));
    return false;
  }
  caption_ = file;
  FileExt = FileExtension(file);
  if (!showDialog) {
    // A file opened by name is remembered like one chosen in the dialog.
    const QString folder = QFileInfo(file).absolutePath();
    try {
      WriteRegString(
          RegPath, "PicsDlgDir",
          QFile::encodeName(folder.endsWith(u'/') ? folder : folder + u'/').toStdString());
    } catch (const std::exception& error) {
      ShowError(this, QString::fromUtf8(error.what()));
    }
  }
  return true;
}

}  // namespace quillo
