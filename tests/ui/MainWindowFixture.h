#pragma once
// The main window as the tests that drive it start it: shown, exposed, its first events run.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "app/PaintMain.h"

namespace quillo::test {

inline std::unique_ptr<TPaintForm> StartMainWindow() {
  auto form = std::make_unique<TPaintForm>(QStringList{});
  form->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  return form;
}

// Clicks the screen colour picker's button with `button` and handles events until the pick
// has ended (the button is up again); false when it did not end within timeoutMs.
inline bool PickScreenColor(TPaintForm& form, Qt::MouseButton button = Qt::LeftButton,
                            int timeoutMs = 10000) {
  // Through the window, as the desktop delivers it: a right press becomes a context menu
  // request there.
  QTest::mouseClick(form.windowHandle(), button, {},
                    form.SopBtn->mapTo(&form, form.SopBtn->rect().center()));
  return QTest::qWaitFor([&] { return !form.SopBtn->isChecked(); }, timeoutMs);
}

}  // namespace quillo::test
