#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "tools/CliCommands.h"

#ifdef QUILLO_METAFILES
#include <QGuiApplication>

#include "pictures/metafile/MetafileRead.h"
#include "platform/qt/FontAliases.h"
#endif

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
#ifdef QUILLO_METAFILES
  // Metafiles are drawn with Qt, which needs an application object for its fonts. Only the
  // first metafile makes one (offscreen: no display needed), so other commands start as fast
  // as before.
  std::unique_ptr<QGuiApplication> gui;
  int guiArgc = 3;
  char name[] = "quillo-paint-cli", platformFlag[] = "-platform", offscreen[] = "offscreen";
  char* guiArgv[] = {name, platformFlag, offscreen, nullptr};
  quillo::RegisterMetafileReader([&] {
    quillo::LoadFontAliases();
    gui = std::make_unique<QGuiApplication>(guiArgc, guiArgv);
  });
#endif
  return quillo::cli::RunCli(args, std::cout, std::cerr);
}
