/*
 * Keeps crash-recovery copies of pictures as PNG files, each holding caption, new and changed
 * texts, in a per-user state folder. Each copy has a lock file with the same id, which is held
 * while its program runs. RecoverySlot writes and removes a running document's copy; its
 * generation counter, handed out as tickets, lets Remove or Adopt cancel a write already under
 * way. At start, ClaimLeftCopy takes the newest copy whose lock it can get and wraps it in a
 * RecoveryClaim. The claim can then Read, Discard, SetAside, or Adopt it into a slot.
 * ClaimLeftCopy also removes lock files left without a copy.
 */
#include "recovery/RecoveryStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>

#include "pictures/PngRead.h"
#include "pictures/PngWrite.h"
#include "platform/FileBytes.h"

namespace quillo {
namespace {

namespace fs = std::filesystem;

// These keys name PNG text entries, and DecodeRecoveryCopy requires all three.
constexpr char kCaptionKey[] = "Quillo Caption";
constexpr char kNewKey[] = "Quillo New";
constexpr char kChangedKey[] = "Quillo Changed";
constexpr char kCopyExt[] = ".png";
constexpr char kLockExt[] = ".lock";
constexpr char kDamagedFolder[] = "damaged";
// More than the PNG of the largest picture the program holds, at the fast level.
constexpr std::uint64_t kMaxCopyBytes = std::uint64_t{1} << 30;

// Makes each missing folder of `folder` private to its owner (the XDG rule for state).
void MakePrivateFolder(const fs::path& folder) {
  std::error_code ec;
  // An existing folder is left as it is, with its mode unchanged. The recursion makes the parents
  // first, each with mode 0700, and stops at the root, whose parent is itself.
  if (fs::is_directory(folder, ec)) return;
  if (folder.has_parent_path() && folder.parent_path() != folder) {
    MakePrivateFolder(folder.parent_path());
  }
  // EEXIST is accepted because another process may make the folder between the check and mkdir.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    throw Exception("Cannot make the folder \"" + folder.string() + "\": " + std::strerror(errno));
  }
}

std::string NewId() {
  std::random_device random;
  // Two random_device draws are combined into 64 bits. The loop writes 16 hex digits, most
  // significant first: i = 15 puts bits 60 to 63 into text[0].
  const std::uint64_t value = (std::uint64_t{random()} << 32) ^ random();
  char text[17];
  for (int i = 15; i >= 0; --i) text[15 - i] = "0123456789abcdef"[(value >> (i * 4)) & 15];
  text[16] = '\0';
  return text;
}

std::string Holder() {
  // The zero-filled buffer and the size minus one keep the last byte NUL, even if the name is cut
  // short.
  char host[256] = "";
  ::gethostname(host, sizeof host - 1);
  // This text is written into the lock file to say who holds it.
  return "pid " + std::to_string(::getpid()) + " on " + host + "\n";
}

void RemoveFile(const fs::path& path) {
  std::error_code ec;
  // Errors are ignored, so a file that is already gone is no error.
  fs::remove(path, ec);
}

const PngText* FindText(const std::vector<PngText>& texts, std::string_view key) {
  const auto found =
      std::find_if(texts.begin(), texts.end(), [&](const PngText& t) { return t.key == key; });
  return found == texts.end() ? nullptr : &*found;
}

}  // namespace

fs::path RecoveryFolder() {
  fs::path base;
  // XDG_STATE_HOME is used only when it is an absolute path; otherwise HOME/.local/state is tried,
  // then the temporary folder.
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    base = fs::path(home) / ".local" / "state";
  } else {
    base = fs::temp_directory_path();
  }
  return base / "Quillo" / "recovery";
}

std::vector<std::uint8_t> EncodeRecoveryCopy(const Bitmap& picture, const RecoveryInfo& info) {
  const PngText texts[] = {
      {kCaptionKey, info.caption},
      {kNewKey, info.isNew ? "1" : "0"},
      {kChangedKey, std::to_string(static_cast<long long>(info.changed))},
  };
  // The fast compression level keeps frequent writes cheap.
  return EncodePng(picture, kPngFastLevel, texts);
}

