// The selection tools and the floating selection, driven by point lists in control pixels.

#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <functional>
#include <string>
#include <vector>

#include "canvas/CanvasImage.h"
#include "imaging/Effects.h"
#include "tests/ui/CanvasFixture.h"

namespace quillo {
namespace {

using enum TPainterType;
using test::CanvasEvents;
using test::Drag;
using test::StripedPicture;
using test::Stroke;

const TColor kRed = RGB(255, 0, 0);
const TColor kBlue = RGB(20, 90, 210);

// The pointer rests at (x, y) without a button: the frame under it is what a press acts on.
void Hover(TCanvasImage& canvas, int x, int y) {
  // A move without a button sets HitZone, which decides what the next press does.
  canvas.MouseMove(0, x, y);
}

// The pixels of `area` of a picture as a picture of their own.
Bitmap Part(const Bitmap& picture, const Rect& area) {
  Bitmap part(area.Width(), area.Height());
  // Drawing at minus the area's corner puts that corner at (0, 0) of the part; the part is as big
  // as the area.
  Surface(part).Draw(-area.left, -area.top, picture);
  return part;
}

// A canvas with the striped picture and the rectangular selection tool.
struct Striped {
  TCanvasImage canvas;
  // A copy of the picture is kept to check that selecting leaves Picture as it was.
  Bitmap original = StripedPicture();

