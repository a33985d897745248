/*
 * Drives the command-line tool in-process through RunCli, capturing its output and error streams,
 * and checks exit codes, messages and the pictures it writes. Before each test the fixture saves a
 * small picture into a temporary folder. Tests then run commands on that picture and compare the
 * output files with the same operation done directly through the effect and picture-file
 * functions. The cases are usage errors, unreadable or unwritable files, help, info, conversion to
 * each depth and format, every effect and the flood fill.
 */
#include "tools/CliCommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "imaging/Effects.h"
#include "pictures/PictureFile.h"
#include "platform/Surface.h"
#include "tests/support/TempDir.h"

namespace quillo::cli {
namespace {

// One run's exit status and everything written to each stream.
struct CliRun {
  int code;
  std::string out, err;
};

CliRun Cli(std::vector<std::string> args) {
  // String streams keep everything off the real console and let a test search the text afterwards.
  std::ostringstream out, err;
  const int code = RunCli(args, out, err);
  return {code, out.str(), err.str()};
}

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 5 x 4 white, with a blue column at x = 2 splitting it in two and one other colour at (4, 3).
    picture_ = Bitmap::Filled(5, 4, clWhite);
    for (int y = 0; y < 4; ++y) picture_.SetPixel(2, y, RGB(10, 20, 200));  // a blue wall
    picture_.SetPixel(4, 3, RGB(250, 200, 0));
    // SavePictureFile gets a copy, so picture_ stays untouched as the expected result for later
    // comparisons.
    Bitmap copy = picture_;
    ASSERT_TRUE(SavePictureFile(In(), copy, 2400));
  }
  std::string In() const { return (dir_ / "in.bmp").string(); }
  std::string Out(const std::string& name = "out.bmp") const { return (dir_ / name).string(); }
  Bitmap Load(const std::string& name) const {
    Bitmap b;
    // EXPECT rather than ASSERT: a failed load reports the name and returns the default bitmap, so
    // the comparison that follows fails too.
    EXPECT_TRUE(LoadPictureFile(name, b)) << name;
    return b;
  }

  test::TempDir dir_;
  Bitmap picture_;
};

TEST_F(CliTest, BadArgumentsExitWithTwoAndTheUsage) {
  // Bare names such as in.bmp need not exist, because each case must be refused as a usage error
  // before a file error could arise. The cases cover missing or extra operands, unknown commands
  // and effects, and out-of-range numbers such as mosaic 21, blur 0 or a negative coordinate.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"paint"},
      {"info"},
      {"info", "a", "b"},
      {"convert", "in.bmp"},
      {"convert", "in.bmp", "out.bmp", "--colors", "3"},
      {"convert", "in.bmp", "out.bmp", "--depth", "16"},
      {"effect", "in.bmp", "out.bmp"},
      {"effect", "in.bmp", "out.bmp", "swirl"},
      {"effect", "in.bmp", "out.bmp", "rotate"},
      {"effect", "in.bmp", "out.bmp", "rotate", "ninety"},
      {"effect", "in.bmp", "out.bmp", "mosaic", "21"},
      {"effect", "in.bmp", "out.bmp", "blur", "0"},
      {"effect", "in.bmp", "out.bmp", "color", "1", "2"},
      {"effect", "in.bmp", "out.bmp", "stretch", "0", "5"},
      {"effect", "in.bmp", "out.bmp", "stretch", "65535", "65535"},
      {"effect", "in.bmp", "out.bmp", "flip", "extra"},
      {"fill", "in.bmp", "out.bmp", "1", "1", "red"},
      {"fill", "in.bmp", "out.bmp", "1", "-1", "#FF0000"},
  };
  for (const auto& args : cases) {
    const CliRun run = Cli(args);
    std::string line;
    // The command line joined back together, for the failure message.
    for (const auto& a : args) line += a + ' ';
    EXPECT_EQ(run.code, kUsageError) << line;
    EXPECT_NE(run.err.find("usage: quillo-paint-cli"), std::string::npos) << line;
    // Usage text goes only to the error stream.
    EXPECT_TRUE(run.out.empty()) << line;
  }
  // A point outside the picture is found once the picture is loaded.
  EXPECT_EQ(Cli({"fill", In(), Out(), "5", "0", "#FF0000"}).code, kUsageError);
  // The refused fill writes nothing.
  EXPECT_FALSE(std::filesystem::exists(Out()));
}

