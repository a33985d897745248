#pragma once
// TPicsOpenDialog: the file open dialog of the picture commands, with a preview panel on its
// right. Every file selected in the list is loaded at once and shown scaled in the panel with
// its size above it; the picture loaded for the preview is the one the caller takes, so a file
// is read only once. The folder of a confirmed picture is remembered in the settings
// ("PicsDlgDir").
//
// Qt's own widget dialog is used: a desktop's native dialog cannot host the preview.

#include <QFileDialog>
#include <QString>
#include <optional>
#include <string>

#include "platform/Bitmap.h"
#include "platform/Geometry.h"
#include "platform/qt/Dialogs.h"

class QFrame;
class QLabel;

namespace quillo {

// The filter of the dialog, in the program's "description|patterns|..." form.
inline constexpr char kPicsOpenFilter[] =
    "All supported types|*.bmp;*.jpg;*.jpeg;*.gif;*.ico;*.png;*.webp;*.wmf;*.emf|"
    "Bitmap Files (*.bmp)|*.bmp|Jpeg Files (*.jpg;*.jpeg)|*.jpg;*.jpeg|Gif Files (*.gif)|*.gif|"
    "Icon Files (*.ico)|*.ico|PNG Files (*.png)|*.png|WebP Files (*.webp)|*.webp|"
    "Metafiles (*.wmf;*.emf)|*.wmf;*.emf|All Files (*.*)|*.*";

// Where the preview draws a picture of width x height inside `box`: a picture larger than the
// box in either direction is scaled to the box's width (wider than high) or height (otherwise,
// squares too) from the box's top-left corner, keeping its proportions (rounded to nearest),
// or to the other side where the first would cut it off; a smaller one keeps its size and is
// centred.
Rect PreviewPlacement(const Rect& box, int width, int height);

// Loads a picture file for the user: empty on success, otherwise the message to show, naming
// the file and the reason (the reader's error, or that the file is missing).
QString LoadPictureForUser(const QString& fileName, Bitmap& picture);

class TPicsOpenDialog : public QFileDialog {
 public:
  explicit TPicsOpenDialog(QWidget* owner = nullptr);

  // Set before Execute. A FileName opens the dialog in that file's folder with the file
  // proposed; otherwise it opens in InitialDir (empty: the current folder).
  QString FileName;
  QString InitialDir;
  // Settings key under which "PicsDlgDir" is written on confirmation; empty: nothing is written.
  std::string RegSection;

  bool PictureLoaded = false;  // the last preview load succeeded
  Bitmap PreviewPicture;       // the picture of the last selected file, or empty

  // The preview controls, owned by the dialog.
  QFrame* PicturePanel = nullptr;
  QLabel* PictureLabel = nullptr;  // " (640x480)", "画像:" or empty
  QFrame* PaintPanel = nullptr;
  QWidget* PaintBox = nullptr;

  // Runs the dialog; true when the user confirmed a file whose picture is in PreviewPicture.
  // Confirming a file that cannot be read shows why and keeps the dialog open.
  bool Execute();
  // The confirmed file's full path after a successful Execute.
  QString ChosenFile() const { return previewFile_; }

  // The selected file changed: loads it into the preview.
  void SelectionChange(const QString& path);

 protected:
  void showEvent(QShowEvent* event) override;
  void accept() override;
  void done(int result) override;

 private:
  void LoadPreview(const QString& path);

  QString previewFile_;   // the file PreviewPicture and PictureLoaded belong to
  QString previewError_;  // why it did not load
};

// Runs a TPicsOpenDialog for the picture-open call of the dialogs interface.
std::optional<PictureDialogAnswer> RunPicsOpenDialog(QWidget* parent,
                                                     const PictureDialogRequest& request);
// Makes RunPicsOpenDialog the Qt dialogs' picture open dialog.
void RegisterPicsOpenDialog();

}  // namespace quillo