  explicit Striped(TPainterType tool = ptSelect) {
    // The picture is set before the tool so the tool starts on the striped picture.
    canvas.Picture = original;
    canvas.SetPainter(tool);
  }
  void Select(Point from, Point to) { Drag(canvas, {from, to}); }
};

// --- Making a selection ---------------------------------------------------------------------

TEST(MakingASelection, ARectangleIsOrderedAndClampedToThePicture) {
  const struct {
    const char* name;
    std::vector<Point> drag;
    Rect selected;  // empty: nothing selected
  } kCases[] = {
      {"click without move", {{40, 40}}, {}},
      {"drawn backwards", {{50, 40}, {30, 30}, {10, 20}}, {10, 20, 50, 40}},
      {"past the right edge", {{250, 100}, {400, 120}}, {250, 100, 300, 120}},
      {"past the top-left corner", {{20, 20}, {-30, -40}}, {0, 0, 20, 20}},
      {"back onto its own column", {{20, 20}, {60, 60}, {20, 90}}, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Striped s;
    CanvasEvents events(s.canvas);
    Drag(s.canvas, c.drag);
    // Selected fires once per drag even when nothing ends up selected.
    EXPECT_EQ(events["Selected"], 1);
    EXPECT_EQ(s.canvas.Picture, s.original);
    // Making a selection does not lift it, so no undo step is taken.
    EXPECT_EQ(s.canvas.UndoCount, 0);
    if (c.selected.Empty()) {
      EXPECT_EQ(s.canvas.SelectState, 0);
      EXPECT_EQ(events["SelectChange"], 0);
      continue;
    }
    // 2 is the state of a made, unlifted selection, and the lift tests expect 1 once it is lifted.
    EXPECT_EQ(s.canvas.SelectState, 2);
    EXPECT_EQ(events["SelectChange"], 1);
    EXPECT_EQ(s.canvas.SelectionRect(), c.selected);
    EXPECT_EQ(s.canvas.SelWidth, c.selected.Width());
    EXPECT_EQ(s.canvas.SelHeight, c.selected.Height());
    EXPECT_EQ(s.canvas.FloatPicture(), Part(s.original, c.selected));
  }
}

TEST(MakingASelection, TheOutlineInvertsWhileDrawnAndLeavesNoTrace) {
  Striped s(ptFreeSel);
  const Bitmap inverted = [&] {
    Bitmap b = s.original;
    Surface surface(b);
    // The expected picture during the drag is the outline drawn with a not-mode pen 2 wide over
    // the original.
    surface.pen = {clBlack, 2, PenMode::pmNot, PenStyle::psSolid};
    const Point outline[] = {{20, 20}, {80, 30}, {50, 70}};
    surface.Polyline(outline);
    return b;
  }();
  s.canvas.MouseDown(TMouseButton::mbLeft, 0, 20, 20);
  s.canvas.MouseMove(0, 80, 30);
  s.canvas.MouseMove(0, 50, 70);
  EXPECT_EQ(s.canvas.Picture, inverted);
  s.canvas.MouseUp(TMouseButton::mbLeft, 0, 50, 70);
  EXPECT_EQ(s.canvas.Picture, s.original);
  // The bounding box reaches one past the furthest outline points, (80, 70), hence 81 and 71.
  EXPECT_EQ(s.canvas.SelectionRect(), (Rect{20, 20, 81, 71}));
  EXPECT_EQ(s.canvas.SelectState, 2);

  // Inside the outline the picture's pixels, outside it the blank colour, which the area
  // lacks.
  const Bitmap& area = s.canvas.FloatPicture();
  const TColor blank = s.canvas.BlankColor();
  // Area pixel (30, 10) is picture pixel (50, 30), since the area starts at (20, 20), and lies
  // inside the triangle.
  EXPECT_EQ(area.Pixel(30, 10), s.original.Pixel(50, 30));
  EXPECT_EQ(area.Pixel(2, 40), blank);
  EXPECT_EQ(area.Pixel(60, 2), blank);
  EXPECT_EQ(blank, clWhite);
}

TEST(MakingASelection, AnOutlineOnOneColumnSelectsNothing) {
  Striped s(ptFreeSel);
  CanvasEvents events(s.canvas);
  // All three points share x = 40, so the outline has no width and selects nothing, though
  // Selected still fires.
  Drag(s.canvas, {{40, 10}, {40, 90}, {40, 30}});
  EXPECT_EQ(s.canvas.SelectState, 0);
  EXPECT_EQ(events["Selected"], 1);
  EXPECT_EQ(s.canvas.Picture, s.original);
}

// --- The frame ----------------------------------------------------------------------------

TEST(SelectionFrame, HitTestAndCursorsAtZoomOneAndFour) {
  // Pointer positions are in control pixels, z times the picture pixels, while SelectionRect stays
  // in picture pixels.
  for (const int z : {1, 4}) {
    SCOPED_TRACE("zoom " + std::to_string(z));
    TCanvasImage canvas;
    canvas.SetZoomSize(static_cast<std::uint8_t>(z));
    canvas.SetPainter(ptSelect);
    EXPECT_EQ(canvas.HitTest(30 * z, 25 * z), 9) << "no selection";
    Drag(canvas, {{10 * z, 10 * z}, {50 * z, 40 * z}});
    ASSERT_EQ(canvas.SelectionRect(), (Rect{10, 10, 50, 40}));
    // c and d are the left and right edges, e and f the top and bottom, and mx, my the middle, all
    // in control pixels.
    const int c = 10 * z, d = 50 * z, e = 10 * z, f = 40 * z, mx = 30 * z, my = 25 * z;
    // Zones 0 to 3 are the corners and 4 to 7 the sides, 8 is the inside and 9 is off the frame;
    // the frame takes one control pixel outside and not two, at zoom 1 and at zoom 4 alike.
    const struct {
      const char* place;
      int x, y, zone;
      TCursor cursor;
    } kCases[] = {
        {"top-left corner", c, e, 0, crSizeNWSE},
        {"top-left, one out", c - 1, e - 1, 0, crSizeNWSE},
        {"top-left, two out", c - 2, e, 9, 3},
        {"top-right corner", d, e, 1, crSizeNESW},
        {"top-right, one out", d + 1, e - 1, 1, crSizeNESW},
        {"bottom-right corner", d, f, 2, crSizeNWSE},
        {"bottom-left corner", c, f, 3, crSizeNESW},
        {"top side", mx, e, 4, crSizeNS},
        {"top side, one out", mx, e - 1, 4, crSizeNS},
        {"top side, two out", mx, e - 2, 9, 3},
        {"right side", d, my, 5, crSizeWE},
        {"right side, one out", d + 1, my, 5, crSizeWE},
        {"right side, two out", d + 2, my, 9, 3},
        {"bottom side", mx, f, 6, crSizeNS},
        {"bottom side, one out", mx, f + 1, 6, crSizeNS},
        {"left side", c, my, 7, crSizeWE},
        {"left side, one out", c - 1, my, 7, crSizeWE},
        {"inside", mx, my, 8, crSizeAll},
        {"inside, next to the left side", c + 1, my, 8, crSizeAll},
        {"far off", -50, -50, 9, 3},
    };
    for (const auto& k : kCases) {
      SCOPED_TRACE(k.place);
      EXPECT_EQ(canvas.HitTest(k.x, k.y), k.zone);
      // The hover must yield the same zone as HitTest and set the cursor shown for it.
      Hover(canvas, k.x, k.y);
      EXPECT_EQ(canvas.HitZone, k.zone);
      EXPECT_EQ(canvas.Cursor(), k.cursor);
    }
  }
}

// A panel with the canvas at (3, 3) and its four marker lines, as the main window has them.
struct FramedPanel {
  QWidget widget;
  // widget is declared first, so it exists before the canvas and markers take it as their parent,
  // and it deletes them as a Qt parent when the panel ends.
  TCanvasImage* canvas = new TCanvasImage(&widget);
  TPointLine* top = Marker(TPointLineOrientation::poHorizontal);
  TPointLine* bottom = Marker(TPointLineOrientation::poHorizontal);
  TPointLine* left = Marker(TPointLineOrientation::poVertical);
  TPointLine* right = Marker(TPointLineOrientation::poVertical);

  FramedPanel() {
    widget.resize(700, 600);
    canvas->move(3, 3);
    canvas->SetSelTop(top);
    canvas->SetSelBottom(bottom);
    canvas->SetSelLeft(left);
    canvas->SetSelRight(right);
    canvas->Picture = StripedPicture();
    canvas->SetZoomSize(2);
    canvas->SetPainter(ptSelect);
    widget.show();
  }
  TPointLine* Marker(TPointLineOrientation orientation) {
    auto* line = new TPointLine(&widget);
    line->SetOrientation(orientation);
    line->SetLineType(TPointLineType::ptBtnShadow);
    // Markers stay hidden until there is a selection to frame.
    line->hide();
    return line;
  }
};

TEST(SelectionFrame, MarkersFrameTheSelectionAndTheirHandlesStretchIt) {
  FramedPanel panel;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel.widget));
  TCanvasImage& canvas = *panel.canvas;
  // In panel pixels the selection starts at 3 + 20 = 23 and is 40 wide and 20 tall, hence the
  // marker geometries below.
  Drag(canvas, {{20, 20}, {60, 40}});  // picture pixels (10, 10) to (30, 20) at zoom 2
  EXPECT_EQ(panel.top->geometry(), QRect(23, 23, 40, 1));
  EXPECT_EQ(panel.left->geometry(), QRect(23, 23, 1, 20));
  EXPECT_EQ(panel.bottom->geometry(), QRect(23, 43, 40, 1));
  EXPECT_EQ(panel.right->geometry(), QRect(63, 23, 1, 20));
  EXPECT_TRUE(panel.right->isVisible());

