#pragma once
// A one-pixel dotted line, a control of its own: four of them frame a selection or the text
// frame on the canvas (LineType ptBtnShadow, dots in the button-shadow colour) or show the new
// outline while the canvas is resized by dragging its edge (ptNot, black dots).

#include <cstdint>

#include <QWidget>

#include "platform/qt/ControlEvents.h"

namespace quillo {

enum class TPointLineOrientation : std::uint8_t { poHorizontal, poVertical };
enum class TPointLineType : std::uint8_t { ptNot, ptBtnShadow };

class TPointLine : public QWidget {
 public:
  // 65 x 1, horizontal, ptNot.
  explicit TPointLine(QWidget* parent = nullptr);

  TPointLineOrientation Orientation() const { return orientation_; }
  // A new orientation swaps the control's width and height.
  void SetOrientation(TPointLineOrientation orientation);
  TPointLineType LineType() const { return lineType_; }
  void SetLineType(TPointLineType type);

  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TPointLineOrientation orientation_ = TPointLineOrientation::poHorizontal;
  TPointLineType lineType_ = TPointLineType::ptNot;
};

}  // namespace quillo
