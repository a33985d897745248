#pragma once
// Two picture buttons. TImageButton shows one of two pictures by its Down state (the palette
// switches, the text alignment, the page-layout buttons); TEasyButton is a rounded, coloured push
// button with a centred picture or caption (OK, Cancel, Help and the other dialog buttons).

#include <cstdint>

#include <QImage>
#include <QString>

#include "platform/Color.h"
#include "widgets/Control.h"

namespace quillo {

// What a click does to Down: isAlwaysUp clears it, isClickDown sets it, isUpAndDown turns it
// over.
enum class TImgBtnStyle : std::uint8_t { isAlwaysUp, isClickDown, isUpAndDown };

class TImageButton : public TControl {
 public:
  // Up, isClickDown, no pictures, 23 x 23.
  explicit TImageButton(QWidget* parent = nullptr);

  // A new state is stored and shown, and fires OnChange.
  bool Down() const { return down_; }
  void SetDown(bool down);
  // The pictures of the two states (copies are kept). Shown at (0, 0) at their own size, the
  // colour of their bottom-left pixel transparent.
  const QImage& PicUp() const { return picUp_; }
  void SetPicUp(const QImage& picture);
  const QImage& PicDown() const { return picDown_; }
  void SetPicDown(const QImage& picture);
  TImgBtnStyle Style() const { return style_; }
  void SetStyle(TImgBtnStyle style) { style_ = style; }
  // Written in the control's font at (0, 0) while there is no picture.
  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& caption);

  TNotifyEvent OnChange;

  // The picture shown now: PicDown when down and there is one, else PicUp.
  const QImage& ShownPicture() const;

 protected:
  // A click sets Down by Style, then reports the click.
  void Click() override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool down_ = false;
  QImage picUp_;
  QImage picDown_;
  TImgBtnStyle style_ = TImgBtnStyle::isClickDown;
  QString caption_;
};

// btOK, btCancel and btHelp show the program's "OK", "CANCEL" and "HELP" pictures on a face of
// their own colour; btNon shows Picture, or else Caption, on a face of Color.
enum class TButtonType : std::uint8_t { btOK, btCancel, btHelp, btNon };

class TEasyButton : public TControl {
 public:
  // btOK, colour (255, 181, 0), 82 x 17.
  explicit TEasyButton(QWidget* parent = nullptr);

  const QImage& Picture() const { return picture_; }
  void SetPicture(const QImage& picture);
  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  TButtonType ButtonType() const { return buttonType_; }
  void SetButtonType(TButtonType type);
  TColor Color() const { return color_; }
  void SetColor(TColor color);

  // The colour of the face: fixed for OK, Cancel and Help, Color for btNon.
  TColor FaceColor() const;

  // The colour left in the corners, never shown.
  static constexpr TColor kCornerColor = RGB(204, 100, 255);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
  QString caption_;
  TButtonType buttonType_ = TButtonType::btOK;
  TColor color_ = RGB(255, 181, 0);
};

}  // namespace quillo