  // The right marker takes the press; the markers are hidden and moved as the frame follows,
  // and the mouse still reaches the canvas, out of the panel and back, to the release. The
  // events go the way the window system's do, to whichever widget Qt routes them.
  QWindow* window = panel.widget.windowHandle();
  const Bitmap area = canvas.FloatPicture();
  QTest::mouseMove(window, QPoint(63, 33));
  EXPECT_EQ(canvas.HitZone, 5);
  QTest::mousePress(window, Qt::LeftButton, {}, QPoint(63, 33));
  // The point lies far outside the 700-wide panel, so the canvas must keep receiving the drag
  // after the pointer leaves it.
  QTest::mouseMove(window, QPoint(900, 40));
  EXPECT_EQ(canvas.SelWidth, 438);  // the frame follows: (900 - 3) / 2 - 10
  QTest::mouseMove(window, QPoint(103, 40));
  // The release at 103 is picture x (103 - 3) / 2 = 50, giving a right side of 50 and a width of
  // 40, so the 20-wide area is stretched to 40.
  QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(103, 40));
  // Stretching lifts the selection, so its state is 1.
  EXPECT_EQ(canvas.SelectState, 1);
  EXPECT_EQ(canvas.SelectionRect(), (Rect{10, 10, 50, 20}));
  EXPECT_EQ(canvas.FloatPicture(), effects::Stretch(area, 40, 10));
  EXPECT_EQ(panel.right->geometry(), QRect(103, 23, 1, 20));
  EXPECT_TRUE(panel.right->isVisible());
  // The drag must leave no widget holding the mouse grab.
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

  // Dropping the selection hides the frame.
  canvas.SetPainter(ptSelect);
  EXPECT_FALSE(panel.top->isVisible());
  EXPECT_EQ(canvas.SelectState, 0);
}

// --- Lifting and moving -----------------------------------------------------------------------

TEST(FloatingSelection, PressAndReleaseInsideLiftsWithOneSnapshotAndNoVisibleChange) {
  Striped s;
  s.Select({20, 30}, {60, 70});
  CanvasEvents events(s.canvas);
  Drag(s.canvas, {{40, 40}});
  // The lift takes one undo step and changes no pixel while the image sits where it came from.
  EXPECT_EQ(s.canvas.SelectState, 1);
  EXPECT_EQ(s.canvas.UndoCount, 1);
  EXPECT_EQ(s.canvas.Picture, s.original);
  EXPECT_EQ(events["SelectChange"], 1);
  EXPECT_EQ(events["Selected"], 0);

  // Its origin was filled with RColor: it shows once the selection moves away.
  s.canvas.SetRColor(kBlue);
  Drag(s.canvas, {{40, 40}, {140, 140}});
  // The drag moves the image by (100, 100), so (20, 30) becomes (120, 130).
  EXPECT_EQ(s.canvas.SelectionRect(), (Rect{120, 130, 160, 170}));
  EXPECT_EQ(s.canvas.Picture.Pixel(20, 30), clWhite);
  EXPECT_EQ(s.canvas.Picture.Pixel(59, 69), clWhite);
  EXPECT_EQ(Part(s.canvas.Picture, {120, 130, 160, 170}), Part(s.original, {20, 30, 60, 70}));
  EXPECT_EQ(s.canvas.UndoCount, 1);
}

