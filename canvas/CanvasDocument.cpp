// Document commands: new, open, save, the save prompt, clearing and the picture's size.

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "canvas/CanvasImage.h"
#include "imaging/BlankBounds.h"
#include "pictures/PictureFile.h"
#include "platform/Registry.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/FilePath.h"
#include "platform/qt/HourglassCursor.h"
#include "platform/qt/Portal.h"
#include "platform/qt/Wallpaper.h"

namespace quillo {
namespace {

constexpr char kSaveFilter[] =
    "Monochrome bitmap (*.bmp)|*.bmp|16 colors bitmap (*.bmp)|*.bmp|"
    "256 colors bitmap (*.bmp)|*.bmp|Full colors bitmap (*.bmp)|*.bmp|"
    "Jpeg (*.jpg; *.jpeg)|*.jpg; *.jpeg|PNG (*.png)|*.png|WebP (*.webp)|*.webp";

// Where the wallpaper's two values are kept, as the desktop settings of Windows keep them.
constexpr char kDesktopKey[] = "\\Control Panel\\desktop";

bool IsJpegExtension(const QString& ext) {
  const QString upper = ext.toUpper();
  return upper == QLatin1String(".JPG") || upper == QLatin1String(".JPEG");
}

bool IsPngExtension(const QString& ext) {
  return ext.toUpper() == QLatin1String(".PNG");
}

bool IsWebpExtension(const QString& ext) {
  return ext.toUpper() == QLatin1String(".WEBP");
}

bool IsSaveExtension(const QString& ext) {
  return IsJpegExtension(ext) || IsPngExtension(ext) || IsWebpExtension(ext) ||
         ext.toUpper() == QLatin1String(".BMP");
}

// The filter the save dialog opens on for a document of this extension.
int FilterOfExtension(const QString& ext) {
  if (IsJpegExtension(ext)) return 5;
  if (IsPngExtension(ext)) return 6;
  if (IsWebpExtension(ext)) return 7;
  return 4;  // a full-colour bitmap
}

// The colour count a filter of the save dialog stands for.
int ColorsOfFilter(int index) {
  switch (index) {
    case 1:
      return 2;
    case 2:
      return 16;
    case 3:
      return 256;
    default:
      return 2400;  // 24 bits
  }
}

}  // namespace

QString TCanvasImage::PictureFolder() const {
  const QString stored =
      QFile::decodeName(QByteArray::fromStdString(ReadRegString(RegPath, "PicsDlgDir")));
  return QFileInfo(stored).isDir() ? stored : QDir::currentPath();
}

void TCanvasImage::NewPicture(int width, int height) {
  DropSelection();
  if (QuerySave() == idCancel) return;
  width = std::max(width, 1);
  height = std::max(height, 1);
  try {
    Bitmap::CheckSize(width, height);
    HourglassCursor hourglass;
    Picture = Bitmap::Filled(width, height, clWhite);
  } catch (const std::bad_alloc&) {
    ShowError(this, QStringLiteral("There is not enough memory for a picture of %1 x %2.")
                        .arg(width)
                        .arg(height));
    return;
  } catch (const std::exception& error) {
    ShowError(this, QString::fromUtf8(error.what()));
    return;
  }
  HourglassCursor hourglass;
  EndDrawing();
  SetZoomSize(1);
  Paint();
  if (painter_ == TPainterType::ptChar) SetPainter(LastPainter);
  ++NewCount;
  caption_ = QStringLiteral("Picture%1").arg(NewCount);
  FileExt.clear();
  Saved = true;
  UndoCount = 0;
  if (OnChange) OnChange();
}

void TCanvasImage::OpenPicture(bool showDialog, const QString& fileName, std::uint8_t zoom) {
  OpenDocument(showDialog, fileName, zoom);
}

bool TCanvasImage::OpenDocument(bool showDialog, const QString& fileName, std::uint8_t zoom) {
  DropSelection();
  if (QuerySave() == idCancel) return false;
  if (!LoadIntoFloat(showDialog, fileName)) return false;
  EndDrawing();
  SetZoomSize(zoom);
  // The float image held the file only on its way in.
  Picture = std::exchange(FloatImage.Picture, Bitmap());
  Paint();
  Saved = true;
  UndoCount = 0;
  if (painter_ == TPainterType::ptChar) SetPainter(LastPainter);
  if (OnChange) OnChange();
  return true;
}

int TCanvasImage::SavePicture(bool askName) {
  return SaveDocument(askName).answer;
}

TCanvasImage::SaveResult TCanvasImage::SaveDocument(bool askName) {
  DropSelection();
  FileDialogRequest request;
  request.title = QStringLiteral("File save");
  request.fileName = ChangeFileExtension(caption_, QString());
  request.defaultExtension = QStringLiteral("bmp");
  request.filter = QString::fromUtf8(kSaveFilter);
  request.filterIndex = FilterOfExtension(FileExt);
  // The program asks about replacing a file itself.
  request.confirmOverwrite = false;

  int answer = idCancel;
  QString file;
  if (!askName && IsSaveExtension(FileExt)) {
    const QString own = ChangeFileExtension(caption_, FileExt);
    if (QFileInfo::exists(own)) {
      // An unchanged JPEG or WebP file would only lose quality by being encoded again.
      if (Saved && (IsJpegExtension(FileExt) || IsWebpExtension(FileExt))) return {idYes, false};
      file = own;
      answer = idYes;
    }
  }
  if (answer != idYes) {
    request.folder = PictureFolder();
    for (;;) {
      const std::optional<FileDialogAnswer> chosen = CurrentDialogs().SaveFileName(this, request);
      if (!chosen) return {idCancel, false};
      Paint();
      request.fileName = chosen->fileName;
      request.filterIndex = chosen->filterIndex;
      if (!IsSaveExtension(FileExtension(chosen->fileName))) {
        ShowMessage(this, QStringLiteral("Jpeg または Bitmap 形式で保存してください。"), aplTitle_,
                    MessageKind::Error, MessageButtons::Ok);
        continue;
      }
      file = chosen->fileName;
      answer = QFileInfo::exists(file)
                   ? ShowMessage(this, QStringLiteral("上書きしますか？"), aplTitle_,
                                 MessageKind::Confirmation, MessageButtons::YesCancel)
                   : idYes;
      break;
    }
  }
  if (answer != idYes) return {answer, false};

  std::string reason;
  bool written = false;
  {
    HourglassCursor hourglass;
    try {
      // The writer reduces the picture it is given; the document keeps its colours until
      // the written file is shown.
      Bitmap copy = Picture;
      written = SavePictureFile(FilePath(file), copy, ColorsOfFilter(request.filterIndex), &reason);
    } catch (const std::bad_alloc&) {
      reason = "There is not enough memory.";
    } catch (const std::exception& error) {
      reason = error.what();
    }
  }
  if (!written) {
    ShowError(this,
              QStringLiteral("\"%1\" cannot be saved:\n%2").arg(file, QString::fromUtf8(reason)));
    return {idCancel, true};
  }
  Saved = true;
  if (!OpenDocument(false, file, zoomSize_)) {
    // The file was written; the document is named after it even though it could not be shown
    // as written, so the next Save goes to it too.
    caption_ = QFileInfo(file).absoluteFilePath();
    FileExt = FileExtension(file);
    if (OnChange) OnChange();
  }
  return {idYes, false};
}

int TCanvasImage::QuerySave() {
  if (Saved) return idNo;
  for (;;) {
    const int answer =
        ShowMessage(this, QFileInfo(caption_).fileName() + QStringLiteral(" を保存しますか？"),
                    aplTitle_, MessageKind::Question, MessageButtons::YesNoCancel);
    if (answer == idNo) return idNo;
    if (answer != idYes) return idCancel;
    const SaveResult result = SaveDocument(true);
    // After a failed write the user chooses again: another name, No or Cancel.
    if (!result.failed) return result.answer;
  }
}

void TCanvasImage::SetWallpaper(int tile, int style) {
  int answer = idYes;
  if (FileExt.toUpper() != QLatin1String(".BMP") || !Saved ||
      !QFileInfo::exists(ChangeFileExtension(caption_, FileExt))) {
    answer = ShowMessage(this,
                         QStringLiteral("壁紙を指定する前に、ファイルに保存しなければなりません。"),
                         aplTitle_, MessageKind::Confirmation, MessageButtons::YesCancel);
    if (answer == idYes) {
      // The save dialog then offers a full-colour bitmap.
      const QString remembered = FileExt;
      FileExt = QStringLiteral(".bmp");
      answer = SavePicture(true);
      if (answer != idYes) FileExt = remembered;
    }
  }
  if (answer != idYes) return;
  try {
    WriteRegString(kDesktopKey, "TileWallpaper", std::to_string(tile));
    WriteRegString(kDesktopKey, "WallPaperStyle", std::to_string(style));
  } catch (const std::exception& error) {
    ShowError(this, QString::fromUtf8(error.what()));
    return;
  }
  const WallpaperMode mode = tile == 1    ? WallpaperMode::Tile
                             : style == 2 ? WallpaperMode::FullScreen
                                          : WallpaperMode::Center;
  try {
    SetDesktopWallpaper(ChangeFileExtension(caption_, FileExt), Picture, mode,
                        PortalParentWindow(*this));
  } catch (const std::exception& error) {
    ShowError(this, QString::fromUtf8(error.what()));
  }
}

void TCanvasImage::ClearPicture() {
  EndDrawing();
  SaveUndo();
  Picture.Fill(clWhite);
  DropSelection();
  Paint();
  if (painter_ == TPainterType::ptChar) SetPainter(LastPainter);
}

void TCanvasImage::ResizeCanvas(int width, int height, bool stretch) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  Bitmap::CheckSize(width, height);
  DropSelection();
  if (width == Picture.Width() && height == Picture.Height()) return;
  EndDrawing();
  HourglassCursor hourglass;
  // Allocated first: without the memory for it, nothing has changed yet.
  Bitmap resized(width, height);
  SaveUndo();
  SetTools(1, quillo::PenMode::pmCopy, quillo::PenStyle::psSolid, clWhite,
           quillo::BrushStyle::bsSolid, rColor_);
  const Bitmap old = std::exchange(Picture, std::move(resized));
  if (stretch) {
    surface_.CopyRect({0, 0, width, height}, old, {0, 0, old.Width(), old.Height()});
  } else {
    surface_.FillRect({0, 0, width, height});
    surface_.Draw(0, 0, old);
  }
  Paint();
  if (painter_ == TPainterType::ptChar) SetPainter(LastPainter);
}

