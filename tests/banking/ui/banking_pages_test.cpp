// The banking page and the bank-accounts page over a small test book: the
// transaction list of a bank account, the recognition by rules, booking by
// rule and by hand, removing transactions, and the list of bank accounts
// with deleting and fetching.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QScrollBar>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "banking/bank_account_ops.h"
#include "banking/banking_account.h"
#include "banking/banking_item.h"
#include "banking/fints_access.h"
#include "banking/rule.h"
#include "banking/ui/bank_account_deletion.h"
#include "banking/ui/bank_accounts_dlg.h"
#include "banking/ui/bank_accounts_page.h"
#include "banking/ui/banking_page.h"
#include "banking/ui/banking_page_state.h"
#include "banking/ui/banking_pages.h"
#include "banking/ui/banking_runs.h"
#include "banking/ui/booking_account_dlg.h"
#include "data/block_layout.h"
#include "data/record_changes.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "foundation/amounts.h"
#include "foundation/file_helpers.h"
#include "foundation/folders.h"
#include "foundation/markup_escape.h"
#include "foundation/text_lookup.h"
#include "printing/core/print_documents.h"
#include "tests/data/booking_ops_support.h"
#include "tests/support/delayed_save.h"
#include "tests/support/foreign_lock.h"
#include "tests/support/held_book.h"
#include "tests/support/scripted_answers.h"
#include "ui/controls/column_wnd.h"
#include "ui/controls/control_library.h"
#include "ui/controls/core/list_font_size.h"
#include "ui/controls/core/owner_data_metrics.h"
#include "ui/controls/multiline_list.h"
#include "ui/controls/owner_data_list.h"
#include "ui/framework/cmd_ui.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/tab_ctrl.h"
#include "ui/framework/template_controls.h"
#include "ui/framework/ui_metrics.h"
#include "ui/framework/xfont.h"

namespace banking {
namespace {

using data::test::kBank;
using data::test::kOffice;
using data::test::kRevenue;
using foundation::CDate;

class BankingPagesTest : public data::test::BookingBookTest {
 protected:
  void SetUp() override {
    BookingBookTest::SetUp();
    GetBankingPageValues() = BankingPageValues();
    SetBankFetchFunction({});
    giro_ = AddBankAccount("Girokonto", kBankKindFinTs);
  }
  void TearDown() override {
    SetBankFetchFunction({});
    BookingBookTest::TearDown();
  }

  static int32_t AddBankAccount(const std::string& name, int32_t kind, int32_t fetchByFile = 0) {
    CBankingKonto account;
    account.m_name = name;
    account.m_kind = kind;
    account.m_fetchByFile = fetchByFile;
    account.m_bookingAccount = kBank;
    EXPECT_TRUE(data::GetBookStore().InsertRecord(account));
    return account.GetRecordId();
  }
  // A PayPal account fetched online, with its access data.
  static int32_t AddOnlineAccount(const std::string& name) {
    CBankingKonto account;
    account.m_name = name;
    account.m_kind = kBankKindPaypal;
    account.m_apiUserName = "shop";
    account.m_apiPassword = "secret";
    account.m_apiSignature = "sig";
    EXPECT_TRUE(data::GetBookStore().InsertRecord(account));
    return account.GetRecordId();
  }
  static int32_t AddItem(int32_t account, const std::string& payer, int32_t amount,
                         const CDate& date, bool booked = false) {
    CBankingItem item;
    item.m_bankAccountId = account;
    item.SetCounterpartyName(payer);
    item.SetPurpose("Rechnung " + payer);
    item.SetBookingText("Lastschrift");
    item.m_amount = amount;
    item.m_date = date;
    item.m_currency = "EUR";
    item.m_flags[kItemFlagBooked] = booked ? 1 : 0;
    EXPECT_TRUE(data::GetBookStore().InsertRecord(item));
    return item.GetRecordId();
  }
  static int32_t AddPayerRule(const std::string& name, const std::string& payer, int32_t account) {
    CRegel rule;
    rule.SetName(name);
    rule.m_payerOn = 1;
    rule.SetPayerText(payer);
    rule.m_bookingAccount1 = account;
    EXPECT_TRUE(data::GetBookStore().InsertRecord(rule));
    return rule.GetRecordId();
  }
  static CBankingItem LoadItem(int32_t id) {
    CBankingItem item;
    EXPECT_TRUE(data::GetBookStore().LoadRecord(item, id)) << id;
    return item;
  }
  static bool ItemExists(int32_t id) {
    CBankingItem item;
    return data::GetBookStore().LoadRecord(item, id);
  }
  static std::vector<data::CBuchung> BookingsOf(int32_t itemId) {
    std::vector<data::CBuchung> out;
    data::CBuchung booking;
    while (booking.ReadNext()) {
      if (booking.m_bankItemId == itemId) out.push_back(booking);
    }
    return out;
  }
  template <typename List>
  static int RowOfData(List& list, int32_t id) {
    for (int row = 0; row < list.GetItemCount(); ++row) {
      if (static_cast<int32_t>(list.GetItemData(row)) == id) return row;
    }
    return -1;
  }
  static bool Enabled(ui::CMainChildDlg& page, unsigned id) {
    ui::CCmdUI cmd(id);
    page.OnUpdateCommand(cmd);
    return cmd.m_bEnabled;
  }
  // The bank-accounts page with the row of account `id` selected, or the
  // banking page showing it (as the current account); null when it does not
  // open so.
  static std::unique_ptr<ui::CMainChildDlg> OpenFetchPage(bool accountsPage, int32_t id) {
    GetBankingPageValues().currentAccount = id;
    if (accountsPage) {
      auto accounts = std::make_unique<BankingKontenDlg>();
      const int row = accounts->Create() ? RowOfData(*accounts->List(), id) : -1;
      if (row < 0) return nullptr;
      accounts->List()->topLevelItem(row)->setSelected(true);
      return accounts;
    }
    auto banking = std::make_unique<CBankingDlg>();
    if (!banking->Create() || banking->CurrentAccount() != id) return nullptr;
    return banking;
  }
  // The access list of a FinTS account's set-up with `pin`, sealed anew by
  // each call.
  static std::vector<std::string> FinTsAccessList(const std::string& pin = "geheim1") {
    onlinebanking::CFinTsAccess access;
    access.m_bankCode = "37040044";
    access.m_accountNumber = "532013000";
    access.m_customerId = "kunde";
    access.m_serverAddress = "https://fints.example/bank";
    access.m_pin = pin;
    std::vector<std::string> list;
    EXPECT_TRUE(access.Save(list));
    return list;
  }
  bool Shown(const std::string& part) const {
    for (const auto& message : ui_.messages) {
      if (message.first.find(part) != std::string::npos) return true;
    }
    return false;
  }

  int32_t giro_ = 0;
};

TEST_F(BankingPagesTest, TheNewTabListsTheOpenTransactionsOfTheCurrentAccount) {
  const int32_t other = AddBankAccount("PayPal", kBankKindPaypal);
  const int32_t rent = AddItem(giro_, "Vermieter", -80000, CDate(3, 6, 2024));
  const int32_t sale = AddItem(giro_, "Kunde", 12345, CDate(1, 6, 2024));
  AddItem(giro_, "Alt", -100, CDate(1, 5, 2024), true);
  AddItem(other, "Fremd", -500, CDate(2, 6, 2024));

  CBankingDlg page;
  ASSERT_TRUE(page.Create());
  EXPECT_EQ(page.CurrentAccount(), giro_);
  ui::CMultiListCtrl* list = page.List();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetItemCount(), 2);
  ASSERT_EQ(list->GetColumnCount(), 6);
  EXPECT_EQ(list->GetItemData(0), static_cast<uint32_t>(sale)) << "sorted by date";
  const int row = RowOfData(*list, rent);
  ASSERT_GE(row, 0);
  EXPECT_EQ(list->GetCellText(row, 0), CDate(3, 6, 2024).Format());
  EXPECT_EQ(list->GetCellText(row, 1), "Lastschrift");
  EXPECT_EQ(list->GetCellText(row, 2), "Vermieter\nRechnung Vermieter");
  EXPECT_NE(list->GetCellText(row, 4).find("-800,00"), std::string::npos)
      << list->GetCellText(row, 4);
  EXPECT_EQ(list->GetCellText(row, 5), "");