// Each move shows the picture under the selection with the image at its new place only: a
// step that restored too little would leave a trail. The last steps reach over the edges.
TEST(FloatingSelection, MovingRestoresThePictureUnderItAtEveryStep) {
  for (const TPainterType tool : {ptSelect, ptFreeSel}) {
    SCOPED_TRACE(tool == ptSelect ? "rectangle" : "free-form");
    Striped s(tool);
    if (tool == ptSelect) {
      s.Select({20, 20}, {40, 40});
    } else {
      // The outline's furthest points are (39, 39), so its bounding box equals the rectangle
      // case's.
      Drag(s.canvas, {{20, 20}, {39, 20}, {39, 39}, {20, 39}});
    }
    ASSERT_EQ(s.canvas.SelectionRect(), (Rect{20, 20, 40, 40}));
    // The hover puts HitZone inside so the press moves the selection.
    Hover(s.canvas, 30, 30);
    s.canvas.MouseDown(TMouseButton::mbLeft, ssLeft, 30, 30);
    const Bitmap under = [&] {
      Bitmap b = s.original;
      // The expected picture under the moving image: the original with the origin rectangle
      // filled.
      Surface(b).FillRect({20, 20, 40, 40});
      return b;
    }();
    const Bitmap area = Part(s.original, {20, 20, 40, 40});
    for (const Point to :
         std::vector<Point>{{100, 100}, {200, 60}, {35, 30}, {-5, 240}, {300, -10}, {35, 30}}) {
      SCOPED_TRACE(std::to_string(to.x) + ", " + std::to_string(to.y));
      s.canvas.MouseMove(ssLeft, to.x, to.y);
      Bitmap expected = under;
      // The press at (30, 30) is 10 in from the corner at (20, 20), so the image's corner follows
      // the pointer at (to - 10); (-5, 240) and (300, -10) push the image past the picture edges.
      Surface(expected).Draw(to.x - 10, to.y - 10, area);
      ASSERT_EQ(s.canvas.Picture, expected);
    }
    s.canvas.MouseUp(TMouseButton::mbLeft, 0, 35, 30);
    // The last point, (35, 30), moves the rectangle 5 to the right.
    EXPECT_EQ(s.canvas.SelectionRect(), (Rect{25, 20, 45, 40}));
  }
}

// At zoom 1 a 1 x 1 area is all frame; at zoom 4 it has an inside to press.
TEST(FloatingSelection, ALiftedOnePixelLeavesExactlyThatPixelInRColor) {
  Striped s;
  s.canvas.SetZoomSize(4);
  s.canvas.SetPainter(ptSelect);
  s.canvas.SetRColor(kBlue);
  // At zoom 4, control pixels 200 to 204 are the single picture pixel (50, 60).
  s.Select({200, 240}, {204, 244});
  ASSERT_EQ(s.canvas.SelectionRect(), (Rect{50, 60, 51, 61}));
  // The press at 202 is inside that pixel; 80 control pixels is 20 picture pixels, so the pixel
  // goes to (70, 60).
  Drag(s.canvas, {{202, 242}, {282, 242}});
  Bitmap expected = s.original;
  expected.SetPixel(50, 60, kBlue);
  expected.SetPixel(70, 60, s.original.Pixel(50, 60));
  EXPECT_EQ(s.canvas.Picture, expected);
}

// --- Handles ------------------------------------------------------------------------------

TEST(FloatingSelection, ARightHandleDraggedPastTheLeftSideMirrors) {
  Striped s;
  s.Select({100, 50}, {140, 60});
  // The press on the right side at 140 goes to 80, past the left side at 100, leaving a 20-wide
  // area flipped left to right, hence the width of -20 given to Stretch.
  Drag(s.canvas, {{140, 55}, {110, 55}, {80, 55}});
  EXPECT_EQ(s.canvas.SelectState, 1);
  EXPECT_EQ(s.canvas.UndoCount, 1);
  EXPECT_EQ(s.canvas.SelectionRect(), (Rect{80, 50, 100, 60}));
  EXPECT_EQ(s.canvas.FloatPicture(),
            effects::Stretch(Part(s.original, {100, 50, 140, 60}), -20, 10));
  EXPECT_EQ(Part(s.canvas.Picture, {80, 50, 100, 60}), s.canvas.FloatPicture());
  EXPECT_EQ(s.canvas.Picture.Pixel(120, 55), clWhite);  // the origin
}

TEST(FloatingSelection, ASideReleasedOnTheOppositeOneKeepsOnePixelAndWideningRestoresAll) {
  Striped s;
  s.Select({10, 10}, {30, 20});
  const Bitmap area = Part(s.original, {10, 10, 30, 20});
  // A side is never put onto the opposite side: one pixel of width is kept.
  Drag(s.canvas, {{30, 15}, {10, 15}});  // the right side onto the left
  EXPECT_EQ(s.canvas.SelectionRect(), (Rect{10, 10, 11, 20}));
  // The side moves by the drag's change, 11 + (31 - 12) = 30, and the full-width image comes back,
  // so the narrow stretch did not discard the area's pixels.
  Drag(s.canvas, {{12, 15}, {31, 15}});  // and back out
  EXPECT_EQ(s.canvas.SelectionRect(), (Rect{10, 10, 30, 20}));
  EXPECT_EQ(s.canvas.FloatPicture(), area);

  // The left side, moved to 30, would meet the right side, so it stops one pixel before it at 29.
  Drag(s.canvas, {{10, 15}, {30, 15}});  // the left side onto the right: it stays beside it
  EXPECT_EQ(s.canvas.SelectionRect(), (Rect{29, 10, 30, 20}));
  Drag(s.canvas, {{29, 10}, {29, 20}});  // the top-left corner onto the bottom
  EXPECT_EQ(s.canvas.SelectionRect(), (Rect{29, 19, 30, 20}));
}

