#include "pictures/JpegCodec.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include <jpeglib.h>

#include "imaging/ParallelRows.h"
#include "pictures/ExifOrientation.h"
#include "platform/Exception.h"
#include "platform/FileBytes.h"

// libjpeg reports fatal errors through error_exit, which must not return. Throwing a C++
// exception through libjpeg's C frames is not safe, so error_exit longjmps back to a setjmp
// taken in a function whose frame holds no object with a destructor (RunDecoder, RunEncoder).
// Everything that can reach error_exit runs inside those functions; the objects that need
// cleaning up (the libjpeg state, buffers, the picture) live in their callers, and the callers
// turn the saved message into an Exception once the jump has landed.

namespace quillo {
namespace {

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Warnings (corrupt data that libjpeg can step over, a premature end of the file) are counted
// by libjpeg and otherwise ignored: the picture shows what could be decoded.
void EmitMessage(j_common_ptr cinfo, int level) {
  if (level < 0) ++cinfo->err->num_warnings;
}

void OutputMessage(j_common_ptr) {}

void InitErrors(ErrorManager& err) {
  jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.emit_message = EmitMessage;
  err.pub.output_message = OutputMessage;
  err.message[0] = '\0';
}

struct Decoder {
  jpeg_decompress_struct cinfo{};
  jpeg_progress_mgr progress{};
  ErrorManager err{};
  JpegReadLimits limits;
  std::unique_ptr<std::uint8_t[]> rowBuffer;  // CMYK rows before conversion
  std::unique_ptr<std::uint8_t[]> strip;      // rows on their way to turned or mirrored places
  const char* refusal = nullptr;  // set by checks that stop the decoder with our own text