  EXPECT_TRUE(Enabled(page, kCmdBookRecognised));
  EXPECT_TRUE(Enabled(page, kCmdRules));
  EXPECT_FALSE(Enabled(page, kCmdShowTransaction)) << "no row selected";
  EXPECT_FALSE(Enabled(page, kCmdNewRuleFromTransaction)) << "no row selected";
  EXPECT_FALSE(Enabled(page, kCmdFetchTransactions)) << "no retrieval installed";
  EXPECT_FALSE(Enabled(page, kCmdDeleteTransactions)) << "no row selected";
  list->topLevelItem(row)->setSelected(true);
  EXPECT_TRUE(Enabled(page, kCmdDeleteTransactions));
  EXPECT_TRUE(Enabled(page, kCmdBookManually));
  EXPECT_TRUE(Enabled(page, kCmdShowTransaction));
  EXPECT_TRUE(Enabled(page, kCmdNewRuleFromTransaction));
}

TEST_F(BankingPagesTest, WithoutBankAccountTheHeaderOffersToAddOne) {
  data::GetBookStore().SetFileName(path_);
  CBankingKonto giro;
  ASSERT_TRUE(data::GetBookStore().LoadRecord(giro, giro_));
  giro.SetInUse(false);
  ASSERT_TRUE(data::GetBookStore().UpdateRecord(giro));
  CBankingDlg page;
  ASSERT_TRUE(page.Create());
  EXPECT_EQ(page.CurrentAccount(), 0);
  EXPECT_EQ(page.List()->GetItemCount(), 0);
  EXPECT_NE(ui::GetWindowCaption(page.GetDlgItem(kIdBankingHeader)).find("<link>Neues Bankkonto"),
            std::string::npos);
  EXPECT_TRUE(page.GetDlgItem(kIdBankingAccountLink)->isHidden());
}

TEST_F(BankingPagesTest, ADeactivatedAccountIsGreyAndNotFetched) {
  CBankingKonto giro;
  ASSERT_TRUE(data::GetBookStore().LoadRecord(giro, giro_));
  giro.m_deactivated = 1;
  ASSERT_TRUE(data::GetBookStore().UpdateRecord(giro));
  int fetches = 0;
  SetBankFetchFunction([&](CBankingKonto&, QWidget*, CBankingKonto*) { return ++fetches > 0; });
  CBankingDlg page;
  ASSERT_TRUE(page.Create());
  const std::string header = ui::GetWindowCaption(page.GetDlgItem(kIdBankingHeader));
  EXPECT_NE(header.find("<gray>Girokonto (deaktiviert)"), std::string::npos) << header;
  EXPECT_NE(ui::GetWindowCaption(page.GetDlgItem(kIdBankingAccountLink)).find("<gray>Girokonto"),
            std::string::npos);
  EXPECT_FALSE(Enabled(page, kCmdFetchTransactions));
  page.OnCommand(kCmdFetchTransactions);
  EXPECT_TRUE(Shown("Bankkonto ist deaktiviert"));
  EXPECT_EQ(fetches, 0);
}

TEST_F(BankingPagesTest, AFetchStoresTheAccountAndListsTheNewTransactions) {
  SetBankFetchFunction([&](CBankingKonto& account, QWidget*, CBankingKonto*) {
    account.m_fetchDate = CDate(2, 6, 2024);
    AddItem(account.GetRecordId(), "Neu", 700, CDate(2, 6, 2024));
    return true;
  });
  CBankingDlg page;
  ASSERT_TRUE(page.Create());
  EXPECT_EQ(page.List()->GetItemCount(), 0);
  EXPECT_TRUE(Enabled(page, kCmdFetchTransactions));
  page.OnCommand(kCmdFetchTransactions);
  EXPECT_EQ(page.List()->GetItemCount(), 1);
  CBankingKonto giro;
  ASSERT_TRUE(data::GetBookStore().LoadRecord(giro, giro_));
  EXPECT_EQ(giro.m_fetchDate, CDate(2, 6, 2024));
}

// Regression: after a fetch into an account another program deleted
// meanwhile, the account's own save failed and was told as a failure of
// the disk, besides what the fetch said. Now a gone account is no failure
// to tell: the fetch's own message is the only one.
TEST_F(BankingPagesTest, AFetchIntoAnAccountAnotherProgramDeletedTellsNoDiskFailure) {
  SetBankFetchFunction([&](CBankingKonto& account, QWidget*, CBankingKonto*) {
    data::CVarBase other;
    other.SetFileName(path_);
    CBankingKonto theirs;
    EXPECT_TRUE(other.LoadRecord(theirs, account.GetRecordId()));
    theirs.SetInUse(false);
    EXPECT_TRUE(other.UpdateRecord(theirs));
    account.m_fetchDate = CDate(2, 6, 2024);
    return true;
  });
  CBankingDlg page;
  ASSERT_TRUE(page.Create());
  ui_.messages.clear();
  page.OnCommand(kCmdFetchTransactions);
  EXPECT_FALSE(Shown(foundation::ConstructTranslatedString(data::kStoreWriteFailedMessage)));
  CBankingKonto giro;
  EXPECT_FALSE(data::GetBookStore().LoadRecord(giro, giro_)) << "the account stays deleted";
}

TEST_F(BankingPagesTest, WithoutAccountTheHeaderOpensTheAccountManagerToChooseOne) {
  CBankingKonto giro;
  ASSERT_TRUE(data::GetBookStore().LoadRecord(giro, giro_));
  giro.SetInUse(false);
  ASSERT_TRUE(data::GetBookStore().UpdateRecord(giro));
  CBankingDlg page;
  ASSERT_TRUE(page.Create());
  ASSERT_EQ(page.CurrentAccount(), 0);
  const int32_t added = AddBankAccount("Neues Konto", kBankKindCsv);
  AddItem(added, "Kunde", 100, CDate(1, 6, 2024));

  ui::ScriptedAnswers answers;
  bool chooseShown = false;
  answers.AnswerDialog(kBankAccountsDlgTemplate, [&](ui::CNewDialog& dialog) {
    auto& manager = dynamic_cast<CBankKontenDlg&>(dialog);
    QWidget* choose = dialog.GetDlgItem(kIdAccountsDlgChoose);
    chooseShown = choose && !choose->isHidden();
    EXPECT_EQ(manager.List()->GetItemCount(), 1);
    manager.List()->SetRowSelected(0, true);
    ui::ScriptedAnswers::ClickButton(dialog, kIdAccountsDlgChoose);
    return ui::kIdOk;
  });
  page.OnCommand(kIdBankingHeader);
  ui::ScriptedAnswers::RunPostedCommands();
  for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
  EXPECT_TRUE(chooseShown);
  EXPECT_EQ(page.CurrentAccount(), added);
  EXPECT_EQ(page.List()->GetItemCount(), 1);
}

TEST_F(BankingPagesTest, TheAccountManagerDeletesAccountsAndReportsTheChange) {
  const int32_t item = AddItem(giro_, "Kunde", 100, CDate(1, 6, 2024));
  AddBankAccount("Zweitkonto", kBankKindCsv);
  CBankKontenDlg dialog;
  ASSERT_TRUE(dialog.Create());
  ASSERT_EQ(dialog.List()->GetItemCount(), 2);
  EXPECT_EQ(dialog.List()->GetRawCellText(0, 0), "<gray>Girokonto") << "sorted by name";
  dialog.List()->SetRowSelected(0, true);
  ui_.answer = 1;
  dialog.OnCommand(kCmdAccountsDlgDelete);
  EXPECT_EQ(dialog.List()->GetItemCount(), 1);
  EXPECT_EQ(dialog.m_bChanged, 1);
  EXPECT_FALSE(ItemExists(item));
}

// The account manager's character widths were wider together than its list: the name column
// stayed at ten characters ("Sparkass…") beside a half-empty kind column, over an idle
// horizontal scroll bar. The columns now take what their texts need, the name the rest.
TEST_F(BankingPagesTest, TheAccountManagerShowsLongNamesWholeWithoutScrolling) {
  const int32_t savings = AddBankAccount("Sparkasse KölnBonn", kBankKindMt940);
  const int32_t endless = AddBankAccount(std::string(70, 'W'), kBankKindCsv);
  CBankKontenDlg dialog;
  ASSERT_TRUE(dialog.Create());
  dialog.show();
  QCoreApplication::processEvents();
  ui::CNewListCtrl6& list = *dialog.List();
  ASSERT_EQ(list.GetColumnCount(), 4);
  ui::CXFont font;
  font.CreatePointFontForLanguage(controls::GetListFontSize(), ui::GetDialogFontName());
  const QFontMetrics metrics(font);
  auto textWidth = [&](int row, int column) {
    return metrics.horizontalAdvance(QString::fromStdString(list.GetCellText(row, column)));
  };
  EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
  EXPECT_FALSE(list.horizontalScrollBar()->isVisible());
  for (int row = 0; row < list.GetItemCount(); ++row) {
    for (int column = 1; column < 4; ++column) {
      EXPECT_GE(list.GetColumnWidth(column), textWidth(row, column) + 10)
          << list.GetCellText(row, column);
    }
  }
  // The name column: image, gap and the whole name where the list has the room.
  const int gap = ui::IconGapFor(list.IconSize(), ui::GetListStyle().averageCharWidth);
  EXPECT_GE(list.GetColumnWidth(0), list.IconSize() + gap + textWidth(RowOfData(list, savings), 0));
  EXPECT_LT(list.GetColumnWidth(0), list.IconSize() + gap + textWidth(RowOfData(list, endless), 0));
}

TEST_F(BankingPagesTest, RulesRecogniseTransactionsAndBookingByRuleCreatesBookings) {
  const int32_t rentRule = AddPayerRule("Miete", "Vermieter", kOffice);
  const int32_t rent = AddItem(giro_, "Vermieter", -80000, CDate(3, 6, 2024));
  const int32_t sale = AddItem(giro_, "Kunde", 12345, CDate(1, 6, 2024));

  CBankingDlg page;
  ASSERT_TRUE(page.Create());
  ui::CMultiListCtrl* list = page.List();
  EXPECT_EQ(LoadItem(rent).m_ruleId, rentRule);
  EXPECT_EQ(LoadItem(sale).m_ruleId, 0);
  const int rentRow = RowOfData(*list, rent);
  ASSERT_GE(rentRow, 0);
  EXPECT_EQ(list->QueryItemText(rentRow, 3), "<green>Miete");
  EXPECT_EQ(list->QueryItemText(RowOfData(*list, sale), 3), "");

  page.OnCommand(kCmdBookRecognised);
  const std::vector<data::CBuchung> bookings = BookingsOf(rent);
  ASSERT_EQ(bookings.size(), 1u);
  EXPECT_EQ(bookings[0].m_financeAccount, kBank);
  EXPECT_EQ(bookings[0].m_bookingAccount, kOffice);
  EXPECT_EQ(bookings[0].m_amount, -80000);
  const CBankingItem booked = LoadItem(rent);
  EXPECT_NE(booked.m_flags[kItemFlagBooked], 0);
  EXPECT_EQ(booked.m_bookingAccounts, data::FormatAccountNumber(kOffice));
  EXPECT_TRUE(BookingsOf(sale).empty());
  ASSERT_EQ(list->GetItemCount(), 1);
  EXPECT_EQ(list->GetItemData(0), static_cast<uint32_t>(sale));
  EXPECT_TRUE(data::IsBookChanged());
}

TEST_F(BankingPagesTest, NothingRecognisedIsReported) {
  AddItem(giro_, "Kunde", 12345, CDate(1, 6, 2024));
  CBankingDlg page;
  ASSERT_TRUE(page.Create());
  page.OnCommand(kCmdBookRecognised);
  EXPECT_TRUE(Shown("Keine Umsätze erkannt"));
  EXPECT_EQ(page.List()->GetItemCount(), 1);
}

// Regression: "Erkannte buchen" said "1 Umsatz wurde automatisch gebucht"
// of three recognised transactions the list showed, of which another
// program had booked one and deleted another since; neither was named.
TEST_F(BankingPagesTest, BookingRecognisedNamesWhatAnotherProgramBookedOrDeletedSinceTheList) {
  AddPayerRule("Miete", "Vermieter", kOffice);
  const int32_t mine = AddItem(giro_, "Vermieter A", -80000, CDate(3, 6, 2024));
  const int32_t theirs = AddItem(giro_, "Vermieter B", -70000, CDate(4, 6, 2024));
  const int32_t deleted = AddItem(giro_, "Vermieter C", -60000, CDate(5, 6, 2024));
  const int32_t open = AddItem(giro_, "Kunde", 12345, CDate(1, 6, 2024));
  CBankingDlg page;
  ASSERT_TRUE(page.Create());
  ASSERT_EQ(page.List()->GetItemCount(), 4);
  data::CVarBase other;  // another program with the same book
  other.SetFileName(path_);
  CBankingItem item;
  ASSERT_TRUE(other.LoadRecord(item, theirs));
  item.m_flags[kItemFlagBooked] = 1;
  item.m_bookedSum = item.m_amount;
  item.m_bookingAccounts = "4900";
  ASSERT_TRUE(other.UpdateRecord(item));
  ASSERT_TRUE(other.LoadRecord(item, deleted));
  item.SetInUse(false);
  ASSERT_TRUE(other.UpdateRecord(item));

  ui_.messages.clear();
  page.OnCommand(kCmdBookRecognised);
  EXPECT_EQ(BookingsOf(mine).size(), 1u);
  EXPECT_TRUE(BookingsOf(theirs).empty()) << "booked once, by the other program";
  EXPECT_EQ(LoadItem(theirs).m_bookingAccounts, "4900");
  EXPECT_EQ(ui_.messages.size(), 3u);
  EXPECT_TRUE(Shown("1 Umsatz wurde automatisch gebucht"));
  EXPECT_TRUE(Shown("Umsatz bereits gebucht"));
  EXPECT_TRUE(Shown(foundation::EscapeMarkup(DescribeTransaction(LoadItem(theirs)))));
  EXPECT_TRUE(Shown("weil ein anderes Programm ihn inzwischen gelöscht hat"));
  ASSERT_EQ(page.List()->GetItemCount(), 1);
  EXPECT_EQ(page.List()->GetItemData(0), static_cast<uint32_t>(open));
}

// Regression: a transaction another program booked while the booking
// dialog was open was told as "Änderung nicht gespeichert ... öffnen Sie
// das Buch neu und wiederholen Sie die Änderung", though it was booked and
// nothing was to be repeated; one it booked before the click was taken off
// the list without a word, and one it deleted was told as a change not
// stored. Now each is named for what happened, and its row goes.
TEST_F(BankingPagesTest, BookingByHandSaysWhatAnotherProgramDidToTheTransaction) {
  const struct {
    const char* what;
    bool beforeTheClick;
    bool deletes;
    const char* told;
  } cases[] = {
      {"booked before the click", true, false, "Umsatz bereits gebucht"},
      {"booked while the dialog was open", false, false, "Umsatz bereits gebucht"},
      {"deleted before the click", true, true, "ihn inzwischen gelöscht hat"},
      {"deleted while the dialog was open", false, true, "ihn inzwischen gelöscht hat"},
  };
  data::CVarBase other;  // another program with the same book
  other.SetFileName(path_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t sale = AddItem(giro_, "Kunde", 12345, CDate(1, 6, 2024));
    const auto act = [&] {
      CBankingItem item;
      ASSERT_TRUE(other.LoadRecord(item, sale));
      if (c.deletes) {
        item.SetInUse(false);
      } else {
        item.m_flags[kItemFlagBooked] = 1;
        item.m_bookedSum = item.m_amount;
        item.m_bookingAccounts = "4900";
      }
      ASSERT_TRUE(other.UpdateRecord(item));
    };
    int runs = 0;
    dialogs_.booking = [&](data::BookingDialogValues& values) {
      ++runs;
      act();
      values.bookingAccount = kRevenue;
      return true;
    };
    CBankingDlg page;
    ASSERT_TRUE(page.Create());
    ASSERT_EQ(page.List()->GetItemCount(), 1);
    page.List()->topLevelItem(0)->setSelected(true);
    if (c.beforeTheClick) act();
    ui_.messages.clear();
    data::EndUserAction();
    page.OnCommand(kCmdBookManually);
    EXPECT_EQ(runs, c.beforeTheClick ? 0 : 1);
    EXPECT_TRUE(BookingsOf(sale).empty()) << "nothing of this program's booking stays";
    std::string told;
    for (const std::string& text : ui_.MessageTexts()) told += text + "\n";
    EXPECT_EQ(ui_.messages.size(), 1u) << told;
    EXPECT_TRUE(Shown(c.told)) << told;
    if (!c.deletes) EXPECT_TRUE(Shown("01.06.2024 Kunde 123,45 EUR")) << told;
    EXPECT_EQ(page.List()->GetItemCount(), 0);
    if (!c.deletes) {
      EXPECT_EQ(LoadItem(sale).m_bookingAccounts, "4900");
      CBankingItem item = LoadItem(sale);
      item.SetInUse(false);
      EXPECT_TRUE(data::GetBookStore().UpdateRecord(item));
    }
  }
}

TEST_F(BankingPagesTest, ManualBookingGoesThroughTheBookingDialog) {
  const int32_t sale = AddItem(giro_, "Kunde", 12345, CDate(1, 6, 2024));
  dialogs_.booking = [](data::BookingDialogValues& values) {
    values.bookingAccount = kRevenue;
    return true;
  };
  CBankingDlg page;
  ASSERT_TRUE(page.Create());
  page.List()->topLevelItem(0)->setSelected(true);
  page.OnCommand(kCmdBookManually);
  EXPECT_EQ(dialogs_.bookingDialogRuns, 1);
  EXPECT_EQ(dialogs_.seen.amount, 12345);
  const std::vector<data::CBuchung> bookings = BookingsOf(sale);
  ASSERT_EQ(bookings.size(), 1u);
  EXPECT_EQ(bookings[0].m_bookingAccount, kRevenue);
  EXPECT_EQ(bookings[0].m_financeAccount, kBank);
  EXPECT_NE(LoadItem(sale).m_flags[kItemFlagBooked], 0);
  EXPECT_EQ(page.List()->GetItemCount(), 0);
}

TEST_F(BankingPagesTest, CancelledManualBookingKeepsTheRow) {
  const int32_t sale = AddItem(giro_, "Kunde", 12345, CDate(1, 6, 2024));
  CBankingDlg page;
  ASSERT_TRUE(page.Create());
  page.List()->topLevelItem(0)->setSelected(true);
  page.OnCommand(kCmdBookManually);
  EXPECT_EQ(dialogs_.bookingDialogRuns, 1);
  EXPECT_TRUE(BookingsOf(sale).empty());
  EXPECT_EQ(LoadItem(sale).m_flags[kItemFlagBooked], 0);
  EXPECT_EQ(page.List()->GetItemCount(), 1);
}

TEST_F(BankingPagesTest, AManualBookingRefusedByAnotherProgramKeepsTheDialogOpenWithWhatWasTyped) {
  // Fault guarded: a booking the other program's lock refused closed the
  // dialog, and what was typed was lost; now the dialog stays open with it.
  // Cancel then keeps the transaction open; OK once the other program is
  // done books it once.
  const int32_t sale = AddItem(giro_, "Kunde", 12345, CDate(1, 6, 2024));
  CBankingDlg page;
  ASSERT_TRUE(page.Create());
  for (const bool okAgain : {false, true}) {
    SCOPED_TRACE(okAgain ? "OK again" : "Cancel");
    std::unique_ptr<taldor::test::ForeignLock> foreign;
    int oks = 0;
    dialogs_.booking = [&](data::BookingDialogValues& values) {
      if (++oks == 1) {
        // The other program takes the book while the dialog is open.
        foreign = std::make_unique<taldor::test::ForeignLock>(data::GetBookStore().GetFileName());
        values.bookingAccount = kRevenue;
        values.text = "Anzahlung Kunde";
        return true;
      }
      EXPECT_EQ(values.bookingAccount, kRevenue) << "what was typed is still there";
      EXPECT_EQ(values.text, "Anzahlung Kunde");
      foreign->Release();
      return okAgain;
    };
    page.List()->topLevelItem(0)->setSelected(true);
    ui_.messages.clear();
    data::EndUserAction();  // each round is an action of its own
    page.OnCommand(kCmdBookManually);
    ASSERT_TRUE(foreign && foreign->Locked());
    EXPECT_EQ(oks, 2) << "the dialog stayed open after the refusal";
    ASSERT_EQ(ui_.messages.size(), 1u) << "told once";
    EXPECT_TRUE(Shown("gesperrt"));
    const std::vector<data::CBuchung> bookings = BookingsOf(sale);
    if (!okAgain) {
      EXPECT_TRUE(bookings.empty());
      EXPECT_EQ(LoadItem(sale).m_bookedSum, 0);
      EXPECT_EQ(page.List()->GetItemCount(), 1) << "the transaction stays open";
      continue;
    }
    ASSERT_EQ(bookings.size(), 1u);
    EXPECT_EQ(bookings[0].m_text, "Anzahlung Kunde");
    EXPECT_EQ(bookings[0].m_bookingAccount, kRevenue);
    EXPECT_EQ(LoadItem(sale).m_bookedSum, 12345);
    EXPECT_EQ(page.List()->GetItemCount(), 0);
  }
}

TEST_F(BankingPagesTest, ACommandWhileAnotherProgramHoldsTheBookIsShownOnce) {
  // Fault guarded: with the book locked before the command, reading the
  // account and the transaction failed and the page returned without a word.
  const int32_t sale = AddItem(giro_, "Kunde", 12345, CDate(1, 6, 2024));
  for (const unsigned command :
       {kCmdBookManually, kCmdFetchTransactions, kCmdNewRuleFromTransaction, kCmdBookRecognised}) {
    SCOPED_TRACE(command);
    CBankingDlg page;
    ASSERT_TRUE(page.Create());
    page.List()->topLevelItem(0)->setSelected(true);
    ui_.messages.clear();
    data::EndUserAction();  // each command is an action of its own
    taldor::test::ForeignLock foreign(data::GetBookStore().GetFileName());
    ASSERT_TRUE(foreign.Locked());
    page.OnCommand(command);
    foreign.Release();
    EXPECT_EQ(dialogs_.bookingDialogRuns, 0);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_TRUE(Shown("gesperrt"));
    EXPECT_TRUE(BookingsOf(sale).empty());
    EXPECT_EQ(page.List()->GetItemCount(), 1) << "the transaction stays open";
  }
}

TEST_F(BankingPagesTest, RemovingOnTheNewTabKeepsTheRecordsAsBooked) {
  struct Case {
    int tab;
    int answer;
    bool rowLeft;
    bool exists;
    bool booked;
  };
  for (const Case& c : {Case{0, 2, true, true, false}, Case{0, 1, false, true, true},
                        Case{1, 1, false, false, false}}) {
    GetBankingPageValues().tab = c.tab;
    GetBankingPageValues().bookedPeriod = foundation::CPeriod(1, 1, 2024, 31, 12, 2024);
    const int32_t id = AddItem(giro_, "Kunde", 500, CDate(1, 6, 2024), c.tab == 1);
    CBankingDlg page;
    ASSERT_TRUE(page.Create());
    const int row = RowOfData(*page.List(), id);
    ASSERT_GE(row, 0) << c.tab;
    page.List()->topLevelItem(row)->setSelected(true);
    ui_.answer = c.answer;
    page.OnCommand(kCmdDeleteTransactions);
    EXPECT_EQ(RowOfData(*page.List(), id) >= 0, c.rowLeft) << c.tab << "/" << c.answer;
    EXPECT_EQ(ItemExists(id), c.exists) << c.tab << "/" << c.answer;
    if (c.exists) EXPECT_EQ(LoadItem(id).m_flags[kItemFlagBooked] != 0, c.booked) << c.tab;
    if (ItemExists(id)) {
      CBankingItem item = LoadItem(id);
      item.SetInUse(false);
      EXPECT_TRUE(data::GetBookStore().UpdateRecord(item));
    }
  }
}

TEST_F(BankingPagesTest, RemovingMoreThanTenRowsGoesThroughTheStore) {
  std::vector<int32_t> ids;
  for (int i = 0; i < 12; ++i) ids.push_back(AddItem(giro_, "Kunde", 100 + i, CDate(1, 6, 2024)));
  const int32_t kept = AddItem(giro_, "Bleibt", 1, CDate(2, 6, 2024));
  CBankingDlg page;
  ASSERT_TRUE(page.Create());
  for (int32_t id : ids) page.List()->topLevelItem(RowOfData(*page.List(), id))->setSelected(true);
  page.OnCommand(kCmdDeleteTransactions);
  ASSERT_EQ(page.List()->GetItemCount(), 1);
  EXPECT_EQ(page.List()->GetItemData(0), static_cast<uint32_t>(kept));
  for (int32_t id : ids) EXPECT_NE(LoadItem(id).m_flags[kItemFlagBooked], 0) << id;
}

// Regression: the booked tab's delete loaded the marked transactions only
// after its question was answered, so one another program saved while the
// question was open was deleted unseen. Now it stays in that program's
// version and is named once; the others are deleted (row by row and by
// the walk for more than ten).
// Regression: on the new tab, one that another program booked while the
// question was open kept that program's booking, and its row went away
// without a word; now it is named as not deleted, and the rest are taken
// off the new ones.
TEST_F(BankingPagesTest, ADeleteKeepsATransactionAnotherProgramSavedWhileTheQuestionWasOpen) {
  GetBankingPageValues().bookedPeriod = foundation::CPeriod(1, 1, 2024, 31, 12, 2024);
  const struct {
    int tab;
    int marked;
  } cases[] = {{1, 2}, {1, 12}, {0, 2}, {0, 24}};
  for (const auto& c : cases) {
    const bool newTab = c.tab == 0;
    SCOPED_TRACE(std::to_string(c.tab) + "/" + std::to_string(c.marked));
    GetBankingPageValues().tab = c.tab;
    std::vector<int32_t> ids;
    for (int i = 0; i < c.marked; ++i)
      ids.push_back(AddItem(giro_, "Kunde", 100 + i, CDate(1, 6, 2024), !newTab));
    const int32_t theirs = ids.front();
    CBankingDlg page;
    ASSERT_TRUE(page.Create());
    for (int32_t id : ids)
      page.List()->topLevelItem(RowOfData(*page.List(), id))->setSelected(true);
    data::CVarBase other;  // another program with the same book
    other.SetFileName(path_);
    ui_.messages.clear();
    ui_.answer = 1;
    ui_.onMessage = [&](const std::string&) {
      if (ui_.messages.size() != 1) return;
      CBankingItem item;
      ASSERT_TRUE(other.LoadRecord(item, theirs));
      if (newTab) {
        // The other program books it.
        item.m_flags[kItemFlagBooked] = 1;
        item.m_bookedSum = item.m_amount;
        item.m_bookingAccounts = "4900";
      } else {
        item.SetCounterpartyName("Strom AG");
      }
      EXPECT_TRUE(other.UpdateRecord(item));
    };
    page.OnCommand(kCmdDeleteTransactions);
    ui_.onMessage = nullptr;
    ASSERT_EQ(ui_.messages.size(), 2u) << "the question, then the refusal once";
    EXPECT_TRUE(Shown("Nicht gelöscht"));
    EXPECT_TRUE(Shown("Kunde 1,00 EUR")) << "named as the user saw it";
    EXPECT_TRUE(Shown(foundation::ConstructTranslatedString(data::kChangedMeanwhileReason)));
    ASSERT_TRUE(ItemExists(theirs));
    const CBankingItem kept = LoadItem(theirs);
    if (newTab) {
      EXPECT_EQ(kept.m_bookingAccounts, "4900") << "the other program's booking stays";
      EXPECT_EQ(kept.m_bookedSum, 100);
      EXPECT_LT(RowOfData(*page.List(), theirs), 0) << "no longer a new transaction";
      for (int32_t id : ids) {
        if (id != theirs) EXPECT_NE(LoadItem(id).m_flags[kItemFlagBooked], 0) << id;
      }
      EXPECT_EQ(page.List()->GetItemCount(), 0);
      for (int32_t id : ids) {
        CBankingItem item = LoadItem(id);
        item.SetInUse(false);
        EXPECT_TRUE(data::GetBookStore().UpdateRecord(item));
      }
      continue;
    }
    EXPECT_EQ(kept.GetCounterpartyName(), "Strom AG");
    EXPECT_GE(RowOfData(*page.List(), theirs), 0);
    for (int32_t id : ids) {
      if (id != theirs) EXPECT_FALSE(ItemExists(id)) << id;
    }
    CBankingItem item = LoadItem(theirs);
    item.SetInUse(false);
    EXPECT_TRUE(data::GetBookStore().UpdateRecord(item));
  }
}

TEST_F(BankingPagesTest, TheBookedTabShowsTheBookedTransactionsOfThePeriod) {
  GetBankingPageValues().tab = 1;
  GetBankingPageValues().bookedPeriod = foundation::CPeriod(1, 6, 2024, 30, 6, 2024);
  const int32_t inside = AddItem(giro_, "Juni", -100, CDate(15, 6, 2024), true);
  AddItem(giro_, "Juli", -100, CDate(15, 7, 2024), true);
  AddItem(giro_, "Offen", -100, CDate(15, 6, 2024), false);
  AddItem(giro_, "Ohne Datum", -100, CDate(), true);
  CBankingDlg page;
  ASSERT_TRUE(page.Create());
  ASSERT_EQ(page.List()->GetItemCount(), 1);
  EXPECT_EQ(page.List()->GetItemData(0), static_cast<uint32_t>(inside));
  EXPECT_FALSE(Enabled(page, kCmdBookRecognised));

  GetBankingPageValues().bookedPeriod.m_bOpenEnd = 1;
  page.FillList();
  EXPECT_EQ(page.List()->GetItemCount(), 2) << "an open end takes later dates";
}

TEST_F(BankingPagesTest, TheBankAccountsPageListsAndDeletesAccounts) {
  const int32_t paypal = AddBankAccount("PayPal", kBankKindPaypal);
  const int32_t giroItem = AddItem(giro_, "Kunde", 100, CDate(1, 6, 2024));
  const int32_t giroBooked = AddItem(giro_, "Alt", 100, CDate(1, 5, 2024), true);
  const int32_t paypalItem = AddItem(paypal, "Shop", -100, CDate(1, 6, 2024));

  BankingKontenDlg page;
  ASSERT_TRUE(page.Create());
  ui::CMultiListCtrl* list = page.List();
  ASSERT_EQ(list->GetItemCount(), 2);
  ASSERT_EQ(list->GetColumnCount(), 6);
  const int giroRow = RowOfData(*list, giro_);
  ASSERT_GE(giroRow, 0);
  EXPECT_NE(list->QueryItemText(giroRow, 0).find("Girokonto"), std::string::npos);
  EXPECT_NE(list->QueryItemText(giroRow, 0).find("HBCI-Konto"), std::string::npos);
  EXPECT_EQ(list->QueryItemText(giroRow, 4), "<gray>1") << "not synchronised: grey";
  EXPECT_EQ(list->QueryItemText(RowOfData(*list, paypal), 4), "1");
  EXPECT_FALSE(Enabled(page, kCmdDeleteBankAccounts));
  EXPECT_FALSE(Enabled(page, kCmdEditBankAccount));

  list->topLevelItem(giroRow)->setSelected(true);
  EXPECT_TRUE(Enabled(page, kCmdDeleteBankAccounts));
  ui_.answer = 1;
  page.OnCommand(kCmdDeleteBankAccounts);
  ASSERT_EQ(list->GetItemCount(), 1);
  EXPECT_EQ(list->GetItemData(0), static_cast<uint32_t>(paypal));
  CBankingKonto gone;
  EXPECT_FALSE(data::GetBookStore().LoadRecord(gone, giro_));
  EXPECT_FALSE(ItemExists(giroItem));
  EXPECT_FALSE(ItemExists(giroBooked)) << "booked transactions go with the account";
  EXPECT_TRUE(ItemExists(paypalItem));
}

// Regression: deleting a bank account while another program kept one of its
// transactions past the wait deleted the account and the transactions read
// before that one; the rest stayed in the book without their account. Now
// nothing is deleted and the user is told once.
TEST_F(BankingPagesTest, DeletingAnAccountWhoseTransactionsAreHeldDeletesNothingAndSaysWhy) {
  const int32_t read = AddItem(giro_, "Kunde", 100, CDate(1, 6, 2024));
  const int32_t held = AddItem(giro_, "Alt", 100, CDate(1, 5, 2024), true);
  const CBankingItem heldItem = LoadItem(held);
  ui_.messages.clear();
  {
    taldor::test::ForeignLock foreign(
        path_, static_cast<off_t>(heldItem.GetFirstBlock() * data::kBlockSize),
        static_cast<off_t>(heldItem.GetBlockCount() * data::kBlockSize));
    ASSERT_TRUE(foreign.Locked());
    EXPECT_TRUE(DeleteBankAccounts({giro_}).empty());
  }
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_TRUE(ui_.Showed(data::kBookHeldWalkMessage));
  CBankingKonto giro;
  EXPECT_TRUE(data::GetBookStore().LoadRecord(giro, giro_));
  EXPECT_TRUE(ItemExists(read));
  EXPECT_TRUE(ItemExists(held));
}

// Regression: deleting a bank account deleted the account first, then the
// transactions its walk had found. A transaction that could not be deleted
// (another program saving it at every try) stayed on an account that was
// gone, and one another program stored for the account meanwhile (an
// import) stayed unnamed. Now the transactions go first and the account
// only when none is left: one stored meanwhile goes too, and an account with
// a transaction left stays, named, until a repeat.
TEST_F(BankingPagesTest, ABankAccountGoesOnlyWhenNoneOfItsTransactionsIsLeft) {
  const int32_t first = AddItem(giro_, "Kunde", 100, CDate(1, 6, 2024));
  const int32_t second = AddItem(giro_, "Alt", 200, CDate(2, 6, 2024));
  ui_.messages.clear();
  {
    taldor::test::SavesMeanwhile<CBankingItem> other(
        path_, second, 99, [](CBankingItem& theirs, int n) {
          theirs.SetCounterpartyName("Anders " + std::to_string(n));
        });
    EXPECT_TRUE(DeleteBankAccounts({giro_}).empty());
    EXPECT_EQ(other.Landed(), 1 + data::kChangeTries) << "after the first write, then at each try";
  }
  CBankingKonto giro;
  EXPECT_TRUE(data::GetBookStore().LoadRecord(giro, giro_)) << "kept with its transaction";
  EXPECT_FALSE(ItemExists(first));
  ASSERT_TRUE(ItemExists(second));
  EXPECT_EQ(LoadItem(second).m_counterpartyName, "Anders 5") << "the other program's save stays";
  ASSERT_EQ(ui_.messages.size(), 1u) << "told once";
  const std::string told = ui_.MessageTexts().front();
  EXPECT_NE(told.find("02.06.2024 Anders "), std::string::npos) << "named" << told;
  EXPECT_NE(told.find("nicht gelöscht: Girokonto"), std::string::npos) << told;
  ui_.messages.clear();
  EXPECT_EQ(DeleteBankAccounts({giro_}), std::vector<int32_t>{giro_}) << "a repeat";
  EXPECT_FALSE(ItemExists(second));
  EXPECT_TRUE(ui_.messages.empty());

  // Another program stores a transaction for the account at each of this
  // program's first two syncs: before the account goes, and after it.
  struct ImportsAtSync : data::CVarBase::FileTrace {
    void Write(uint64_t, const uint8_t*, size_t) override {}
    void Synced() override {
      if (stored.size() >= 2) return;
      CBankingItem item;
      item.m_bankAccountId = account;
      item.SetPurpose("Import");
      item.m_amount = 300;
      item.m_date = CDate(3, 6, 2024);
      EXPECT_TRUE(other.InsertRecord(item));
      stored.push_back(item.GetRecordId());
    }
    data::CVarBase other;
    int32_t account = 0;
    std::vector<int32_t> stored;
  } imports;
  const int32_t sparkonto = AddBankAccount("Sparkonto", kBankKindFinTs);
  const int32_t kept = AddItem(sparkonto, "Zins", 100, CDate(1, 6, 2024));
  imports.other.SetFileName(path_);
  imports.account = sparkonto;
  data::GetBookStore().SetFileTrace(&imports);
  EXPECT_EQ(DeleteBankAccounts({sparkonto}), std::vector<int32_t>{sparkonto});
  data::GetBookStore().SetFileTrace(nullptr);
  ASSERT_EQ(imports.stored.size(), 2u) << "stored meanwhile";
  EXPECT_FALSE(ItemExists(kept));
  for (int32_t id : imports.stored) EXPECT_FALSE(ItemExists(id)) << "gone with its account";
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(BankingPagesTest, CancelledDeleteKeepsTheAccount) {
  BankingKontenDlg page;
  ASSERT_TRUE(page.Create());
  page.List()->topLevelItem(0)->setSelected(true);
  ui_.answer = 2;
  page.OnCommand(kCmdDeleteBankAccounts);
  EXPECT_EQ(page.List()->GetItemCount(), 1);
  CBankingKonto giro;
  EXPECT_TRUE(data::GetBookStore().LoadRecord(giro, giro_));
}

TEST_F(BankingPagesTest, UpdateAllFetchesOnlineAccountsUntilTheFirstFailure) {
  const int32_t file = AddBankAccount("PayPal-Datei", kBankKindPaypal, 1);
  const int32_t csv = AddBankAccount("CSV", kBankKindCsv);
  const int32_t failing = AddBankAccount("PayPal", kBankKindPaypal);
  const int32_t after = AddBankAccount("Sparkonto", kBankKindFinTs);
  std::vector<int32_t> fetched;
  SetBankFetchFunction([&](CBankingKonto& account, QWidget*, CBankingKonto*) {
    fetched.push_back(account.GetRecordId());
    account.m_fetchDate = CDate(1, 6, 2024);
    return account.GetRecordId() != failing;
  });
  const std::string protocol = foundation::GetRootDirectory() + "protokoll.txt";
  std::ofstream(protocol) << "alt";

  BankingKontenDlg page;
  ASSERT_TRUE(page.Create());
  EXPECT_TRUE(Enabled(page, kCmdUpdateAllAccounts));
  page.OnCommand(kCmdUpdateAllAccounts);
  EXPECT_FALSE(std::filesystem::exists(protocol));
  EXPECT_EQ(fetched, (std::vector<int32_t>{giro_, failing}));
  CBankingKonto giro;
  ASSERT_TRUE(data::GetBookStore().LoadRecord(giro, giro_));
  EXPECT_EQ(giro.m_fetchDate, CDate(1, 6, 2024)) << "a fetched account is stored";
  CBankingKonto failed;
  ASSERT_TRUE(data::GetBookStore().LoadRecord(failed, failing));
  EXPECT_TRUE(failed.m_fetchDate.IsEmpty()) << "the failed account is not stored";
  (void)file;
  (void)csv;
  (void)after;
}

// A finished online fetch ended without a word: a message now says how
// many new transactions each account brought (a file import reports
// itself).
TEST_F(BankingPagesTest, AFinishedOnlineFetchSaysWhatEachAccountBrought) {
  const int32_t shop = AddOnlineAccount("Shop");
  const int32_t spenden = AddOnlineAccount("Spenden");
  SetBankFetchFunction([&](CBankingKonto& account, QWidget*, CBankingKonto*) {
    if (account.GetRecordId() == shop) {
      AddItem(shop, "Anna", 1999, CDate(2, 6, 2024));
      AddItem(shop, "Bert", -500, CDate(3, 6, 2024));
    }
    return true;
  });
  {
    BankingKontenDlg page;
    ASSERT_TRUE(page.Create());
    page.OnCommand(kCmdUpdateAllAccounts);
  }
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].first,
            "<h1>Abruf beendet</h1><br><br>Shop: 2 neue Umsätze<br>Spenden: keine neuen Umsätze");

