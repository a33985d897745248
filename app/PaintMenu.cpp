// The main window's menu and toolbar: every item with its caption, "&" letter, shortcut,
// picture and handler, and the toolbar's buttons with their hints. Menu and toolbar share the
// 23 pictures of MenuIconImageList (drawn by scripts/make-menu-icons).
//
// The Edit captions carry their keys as text: those keys are FormKeyDown's, acting only while
// the canvas has the keyboard; as Qt shortcuts they would act wherever the focus is.

#include <QMenuBar>
#include <QProxyStyle>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>

#include "app/PaintMain.h"

namespace quillo {
namespace {

// Builds the resource path with the index padded to two digits, so 5 gives ":/menu/Icon05.png" and
// 21 gives ":/menu/Icon21.png". A menu item and its toolbar button pass the same index, so both
// show the same picture.
QIcon MenuIcon(int index) {
  return QIcon(QStringLiteral(":/menu/Icon%1.png").arg(index, 2, 10, QLatin1Char('0')));
}

// Qt flips a checkable item before it reports the click; the handlers flip it themselves, so
// the flip is undone first.
void ConnectClick(QAction* item, TPaintForm* form, void (TPaintForm::*click)()) {
  // Example: Tool Bar is checked; Qt unchecks it and then emits triggered; this line checks it
  // again; ToolBarMenuClick then unchecks it and hides the bar. Without the undo, the handler's
  // own flip would cancel Qt's, and the check would stay where it was.
  QObject::connect(item, &QAction::triggered, form, [item, form, click] {
    if (item->isCheckable()) item->setChecked(!item->isChecked());
    (form->*click)();
  });
}

}  // namespace

// An item of `menu`; `image` -1 for none.
QAction* TPaintForm::AddItem(QMenu* menu, const char* caption, int image,
                             const QKeySequence& shortcut) {
  QAction* item = menu->addAction(QString::fromUtf8(caption));
  if (image >= 0) item->setIcon(MenuIcon(image));
  // With the default empty sequence the item gets no shortcut. That is why the Edit items, created
  // without one, only show their keys as caption text.
  item->setShortcut(shortcut);
  return item;
}

// Order matters. The items must exist before ConnectMenu and CreateToolBarButtons, because both
// connect to these pointers. CreateToolBarButtons also needs ToolBar and OpenFilePopupMenu to
// exist already.
void TPaintForm::CreateMenu() {
  QMenuBar* bar = menuBar();

  FileMenu = bar->addMenu(QStringLiteral("&File"));
  NewMenu = AddItem(FileMenu, "&New...", 0, Qt::CTRL | Qt::Key_N);
  OpenMenu = AddItem(FileMenu, "&Open...", 1, Qt::CTRL | Qt::Key_O);
  SaveMenu = AddItem(FileMenu, "&Save", 2, Qt::CTRL | Qt::Key_S);
  SaveAsMenu = AddItem(FileMenu, "Save &As...", -1);
  FileMenu->addSeparator();
  PrintMenu = AddItem(FileMenu, "&Print...", 3, Qt::CTRL | Qt::Key_P);
  FileMenu->addSeparator();
  WallpaperMenu = FileMenu->addMenu(QStringLiteral("&Wallpaper"));
  WallpaperTileMenu = AddItem(WallpaperMenu, "&Tile", -1);
  WallpaperFullMenu = AddItem(WallpaperMenu, "&Full Screen", -1);
  WallpaperCenterMenu = AddItem(WallpaperMenu, "&Center", -1);
  FileMenu->addSeparator();
  ExitMenu = AddItem(FileMenu, "&Exit", -1);

  EditMenu = bar->addMenu(QStringLiteral("&Edit"));
  UndoMenu = AddItem(EditMenu, "&Undo             Ctrl+Z", 4);
  EditMenu->addSeparator();
  CutMenu = AddItem(EditMenu, "Cu&t               Ctrl+X", 5);
  CopyMenu = AddItem(EditMenu, "&Copy             Ctrl+C", 6);
  PasteMenu = AddItem(EditMenu, "&Paste            Ctrl+V", 7);
  DeleteMenu = AddItem(EditMenu, "&Delete               Del", 8);
  SelectAllMenu = AddItem(EditMenu, "Select &All       Ctrl+A", -1);
  EditMenu->addSeparator();
  LoadFromDiskMenu = AddItem(EditMenu, "&Load From Disk...", -1);

  ViewMenu = bar->addMenu(QStringLiteral("&View"));
  ToolBarMenu = AddItem(ViewMenu, "Tool Ba&r", -1);
  ToolBoxMenu = AddItem(ViewMenu, "Tool Bo&x", -1);
  StatusBarMenu = AddItem(ViewMenu, "&Status Bar", -1);
  ViewMenu->addSeparator();
  GridMenu = AddItem(ViewMenu, "&Grid", -1, Qt::CTRL | Qt::Key_G);
  TrueSizeMenu = AddItem(ViewMenu, "&True Size Preview", -1, Qt::CTRL | Qt::Key_T);
  // All five View switches start checkable and checked. Grid and True Size Preview then start
  // disabled, so only the bar switches can be used at first.
  for (QAction* item : {ToolBarMenu, ToolBoxMenu, StatusBarMenu, GridMenu, TrueSizeMenu}) {
    item->setCheckable(true);
    item->setChecked(true);
  }
  GridMenu->setEnabled(false);
  TrueSizeMenu->setEnabled(false);
  ViewMenu->addSeparator();
  FullScreenMenu = AddItem(ViewMenu, "&Full Screen Preview", -1, Qt::CTRL | Qt::Key_F);

  ImageMenu = bar->addMenu(QStringLiteral("&Image"));
  RotateMenu = AddItem(ImageMenu, "&Rotate...", 9);
  FlipMenu = AddItem(ImageMenu, "&Flip", 10);
  MirrorMenu = AddItem(ImageMenu, "&Mirror", 11);
  C1 = AddItem(ImageMenu, "伸縮(&C)", -1);
  S1 = AddItem(ImageMenu, "傾き(&S)", -1);
  // These two items are never connected in ConnectMenu. Being hidden and disabled, they cannot be
  // triggered from the menu.
  for (QAction* item : {C1, S1}) {
    item->setVisible(false);
    item->setEnabled(false);
  }
  ImageMenu->addSeparator();
  MosaicMenu = AddItem(ImageMenu, "M&osaic", 12);
  BlurMenu = AddItem(ImageMenu, "&Blur", 13);
  ImageMenu->addSeparator();
  ClearMenu = AddItem(ImageMenu, "&Clear", -1, Qt::CTRL | Qt::ALT | Qt::Key_N);
  ResizeMenu = AddItem(ImageMenu, "R&esize...", -1, Qt::CTRL | Qt::Key_R);
  CropMenu = AddItem(ImageMenu, "Cro&p to Selection", -1, Qt::CTRL | Qt::SHIFT | Qt::Key_X);
  // Starts disabled, so Crop to Selection cannot run before any selection exists.
  CropMenu->setEnabled(false);
  AutoCropMenu = AddItem(ImageMenu, "A&uto Crop", -1);

  ColorsMenu = bar->addMenu(QStringLiteral("&Colors"));
  GrayMenu = AddItem(ColorsMenu, "&Gray", 14);
  SepiaMenu = AddItem(ColorsMenu, "&Sepia", 15);
  RedMenu = AddItem(ColorsMenu, "&Red", 16);
  GreenMenu = AddItem(ColorsMenu, "Gr&een", 17);
  BlueMenu = AddItem(ColorsMenu, "&Blue", 18);
  BrightnessMenu = AddItem(ColorsMenu, "Br&ightness", 19);
  DarknessMenu = AddItem(ColorsMenu, "&Darkness", 20);
  NegativeMenu = AddItem(ColorsMenu, "&Negative Image", 21);

  HelpMenu = bar->addMenu(QStringLiteral("&Help"));
  AureliaHelp = AddItem(HelpMenu, "Aurelia &Help!", 22);
  AboutMenu = AddItem(HelpMenu, "&About Quillo Paint Aurelia...", -1);

  ConnectMenu();
  CreateToolBarButtons();
  WatchActivation();

  // Keys that act wherever the focus is in the window: zoom and help.
  const auto windowKey = [this](QKeySequence keys, Qt::Key key, Qt::KeyboardModifiers shift) {
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, this, [this, key, shift] { FormKeyDown(key, shift); });
  };
  windowKey(QKeySequence(Qt::CTRL | Qt::Key_PageUp), Qt::Key_PageUp, Qt::ControlModifier);
  windowKey(QKeySequence(Qt::CTRL | Qt::Key_PageDown), Qt::Key_PageDown, Qt::ControlModifier);
  windowKey(QKeySequence(Qt::Key_F1), Qt::Key_F1, Qt::NoModifier);
}

