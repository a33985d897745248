// The main window's layout arithmetic, view switches, caption and zoom.

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>

#include "app/PaintMain.h"
#include "app/Panel.h"
#include "app/RecoveryKeeper.h"
#include "app/TrueSize.h"
#include "app/ViewNavigator.h"
#include "canvas/CanvasImage.h"
#include "canvas/PointLine.h"
#include "platform/qt/ApplicationTitle.h"
#include "widgets/CheckButton.h"

namespace quillo {
namespace {

// The scroll area shows or hides its scroll bars through a queued call after its content
// changed size; deliver that call now, so the client size read next is the one on screen.
QSize SettledClientSize(QScrollArea* scrollBox) {
  QCoreApplication::sendPostedEvents(scrollBox, QEvent::MetaCall);
  return scrollBox->viewport()->size();
}

}  // namespace

// The toolbar keeps to the top of the client area and the status bar to its bottom, each as
// wide as the client area, while shown.
void TPaintForm::AlignBars() {
  ToolBar->setGeometry(0, 0, Client->width(), ToolBar->height());
  StatusBar->setGeometry(0, Client->height() - StatusBar->height(), Client->width(),
                         StatusBar->height());
}

void TPaintForm::FormResize() {
  const int statusBarRoom = StatusBar->isHidden() ? 18 : 0;
  ScrollBox->resize(Client->width() - ScrollBox->x() - 2,
                    Client->height() + statusBarRoom - ScrollBox->y() - 20);
  SetCanvasPanelWidth();
  SetCanvasPanelHeight();
}

// The canvas sits 3 pixels in from the panel's top-left corner; the panel leaves 3 pixels
// around it (where its edges are dragged) and fills the scroll box when the canvas is smaller.
void TPaintForm::SetCanvasPanelWidth() {
  CanvasPanel->resize(std::max(CanvasImage->width() + 6, SettledClientSize(ScrollBox).width()),
                      CanvasPanel->height());
}

void TPaintForm::SetCanvasPanelHeight() {
  CanvasPanel->resize(CanvasPanel->width(),
                      std::max(CanvasImage->height() + 6, SettledClientSize(ScrollBox).height()));
}

void TPaintForm::ToolBarMenuClick() {
  ToolBarMenu->setChecked(!ToolBarMenu->isChecked());
  const bool shown = ToolBarMenu->isChecked();
  ToolBar->setVisible(shown);
  const int barHeight = shown ? ToolBar->height() : 0;
  ScrollBox->move(ScrollBox->x(), barHeight + 3);
  ToolPanel->move(ToolPanel->x(), barHeight + 5);
  FormResize();
}

void TPaintForm::ToolBoxMenuClick() {
  ToolBoxMenu->setChecked(!ToolBoxMenu->isChecked());
  const bool shown = ToolBoxMenu->isChecked();
  ToolPanel->setVisible(shown);
  ScrollBox->move(shown ? ToolPanel->width() + 9 : 3, ScrollBox->y());
  FormResize();
}

void TPaintForm::StatusBarMenuClick() {
  StatusBarMenu->setChecked(!StatusBarMenu->isChecked());
  StatusBar->setVisible(StatusBarMenu->isChecked());
  FormResize();
}

// The file-name part of the canvas caption: "Picture1", or "flower.bmp" for a file.
QString TPaintForm::DocumentName() const {
  return QFileInfo(CanvasImage->Caption()).fileName();
}

void TPaintForm::UpdateCaption() {
  const int zoom = CanvasImage->ZoomSize();
  setWindowTitle(QStringLiteral("%1 [%2, %3]%4")
                     .arg(DocumentName())
                     .arg(CanvasImage->width() / zoom)
                     .arg(CanvasImage->height() / zoom)
                     .arg(QString::fromUtf8(kTitleSuffix)));
}

void TPaintForm::CanvasImageChange() {
  Keeper->DocumentReplaced();
  ScrollBox->horizontalScrollBar()->setValue(0);
  ScrollBox->verticalScrollBar()->setValue(0);
  UpdateCaption();
  SetApplicationTitle(DocumentName() + QString::fromUtf8(kTitleSuffix));
  repaint();
  if (QFileInfo(CanvasImage->Caption()).isFile()) {
    PutRecentFile(CanvasImage->Caption(), &CanvasImage->Picture);
  }
}

void TPaintForm::CanvasImageResize() {
  UpdateCaption();
  QScrollBar* vertical = ScrollBox->verticalScrollBar();
  QScrollBar* horizontal = ScrollBox->horizontalScrollBar();
  const int top = vertical->value();
  const int left = horizontal->value();
  vertical->setValue(0);
  horizontal->setValue(0);
  SetCanvasPanelWidth();
  SetCanvasPanelHeight();
  // A scroll bar that came or went changed the client width.
  SetCanvasPanelWidth();
  vertical->setValue(top);  // each clamps to its new range
  horizontal->setValue(left);
}

void TPaintForm::CanvasImagePaint() {
  const int zoom = CanvasImage->ZoomSize();
  const QSize client = ScrollBox->viewport()->size();
  // The 3 is the canvas's offset inside the panel.
  Rect view;
  view.left = std::max(ScrollBox->horizontalScrollBar()->value() - 3, 0) / zoom;
  view.top = std::max(ScrollBox->verticalScrollBar()->value() - 3, 0) / zoom;
  view.right = std::min(client.width() / zoom + view.left + 3, CanvasImage->Picture.Width());
  view.bottom = std::min(client.height() / zoom + view.top + 3, CanvasImage->Picture.Height());
  CanvasImage->ViewRect = view;
  RepaintTrueSize();
}

void TPaintForm::ZoomTo(int zoom) {
  QScrollBar* horizontal = ScrollBox->horizontalScrollBar();
  QScrollBar* vertical = ScrollBox->verticalScrollBar();
  const int oldZoom = CanvasImage->ZoomSize();
  const int left = horizontal->value() / oldZoom;
  const int top = vertical->value() / oldZoom;
  CanvasImage->SetZoomSize(static_cast<std::uint8_t>(zoom));
  horizontal->setValue(zoom * left);
  vertical->setValue(zoom * top);
}

void TPaintForm::CreateViewNavigator() {
  ViewNavigator = new TViewNavigator(ScrollBox, this);
  ViewNavigator->Zoom = [this] { return int{CanvasImage->ZoomSize()}; };
  ViewNavigator->SetZoom = [this](int zoom) { ZoomKey(zoom); };
  ViewNavigator->OnViewMoved = [this](QPoint global) { ShowPointerAt(global); };
  for (QWidget* widget : std::initializer_list<QWidget*>{ScrollBox->viewport(), CanvasPanel,
                                                         CanvasImage, PointLineTop, PointLineBottom,
                                                         PointLineLeft, PointLineRight}) {
    ViewNavigator->Watch(widget);
  }
}

void TPaintForm::ShowPointerAt(QPoint global) {
  const QPoint p = CanvasImage->mapFromGlobal(global);
  if (CanvasImage->rect().contains(p)) {
    ShowPointer(p.x(), p.y());
  } else {
    FormMouseMove();
  }
}

void TPaintForm::CanvasImageZoomSizeChange() {
  GridMenu->setEnabled(CanvasImage->ZoomSize() > 2);
  // The preview shows while it is wanted and the zoom is above 1; zooming out to 1 closes it
  // but keeps the user's choice.
  const bool previewable = CanvasImage->ZoomSize() > 1;
  if (TrueSizeMenu->isEnabled() != previewable) {
    TrueSizeMenu->setEnabled(previewable);
    if (TrueSizeMenu->isChecked() && TrueSizeForm != nullptr) {
      if (previewable) {
        TrueSizeForm->show();
      } else {
        TrueSizeForm->close();
        TrueSizeMenu->setChecked(true);
      }
    }
  }
  for (TCheckButton* button : {Zoom2ChkBtn, Zoom6ChkBtn, Zoom8ChkBtn}) button->SetChecked(false);
}

}  // namespace quillo
