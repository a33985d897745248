/*
 * Loads the metafile module lazily and plugs it into picture loading as the reader for both .wmf
 * and .emf. The reader holds only a weak pointer to the shared Loaded state, so a read after the
 * MetafileModule is gone throws UnsupportedPicture instead of reaching destroyed state. The first
 * read opens the library once and looks up its version, read and finish entry points. Each read
 * then has the module draw into a 24-bit Bitmap through a size callback. When the last owner goes,
 * the module's finish entry point is called, but only if the module was opened successfully.
 */
#include "tools/MetafileModule.h"

#include <dlfcn.h>

#include <mutex>
#include <span>
#include <string>

#include "pictures/PictureFile.h"
#include "pictures/metafile/ModuleAbi.h"
#include "platform/Bitmap.h"

namespace quillo::cli {
namespace fs = std::filesystem;

// The state shared by the MetafileModule and its registered reader; the reader reaches it only
// through a weak pointer.
struct MetafileModule::Loaded {
  fs::path file;
  std::once_flag once;
  void* handle = nullptr;
  std::string error;  // why the module could not be used
  MetafileModuleReadFn read = nullptr;
  MetafileModuleFinishFn finish = nullptr;

  // finish is set only after every check in Open has passed, so a module that failed to open, or
  // was never opened, is not called here.
  ~Loaded() {
    if (finish != nullptr) finish();
    // The module stays mapped: Qt's plug-ins and threads may still refer to its code.
  }

  void Open() {
    // RTLD_NOW resolves all of the module's symbols during this call, so an unresolved dependency
    // fails here with a dlerror message.
    handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* reason = ::dlerror();
      error = reason != nullptr ? reason : "cannot be opened";
      return;
    }
    const auto version =
        reinterpret_cast<MetafileModuleVersionFn>(::dlsym(handle, kMetafileModuleVersionName));
    const auto readFn =
        reinterpret_cast<MetafileModuleReadFn>(::dlsym(handle, kMetafileModuleReadName));
    const auto finishFn =
        reinterpret_cast<MetafileModuleFinishFn>(::dlsym(handle, kMetafileModuleFinishName));
    // A missing entry point or another version leaves read and finish null; since Open runs only
    // once, every later Read reports this same error.
    if (version == nullptr || readFn == nullptr || finishFn == nullptr ||
        version() != kMetafileModuleVersion) {
      error = "it belongs to another version of the program";
      return;
    }
    read = readFn;
    finish = finishFn;
  }

  Bitmap Read(std::span<const std::uint8_t> data) {
    std::call_once(once, [this] { Open(); });
    if (read == nullptr) {
      throw UnsupportedPicture("Metafile pictures (.wmf, .emf) need the module \"" + file.string() +
                               "\", which cannot be used: " + error);
    }
    Bitmap picture;
    // The callback captures nothing, so it passes as a plain function pointer; the Bitmap travels
    // as the context pointer, and the module gets the row buffer and stride once it reports the
    // picture's size.
    MetafileModuleTarget target{&picture, [](void* context, int width, int height, size_t* stride) {
                                  auto* out = static_cast<Bitmap*>(context);
                                  // A failed Reset becomes a null buffer, so no exception is
                                  // thrown back through the module's code.
                                  try {
                                    out->Reset(width, height, PixelFormat::pf24bit);
                                  } catch (const std::exception&) {
                                    return static_cast<unsigned char*>(nullptr);
                                  }
                                  *stride = out->Stride();
                                  return out->Bits();
                                }};
    // The module writes its reason here, bounded by the buffer size; zero-filling gives an empty
    // message if it writes none.
    char message[512] = {};
    switch (read(data.data(), data.size(), &target, message, sizeof message)) {
      case kMetafileRead:
        return picture;
      case kMetafileNotMetafile:
        throw Exception(message);  // LoadPictureFile then tries the GIF reader
      default:
        throw DamagedPicture(message);
    }
  }
};

MetafileModule::MetafileModule(fs::path file) : loaded_(std::make_shared<Loaded>()) {
  loaded_->file = std::move(file);
  const std::weak_ptr<Loaded> weak = loaded_;
  const PictureReader reader = [weak](std::span<const std::uint8_t> data) {
    const std::shared_ptr<Loaded> loaded = weak.lock();
    if (!loaded) throw UnsupportedPicture("Metafile pictures (.wmf, .emf) cannot be read now.");
    return loaded->Read(data);
  };
  RegisterPictureReader("wmf", reader);
  RegisterPictureReader("emf", reader);
}

MetafileModule::~MetafileModule() = default;

// For a program at /opt/app/bin/tool this gives /opt/app/lib/quillo-paint/ plus the module's file
// name. If the link cannot be read, the folder is ".", which normalizes to ../lib/quillo-paint/
// relative to the working directory.
fs::path MetafileModule::DefaultFile() {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  const fs::path folder = ec ? fs::path(".") : program.parent_path();
  return (folder / ".." / "lib" / "quillo-paint" / kMetafileModuleFile).lexically_normal();
}

}  // namespace quillo::cli