  ui_.messages.clear();
  SetBankFetchFunction([&](CBankingKonto& account, QWidget*, CBankingKonto*) {
    AddItem(account.GetRecordId(), "Cem", 700, CDate(4, 6, 2024));
    return true;
  });
  GetBankingPageValues().currentAccount = spenden;
  CBankingDlg banking;
  ASSERT_TRUE(banking.Create());
  banking.OnCommand(kCmdFetchTransactions);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].first, "<h1>Abruf beendet</h1><br><br>Spenden: 1 neuer Umsatz");

  ui_.messages.clear();
  GetBankingPageValues().currentAccount = AddBankAccount("CSV", kBankKindCsv);
  CBankingDlg csv;
  ASSERT_TRUE(csv.Create());
  csv.OnCommand(kCmdFetchTransactions);
  EXPECT_TRUE(ui_.messages.empty()) << "a file import reports itself";
}

// A fetch under a held book said "Änderung nicht gespeichert ... Die
// Änderung wurde nicht gespeichert" (the whole book held) though nothing
// was changed, or nothing at all on the bank-accounts page. The account it
// reads first is not read: it says so once, and nothing is fetched, with
// the whole book held or only the account.
TEST_F(BankingPagesTest, AFetchUnderAHeldBookSaysOnceThatTheBookWasNotRead) {
  int fetches = 0;
  SetBankFetchFunction([&](CBankingKonto&, QWidget*, CBankingKonto*) { return ++fetches > 0; });
  CBankingKonto giro;
  ASSERT_TRUE(data::GetBookStore().LoadRecord(giro, giro_));
  struct Case {
    const char* what;
    bool accountsPage;
    bool wholeBook;
  };
  for (const Case& c : {Case{"bank-accounts page, the whole book held", true, true},
                        Case{"bank-accounts page, the account held", true, false},
                        Case{"banking page, the whole book held", false, true}}) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<ui::CMainChildDlg> page = OpenFetchPage(c.accountsPage, giro_);
    ASSERT_TRUE(page);
    ui_.messages.clear();
    data::EndUserAction();  // each fetch is an action of its own
    {
      std::optional<taldor::test::ForeignLock> book;
      std::optional<taldor::test::RecordHold> account;
      const bool held = c.wholeBook ? book.emplace(path_).Locked() : account.emplace(giro).Locked();
      ASSERT_TRUE(held);
      page->OnCommand(kCmdFetchTransactions);
    }
    EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{foundation::ConstructTranslatedString(
                                      data::kBookHeldWalkMessage)});
    EXPECT_EQ(fetches, 0);
  }
}

