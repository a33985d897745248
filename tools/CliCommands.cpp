/*
 * Runs the command-line tool. RunCli picks the command from the first argument and hands the rest
 * to Info, Convert, ApplyEffect or Fill. Each command checks its arguments before reading a file,
 * loads the picture through the program's loader, changes it and saves it last, by the output
 * name's ending, so an argument or effect error writes nothing. Errors travel as exceptions,
 * UsageError for arguments and FileError for files, and RunCli turns them into a message on the
 * error stream and an exit status.
 */
#include "tools/CliCommands.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>

#include "imaging/DrawOverColor.h"
#include "imaging/Effects.h"
#include "pictures/PictureFile.h"
#include "platform/Bitmap.h"
#include "platform/Exception.h"
#include "platform/Surface.h"

namespace quillo::cli {
namespace {

// Printed with the help, and again after each usage error.
constexpr std::string_view kUsage =
    "usage: quillo-paint-cli info FILE\n"
    "       quillo-paint-cli convert IN OUT [--colors 2|16|256|full]\n"
    "       quillo-paint-cli effect IN OUT OP [ARGS]\n"
    "       quillo-paint-cli fill IN OUT X Y #RRGGBB\n";

constexpr std::string_view kHelp =
    "Reads and writes pictures like Quillo Paint Aurelia, from the command line.\n"
    "\n"
    "  info FILE\n"
    "      Prints the picture's size and bits per pixel as loaded: WIDTHxHEIGHT BITS.\n"
    "  convert IN OUT [--colors 2|16|256|full]\n"
    "      Loads IN, draws it over white as opening it in the program does, and saves OUT:\n"
    "      JPEG (quality 75) when OUT ends in .jpg or .jpeg, PNG for .png, WebP (lossy,\n"
    "      quality 75) for .webp, otherwise a Windows bitmap of 1, 4, 8 or 24 bits per pixel\n"
    "      (default full: 24 bits; --colors applies to bitmaps only).\n"
    "  effect IN OUT OP [ARGS]\n"
    "      Applies an effect to the whole picture and saves it as a 24-bit bitmap, JPEG, PNG\n"
    "      or WebP, by OUT's ending as for convert:\n"
    "        rotate DEG        turn clockwise by DEG degrees; uncovered corners take a colour\n"
    "                          the picture does not use\n"
    "        flip              upside down\n"
    "        mirror            left to right\n"
    "        negative          invert every colour\n"
    "        mosaic STEP       blocks of STEP + 1 pixels (STEP 0..20)\n"
    "        blur STRENGTH     box blur (STRENGTH 1..20)\n"
    "        gray              gray levels\n"
    "        sepia             sepia tones\n"
    "        color DR DG DB    add DR, DG, DB to red, green, blue\n"
    "        stretch W H       resize to W x H pixels (a negative size mirrors that axis)\n"
    "  fill IN OUT X Y #RRGGBB\n"
    "      Fills the area of one colour around pixel (X, Y) with the colour, like the paint\n"
    "      bucket, and saves as a 24-bit bitmap, JPEG, PNG or WebP, by OUT's ending.\n"
    "\n"
    "Readable files: Windows bitmap, JPEG, GIF, icon, PNG, WebP, Windows metafile (.wmf,\n"
    ".emf).\n"
    "Exit status: 0 success, 1 a file could not be read or written (the reason on standard\n"
    "error), 2 bad arguments.\n";

// Bad arguments: RunCli prints the message with the usage text and returns kUsageError.
struct UsageError {
  std::string message;
};

// A file that could not be read or written: RunCli prints only the message and returns kFileError.
struct FileError {
  std::string message;
};

template <typename T>
T ParseInteger(const std::string& text, const char* what, T low, T high) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at a leading '+', a space or a trailing letter, so ptr != end rejects them,
  // and a number too large sets ec. For STEP 0..20, "21" gives: STEP must be a whole number from 0
  // to 20, not "21".
  if (ec != std::errc() || ptr != end || value < low || value > high) {
    throw UsageError{std::string(what) + " must be a whole number from " + std::to_string(low) +
                     " to " + std::to_string(high) + ", not \"" + text + "\""};
  }
  return value;
}

double ParseAngle(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars also reads "inf" and "nan", so isfinite turns them away; at most a million degrees
  // in either direction.
  if (ec != std::errc() || ptr != end || !std::isfinite(value) || std::abs(value) > 1e6) {
    throw UsageError{"DEG must be a number of degrees, not \"" + text + "\""};
  }
  return value;
}

TColor ParseColor(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') {
    throw UsageError{"the colour must be written #RRGGBB, not \"" + text + "\""};
  }
  std::uint32_t rgb = 0;
  // Base 16 takes either case, and ptr must reach the end, so "#12G456" fails. "#FF8000" gives
  // 0xFF8000, which the shifts read as red 255, green 128, blue 0.
  const auto [ptr, ec] = std::from_chars(text.data() + 1, text.data() + 7, rgb, 16);
  if (ec != std::errc() || ptr != text.data() + 7) {
    throw UsageError{"the colour must be written #RRGGBB, not \"" + text + "\""};
  }
  return RGB(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
             static_cast<std::uint8_t>(rgb));
}

