/*
 * Tests the settings registry kept in an INI file: values written under backslash key paths become
 * [section] headers and name=value lines in Quillo/registry.ini under the config home that
 * ScopedSettings provides. A read gives the text "Error" for a missing file, key or value. The
 * tests cover matching that ignores case, exact round trips of awkward strings, erasing a subtree,
 * keeping unknown lines and symlinks, private permissions, and whole-file rewrites that survive
 * failed writes, concurrent writers and killed writers.
 */
#include "platform/Registry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <string>

#include "tests/support/TempDir.h"

namespace quillo {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::WriteFileBytes;

constexpr char kKey[] = "\\Software\\Quillo\\Paint";

class RegistryTest : public testing::Test {
 protected:
  // ScopedSettings gives each test its own config home, readable through ConfigHome.
  test::ScopedSettings settings_;
  fs::path File() const { return RegistryFilePath(); }
};

TEST_F(RegistryTest, MissingFileKeyOrValueReadsAsError) {
  EXPECT_EQ(ReadRegString(kKey, "FormTop"), "Error");
  // Reading from a missing file does not create it.
  EXPECT_FALSE(fs::exists(File()));
  WriteRegString(kKey, "FormTop", "12");
  EXPECT_EQ(ReadRegString(kKey, "FormLeft"), "Error");
  EXPECT_EQ(ReadRegString("\\Software\\Other", "FormTop"), "Error");
}

TEST_F(RegistryTest, WritesAreReadBackAtOnceAndOverwrite) {
  WriteRegString(kKey, "FormTop", "12");
  EXPECT_EQ(ReadRegString(kKey, "FormTop"), "12");
  WriteRegString(kKey, "FormTop", "-40");
  EXPECT_EQ(ReadRegString(kKey, "FormTop"), "-40");
  EXPECT_EQ(File(), settings_.ConfigHome() / "Quillo" / "registry.ini");
  // The leading separator is dropped from the section name written to the file.
  EXPECT_NE(ReadFileBytes(File()).find("[Software\\Quillo\\Paint]\nFormTop=-40\n"),
            std::string::npos);
}

TEST_F(RegistryTest, ANewFileIsPrivateAndALinkedFileIsWrittenWhereTheLinkPoints) {
  WriteRegString(kKey, "FormTop", "1");
  // A newly created file gets mode 0600.
  EXPECT_EQ(fs::status(File()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // Settings kept elsewhere (a dotfiles folder) and linked in stay linked.
  test::TempDir elsewhere;
  const fs::path real = elsewhere / "registry.ini";
  // The file is moved elsewhere and replaced by a symlink to it; the next write must go through
  // the link into the target instead of replacing the link with a regular file.
  fs::rename(File(), real);
  fs::create_symlink(real, File());
  WriteRegString(kKey, "FormTop", "2");
  EXPECT_TRUE(fs::is_symlink(File()));
  EXPECT_NE(ReadFileBytes(real).find("FormTop=2"), std::string::npos);
}

// Matching ignores case and a leading or trailing backslash. A write under another spelling
// updates the value in place under the spelling it was first written with.
TEST_F(RegistryTest, KeyPathsAndNamesIgnoreCaseAndTheLeadingSeparator) {
  WriteRegString("\\Software\\Quillo\\Paint", "Grid", "1");
  EXPECT_EQ(ReadRegString("Software\\Quillo\\Paint", "Grid"), "1");
  EXPECT_EQ(ReadRegString("\\software\\QUILLO\\paint\\", "GRID"), "1");
  WriteRegString("software\\quillo\\paint", "grid", "0");
  EXPECT_EQ(ReadRegString(kKey, "Grid"), "0");
  // Still one value, with the spelling it was first written with.
  EXPECT_NE(ReadFileBytes(File()).find("Grid=0"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(File()).find("grid="), std::string::npos);
}

// The samples include separators, '=' signs, brackets, line breaks, a NUL, a literal backslash-n,
// wide characters and bytes that are not valid UTF-8. Each must be stored so that it reads back
// byte for byte, both as a value and as a name.
TEST_F(RegistryTest, AnyStringRoundTrips) {
  const std::string samples[] = {"",
                                 " leading and trailing blanks ",
                                 "C:\\path\\with\\separators\\",
                                 "a=b=c",
                                 "[not a section]",
                                 "two\nlines\r\nand a tab\t",
                                 std::string("nul\0inside", 10),
                                 "\\n is not a newline",
                                 "ＭＳ ゴシック",
                                 "\x82\xa0 Shift-JIS bytes \xff"};
  int i = 0;
  for (const std::string& s : samples) {
    const std::string name = "v" + std::to_string(i++);
    WriteRegString(kKey, name, s);
    // The empty sample becomes the name "x", since it cannot name a value.
    WriteRegString(kKey, s.empty() ? "x" : s, name);  // the same strings as names
  }
  i = 0;
  for (const std::string& s : samples) {
    const std::string name = "v" + std::to_string(i++);
    EXPECT_EQ(ReadRegString(kKey, name), s) << name;
    EXPECT_EQ(ReadRegString(kKey, s.empty() ? "x" : s), name) << name;
  }
}

// EraseRegKey removes OpenFiles and its deeper subkey. It matches whole path segments, so
// OpenFilesOther, which shares the prefix, survives.
TEST_F(RegistryTest, EraseRemovesTheKeyAndItsSubKeysOnly) {
  WriteRegString("\\Software\\Quillo\\Paint\\OpenFiles", "01", "/a.bmp");
  WriteRegString("\\Software\\Quillo\\Paint\\OpenFiles\\Deeper", "x", "1");
  WriteRegString("\\Software\\Quillo\\Paint\\OpenFilesOther", "x", "2");
  WriteRegString(kKey, "Grid", "1");
  EraseRegKey("\\Software\\Quillo\\Paint\\OpenFiles");
  EXPECT_EQ(ReadRegString("\\Software\\Quillo\\Paint\\OpenFiles", "01"), "Error");
  EXPECT_EQ(ReadRegString("\\Software\\Quillo\\Paint\\OpenFiles\\Deeper", "x"), "Error");
  EXPECT_EQ(ReadRegString("\\Software\\Quillo\\Paint\\OpenFilesOther", "x"), "2");
  EXPECT_EQ(ReadRegString(kKey, "Grid"), "1");
}

// Erasing a key that does not exist leaves no file behind.
TEST_F(RegistryTest, ErasingAMissingKeyWritesNothing) {
  EraseRegKey("\\Software\\Quillo\\Paint\\Moji");
  EXPECT_FALSE(fs::exists(File()));
}

// Lines the parser does not know, whether before any section, without '=' or binary, must survive
// a rewrite. A line without '=' is not a value, so looking it up as a name fails.
TEST_F(RegistryTest, ForeignLinesSurviveARewrite) {
  fs::create_directories(File().parent_path());
  WriteFileBytes(File(),
                 "garbage before any section\n[Software\\Quillo\\Paint]\n"
                 "no separator here\r\nFormTop=7\r\n\x01\x02\xff\n");
  EXPECT_EQ(ReadRegString(kKey, "FormTop"), "7");  // CR LF line ends are read too
  EXPECT_EQ(ReadRegString(kKey, "no separator here"), "Error");
  WriteRegString(kKey, "FormLeft", "3");
  const std::string text = ReadFileBytes(File());
  EXPECT_NE(text.find("garbage before any section"), std::string::npos);
  EXPECT_NE(text.find("no separator here"), std::string::npos);
  EXPECT_NE(text.find("\x01\x02\xff"), std::string::npos);
  EXPECT_EQ(ReadRegString(kKey, "FormTop"), "7");
}

// 4096 bytes of arbitrary binary content must parse without throwing and give no values.
TEST_F(RegistryTest, BinaryGarbageReadsAsMissingValues) {
  fs::create_directories(File().parent_path());
  std::string junk;
  for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 7919) & 0xFF);
  WriteFileBytes(File(), junk);
  EXPECT_EQ(ReadRegString(kKey, "FormTop"), "Error");
}

// Without read permission, a read gives "Error" and a write throws RegistryError instead of
// replacing a file it could not read. Once permissions are back, the old value is intact.
TEST_F(RegistryTest, AnUnreadableFileIsNeitherReadNorOverwritten) {
  WriteRegString(kKey, "FormTop", "5");
  if (::geteuid() != 0) {  // root reads every file
    fs::permissions(File(), fs::perms::none);
    EXPECT_EQ(ReadRegString(kKey, "FormTop"), "Error");
    EXPECT_THROW(WriteRegString(kKey, "FormTop", "6"), RegistryError);
    fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadRegString(kKey, "FormTop"), "5");
  }
  // Something that is not a file where the settings file belongs.
  fs::remove(File());
  // A directory in the file's place is neither read nor replaced, and its contents survive.
  fs::create_directory(File());
  WriteFileBytes(File() / "inside", "kept");
  EXPECT_EQ(ReadRegString(kKey, "FormTop"), "Error");
  EXPECT_THROW(WriteRegString(kKey, "FormTop", "6"), RegistryError);
  EXPECT_EQ(ReadFileBytes(File() / "inside"), "kept");
}

TEST_F(RegistryTest, AFailedWriteReportsAnErrorAndKeepsTheOldFile) {
  WriteRegString(kKey, "FormTop", "5");
  // Make the folder a file's place that cannot take the temporary file: replace the
  // config folder by a plain file so nothing below it can be created.
  test::TempDir other;
  const fs::path blocker = other / "not-a-folder";
  WriteFileBytes(blocker, "x");
  ::setenv("XDG_CONFIG_HOME", blocker.c_str(), 1);
  try {
    WriteRegString(kKey, "FormTop", "6");
    FAIL() << "expected RegistryError";
  } catch (const RegistryError& e) {
    EXPECT_NE(std::string(e.what()).find("not-a-folder"), std::string::npos) << e.what();
  }
  ::setenv("XDG_CONFIG_HOME", settings_.ConfigHome().c_str(), 1);
  EXPECT_EQ(ReadRegString(kKey, "FormTop"), "5");
  EXPECT_EQ(ReadFileBytes(blocker), "x");
}

// WriteRegValues sets many values in one rewrite. A value written earlier as lc0 keeps that
// spelling when written as LC0, and a failed two-value write leaves the file byte for byte as it
// was.
TEST_F(RegistryTest, SeveralValuesAreWrittenTogetherOrNotAtAll) {
  WriteRegString(kKey, "FormTop", "5");
  WriteRegString("\\Software\\Quillo\\Paint\\Colors", "lc0", "1");
  RegValues colors;
  // 45 values named LC0 to LC44 hold i * 7, so LC3 is 21.
  for (int i = 0; i < 45; ++i) colors.emplace_back("LC" + std::to_string(i), std::to_string(i * 7));
  WriteRegValues("\\Software\\Quillo\\Paint\\Colors", colors);
  for (const auto& [name, value] : colors) {
    EXPECT_EQ(ReadRegString("\\Software\\Quillo\\Paint\\Colors", name), value) << name;
  }
  EXPECT_EQ(ReadRegString(kKey, "FormTop"), "5");
  // The value written before under another spelling was replaced, not repeated.
  const std::string text = ReadFileBytes(File());
  EXPECT_EQ(text.find("LC0="), std::string::npos);
  EXPECT_NE(text.find("lc0=0\n"), std::string::npos);

  // A file that cannot be written keeps every old value.
  const std::string before = ReadFileBytes(File());
  test::TempDir other;
  const fs::path blocker = other / "not-a-folder";
  WriteFileBytes(blocker, "x");
  ::setenv("XDG_CONFIG_HOME", blocker.c_str(), 1);
  EXPECT_THROW(WriteRegValues(kKey, {{"FormTop", "6"}, {"FormLeft", "7"}}), RegistryError);
  ::setenv("XDG_CONFIG_HOME", settings_.ConfigHome().c_str(), 1);
  EXPECT_EQ(ReadFileBytes(File()), before);
}

// Four forked processes each write 25 distinct names, and all 100 must be present at the end, so
// no rewrite may drop a value another process wrote in the meantime.
TEST_F(RegistryTest, ConcurrentWritersNeverLoseEachOthersValues) {
  constexpr int kWriters = 4, kValues = 25;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child leaves with _exit, so it runs none of the fixture's destructors or exit handlers.
    if (pid == 0) {
      for (int v = 0; v < kValues; ++v) {
        WriteRegString(kKey, "w" + std::to_string(w) + "_" + std::to_string(v), "ok");
      }
      ::_exit(0);
    }
  }
  for (int w = 0; w < kWriters; ++w) {
    int status = 0;
    ::wait(&status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int w = 0; w < kWriters; ++w) {
    for (int v = 0; v < kValues; ++v) {
      EXPECT_EQ(ReadRegString(kKey, "w" + std::to_string(w) + "_" + std::to_string(v)), "ok");
    }
  }
}

// A writer killed at any point (kill -9, a power cut) leaves the file whole with the values of
// one write or the next, and its temporary file goes with the next write.
TEST_F(RegistryTest, AWriterKilledAtAnyPointLeavesAWholeFile) {
  constexpr int kRounds = 200;
  // A large value makes every rewrite long enough for the kills to land inside it.
  const std::string filler(256 * 1024, 'f');
  // Filler comes first and A and B follow, so ReadRegValues gives them at indexes 0, 1 and 2.
  WriteRegValues(kKey, {{"Filler", filler}, {"A", "start"}, {"B", "start"}});
  std::mt19937 random(20260426);
  int temporariesSeen = 0;
  auto temporaries = [&] {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(File().parent_path())) {
      // Temporaries are recognised by their hidden-name prefix, .registry.ini., beside the target.
      count += entry.path().filename().string().starts_with(".registry.ini.");
    }
    return count;
  };
  for (int round = 0; round < kRounds; ++round) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child rewrites A and B together, with the same value each time, until it is killed.
    if (pid == 0) {
      for (int i = 0;; ++i) {
        const std::string value = std::to_string(round) + ":" + std::to_string(i);
        WriteRegValues(kKey, {{"A", value}, {"B", value}});
      }
    }
    ::usleep(std::uniform_int_distribution<useconds_t>(0, 20000)(random));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // After each kill the key must still hold exactly three values, with Filler intact and A equal
    // to B, so the file is always one whole write.
    const RegValues values = ReadRegValues(kKey);
    ASSERT_EQ(values.size(), 3u) << "round " << round;
    EXPECT_EQ(values[0].second, filler) << "round " << round;
    EXPECT_EQ(values[1].second, values[2].second) << "round " << round;
    // Leftover temporaries are counted to prove that at least one kill landed inside a write.
    temporariesSeen += temporaries();
  }
  EXPECT_GT(temporariesSeen, 0) << "no kill landed inside a write";
  // One more write must clear any leftover temporaries.
  WriteRegString(kKey, "A", "last");
  EXPECT_EQ(temporaries(), 0);
  EXPECT_EQ(ReadRegString(kKey, "Filler"), filler);
}

