// The metafile reader, shown by pixels on small metafiles the tests write themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "pictures/PictureFile.h"
#include "pictures/metafile/MetafileRead.h"
#include "tests/support/MetafileWriter.h"

namespace quillo::test {
namespace {

constexpr TColor kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

Bitmap Read(const std::vector<std::uint8_t>& file, const MetafileLimits& limits = {}) {
  return ReadMetafile(file, limits);
}

// The smallest box holding every pixel of a colour, as {left, top, right, bottom} inclusive;
// {-1, ...} when there is none.
struct Box {
  int left = -1, top = -1, right = -1, bottom = -1;
  friend bool operator==(const Box&, const Box&) = default;
};

template <typename Take>
Box ExtentWhere(const Bitmap& b, Take take) {
  Box box;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      if (!take(b.Pixel(x, y))) continue;
      if (box.left < 0) box = {x, y, x, y};
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

Box Extent(const Bitmap& b, TColor color) {
  return ExtentWhere(b, [color](TColor c) { return c == color; });
}

// Everything that is not white.
Box InkExtent(const Bitmap& b) {
  return ExtentWhere(b, [](TColor c) { return c != clWhite; });
}

// A red solid brush and a black one-pixel pen, selected.
EmfWriter& RedBrushBlackPen(EmfWriter& w) {
  return w.CreateBrush(1, 0, kRed).Select(1).CreatePen(2, 0, 1, clBlack).Select(2);
}

TEST(MetafileSize, ComesFromTheHeaderAsThePlatformGivesIt) {
  // EMF: the frame at 96 pixels per inch.
  EXPECT_EQ(Read(EmfWriter(120, 45).Finish()).Width(), 120);
  EXPECT_EQ(Read(EmfWriter(120, 45).Finish()).Height(), 45);
  // EMF with an empty frame: the bounds.
  auto noFrame = EmfWriter(30, 20).Finish();
  Bytes patched;
  patched.Append(noFrame);
  patched.PutU32(32, 0).PutU32(36, 0);  // frame right and bottom = 0
  const Bitmap fromBounds = ReadMetafile(patched);
  EXPECT_EQ(fromBounds.Width(), 30);
  EXPECT_EQ(fromBounds.Height(), 20);
  // Placeable WMF: 2 x 1 inches at 1440 units per inch.
  const Bitmap placeable = Read(WmfWriter::Placeable(0, 0, 2880, 1440, 1440).Finish());
  EXPECT_EQ(placeable.Width(), 192);
  EXPECT_EQ(placeable.Height(), 96);
  // Plain WMF: the window extent its records set (here with y growing upward).
  const Bitmap windowed =
      Read(WmfWriter::Plain().SetWindowOrg(0, 50).SetWindowExt(80, -50).Finish());
  EXPECT_EQ(windowed.Width(), 80);
  EXPECT_EQ(windowed.Height(), 50);
  // Plain WMF without a window: the extent of what it draws, which then fills the picture.
  const Bitmap drawn = Read(
      WmfWriter::Plain().CreateBrush(0, kBlue).Select(0).Rectangle(100, 200, 140, 230).Finish());
  EXPECT_EQ(drawn.Width(), 40);
  EXPECT_EQ(drawn.Height(), 30);
  EXPECT_EQ(Extent(drawn, clBlack), (Box{0, 0, 39, 29}));  // the default pen's outline
  EXPECT_EQ(Extent(drawn, kBlue), (Box{1, 1, 38, 28}));
  // The result is a 24-bit picture on white.
  EXPECT_EQ(placeable.Format(), PixelFormat::pf24bit);
  EXPECT_EQ(placeable.Pixel(10, 10), clWhite);
}

TEST(MetafileMapping, AnisotropicWindowAndViewportPlaceARectangle) {
  // Logical units 0..1000 on a 100 x 50 viewport: (200, 400)-(600, 800) lands at
  // (20, 20)-(60, 40), right and bottom edges excluded.
  EmfWriter w(100, 50);
  w.Record(emr::kSetMapMode, {8})
      .Record(emr::kSetWindowExt, {1000, 1000})
      .Record(emr::kSetViewportExt, {100, 50});
  RedBrushBlackPen(w).Rectangle(200, 400, 600, 800);
  const Bitmap p = Read(w.Finish());
  EXPECT_EQ(InkExtent(p), (Box{20, 20, 59, 39}));
  EXPECT_EQ(p.Pixel(20, 20), clBlack);  // outline
  EXPECT_EQ(p.Pixel(59, 39), clBlack);
  EXPECT_EQ(p.Pixel(40, 30), kRed);  // inside

  // The same through a placeable WMF's window: 1440 units an inch, a 96 x 48 picture.
  const Bitmap wmf = Read(WmfWriter::Placeable(0, 0, 1440, 720, 1440)
                              .SetWindowOrg(0, 0)
                              .SetWindowExt(1440, 720)
                              .CreateBrush(0, kRed)
                              .Select(0)
                              .CreatePen(0, 1, clBlack)
                              .Select(1)
                              .Rectangle(360, 180, 720, 540)
                              .Finish());
  EXPECT_EQ(InkExtent(wmf), (Box{24, 12, 47, 35}));
}

TEST(MetafileFill, PolygonFollowsTheFillMode) {
  // A five-pointed star drawn in one stroke: its middle is inside under WINDING only.
  const std::vector<std::pair<int, int>> star = {{50, 5}, {79, 95}, {2, 39}, {98, 39}, {21, 95}};
  for (const int mode : {1, 2}) {
    EmfWriter w(100, 100);
    w.CreateBrush(1, 0, kBlue).Select(1).Select(0x80000008);  // NULL_PEN
    w.Record(emr::kSetPolyFillMode, {mode}).Polygon(star);
    const Bitmap p = Read(w.Finish());
    EXPECT_EQ(p.Pixel(50, 50), mode == 2 ? kBlue : clWhite) << "fill mode " << mode;
    EXPECT_EQ(p.Pixel(50, 20), kBlue) << "a point of the star, fill mode " << mode;
  }
}

TEST(MetafilePen, WideDashedPenDrawsDashesOfItsWidth) {
  // A geometric pen 4 pixels wide, PS_DASH with flat ends: dashes of 12, gaps of 4.
  EmfWriter w(100, 20);
  w.ExtCreatePen(1, 0x00010000 | 0x200 | 1, 4, kGreen).Select(1);
  w.Record(emr::kMoveTo, {4, 10}).Record(emr::kLineTo, {96, 10});
  const Bitmap p = Read(w.Finish());
  std::string row;
  for (int x = 0; x < 100; ++x) row += p.Pixel(x, 10) == kGreen ? '#' : '.';
  EXPECT_EQ(row.substr(4, 32), "############....############....") << row;
  EXPECT_EQ(p.Pixel(8, 8), kGreen);  // 4 pixels thick: rows 8..11
  EXPECT_EQ(p.Pixel(8, 11), kGreen);
  EXPECT_EQ(p.Pixel(8, 12), clWhite);
}

TEST(MetafileText, ShiftJisTextSitsOnItsBaselineCentred) {
  // "日本" in Shift-JIS, in the Japanese Windows face the program's aliases resolve.
  const std::u16string face = u"ＭＳ ゴシック";
  EmfWriter w(120, 60);
  w.CreateFont(1, -24, 128, face).Select(1);
  w.Record(emr::kSetTextAlign, {24 | 6});  // TA_BASELINE | TA_CENTER
  w.Record(emr::kSetBkMode, {1});          // TRANSPARENT
  w.Record(emr::kSetTextColor, {static_cast<std::int32_t>(kBlue)});
  w.TextA(60, 40, "\x93\xFA\x96\x7B");
  const Bitmap p = Read(w.Finish());
  const Box ink = Extent(p, kBlue);
  ASSERT_GE(ink.left, 0) << "no text drawn";
  EXPECT_NEAR((ink.left + ink.right) / 2.0, 60, 2);  // centred on x = 60
  EXPECT_NEAR(ink.bottom, 40, 2);                    // these glyphs end at the baseline
  EXPECT_GE(ink.right - ink.left, 36);               // two full-width characters of 24
  EXPECT_LE(ink.right - ink.left, 50);
  EXPECT_GE(40 - ink.top, 16);
  EXPECT_EQ(InkExtent(p), ink) << "aliased: only the text colour is drawn";

  // The same characters as UTF-16 draw the same pixels.
  EmfWriter wide(120, 60);
  wide.CreateFont(1, -24, 128, face).Select(1);
  wide.Record(emr::kSetTextAlign, {24 | 6}).Record(emr::kSetBkMode, {1});
  wide.Record(emr::kSetTextColor, {static_cast<std::int32_t>(kBlue)});
  wide.TextW(60, 40, u"日本");
  EXPECT_EQ(Read(wide.Finish()), p);
}

TEST(MetafileFigures, ArcChordAndPieRunCounterClockwiseFromStartToEnd) {
  // The box (10, 10)-(91, 91) has its centre at (50, 50); from 3 o'clock to 12 o'clock.
  struct Row {
    std::uint32_t type;  // EMR_ARC 45, EMR_CHORD 46, EMR_PIE 47
    TColor nearCentre;   // (53, 47): inside the pie only
    TColor onChordSide;  // (80, 25): inside the chord and the pie
  };
  for (const Row& row : {Row{45, clWhite, clWhite}, Row{46, clWhite, kRed}, Row{47, kRed, kRed}}) {
    EmfWriter w(100, 100);
    RedBrushBlackPen(w).Record(row.type, {10, 10, 91, 91, 91, 50, 50, 10});
    const Bitmap p = Read(w.Finish());
    EXPECT_EQ(p.Pixel(53, 47), row.nearCentre) << "record " << row.type;
    EXPECT_EQ(p.Pixel(80, 25), row.onChordSide) << "record " << row.type;
    const Box ink = InkExtent(p);  // the upper right quarter of the ellipse, to a pixel
    EXPECT_NEAR(ink.left, 50, 1) << "record " << row.type;
    EXPECT_NEAR(ink.top, 10, 1) << "record " << row.type;
    EXPECT_NEAR(ink.right, 90, 1) << "record " << row.type;
    EXPECT_NEAR(ink.bottom, 50, 1) << "record " << row.type;
  }
}

TEST(MetafileText, WmfByteStringsAndFaceNamesFollowTheFontCharset) {
  // The face name and the text are Shift-JIS bytes in a WMF; drawn at 1:1 they match the EMF
  // that gives both as UTF-16.
  const std::string face = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";  // ＭＳ ゴシック
  const Bitmap wmf = Read(WmfWriter::Placeable(0, 0, 120, 60, 96)
                              .SetWindowExt(120, 60)
                              .CreateFont(-24, 128, face)
                              .Select(0)
                              .Words(0x012E, {24 | 6})  // SETTEXTALIGN
                              .Words(0x0102, {1})       // SETBKMODE transparent
                              .TextOut(60, 40, "\x93\xFA\x96\x7B")
                              .Finish());
  EmfWriter emf(120, 60);
  emf.CreateFont(1, -24, 128, u"ＭＳ ゴシック").Select(1);
  emf.Record(emr::kSetTextAlign, {24 | 6}).Record(emr::kSetBkMode, {1}).TextW(60, 40, u"日本");
  EXPECT_EQ(PictureDifference(wmf, Read(emf.Finish())), "");
  EXPECT_GE(InkExtent(wmf).left, 0);
}

TEST(MetafileBitmap, DibIsStretchedIntoPlace) {
  EmfWriter w(40, 40);
  w.StretchDib(10, 10, 20, 20, 2, 2, {kRed, kGreen, kBlue, clBlack});
  const Bitmap p = Read(w.Finish());
  EXPECT_EQ(Extent(p, kRed), (Box{10, 10, 19, 19}));
  EXPECT_EQ(Extent(p, kGreen), (Box{20, 10, 29, 19}));
  EXPECT_EQ(Extent(p, kBlue), (Box{10, 20, 19, 29}));
  EXPECT_EQ(Extent(p, clBlack), (Box{20, 20, 29, 29}));

  // Source rows count from the last row of a bottom-up bitmap, from the first of a top-down
  // one: row 0 of the record is the blue and black row, or the red and green one.
  for (const bool topDown : {false, true}) {
    EmfWriter one(40, 20);
    one.StretchDib(0, 0, 40, 20, 2, 2, {kRed, kGreen, kBlue, clBlack}, {0, 1, topDown});
    const Bitmap q = Read(one.Finish());
    EXPECT_EQ(q.Pixel(5, 5), topDown ? kRed : kBlue) << "top-down " << topDown;
    EXPECT_EQ(q.Pixel(35, 15), topDown ? kGreen : clBlack) << "top-down " << topDown;
  }
}

TEST(MetafileClip, ClipRectangleCutsAShape) {
  EmfWriter w(100, 100);
  RedBrushBlackPen(w);
  w.Record(emr::kIntersectClipRect, {0, 0, 50, 100}).Ellipse(10, 10, 90, 90);
  const Bitmap p = Read(w.Finish());
  const Box ink = InkExtent(p);
  EXPECT_EQ(ink.left, 10);
  EXPECT_EQ(ink.right, 49);
  EXPECT_EQ(p.Pixel(45, 50), kRed);
  EXPECT_EQ(p.Pixel(60, 50), clWhite);
}

TEST(MetafileState, RestoreDCBringsBackThePen) {
  EmfWriter w(40, 20);
  w.CreatePen(1, 0, 1, kRed).CreatePen(2, 0, 1, kBlue).Select(1);
  w.Record(emr::kSaveDC, {}).Select(2).Record(emr::kRestoreDC, {-1});
  w.Record(emr::kMoveTo, {0, 5}).Record(emr::kLineTo, {30, 5});
  const Bitmap p = Read(w.Finish());
  EXPECT_EQ(Extent(p, kRed), (Box{0, 5, 29, 5}));  // the end point is not drawn
  EXPECT_EQ(Extent(p, kBlue).left, -1);
}

TEST(MetafileTransform, WorldTransformRotatesARectangle) {
  // 45 degrees about the origin, then moved to (50, 10): a 40 x 40 square stands on a corner.
  const float c = std::sqrt(0.5f);
  Bytes xform;
  for (float v : {c, c, -c, c, 50.0f, 10.0f}) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    xform.U32(bits);
  }
  EmfWriter w(100, 80);
  w.CreateBrush(1, 0, kGreen).Select(1).Select(0x80000008);
  w.Record(emr::kSetWorldTransform, xform).Rectangle(0, 0, 40, 40);
  const Bitmap p = Read(w.Finish());
  const Box ink = Extent(p, kGreen);
  EXPECT_NEAR(ink.left, 50 - 28, 1);
  EXPECT_NEAR(ink.right, 50 + 28, 1);
  EXPECT_NEAR(ink.top, 10, 1);
  EXPECT_NEAR(ink.bottom, 10 + 56, 1);
  EXPECT_EQ(p.Pixel(50, 38), kGreen);   // the middle
  EXPECT_EQ(p.Pixel(25, 15), clWhite);  // where the unrotated square's corner would be
}

TEST(MetafileRecords, DualEmfPlusFileDrawsItsEmfRecords) {
  // EMF+ records travel in comments ("EMF+" first); a dual file draws its EMF records.
  EmfWriter w(50, 50);
  w.Record(emr::kComment, Bytes()
                              .U32(28)
                              .U32(0x2B464D45)
                              .U16(0x4001)
                              .U16(1)
                              .U32(28)
                              .U32(16)
                              .U32(0xDBC01002)
                              .U32(1)
                              .U32(0));
  RedBrushBlackPen(w).Rectangle(10, 10, 40, 40);
  w.Record(emr::kComment, Bytes().U32(16).U32(0x2B464D45).U16(0x4002).U16(0).U32(12).U32(0));
  const Bitmap p = Read(w.Finish());
  EXPECT_EQ(InkExtent(p), (Box{10, 10, 39, 39}));
}

TEST(MetafileRecords, TruncatedFileShowsItsCompleteRecords) {
  EmfWriter w(60, 30);
  RedBrushBlackPen(w).Rectangle(0, 0, 20, 20);
  w.CreateBrush(3, 0, kBlue).Select(3).Rectangle(30, 0, 50, 20);
  std::vector<std::uint8_t> file = w.Finish();
  file.resize(file.size() - 20 - 10);  // no EOF, the last rectangle cut in two
  const Bitmap p = Read(file);
  EXPECT_EQ(p.Pixel(10, 10), kRed);
  EXPECT_EQ(p.Pixel(40, 10), clWhite);
}

TEST(MetafileRecords, BadRecordsAreSkippedOrEndPlayback) {
  // An object index outside the table is skipped: the default pen and brush draw.
  EmfWriter outside(40, 40, 4);
  outside.CreateBrush(1, 0, kRed).Select(1).CreateBrush(9, 0, kBlue).Select(9).Select(12345);
  outside.Rectangle(5, 5, 30, 30);
  const Bitmap a = Read(outside.Finish());
  EXPECT_EQ(a.Pixel(15, 15), kRed);

  // A polygon claiming more points than its record holds ends playback there.
  EmfWriter counts(40, 40);
  RedBrushBlackPen(counts).Rectangle(0, 0, 10, 10);
  counts.Record(emr::kPolygon, Bytes().U32(0).U32(0).U32(0).U32(0).U32(1000000).U32(1).U32(1));
  counts.Rectangle(20, 20, 30, 30);
  const Bitmap b = Read(counts.Finish());
  EXPECT_EQ(b.Pixel(5, 5), kRed);
  EXPECT_EQ(b.Pixel(25, 25), clWhite);
}

TEST(MetafileRecords, WmfObjectsTakeTheLowestFreeSlot) {
  // Red in slot 0, blue in 1; deleting red frees 0 for green; a full table drops the next.
  const Bitmap p = Read(WmfWriter::Placeable(0, 0, 30, 10, 96)
                            .SetWindowExt(30, 10)
                            .CreateBrush(0, kRed)
                            .CreateBrush(0, kBlue)
                            .Words(0x01F0, {0})  // DELETEOBJECT
                            .CreateBrush(0, kGreen)
                            .CreateBrush(0, clBlack)  // no room: the table holds two
                            .Select(0)
                            .Rectangle(0, 0, 10, 10)
                            .Select(1)
                            .Rectangle(10, 0, 20, 10)
                            .Finish(2));
  EXPECT_EQ(p.Pixel(5, 5), kGreen);
  EXPECT_EQ(p.Pixel(15, 5), kBlue);
}

TEST(MetafileLimits, PlaybackEndsWhenItsBudgetRunsOut) {
  EmfWriter w(40, 10);
  RedBrushBlackPen(w);
  for (int i = 0; i < 4; ++i) w.Rectangle(i * 10, 0, i * 10 + 8, 8);
  MetafileLimits limits;
  limits.playback.maxPrimitives = 3;
  const Bitmap p = Read(w.Finish(), limits);
  EXPECT_EQ(p.Pixel(24, 4), kRed);     // the third
  EXPECT_EQ(p.Pixel(34, 4), clWhite);  // the fourth was over the budget
}

TEST(MetafileErrors, BadFilesAreRefusedWithAReason) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
    const char* message;
  };
  std::vector<std::uint8_t> cutHeader = EmfWriter(10, 10).Finish();
  cutHeader.resize(60);
  Bytes huge;
  huge.Append(EmfWriter(10, 10).Finish());
  huge.PutU32(32, 2540 * 1000).PutU32(36, 2540 * 1000);  // a frame of 1000 inches square
  const std::string text = "This is plain text, not a picture.";
  const Case cases[] = {
      {"not a metafile", std::vector<std::uint8_t>(text.begin(), text.end()),
       "The file is not a Windows metafile."},
      {"cut short", cutHeader, "The metafile is cut short."},
      {"absurd size", huge.Vector(), "96000"},
      {"no size", WmfWriter::Plain().Finish(), "The metafile does not say how large it is."},
  };
  for (const Case& c : cases) {
    try {
      ReadMetafile(c.file);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const DamagedPicture& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.name << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace quillo::test
