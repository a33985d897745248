#pragma once
// The main window as the tests that drive it start it: shown, exposed, its first events run.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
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

}  // namespace quillo::test
