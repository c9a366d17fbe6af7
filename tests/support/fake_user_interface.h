#pragma once
// The fake user of the core's questions (foundation::IUserInterface) for
// every test: it installs itself while it lives, answers messages from a
// queue of answers (then with `answer`), answers file dialogs from a queue
// of paths (then with `fileDialogAnswer`; "" cancels), answers choices from
// a list from a queue of indices (then with `choiceAnswer`), and records
// every message, file error, file dialog, choice, clipboard text and desktop
// hand-over. A question asked while records of the book are held for other
// programs (foundation::TellingLater) fails the running test: they would
// wait while the user reads.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"

namespace taldor::test {

class FakeUserInterface : public foundation::IUserInterface {
 public:
  FakeUserInterface() : previous_(&foundation::UserInterface()) {
    foundation::SetUserInterface(this);
  }
  ~FakeUserInterface() override {
    if (&foundation::UserInterface() == this) foundation::SetUserInterface(previous_);
  }
  FakeUserInterface(const FakeUserInterface&) = delete;
  FakeUserInterface& operator=(const FakeUserInterface&) = delete;

  int ShowMessage(const std::string& text, unsigned flags) override {
    ExpectNothingHeld(text);
    messages.emplace_back(text, flags);
    if (onMessage) onMessage(text);
    if (answers.empty()) return answer;
    const int next = answers.front();
    answers.pop_front();
    return next;
  }
  void ShowFileError(const std::string& path, int errorNumber) override {
    fileErrors.emplace_back(path, errorNumber);
  }
  bool ShowFileDialog(foundation::FileDialogRequest& request) override {
    ExpectNothingHeld(request.path);
    fileDialogs.push_back(request);
    std::string chosen = fileDialogAnswer;
    if (!fileDialogAnswers.empty()) {
      chosen = fileDialogAnswers.front();
      fileDialogAnswers.pop_front();
    }
    if (chosen.empty()) return false;
    request.path = chosen;
    return true;
  }
  int ChooseFromList(const std::string& text, const std::vector<std::string>& entries) override {
    ExpectNothingHeld(text);
    choices.emplace_back(text, entries);
    if (choiceAnswers.empty()) return choiceAnswer;
    const int next = choiceAnswers.front();
    choiceAnswers.pop_front();
    return next;
  }
  bool CopyTextToClipboard(const std::string& text) override {
    clipboard = text;
    return true;
  }
  bool OpenWithDesktop(const std::string& pathOrUrl) override {
    opened.push_back(pathOrUrl);
    return openSucceeds;
  }

  // The texts of the messages shown so far, in order.
  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& message : messages) texts.push_back(message.first);
    return texts;
  }
  // True when a message shown so far starts like the string-table text `id`
  // (up to its first placeholder).
  bool Showed(unsigned id) const {
    for (const auto& message : messages) {
      if (StartsLike(message.first, id)) return true;
    }
    return false;
  }
  // True when `text` starts like the string-table text `id` (up to its
  // first placeholder).
  static bool StartsLike(const std::string& text, unsigned id) {
    std::string start = foundation::ConstructTranslatedString(id);
    start = start.substr(0, start.find('%'));
    return text.compare(0, start.size(), start) == 0;
  }

  // Answers to the next messages, in order; `answer` once they are used up.
  std::deque<int> answers;
  int answer = 1;
  std::deque<std::string> fileDialogAnswers;
  std::string fileDialogAnswer;
  bool openSucceeds = true;
  // Answers to the next choices from a list (the index, -1 cancels), in
  // order; `choiceAnswer` once they are used up.
  std::deque<int> choiceAnswers;
  int choiceAnswer = -1;
  // Runs with the text of each message as it is shown (before its answer).
  std::function<void(const std::string&)> onMessage;

  std::vector<std::pair<std::string, unsigned>> messages;  // text and flags
  std::vector<std::pair<std::string, int>> fileErrors;     // path and errno
  std::vector<foundation::FileDialogRequest> fileDialogs;
  std::vector<std::pair<std::string, std::vector<std::string>>> choices;  // text and entries
  std::string clipboard;
  std::vector<std::string> opened;

 private:
  static void ExpectNothingHeld(const std::string& asked) {
    EXPECT_FALSE(foundation::TellingLater()) << "asked while records are held: " << asked;
  }

  foundation::IUserInterface* previous_;
};

}  // namespace taldor::test
