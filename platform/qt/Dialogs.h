#pragma once
// Message boxes and file dialogs, behind one small interface. The program asks through the
// free functions below; they go to the process-wide instance, which is the Qt one unless
// someone installed another. The test programs install one that answers from a script, so no
// test ever waits on a modal window.

#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "platform/Bitmap.h"

class QWidget;

namespace quillo {

// Message-box answers, numbered as the program stores and compares them.
inline constexpr int idOk = 1;
inline constexpr int idCancel = 2;
inline constexpr int idYes = 6;
inline constexpr int idNo = 7;

enum class MessageKind { Information, Question, Confirmation, Error };
enum class MessageButtons { Ok, OkCancel, YesCancel, YesNo, YesNoCancel };

struct MessageRequest {
  QString text;
  QString caption;  // empty: the application's title
  MessageKind kind = MessageKind::Information;
  MessageButtons buttons = MessageButtons::Ok;
};

struct FileDialogRequest {
  QString title;
  // Pairs of description and patterns separated by "|", patterns by ";":
  // "Bitmap (*.bmp)|*.bmp|Jpeg (*.jpg; *.jpeg)|*.jpg; *.jpeg".
  QString filter;
  int filterIndex = 1;       // 1 is the first pair
  QString folder;            // where the dialog starts; empty: the current folder
  QString fileName;          // proposed name, without or with a folder
  QString defaultExtension;  // without the dot; added to a typed name that has none
  // Save dialogs: Qt asks before a chosen file is replaced. Off for callers that ask
  // themselves.
  bool confirmOverwrite = true;
};

struct FileDialogAnswer {
  QString fileName;  // full path
  int filterIndex = 1;
  friend bool operator==(const FileDialogAnswer&, const FileDialogAnswer&) = default;
};

// The picture open dialog: a file dialog that shows the selected picture beside the list and
// hands the picture it loaded to the caller, so a file is read only once.
struct PictureDialogRequest {
  QString folder;  // where the dialog starts; empty: the current folder
  // Settings key under which the dialog remembers the folder of a confirmed picture
  // ("PicsDlgDir"); empty: nothing is remembered.
  std::string regSection;
};

struct PictureDialogAnswer {
  QString fileName;  // full path
  Bitmap picture;    // as the file holds it (pf32bit when it has transparency)
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Shows the message modally and answers with idOk, idCancel, idYes or idNo. Closing the box
  // without a button answers idCancel, or idNo / idOk when the box has no Cancel button.
  virtual int Message(QWidget* parent, const MessageRequest& request) = 0;
  // The chosen file, or nothing when the user cancelled. Neither changes the current folder.
  virtual std::optional<FileDialogAnswer> OpenFileName(QWidget* parent,
                                                       const FileDialogRequest& request) = 0;
  virtual std::optional<FileDialogAnswer> SaveFileName(QWidget* parent,
                                                       const FileDialogRequest& request) = 0;
  // The confirmed file and its picture, or nothing when the user cancelled. A file that cannot
  // be read is never confirmed.
  virtual std::optional<PictureDialogAnswer> OpenPicture(QWidget* parent,
                                                         const PictureDialogRequest& request) = 0;
};

// The picture open dialog lives above this layer (it reads picture files); the layer that
// builds it registers how it runs, and QtDialogs::OpenPicture runs that.
using PictureDialogRunner = std::function<std::optional<PictureDialogAnswer>(
    QWidget* parent, const PictureDialogRequest& request)>;
void RegisterPictureDialog(PictureDialogRunner runner);

// The dialogs shown with Qt's own widgets.
class QtDialogs final : public Dialogs {
 public:
  int Message(QWidget* parent, const MessageRequest& request) override;
  std::optional<FileDialogAnswer> OpenFileName(QWidget* parent,
                                               const FileDialogRequest& request) override;
  std::optional<FileDialogAnswer> SaveFileName(QWidget* parent,
                                               const FileDialogRequest& request) override;
  // Throws Exception when no picture dialog was registered.
  std::optional<PictureDialogAnswer> OpenPicture(QWidget* parent,
                                                 const PictureDialogRequest& request) override;
};

// The process-wide instance: the one last installed, else a QtDialogs.
Dialogs& CurrentDialogs();
// Makes `dialogs` the process-wide instance (nullptr: back to Qt's) and returns the previous
// one. The caller keeps ownership and must outlive its installation.
Dialogs* InstallDialogs(Dialogs* dialogs);

// Shorthands for the process-wide instance.
int ShowMessage(QWidget* parent, const QString& text, const QString& caption, MessageKind kind,
                MessageButtons buttons);
// An error message with an OK button, captioned with the application's title.
void ShowError(QWidget* parent, const QString& text);

// "Text (*.a)|*.a|All|*" as Qt name filters ("Text (*.a) (*.a)", ...), one per pair, in order.
QStringList QtNameFilters(const QString& filter);

}  // namespace quillo
