// Editing accounts and countries through their dialogs, and choosing a
// finance account from a menu or the pick-one-account dialog.
#include "data/account_editing.h"

#include <gtest/gtest.h>

#include "data/account.h"
#include "data/account_cache.h"
#include "data/book_file.h"
#include "data/eu_country.h"
#include "data/new_book.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "tests/data/book_test_support.h"

namespace data::test {
namespace {

// Scripted record dialogs: each dialog applies its edit function (when set)
// and answers OK, or cancels when none is set.
class ScriptedRecordDialogs : public IRecordDialogs {
 public:
  // The object registers itself for its own lifetime, so code under test reaches these scripts
  // through the global pointer, and the destructor clears it before it can dangle.
  ScriptedRecordDialogs() { SetRecordDialogs(this); }
  ~ScriptedRecordDialogs() override { SetRecordDialogs(nullptr); }
  bool RunAccountDialog(AccountDialogValues& values) override {
    // Copied before the edit function runs, so a test can check what the dialog was offered apart
    // from what it entered, even after a cancel.
    shownAccount = values;
    if (!editAccount) return false;
    editAccount(values);
    return true;
  }
  bool RunExportOptionsDialog(ExportOptionValues& values) override {
    shownExport = values;
    if (!editExport) return false;
    editExport(values);
    return true;
  }
  bool RunSelectAccountDialog(bool includeCash, bool includeOthers, int32_t& number) override {
    // Keeps the number as it came in; the answer overwrites it two lines further down.
    selectDialogCalls.push_back({includeCash, includeOthers, number});
    // 0 is the script's cancel, so a test cannot have this dialog answer with account 0.
    if (selectAnswer == 0) return false;
    number = selectAnswer;
    return true;
  }
  bool RunCountryDialog(int32_t countryIndex, int32_t& normalRate, int32_t& reducedRate,
                        const std::function<bool(int32_t, int32_t)>&) override {
    shownCountry = {countryIndex, normalRate, reducedRate};
    // A normal rate of 0 means cancel, and both rates then stay as passed in. The callback
    // parameter is left unnamed and is not called.
    if (countryAnswer.first == 0) return false;
    normalRate = countryAnswer.first;
    reducedRate = countryAnswer.second;
    return true;
  }
  int TrackPopupMenu(const std::vector<PopupMenuItem>& items, int x, int y) override {
    menus.push_back(items);
    // Answers with the command of the item whose text starts with the
    // scripted text; 0 when none does.
    for (const PopupMenuItem& item : items) {
      // rfind with position 0 is a prefix test: "Konto wählen" picks "Konto wählen...". An empty
      // text would be a prefix of every item, so it is excluded and stands for closing the menu
      // without a choice.
      if (!menuChoice.empty() && item.text.rfind(menuChoice, 0) == 0) return item.command;
    }
    return 0;
  }

  std::function<void(AccountDialogValues&)> editAccount;
  AccountDialogValues shownAccount;
  std::function<void(ExportOptionValues&)> editExport;
  ExportOptionValues shownExport;
  struct SelectCall {
    bool cash, others;
    int32_t number;
  };
  std::vector<SelectCall> selectDialogCalls;
  int32_t selectAnswer = 0;
  std::array<int32_t, 3> shownCountry{};
  std::pair<int32_t, int32_t> countryAnswer{0, 0};
  // One entry for each menu shown; tests that count menus clear it between their cases.
  std::vector<std::vector<PopupMenuItem>> menus;
  std::string menuChoice;
};

// Each test works on a new book with the accounts it comes with. The scripted dialogs are a
// member, so they are registered before SetUp runs and taken out when the test object is
// destroyed.
class AccountEditingTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateNewBookFile(Home() + "konten.tdr", 1, 1, "", 1900)); }
  CKonto LoadAccount(int32_t number) {
    CKonto account;
    while (account.ReadNext()) {
      if (account.m_number == number) {
        // The loop is left before ReadNext has come to its end, so the store is released here by
        // hand.
        account.ReleaseStore();
        return account;
      }
    }
    // The failure is not fatal: the test goes on with an empty account, and its later expectations
    // may fail as a consequence.
    ADD_FAILURE() << "no account " << number;
    return CKonto();
  }
  void AddFinanceAccounts(int count) {
    for (int i = 0; i < count; ++i) {
      // Numbers run on from 1201, just above the book's own 1200: a count of 20 gives 1201 to
      // 1220.
      CKonto account(1201 + i, kKindFinance, 0, 298, 9, false, 0, false, false, false);
      ASSERT_TRUE(GetBookStore().InsertRecord(account));
    }
    // The inserts went straight to the book store, so the cache is loaded again to take in the new
    // accounts.
    GetAccountCache().Load();
  }

  FakeUserInterface ui_;
  ScriptedRecordDialogs dialogs_;
};

