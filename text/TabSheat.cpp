/*
 * Paints and runs the tabbed panel. Each setter that changes the look marks the cached picture
 * dirty and asks for a paint. paintEvent then fetches Picture, which redraws the picture whole
 * through Paint when it is dirty or the wrong size. Paint fills the background, draws each tab
 * with its caption and icon cell, and ends with PaintSheet, the hook derived panels extend.
 * Changes of size or tab layout also call GeometryChanged, so derived panels can place their
 * parts.
 */
#include "text/TabSheat.h"

#include <QEvent>
#include <QPainter>

#include "platform/qt/BitmapImage.h"

namespace quillo {
namespace {

// The starting colours of the five tabs, in tab order.
constexpr TColor kInitialColors[] = {RGB(245, 163, 146), RGB(136, 200, 0), RGB(255, 181, 0),
                                     RGB(100, 153, 255), RGB(204, 100, 255)};
constexpr int kCornerWidth = 12;
constexpr int kCornerHeight = 10;
// How far each tab is drawn past its edge into the body, which later paints over that strip.
constexpr int kTabOverlap = 4;

TColor ColorOf(const QColor& c) {
  return RGB(static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
             static_cast<std::uint8_t>(c.blue()));
}

void FillRoundRect(Surface& canvas, const Rect& r, TColor color) {
  // Pen and brush share the colour, so the outline does not show against the fill.
  canvas.pen = {color, 1, PenMode::pmCopy, PenStyle::psSolid};
  canvas.brush = {color, BrushStyle::bsSolid};
  canvas.RoundRect(r.left, r.top, r.right, r.bottom, kCornerWidth, kCornerHeight);
}

}  // namespace

TTabSheat::TTabSheat(QWidget* parent) : TControl(parent) {
  for (const TColor color : kInitialColors) tabs_.push_back({color, {}});
  // The paint event covers the whole control with the picture, so Qt need not clear it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Lets MouseMove run with no button pressed, so the tab cursor follows the pointer.
  setMouseTracking(true);
  resize(210, 260);
}

TTabSheat::~TTabSheat() = default;

void TTabSheat::SetTabHeight(int height) {
  if (height == tabHeight_) return;
  tabHeight_ = height;
  GeometryChanged();
  Invalidate();
}

void TTabSheat::SetTabWidth(int width) {
  if (width == tabWidth_) return;
  tabWidth_ = width;
  GeometryChanged();
  Invalidate();
}

void TTabSheat::SetTabPosition(TTabPosition position) {
  if (position == tabPosition_) return;
  tabPosition_ = position;
  GeometryChanged();
  Invalidate();
}

void TTabSheat::SetTabIndex(int index) {
  if (index == tabIndex_ || index < 0 || index >= TabCount()) return;
  tabIndex_ = index;
  // When the picture is valid and the right size, repainting only the body is enough; otherwise
  // the next paint redraws everything anyway.
  if (!dirty_ && picture_.Width() == width() && picture_.Height() == height()) {
    // Only the body changes colour; it covers the tabs' overlap, so the tabs stay.
    Surface canvas(picture_);
    PaintSheet(canvas);
  }
  update();
  if (OnChange) OnChange();
}

void TTabSheat::SetTabCount(int count) {
  if (count < 0 || count > kMaxTabCount || count == TabCount()) return;
  tabs_.resize(static_cast<std::size_t>(count), TTabInfo{clBlack, {}});
  Invalidate();
  // From 5 tabs with tab 4 current, a count of 3 makes tab 2 current. Dropping to 0 tabs also
  // lands here, leaves the index at 0 and fires OnChange.
  if (tabIndex_ >= count) {
    tabIndex_ = count > 0 ? count - 1 : 0;
    if (OnChange) OnChange();
  }
}

void TTabSheat::SetImages(const QImage& images) {
  // A deep copy, so later changes to the caller's image do not show here.
  images_ = images.copy();
  Invalidate();
}

void TTabSheat::SetTabs(const QStringList& captions) {
  captions_ = captions;
  Invalidate();
}

void TTabSheat::SetTabColor(int index, TColor color) {
  if (index < 0 || index >= TabCount() || tabs_[static_cast<std::size_t>(index)].Color == color) {
    return;
  }
  tabs_[static_cast<std::size_t>(index)].Color = color;
  Invalidate();
}

Rect TTabSheat::TabRect(int index) const {
  // Tabs follow a 10-pixel margin with one pixel between them. With width 36, tab 2 starts at 10 +
  // 2 * 37 = 84, so at the bottom of a 260-high panel with depth 12 it is (84, 248, 120, 260).
  const int offset = 10 + index * (tabWidth_ + 1);
  const int w = width();
  const int h = height();
  switch (tabPosition_) {
    case TTabPosition::tpTop:
      return {offset, 0, offset + tabWidth_, tabHeight_};
    case TTabPosition::tpBottom:
      return {offset, h - tabHeight_, offset + tabWidth_, h};
    case TTabPosition::tpLeft:
      return {0, offset, tabHeight_, offset + tabWidth_};
    case TTabPosition::tpRight:
      return {w - tabHeight_, offset, w, offset + tabWidth_};
  }
  return {};
}

int TTabSheat::TabAt(int x, int y) const {
  for (int i = 0; i < TabCount(); ++i) {
    const Rect r = TabRect(i);
    // Edges count, yet the one-pixel gap keeps neighbours apart: tab 0 ends at 46 and tab 1 starts
    // at 47.
    if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) return i;
  }
  return -1;
}

