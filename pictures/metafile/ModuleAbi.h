#pragma once
// The C interface of the metafile module (lib/quillo-paint/libquillo-metafile.so), which the
// command-line tool opens with dlopen when it first meets a .wmf or .emf file, so that its
// other commands start without loading Qt. Plain C types only: the module carries its own copy
// of the core, and no C++ object or exception crosses between the two.

#include <stddef.h>

extern "C" {

// Raised whenever the interface changes; the tool refuses a module of another version.
inline constexpr int kMetafileModuleVersion = 1;

// How a reading ended; the message says why for every value but kMetafileRead.
enum MetafileModuleResult {
  kMetafileRead = 0,
  kMetafileNotMetafile = 1,  // perhaps another kind of picture: the caller may try others
  kMetafileDamaged = 2,      // a metafile that cannot be shown
  kMetafileNoMemory = 3,
};

// Where the module puts the picture: `allocate` returns the top row of a 24-bit picture of
// width x height (red, green, blue bytes) whose rows lie `*stride` bytes apart, or null.
struct MetafileModuleTarget {
  void* context;
  unsigned char* (*allocate)(void* context, int width, int height, size_t* stride);
};

typedef int (*MetafileModuleVersionFn)(void);
typedef int (*MetafileModuleReadFn)(const unsigned char* data, size_t size,
                                    const MetafileModuleTarget* target, char* message,
                                    size_t messageSize);
typedef void (*MetafileModuleFinishFn)(void);

}  // extern "C"

// The names the tool looks up.
inline constexpr const char* kMetafileModuleFile = "libquillo-metafile.so";
inline constexpr const char* kMetafileModuleVersionName = "quillo_metafile_version";
inline constexpr const char* kMetafileModuleReadName = "quillo_metafile_read";
inline constexpr const char* kMetafileModuleFinishName = "quillo_metafile_finish";
