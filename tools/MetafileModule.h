#pragma once
// The .wmf and .emf reader of the command-line tool: it opens the metafile module
// (../lib/quillo-paint/libquillo-metafile.so from the tool's folder) when the first metafile is
// read, so the tool's other commands load no Qt. The object lives as long as the tool's work:
// its end lets the module close the Qt application it made.

#include <filesystem>
#include <memory>

namespace quillo::cli {

class MetafileModule {
 public:
  // Registers the reader for .wmf and .emf with LoadPictureFile; the module file is `file`.
  explicit MetafileModule(std::filesystem::path file);
  ~MetafileModule();
  MetafileModule(const MetafileModule&) = delete;
  MetafileModule& operator=(const MetafileModule&) = delete;

  // Where the module lies for the running program.
  static std::filesystem::path DefaultFile();

 private:
  struct Loaded;
  std::shared_ptr<Loaded> loaded_;
};

}  // namespace quillo::cli
