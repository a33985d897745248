#pragma once
// A sheet of paper in miniature: the whole control is the paper, its printable area white, the
// margins the printer cannot reach in the workspace colour, and the picture stretched into its
// planned rectangle, clipped to the printable area. The left button drags the picture and a
// double-click centres it; after either the control tells its owner, which turns the new
// place into millimetres.
//
// All places are control pixels. The picture is kept scaled to its planned size while that is
// no larger than a few previews, so a drag repaints cheaply; planned larger, it is drawn through
// a transform and never copied at that size.

#include <QImage>
#include <QWidget>

#include "platform/Geometry.h"
#include "platform/qt/ControlEvents.h"

namespace quillo {

struct TPrintableArea {
  int left = 4;
  int top = 8;
  int width = 122;
  int height = 154;
  Rect rect{4, 8, 126, 162};  // left, top, left + width, top + height
};

struct TImagePlace {
  int left = 0;  // relative to the printable area's corner
  int top = 0;
  int width = 100;
  int height = 100;
  Rect rect{4, 8, 104, 108};  // absolute: the area's corner plus left and top
};

class TPrintPreviewBox : public QWidget {
 public:
  // 130 x 170, the printable area inset 4 across and 8 down, the picture 100 x 100 at its
  // corner.
  explicit TPrintPreviewBox(QWidget* parent = nullptr);

  const QImage& Picture() const { return picture_; }
  // Takes the picture (Qt shares it until one side changes) and repaints at once.
  void SetPicture(const QImage& picture);

  const TPrintableArea& PrintableArea() const { return area_; }
  const TImagePlace& ImagePlace() const { return place_; }
  // Each stores its four values and repaints at once; the same four values do nothing.
  void SetPrintableArea(int left, int top, int width, int height);
  void SetImagePlace(int left, int top, int width, int height);

  // Fired after a drag ends and after a double-click centres the picture.
  TNotifyEvent OnImageMoved;
  TMouseEvent OnMouseDown;

  // Whether a point hits the picture: inside the printable area and the picture's rectangle,
  // edges included.
  bool HitsPicture(int x, int y) const;

  // The drag, in control pixels (the Qt mouse events come here).
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void MouseMove(int x, int y);
  void MouseUp();
  void DblClick();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void Render();
  void Refresh();

  QImage picture_;
  QImage scaled_;  // the picture at its planned size, while that is small
  QImage buffer_;  // the control's face, rendered on every change
  TPrintableArea area_;
  TImagePlace place_;
  bool dragging_ = false;
  QPoint last_;
};

}  // namespace quillo
