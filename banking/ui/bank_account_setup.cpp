#include "banking/ui/bank_account_setup.h"

#include <string>

#include "banking/bank_account_ops.h"
#include "banking/banking_account.h"
#include "banking/fints_access.h"
#include "banking/run_errors.h"
#include "banking/ui/banking_rows.h"
#include "banking/ui/banking_runs.h"
#include "banking/ui/csv_setup_dlg.h"
#include "banking/ui/fints_setup_dlg.h"
#include "banking/ui/import_dlg.h"
#include "banking/ui/service_setup_dlgs.h"
#include "data/record_store.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "platform/secure_memory.h"
#include "ui/framework/dialog_results.h"

namespace banking {
namespace {

constexpr unsigned kTextPaypalMissing = 29134;
constexpr unsigned kTextStripeMissing = 29253;
constexpr unsigned kTextTanProcedureNumber = 29246;
constexpr unsigned kStyleExclamation = foundation::kMbIconWarning;

// The account as the book holds it now: a set-up dialog says a secret is
// stored only where the book holds that very one. The booking-account
// dialog opens the set-up again before anything is stored, with what an
// earlier set-up of the same edit took; a new account holds nothing, and
// an account that cannot be read now counts as holding nothing too (its
// secrets are then shown as typed, never claimed as stored).
CBankingKonto HeldVersionOf(const CBankingKonto& account) {
  CBankingKonto held;
  if (account.GetRecordId() == 0 || !data::GetBookStore().LoadRecord(held, account.GetRecordId()))
    held = CBankingKonto();
  return held;
}

// Tells the set-up dialog of a PayPal or Stripe account whether API
// credentials are stored (the book holds them), whether they open here,
// and which of those it is given the book does not hold yet.
void MarkStoredCredentials(CAccountSetupDlgBase& dialog, const CBankingKonto& account,
                           const std::string& password, const std::string* signature) {
  const CBankingKonto held = HeldVersionOf(account);
  dialog.m_bSecretUnopened =
      !held.m_unopenedApiPassword.empty() || !held.m_unopenedApiSignature.empty();
  dialog.m_bSecretStored =
      dialog.m_bSecretUnopened || !held.m_apiPassword.empty() || !held.m_apiSignature.empty();
  if (account.m_apiPassword != held.m_apiPassword) dialog.MarkSecretNotHeld(password);
  if (signature != nullptr && account.m_apiSignature != held.m_apiSignature)
    dialog.MarkSecretNotHeld(*signature);
}

// The number at the start of a bank message ("9010,Text"); 0 without one.
int LeadingCode(const std::string& message) {
  int code = 0;
  for (char c : message) {
    if (c < '0' || c > '9') break;
    code = code * 10 + (c - '0');
    if (code > 999999) break;
  }
  return code;
}

}  // namespace

bool EditSetup(CBankingKonto& account, QWidget* parent) {
  switch (account.m_kind) {
    case kBankKindFinTs:
      return EditFinTsSetup(account, parent);
    case kBankKindPaypal:
      return EditPaypalSetup(account, parent);
    case kBankKindCsv:
      return EditCsvSetup(account, parent);
    case kBankKindMt940:
      return EditMt940Setup(account, parent);
    case kBankKindStripe:
      return EditStripeSetup(account, parent);
    default:
      return false;
  }
}

bool EditMt940Setup(CBankingKonto& account, QWidget* parent) {
  UniMT940EditDlg dialog(parent);
  dialog.m_strName = account.m_name;
  dialog.m_nSymbol = ShownBankSymbol(account);
  dialog.m_nCharacterSet = account.m_csv.m_characterSet;
  if (dialog.DoModal() != ui::kIdOk) return false;
  account.m_name = dialog.m_strName;
  account.m_symbol = dialog.m_nSymbol;
  account.m_csv.m_characterSet = dialog.m_nCharacterSet;
  return true;
}

bool EditCsvSetup(CBankingKonto& account, QWidget* parent) {
  CUniCsvEditDlg dialog(parent);
  dialog.m_strName = account.m_name;
  dialog.m_nSymbol = ShownBankSymbol(account);
  dialog.m_settings = account.m_csv;
  dialog.m_settings.m_format.Assign(account.m_csv.m_format);
  if (dialog.DoModal() != ui::kIdOk) return false;
  const std::string lastPath = account.m_csv.m_lastImportPath;
  account.m_name = dialog.m_strName;
  account.m_symbol = dialog.m_nSymbol;
  account.m_csv = dialog.m_settings;
  account.m_csv.m_lastImportPath =
      dialog.m_strLastImportPath.empty() ? lastPath : dialog.m_strLastImportPath;
  return true;
}

bool EditFinTsSetup(CBankingKonto& account, QWidget* parent) {
  onlinebanking::CFinTsAccess before;
  account.GetFinTsAccess(before);
  CUniHbciKontoDlg dialog(parent);
  dialog.m_strName = account.m_name;
  dialog.m_nSymbol = ShownBankSymbol(account);
  dialog.m_strBankCode = before.m_bankCode;
  dialog.m_strAccountNumber = before.m_accountNumber;
  dialog.m_strCustomerId = before.m_customerId;
  dialog.m_strUserId = before.m_userId;
  dialog.m_strPin = before.m_pin;
  // Stored is what the book holds; a PIN an earlier set-up of the same edit
  // took is shown as typed.
  onlinebanking::CFinTsAccess held;
  HeldVersionOf(account).GetFinTsAccess(held);
  dialog.m_bSecretStored = !held.m_pin.empty() || !held.m_unopenedPin.empty();
  dialog.m_bSecretUnopened = !held.m_unopenedPin.empty();
  dialog.m_bSecretForOtherAccess = held.m_unopenedPinForOtherAccess;
  if (before.m_pin != held.m_pin) dialog.MarkSecretNotHeld(dialog.m_strPin);
  dialog.m_strServer = before.m_serverAddress;
  dialog.m_strIban = before.m_iban;
  dialog.m_strBic = before.m_bic;
  dialog.m_nIbanState = before.m_sepaState;
  dialog.m_nHbciVersion = before.m_hbciVersion;
  dialog.m_date = before.m_statementsFrom;
  dialog.m_nTanProcedure = before.m_tanProcedure;
  dialog.m_strTanMedium = before.m_tanMedium;
  dialog.m_strCustomerSystemId = before.m_customerSystemId;
  dialog.m_strTanProcedureName = before.m_tanProcedureName;
  if (dialog.m_strTanProcedureName.empty()) {
    foundation::FormatTranslatedString(dialog.m_strTanProcedureName, kTextTanProcedureNumber,
                                       before.m_tanProcedure);
  }
  if (dialog.DoModal() != ui::kIdOk) return false;
  // Forgotten by the user, or dropped by the dialog because bank code or
  // server changed and no PIN was typed for them.
  if (dialog.m_bForgetSecret) {
    account.ForgetSecrets();
    account.GetFinTsAccess(before);
  }

  account.m_name = dialog.m_strName;
  account.m_symbol = dialog.m_nSymbol;
  account.m_fetchDate = dialog.m_date;
  onlinebanking::CFinTsAccess after;
  after.Assign(before);
  after.m_bankCode = dialog.m_strBankCode;
  after.m_accountNumber = dialog.m_strAccountNumber;
  after.m_customerId = dialog.m_strCustomerId;
  after.m_userId = dialog.m_strUserId;
  after.m_pin = dialog.m_strPin;
  after.m_serverAddress = dialog.m_strServer;
  after.m_iban = dialog.m_strIban;
  after.m_bic = dialog.m_strBic;
  after.m_sepaState = dialog.m_nIbanState;
  after.m_hbciVersion = dialog.m_nHbciVersion;
  after.m_statementsFrom = dialog.m_date;
  after.m_tanProcedure = dialog.m_nTanProcedure;
  after.m_tanProcedureName = dialog.m_strTanProcedureName;
  after.m_tanMedium = dialog.m_strTanMedium;
  after.m_customerSystemId = dialog.m_strCustomerSystemId;
  if (FinTsSetupNeedsResync(before, after)) MarkFinTsUnsynchronized(after);
  account.SetFinTsAccess(after);
  return true;
}

bool EditStripeSetup(CBankingKonto& account, QWidget* parent) {
  UniStripeDlg dialog(parent);
  dialog.m_nSymbol = ShownBankSymbol(account);
  dialog.m_strName = account.m_name;
  dialog.m_strSecretKey = account.m_apiPassword;
  dialog.m_date = account.m_fetchDate;
  MarkStoredCredentials(dialog, account, dialog.m_strSecretKey, nullptr);
  if (dialog.DoModal() != ui::kIdOk) return false;
  if (dialog.m_bForgetSecret) account.ForgetSecrets();
  account.m_symbol = dialog.m_nSymbol;
  account.m_name = dialog.m_strName;
  account.m_apiPassword = dialog.m_strSecretKey;
  account.m_fetchDate = dialog.m_date;
  return true;
}

bool EditPaypalSetup(CBankingKonto& account, QWidget* parent) {
  CUniPaypalDlg dialog(parent);
  dialog.m_nSymbol = ShownBankSymbol(account);
  dialog.m_strName = account.m_name;
  dialog.m_nSandbox = account.m_sandbox;
  dialog.m_strEmail = account.m_emailAddress;
  dialog.m_strApiUser = account.m_apiUserName;
  dialog.m_strApiPassword = account.m_apiPassword;
  dialog.m_strApiSignature = account.m_apiSignature;
  dialog.m_date = account.m_fetchDate;
  dialog.m_nFetchMethod = account.m_fetchByFile != 0 ? 1 : 0;
  dialog.m_nIgnoreFees = account.m_ignoreFees;
  MarkStoredCredentials(dialog, account, dialog.m_strApiPassword, &dialog.m_strApiSignature);
  if (dialog.DoModal() != ui::kIdOk) return false;
  if (dialog.m_bForgetSecret) account.ForgetSecrets();
  account.m_symbol = dialog.m_nSymbol;
  account.m_name = dialog.m_strName;
  account.m_sandbox = dialog.m_nSandbox;
  account.m_emailAddress = dialog.m_strEmail;
  account.m_apiUserName = dialog.m_strApiUser;
  account.m_apiPassword = dialog.m_strApiPassword;
  account.m_apiSignature = dialog.m_strApiSignature;
  account.m_fetchByFile = dialog.m_nFetchMethod == 1 ? 1 : 0;
  account.m_ignoreFees = dialog.m_nIgnoreFees != 0 ? 1 : 0;
  ApplyPaypalFetchDate(account, dialog.m_date);
  return true;
}

namespace {

// Tells the user how a run of `account` failed: a failure on the book's
// side (the transactions could not be stored, or the stored ones read) in a
// message of its own, which names the cause and offers nothing to send; the
// bank's or the service's failure in the banking error dialog, which offers
// its protocol.
void ShowRunError(QWidget* parent, const CBankingKonto& account, int errorCode,
                  const std::string& errorText) {
  if (onlinebanking::IsBookSideRunError(errorCode)) {
    foundation::UserInterface().ShowMessage(errorText, kStyleExclamation);
    return;
  }
  BankingRuns().ShowBankingError(parent, account.m_name, errorCode, errorText);
}

}  // namespace

bool EnsurePin(CBankingKonto& account, QWidget* parent) {
  if (HasPinAtHand(account)) return true;
  std::string pin;
  onlinebanking::CFinTsAccess access;
  account.GetFinTsAccess(access);
  const std::string host = onlinebanking::FinTsServerHost(access.m_serverAddress);
  const bool entered = BankingRuns().AskPin(parent, account.m_name, host, pin);
  if (entered) account.SetSessionPin(pin);
  platform::SecureClear(pin);
  return entered;
}

bool Synchronize(CBankingKonto& account, QWidget* parent) {
  if (account.m_kind != kBankKindFinTs) return true;
  if (!EnsurePin(account, parent)) return false;
  onlinebanking::CFinTsAccess access;
  if (!account.GetFinTsAccess(access)) return false;
  // A synchronisation that does not succeed leaves the stored access data
  // (and its customer system id) as they were.
  const std::vector<std::string> before(account.m_finTsAccess.begin(), account.m_finTsAccess.end());
  const int32_t pinNotSealedBefore = account.m_pinNotSealed;
  MarkFinTsUnsynchronized(access);
  access.m_balanceNotRequested = 0;
  account.SetFinTsAccess(access);
  int errorCode = 0;
  std::string errorText;
  const bool ended = BankingRuns().RunBanking(parent, account, true, errorCode, errorText);
  if (ended && errorCode < 1) return true;
  account.m_finTsAccess.assign(before.begin(), before.end());
  account.m_pinNotSealed = pinNotSealedBefore;
  if (ended) ShowRunError(parent, account, errorCode, errorText);
  return false;
}

bool ChooseNewTanProcedure(CBankingKonto& account, QWidget* parent) {
  if (account.m_kind != kBankKindFinTs) return true;
  if (!EnsurePin(account, parent)) return false;
  onlinebanking::CFinTsAccess access;
  if (!account.GetFinTsAccess(access)) return false;
  if (BankingRuns().ChooseNewTanProcedure(parent, access)) {
    account.SetFinTsAccess(access);
    return true;
  }
  if (!access.m_bankMessages.empty()) {
    const int code = LeadingCode(access.m_bankMessages.front());
    if (code > 8999) {
      std::string text;
      for (const std::string& message : access.m_bankMessages) {
        if (!text.empty()) text += "<br>";
        text += message;
      }
      BankingRuns().ShowBankingError(parent, account.m_name, code, text);
    }
  }
  return false;
}

bool RunFileImport(CBankingKonto& account, QWidget* parent, CBankingKonto* readLast) {
  // A set-up asked for before the import is stored with it, as a change
  // of the account as it was loaded: on a version another program saved
  // meanwhile, the set-up's number and its letting go of the confirmed
  // forms of another account stay.
  const CBankingKonto loaded = readLast ? *readLast : account;
  if (account.m_setupRequest != 0) {
    if (!EditSetup(account, parent)) return false;
    account.m_setupRequest = 0;
  }
  CUniCsvImportDlg dialog(account, parent, &loaded);
  const bool imported = dialog.DoModal() == ui::kIdOk;
  if (readLast) *readLast = dialog.ReadLast();
  return imported;
}

bool FetchTransactions(CBankingKonto& account, QWidget* parent, CBankingKonto* readLast) {
  const FetchRoute route = GetFetchRoute(account);
  if (route == kFetchFileImport) return RunFileImport(account, parent, readLast);
  if (route == kFetchNothing) return true;
  if (!EnsurePin(account, parent)) return false;
  if (route == kFetchMissingPaypal || route == kFetchMissingStripe) {
    foundation::UserInterface().ShowMessage(
        foundation::ConstructTranslatedString(route == kFetchMissingPaypal ? kTextPaypalMissing
                                                                           : kTextStripeMissing),
        kStyleExclamation);
    return false;
  }
  int errorCode = 0;
  std::string errorText;
  if (!BankingRuns().RunBanking(parent, account, false, errorCode, errorText)) return false;
  if (errorCode < 1) {
    account.SetSessionPin({});
    return true;
  }
  ShowRunError(parent, account, errorCode, errorText);
  return false;
}

}  // namespace banking