Rect TTabSheat::BodyRect() const {
  const int w = width();
  const int h = height();
  switch (tabPosition_) {
    case TTabPosition::tpTop:
      return {0, tabHeight_, w, h};
    case TTabPosition::tpBottom:
      return {0, 0, w, h - tabHeight_};
    case TTabPosition::tpLeft:
      return {tabHeight_, 0, w, h};
    case TTabPosition::tpRight:
      return {0, 0, w - tabHeight_, h};
  }
  return {};
}

TColor TTabSheat::CurrentColor() const {
  return tabIndex_ < TabCount() ? tabs_[static_cast<std::size_t>(tabIndex_)].Color
                                : BackgroundColor();
}

TColor TTabSheat::BackgroundColor() const {
  return ColorOf(palette().color(QPalette::Window));
}

const Bitmap& TTabSheat::Picture() {
  if (dirty_ || picture_.Width() != width() || picture_.Height() != height()) Paint();
  return picture_;
}

void TTabSheat::Invalidate() {
  dirty_ = true;
  update();
}

void TTabSheat::Paint() {
  dirty_ = false;
  // At least 1 x 1, so a control of zero size still gets a picture to draw on.
  picture_ = Bitmap::Filled(std::max(width(), 1), std::max(height(), 1), BackgroundColor());
  Surface canvas(picture_);

  const bool across = tabPosition_ == TTabPosition::tpTop || tabPosition_ == TTabPosition::tpBottom;
  int iconWidth = 0;
  // The image is split into TabCount equal cells: 100 pixels across 5 tabs gives cells 20 wide.
  if (!images_.isNull() && TabCount() > 0) iconWidth = images_.width() / TabCount();
  const Bitmap icons = iconWidth > 0 ? BitmapFromImage(images_) : Bitmap();

  for (int i = 0; i < TabCount(); ++i) {
    TTabInfo& tab = tabs_[static_cast<std::size_t>(i)];
    tab.Rect = TabRect(i);
    Rect drawn = tab.Rect;
    switch (tabPosition_) {
      case TTabPosition::tpTop:
        // Lengthens the tab towards the body. PaintSheet later covers this strip, which hides the
        // tab's inner rounded corners.
        drawn.bottom += kTabOverlap;
        break;
      case TTabPosition::tpBottom:
        drawn.top -= kTabOverlap;
        break;
      case TTabPosition::tpLeft:
        drawn.right += kTabOverlap;
        break;
      case TTabPosition::tpRight:
        drawn.left -= kTabOverlap;
        break;
    }
    FillRoundRect(canvas, drawn, tab.Color);

    // Captions go only on tabs at the top or bottom. They are drawn in the control's font and text
    // colour straight onto the picture's pixels, clipped to the tab and inset 2 pixels.
    if (across && i < captions_.size() && !captions_[i].isEmpty()) {
      QImage view = MutableImageView(picture_);
      QPainter painter(&view);
      painter.setFont(font());
      painter.setPen(palette().color(QPalette::WindowText));
      const QRect clip(tab.Rect.left, tab.Rect.top, tab.Rect.Width(), tab.Rect.Height());
      painter.setClipRect(clip);
      painter.drawText(QRect(tab.Rect.left + 2, tab.Rect.top, tab.Rect.Width(), tab.Rect.Height()),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, captions_[i]);
    }
    if (iconWidth > 0) {
      // Tabs on the left or right lie with their depth along x. For a bottom tab of 36 x 12 and a
      // 20 x 10 cell, the cell lands 8 right and 1 down from the tab's corner.
      const int spanX = across ? tabWidth_ : tabHeight_;
      const int spanY = across ? tabHeight_ : tabWidth_;
      const int iconHeight = icons.Height();
      const Rect dest{tab.Rect.left + (spanX - iconWidth) / 2,
                      tab.Rect.top + (spanY - iconHeight) / 2, 0, 0};
      canvas.CopyRect({dest.left, dest.top, dest.left + iconWidth, dest.top + iconHeight}, icons,
                      {i * iconWidth, 0, (i + 1) * iconWidth, iconHeight});
    }
  }
  // The body comes last, so it overlaps the tabs' extensions.
  PaintSheet(canvas);
}

void TTabSheat::PaintSheet(Surface& canvas) {
  const TColor color = CurrentColor();
  canvas.pen = {color, 1, PenMode::pmCopy, PenStyle::psSolid};
  canvas.brush = {color, BrushStyle::bsSolid};
  const Rect body = BodyRect();
  canvas.Rectangle(body.left, body.top, body.right, body.bottom);
}

void TTabSheat::paintEvent(QPaintEvent*) {
  // Redraws the picture first if it is dirty or the wrong size.
  const Bitmap& picture = Picture();
  QPainter painter(this);
  painter.drawImage(0, 0, ImageView(picture));
}

void TTabSheat::resizeEvent(QResizeEvent* event) {
  TControl::resizeEvent(event);
  dirty_ = true;
  // Runs after the base handler, so derived panels place their parts at the new size.
  GeometryChanged();
}

void TTabSheat::changeEvent(QEvent* event) {
  TControl::changeEvent(event);
  // The palette gives the background and caption colours and the font gives the captions, so a
  // change to either needs a full repaint.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) Invalidate();
}

void TTabSheat::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  const int tab = TabAt(x, y);
  // A press on the current tab changes nothing, because SetTabIndex ignores it and fires no
  // OnChange.
  if (tab >= 0) SetTabIndex(tab);
  TControl::MouseDown(button, shift, x, y);
}

void TTabSheat::MouseMove(TShiftState shift, int x, int y) {
  const int tab = TabAt(x, y);
  // The tab cursor shows only over tabs that a press would switch to.
  SetControlCursor(*this, tab >= 0 && tab != tabIndex_ ? tabCursor_ : crDefault);
  TControl::MouseMove(shift, x, y);
}

}  // namespace quillo