TEST_F(CliTest, UnreadableFilesExitWithOneAndTheReadersMessage) {
  // Text under a .bmp name, so the picture reader rather than the file system reports the failure.
  test::WriteFileBytes(dir_ / "text.bmp", "plain text");
  struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"info", Out("missing.bmp")}, "No such file or directory"},
      {{"info", Out("text.bmp")}, "Image read error"},
      {{"convert", Out("text.bmp"), Out()}, "Image read error"},
      {{"effect", Out("missing.png"), Out(), "flip"}, "missing.png"},
      {{"convert", In(), Out("no-folder/out.bmp")}, "No such file or directory"},
      {{"convert", In(), Out("no-folder/out.jpg")}, "No such file or directory"},
  };
  // Reading a missing or non-picture file, or writing into a folder that does not exist, ends with
  // the file-error status. The message must carry the system's or reader's text, or, for the .png
  // case, the file's name.
  for (const auto& c : cases) {
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.code, kFileError) << c.args[0] << " " << c.args[1];
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

TEST_F(CliTest, HelpListsEveryCommandAndEffect) {
  const CliRun run = Cli({"--help"});
  EXPECT_EQ(run.code, kSuccess);
  // Every command and effect, with its parameters, must appear in the output stream.
  for (const char* word :
       {"info FILE", "convert IN OUT", "--colors 2|16|256|full", "effect IN OUT", "rotate DEG",
        "flip", "mirror", "negative", "mosaic STEP", "blur STRENGTH", "gray", "sepia",
        "color DR DG DB", "stretch W H", "fill IN OUT X Y #RRGGBB", "Exit status"}) {
    EXPECT_NE(run.out.find(word), std::string::npos) << word;
  }
}

TEST_F(CliTest, InfoPrintsSizeAndBits) {
  const CliRun run = Cli({"info", In()});
  EXPECT_EQ(run.code, kSuccess) << run.err;
  // Output is width x height, then bits per pixel.
  EXPECT_EQ(run.out, "5x4 24\n");
  Bitmap copy = picture_;
  // Saved with 16 colours, the file reads back at 4 bits.
  ASSERT_TRUE(SavePictureFile(Out("16.bmp"), copy, 16));
  EXPECT_EQ(Cli({"info", Out("16.bmp")}).out, "5x4 4\n");
}

TEST_F(CliTest, ConvertSavesTheChosenDepthOrJpeg) {
  struct {
    std::vector<std::string> options;
    std::string name;
    PixelFormat format;
  } cases[] = {{{}, "full.bmp", PixelFormat::pf24bit},
               {{"--colors", "full"}, "full2.bmp", PixelFormat::pf24bit},
               {{"--colors", "256"}, "256.bmp", PixelFormat::pf8bit},
               {{"--colors", "16"}, "16.bmp", PixelFormat::pf4bit},
               {{"--colors", "2"}, "2.bmp", PixelFormat::pf1bit},
               {{"--colors", "2"}, "photo.jpg", PixelFormat::pf24bit}};
  // No --colors means full colour; a .jpg target comes back at 24 bits whatever --colors says.
  for (const auto& c : cases) {
    std::vector<std::string> args = {"convert", In(), Out(c.name)};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliRun run = Cli(args);
    ASSERT_EQ(run.code, kSuccess) << c.name << ": " << run.err;
    const Bitmap result = Load(Out(c.name));
    EXPECT_EQ(result.Format(), c.format) << c.name;
    EXPECT_EQ(result.Width(), 5);
  }
  // Only the full-colour BMP is compared pixel for pixel, as it is the one with no reduction.
  EXPECT_EQ(Load(Out("full.bmp")), picture_);
}

