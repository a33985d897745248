#pragma once
// The clipboard on Wayland, served off the window's thread.
//
// Qt's own Wayland clipboard hands a copy to the reading program in one blocking write on the
// window's thread, so a program that stops reading freezes every window until it ends. Here
// the program offers its copy through a data source of its own on Qt's Wayland connection,
// whose events go to a queue of its own that a thread reads and answers: the thread writes to
// each reader without blocking and waits for the slow ones, so a reader that pauses holds up
// nothing and still gets every byte when it reads on.

#include <memory>

namespace quillo {

class ClipboardContent;

// Puts `content` on the Wayland clipboard with the serial of the latest input event (the key
// or click that copied; the compositor ignores a copy without one). False when that cannot be
// done here (not on Wayland, or no seat or data device manager): the caller then uses Qt's
// clipboard.
bool SetWaylandClipboard(std::shared_ptr<const ClipboardContent> content);

// The content last put there while it is still the clipboard's; else nullptr.
std::shared_ptr<const ClipboardContent> WaylandClipboard();

}  // namespace quillo