TEST(FloatingSelection, StretchesKeepTheWayTheImageFaces) {
  Striped s;
  s.Select({40, 10}, {60, 20});
  const Bitmap area = Part(s.original, {40, 10, 60, 20});
  // The right handle is taken from 60 past the left side at 40 to 20, flipping the 20-wide area.
  Drag(s.canvas, {{60, 15}, {20, 15}});  // mirrored: 20 x 10 at (20, 10)
  ASSERT_EQ(s.canvas.FloatPicture(), effects::Stretch(area, -20, 10));
  Drag(s.canvas, {{30, 20}, {30, 30}});  // the bottom handle
  // The bottom handle doubles the height and keeps the flip, so the image faces the same way after
  // the stretch.
  EXPECT_EQ(s.canvas.FloatPicture(), effects::Stretch(area, -20, 20));
  s.canvas.SetBackTransparent(true);
  s.canvas.SetBackTransparent(false);
  // Switching a mode on and off redraws the image without losing the flip.
  EXPECT_EQ(s.canvas.FloatPicture(), effects::Stretch(area, -20, 20));
  Drag(s.canvas, {{20, 25}, {10, 25}});  // the left handle outward
  // Widening through the left handle stays flipped as well: a width of -30.
  EXPECT_EQ(s.canvas.FloatPicture(), effects::Stretch(area, -30, 20));
}

TEST(FloatingSelection, AMirroredFreeFormSelectionStaysMirroredWhenItsModeChanges) {
  Striped s(ptFreeSel);
  Drag(s.canvas, {{40, 10}, {60, 12}, {45, 30}});
  Drag(s.canvas, {{61, 20}, {19, 20}});  // the right handle past the left side
  const Bitmap mirrored = s.canvas.FloatPicture();
  // The outline spans x 40 to 60, so its box is 21 wide, and the flip keeps that width.
  ASSERT_EQ(mirrored.Width(), 21);
  s.canvas.SetBackTransparent(true);
  s.canvas.SetBackTransparent(false);
  EXPECT_EQ(s.canvas.FloatPicture(), mirrored);
  s.canvas.SetRColor(kBlue);
  // Neither a mode change nor a new RColor may rebuild the floating image unflipped.
  EXPECT_EQ(s.canvas.FloatPicture(), mirrored);
}

// --- Transparency -------------------------------------------------------------------------

TEST(FloatingSelection, TheThreeModesOverABluePicture) {
  const struct {
    const char* name;
    bool translucent, backTransparent;
    TColor white, black, red;  // what the picture shows under those pixels of the selection
  } kCases[] = {
      {"opaque", false, false, clWhite, clBlack, kRed},
      {"background transparent", false, true, kBlue, clBlack, kRed},
      {"whole translucent", true, false, kBlue, clBlack, kRed & kBlue},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TCanvasImage canvas;
    canvas.Picture = Bitmap::Filled(300, 250, kBlue);
    canvas.Picture.SetPixel(10, 10, clWhite);
    canvas.Picture.SetPixel(11, 10, clBlack);
    canvas.Picture.SetPixel(12, 10, kRed);
    canvas.SetPainter(ptSelect);
    Drag(canvas, {{10, 10}, {13, 13}});
    Drag(canvas, {{11, 11}, {101, 101}});
    canvas.SetTranslucent(c.translucent);
    canvas.SetBackTransparent(c.backTransparent);
    EXPECT_EQ(canvas.Picture.Pixel(100, 100), c.white);
    EXPECT_EQ(canvas.Picture.Pixel(101, 100), c.black);
    EXPECT_EQ(canvas.Picture.Pixel(102, 100), c.red);
    // Each lifted pixel's origin holds RColor, white, in every mode.
    EXPECT_EQ(canvas.Picture.Pixel(11, 10), clWhite);  // the origin, in RColor
  }
}

TEST(FloatingSelection, AFreeFormSelectionFollowsTheBackgroundColour) {
  TCanvasImage canvas;
  canvas.Picture = Bitmap::Filled(300, 250, kRed);
  canvas.SetPainter(ptFreeSel);
  canvas.SetBackTransparent(true);
  Drag(canvas, {{10, 10}, {50, 10}, {10, 50}});
  // The triangle's box starts at (10, 10); after the move it starts at (110, 10), so float pixel
  // (38, 38), outside the outline, is picture pixel (148, 48).
  Drag(canvas, {{15, 15}, {115, 15}});  // floating, 100 to the right
  // Around the outline the key colour RColor, so the picture shows; the origin is RColor.
  EXPECT_EQ(canvas.FloatPicture().Pixel(38, 38), clWhite);
  EXPECT_EQ(canvas.Picture.Pixel(148, 48), kRed);
  EXPECT_EQ(canvas.Picture.Pixel(15, 15), clWhite);
  // Changing RColor recolours the key around the outline, and that key still lets the red through.
  canvas.SetRColor(kBlue);
  EXPECT_EQ(canvas.FloatPicture().Pixel(38, 38), kBlue);
  EXPECT_EQ(canvas.Picture.Pixel(148, 48), kRed);
  EXPECT_EQ(canvas.Picture.Pixel(115, 15), kRed);
  // The colour change takes no undo step of its own: only the lift counts.
  EXPECT_EQ(canvas.UndoCount, 1);
}

