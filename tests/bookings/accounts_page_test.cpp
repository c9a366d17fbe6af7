#include "bookings/accounts_page.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "banking/bank_transactions_for_bookings.h"
#include "banking/banking_account.h"
#include "bookings/account_choice.h"
#include "bookings/account_dlg.h"
#include "bookings/account_dlg_install.h"
#include "bookings/accounts_page_dialogs.h"
#include "bookings/core/account_choice_rules.h"
#include "bookings/core/account_dlg_rules.h"
#include "bookings/core/bank_transactions.h"
#include "bookings/dialog_helpers.h"
#include "data/account_cache.h"
#include "data/block_layout.h"
#include "data/book_file.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/record_store.h"
#include "data/settings_hold.h"
#include "printing/core/print_documents.h"
#include "tests/bookings/booking_dialogs_test_support.h"
#include "tests/bookings/core/other_program.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/foreign_lock.h"
#include "tests/support/settings_of_another_program.h"
#include "ui/controls/list_tagged_ctrl.h"
#include "ui/controls/owner_data_list.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/skin_controls.h"
#include "ui/framework/template_controls.h"

namespace bookings::test {
namespace {

using data::test::kBank;
using data::test::kCash;
using data::test::kEuRevenue;
using data::test::kOffice;
using data::test::kRevenue;
using foundation::CDate;
using ui::ScriptedAnswers;

class AccountsPageTest : public BookingDialogTest {
 protected:
  void SetUp() override {
    BookingDialogTest::SetUp();
    InstallAccountDialogs();
    data::GetAccountCache().Load();
  }
  void TearDown() override {
    UninstallAccountDialogs();
    BookingDialogTest::TearDown();
  }

  static bool Visible(ui::CNewDialog& dialog, int id) {
    QWidget* control = dialog.GetDlgItem(id);
    return control && !control->isHidden();
  }
  static bool Enabled(ui::CNewDialog& dialog, int id) {
    QWidget* control = dialog.GetDlgItem(id);
    return control && control->isEnabled();
  }
  static void ChooseKind(ui::CNewDialog& dialog, int index) {
    auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(kIdAccountKind));
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }
  static std::string KindText(ui::CNewDialog& dialog) {
    auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(kIdAccountKind));
    return combo ? combo->currentText().toStdString() : std::string();
  }
  static int RowOf(controls::CNewListCtrl3& list, int32_t number) {
    for (int row = 0; row < list.GetItemCount(); ++row) {
      if (list.GetCellText(row, 0) == data::FormatAccountNumber(number)) return row;
    }
    return -1;
  }
};

TEST_F(AccountsPageTest, ThePageListsTheChartWithBalancesToTheCent) {
  data::CKonto bank = LoadAccount(kBank);
  bank.m_openingBalance = 123456;
  ASSERT_TRUE(data::GetBookStore().UpdateRecord(bank));
  CKontenDlg page;
  ASSERT_TRUE(page.Create());
  controls::CNewListCtrl3* list = page.List();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetItemCount(), 5);
  ASSERT_EQ(list->GetColumnCount(), 5);
  const int bankRow = RowOf(*list, kBank);
  ASSERT_GE(bankRow, 0);
  EXPECT_EQ(list->GetCellText(bankRow, 1), "Bank");
  EXPECT_EQ(list->GetCellText(bankRow, 3), "Finanzkonto");
  EXPECT_NE(list->GetCellText(bankRow, 4).find("1.234,56"), std::string::npos)
      << list->GetCellText(bankRow, 4);
  const int revenueRow = RowOf(*list, kRevenue);
  EXPECT_EQ(list->GetCellText(revenueRow, 2), "19,00 %");
  EXPECT_EQ(list->GetCellText(revenueRow, 4), "");
  EXPECT_EQ(data::GetAccountCache().GetCount(), 5);
}

// The list stayed a small box at the template's size: the page scaled the
// template's list, which the subclassed list had replaced.
TEST_F(AccountsPageTest, TheListFillsThePage) {
  CKontenDlg page;
  ASSERT_TRUE(page.Create());
  page.show();
  for (const QSize size : {QSize(1600, 900), QSize(1000, 700)}) {
    page.resize(size);
    const QRect list = page.GetDlgItem(kIdAccountsList)->geometry();
    EXPECT_GT(list.width(), size.width() * 9 / 10) << size.width();
    EXPECT_GT(list.bottom(), size.height() * 9 / 10) << size.height();
  }
}

TEST_F(AccountsPageTest, ThePageBuilderMakesTheAccountsPage) {
  std::unique_ptr<ui::CMainChildDlg> page(BuildAccountsPage());
  ASSERT_NE(dynamic_cast<CKontenDlg*>(page.get()), nullptr);
  EXPECT_EQ(page->TemplateId(), kAccountsPageTemplate);
}

