/*
 * Turns the text bytes of metafile records into characters, each paired with the number of code
 * units it used. CodePageOfCharset maps a font character set to an iconv code-page name.
 * TextDecoder::Decode splits the bytes into characters, using the lead-byte table for the
 * double-byte pages, and converts each one separately with a Converter. Each Converter wraps one
 * iconv handle to UTF-16LE. TextDecoder opens a Converter lazily the first time its code page is
 * needed and keeps it in converters_ until the decoder is destroyed. DecodeUtf16 handles wide
 * strings without iconv.
 */
#include "pictures/metafile/Charsets.h"

#include <iconv.h>

#include <cerrno>
#include <string>

namespace quillo::metafile {

const char* CodePageOfCharset(int charset) {
  // Character sets not listed below, including 0 and 1, all map to the ANSI page.
  switch (charset) {
    case 77:
      return "MACINTOSH";
    case 128:
      return "CP932";  // SHIFTJIS_CHARSET
    case 129:
      return "CP949";  // HANGUL_CHARSET
    case 130:
      return "JOHAB";  // JOHAB_CHARSET
    case 134:
      return "CP936";  // GB2312_CHARSET (Windows uses GBK, its superset)
    case 136:
      return "CP950";  // CHINESEBIG5_CHARSET
    case 161:
      return "CP1253";  // GREEK_CHARSET
    case 162:
      return "CP1254";  // TURKISH_CHARSET
    case 163:
      return "CP1258";  // VIETNAMESE_CHARSET
    case 177:
      return "CP1255";  // HEBREW_CHARSET
    case 178:
      return "CP1256";  // ARABIC_CHARSET
    case 186:
      return "CP1257";  // BALTIC_CHARSET
    case 204:
      return "CP1251";  // RUSSIAN_CHARSET
    case 222:
      return "CP874";  // THAI_CHARSET
    case 238:
      return "CP1250";  // EASTEUROPE_CHARSET
    case 255:
      return "CP437";  // OEM_CHARSET
    default:
      return "CP1252";  // ANSI, DEFAULT and SYMBOL
  }
}

namespace {

// Whether a byte starts a two-byte character in the code page.
bool IsLeadByte(int charset, std::uint8_t b) {
  // Only the five double-byte sets have lead bytes. In every other set, each byte is one
  // character.
  switch (charset) {
    case 128:
      return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 129:
    case 134:
    case 136:
      return b >= 0x81 && b <= 0xFE;
    case 130:
      return b >= 0x84 && b <= 0xF9;
    default:
      return false;
  }
}

}  // namespace

struct TextDecoder::Converter {
  // If iconv_open fails, cd holds (iconv_t)-1; the destructor and Convert both test for that
  // value.
  explicit Converter(const char* codePage) : cd(iconv_open("UTF-16LE", codePage)) {}
  ~Converter() {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  QString Convert(std::span<const std::uint8_t> in) {
    // Without a working converter, each byte becomes the code point of the same value.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
      return QString::fromLatin1(reinterpret_cast<const char*>(in.data()),
                                 static_cast<qsizetype>(in.size()));
    }
    // Resets any shift state left by the previous character, so each call converts its bytes
    // independently.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Room for 8 UTF-16 units, more than one character of one or two bytes can produce.
    char16_t out[8];
    char* inPtr = const_cast<char*>(reinterpret_cast<const char*>(in.data()));
    std::size_t inLeft = in.size();
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t outLeft = sizeof out;
    // A failed conversion and unconsumed input give the same result. An incomplete or invalid
    // sequence becomes a single U+FFFD that still owns all of its bytes.
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
        inLeft != 0) {
      return QString(QChar::ReplacementCharacter);
    }
    return QString::fromUtf16(out, static_cast<qsizetype>((sizeof out - outLeft) / 2));
  }

  iconv_t cd;
};

TextDecoder::TextDecoder() = default;
TextDecoder::~TextDecoder() = default;

TextDecoder::Converter& TextDecoder::ConverterFor(const char* codePage) {
  // converters_ uses std::less<>, so the lookup compares the const char* directly without building
  // a std::string.
  auto it = converters_.find(codePage);
  if (it == converters_.end()) {
    // The Converter is held by unique_ptr, so references handed out earlier stay valid as the map
    // grows.
    it = converters_.emplace(codePage, std::make_unique<Converter>(codePage)).first;
  }
  return *it->second;
}

std::vector<TextChar> TextDecoder::Decode(std::span<const std::uint8_t> bytes, int charset) {
  std::vector<TextChar> chars;
  chars.reserve(bytes.size());
  const char* codePage = CodePageOfCharset(charset);
  Converter* converter = nullptr;
  for (std::size_t i = 0; i < bytes.size();) {
    // A lead byte in the last position has no trail byte, so it is taken alone, and Convert then
    // turns it into U+FFFD.
    const std::size_t length = IsLeadByte(charset, bytes[i]) && i + 1 < bytes.size() ? 2 : 1;
    // Code page 77 is excluded from this shortcut, so its bytes below 0x80 also go through iconv.
    if (length == 1 && bytes[i] < 0x80 && charset != 77) {
      chars.push_back({QString(QChar(bytes[i])), 1});  // ASCII is the same in every code page
    } else if (charset == 2) {
      chars.push_back({QString(QChar(bytes[i])), 1});  // SYMBOL_CHARSET: the byte is the glyph
    } else {
      // Fetched only on the first non-ASCII character, so an all-ASCII string never opens iconv.
      if (converter == nullptr) converter = &ConverterFor(codePage);
      chars.push_back({converter->Convert(bytes.subspan(i, length)), static_cast<int>(length)});
    }
    i += length;
  }
  return chars;
}

std::vector<TextChar> DecodeUtf16(std::span<const std::uint8_t> bytes) {
  std::vector<TextChar> chars;
  // An odd final byte is ignored.
  const std::size_t units = bytes.size() / 2;
  chars.reserve(units);
  auto unit = [&](std::size_t i) {
    return static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  };
  for (std::size_t i = 0; i < units;) {
    const char16_t u = unit(i);
    // A high surrogate followed by a low one, such as D83D DE00, becomes a single TextChar with
    // units 2.
    if (QChar::isHighSurrogate(u) && i + 1 < units && QChar::isLowSurrogate(unit(i + 1))) {
      const char16_t pair[2] = {u, unit(i + 1)};
      chars.push_back({QString::fromUtf16(pair, 2), 2});
      i += 2;
    } else {
      // A lone surrogate becomes U+FFFD but still counts as one unit, which keeps the dx entries
      // aligned.
      chars.push_back({QString(QChar(QChar::isSurrogate(u) ? char16_t(0xFFFD) : u)), 1});
      ++i;
    }
  }
  return chars;
}

}  // namespace quillo::metafile
