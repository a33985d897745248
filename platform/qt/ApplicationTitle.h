#pragma once
// The application's title: the name the program goes by while it runs (the document's name
// followed by the program's), and the caption of message boxes that name no other. It is kept
// apart from the window captions and from Qt's display name, which the desktop would add to
// every window caption.

#include <QString>

namespace quillo {

// The title last set; the application's name until one is set.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

}  // namespace quillo