// Where the floating image carries pixels its origin holds RColor, and nowhere else: the
// outline's inside is found once, the same way for both.
TEST(FloatingSelection, AFreeFormLiftLeavesRColorExactlyUnderItsPixels) {
  TCanvasImage canvas;
  // A black picture makes the white origin fill distinct from untouched pixels.
  canvas.Picture = Bitmap::Filled(300, 250, clBlack);
  canvas.SetPainter(ptFreeSel);
  Drag(canvas, {{20, 20}, {90, 25}, {60, 40}, {95, 80}, {30, 70}, {45, 45}});
  const Rect origin = canvas.SelectionRect();
  Drag(canvas, {{50, 30}, {200, 130}});
  const Bitmap& floating = canvas.FloatPicture();
  const TColor key = canvas.BlankColor();
  int carried = 0;
  for (int y = 0; y < origin.Height(); ++y) {
    for (int x = 0; x < origin.Width(); ++x) {
      // A pixel is carried if it differs from the key; its origin must then be white, and every
      // other pixel in the box black.
      const bool carries = floating.Pixel(x, y) != key;
      carried += carries;
      ASSERT_EQ(canvas.Picture.Pixel(origin.left + x, origin.top + y), carries ? clWhite : clBlack)
          << x << ", " << y;
    }
  }
  // More than 1000 carried pixels shows that the outline enclosed a real area and that the check
  // did not pass on an empty box.
  EXPECT_GT(carried, 1000);
}

// --- Effects ------------------------------------------------------------------------------

TEST(SelectionEffects, RotatingBy45MakesTheCornersTransparentAndBy90ChangesNoColour) {
  for (const int degrees : {45, 90}) {
    SCOPED_TRACE(degrees);
    Striped s;
    s.Select({20, 20}, {60, 40});
    // Kind 1 turns by the second parameter, here 45 or 90 degrees.
    s.canvas.ApplyEffect(1, 0, degrees, 0, 0);
    EXPECT_EQ(s.canvas.SelectState, 1);
    EXPECT_EQ(s.canvas.UndoCount, 1);
    // A turn by 45 makes the uncovered corners transparent by setting BackTransparent and taking
    // the blank colour as RColor; a turn by 90 has no corners and keeps white.
    EXPECT_EQ(s.canvas.BackTransparent, degrees == 45);
    EXPECT_EQ(s.canvas.RColor(), degrees == 45 ? s.canvas.BlankColor() : clWhite);
    if (degrees == 90) {
      // The 40 x 20 area turned by 90 becomes 20 x 40 at the same corner.
      EXPECT_EQ(s.canvas.SelectionRect(), (Rect{20, 20, 40, 60}));
    } else {
      // The uncovered corner shows the picture under it: the origin, in the old RColor.
      EXPECT_EQ(s.canvas.Picture.Pixel(s.canvas.SelectionRect().left, 20), clWhite);
    }
  }
}

TEST(SelectionEffects, TheWholePictureTurnedBy30GrowsWithCornersInTheNewRColor) {
  Striped s;
  CanvasEvents events(s.canvas);
  // With no selection the turn acts on the whole 300 x 250 picture, which grows to hold the turned
  // corners.
  s.canvas.ApplyEffect(1, 0, 30, 0, 0);
  EXPECT_GT(s.canvas.Picture.Width(), 300);
  EXPECT_GT(s.canvas.Picture.Height(), 250);
  EXPECT_EQ(s.canvas.Picture.Pixel(0, 0), s.canvas.BlankColor());
  EXPECT_EQ(s.canvas.RColor(), s.canvas.BlankColor());
  EXPECT_EQ(s.canvas.UndoCount, 1);
  // RColor changes to the blank colour, reported by one ColorChange event.
  EXPECT_EQ(events["ColorChange"], 1);
  s.canvas.Undo();
  EXPECT_EQ(s.canvas.Picture, s.original);
}

