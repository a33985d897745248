/*
 * Keeps a line edit's text the decimal form of a whole number: each change is converted through
 * TextToInt and, if that alters it, written back before OnChange is called.
 */
#include "colors/NumberEdit.h"

#include "imaging/NumberUtils.h"

namespace quillo {

TNumberEdit::TNumberEdit(QWidget* parent) : QLineEdit(QStringLiteral("0"), parent) {
  resize(40, height());
  QObject::connect(this, &QLineEdit::textChanged, this,
                   [this](const QString& text) { TextChanged(text); });
}

int TNumberEdit::Value() const {
  return TextToInt(text().toStdString());
}

void TNumberEdit::SetValue(int value) {
  setText(QString::number(value));
}

void TNumberEdit::TextChanged(const QString& text) {
  const QString number = QString::number(TextToInt(text.toStdString()));
  // Text not already in that form is replaced and returns here through textChanged, so OnChange
  // fires once, for the rewritten text.
  if (number != text) {
    setText(number);  // comes back here with the number, which reports the change
    return;
  }
  if (OnChange) OnChange();
}

}  // namespace quillo
