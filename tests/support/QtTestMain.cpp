// The shared main of the Qt test program: one QApplication on the offscreen platform for all
// tests, with the program's font aliases loaded first, as the program itself does.

#include <gtest/gtest.h>

#include <QApplication>

#include "platform/qt/FontAliases.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  quillo::LoadFontAliases();
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
