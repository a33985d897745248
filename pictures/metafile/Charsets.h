#pragma once
// Text in metafiles: byte strings in the code page of the font's character set, and UTF-16.

#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

namespace quillo::metafile {

// One character as the text records count it: its text and how many code units (bytes of a
// byte string, UTF-16 units of a wide string) it took, which is how many dx entries it owns.
struct TextChar {
  QString text;
  int units = 1;
};

// The iconv name of the Windows code page a font character set (LOGFONT lfCharSet) stands
// for; the ANSI code page (Windows-1252) for DEFAULT_CHARSET and unknown values.
const char* CodePageOfCharset(int charset);

// Decodes byte strings, keeping one converter per code page for the life of the player.
class TextDecoder {
 public:
  TextDecoder();
  ~TextDecoder();
  TextDecoder(const TextDecoder&) = delete;
  TextDecoder& operator=(const TextDecoder&) = delete;

  // Splits at character boundaries (lead and trail bytes of the double-byte code pages stay
  // together) and decodes each character; bytes the code page cannot decode become U+FFFD.
  std::vector<TextChar> Decode(std::span<const std::uint8_t> bytes, int charset);

 private:
  struct Converter;
  Converter& ConverterFor(const char* codePage);
  std::map<std::string, std::unique_ptr<Converter>, std::less<>> converters_;
};

// UTF-16LE units, a surrogate pair kept together as one character of two units.
std::vector<TextChar> DecodeUtf16(std::span<const std::uint8_t> bytes);

}  // namespace quillo::metafile
