#include <iostream>
#include <string>
#include <vector>

#include "tools/CliCommands.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return quillo::cli::RunCli(args, std::cout, std::cerr);
}
