// The main window's document and editing commands: the File and Edit items and the editing
// keys.

#include <QKeyEvent>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <exception>
#include <new>

#include "app/Guarded.h"
#include "app/PaintMain.h"
#include "app/Panel.h"
#include "canvas/CanvasImage.h"
#include "platform/qt/Dialogs.h"

namespace quillo {
namespace {}  // namespace

void TPaintForm::FileMenuClick(QAction* sender) {
  Guarded(this, [this, sender] {
    if (sender == NewMenu) {
      ShowCanvasSizeDialog(true);
    } else if (sender == ResizeMenu) {
      ShowCanvasSizeDialog(false);
    } else if (sender == OpenMenu) {
      CanvasImage->OpenPicture(true, QString(), 1);
    } else if (sender == ExitMenu) {
      close();
    }
  });
}

// Saving shows the file again as written, which scrolls to the top-left; the view is kept.
void TPaintForm::SaveMenuClick(QAction* sender) {
  QScrollBar* horizontal = ScrollBox->horizontalScrollBar();
  QScrollBar* vertical = ScrollBox->verticalScrollBar();
  const int left = horizontal->value();
  const int top = vertical->value();
  Guarded(this, [this, sender] { CanvasImage->SavePicture(sender == SaveAsMenu); });
  horizontal->setValue(left);
  vertical->setValue(top);
}

void TPaintForm::EditMenuClick(QAction* sender) {
  Guarded(this, [this, sender] {
    if (sender == UndoMenu) CanvasImage->Undo();
    if (sender == CutMenu) CanvasImage->CutSelection();
    if (sender == CopyMenu) CanvasImage->CopySelection();
    if (sender == PasteMenu) CanvasImage->PasteClipboard();
    if (sender == DeleteMenu) CanvasImage->DeleteSelection();
    if (sender == SelectAllMenu) CanvasImage->SelectAll();
    if (sender == LoadFromDiskMenu) CanvasImage->LoadFromDisk();
  });
}

// The two numbers are the desktop values "TileWallpaper" and "WallPaperStyle".
void TPaintForm::WallpaperMenuClick(QAction* sender) {
  Guarded(this, [this, sender] {
    if (sender == WallpaperTileMenu) CanvasImage->SetWallpaper(1, 0);
    if (sender == WallpaperFullMenu) CanvasImage->SetWallpaper(0, 2);
    if (sender == WallpaperCenterMenu) CanvasImage->SetWallpaper(0, 0);
  });
}

void TPaintForm::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
  const Qt::KeyboardModifiers held =
      shift & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
  // The zoom keys act with any focus; in the main window their shortcuts take them first,
  // the true-size preview passes them on.
  if (held == Qt::ControlModifier && (key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
    ZoomKey(key == Qt::Key_PageUp ? 1 : 4);
    return;
  }
  if (held == Qt::NoModifier && key == Qt::Key_F1) {
    AureliaHelpClick();
    return;
  }
  QWidget* focus = focusWidget();
  if (focus != CanvasPanel && focus != ScrollBox) return;
  // They act whether or not their items are enabled.
  if (held == Qt::ControlModifier) {
    switch (key) {
      case Qt::Key_A:
        EditMenuClick(SelectAllMenu);
        break;
      case Qt::Key_C:
        EditMenuClick(CopyMenu);
        break;
      case Qt::Key_V:
        EditMenuClick(PasteMenu);
        break;
      case Qt::Key_X:
        EditMenuClick(CutMenu);
        break;
      case Qt::Key_Z:
        EditMenuClick(UndoMenu);
        break;
      default:
        break;
    }
  } else if (held == Qt::NoModifier && key == Qt::Key_Delete) {
    EditMenuClick(DeleteMenu);
  }
}

// The window sees the keys that the canvas panel and the scroll box leave.
void TPaintForm::keyPressEvent(QKeyEvent* event) {
  FormKeyDown(event->key(), event->modifiers());
  QMainWindow::keyPressEvent(event);
}

}  // namespace quillo
