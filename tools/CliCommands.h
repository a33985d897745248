#pragma once
// quillo-paint-cli: batch conversion and the picture effects from the command line, on the
// Qt-free core. RunCli is the whole program apart from process start-up, so tests call it.

#include <ostream>
#include <span>
#include <string>

namespace quillo::cli {

// Exit codes.
inline constexpr int kSuccess = 0;
inline constexpr int kFileError = 1;  // a file could not be read or written
inline constexpr int kUsageError = 2;

// `args` are the arguments after the program name. Results go to `out`, messages to `err`.
int RunCli(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace quillo::cli
