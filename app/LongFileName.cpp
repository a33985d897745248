/*
 * Corrects the case of a file name's last part by finding the folder entry that matches it without
 * regard to case.
 */
#include "app/LongFileName.h"

#include <QDir>
#include <QFileInfo>

namespace quillo {

QString LongFileName(const QString& fileName) {
  if (fileName.isEmpty() || QFileInfo::exists(fileName)) return fileName;
  // With no slash, lastIndexOf gives -1, so the folder is empty and the whole name is looked up in
  // the current folder.
  const qsizetype slash = fileName.lastIndexOf(u'/');
  const QString folder = fileName.left(slash + 1);
  const QString name = fileName.mid(slash + 1);

  const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
  const QStringList entries = dir.entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  const QString wanted = name.toUpper();
  for (const QString& entry : entries) {
    if (entry.toUpper() == wanted) return folder + entry;
  }
  return fileName;
}

}  // namespace quillo
