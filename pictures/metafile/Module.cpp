// The metafile module: the player behind the C interface of ModuleAbi.h. Qt needs an
// application object for its fonts; the module makes an offscreen one before the first
// picture and destroys it when the tool calls quillo_metafile_finish.

#include <QGuiApplication>
#include <cstring>
#include <exception>
#include <memory>
#include <new>

#include "pictures/PictureFile.h"
#include "pictures/metafile/MetafileRead.h"
#include "pictures/metafile/ModuleAbi.h"
#include "platform/qt/FontAliases.h"

namespace {

// The function-local static holds the application StartQt creates. It stays empty when the host
// already has one, and quillo_metafile_finish empties it again.
std::unique_ptr<QGuiApplication>& Application() {
  static std::unique_ptr<QGuiApplication> application;
  return application;
}

void StartQt() {
  // Nothing is created when an application already exists, whether this module made it or the host
  // did. Font aliases are loaded before Qt starts.
  if (Application() || QGuiApplication::instance() != nullptr) return;
  quillo::LoadFontAliases();
  // These are static because QGuiApplication keeps references to argc and argv for its whole life.
  // The arguments select Qt's offscreen platform, so no display is needed.
  static int argc = 3;
  static char name[] = "quillo-paint-cli", platformFlag[] = "-platform", offscreen[] = "offscreen";
  static char* argv[] = {name, platformFlag, offscreen, nullptr};
  Application() = std::make_unique<QGuiApplication>(argc, argv);
}

// At most size - 1 characters are copied, and the terminator is always written. A zero size writes
// nothing at all.
void CopyMessage(const char* text, char* message, std::size_t size) {
  if (size == 0) return;
  std::strncpy(message, text, size - 1);
  message[size - 1] = '\0';
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int quillo_metafile_version(void) {
  return kMetafileModuleVersion;
}

__attribute__((visibility("default"))) int quillo_metafile_read(const unsigned char* data,
                                                                size_t size,
                                                                const MetafileModuleTarget* target,
                                                                char* message, size_t messageSize) {
  try {
    StartQt();
    // A failed read throws, and the handlers below turn it into one of the result codes and a
    // message.
    const quillo::Bitmap picture = quillo::ReadMetafile({data, size});
    std::size_t stride = 0;
    unsigned char* rows =
        target->allocate(target->context, picture.Width(), picture.Height(), &stride);
    if (rows == nullptr) {
      CopyMessage("There is not enough memory for the metafile's picture.", message, messageSize);
      return kMetafileNoMemory;
    }
    // Each row copies three bytes per pixel into the caller's buffer at the caller's stride, which
    // may be wider than the row.
    const std::size_t used = 3 * static_cast<std::size_t>(picture.Width());
    for (int y = 0; y < picture.Height(); ++y) {
      std::memcpy(rows + stride * static_cast<std::size_t>(y), picture.Row(y), used);
    }
    return kMetafileRead;
  } catch (const quillo::DamagedPicture& e) {
    CopyMessage(e.what(), message, messageSize);
    return kMetafileDamaged;
  } catch (const std::bad_alloc&) {
    CopyMessage("There is not enough memory for the metafile's picture.", message, messageSize);
    return kMetafileNoMemory;
  } catch (const std::exception& e) {
    CopyMessage(e.what(), message, messageSize);
    return kMetafileNotMetafile;
  }
}

// Destroys only the application StartQt made. A later read finds no application and creates a new
// one.
__attribute__((visibility("default"))) void quillo_metafile_finish(void) {
  Application().reset();
}

}  // extern "C"
