#include "imaging/MoveImage.h"

#include <gtest/gtest.h>

#include "PictureGrid.h"
#include "platform/Exception.h"

namespace quillo {
namespace {

using test::GridColor;
using test::GridOf;
using test::GridPicture;

TEST(TMoveImage, BlankColorIsStoredAsThreeBytes) {
  TMoveImage image;
  EXPECT_EQ(image.BlankColor(), clBlack);
  image.SetBlankColor(0x00FEFFFF);
  EXPECT_EQ(image.BlankColor(), 0x00FEFFFFu);
  image.SetBlankColor(0x80123456);  // a system-colour code keeps only its colour bytes
  EXPECT_EQ(image.BlankColor(), 0x00123456u);

  image.Picture = Bitmap::Filled(3, 2, clWhite);
  image.ChooseBlankColor();
  EXPECT_EQ(image.BlankColor(), 0x00FEFFFFu);
}

TEST(TMoveImage, RotateUsesTheBlankColourThatIsSet) {
  TMoveImage image;
  image.Picture = GridPicture({"aab",  //
                               "acd"});
  image.SetBlankColor(GridColor('a'));  // it occurs: the turned top row is all 'a' and goes
  image.Rotate(90);
  EXPECT_EQ(GridOf(image.Picture), (std::vector<std::string>{"ca", "db"}));

  // An effect can give a floating selection its blank colour (chosen as absent before): a
  // right-angle turn trims it as any turn does. Here the negative makes the black left column
  // white, the blank colour, and it leaves as the turned top row.
  image.Picture = Bitmap::Filled(3, 2, RGB(10, 20, 30));
  image.Picture.SetPixel(0, 0, clBlack);
  image.Picture.SetPixel(0, 1, clBlack);
  image.ChooseBlankColor();
  ASSERT_EQ(image.BlankColor(), clWhite);
  image.Negative();
  image.Rotate(90);
  EXPECT_EQ(image.Picture, Bitmap::Filled(2, 2, RGB(245, 235, 225)));

  image.Picture = GridPicture({"xxx", "xyx"});
  image.SetBlankColor(GridColor('x'));
  image.TrimBlankBorders();
  EXPECT_EQ(GridOf(image.Picture), (std::vector<std::string>{"y"}));
}

TEST(TMoveImage, EffectsChangeThePicture) {
  TMoveImage image;
  image.Picture = GridPicture({"ab", "cd"});
  image.Flip(false);
  EXPECT_EQ(GridOf(image.Picture), (std::vector<std::string>{"ba", "dc"}));
  image.Flip(true);
  EXPECT_EQ(GridOf(image.Picture), (std::vector<std::string>{"dc", "ba"}));

  image.Picture = Bitmap::Filled(4, 4, RGB(240, 20, 100));
  image.ColorEffect(0, 30, -30, 0);
  EXPECT_EQ(image.Picture, Bitmap::Filled(4, 4, RGB(255, 0, 100)));
  image.Negative();
  EXPECT_EQ(image.Picture, Bitmap::Filled(4, 4, RGB(0, 255, 155)));
  image.Blur(3);
  image.Mosaic(3);
  EXPECT_EQ(image.Picture, Bitmap::Filled(4, 4, RGB(0, 255, 155)));
}

TEST(TMoveImage, StretchFromAndPolygonMaskReplaceThePicture) {
  TMoveImage image;
  image.StretchFrom(GridPicture({"ab"}), -4, 2);
  EXPECT_EQ(GridOf(image.Picture), (std::vector<std::string>{"bbaa", "bbaa"}));

  // Only the first Count points belong to the outline: a box, not the larger figure.
  Bitmap source = Bitmap::Filled(5, 4, GridColor('x'));
  const TPointArray outline{{{1, 1}, {3, 1}, {3, 2}, {1, 2}, {4, 3}, {0, 3}}, 4};
  image.ApplyPolygonMask(source, outline, GridColor('.'));
  const std::vector<std::string> expected = {".....", ".xxx.", ".xxx.", "....."};
  EXPECT_EQ(GridOf(source), expected);  // the source itself is masked
  EXPECT_EQ(GridOf(image.Picture), expected);
}

TEST(TMoveImage, FailedRotationLeavesThePicture) {
  TMoveImage image;
  image.Picture = Bitmap::Filled(65535, 1, clWhite);
  const Bitmap before = image.Picture;
  EXPECT_THROW(image.Rotate(45), Exception);  // the turned picture would be far too large
  EXPECT_EQ(image.Picture, before);
}

TEST(TMoveImage, LeftButtonDragsTheControl) {
  TMoveImage image;
  image.Left = 100;
  image.Top = 50;
  int fired = 0;
  image.OnDragging = [&] { ++fired; };

  image.MouseMove(10, 10);  // not dragging yet
  EXPECT_EQ(fired, 0);
  image.MouseDown(TMouseButton::mbLeft, 5, 6);
  EXPECT_TRUE(image.Dragging());
  image.MouseMove(8, 10);  // 3 right, 4 down of the grab point
  EXPECT_EQ(image.Left, 103);
  EXPECT_EQ(image.Top, 54);
  image.MouseMove(5, 6);  // back on the grab point: no shift, still fired
  EXPECT_EQ(image.Left, 103);
  EXPECT_EQ(fired, 2);
  image.MouseUp();
  EXPECT_FALSE(image.Dragging());
  image.MouseMove(20, 20);
  EXPECT_EQ(image.Left, 103);
  EXPECT_EQ(fired, 2);
}

TEST(TMoveImage, OnlyTheLeftButtonOfADraggableControlDrags) {
  TMoveImage image;
  image.MouseDown(TMouseButton::mbRight, 1, 1);
  image.MouseDown(TMouseButton::mbMiddle, 1, 1);
  EXPECT_FALSE(image.Dragging());
  image.SetDraggable(false);
  image.MouseDown(TMouseButton::mbLeft, 1, 1);
  EXPECT_FALSE(image.Dragging());
  image.MouseMove(9, 9);  // no notification set and not dragging: nothing happens
  EXPECT_EQ(image.Left, 0);
}

}  // namespace
}  // namespace quillo
