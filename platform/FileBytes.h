#pragma once
// Whole files in and out of memory, and saving that never leaves a half-written file.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "platform/LargeBlock.h"

namespace quillo {

// The bytes of a regular file. Throws Exception naming the file and the reason when it cannot
// be opened or read, or holds more than maxBytes.
ByteBuffer ReadFileBytes(const std::filesystem::path& path,
                         std::uint64_t maxBytes = std::uint64_t{1} << 32);

// Writes a file through a temporary file in the target's folder that is renamed over the
// target on Commit(), so the old file stays whole until the new one is complete. Without
// Commit() (an error, an exception) the temporary file is removed and the target is untouched.
// A target reached through a symbolic link is replaced where the link points; an existing
// target's permission bits are kept, and its replacement reaches the disk (fsync) before the
// rename. Every failure throws Exception naming the file.
class AtomicFileWriter {
 public:
  // A new target gets newFileMode less the umask.
  explicit AtomicFileWriter(const std::filesystem::path& target, mode_t newFileMode = 0666);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  void Write(std::span<const std::uint8_t> bytes);
  void Write(const void* data, std::size_t size);
  // For a file that must outlive a power cut: a new target too reaches the disk before the
  // rename, and its folder after it.
  void SyncAlways() { syncAlways_ = true; }
  // The first half of Commit: the contents complete, on disk as asked, the file closed. What
  // is left (the rename) is quick, for a caller that must decide it under a lock.
  void Prepare();
  void Commit();

 private:
  [[noreturn]] void Fail(int error);
  void Flush();

  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
  bool replacing_ = false;  // the target existed when writing began
  bool syncAlways_ = false;
  bool prepared_ = false;
  std::vector<std::uint8_t> buffer_;
};

void WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace quillo
