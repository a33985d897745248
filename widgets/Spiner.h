#pragma once
// The spin box: a number in seven-segment digits on an orange body, with an up and a down arrow
// on its right (pen width, canvas size, rotation angle, page margins).
//
// The control is always MaxLength · 6 + 21 by 23 pixels: a rounded left end (7 columns), one
// cell of 6 columns per digit, then the arrow part (14 columns). A press on an arrow steps the
// value by 1 at once; holding it steps by Increment every 100 ms while the pointer stays on that
// arrow.

#include <string>

#include "widgets/Control.h"
#include "widgets/RepeatTimer.h"

namespace quillo {

class TSpiner : public TControl {
 public:
  // Value 0 within 0 ... 99, Increment 1, two digits: 33 x 23.
  explicit TSpiner(QWidget* parent = nullptr);

  // Writing clamps to MinValue ... MaxValue (to MaxValue first, so a minimum above the maximum
  // wins); a value that differs from the current one is stored, shown, and fires OnChange.
  int Value() const { return value_; }
  void SetValue(int value);
  // The bounds and the step of a held arrow only store; they take effect at the next step.
  int MinValue() const { return minValue_; }
  void SetMinValue(int value) { minValue_ = value; }
  int MaxValue() const { return maxValue_; }
  void SetMaxValue(int value) { maxValue_ = value; }
  int Increment() const { return increment_; }
  void SetIncrement(int value) { increment_ = value; }
  // The number of digit cells, kept within 1 ... 5; the control's width follows.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int length);
  // The cursor over the arrows (when no arrow is held).
  TCursor UpDownCursor() const { return upDownCursor_; }
  void SetUpDownCursor(TCursor cursor) { upDownCursor_ = cursor; }

  TNotifyEvent OnChange;

  // The repeat of a held arrow (tests step it with Tick).
  TRepeatTimer& Repeat() { return repeat_; }

  // What the digit cells show for a value: the last `maxLength` digits of its magnitude, and a
  // minus sign in the first cell when it is negative ("-5" for -5 in two cells).
  static std::string Digits(int value, int maxLength);

 protected:
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  enum class Arrow { none, up, down };

  Arrow ArrowAt(int x, int y) const;
  void Step(int amount);
  void FitSize();

  int value_ = 0;
  int minValue_ = 0;
  int maxValue_ = 99;
  int increment_ = 1;
  int maxLength_ = 2;
  TCursor upDownCursor_ = crDefault;
  Arrow held_ = Arrow::none;  // the arrow pressed, while the button is down
  TRepeatTimer repeat_;
};

}  // namespace quillo
