// Copy, cut, delete and paste of the selection, Select All, and pictures loaded from a file
// into a floating selection.
//
// A pasted or loaded picture floats over the document like a lifted selection: FloatImage
// over Backup, at the top-left of the visible part. Everything it needs is made before the
// undo snapshot, so a picture that cannot be placed (too large, no memory) changes nothing.

#include <algorithm>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "canvas/CanvasImage.h"
#include "canvas/ClipboardPictures.h"
#include "imaging/DrawOverColor.h"
#include "platform/Exception.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/HourglassCursor.h"

namespace quillo {
namespace {

using enum TPainterType;

// The reason a picture could not be brought in, as the user reads it.
QString Reason(const std::exception& error) {
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
    return QStringLiteral("There is not enough memory for the picture.");
  }
  return QString::fromUtf8(error.what());
}

}  // namespace

void TCanvasImage::CopySelection() {
  if (SelectState == 0) return;
  // The float image is what the selection shows: a free-form selection's pixels outside its
  // outline already hold the key colour.
  CopyPictureToClipboard(FloatImage.Picture);
}

void TCanvasImage::CutSelection() {
  if (SelectState == 0) return;
  // Copied first: a copy that fails leaves the selection where it was.
  CopySelection();
  DeleteSelection();
}

void TCanvasImage::DeleteSelection() {
  if (SelectState == 0) return;
  EndDrawing();
  if (SelectState == 2) {
    SaveUndo();
    ClearSelectionSource(Picture);
  } else {
    // The floating pixels vanish; their origin was filled when they were lifted.
    Picture = Backup;
    PictureChanged();
  }
  DropSelection();
  Paint();
}

void TCanvasImage::SelectAll() {
  EndDrawing();
  SetPainter(ptSelect);
  SelRect = {0, 0, Picture.Width(), Picture.Height()};
  MakeSelection();
}

void TCanvasImage::PasteClipboard() {
  try {
    std::optional<Bitmap> pasted = ClipboardPicture();
    if (pasted) PlaceFloating(std::move(*pasted));
  } catch (const std::exception& error) {
    ShowError(
        this,
        QStringLiteral("The picture on the clipboard cannot be pasted:\n%1").arg(Reason(error)));
  }
}

void TCanvasImage::LoadFromDisk() {
  // The picture comes in as a selection; the document keeps its name.
  std::optional<LoadedPicture> loaded = LoadPicture(true, QString());
  if (!loaded) return;
  try {
    PlaceFloating(std::move(loaded->picture));
  } catch (const std::exception& error) {
    ShowError(this,
              QStringLiteral("\"%1\" cannot be loaded:\n%2").arg(loaded->file, Reason(error)));
  }
}

bool TCanvasImage::PlaceFloating(Bitmap picture) {
  const int width = std::max(picture.Width(), Picture.Width());
  const int height = std::max(picture.Height(), Picture.Height());
  int answer = idNo;
  if (width > Picture.Width() || height > Picture.Height()) {
    answer = ShowMessage(
        this,
        QStringLiteral("ファイルのサイズがキャンバスより大きいです。キャンバスを大きくしますか？"),
        aplTitle_, MessageKind::Confirmation, MessageButtons::YesNoCancel);
    if (answer != idYes && answer != idNo) return false;
  }
  EndDrawing();
  Bitmap under;  // the document under the floating picture, enlarged on Yes
  Bitmap shown;
  Bitmap image;
  Bitmap base;
  {
    HourglassCursor hourglass;
    if (answer == idYes) {
      try {
        Bitmap::CheckSize(width, height);
      } catch (const Exception&) {
        throw Exception("The canvas cannot be enlarged to " + std::to_string(width) + " x " +
                        std::to_string(height) +
                        " pixels: a picture can have at most 65,535 pixels a side and "
                        "268,435,456 pixels in all.");
      }
      under = Bitmap::Filled(width, height, rColor_);
      Surface(under).Draw(0, 0, Picture);
    } else {
      under = Picture;
    }
    shown = under;
    // Transparent parts take the background colour, as a loaded file's do.
    image = DrawOverColor(std::move(picture), rColor_);
    base = image;
  }
  SetPainter(ptSelect);  // drops a selection, which stays drawn where it was
  SaveUndo();
  Picture = std::move(shown);
  Backup = std::move(under);
  FloatImage.Picture = std::move(image);
  FloatBase = std::move(base);
  floatMirroredX_ = false;
  floatMirroredY_ = false;
  SelRect.left = ViewRect.left;
  SelRect.top = ViewRect.top;
  SetSelectState(1);
  RedrawFloating();
  return true;
}

}  // namespace quillo
