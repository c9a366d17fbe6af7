/*
 * Answers what the bookings ask about bank accounts, bank transactions and rules, and moves
 * booking account numbers stored in bank accounts and rules to their replacements. One static
 * object is handed to the bookings, which reach the code through the interface it implements. It
 * keeps no state, so each call reads the open book again. A walk over records that runs to its end
 * is followed by a check that it was whole; if it was not, the optional results come back empty
 * and the yes/no answers take the cautious side.
 */
#include "banking/bank_transactions_for_bookings.h"

#include <optional>
#include <set>
#include <vector>

#include "banking/bank_account_ops.h"
#include "banking/banking_account.h"
#include "banking/banking_item.h"
#include "banking/rule.h"
#include "bookings/core/bank_transactions.h"
#include "data/account.h"
#include "data/account_cache.h"
#include "data/account_look.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/record_changes.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "foundation/markup_escape.h"
#include "foundation/text_lookup.h"

namespace banking {
namespace {

constexpr unsigned kTextReplacementRefused = 33186;
constexpr unsigned kTextAlsoBooksThere = 33189;

// Every stored bank account; none when they could not all be read (the
// user was told).
std::optional<std::vector<CBankingKonto>> ReadBankAccounts() {
  std::vector<CBankingKonto> accounts;
  CBankingKonto account;
  while (account.ReadNext()) accounts.push_back(account);
  // ReadNext ends the loop the same way at the last record and at a failed read, so only this
  // check tells a complete list from a partial one.
  if (!data::WalkWasWhole(account)) return std::nullopt;
  return accounts;
}

class BookBankTransactions : public bookings::IBankTransactions {
 public:
  // `purpose` is left untouched when the result is false. Id 0 is turned away before the store is
  // asked.
  bool LoadPurpose(int32_t itemId, std::string& purpose) override {
    CBankingItem item;
    if (itemId == 0 || !data::GetBookStore().LoadRecord(item, itemId)) return false;
    purpose = item.GetPurpose();
    return true;
  }

  // A book that cannot be read whole (the user is told) may hold unbooked
  // transactions: the answer is yes then, so that the user is asked.
  bool AnyUnbookedUntil(const foundation::CDate& date) override {
    // Transactions whose bank account is no longer in the book are skipped by means of this set,
    // so leftovers do not count as unbooked.
    std::set<int32_t> accounts;
    CBankingKonto account;
    while (account.ReadNext()) accounts.insert(account.GetRecordId());
    if (!data::WalkWasWhole(account)) return true;
    CBankingItem item;
    while (item.ReadNext()) {
      if (item.m_flags[kItemFlagBooked] != 0) continue;
      if (accounts.count(item.m_bankAccountId) == 0) continue;
      // The limit is inclusive: with `date` 31 March an unbooked item of 31 March counts and one
      // of 1 April does not. An item without a date never counts.
      if (!item.m_date.IsEmpty() && !(item.m_date > date)) {
        // The walk is left before its end here, so the item has to let go of the store itself.
        item.ReleaseStore();
        return true;
      }
    }
    return !data::WalkWasWhole(item);
  }

  // The numbers come back as stored, so the list can hold duplicates and the 0 of a field without
  // a booking account.
  std::optional<std::vector<int32_t>> AccountsUsedInBanking() override {
    std::vector<int32_t> numbers;
    CBankingKonto bankAccount;
    while (bankAccount.ReadNext()) numbers.push_back(bankAccount.m_bookingAccount);
    if (!data::WalkWasWhole(bankAccount)) return std::nullopt;
    CRegel rule;
    while (rule.ReadNext()) {
      numbers.push_back(rule.m_bookingAccount1);
      numbers.push_back(rule.m_bookingAccount2);
    }
    if (!data::WalkWasWhole(rule)) return std::nullopt;
    return numbers;
  }

  // Bank accounts go first, then rules, and both passes share `unchanged` and `written`. An empty
  // optional does not mean nothing was written: the bank accounts may already be changed when the
  // rules turn out unreadable. Otherwise the result lists the numbers still in use, possibly
  // repeated.
  std::optional<std::vector<int32_t>> MoveBankingOffNumbers(
      const std::vector<bookings::NumberMove>& moves, data::UnchangedRecords& unchanged,
      int& written) override {
    std::optional<std::vector<int32_t>> kept = MoveOffNumbers<CBankingKonto>(
        moves, [](CBankingKonto& a) { return std::vector<int32_t*>{&a.m_bookingAccount}; },
        [](const CBankingKonto& a) { return a.m_name; }, unchanged, written);
    if (!kept) return std::nullopt;
    const std::optional<std::vector<int32_t>> rules = MoveOffNumbers<CRegel>(
        moves,
        [](CRegel& r) {
          return std::vector<int32_t*>{&r.m_bookingAccount1, &r.m_bookingAccount2};
        },
        [](const CRegel& r) { return r.m_name; }, unchanged, written);
    if (!rules) return std::nullopt;
    kept->insert(kept->end(), rules->begin(), rules->end());
    return kept;
  }