TEST_F(CliTest, PngAndWebpNamesWriteThoseFormats) {
  const struct {
    std::vector<std::string> args;  // after IN and OUT
    std::string name;
    std::string start;  // the file's first bytes
  } kCases[] = {
      {{}, "b.png", "\x89PNG"},
      {{"--colors", "2"}, "c.PNG", "\x89PNG"},
      {{}, "d.webp", "RIFF"},
  };
  // The format follows the extension, upper case included; each file's first bytes are compared
  // with that format's signature.
  for (const auto& c : kCases) {
    std::vector<std::string> args = {"convert", In(), Out(c.name)};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun run = Cli(args);
    ASSERT_EQ(run.code, kSuccess) << c.name << ": " << run.err;
    EXPECT_EQ(test::ReadFileBytes(Out(c.name)).substr(0, c.start.size()), c.start) << c.name;
  }
  EXPECT_EQ(Load(Out("b.png")), picture_);
  EXPECT_EQ(Load(Out("c.PNG")), picture_) << "the colour count is for bitmaps";
  // The WebP file is checked only for its width.
  EXPECT_EQ(Load(Out("d.webp")).Width(), 5);

  ASSERT_EQ(Cli({"effect", In(), Out("e.png"), "negative"}).code, kSuccess);
  Bitmap negative = picture_;
  effects::Negative(negative);
  EXPECT_EQ(Load(Out("e.png")), negative);
  ASSERT_EQ(Cli({"fill", In(), Out("f.webp"), "0", "0", "#FF0000"}).code, kSuccess);
  // In a WebP file, bytes 8 to 11, after RIFF and the size, read WEBP.
  EXPECT_EQ(test::ReadFileBytes(Out("f.webp")).substr(8, 4), "WEBP");
}

TEST_F(CliTest, EveryEffectMatchesTheEffectFunction) {
  using Apply = std::function<void(Bitmap&)>;
  struct {
    std::vector<std::string> op;
    Apply apply;
  } cases[] = {
      {{"rotate", "90"},
       [](Bitmap& p) { p = effects::Rotate(p, 90, effects::ChooseBlankColor(p)); }},
      {{"rotate", "30"},
       [](Bitmap& p) { p = effects::Rotate(p, 30, effects::ChooseBlankColor(p)); }},
      {{"flip"}, [](Bitmap& p) { effects::Flip(p, true); }},
      {{"mirror"}, [](Bitmap& p) { effects::Flip(p, false); }},
      {{"negative"}, [](Bitmap& p) { effects::Negative(p); }},
      {{"mosaic", "1"}, [](Bitmap& p) { effects::Mosaic(p, 1); }},
      {{"blur", "3"}, [](Bitmap& p) { p = effects::Blur(p, 3); }},
      {{"gray"}, [](Bitmap& p) { effects::ColorEffect(p, 1, 0, 0, 0); }},
      {{"sepia"}, [](Bitmap& p) { effects::ColorEffect(p, 2, 0, 0, 0); }},
      {{"color", "50", "0", "-30"}, [](Bitmap& p) { effects::ColorEffect(p, 0, 50, 0, -30); }},
      {{"stretch", "-7", "3"}, [](Bitmap& p) { p = effects::Stretch(p, -7, 3); }},
  };
  // Each expected picture comes from the effect function the command maps to: rotate uses
  // ChooseBlankColor on the picture, mirror is Flip with false, and gray and sepia are ColorEffect
  // modes 1 and 2.
  for (const auto& c : cases) {
    std::vector<std::string> args = {"effect", In(), Out()};
    args.insert(args.end(), c.op.begin(), c.op.end());
    const CliRun run = Cli(args);
    ASSERT_EQ(run.code, kSuccess) << c.op[0] << ": " << run.err;
    Bitmap expected = picture_;
    c.apply(expected);
    EXPECT_EQ(Load(Out()), expected) << c.op[0];
  }
  // A JPEG target is only checked for width.
  ASSERT_EQ(Cli({"effect", In(), Out("neg.jpg"), "negative"}).code, kSuccess);
  EXPECT_EQ(Load(Out("neg.jpg")).Width(), 5);
}

TEST_F(CliTest, FillPaintsTheAreaAroundThePoint) {
  // The fill starts at (0, 0) and spreads through the white left of the blue column; the columns
  // right of it keep their colours.
  const CliRun run = Cli({"fill", In(), Out(), "0", "0", "#FF0000"});
  ASSERT_EQ(run.code, kSuccess) << run.err;
  const Bitmap result = Load(Out());
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(result.Pixel(0, y), RGB(255, 0, 0));
    EXPECT_EQ(result.Pixel(1, y), RGB(255, 0, 0));
    EXPECT_EQ(result.Pixel(2, y), RGB(10, 20, 200)) << "the wall stops the fill";
    EXPECT_EQ(result.Pixel(3, y), clWhite);
  }
}

}  // namespace
}  // namespace quillo::cli
