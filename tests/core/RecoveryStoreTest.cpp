/*
 * Tests the crash-recovery store: a RecoverySlot writes an encoded copy of a picture with its
 * RecoveryInfo, and a later run claims copies left by programs that ended. Each test points
 * XDG_STATE_HOME at a fresh temporary folder, so the store lives under Quillo/recovery there.
 * Forked children act as other programs: ChildWithCopy starts one that writes a copy and waits,
 * and Kill ends it with SIGKILL and reaps it. The tests cover round trips, permissions, refusal of
 * damaged copies, exclusive claims, a removal racing a write, and the fallback folder.
 */
#include "recovery/RecoveryStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "pictures/PngWrite.h"
#include "tests/support/TempDir.h"

namespace quillo {
namespace {

namespace fs = std::filesystem;

class RecoveryStoreTest : public testing::Test {
 protected:
  test::TempDir state_;
  // Declared after state_, so the folder exists before the variable points at it and the variable
  // is restored before the folder is deleted.
  test::ScopedEnvironment variable_{"XDG_STATE_HOME", state_.Path().string()};

  fs::path Folder() const { return state_.Path() / "Quillo" / "recovery"; }
  // A missing folder sets the error_code instead of throwing, so it lists as empty.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(Folder(), ec)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

Bitmap Pattern(int width, int height) {
  Bitmap picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The sum (x * 7 + y * 13) scales 0x010305 and is masked to 24 bits: pixel (1, 0) gives 7 *
      // 0x010305 = 0x071523.
      picture.SetPixel(x, y, static_cast<TColor>((x * 7 + y * 13) * 0x010305 & 0xFFFFFF));
    }
  }
  return picture;
}

// A child process with a copy of its own; it runs until killed.
pid_t ChildWithCopy(const Bitmap& picture, const RecoveryInfo& info) {
  // The pipe makes the parent wait until the child's copy is fully written. A child that exits
  // without sending byte 1 makes the read fail, and the result is -1.
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    RecoverySlot slot;
    slot.Write(EncodeRecoveryCopy(picture, info), slot.Ticket());
    const char done = 1;
    if (::write(ready[1], &done, 1) != 1) ::_exit(1);
    // pause keeps the child, and so its copy's holder, alive until Kill.
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char done = 0;
  if (::read(ready[0], &done, 1) != 1) done = 0;
  ::close(ready[0]);
  return done == 1 ? pid : -1;
}

std::vector<std::uint8_t> Bytes(const fs::path& path) {
  const std::string bytes = test::ReadFileBytes(path);
  return {bytes.begin(), bytes.end()};
}

void Kill(pid_t pid) {
  ::kill(pid, SIGKILL);
  // Reaping the child means a zombie no longer answers for its pid when ClaimLeftCopy checks
  // whether the holder is running.
  int status = 0;
  ::waitpid(pid, &status, 0);
}

TEST_F(RecoveryStoreTest, ACopyKeepsThePictureAndWhatItIs) {
  struct Case {
    int width, height;
    RecoveryInfo info;
  };
  // The cases cover a non-ASCII path, a 65535-pixel-wide row, and third fields of 0, 1 and a large
  // value.
  const Case cases[] = {
      {1, 1, {"/home/ann/写真 1.bmp", false, 1800000000}},
      {300, 250, {"Picture3", true, 1}},
      {65535, 1, {"/home/ann/写真 1.bmp", false, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const Bitmap picture = Pattern(c.width, c.height);
    RecoverySlot slot;
    EXPECT_FALSE(slot.HasCopy());
    slot.Write(EncodeRecoveryCopy(picture, c.info), slot.Ticket());
    ASSERT_TRUE(slot.HasCopy());
    Bitmap read;
    // DecodeRecoveryCopy fills the Bitmap and returns the info, which must match field by field.
    EXPECT_EQ(DecodeRecoveryCopy(Bytes(slot.CopyPath()), read), c.info);
    EXPECT_EQ(read, picture);
    slot.Remove();
    // Remove deletes both the copy and its lock, so the folder ends up empty.
    EXPECT_EQ(Files(), std::vector<std::string>{});
  }
}

TEST_F(RecoveryStoreTest, TheFolderAndTheFilesArePrivateAndTheLockNamesItsHolder) {
  RecoverySlot slot;
  slot.Write(EncodeRecoveryCopy(Pattern(2, 2), {"Picture1", true, 5}), slot.Ticket());
  const fs::path copy = slot.CopyPath();
  fs::path lock = copy;
  lock.replace_extension(".lock");
  EXPECT_EQ(Files(), (std::vector<std::string>{lock.filename(), copy.filename()}));
  // The folder must be owner-only (0700), and both files owner read/write only (0600).
  EXPECT_EQ(fs::status(Folder()).permissions() & fs::perms::all, fs::perms::owner_all);
  for (const fs::path& file : {copy, lock}) {
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
  }
  // rfind with position 0 checks that the lock text starts with "pid <this process> on ".
  EXPECT_EQ(test::ReadFileBytes(lock).rfind("pid " + std::to_string(::getpid()) + " on ", 0), 0u);
}

TEST_F(RecoveryStoreTest, ACopyCutShortDamagedOrWithoutItsChunksIsRefused) {
  const std::vector<std::uint8_t> file =
      EncodeRecoveryCopy(Pattern(40, 30), {"/tmp/a.bmp", false, 7});
  Bitmap picture;
  // Prefixes from 0/8 up to 7/8 of the file must all be refused.
  for (int eighth = 0; eighth < 8; ++eighth) {
    SCOPED_TRACE("cut at " + std::to_string(eighth) + "/8");
    const std::span<const std::uint8_t> cut(file.data(), file.size() * eighth / 8);
    EXPECT_THROW(DecodeRecoveryCopy(cut, picture), RecoveryError);
  }
  // A valid PNG without the recovery text chunks is refused, and so is one that has the caption
  // and New entries but no time.
  EXPECT_THROW(DecodeRecoveryCopy(EncodePng(Pattern(4, 4)), picture), RecoveryError);
  const PngText withoutTime[] = {{"Quillo Caption", "Picture2"}, {"Quillo New", "1"}};
  EXPECT_THROW(DecodeRecoveryCopy(EncodePng(Pattern(4, 4), kPngFastLevel, withoutTime), picture),
               RecoveryError);
  std::vector<std::uint8_t> damaged = file;
  // Inverting one byte in the middle must also be detected.
  damaged[damaged.size() / 2] ^= 0xFF;
  EXPECT_THROW(DecodeRecoveryCopy(damaged, picture), RecoveryError);
}

// ClaimLeftCopy gives nothing while the copy's writer is alive, and one claim once it is dead. A
// held claim blocks further claims, and dropping it without Adopt leaves the copy claimable again.
// Adopt rewrites the lock in this process's name.
TEST_F(RecoveryStoreTest, OnlyTheCopyOfAProgramThatEndedIsClaimed) {
  const Bitmap picture = Pattern(30, 20);
  const RecoveryInfo info{"Picture4", true, 1234};
  const pid_t child = ChildWithCopy(picture, info);
  ASSERT_GT(child, 0);
  EXPECT_FALSE(ClaimLeftCopy().has_value()) << "the copy of a running program";
  Kill(child);
  std::optional<RecoveryClaim> claim = ClaimLeftCopy();
  ASSERT_TRUE(claim.has_value());
  Bitmap read;
  EXPECT_EQ(claim->Read(read), info);
  EXPECT_EQ(read, picture);
  EXPECT_FALSE(ClaimLeftCopy().has_value()) << "claimed twice";
  claim.reset();  // Cancel: the copy stays for the next start
  claim = ClaimLeftCopy();
  ASSERT_TRUE(claim.has_value());
  // Restored, it is this program's: the lock names it.
  RecoverySlot slot;
  claim->Adopt(slot);
  fs::path lock = slot.CopyPath();
  lock.replace_extension(".lock");
  EXPECT_EQ(test::ReadFileBytes(lock).rfind("pid " + std::to_string(::getpid()) + " on ", 0), 0u);
  EXPECT_FALSE(ClaimLeftCopy().has_value());
  slot.Remove();
  EXPECT_EQ(Files(), std::vector<std::string>{});
}

// Both claimers are started together through the go pipe, and each reports through results whether
// it got a claim. Each keeps running, holding any claim, until the release pipe is written, so the
// loser cannot succeed after the winner lets go.
TEST_F(RecoveryStoreTest, OfTwoProgramsStartingTogetherExactlyOneClaimsTheCopy) {
  const pid_t owner = ChildWithCopy(Pattern(3, 3), {"Picture1", true, 1});
  ASSERT_GT(owner, 0);
  Kill(owner);
  int go[2], results[2], release[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(results), 0);
  ASSERT_EQ(::pipe(release), 0);
  pid_t claimers[2];
  for (pid_t& pid : claimers) {
    pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      char byte = 0;
      if (::read(go[0], &byte, 1) != 1) ::_exit(2);
      const std::optional<RecoveryClaim> claim = ClaimLeftCopy();
      byte = claim ? 1 : 0;
      if (::write(results[1], &byte, 1) != 1) ::_exit(2);
      if (::read(release[0], &byte, 1) != 1) ::_exit(2);  // holds the claim till then
      ::_exit(0);
    }
  }
  const char start[2] = {1, 1};
  ASSERT_EQ(::write(go[1], start, 2), 2);
  int won = 0;
  for (int i = 0; i < 2; ++i) {
    char byte = 0;
    ASSERT_EQ(::read(results[0], &byte, 1), 1);
    won += byte;
  }
  ASSERT_EQ(::write(release[1], start, 2), 2);
  for (const pid_t pid : claimers) ::waitpid(pid, nullptr, 0);
  for (int fd : {go[0], go[1], results[0], results[1], release[0], release[1]}) ::close(fd);
  EXPECT_EQ(won, 1);
}

// A 64 MiB write runs on a thread and Remove comes 5 ms later; whether Remove lands during or
// before the write, no file may remain. The ticket taken before Remove stays stale, so a later
// Write with it writes nothing, while a fresh ticket writes again.
TEST_F(RecoveryStoreTest, ARemovalDuringAWriteLeavesNothing) {
  RecoverySlot slot;
  // Large enough that the write is still under way when the removal comes.
  const std::vector<std::uint8_t> file(64 << 20, 0x5A);
  std::uint64_t ticket = slot.Ticket();
  std::thread writer([&] { slot.Write(file, ticket); });
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  slot.Remove();
  writer.join();
  EXPECT_EQ(Files(), std::vector<std::string>{});
  EXPECT_FALSE(slot.HasCopy());
  // A write of a picture copied before the removal, started after it, writes nothing either.
  slot.Write(file, ticket);
  EXPECT_EQ(Files(), std::vector<std::string>{});
  ticket = slot.Ticket();
  slot.Write(std::span(file).first(100), ticket);
  EXPECT_TRUE(slot.HasCopy());
}

// A copy that fails to read is moved to damaged/<id>.png by SetAside. A lock file with no copy
// beside it is not claimed, and ClaimLeftCopy deletes it.
TEST_F(RecoveryStoreTest, ADamagedCopyIsSetAsideAndAStrayLockRemoved) {
  const pid_t owner = ChildWithCopy(Pattern(3, 3), {"Picture1", true, 1});
  ASSERT_GT(owner, 0);
  Kill(owner);
  std::optional<RecoveryClaim> claim = ClaimLeftCopy();
  ASSERT_TRUE(claim.has_value());
  const std::string id = claim->CopyPath().stem();
  test::WriteFileBytes(claim->CopyPath(), "not a picture");
  Bitmap picture;
  EXPECT_THROW(claim->Read(picture), RecoveryError);
  EXPECT_EQ(claim->SetAside(), Folder() / "damaged" / (id + ".png"));
  EXPECT_EQ(Files(), std::vector<std::string>{"damaged"});
  // A lock file whose program died after removing its copy.
  test::WriteFileBytes(Folder() / "0123456789abcdef.lock", "pid 1 on host\n");
  EXPECT_FALSE(ClaimLeftCopy().has_value());
  EXPECT_EQ(Files(), std::vector<std::string>{"damaged"});
}

// A relative XDG_STATE_HOME is disregarded, and the folder falls back to $HOME/.local/state.
TEST_F(RecoveryStoreTest, ARelativeStateHomeIsIgnored) {
  test::TempDir home;
  const test::ScopedEnvironment homeVariable("HOME", home.Path().string());
  const test::ScopedEnvironment relative("XDG_STATE_HOME", "state");
  EXPECT_EQ(RecoveryFolder(), home.Path() / ".local" / "state" / "Quillo" / "recovery");
}

}  // namespace
}  // namespace quillo