// An account that another program deleted, or a book that meets a file
// error, is no book held by another program: the fetch never says so. A
// deleted account is told as a book not read, a file error by the store's
// own message alone; nothing is fetched.
TEST_F(BankingPagesTest, AFetchOfADeletedAccountOrAfterAFileErrorIsNotToldAsAHeldBook) {
  int fetches = 0;
  SetBankFetchFunction([&](CBankingKonto&, QWidget*, CBankingKonto*) { return ++fetches > 0; });
  struct Case {
    const char* what;
    bool accountsPage;
    bool deleted;  // else the book file is away (a file error)
  };
  for (const Case& c : {Case{"bank-accounts page, the account deleted", true, true},
                        Case{"bank-accounts page, a file error", true, false},
                        Case{"banking page, the account deleted", false, true},
                        Case{"banking page, a file error", false, false}}) {
    SCOPED_TRACE(c.what);
    const int32_t id = AddBankAccount(std::string("Tagesgeld ") + c.what, kBankKindFinTs);
    const std::unique_ptr<ui::CMainChildDlg> page = OpenFetchPage(c.accountsPage, id);
    ASSERT_TRUE(page);
    ui_.messages.clear();
    ui_.fileErrors.clear();
    data::EndUserAction();  // each fetch is an action of its own
    if (c.deleted) {
      CBankingKonto account;
      ASSERT_TRUE(data::GetBookStore().LoadRecord(account, id));
      account.SetInUse(false);
      ASSERT_TRUE(data::GetBookStore().UpdateRecord(account));
      page->OnCommand(kCmdFetchTransactions);
      EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{foundation::ConstructTranslatedString(
                                        data::kBookNotReadWalkMessage)});
    } else {
      const std::string away = path_ + ".away";
      std::filesystem::rename(path_, away);
      page->OnCommand(kCmdFetchTransactions);
      std::filesystem::rename(away, path_);
      EXPECT_EQ(ui_.fileErrors.size(), 1u) << "the store tells its file error";
      EXPECT_TRUE(ui_.messages.empty()) << ui_.messages.front().first;
    }
    EXPECT_FALSE(ui_.Showed(data::kBookHeldWalkMessage));
    EXPECT_EQ(fetches, 0);
  }
}

