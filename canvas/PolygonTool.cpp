// The polygon: only clicks act. Each click adds a vertex and shows the open outline through
// all of them; a click on the last vertex again (a double click) closes the figure back to
// the first one. Every stage is drawn afresh over the picture as it was at the first click, in
// the colour of the button of the click that made it.

#include "canvas/CanvasImage.h"

namespace quillo {

void TCanvasImage::PolygonPress(Point p) {
  if (!PolygonOpen) {
    SaveUndo();
    PointList.clear();
    PolygonOpen = true;
    Backup = Picture;
  } else if (!PointList.empty() && p == PointList.back()) {
    PolygonOpen = false;
  }
  if (PolygonOpen) PointList.push_back(p);
  polygonButton_ = DragButton;
  DrawPolygon(ButtonColor(DragButton));
}

void TCanvasImage::FinishPolygon() {
  if (!PolygonOpen) return;
  PolygonOpen = false;
  DrawPolygon(ButtonColor(polygonButton_));
}

void TCanvasImage::DrawPolygon(TColor color) {
  Picture = Backup;
  SetTools(penWidth_, penMode_, penStyle_, color, frameStyle_, color);
  if (PolygonOpen) {
    surface_.Polyline(PointList);
  } else {
    surface_.Polygon(PointList);
  }
  Paint();
}

}  // namespace quillo
