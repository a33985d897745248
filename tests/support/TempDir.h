#pragma once
// Test helpers shared by all test programs.

#include <filesystem>
#include <string>

namespace quillo::test {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Sets an environment variable for the lifetime of the object, then puts back what was there.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::string previous_;
  bool hadPrevious_ = false;
};

// Points XDG_CONFIG_HOME and XDG_CACHE_HOME at fresh folders for the lifetime of the object,
// so a test starts with empty settings and thumbnails and never touches the user's own.
class ScopedSettings {
 public:
  ScopedSettings()
      : variable_("XDG_CONFIG_HOME", dir_.Path().string()),
        cache_("XDG_CACHE_HOME", cacheDir_.Path().string()) {}
  const std::filesystem::path& ConfigHome() const { return dir_.Path(); }
  const std::filesystem::path& CacheHome() const { return cacheDir_.Path(); }

 private:
  TempDir dir_;
  TempDir cacheDir_;
  ScopedEnvironment variable_;
  ScopedEnvironment cache_;
};

// The folder of public test files (the BMP Suite lives in its bmpsuite/ folder), or an empty
// path when it is not there.
std::filesystem::path TestDataDir();

// Reads a whole file as bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);

}  // namespace quillo::test