TEST_F(AccountsPageTest, PrintingLaysTheChartIntoBothDocuments) {
  CKontenDlg page;
  ASSERT_TRUE(page.Create());
  page.OnPrint();
  for (const printing::CPrintDocument* document :
       {&printing::GetPortraitPrintDocument(), &printing::GetLandscapePrintDocument()}) {
    EXPECT_GE(document->GetPageCount(), 1);
    std::vector<std::string> texts;
    for (const auto& item : document->Items()) texts.push_back(item->m_strText);
    const auto has = [&texts](const std::string& text) {
      return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    // The tagged list's printout: the title, the page label with the page
    // count, the column titles and the rows.
    EXPECT_TRUE(has("Kontenplan  (" + data::GetBookFileTitle() + ")"));
    EXPECT_TRUE(has("Seite 1 von 1"));
    EXPECT_TRUE(has("Bezeichnung"));
    EXPECT_TRUE(has("Bank"));
    EXPECT_TRUE(has("Finanzkonto"));
  }
}

TEST_F(AccountsPageTest, WithoutVatThePageHasFourColumns) {
  ASSERT_TRUE(data::GetOptionCache().SetInt(data::kOptUsesVat, 0));
  CKontenDlg page;
  ASSERT_TRUE(page.Create());
  EXPECT_EQ(page.List()->GetColumnCount(), 4);
}

TEST_F(AccountsPageTest, CreatingAnAccountAddsTheLastRowAndTheCacheEntry) {
  CKontenDlg page;
  ASSERT_TRUE(page.Create());
  ScriptedAnswers answers;
  answers.AnswerDialog(kAccountDialog, [](ui::CNewDialog& dialog) {
    EXPECT_NE(GetItemText(dialog, kIdAccountTitle).find("Neues Konto anlegen"), std::string::npos);
    ScriptedAnswers::TypeText(dialog, kIdAccountNumber, "4401");
    ScriptedAnswers::TypeText(dialog, kIdAccountName, "Provisionen");
    ChooseKind(dialog, 1);
    EXPECT_TRUE(Visible(dialog, kIdAccountVatRate));
    EXPECT_FALSE(Visible(dialog, kIdAccountOpeningBalance));
    ScriptedAnswers::TypeText(dialog, kIdAccountVatRate, "7");
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    EXPECT_TRUE(dialog.IsEnded());
    return ui::kIdOk;
  });
  page.OnNewAccount();
  ExpectNoProblems(answers);
  const data::CKonto created = LoadAccount(4401);
  EXPECT_EQ(created.m_name, "Provisionen");
  EXPECT_EQ(created.m_kind, data::kKindIncome);
  EXPECT_EQ(created.m_vatRate, 700);
  controls::CNewListCtrl3* list = page.List();
  ASSERT_EQ(list->GetItemCount(), 6);
  EXPECT_EQ(list->GetCellText(5, 1), "Provisionen");
  EXPECT_TRUE(list->IsRowSelected(5));
  EXPECT_GE(data::GetAccountCache().FindByNumber(4401), 0);
}

TEST_F(AccountsPageTest, ADuplicateNumberKeepsTheDialogOpen) {
  ScriptedAnswers answers;
  answers.AnswerDialog(kAccountDialog, [this](ui::CNewDialog& dialog) {
    ScriptedAnswers::TypeText(dialog, kIdAccountNumber, "4400");
    ScriptedAnswers::TypeText(dialog, kIdAccountName, "Doppelt");
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    EXPECT_FALSE(dialog.IsEnded());
    EXPECT_TRUE(Shown("Die Kontonummer wird bereits verwendet"));
    ScriptedAnswers::TypeText(dialog, kIdAccountNumber, "");
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    EXPECT_FALSE(dialog.IsEnded());
    EXPECT_TRUE(Shown("Bitte geben Sie eine Kontonummer ein"));
    return ui::kIdCancel;
  });
  data::CKonto account;
  EXPECT_FALSE(account.EditWithDialog());
  ExpectNoProblems(answers);
}

TEST_F(AccountsPageTest, TheCashAccountKeepsItsKindAndCarriesItsNumber) {
  data::CKonto cash = LoadAccount(kCash);
  ScriptedAnswers answers;
  answers.AnswerDialog(kAccountDialog, [](ui::CNewDialog& dialog) {
    EXPECT_FALSE(Enabled(dialog, kIdAccountKind));
    EXPECT_EQ(KindText(dialog), "Finanzkonto");
    EXPECT_TRUE(Visible(dialog, kIdAccountOpeningBalance));
    EXPECT_FALSE(Visible(dialog, kIdAccountVatRate));
    ScriptedAnswers::TypeText(dialog, kIdAccountNumber, "1001");
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdOk;
  });
  const data::CKonto seen = cash;
  bool moveBookings = true;
  ASSERT_TRUE(cash.EditWithDialog(&moveBookings));
  ExpectNoProblems(answers);
  EXPECT_FALSE(moveBookings) << "no booking holds 1000";
  EXPECT_EQ(cash.m_number, 1001);
  EXPECT_EQ(cash.m_kind, data::kKindFinance);
  EXPECT_EQ(data::GetOptionCache().GetInt(data::kOptCashAccount, 0), kCash) << "until saved";
  ASSERT_TRUE(SaveEditedAccount(seen, cash, moveBookings));
  EXPECT_EQ(data::GetOptionCache().GetInt(data::kOptCashAccount, 0), 1001);
  EXPECT_EQ(LoadAccount(1001).m_kind, data::kKindFinance);
}

// The page's edit of an account under a new number, answered "Ja" for the
// bookings: the account is saved under the new number (a record of its
// own), the bookings and the list follow, and no row of the old number is
// left.
TEST_F(AccountsPageTest, ANewNumberMovesTheAccountItsBookingsAndItsRow) {
  const int32_t booked = Store(kCash, kOffice, -500, CDate(3, 6, 2024)).GetRecordId();
  CKontenDlg page;
  ASSERT_TRUE(page.Create());
  controls::CNewListCtrl3* list = page.List();
  const int row = RowOf(*list, kOffice);
  ASSERT_GE(row, 0);
  list->topLevelItem(row)->setSelected(true);
  ScriptedAnswers answers;
  answers.AnswerDialog(kAccountDialog, [](ui::CNewDialog& dialog) {
    ScriptedAnswers::TypeText(dialog, kIdAccountNumber, "4901");
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdOk;
  });
  ui_.answer = ui::kIdYes;
  page.OnCommand(kCmdEditAccount);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_NE(ui_.MessageTexts().front().find("Dieses Konto wird bereits verwendet"),
            std::string::npos);
  ui_.messages.clear();
  ExpectNoProblems(answers);
  EXPECT_EQ(Load(booked).m_bookingAccount, 4901);
  EXPECT_EQ(LoadAccount(kOffice).GetRecordId(), 0);
  EXPECT_EQ(RowOf(*list, kOffice), -1);
  const int moved = RowOf(*list, 4901);
  ASSERT_GE(moved, 0);
  EXPECT_EQ(list->GetItemData(moved), static_cast<uint32_t>(LoadAccount(4901).GetRecordId()));
  EXPECT_EQ(list->GetItemCount(), 5);
  EXPECT_GE(data::GetAccountCache().FindByNumber(4901), 0);
  EXPECT_LT(data::GetAccountCache().FindByNumber(kOffice), 0);
}

TEST_F(AccountsPageTest, VatFieldOnlyWithVatOnAndKindNotFinance) {
  const struct {
    int usesVat;
    int kindIndex;
    bool vat, opening, euVat;
  } cases[] = {
      {1, 0, false, true, false}, {1, 1, true, false, true},   {1, 2, true, false, false},
      {1, 3, true, false, true},  {0, 1, false, false, false}, {0, 0, false, true, false},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(data::GetOptionCache().SetInt(data::kOptUsesVat, c.usesVat));
    data::CKonto office = LoadAccount(kOffice);
    ScriptedAnswers answers;
    answers.AnswerDialog(kAccountDialog, [&c](ui::CNewDialog& dialog) {
      ChooseKind(dialog, c.kindIndex);
      const std::string tag = std::to_string(c.usesVat) + "/" + std::to_string(c.kindIndex);
      EXPECT_EQ(Visible(dialog, kIdAccountVatRate), c.vat) << tag;
      EXPECT_EQ(Visible(dialog, kIdAccountVatLabel), c.vat) << tag;
      EXPECT_EQ(Visible(dialog, kIdAccountOpeningBalance), c.opening) << tag;
      EXPECT_EQ(Visible(dialog, kIdAccountEuVat), c.euVat) << tag;
      return ui::kIdCancel;
    });
    EXPECT_FALSE(office.EditWithDialog());
    ExpectNoProblems(answers);
  }
}

TEST_F(AccountsPageTest, EuVatOnIncomeDisablesTheRateAndIsDroppedForExpenses) {
  data::CKonto revenue = LoadAccount(kRevenue);
  ScriptedAnswers answers;
  answers.AnswerDialog(kAccountDialog, [](ui::CNewDialog& dialog) {
    ScriptedAnswers::ClickButton(dialog, kIdAccountEuVat);
    EXPECT_FALSE(Enabled(dialog, kIdAccountVatRate));
    EXPECT_TRUE(Enabled(dialog, kIdAccountEuVatText));
    ChooseKind(dialog, 2);
    EXPECT_FALSE(Visible(dialog, kIdAccountEuVat));
    EXPECT_TRUE(Enabled(dialog, kIdAccountVatRate));
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdOk;
  });
  ASSERT_TRUE(revenue.EditWithDialog());
  ExpectNoProblems(answers);
  EXPECT_EQ(revenue.m_kind, data::kKindExpense);
  EXPECT_EQ(revenue.m_euCountryVat, 0);
}

TEST_F(AccountsPageTest, TheGroupComboOffersEachGroupOnce) {
  for (int32_t number : {kRevenue, kOffice}) {
    data::CKonto account = LoadAccount(number);
    account.m_groupName = number == kRevenue ? "Umsatz" : "umsatz";
    ASSERT_TRUE(data::GetBookStore().UpdateRecord(account));
  }
  data::GetAccountCache().Load();
  data::CKonto bank = LoadAccount(kBank);
  ScriptedAnswers answers;
  answers.AnswerDialog(kAccountDialog, [](ui::CNewDialog& dialog) {
    auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(kIdAccountGroup));
    EXPECT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0).toStdString(), "Umsatz");
    return ui::kIdCancel;
  });
  EXPECT_FALSE(bank.EditWithDialog());
  ExpectNoProblems(answers);
}