TEST(SelectionEffects, EveryKindOnTheWholePictureIsOneStep) {
  const struct {
    std::uint8_t kind, mode;
    int p1, p2, p3;
    std::function<Bitmap(Bitmap)> expected;
  } kCases[] = {
      {1, 0, 90, 0, 0, [](Bitmap b) { return effects::Rotate(b, 90, clWhite); }},
      {3, 0, 0, 0, 0,
       [](Bitmap b) {
         effects::Negative(b);
         return b;
       }},
      {4, 0, 3, 0, 0,
       [](Bitmap b) {
         effects::Mosaic(b, 3);
         return b;
       }},
      {5, 0, 3, 0, 0, [](Bitmap b) { return effects::Blur(b, 3); }},
      {6, 2, 0, 0, 0,
       [](Bitmap b) {
         effects::ColorEffect(b, 2, 0, 0, 0);
         return b;
       }},
      {6, 0, -30, -30, -30,
       [](Bitmap b) {
         effects::ColorEffect(b, 0, -30, -30, -30);
         return b;
       }},
      {7, 0, 1, 0, 0,
       [](Bitmap b) {
         effects::Flip(b, true);
         return b;
       }},
      {7, 0, 0, 0, 0,
       [](Bitmap b) {
         effects::Flip(b, false);
         return b;
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(int(c.kind));
    Striped s;
    // Saved is set first so that the effect is seen to clear it.
    s.canvas.Saved = true;
    s.canvas.ApplyEffect(c.kind, c.mode, c.p1, c.p2, c.p3);
    EXPECT_EQ(s.canvas.Picture, c.expected(s.original));
    EXPECT_EQ(s.canvas.UndoCount, 1);
    EXPECT_FALSE(s.canvas.Saved);
  }
  Striped s;
  // Kinds 2, 8 and 255 are not effects; kind 0 is a stretch, which needs a selection; none of them
  // changes the picture or takes an undo step.
  for (const std::uint8_t unknown : {2, 8, 255}) s.canvas.ApplyEffect(unknown, 0, 1, 1, 1);
  s.canvas.ApplyEffect(0, 0, 10, 10, 0);  // a stretch needs a selection
  EXPECT_EQ(s.canvas.Picture, s.original);
  EXPECT_EQ(s.canvas.UndoCount, 0);
}

TEST(SelectionEffects, OneUndoAfterAllOfItRestoresThePictureBeforeTheLift) {
  Striped s;
  s.canvas.SetPenWidth(5);
  s.canvas.SetPainter(ptPen);
  Stroke(s.canvas, {{10, 10}, {200, 100}});
  const Bitmap drawn = s.canvas.Picture;
  s.canvas.SetPainter(ptSelect);
  s.Select({50, 50}, {120, 100});
  Drag(s.canvas, {{60, 60}, {80, 90}});
  s.canvas.SetTranslucent(true);
  s.canvas.SetTranslucent(false);
  s.canvas.SetBackTransparent(true);
  s.canvas.SetBackTransparent(false);
  Drag(s.canvas, {{140, 110}, {170, 150}});  // the bottom-right handle
  s.canvas.ApplyEffect(3, 0, 0, 0, 0);
  s.canvas.ApplyEffect(1, 0, 45, 0, 0);
  s.canvas.ApplyEffect(5, 0, 3, 0, 0);
  // The two steps are the pen stroke and the lift: each move, mode change, stretch and effect that
  // follows is folded into the lift's step.
  EXPECT_EQ(s.canvas.UndoCount, 2);
  s.canvas.Undo();
  // The one undo drops the selection and gives back the picture as it was before the lift.
  EXPECT_EQ(s.canvas.SelectState, 0);
  EXPECT_EQ(s.canvas.Picture, drawn);
}

TEST(SelectionEffects, AFreeFormSelectionBecomesTheRectangleAroundIt) {
  TCanvasImage canvas;
  canvas.Picture = StripedPicture();
  canvas.SetPainter(ptFreeSel);
  CanvasEvents events(canvas);
  Drag(canvas, {{30, 30}, {80, 35}, {50, 70}});
  canvas.ApplyEffect(7, 0, 0, 0, 0);
  // A flip needs a rectangle, so the free-form tool is swapped for the rectangle tool without
  // reporting a painter change.
  EXPECT_EQ(canvas.Painter(), ptSelect);
  EXPECT_EQ(events["PainterChange"], 0);
  EXPECT_EQ(canvas.SelectionRect(), (Rect{30, 30, 81, 71}));
  Bitmap mirrored = Part(StripedPicture(), {30, 30, 81, 71});
  effects::Flip(mirrored, false);
  EXPECT_EQ(canvas.FloatPicture(), mirrored);
  // The flipped image keeps the picture's pixels outside the outline, not the key colour, as the
  // comparison with Part shows.
  EXPECT_EQ(Part(canvas.Picture, {30, 30, 81, 71}), mirrored);
}

// The pixels around the outline are the picture's, not the key colour changed by the effect.
TEST(SelectionEffects, NegativeOfAFreeFormTriangleOverRedIsOnlyTheNegativeOfRed) {
  for (const bool floating : {false, true}) {
    SCOPED_TRACE(floating ? "floating" : "selected");
    TCanvasImage canvas;
    canvas.Picture = Bitmap::Filled(300, 250, kRed);
    canvas.SetPainter(ptFreeSel);
    // The outline is closed back at (50, 50), and its box reaches one past (90, 90), hence 91.
    Drag(canvas, {{50, 50}, {90, 50}, {70, 90}, {50, 50}});
    // A press and release inside lifts the selection, for the floating case.
    if (floating) Drag(canvas, {{70, 55}});
    canvas.ApplyEffect(3, 0, 0, 0, 0);
    const Rect box = canvas.SelectionRect();
    EXPECT_EQ(box, (Rect{50, 50, 91, 91}));
    // The whole box, inside the triangle and out, turns cyan, the negative of red: the key colour
    // outside the outline is never the one changed.
    EXPECT_EQ(Part(canvas.Picture, box), Bitmap::Filled(41, 41, RGB(0, 255, 255)));
    // The pixel just left of the box is untouched, so the effect stays inside the box.
    EXPECT_EQ(canvas.Picture.Pixel(49, 50), kRed);
    EXPECT_EQ(canvas.UndoCount, 1);
    // Moved away, it leaves its bounding box in RColor.
    Drag(canvas, {{60, 60}, {160, 60}});
    // Moving the image away shows its origin filled with RColor across the whole box, not only
    // under the triangle.
    EXPECT_EQ(Part(canvas.Picture, box), Bitmap::Filled(41, 41, clWhite));
  }
}

// A blank colour taken from an earlier selection would be found in this one's border, and the
// turn would trim the border away.
TEST(SelectionEffects, TheBlankColourComesFromTheSelectionsOwnPixels) {
  TCanvasImage canvas;
  canvas.Picture = Bitmap::Filled(300, 250, clWhite);
  {
    Surface surface(canvas.Picture);
    surface.brush = {kRed, BrushStyle::bsSolid};
    surface.FillRect({100, 100, 140, 140});
    surface.brush = {clBlack, BrushStyle::bsSolid};
    surface.FillRect({52, 52, 58, 58});  // a 10 x 10 area with a white border
  }
  canvas.SetPainter(ptSelect);
  // The first selection holds only red, so a blank colour taken from it could be white, the colour
  // of this area's border.
  Drag(canvas, {{110, 110}, {130, 130}});  // no white in it
  Drag(canvas, {{50, 50}, {60, 60}});      // pressed outside: dropped, and a new one
  ASSERT_EQ(canvas.SelectionRect(), (Rect{50, 50, 60, 60}));
  canvas.ApplyEffect(1, 0, 45, 0, 0);
  // 13 x 14 is the turned 10 x 10 area with its white border kept, not trimmed away.
  EXPECT_EQ(canvas.FloatPicture().Width(), 13);
  EXPECT_EQ(canvas.FloatPicture().Height(), 14);
}

// A floating image keeps its pixels beyond the picture until it is dropped.
TEST(SelectionEffects, TurnedPastTheEdgeAndMovedBackItShowsAllItsPixels) {
  Striped s;
  // The area is the picture's bottom-right 40 x 10 corner.
  s.Select({260, 240}, {300, 250});
  const Bitmap area = Part(s.original, {260, 240, 300, 250});
  s.canvas.ApplyEffect(1, 0, 90, 0, 0);
  // Turned by 90 it becomes 10 x 40 at the same corner and reaches 30 rows past the picture's 250,
  // rows the floating image keeps.
  ASSERT_EQ(s.canvas.SelectionRect(), (Rect{260, 240, 270, 280}));
  // The drag moves it by (-165, -100), so (260, 240) goes to (95, 140).
  Drag(s.canvas, {{265, 245}, {100, 145}});
  ASSERT_EQ(s.canvas.SelectionRect(), (Rect{95, 140, 105, 180}));
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 10; ++x) {
      // Every pixel of the turned area shows, including the rows that lay past the edge: column x
      // of the result is row 9 - x of the area.
      ASSERT_EQ(s.canvas.Picture.Pixel(95 + x, 140 + y), area.Pixel(y, 9 - x)) << x << ", " << y;
    }
  }
}

