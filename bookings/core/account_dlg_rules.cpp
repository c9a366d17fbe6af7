#include "bookings/core/account_dlg_rules.h"

#include "bookings/core/bank_transactions.h"

#include "bookings/core/accounts_page_ops.h"
#include "data/account.h"
#include "data/account_cache.h"
#include "data/booking.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/record_changes.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "platform/unicase.h"

namespace bookings {
namespace {

constexpr unsigned kTextNoNumber = 224;
constexpr unsigned kTextNumberTaken = 225;
constexpr unsigned kTextRenameGroup = 469;
constexpr unsigned kTextNumberInBookings = 143;
constexpr unsigned kTextEuRate = 435;
constexpr unsigned kTextNormalRate = 4496;
constexpr unsigned kTextReducedRate = 4497;

// Whether another account has `number`; none when the accounts could not
// all be read (the user was told why).
std::optional<bool> NumberTakenByOtherAccount(int32_t number, int32_t recordId) {
  data::CKonto account;
  while (account.ReadNext()) {
    if (account.m_number == number && account.GetRecordId() != recordId) {
      account.ReleaseStore();
      return true;
    }
  }
  if (!data::WalkWasWhole(account)) return std::nullopt;
  return false;
}

// Asks about the other accounts of the previous group and moves them along
// on Yes. False when the user cancelled, or when the accounts could not all
// be read (the user was told why: part of the group would be left behind).
bool RenameGroup(const data::AccountDialogValues& values, const AccountDialogStart& start) {
  const std::string& oldGroup = start.previousGroup;
  const std::string& newGroup = values.groupName;
  if (oldGroup.empty() || newGroup.empty() || platform::EqualsNoCase(oldGroup, newGroup)) {
    return true;
  }
  std::vector<int32_t> members;
  bool newGroupTaken = false;
  {
    data::CKonto account;
    while (account.ReadNext()) {
      if (account.GetRecordId() == start.recordId && start.recordId != 0) continue;
      if (platform::EqualsNoCase(account.m_groupName, oldGroup)) {
        members.push_back(account.GetRecordId());
      }
      if (platform::EqualsNoCase(account.m_groupName, newGroup)) newGroupTaken = true;
    }
    if (!data::WalkWasWhole(account)) return false;
  }
  if (newGroupTaken || members.empty()) return true;
  const int answer = AskText(kTextRenameGroup, kStyleYesNoCancel, oldGroup, newGroup);
  if (answer == kReplyCancel) return false;
  if (answer != kReplyYes) return true;
  data::CAccountCache& cache = data::GetAccountCache();
  // An account another program saved meanwhile moves in its newer version,
  // when it is still in the old group.
  auto move = [&](data::CKonto& account) {
    if (!platform::EqualsNoCase(account.m_groupName, oldGroup)) return false;
    account.m_groupName = newGroup;
    return true;
  };
  data::UnchangedRecords unchanged;
  for (int32_t id : members) {
    data::CKonto account;
    if (!data::GetBookStore().LoadRecord(account, id)) continue;
    const data::ChangeOutcome outcome = data::ChangeRecord(account, move);
    if (outcome != data::ChangeOutcome::kWritten) {
      unchanged.Check(outcome, [&] {
        return data::FormatAccountNumber(account.m_number) + " " + account.m_name;
      });
      continue;
    }
    const int index = cache.FindByRecordId(id);
    if (index >= 0) cache.GetAt(index).SetFromAccount(account);
  }
  return true;
}

}  // namespace

int AskText(unsigned textId, unsigned style) {
  return foundation::UserInterface().ShowMessage(foundation::ConstructTranslatedString(textId),
                                                 style);
}

int AskText(unsigned textId, unsigned style, const std::string& a, const std::string& b) {
  std::string text;
  foundation::FormatTranslatedString(text, textId, a, b);
  return foundation::UserInterface().ShowMessage(text, style);
}

int KindComboIndex(int32_t kind, int32_t isPrivate) {
  if (kind < 0 || kind > 2) return 0;
  return kind > 0 && isPrivate != 0 ? kind + 2 : kind;
}

void KindFromComboIndex(int index, int32_t& kind, int32_t& isPrivate) {
  if (index < 0 || index > 4) index = 0;
  kind = index > 2 ? index - 2 : index;
  isPrivate = index > 2 ? 1 : 0;
}

AccountDialogLayout ComputeAccountDialogLayout(int32_t kind, bool vatInUse, bool kindFixed,
                                               bool euCountryVat) {
  AccountDialogLayout layout;
  layout.openingBalance = kind == data::kKindFinance;
  layout.vatRate = vatInUse && kind != data::kKindFinance;
  layout.kindEnabled = !kindFixed;
  layout.euVat = vatInUse && kind == data::kKindIncome;
  layout.euVatTextEnabled = layout.euVat && euCountryVat;
  layout.vatRateEnabled = layout.vatRate && !(layout.euVat && euCountryVat);
  return layout;
}

bool IsVatInUse() { return data::GetOptionCache().GetInt(data::kOptUsesVat, 1) != 0; }

std::vector<std::string> CollectAccountGroups() {
  std::vector<std::string> groups;
  data::CAccountCache& cache = data::GetAccountCache();
  for (int i = 0; i < cache.GetCount(); ++i) {
    const std::string& group = cache.GetAt(i).groupName;
    if (group.empty()) continue;
    bool known = false;
    for (const std::string& g : groups) known = known || platform::EqualsNoCase(g, group);
    if (!known) groups.push_back(group);
  }
  return groups;
}

int ConfirmAccountDialog(data::AccountDialogValues& values, const AccountDialogStart& start,
                         bool vatInUse) {
  if (!vatInUse) {
    values.vatRate = 0;
    values.taxFreeEu = 0;
    values.euCountryVat = 0;
  }
  if (values.number <= 0) {
    AskText(kTextNoNumber, kStyleInfo);
    return kIdAccountNumber;
  }
  if (start.recordId == 0 || values.number != start.previousNumber) {
    // A number not known to be free is not given (the user was told why).
    const std::optional<bool> taken = NumberTakenByOtherAccount(values.number, start.recordId);
    if (!taken) return kIdAccountNumber;
    if (*taken) {
      AskText(kTextNumberTaken, kStyleInfo);
      return kIdAccountNumber;
    }
  }
  if (!RenameGroup(values, start)) return -1;
  if (start.recordId != 0 && start.previousNumber > 0 && values.number != start.previousNumber) {
    // Bookings not all read may hold the old number: the dialog stays.
    const std::optional<bool> used = IsAccountUsedInBookings(start.previousNumber);
    if (!used) return -1;
    if (*used) {
      const int answer = AskText(kTextNumberInBookings, kStyleYesNoCancel);
      if (answer == kReplyCancel) return -1;
      // A locked booking keeps its account: the number stays as it was.
      if (answer == kReplyYes &&
          RenumberAccountInBookings(start.previousNumber, values.number) < 0) {
        return -1;
      }
    }
    RenumberBankAccounts(start.previousNumber, values.number);
  }
  if (values.openingBalance != 0 &&
      (values.kind == data::kKindIncome || values.kind == data::kKindExpense)) {
    values.openingBalance = 0;
  }
  return 0;
}

std::optional<bool> IsAccountUsedInBookings(int32_t number) {
  data::CBuchung booking;
  while (booking.ReadNext()) {
    if (booking.m_financeAccount == number || booking.m_bookingAccount == number) {
      booking.ReleaseStore();
      return true;
    }
  }
  if (!data::WalkWasWhole(booking)) return std::nullopt;
  return false;
}

int RenumberAccountInBookings(int32_t oldNumber, int32_t newNumber) {
  return ReplaceAccountInBookings(oldNumber, newNumber);
}

int RenumberBankAccounts(int32_t oldNumber, int32_t newNumber) {
  return BankTransactions().RenumberBookingAccount(oldNumber, newNumber);
}

std::string EuRateText(int32_t choice) {
  std::string text = foundation::ConstructTranslatedString(kTextEuRate);
  const std::string rate =
      "<link>" +
      foundation::ConstructTranslatedString(choice == 1 ? kTextReducedRate : kTextNormalRate) +
      "</link>";
  const size_t pos = text.find("[UST-SATZ]");
  if (pos != std::string::npos) text.replace(pos, 10, rate);
  return text;
}

}  // namespace bookings
