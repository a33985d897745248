/*
 * Opens a lock file and takes an exclusive flock on it, through either the creating constructor or
 * OnExisting, which both hand over to Take. Take records errno on any failure and drops the
 * descriptor, so a FileLock that is not Locked() holds no file.
 */
#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quillo {

FileLock::FileLock(const std::filesystem::path& path, Wait wait)
    : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
  Take(wait);
}

FileLock FileLock::OnExisting(const std::filesystem::path& path, Wait wait) {
  FileLock lock;
  lock.fd_ = FileDescriptor(::open(path.c_str(), O_RDWR | O_CLOEXEC));
  lock.Take(wait);
  return lock;
}

void FileLock::Take(Wait wait) {
  if (!fd_.Valid()) {
    error_ = errno;
    return;
  }
  const int operation = wait == Wait::Yes ? LOCK_EX : LOCK_EX | LOCK_NB;
  int result;
  // Retries only when a signal interrupts; with LOCK_NB a lock held elsewhere fails at once with
  // EWOULDBLOCK.
  while ((result = ::flock(fd_.Get(), operation)) != 0 && errno == EINTR) {
  }
  if (result == 0) {
    locked_ = true;
  } else {
    error_ = errno;
    fd_ = FileDescriptor();
  }
}

bool FileLock::StillAt(const std::filesystem::path& path) const {
  struct stat held {};
  struct stat there {};
  // lstat does not follow links, so a symbolic link at path never matches the locked file's device
  // and inode.
  return locked_ && ::fstat(fd_.Get(), &held) == 0 && ::lstat(path.c_str(), &there) == 0 &&
         held.st_dev == there.st_dev && held.st_ino == there.st_ino;
}

void FileLock::Describe(std::string_view text) const {
  if (!locked_) return;
  // Truncating first keeps a shorter text from leaving the old one's tail behind.
  if (::ftruncate(fd_.Get(), 0) != 0) return;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n =
        ::pwrite(fd_.Get(), text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // only a note for people: a short one does no harm
    done += static_cast<std::size_t>(n);
  }
}

void FileLock::Release() {
  fd_ = FileDescriptor();
  locked_ = false;
}

}  // namespace quillo
