#pragma once
// Message boxes and file dialogs answered from a script, for the Qt tests. The test main
// installs one instance for the whole run and empties it before every test. A test queues the
// answers it expects to be asked for; a dialog with no answer queued fails the test (and gets
// Cancel) instead of waiting for a user, and answers left unused at the end of a test fail it
// too.

#include <deque>
#include <optional>
#include <vector>

#include "platform/qt/Dialogs.h"

namespace quillo::test {

class ScriptedDialogs final : public Dialogs {
 public:
  // The answer to the next message box (idOk, idCancel, idYes or idNo).
  void AnswerMessage(int answer) { messageAnswers_.push_back(answer); }
  // The choice in the next file dialog; std::nullopt cancels it.
  void AnswerFile(std::optional<FileDialogAnswer> answer) { fileAnswers_.push_back(answer); }
  // The confirmed file and picture of the next picture open dialog; std::nullopt cancels it.
  void AnswerPicture(std::optional<PictureDialogAnswer> answer) {
    pictureAnswers_.push_back(std::move(answer));
  }

  // Everything asked since the test began, oldest first.
  const std::vector<MessageRequest>& Messages() const { return messages_; }
  const std::vector<FileDialogRequest>& FileRequests() const { return fileRequests_; }
  const std::vector<PictureDialogRequest>& PictureRequests() const { return pictureRequests_; }

  // Forgets the queued answers and what was asked.
  void Reset();
  // Fails the running test for every queued answer that no dialog took.
  void ExpectAllAnswersUsed() const;

  int Message(QWidget* parent, const MessageRequest& request) override;
  std::optional<FileDialogAnswer> OpenFileName(QWidget* parent,
                                               const FileDialogRequest& request) override;
  std::optional<FileDialogAnswer> SaveFileName(QWidget* parent,
                                               const FileDialogRequest& request) override;
  std::optional<PictureDialogAnswer> OpenPicture(QWidget* parent,
                                                 const PictureDialogRequest& request) override;

 private:
  std::optional<FileDialogAnswer> NextFile(const char* kind, const FileDialogRequest& request);

  std::deque<int> messageAnswers_;
  std::deque<std::optional<FileDialogAnswer>> fileAnswers_;
  std::vector<MessageRequest> messages_;
  std::vector<FileDialogRequest> fileRequests_;
  std::deque<std::optional<PictureDialogAnswer>> pictureAnswers_;
  std::vector<PictureDialogRequest> pictureRequests_;
};

// The instance the Qt test main installed.
ScriptedDialogs& Script();

}  // namespace quillo::test
