// Temporary: a Tools menu, so that every drawing tool can be tried before the tool box and the
// full menu exist. They go when those arrive (README, "Temporary").

#include <QActionGroup>
#include <QMenuBar>
#include <array>
#include <exception>

#include "app/PaintMain.h"
#include "canvas/CanvasImage.h"
#include "platform/qt/Dialogs.h"

namespace quillo {
namespace {

// The caption marks its access key with &.
struct ToolItem {
  const char* caption;
  TPainterType tool;
};

// The 14 in the type must match the entries, since a shorter list would leave items with a null
// caption for the menu loop.
constexpr std::array<ToolItem, 14> kToolItems{{
    {"&Text", TPainterType::ptChar},
    {"&Free-Form Select", TPainterType::ptFreeSel},
    {"&Select", TPainterType::ptSelect},
    {"&Eraser", TPainterType::ptErase},
    {"&Fill", TPainterType::ptPaint},
    {"Pick &Color", TPainterType::ptSop},
    {"&Zoom", TPainterType::ptZoom},
    {"&Pen", TPainterType::ptPen},
    {"Spra&y", TPainterType::ptSpray},
    {"&Line", TPainterType::ptLine},
    {"&Rectangle", TPainterType::ptSquare},
    {"E&llipse", TPainterType::ptCircle},
    {"R&ounded Rectangle", TPainterType::ptRoundRect},
    {"Pol&ygon", TPainterType::ptPolygon},
}};

// A group of exclusive, checkable items, one per value; `choose` runs with the chosen value.
template <class Value, class Choose>
void AddChoices(QMenu* menu, QObject* owner, std::initializer_list<std::pair<QString, Value>> items,
                Value current, Choose choose) {
  // Owned by owner, and exclusive as QActionGroup is by default, so checking one item unchecks the
  // others.
  auto* group = new QActionGroup(owner);
  for (const auto& [caption, value] : items) {
    QAction* item = menu->addAction(caption);
    item->setCheckable(true);
    // The first check comes from current, not from the canvas; callers pass the canvas's starting
    // value.
    item->setChecked(value == current);
    group->addAction(item);
    // choose and value are copied into the lambda; the connection ends when owner is destroyed.
    QObject::connect(item, &QAction::triggered, owner, [choose, value] { choose(value); });
  }
}

}  // namespace

void TPaintForm::CreateTemporaryMenu() {
  ToolsMenu = menuBar()->addMenu(QStringLiteral("&Tools"));
  auto* tools = new QActionGroup(this);
  for (const ToolItem& t : kToolItems) {
    QAction* item = ToolsMenu->addAction(QString::fromUtf8(t.caption));
    item->setCheckable(true);
    // The tool's number in data marks tool items; the width, marker, outline and eraser items have
    // none, so SyncToolsMenu skips them.
    item->setData(static_cast<int>(t.tool));
    tools->addAction(item);
    connect(item, &QAction::triggered, this, [this, tool = t.tool] {
      try {
        // A failing SetPainter shows its message and the menu stays usable.
        CanvasImage->SetPainter(tool);
      } catch (const std::exception& error) {
        ShowError(this, QString::fromUtf8(error.what()));
      }
    });
  }
  ToolsMenu->addSeparator();
  AddChoices<int>(ToolsMenu, this,
                  {{QStringLiteral("Width &1"), 1},
                   {QStringLiteral("Width &5"), 5},
                   {QStringLiteral("Width 1&0"), 10},
                   {QStringLiteral("Width &20"), 20}},
                  1, [this](int width) {
                    // FPenSize is kept in step with the canvas's pen width.
                    FPenSize = width;
                    // The widths offered, at most 20, fit the 8-bit width.
                    CanvasImage->SetPenWidth(static_cast<std::uint8_t>(width));
                  });
  ToolsMenu->addSeparator();
  QAction* marker = ToolsMenu->addAction(QStringLiteral("&Marker"));
  marker->setCheckable(true);
  // toggled fires on each change of the check, so the mode follows it both ways: checked gives
  // pmMask, unchecked gives pmCopy.
  connect(marker, &QAction::toggled, this, [this](bool on) {
    CanvasImage->SetPenMode(on ? PenMode::pmMask : PenMode::pmCopy);
  });
  QAction* outline = ToolsMenu->addAction(QStringLiteral("&Outline Only"));
  outline->setCheckable(true);
  connect(outline, &QAction::toggled, this, [this](bool on) {
    // bsClear leaves shapes unfilled, drawing only their frame.
    CanvasImage->SetFrameStyle(on ? BrushStyle::bsClear : BrushStyle::bsSolid);
  });
  ToolsMenu->addSeparator();
  AddChoices<int>(ToolsMenu, this,
                  {{QStringLiteral("Eraser &4"), 4},
                   {QStringLiteral("Eraser &8"), 8},
                   {QStringLiteral("Eraser 1&6"), 16}},
                  4, [this](int size) { CanvasImage->SetEraseSize(static_cast<std::uint8_t>(size)); });
  // Checks the tool the canvas already has.
  SyncToolsMenu();
}

void TPaintForm::SyncToolsMenu() {
  // Before CreateTemporaryMenu has run there is no menu, so this can be called at any time.
  if (!ToolsMenu) return;
  for (QAction* item : ToolsMenu->actions()) {
    if (item->data().isValid()) {
      item->setChecked(item->data().toInt() == static_cast<int>(CanvasImage->Painter()));
    }
  }
}

}  // namespace quillo