  Decoder() {
    InitErrors(err);
    cinfo.err = &err.pub;
  }
  ~Decoder() { jpeg_destroy_decompress(&cinfo); }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;
};

// Progressive files may hold any number of scans, each of which walks the whole picture;
// a hostile file could keep the decoder busy for hours.
void CountScans(j_common_ptr common) {
  auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
  auto* decoder = reinterpret_cast<Decoder*>(cinfo->client_data);
  if (cinfo->is_decompressor && cinfo->input_scan_number > decoder->limits.maxScans) {
    decoder->refusal = "The JPEG file has too many scans.";
    std::longjmp(decoder->err.jump, 1);
  }
}

// A byte of CMYK in Adobe's convention is stored inverted (255 is no ink); files without the
// Adobe marker store ink amounts directly.
inline std::uint8_t InkToLight(unsigned ink, unsigned black) {
  return (ink * black + 127) / 255;
}

void CmykRowToRgb(const std::uint8_t* cmyk, std::uint8_t* rgb, int width, bool inverted) {
  const unsigned flip = inverted ? 0 : 255;
  for (int x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
    const unsigned k = cmyk[3] ^ flip;
    rgb[0] = InkToLight(cmyk[0] ^ flip, k);
    rgb[1] = InkToLight(cmyk[1] ^ flip, k);
    rgb[2] = InkToLight(cmyk[2] ^ flip, k);
  }
}

// Rows decoded at a time when they go to other places than their own: about 4 MB of them,
// so that a quarter turn writes each column's pixels of the strip as one long run.
constexpr int kMaxStripRows = 256;
int StripRowsFor(std::size_t rowBytes) {
  return static_cast<int>(
      std::clamp<std::size_t>((std::size_t{4} << 20) / rowBytes, 16, kMaxStripRows));
}

// The orientation in the first Exif block among the saved APP1 markers (XMP and others may
// come before it).
int OrientationOf(const jpeg_decompress_struct& cinfo) {
  for (jpeg_saved_marker_ptr m = cinfo.marker_list; m != nullptr; m = m->next) {
    if (m->marker != JPEG_APP0 + 1 || m->data_length < 6 ||
        std::memcmp(m->data, "Exif\0\0", 6) != 0) {
      continue;
    }
    return ExifOrientation({m->data, m->data_length});
  }
  return kOrientationAsStored;
}

// Strip rows [begin, end) of a width x height picture whose strip starts at row y0, to their
// places in `out` for orientations 1 to 4 (turned half round or mirrored).
void PlaceRows(const std::uint8_t* strip, int width, int height, int y0, int begin, int end,
               int orientation, Bitmap& out) {
  const std::size_t stripStride = std::size_t(width) * 3;
  const bool mirrored = orientation == 2 || orientation == 3;
  const bool upsideDown = orientation == 3 || orientation == 4;
  for (int i = begin; i < end; ++i) {
    const std::uint8_t* from = strip + i * stripStride;
    const int y = y0 + i;
    std::uint8_t* to = out.Row(upsideDown ? height - 1 - y : y);
    if (!mirrored) {
      std::memcpy(to, from, stripStride);
      continue;
    }
    to += stripStride - 3;
    for (int x = 0; x < width; ++x, from += 3, to -= 3) std::memcpy(to, from, 3);
  }
}

// Stored columns [begin, end) of the strip's `count` rows to their places in `out` (height x
// width) for orientations 5 to 8: stored column x becomes row x (5, 6) or width - 1 - x (7, 8);
// stored row y becomes column y (5, 8) or height - 1 - y (6, 7).
void PlaceColumns(const std::uint8_t* strip, int width, int height, int y0, int count, int begin,
                  int end, int orientation, Bitmap& out) {
  const std::size_t stripStride = std::size_t(width) * 3;
  const bool columnsReversed = orientation == 7 || orientation == 8;
  const bool rowsReversed = orientation == 6 || orientation == 7;
  const int firstColumn = rowsReversed ? height - y0 - count : y0;
  // Pixels move as four bytes (the strip has a byte to spare after its last pixel): each
  // store's fourth byte lands on the next pixel of the run, written next; the run's last pixel
  // moves as three, so nothing outside the run is touched.
  const std::ptrdiff_t step = rowsReversed ? -std::ptrdiff_t(stripStride) : stripStride;
  const std::size_t firstRow = rowsReversed ? std::size_t(count - 1) : 0;
  for (int x = begin; x < end; ++x) {
    std::uint8_t* to = out.Row(columnsReversed ? width - 1 - x : x) + 3 * std::size_t(firstColumn);
    const std::uint8_t* from = strip + firstRow * stripStride + 3 * std::size_t(x);
    for (int i = 1; i < count; ++i, to += 3, from += step) std::memcpy(to, from, 4);
    std::memcpy(to, from, 3);
  }
}

// Writes `count` decoded rows, starting at row y0, to their places, split across the cores.
// Called between libjpeg's calls, so nothing of it is alive when libjpeg may jump.
void PlaceStrip(const std::uint8_t* strip, int width, int height, int y0, int count,
                int orientation, Bitmap& out) {
  if (orientation <= 4) {
    ParallelRows(count, width, [&](int begin, int end) {
      PlaceRows(strip, width, height, y0, begin, end, orientation, out);
    });
  } else {
    ParallelRows(width, count, [&](int begin, int end) {
      PlaceColumns(strip, width, height, y0, count, begin, end, orientation, out);
    });
  }
}

// Returns false after libjpeg (or a limit check) stopped with an error. May also throw our own
// Exception (size checks, allocation), which unwinds normally: this frame owns nothing.
bool RunDecoder(Decoder& d, const std::uint8_t* data, std::size_t size, Bitmap& out) {
  jpeg_decompress_struct& cinfo = d.cinfo;
  if (setjmp(d.err.jump) != 0) return false;

  jpeg_create_decompress(&cinfo);
  cinfo.client_data = &d;
  // Caps libjpeg's whole-picture buffers (progressive and multi-scan files keep every
  // coefficient): four components of two bytes per pixel, plus room for padding.
  cinfo.mem->max_memory_to_use = static_cast<long>(d.limits.maxPixels * 8 + (64L << 20));
  d.progress.progress_monitor = CountScans;
  cinfo.progress = &d.progress;
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  // Exif (the orientation) travels in APP1, as does XMP.
  jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(&cinfo, TRUE);

  Bitmap::CheckSize(cinfo.image_width, cinfo.image_height);
  if (std::int64_t{cinfo.image_width} * cinfo.image_height > d.limits.maxPixels) {
    d.refusal = "The JPEG picture is too large.";
    return false;
  }
  bool cmyk = false;
  switch (cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
      cinfo.out_color_space = JCS_RGB;
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      cinfo.out_color_space = JCS_CMYK;
      cmyk = true;
      break;
    default:
      d.refusal = "The JPEG file uses a colour space this program cannot show.";
      return false;
  }
  const int orientation = OrientationOf(cinfo);

  jpeg_start_decompress(&cinfo);
  const int width = static_cast<int>(cinfo.output_width);
  const int height = static_cast<int>(cinfo.output_height);
  const bool turned = orientation >= 5;
  out.Reset(turned ? height : width, turned ? width : height, PixelFormat::pf24bit);
  if (cmyk) {
    d.rowBuffer = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(width) * 4);
  }
  if (orientation == kOrientationAsStored && !cmyk) {
    // Straight into the picture's rows.
    while (cinfo.output_scanline < cinfo.output_height) {
      const int y = static_cast<int>(cinfo.output_scanline);
      JSAMPROW rows[8];
      const int count = std::min(8, height - y);
      for (int i = 0; i < count; ++i) rows[i] = out.Row(y + i);
      jpeg_read_scanlines(&cinfo, rows, static_cast<JDIMENSION>(count));
    }
    jpeg_finish_decompress(&cinfo);
    return true;
  }
  const std::size_t stripStride = std::size_t(width) * 3;
  const int stripRows = StripRowsFor(stripStride);
  d.strip = std::make_unique_for_overwrite<std::uint8_t[]>(stripStride * stripRows + 1);
  while (cinfo.output_scanline < cinfo.output_height) {
    const int y0 = static_cast<int>(cinfo.output_scanline);
    const int count = std::min(stripRows, height - y0);
    JSAMPROW rows[kMaxStripRows];
    for (int i = 0; i < count; ++i) rows[i] = d.strip.get() + i * stripStride;
    for (int i = 0; i < count;) {
      JSAMPROW cmykRow = d.rowBuffer.get();
      // A memory source never suspends, so each call gives at least one row.
      const auto done = cmyk ? jpeg_read_scanlines(&cinfo, &cmykRow, 1)
                             : jpeg_read_scanlines(&cinfo, rows + i, JDIMENSION(count - i));
      if (done == 0) {
        d.refusal = "The JPEG file is cut short.";
        return false;
      }
      if (cmyk) CmykRowToRgb(cmykRow, rows[i], width, cinfo.saw_Adobe_marker);
      i += static_cast<int>(done);
    }
    PlaceStrip(d.strip.get(), width, height, y0, count, orientation, out);
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

struct Encoder {
  jpeg_compress_struct cinfo{};
  ErrorManager err{};
  unsigned char* buffer = nullptr;  // malloc'd by jpeg_mem_dest
  unsigned long size = 0;

  Encoder() {
    InitErrors(err);
    cinfo.err = &err.pub;
  }
  ~Encoder() {
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
  }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;
};

// Compressed bytes go to a file through a buffer of 64 KB. A failed write is kept as the
// writer's exception and stops the encoder like any libjpeg error; the caller rethrows it.
struct FileDestination {
  static constexpr std::size_t kSize = std::size_t{64} << 10;

  jpeg_destination_mgr pub{};
  AtomicFileWriter* file = nullptr;
  ErrorManager* err = nullptr;
  std::exception_ptr error;
  std::unique_ptr<std::uint8_t[]> buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kSize);

  static void Init(j_compress_ptr cinfo) {
    auto* d = Of(cinfo);
    d->pub.next_output_byte = d->buffer.get();
    d->pub.free_in_buffer = kSize;
  }
  static boolean Empty(j_compress_ptr cinfo) {
    auto* d = Of(cinfo);
    d->Write(kSize);
    Init(cinfo);
    return TRUE;
  }
  static void Term(j_compress_ptr cinfo) {
    auto* d = Of(cinfo);
    d->Write(kSize - d->pub.free_in_buffer);
  }
  static FileDestination* Of(j_compress_ptr cinfo) {
    return reinterpret_cast<FileDestination*>(cinfo->dest);
  }
  // No object with a destructor is alive in this frame when it jumps.
  void Write(std::size_t bytes) {
    bool written = true;
    try {
      file->Write(buffer.get(), bytes);
    } catch (...) {
      error = std::current_exception();
      written = false;
    }
    if (!written) std::longjmp(err->jump, 1);
  }
};

using SetDestination = void (*)(Encoder& e, void* target);

bool RunEncoder(Encoder& e, const Bitmap& rgb, int quality, SetDestination destination,
                void* target) {
  jpeg_compress_struct& cinfo = e.cinfo;
  if (setjmp(e.err.jump) != 0) return false;

  jpeg_create_compress(&cinfo);
  destination(e, target);
  cinfo.image_width = static_cast<JDIMENSION>(rgb.Width());
  cinfo.image_height = static_cast<JDIMENSION>(rgb.Height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, FALSE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW rows[16];
    const int y = static_cast<int>(cinfo.next_scanline);
    const int count = std::min(16, rgb.Height() - y);
    for (int i = 0; i < count; ++i) rows[i] = const_cast<JSAMPROW>(rgb.Row(y + i));
    jpeg_write_scanlines(&cinfo, rows, static_cast<JDIMENSION>(count));
  }
  jpeg_finish_compress(&cinfo);
  return true;
}

}  // namespace

void ReadJpeg(std::span<const std::uint8_t> data, Bitmap& into, const JpegReadLimits& limits) {
  Decoder decoder;
  decoder.limits = limits;
  if (!RunDecoder(decoder, data.data(), data.size(), into)) {
    if (decoder.refusal != nullptr) throw Exception(decoder.refusal);
    throw Exception(std::string("The JPEG file cannot be read: ") + decoder.err.message);
  }
}

Bitmap ReadJpeg(std::span<const std::uint8_t> data, const JpegReadLimits& limits) {
  Bitmap picture;
  ReadJpeg(data, picture, limits);
  return picture;
}

Bitmap ReadJpegFile(const std::filesystem::path& path) {
  return ReadJpeg(ReadFileBytes(path));
}

namespace {

// The picture as red, green, blue rows: itself or a converted copy in `storage`.
const Bitmap& RgbOf(const Bitmap& picture, Bitmap& storage) {
  if (picture.Empty()) throw Exception("An empty picture cannot be saved as JPEG.");
  if (picture.Format() == PixelFormat::pf24bit) return picture;
  storage = picture.ConvertedTo(PixelFormat::pf24bit);
  return storage;
}

}  // namespace

std::vector<std::uint8_t> EncodeJpeg(const Bitmap& picture, int quality) {
  Bitmap converted;
  const Bitmap& rgb = RgbOf(picture, converted);
  Encoder encoder;
  const SetDestination memory = [](Encoder& e, void*) {
    jpeg_mem_dest(&e.cinfo, &e.buffer, &e.size);
  };
  if (!RunEncoder(encoder, rgb, quality, memory, nullptr)) {
    throw Exception(std::string("The JPEG file cannot be written: ") + encoder.err.message);
  }
  return {encoder.buffer, encoder.buffer + encoder.size};
}

void WriteJpegFile(const std::filesystem::path& path, const Bitmap& picture, int quality) {
  Bitmap converted;
  const Bitmap& rgb = RgbOf(picture, converted);
  AtomicFileWriter file(path);
  Encoder encoder;
  FileDestination destination;
  destination.file = &file;
  destination.err = &encoder.err;
  destination.pub.init_destination = FileDestination::Init;
  destination.pub.empty_output_buffer = FileDestination::Empty;
  destination.pub.term_destination = FileDestination::Term;
  const SetDestination toFile = [](Encoder& e, void* target) {
    e.cinfo.dest = &static_cast<FileDestination*>(target)->pub;
  };
  if (!RunEncoder(encoder, rgb, quality, toFile, &destination)) {
    if (destination.error) std::rethrow_exception(destination.error);
    throw Exception(std::string("The JPEG file cannot be written: ") + encoder.err.message);
  }
  file.Commit();
}

}  // namespace quillo