// A name stored twice in the file by hand reads once, in the place of its first line and with its
// later value, here LineCnt=2.
TEST_F(RegistryTest, AKeyIsReadInOnePassAndReplacedInOneRewrite) {
  constexpr char kMoji[] = "\\Software\\Quillo\\Paint\\Moji";
  EXPECT_TRUE(ReadRegValues(kMoji).empty());
  WriteRegString(kKey, "Grid", "1");
  WriteRegString(kMoji, "LineCnt", "3");
  WriteRegString(kMoji, "0", "first");
  WriteRegString(std::string(kMoji) + "\\Old", "x", "1");
  WriteRegString(kMoji, "1", "second");
  WriteRegString("\\Software\\Quillo\\Paint\\OpenFiles", "01", "/a.bmp");
  // A name stored twice (by hand) reads as its later value, in the place of the first.
  const std::string text = ReadFileBytes(File());
  WriteFileBytes(File(), text + "[Software\\Quillo\\Paint\\Moji]\nlinecnt=2\n");
  EXPECT_EQ(ReadRegValues(kMoji), (RegValues{{"LineCnt", "2"}, {"0", "first"}, {"1", "second"}}));

  // ReplaceRegKey swaps the whole key in one rewrite: it drops its subkeys, keeps its place in the
  // file, and with an empty list leaves no values.
  ReplaceRegKey(kMoji, {{"LineCnt", "1"}, {"0", "only = one\\line"}});
  EXPECT_EQ(ReadRegValues(kMoji), (RegValues{{"LineCnt", "1"}, {"0", "only = one\\line"}}));
  EXPECT_EQ(ReadRegString(std::string(kMoji) + "\\Old", "x"), "Error");
  EXPECT_EQ(ReadRegString(kKey, "Grid"), "1");
  EXPECT_EQ(ReadRegString("\\Software\\Quillo\\Paint\\OpenFiles", "01"), "/a.bmp");
  // The key keeps its place among the others.
  const std::string after = ReadFileBytes(File());
  EXPECT_LT(after.find("Paint\\Moji]"), after.find("OpenFiles]"));

  ReplaceRegKey(kMoji, {});
  EXPECT_TRUE(ReadRegValues(kMoji).empty());
  EXPECT_EQ(ReadRegString(kKey, "Grid"), "1");
}

// With a directory where the file belongs, and again with the config folder read-only,
// ReplaceRegKey must throw and the key must keep its earlier contents.
TEST_F(RegistryTest, AReplacementThatCannotBeWrittenLeavesTheKeyWhole) {
  constexpr char kMoji[] = "\\Software\\Quillo\\Paint\\Moji";
  fs::create_directories(File());  // something that is not a file where the settings belong
  EXPECT_THROW(ReplaceRegKey(kMoji, {{"LineCnt", "0"}}), RegistryError);
  EXPECT_TRUE(ReadRegValues(kMoji).empty());
  fs::remove(File());
  WriteRegString(kMoji, "0", "kept");
  if (::geteuid() != 0) {  // root writes everywhere
    // Only the folder is made read-only and the old file stays writable, so the expected throw
    // shows that the replacement needs a new entry in the folder.
    fs::permissions(File().parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(ReplaceRegKey(kMoji, {{"LineCnt", "0"}}), RegistryError);
    fs::permissions(File().parent_path(), fs::perms::owner_all);
  }
  EXPECT_EQ(ReadRegValues(kMoji), (RegValues{{"0", "kept"}}));
}

}  // namespace
}  // namespace quillo