// "Alle aktualisieren" under a held book waited, said nothing and fetched
// nothing: every account it could not read was passed by without a word.
// The first account not read now says once that the book was not read and
// ends the run, with the whole book held or only that account. An account
// that another program deleted is still passed by without a word, and the
// run goes on.
TEST_F(BankingPagesTest, UpdateAllUnderAHeldBookSaysOnceThatTheBookWasNotRead) {
  const int32_t deleted = AddBankAccount("Konto alt", kBankKindFinTs);
  const int32_t savings = AddBankAccount("Sparkonto", kBankKindFinTs);
  std::vector<int32_t> fetched;
  SetBankFetchFunction([&](CBankingKonto& account, QWidget*, CBankingKonto*) {
    fetched.push_back(account.GetRecordId());
    return true;
  });
  CBankingKonto giro;
  ASSERT_TRUE(data::GetBookStore().LoadRecord(giro, giro_));
  for (bool wholeBook : {true, false}) {
    SCOPED_TRACE(wholeBook ? "the whole book held" : "the first account held");
    BankingKontenDlg page;
    ASSERT_TRUE(page.Create());
    ui_.messages.clear();
    fetched.clear();
    data::EndUserAction();  // the command is an action of its own
    {
      std::optional<taldor::test::ForeignLock> book;
      std::optional<taldor::test::RecordHold> account;
      ASSERT_TRUE(wholeBook ? book.emplace(path_).Locked() : account.emplace(giro).Locked());
      page.OnCommand(kCmdUpdateAllAccounts);
    }
    EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{foundation::ConstructTranslatedString(
                                      data::kBookHeldWalkMessage)});
    EXPECT_TRUE(fetched.empty());
  }

  BankingKontenDlg page;
  ASSERT_TRUE(page.Create());
  ASSERT_EQ(page.List()->GetItemCount(), 3);
  CBankingKonto gone;
  ASSERT_TRUE(data::GetBookStore().LoadRecord(gone, deleted));
  gone.SetInUse(false);
  ASSERT_TRUE(data::GetBookStore().UpdateRecord(gone));  // by another program
  ui_.messages.clear();
  fetched.clear();
  data::EndUserAction();
  page.OnCommand(kCmdUpdateAllAccounts);
  EXPECT_EQ(fetched, (std::vector<int32_t>{giro_, savings}));
  EXPECT_TRUE(ui_.messages.empty()) << ui_.messages.front().first;
}

// A run of "Alle aktualisieren" that ended early (another program held an
// account's record past the wait, or a fetch failed) showed its summary as
// if the run were whole ("Shop: 1 neuer Umsatz"), without a word about the
// accounts it never reached. The summary names them.
TEST_F(BankingPagesTest, AnUpdateAllEndedEarlyNamesTheAccountsNotFetched) {
  const int32_t shop = AddOnlineAccount("Shop");
  const int32_t spenden = AddOnlineAccount("Spenden");
  AddOnlineAccount("Verein <e.V.>");
  const std::string summary =
      "<h1>Abruf beendet</h1><br><br>Shop: 1 neuer Umsatz<br>Spenden: nicht abgerufen<br>" +
      foundation::EscapeMarkup("Verein <e.V.>") + ": nicht abgerufen";
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held ? "the shop's record held" : "the second fetch failed");
    std::optional<taldor::test::ForeignLock> hold;
    std::vector<int32_t> fetched;
    SetBankFetchFunction([&](CBankingKonto& account, QWidget*, CBankingKonto*) {
      fetched.push_back(account.GetRecordId());
      if (account.GetRecordId() == shop) {
        AddItem(shop, "Anna", 1999, CDate(2, 6, 2024));
        // Another program saves the shop's record from now on.
        if (held) {
          hold.emplace(path_, static_cast<off_t>(data::CVarBase::kRecordLockOffset + shop), 1);
          EXPECT_TRUE(hold->Locked());
        }
      }
      return account.GetRecordId() != spenden;
    });
    BankingKontenDlg page;
    ASSERT_TRUE(page.Create());
    ui_.messages.clear();
    data::EndUserAction();  // the command is an action of its own
    page.OnCommand(kCmdUpdateAllAccounts);
    hold.reset();
    const std::vector<int32_t> reached =
        held ? std::vector<int32_t>{giro_, shop} : std::vector<int32_t>{giro_, shop, spenden};
    EXPECT_EQ(fetched, reached);
    std::vector<std::string> told;
    if (held) told.push_back(foundation::ConstructTranslatedString(data::kStoreWriteLockedMessage));
    told.push_back(summary);
    EXPECT_EQ(ui_.MessageTexts(), told);
  }
}

// A fetch that stores the account itself (as the file import does, with
// its transactions) tells what it stored; the write after it, on both
// roads, puts back nothing of that over what another program stored
// later (its own newer balance and fetch date). What the fetch changed
// without storing it is written.
TEST_F(BankingPagesTest, TheWriteAfterAFetchMeasuresFromWhatTheFetchStored) {
  for (const bool updateAll : {false, true}) {
    SCOPED_TRACE(updateAll ? "Alle aktualisieren" : "Abrufen");
    const int32_t shop = AddOnlineAccount("Shop " + std::to_string(updateAll));
    SetBankFetchFunction([&](CBankingKonto& account, QWidget*, CBankingKonto* readLast) {
      if (account.GetRecordId() != shop) return true;
      account.m_balances.SetValue("EUR", 1999);
      account.m_fetchDate = CDate(2, 6, 2024);
      EXPECT_TRUE(StoreChangedAccount(account, *readLast));
      *readLast = account;
      account.m_currencies.Add("USD");
      data::CVarBase other;
      other.SetFileName(path_);
      CBankingKonto theirs;
      EXPECT_TRUE(other.LoadRecord(theirs, shop));
      theirs.m_balances.SetValue("EUR", 2500);
      theirs.m_fetchDate = CDate(3, 6, 2024);
      EXPECT_TRUE(other.UpdateRecord(theirs));
      return true;
    });
    data::EndUserAction();
    if (updateAll) {
      BankingKontenDlg page;
      ASSERT_TRUE(page.Create());
      page.OnCommand(kCmdUpdateAllAccounts);
    } else {
      CBankingKonto account;
      ASSERT_TRUE(data::GetBookStore().LoadRecord(account, shop));
      EXPECT_TRUE(FetchAccountTransactions(account, nullptr));
    }
    CBankingKonto saved;
    ASSERT_TRUE(data::GetBookStore().LoadRecord(saved, shop));
    EXPECT_EQ(saved.m_balances.GetValue("EUR"), 2500);
    EXPECT_EQ(saved.m_fetchDate, CDate(3, 6, 2024));
    EXPECT_EQ(saved.m_currencies.GetCount(), 1);
  }
}

// Another program holds a stored transaction of an online account past the
// wait, past the first part of the book a walk reads, and lets go when the
// user is told. Each case is a test of its own: one user action each.
class HeldCountTest : public BankingPagesTest {
 protected:
  // Fetches into an online account while its stored transactions are held
  // from before the fetch or from the fetch's end on; returns how often the
  // fetch ran. The user is told once, and nothing more.
  int FetchWhileHeld(bool beforeTheFetch) {
    EXPECT_TRUE(taldor::test::PadPastFirstWalkWindow());
    CBankingKonto shop;
    shop.m_name = "Shop";
    shop.m_kind = kBankKindPaypal;
    shop.m_apiUserName = "shop";
    shop.m_apiPassword = "secret";
    shop.m_apiSignature = "sig";
    EXPECT_TRUE(data::GetBookStore().InsertRecord(shop));
    const CBankingItem held =
        LoadItem(AddItem(shop.GetRecordId(), "Anna", 1999, CDate(2, 6, 2024)));
    std::unique_ptr<taldor::test::RecordHold> hold;
    const auto holdTheBook = [&] {
      hold = std::make_unique<taldor::test::RecordHold>(held);
      EXPECT_TRUE(hold->Locked());
      taldor::test::ReleaseAtHeldMessage(ui_, *hold);
    };
    int fetches = 0;
    SetBankFetchFunction([&](CBankingKonto& account, QWidget*, CBankingKonto*) {
      ++fetches;
      AddItem(account.GetRecordId(), "Bert", -500, CDate(3, 6, 2024));
      if (!beforeTheFetch) holdTheBook();
      return true;
    });
    if (beforeTheFetch) holdTheBook();
    ui_.messages.clear();
    FetchAccountTransactions(shop, nullptr);
    ui_.onMessage = nullptr;
    EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{foundation::ConstructTranslatedString(
                                      data::kBookHeldWalkMessage)});
    return fetches;
  }
};

// Fault guarded: a count cut before the fetch let the fetch go on into the
// book (and counted its new transactions from nothing).
TEST_F(HeldCountTest, ACountCutBeforeTheFetchFetchesNothing) { EXPECT_EQ(FetchWhileHeld(true), 0); }

// Fault guarded: a count cut after the fetch showed "N neue Umsätze" from
// part of the book.
TEST_F(HeldCountTest, ACountCutAfterTheFetchShowsNoNewCount) {
  EXPECT_EQ(FetchWhileHeld(false), 1);
}

// An account that was edited (its record written anew) moved to the end of
// the bank-accounts list: the list keeps the order the accounts were made.
TEST_F(BankingPagesTest, AnEditedAccountKeepsItsPlaceInTheList) {
  const int32_t second = AddBankAccount("Sparkonto", kBankKindFinTs);
  CBankingKonto giro;
  ASSERT_TRUE(data::GetBookStore().LoadRecord(giro, giro_));
  giro.m_name = "Girokonto mit einem viel längeren Namen als zuvor";
  giro.m_emailAddress = std::string(300, 'x');
  ASSERT_TRUE(data::GetBookStore().UpdateRecord(giro));
  BankingKontenDlg page;
  ASSERT_TRUE(page.Create());
  ASSERT_EQ(page.List()->GetItemCount(), 2);
  EXPECT_EQ(page.List()->GetItemData(0), static_cast<uint32_t>(giro_));
  EXPECT_EQ(page.List()->GetItemData(1), static_cast<uint32_t>(second));
}

