#include <iostream>
#include <string>
#include <vector>

#include "tools/CliCommands.h"
#include "tools/MetafileModule.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Metafiles are drawn by a module with Qt, opened only when the first one is read, so the
  // other commands start without Qt.
  const quillo::cli::MetafileModule metafiles(quillo::cli::MetafileModule::DefaultFile());
  return quillo::cli::RunCli(args, std::cout, std::cerr);
}
