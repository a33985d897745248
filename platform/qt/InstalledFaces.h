#pragma once
// The desktop's installed font faces, through Qt's font database, as the text tool lists
// them:
// - every family Qt reports, with the foundry Qt appends to tell equal names apart cut off
//   ("Nimbus Sans [urw]" is "Nimbus Sans"), so that stored names resolve on any machine;
// - each Windows face name of the font aliases whose target is installed, so that a stored
//   "ＭＳ ゴシック" keeps its place;
// - "@" and the name, for every face (aliases included) that writes an East Asian script: the
//   vertical-writing variant, drawn with its upright characters turned.
// A face's character set comes from its writing systems, as the Windows number of the first
// of Symbol, Japanese, Korean, Simplified and Traditional Chinese and Latin that it writes,
// else of the first system it writes.

#include <QFontDatabase>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

#include "platform/FontFaces.h"

namespace quillo {

// The family name without the foundry Qt appends in brackets.
QString FamilyWithoutFoundry(const QString& family);
// The Windows character set number of a face writing these systems; nothing for none.
std::optional<std::uint8_t> CharSetOfWritingSystems(
    const QList<QFontDatabase::WritingSystem>& systems);
// Whether the systems include Japanese, Korean or Chinese.
bool WritesEastAsian(const QList<QFontDatabase::WritingSystem>& systems);

class QtFontFaces final : public FontFaces {
 public:
  // The list is made at the first question and kept until Reload.
  const FaceSet& Installed() override;
  std::optional<std::uint8_t> CharSet(std::string_view face) override;
  // Forgets the list, so the next question sees faces installed since.
  void Reload();

 private:
  void Build();

  bool built_ = false;
  FaceSet installed_;
  // For each face (by its index in installed_), the Qt family that draws it.
  std::vector<QString> families_;
};

// Installs one QtFontFaces as the process-wide faces (the program and the Qt tests do it at
// start) and returns it.
QtFontFaces& InstallQtFontFaces();

}  // namespace quillo
