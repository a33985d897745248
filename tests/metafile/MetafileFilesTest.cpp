// Metafiles as files: through LoadPictureFile once the reader is registered, and through the
// command-line tool as a separate process (which makes its own offscreen application).
#include <gtest/gtest.h>

#include <QProcess>
#include <cstdlib>
#include <fstream>

#include "pictures/PictureFile.h"
#include "pictures/metafile/MetafileRead.h"
#include "tests/support/MetafileWriter.h"
#include "tests/support/TempDir.h"

namespace quillo::test {
namespace {

// The temporary stream closes at the end of the statement, so the file is complete before the next
// read. Write errors are not checked.
void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> RedSquareEmf() {
  EmfWriter w(64, 32);
  // Brush 1 is solid 0x0000FF, the value the tests read back as red. It fills the rectangle from
  // (8, 8) to (24, 24) on a 64 x 32 frame.
  w.CreateBrush(1, 0, 0x0000FF).Select(1).Rectangle(8, 8, 24, 24);
  return w.Finish();
}

std::vector<std::uint8_t> PlaceableWmf() {
  // The bounds are 2880 x 1440 at 1440 units per inch, 2 x 1 inches, which is read as 192 x 96
  // pixels. The green rectangle covers the top-left quarter, 96 x 48 pixels.
  return WmfWriter::Placeable(0, 0, 2880, 1440, 1440)
      .SetWindowExt(2880, 1440)
      .CreateBrush(0, 0x00FF00)
      .Select(0)
      .Rectangle(0, 0, 1440, 720)
      .Finish();
}

TEST(MetafileFiles, LoadPictureFileReadsRegisteredMetafiles) {
  // Must run before LoadPictureFile can read .emf or .wmf files.
  RegisterMetafileReader();
  TempDir dir;
  WriteFile(dir / "square.emf", RedSquareEmf());
  WriteFile(dir / "GREEN.WMF", PlaceableWmf());
  const std::string text = "not a picture";
  WriteFile(dir / "text.wmf",
            std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));

  Bitmap picture;
  ASSERT_TRUE(LoadPictureFile(dir / "square.emf", picture));
  EXPECT_EQ(picture.Width(), 64);
  EXPECT_EQ(picture.Pixel(16, 16), 0x0000FFu);
  ASSERT_TRUE(LoadPictureFile(dir / "GREEN.WMF", picture));
  EXPECT_EQ(picture.Width(), 192);
  EXPECT_EQ(picture.Pixel(40, 20), 0x00FF00u);
  try {
    LoadPictureFile(dir / "text.wmf", picture);
    ADD_FAILURE() << "a text file read as a metafile";
  } catch (const DamagedPicture& e) {
    EXPECT_STREQ(e.what(), "The file is not a Windows metafile.");
  }
  // The failed load leaves the picture empty, though it held the 192-wide WMF before.
  EXPECT_TRUE(picture.Empty());

