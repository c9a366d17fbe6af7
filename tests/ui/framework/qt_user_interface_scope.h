#pragma once
// The program's Qt user interface (message boxes, the period's dialogs, the
// receipt program's dialog, the link menus and the end of a user action)
// for the span of one test; the test after it starts without.

#include "foundation/period.h"
#include "foundation/program_settings.h"
#include "foundation/user_interface.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/qt_user_interface.h"

namespace ui::test {

class QtUserInterfaceScope {
 public:
  QtUserInterfaceScope() { InstallQtUserInterface(); }
  ~QtUserInterfaceScope() {
    foundation::SetUserInterface(nullptr);
    foundation::SetPeriodUi(nullptr);
    foundation::SetReceiptProgramDialog(nullptr);
    SetLinkMenuHandler(nullptr);
  }
  QtUserInterfaceScope(const QtUserInterfaceScope&) = delete;
  QtUserInterfaceScope& operator=(const QtUserInterfaceScope&) = delete;
};

}  // namespace ui::test
