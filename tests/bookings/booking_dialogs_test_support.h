#pragma once
// Shared set-up of the booking dialog tests: the small test book of the
// data tests with the Qt booking dialogs installed; messages are answered
// and recorded by the book test's user interface, dialogs by scripts.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "bookings/booking_dialogs_qt.h"
#include "data/account.h"
#include "tests/data/booking_ops_support.h"
#include "tests/support/scripted_answers.h"
#include "ui/controls/button_factory.h"
#include "ui/framework/look.h"
#include "ui/framework/new_dialog.h"
#include "ui/framework/skin_controls.h"

namespace bookings::test {

// The program's skinned push buttons for the dialogs built while it lives,
// as the program shows them; the plain stand-ins again afterwards.
struct SkinnedButtons {
  SkinnedButtons() { ui::InstallButtonControls(); }
  ~SkinnedButtons() { ui::SetSkinControlFactory(nullptr); }
  SkinnedButtons(const SkinnedButtons&) = delete;
  SkinnedButtons& operator=(const SkinnedButtons&) = delete;
};

class BookingDialogTest : public data::test::BookingBookTest {
 protected:
  void SetUp() override {
    BookingBookTest::SetUp();
    InstallBookingDialogs();
  }
  void TearDown() override {
    UninstallBookingDialogs();
    ui::ResetLookToDefaults();
    BookingBookTest::TearDown();
  }

  static void ExpectNoProblems(const ui::ScriptedAnswers& answers) {
    for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
  }

  // The stored account numbered `number`; an empty one when there is none.
  static data::CKonto LoadAccount(int32_t number) {
    data::CKonto account;
    while (account.ReadNext()) {
      if (account.m_number == number) {
        account.ReleaseStore();
        return account;
      }
    }
    return data::CKonto();
  }

  // Types `typed` into `field` of the dialog `templateId` that `run` opens
  // and reads the dialog's values: what `value` gives, or none when the
  // exchange refuses the text.
  template <typename Dialog>
  static std::optional<int> ReadTyped(unsigned templateId, int field, const std::string& typed,
                                      const std::function<void(Dialog&)>& run,
                                      const std::function<int(Dialog&)>& value) {
    std::optional<int> read;
    ui::ScriptedAnswers answers;
    answers.AnswerDialog(templateId, [&](ui::CNewDialog& dialog) {
      ui::ScriptedAnswers::TypeText(dialog, field, typed);
      if (dialog.UpdateData(true)) read = value(static_cast<Dialog&>(dialog));
      return ui::kIdCancel;
    });
    Dialog dialog;
    run(dialog);
    dialog.DoModal();
    ExpectNoProblems(answers);
    return read;
  }

  // A field of a dialog that reads typed text, by its caption.
  struct TypedField {
    const char* name;
    std::function<std::optional<int>(const std::string&)> read;
  };

  // The dialog id of the control that has the dialog's focus; 0 for none.
  static int FocusedId(const ui::CNewDialog& dialog);

  // True when a message containing `part` was shown.
  bool Shown(const std::string& part) const {
    for (const auto& message : ui_.messages) {
      if (message.first.find(part) != std::string::npos) return true;
    }
    return false;
  }
};

inline int BookingDialogTest::FocusedId(const ui::CNewDialog& dialog) {
  for (QWidget* w = dialog.focusWidget(); w; w = w->parentWidget()) {
    if (w->parentWidget() == &dialog) {
      for (int id : {1040, 1041, 1042, 1043, 1044, 1049, 1009, 1025}) {
        if (dialog.GetDlgItem(id) == w) return id;
      }
      return -1;
    }
  }
  return 0;
}

}  // namespace bookings::test
