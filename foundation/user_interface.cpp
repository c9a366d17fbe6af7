#include "foundation/user_interface.h"

#include <deque>
#include <utility>

#include "foundation/message_box_flags.h"

namespace foundation {
namespace {

// Before the Qt layer starts (and in tools without one) nothing is shown:
// a question gets the answer of its first button.
class SilentUserInterface final : public IUserInterface {
 public:
  int ShowMessage(const std::string&, unsigned flags) override {
    switch (flags & 0x0F) {
      case 3:  // Yes/No/Cancel
      case 4:  // Yes/No
        return 6;
      case 2:  // Abort/Retry/Ignore
        return 3;
      case 5:  // Retry/Cancel
        return 4;
      default:
        return 1;
    }
  }
  void ShowFileError(const std::string&, int) override {}
};

SilentUserInterface g_silent;
IUserInterface* g_current = &g_silent;

// What a TellLater keeps: a message (text and flags) or a file error (path
// and error number).
struct KeptTelling {
  bool fileError = false;
  std::string text;
  unsigned flagsOrError = 0;
};

thread_local int t_tellLaterDepth = 0;
thread_local std::deque<KeptTelling> t_kept;

// The interface UserInterface() gives while a TellLater lives: it keeps
// what only tells, and hands every question to the installed one (and
// everything, once no TellLater lives, to a caller that kept it).
class KeepingUserInterface final : public IUserInterface {
 public:
  int ShowMessage(const std::string& text, unsigned flags) override {
    // A box with the OK button alone asks nothing: its answer is OK.
    if (t_tellLaterDepth > 0 && (flags & 0x0F) == kMbOk) {
      t_kept.push_back({false, text, flags});
      return 1;
    }
    return g_current->ShowMessage(text, flags);
  }
  void ShowFileError(const std::string& path, int errorNumber) override {
    if (t_tellLaterDepth == 0) {
      g_current->ShowFileError(path, errorNumber);
      return;
    }
    t_kept.push_back({true, path, static_cast<unsigned>(errorNumber)});
  }
  bool ShowFileDialog(FileDialogRequest& request) override {
    return g_current->ShowFileDialog(request);
  }
  int ChooseFromList(const std::string& text, const std::vector<std::string>& entries) override {
    return g_current->ChooseFromList(text, entries);
  }
  bool CopyTextToClipboard(const std::string& text) override {
    return g_current->CopyTextToClipboard(text);
  }
  bool OpenWithDesktop(const std::string& pathOrUrl) override {
    return g_current->OpenWithDesktop(pathOrUrl);
  }
};

thread_local KeepingUserInterface t_keeping;

}  // namespace

IUserInterface& UserInterface() {
  if (t_tellLaterDepth > 0) return t_keeping;
  return *g_current;
}

TellLater::TellLater() { ++t_tellLaterDepth; }

TellLater::~TellLater() {
  if (--t_tellLaterDepth > 0) return;
  // Shown one by one: a message shown may begin another TellLater (and
  // end it), which shows what that one kept after it.
  while (t_tellLaterDepth == 0 && !t_kept.empty()) {
    KeptTelling next = std::move(t_kept.front());
    t_kept.pop_front();
    if (next.fileError) {
      g_current->ShowFileError(next.text, static_cast<int>(next.flagsOrError));
    } else {
      g_current->ShowMessage(next.text, next.flagsOrError);
    }
  }
}

bool TellingLater() { return t_tellLaterDepth > 0; }

void SetUserInterface(IUserInterface* ui) { g_current = ui ? ui : &g_silent; }

}  // namespace foundation
