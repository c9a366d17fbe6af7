#include "foundation/user_interface.h"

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

}  // namespace

IUserInterface& UserInterface() { return *g_current; }

void SetUserInterface(IUserInterface* ui) { g_current = ui ? ui : &g_silent; }

}  // namespace foundation
