#pragma once
// Helpers of the application tests: a user interface that records messages
// and answers OK, and a pump for posted commands and deferred deletions.

#include <QApplication>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/user_interface.h"

namespace app::test {

class RecordingUi : public foundation::IUserInterface {
 public:
  RecordingUi() { foundation::SetUserInterface(this); }
  ~RecordingUi() override { foundation::SetUserInterface(nullptr); }
  int ShowMessage(const std::string& text, unsigned) override {
    messages.push_back(text);
    return 1;
  }
  void ShowFileError(const std::string& path, int) override { fileErrors.push_back(path); }
  bool ShowFileDialog(foundation::FileDialogRequest& request) override {
    fileDialogs.push_back(request.filter);
    if (fileDialogAnswer.empty()) return false;
    request.path = fileDialogAnswer;
    return true;
  }
  std::vector<std::string> messages;
  std::vector<std::string> fileDialogs;
  std::string fileDialogAnswer;
  std::vector<std::string> fileErrors;
};

// Runs posted commands and the deletion of replaced pages.
inline void Pump() {
  for (int i = 0; i < 3; ++i) {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

inline bool Exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

}  // namespace app::test