void TCanvasImage::CropToSelection() {
  if (SelectState == 0) return;
  // A floating selection may lie partly beyond the picture: only what the picture holds stays.
  const Rect area = SelRect.Normalized().Intersected({0, 0, Picture.Width(), Picture.Height()});
  DropSelection();
  if (area.Empty()) return;
  CropTo(area);
}

void TCanvasImage::AutoCrop() {
  DropSelection();
  if (Picture.Empty()) return;
  const std::optional<Rect> kept = effects::NonBlankBounds(Picture, Picture.Pixel(0, 0));
  // A picture of one colour all over is kept whole, as trimming keeps it.
  if (!kept || *kept == Rect{0, 0, Picture.Width(), Picture.Height()}) return;
  CropTo(*kept);
}

void TCanvasImage::CropTo(const Rect& area) {
  if (area == Rect{0, 0, Picture.Width(), Picture.Height()}) return;
  EndDrawing();
  HourglassCursor hourglass;
  // Made first: without the memory for it, nothing has changed yet.
  Bitmap cropped = effects::Cropped(Picture, area);
  SaveUndoTaking(std::exchange(Picture, std::move(cropped)));
  Paint();
  if (painter_ == TPainterType::ptChar) SetPainter(LastPainter);
}

}  // namespace quillo