TEST_F(AccountEditingTest, OkTakesTheValuesBack) {
  CKonto account = LoadAccount(4920);
  dialogs_.editAccount = [](AccountDialogValues& v) {
    v.name = "Telefon und Internet";
    v.number = 4925;
    v.vatRate = 700;
    v.groupName = "Kommunikation";
    v.standardText = "Telefonrechnung";
    v.symbol = 3;
    v.openingBalance = 1234;
    v.euRateChoice = 1;
    v.euCountryVat = 1;  // not kept for an expense account
  };
  ASSERT_TRUE(account.EditWithDialog());
  // These four look at the copy taken when the dialog opened, so they show the account's old
  // values and not the entered ones.
  EXPECT_EQ(dialogs_.shownAccount.name, "Telefon");
  EXPECT_EQ(dialogs_.shownAccount.vatRate, 1900);
  EXPECT_TRUE(dialogs_.shownAccount.showVat);
  EXPECT_FALSE(dialogs_.shownAccount.kindLocked);
  EXPECT_EQ(account.GetName(), "Telefon und Internet");
  EXPECT_EQ(account.m_number, 4925);
  EXPECT_EQ(account.m_vatRate, 700);
  EXPECT_EQ(account.GetGroupName(), "Kommunikation");
  EXPECT_EQ(account.GetStandardText(), "Telefonrechnung");
  EXPECT_EQ(account.m_symbol, 3);
  EXPECT_EQ(account.m_openingBalance, 1234);
  EXPECT_EQ(account.m_euRateChoice, 1);
  EXPECT_EQ(account.m_euCountryVat, 0);
  EXPECT_TRUE(IsBookChanged());
  // The caller stores the account; the book still holds the old one.
  EXPECT_EQ(LoadAccount(4920).GetName(), "Telefon");
}

TEST_F(AccountEditingTest, EuCountryVatStaysOnlyForIncome) {
  CKonto income = LoadAccount(8400);
  dialogs_.editAccount = [](AccountDialogValues& v) { v.euCountryVat = 1; };
  ASSERT_TRUE(income.EditWithDialog());
  EXPECT_EQ(income.m_euCountryVat, 1);
  // Kind and country VAT change in the same OK: the new kind decides, so the 1 that was valid for
  // income is dropped.
  dialogs_.editAccount = [](AccountDialogValues& v) {
    v.euCountryVat = 1;
    v.kind = kKindExpense;
  };
  ASSERT_TRUE(income.EditWithDialog());
  EXPECT_EQ(income.m_kind, kKindExpense);
  EXPECT_EQ(income.m_euCountryVat, 0);
}

// Setting 4 follows the cash account's new number only when the account
// is saved under it (bookings::SaveEditedAccount): a dialog's OK alone
// would leave it naming a number no account has when the save fails.
TEST_F(AccountEditingTest, CashAccountKeepsItsKindAndSetting4UntilSaved) {
  CKonto cash = LoadAccount(1000);
  dialogs_.editAccount = [](AccountDialogValues& v) {
    v.number = 1001;
    v.kind = kKindIncome;
  };
  ASSERT_TRUE(cash.EditWithDialog());
  // With the kind locked, the income kind entered by the script is ignored, while the number 1001
  // from the same dialog is taken.
  EXPECT_TRUE(dialogs_.shownAccount.kindLocked);
  EXPECT_FALSE(dialogs_.shownAccount.showVat);
  EXPECT_EQ(cash.m_kind, kKindFinance);
  EXPECT_EQ(cash.m_number, 1001);
  EXPECT_EQ(GetOptionCache().GetInt(kOptCashAccount, 0), 1000);

  // Another account's number change leaves setting 4 alone as well.
  CKonto bank = LoadAccount(1200);
  dialogs_.editAccount = [](AccountDialogValues& v) { v.number = 1210; };
  ASSERT_TRUE(bank.EditWithDialog());
  EXPECT_EQ(GetOptionCache().GetInt(kOptCashAccount, 0), 1000);
}

