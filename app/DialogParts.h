#pragma once
// What the small dialogs of the main window share: a black tool window captioned with the
// program's name, pictures from resources/dialogs/, the OK and Cancel buttons, and the window
// place kept in the settings.

#include <QDialog>
#include <QImage>

#include "widgets/ImageButton.h"

namespace quillo {

// A black tool window of `width` x `height` client pixels captioned "Quillo Paint Aurelia".
void SetUpSmallDialog(QDialog& dialog, int width, int height);
// A picture drawn by scripts/make-dialog-art.
QImage DialogArt(const char* name);
// An OK or Cancel button (82 x 17, the widget kit's orange) at `left`, `top`.
TEasyButton* MakeDialogButton(QWidget* parent, TButtonType type, int left, int top);
// Moves the dialog to the place stored under the two names, kept on a screen.
void RestorePlace(QDialog& dialog, const char* topName, const char* leftName);
// Writes the dialog's place under the two names; a failed write is shown, not thrown.
void StorePlace(QDialog& dialog, const char* topName, const char* leftName);

}  // namespace quillo
