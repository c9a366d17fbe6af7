#pragma once
// The export book of the core tests with a user interface that also
// answers file dialogs from a list of paths and records their requests.

#include <deque>
#include <string>
#include <vector>

#include "foundation/user_interface.h"
#include "tests/evaluations/export_test_support.h"

namespace evaluations::test {

class FileAnsweringUi : public RecordingUi {
 public:
  bool ShowFileDialog(foundation::FileDialogRequest& request) override {
    requests.push_back(request);
    if (answers.empty() || answers.front().empty()) {
      if (!answers.empty()) answers.pop_front();
      return false;
    }
    request.path = answers.front();
    answers.pop_front();
    return true;
  }
  std::deque<std::string> answers;  // "" cancels
  std::vector<foundation::FileDialogRequest> requests;
};

}  // namespace evaluations::test