  // A GIF file that was given the wrong extension still opens, through the GIF reader.
  const std::filesystem::path gif =
      std::filesystem::path(std::getenv("QUILLO_SOURCE_DIR")) / "fuzz/seeds/fuzz_gif/plain.gif";
  std::filesystem::copy_file(gif, dir / "really-a-gif.emf");
  Bitmap asGif;
  ASSERT_TRUE(LoadPictureFile(gif, asGif));
  // The GIF saved under an .emf name must load to the same pixels as the original.
  ASSERT_TRUE(LoadPictureFile(dir / "really-a-gif.emf", picture));
  EXPECT_EQ(picture, asGif);
}

struct CliRun {
  int exitCode;
  QString out;
  QString err;
};

CliRun RunCliProcess(const QStringList& args) {
  QProcess process;
  process.start(QStringLiteral(QUILLO_CLI_PATH), args);
  // Waits up to 60 seconds. The exit code and both streams are read once it has finished.
  process.waitForFinished(60000);
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

TEST(MetafileFiles, CommandLineToolReadsAndConvertsMetafiles) {
  TempDir dir;
  WriteFile(dir / "x.wmf", PlaceableWmf());
  WriteFile(dir / "x.emf", RedSquareEmf());
  const auto path = [&](const char* name) { return QString::fromStdString((dir / name).string()); };

  const CliRun info = RunCliProcess({"info", path("x.wmf")});
  EXPECT_EQ(info.exitCode, 0) << info.err.toStdString();
  // Prints width x height and bit depth, here 192x96 24 for the placeable WMF.
  EXPECT_EQ(info.out, "192x96 24\n");

  const CliRun convert = RunCliProcess({"convert", path("x.emf"), path("out.bmp")});
  ASSERT_EQ(convert.exitCode, 0) << convert.err.toStdString();
  Bitmap written;
  ASSERT_TRUE(LoadPictureFile(dir / "out.bmp", written));
  EXPECT_EQ(written.Pixel(16, 16), 0x0000FFu);
  // (40, 16) lies outside the red square, on the white background.
  EXPECT_EQ(written.Pixel(40, 16), 0xFFFFFFu);

  std::vector<std::uint8_t> cut = RedSquareEmf();
  cut.resize(50);
  WriteFile(dir / "cut.emf", cut);
  Bytes huge;
  huge.Append(RedSquareEmf());
  // Offsets 32 and 36 hold the frame's right and bottom in 0.01 mm. 2540 * 1000 is 1000 inches,
  // 96000 pixels at 96 per inch, which the error must name.
  huge.PutU32(32, 2540 * 1000).PutU32(36, 2540 * 1000);
  WriteFile(dir / "huge.emf", huge);
  const std::string text = "plain text";
  WriteFile(dir / "text.emf",
            std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  struct Bad {
    const char* file;
    const char* message;
  };
  for (const Bad& bad : {Bad{"text.emf", "The file is not a Windows metafile."},
                         Bad{"cut.emf", "The metafile is cut short."}, Bad{"huge.emf", "96000"}}) {
    const CliRun run = RunCliProcess({"convert", path(bad.file), path("bad.bmp")});
    // Each bad file must end the tool with exit code 1 and put its reason on standard error.
    EXPECT_EQ(run.exitCode, 1) << bad.file;
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(bad.message))) << run.err.toStdString();
  }
  // None of the failed conversions may leave an output file.
  EXPECT_FALSE(std::filesystem::exists(dir / "bad.bmp"));
}

// The tool finds the module in ../lib/quillo-paint/ from its own folder; a copy of it elsewhere
// still converts bitmaps but names the missing module for a metafile.
TEST(MetafileFiles, CommandLineToolWithoutTheModuleNamesIt) {
  TempDir dir;
  std::filesystem::create_directories(dir / "bin");
  // The copy sits in dir/bin with no lib folder beside it, so it cannot find the metafile module.
  std::filesystem::copy_file(QUILLO_CLI_PATH, dir / "bin/quillo-paint-cli");
  WriteFile(dir / "x.wmf", PlaceableWmf());
  Bitmap picture = Bitmap::Filled(3, 2, RGB(255, 0, 0));
  ASSERT_TRUE(SavePictureFile(dir / "x.bmp", picture, 2400));
  QProcess process;
  // One QProcess serves every run, so the standard error of the last run can still be read
  // afterwards.
  const auto run = [&](const QStringList& args) {
    process.start(QString::fromStdString((dir / "bin/quillo-paint-cli").string()), args);
    process.waitForFinished(60000);
    return process.exitCode();
  };
  const auto path = [&](const char* name) { return QString::fromStdString((dir / name).string()); };

  EXPECT_EQ(run({"info", path("x.bmp")}), 0);
  EXPECT_EQ(run({"convert", path("x.wmf"), path("out.bmp")}), 1);
  const QString err = QString::fromUtf8(process.readAllStandardError());
  // The message must contain the normalised path dir/lib/quillo-paint/libquillo-metafile.so, where
  // the tool looked for the module.
  EXPECT_TRUE(err.contains(QString::fromStdString(
      (dir / "lib/quillo-paint/libquillo-metafile.so").lexically_normal().string())))
      << err.toStdString();
  EXPECT_FALSE(std::filesystem::exists(dir / "out.bmp"));
}

}  // namespace
}  // namespace quillo::test
