/*
 * Chooses the job that fetches an account online and words the failures such jobs share when they
 * store. A table from account kind to factory decides which job is made; SetRunJobFactory changes
 * it, HasRunJob and MakeBankingRunJob read it. HoldAccountForStore turns the outcome of holding
 * the account into an error code and text, and the two setters of CBankingRunJob do the same for
 * failed writes and an unread book.
 */
#include "onlinebanking/run/banking_run_job.h"

#include <map>

#include "banking/banking_account.h"
#include "banking/transaction_merge.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "foundation/markup_escape.h"
#include "foundation/text_lookup.h"
#include "onlinebanking/run/paypal_run_job.h"
#include "onlinebanking/run/stripe_run_job.h"

namespace onlinebanking {
namespace {

// Handed out by reference, so a change by SetRunJobFactory lasts. The table is built on the first
// call, which lets a factory be installed at any time, even during static initialisation.
std::map<int, RunJobFactory>& Factories() {
  static std::map<int, RunJobFactory> factories = {
      {banking::kBankKindPaypal,
       [](const banking::CBankingKonto& account, bool) -> std::unique_ptr<CBankingRunJob> {
         // HasRunJob repeats this condition; the two must change together.
         if (account.m_fetchByFile != 0) return nullptr;
         return std::make_unique<CPaypalRunJob>(account);
       }},
      {banking::kBankKindStripe,
       [](const banking::CBankingKonto& account, bool) -> std::unique_ptr<CBankingRunJob> {
         return std::make_unique<CStripeRunJob>(account);
       }},
  };
  return factories;
}

}  // namespace

void CBankingRunJob::SetStoreFailed(bool held) {
  // Once another program held the book, that is what the user is told.
  if (!held && m_nErrorCode == kRunStoreFailed) return;
  m_nErrorCode = kRunStoreFailed;
  m_strErrorText =
      foundation::ConstructTranslatedString(held ? kTextRunStoreHeld : kTextRunStoreFailed);
}

void CBankingRunJob::SetBookNotRead(bool byLock) {
  m_nErrorCode = kRunBookNotRead;
  m_strErrorText = RunBookNotReadText(byLock);
}

bool HoldAccountForStore(data::RecordHolds& holds, const banking::CBankingKonto& account,
                         int& errorCode, std::string& errorText) {
  const banking::BankAccountHold hold = banking::HoldBankAccount(holds, account);
  // The caller's error code and text stay untouched on success.
  if (hold == banking::BankAccountHold::kHeld) return true;
  if (hold == banking::BankAccountHold::kUnread) {
    // As a walk cut short: nothing is decided from part of the book.
    errorCode = kRunBookNotRead;
    errorText =
        RunBookNotReadText(data::GetBookStore().LastError() == data::CVarBase::Error::kLockBusy);
    return false;
  }
  errorCode = kRunStoreFailed;
  if (hold == banking::BankAccountHold::kGone || hold == banking::BankAccountHold::kBusy) {
    // The name is escaped because the error text is markup, with "<br>" between its lines.
    foundation::FormatTranslatedString(
        errorText,
        hold == banking::BankAccountHold::kGone ? kTextRunAccountGone : kTextRunAccountHeld,
        foundation::EscapeMarkup(account.GetName()));
  } else {
    errorText = foundation::ConstructTranslatedString(kTextRunStoreFailed);
  }
  return false;
}

std::string RunBookNotReadText(bool byLock) {
  return foundation::ConstructTranslatedString(byLock ? data::kBookHeldWalkMessage
                                                      : data::kBookNotReadWalkMessage);
}

void SetRunJobFactory(int kind, RunJobFactory factory) {
  if (factory) {
    Factories()[kind] = std::move(factory);
  } else {
    Factories().erase(kind);
  }
}

bool HasRunJob(const banking::CBankingKonto& account) {
  return Factories().count(account.m_kind) != 0 &&
         !(account.m_kind == banking::kBankKindPaypal && account.m_fetchByFile != 0);
}

// Null has two sources, a kind without a factory and a factory that declines the account, so the
// result must be checked before use.
std::unique_ptr<CBankingRunJob> MakeBankingRunJob(const banking::CBankingKonto& account,
                                                  bool synchronizeOnly) {
  const auto it = Factories().find(account.m_kind);
  return it == Factories().end() ? nullptr : it->second(account, synchronizeOnly);
}

}  // namespace onlinebanking
