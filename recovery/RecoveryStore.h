#pragma once
// The recovery store: copies of unsaved pictures that outlive the program that made them, so
// a crash, a kill or a logout loses nothing. They live in $XDG_STATE_HOME/Quillo/recovery/
// (an absolute XDG_STATE_HOME, else ~/.local/state), a folder private to its owner.
//
// A copy is one file, "<id>.png": the picture as a fast PNG with text chunks for the document's
// name, whether it was new and when it last changed. Beside it "<id>.lock" is held with flock
// by the program the copy belongs to for as long as the copy exists; the kernel drops the lock
// when that program dies however it dies, and then the copy may be claimed by the next start.
// The lock file also says, for people, which process and host hold it.

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Exception.h"
#include "platform/FileLock.h"

namespace quillo {

// What a copy holds beside the picture.
struct RecoveryInfo {
  std::string caption;    // the document's name: a full path, or "Picture3" for a new one
  bool isNew = false;     // never saved under a file name
  std::time_t changed{};  // the last change of the picture
  friend bool operator==(const RecoveryInfo&, const RecoveryInfo&) = default;
};

// A copy that cannot be read; what() gives the reason.
class RecoveryError : public Exception {
 public:
  using Exception::Exception;
};

// The folder of the copies now (follows XDG_STATE_HOME and HOME at every call).
std::filesystem::path RecoveryFolder();

// The file of a copy. Throws Exception for an empty picture.
std::vector<std::uint8_t> EncodeRecoveryCopy(const Bitmap& picture, const RecoveryInfo& info);
// Reads a copy into `picture` (reusing its allocation) with the limits of the PNG reader.
// Throws RecoveryError for a copy cut short, damaged, beyond the limits or without its
// chunks.
RecoveryInfo DecodeRecoveryCopy(std::span<const std::uint8_t> file, Bitmap& picture);

// This program's copy. Nothing is on disk until the first Write; lock and copy then exist
// together until Remove. Write may run on a worker thread while the UI thread calls Remove.
class RecoverySlot {
 public:
  RecoverySlot() = default;
  ~RecoverySlot();  // leaves the copy (a program ending without saving keeps it)
  RecoverySlot(const RecoverySlot&) = delete;
  RecoverySlot& operator=(const RecoverySlot&) = delete;

  // Taken on the UI thread when the picture is copied for a write: a Remove after it makes
  // that write commit nothing.
  std::uint64_t Ticket() const;
  // Writes the copy (a complete file, synced, renamed over the last one) unless Remove came
  // after `ticket`. Throws Exception when it cannot be written; the earlier copy then stays.
  void Write(std::span<const std::uint8_t> file, std::uint64_t ticket);
  // Removes the copy and its lock; a write under way commits nothing.
  void Remove();
  // Whether this program has a copy on disk.
  bool HasCopy() const;
  // The copy's file while there is one.
  std::filesystem::path CopyPath() const;

  // Takes over a claimed copy (see RecoveryClaim::Adopt).
  void Adopt(std::filesystem::path folder, std::string id, FileLock lock);

 private:
  mutable std::mutex mutex_;  // held while the copy is renamed into place or removed
  std::uint64_t generation_ = 0;
  std::filesystem::path folder_;
  std::string id_;  // empty while there is no copy
  std::optional<FileLock> lock_;
  bool hasCopy_ = false;
};

// A copy left by a program that ended without saving, taken so that no other program starting
// now offers it too. The claim lasts as long as this object; destroyed without Discard or
// Adopt it leaves the copy for a later start.
class RecoveryClaim {
 public:
  RecoveryClaim(std::filesystem::path folder, std::string id, FileLock lock);
  RecoveryClaim(RecoveryClaim&&) noexcept = default;
  RecoveryClaim& operator=(RecoveryClaim&&) noexcept = default;

  std::filesystem::path CopyPath() const;
  // Reads the copy: see DecodeRecoveryCopy. Throws RecoveryError also for a file that cannot
  // be read.
  RecoveryInfo Read(Bitmap& picture) const;
  // Deletes the copy and its lock.
  void Discard();
  // Moves an unreadable copy into the folder's "damaged" folder and frees its lock; answers
  // where it went.
  std::filesystem::path SetAside();
  // The copy becomes `slot`'s, this program's own.
  void Adopt(RecoverySlot& slot);

 private:
  std::filesystem::path folder_;
  std::string id_;
  std::optional<FileLock> lock_;
};

// Claims the newest copy in the folder whose program has ended, skipping the copies of
// programs still running; nothing when there is none. Lock files left without a copy are
// removed on the way.
std::optional<RecoveryClaim> ClaimLeftCopy();

}  // namespace quillo
