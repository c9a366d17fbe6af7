#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "banking/banking_account.h"
#include "banking/rule.h"
#include "bookings/core/account_choice_rules.h"
#include "bookings/core/account_dlg_rules.h"
#include "bookings/core/accounts_page_ops.h"
#include "bookings/core/document_tools.h"
#include "bookings/core/eu_vat_import.h"
#include "data/account_cache.h"
#include "data/block_layout.h"
#include "data/book_file.h"
#include "data/booking_numbers.h"
#include "data/booking_text.h"
#include "data/record_changes.h"
#include "data/settings_hold.h"
#include "data/store_write_check.h"
#include "foundation/text_lookup.h"
#include "tests/bookings/core/other_program.h"
#include "tests/data/booking_ops_support.h"
#include "tests/support/delayed_save.h"
#include "tests/support/foreign_lock.h"
#include "tests/support/held_book.h"
#include "tests/support/settings_of_another_program.h"

namespace bookings {
namespace {

using data::test::kBank;
using data::test::kCash;
using data::test::kOffice;
using data::test::kRevenue;
using test::OtherProgram;

TEST(AccountKindCombo, EntriesAndKinds) {
  const struct {
    int32_t kind, isPrivate;
    int index;
  } cases[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 1}, {2, 0, 2}, {1, 1, 3}, {2, 1, 4}};
  for (const auto& c : cases) {
    EXPECT_EQ(KindComboIndex(c.kind, c.isPrivate), c.index) << c.kind << "/" << c.isPrivate;
  }
  const struct {
    int index;
    int32_t kind, isPrivate;
  } back[] = {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 1, 1}, {4, 2, 1}, {7, 0, 0}, {-1, 0, 0}};
  for (const auto& c : back) {
    int32_t kind = -1, isPrivate = -1;
    KindFromComboIndex(c.index, kind, isPrivate);
    EXPECT_EQ(kind, c.kind) << c.index;
    EXPECT_EQ(isPrivate, c.isPrivate) << c.index;
  }
}

TEST(AccountDialogLayoutRules, TableOfKindsAndVat) {
  const struct {
    int32_t kind;
    bool vat, fixed, euVat;
    bool opening, vatShown, vatEnabled, kindEnabled, euShown, euText;
  } cases[] = {
      {0, true, false, false, true, false, false, true, false, false},
      {0, true, true, false, true, false, false, false, false, false},
      {1, true, false, false, false, true, true, true, true, false},
      {1, true, false, true, false, true, false, true, true, true},
      {2, true, false, true, false, true, true, true, false, false},
      {1, false, false, true, false, false, false, true, false, false},
      {2, false, false, false, false, false, false, true, false, false},
  };
  for (const auto& c : cases) {
    const AccountDialogLayout l = ComputeAccountDialogLayout(c.kind, c.vat, c.fixed, c.euVat);
    const std::string tag = std::to_string(c.kind) + (c.vat ? " vat" : "") +
                            (c.fixed ? " fixed" : "") + (c.euVat ? " eu" : "");
    EXPECT_EQ(l.openingBalance, c.opening) << tag;
    EXPECT_EQ(l.vatRate, c.vatShown) << tag;
    EXPECT_EQ(l.vatRateEnabled, c.vatEnabled) << tag;
    EXPECT_EQ(l.kindEnabled, c.kindEnabled) << tag;
    EXPECT_EQ(l.euVat, c.euShown) << tag;
    EXPECT_EQ(l.euVatTextEnabled, c.euText) << tag;
  }
}

TEST(AccountChoiceTabs, KindsPerTab) {
  EXPECT_TRUE(AccountBelongsToTab(2, 0));
  EXPECT_TRUE(AccountBelongsToTab(0, 1));
  EXPECT_FALSE(AccountBelongsToTab(1, 1));
  EXPECT_TRUE(AccountBelongsToTab(1, 2));
  EXPECT_TRUE(AccountBelongsToTab(2, 3));
  EXPECT_EQ(TabOfKind(2), 3);
  EXPECT_EQ(TabOfKind(0), 1);
}

class AccountRulesTest : public data::test::BookingBookTest {
 protected:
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
  static void SetGroup(int32_t number, const std::string& group) {
    data::CKonto account = LoadAccount(number);
    account.m_groupName = group;
    ASSERT_TRUE(data::GetBookStore().UpdateRecord(account));
  }
  static data::AccountDialogValues ValuesOf(const data::CKonto& account) {
    data::AccountDialogValues v;
    v.recordId = account.GetRecordId();
    v.number = account.m_number;
    v.name = account.m_name;
    v.kind = account.m_kind;
    v.groupName = account.m_groupName;
    v.openingBalance = account.m_openingBalance;
    v.vatRate = account.m_vatRate;
    return v;
  }
  static AccountDialogStart StartOf(const data::CKonto& account) {
    return {account.GetRecordId(), account.m_number, account.m_groupName};
  }
  // The one message shown ("", and a failure, when there were none or more).
  std::string OnlyMessage() const {
    EXPECT_EQ(ui_.messages.size(), 1u) << "told once";
    return ui_.messages.size() == 1 ? ui_.MessageTexts()[0] : std::string();
  }
};

TEST_F(AccountRulesTest, NumberMissingOrTakenKeepsTheDialogOpen) {
  const data::CKonto office = LoadAccount(kOffice);
  const struct {
    int32_t recordId, previous, number;
    int focus;
    const char* shown;
  } cases[] = {
      {0, 0, 0, kIdAccountNumber, "Bitte geben Sie eine Kontonummer"},
      {0, 0, -5, kIdAccountNumber, "Bitte geben Sie eine Kontonummer"},
      {0, 0, kRevenue, kIdAccountNumber, "Die Kontonummer wird bereits"},
      {office.GetRecordId(), kOffice, kRevenue, kIdAccountNumber, "Die Kontonummer wird bereits"},
      {office.GetRecordId(), kOffice, kOffice, 0, ""},
      {0, 0, 4711, 0, ""},
  };
  for (const auto& c : cases) {
    ui_.messages.clear();
    data::AccountDialogValues values = ValuesOf(office);
    values.number = c.number;
    const int focus = ConfirmAccountDialog(values, {c.recordId, c.previous, ""}, true);
    EXPECT_EQ(focus, c.focus) << c.number;
    if (*c.shown) {
      ASSERT_EQ(ui_.messages.size(), 1u) << c.number;
      EXPECT_NE(ui_.messages[0].first.find(c.shown), std::string::npos) << c.number;
    } else {
      EXPECT_TRUE(ui_.messages.empty()) << c.number;
    }
  }
}

TEST_F(AccountRulesTest, WithoutVatTheRatesAreStoredAsZeroAndIncomeLosesItsBalance) {
  data::AccountDialogValues values = ValuesOf(LoadAccount(kRevenue));
  values.euCountryVat = 1;
  values.taxFreeEu = 1;
  values.openingBalance = 500;
  EXPECT_EQ(ConfirmAccountDialog(values, StartOf(LoadAccount(kRevenue)), false), 0);
  EXPECT_EQ(values.vatRate, 0);
  EXPECT_EQ(values.euCountryVat, 0);
  EXPECT_EQ(values.taxFreeEu, 0);
  EXPECT_EQ(values.openingBalance, 0);

  data::AccountDialogValues bank = ValuesOf(LoadAccount(kBank));
  bank.openingBalance = 12345;
  EXPECT_EQ(ConfirmAccountDialog(bank, StartOf(LoadAccount(kBank)), true), 0);
  EXPECT_EQ(bank.openingBalance, 12345) << "a finance account keeps its balance";
}

TEST_F(AccountRulesTest, GroupRenameAsksAndMovesTheOtherMembers) {
  SetGroup(kRevenue, "Erlöse");
  SetGroup(kOffice, "Erlöse");
  data::GetAccountCache().Load();
  const struct {
    int answer;
    int focus;
    const char* officeGroup;
  } cases[] = {{2, -1, "Erlöse"}, {7, 0, "Erlöse"}, {6, 0, "Umsatz"}};
  for (const auto& c : cases) {
    ui_.messages.clear();
    ui_.answer = c.answer;
    const data::CKonto revenue = LoadAccount(kRevenue);
    data::AccountDialogValues values = ValuesOf(revenue);
    values.groupName = "Umsatz";
    EXPECT_EQ(ConfirmAccountDialog(values, {revenue.GetRecordId(), kRevenue, "Erlöse"}, true),
              c.focus)
        << c.answer;
    ASSERT_EQ(ui_.messages.size(), 1u) << c.answer;
    EXPECT_NE(ui_.messages[0].first.find("'Erlöse'"), std::string::npos);
    EXPECT_NE(ui_.messages[0].first.find("'Umsatz'"), std::string::npos);
    EXPECT_EQ(LoadAccount(kOffice).m_groupName, c.officeGroup) << c.answer;
  }
  EXPECT_EQ(data::GetAccountCache().GetByNumber(kOffice).groupName, "Umsatz");
}

// The other accounts of a renamed group follow it; one that another
// program keeps saving stays as that program saved it, and is told as a
// change left undone (a second store on the book).
TEST_F(AccountRulesTest, AGroupMemberLeftBehindIsToldAsAChange) {
  SetGroup(kRevenue, "Erlöse");
  SetGroup(kBank, "Erlöse");
  SetGroup(kOffice, "Erlöse");
  data::GetAccountCache().Load();
  ui_.answer = 6;  // the others follow
  const data::CKonto revenue = LoadAccount(kRevenue);
  data::AccountDialogValues values = ValuesOf(revenue);
  values.groupName = "Umsatz";
  {
    taldor::test::SavesMeanwhile<data::CKonto> other(
        path_, LoadAccount(kOffice).GetRecordId(), 99,
        [](data::CKonto& theirs, int n) { theirs.m_name = "Fremd " + std::to_string(n); });
    EXPECT_EQ(ConfirmAccountDialog(values, {revenue.GetRecordId(), kRevenue, "Erlöse"}, true), 0);
  }
  EXPECT_EQ(LoadAccount(kBank).m_groupName, "Umsatz");
  EXPECT_EQ(LoadAccount(kOffice).m_groupName, "Erlöse");
  ASSERT_EQ(ui_.messages.size(), 2u) << "asked, then told";
  taldor::test::ExpectToldAsAChangeLeftUndone(ui_.MessageTexts().back(), "Fremd");
}

TEST_F(AccountRulesTest, RenamingToAGroupInUseAsksNothing) {
  SetGroup(kRevenue, "A");
  SetGroup(kOffice, "A");
  SetGroup(kBank, "B");
  const data::CKonto revenue = LoadAccount(kRevenue);
  data::AccountDialogValues values = ValuesOf(revenue);
  values.groupName = "b";
  EXPECT_EQ(ConfirmAccountDialog(values, {revenue.GetRecordId(), kRevenue, "A"}, true), 0);
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(LoadAccount(kOffice).m_groupName, "A");
}

TEST_F(AccountRulesTest, NumberChangeCarriesIntoBookingsOnYesAndAlwaysIntoBankAccounts) {
  banking::CBankingKonto bankAccount;
  bankAccount.m_bookingAccount = kBank;
  ASSERT_TRUE(data::GetBookStore().InsertRecord(bankAccount));
  const int32_t id1 = Store(kBank, kRevenue, 100, Date(1, 3, 2024)).GetRecordId();
  const int32_t id2 = Store(kCash, kBank, 100, Date(1, 3, 2024)).GetRecordId();
  const struct {
    int answer;
    int focus;
    int32_t from, to;
    size_t asked;
    int32_t bank;
  } cases[] = {
      {2, -1, kBank, 1300, 1, kBank},
      {7, 0, kBank, 1300, 1, 1300},
      {6, 0, 1300, 1400, 0, 1400},  // no booking holds 1300: nothing asked
  };
  for (const auto& c : cases) {
    ui_.messages.clear();
    ui_.answer = c.answer;
    data::CKonto account = LoadAccount(c.from);
    data::AccountDialogValues values = ValuesOf(account);
    values.number = c.to;
    EXPECT_EQ(ConfirmAccountDialog(values, {account.GetRecordId(), c.from, ""}, true), c.focus)
        << c.answer;
    if (c.focus == 0) {
      data::CKonto edited = account;
      edited.m_number = c.to;
      ASSERT_TRUE(SaveEditedAccount(account, edited, values.moveBookings));
    }
    EXPECT_EQ(ui_.messages.size(), c.asked) << c.answer;
    banking::CBankingKonto loaded;
    ASSERT_TRUE(data::GetBookStore().LoadRecord(loaded, bankAccount.GetRecordId()));
    EXPECT_EQ(loaded.m_bookingAccount, c.bank) << c.answer;
  }
  // Answered No, the bookings kept the old number.
  EXPECT_EQ(Load(id1).m_financeAccount, kBank);
  EXPECT_EQ(Load(id2).m_bookingAccount, kBank);
}

TEST_F(AccountRulesTest, RenumberInBookingsOnYes) {
  const int32_t id1 = Store(kBank, kRevenue, 100, Date(1, 3, 2024)).GetRecordId();
  const int32_t id2 = Store(kCash, kBank, 100, Date(1, 3, 2024)).GetRecordId();
  ui_.answer = 6;
  data::CKonto account = LoadAccount(kBank);
  data::AccountDialogValues values = ValuesOf(account);
  values.number = 1300;
  EXPECT_EQ(ConfirmAccountDialog(values, StartOf(account), true), 0);
  EXPECT_EQ(Load(id1).m_financeAccount, kBank) << "nothing moves before the account is saved";
  data::CKonto edited = account;
  edited.m_number = 1300;
  ASSERT_TRUE(SaveEditedAccount(account, edited, values.moveBookings));
  EXPECT_EQ(Load(id1).m_financeAccount, 1300);
  EXPECT_EQ(Load(id2).m_bookingAccount, 1300);
  EXPECT_EQ(Load(id2).m_financeAccount, kCash);
}

TEST_F(AccountRulesTest, GroupsOnceIgnoringCase) {
  SetGroup(kRevenue, "Umsatz");
  SetGroup(kOffice, "umsatz");
  SetGroup(kBank, "Geld");
  data::GetAccountCache().Load();
  EXPECT_EQ(CollectAccountGroups(), (std::vector<std::string>{"Geld", "Umsatz"}));
}

TEST_F(AccountRulesTest, RowsShowTheChartWithBalancesToTheCent) {
  data::CKonto bank = LoadAccount(kBank);
  bank.m_openingBalance = -123456;
  data::CKonto revenue = LoadAccount(kRevenue);
  revenue.m_taxFreeEu = 1;
  data::GetAccountCache().Load();
  const std::vector<std::string> bankCells = AccountRowCells(bank, true);
  ASSERT_EQ(bankCells.size(), 5u);
  EXPECT_EQ(bankCells[0], "1200");
  EXPECT_EQ(bankCells[2], "");
  EXPECT_EQ(bankCells[3], "Finanzkonto");
  EXPECT_NE(bankCells[4].find("1.234,56"), std::string::npos) << bankCells[4];
  EXPECT_NE(bankCells[4].find("red"), std::string::npos) << bankCells[4];
  const std::vector<std::string> revenueCells = AccountRowCells(revenue, true);
  EXPECT_EQ(revenueCells[2].rfind("<gray>19,00", 0), 0u) << revenueCells[2];
  EXPECT_EQ(revenueCells[3], "Einnahmen");
  EXPECT_EQ(revenueCells[4], "");
  EXPECT_EQ(AccountRowCells(revenue, false).size(), 4u);
  EXPECT_EQ(AccountListColumns(false).size(), 4u);
  EXPECT_EQ(AccountListColumns(true)[2].titleId, 4098u);
}

