/*
 * Composes a colour from three number fields and shows it in a swatch; a press on the swatch
 * records its button and colour and calls OnColorClick. Each field change is clamped to 0..255
 * before the swatch is updated. The arrows have no widgets of their own: ArrowAt maps a press
 * position to a channel and step, held_ keeps it, and repeat_ calls StepArrow while the button
 * stays down on that arrow.
 */
#include "colors/RGBPalette.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>

#include "widgets/ControlFace.h"

namespace quillo {
namespace {

constexpr int kArrowLeft = 29;
constexpr int kArrowRight = 38;
constexpr int kFirstArrowTop = 34;
constexpr int kChannelPitch = 24;  // rows from one channel to the next
constexpr int kArrowHeight = 6;
constexpr int kFieldWidth = 19;

// The palette's font at 8 points, or smaller where three digits would not fit the field (the
// proportional Japanese faces have wide digits).
QFont FieldFont(QFont font) {
  font.setPointSize(8);
  // Shrinks one point at a time but stops at 5, so a very wide face may still overflow the field.
  while (font.pointSize() > 5 &&
         QFontMetrics(font).horizontalAdvance(QStringLiteral("888")) > kFieldWidth) {
    font.setPointSize(font.pointSize() - 1);
  }
  return font;
}

}  // namespace

TRGBPalette::TRGBPalette(QWidget* parent)
    : TControl(parent),
      repeat_(
          *this, [this] { StepArrow(); }, [this] { held_ = {}; }) {
  resize(42, 95);
  Swatch = new TColorSwatch(this);
  Swatch->setGeometry(5, 0, width() - 10, 20);
  Swatch->OnMouseDown = [this](TMouseButton button, TShiftState, int, int) {
    PickButton = button;
    PickColor = Swatch->Color();
    if (OnColorClick) OnColorClick();
  };

  const QFont fieldFont = FieldFont(font());
  // Fields sit at rows 35, 59 and 83, 11 rows below the tops of the channel pictures.
  int top = 35;
  for (TNumberEdit** field : {&RedEdit, &GreenEdit, &BlueEdit}) {
    auto* edit = new TNumberEdit(this);
    edit->setFrame(false);
    edit->setFont(fieldFont);
    edit->setMaxLength(3);
    // A line edit keeps two pixels free on each side; the narrow field needs them for digits.
    edit->setTextMargins(-2, 0, -2, 0);
    QPalette white = edit->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, Qt::black);
    edit->setPalette(white);
    // The field is as high as its font needs.
    edit->setGeometry(10, top, kFieldWidth, QFontMetrics(fieldFont).height());
    // The field is captured so ChannelChange knows which one to clamp.
    edit->OnChange = [this, edit] { ChannelChange(edit); };
    *field = edit;
    top += kChannelPitch;
  }
}

TNumberEdit* TRGBPalette::Field(int channel) const {
  // Any channel other than 0 or 1 gives the blue field.
  return channel == 0 ? RedEdit : channel == 1 ? GreenEdit : BlueEdit;
}

void TRGBPalette::SetPicture(int channel, const QImage& picture) {
  pictures_[channel] = picture.copy();
  shown_[channel] = TransparentPicture(pictures_[channel]);
  update();
}

void TRGBPalette::SetUpDownCursor(TCursor cursor) {
  upDownCursor_ = cursor;
  Swatch->SetCursor(cursor);
}

TColor TRGBPalette::Composed() const {
  const auto channel = [](const TNumberEdit* field) {
    // A field takes up to three digits, so a value such as 999 can be read here; it counts as 255.
    return static_cast<std::uint8_t>(std::clamp(field->Value(), 0, 255));
  };
  return RGB(channel(RedEdit), channel(GreenEdit), channel(BlueEdit));
}

void TRGBPalette::SetColor(TColor color) {
  // PickColor is set first; the swatch follows through each field's change report, which comes
  // only when that field's text actually changes.
  PickColor = color;
  RedEdit->SetValue(RedOf(color));
  GreenEdit->SetValue(GreenOf(color));
  BlueEdit->SetValue(BlueOf(color));
}

void TRGBPalette::ChannelChange(TNumberEdit* field) {
  const int value = field->Value();
  const int clamped = std::clamp(value, 0, 255);
  // For example 300 is written back as 255, and the swatch is updated on that second, in-range
  // report.
  if (clamped != value) {
    field->SetValue(clamped);  // reports again with the clamped value
    return;
  }
  Swatch->SetColor(Composed());
}

TRGBPalette::Arrow TRGBPalette::ArrowAt(int x, int y) {
  if (x < kArrowLeft || x > kArrowRight || y < kFirstArrowTop) return {};
  // Example: x 30, y 40 gives channel 0, within 6, so red down (-1); y 58 gives channel 1, within
  // 0, so green up; y 47 gives within 13, past both arrows, so none.
  const int channel = (y - kFirstArrowTop) / kChannelPitch;
  const int within = (y - kFirstArrowTop) % kChannelPitch;
  if (channel > 2 || within >= 2 * kArrowHeight) return {};
  return {channel, within < kArrowHeight ? 1 : -1};
}

void TRGBPalette::StepArrow() {
  // Nothing is held once the button is up or the press missed the arrows.
  if (held_.step == 0) return;
  TNumberEdit* field = Field(held_.channel);
  // At 255 the up arrow writes 256, which ChannelChange sets back to 255.
  field->SetValue(field->Value() + held_.step);
}

void TRGBPalette::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Only the left button steps; other buttons still reach TControl.
  const Arrow arrow = button == TMouseButton::mbLeft ? ArrowAt(x, y) : Arrow{};
  if (arrow.step != 0) {
    held_ = arrow;
    StepArrow();
    repeat_.Start();
  }
  TControl::MouseDown(button, shift, x, y);
}

void TRGBPalette::MouseMove(TShiftState shift, int x, int y) {
  const Arrow arrow = ArrowAt(x, y);
  SetControlCursor(*this, arrow.step != 0 ? upDownCursor_ : crDefault);
  if (held_.step != 0) {
    // The repeat pauses while the pointer is off the arrow that was pressed.
    if (arrow == held_) {
      // Restarts only a paused repeat, so moving across the held arrow does not restart a running
      // one.
      if (!repeat_.Active()) repeat_.Start();
    } else {
      repeat_.Stop();
    }
  }
  TControl::MouseMove(shift, x, y);
}

void TRGBPalette::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) {
    repeat_.Stop();
    // Clearing held_ keeps a later move over an arrow from restarting the repeat.
    held_ = {};
  }
  TControl::MouseUp(button, shift, x, y);
}

void TRGBPalette::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (int channel = 0; channel < 3; ++channel) {
    if (shown_[channel].isNull()) continue;
    // Pictures start at row 24 + 24 * channel, so each channel's arrows lie 10 rows into its
    // picture.
    painter.drawImage(3, 24 + channel * kChannelPitch, shown_[channel]);
  }
}

}  // namespace quillo