// Regression: a bank account's edit (its booking account and retrieval,
// dialog 171) was refused whole with "Änderung nicht gespeichert ... öffnen
// Sie das Buch neu" when another program had fetched the account while the
// dialog was open, though the fetch changed other fields. Now what only
// the other program changed stays beside the user's change; a field both
// changed is told, naming it and what the book holds, with the dialog kept
// open on the entry, and another OK stores the entry over it.
TEST_F(BankingPagesTest, ABankAccountsEditKeepsAnotherProgramsFetchAndTellsAFieldBothChanged) {
  constexpr int32_t kSavings = 1210;
  constexpr int32_t kFixed = 1220;
  AddAccount(kSavings, data::kKindFinance, "Tagesgeld");
  AddAccount(kFixed, data::kKindFinance, "Festgeld");
  data::GetAccountCache().Load();
  const struct {
    const char* name;
    int32_t theirAccount;  // the booking account the other program gives it
    int32_t ourAccount;    // the one the user chooses, 0: left as shown
    bool deactivate;       // the user switches its retrieval off
    const char* told;      // part of the message, nullptr: stored at once
    int32_t account;       // the booking account stored in the end
  } cases[] = {
      {"their fetch, our retrieval off", kBank, 0, true, nullptr, kBank},
      {"their fetch and booking account, our retrieval off", kSavings, 0, true, nullptr, kSavings},
      {"their fetch, our booking account", kBank, kFixed, false, nullptr, kFixed},
      {"both the booking account", kSavings, kFixed, false, "Buchungskonto: 1210 Tagesgeld",
       kFixed},
  };
  data::CVarBase other;  // another program with the same book
  other.SetFileName(path_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CBankingKonto start;
    ASSERT_TRUE(data::GetBookStore().LoadRecord(start, giro_));
    start.m_bookingAccount = kBank;
    start.m_deactivated = 0;
    start.m_fetchDate = CDate(1, 5, 2024);
    start.m_balances.SetValue("EUR", 100);
    ASSERT_TRUE(data::GetBookStore().UpdateRecord(start));
    std::unique_ptr<ui::CMainChildDlg> page = OpenFetchPage(true, giro_);
    ASSERT_TRUE(page);
    ui_.messages.clear();
    ui::ScriptedAnswers answers;
    bool stayedOpen = false;
    answers.AnswerDialog(kBookingAccountTemplate, [&](ui::CNewDialog& dialog) {
      auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(kIdBookingAccountCombo));
      EXPECT_TRUE(combo);
      if (combo && c.ourAccount != 0) {
        combo->setCurrentIndex(combo->findData(c.ourAccount));
        emit combo->activated(combo->currentIndex());
      }
      if (c.deactivate) ui::ScriptedAnswers::ClickButton(dialog, kIdBookingAccountDeactivated);
      {
        // The other program fetches the account meanwhile.
        CBankingKonto theirs;
        EXPECT_TRUE(other.LoadRecord(theirs, giro_));
        theirs.m_fetchDate = CDate(2, 6, 2024);
        theirs.m_balances.SetValue("EUR", 123456);
        theirs.m_bookingAccount = c.theirAccount;
        EXPECT_TRUE(other.UpdateRecord(theirs));
      }
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      stayedOpen = !dialog.IsEnded();
      if (stayedOpen) {
        EXPECT_EQ(combo ? combo->currentData().toInt() : 0, c.ourAccount) << "the entry stays";
        ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      }
      EXPECT_TRUE(dialog.IsEnded());
      return ui::kIdOk;
    });
    page->OnCommand(kCmdEditBankAccount);
    for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
    EXPECT_EQ(stayedOpen, c.told != nullptr);
    if (c.told) {
      ASSERT_EQ(ui_.messages.size(), 1u);
      EXPECT_NE(ui_.messages[0].first.find(c.told), std::string::npos) << ui_.messages[0].first;
      EXPECT_NE(ui_.messages[0].first.find("'Girokonto'"), std::string::npos);
    } else {
      EXPECT_TRUE(ui_.messages.empty()) << ui_.messages.front().first;
    }
    CBankingKonto stored;
    ASSERT_TRUE(data::GetBookStore().LoadRecord(stored, giro_));
    EXPECT_EQ(stored.m_bookingAccount, c.account);
    EXPECT_EQ(stored.m_deactivated, c.deactivate ? 1 : 0);
    EXPECT_EQ(stored.m_fetchDate, CDate(2, 6, 2024)) << "the other program's fetch stays";
    EXPECT_EQ(stored.m_balances.GetValue("EUR"), 123456);
  }
}

// The FinTS access data of an edited bank account merge entry by entry:
// an entry only one program changed stays beside the other's, and one both
// changed is told. The PIN is sealed anew, with a fresh nonce, whenever
// either program saves the access data: it counts as changed only where it
// opens to another PIN, or every edit after another program's fetch would
// be told a change of both.
TEST_F(BankingPagesTest, AnEditedBankAccountsAccessDataMergeEntryByEntry) {
  constexpr size_t kTanProcedure = 11;
  constexpr size_t kBalance = 17;
  constexpr size_t kPin = 23;
  onlinebanking::CFinTsAccess access;
  access.m_bankCode = "37040044";
  access.m_accountNumber = "532013000";
  access.m_userId = "nutzer";
  access.m_serverAddress = "https://fints.example/bank";
  access.m_pin = "geheim1";
  // The PIN sealed by three saves (as shown, ours, theirs), and another PIN.
  std::vector<std::string> sealed[4];
  for (std::vector<std::string>& list : sealed) ASSERT_TRUE(access.Save(list));
  access.m_pin = "anders9";
  ASSERT_TRUE(access.Save(sealed[3]));
  ASSERT_NE(sealed[1][kPin], sealed[2][kPin]);
  const struct {
    const char* name;
    int theirPin;          // the list whose PIN entry the other program stores
    const char* theirTan;  // its TAN procedure, nullptr: as before
    const char* told;      // nullptr: stored
    const char* pin;       // the PIN stored in the end
  } cases[] = {
      {"both sealed the same PIN anew", 2, nullptr, nullptr, "geheim1"},
      {"their new PIN", 3, nullptr, nullptr, "anders9"},
      {"their TAN procedure too", 2, "921", "FinTS-Zugangsdaten", "geheim1"},
  };
  data::CVarBase other;  // another program with the same book
  other.SetFileName(path_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CBankingKonto seen;
    ASSERT_TRUE(data::GetBookStore().LoadRecord(seen, giro_));
    seen.m_finTsAccess.assign(sealed[0].begin(), sealed[0].end());
    ASSERT_TRUE(data::GetBookStore().UpdateRecord(seen));
    {
      // The other program fetches: a new balance, the PIN sealed anew.
      CBankingKonto theirs;
      ASSERT_TRUE(other.LoadRecord(theirs, giro_));
      theirs.m_finTsAccess[kBalance] = "123456";
      theirs.m_finTsAccess[kPin] = sealed[c.theirPin][kPin];
      if (c.theirTan) theirs.m_finTsAccess[kTanProcedure] = c.theirTan;
      ASSERT_TRUE(other.UpdateRecord(theirs));
    }
    // The user chose another TAN procedure in the set-up, which sealed the
    // PIN anew.
    CBankingKonto ours = seen;
    ours.m_finTsAccess[kTanProcedure] = "920";
    ours.m_finTsAccess[kPin] = sealed[1][kPin];
    ui_.messages.clear();
    EXPECT_EQ(StoreBankAccountOnItsBookingAccount(ours, seen), c.told == nullptr);
    if (c.told) {
      ASSERT_EQ(ui_.messages.size(), 1u);
      EXPECT_NE(ui_.messages[0].first.find(c.told), std::string::npos) << ui_.messages[0].first;
    } else {
      EXPECT_TRUE(ui_.messages.empty()) << ui_.messages.front().first;
    }
    CBankingKonto stored;
    ASSERT_TRUE(data::GetBookStore().LoadRecord(stored, giro_));
    onlinebanking::CFinTsAccess now;
    ASSERT_TRUE(stored.GetFinTsAccess(now));
    EXPECT_EQ(now.m_pin, c.pin);
    EXPECT_EQ(stored.m_finTsAccess[kBalance], "123456");
    EXPECT_EQ(stored.m_finTsAccess[kTanProcedure], c.told ? c.theirTan : "920");
  }
}

// Regression: a synchronisation stored the bank account whole as it was
// loaded before the run: when another program fetched the account during
// the run, the save was refused ("Änderung nicht gespeichert ... öffnen Sie
// das Buch neu") and what the run learnt (the customer system id) was lost.
// Now it is stored as a fetch is: the other program's fetch stays beside
// the synchronisation, on the bank-accounts page and in the account
// manager.
TEST_F(BankingPagesTest, ASynchronisationKeepsWhatAnotherProgramFetchedMeanwhile) {
  constexpr size_t kSystemId = 4;
  struct SyncRuns final : IBankingRuns {
    bool AskPin(QWidget*, const std::string&, const std::string&, std::string& pin) override {
      pin = "geheim1";
      return true;
    }
    bool RunBanking(QWidget*, CBankingKonto& account, bool, int& errorCode,
                    std::string& errorText) override {
      CBankingKonto theirs;  // another program fetches the account meanwhile
      EXPECT_TRUE(other.LoadRecord(theirs, account.GetRecordId()));
      theirs.m_fetchDate = CDate(2, 6, 2024);
      theirs.m_balances.SetValue("EUR", 123456);
      EXPECT_TRUE(other.UpdateRecord(theirs));
      account.m_finTsAccess[kSystemId] = "SYS9";
      errorCode = 0;
      errorText.clear();
      return true;
    }
    bool ChooseNewTanProcedure(QWidget*, onlinebanking::CFinTsAccess&) override { return false; }
    void ShowBankingError(QWidget*, const std::string&, int, const std::string&) override {
      ADD_FAILURE() << "no banking error";
    }
    data::CVarBase other;
  } runs;
  runs.other.SetFileName(path_);
  SetBankingRuns(&runs);
  const std::vector<std::string> list = FinTsAccessList();
  for (const bool manager : {false, true}) {
    SCOPED_TRACE(manager ? "the account manager" : "the bank-accounts page");
    CBankingKonto start;
    ASSERT_TRUE(data::GetBookStore().LoadRecord(start, giro_));
    start.m_finTsAccess.assign(list.begin(), list.end());
    start.m_fetchDate = CDate(1, 5, 2024);
    ASSERT_TRUE(data::GetBookStore().UpdateRecord(start));
    ui_.messages.clear();
    if (manager) {
      CBankKontenDlg dialog;
      ASSERT_TRUE(dialog.Create());
      dialog.List()->SetRowSelected(RowOfData(*dialog.List(), giro_), true);
      dialog.OnCommand(kCmdAccountsDlgSynchronize);
    } else {
      std::unique_ptr<ui::CMainChildDlg> page = OpenFetchPage(true, giro_);
      ASSERT_TRUE(page);
      page->OnCommand(kCmdSynchronizeAccount);
    }
    ASSERT_EQ(ui_.messages.size(), 1u) << ui_.messages.front().first;
    EXPECT_EQ(ui_.messages[0].first.find("nicht gespeichert"), std::string::npos)
        << ui_.messages[0].first;
    CBankingKonto stored;
    ASSERT_TRUE(data::GetBookStore().LoadRecord(stored, giro_));
    EXPECT_EQ(stored.m_finTsAccess[kSystemId], "SYS9");
    EXPECT_EQ(stored.m_fetchDate, CDate(2, 6, 2024));
    EXPECT_EQ(stored.m_balances.GetValue("EUR"), 123456);
  }
  SetBankingRuns(nullptr);
}

// The total under the balances adds only balances in the program's
// currency, whatever the book calls it: "€" and "Euro" summed the banks'
// "EUR" balances to 0,00. A balance stored without currency (older
// accounts) is one of the program's; zloty, dollars and francs are no euros,
// also as a second currency shown in a balance cell.
TEST_F(BankingPagesTest, TheBalanceTotalAddsOnlyTheProgramCurrency) {
  using Balances = std::vector<std::pair<const char*, int32_t>>;
  const int32_t krakau = AddBankAccount("Konto Krakau", kBankKindCsv);
  const int32_t paypal = AddBankAccount("PayPal", kBankKindPaypal);
  const Balances mixed[] = {
      {{"EUR", 766884}}, {{"PLN", 225000}}, {{"USD", 50000}, {"eur", 200000}}};
  const struct {
    const char* bookCurrency;
    Balances giro, krakau, paypal;
    const char* total;
  } cases[] = {
      {"EUR", mixed[0], mixed[1], mixed[2], "9.668,84 EUR"},
      {"€", mixed[0], mixed[1], mixed[2], "9.668,84 €"},
      {"Euro", mixed[0], mixed[1], mixed[2], "9.668,84 Euro"},
      {"EUR", {{"", 100000}}, {{"EUR", 50}}, {}, "1.000,50 EUR"},
      {"€", {{"", 100000}}, {{"EUR", 50}}, {}, "1.000,50 €"},
      {"EUR", {{"EUR", 287415}}, {{"CHF", 425000}}, {}, "2.874,15 EUR"},
  };
  // The band under the list is the control library's column panel.
  static const bool installed = (controls::InstallControlLibrary(), true);
  ASSERT_TRUE(installed);
  const struct RestoreCurrency {
    ~RestoreCurrency() { foundation::GetGlobalCurrency("EUR"); }
  } restore;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.bookCurrency) + " " + c.total);
    for (const auto& [id, balances] :
         {std::pair{giro_, c.giro}, std::pair{krakau, c.krakau}, std::pair{paypal, c.paypal}}) {
      CBankingKonto account;
      ASSERT_TRUE(data::GetBookStore().LoadRecord(account, id));
      account.m_balances = foundation::CStringIntTable();
      for (const auto& [currency, cents] : balances) account.m_balances.SetValue(currency, cents);
      ASSERT_TRUE(data::GetBookStore().UpdateRecord(account));
    }
    foundation::GetGlobalCurrency(c.bookCurrency);
    BankingKontenDlg page;
    ASSERT_TRUE(page.Create());
    ASSERT_EQ(page.List()->GetItemCount(), 3);
    ASSERT_NE(page.Band(), nullptr);
    EXPECT_EQ(page.Band()->GetText(2), c.total);
  }
}

