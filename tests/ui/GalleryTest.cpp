// The gallery: every control of the kit and every palette in its key states, rendered over a
// window of a plain colour into PNGs under the folder QUILLO_GALLERY_DIR names (the test suite
// sets the build folder's gallery/), to look at when the pictures or the drawing change.

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <functional>

#include "colors/ColorPalette.h"
#include "colors/LatestColorPalette.h"
#include "colors/RGBPalette.h"
#include "tests/support/TempDir.h"
#include "tests/ui/WidgetFixture.h"
#include "widgets/CheckButton.h"
#include "widgets/ColorBoxs.h"
#include "widgets/ControlFace.h"
#include "widgets/ImageBox.h"
#include "widgets/ImageButton.h"
#include "widgets/Spiner.h"

namespace quillo {
namespace {

// Fixture for the gallery tests: each test adds one control to host_, sets it to a series of
// states and calls Save after each, reusing the same widget so every picture differs only in what
// was just set.
class Gallery : public testing::Test {
 protected:
  void SetUp() override {
    // The folder comes only from the environment, so the gallery does nothing unless it is asked
    // for.
    folder_ = qEnvironmentVariable("QUILLO_GALLERY_DIR");
    // GTEST_SKIP in SetUp skips the test body too, so no test writes pictures when the folder is
    // empty.
    if (folder_.isEmpty()) GTEST_SKIP() << "QUILLO_GALLERY_DIR is not set";
    // mkpath creates any missing parent folders; if it fails, the test stops before any save is
    // tried.
    ASSERT_TRUE(QDir().mkpath(folder_));
  }
  // Renders `control` at twice its size beside its name and saves "<name>.png".
  void Save(const QString& name, QWidget& control) {
    // Lets pending events run first, so the grab shows the state that was just set rather than the
    // previous one.
    QApplication::processEvents();
    const QImage face = host_.Grab(control);
    // A null image means nothing was grabbed; the name in the message says which state failed.
    ASSERT_FALSE(face.isNull()) << name.toStdString();
    // Twice the face plus a 4-pixel margin on each side: a 40x21 check button gives an 88x50
    // sheet.
    QImage sheet(face.width() * 2 + 8, face.height() * 2 + 8, QImage::Format_RGB32);
    // The margin gets the host's colour, so the control's edges stand against the same plain
    // colour as the window.
    sheet.fill(test::kHostColor);
    // Drawing into a rectangle twice the face's size scales it up; the temporary painter ends at
    // the end of this statement, so painting is finished before the save.
    QPainter(&sheet).drawImage(QRect(4, 4, face.width() * 2, face.height() * 2), face);
    // The ".png" suffix picks the format; a failed save is an EXPECT, so the remaining states are
    // still written.
    EXPECT_TRUE(sheet.save(folder_ + QLatin1Char('/') + name + QStringLiteral(".png")));
  }
  test::Host host_;
  QString folder_;
};

TEST_F(Gallery, SpinBoxes) {
  auto* spin = host_.Add<TSpiner>();
  // A wide range, so every value in the table below, from -5 to 12345, lies inside it.
  spin->SetMinValue(-99999);
  spin->SetMaxValue(99999);
  const struct {
    const char* name;
    int value, length;
  } states[] = {{"spin-box-0", 0, 2},
                {"spin-box-23-of-123", 123, 2},
                {"spin-box-minus-5", -5, 2},
                {"spin-box-pen-width-3-digits", 15, 3},
                {"spin-box-5-digits", 12345, 5},
                {"spin-box-1-digit", 7, 1}};
  for (const auto& s : states) {
    // The length is set before the value, so each value is set under its own row's length; the 123
    // row with length 2 pictures a value with more digits than the length.
    spin->SetMaxLength(s.length);
    spin->SetValue(s.value);
    Save(QString::fromLatin1(s.name), *spin);
  }
}

TEST_F(Gallery, CheckButtons) {
  auto* button = host_.Add<TCheckButton>();
  button->resize(40, 21);
  // A 14x9 transparent picture with a white 10x5 bar inset by 2 pixels; it is shown only on
  // checked buttons.
  QImage picture(14, 9, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  QPainter(&picture).fillRect(2, 2, 10, 5, Qt::white);
  // Two colours, two styles and two check states give eight pictures.
  for (const TColorType color : {TColorType::ctGreen, TColorType::ctOrange}) {
    for (const TBodyStyle style : {TBodyStyle::bsA, TBodyStyle::bsB}) {
      for (const bool checked : {false, true}) {
        button->SetColor(color);
        button->SetStyle(style);
        button->SetChecked(checked);
        // The empty image clears the picture left over from the previous checked state, because
        // the button is reused.
        button->SetPicture(checked ? picture : QImage());
        // For example, orange, style B, checked gives
        // "check-button-orange-B-checked-with-picture".
        Save(QStringLiteral("check-button-%1-%2-%3%4")
                 .arg(color == TColorType::ctGreen ? "green" : "orange")
                 .arg(style == TBodyStyle::bsA ? "A" : "B")
                 .arg(checked ? "checked" : "unchecked")
                 .arg(checked ? "-with-picture" : ""),
             *button);
      }
    }
  }
}

TEST_F(Gallery, ImageButtons) {
  auto* button = host_.Add<TImageButton>();
  button->resize(12, 12);
  for (const char* kind : {"A", "B", "C"}) {
    button->SetPicUp(WidgetArt(QStringLiteral("Palette%1Up").arg(kind)));
    button->SetPicDown(WidgetArt(QStringLiteral("Palette%1Down").arg(kind)));
    for (const bool down : {false, true}) {
      button->SetDown(down);
      // The two-argument arg fills %1 and %2 together: kind B, down gives
      // "image-button-palette-B-down".
      Save(QStringLiteral("image-button-palette-%1-%2").arg(kind, down ? "down" : "up"), *button);
    }
  }
  // Hidden before a second button is added to the same host.
  button->hide();
  auto* captioned = host_.Add<TImageButton>();
  captioned->resize(60, 16);
  captioned->SetCaption(QStringLiteral("Caption"));
  Save(QStringLiteral("image-button-caption"), *captioned);
}

TEST_F(Gallery, EasyButtons) {
  auto* button = host_.Add<TEasyButton>();
  const struct {
    const char* name;
    TButtonType type;
  } states[] = {{"easy-button-ok", TButtonType::btOK},
                {"easy-button-cancel", TButtonType::btCancel},
                {"easy-button-help", TButtonType::btHelp},
                {"easy-button-caption", TButtonType::btNon}};
  // The caption is set once, so the four pictures differ only by button type; the btNon row is the
  // one saved as "caption".
  button->SetCaption(QStringLiteral("Properties"));
  for (const auto& s : states) {
    button->SetButtonType(s.type);
    Save(QString::fromLatin1(s.name), *button);
  }
}

TEST_F(Gallery, GroupBoxes) {
  auto* box = host_.Add<TImageGroupBox>();
  box->resize(150, 70);
  box->SetBorderColor(RGB(50, 119, 255));
  box->SetInsideColor(RGB(230, 238, 255));
  box->SetBorderWidth(2);
  box->SetBorderTopWidth(14);
  box->SetPicture(WidgetArt(QStringLiteral("LatestLogo")));
  // The ampersand marks P as the accelerator, as the accelerator test in ImageBoxTest uses it.
  box->SetCaption(QStringLiteral("&Paper"));
  Save(QStringLiteral("group-box-rectangle"), *box);
  // Only the frame type changes between the two pictures, so they compare the rectangular and
  // rounded frames directly.
  box->SetFrameType(TFrameType::ftRoundRect);
  Save(QStringLiteral("group-box-rounded"), *box);
}

TEST_F(Gallery, ListAndComboBoxes) {
  QStringList faces;
  // Forty names, "Face 1" to "Face 40", enough for the list to be scrolled with SetTopIndex later.
  for (int i = 0; i < 40; ++i) faces << QStringLiteral("Face %1").arg(i + 1);
  auto* list = host_.Add<TColorListBox>();
  // The first five names; index 1 selects "Face 2".
  list->SetItems(faces.mid(0, 5));
  list->SetItemIndex(1);
  Save(QStringLiteral("list-box-round-short"), *list);
  list->SetItems(faces);
  list->SetMultiSelect(true);
  // In multi-select mode, a plain select of item 3 followed by a shift select of item 5.
  list->SelectItem(3, 0);
  list->SelectItem(5, ssShift);
  // Top index 2 makes "Face 3" the first visible row.
  list->SetTopIndex(2);
  Save(QStringLiteral("list-box-round-scrolled-multi"), *list);
  list->SetStyle(TBoxStyle::sRectangle);
  Save(QStringLiteral("list-box-rectangle-scrolled-multi"), *list);

  auto* combo = host_.Add<TColorComboBox>();
  // Moved to (0, 120) in the host window so the combo does not start where the list does.
  combo->move(0, 120);
  combo->SetItems(faces.mid(0, 12));
  combo->SetSelIndex(2);
  Save(QStringLiteral("combo-box-closed"), *combo);
  combo->SetDropped(true);
  Save(QStringLiteral("combo-box-open"), *combo);
  // The style is changed and the combo closed again, so the last picture shows the closed
  // rectangle style.
  combo->SetStyle(TBoxStyle::sRectangle);
  combo->SetDropped(false);
  Save(QStringLiteral("combo-box-rectangle"), *combo);
}

TEST_F(Gallery, Palettes) {
  // The main window's font, which the palettes take over.
  QFont windowFont(QStringLiteral("ＭＳ Ｐゴシック"));
  windowFont.setPixelSize(12);
  host_.window.setFont(windowFont);
  auto* grid = host_.Add<TColorPalette>();
  Save(QStringLiteral("palette-grid-horizontal"), *grid);
  grid->SetOrientation(TColorPaletteOrientation::cpVertical);
  // 42x95 is the size the recent-colours palette test expects for that palette.
  grid->resize(42, 95);
  Save(QStringLiteral("palette-grid-tool-box"), *grid);
  // Each palette is hidden before the next one is added to the same host.
  grid->hide();

  auto* rgb = host_.Add<TRGBPalette>();
  rgb->SetRPicture(WidgetArt(QStringLiteral("RPicture")));
  rgb->SetGPicture(WidgetArt(QStringLiteral("GPicture")));
  rgb->SetBPicture(WidgetArt(QStringLiteral("BPicture")));
  rgb->SetColor(RGB(255, 128, 0));
  Save(QStringLiteral("palette-rgb"), *rgb);
  rgb->hide();

  test::ScopedSettings settings;  // the palette keeps its colours nowhere: no Section
  auto* latest = host_.Add<TLatestColorPalette>();
  latest->SetLatestLogo(WidgetArt(QStringLiteral("LatestLogo")));
  latest->SetKeepLogo(WidgetArt(QStringLiteral("KeepLogo")));
  // Twelve cells with arguments (1, 2), (2, 3) and so on, the second wrapping every five: i = 7
  // gives (8, 4).
  for (int i = 0; i < 12; ++i) latest->AddColor(ColorPaletteCell(1 + i, 2 + i % 5));
  // Two kept slots are set directly, so the picture shows filled kept swatches beside white ones.
  latest->KeepSlots[0]->SetColor(RGB(255, 128, 0));
  latest->KeepSlots[1]->SetColor(RGB(0, 128, 255));
  Save(QStringLiteral("palette-recent"), *latest);
}

}  // namespace
}  // namespace quillo