TEST_F(AccountsPageTest, PrivateIncomeIsStoredAndShownAgain) {
  data::CKonto office = LoadAccount(kOffice);
  ScriptedAnswers answers;
  answers.AnswerDialog(kAccountDialog, [](ui::CNewDialog& dialog) {
    ChooseKind(dialog, 3);
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdOk;
  });
  answers.AnswerDialog(kAccountDialog, [](ui::CNewDialog& dialog) {
    EXPECT_EQ(KindText(dialog), "Einnahmen (Privat)");
    return ui::kIdCancel;
  });
  ASSERT_TRUE(office.EditWithDialog());
  EXPECT_EQ(office.m_kind, data::kKindIncome);
  EXPECT_EQ(office.m_private, 1);
  EXPECT_FALSE(office.EditWithDialog());
  ExpectNoProblems(answers);
}

TEST_F(AccountsPageTest, EditingRewritesTheRowAndTheCache) {
  CKontenDlg page;
  ASSERT_TRUE(page.Create());
  controls::CNewListCtrl3* list = page.List();
  list->SelectOnlyItem(RowOf(*list, kOffice));
  ScriptedAnswers answers;
  answers.AnswerDialog(kAccountDialog, [](ui::CNewDialog& dialog) {
    ScriptedAnswers::TypeText(dialog, kIdAccountName, "Büro");
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdOk;
  });
  page.OnEditAccount();
  ExpectNoProblems(answers);
  EXPECT_EQ(list->GetCellText(RowOf(*list, kOffice), 1), "Büro");
  EXPECT_EQ(LoadAccount(kOffice).m_name, "Büro");
  EXPECT_EQ(data::GetAccountCache().GetByNumber(kOffice).name, "Büro");
}

