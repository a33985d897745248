/*
 * Implements the Qt dialogs and the process-wide dialog hooks. Message maps the request's kind and
 * buttons onto a QMessageBox and maps the clicked button back to the id numbers. Both file dialogs
 * go through RunFileDialog, which turns the program's "|"-separated filter into Qt name filters
 * and maps the filter finally chosen back to a 1-based index. The current instance is a raw
 * pointer set by InstallDialogs, with a static QtDialogs as fallback. OpenPicture calls whatever
 * function was registered for the picture dialog.
 */
#include "platform/qt/Dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <functional>

#include "platform/Exception.h"
#include "platform/qt/ApplicationTitle.h"

namespace quillo {
namespace {

// Not owned here; nullptr means the static QtDialogs is used.
Dialogs* installed = nullptr;

// Empty until RegisterPictureDialog is called.
PictureDialogRunner& PictureRunner() {
  static PictureDialogRunner runner;
  return runner;
}

QMessageBox::Icon IconOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Information:
      return QMessageBox::Information;
    case MessageKind::Question:
    case MessageKind::Confirmation:
      return QMessageBox::Question;
    case MessageKind::Error:
      return QMessageBox::Critical;
  }
  // Reached only for a value outside the enum's named ones.
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ButtonsOf(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok:
      return QMessageBox::Ok;
    case MessageButtons::OkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesCancel:
      return QMessageBox::Yes | QMessageBox::Cancel;
    case MessageButtons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

// For a box closed without a button, the answer follows the buttons shown. YesNo has no Cancel, so
// it answers idNo; Ok answers idOk; every other set answers idCancel.
int AnswerOf(QMessageBox::StandardButton button, MessageButtons buttons) {
  switch (button) {
    case QMessageBox::Ok:
      return idOk;
    case QMessageBox::Yes:
      return idYes;
    case QMessageBox::No:
      return idNo;
    case QMessageBox::Cancel:
      return idCancel;
    default:
      break;
  }
  // Closed without a button (window manager's close box).
  switch (buttons) {
    case MessageButtons::Ok:
      return idOk;
    case MessageButtons::YesNo:
      return idNo;
    default:
      return idCancel;
  }
}

QString CaptionOr(const QString& caption) {
  return caption.isEmpty() ? ApplicationTitle() : caption;
}

// The 1-based index of the filter the dialog reports, which may come back with or without
// its patterns (HideNameFilterDetails).
int FilterIndexOf(const QString& selected, const QStringList& filters) {
  // Matches either the whole filter or its description before the last "(". For example, "Jpeg"
  // matches "Jpeg (*.jpg *.jpeg)". When nothing matches, the result is 1, the first filter.
  for (qsizetype i = 0; i < filters.size(); ++i) {
    if (selected == filters[i] ||
        selected == filters[i].left(filters[i].lastIndexOf(u'(')).trimmed()) {
      return static_cast<int>(i) + 1;
    }
  }
  return 1;
}

// The extension a typed name without one gets: the first pattern's of the chosen filter
// ("jpg" of "Jpeg (*.jpg; *.jpeg)|*.jpg; *.jpeg"), or `fallback` for a filter without a plain
// one ("*.*").
QString SuffixFor(const QString& filter, int index, const QString& fallback) {
  // Fields alternate description and patterns, so pair `index` has its patterns in field
  // 2*index-1. Index 2 of "Bitmap (*.bmp)|*.bmp|Jpeg (*.jpg; *.jpeg)|*.jpg; *.jpeg" is field 3,
  // "*.jpg; *.jpeg", whose first pattern gives "jpg".
  const QString patterns = filter.section(u'|', 2 * index - 1, 2 * index - 1);
  const QString first = patterns.section(u';', 0, 0).trimmed();
  // The size check sends a bare "*." to the fallback.
  if (!first.startsWith(QLatin1String("*.")) || first.size() < 3) return fallback;
  const QString suffix = first.mid(2);
  // Only a plain suffix is used. "*.*" leaves "*" and "*.tar.gz" leaves "tar.gz", and both take
  // the fallback.
  return suffix.contains(u'*') || suffix.contains(u'?') || suffix.contains(u'.') ? fallback
                                                                                 : suffix;
}

// A file dialog that runs `beforeAccept` when a choice is confirmed, before the dialog reads
// the typed name.
class ConfirmingFileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;
  std::function<void()> beforeAccept;

  // The hook runs before the base accept, which reads the typed name. The default suffix therefore
  // follows the filter selected at the moment of confirming.
  void accept() override {
    if (beforeAccept) beforeAccept();
    QFileDialog::accept();
  }
};

std::optional<FileDialogAnswer> RunFileDialog(QWidget* parent, const FileDialogRequest& request,
                                              QFileDialog::AcceptMode mode) {
  ConfirmingFileDialog dialog(parent, request.title);
  dialog.setAcceptMode(mode);
  // Opening takes only an existing file; saving takes any name.
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  // Only the dialog's own directory is set; the process's current folder is left as it is.
  dialog.setDirectory(request.folder.isEmpty() ? QDir::currentPath() : request.folder);
  const QStringList filters = QtNameFilters(request.filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // Turns the 1-based request index into a list position. Index 2 selects filters[1], while 0 or
    // an index past the end selects the first filter.
    const int index = request.filterIndex >= 1 && request.filterIndex <= filters.size()
                          ? request.filterIndex - 1
                          : 0;
    dialog.selectNameFilter(filters[index]);
  }
  if (!request.defaultExtension.isEmpty()) {
    // A typed name without an extension gets the type chosen when the name is confirmed.
    dialog.beforeAccept = [&dialog, &request, &filters] {
      dialog.setDefaultSuffix(SuffixFor(request.filter,
                                        FilterIndexOf(dialog.selectedNameFilter(), filters),
                                        request.defaultExtension));
    };
  }
  if (!request.confirmOverwrite) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
  // A cancelled dialog, or one that returns no file, gives nullopt.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  // The index is read again from the dialog, so it reports the filter the user ended on, not the
  // one requested.
  return FileDialogAnswer{dialog.selectedFiles().constFirst(),
                          FilterIndexOf(dialog.selectedNameFilter(), filters)};
}

}  // namespace