TEST_F(BankingPagesTest, ShowTransactionsMakesTheAccountCurrentOnTheBankingPage) {
  const int32_t second = AddBankAccount("Zweitkonto", kBankKindCsv);
  GetBankingPageValues().tab = 1;
  BankingKontenDlg page;
  ASSERT_TRUE(page.Create());
  page.List()->topLevelItem(RowOfData(*page.List(), second))->setSelected(true);
  page.OnCommand(kCmdShowAccountTransactions);
  EXPECT_EQ(GetBankingPageValues().currentAccount, second);
  EXPECT_EQ(GetBankingPageValues().tab, 0);
}

TEST_F(BankingPagesTest, FillingTheListStoresTheSepaFieldsOfOpenTransactions) {
  CBankingItem item;
  item.m_bankAccountId = giro_;
  item.m_date = CDate(1, 6, 2024);
  item.m_amount = -100;
  item.SetPurpose("EREF+ABC\nSVWZ+Beitrag Juni");
  ASSERT_TRUE(data::GetBookStore().InsertRecord(item));
  CBankingDlg page;
  ASSERT_TRUE(page.Create());
  const CBankingItem stored = LoadItem(item.GetRecordId());
  EXPECT_NE(stored.m_flags[kItemFlagSepa], 0);
  EXPECT_NE(stored.m_sepaPurpose.find("Beitrag Juni"), std::string::npos) << stored.m_sepaPurpose;
  EXPECT_NE(page.List()->GetCellText(0, 2).find("Beitrag Juni"), std::string::npos);
}

TEST_F(BankingPagesTest, TheSepaFieldsMeetAnotherProgramsSaveWithoutAMessage) {
  // Fault guarded: the SEPA fields the list stores in passing met a
  // transaction another program had saved since the list read it, and the
  // page said "Änderung nicht gespeichert ... öffnen Sie das Buch neu" for
  // a change the user never made; and a one-line purpose was rewritten at
  // every fill.
  std::vector<int32_t> ids;
  for (const char* purpose : {"EREF+A1\nSVWZ+Miete Juni", "EREF+123 SVWZ+Miete Januar"}) {
    CBankingItem item;
    item.m_bankAccountId = giro_;
    item.m_date = CDate(1, 6, 2024);
    item.m_amount = -100;
    item.SetCounterpartyName("Vermieter");
    item.SetPurpose(purpose);
    ASSERT_TRUE(data::GetBookStore().InsertRecord(item));
    ids.push_back(item.GetRecordId());
  }
  const std::function<void(CBankingItem&)> rename = [](CBankingItem& item) {
    item.SetCounterpartyName("Hausverwaltung");
  };
  const taldor::test::DelayedSave save = taldor::test::DelayedSave::Of(path_, ids[1], rename);
  taldor::test::LandAfterNextWrite([save] { save.Land(); });
  CBankingDlg page;
  ASSERT_TRUE(page.Create());
  taldor::test::PendingLanding() = nullptr;
  EXPECT_TRUE(ui_.messages.empty()) << ui_.messages.front().first;
  const CBankingItem theirs = LoadItem(ids[1]);
  EXPECT_EQ(theirs.m_counterpartyName, "Hausverwaltung");
  EXPECT_EQ(theirs.m_sepaPurpose, "Miete Januar");
  EXPECT_EQ(theirs.m_endToEndReference, "123");
  EXPECT_EQ(LoadItem(ids[0]).m_sepaPurpose, "Miete Juni");
  std::vector<std::string> shown;
  for (int row = 0; row < page.List()->GetItemCount(); ++row)
    shown.push_back(page.List()->GetCellText(row, 2));
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown,
            (std::vector<std::string>{"Hausverwaltung\nMiete Januar", "Vermieter\nMiete Juni"}));

  // Parsed once, the transactions are not written again.
  const int syncs = data::GetBookStore().SyncCount();
  page.FillList();
  EXPECT_EQ(data::GetBookStore().SyncCount(), syncs);
}

TEST_F(BankingPagesTest, AFetchKeepsItsDataWhenAnotherProgramSavedTheAccount) {
  // Fault guarded: the account stored after a fetch met the version another
  // program saved during the fetch: "Änderung nicht gespeichert" for a
  // change the user never made, and the fetch's date and balance were lost.
  data::CVarBase other;  // another program with the same book
  other.SetFileName(path_);
  SetBankFetchFunction([&](CBankingKonto& account, QWidget*, CBankingKonto*) {
    CBankingKonto theirs;
    EXPECT_TRUE(other.LoadRecord(theirs, account.GetRecordId()));
    theirs.m_name = "Girokonto Firma";
    EXPECT_TRUE(other.UpdateRecord(theirs));
    account.m_fetchDate = CDate(2, 6, 2024);
    account.m_balances.SetValue("EUR", 123456);
    return true;
  });
  CBankingDlg page;
  ASSERT_TRUE(page.Create());
  page.OnCommand(kCmdFetchTransactions);
  EXPECT_TRUE(ui_.messages.empty()) << ui_.messages.front().first;
  CBankingKonto giro;
  ASSERT_TRUE(data::GetBookStore().LoadRecord(giro, giro_));
  EXPECT_EQ(giro.m_name, "Girokonto Firma");
  EXPECT_EQ(giro.m_fetchDate, CDate(2, 6, 2024));
  EXPECT_EQ(giro.m_balances.GetValue("EUR"), 123456);
}

// Fault guarded: the account stored after a fetch or import carried the
// whole CSV profile and the whole FinTS access list whenever the fetch
// changed any part of them (every import changes the last path), so a
// column set-up, a learnt account number or a TAN procedure another program
// saved meanwhile was set back without a word. Each part the fetch changed
// is carried alone; the other program's set-up anew of the FinTS access
// stays whole, as the fetch's synchronisation belongs to the old one.
TEST_F(BankingPagesTest, AFetchCarriesOnlyThePartsOfTheProfileAndAccessDataItChanged) {
  constexpr size_t kSystemId = 4;
  constexpr size_t kTanProcedure = 11;
  constexpr size_t kPin = 23;
  const std::vector<std::string> list = FinTsAccessList();
  const std::string ourPin = FinTsAccessList()[kPin];
  const std::string theirPin = FinTsAccessList("anders9")[kPin];
  const auto masked = [](CBankingKonto& a) {
    a.m_csv.m_accountNumber = "DE89 3704 \u2022\u2022\u2022\u2022 \u2022\u2022\u2022\u2022 0130 00";
    a.m_csv.m_confirmedForms = {"0532013000"};
  };
  const std::string renewed = "DE12 5001 \u2022\u2022\u2022\u2022 \u2022\u2022\u2022\u2022 9890 00";
  const struct {
    const char* name;
    std::function<void(CBankingKonto&)> theirs, ours;
    std::function<void(const CBankingKonto&)> check;
    // The account as both loaded it; CSV settings of their own by default.
    std::function<void(CBankingKonto&)> start = [](CBankingKonto&) {};
  } cases[] = {
      {"their columns, our path",
       [](CBankingKonto& a) { a.m_csv.m_columnLine = "Datum;Text;Betrag"; },
       [](CBankingKonto& a) { a.m_csv.m_lastImportPath = "/tmp/umsaetze.csv"; },
       [](const CBankingKonto& a) {
         EXPECT_EQ(a.m_csv.m_columnLine, "Datum;Text;Betrag");
         EXPECT_EQ(a.m_csv.m_lastImportPath, "/tmp/umsaetze.csv");
       }},
      {"their learnt number, our path",
       [](CBankingKonto& a) { a.m_csv.m_accountNumber = "DE89370400440532013000"; },
       [](CBankingKonto& a) { a.m_csv.m_lastImportPath = "/tmp/umsaetze.csv"; },
       [](const CBankingKonto& a) {
         EXPECT_EQ(a.m_csv.m_accountNumber, "DE89370400440532013000");
         EXPECT_EQ(a.m_csv.m_lastImportPath, "/tmp/umsaetze.csv");
       }},
      {"their columns, our learnt number",
       [](CBankingKonto& a) { a.m_csv.m_columnLine = "Datum;Text;Betrag"; },
       [](CBankingKonto& a) { a.m_csv.m_accountNumber = "DE89370400440532013000"; },
       [](const CBankingKonto& a) {
         EXPECT_EQ(a.m_csv.m_columnLine, "Datum;Text;Betrag");
         EXPECT_EQ(a.m_csv.m_accountNumber, "DE89370400440532013000");
       }},
      {"their confirmed form, our path",
       [](CBankingKonto& a) { a.m_csv.m_confirmedForms = {"0532013000"}; },
       [](CBankingKonto& a) { a.m_csv.m_lastImportPath = "/tmp/umsaetze.csv"; },
       [](const CBankingKonto& a) {
         EXPECT_EQ(a.m_csv.m_confirmedForms, std::vector<std::string>{"0532013000"});
         EXPECT_EQ(a.m_csv.m_lastImportPath, "/tmp/umsaetze.csv");
       }},
      {"their confirmed form, our confirmed form: both",
       [](CBankingKonto& a) { a.m_csv.m_confirmedForms = {"0532013000"}; },
       [](CBankingKonto& a) { a.m_csv.m_confirmedForms = {"37040044/532013000"}; },
       [](const CBankingKonto& a) {
         EXPECT_EQ(a.m_csv.m_confirmedForms,
                   (std::vector<std::string>{"0532013000", "37040044/532013000"}));
       }},
      {"both paths: ours is the newer import",
       [](CBankingKonto& a) { a.m_csv.m_lastImportPath = "/tmp/alt.csv"; },
       [](CBankingKonto& a) { a.m_csv.m_lastImportPath = "/tmp/neu.csv"; },
       [](const CBankingKonto& a) { EXPECT_EQ(a.m_csv.m_lastImportPath, "/tmp/neu.csv"); }},
      {"their TAN procedure, our synchronisation",
       [](CBankingKonto& a) { a.m_finTsAccess[kTanProcedure] = "920"; },
       [](CBankingKonto& a) { a.m_finTsAccess[kSystemId] = "SYS1"; },
       [](const CBankingKonto& a) {
         EXPECT_EQ(a.m_finTsAccess[kTanProcedure], "920");
         EXPECT_EQ(a.m_finTsAccess[kSystemId], "SYS1");
       }},
      {"their set-up anew, our synchronisation of the old",
       [](CBankingKonto& a) { a.m_finTsAccess[0] = "10010010"; },
       [](CBankingKonto& a) { a.m_finTsAccess[kSystemId] = "SYS1"; },
       [](const CBankingKonto& a) {
         EXPECT_EQ(a.m_finTsAccess[0], "10010010");
         EXPECT_NE(a.m_finTsAccess[kSystemId], "SYS1");
       }},
      {"their new PIN, our synchronisation with the PIN sealed anew",
       [&](CBankingKonto& a) { a.m_finTsAccess[kPin] = theirPin; },
       [&](CBankingKonto& a) {
         a.m_finTsAccess[kSystemId] = "SYS1";
         a.m_finTsAccess[kPin] = ourPin;
       },
       [&](const CBankingKonto& a) {
         EXPECT_EQ(a.m_finTsAccess[kPin], theirPin);
         EXPECT_EQ(a.m_finTsAccess[kSystemId], "SYS1");
       }},
      // Fault guarded: the forms of the old account came back from the
      // book after a set-up for another account let them go.
      {"their form of the old account, our set-up for another: gone",
       [](CBankingKonto& a) { a.m_csv.m_confirmedForms.push_back("37040044/532013000"); },
       [&](CBankingKonto& a) {
         a.m_csv.m_accountNumber = renewed;
         a.m_csv.m_confirmedForms.clear();
       },
       [&](const CBankingKonto& a) {
         EXPECT_EQ(a.m_csv.m_accountNumber, renewed);
         EXPECT_TRUE(a.m_csv.m_confirmedForms.empty());
       },
       masked},
      {"their set-up for another account, our form of the old: gone",
       [&](CBankingKonto& a) {
         a.m_csv.m_accountNumber = renewed;
         a.m_csv.m_confirmedForms.clear();
       },
       [](CBankingKonto& a) { a.m_csv.m_confirmedForms.push_back("37040044/532013000"); },
       [&](const CBankingKonto& a) {
         EXPECT_EQ(a.m_csv.m_accountNumber, renewed);
         EXPECT_TRUE(a.m_csv.m_confirmedForms.empty());
       },
       masked},
      {"our set-up anew, their TAN procedure of the old",
       [](CBankingKonto& a) { a.m_finTsAccess[kTanProcedure] = "920"; },
       [](CBankingKonto& a) { a.m_finTsAccess[0] = "10010010"; },
       [](const CBankingKonto& a) {
         EXPECT_EQ(a.m_finTsAccess[0], "10010010");
         EXPECT_NE(a.m_finTsAccess[kTanProcedure], "920");
       }},
  };
  data::CVarBase other;  // another program with the same book
  other.SetFileName(path_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CBankingKonto start;
    ASSERT_TRUE(data::GetBookStore().LoadRecord(start, giro_));
    start.m_csv = CCsvImportSettings();
    c.start(start);
    start.m_finTsAccess.assign(list.begin(), list.end());
    ASSERT_TRUE(data::GetBookStore().UpdateRecord(start));
    SetBankFetchFunction([&](CBankingKonto& account, QWidget*, CBankingKonto*) {
      CBankingKonto theirs;
      EXPECT_TRUE(other.LoadRecord(theirs, account.GetRecordId()));
      c.theirs(theirs);
      EXPECT_TRUE(other.UpdateRecord(theirs));
      c.ours(account);
      return true;
    });
    CBankingDlg page;
    ASSERT_TRUE(page.Create());
    page.OnCommand(kCmdFetchTransactions);
    EXPECT_TRUE(ui_.messages.empty()) << ui_.messages.front().first;
    ui_.messages.clear();
    CBankingKonto stored;
    ASSERT_TRUE(data::GetBookStore().LoadRecord(stored, giro_));
    c.check(stored);
  }
}