TEST_F(AccountsPageTest, DeletingAskedAccountsWithAReplacement) {
  const int32_t booking = Store(kBank, kOffice, -500, CDate(1, 3, 2024)).GetRecordId();
  CKontenDlg page;
  ASSERT_TRUE(page.Create());
  controls::CNewListCtrl3* list = page.List();
  list->topLevelItem(RowOf(*list, kOffice))->setSelected(true);
  list->topLevelItem(RowOf(*list, kCash))->setSelected(true);
  list->topLevelItem(RowOf(*list, kEuRevenue))->setSelected(true);
  ScriptedAnswers answers;
  answers.AnswerDialog(kDeleteAccountDialog, [](ui::CNewDialog& dialog) {
    // The heading is drawn markup, beside the account's symbol.
    auto* title = dynamic_cast<ui::CHtmlTextCtrl*>(dialog.GetDlgItem(kIdDeleteTitle));
    auto* symbol = dynamic_cast<ui::CImagelistButtonBase*>(dialog.GetDlgItem(1011));
    EXPECT_TRUE(title && symbol);
    if (title && symbol) {
      EXPECT_EQ(ui::GetWindowCaption(title), "<h1><red>4900 Bürobedarf");
      EXPECT_FALSE(symbol->geometry().intersects(title->geometry()));
    }
    auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(kIdDeleteCombo));
    EXPECT_EQ(combo->itemText(0).toStdString(), "Nicht ersetzen");
    EXPECT_EQ(combo->findText("4900 Bürobedarf"), -1) << "the deleted account is not offered";
    EXPECT_EQ(combo->findText("4320 EU-Erlöse"), -1) << "nor the other deleted one";
    EXPECT_GE(combo->findText("1000 Kasse"), 0) << "the cash account is not deleted";
    combo->setCurrentIndex(combo->findText("4400 Erlöse"));
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdOk;
  });
  page.OnDeleteAccounts();
  ExpectNoProblems(answers);
  EXPECT_TRUE(Shown("wirklich löschen"));
  EXPECT_TRUE(Shown("Konto 'Kasse' kann nicht gelöscht werden"));
  EXPECT_EQ(list->GetItemCount(), 3);
  EXPECT_GE(RowOf(*list, kCash), 0);
  EXPECT_EQ(RowOf(*list, kOffice), -1);
  EXPECT_EQ(Load(booking).m_bookingAccount, kRevenue);
  EXPECT_EQ(data::GetAccountCache().FindByNumber(kOffice), -1);
}

TEST_F(AccountsPageTest, CancelInTheReplacementDialogChangesNothing) {
  const int32_t booking = Store(kBank, kOffice, -500, CDate(1, 3, 2024)).GetRecordId();
  CKontenDlg page;
  ASSERT_TRUE(page.Create());
  controls::CNewListCtrl3* list = page.List();
  list->SelectOnlyItem(RowOf(*list, kOffice));
  ScriptedAnswers answers;
  answers.AnswerDialog(kDeleteAccountDialog, [](ui::CNewDialog&) { return ui::kIdCancel; });
  page.OnDeleteAccounts();
  ExpectNoProblems(answers);
  EXPECT_EQ(list->GetItemCount(), 5);
  EXPECT_EQ(LoadAccount(kOffice).m_number, kOffice);
  EXPECT_EQ(Load(booking).m_bookingAccount, kOffice);
}

TEST_F(AccountsPageTest, CancelledDeleteQuestionKeepsEverything) {
  CKontenDlg page;
  ASSERT_TRUE(page.Create());
  page.List()->SelectOnlyItem(RowOf(*page.List(), kOffice));
  ui_.answer = ui::kIdCancel;
  page.OnDeleteAccounts();
  EXPECT_EQ(page.List()->GetItemCount(), 5);
}

TEST_F(AccountsPageTest, ReplacingTheCashAccountAsksToMoveTheCashAccount) {
  const int32_t booking = Store(kCash, kRevenue, 500, CDate(1, 3, 2024)).GetRecordId();
  CKontenDlg page;
  ASSERT_TRUE(page.Create());
  page.List()->SelectOnlyItem(RowOf(*page.List(), kCash));
  ScriptedAnswers answers;
  answers.AnswerDialog(kReplaceAccountDialog, [](ui::CNewDialog& dialog) {
    EXPECT_EQ(GetItemText(dialog, kIdReplaceOld), "1000 Kasse");
    ScriptedAnswers::TypeText(dialog, kIdReplaceNew, "1200");
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdOk;
  });
  ui_.answer = ui::kIdYes;
  page.OnReplaceAccount();
  ExpectNoProblems(answers);
  EXPECT_EQ(Load(booking).m_financeAccount, kBank);
  EXPECT_TRUE(Shown("Es wurde 1 Buchung erfolgreich geändert"));
  EXPECT_TRUE(Shown("Wollen Sie das Kassenkonto ändern?"));
  EXPECT_EQ(data::GetOptionCache().GetInt(data::kOptCashAccount, 0), kBank);
}

TEST_F(AccountsPageTest, ReplacingUnderTheDailyCashLockIsRefused) {
  const int32_t booking = Store(kCash, kRevenue, 500, CDate(1, 3, 2024)).GetRecordId();
  ASSERT_TRUE(data::GetOptionCache().SetString(data::kOptCashLockStart, "20240101"));
  CKontenDlg page;
  ASSERT_TRUE(page.Create());
  ScriptedAnswers answers;
  answers.AnswerDialog(kReplaceAccountDialog, [](ui::CNewDialog& dialog) {
    ScriptedAnswers::TypeText(dialog, kIdReplaceOld, "1000");
    ScriptedAnswers::TypeText(dialog, kIdReplaceNew, "1200");
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdOk;
  });
  page.OnReplaceAccount();
  ExpectNoProblems(answers);
  EXPECT_TRUE(Shown("Kassenbuchungen sind festgeschrieben"));
  EXPECT_EQ(Load(booking).m_financeAccount, kCash);
}