TEST_F(AccountRulesTest, DeletingReplacesInBookingsAndKeepsTheCashAccount) {
  const int32_t b1 = Store(kBank, kRevenue, 100, Date(1, 3, 2024)).GetRecordId();
  const int32_t b2 = Store(kCash, kOffice, -100, Date(1, 3, 2024)).GetRecordId();
  std::vector<AccountToDelete> accounts = {
      {LoadAccount(kRevenue).GetRecordId(), kRevenue, 0, false},
      {LoadAccount(kOffice).GetRecordId(), kOffice, 0, false},
      {LoadAccount(kCash).GetRecordId(), kCash, 0, false},
      {LoadAccount(data::test::kEuRevenue).GetRecordId(), data::test::kEuRevenue, 0, false},
  };
  ASSERT_TRUE(MarkAccountsUsedInBookings(accounts));
  EXPECT_TRUE(accounts[0].used);
  EXPECT_TRUE(accounts[1].used);
  EXPECT_FALSE(accounts[3].used);
  accounts[0].replacement = data::test::kEuRevenue;  // replaced; the office keeps its number
  const std::vector<int32_t> deleted = DeleteAccounts(accounts);
  EXPECT_EQ(deleted.size(), 3u) << "the cash account stays";
  EXPECT_EQ(LoadAccount(kCash).m_number, kCash);
  EXPECT_EQ(Load(b1).m_bookingAccount, data::test::kEuRevenue);
  EXPECT_EQ(Load(b2).m_bookingAccount, kOffice);
  EXPECT_EQ(data::GetAccountCache().GetCount(), 2);
}

TEST_F(AccountRulesTest, ReplacingNumberZeroTouchesOnlyFinanceAccounts) {
  const int32_t zeroFinance = Store(0, kRevenue, 100, Date(1, 3, 2024)).GetRecordId();
  const int32_t noContra = Store(kBank, 0, 100, Date(1, 3, 2024)).GetRecordId();
  EXPECT_EQ(ReplaceAccountInBookings(0, kCash), 1);
  EXPECT_EQ(Load(zeroFinance).m_financeAccount, kCash);
  EXPECT_EQ(Load(noContra).m_bookingAccount, 0);
  EXPECT_EQ(ReplaceAccountInBookings(kRevenue, kOffice), 1);
  EXPECT_EQ(Load(zeroFinance).m_bookingAccount, kOffice);
}

TEST_F(AccountRulesTest, DailyCashLockBlocksReplacingTheCashAccount) {
  EXPECT_FALSE(CashAccountLockedForReplace(kCash, kBank));
  ASSERT_TRUE(data::GetOptionCache().SetString(data::kOptCashLockStart, "20240101"));
  EXPECT_TRUE(CashAccountLockedForReplace(kCash, kBank));
  EXPECT_TRUE(CashAccountLockedForReplace(kBank, kCash));
  EXPECT_FALSE(CashAccountLockedForReplace(kBank, kRevenue));
  // The settings dialog stores "0" when the daily lock is off.
  for (const char* off : {"0", "", "abc"}) {
    ASSERT_TRUE(data::GetOptionCache().SetString(data::kOptCashLockStart, off));
    EXPECT_FALSE(CashAccountLockedForReplace(kCash, kBank)) << off;
  }
}

TEST_F(AccountRulesTest, WritersLeaveBookingsOfALockedPeriodAlone) {
  ASSERT_TRUE(data::GetOptionCache().SetInt(data::kOptLockMode, 1));
  ASSERT_TRUE(data::GetOptionCache().SetInt(data::kOptLockedUntil, 31 | 1 << 8 | 2024 << 16));
  const data::CBuchung locked = Store(kBank, kOffice, -100, Date(15, 1, 2024), 7);
  const data::CBuchung open = Store(kBank, kOffice, -100, Date(15, 2, 2024), 5);
  const int32_t office = LoadAccount(kOffice).GetRecordId();
  const struct {
    const char* what;
    std::function<bool()> refused;  // true when the writer reports "nothing done"
  } cases[] = {
      {"replace", [] { return ReplaceAccountInBookings(kOffice, kRevenue) < 0; }},
      {"renumber", [] { return !CanRenumberInBookings(kOffice, 4901); }},
      {"save renumbered",
       [] {
         const data::CKonto seen = LoadAccount(kOffice);
         data::CKonto edited = seen;
         edited.m_number = 4901;
         return !SaveEditedAccount(seen, edited, true);
       }},
      {"delete with replacement",
       [&] {
         return DeleteAccounts({{office, kOffice, kRevenue, true}}).empty();
       }},
      {"clear numbers",
       [&] {
         return ClearDocumentNumbers({locked.GetRecordId(), open.GetRecordId()}) == 0;
       }},
      {"raise later numbers",
       [&] { return data::IncrementLaterDocumentNumbers(open.GetRecordId()) == 0; }},
  };
  for (const auto& c : cases) {
    ui_.messages.clear();
    EXPECT_TRUE(c.refused()) << c.what;
    EXPECT_EQ(ui_.messages.size(), 1u) << c.what;
    for (const data::CBuchung& before : {locked, open}) {
      const data::CBuchung after = Load(before.GetRecordId());
      EXPECT_EQ(after.m_bookingAccount, kOffice) << c.what;
      EXPECT_EQ(after.m_documentNumber, before.m_documentNumber) << c.what;
    }
    EXPECT_EQ(LoadAccount(kOffice).m_number, kOffice) << c.what;
  }
}

TEST_F(AccountRulesTest, ChosenAccountTexts) {
  data::GetAccountCache().Load();
  const struct {
    const char* typed;
    const char* selected;
    int32_t number;
  } cases[] = {
      {"1200 Bank", "", kBank},
      {"Bank 1200", "", kBank},
      {"1000", "", kCash},
      {"4400", "", kRevenue},
      {"Bank", "1200 Bank", kBank},
      {"Bank", "", 0},
      {"9999 Nix", "", 0},
      {"0", "", 0},
      {"", "", 0},
      {"Erlöse Konto", "1200 Bank", 0},
      // Only a whole word is a number: the leading digits of "1200x" were
      // the bank account without a word.
      {"1200x", "", 0},
      {"1200,5", "", 0},
      {"12a00 Bank", "", 0},
      {"Bank 1200x", "", 0},
      {" 1200 ", "", kBank},
      {"01200", "", kBank},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadChosenAccount(c.typed, c.selected), c.number) << c.typed << "|" << c.selected;
  }
  const auto all = FinanceAccountChoices(true, true);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].text, "1000 Kasse");
  const auto others = FinanceAccountChoices(false, true);
  ASSERT_EQ(others.size(), 1u);
  EXPECT_EQ(others[0].number, kBank);
  EXPECT_TRUE(FinanceAccountChoices(false, false).empty());
}

// Another program keeps a booking of 4400 past the wait: no account
// change is decided from the bookings before it. Renumbering 4400 is not
// confirmed, its bookings are not rewritten, 4900 is not deleted unasked;
// nothing changes and the user is told why (once per operation).
TEST_F(AccountRulesTest, AHeldBookingStopsEveryAccountChange) {
  const data::CBuchung early = Store(kCash, kRevenue, 100, Date(1, 2, 2024));
  const data::CBuchung held = Store(kCash, kRevenue, 200, Date(2, 2, 2024));
  const data::CBuchung office = Store(kCash, kOffice, -300, Date(3, 2, 2024));
  taldor::test::ForeignLock lock(path_, data::kBlockSize * held.GetFirstBlock(),
                                 data::kBlockSize * held.GetBlockCount());
  ASSERT_TRUE(lock.Locked());
  const data::CKonto revenue = LoadAccount(kRevenue);
  const data::CKonto officeAccount = LoadAccount(kOffice);
  data::AccountDialogValues values;
  values.number = kRevenue + 1;
  values.kind = data::kKindIncome;
  EXPECT_NE(ConfirmAccountDialog(values, {revenue.GetRecordId(), kRevenue, ""}, true), 0);
  EXPECT_EQ(ReplaceAccountInBookings(kRevenue, kRevenue + 1), -1);
  std::vector<AccountToDelete> accounts = {{officeAccount.GetRecordId(), kOffice, 0, false}};
  EXPECT_FALSE(MarkAccountsUsedInBookings(accounts));
  accounts[0].replacement = kRevenue;
  EXPECT_TRUE(DeleteAccounts(accounts).empty());
  lock.Release();
  EXPECT_EQ(Load(early.GetRecordId()).m_bookingAccount, kRevenue);
  EXPECT_EQ(Load(held.GetRecordId()).m_bookingAccount, kRevenue);
  EXPECT_EQ(Load(office.GetRecordId()).m_bookingAccount, kOffice);
  EXPECT_EQ(LoadAccount(kOffice).m_number, kOffice);
  EXPECT_GE(data::GetAccountCache().FindByNumber(kOffice), 0);
  EXPECT_TRUE(ui_.Showed(data::kBookHeldWalkMessage));
  EXPECT_LE(ui_.messages.size(), 4u);
  for (const std::string& text : ui_.MessageTexts()) {
    EXPECT_NE(text.find("Buch nicht gelesen"), std::string::npos) << text;
  }
}

// Another program takes its hold of a booking of 4900 only once the
// accounts were read: at the end of that walk, which steps over damage,
// the store's damage observer runs. The walk over the bookings has read
// the one before the hold's when it is cut. 4900 is not deleted while the
// held booking may still carry its number, and no booking is rewritten.
TEST_F(AccountRulesTest, AHoldAfterTheAccountsWereReadDeletesNoAccount) {
  const data::CBuchung early = Store(kCash, kOffice, -100, Date(1, 2, 2024));
  ASSERT_TRUE(taldor::test::PadPastFirstWalkWindow());
  const data::CBuchung held = Store(kBank, kOffice, -200, Date(2, 2, 2024));
  const std::vector<AccountToDelete> accounts = {
      {LoadAccount(kOffice).GetRecordId(), kOffice, kRevenue, true}};
  // The damage: at the end of the book, the second block of a record whose
  // first block is gone. The tables are built with it before the observer
  // is set, so that only the walk over the accounts reports it.
  data::CVarBase& store = data::GetBookStore();
  store.SetDamageObserver(nullptr);
  std::vector<uint8_t> stray(data::kBlockSize, 0);
  stray[data::kInUseByte] = 1;
  stray[data::kIndexByte] = 1;
  stray[data::kCountByte] = 2;
  stray[data::kTypeByte] = data::kTypeBooking;
  data::PutInt32(stray.data() + data::kIdOffset, 9999);
  std::ofstream(path_, std::ios::binary | std::ios::app)
      .write(reinterpret_cast<const char*>(stray.data()), data::kBlockSize);
  EXPECT_TRUE(store.BuildBlockTable());
  EXPECT_EQ(store.DamagedBlockCount(), 1);
  static const data::CBuchung* heldBooking = nullptr;
  static std::optional<taldor::test::RecordHold> hold;
  heldBooking = &held;
  store.SetDamageObserver([](const std::string&) { hold.emplace(*heldBooking); });
  EXPECT_TRUE(DeleteAccounts(accounts).empty());
  store.SetDamageObserver(data::ShowBookDamage);
  const bool heldAfterTheAccounts = hold && hold->Locked();
  hold.reset();
  EXPECT_TRUE(heldAfterTheAccounts);
  EXPECT_EQ(LoadAccount(kOffice).m_number, kOffice);
  EXPECT_GE(data::GetAccountCache().FindByNumber(kOffice), 0);
  EXPECT_EQ(Load(early.GetRecordId()).m_bookingAccount, kOffice);
  EXPECT_EQ(Load(held.GetRecordId()).m_bookingAccount, kOffice);
  EXPECT_EQ(ui_.MessageTexts().size(), 1u);
  EXPECT_TRUE(ui_.Showed(data::kBookHeldWalkMessage));
}

// Held by no test before: a replacement in the bookings whose walk over the
// bookings is cut (another program takes its hold of a booking past the
// walk's first window just as the replacement holds its target account,
// after the accounts were read) changes no booking, also not those the walk
// had read, and the user is told that the book could not be read.
TEST_F(AccountRulesTest, AReplacementWhoseWalkOverTheBookingsWasCutChangesNoBooking) {
  const data::CBuchung early = Store(kCash, kOffice, -100, Date(1, 2, 2024));
  ASSERT_TRUE(taldor::test::PadPastFirstWalkWindow());
  const data::CBuchung held = Store(kBank, kOffice, -200, Date(2, 2, 2024));
  static const data::CBuchung* heldBooking = nullptr;
  static int32_t targetId = 0;
  static std::optional<taldor::test::RecordHold> hold;
  heldBooking = &held;
  targetId = LoadAccount(kRevenue).GetRecordId();
  data::CVarBase::SetBeforeHoldForTest([](int32_t id) {
    if (id == targetId && !hold) hold.emplace(*heldBooking);
  });
  EXPECT_EQ(ReplaceAccountInBookings(kOffice, kRevenue), -1);
  data::CVarBase::SetBeforeHoldForTest(nullptr);
  const bool heldMeanwhile = hold && hold->Locked();
  hold.reset();
  EXPECT_TRUE(heldMeanwhile);
  EXPECT_EQ(Load(early.GetRecordId()).m_bookingAccount, kOffice) << "read by the walk";
  EXPECT_EQ(Load(held.GetRecordId()).m_bookingAccount, kOffice);
  ASSERT_EQ(ui_.MessageTexts().size(), 1u);
  EXPECT_TRUE(ui_.Showed(data::kBookHeldWalkMessage)) << ui_.MessageTexts().front();
}