void TPaintForm::ConnectMenu() {
  // Each item is passed to the handler as its sender. One handler can then tell its items apart by
  // comparing that pointer with the members, for example FileMenuClick checking NewMenu against
  // ExitMenu.
  const auto each = [this](std::initializer_list<QAction*> items, auto handler) {
    for (QAction* item : items) {
      connect(item, &QAction::triggered, this, [this, item, handler] { (this->*handler)(item); });
    }
  };
  // Resize is sent to FileMenuClick together with New, Open and Exit, not to the effect handler.
  each({NewMenu, OpenMenu, ResizeMenu, ExitMenu}, &TPaintForm::FileMenuClick);
  each({SaveMenu, SaveAsMenu}, &TPaintForm::SaveMenuClick);
  each({WallpaperTileMenu, WallpaperFullMenu, WallpaperCenterMenu},
       &TPaintForm::WallpaperMenuClick);
  each({UndoMenu, CutMenu, CopyMenu, PasteMenu, DeleteMenu, SelectAllMenu, LoadFromDiskMenu},
       &TPaintForm::EditMenuClick);
  // The effect items go to ImageChangeMenuClick as a QObject*. Because of that, EffectOf can map
  // either a menu item or a toolbar button (see the loop at the end of CreateToolBarButtons) to
  // its ApplyEffect values.
  for (QAction* item :
       {FlipMenu, MirrorMenu, MosaicMenu, BlurMenu, ClearMenu, CropMenu, AutoCropMenu, GrayMenu,
        SepiaMenu, RedMenu, GreenMenu, BlueMenu, BrightnessMenu, DarknessMenu, NegativeMenu}) {
    connect(item, &QAction::triggered, this, [this, item] { ImageChangeMenuClick(item); });
  }
  connect(PrintMenu, &QAction::triggered, this, &TPaintForm::PrintMenuClick);
  connect(FullScreenMenu, &QAction::triggered, this, &TPaintForm::FullScreenMenuClick);
  connect(RotateMenu, &QAction::triggered, this, &TPaintForm::RotateMenuClick);
  connect(AureliaHelp, &QAction::triggered, this, &TPaintForm::AureliaHelpClick);
  connect(AboutMenu, &QAction::triggered, this, &TPaintForm::AboutMenuClick);
  // Only the five checkable View items go through ConnectClick. The remaining items are not
  // checkable and are connected directly.
  ConnectClick(ToolBarMenu, this, &TPaintForm::ToolBarMenuClick);
  ConnectClick(ToolBoxMenu, this, &TPaintForm::ToolBoxMenuClick);
  ConnectClick(StatusBarMenu, this, &TPaintForm::StatusBarMenuClick);
  ConnectClick(GridMenu, this, &TPaintForm::GridMenuClick);
  ConnectClick(TrueSizeMenu, this, &TPaintForm::TrueSizeMenuClick);
}