TEST_F(AccountsPageTest, ReplacingByItselfClosesWithoutChange) {
  CKontenDlg page;
  ASSERT_TRUE(page.Create());
  ScriptedAnswers answers;
  answers.AnswerDialog(kReplaceAccountDialog, [](ui::CNewDialog& dialog) {
    ScriptedAnswers::TypeText(dialog, kIdReplaceOld, "4400");
    ScriptedAnswers::TypeText(dialog, kIdReplaceNew, "4400");
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    EXPECT_TRUE(dialog.IsEnded());
    return ui::kIdOk;
  });
  page.OnReplaceAccount();
  ExpectNoProblems(answers);
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(AccountsPageTest, FinanceAccountChoiceAcceptsAnyCachedNumber) {
  const struct {
    const char* typed;
    bool accepted;
    int32_t number;
  } cases[] = {{"1200 Bank", true, kBank},
               {"Erlöse 4400", true, kRevenue},
               {"1000", true, kCash},
               {"9999", false, 0},
               {"", false, 0}};
  for (const auto& c : cases) {
    ui_.messages.clear();
    ScriptedAnswers answers;
    answers.AnswerDialog(kSelectFinanceAccountDialog, [&c](ui::CNewDialog& dialog) {
      auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(kIdChoiceCombo));
      EXPECT_EQ(combo->findText("1000 Kasse"), -1) << "the cash account is not offered";
      combo->setCurrentIndex(-1);
      combo->setEditText(QString::fromStdString(c.typed));
      ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      EXPECT_EQ(dialog.IsEnded(), c.accepted) << c.typed;
      return ui::kIdCancel;
    });
    int32_t number = 0;
    EXPECT_EQ(data::RecordDialogs().RunSelectAccountDialog(false, true, number), c.accepted)
        << c.typed;
    EXPECT_EQ(number, c.number) << c.typed;
    EXPECT_EQ(Shown("Bitte wählen Sie ein Konto"), !c.accepted) << c.typed;
    ExpectNoProblems(answers);
  }
}

TEST_F(AccountsPageTest, ChooseAccountsReturnsTheUntickedOnes) {
  for (bool tickAll : {false, true}) {
    ScriptedAnswers answers;
    CKontenWaehlenDlg dialog;
    dialog.m_strTitle = "Bericht";
    dialog.m_aExcluded = {static_cast<uint32_t>(kOffice)};
    answers.AnswerDialog(kChooseAccountsDialog, [tickAll](ui::CNewDialog& d) {
      ScriptedAnswers::ClickButton(d, tickAll ? kIdChoiceAll : kIdChoiceNone);
      ScriptedAnswers::ClickButton(d, ui::kIdOk);
      return ui::kIdOk;
    });
    ASSERT_EQ(dialog.DoModal(), ui::kIdOk);
    EXPECT_EQ(dialog.m_aExcluded.size(), tickAll ? 0u : 5u);
    ExpectNoProblems(answers);
  }
}

TEST_F(AccountsPageTest, PickerAddsAnExpenseAccountOnItsOwnTab) {
  AccountPickerTab() = 2;
  ScriptedAnswers answers;
  answers.AnswerDialog(kAccountPickerDialog, [](ui::CNewDialog& d) {
    auto& picker = static_cast<CKontenAuswahlDlg&>(d);
    EXPECT_EQ(picker.List()->GetItemCount(), 2) << "the income accounts";
    EXPECT_FALSE(Enabled(d, ui::kIdOk));
    ScriptedAnswers::ClickButton(d, kIdChoiceAdd);
    EXPECT_EQ(AccountPickerTab(), 3);
    EXPECT_TRUE(Enabled(d, ui::kIdOk));
    ScriptedAnswers::ClickButton(d, ui::kIdOk);
    return ui::kIdCancel;
  });
  answers.AnswerDialog(kAccountDialog, [](ui::CNewDialog& dialog) {
    EXPECT_EQ(KindText(dialog), "Einnahmen");
    ScriptedAnswers::TypeText(dialog, kIdAccountNumber, "4950");
    ScriptedAnswers::TypeText(dialog, kIdAccountName, "Porto");
    ChooseKind(dialog, 2);
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdOk;
  });
  CKontenAuswahlDlg picker;
  EXPECT_EQ(picker.DoModal(), ui::kIdOk);
  EXPECT_EQ(picker.m_nAccount, 4950);
  ExpectNoProblems(answers);
  AccountPickerTab() = 0;
}

// Regression: the account dialog closed on OK and its save then wrote the
// user's name over the one another program had saved meanwhile, with a new
// number and without. Now the save is refused naming the field, the dialog
// stays open with the user's entry, and another OK (the user told) saves
// the entry, keeping what only the other program changed.
TEST_F(AccountsPageTest, ANameAnotherProgramChangedMeanwhileKeepsTheDialogOpen) {
  for (const int32_t number : {kBank, 1300}) {
    SCOPED_TRACE(number == kBank ? "the number kept" : "a new number");
    SetUp();
    ui_.messages.clear();
    CKontenDlg page;
    ASSERT_TRUE(page.Create());
    controls::CNewListCtrl3* list = page.List();
    list->SelectOnlyItem(RowOf(*list, kBank));
    ScriptedAnswers answers;
    bool stayedOpen = false;
    std::string kept;
    std::string told;
    answers.AnswerDialog(kAccountDialog, [&](ui::CNewDialog& dialog) {
      ScriptedAnswers::TypeText(dialog, kIdAccountNumber, std::to_string(number));
      ScriptedAnswers::TypeText(dialog, kIdAccountName, "Hausbank");
      {
        data::CVarBase other;  // another program with the same book
        other.SetFileName(path_);
        data::CKonto theirs;
        EXPECT_TRUE(other.LoadRecord(theirs, LoadAccount(kBank).GetRecordId()));
        theirs.m_name = "Girokonto";
        theirs.m_openingBalance = 123456;
        EXPECT_TRUE(other.UpdateRecord(theirs));
      }
      ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      stayedOpen = !dialog.IsEnded();
      kept = GetItemText(dialog, kIdAccountName);
      told = ui_.MessageTexts().empty() ? "" : ui_.MessageTexts().front();
      if (stayedOpen) ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      return ui::kIdOk;
    });
    page.OnEditAccount();
    ExpectNoProblems(answers);
    EXPECT_TRUE(stayedOpen) << "the dialog stayed open after the refusal";
    EXPECT_EQ(kept, "Hausbank") << "with the user's entry";
    EXPECT_NE(told.find("Bezeichnung: 'Girokonto'"), std::string::npos) << told;
    EXPECT_NE(told.find("1200 Bank"), std::string::npos) << told;
    ASSERT_EQ(ui_.messages.size(), 1u) << "told once";
    // The second OK saved the entry, and the other program's balance stays.
    const data::CKonto saved = LoadAccount(number);
    EXPECT_EQ(saved.m_name, "Hausbank");
    EXPECT_EQ(saved.m_openingBalance, 123456);
    const int row = RowOf(*list, number);
    ASSERT_GE(row, 0);
    EXPECT_EQ(list->GetCellText(row, 1), "Hausbank");
    if (number != kBank) EXPECT_EQ(RowOf(*list, kBank), -1);
  }
}