  // Only checks, changes nothing. Every refusal is noted before the answer is given, so the user
  // sees them together; a failed read returns false without a note of its own here.
  bool BankAccountsMayTake(const std::vector<bookings::NumberMove>& moves,
                           data::AccountRefusals& refusals) override {
    const std::optional<std::vector<CBankingKonto>> bankAccounts = ReadBankAccounts();
    if (!bankAccounts) return false;
    bool fit = true;
    for (const bookings::NumberMove& move : moves) {
      // A move without a replacement puts no bank account anywhere new, so there is nothing to
      // check.
      if (move.from <= 0 || move.to <= 0) continue;
      for (const CBankingKonto& account : *bankAccounts) {
        if (account.m_bookingAccount != move.from) continue;
        const std::optional<unsigned> unfit = WhyNoBankAccountMayBookTo(move.to);
        if (!unfit) return false;
        std::string why;
        if (*unfit != 0) {
          why = foundation::ConstructTranslatedString(*unfit);
        } else {
          // Another bank account on the replacement, or one that another
          // account's delete moves there too.
          for (const CBankingKonto& other : *bankAccounts) {
            // Two bank accounts must not end up on one number. With moves 1200 to 1210 and 1220 to
            // 1210, the accounts on 1200 and 1220 each find the other as `coming`, and both are
            // refused. Leaving out moves with the same `from` keeps an account from colliding with
            // itself.
            const bool there = other.m_bookingAccount == move.to;
            bool coming = false;
            for (const bookings::NumberMove& m : moves) {
              coming = coming ||
                       (m.to == move.to && m.from != move.from && m.from == other.m_bookingAccount);
            }
            if (!there && !coming) continue;
            foundation::FormatTranslatedString(why, kTextAlsoBooksThere,
                                               foundation::EscapeMarkup(other.m_name));
            break;
          }
        }
        if (why.empty()) continue;
        std::string text;
        foundation::FormatTranslatedString(
            text, kTextReplacementRefused, foundation::EscapeMarkup(account.m_name),
            data::FormatAccountNumber(move.from), data::FormatAccountNumber(move.to), why);
        refusals.NoteText(text);
        fit = false;
      }
    }
    return fit;
  }

  // An empty list means no bank account books there, an empty optional that the accounts could not
  // be read. A number of 0 or less gives an empty list, although accounts without a booking
  // account hold 0.
  std::optional<std::vector<std::string>> BankAccountsOn(int32_t number) override {
    const std::optional<std::vector<CBankingKonto>> bankAccounts = ReadBankAccounts();
    if (!bankAccounts) return std::nullopt;
    std::vector<std::string> names;
    for (const CBankingKonto& account : *bankAccounts) {
      if (number > 0 && account.m_bookingAccount == number) names.push_back(account.m_name);
    }
    return names;
  }

 private:
  // Gives each account field (`fields`) of every record of type `Record`
  // that holds the `from` of one of `moves` its `to`. Each walk is whole:
  // part of the records rewritten would leave the others booking on an old
  // number. None is rewritten when they cannot all be read (the user is
  // told).
  template <typename Record, typename Fields, typename Name>
  static std::optional<std::vector<int32_t>> MoveOffNumbers(
      const std::vector<bookings::NumberMove>& moves, Fields fields, Name name,
      data::UnchangedRecords& unchanged, int& written) {
    // 0 is no booking account, never an account's number.
    auto moveOf = [&moves](int32_t number) -> const bookings::NumberMove* {
      if (number <= 0) return nullptr;
      for (const bookings::NumberMove& m : moves) {
        if (m.from == number) return &m;
      }
      return nullptr;
    };
    // Returns whether a field changed. A move with `to` 0 has no replacement and leaves the field
    // alone, so such a record does not count as one to rewrite.
    auto move = [&moveOf, &fields](Record& record) {
      bool moved = false;
      for (int32_t* field : fields(record)) {
        const bookings::NumberMove* m = moveOf(*field);
        if (m == nullptr || m->to == 0) continue;
        *field = m->to;
        moved = true;
      }
      return moved;
    };
    auto gather = [&move]() -> std::optional<std::vector<Record>> {
      std::vector<Record> found;
      Record record;
      while (record.ReadNext()) {
        // The move is tried on a copy, so that the list holds the records as they were read.
        Record copy = record;
        if (move(copy)) found.push_back(record);
      }
      if (!data::WalkWasWhole(record)) return std::nullopt;
      return found;
    };
    const std::optional<std::vector<Record>> left =
        data::ChangeUntilNoneLeft<Record>(gather, move, name, unchanged, written);
    if (!left) return std::nullopt;
    std::vector<int32_t> kept;
    // What could not be rewritten still uses the old numbers, so these are reported as kept.
    for (Record record : *left) {
      for (int32_t* field : fields(record)) {
        if (moveOf(*field) != nullptr) kept.push_back(*field);
      }
    }
    // Those on an account without a replacement keep its number.
    Record record;
    while (record.ReadNext()) {
      // A record is named once even if several fields are affected: a rule with 4400 and 4800,
      // both without a replacement, gives one reason but two kept numbers.
      bool named = false;
      for (int32_t* field : fields(record)) {
        const bookings::NumberMove* m = moveOf(*field);
        if (m == nullptr || m->to != 0) continue;
        if (!named) unchanged.NoteReason(name(record), bookings::kNoReplacementReason);
        named = true;
        kept.push_back(m->from);
      }
    }
    if (!data::WalkWasWhole(record)) return std::nullopt;
    return kept;
  }
};

}  // namespace

void InstallBankTransactionsForBookings() {
  // The bookings receive only the address, so the object must outlive this call.
  static BookBankTransactions transactions;
  bookings::SetBankTransactions(&transactions);
}

}  // namespace banking
