/*
 * Answers dialogs from queues in first-in, first-out order. Each dialog call records its request,
 * then takes the front answer of its queue; when the queue is empty it fails the running test and
 * returns a cancel. Reset empties queues and records alike, and ExpectAllAnswersUsed reports what
 * was left over.
 */
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace quillo::test {

void ScriptedDialogs::Reset() {
  messageAnswers_.clear();
  fileAnswers_.clear();
  messages_.clear();
  fileRequests_.clear();
  pictureAnswers_.clear();
  pictureRequests_.clear();
}

void ScriptedDialogs::ExpectAllAnswersUsed() const {
  // One failure per leftover answer, so the count of unused answers shows in the output.
  for (int answer : messageAnswers_) {
    ADD_FAILURE() << "A message-box answer (" << answer << ") was queued but no box asked.";
  }
  for (const auto& answer : fileAnswers_) {
    // A queued std::nullopt stands for cancelling and is printed as "cancel".
    ADD_FAILURE() << "A file-dialog answer ("
                  << (answer ? answer->fileName.toStdString() : std::string("cancel"))
                  << ") was queued but no dialog asked.";
  }
  for (const auto& answer : pictureAnswers_) {
    ADD_FAILURE() << "A picture-dialog answer ("
                  << (answer ? answer->fileName.toStdString() : std::string("cancel"))
                  << ") was queued but no dialog asked.";
  }
}

int ScriptedDialogs::Message(QWidget*, const MessageRequest& request) {
  // Recorded even when no answer waits, so a test can still inspect an unexpected box.
  messages_.push_back(request);
  if (messageAnswers_.empty()) {
    ADD_FAILURE() << "Unexpected message box \"" << request.caption.toStdString()
                  << "\": " << request.text.toStdString();
    return idCancel;
  }
  const int answer = messageAnswers_.front();
  messageAnswers_.pop_front();
  return answer;
}

std::optional<FileDialogAnswer> ScriptedDialogs::NextFile(const char* kind,
                                                          const FileDialogRequest& request) {
  // Open and save dialogs share one answer queue and one request list, so answers must be queued
  // in the order the dialogs appear; kind only labels the failure.
  fileRequests_.push_back(request);
  if (fileAnswers_.empty()) {
    ADD_FAILURE() << "Unexpected " << kind << " dialog \"" << request.title.toStdString() << "\"";
    return std::nullopt;
  }
  std::optional<FileDialogAnswer> answer;
  // The answer is swapped out of the front element before pop_front destroys it.
  answer.swap(fileAnswers_.front());
  fileAnswers_.pop_front();
  return answer;
}

std::optional<FileDialogAnswer> ScriptedDialogs::OpenFileName(QWidget*,
                                                              const FileDialogRequest& request) {
  return NextFile("open", request);
}

std::optional<FileDialogAnswer> ScriptedDialogs::SaveFileName(QWidget*,
                                                              const FileDialogRequest& request) {
  return NextFile("save", request);
}

std::optional<PictureDialogAnswer> ScriptedDialogs::OpenPicture(
    QWidget*, const PictureDialogRequest& request) {
  pictureRequests_.push_back(request);
  if (pictureAnswers_.empty()) {
    ADD_FAILURE() << "Unexpected picture open dialog";
    return std::nullopt;
  }
  // Moved out of the front element before pop_front destroys it.
  std::optional<PictureDialogAnswer> answer = std::move(pictureAnswers_.front());
  pictureAnswers_.pop_front();
  return answer;
}

// A function-local static, made on first call and shared by the whole run.
ScriptedDialogs& Script() {
  static ScriptedDialogs script;
  return script;
}

}  // namespace quillo::test