void ExpectCount(std::span<const std::string> args, std::size_t count, const char* form) {
  // The count must match exactly, and the message shows the form expected.
  if (args.size() != count) throw UsageError{std::string("expected: quillo-paint-cli ") + form};
}

// The picture as loaded, with its own pixel format (alpha kept), or with a GIF file's colours
// in 24 bits.
Bitmap Load(const std::string& fileName, GifColors gifColors = GifColors::kPaletted) {
  Bitmap picture;
  try {
    // A false return carries no reason, so the message supplies one. FileError derives from
    // nothing, so it passes the catch below unchanged, while anything the loader throws becomes a
    // FileError with its text.
    if (!LoadPictureFile(fileName, picture, {}, gifColors)) {
      throw FileError{"Cannot read the file \"" + fileName + "\": No such file or directory"};
    }
  } catch (const std::exception& e) {
    throw FileError{e.what()};
  }
  return picture;
}

// Loaded and drawn over white, as the program opens a picture.
Bitmap LoadOverWhite(const std::string& fileName) {
  // Unlike info, a GIF is read in 24 bits here before being drawn over white.
  return DrawOverColor(Load(fileName, GifColors::kDirect), clWhite);
}

void Save(const std::string& fileName, Bitmap& picture, int colors) {
  std::string error;
  try {
    // On false, SavePictureFile leaves its reason in error, which becomes the FileError's message.
    if (SavePictureFile(fileName, picture, colors, &error)) return;
  } catch (const std::exception& e) {
    error = e.what();
  }
  throw FileError{error};
}

// The colours value for full, used by convert's default and by every effect and fill save.
constexpr int kFullColor = 2400;

int Info(std::span<const std::string> args, std::ostream& out) {
  ExpectCount(args, 1, "info FILE");
  const Bitmap picture = Load(args[0]);
  // Prints, for example, "640x480 8" for an 8-bit picture.
  out << picture.Width() << 'x' << picture.Height() << ' ' << picture.BitsPerPixel() << '\n';
  return kSuccess;
}

int Convert(std::span<const std::string> args) {
  int colors = kFullColor;
  // --colors is taken only as the third and fourth arguments; any other form must be exactly IN
  // OUT.
  if (args.size() == 4 && args[2] == "--colors") {
    const std::string& c = args[3];
    if (c == "2" || c == "16" || c == "256") {
      // Only "2", "16" or "256" reach this line, so stoi has a plain number to read.
      colors = std::stoi(c);
    } else if (c != "full") {
      throw UsageError{"--colors takes 2, 16, 256 or full, not \"" + c + "\""};
    }
  } else {
    ExpectCount(args, 2, "convert IN OUT [--colors 2|16|256|full]");
  }
  Bitmap picture = LoadOverWhite(args[0]);
  Save(args[1], picture, colors);
  return kSuccess;
}

using Effect = std::function<void(Bitmap&)>;

