#pragma once
// A tabbed panel: a body in the colour of the current tab, with small coloured tabs along one
// edge. A press on a tab makes it current. The font manager (FontManager.h) builds on it.
//
// The panel draws into its own picture, the size of the control, with the program's drawing
// surface (rounded tabs with 12 x 10 corners, pen and fill in the tab's colour); the paint
// event shows that picture. PaintSheet paints the body and is what derived panels extend.
//
// Tab i lies offset = 10 + i * (TabWidth + 1) along its edge, TabHeight deep:
//   tpTop    (offset, 0, offset + tw, th)      body (0, th, W, H)
//   tpBottom (offset, H - th, offset + tw, H)  body (0, 0, W, H - th)
//   tpLeft   (0, offset, th, offset + tw)      body (th, 0, W, H)
//   tpRight  (W - th, offset, W, offset + tw)  body (0, 0, W - th, H)
// Each tab is drawn 4 pixels longer towards the body, which hides its inner corners.

#include <QImage>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/Surface.h"
#include "platform/qt/ControlEvents.h"
#include "platform/qt/Cursors.h"
#include "widgets/Control.h"

namespace quillo {

enum class TTabPosition : std::uint8_t { tpTop, tpBottom, tpLeft, tpRight };

struct TTabInfo {
  TColor Color = clBlack;  // the tab's colour, and the body's while the tab is current
  quillo::Rect Rect;       // where the last paint put the tab
};

inline constexpr int kMaxTabCount = 49;

class TTabSheat : public TControl {
 public:
  // 210 x 260, five tabs at the bottom, tab 0 current.
  explicit TTabSheat(QWidget* parent = nullptr);
  ~TTabSheat() override;

  // Depth of a tab, across the edge it sits on.
  int TabHeight() const { return tabHeight_; }
  void SetTabHeight(int height);
  // Length of a tab along its edge.
  int TabWidth() const { return tabWidth_; }
  void SetTabWidth(int width);
  TTabPosition TabPosition() const { return tabPosition_; }
  void SetTabPosition(TTabPosition position);
  // The current tab. A value equal to the current one or outside 0 .. TabCount - 1 is
  // ignored; a new one repaints the body at once and fires OnChange.
  int TabIndex() const { return tabIndex_; }
  void SetTabIndex(int index);
  // 0 to 49 tabs; other values are ignored. New tabs are black. Lowering the count below the
  // current tab makes the last tab current (0 when none is left) and fires OnChange.
  int TabCount() const { return static_cast<int>(tabs_.size()); }
  virtual void SetTabCount(int count);
  // A picture of TabCount equal cells side by side; cell i is shown centred on tab i.
  const QImage& Images() const { return images_; }
  void SetImages(const QImage& images);
  // Captions, shown on tabs at the top or the bottom.
  const QStringList& Tabs() const { return captions_; }
  void SetTabs(const QStringList& captions);
  // The cursor over a tab other than the current one.
  TCursor TabCursor() const { return tabCursor_; }
  void SetTabCursor(TCursor cursor) { tabCursor_ = cursor; }

  const TTabInfo& TabInfo(int index) const { return tabs_[static_cast<std::size_t>(index)]; }
  void SetTabColor(int index, TColor color);
  // Where tab `index` lies at the control's present size.
  Rect TabRect(int index) const;
  // The tab under a point (edges included), or -1.
  int TabAt(int x, int y) const;
  // The body's rectangle at the control's present size.
  Rect BodyRect() const;
  // The colour of the current tab; the background colour when there is no tab.
  TColor CurrentColor() const;
  // What the control shows, painted when something changed.
  const Bitmap& Picture();

  TNotifyEvent OnChange;  // after TabIndex changed

 protected:
  // Paints the body for the current tab onto the control's picture. The panel's own paint
  // draws the tabs and then calls this.
  virtual void PaintSheet(Surface& canvas);
  // The size, the tabs' edge or their depth changed: derived panels place their parts.
  virtual void GeometryChanged() {}
  // The whole picture: background, tabs, body.
  void Paint();
  // Marks the picture for a repaint at the next paint event.
  void Invalidate();
  TColor BackgroundColor() const;

  // A press of any button on a tab makes it current.
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  int tabHeight_ = 12;
  int tabWidth_ = 36;
  TTabPosition tabPosition_ = TTabPosition::tpBottom;
  int tabIndex_ = 0;
  std::vector<TTabInfo> tabs_;
  QImage images_;
  QStringList captions_;
  TCursor tabCursor_ = crDefault;
  Bitmap picture_;
  bool dirty_ = true;
};

}  // namespace quillo