TEST_F(AccountEditingTest, FixedKindStays) {
  CKonto account = LoadAccount(4610);
  // Set on the loaded object alone; the lock has to follow from the account as it is when the
  // dialog opens.
  account.m_kindFixed = 1;
  dialogs_.editAccount = [](AccountDialogValues& v) {
    v.kind = kKindIncome;
    v.kindFixed = 0;
  };
  ASSERT_TRUE(account.EditWithDialog());
  EXPECT_TRUE(dialogs_.shownAccount.kindLocked);
  EXPECT_EQ(dialogs_.shownAccount.kindFixed, 1);
  EXPECT_EQ(account.m_kind, kKindExpense) << "locked while the dialog ran";
  EXPECT_EQ(account.m_kindFixed, 0) << "the flag itself is one of the edited values";
}

TEST_F(AccountEditingTest, CancelChangesNothing) {
  CKonto account = LoadAccount(4920);
  const CKonto before = account;
  // Cleared after loading, so the check at the end can be tripped just by the three cancelled
  // dialogs.
  SetBookChanged(false);
  // No edit function and no country answer are set, so each of the scripted dialogs below cancels.
  EXPECT_FALSE(account.EditWithDialog());
  EXPECT_FALSE(account.EditExportOptions());
  EuLand country;
  country.m_countryIndex = 3;
  country.m_normalRate = 1900;
  EXPECT_FALSE(country.RunEditDialog());
  EXPECT_EQ(country.m_normalRate, 1900);
  EXPECT_EQ(account.GetName(), before.GetName());
  EXPECT_EQ(account.m_number, before.m_number);
  EXPECT_EQ(account.m_vatRate, before.m_vatRate);
  EXPECT_FALSE(IsBookChanged());
}

TEST_F(AccountEditingTest, ExportOptionsKeepTheReplacementOnlyWhileReplacing) {
  CKonto account = LoadAccount(8400);
  dialogs_.editExport = [](ExportOptionValues& v) {
    v.mergeBookings = 1;
    v.replaceNumber = 1;
    v.replacementNumber = 8401;
    v.datevAutomatic = 0;
    v.taxFreeEu = 1;
  };
  ASSERT_TRUE(account.EditExportOptions());
  EXPECT_EQ(dialogs_.shownExport.accountNumber, 8400);
  EXPECT_EQ(dialogs_.shownExport.datevAutomatic, 1);
  EXPECT_EQ(account.m_mergeBookings, 1);
  EXPECT_EQ(account.m_replacementNumber, 8401);
  EXPECT_EQ(account.m_datevAutomatic, 0);
  EXPECT_EQ(account.m_taxFreeEu, 1);
  EXPECT_TRUE(IsBookChanged());

  // The second run starts with 8401 stored and enters 9999 with replacing switched off; neither
  // number may survive, and the result is 0.
  dialogs_.editExport = [](ExportOptionValues& v) {
    v.replaceNumber = 0;
    v.replacementNumber = 9999;
  };
  ASSERT_TRUE(account.EditExportOptions());
  EXPECT_EQ(account.m_replaceNumber, 0);
  EXPECT_EQ(account.m_replacementNumber, 0);
}

TEST_F(AccountEditingTest, CountryDialogEditsBothRates) {
  EuLand country;
  country.m_countryIndex = 9;
  country.m_normalRate = 2200;
  country.m_reducedRate = 1000;
  dialogs_.countryAnswer = {2100, 500};
  ASSERT_TRUE(country.RunEditDialog());
  // Country index, normal rate and reduced rate as the dialog received them, before the answer
  // replaced the two rates.
  EXPECT_EQ(dialogs_.shownCountry, (std::array<int32_t, 3>{9, 2200, 1000}));
  EXPECT_EQ(country.m_normalRate, 2100);
  EXPECT_EQ(country.m_reducedRate, 500);
}

TEST_F(AccountEditingTest, MenuOffersTheChosenKindsOfFinanceAccounts) {
  const struct {
    bool cash, others;
    std::vector<std::string> texts;
  } cases[] = {{true, true, {"1000 Kasse", "1200 Bank", "1360 Geldtransit"}},
               {true, false, {"1000 Kasse"}},
               {false, true, {"1200 Bank", "1360 Geldtransit"}}};
  for (const auto& c : cases) {
    dialogs_.menus.clear();
    dialogs_.menuChoice = c.texts.back();
    // 5 is not one of the accounts offered, so a number left untouched would show up below.
    int32_t number = 5;
    ASSERT_TRUE(ChooseFinanceAccount(number, c.cash, c.others, 0, 10, 20)) << c.texts.back();
    // stoi stops at the space, so "1360 Geldtransit" gives 1360.
    EXPECT_EQ(number, std::stoi(c.texts.back())) << c.texts.back();
    ASSERT_EQ(dialogs_.menus.size(), 1u);
    std::vector<std::string> texts;
    for (const PopupMenuItem& item : dialogs_.menus[0]) texts.push_back(item.text);
    EXPECT_EQ(texts, c.texts);
  }
  // The menu left over is that of the last case, without cash, so its first item is "1200 Bank".
  EXPECT_EQ(dialogs_.menus[0][0].image, 9) << "the account's symbol";
}

