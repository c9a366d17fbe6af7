#include "bookings/core/accounts_page_ops.h"

#include <algorithm>
#include <optional>

#include "bookings/core/account_dlg_rules.h"
#include "bookings/core/bank_transactions.h"
#include "data/account.h"
#include "data/account_cache.h"
#include "data/account_look.h"
#include "data/book_file.h"
#include "data/booking.h"
#include "data/booking_lock.h"
#include "data/booking_text.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/record_changes.h"
#include "data/record_store.h"
#include "data/settings_hold.h"
#include "data/store_write_check.h"
#include "foundation/amounts.h"
#include "foundation/markup_escape.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"

namespace bookings {
namespace {

constexpr unsigned kTextAccountsKept = 33109;
constexpr unsigned kTextIsCashAccountNow = 33270;
constexpr unsigned kTextCashNotOnBankAccount = 33252;
constexpr unsigned kTextCashNeedsFinance = 33273;
constexpr unsigned kTextCashNotMovedAfterReplace = 33331;
constexpr unsigned kTextCashNotStored = 33332;
constexpr unsigned kTextCashNeedsFinanceReason = 33333;
constexpr unsigned kTextCashNotOnBankAccountReason = 33334;
constexpr unsigned kTextCashMovedMeanwhileReason = 33335;
constexpr unsigned kTextCashMoveAgain = 33336;
constexpr unsigned kTextBookHeldTryAgain = 33105;

// The account cache made of `accounts` (but those of `leftOut`), sorted by
// number.
void FillAccountCache(const std::vector<data::CKonto>& accounts,
                      const std::vector<int32_t>& leftOut = {}) {
  data::CAccountCache& cache = data::GetAccountCache();
  cache.RemoveAll();
  for (const data::CKonto& account : accounts) {
    if (std::find(leftOut.begin(), leftOut.end(), account.GetRecordId()) == leftOut.end())
      cache.AddAccount(account);
  }
  cache.SortByNumber();
}

// The bookings a change of account numbers reaches, as a whole walk read
// them, none of them locked: none when they could not all be read or one is
// locked (the user was told why).
template <class Change>
std::optional<std::vector<data::CBuchung>> GatherBookingChanges(Change& change) {
  std::vector<data::CBuchung> stored;
  std::vector<data::CBuchung> changed;
  data::CBuchung booking;
  while (booking.ReadNext()) {
    data::CBuchung copy = booking;
    if (!change(copy)) continue;
    stored.push_back(booking);
    changed.push_back(copy);
  }
  // Every booking or none: one the walk missed would keep the old number.
  if (!data::WalkWasWhole(booking)) return std::nullopt;
  // The lock holds the bookings as they are stored and as they would be.
  if (data::AnyLocked(stored) || data::AnyLocked(changed)) return std::nullopt;
  return stored;
}

// The change of MoveBookingsOffNumbers: a booking's finance account, and
// its booking account when the old number is above 0, take the new number.
auto MoveOf(const std::vector<NumberMove>& moves) {
  return [&moves](data::CBuchung& booking) {
    bool change = false;
    for (const NumberMove& m : moves) {
      if (booking.m_financeAccount == m.from) {
        booking.m_financeAccount = m.to;
        change = true;
        break;
      }
    }
    for (const NumberMove& m : moves) {
      if (m.from > 0 && booking.m_bookingAccount == m.from) {
        booking.m_bookingAccount = m.to;
        change = true;
        break;
      }
    }
    return change;
  };
}

std::string AccountName(const data::CKonto& account) {
  return data::FormatAccountNumber(account.m_number) + " " + account.m_name;
}

// The record id of the stored account numbered `number`, 0 when none is.
int32_t AccountIdOf(const std::vector<data::CKonto>& accounts, int32_t number) {
  for (const data::CKonto& account : accounts) {
    if (account.m_number == number) return account.GetRecordId();
  }
  return 0;
}

// Notes account `number` of the chart, which the book no longer holds under
// that number, as gone (and where it is now).
void NoteGoneFromChart(int32_t number, data::AccountRefusals& refusals) {
  const data::CAccountCacheEntry known = data::GetAccountCache().GetByNumber(number);
  refusals.Note(data::AccountState::kGone,
                data::FormatAccountNumber(number) + (known.name.empty() ? "" : " " + known.name),
                data::NumberNowOf(known));
}

// Why `settings` could not be held (a paragraph): another program holds
// the book past the wait (try again in a moment), or the settings could
// not be read or written (a file error the store told itself as well).
std::string SettingsNotHeldReason(const data::SettingsHold& settings) {
  data::CVarBase& store = data::GetBookStore();
  if (settings.HeldElsewhere() != 0 || store.LastError() == data::CVarBase::Error::kLockBusy) {
    store.NoteBusyWaitTold();
    return foundation::ConstructTranslatedString(kTextBookHeldTryAgain);
  }
  return foundation::ConstructTranslatedString(kTextCashNotStored);
}

}  // namespace

std::optional<std::vector<data::CBuchung>> MoveBookingsOffNumbers(
    const std::vector<NumberMove>& moves, data::UnchangedRecords& unchanged, int& written) {
  auto move = MoveOf(moves);
  return data::ChangeUntilNoneLeft<data::CBuchung>([&move] { return GatherBookingChanges(move); },
                                                   move, data::DescribeBooking, unchanged, written);
}

bool CanMoveBookingsOffNumbers(const std::vector<NumberMove>& moves) {
  auto move = MoveOf(moves);
  return GatherBookingChanges(move).has_value();
}

bool HoldAccounts(data::RecordHolds& holds, std::vector<HeldAccount> accounts,
                  data::AccountRefusals& refusals) {
  // One order for every program, so that two never wait for each other's.
  std::sort(accounts.begin(), accounts.end(),
            [](const HeldAccount& a, const HeldAccount& b) { return a.recordId < b.recordId; });
  for (const HeldAccount& held : accounts) {
    if (!data::HoldKnownAccount(holds, data::KnownAccount(held.recordId, held.number), refusals)) {
      return false;
    }
  }
  return true;
}

bool AccountsStillAsShown(std::vector<HeldAccount> shown) {
  data::CVarBase& store = data::GetBookStore();
  // Declared before the holds: told once they are let go.
  data::AccountRefusals refusals;
  data::RecordHolds holds(store);
  std::sort(shown.begin(), shown.end(),
            [](const HeldAccount& a, const HeldAccount& b) { return a.recordId < b.recordId; });
  bool all = true;
  for (const HeldAccount& account : shown) {
    if (data::HoldKnownAccount(holds, data::KnownAccount(account.recordId, account.number),
                               refusals)) {
      continue;
    }
    all = false;
    // Every account gone from its number is named; a hold or a read that
    // failed ends the look (the rest would wait or fail alike).
    if (store.LastError() != data::CVarBase::Error::kNone) break;
  }
  return all;
}

std::vector<AccountColumn> AccountListColumns(bool withVat) {
  std::vector<AccountColumn> columns = {
      {4096, 0, true, 10}, {4097, 0, false, 30}, {4099, 0, false, 25}, {4100, 1, true, 17}};
  if (withVat) columns.insert(columns.begin() + 2, AccountColumn{4098, 2, true, 17});
  return columns;
}

std::vector<std::string> AccountRowCells(const data::CKonto& account, bool withVat) {
  std::vector<std::string> cells;
  cells.push_back(data::FormatAccountNumber(account.m_number));
  cells.push_back(account.m_name);
  if (withVat) {
    std::string vat;
    if (account.m_vatRate > 0) {
      vat = foundation::FormatAmount(account.m_vatRate, "%");
      if (account.m_taxFreeEu != 0) vat = "<gray>" + vat;
    }
    cells.push_back(vat);
  }
  const int32_t kind = account.m_kind >= 0 && account.m_kind <= 2 ? account.m_kind : 0;
  cells.push_back(foundation::ConstructTranslatedString(4112 + static_cast<unsigned>(kind)));
  cells.push_back(account.m_kind == data::kKindFinance
                      ? foundation::FormatAmountGroupedRedIfNegative(
                            account.m_openingBalance, foundation::GetGlobalCurrency())
                      : std::string());
  return cells;
}

bool MarkAccountsUsedInBookings(std::vector<AccountToDelete>& accounts) {
  data::CBuchung booking;
  while (booking.ReadNext()) {
    for (AccountToDelete& a : accounts) {
      if (booking.m_financeAccount == a.number || booking.m_bookingAccount == a.number) {
        a.used = true;
      }
    }
  }
  if (!data::WalkWasWhole(booking)) return false;
  // A bank account's booking account, and a recognition rule's, is a use
  // too: deleted unasked, they would book on a number no account has.
  const std::optional<std::vector<int32_t>> banked = BankTransactions().AccountsUsedInBanking();
  if (!banked) return false;
  for (AccountToDelete& a : accounts) {
    // 0 is a bank account or rule without a booking account.
    if (a.number > 0 && std::find(banked->begin(), banked->end(), a.number) != banked->end()) {
      a.used = true;
    }
  }
  return true;
}

std::vector<int32_t> DeleteAccounts(const std::vector<AccountToDelete>& chosen) {
  // The accounts the cache keeps afterwards, read before anything changes.
  const std::optional<std::vector<data::CKonto>> stored = data::ReadStoredAccounts();
  if (!stored) return {};
  data::CVarBase& store = data::GetBookStore();
  std::vector<int32_t> deleted;
  int written = 0;
  {
    // Told when the delete ends: what stopped it before anything was
    // written, or what it left as it was.
    data::UnchangedRecords cashKept(true);
    data::AccountRefusals refusals;
    data::UnchangedRecords unchanged;
    // The cash account and the lock as the book holds them, held (before
    // the accounts) while the delete runs: another program's move of the
    // cash account onto an account to delete or a replacement waits.
    data::SettingsHold settings(data::SettingsHold::kToDecide);
    if (!settings.Held()) return {};
    const int32_t cash = data::GetOptionCache().GetInt(data::kOptCashAccount, 0);
    // The cash account is never deleted, also not one another program made
    // the cash account since the user chose it: it is left out before
    // anything moves, so its bookings keep it, and named.
    std::vector<AccountToDelete> accounts;
    for (const AccountToDelete& a : chosen) {
      if (cash <= 0 || a.number != cash) {
        accounts.push_back(a);
        continue;
      }
      const data::CAccountCacheEntry known = data::GetAccountCache().GetByNumber(a.number);
      cashKept.NoteReason(
          data::FormatAccountNumber(a.number) + (known.name.empty() ? "" : " " + known.name),
          kTextIsCashAccountNow);
    }
    if (accounts.empty()) return {};
    // The accounts to delete and those that take their bookings stay as
    // they are while the bookings move: another program's change of one
    // of them waits, and is refused past the wait.
    data::RecordHolds holds(store);
    std::vector<HeldAccount> held;
    std::vector<NumberMove> moves;
    // The bank accounts and rules of every account that goes: those
    // without a replacement keep the number, and so the account.
    std::vector<NumberMove> bankMoves;
    for (const AccountToDelete& a : accounts) {
      held.push_back({a.recordId, a.number});
      if (a.number != cash) bankMoves.push_back({a.number, a.replacement});
      if (a.replacement == 0) continue;
      const int32_t target = AccountIdOf(*stored, a.replacement);
      if (target == 0) {
        // Gone meanwhile: the bookings would be left on a number no
        // account has.
        NoteGoneFromChart(a.replacement, refusals);
        return {};
      }
      held.push_back({target, a.replacement});
      moves.push_back({a.number, a.replacement});
    }
    if (!HoldAccounts(holds, held, refusals)) return {};
    // A bank account takes a replacement only when it may book to it;
    // looked at under the holds, so another program's choice since the
    // question counts too, and before anything is written.
    if (!BankTransactions().BankAccountsMayTake(bankMoves, refusals)) return {};

    // The bookings, bank accounts and rules first, walking again until
    // none is left on an account to delete: one that another program
    // stores there meanwhile moves too. An account whose bookings, bank
    // accounts or rules did not all get the replacement stays, so that none
    // of them is left on the number of an account that is gone, and the
    // delete can be repeated.
    std::optional<std::vector<data::CBuchung>> left =
        moves.empty() ? std::vector<data::CBuchung>()
                      : MoveBookingsOffNumbers(moves, unchanged, written);
    std::optional<std::vector<int32_t>> banked;
    if (left) banked = BankTransactions().MoveBankingOffNumbers(bankMoves, unchanged, written);
    // What moved is on the disk before an account goes.
    if (!left || !banked || !store.Sync()) {
      if (written > 0) data::SetBookChanged();
      return {};
    }
    auto keeps = [](const std::vector<data::CBuchung>& bookings,
                    const std::vector<int32_t>& bankNumbers, int32_t number) {
      return std::find(bankNumbers.begin(), bankNumbers.end(), number) != bankNumbers.end() ||
             std::any_of(bookings.begin(), bookings.end(), [number](const data::CBuchung& b) {
               return b.m_financeAccount == number || b.m_bookingAccount == number;
             });
    };
    std::string keptNames;
    auto keep = [&keptNames](int32_t number) {
      keptNames += (keptNames.empty() ? "" : ", ") + data::FormatAccountNumber(number);
    };
    std::vector<data::CKonto> gone;
    for (const AccountToDelete& a : accounts) {
      data::CKonto account;
      if (!store.LoadRecord(account, a.recordId)) continue;
      if (cash > 0 && account.m_number == cash) continue;
      if (keeps(*left, *banked, a.number)) {
        keep(a.number);
        continue;
      }
      const data::CKonto seen = account;
      account.SetInUse(false);
      if (!store.UpdateRecord(account)) {
        unchanged.Note(data::ChangeOutcome::kFailed, AccountName(seen));
        continue;
      }
      deleted.push_back(a.recordId);
      gone.push_back(seen);
    }
    // A last look after the deletes, for a booking, bank account or rule
    // another program stored on one of the numbers in the meantime: it
    // moves too, or its account comes back.
    std::vector<NumberMove> after;
    std::vector<NumberMove> bankAfter;
    for (const data::CKonto& account : gone) {
      for (const NumberMove& m : moves) {
        if (m.from == account.m_number) after.push_back(m);
      }
      for (const NumberMove& m : bankMoves) {
        if (m.from == account.m_number) bankAfter.push_back(m);
      }
    }
    if (!bankAfter.empty()) {
      left = after.empty() ? std::vector<data::CBuchung>()
                           : MoveBookingsOffNumbers(after, unchanged, written);
      banked = BankTransactions().MoveBankingOffNumbers(bankAfter, unchanged, written);
      for (data::CKonto& account : gone) {
        const bool needed = !left || !banked || keeps(*left, *banked, account.m_number);
        if (!needed) continue;
        account.SetInUse(true);
        if (!data::CheckStoreWrite(store.InsertRecord(account, false))) continue;
        keep(account.m_number);
        std::erase(deleted, account.GetRecordId());
      }
    }
    if (!keptNames.empty()) {
      std::string consequence;
      foundation::FormatTranslatedString(consequence, kTextAccountsKept, keptNames);
      unchanged.AddConsequence(consequence);
    }
  }
  if (!deleted.empty() || written > 0) data::SetBookChanged();
  FillAccountCache(*stored, deleted);
  return deleted;
}

int ReplaceAccountInBookings(int32_t oldNumber, int32_t newNumber) {
  const std::optional<std::vector<data::CKonto>> stored = data::ReadStoredAccounts();
  if (!stored) return -1;
  data::AccountRefusals refusals;
  data::UnchangedRecords unchanged;
  // The lock as the book holds it, held while the bookings move.
  data::SettingsHold settings(data::SettingsHold::kToDecide);
  if (!settings.Held()) return -1;
  // The account that takes the bookings stays while they move.
  data::RecordHolds holds(data::GetBookStore());
  const int32_t target = AccountIdOf(*stored, newNumber);
  if (target == 0) {
    NoteGoneFromChart(newNumber, refusals);
    return -1;
  }
  if (!HoldAccounts(holds, {{target, newNumber}}, refusals)) return -1;
  int written = 0;
  const std::optional<std::vector<data::CBuchung>> left =
      MoveBookingsOffNumbers({{oldNumber, newNumber}}, unchanged, written);
  if (written > 0) data::SetBookChanged();
  // Bookings left on the old number (they were named): the replacement is
  // not done, and repeating it changes the rest.
  return !left || !left->empty() ? -1 : written;
}

namespace {

// CashAccountMayMoveTo, where `refusals` holds why not: a gone account, and
// with `bookingsMoved` (the bookings already lie on `number`) every other
// reason as a paragraph of its own for the caller's message, which says what
// was done; without, the reason is shown here as a message of its own.
bool CashAccountMayMoveTo(int32_t number, data::AccountRefusals& refusals, bool bookingsMoved) {
  const std::optional<std::vector<data::CKonto>> stored = data::ReadStoredAccounts();
  if (!stored || !data::SettingsAsTheBookHoldsThem()) {
    // The store told its failure; after the move the message says what
    // stayed undone.
    if (bookingsMoved) refusals.NoteText(foundation::ConstructTranslatedString(kTextCashNotStored));
    return false;
  }
  const std::string cash =
      data::FormatAccountNumber(data::GetOptionCache().GetInt(data::kOptCashAccount, 0));
  const auto account =
      std::find_if(stored->begin(), stored->end(),
                   [number](const data::CKonto& a) { return a.m_number == number; });
  if (account == stored->end()) {
    NoteGoneFromChart(number, refusals);
    return false;
  }
  std::string text;
  if (account->m_kind != data::kKindFinance) {
    const std::string name = foundation::EscapeMarkup(AccountName(*account));
    if (bookingsMoved) {
      foundation::FormatTranslatedString(text, kTextCashNeedsFinanceReason, name);
      refusals.NoteText(text);
    } else {
      foundation::FormatTranslatedString(text, kTextCashNeedsFinance, name, cash);
      foundation::UserInterface().ShowMessage(text, foundation::kMbIconInformation);
    }
    return false;
  }
  const std::optional<std::vector<std::string>> banks = BankTransactions().BankAccountsOn(number);
  if (!banks) {
    if (bookingsMoved) refusals.NoteText(foundation::ConstructTranslatedString(kTextCashNotStored));
    return false;
  }
  if (banks->empty()) return true;
  const std::string bank = foundation::EscapeMarkup(banks->front());
  if (bookingsMoved) {
    foundation::FormatTranslatedString(text, kTextCashNotOnBankAccountReason, bank,
                                       data::FormatAccountNumber(number));
    refusals.NoteText(text);
  } else {
    foundation::FormatTranslatedString(text, kTextCashNotOnBankAccount, bank,
                                       data::FormatAccountNumber(number), cash);
    foundation::UserInterface().ShowMessage(text, foundation::kMbIconInformation);
  }
  return false;
}

// Tells that `oldNumber` was replaced by `newNumber` in the bookings and
// only the cash account was not changed, with why (the reasons `refusals`
// holds, taken from it). While the cash account is still `oldNumber`
// (`stillOld`), names the way that moves it: `oldNumber` replaced once
// more, which asks again.
void TellCashNotMoved(data::AccountRefusals& refusals, int32_t oldNumber, int32_t newNumber,
                      bool stillOld) {
  std::string text;
  foundation::FormatTranslatedString(text, kTextCashNotMovedAfterReplace, refusals.TakeReasons(),
                                     data::FormatAccountNumber(oldNumber),
                                     data::FormatAccountNumber(newNumber));
  if (stillOld) {
    std::string again;
    foundation::FormatTranslatedString(again, kTextCashMoveAgain,
                                       data::FormatAccountNumber(oldNumber));
    text += "<br><br>" + again;
  }
  foundation::UserInterface().ShowMessage(text, foundation::kMbIconWarning);
}

}  // namespace

bool CashAccountMayMoveTo(int32_t number) {
  data::AccountRefusals refusals;
  return CashAccountMayMoveTo(number, refusals, false);
}

void OfferCashAccountMove(int32_t oldNumber, int32_t newNumber) {
  constexpr unsigned kTextChangeCashAccount = 406;
  if (!data::SettingsAsTheBookHoldsThem()) return;
  if (data::GetOptionCache().GetInt(data::kOptCashAccount, 0) != oldNumber) return;
  // Whatever stops the move, before the question or after it, the bookings
  // already lie on the new account: each reason is noted here and told in
  // one message that says so (never "nothing was changed"), once every
  // hold is let go.
  data::AccountRefusals refusals;
  // An account another program deleted or renumbered while the replacement
  // ran or its message was open; an income or expense account, or one a
  // bank account books to, is told on its own (the cash account stays).
  if (!CashAccountMayMoveTo(newNumber, refusals, false)) {
    if (refusals.Any()) TellCashNotMoved(refusals, oldNumber, newNumber, true);
    return;
  }
  if (AskText(kTextChangeCashAccount, kStyleYesNo) != kReplyYes) return;
  // Looked at again after the question, as the book holds the cash
  // account, the account and its bank accounts now, and held while the
  // setting is written: another program may have moved the cash account,
  // deleted the account or put a bank account on it while the user read.
  // The way to move it is named only while the cash account is still the
  // old one (not after another program moved it).
  bool stillOld = true;
  {
    data::SettingsHold settings(data::SettingsHold::kToChange, {}, false);
    data::COptionCache& options = data::GetOptionCache();
    const int32_t cash = settings.Held() ? options.GetInt(data::kOptCashAccount, 0) : 0;
    if (!settings.Held()) {
      refusals.NoteText(SettingsNotHeldReason(settings));
    } else if (cash != oldNumber) {
      stillOld = false;
      std::string moved;
      foundation::FormatTranslatedString(moved, kTextCashMovedMeanwhileReason,
                                         data::FormatAccountNumber(cash));
      refusals.NoteText(moved);
    } else {
      data::RecordHolds holds(data::GetBookStore());
      const int32_t id = data::GetAccountCache().GetByNumber(newNumber).recordId;
      if (id == 0) {
        NoteGoneFromChart(newNumber, refusals);
      } else if (HoldAccounts(holds, {{id, newNumber}}, refusals) &&
                 CashAccountMayMoveTo(newNumber, refusals, true) &&
                 !options.RememberString(data::kOptCashAccount, std::to_string(newNumber))) {
        // Written quietly: a failure is told below, with the bookings
        // that moved. The program's copy took the new number all the same:
        // it takes the cash account back as the book holds it.
        refusals.NoteText(SettingsNotHeldReason(settings));
        static_cast<void>(options.Reload(false));
      }
    }
  }
  if (refusals.Any()) TellCashNotMoved(refusals, oldNumber, newNumber, stillOld);
}

bool CashAccountLockedForReplace(int32_t a, int32_t b) {
  // The daily cash lock is on only while its start is a date ("0" is off).
  if (data::GetSettingYmdDate(data::kOptCashLockStart).IsEmpty()) return false;
  const int32_t cash = data::GetOptionCache().GetInt(data::kOptCashAccount, 0);
  return cash == a || cash == b;
}

}  // namespace bookings