// An edit of an account that another program deleted meanwhile is refused
// saying so, and the page then lists the chart as the book holds it.
TEST_F(AccountsPageTest, AnAccountAnotherProgramDeletedMeanwhileLeavesTheList) {
  CKontenDlg page;
  ASSERT_TRUE(page.Create());
  controls::CNewListCtrl3* list = page.List();
  list->SelectOnlyItem(RowOf(*list, kOffice));
  ScriptedAnswers answers;
  bool stayedOpen = false;
  answers.AnswerDialog(kAccountDialog, [&](ui::CNewDialog& dialog) {
    ScriptedAnswers::TypeText(dialog, kIdAccountName, "Büro");
    {
      data::CVarBase other;
      other.SetFileName(path_);
      data::CKonto theirs;
      EXPECT_TRUE(other.LoadRecord(theirs, LoadAccount(kOffice).GetRecordId()));
      theirs.SetInUse(false);
      EXPECT_TRUE(other.UpdateRecord(theirs));
    }
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    stayedOpen = !dialog.IsEnded();
    return ui::kIdCancel;
  });
  page.OnEditAccount();
  ExpectNoProblems(answers);
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(Shown("gelöscht oder ihm eine andere Nummer gegeben"));
  EXPECT_EQ(RowOf(*list, kOffice), -1) << "the list shows the book as it is";
  EXPECT_EQ(data::GetAccountCache().FindByNumber(kOffice), -1);
}