TEST_F(AccountEditingTest, FirstItemGivesZeroAndCancelKeepsTheNumber) {
  dialogs_.menuChoice = "Konto wählen";  // text 431 stands in as first item
  int32_t number = 1200;
  // Picking the first item is a real choice, so the result is true although the number becomes 0.
  // Its command therefore cannot be 0, which TrackPopupMenu returns when nothing is picked.
  ASSERT_TRUE(ChooseFinanceAccount(number, true, true, 431, 0, 0));
  EXPECT_EQ(number, 0);
  ASSERT_EQ(dialogs_.menus.size(), 1u);
  ASSERT_GE(dialogs_.menus[0].size(), 2u);
  EXPECT_EQ(dialogs_.menus[0][1].command, 0) << "separator after the first item";

  // With no scripted text the menu returns 0, which must leave the number alone and give false.
  dialogs_.menuChoice.clear();
  number = 1200;
  EXPECT_FALSE(ChooseFinanceAccount(number, true, true, 431, 0, 0));
  EXPECT_EQ(number, 1200);
}

TEST_F(AccountEditingTest, TheAccountMenuMarksTheCurrentAccountAsDefault) {
  // The current number's item is the default; 0 marks the first item.
  const struct {
    int32_t current;
    std::string marked;
  } cases[] = {{1200, "1200 Bank"}, {0, "Konto wählen..."}, {4711, ""}};
  // menuChoice stays empty, so each menu is cancelled and just its marking is looked at. 4711 is
  // not an account of the book and must mark nothing.
  for (const auto& c : cases) {
    dialogs_.menus.clear();
    int32_t number = c.current;
    EXPECT_FALSE(ChooseAccountFromMenu(number, true, true, 431, 0, 0));
    ASSERT_EQ(dialogs_.menus.size(), 1u);
    std::string marked;
    // The texts are joined, so a second marked item would make the result differ from the expected
    // single text.
    for (const PopupMenuItem& item : dialogs_.menus[0])
      if (item.isDefault) marked += item.text;
    EXPECT_EQ(marked, c.marked) << c.current;
  }
  // The plain choice marks nothing.
  dialogs_.menus.clear();
  int32_t number = 1200;
  EXPECT_FALSE(ChooseFinanceAccount(number, true, true, 431, 0, 0));
  ASSERT_EQ(dialogs_.menus.size(), 1u);
  for (const PopupMenuItem& item : dialogs_.menus[0]) EXPECT_FALSE(item.isDefault) << item.text;
}

TEST_F(AccountEditingTest, ManyAccountsUseThePickDialog) {
  AddFinanceAccounts(20);  // 23 finance accounts
  int32_t number = 1200;
  dialogs_.selectAnswer = 1205;
  // Without a first item (text 0) the long list goes straight to the pick dialog, which is handed
  // the current number 1200.
  ASSERT_TRUE(ChooseFinanceAccount(number, true, true, 0, 0, 0));
  EXPECT_EQ(number, 1205);
  EXPECT_TRUE(dialogs_.menus.empty());
  ASSERT_EQ(dialogs_.selectDialogCalls.size(), 1u);
  EXPECT_EQ(dialogs_.selectDialogCalls[0].number, 1200);

  // With a first item a short menu comes first.
  dialogs_.menuChoice = "Konto wählen...";
  dialogs_.selectAnswer = 1210;
  ASSERT_TRUE(ChooseFinanceAccount(number, true, true, 437, 0, 0));
  EXPECT_EQ(number, 1210);
  ASSERT_EQ(dialogs_.menus.size(), 1u);
  // Three entries in place of the 23 accounts: the accounts themselves are left to the dialog that
  // "Konto wählen..." opens.
  EXPECT_EQ(dialogs_.menus[0].size(), 3u);
  dialogs_.menuChoice = "Kein EU-Land";
  // selectAnswer is still 1210, so a 0 here shows that the first item was taken and not the
  // dialog's answer.
  ASSERT_TRUE(ChooseFinanceAccount(number, true, true, 437, 0, 0));
  EXPECT_EQ(number, 0);
  // Cancelling the dialog keeps the number.
  number = 1203;
  dialogs_.selectAnswer = 0;
  EXPECT_FALSE(ChooseFinanceAccount(number, true, true, 0, 0, 0));
  EXPECT_EQ(number, 1203);
}

}  // namespace
}  // namespace data::test
