#pragma once
// The framed group box of the secondary windows: a coloured border whose top is a title band
// carrying a small title picture and an optional caption, around an inside of its own colour.
// It holds child controls; the caption's accelerator (the letter after "&") focuses the first
// of them that takes the focus.

#include <cstdint>

#include <QImage>
#include <QString>

#include "platform/Color.h"
#include "platform/Surface.h"
#include "widgets/Control.h"

namespace quillo {

// ftRoundRect rounds the two top corners; the bottom ones stay square.
enum class TFrameType : std::uint8_t { ftRectangle, ftRoundRect };

class TImageGroupBox : public TControl {
 public:
  // Black border 1 pixel wide, title band 1 pixel high, inside in the control's own colour,
  // 185 x 105.
  explicit TImageGroupBox(QWidget* parent = nullptr);

  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor color);
  // Width of the left, right and bottom border.
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int width);
  // Height of the title band.
  int BorderTopWidth() const { return borderTopWidth_; }
  void SetBorderTopWidth(int width);
  TColor InsideColor() const { return insideColor_; }
  void SetInsideColor(TColor color);
  TFrameType FrameType() const { return frameType_; }
  void SetFrameType(TFrameType type);
  // The title picture (a copy is kept).
  const QImage& Picture() const { return picture_; }
  void SetPicture(const QImage& picture);
  // Kept for the windows' descriptions; the frame is always drawn solid.
  PenStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(PenStyle style) { borderStyle_ = style; }
  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& caption);

  // The top of the frame: the title band is centred on the taller of picture and caption.
  int FrameTop() const;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int CaptionHeight() const;
  void FocusFirstChild();

  TColor borderColor_ = clBlack;
  int borderWidth_ = 1;
  int borderTopWidth_ = 1;
  TColor insideColor_;
  TFrameType frameType_ = TFrameType::ftRectangle;
  QImage picture_;
  PenStyle borderStyle_ = PenStyle::psSolid;
  QString caption_;
  int shortcutId_ = 0;
};

}  // namespace quillo