// Reads OP and its arguments into the effect to apply, before any file is touched.
Effect ParseEffect(std::span<const std::string> op) {
  // op holds at least OP itself, because ApplyEffect asks for three arguments.
  const std::string& name = op[0];
  const auto args = op.subspan(1);
  auto expect = [&](std::size_t count, const char* form) {
    if (args.size() != count) throw UsageError{std::string("expected: effect IN OUT ") + form};
  };
  if (name == "rotate") {
    expect(1, "rotate DEG");
    const double angle = ParseAngle(args[0]);
    return [angle](Bitmap& p) {
      // A right angle uncovers nothing, so no blank colour needs finding for it.
      if (std::optional<Bitmap> turned = effects::RightAngleTurn(p, angle)) {
        p = std::move(*turned);
      } else {
        p = effects::Rotate(p, angle, effects::ChooseBlankColor(p));
      }
    };
  }
  if (name == "flip" || name == "mirror") {
    expect(0, name == "flip" ? "flip" : "mirror");
    // flip turns the picture upside down; mirror turns it left to right.
    const bool vertical = name == "flip";
    return [vertical](Bitmap& p) { effects::Flip(p, vertical); };
  }
  if (name == "negative") {
    expect(0, "negative");
    return [](Bitmap& p) { effects::Negative(p); };
  }
  if (name == "mosaic") {
    expect(1, "mosaic STEP");
    const int step = ParseInteger(args[0], "STEP", 0, 20);
    return [step](Bitmap& p) { effects::Mosaic(p, step); };
  }
  if (name == "blur") {
    expect(1, "blur STRENGTH");
    const int strength = ParseInteger(args[0], "STRENGTH", 1, 20);
    return [strength](Bitmap& p) { p = effects::Blur(p, strength); };
  }
  if (name == "gray" || name == "sepia") {
    expect(0, name == "gray" ? "gray" : "sepia");
    // Mode 1 for gray and 2 for sepia, with no shifts; color uses mode 0 with its shifts.
    const int mode = name == "gray" ? 1 : 2;
    return [mode](Bitmap& p) { effects::ColorEffect(p, mode, 0, 0, 0); };
  }
  if (name == "color") {
    expect(3, "color DR DG DB");
    const int dr = ParseInteger(args[0], "DR", -255, 255);
    const int dg = ParseInteger(args[1], "DG", -255, 255);
    const int db = ParseInteger(args[2], "DB", -255, 255);
    return [=](Bitmap& p) { effects::ColorEffect(p, 0, dr, dg, db); };
  }
  if (name == "stretch") {
    expect(2, "stretch W H");
    const int w = ParseInteger(args[0], "W", -Bitmap::kMaxSide, Bitmap::kMaxSide);
    const int h = ParseInteger(args[1], "H", -Bitmap::kMaxSide, Bitmap::kMaxSide);
    if (w == 0 || h == 0) throw UsageError{"W and H must not be 0"};
    // The product is formed in 64 bits, so two large sides cannot overflow int before the
    // comparison.
    if (std::int64_t{std::abs(w)} * std::abs(h) > Bitmap::kMaxPixels) {
      throw UsageError{"W x H is more pixels than a picture may have"};
    }
    return [w, h](Bitmap& p) { p = effects::Stretch(p, w, h); };
  }
  // Names are matched exactly, so "Rotate" or any other spelling also ends here.
  throw UsageError{"unknown effect \"" + name +
                   "\" (rotate, flip, mirror, negative, mosaic, blur, gray, sepia, color, "
                   "stretch)"};
}

int ApplyEffect(std::span<const std::string> args) {
  if (args.size() < 3) throw UsageError{"expected: quillo-paint-cli effect IN OUT OP [ARGS]"};
  // The effect is parsed before loading, so a bad OP or argument is reported without reading IN.
  const Effect effect = ParseEffect(args.subspan(2));
  Bitmap picture = LoadOverWhite(args[0]);
  effect(picture);
  Save(args[1], picture, kFullColor);
  return kSuccess;
}

int Fill(std::span<const std::string> args) {
  ExpectCount(args, 5, "fill IN OUT X Y #RRGGBB");
  // These bounds only keep the numbers within any picture's possible size; the point is checked
  // against this picture after it is loaded.
  const int x = ParseInteger(args[2], "X", 0, Bitmap::kMaxSide - 1);
  const int y = ParseInteger(args[3], "Y", 0, Bitmap::kMaxSide - 1);
  const TColor color = ParseColor(args[4]);
  Bitmap picture = LoadOverWhite(args[0]);
  // A point outside the loaded picture is a usage error, even though it can only be found after
  // reading IN.
  if (!picture.Contains(x, y)) {
    throw UsageError{"the point " + std::to_string(x) + ", " + std::to_string(y) +
                     " is outside the picture (" + std::to_string(picture.Width()) + " x " +
                     std::to_string(picture.Height()) + ")"};
  }
  Surface surface(picture);
  surface.brush.Color = color;
  surface.brush.Style = BrushStyle::bsSolid;
  // Fills the region around (X, Y) that has that pixel's colour. On an all-white picture, fill IN
  // OUT 0 0 #FF0000 turns the white around the corner red.
  surface.FloodFill(x, y, surface.Pixel(x, y), FillStyle::fsSurface);
  Save(args[1], picture, kFullColor);
  return kSuccess;
}

}  // namespace

int RunCli(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  // Help counts only as the sole argument; after a command it is read as that command's argument.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    out << kUsage << '\n' << kHelp;
    return kSuccess;
  }
  try {
    // Inside the try, so an empty command line also gets the usage text.
    if (args.empty()) throw UsageError{"no command given"};
    const std::string& command = args[0];
    const auto rest = args.subspan(1);
    if (command == "info") return Info(rest, out);
    if (command == "convert") return Convert(rest);
    if (command == "effect") return ApplyEffect(rest);
    if (command == "fill") return Fill(rest);
    throw UsageError{"unknown command \"" + command + "\""};
  } catch (const UsageError& e) {
    // Usage errors end with the usage text and a pointer to --help.
    err << "quillo-paint-cli: " << e.message << '\n'
        << kUsage << "Try 'quillo-paint-cli --help'.\n";
    return kUsageError;
  } catch (const FileError& e) {
    err << "quillo-paint-cli: " << e.message << '\n';
    return kFileError;
  } catch (const std::exception& e) {
    // An effect that ran out of memory and the like: the files are untouched.
    err << "quillo-paint-cli: " << e.what() << '\n';
    return kFileError;
  }
}

}  // namespace quillo::cli