namespace {

// The toolbar's own gaps and frame: the style's item spacing and margins would push the last
// buttons into the overflow arrow at the window's first width. The buttons keep the
// application's style; only the bar's layout reads these.
class TightToolBarStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    // Only these three metrics become zero. Every other metric, such as icon and button sizes,
    // comes from the application's style.
    switch (metric) {
      case PM_ToolBarItemSpacing:
      case PM_ToolBarItemMargin:
      case PM_ToolBarFrameWidth:
        return 0;
      default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
  }
};

}  // namespace

// Flat buttons in groups, 8-pixel dividers between them; the hint is the tooltip.
void TPaintForm::CreateToolBarButtons() {
  ToolBar->setIconSize(QSize(16, 16));
  // QWidget::setStyle does not take ownership of the style. Parenting the style to the toolbar
  // makes it deleted with the bar.
  auto* tight = new TightToolBarStyle;
  tight->setParent(ToolBar);
  ToolBar->setStyle(tight);
  const auto button = [this](QToolButton*& member, const char* hint, int image) {
    member = new QToolButton(ToolBar);
    member->setIcon(MenuIcon(image));
    member->setToolTip(QString::fromUtf8(hint));
    member->setAutoRaise(true);
    member->setFocusPolicy(Qt::NoFocus);
    // Width example: 21 buttons at 23 pixels is 483, plus Open widened to 35 and four 8-pixel
    // dividers (32), gives a 550-pixel row of buttons.
    member->setFixedSize(23, 22);  // all 21 fit the window's first width
    ToolBar->addWidget(member);
  };
  const auto divider = [this] {
    auto* gap = new QWidget(ToolBar);
    gap->setFixedWidth(8);
    ToolBar->addWidget(gap);
  };
  button(NewBtn, "新規作成", 0);
  button(OpenBtn, "ﾌｧｲﾙを開く", 1);
  button(SaveBtn, "上書き保存", 2);
  button(PrintBtn, "印刷", 3);
  divider();
  button(UndoBtn, "やり直し", 4);
  button(CutBtn, "切り取り", 5);
  button(CopyBtn, "ｺﾋﾟｰ", 6);
  button(PasteBtn, "貼り付け", 7);
  button(DeleteBtn, "削除", 8);
  divider();
  button(RotateBtn, "90度回転", 9);
  button(FlipBtn, "上下反転", 10);
  button(MirrorBtn, "左右反転", 11);
  divider();
  button(MosaicBtn, "ﾓｻﾞｲｸ", 12);
  button(BlurBtn, "ぼかし", 13);
  divider();
  button(GrayBtn, "ﾓﾉｸﾛ", 14);
  button(SepiaBtn, "ｾﾋﾟｱ", 15);
  button(RedBtn, "赤っぽく", 16);
  button(GreenBtn, "緑っぽく", 17);
  button(BlueBtn, "青っぽく", 18);
  button(BrightnessBtn, "明るく", 19);
  button(DarknessBtn, "暗く", 20);
  button(NegativeBtn, "色の反転", 21);
  // Undo, Cut, Copy and Delete start disabled, while Paste starts enabled.
  for (QToolButton* b : {UndoBtn, CutBtn, CopyBtn, DeleteBtn}) b->setEnabled(false);

  // The arrow beside Open lists the recent files.
  OpenBtn->setPopupMode(QToolButton::MenuButtonPopup);
  // This is 12 pixels wider than the other buttons, which leaves room for the arrow part.
  OpenBtn->setFixedSize(35, 22);
  OpenBtn->setMenu(OpenFilePopupMenu);
  // Runs on every opening of the menu, so pictures that are still missing are requested again each
  // time the list is shown.
  connect(OpenFilePopupMenu, &QMenu::aboutToShow, this, [this] { RecentPicturesWanted(); });

  // A button does what its menu item does.
  const auto same = [this](QToolButton* b, QAction* item, void (TPaintForm::*handler)(QAction*)) {
    // The button passes its menu item, not itself, as the sender. The handler therefore takes a
    // button click exactly as a choice of that item.
    connect(b, &QToolButton::clicked, this, [this, item, handler] { (this->*handler)(item); });
  };
  same(NewBtn, NewMenu, &TPaintForm::FileMenuClick);
  same(OpenBtn, OpenMenu, &TPaintForm::FileMenuClick);
  same(SaveBtn, SaveMenu, &TPaintForm::SaveMenuClick);
  // Print needs no sender, so the button is connected straight to PrintMenuClick, as the Print
  // item is.
  connect(PrintBtn, &QToolButton::clicked, this, &TPaintForm::PrintMenuClick);
  same(UndoBtn, UndoMenu, &TPaintForm::EditMenuClick);
  same(CutBtn, CutMenu, &TPaintForm::EditMenuClick);
  same(CopyBtn, CopyMenu, &TPaintForm::EditMenuClick);
  same(PasteBtn, PasteMenu, &TPaintForm::EditMenuClick);
  same(DeleteBtn, DeleteMenu, &TPaintForm::EditMenuClick);
  // These buttons pass themselves, so EffectOf decides their values. The Rotate button is in this
  // group and goes through ImageChangeMenuClick, while the Rotate item goes to RotateMenuClick and
  // its dialog.
  for (QToolButton* b : {RotateBtn, FlipBtn, MirrorBtn, MosaicBtn, BlurBtn, GrayBtn, SepiaBtn,
                         RedBtn, GreenBtn, BlueBtn, BrightnessBtn, DarknessBtn, NegativeBtn}) {
    connect(b, &QToolButton::clicked, this, [this, b] { ImageChangeMenuClick(b); });
  }
}

}  // namespace quillo
