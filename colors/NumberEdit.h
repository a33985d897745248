#pragma once
// A one-line field that holds a whole number: whatever is typed or pasted becomes the decimal
// form of the number it spells, at once ("007" shows "7", "7x" and "-" show "0").

#include <QLineEdit>

#include "platform/qt/ControlEvents.h"

namespace quillo {

class TNumberEdit : public QLineEdit {
 public:
  // Holds "0", 40 wide.
  explicit TNumberEdit(QWidget* parent = nullptr);

  int Value() const;
  void SetValue(int value);

  // The text changed (after it was made a number).
  TNotifyEvent OnChange;

 private:
  void TextChanged(const QString& text);
};

}  // namespace quillo
