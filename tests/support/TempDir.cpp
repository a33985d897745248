/*
 * Makes unique temporary folders with mkdtemp and removes them with their contents on destruction.
 * It also sets environment variables for a scope and restores them, and provides whole-file read
 * and write helpers.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace quillo::test {
namespace fs = std::filesystem;

TempDir::TempDir() {
  // mkdtemp rewrites the trailing XXXXXX in place, so pattern then holds the real path.
  std::string pattern = (fs::temp_directory_path() / "quillo-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Tests may have made folders read-only on purpose; give them back before removing.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    // Adds owner permissions and keeps the other bits; remove_all could not empty read-only
    // folders otherwise.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  // The root itself is not visited by the iterator.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

ScopedEnvironment::ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
  // The old value is copied now because setenv may invalidate the pointer getenv returned.
  if (const char* old = std::getenv(name)) {
    previous_ = old;
    hadPrevious_ = true;
  }
  ::setenv(name, value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment() {
  // Tells an unset variable apart from one set to an empty value, so either is restored exactly.
  if (hadPrevious_) {
    ::setenv(name_.c_str(), previous_.c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

fs::path TestDataDir() {
  const char* dir = std::getenv("QUILLO_TESTDATA");
  // An unset variable or a path that is not a folder both give an empty path.
  if (dir == nullptr || !fs::is_directory(dir)) return {};
  return dir;
}

std::string ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  // An unopened or empty file inserts nothing, giving an empty string.
  s << in.rdbuf();
  return s.str();
}

void WriteFileBytes(const fs::path& path, const std::string& bytes) {
  // trunc replaces any earlier content; write errors are not reported.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace quillo::test