RecoveryInfo DecodeRecoveryCopy(std::span<const std::uint8_t> file, Bitmap& picture) {
  std::vector<PngText> texts;
  try {
    // PNG errors come back as RecoveryError, the type that readers of a copy handle.
    ReadPng(file, picture, texts);
  } catch (const Exception& error) {
    throw RecoveryError(error.what());
  }
  const PngText* caption = FindText(texts, kCaptionKey);
  const PngText* isNew = FindText(texts, kNewKey);
  const PngText* changed = FindText(texts, kChangedKey);
  long long seconds = 0;
  // A copy is refused if the caption is empty, if the new flag is anything but "0" or "1", or if
  // changed is not wholly a decimal number. For example, "12x" fails because from_chars stops at
  // 'x'.
  if (caption == nullptr || caption->text.empty() || isNew == nullptr ||
      (isNew->text != "0" && isNew->text != "1") || changed == nullptr ||
      std::from_chars(changed->text.data(), changed->text.data() + changed->text.size(), seconds)
              .ptr != changed->text.data() + changed->text.size()) {
    throw RecoveryError("The file lacks the name or the time of the picture.");
  }
  // A recovered picture is always made 24-bit.
  if (picture.Format() != PixelFormat::pf24bit) picture.SetPixelFormat(PixelFormat::pf24bit);
  return {caption->text, isNew->text == "1", static_cast<std::time_t>(seconds)};
}

RecoverySlot::~RecoverySlot() = default;

// A caller takes a ticket before encoding and passes it to Write. Any Remove or Adopt in between
// raises the generation, so that Write drops its file.
std::uint64_t RecoverySlot::Ticket() const {
  const std::lock_guard hold(mutex_);
  return generation_;
}

void RecoverySlot::Write(std::span<const std::uint8_t> file, std::uint64_t ticket) {
  fs::path target;
  bool firstCopy = false;
  {
    const std::lock_guard hold(mutex_);
    if (ticket != generation_) return;
    // The first write for a slot makes the id and its lock file.
    if (id_.empty()) {
      folder_ = RecoveryFolder();
      MakePrivateFolder(folder_);
      std::optional<FileLock> lock;
      // A start cleaning up a lock file left without a copy may remove ours between its
      // making and its locking: then a new one.
      for (int attempt = 0; attempt < 3 && !(lock && lock->StillAt(folder_ / (id_ + kLockExt)));
           ++attempt) {
        id_ = NewId();
        lock.emplace(folder_ / (id_ + kLockExt));
        if (!lock->Locked()) {
          const int error = lock->Error();
          // The id is cleared on failure, so the next Write starts again from scratch.
          id_.clear();
          throw Exception("Cannot write in the folder \"" + folder_.string() +
                          "\": " + std::strerror(error));
        }
      }
      lock->Describe(Holder());
      lock_ = std::move(*lock);
      firstCopy = true;
    }
    // The path is taken under the mutex, but the slow write runs outside it, so Ticket and Remove
    // are not held up.
    target = folder_ / (id_ + kCopyExt);
  }
  // Lock and copy come together: a first copy that failed takes its lock away again.
  auto dropLock = [&] {
    const std::lock_guard hold(mutex_);
    if (!firstCopy || hasCopy_ || id_.empty()) return;
    RemoveFile(folder_ / (id_ + kLockExt));
    lock_.reset();
    id_.clear();
  };
  try {
    // The copy is created with mode 0600, readable and writable by its owner only.
    AtomicFileWriter writer(target, 0600);
    writer.SyncAlways();
    writer.Write(file);
    writer.Prepare();
    // The mutex covers the generation check and the commit together, so a Remove cannot fall
    // between them.
    const std::lock_guard hold(mutex_);
    // Removed while we wrote: the temporary goes with the writer, nothing comes back.
    if (ticket != generation_) return;
    writer.Commit();
    hasCopy_ = true;
  } catch (...) {
    dropLock();
    throw;
  }
}

void RecoverySlot::Remove() {
  const std::lock_guard hold(mutex_);
  // The generation is raised even when there is no id, so a Write started earlier cannot commit
  // afterwards.
  ++generation_;
  if (id_.empty()) return;
  RemoveFile(folder_ / (id_ + kCopyExt));
  RemoveFile(folder_ / (id_ + kLockExt));
  lock_.reset();
  id_.clear();
  hasCopy_ = false;
}

bool RecoverySlot::HasCopy() const {
  const std::lock_guard hold(mutex_);
  return hasCopy_;
}

fs::path RecoverySlot::CopyPath() const {
  const std::lock_guard hold(mutex_);
  // An empty path means no copy has been committed.
  return hasCopy_ ? folder_ / (id_ + kCopyExt) : fs::path();
}

void RecoverySlot::Adopt(fs::path folder, std::string id, FileLock lock) {
  const std::lock_guard hold(mutex_);
  // A different copy this slot held before is deleted; one with the same id is kept.
  if (!id_.empty() && id_ != id) {
    RemoveFile(folder_ / (id_ + kCopyExt));
    RemoveFile(folder_ / (id_ + kLockExt));
  }
  // Raising the generation cancels any write still under way for the old id.
  ++generation_;
  folder_ = std::move(folder);
  id_ = std::move(id);
  lock_ = std::move(lock);
  lock_->Describe(Holder());  // no longer the program that ended
  hasCopy_ = true;
}

