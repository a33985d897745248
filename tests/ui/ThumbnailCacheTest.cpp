// The desktop's thumbnail cache as other programs share it: names, validity, what is ignored.

#include "pictures/ThumbnailCache.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "pictures/BmpWrite.h"
#include "pictures/PngWrite.h"
#include "tests/support/TempDir.h"

namespace quillo::thumbnails {
namespace {

namespace fs = std::filesystem;

TEST(ThumbnailCache, NamesFilesAsGLibDoes) {
  test::ScopedSettings settings;
  // ';' and '#' and '%' are escaped, '&' is not (a URL library would leave ';'), and the bytes
  // of other scripts are escaped one by one.
  const std::string path = "/home/user/My Pictures/a#1;b%&写真.jpg";
  EXPECT_EQ(FileUri(path), "file:///home/user/My%20Pictures/a%231%3Bb%25&%E5%86%99%E7%9C%9F.jpg");
  EXPECT_EQ(ThumbnailPath(path),
            settings.CacheHome() / "thumbnails/normal/e1d72ee87bcd62cafa4d5cfad0036420.png");
}

mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

class ThumbnailFiles : public testing::Test {
 protected:
  fs::path Picture(const std::string& name, int width, int height) {
    WriteBmpFile(dir_ / name, Bitmap::Filled(width, height, RGB(200, 10, 10)));
    return dir_ / name;
  }
  // Sets the file's modification time to `seconds` since the epoch.
  static void Touch(const fs::path& file, long seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ::utimensat(AT_FDCWD, file.c_str(), times, 0);
  }

  test::ScopedSettings settings_;
  test::TempDir dir_;
};

TEST_F(ThumbnailFiles, MadeOncePrivatelyAndValidWhileTheFileIsUnchanged) {
  const fs::path file = Picture("wide.bmp", 400, 100);
  const Bitmap made = Make(file);
  EXPECT_EQ(made.Width(), 128);
  EXPECT_EQ(made.Height(), 32);
  const fs::path thumbnail = ThumbnailPath(file);
  ASSERT_TRUE(fs::exists(thumbnail));
  EXPECT_EQ(ModeOf(thumbnail), 0600u);
  EXPECT_EQ(ModeOf(thumbnail.parent_path()), 0700u);
  EXPECT_EQ(ModeOf(thumbnail.parent_path().parent_path()), 0700u);
  const std::string png = test::ReadFileBytes(thumbnail);
  for (const char* key : {"Thumb::URI", "Thumb::MTime", "Thumb::Size", "Software"}) {
    EXPECT_NE(png.find(key), std::string::npos) << key;
  }
  EXPECT_EQ(Find(file).state, State::kValid);
  EXPECT_EQ(Find(file).picture, made);

  // A changed file makes the thumbnail stale; the next Make remakes it.
  Touch(file, 1000000000);
  EXPECT_EQ(Find(file).state, State::kMissing);
  Make(file);
  EXPECT_EQ(Find(file).state, State::kValid);
  EXPECT_NE(test::ReadFileBytes(thumbnail).find("1000000000"), std::string::npos);
}

TEST_F(ThumbnailFiles, OtherProgramsFilesThatDoNotFitAreIgnored) {
  const fs::path file = Picture("photo.bmp", 50, 40);
  Make(file);
  const fs::path thumbnail = ThumbnailPath(file);
  const std::string good = test::ReadFileBytes(thumbnail);
  ASSERT_EQ(Find(file).state, State::kValid);

  struct Case {
    const char* name;
    std::string bytes;
  };
  // The same text chunks on a picture larger than any thumbnail.
  const std::vector<std::uint8_t> huge = EncodePng(Bitmap::Filled(600, 10, clWhite));
  std::string hugeWithText(huge.begin(), huge.end());
  const std::size_t afterHeader = 33;
  hugeWithText.insert(afterHeader, good.substr(afterHeader, good.find("IDAT") - 4 - afterHeader));
  const Case cases[] = {
      {"not a PNG", "GIF89a not a thumbnail"},
      {"cut short", good.substr(0, good.size() / 2)},
      {"without its time", std::string(huge.begin(), huge.end())},
      {"over 512 pixels", hugeWithText},
  };
  for (const Case& c : cases) {
    test::WriteFileBytes(thumbnail, c.bytes);
    EXPECT_EQ(Find(file).state, State::kMissing) << c.name;
    EXPECT_EQ(Make(file).Width(), 50) << c.name;  // remade
    EXPECT_EQ(Find(file).state, State::kValid) << c.name;
  }
}

TEST_F(ThumbnailFiles, UnreadableFilesAreNotedAndCacheFilesGetNone) {
  test::WriteFileBytes(dir_ / "broken.bmp", "BM broken");
  EXPECT_TRUE(Make(dir_ / "broken.bmp").Empty());
  EXPECT_EQ(Find(dir_ / "broken.bmp").state, State::kFailed);
  EXPECT_FALSE(fs::exists(ThumbnailPath(dir_ / "broken.bmp")));

  // A thumbnail of a thumbnail would grow the cache without end.
  const fs::path file = Picture("photo.bmp", 50, 40);
  Make(file);
  const fs::path thumbnail = ThumbnailPath(file);
  EXPECT_FALSE(Store(thumbnail, Bitmap::Filled(4, 4, clWhite)));
  EXPECT_EQ(Make(thumbnail).Width(), 0);
  EXPECT_FALSE(fs::exists(ThumbnailPath(thumbnail)));
}

}  // namespace
}  // namespace quillo::thumbnails