// Fault guarded: "Konten löschen?" confirmed for 4900 after another program
// had renumbered 4900 deleted nothing and said nothing (and an account
// renumbered within its own record was deleted under its new number, which
// the user never confirmed). Now the delete is refused as a renumbering or
// a replacement is in that case ("Änderung nicht ausgeführt ... jetzt unter
// der Nummer ..."), nothing is deleted, and the list shows the chart as the
// book holds it; a change that leaves the number is no reason to refuse.
TEST_F(AccountsPageTest, ADeleteOfAnAccountAnotherProgramRenumberedMeanwhileIsTold) {
  const struct {
    const char* what;
    std::function<void(OtherProgram&)> meanwhile;  // while the question is open
    std::vector<int32_t> selected;
    const char* told;  // "" when the accounts are deleted
    int32_t now;       // where 4900 is afterwards (0: nowhere)
  } cases[] = {
      {"renumbered as the account dialog does",
       [](OtherProgram& o) { o.Renumber(kOffice, 4950); },
       {kOffice},
       "4900 Bürobedarf – jetzt unter der Nummer 4950",
       4950},
      {"renumbered in its own record",
       [](OtherProgram& o) { o.Change(kOffice, [](data::CKonto& a) { a.m_number = 4950; }); },
       {kOffice},
       "4900 Bürobedarf – jetzt unter der Nummer 4950",
       4950},
      {"renumbered, deleted together with another",
       [](OtherProgram& o) { o.Renumber(kOffice, 4950); },
       {kOffice, kRevenue},
       "jetzt unter der Nummer 4950",
       4950},
      {"deleted",
       [](OtherProgram& o) { o.Delete(kOffice); },
       {kOffice},
       "gelöscht oder ihm eine andere Nummer gegeben:<br>4900 Bürobedarf",
       0},
      {"renamed",
       [](OtherProgram& o) { o.Change(kOffice, [](data::CKonto& a) { a.m_name = "Büro"; }); },
       {kOffice},
       "",
       0},
      {"nothing", [](OtherProgram&) {}, {kOffice, kRevenue}, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    ui_.messages.clear();
    CKontenDlg page;
    ASSERT_TRUE(page.Create());
    controls::CNewListCtrl3* list = page.List();
    list->clearSelection();
    for (int32_t number : c.selected) list->topLevelItem(RowOf(*list, number))->setSelected(true);
    ui_.onMessage = [&](const std::string& text) {
      if (text.find("wirklich löschen") == std::string::npos) return;
      OtherProgram other(path_);
      c.meanwhile(other);
    };
    page.OnDeleteAccounts();
    ui_.onMessage = nullptr;
    const std::vector<std::string> texts = ui_.MessageTexts();
    if (*c.told == '\0') {
      ASSERT_EQ(texts.size(), 1u) << "only the question: " << texts.back();
      for (int32_t number : c.selected) {
        EXPECT_EQ(LoadAccount(number).GetRecordId(), 0) << number;
        EXPECT_EQ(RowOf(*list, number), -1) << number;
      }
      continue;
    }
    ASSERT_EQ(texts.size(), 2u) << "the question, then the refusal once";
    const std::string& told = texts.back();
    EXPECT_NE(told.find("Änderung nicht ausgeführt"), std::string::npos) << told;
    EXPECT_NE(told.find(c.told), std::string::npos) << told;
    EXPECT_NE(told.find("Es wurde deshalb nichts geändert"), std::string::npos) << told;
    // Nothing deleted; the list shows the chart as the book holds it.
    for (int32_t number : c.selected) {
      if (number == kOffice) continue;
      EXPECT_NE(LoadAccount(number).GetRecordId(), 0) << number;
      EXPECT_GE(RowOf(*list, number), 0) << number;
    }
    EXPECT_EQ(RowOf(*list, kOffice), -1);
    if (c.now != 0) {
      EXPECT_NE(LoadAccount(c.now).GetRecordId(), 0) << "the renumbered account stays";
      EXPECT_GE(RowOf(*list, c.now), 0);
    }
  }
}

// Fault guarded: a delete of several accounts while another program held
// them went on looking at each account after the first hold had failed, so
// that it waited for every one of them in turn (and named each). Now the
// look ends at the first account held past the wait: one wait, told once,
// and nothing is deleted.
TEST_F(AccountsPageTest, ADeleteOfAccountsAnotherProgramHoldsWaitsOnceAndTellsOnce) {
  const std::vector<int32_t> selected = {kOffice, kRevenue, kEuRevenue};
  CKontenDlg page;
  ASSERT_TRUE(page.Create());
  controls::CNewListCtrl3* list = page.List();
  list->clearSelection();
  for (int32_t number : selected) list->topLevelItem(RowOf(*list, number))->setSelected(true);
  // The record locks the store gave up waiting for.
  struct GivenUp : data::CVarBase::FileTrace {
    void Write(uint64_t, const uint8_t*, size_t) override {}
    void Synced() override {}
    void LockGivenUp(uint64_t offset, uint64_t, int) override { locks.insert(offset); }
    std::set<uint64_t> locks;
  } givenUp;
  // Another program holds every record of the book.
  taldor::test::ForeignLock held(path_, static_cast<off_t>(data::CVarBase::kRecordLockOffset + 1),
                                 1 << 20);
  ASSERT_TRUE(held.Locked());
  data::GetBookStore().SetFileTrace(&givenUp);
  ui_.answer = ui::kIdOk;
  data::EndUserAction();
  page.OnDeleteAccounts();
  data::GetBookStore().SetFileTrace(nullptr);
  held.Release();
  EXPECT_EQ(givenUp.locks.size(), 1u) << "one wait";
  const std::vector<std::string> texts = ui_.MessageTexts();
  ASSERT_EQ(texts.size(), 2u) << "the question, then the refusal once";
  EXPECT_NE(texts.back().find("Ein anderes Programm ändert gerade"), std::string::npos)
      << texts.back();
  EXPECT_NE(texts.back().find("Es wurde deshalb nichts geändert"), std::string::npos)
      << texts.back();
  for (int32_t number : selected) {
    EXPECT_NE(LoadAccount(number).GetRecordId(), 0) << number;
    EXPECT_GE(RowOf(*list, number), 0) << number;
  }
}

// Fault guarded: the replacement of the cash account moved its bookings and
// then, on "Ja" to making the new account the cash account, said "... Es
// wurde deshalb nichts geändert" when another program had renumbered the
// new account meanwhile, or held the settings past the wait, though the
// bookings lay on the new account by then; a new account made an expense
// account or given a bank account meanwhile, or a cash account another
// program moved, was told without a word of the bookings that had moved.
// So was a new account another program deleted or renumbered while the
// replacement's own message was open, before the question; a setting that
// could not be written (a full disk) after "Ja" was not told at all; and
// each message sent the user to the settings, which offer no cash account.
// Now every such message names what was done (the account replaced in the
// bookings) and what not (the cash account), and the reason, and while the
// cash account is still the old one the way that moves it, which works;
// without anything meanwhile the cash account moves and nothing more is
// said.
TEST_F(AccountsPageTest, ACashAccountNotMovedAfterTheReplacementSaysTheBookingsMoved) {
  constexpr int32_t kNewCash = 1220;
  constexpr int32_t kOtherCash = 1230;  // the way named: replaced once more onto it
  // Where the other program acts: while the replacement's "1 Buchung
  // geändert" is open, or while "Ja" is asked.
  constexpr const char* kReplaced = "erfolgreich geändert";
  constexpr const char* kAsked = "<h1>Wollen Sie das Kassenkonto ändern?";
  // What the other program does to the new account.
  const auto renumbered = [](const std::string& path) {
    OtherProgram(path).Renumber(kNewCash, 1221);
  };
  const auto deleted = [](const std::string& path) { OtherProgram(path).Delete(kNewCash); };
  const struct {
    const char* what;
    const char* when;
    std::function<void(const std::string& path)> meanwhile;
    bool holdSettings;         // another program holds the settings past the wait
    bool fullDisk;             // the file cannot grow, nor be written past the setting
    const char* reason;        // "" when the cash account moves
    int32_t cashKept = kCash;  // the cash account when it does not move
  } cases[] = {
      {"nothing", kAsked, nullptr, false, false, ""},
      {"the new account renumbered", kAsked, renumbered, false, false,
       "1220 Neue Kasse – jetzt unter der Nummer 1221"},
      {"the new account deleted", kAsked, deleted, false, false,
       "gelöscht oder ihm eine andere Nummer gegeben"},
      {"the settings held by another program", kAsked, nullptr, true, false,
       "Das Buch ist gerade von einem anderen Programm gesperrt"},
      {"the new account made an expense account", kAsked,
       [](const std::string& path) {
         OtherProgram(path).Change(kNewCash,
                                   [](data::CKonto& a) { a.m_kind = data::kKindExpense; });
       },
       false, false, "kein Finanzkonto"},
      {"a bank account put on the new account", kAsked,
       [](const std::string& path) {
         banking::CBankingKonto theirs;
         theirs.m_name = "Festgeld";
         theirs.m_bookingAccount = kNewCash;
         OtherProgram(path).Insert(theirs);
       },
       false, false, "'Festgeld'"},
      {"the cash account moved by another program", kAsked,
       [](const std::string& path) {
         taldor::test::TheyStoreSetting(path, data::kOptCashAccount, std::to_string(kBank));
       },
       false, false, "Kassenkonto ist jetzt das Konto 1200", kBank},
      {"a full disk at the write of the setting", kAsked, nullptr, false, true,
       "Das Kassenkonto konnte nicht im Buch gespeichert werden"},
      {"the new account renumbered while the replacement's message is open", kReplaced, renumbered,
       false, false, "1220 Neue Kasse – jetzt unter der Nummer 1221"},
      {"the new account deleted while the replacement's message is open", kReplaced, deleted, false,
       false, "gelöscht oder ihm eine andere Nummer gegeben:<br>1220 Neue Kasse"},
  };
  // The bank accounts as the book holds them, as in the program.
  banking::InstallBankTransactionsForBookings();
  struct Uninstall {
    ~Uninstall() { SetBankTransactions(nullptr); }
  } uninstall;
  // The replacement of account `from` by `to` on the page, "Ja" to every
  // question.
  const auto replace = [](CKontenDlg& page, const char* from, const char* to) {
    ScriptedAnswers answers;
    answers.AnswerDialog(kReplaceAccountDialog, [from, to](ui::CNewDialog& dialog) {
      ScriptedAnswers::TypeText(dialog, kIdReplaceOld, from);
      ScriptedAnswers::TypeText(dialog, kIdReplaceNew, to);
      ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      return ui::kIdOk;
    });
    data::EndUserAction();
    page.OnReplaceAccount();
    ExpectNoProblems(answers);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    AddAccount(kNewCash, data::kKindFinance, "Neue Kasse");
    AddAccount(kOtherCash, data::kKindFinance, "Zweite Kasse");
    data::GetAccountCache().Load();
    const int32_t booking = Store(kCash, kRevenue, 500, CDate(1, 3, 2024)).GetRecordId();
    data::COptionItem setting;
    ASSERT_TRUE(data::GetBookStore().LoadRecord(
        setting, data::GetOptionCache().RecordIdOf(data::kOptCashAccount)));
    ui_.messages.clear();
    CKontenDlg page;
    ASSERT_TRUE(page.Create());
    std::optional<taldor::test::ForeignLock> settingsHeld;
    std::optional<taldor::test::ScopedFileSizeLimit> full;
    ui_.onMessage = [&](const std::string& text) {
      if (text.find(c.when) == std::string::npos) return;
      if (c.meanwhile) c.meanwhile(path_);
      if (c.holdSettings) {
        settingsHeld.emplace(
            path_, static_cast<off_t>(data::CVarBase::kRecordLockOffset + data::kSettingsHoldId),
            1);
        EXPECT_TRUE(settingsHeld->Locked());
      }
      // A full disk: the setting's record can no longer be written.
      if (c.fullDisk) {
        full.emplace(static_cast<rlim_t>(data::kBlockSize) *
                     static_cast<rlim_t>(setting.GetFirstBlock()));
      }
    };
    ui_.answer = ui::kIdYes;
    replace(page, "1000", "1220");
    ui_.onMessage = nullptr;
    settingsHeld.reset();
    full.reset();
    EXPECT_EQ(Load(booking).m_financeAccount, kNewCash) << "the bookings moved";
    const bool moves = *c.reason == '\0';
    // The program's copy of the settings holds the cash account the book
    // holds.
    data::COptionCache book;
    book.Load();
    EXPECT_EQ(book.GetInt(data::kOptCashAccount, 0), moves ? kNewCash : c.cashKept);
    EXPECT_EQ(data::GetOptionCache().GetInt(data::kOptCashAccount, 0),
              moves ? kNewCash : c.cashKept);
    const std::vector<std::string> texts = ui_.MessageTexts();
    // "1 Buchung geändert", the question unless the account was gone
    // before it, and the refusal when there is one.
    const bool asked = c.when == kAsked;
    ASSERT_EQ(texts.size(), (asked ? 2u : 1u) + (moves ? 0u : 1u));
    EXPECT_NE(texts[0].find(kReplaced), std::string::npos) << texts[0];
    if (asked) EXPECT_NE(texts[1].find(kAsked), std::string::npos) << texts[1];
    if (moves) continue;
    const std::string& told = texts.back();
    EXPECT_NE(told.find("Kassenkonto nicht geändert"), std::string::npos) << told;
    EXPECT_NE(told.find(c.reason), std::string::npos) << told;
    EXPECT_NE(
        told.find("Das Konto 1000 wurde in den Buchungen bereits durch das Konto 1220 ersetzt"),
        std::string::npos)
        << told;
    EXPECT_NE(told.find("nur das Kassenkonto wurde nicht geändert"), std::string::npos) << told;
    EXPECT_EQ(told.find("nichts geändert"), std::string::npos) << told;
    // The way named is one the program has: the settings have no cash
    // account, and the replacement once more moves it while it is still the
    // old one (after another program moved it, no way is named).
    EXPECT_EQ(told.find("Einstellungen"), std::string::npos) << told;
    const bool wayNamed =
        told.find(
            "ersetzen Sie im Kontenplan unter 'Bearbeiten' mit 'Konto ersetzen' das Konto "
            "1000 durch das Konto, das Kassenkonto werden soll") != std::string::npos &&
        told.find("'Wollen Sie das Kassenkonto ändern?' mit [Ja]") != std::string::npos;
    EXPECT_EQ(wayNamed, c.cashKept == kCash) << told;
    if (!wayNamed) continue;
    ui_.messages.clear();
    replace(page, "1000", "1230");
    EXPECT_EQ(data::GetOptionCache().GetInt(data::kOptCashAccount, 0), kOtherCash)
        << "the way named moves the cash account";
    EXPECT_EQ(Load(booking).m_financeAccount, kNewCash) << "and changes no booking";
    ASSERT_EQ(ui_.MessageTexts().size(), 2u);
    EXPECT_TRUE(Shown("Es wurden keine Buchungen geändert"));
    EXPECT_TRUE(Shown(kAsked));
  }
}

}  // namespace
}  // namespace bookings::test
