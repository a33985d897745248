#pragma once
// File names between Qt and the standard library, in the file system's own encoding.

#include <QFile>
#include <QString>
#include <filesystem>

namespace quillo {

inline std::filesystem::path FilePath(const QString& name) {
  return std::filesystem::path(QFile::encodeName(name).toStdString());
}

// The last extension of the name's file part with its dot: ".bmp" for "/a.b/c.bmp", "" for
// "/a.b/c".
inline QString FileExtension(const QString& fileName) {
  const qsizetype slash = fileName.lastIndexOf(u'/');
  const qsizetype dot = fileName.lastIndexOf(u'.');
  return dot > slash ? fileName.mid(dot) : QString();
}

// The name with its last extension replaced by `ext` (with its dot, or empty to remove it).
inline QString ChangeFileExtension(const QString& fileName, const QString& ext) {
  return fileName.left(fileName.size() - FileExtension(fileName).size()) + ext;
}

}  // namespace quillo
