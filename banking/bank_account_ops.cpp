#include "banking/bank_account_ops.h"

namespace banking {

FetchRoute GetFetchRoute(const CBankingKonto& account) {
  if (account.m_kind == kBankKindCsv || account.m_kind == kBankKindMt940 ||
      (account.m_kind == kBankKindPaypal && account.m_fetchByFile != 0)) {
    return kFetchFileImport;
  }
  if (account.m_kind == kBankKindFinTs) {
    onlinebanking::CFinTsAccess access;
    account.GetFinTsAccess(access);
    if (access.m_userId.empty() || access.m_serverAddress.empty()) return kFetchNothing;
  }
  if (account.m_kind == kBankKindPaypal &&
      (account.m_apiUserName.empty() || account.m_apiPassword.empty() ||
       account.m_apiSignature.empty())) {
    return kFetchMissingPaypal;
  }
  if (account.m_kind == kBankKindStripe && account.m_apiPassword.empty()) {
    return kFetchMissingStripe;
  }
  return kFetchRun;
}

bool IsFinTsSynchronized(const CBankingKonto& account) {
  if (account.m_kind != kBankKindFinTs) return true;
  onlinebanking::CFinTsAccess access;
  if (!account.GetFinTsAccess(access)) return false;
  return !access.m_customerSystemId.empty() && access.m_customerSystemId != "0";
}

bool HasPinAtHand(const CBankingKonto& account) {
  if (account.m_kind != kBankKindFinTs) return true;
  onlinebanking::CFinTsAccess access;
  account.GetFinTsAccess(access);
  return access.m_pin.size() > 4 || access.m_runPin.size() > 4 || account.m_sessionPin.size() > 4;
}

bool FinTsSetupNeedsResync(const onlinebanking::CFinTsAccess& before,
                           const onlinebanking::CFinTsAccess& after) {
  return before.m_bankCode != after.m_bankCode || before.m_accountNumber != after.m_accountNumber ||
         before.m_customerId != after.m_customerId ||
         before.m_serverAddress != after.m_serverAddress ||
         before.m_hbciVersion != after.m_hbciVersion;
}

void MarkFinTsUnsynchronized(onlinebanking::CFinTsAccess& access) {
  access.m_tanProcedure = 999;
  access.m_customerSystemId.clear();
}

void ApplyPaypalFetchDate(CBankingKonto& account, const foundation::CDate& date) {
  if (!account.m_fetchDate.IsEmpty() && date == account.m_fetchDate) return;
  account.m_fetchDate = date;
  if (account.m_fetchDate.IsEmpty()) account.m_fetchDate.SetToday();
  account.m_fetchTime = foundation::CTimeOfDay();
  account.m_fetchTime.Set(0, 0);
}

std::string GetDetailText(const CBankingKonto& account) {
  switch (account.m_kind) {
    case kBankKindFinTs:
      return account.m_finTsAccess.GetCount() >= 18 ? account.m_finTsAccess.GetAt(1)
                                                    : std::string();
    case kBankKindPaypal:
      return account.m_emailAddress;
    case kBankKindStripe:
      return "Stripe";
    case kBankKindCsv:
      // The account's own number as its files name it; the name of the
      // profile's sample copy is no account number.
      return account.m_csv.m_accountNumber;
    case kBankKindMt940:
      return account.m_csv.m_sampleCopyName;
    default:
      return {};
  }
}

}  // namespace banking
