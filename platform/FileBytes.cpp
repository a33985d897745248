/*
 * Reads a whole file into memory under a size limit, and writes files so the target holds either
 * its old contents or the complete new ones. AtomicFileWriter creates a hidden temporary file
 * beside the target and collects writes in a 1 MiB buffer. On Commit it flushes, may sync, closes,
 * and renames the temporary over the target. Fail, or destruction without Commit, deletes the
 * temporary and leaves the target untouched.
 */
#include "platform/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Exception.h"
#include "platform/FileDescriptor.h"

namespace quillo {
namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& path) {
  return "\"" + path.string() + "\"";
}

constexpr std::size_t kWriteBuffer = std::size_t{1} << 20;

}  // namespace

ByteBuffer ReadFileBytes(const fs::path& path, std::uint64_t maxBytes) {
  auto fail = [&](const std::string& reason) -> Exception {
    return Exception("Cannot read the file " + Quoted(path) + ": " + reason);
  };
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) throw fail(std::strerror(errno));
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) throw fail(std::strerror(errno));
  if (!S_ISREG(info.st_mode)) throw fail("not a regular file");
  // This first check uses the size that stat reports; the loop checks again because the file can
  // change while it is read.
  if (static_cast<std::uint64_t>(info.st_size) > maxBytes) throw fail("the file is too large");
  // One byte more than the size, so that the read meeting the end needs no growth; a file
  // that grows while we read is read on, up to the limit.
  ByteBuffer bytes(static_cast<std::size_t>(info.st_size) + 1);
  std::size_t done = 0;
  for (;;) {
    // A 10-byte file fills 10 of 11 bytes and then reads 0, so it needs no growth. Only a file
    // that grew doubles the buffer, and only while done stays within maxBytes.
    if (done == bytes.size()) {
      if (done > maxBytes) throw fail("the file is too large");
      bytes.Resize(bytes.size() * 2);
    }
    const ssize_t n = ::read(fd.Get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw fail(std::strerror(errno));
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (done > maxBytes) throw fail("the file is too large");
  bytes.Resize(done);
  return bytes;
}

AtomicFileWriter::AtomicFileWriter(const fs::path& target, mode_t newFileMode) : target_(target) {
  std::error_code ec;
  // Resolves a symlink so that the rename replaces the file it points to, not the link itself.
  if (fs::is_symlink(target_, ec)) {
    const fs::path resolved = fs::weakly_canonical(target_, ec);
    if (!ec) target_ = resolved;
  }
  mode_t mode = newFileMode;
  struct stat info {};
  if (::stat(target_.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) Fail(EISDIR);
    // An existing file keeps its permission bits, special bits included; a new one gets
    // newFileMode minus the process umask, which is read by setting it and putting it back.
    mode = info.st_mode & 07777;
    replacing_ = true;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }
  const fs::path folder = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
  std::string pattern = (folder / ("." + target_.filename().string() + ".XXXXXX")).string();
  // Placing the temporary in the target's folder keeps the final rename within one file system.
  fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) Fail(errno);
  temp_ = pattern;
  // mkostemp creates the file with mode 0600, so the intended mode is set explicitly.
  if (::fchmod(fd_, mode) != 0) Fail(errno);
  buffer_.reserve(kWriteBuffer);
}

AtomicFileWriter::~AtomicFileWriter() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

void AtomicFileWriter::Fail(int error) {
  // Resetting fd_ and temp_ stops the destructor from closing or deleting them again. When the
  // constructor fails, no destructor runs, so this is its only cleanup.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  throw Exception("Cannot write the file " + Quoted(target_) + ": " + std::strerror(error));
}

void AtomicFileWriter::Write(std::span<const std::uint8_t> bytes) {
  Write(bytes.data(), bytes.size());
}

void AtomicFileWriter::Write(const void* data, std::size_t size) {
  if (fd_ < 0) Fail(EBADF);
  const auto* p = static_cast<const std::uint8_t*>(data);
  if (buffer_.size() + size <= kWriteBuffer) {
    buffer_.insert(buffer_.end(), p, p + size);
    return;
  }
  Flush();
  // After flushing, a chunk under 1 MiB starts a fresh buffer; a larger one goes straight to the
  // file.
  if (size < kWriteBuffer) {
    buffer_.insert(buffer_.end(), p, p + size);
    return;
  }
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd_, p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(errno);
    if (n == 0) Fail(EIO);
    done += static_cast<std::size_t>(n);
  }
}

void AtomicFileWriter::Flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(errno);
    if (n == 0) Fail(EIO);
    done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

void AtomicFileWriter::Prepare() {
  if (prepared_) return;
  if (fd_ < 0) Fail(EBADF);
  Flush();
  // Replacing a file: its new contents must be on disk before the rename makes them the file,
  // or a crash could leave neither version. A new file has no old version to lose, and a
  // batch of conversions should not wait for the disk after every one.
  if ((replacing_ || syncAlways_) && ::fsync(fd_) != 0) Fail(errno);
  const int fd = fd_;
  // fd_ is cleared before close so that a failing close, which calls Fail, does not close the
  // descriptor twice.
  fd_ = -1;
  if (::close(fd) != 0) Fail(errno);
  prepared_ = true;
}

void AtomicFileWriter::Commit() {
  Prepare();
  if (::rename(temp_.c_str(), target_.c_str()) != 0) Fail(errno);
  // The temporary is now the target, so the destructor must not delete it.
  temp_.clear();
  if (syncAlways_ && !replacing_) {
    // The new name is only durable once the folder that holds it is.
    const fs::path folder = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
    const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Valid()) ::fsync(dir.Get());
  }
}

void WriteFileAtomically(const fs::path& path, std::span<const std::uint8_t> bytes) {
  AtomicFileWriter writer(path);
  writer.Write(bytes);
  writer.Commit();
}

}  // namespace quillo