TEST_F(BankingPagesTest, PrintingLaysTheListIntoBothDocuments) {
  AddItem(giro_, "Kunde", 100, CDate(1, 6, 2024));
  CBankingDlg banking;
  ASSERT_TRUE(banking.Create());
  banking.OnCommand(ui::kCmdPrint);
  EXPECT_GE(printing::GetPortraitPrintDocument().GetPageCount(), 1);
  EXPECT_GE(printing::GetLandscapePrintDocument().GetPageCount(), 1);
  printing::GetPortraitPrintDocument().Clear();
  BankingKontenDlg accounts;
  ASSERT_TRUE(accounts.Create());
  accounts.OnCommand(ui::kCmdPrint);
  EXPECT_GE(printing::GetPortraitPrintDocument().GetPageCount(), 1);
}

TEST_F(BankingPagesTest, TheBankAccountsPageReselectsTheAccountSelectedWhenItWasLeft) {
  const int32_t second = AddBankAccount("Zweitkonto", kBankKindCsv);
  {
    BankingKontenDlg page;
    ASSERT_TRUE(page.Create());
    page.List()->topLevelItem(RowOfData(*page.List(), second))->setSelected(true);
  }
  EXPECT_EQ(GetBankingPageValues().rememberedAccount, second);
  BankingKontenDlg page;
  ASSERT_TRUE(page.Create());
  ui::ScriptedAnswers::RunPostedCommands();
  const int row = RowOfData(*page.List(), second);
  ASSERT_GE(row, 0);
  EXPECT_TRUE(page.List()->IsRowSelected(row));
  EXPECT_EQ(GetBankingPageValues().rememberedAccount, 0);
}

TEST_F(BankingPagesTest, TheTabStripAndTheAccountLinkSwitchTheList) {
  const int32_t second = AddBankAccount("Zweitkonto", kBankKindCsv);
  AddItem(giro_, "Giro", -100, CDate(1, 6, 2024));
  const int32_t booked = AddItem(giro_, "Gebucht", -100, CDate(), true);
  const int32_t secondItem = AddItem(second, "Zweit", -100, CDate(1, 6, 2024));
  CBankingDlg page;
  ASSERT_TRUE(page.Create());
  ASSERT_EQ(page.List()->GetItemCount(), 1);

  auto* tabs = dynamic_cast<ui::CMyTabCtrl*>(page.GetDlgItem(kIdBankingTabs));
  ASSERT_NE(tabs, nullptr);
  tabs->m_nSelected = 1;
  page.OnCommand(kIdBankingTabs);
  EXPECT_EQ(page.CurrentTab(), 1);
  EXPECT_EQ(page.List()->GetItemCount(), 0) << "a booked transaction without date: " << booked;
  tabs->m_nSelected = 0;
  page.OnCommand(kIdBankingTabs);
  EXPECT_EQ(page.CurrentTab(), 0);

  ui::ScriptedAnswers answers;
  answers.ChooseMenuEntry("Zweitkonto").ChooseMenuEntry("");
  page.OnCommand(kIdBankingAccountLink);
  ASSERT_EQ(answers.Shown().size(), 1u);
  EXPECT_EQ(answers.Shown()[0].text, "Girokonto|Zweitkonto");  // by name, no heading
  EXPECT_EQ(answers.Shown()[0].defaultButton, 0);              // the current account
  EXPECT_EQ(page.CurrentAccount(), second);
  page.OnCommand(kIdBankingAccountLink);  // dismissed: the account stays
  ASSERT_EQ(answers.Shown().size(), 2u);
  EXPECT_EQ(answers.Shown()[1].defaultButton, 1);
  for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
  EXPECT_EQ(page.CurrentAccount(), second);
  ASSERT_EQ(page.List()->GetItemCount(), 1);
  EXPECT_EQ(page.List()->GetItemData(0), static_cast<uint32_t>(secondItem));
}

TEST_F(BankingPagesTest, RegistrationNamesPagesNineAndFourteen) {
  std::map<int, std::function<ui::CMainChildDlg*()>> builders;
  RegisterBankingPages([&](int page, std::function<ui::CMainChildDlg*()> builder) {
    builders[page] = std::move(builder);
  });
  ASSERT_EQ(builders.size(), 2u);
  std::unique_ptr<ui::CMainChildDlg> banking(builders.at(9)());
  EXPECT_NE(dynamic_cast<CBankingDlg*>(banking.get()), nullptr);
  std::unique_ptr<ui::CMainChildDlg> accounts(builders.at(14)());
  EXPECT_NE(dynamic_cast<BankingKontenDlg*>(accounts.get()), nullptr);
}

// Both banking pages print and export through the multi-line list: one
// printed line per text line under "Seite 1" in both documents; in the CSV
// file the two lines of a cell on one line. Regression: a CSV file the page
// could not write was not reported; now the file error shows, and message
// 138 only when the file was written.
TEST_F(BankingPagesTest, BothPagesPrintAndExportTheirTwoLineRows) {
  AddItem(giro_, "Vermieter", -80000, CDate(3, 6, 2024));
  CBankingDlg banking;
  ASSERT_TRUE(banking.Create());
  BankingKontenDlg accounts;
  ASSERT_TRUE(accounts.Create());
  const std::string home = std::getenv("TALDOR_HOME");
  const struct {
    ui::CBasicDlg* page;
    const char* firstLine;
    const char* secondLine;
    const char* expected;
  } cases[] = {
      {&banking, "Vermieter", "Rechnung Vermieter", "Vermieter Rechnung Vermieter"},
      {&accounts, "Girokonto", "HBCI-Konto", "Girokonto HBCI-Konto"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firstLine);
    c.page->PrintPage(false);
    for (const printing::CPrintDocument* document :
         {&printing::GetPortraitPrintDocument(), &printing::GetLandscapePrintDocument()}) {
      std::vector<std::string> texts;
      for (const auto& item : document->Items()) texts.push_back(item->m_strText);
      const auto has = [&texts](const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
      };
      EXPECT_TRUE(has("Seite 1"));
      EXPECT_TRUE(has(c.firstLine));
      EXPECT_TRUE(has(c.secondLine));
    }

    ui_.messages.clear();
    ui_.fileErrors.clear();
    const std::string path = home + "/liste.csv";
    ui_.fileDialogAnswers.push_back(path);
    c.page->ExportPage();
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_NE(bytes.str().find(c.expected), std::string::npos) << bytes.str();
    EXPECT_TRUE(Shown("CSV-Datei wurde erfolgreich erstellt"));
    EXPECT_TRUE(ui_.fileErrors.empty());

    ui_.messages.clear();
    const std::string unwritable = home + "/fehlt/liste.csv";
    ui_.fileDialogAnswers.push_back(unwritable);
    c.page->ExportPage();
    EXPECT_FALSE(Shown("CSV-Datei wurde erfolgreich erstellt"));
    ASSERT_EQ(ui_.fileErrors.size(), 1u);
    EXPECT_EQ(ui_.fileErrors[0].first, unwritable);
  }
}

// Another program holds the next account's record when "Alle aktualisieren"
// loads it: the run ends there, and its summary names every account from
// that one on as not fetched. (The hold starts in the fetch of an account
// whose fetch is no online run and counts nothing.)
TEST_F(BankingPagesTest, AnUpdateAllEndedAtTheLoadOfTheNextAccountNamesItAsNotFetched) {
  const int32_t shop = AddOnlineAccount("Shop");
  const int32_t savings = AddBankAccount("Sparkonto", kBankKindFinTs);
  const int32_t spenden = AddOnlineAccount("Spenden");
  AddOnlineAccount("Verein");
  CBankingKonto next;
  ASSERT_TRUE(data::GetBookStore().LoadRecord(next, spenden));
  std::optional<taldor::test::RecordHold> hold;
  std::vector<int32_t> fetched;
  SetBankFetchFunction([&](CBankingKonto& account, QWidget*, CBankingKonto*) {
    fetched.push_back(account.GetRecordId());
    if (account.GetRecordId() == shop) AddItem(shop, "Anna", 1999, CDate(2, 6, 2024));
    if (account.GetRecordId() == savings) EXPECT_TRUE(hold.emplace(next).Locked());
    return true;
  });
  BankingKontenDlg page;
  ASSERT_TRUE(page.Create());
  ui_.messages.clear();
  data::EndUserAction();  // the command is an action of its own
  page.OnCommand(kCmdUpdateAllAccounts);
  hold.reset();
  EXPECT_EQ(fetched, (std::vector<int32_t>{giro_, shop, savings}));
  EXPECT_EQ(ui_.MessageTexts(),
            (std::vector<std::string>{
                foundation::ConstructTranslatedString(data::kBookHeldWalkMessage),
                "<h1>Abruf beendet</h1><br><br>Shop: 1 neuer Umsatz<br>Spenden: nicht "
                "abgerufen<br>Verein: nicht abgerufen"}));
}

// Regression: deleting a bank account that another program held past the
// wait (its import or fetch stored transactions for it, or it deleted the
// account itself) said "Das Buch ist gerade von einem anderen Programm
// gesperrt", though only the bank account was held. Now it says that
// another program is changing it (try again in a moment), names it, and
// deletes nothing.
TEST_F(BankingPagesTest, DeletingABankAccountAnotherProgramHoldsSaysItIsHeld) {
  const int32_t item = AddItem(giro_, "Kunde", 100, CDate(1, 6, 2024));
  ui_.messages.clear();
  data::EndUserAction();  // the delete is an action of its own
  {
    taldor::test::ForeignLock held(
        path_, static_cast<off_t>(data::CVarBase::kRecordLockOffset + giro_), 1);
    ASSERT_TRUE(held.Locked());
    EXPECT_TRUE(DeleteBankAccounts({giro_}).empty());
  }
  ASSERT_EQ(ui_.messages.size(), 1u);
  const std::string told = ui_.MessageTexts().front();
  EXPECT_NE(told.find("Girokonto"), std::string::npos) << told;
  EXPECT_NE(told.find("ändert gerade diese Einträge"), std::string::npos) << told;
  EXPECT_NE(told.find("in einem Moment noch einmal"), std::string::npos) << told;
  EXPECT_EQ(told.find("Das Buch ist gerade"), std::string::npos) << told;
  CBankingKonto giro;
  EXPECT_TRUE(data::GetBookStore().LoadRecord(giro, giro_));
  EXPECT_TRUE(ItemExists(item));
}

}  // namespace
}  // namespace banking