RecoveryClaim::RecoveryClaim(fs::path folder, std::string id, FileLock lock)
    : folder_(std::move(folder)), id_(std::move(id)), lock_(std::move(lock)) {}

fs::path RecoveryClaim::CopyPath() const {
  return folder_ / (id_ + kCopyExt);
}

RecoveryInfo RecoveryClaim::Read(Bitmap& picture) const {
  ByteBuffer file;
  try {
    // The size cap keeps a damaged or foreign file from being read whole.
    file = ReadFileBytes(CopyPath(), kMaxCopyBytes);
  } catch (const Exception& error) {
    throw RecoveryError(error.what());
  }
  return DecodeRecoveryCopy(file, picture);
}

void RecoveryClaim::Discard() {
  // Without a lock, the claim was already discarded, set aside or adopted, and nothing happens.
  if (!lock_) return;
  RemoveFile(CopyPath());
  RemoveFile(folder_ / (id_ + kLockExt));
  lock_.reset();
}

fs::path RecoveryClaim::SetAside() {
  const fs::path damaged = folder_ / kDamagedFolder;
  fs::path moved = damaged / (id_ + kCopyExt);
  try {
    MakePrivateFolder(damaged);
    // On success, the copy moves to damaged/<id>.png and that path is returned. If a
    // std::exception is thrown, the copy is removed and an empty path is returned.
    fs::rename(CopyPath(), moved);
  } catch (const std::exception&) {
    // Nowhere to put it: it goes, or it would be offered (and fail) at every start.
    RemoveFile(CopyPath());
    moved.clear();
  }
  // The lock file goes in both cases.
  RemoveFile(folder_ / (id_ + kLockExt));
  lock_.reset();
  return moved;
}

void RecoveryClaim::Adopt(RecoverySlot& slot) {
  if (!lock_) return;
  // The lock passes to the slot, which leaves the claim lockless, so its later calls do nothing.
  slot.Adopt(folder_, id_, std::move(*lock_));
  lock_.reset();
}

std::optional<RecoveryClaim> ClaimLeftCopy() {
  const fs::path folder = RecoveryFolder();
  std::error_code ec;
  struct Copy {
    fs::file_time_type time;
    std::string id;
  };
  std::vector<Copy> copies;
  std::vector<std::string> locks;
  // The error_code form gives no entries for a missing folder instead of throwing.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    const fs::path& path = entry.path();
    if (!entry.is_regular_file(ec)) continue;
    // The file name without its extension is the id, so "ab12.png" gives "ab12".
    const std::string id = path.stem().string();
    if (path.extension() == kCopyExt) {
      copies.push_back({entry.last_write_time(ec), id});
    } else if (path.extension() == kLockExt) {
      locks.push_back(id);
    }
  }
  // Sorting newest first means the most recent copy is offered first.
  std::sort(copies.begin(), copies.end(),
            [](const Copy& a, const Copy& b) { return a.time > b.time; });
  for (const Copy& copy : copies) {
    const fs::path lockPath = folder / (copy.id + kLockExt);
    // A copy without its lock file lost its program between the two: the lock is made here.
    FileLock lock(lockPath, FileLock::Wait::No);
    // No wait: a lock that cannot be taken at once, or is no longer on this path, belongs to a
    // live program.
    if (!lock.Locked() || !lock.StillAt(lockPath)) continue;  // its program is running
    if (!fs::exists(folder / (copy.id + kCopyExt), ec)) {
      RemoveFile(lockPath);  // discarded by another start meanwhile
      continue;
    }
    // At most one claim is returned; the remaining copies wait for a later start.
    return RecoveryClaim(folder, copy.id, std::move(lock));
  }
  // Locks without a copy: a program that died between removing the two.
  for (const std::string& id : locks) {
    const fs::path lockPath = folder / (id + kLockExt);
    if (fs::exists(folder / (id + kCopyExt), ec)) continue;
    // OnExisting locks only a lock file that is already there.
    FileLock lock = FileLock::OnExisting(lockPath, FileLock::Wait::No);
    // The copy is checked again after locking, since one may have appeared between the first check
    // and the lock.
    if (lock.Locked() && lock.StillAt(lockPath) && !fs::exists(folder / (id + kCopyExt), ec)) {
      RemoveFile(lockPath);
    }
  }
  return std::nullopt;
}

}  // namespace quillo
