/*
 * Tests LongFileName, which gives the last part of a path the spelling of a matching folder entry,
 * compared without regard to case. The folder part is kept as given, and names with no match come
 * back unchanged. The fixture fills a temporary folder with four files and a Sub folder.
 */
#include "app/LongFileName.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/TempDir.h"

namespace quillo {
namespace {

QString Q(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

class LongFileNameTest : public testing::Test {
 protected:
  void SetUp() override {
    // Mixed case, a blank in the name, a name with no extension and full-width letters.
    for (const char* name : {"flower.bmp", "My Picture.JPG", "README", "Ｆｕｊｉ.gif"}) {
      test::WriteFileBytes(dir_ / name, "x");
    }
    std::filesystem::create_directory(dir_ / "Sub");
  }
  test::TempDir dir_;
};

TEST_F(LongFileNameTest, TheLastComponentTakesTheSpellingOfTheFolderEntry) {
  struct {
    const char* given;
    const char* expected;
  } cases[] = {
      {"FLOWER.BMP", "flower.bmp"},
      {"Flower.Bmp", "flower.bmp"},
      {"flower.bmp", "flower.bmp"},          // exists as it is
      {"my picture.jpg", "My Picture.JPG"},  // blanks from joined parameters
      {"readme", "README"},                  // no extension
      {"ｆｕｊｉ.GIF", "Ｆｕｊｉ.gif"},      // upper-cased beyond ASCII
      {"sub", "Sub"},                        // folders are entries too
      {"flower.jpg", "flower.jpg"},          // another extension: no match
      {"flowers.bmp", "flowers.bmp"},        // no such entry
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LongFileName(Q(dir_ / c.given)), Q(dir_ / c.expected)) << c.given;
  }
}

TEST_F(LongFileNameTest, TheFolderPartIsKeptAsGiven) {
  // The "/./" is kept as written, not normalised.
  const QString folder = Q(dir_.Path()) + "/./";
  EXPECT_EQ(LongFileName(folder + "FLOWER.BMP"), folder + "flower.bmp");
  // When the folder does not exist, the name comes back unchanged.
  EXPECT_EQ(LongFileName(Q(dir_ / "Missing" / "FLOWER.BMP")), Q(dir_ / "Missing" / "FLOWER.BMP"));
  EXPECT_EQ(LongFileName(QString()), QString());
}

TEST_F(LongFileNameTest, ANameWithoutAFolderIsLookedUpInTheCurrentFolder) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir_.Path());
  const QString found = LongFileName(QStringLiteral("FLOWER.BMP"));
  // The process's folder is restored before the check, so later tests run in the folder they
  // started in.
  std::filesystem::current_path(previous);
  EXPECT_EQ(found, QStringLiteral("flower.bmp"));
}

}  // namespace
}  // namespace quillo