int QtDialogs::Message(QWidget* parent, const MessageRequest& request) {
  QMessageBox box(IconOf(request.kind), CaptionOr(request.caption), request.text,
                  ButtonsOf(request.buttons), parent);
  // The exec result is read as a standard button; any value other than the four mapped ones goes
  // to AnswerOf's closed-box answer.
  return AnswerOf(static_cast<QMessageBox::StandardButton>(box.exec()), request.buttons);
}

std::optional<FileDialogAnswer> QtDialogs::OpenFileName(QWidget* parent,
                                                        const FileDialogRequest& request) {
  return RunFileDialog(parent, request, QFileDialog::AcceptOpen);
}

std::optional<FileDialogAnswer> QtDialogs::SaveFileName(QWidget* parent,
                                                        const FileDialogRequest& request) {
  return RunFileDialog(parent, request, QFileDialog::AcceptSave);
}

std::optional<PictureDialogAnswer> QtDialogs::OpenPicture(QWidget* parent,
                                                          const PictureDialogRequest& request) {
  // Throws when no runner was registered.
  if (!PictureRunner()) throw Exception("The picture open dialog is not available.");
  return PictureRunner()(parent, request);
}

void RegisterPictureDialog(PictureDialogRunner runner) {
  PictureRunner() = std::move(runner);
}

Dialogs& CurrentDialogs() {
  static QtDialogs qtDialogs;
  // The static QtDialogs is built on the first call, even when another instance is installed.
  return installed != nullptr ? *installed : qtDialogs;
}

Dialogs* InstallDialogs(Dialogs* dialogs) {
  Dialogs* previous = installed;
  // Replacing the pointer deletes nothing; the caller keeps ownership of both instances.
  installed = dialogs;
  return previous;
}

int ShowMessage(QWidget* parent, const QString& text, const QString& caption, MessageKind kind,
                MessageButtons buttons) {
  return CurrentDialogs().Message(parent, {text, caption, kind, buttons});
}

void ShowError(QWidget* parent, const QString& text) {
  // The empty caption makes CaptionOr use the application's title.
  ShowMessage(parent, text, QString(), MessageKind::Error, MessageButtons::Ok);
}

QStringList QtNameFilters(const QString& filter) {
  QStringList result;
  const QStringList parts = filter.split(u'|');
  // Walks description-pattern pairs. The i + 1 bound drops a trailing description that has no
  // patterns, so "A|*.a|B" gives one filter.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    // Empty patterns are skipped, and the rest are trimmed and joined with spaces: "*.jpg; *.jpeg"
    // becomes "(*.jpg *.jpeg)".
    QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
    for (QString& p : patterns) p = p.trimmed();
    // Qt reads the patterns from the last parentheses; the dialog hides them again
    // (HideNameFilterDetails), so the user sees the program's own description.
    result.append(parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')');
  }
  return result;
}

}  // namespace quillo
