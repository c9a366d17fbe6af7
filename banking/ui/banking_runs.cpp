/*
 * Decides which object the account operations use for the PIN prompt, online runs and banking
 * errors. BankingRuns() returns the object installed with SetBankingRuns, or a built-in one while
 * none is installed. The built-in object asks for the PIN itself, but answers a run or a choice of
 * TAN procedure with a notice and false.
 */
#include "banking/ui/banking_runs.h"

#include <QInputDialog>
#include <QLineEdit>

#include "banking/ui/banking_rows.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"

namespace banking {
namespace {

constexpr unsigned kTextFetchUnavailable = 29284;
constexpr unsigned kTextPinPrompt = 29957;
constexpr unsigned kTextPinServer = 29101;
constexpr unsigned kStyleInformation = foundation::kMbIconInformation;
constexpr unsigned kStyleError = foundation::kMbIconError;
constexpr size_t kMinPinLength = 5;

// Until the online-banking side is installed: a plain password prompt, and
// runs that say they are not available in this version.
class BuiltInRuns final : public IBankingRuns {
 public:
  bool AskPin(QWidget* parent, const std::string& accountName, const std::string& serverHost,
              std::string& pin) override {
    std::string prompt;
    foundation::FormatTranslatedString(prompt, kTextPinPrompt, accountName);
    if (!serverHost.empty()) {
      std::string server;
      foundation::FormatTranslatedString(server, kTextPinServer, serverHost);
      prompt += "<br>" + server;
    }
    for (;;) {
      bool ok = false;
      const QString typed = QInputDialog::getText(parent, QStringLiteral("PIN"),
                                                  QString::fromStdString(StripMarkup(prompt)),
                                                  QLineEdit::Password, QString(), &ok);
      if (!ok) return false;
      const std::string text = typed.toStdString();
      // The length counts UTF-16 units of the QString, not the bytes of `text`: "äöü" is 6 bytes
      // in UTF-8 but 3 here, so it is refused and the prompt opens again, empty. `pin` is written
      // on success alone; Cancel leaves the caller's string as it was.
      if (QString::fromStdString(text).size() >= static_cast<int>(kMinPinLength)) {
        pin = text;
        return true;
      }
    }
  }

  bool RunBanking(QWidget*, CBankingKonto&, bool, int& errorCode, std::string& errorText) override {
    // Both outputs are reset so that the caller finds code 0, no banking error, beside the false
    // result and not a value left from an earlier run.
    errorCode = 0;
    errorText.clear();
    ShowUnavailable();
    return false;
  }

  bool ChooseNewTanProcedure(QWidget*, onlinebanking::CFinTsAccess&) override {
    ShowUnavailable();
    return false;
  }

  void ShowBankingError(QWidget*, const std::string& accountName, int code,
                        const std::string& text) override {
    foundation::UserInterface().ShowMessage(
        "<h1><red>" + accountName + "</red></h1><br><br>" + std::to_string(code) + "<br>" + text,
        kStyleError);
  }

 private:
  static void ShowUnavailable() {
    foundation::UserInterface().ShowMessage(
        foundation::ConstructTranslatedString(kTextFetchUnavailable), kStyleInformation);
  }
};

BuiltInRuns& BuiltIn() {
  static BuiltInRuns runs;
  return runs;
}

// The pointer lives inside the function, so it is initialised by the first call and can be set
// even while other static objects are still being built.
IBankingRuns*& Slot() {
  static IBankingRuns* runs = nullptr;
  return runs;
}

}  // namespace

// The slot is read on each call. A reference kept across SetBankingRuns would still name the
// earlier object.
IBankingRuns& BankingRuns() { return Slot() ? *Slot() : BuiltIn(); }

void SetBankingRuns(IBankingRuns* runs) { Slot() = runs; }

}  // namespace banking
