#pragma once
// The settings store: string values under key paths, like the per-user registry the program
// was designed around, kept in one file ($XDG_CONFIG_HOME/Quillo/registry.ini, default
// ~/.config). The file holds the whole key tree: a section per key path, one name=value line
// per value. Every call reads or rewrites the file; nothing is cached, so a value written by
// one window is what the next reader sees.
//
// Key paths use "\" as separator; a leading separator is optional ("\Software\Quillo\Paint"
// and "Software\Quillo\Paint" are the same key). Key and value names match without regard to
// ASCII case and keep the spelling they were first written with.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Exception.h"

namespace quillo {

// The program's key: the main window and every other window keep their settings under it.
inline constexpr char kRegPath[] = "\\Software\\Quillo\\Paint";

// A value that could not be written. The message names the file and the reason.
class RegistryError : public Exception {
 public:
  using Exception::Exception;
};

// The value Name of Key, or "Error" when the key or value does not exist or the file cannot
// be read or parsed.
std::string ReadRegString(std::string_view key, std::string_view name);
// Creates Key when needed and sets Name to Value. Throws RegistryError when the file cannot
// be written; the file then stays as it was.
void WriteRegString(std::string_view key, std::string_view name, std::string_view value);
// Values of one key as name and value pairs, in order.
using RegValues = std::vector<std::pair<std::string, std::string>>;
// Creates Key when needed and sets every Name to its Value in one rewrite of the file: all of
// them are written, or none when RegistryError is thrown.
void WriteRegValues(std::string_view key, const RegValues& values);
// Every value of Key (not of its sub-keys) in the order of the file, in one reading; empty when
// the key does not exist or the file cannot be read. Of a name stored twice the later value
// counts, as ReadRegString reads it.
RegValues ReadRegValues(std::string_view key);
// Replaces Key, its values and sub-keys, by a key holding exactly `values`, in one rewrite of
// the file: the old key stays whole when RegistryError is thrown.
void ReplaceRegKey(std::string_view key, const RegValues& values);
// Deletes Key with its values and sub-keys; nothing when it does not exist or cannot be done.
void EraseRegKey(std::string_view key);

// Where the settings file lives now (follows XDG_CONFIG_HOME and HOME at every call).
std::filesystem::path RegistryFilePath();

}  // namespace quillo
