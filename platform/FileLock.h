#pragma once
// An exclusive advisory lock (flock) on a lock file. The kernel drops it when the descriptor
// closes or the process dies, even by SIGKILL, so a lock held is a live holder: no pid in a
// file is ever trusted for that, and a reused pid cannot fake it.

#include <sys/types.h>

#include <filesystem>
#include <string_view>

#include "platform/FileDescriptor.h"

namespace quillo {

class FileLock {
 public:
  enum class Wait : bool { No, Yes };
  // Opens (creating it, mode 0600) the lock file and takes the lock: waits for it with
  // Wait::Yes, else gives up at once when another holds it. Locked() tells.
  explicit FileLock(const std::filesystem::path& path, Wait wait = Wait::Yes);
  // Takes the lock on an existing file only; a missing file is not made.
  static FileLock OnExisting(const std::filesystem::path& path, Wait wait);

  FileLock(FileLock&&) noexcept = default;
  FileLock& operator=(FileLock&&) noexcept = default;

  bool Locked() const { return locked_; }
  // The errno of the failure when not Locked(): EWOULDBLOCK when another holder has it.
  int Error() const { return error_; }
  // Whether the file locked is still the one at `path`: another process may have removed it
  // and made a new one between our open and our lock.
  bool StillAt(const std::filesystem::path& path) const;
  // Replaces the file's contents (for people: who holds it).
  void Describe(std::string_view text) const;
  // Gives the lock up and closes the file.
  void Release();

 private:
  FileLock() = default;
  void Take(Wait wait);

  FileDescriptor fd_;  // closing drops the lock
  bool locked_ = false;
  int error_ = 0;
};

}  // namespace quillo