// --- Commands during a drag -----------------------------------------------------------------

TEST(SelectionCommands, UndoDuringAMoveEndsIt) {
  Striped s;
  s.Select({20, 20}, {60, 60});
  Hover(s.canvas, 30, 30);
  s.canvas.MouseDown(TMouseButton::mbLeft, ssLeft, 30, 30);
  s.canvas.MouseMove(ssLeft, 50, 50);
  // Undo during the drag takes back the lift, and the drag ends with it.
  s.canvas.Undo();
  EXPECT_EQ(s.canvas.Picture, s.original);
  // The move and release after the undo must neither draw nor make a new selection.
  s.canvas.MouseMove(ssLeft, 90, 70);
  s.canvas.MouseUp(TMouseButton::mbLeft, 0, 90, 70);
  EXPECT_EQ(s.canvas.Picture, s.original);
  EXPECT_EQ(s.canvas.SelectState, 0);
  // No step is left to undo, since the lift's step was the one undone.
  EXPECT_EQ(s.canvas.UndoCount, 0);
}

TEST(SelectionCommands, AZoomDuringAnOutlineLeavesNoOutline) {
  Striped s(ptFreeSel);
  // LastPainter is the free-form tool so that no tool switch on the zoom explains an empty result.
  s.canvas.LastPainter = ptFreeSel;
  s.canvas.MouseDown(TMouseButton::mbLeft, ssLeft, 30, 30);
  s.canvas.MouseMove(ssLeft, 90, 70);
  // A zoom change during the outline drops it, so the later move and release select nothing and
  // leave no inverted lines.
  s.canvas.SetZoomSize(2);
  s.canvas.MouseMove(ssLeft, 10, 170);
  s.canvas.MouseUp(TMouseButton::mbLeft, 0, 10, 170);
  EXPECT_EQ(s.canvas.Picture, s.original);
  EXPECT_EQ(s.canvas.SelectState, 0);
}

}  // namespace
}  // namespace quillo