// Regression: renumbering an account in the bookings, and deleting one with
// a replacement, rewrote each booking from the copy their walk had read; a
// booking another program saved meanwhile was refused as a conflict and
// kept the old number (after the delete, the number of an account that no
// longer existed). Now it gets the new number in its newer version, the
// other program's change stays, and no booking is left on the old number.
// One that another program saves again at every try (4 tries) is named, and
// the old number keeps its account: the renumbering says it did not
// change every booking, the delete keeps the account and names it, and a
// repeat once the other program is done finishes either.
TEST_F(AccountRulesTest, ABookingAnotherProgramSavesMeanwhileGetsTheNewNumberToo) {
  constexpr int kEveryTry = 99;
  auto renumberInDialog = [](int32_t) {
    const data::CKonto seen = LoadAccount(kOffice);
    data::CKonto edited = seen;
    edited.m_number = 4901;
    return SaveEditedAccount(seen, edited, true).has_value() &&
           LoadAccount(kOffice).GetRecordId() == 0;
  };
  auto replace = [](int32_t) { return ReplaceAccountInBookings(kOffice, kRevenue) >= 0; };
  auto deleteOffice = [](int32_t to) {
    const int32_t officeId = LoadAccount(kOffice).GetRecordId();
    return DeleteAccounts({{officeId, kOffice, to, true}}) == std::vector<int32_t>{officeId};
  };
  const struct {
    const char* what;
    int saves;
    int32_t to;  // the number the bookings take
    // Runs the change (or its repeat) with `to`; true when it reports it
    // done.
    std::function<bool(int32_t to)> change;
    std::function<bool(int32_t to)> repeat;
    int lands;         // the other program's saves at every try (pins the tries)
    bool keepsOffice;  // saved at every try: the message names 4900 as kept
  } cases[] = {
      {"renumbered", 1, kRevenue, replace, nullptr, 1, false},
      {"deleted with a replacement", 1, kRevenue, deleteOffice, nullptr, 1, false},
      {"renumbered in the account dialog", 1, 4901, renumberInDialog, nullptr, 1, false},
      // After the first write: once before the first try, then at each try.
      {"renumbered", kEveryTry, kRevenue, replace, replace, 1 + data::kChangeTries, false},
      {"deleted with a replacement", kEveryTry, kRevenue, deleteOffice, deleteOffice,
       1 + data::kChangeTries, true},
      // The new account is written and synced before the bookings move,
      // and the first of them syncs again.
      {"renumbered in the account dialog", kEveryTry, 4901, renumberInDialog, deleteOffice,
       3 + data::kChangeTries, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (c.saves == kEveryTry ? ", saved at every try" : ""));
    SetUp();
    ui_.messages.clear();
    const int32_t first = Store(kBank, kOffice, -100, Date(1, 3, 2024)).GetRecordId();
    const data::CBuchung second = Store(kCash, kOffice, -200, Date(2, 3, 2024));
    std::string lastText;
    bool done = false;
    {
      taldor::test::SavesMeanwhile<data::CBuchung> other(
          path_, second.GetRecordId(), c.saves, [](data::CBuchung& theirs, int n) {
            theirs.m_text = "Strom " + std::to_string(n);
            theirs.m_amount = -4760;
          });
      done = c.change(c.to);
      EXPECT_GE(other.Landed(), 1) << "the other program saved meanwhile";
      if (c.saves == kEveryTry) EXPECT_EQ(other.Landed(), c.lands);
      lastText = "Strom " + std::to_string(other.Landed());
    }
    const data::CBuchung theirs = Load(second.GetRecordId());
    EXPECT_EQ(theirs.m_amount, -4760) << "the other program's change stays";
    EXPECT_EQ(theirs.m_text, lastText);
    EXPECT_EQ(Load(first).m_bookingAccount, c.to);
    if (c.saves == 1) {
      EXPECT_TRUE(done);
      EXPECT_EQ(theirs.m_bookingAccount, c.to);
      data::CBuchung booking;
      while (booking.ReadNext()) {
        EXPECT_NE(booking.m_bookingAccount, kOffice) << booking.GetRecordId();
      }
      EXPECT_TRUE(ui_.messages.empty()) << ui_.MessageTexts().front();
      continue;
    }
    // Saved at every try: the booking keeps 4900, and so 4900 its account.
    EXPECT_FALSE(done);
    EXPECT_EQ(theirs.m_bookingAccount, kOffice);
    EXPECT_NE(LoadAccount(kOffice).GetRecordId(), 0) << "4900 stays";
    ASSERT_EQ(ui_.messages.size(), 1u) << "told once";
    const std::string told = ui_.MessageTexts().front();
    EXPECT_NE(told.find("02.03.2024 Strom "), std::string::npos) << "named" << told;
    EXPECT_NE(told.find("-47,60"), std::string::npos) << told;
    EXPECT_NE(told.find("immer wieder gespeichert"), std::string::npos) << told;
    if (c.keepsOffice) EXPECT_NE(told.find("4900"), std::string::npos) << told;
    // A repeat, with the other program done, finishes it.
    ui_.messages.clear();
    EXPECT_TRUE(c.repeat(c.to));
    EXPECT_EQ(Load(second.GetRecordId()).m_bookingAccount, c.to);
    EXPECT_EQ(LoadAccount(kOffice).GetRecordId() == 0, c.keepsOffice) << "gone with the repeat";
    EXPECT_TRUE(ui_.messages.empty()) << ui_.MessageTexts().front();
  }
}

// Every write the book store makes, in its order: a prefix of them on the
// book as it was before is the book a kill after that many writes leaves.
struct WriteLog : data::CVarBase::FileTrace {
  struct Entry {
    uint64_t offset;
    std::vector<uint8_t> bytes;
  };
  void Write(uint64_t offset, const uint8_t* bytes, size_t length) override {
    writes.push_back({offset, std::vector<uint8_t>(bytes, bytes + length)});
  }
  void Synced() override {}
  std::vector<Entry> writes;
};

// The bookings of the book at `path` whose finance or booking account no
// account has ("" when none), as a walk of that book shows them.
std::string BookingsOnNoAccount(const std::string& path, const std::string& book) {
  data::CVarBase& store = data::GetBookStore();
  store.SetFileName(path);
  std::vector<int32_t> numbers;
  data::CKonto account;
  while (account.ReadNext()) numbers.push_back(account.m_number);
  std::string orphans;
  data::CBuchung booking;
  while (booking.ReadNext()) {
    for (int32_t number : {booking.m_financeAccount, booking.m_bookingAccount}) {
      if (number > 0 && std::find(numbers.begin(), numbers.end(), number) == numbers.end()) {
        orphans += data::DescribeBooking(booking) + " on " + std::to_string(number) + "; ";
      }
    }
  }
  store.SetFileName(book);
  return orphans;
}

