// Quillo Paint Aurelia: the program entry.

#include <QApplication>

#include "app/About.h"
#include "app/PaintMain.h"
#include "pictures/metafile/MetafileRead.h"
#include "platform/qt/FontAliases.h"
#include "platform/qt/InstalledFaces.h"

int main(int argc, char** argv) {
  // Before the application exists, so Qt's font database sees the interface faces' aliases.
  quillo::LoadFontAliases();
  QApplication application(argc, argv);
  quillo::SetProgramIdentity();
  quillo::InstallQtFontFaces();
  quillo::RegisterMetafileReader();

  quillo::TPaintForm form(QApplication::arguments().mid(1));
  form.show();
  return QApplication::exec();
}