// Regression: renumbering an account in its dialog moved the bookings to
// the new number before the account had it; a program ended or killed
// during the rewrite left them on a number no account had. Now the book a
// kill after any of the change's writes leaves has every booking on an
// account that exists, for a renumbering and for a delete with a
// replacement.
TEST_F(AccountRulesTest, AChangeCutAfterAnyWriteLeavesEveryBookingOnAnAccount) {
  const struct {
    const char* what;
    std::function<bool()> change;
  } cases[] = {
      {"renumbered in the account dialog",
       [] {
         const data::CKonto seen = LoadAccount(kOffice);
         data::CKonto edited = seen;
         edited.m_number = 4901;
         edited.m_name = "Büro";
         return SaveEditedAccount(seen, edited, true).has_value();
       }},
      {"deleted with a replacement",
       [] {
         return DeleteAccounts({{LoadAccount(kOffice).GetRecordId(), kOffice, kRevenue, true}})
                    .size() == 1;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    for (int day = 1; day <= 6; ++day)
      Store(day % 2 ? kBank : kCash, kOffice, -100 * day, Date(day, 3, 2024));
    const std::vector<uint8_t> before = data::test::ReadFileBytes(path_);
    WriteLog log;
    data::GetBookStore().SetFileTrace(&log);
    EXPECT_TRUE(c.change());
    data::GetBookStore().SetFileTrace(nullptr);
    ASSERT_GE(log.writes.size(), 7u) << "six bookings and the account";
    std::vector<uint8_t> cut = before;
    const std::string cutPath = path_ + ".cut";
    for (size_t k = 0; k <= log.writes.size(); ++k) {
      if (k > 0) {
        const WriteLog::Entry& write = log.writes[k - 1];
        if (cut.size() < write.offset + write.bytes.size())
          cut.resize(write.offset + write.bytes.size());
        std::copy(write.bytes.begin(), write.bytes.end(),
                  cut.begin() + static_cast<std::ptrdiff_t>(write.offset));
      }
      data::test::WriteFileBytes(cutPath, cut);
      EXPECT_EQ(BookingsOnNoAccount(cutPath, path_), "") << "cut after write " << k;
    }
    std::remove(cutPath.c_str());
  }
}

// Regression: the account dialog saved the account object it had loaded
// when it opened: another program's save of the account meanwhile (its
// name, opening balance, group) was refused ("Änderung nicht gespeichert")
// after the bookings had been given the new number, which no account had.
// Now what the user changed is written into the account as the other
// program left it, with a new number and without.
TEST_F(AccountRulesTest, AnEditedAccountKeepsWhatAnotherProgramSavedMeanwhile) {
  const struct {
    const char* what;
    int32_t number;
  } cases[] = {{"the number kept", kBank}, {"a new number", 1300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    ui_.messages.clear();
    const int32_t booked = Store(kBank, kRevenue, 100, Date(1, 3, 2024)).GetRecordId();
    const data::CKonto seen = LoadAccount(kBank);
    data::CKonto edited = seen;
    edited.m_number = c.number;
    edited.m_standardText = "Überweisung";
    {
      data::CVarBase other;  // another program with the same book
      other.SetFileName(path_);
      data::CKonto theirs;
      ASSERT_TRUE(other.LoadRecord(theirs, seen.GetRecordId()));
      theirs.m_name = "Girokonto";
      theirs.m_openingBalance = 123456;
      theirs.m_groupName = "Banken";
      ASSERT_TRUE(other.UpdateRecord(theirs));
    }
    const std::optional<data::CKonto> saved = SaveEditedAccount(seen, edited, true);
    ASSERT_TRUE(saved);
    const data::CKonto stored = LoadAccount(c.number);
    EXPECT_EQ(stored.GetRecordId(), saved->GetRecordId());
    EXPECT_EQ(stored.m_standardText, "Überweisung") << "the user's change";
    EXPECT_EQ(stored.m_name, "Girokonto") << "the other program's changes stay";
    EXPECT_EQ(stored.m_openingBalance, 123456);
    EXPECT_EQ(stored.m_groupName, "Banken");
    EXPECT_EQ(Load(booked).m_financeAccount, c.number);
    if (c.number != kBank) EXPECT_EQ(LoadAccount(kBank).GetRecordId(), 0);
    EXPECT_TRUE(ui_.messages.empty()) << ui_.MessageTexts().front();
  }
  // An account another program gave another number meanwhile is not
  // renumbered again: nothing is saved, and the user is told.
  const data::CKonto seen = LoadAccount(kOffice);
  {
    data::CVarBase other;
    other.SetFileName(path_);
    data::CKonto theirs;
    ASSERT_TRUE(other.LoadRecord(theirs, seen.GetRecordId()));
    theirs.m_number = 4950;
    ASSERT_TRUE(other.UpdateRecord(theirs));
  }
  data::CKonto edited = seen;
  edited.m_number = 4901;
  EXPECT_FALSE(SaveEditedAccount(seen, edited, true));
  EXPECT_EQ(LoadAccount(4950).GetRecordId(), seen.GetRecordId());
  EXPECT_EQ(LoadAccount(4901).GetRecordId(), 0);
  EXPECT_EQ(ui_.messages.size(), 1u);
}

// Another program's inserts of bookings on 4900 (dated `date`) at this
// program's syncs `first` to `first + count - 1`. With Watch(), each insert
// notes whether the change had moved the watched bookings off 4900 by then
// while the old account was still stored: whether it came after the move's
// last walk over the bookings and before the old number went.
struct InsertsAtSync : data::CVarBase::FileTrace {
  InsertsAtSync(const std::string& path, int count, int first = 1,
                const foundation::CDate& date = foundation::CDate(9, 3, 2024))
      : left(count), first(first), date(date) {
    other.SetFileName(path);
  }
  void Watch(std::vector<int32_t> bookings, int32_t account) {
    watched = std::move(bookings);
    oldAccount = account;
  }
  void Write(uint64_t, const uint8_t*, size_t) override {}
  void Synced() override {
    if (++synced < first || left == 0) return;
    --left;
    if (oldAccount != 0) afterTheMove.push_back(MovedAndOldStillStored());
    data::CBuchung booking;
    booking.m_financeAccount = kCash;
    booking.m_bookingAccount = kOffice;
    booking.m_amount = -999;
    booking.m_date = date;
    booking.m_text = "Neu";
    // A booking object saves through the book store; the other program's
    // store takes it.
    EXPECT_TRUE(other.InsertRecord(booking));
    inserted.push_back(booking.GetRecordId());
  }
  bool MovedAndOldStillStored() {
    data::CKonto account;
    if (!other.LoadRecord(account, oldAccount) || account.m_number != kOffice) return false;
    for (const int32_t id : watched) {
      data::CBuchung booking;
      if (!other.LoadRecord(booking, id) || booking.m_bookingAccount == kOffice) return false;
    }
    return true;
  }
  data::CVarBase other;
  int left;
  int first;
  foundation::CDate date;
  int synced = 0;
  std::vector<int32_t> watched;
  int32_t oldAccount = 0;
  std::vector<int32_t> inserted;
  std::vector<bool> afterTheMove;
};

// Regression: deleting an account with a replacement, or renumbering it,
// gathered its bookings in one walk and deleted or renumbered the account
// without looking again: a booking another program stored on the old number
// during the rewrite was left on a number that no longer existed. Now each
// is moved too: one stored before the move's last walk over the bookings
// (that walk takes it), and one stored after it, before the old number goes
// (the last look after the old number went takes it).
TEST_F(AccountRulesTest, ABookingAnotherProgramStoresDuringTheChangeMovesToo) {
  const struct {
    const char* what;
    int32_t to;
    std::function<bool()> change;
    int afterTheMove;  // the sync that falls after the move's last walk
  } cases[] = {
      // The moved bookings are synced before the account goes.
      {"deleted with a replacement", kRevenue,
       [] {
         return DeleteAccounts({{LoadAccount(kOffice).GetRecordId(), kOffice, kRevenue, true}})
                    .size() == 1;
       },
       1},
      // The new account is synced before the bookings move, and the moved
      // bookings before the old account goes.
      {"renumbered in the account dialog", 4901,
       [] {
         const data::CKonto seen = LoadAccount(kOffice);
         data::CKonto edited = seen;
         edited.m_number = 4901;
         return SaveEditedAccount(seen, edited, true).has_value();
       },
       2},
  };
  for (const auto& c : cases) {
    const struct {
      int first, count;
      const char* when;
    } stores[] = {{1, 1, "at the first sync"},
                  {1, 2, "at the first two syncs"},
                  {c.afterTheMove, 1, "after the move's last walk"}};
    for (const auto& s : stores) {
      SCOPED_TRACE(std::string(c.what) + ", stored " + s.when);
      SetUp();
      ui_.messages.clear();
      const int32_t first = Store(kBank, kOffice, -100, Date(1, 3, 2024)).GetRecordId();
      const int32_t second = Store(kCash, kOffice, -200, Date(2, 3, 2024)).GetRecordId();
      InsertsAtSync trace(path_, s.count, s.first);
      trace.Watch({first, second}, LoadAccount(kOffice).GetRecordId());
      data::GetBookStore().SetFileTrace(&trace);
      EXPECT_TRUE(c.change());
      data::GetBookStore().SetFileTrace(nullptr);
      EXPECT_EQ(trace.left, 0) << "the other program stored its bookings meanwhile";
      if (s.first == c.afterTheMove) {
        ASSERT_FALSE(trace.afterTheMove.empty());
        EXPECT_TRUE(trace.afterTheMove.front())
            << "stored once the bookings moved, before the old number went";
      }
      EXPECT_EQ(LoadAccount(kOffice).GetRecordId(), 0);
      data::CBuchung booking;
      int count = 0;
      while (booking.ReadNext()) {
        EXPECT_EQ(booking.m_bookingAccount, c.to) << booking.m_text;
        ++count;
      }
      EXPECT_EQ(count, 2 + s.count);
      EXPECT_TRUE(ui_.messages.empty()) << ui_.MessageTexts().front();
    }
  }
}

// Regression guard: a booking another program stores on the old number of
// a renumbered account after the move's last walk, in a locked period, is
// not moved by the last look after the old account went; that account
// comes back beside the new one and the user is told, so that no booking
// is left on a number no account has.
TEST_F(AccountRulesTest, ABookingTheLastLookCannotMoveKeepsTheOldAccountBesideTheNewOne) {
  ASSERT_TRUE(data::GetOptionCache().SetInt(data::kOptLockMode, 1));
  ASSERT_TRUE(data::GetOptionCache().SetInt(data::kOptLockedUntil, 31 | 1 << 8 | 2024 << 16));
  const int32_t first = Store(kBank, kOffice, -100, Date(1, 3, 2024)).GetRecordId();
  const int32_t second = Store(kCash, kOffice, -200, Date(2, 3, 2024)).GetRecordId();
  const data::CKonto seen = LoadAccount(kOffice);
  data::CKonto edited = seen;
  edited.m_number = 4901;
  // Dated in January, which is locked, and stored at the sync after the
  // move's last walk (the new account's sync comes first).
  InsertsAtSync trace(path_, 1, 2, Date(15, 1, 2024));
  trace.Watch({first, second}, seen.GetRecordId());
  ui_.messages.clear();
  data::GetBookStore().SetFileTrace(&trace);
  const std::optional<data::CKonto> saved = SaveEditedAccount(seen, edited, true);
  data::GetBookStore().SetFileTrace(nullptr);
  ASSERT_EQ(trace.afterTheMove, std::vector<bool>{true})
      << "stored once the bookings moved, before the old number went";
  ASSERT_TRUE(saved);
  EXPECT_EQ(LoadAccount(4901).GetRecordId(), saved->GetRecordId());
  EXPECT_EQ(LoadAccount(kOffice).GetRecordId(), seen.GetRecordId()) << "4900 stays beside 4901";
  EXPECT_GE(data::GetAccountCache().FindByNumber(kOffice), 0);
  EXPECT_EQ(Load(first).m_bookingAccount, 4901);
  EXPECT_EQ(Load(second).m_bookingAccount, 4901);
  EXPECT_EQ(Load(trace.inserted.at(0)).m_bookingAccount, kOffice);
  std::string keptBeside;
  foundation::FormatTranslatedString(keptBeside, 33172, "4900", "4901", "4901");
  const std::vector<std::string> texts = ui_.MessageTexts();
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                          [&](const std::string& text) {
                            return text.find(keptBeside) != std::string::npos;
                          }),
            1)
      << "told once that 4900 stays beside 4901";
}

// Regression guard: "Konten ersetzen" walks the bookings again after it
// rewrote those of its first walk: a booking another program moves onto
// the old number meanwhile gets the new number too, and the replacement is
// reported done only once no booking is left on the old number.
TEST_F(AccountRulesTest, AReplacementMovesABookingAnotherProgramMovesOntoTheOldNumberMeanwhile) {
  const int32_t first = Store(kBank, kOffice, -100, Date(1, 3, 2024)).GetRecordId();
  const int32_t second = Store(kCash, kOffice, -200, Date(2, 3, 2024)).GetRecordId();
  const int32_t theirs = Store(kBank, data::test::kEuRevenue, 300, Date(3, 3, 2024)).GetRecordId();
  ui_.messages.clear();
  {
    // Lands right after this program's first write, while the bookings of
    // its first walk are rewritten.
    taldor::test::SavesMeanwhile<data::CBuchung> other(
        path_, theirs, 1, [](data::CBuchung& booking, int) { booking.m_bookingAccount = kOffice; });
    EXPECT_EQ(ReplaceAccountInBookings(kOffice, kRevenue), 3);
    EXPECT_EQ(other.Landed(), 1) << "the other program moved its booking meanwhile";
  }
  for (const int32_t id : {first, second, theirs}) {
    EXPECT_EQ(Load(id).m_bookingAccount, kRevenue) << Load(id).m_amount;
  }
  EXPECT_TRUE(ui_.messages.empty()) << ui_.MessageTexts().front();
}

// Another program's insert of `record` at this program's `at`-th sync.
template <class Record>
struct InsertsRecordAtSync : data::CVarBase::FileTrace {
  InsertsRecordAtSync(const std::string& path, int at, const Record& record)
      : left(at), record(record), path(path) {
    other.SetFileName(path);
  }
  void Write(uint64_t, const uint8_t*, size_t) override {}
  void Synced() override {
    if (left == 0 || --left > 0) return;
    EXPECT_TRUE(other.InsertRecord(record));
    // A modification time of its own, so that this program sees the write
    // whatever the clock's steps.
    const int fd = ::open(path.c_str(), O_WRONLY);
    const timespec times[2] = {{0, UTIME_OMIT}, {2'000'000'000, 0}};
    EXPECT_EQ(::futimens(fd, times), 0);
    ::close(fd);
  }
  data::CVarBase other;
  int left;
  Record record;
  std::string path;
};

// A bank account that books to 1200, stored by another program.
banking::CBankingKonto TheirBankAccount() {
  banking::CBankingKonto bankAccount;
  bankAccount.m_name = "Tagesgeld";
  bankAccount.m_bookingAccount = kBank;
  return bankAccount;
}

// A bank account named `name` that books to `number`, stored by this
// program.
banking::CBankingKonto StoreBankAccount(const std::string& name, int32_t number) {
  banking::CBankingKonto bankAccount;
  bankAccount.m_name = name;
  bankAccount.m_bookingAccount = number;
  EXPECT_TRUE(data::GetBookStore().InsertRecord(bankAccount)) << name;
  return bankAccount;
}

// No message after a change that was done (`reason` ""); after one that
// kept an account, one message that says `reason` and names the `record`
// left on it and the `account`.
void ExpectTold(const std::vector<std::string>& texts, const std::string& reason,
                const std::string& record, const std::string& account) {
  if (reason.empty()) {
    EXPECT_TRUE(texts.empty()) << texts.front();
    return;
  }
  ASSERT_EQ(texts.size(), 1u) << "told once";
  EXPECT_NE(texts[0].find(reason), std::string::npos) << texts[0];
  EXPECT_NE(texts[0].find(record), std::string::npos) << "the record left is named: " << texts[0];
  EXPECT_NE(texts[0].find(account), std::string::npos) << "the account kept is named: " << texts[0];
}

// Regression: deleting an account counted only bookings as its uses: an
// account a bank account books to was deleted without a question, and the
// bank account kept a number no account had, on which its later bookings
// went. Now the bank account is a use: the replacement the user chose is
// written into it (into the version another program saved meanwhile, whose
// change stays; one another program points at the account during the
// delete gets it too), and without a replacement, or when the bank account
// could not be changed, the account stays and is named. A renumbered
// account's bank accounts follow it in the same ways.
TEST_F(AccountRulesTest, ABankAccountOfADeletedOrRenumberedAccountIsNeverLeftOnItsNumber) {
  constexpr int kEveryTry = 99;
  // A finance account no bank account books to: one a bank account may
  // take as its replacement.
  constexpr int32_t kSavings = 1210;
  auto deleteBank = [](int32_t to) {
    std::vector<AccountToDelete> accounts = {{LoadAccount(kBank).GetRecordId(), kBank, 0, false}};
    EXPECT_TRUE(MarkAccountsUsedInBookings(accounts));
    EXPECT_TRUE(accounts[0].used) << "asked for a replacement";
    accounts[0].replacement = to;
    return DeleteAccounts(accounts).size() == 1;
  };
  auto renumberBank = [](int32_t to) {
    const data::CKonto seen = LoadAccount(kBank);
    data::CKonto edited = seen;
    edited.m_number = to;
    return SaveEditedAccount(seen, edited, true).has_value() &&
           LoadAccount(kBank).GetRecordId() == 0;
  };
  const struct {
    const char* what;
    std::function<bool(int32_t to)> change;
    int32_t to;        // the replacement or new number; 0: none
    int saves;         // another program's saves of the bank account meanwhile
    int insertAt;      // another program's new bank account at this sync; 0: none
    const char* told;  // in the message; "" when none is shown
  } cases[] = {
      {"deleted with a replacement", deleteBank, kSavings, 0, 0, ""},
      {"deleted without a replacement", deleteBank, 0, 0, 0, "kein Ersatzkonto"},
      {"deleted, the bank account saved meanwhile", deleteBank, kSavings, 1, 0, ""},
      {"deleted, the bank account saved at every try", deleteBank, kSavings, kEveryTry, 0,
       "immer wieder gespeichert"},
      // Stored once the bank accounts were walked, before the account goes.
      {"deleted, a bank account stored during the delete", deleteBank, kSavings, 0, 1, ""},
      {"renumbered", renumberBank, 1300, 0, 0, ""},
      {"renumbered, the bank account saved meanwhile", renumberBank, 1300, 1, 0, ""},
      {"renumbered, the bank account saved at every try", renumberBank, 1300, kEveryTry, 0,
       "immer wieder gespeichert"},
      // Stored once the bank accounts moved, before the old number goes.
      {"renumbered, a bank account stored during it", renumberBank, 1300, 0, 2, ""},
  };
  {
    // A bank account alone is a use: the replacement is asked for.
    banking::CBankingKonto giro;
    giro.m_bookingAccount = kBank;
    ASSERT_TRUE(data::GetBookStore().InsertRecord(giro));
    std::vector<AccountToDelete> accounts = {{LoadAccount(kBank).GetRecordId(), kBank, 0, false},
                                             {LoadAccount(kCash).GetRecordId(), kCash, 0, false}};
    ASSERT_TRUE(MarkAccountsUsedInBookings(accounts));
    EXPECT_TRUE(accounts[0].used);
    EXPECT_FALSE(accounts[1].used);
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    ui_.messages.clear();
    AddAccount(kSavings, data::kKindFinance, "Sparkonto");
    const banking::CBankingKonto giro = StoreBankAccount("Girokonto", kBank);
    // A booking moves first, so that another program's save of the bank
    // account lands between this program's walk and its write.
    const int32_t booked = Store(kBank, kRevenue, 100, Date(1, 3, 2024)).GetRecordId();
    bool done = false;
    std::string theirName = "Girokonto";
    if (c.saves > 0) {
      taldor::test::SavesMeanwhile<banking::CBankingKonto> other(
          path_, giro.GetRecordId(), c.saves, [](banking::CBankingKonto& theirs, int n) {
            theirs.m_name = "Girokont" + std::to_string(n);
          });
      done = c.change(c.to);
      EXPECT_GE(other.Landed(), 1) << "the other program saved meanwhile";
      theirName = "Girokont" + std::to_string(other.Landed());
    } else {
      InsertsRecordAtSync<banking::CBankingKonto> trace(path_, c.insertAt, TheirBankAccount());
      if (c.insertAt > 0) data::GetBookStore().SetFileTrace(&trace);
      done = c.change(c.to);
      data::GetBookStore().SetFileTrace(nullptr);
      EXPECT_EQ(trace.left, 0) << "the other program stored its bank account meanwhile";
    }
    const bool kept = std::string(c.told) != "";
    EXPECT_EQ(done, !kept);
    std::vector<int32_t> numbers;
    data::CKonto account;
    while (account.ReadNext()) numbers.push_back(account.m_number);
    banking::CBankingKonto bankAccount;
    int bankAccounts = 0;
    while (bankAccount.ReadNext()) {
      ++bankAccounts;
      EXPECT_NE(std::find(numbers.begin(), numbers.end(), bankAccount.m_bookingAccount),
                numbers.end())
          << bankAccount.m_name << " books to " << bankAccount.m_bookingAccount
          << ", which no account has";
      if (!kept || c.saves > 0) EXPECT_EQ(bankAccount.m_bookingAccount, kept ? kBank : c.to);
    }
    EXPECT_EQ(bankAccounts, c.insertAt > 0 ? 2 : 1);
    banking::CBankingKonto theirs;
    ASSERT_TRUE(data::GetBookStore().LoadRecord(theirs, giro.GetRecordId()));
    EXPECT_EQ(theirs.m_name, theirName) << "the other program's change stays";
    EXPECT_EQ(LoadAccount(kBank).GetRecordId() != 0, kept);
    if (!kept) EXPECT_EQ(Load(booked).m_financeAccount, c.to);
    ExpectTold(ui_.MessageTexts(), c.told, "Girokont", "1200");
  }
}

// Regression guard: of two accounts deleted in one go, one without a
// replacement gets a bank account from another program once the delete has
// walked the bookings and the bank accounts, before the accounts go: the
// last look after the deletes finds it, which no replacement can take, and
// the account comes back, named with the bank account; the other account
// goes as asked.
TEST_F(AccountRulesTest, AnAccountABankAccountIsPutOnDuringTheDeleteComesBack) {
  constexpr int32_t kPostage = 4910;
  AddAccount(kPostage, data::kKindExpense, "Porto", 1900);
  const int32_t booked = Store(kBank, kOffice, -100, Date(1, 3, 2024)).GetRecordId();
  const int32_t office = LoadAccount(kOffice).GetRecordId();
  const int32_t postage = LoadAccount(kPostage).GetRecordId();
  std::vector<AccountToDelete> accounts = {{office, kOffice, 0, false},
                                           {postage, kPostage, 0, false}};
  ASSERT_TRUE(MarkAccountsUsedInBookings(accounts));
  EXPECT_TRUE(accounts[0].used);
  EXPECT_FALSE(accounts[1].used);
  accounts[0].replacement = kRevenue;
  banking::CBankingKonto theirs = TheirBankAccount();
  theirs.m_bookingAccount = kPostage;
  // Stored at the first sync, which makes the moved booking durable before
  // the accounts go; it notes whether the walks were done by then.
  struct StoresAfterTheWalks : InsertsRecordAtSync<banking::CBankingKonto> {
    using InsertsRecordAtSync<banking::CBankingKonto>::InsertsRecordAtSync;
    void Synced() override {
      if (left == 1) {
        data::CBuchung moved;
        data::CKonto stays;
        afterTheWalks = other.LoadRecord(moved, booking) && moved.m_bookingAccount == kRevenue &&
                        other.LoadRecord(stays, account);
      }
      InsertsRecordAtSync<banking::CBankingKonto>::Synced();
    }
    int32_t booking = 0;
    int32_t account = 0;
    bool afterTheWalks = false;
  } trace(path_, 1, theirs);
  trace.booking = booked;
  trace.account = postage;
  ui_.messages.clear();
  data::GetBookStore().SetFileTrace(&trace);
  const std::vector<int32_t> deleted = DeleteAccounts(accounts);
  data::GetBookStore().SetFileTrace(nullptr);
  EXPECT_EQ(trace.left, 0) << "the other program stored its bank account meanwhile";
  EXPECT_TRUE(trace.afterTheWalks) << "stored once the booking moved, before 4910 went";
  EXPECT_EQ(deleted, std::vector<int32_t>{office});
  EXPECT_EQ(LoadAccount(kOffice).GetRecordId(), 0);
  EXPECT_EQ(Load(booked).m_bookingAccount, kRevenue);
  EXPECT_EQ(LoadAccount(kPostage).GetRecordId(), postage) << "4910 stays";
  EXPECT_GE(data::GetAccountCache().FindByNumber(kPostage), 0);
  banking::CBankingKonto bankAccount;
  int bankAccounts = 0;
  while (bankAccount.ReadNext()) {
    ++bankAccounts;
    EXPECT_EQ(bankAccount.m_bookingAccount, kPostage) << bankAccount.m_name;
  }
  EXPECT_EQ(bankAccounts, 1);
  ExpectTold(ui_.MessageTexts(), "kein Ersatzkonto", "Tagesgeld", "4910");
}

// A rule that books onto 4900 as `field` (1 or 2; its other account 4400).
banking::CRegel OfficeRule(const std::string& name, int field) {
  banking::CRegel rule;
  rule.m_name = name;
  rule.m_bookingMethod = banking::kMethodAmountAndFee;
  rule.m_bookingAccount1 = field == 1 ? kOffice : kRevenue;
  rule.m_bookingAccount2 = field == 2 ? kOffice : kRevenue;
  return rule;
}

// Regression: deleting an account did not count the recognition rules that
// book onto it: with a replacement the rules kept the old number, without
// one the account was deleted unasked, and a renumbered account left its
// rules on the old number; the rules' bookings then went onto a number no
// account had. Now a rule is a use as a bank account is: the replacement or
// new number is written into it (into the version another program saved
// meanwhile, whose change stays; one another program stores during the
// change gets it too), and without a replacement, or when the rule could
// not be changed, the account stays and the rule is named.
TEST_F(AccountRulesTest, ARuleOfADeletedOrRenumberedAccountIsNeverLeftOnItsNumber) {
  constexpr int kEveryTry = 99;
  auto deleteOffice = [](int32_t to) {
    std::vector<AccountToDelete> accounts = {
        {LoadAccount(kOffice).GetRecordId(), kOffice, 0, false}};
    EXPECT_TRUE(MarkAccountsUsedInBookings(accounts));
    EXPECT_TRUE(accounts[0].used) << "asked for a replacement";
    accounts[0].replacement = to;
    return DeleteAccounts(accounts).size() == 1;
  };
  auto renumberOffice = [](int32_t to) {
    const data::CKonto seen = LoadAccount(kOffice);
    data::CKonto edited = seen;
    edited.m_number = to;
    return SaveEditedAccount(seen, edited, true).has_value() &&
           LoadAccount(kOffice).GetRecordId() == 0;
  };
  constexpr int32_t kNewOffice = 4910;
  constexpr int32_t kStationery = 4930;
  const struct {
    const char* what;
    std::function<bool(int32_t to)> change;
    int32_t to;        // the replacement or new number; 0: none
    int field;         // the rule's account that is 4900
    int saves;         // another program's saves of the rule meanwhile
    int insertAt;      // another program's new rule at this sync; 0: none
    const char* told;  // in the message; "" when none is shown
  } cases[] = {
      {"deleted with a replacement", deleteOffice, kStationery, 1, 0, 0, ""},
      {"deleted with a replacement, the second account", deleteOffice, kStationery, 2, 0, 0, ""},
      {"deleted without a replacement", deleteOffice, 0, 1, 0, 0, "kein Ersatzkonto"},
      {"deleted without a replacement, the second account", deleteOffice, 0, 2, 0, 0,
       "kein Ersatzkonto"},
      {"deleted, the rule saved meanwhile", deleteOffice, kStationery, 1, 1, 0, ""},
      {"deleted, the rule saved at every try", deleteOffice, kStationery, 1, kEveryTry, 0,
       "immer wieder gespeichert"},
      // Stored once the rules were walked, before the account goes.
      {"deleted, a rule stored during the delete", deleteOffice, kStationery, 1, 0, 1, ""},
      {"renumbered", renumberOffice, kNewOffice, 1, 0, 0, ""},
      {"renumbered, the second account", renumberOffice, kNewOffice, 2, 0, 0, ""},
      {"renumbered, the rule saved meanwhile", renumberOffice, kNewOffice, 1, 1, 0, ""},
      {"renumbered, the rule saved at every try", renumberOffice, kNewOffice, 1, kEveryTry, 0,
       "immer wieder gespeichert"},
      // Stored once the rules moved, before the old number goes.
      {"renumbered, a rule stored during it", renumberOffice, kNewOffice, 1, 0, 2, ""},
  };
  {
    // A rule alone is a use, by either of its accounts: the replacement is
    // asked for.
    banking::CRegel rule = OfficeRule("Bürobedarf", 2);
    rule.m_bookingAccount1 = kBank;
    ASSERT_TRUE(data::GetBookStore().InsertRecord(rule));
    std::vector<AccountToDelete> accounts = {
        {LoadAccount(kOffice).GetRecordId(), kOffice, 0, false},
        {LoadAccount(kBank).GetRecordId(), kBank, 0, false},
        {LoadAccount(kRevenue).GetRecordId(), kRevenue, 0, false}};
    ASSERT_TRUE(MarkAccountsUsedInBookings(accounts));
    EXPECT_TRUE(accounts[0].used);
    EXPECT_TRUE(accounts[1].used);
    EXPECT_FALSE(accounts[2].used);
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    ui_.messages.clear();
    AddAccount(kStationery, data::kKindExpense, "Schreibwaren", 1900);
    banking::CRegel rule = OfficeRule("Mietregel", c.field);
    ASSERT_TRUE(data::GetBookStore().InsertRecord(rule));
    // A booking moves first, so that another program's save of the rule
    // lands between this program's walk and its write.
    const int32_t booked = Store(kBank, kOffice, 100, Date(1, 3, 2024)).GetRecordId();
    bool done = false;
    std::string theirName = "Mietregel";
    if (c.saves > 0) {
      taldor::test::SavesMeanwhile<banking::CRegel> other(
          path_, rule.GetRecordId(), c.saves,
          [](banking::CRegel& theirs, int n) { theirs.m_name = "Mietrege" + std::to_string(n); });
      done = c.change(c.to);
      EXPECT_GE(other.Landed(), 1) << "the other program saved meanwhile";
      theirName = "Mietrege" + std::to_string(other.Landed());
    } else {
      InsertsRecordAtSync<banking::CRegel> trace(path_, c.insertAt, OfficeRule("Porto", 1));
      if (c.insertAt > 0) data::GetBookStore().SetFileTrace(&trace);
      done = c.change(c.to);
      data::GetBookStore().SetFileTrace(nullptr);
      EXPECT_EQ(trace.left, 0) << "the other program stored its rule meanwhile";
    }
    const bool kept = std::string(c.told) != "";
    EXPECT_EQ(done, !kept);
    std::vector<int32_t> numbers;
    data::CKonto account;
    while (account.ReadNext()) numbers.push_back(account.m_number);
    banking::CRegel stored;
    int rules = 0;
    while (stored.ReadNext()) {
      ++rules;
      for (const int32_t number : {stored.m_bookingAccount1, stored.m_bookingAccount2}) {
        EXPECT_NE(std::find(numbers.begin(), numbers.end(), number), numbers.end())
            << stored.m_name << " books to " << number << ", which no account has";
      }
      const int32_t office = kept ? kOffice : c.to;
      const bool first = stored.GetRecordId() != rule.GetRecordId() || c.field == 1;
      if (!kept || c.saves > 0) {
        EXPECT_EQ(stored.m_bookingAccount1, first ? office : kRevenue);
        EXPECT_EQ(stored.m_bookingAccount2, first ? kRevenue : office);
      }
    }
    EXPECT_EQ(rules, c.insertAt > 0 ? 2 : 1);
    banking::CRegel theirs;
    ASSERT_TRUE(data::GetBookStore().LoadRecord(theirs, rule.GetRecordId()));
    EXPECT_EQ(theirs.m_name, theirName) << "the other program's change stays";
    EXPECT_EQ(LoadAccount(kOffice).GetRecordId() != 0, kept);
    if (!kept) EXPECT_EQ(Load(booked).m_bookingAccount, c.to);
    ExpectTold(ui_.MessageTexts(), c.told, "Mietrege", "4900");
  }
}

// Regression: the account dialog's save wrote every field the user changed,
// whatever the stored account held by then: another program's name, saved
// and acknowledged meanwhile, was replaced in silence by the user's, with a
// new number and without. Now a field whose stored value differs from both
// what the dialog showed and what the user typed is refused naming the field,
// its value and the account, nothing is saved, and the seen version handed
// back lets another OK save the user's entry over what was told; where only
// one side changed a field, both changes stay as before.
TEST_F(AccountRulesTest, AFieldBothProgramsChangedIsToldAndNotDecidedInSilence) {
  const struct {
    const char* what;
    int32_t number;  // the number the user gives the account
    std::function<void(data::CKonto&)> theirs;
    std::function<void(data::CKonto&)> ours;
    const char* told;  // "" when the save is done
  } cases[] = {
      {"the same name, the number kept", kBank, [](data::CKonto& a) { a.m_name = "Girokonto"; },
       [](data::CKonto& a) { a.m_name = "Hausbank"; }, "Bezeichnung: 'Girokonto'"},
      {"the same name, a new number", 1300, [](data::CKonto& a) { a.m_name = "Girokonto"; },
       [](data::CKonto& a) { a.m_name = "Hausbank"; }, "Bezeichnung: 'Girokonto'"},
      {"the same balance and text", kBank,
       [](data::CKonto& a) {
         a.m_openingBalance = 123456;
         a.m_standardText = "Abbuchung";
       },
       [](data::CKonto& a) {
         a.m_openingBalance = 500;
         a.m_standardText = "Gutschrift";
       },
       "Standardtext: 'Abbuchung'"},
      {"the same group, a new number", 1300, [](data::CKonto& a) { a.m_groupName = "Banken"; },
       [](data::CKonto& a) { a.m_groupName = "Geld"; }, "Gruppe: 'Banken'"},
      // Each field alone: a figure is never decided in silence either.
      {"the same VAT rate", kBank, [](data::CKonto& a) { a.m_vatRate = 700; },
       [](data::CKonto& a) { a.m_vatRate = 1900; }, "MwSt.: 7,00"},
      {"the same opening balance, a new number", 1300,
       [](data::CKonto& a) { a.m_openingBalance = 123456; },
       [](data::CKonto& a) { a.m_openingBalance = 500; }, "Anfangssaldo: 1.234,56"},
      // Only one side changed each field: both stay.
      {"their balance, our name", kBank, [](data::CKonto& a) { a.m_openingBalance = 123456; },
       [](data::CKonto& a) { a.m_name = "Hausbank"; }, ""},
      {"their balance, our name and a new number", 1300,
       [](data::CKonto& a) { a.m_openingBalance = 123456; },
       [](data::CKonto& a) { a.m_name = "Hausbank"; }, ""},
      // Both typed the same: nothing is lost.
      {"the same name typed by both", kBank, [](data::CKonto& a) { a.m_name = "Hausbank"; },
       [](data::CKonto& a) { a.m_name = "Hausbank"; }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    ui_.messages.clear();
    const int32_t booked = Store(kBank, kRevenue, 100, Date(1, 3, 2024)).GetRecordId();
    const data::CKonto seen = LoadAccount(kBank);
    data::CKonto edited = seen;
    edited.m_number = c.number;
    c.ours(edited);
    OtherProgram(path_).Change(kBank, c.theirs);
    const data::CKonto stored = LoadAccount(kBank);
    data::CKonto seenNext;
    const std::optional<data::CKonto> saved = SaveEditedAccount(seen, edited, true, &seenNext);
    if (*c.told == '\0') {
      ASSERT_TRUE(saved);
      const data::CKonto now = LoadAccount(c.number);
      data::CKonto expected = stored;
      c.ours(expected);
      EXPECT_EQ(now.m_name, expected.m_name);
      EXPECT_EQ(now.m_openingBalance, expected.m_openingBalance);
      EXPECT_EQ(Load(booked).m_financeAccount, c.number);
      EXPECT_TRUE(ui_.messages.empty()) << ui_.MessageTexts().front();
      continue;
    }
    EXPECT_FALSE(saved);
    // Nothing changed: their account as they saved it, no new number, the
    // booking where it was.
    const data::CKonto now = LoadAccount(kBank);
    EXPECT_EQ(now.GetRecordId(), seen.GetRecordId());
    EXPECT_EQ(now.m_name, stored.m_name);
    EXPECT_EQ(now.m_openingBalance, stored.m_openingBalance);
    EXPECT_EQ(now.m_groupName, stored.m_groupName);
    EXPECT_EQ(now.m_standardText, stored.m_standardText);
    EXPECT_EQ(LoadAccount(1300).GetRecordId(), 0);
    EXPECT_EQ(Load(booked).m_financeAccount, kBank);
    ASSERT_EQ(ui_.messages.size(), 1u) << "told once";
    const std::string told = ui_.MessageTexts().front();
    EXPECT_NE(told.find(c.told), std::string::npos) << told;
    EXPECT_NE(told.find("1200 Bank"), std::string::npos) << "the account is named: " << told;
    EXPECT_NE(told.find("bleibt erhalten"), std::string::npos) << told;
    // Another OK, after the user was told, saves the entry over what they
    // saw, and keeps what only the other program changed.
    ui_.messages.clear();
    ASSERT_EQ(seenNext.GetRecordId(), seen.GetRecordId());
    const std::optional<data::CKonto> again = SaveEditedAccount(seenNext, edited, true);
    ASSERT_TRUE(again);
    const data::CKonto last = LoadAccount(c.number);
    EXPECT_EQ(last.m_name, edited.m_name);
    EXPECT_EQ(last.m_groupName, edited.m_groupName);
    EXPECT_EQ(last.m_standardText, edited.m_standardText);
    EXPECT_TRUE(ui_.messages.empty()) << ui_.MessageTexts().front();
  }
}

// Regression: after a field both programs changed was told, another OK
// wrote the user's entry over every part of that field (the export options
// as a whole, say), also over a part only the other program had changed:
// its "merge bookings" was set back unseen. Another OK now writes only the
// parts both changed, and the other program's change of the rest stays.
TEST_F(AccountRulesTest, AnotherOkWritesOnlyThePartsBothChangedOfAFieldItWasToldAbout) {
  const data::CKonto seen = LoadAccount(kBank);
  data::CKonto edited = seen;
  edited.m_replaceNumber = 1;
  edited.m_replacementNumber = 1288;
  OtherProgram(path_).Change(kBank, [](data::CKonto& a) {
    a.m_mergeBookings = 1;
    a.m_replaceNumber = 1;
    a.m_replacementNumber = 1299;
  });
  data::CKonto seenNext;
  EXPECT_FALSE(SaveEditedAccount(seen, edited, false, &seenNext));
  ASSERT_EQ(ui_.messages.size(), 1u);
  // Regression: 33184 named "Exportoptionen" without what the account holds
  // now. It names the parts both changed with their stored values, and not
  // the part only the other program changed.
  const std::string told = ui_.MessageTexts().front();
  EXPECT_NE(told.find("Exportoptionen: Neue Kontonummer: 1299"), std::string::npos) << told;
  EXPECT_EQ(told.find("Buchungen zusammenfassen"), std::string::npos) << told;
  ui_.messages.clear();
  ASSERT_TRUE(SaveEditedAccount(seenNext, edited, false));
  const data::CKonto last = LoadAccount(kBank);
  EXPECT_EQ(last.m_replacementNumber, 1288) << "the user's entry over what was told";
  EXPECT_EQ(last.m_replaceNumber, 1);
  EXPECT_EQ(last.m_mergeBookings, 1) << "the other program's change of the rest stays";
  EXPECT_TRUE(ui_.messages.empty()) << ui_.MessageTexts().front();
}

// Regression: deleting an account that a bank account books to wrote any
// replacement into the bank account: an expense account (a transaction
// booked by hand became 4910 <-> 4930), the cash account, or another bank
// account's account, so that two bank accounts shared one bank book. Now a
// bank account takes only a finance account other than the cash account
// that no other bank account books to, looked at when the delete writes
// (another program's choice since the question counts); otherwise the
// delete is refused naming the bank account and why, and nothing changes.
// A rule's account takes any replacement, as before.
TEST_F(AccountRulesTest, ABankAccountTakesOnlyAFinanceAccountOfItsOwnAsReplacement) {
  constexpr int32_t kSavings = 1210;  // the account of the bank account "Tagesgeld"
  constexpr int32_t kFree = 1220;     // a finance account no bank account books to
  constexpr int32_t kPostage = 4910;  // an expense account
  const struct {
    const char* what;
    int32_t deleted;
    int32_t replacement;
    bool theirBankAccountMeanwhile;  // another program gives one the replacement
    const char* told;                // "" when the delete is done
  } cases[] = {
      {"an expense account", kBank, kPostage, false, "kein Finanzkonto"},
      {"the cash account", kBank, kCash, false, "Kassenkonto"},
      {"another bank account's account", kBank, kSavings, false,
       "Auch das Bankkonto 'Tagesgeld' bucht darauf"},
      {"a free finance account", kBank, kFree, false, ""},
      {"a finance account another program gives a bank account meanwhile", kBank, kFree, true,
       "Auch das Bankkonto 'Festgeld' bucht darauf"},
      // A rule's account is a booking account of any kind.
      {"a rule's account by an income account", kOffice, kRevenue, false, ""},
      {"a rule's account by another bank account's account", kOffice, kSavings, false, ""},
      {"a rule's account by the cash account", kOffice, kCash, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    ui_.messages.clear();
    AddAccount(kSavings, data::kKindFinance, "Sparkonto");
    AddAccount(kFree, data::kKindFinance, "Festgeldkonto");
    AddAccount(kPostage, data::kKindExpense, "Porto", 1900);
    data::GetAccountCache().Load();
    const banking::CBankingKonto giro = StoreBankAccount("Girokonto", kBank);
    StoreBankAccount("Tagesgeld", kSavings);
    banking::CRegel rule = OfficeRule("Bürobedarf", 1);
    ASSERT_TRUE(data::GetBookStore().InsertRecord(rule));
    const int32_t booked =
        Store(kBank, c.deleted == kBank ? kRevenue : kOffice, -100, Date(1, 3, 2024)).GetRecordId();
    std::vector<AccountToDelete> accounts = {
        {LoadAccount(c.deleted).GetRecordId(), c.deleted, 0, false}};
    ASSERT_TRUE(MarkAccountsUsedInBookings(accounts));
    ASSERT_TRUE(accounts[0].used);
    accounts[0].replacement = c.replacement;
    // The question was answered; another program sets up a bank account on
    // the replacement before the delete writes.
    if (c.theirBankAccountMeanwhile) {
      banking::CBankingKonto theirs;
      theirs.m_name = "Festgeld";
      theirs.m_bookingAccount = c.replacement;
      OtherProgram(path_).Insert(theirs);
    }
    const bool done = DeleteAccounts(accounts).size() == 1;
    const bool refused = *c.told != '\0';
    EXPECT_EQ(done, !refused);
    banking::CBankingKonto giroNow;
    ASSERT_TRUE(data::GetBookStore().LoadRecord(giroNow, giro.GetRecordId()));
    banking::CRegel ruleNow;
    ASSERT_TRUE(data::GetBookStore().LoadRecord(ruleNow, rule.GetRecordId()));
    const bool bankMoves = c.deleted == kBank && !refused;
    EXPECT_EQ(giroNow.m_bookingAccount, bankMoves ? c.replacement : kBank);
    EXPECT_EQ(ruleNow.m_bookingAccount1, c.deleted == kOffice ? c.replacement : kOffice);
    const data::CBuchung booking = Load(booked);
    EXPECT_EQ(
        booking.m_financeAccount == c.replacement || booking.m_bookingAccount == c.replacement,
        !refused)
        << "nothing changed when refused";
    EXPECT_EQ(LoadAccount(c.deleted).GetRecordId() != 0, refused);
    if (!refused) {
      EXPECT_TRUE(ui_.messages.empty()) << ui_.MessageTexts().front();
      continue;
    }
    ASSERT_EQ(ui_.messages.size(), 1u) << "told once";
    const std::string told = ui_.MessageTexts().front();
    EXPECT_NE(told.find(c.told), std::string::npos) << told;
    EXPECT_NE(told.find("'Girokonto'"), std::string::npos) << "the bank account: " << told;
    EXPECT_NE(told.find(data::FormatAccountNumber(c.replacement)), std::string::npos) << told;
    EXPECT_NE(told.find("nichts geändert"), std::string::npos) << told;
  }
}

// Fault guarded: two accounts deleted in one go, whose bank accounts both
// took one free finance account as replacement, were each found alone on
// it, and the two bank accounts ended on one finance account. The delete
// is refused naming the other bank account, and nothing changes.
TEST_F(AccountRulesTest, TwoBankAccountsAreNotMovedOntoOneReplacement) {
  constexpr int32_t kSavings = 1210;
  constexpr int32_t kFree = 1220;
  AddAccount(kSavings, data::kKindFinance, "Sparkonto");
  AddAccount(kFree, data::kKindFinance, "Festgeldkonto");
  data::GetAccountCache().Load();
  const banking::CBankingKonto giro = StoreBankAccount("Girokonto", kBank);
  const banking::CBankingKonto savings = StoreBankAccount("Tagesgeld", kSavings);
  const int32_t onGiro = Store(kBank, kRevenue, -100, Date(1, 3, 2024)).GetRecordId();
  const int32_t onSavings = Store(kSavings, kRevenue, -200, Date(2, 3, 2024)).GetRecordId();
  std::vector<AccountToDelete> accounts = {
      {LoadAccount(kBank).GetRecordId(), kBank, 0, false},
      {LoadAccount(kSavings).GetRecordId(), kSavings, 0, false}};
  ASSERT_TRUE(MarkAccountsUsedInBookings(accounts));
  for (AccountToDelete& account : accounts) {
    ASSERT_TRUE(account.used);
    account.replacement = kFree;
  }
  ui_.messages.clear();
  EXPECT_TRUE(DeleteAccounts(accounts).empty());
  banking::CBankingKonto giroNow;
  ASSERT_TRUE(data::GetBookStore().LoadRecord(giroNow, giro.GetRecordId()));
  banking::CBankingKonto savingsNow;
  ASSERT_TRUE(data::GetBookStore().LoadRecord(savingsNow, savings.GetRecordId()));
  EXPECT_EQ(giroNow.m_bookingAccount, kBank);
  EXPECT_EQ(savingsNow.m_bookingAccount, kSavings);
  EXPECT_EQ(Load(onGiro).m_financeAccount, kBank);
  EXPECT_EQ(Load(onSavings).m_financeAccount, kSavings);
  EXPECT_NE(LoadAccount(kBank).GetRecordId(), 0);
  EXPECT_NE(LoadAccount(kSavings).GetRecordId(), 0);
  ASSERT_EQ(ui_.messages.size(), 1u) << "told once";
  const std::string told = ui_.MessageTexts().front();
  EXPECT_NE(told.find("Auch das Bankkonto 'Tagesgeld' bucht darauf"), std::string::npos) << told;
  EXPECT_NE(told.find("Auch das Bankkonto 'Girokonto' bucht darauf"), std::string::npos) << told;
}

// Regression: a refusal of an account change named another cause than the
// real one. A renumbering or delete whose account another program held past
// the wait said "Änderung nicht vollständig gespeichert ... Das Buch ist
// gerade von einem anderen Programm gesperrt", though nothing was changed
// and only the account was held; one whose account record another program
// kept locked, or had deleted or renumbered, said that it was "geändert
// oder gelöscht". Now each says what happened (held: try again in a moment;
// gone, and under which number it is now; changed, and which field), names
// the account, and says that nothing was changed.
TEST_F(AccountRulesTest, EachRefusalOfAnAccountChangeNamesItsCause) {
  enum Cause { kHeld, kRecordLocked, kDeleted, kRenumbered, kRenamed };
  // The account each road relies on, and the road (`office` is 4900 as the
  // dialog loaded it), true when it was done.
  struct Road {
    const char* what;
    int32_t account;
    std::function<bool(const data::CKonto& office)> run;
  };
  const Road edit{"an edit", kOffice, [](const data::CKonto& seen) {
                    data::CKonto edited = seen;
                    edited.m_name = "Büro";
                    return SaveEditedAccount(seen, edited, true).has_value();
                  }};
  const Road renumber{"a new number", kOffice, [](const data::CKonto& seen) {
                        data::CKonto edited = seen;
                        edited.m_number = 4901;
                        edited.m_name = "Büro";
                        return SaveEditedAccount(seen, edited, true).has_value();
                      }};
  const Road remove{
      "a delete onto 4400", kRevenue, [](const data::CKonto& seen) {
        return DeleteAccounts({{seen.GetRecordId(), kOffice, kRevenue, true}}).size() == 1;
      }};
  const Road replace{"a replacement by 4400", kRevenue, [](const data::CKonto&) {
                       return ReplaceAccountInBookings(kOffice, kRevenue) >= 0;
                     }};
  // (A delete or replacement whose account's record is locked stops at its
  // walk over the accounts, told as the book held: "Buch nicht gelesen".)
  const struct {
    const Road& road;
    Cause cause;
    const char* told;  // "" when the change is done
  } cases[] = {
      {edit, kHeld, "ändert gerade dieses Konto"},
      {renumber, kHeld, "ändert gerade dieses Konto"},
      {remove, kHeld, "ändert gerade dieses Konto"},
      {edit, kRecordLocked, "ändert gerade dieses Konto"},
      {renumber, kRecordLocked, "ändert gerade dieses Konto"},
      {edit, kDeleted, "gelöscht oder ihm eine andere Nummer gegeben"},
      {renumber, kDeleted, "gelöscht oder ihm eine andere Nummer gegeben"},
      {remove, kDeleted, "gelöscht oder ihm eine andere Nummer gegeben"},
      {replace, kDeleted, "gelöscht oder ihm eine andere Nummer gegeben"},
      {edit, kRenumbered, "jetzt unter der Nummer 4950"},
      {renumber, kRenumbered, "jetzt unter der Nummer 4950"},
      {remove, kRenumbered, "jetzt unter der Nummer 4450"},
      {replace, kRenumbered, "jetzt unter der Nummer 4450"},
      {edit, kRenamed, "Bezeichnung: 'Papier'"},
      {renumber, kRenamed, "Bezeichnung: 'Papier'"},
      // A rename of the account they move onto changes nothing they rely on.
      {remove, kRenamed, ""},
      {replace, kRenamed, ""},
  };
  const char* const kCauses[] = {"held past the wait", "its record locked", "deleted", "renumbered",
                                 "renamed"};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.road.what) + ", " + kCauses[c.cause]);
    SetUp();
    ui_.messages.clear();
    const int32_t booked = Store(kBank, kOffice, -100, Date(1, 3, 2024)).GetRecordId();
    const data::CKonto office = LoadAccount(kOffice);
    const data::CKonto account = LoadAccount(c.road.account);
    const std::string name = data::FormatAccountNumber(account.m_number) + " " + account.m_name;
    OtherProgram other(path_);
    std::optional<taldor::test::ForeignLock> held;
    std::optional<taldor::test::RecordHold> locked;
    switch (c.cause) {
      case kHeld:
        held.emplace(path_,
                     static_cast<off_t>(data::CVarBase::kRecordLockOffset + account.GetRecordId()),
                     1);
        ASSERT_TRUE(held->Locked());
        break;
      case kRecordLocked:
        locked.emplace(account);
        ASSERT_TRUE(locked->Locked());
        break;
      case kDeleted:
        other.Delete(account.m_number);
        break;
      case kRenumbered:
        other.Renumber(account.m_number, account.m_number + 50);
        break;
      case kRenamed:
        other.Change(account.m_number, [](data::CKonto& a) { a.m_name = "Papier"; });
        break;
    }
    data::EndUserAction();  // the change is an action of its own
    const bool done = c.road.run(office);
    held.reset();
    locked.reset();
    const bool refused = *c.told != '\0';
    EXPECT_EQ(done, !refused);
    if (!refused) {
      EXPECT_EQ(Load(booked).m_bookingAccount, kRevenue);
      EXPECT_TRUE(ui_.messages.empty()) << ui_.MessageTexts().front();
      continue;
    }
    // Nothing changed.
    EXPECT_EQ(Load(booked).m_bookingAccount, kOffice);
    EXPECT_EQ(LoadAccount(4901).GetRecordId(), 0);
    ASSERT_EQ(ui_.messages.size(), 1u) << "told once";
    const std::string told = ui_.MessageTexts().front();
    EXPECT_NE(told.find(c.told), std::string::npos) << told;
    EXPECT_NE(told.find(name), std::string::npos) << "the account is named: " << told;
    EXPECT_EQ(told.find("nicht vollständig"), std::string::npos) << told;
    EXPECT_EQ(told.find("Das Buch ist gerade"), std::string::npos) << "only the account: " << told;
    EXPECT_EQ(told.find("noch einmal löschen"), std::string::npos) << told;
    if (c.cause == kHeld || c.cause == kRecordLocked) {
      EXPECT_NE(told.find("in einem Moment noch einmal"), std::string::npos) << told;
    }
    if (c.cause == kDeleted) EXPECT_EQ(told.find("jetzt unter"), std::string::npos) << told;
    if (c.cause != kRenamed) EXPECT_NE(told.find("nichts geändert"), std::string::npos) << told;
  }
}

// An account another program deleted is told as gone, and where a new
// number can be told as where it is now; where it cannot (renamed with its
// new number, or two accounts of its kind and name came in), it says
// "deleted or given another number" and names none.
TEST_F(AccountRulesTest, AGoneAccountIsFoundUnderItsNewNumberOnlyWhereThatIsSure) {
  const struct {
    const char* what;
    std::function<void(OtherProgram&)> meanwhile;
    const char* now;  // "" when no number is named
  } cases[] = {
      {"renumbered", [](OtherProgram& o) { o.Renumber(kOffice, 4950); }, "4950"},
      {"renumbered and renamed", [](OtherProgram& o) { o.Renumber(kOffice, 4950, "Büro"); }, ""},
      {"deleted", [](OtherProgram& o) { o.Delete(kOffice); }, ""},
      {"renumbered, and another of its name made",
       [](OtherProgram& o) {
         o.Renumber(kOffice, 4950);
         data::CKonto twin;
         twin.m_number = 4960;
         twin.m_kind = data::kKindExpense;
         twin.m_name = "Bürobedarf";
         o.Insert(twin);
       },
       ""},
      {"renumbered to a number the chart knew",
       [](OtherProgram& o) {
         o.Delete(kRevenue);
         o.Renumber(kOffice, kRevenue);
       },
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    ui_.messages.clear();
    const data::CKonto seen = LoadAccount(kOffice);
    data::CKonto edited = seen;
    edited.m_standardText = "Papier und Toner";
    OtherProgram other(path_);
    c.meanwhile(other);
    EXPECT_FALSE(SaveEditedAccount(seen, edited, true));
    ASSERT_EQ(ui_.messages.size(), 1u);
    const std::string told = ui_.MessageTexts().front();
    EXPECT_NE(told.find("4900 Bürobedarf"), std::string::npos) << told;
    if (*c.now != '\0') {
      EXPECT_NE(told.find(std::string("jetzt unter der Nummer ") + c.now), std::string::npos)
          << told;
    } else {
      EXPECT_EQ(told.find("jetzt unter"), std::string::npos) << told;
      EXPECT_NE(told.find("gelöscht oder ihm eine andere Nummer gegeben"), std::string::npos)
          << told;
    }
  }
}

// Guards the reason of a change refused because another program deleted
// the account it relies on: an edit or a new number of an account deleted
// meanwhile says that it is gone (deleted or given another number), and
// never asks the user to delete it again, as a delete's refusal does.
TEST_F(AccountRulesTest, AnEditOfAnAccountAnotherProgramDeletedSaysItIsGone) {
  const std::string deleteAgain =
      foundation::ConstructTranslatedString(data::kChangedMeanwhileReason);
  for (const int32_t number : {kOffice, 4901}) {
    SCOPED_TRACE(number == kOffice ? "the number kept" : "a new number");
    SetUp();
    ui_.messages.clear();
    const data::CKonto seen = LoadAccount(kOffice);
    data::CKonto edited = seen;
    edited.m_number = number;
    edited.m_name = "Büro";
    OtherProgram(path_).Delete(kOffice);
    EXPECT_FALSE(SaveEditedAccount(seen, edited, true));
    EXPECT_EQ(LoadAccount(number).GetRecordId(), 0) << "nothing saved";
    ASSERT_EQ(ui_.messages.size(), 1u);
    const std::string told = ui_.MessageTexts().front();
    EXPECT_NE(told.find("4900 Bürobedarf"), std::string::npos) << told;
    EXPECT_NE(told.find("gelöscht"), std::string::npos) << told;
    EXPECT_EQ(told.find(deleteAgain), std::string::npos) << told;
    EXPECT_EQ(told.find("löschen Sie sie"), std::string::npos) << told;
  }
}

// Regression: the account dialog's kind combo turned the booking account of
// a bank account into an income or expense account, and the save wrote it:
// the bank account then booked on an account that is no finance account
// (a transaction booked by hand went from 4400 to 4400's contra account).
// Now a save that gives an account another kind than a finance account is
// refused naming the bank account that books to it, looked at when the save
// writes (a bank account another program put on it meanwhile counts), and
// nothing is changed; an account no bank account books to takes any kind as
// before, and a bank account's account keeps every other change.
TEST_F(AccountRulesTest, ABankAccountsBookingAccountStaysAFinanceAccount) {
  constexpr int32_t kSavings = 1210;  // a finance account no bank account books to first
  const struct {
    const char* what;
    int32_t number;         // the account edited
    int32_t kind;           // the kind the user chooses
    int32_t isPrivate;      // private, as the combo's entries 3 and 4 give
    int32_t newNumber;      // the number the user gives it
    bool theirBankAccount;  // another program puts a bank account on it meanwhile
    const char* told;       // the bank account named; "" when the save is done
  } cases[] = {
      {"a bank account's account made an expense account", kBank, data::kKindExpense, 0, kBank,
       false, "'Girokonto'"},
      {"a bank account's account made an income account", kBank, data::kKindIncome, 0, kBank, false,
       "'Girokonto'"},
      {"a bank account's account made private income", kBank, data::kKindIncome, 1, kBank, false,
       "'Girokonto'"},
      {"a bank account's account made an expense account with a new number", kBank,
       data::kKindExpense, 1300, 1300, false, "'Girokonto'"},
      {"a bank account put on the account meanwhile", kSavings, data::kKindExpense, 0, kSavings,
       true, "'Festgeld'"},
      // Valid: the kind stays, or no bank account books to the account.
      {"a bank account's account renamed", kBank, data::kKindFinance, 0, kBank, false, ""},
      {"a bank account's account with a new number", kBank, data::kKindFinance, 0, 1300, false, ""},
      {"a finance account no bank account books to made an expense account", kSavings,
       data::kKindExpense, 0, kSavings, false, ""},
      {"an income account made an expense account", kRevenue, data::kKindExpense, 0, kRevenue,
       false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    ui_.messages.clear();
    AddAccount(kSavings, data::kKindFinance, "Sparkonto");
    data::GetAccountCache().Load();
    const banking::CBankingKonto giro = StoreBankAccount("Girokonto", kBank);
    const data::CKonto seen = LoadAccount(c.number);
    data::CKonto edited = seen;
    edited.m_name = "Neu";
    edited.m_kind = c.kind;
    edited.m_private = c.isPrivate;
    edited.m_number = c.newNumber;
    if (c.theirBankAccount) {
      banking::CBankingKonto theirs;
      theirs.m_name = "Festgeld";
      theirs.m_bookingAccount = c.number;
      OtherProgram(path_).Insert(theirs);
    }
    const bool saved = SaveEditedAccount(seen, edited, true).has_value();
    const bool refused = *c.told != '\0';
    EXPECT_EQ(saved, !refused);
    if (!refused) {
      const data::CKonto now = LoadAccount(c.newNumber);
      EXPECT_EQ(now.m_kind, c.kind);
      EXPECT_EQ(now.m_name, "Neu");
      EXPECT_TRUE(ui_.messages.empty()) << ui_.MessageTexts().front();
      continue;
    }
    // Nothing changed: the account as it was, under its number.
    const data::CKonto now = LoadAccount(c.number);
    EXPECT_EQ(now.GetRecordId(), seen.GetRecordId());
    EXPECT_EQ(now.m_kind, data::kKindFinance);
    EXPECT_EQ(now.m_name, seen.m_name);
    EXPECT_EQ(LoadAccount(1300).GetRecordId(), 0);
    banking::CBankingKonto giroNow;
    ASSERT_TRUE(data::GetBookStore().LoadRecord(giroNow, giro.GetRecordId()));
    EXPECT_EQ(giroNow.m_bookingAccount, kBank);
    ASSERT_EQ(ui_.messages.size(), 1u) << "told once";
    const std::string told = ui_.MessageTexts().front();
    EXPECT_NE(told.find(c.told), std::string::npos) << "the bank account: " << told;
    EXPECT_NE(told.find(data::FormatAccountNumber(c.number)), std::string::npos) << told;
    EXPECT_NE(told.find("Finanzkonto"), std::string::npos) << told;
  }
}

// Regression: OK of the account dialog moved the other accounts of a
// renamed group to the new group as soon as the user said "Ja", before the
// account itself was saved: when its save was then refused (another program
// changed the same field, held or deleted the account), the others stood in
// the new group and the account in the old one, and the user who cancelled
// then kept a half of a rename nobody asked for. Now the others follow only
// once the account is saved; without a save of the caller's they move at
// once, as before.
TEST_F(AccountRulesTest, TheOtherMembersOfARenamedGroupFollowOnlyASavedAccount) {
  const struct {
    const char* what;
    bool withStore;
    bool storeSaves;
    const char* officeGroup;
  } cases[] = {
      {"the save refused", true, false, "Erlöse"},
      {"the save done", true, true, "Umsatz"},
      {"no save of the caller's", false, false, "Umsatz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    SetGroup(kRevenue, "Erlöse");
    SetGroup(kOffice, "Erlöse");
    data::GetAccountCache().Load();
    ui_.messages.clear();
    ui_.answer = 6;  // Ja
    const data::CKonto revenue = LoadAccount(kRevenue);
    const AccountDialogStart start{revenue.GetRecordId(), kRevenue, "Erlöse"};
    data::AccountDialogValues values = ValuesOf(revenue);
    values.groupName = "Umsatz";
    int stores = 0;
    if (c.withStore) {
      values.store = [&](const data::AccountDialogValues& v) {
        ++stores;
        if (!c.storeSaves) return false;
        data::CKonto seen = LoadAccount(kRevenue);
        data::CKonto edited = seen;
        edited.m_groupName = v.groupName;
        return SaveEditedAccount(seen, edited, false).has_value();
      };
    }
    ASSERT_EQ(ConfirmAccountDialog(values, start, true), 0);
    ASSERT_EQ(ui_.messages.size(), 1u) << "the group question";
    EXPECT_EQ(SaveConfirmedAccount(values, start), !c.withStore || c.storeSaves);
    EXPECT_EQ(stores, c.withStore ? 1 : 0);
    EXPECT_EQ(LoadAccount(kOffice).m_groupName, c.officeGroup);
    EXPECT_EQ(LoadAccount(kRevenue).m_groupName, c.storeSaves ? "Umsatz" : "Erlöse");
  }
}

// Regression: replacing the cash account's number in the bookings offered
// to move the cash-account setting to the new number whatever it was, also
// the booking account of a bank account: the bank account then booked on
// the cash account, which no bank account may. Now the setting moves only to
// an account no bank account books to (also one another program put there
// meanwhile); otherwise the user is told, naming the bank account, and the
// cash account stays.
TEST_F(AccountRulesTest, TheCashAccountSettingNeverMovesOntoABankAccountsAccount) {
  constexpr int32_t kSavings = 1210;
  const struct {
    const char* what;
    int32_t to;
    bool theirBankAccount;  // another program puts a bank account on it meanwhile
    const char* told;       // the bank account named; "" when it may move
  } cases[] = {
      {"a bank account's account", kBank, false, "'Girokonto'"},
      {"an account another program gave a bank account", kSavings, true, "'Festgeld'"},
      {"a finance account of no bank account", kSavings, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    ui_.messages.clear();
    AddAccount(kSavings, data::kKindFinance, "Sparkonto");
    StoreBankAccount("Girokonto", kBank);
    if (c.theirBankAccount) {
      banking::CBankingKonto theirs;
      theirs.m_name = "Festgeld";
      theirs.m_bookingAccount = c.to;
      OtherProgram(path_).Insert(theirs);
    }
    const bool refused = *c.told != '\0';
    EXPECT_EQ(CashAccountMayMoveTo(c.to), !refused);
    if (!refused) {
      EXPECT_TRUE(ui_.messages.empty()) << ui_.MessageTexts().front();
      continue;
    }
    ASSERT_EQ(ui_.messages.size(), 1u) << "told once";
    const std::string told = ui_.MessageTexts().front();
    EXPECT_NE(told.find(c.told), std::string::npos) << told;
    EXPECT_NE(told.find(data::FormatAccountNumber(c.to)), std::string::npos) << told;
    EXPECT_NE(told.find("bleibt deshalb " + data::FormatAccountNumber(kCash)), std::string::npos)
        << told;
  }
}

// The cash account as the book holds it now.
int32_t StoredCashAccount() {
  data::COptionCache copy;
  copy.Load();
  return copy.GetInt(data::kOptCashAccount, 0);
}

// Regression: each program decided from the cash account as it read it
// when it opened the book. After another program made 1220 the cash
// account, this one deleted 1200 (a bank account's account) with 1220 as
// the replacement, so the bank account booked to the cash account; it gave
// 1220 the number 1230 and left the setting on 1220, a number no account
// had; it deleted 1220, with the same result; and it made 1220 an expense
// account, so the cash account was one. Now each reads the cash account as
// the book holds it under the hold of its write: the delete onto it and the
// delete of it are refused, the setting follows the new number, and the
// cash account stays a finance account.
TEST_F(AccountRulesTest, TheCashAccountAnotherProgramMovedCountsAtOnce) {
  constexpr int32_t kNewCash = 1220;
  const struct {
    const char* what;
    std::function<bool()> change;  // true when it changed the chart
    int32_t cashAfter;             // the cash account the book holds then
    const char* told;              // "" when nothing is told
  } cases[] = {
      {"1200 deleted with the cash account as replacement",
       [this] {
         std::vector<AccountToDelete> accounts = {
             {LoadAccount(kBank).GetRecordId(), kBank, 0, true}};
         accounts[0].replacement = kNewCash;
         return !DeleteAccounts(accounts).empty();
       },
       kNewCash, "Es ist das Kassenkonto"},
      {"the cash account deleted",
       [this] {
         std::vector<AccountToDelete> accounts = {
             {LoadAccount(kNewCash).GetRecordId(), kNewCash, 0, false}};
         return !DeleteAccounts(accounts).empty();
       },
       kNewCash, "inzwischen das Kassenkonto"},
      {"the cash account given a new number",
       [] {
         const data::CKonto seen = LoadAccount(kNewCash);
         data::CKonto edited = seen;
         edited.m_number = 1230;
         return SaveEditedAccount(seen, edited, true).has_value();
       },
       1230, ""},
      {"the cash account made an expense account",
       [] {
         const data::CKonto seen = LoadAccount(kNewCash);
         data::CKonto edited = seen;
         edited.m_kind = data::kKindExpense;
         return SaveEditedAccount(seen, edited, true).has_value();
       },
       kNewCash, "bleibt ein Finanzkonto"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    AddAccount(kNewCash, data::kKindFinance, "Neue Kasse");
    data::GetAccountCache().Load();
    const banking::CBankingKonto giro = StoreBankAccount("Girokonto", kBank);
    Store(kNewCash, kRevenue, 100, Date(1, 3, 2024));
    // This program read the settings; the other one moves the cash account.
    ASSERT_EQ(data::GetOptionCache().GetInt(data::kOptCashAccount, 0), kCash);
    taldor::test::TheyStoreSetting(path_, data::kOptCashAccount, std::to_string(kNewCash));
    ui_.messages.clear();
    const bool refused = *c.told != '\0';
    EXPECT_EQ(c.change(), !refused);
    EXPECT_EQ(StoredCashAccount(), c.cashAfter);
    EXPECT_NE(LoadAccount(c.cashAfter).GetRecordId(), 0) << "the cash account exists";
    EXPECT_EQ(LoadAccount(c.cashAfter).m_kind, data::kKindFinance);
    banking::CBankingKonto giroNow;
    EXPECT_TRUE(data::GetBookStore().LoadRecord(giroNow, giro.GetRecordId()));
    EXPECT_EQ(giroNow.m_bookingAccount, kBank) << "no bank account on the cash account";
    EXPECT_NE(LoadAccount(kBank).GetRecordId(), 0);
    if (!refused) {
      EXPECT_TRUE(ui_.messages.empty()) << ui_.MessageTexts().front();
      continue;
    }
    const std::string told = OnlyMessage();
    EXPECT_NE(told.find(c.told), std::string::npos) << told;
  }
}

// Regression: the replace command asked whether the cash account should
// move onto the new account and then moved it on "Ja" whatever another
// program had done while the user read: a bank account it put on the new
// account (or a delete it made with the new account as the replacement)
// then booked to the cash account. Now the move looks again after the
// question, under the hold of the cash account and the new account, and
// refuses with the reason; it also refuses an income or expense account
// (asking nothing) and a cash account another program moved meanwhile.
TEST_F(AccountRulesTest, TheCashAccountMovesOnlyOntoAFinanceAccountAsTheBookHoldsItAfterYes) {
  constexpr int32_t kNewCash = 1220;
  const struct {
    const char* what;
    int32_t to;
    std::function<void(const std::string& path)> meanwhile;  // while the question is open
    bool asked;
    int32_t cashAfter;
    const char* told;  // the last message; "" when only the question
  } cases[] = {
      {"a free finance account", kNewCash, nullptr, true, kNewCash, ""},
      {"an expense account", kOffice, nullptr, false, kCash, "kein Finanzkonto"},
      {"a bank account put on it while asked", kNewCash,
       [](const std::string& path) {
         banking::CBankingKonto theirs;
         theirs.m_name = "Festgeld";
         theirs.m_bookingAccount = kNewCash;
         OtherProgram(path).Insert(theirs);
       },
       true, kCash, "'Festgeld'"},
      {"made an expense account while asked", kNewCash,
       [](const std::string& path) {
         OtherProgram(path).Change(kNewCash,
                                   [](data::CKonto& a) { a.m_kind = data::kKindExpense; });
       },
       true, kCash, "kein Finanzkonto"},
      {"the cash account moved elsewhere while asked", kNewCash,
       [](const std::string& path) {
         taldor::test::TheyStoreSetting(path, data::kOptCashAccount, std::to_string(kBank));
       },
       true, kBank, "jetzt das Konto "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    AddAccount(kNewCash, data::kKindFinance, "Neue Kasse");
    data::GetAccountCache().Load();
    bool asked = false;
    ui_.onMessage = [&](const std::string& text) {
      if (text.find("Kassenkonto ändern?") == std::string::npos) return;
      asked = true;
      if (c.meanwhile) c.meanwhile(path_);
    };
    ui_.answers = {kReplyYes};
    ui_.messages.clear();
    OfferCashAccountMove(kCash, c.to);
    ui_.onMessage = nullptr;
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(StoredCashAccount(), c.cashAfter);
    const std::vector<std::string> texts = ui_.MessageTexts();
    EXPECT_EQ(texts.size(), (c.asked ? 1u : 0u) + (*c.told ? 1u : 0u));
    if (*c.told && !texts.empty()) {
      EXPECT_NE(texts.back().find(c.told), std::string::npos) << texts.back();
    }
  }
}

// Another program (a process of its own, with a store of its own) that
// holds the settings to decide from them (shared) from its start, and comes
// to change them (SettingsHold::HoldToChange) when Go() is called or it is
// destroyed: a second copy of the program whose write found, under its
// hold, that it moves them, at the same moment as this one.
class UpgradesAtOnce {
 public:
  UpgradesAtOnce() {
    int ready[2];
    if (::pipe(ready) != 0 || ::pipe(go_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(go_[1]);
      data::EndUserAction();
      data::SettingsHold settings(data::SettingsHold::kToDecide, {}, false);
      const char held = settings.Held() ? 1 : 0;
      if (::write(ready[1], &held, 1) != 1 || !held) ::_exit(2);
      pollfd go = {go_[0], POLLIN, 0};
      if (::poll(&go, 1, 30000) != 1) ::_exit(3);
      ::_exit(settings.HoldToChange() ? 0 : 1);
    }
    ::close(ready[1]);
    ::close(go_[0]);
    char held = 0;
    holding_ = pid_ > 0 && ::read(ready[0], &held, 1) == 1 && held == 1;
    ::close(ready[0]);
  }
  ~UpgradesAtOnce() { Finished(); }
  UpgradesAtOnce(const UpgradesAtOnce&) = delete;
  UpgradesAtOnce& operator=(const UpgradesAtOnce&) = delete;

  bool Holding() const { return holding_; }
  // It comes to change the settings now (once).
  void Go() {
    if (go_[1] < 0) return;
    const char go = 1;
    const ssize_t sent = ::write(go_[1], &go, 1);
    static_cast<void>(sent);
    ::close(go_[1]);
    go_[1] = -1;
  }
  // True when it had the settings to change, once it ended.
  bool Finished() {
    Go();
    if (pid_ > 0) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
      finished_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      pid_ = -1;
    }
    return finished_;
  }

 private:
  pid_t pid_ = -1;
  int go_[2] = {-1, -1};
  bool holding_ = false;
  bool finished_ = false;
};

// Regression: no test held the settings alone on the cash account's roads.
// An account that became the cash account meanwhile, renumbered, or the
// cash account moved after "Ja", written under a shared hold of the
// settings, lets another program decide from the old cash account while it
// moves; and a hold to decide made to change in its place (not let go
// first) keeps two programs that come to change the settings at once
// waiting for each other's shared holds until one gives up. Now at every
// write and sync of each road another program's shared try on the settings
// fails, the change is made, and a second program that held the settings to
// decide and comes to change them at the same moment gets them as well.
TEST_F(AccountRulesTest, AnotherProgramCannotHoldTheSettingsSharedWhileTheCashAccountMoves) {
  constexpr int32_t kNewCash = 1220;
  const struct {
    const char* what;
    std::function<void()> before;  // another program's change before the road
    std::function<bool()> change;
    bool upgrades;  // the road holds the settings to decide first, then alone
  } roads[] = {
      {"an account that became the cash account meanwhile, renumbered",
       [this] {
         taldor::test::TheyStoreSetting(path_, data::kOptCashAccount, std::to_string(kNewCash));
       },
       [] {
         const data::CKonto seen = LoadAccount(kNewCash);
         data::CKonto edited = seen;
         edited.m_number = 1230;
         return SaveEditedAccount(seen, edited, true).has_value() && StoredCashAccount() == 1230;
       },
       true},
      {"a hold to decide made to change", nullptr,
       [] {
         data::SettingsHold settings(data::SettingsHold::kToDecide);
         return settings.Held() && settings.HoldToChange() &&
                data::GetOptionCache().SetInt(data::kOptCashAccount, kNewCash) &&
                StoredCashAccount() == kNewCash;
       },
       true},
      {"the cash account moved after 'Ja'", nullptr,
       [this] {
         ui_.answers = {kReplyYes};
         OfferCashAccountMove(kCash, kNewCash);
         return StoredCashAccount() == kNewCash;
       },
       false},
  };
  // The second program is told to change when this one comes to hold the
  // settings a second time, to change them (the first is to decide).
  static UpgradesAtOnce* upgrading = nullptr;
  static int settingsHolds = 0;
  for (const auto& road : roads) {
    SCOPED_TRACE(road.what);
    SetUp();
    AddAccount(kNewCash, data::kKindFinance, "Neue Kasse");
    data::GetAccountCache().Load();
    Store(kNewCash, kRevenue, 100, Date(1, 3, 2024));
    if (road.before) road.before();
    ui_.messages.clear();
    std::optional<UpgradesAtOnce> other;
    if (road.upgrades) {
      other.emplace();
      ASSERT_TRUE(other->Holding());
      upgrading = &*other;
      settingsHolds = 0;
      data::CVarBase::SetBeforeHoldForTest([](int32_t id) {
        if (id == data::kSettingsHoldId && ++settingsHolds == 2) upgrading->Go();
      });
    }
    data::EndUserAction();
    {
      taldor::test::TriesSharedHoldsAtHeldWrites sharedTries(path_);
      EXPECT_TRUE(road.change());
      EXPECT_GT(sharedTries.tries, 0) << "writes while the road holds the settings";
      EXPECT_EQ(sharedTries.held, 0) << "held shared by another program while they change";
    }
    data::CVarBase::SetBeforeHoldForTest(nullptr);
    upgrading = nullptr;
    if (other) EXPECT_EQ(settingsHolds, 2) << "held to decide, then to change";
    if (other) EXPECT_TRUE(other->Finished()) << "the other program changes at the same moment";
    // Nothing told (but the question of the move after "Ja").
    for (const std::string& text : ui_.MessageTexts()) {
      EXPECT_EQ(text.rfind("<h1>Wollen Sie das Kassenkonto ändern?", 0), 0u) << text;
    }
  }
}

// Regression: renumbering an account onto a free number that a bank
// account books to (its account was deleted without a replacement) gave
// that bank account the renumbered account as it was: an expense account,
// the cash account, or a finance account another bank account follows
// onto it. Now such a number is refused as a delete's replacement is,
// naming the bank account and why; a finance account of no bank account
// takes the number and the bank account with it.
TEST_F(AccountRulesTest, ANumberABankAccountBooksToGoesOnlyToAFinanceAccountOfItsOwn) {
  constexpr int32_t kFreeNumber = 1300;  // no account; the bank account "Altbank" books to it
  constexpr int32_t kSavings = 1210;
  const struct {
    const char* what;
    int32_t renumbered;
    bool savingsBankAccount;  // a bank account "Tagesgeld" books to 1210
    const char* told;         // "" when the number is given
  } cases[] = {
      {"an expense account", kOffice, false, "kein Finanzkonto"},
      {"the cash account", kCash, false, "Es ist das Kassenkonto"},
      {"a bank account's account", kSavings, true, "Auch das Bankkonto 'Tagesgeld'"},
      {"a finance account of no bank account", kSavings, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    AddAccount(kSavings, data::kKindFinance, "Sparkonto");
    data::GetAccountCache().Load();
    const banking::CBankingKonto old = StoreBankAccount("Altbank", kFreeNumber);
    if (c.savingsBankAccount) StoreBankAccount("Tagesgeld", kSavings);
    ui_.messages.clear();
    const data::CKonto seen = LoadAccount(c.renumbered);
    data::CKonto edited = seen;
    edited.m_number = kFreeNumber;
    const bool refused = *c.told != '\0';
    EXPECT_EQ(SaveEditedAccount(seen, edited, true).has_value(), !refused);
    EXPECT_EQ(LoadAccount(c.renumbered).GetRecordId() != 0, refused);
    EXPECT_EQ(LoadAccount(kFreeNumber).GetRecordId() != 0, !refused);
    EXPECT_EQ(StoredCashAccount(), kCash);
    banking::CBankingKonto now;
    EXPECT_TRUE(data::GetBookStore().LoadRecord(now, old.GetRecordId()));
    EXPECT_EQ(now.m_bookingAccount, kFreeNumber);
    if (!refused) {
      EXPECT_TRUE(ui_.messages.empty()) << ui_.MessageTexts().front();
      continue;
    }
    const std::string told = OnlyMessage();
    EXPECT_NE(told.find(c.told), std::string::npos) << told;
    EXPECT_NE(told.find("'Altbank'"), std::string::npos) << told;
    EXPECT_NE(told.find(data::FormatAccountNumber(kFreeNumber)), std::string::npos) << told;
  }
}

// Regression: the changes of bookings that the chart and the imports make
// decided from the lock as this program had read it: after another program
// locked the book, a replacement, a delete with a replacement, a new number
// carried into the bookings, the EU VAT import and the clearing of document
// numbers still changed a booking inside the locked period. Now each reads
// the lock as the book holds it and holds it while it writes: nothing
// changes and the lock date is told.
TEST_F(AccountRulesTest, ChangesOfBookingsReadTheLockAnotherProgramSwitchedOn) {
  const struct {
    const char* what;
    std::function<bool(const data::CBuchung& march)> change;  // true when it changed bookings
  } cases[] = {
      {"4400 replaced by 4320 in the bookings",
       [](const data::CBuchung&) {
         return ReplaceAccountInBookings(kRevenue, data::test::kEuRevenue) > 0;
       }},
      {"4400 deleted with 4320 as replacement",
       [](const data::CBuchung&) {
         std::vector<AccountToDelete> accounts = {
             {LoadAccount(kRevenue).GetRecordId(), kRevenue, data::test::kEuRevenue, true}};
         return !DeleteAccounts(accounts).empty();
       }},
      {"4400 given the number 4401 with its bookings",
       [](const data::CBuchung&) {
         const data::CKonto seen = LoadAccount(kRevenue);
         data::CKonto edited = seen;
         edited.m_number = 4401;
         return SaveEditedAccount(seen, edited, true).has_value();
       }},
      {"the EU VAT payments imported",
       [](const data::CBuchung&) {
         EuVatPayments payments =
             ParseEuVatPayments("ID;USt;Land;Zahlung;Preis;USt-ID\n300001;0;;01.03.2024;11900;\n",
                                foundation::CDate(15, 3, 2024));
         const EuVatImportResult result = ApplyEuVatPayments(payments);
         EXPECT_TRUE(result.locked);
         return result.changed > 0;
       }},
      {"the document numbers cleared",
       [](const data::CBuchung& march) { return ClearDocumentNumbers({march.GetRecordId()}) > 0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const data::CBuchung march = Store(kBank, kRevenue, 11900, Date(5, 3, 2024), 300001);
    ASSERT_EQ(data::GetOptionCache().GetInt(data::kOptLockMode, 0), 0);
    taldor::test::TheyLockUntil(path_, Date(31, 12, 2030));
    ui_.messages.clear();
    EXPECT_FALSE(c.change(march));
    const data::CBuchung now = Load(march.GetRecordId());
    EXPECT_EQ(now.m_bookingAccount, kRevenue);
    EXPECT_EQ(now.m_documentNumber, 300001);
    EXPECT_EQ(now.m_vatRate, march.m_vatRate);
    EXPECT_NE(LoadAccount(kRevenue).GetRecordId(), 0);
    const std::string told = OnlyMessage();
    EXPECT_NE(told.find("31.12.2030"), std::string::npos) << told;
  }
}

// Regression: the account dialog wrote any opening balance: a negative one
// for the cash account, which the opening-balance dialog refuses, and one
// whose day the closing lock holds, also a lock another program switched
// on while the dialog was open. Now a changed opening balance keeps to the
// rules of its own dialog as the book holds them at OK: refused and told,
// nothing written; the other fields and unchanged balances are saved.
TEST_F(AccountRulesTest, AnOpeningBalanceChangedInTheAccountDialogKeepsToItsRules) {
  const struct {
    const char* what;
    int32_t number;
    int32_t balance;       // the opening balance typed (0: left as it was)
    bool lockedMeanwhile;  // another program locks through 31.12.2030 meanwhile
    const char* told;      // nullptr: saved
  } cases[] = {
      {"the cash account's, negative", kCash, -10000, false, "Kassensaldo"},
      {"the cash account's, positive", kCash, 10000, false, nullptr},
      {"a bank account's, negative", kBank, -10000, false, nullptr},
      {"a bank account's, locked meanwhile", kBank, 10000, true, "31.12.2030"},
      {"the cash account's, locked meanwhile", kCash, 10000, true, "31.12.2030"},
      {"only the name, locked meanwhile", kBank, 0, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Store(c.number, kRevenue, 500, Date(5, 1, 2024));
    const data::CKonto seen = LoadAccount(c.number);
    data::CKonto edited = seen;
    edited.m_name = "Neu";
    if (c.balance != 0) edited.m_openingBalance = c.balance;
    if (c.lockedMeanwhile) taldor::test::TheyLockUntil(path_, Date(31, 12, 2030));
    ui_.messages.clear();
    const bool saved = SaveEditedAccount(seen, edited, false).has_value();
    EXPECT_EQ(saved, c.told == nullptr);
    const data::CKonto stored = LoadAccount(c.number);
    EXPECT_EQ(stored.m_openingBalance, c.told ? 0 : edited.m_openingBalance);
    EXPECT_EQ(stored.m_name, c.told ? seen.m_name : "Neu");
    if (c.told) {
      ASSERT_EQ(ui_.messages.size(), 1u);
      EXPECT_NE(ui_.messages[0].first.find(c.told), std::string::npos) << ui_.messages[0].first;
    } else {
      EXPECT_TRUE(ui_.messages.empty()) << ui_.messages.front().first;
    }
    TearDown();
    SetUp();
  }
}

// Regression: the account dialog's save told its refusals (33184, 521, 355,
// the cash account's kind) while it held the cash account setting and the
// account: another program's save of an unrelated booking waited while the
// user read and was refused after five seconds. Now a refusal is shown once
// the holds are let go: the other program saves at once.
TEST_F(AccountRulesTest, AnotherProgramSavesWhileARefusalOfAnAccountSaveIsOpen) {
  const struct {
    const char* what;
    int32_t number;
    std::function<void(data::CKonto&)> ours;
    std::function<void(const std::string& path)> meanwhile;
    const char* told;
  } cases[] = {
      {"a field both changed", kBank, [](data::CKonto& a) { a.m_name = "Hausbank"; },
       [](const std::string& path) {
         OtherProgram(path).Change(kBank, [](data::CKonto& a) { a.m_name = "Girokonto"; });
       },
       "Girokonto"},
      {"the cash account's negative balance", kCash,
       [](data::CKonto& a) { a.m_openingBalance = -500; }, [](const std::string&) {},
       "Kassensaldo"},
      {"a balance of a day locked meanwhile", kBank,
       [](data::CKonto& a) { a.m_openingBalance = 500; },
       [](const std::string& path) { taldor::test::TheyLockUntil(path, Date(31, 12, 2030)); },
       "31.12.2030"},
      {"the cash account made an expense account", kCash,
       [](data::CKonto& a) { a.m_kind = data::kKindExpense; }, [](const std::string&) {},
       "Kassenkonto"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const data::CKonto seen = LoadAccount(c.number);
    data::CKonto edited = seen;
    c.ours(edited);
    c.meanwhile(path_);
    int saved = 0;
    ui_.onMessage = taldor::test::TheySaveWhileTold(
        path_, taldor::test::TheirBookingOf2031(kCash, kOffice), saved);
    ui_.messages.clear();
    EXPECT_FALSE(SaveEditedAccount(seen, edited, false));
    ui_.onMessage = nullptr;
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_NE(ui_.messages[0].first.find(c.told), std::string::npos) << ui_.messages[0].first;
    EXPECT_EQ(saved, 1);
  }
}

// Regression: a renumbering, a delete of accounts and a replacement in the
// bookings held the cash account and the lock's settings alone from their
// first read to their last sync: on a slow disk (a sync of 1.5 s) a
// renumbering of 20,000 bookings kept another program's save of an
// unrelated booking waiting past the five seconds, and it was refused. Now
// writes that only decide from those settings hold them shared: at every
// sync such a change makes while it holds them, the other program saves at
// once; and the change is done.
TEST_F(AccountRulesTest, AnotherProgramSavesDuringTheSyncsOfALongChange) {
  const struct {
    const char* what;
    std::function<bool()> change;
  } roads[] = {
      {"a replacement in the bookings",
       [] { return ReplaceAccountInBookings(kOffice, kRevenue) == 3; }},
      {"a delete with a replacement",
       [] {
         const std::vector<AccountToDelete> accounts = {
             {LoadAccount(kOffice).GetRecordId(), kOffice, kRevenue, true}};
         return DeleteAccounts(accounts).size() == 1;
       }},
      {"a new number carried into the bookings",
       [] {
         const data::CKonto seen = LoadAccount(kOffice);
         data::CKonto edited = seen;
         edited.m_number = 4910;
         return SaveEditedAccount(seen, edited, true).has_value();
       }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.what);
    SetUp();
    for (int day = 1; day <= 3; ++day) Store(kCash, kOffice, -100, Date(day, 3, 2024));
    const data::CBuchung theirs = taldor::test::TheirBookingOf2031(kBank, data::test::kEuRevenue);
    // The other program has written since this one's last sync: a rewrite
    // in place syncs first.
    ASSERT_TRUE(taldor::test::TheySaveABookingAtOnce(path_, theirs, false));
    int changed = 0;
    {
      taldor::test::SavesAtHeldSyncs other(path_, theirs);
      EXPECT_TRUE(road.change());
      EXPECT_GT(other.saves, 0) << "syncs while the change holds the settings";
      EXPECT_EQ(other.stored, other.saves) << "each stored at once";
      changed = other.stored;
    }
    int stored = 0;
    data::CBuchung booking;
    while (booking.ReadNext()) stored += booking.m_bookingAccount == data::test::kEuRevenue ? 1 : 0;
    EXPECT_EQ(stored, 1 + changed);
    EXPECT_TRUE(ui_.messages.empty()) << ui_.MessageTexts().front();
  }
}

}  // namespace
}  // namespace bookings
