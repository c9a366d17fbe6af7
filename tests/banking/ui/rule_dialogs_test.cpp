// The banking page's dialogs over a small test book: the details card of a
// transaction, a rule made from a manual booking that then books the next
// matching transaction, the rule list with editing and forgetting, and
// collective booking of marked transactions.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "banking/banking_account.h"
#include "banking/banking_item.h"
#include "banking/rule.h"
#include "banking/rule_engine.h"
#include "banking/ui/banking_page.h"
#include "banking/ui/banking_page_state.h"
#include "banking/ui/collective_booking_dlg.h"
#include "banking/ui/details_dlg.h"
#include "banking/ui/rule_booking_dlg.h"
#include "banking/ui/rule_dlgs.h"
#include "data/block_layout.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/record_archive.h"
#include "foundation/clock.h"
#include "foundation/ini_settings.h"
#include "foundation/program_settings.h"
#include "tests/data/booking_ops_support.h"
#include "tests/support/foreign_lock.h"
#include "tests/support/scripted_answers.h"
#include "tests/support/typed_amounts.h"
#include "tests/support/typed_vat_rates.h"
#include "ui/controls/multiline_list.h"
#include "ui/controls/owner_data_list.h"
#include "ui/framework/data_exchange_text.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/new_html_ctrl.h"
#include "ui/framework/template_controls.h"

namespace banking {
namespace {

using data::test::kBank;
using data::test::kEuRevenue;
using data::test::kOffice;
using data::test::kRevenue;
using foundation::CDate;

// Adds a bank account and helpers to the booking book of the base class. The helpers write to and
// read from data::GetBookStore(), the same store the dialogs work on, so a check sees what was
// really stored and not what a dialog still holds.
class BankingDialogsTest : public data::test::BookingBookTest {
 protected:
  // Runs once before a test, and again for each case where a test calls it itself to start from a
  // book without the rules of the case before. The ASSERT ends this method if the account cannot
  // be stored, and giro_ then keeps its old value.
  void SetUp() override {
    BookingBookTest::SetUp();
    // These values are reached through a global function and so outlive a test. Without the reset,
    // a page would start from what the test before left in them.
    GetBankingPageValues() = BankingPageValues();
    CBankingKonto account;
    account.m_name = "Girokonto";
    account.m_bookingAccount = kBank;
    ASSERT_TRUE(data::GetBookStore().InsertRecord(account));
    giro_ = account.GetRecordId();
  }

  // Stores an open transaction on the test's bank account and gives its record id. The amount is
  // in cents and negative for an expense: -3999 is -39,99 EUR. The insert is checked with
  // EXPECT_TRUE because ASSERT_TRUE returns without a value and cannot stand in a method that
  // returns one; a failed insert therefore marks the test as failed but still returns an id.
  int32_t Transaction(const std::string& payer, const std::string& purpose, int32_t amount,
                      const CDate& date) {
    CBankingItem item;
    item.m_bankAccountId = giro_;
    item.SetCounterpartyName(payer);
    item.SetPurpose(purpose);
    item.m_amount = amount;
    item.m_date = date;
    item.m_currency = "EUR";
    EXPECT_TRUE(data::GetBookStore().InsertRecord(item));
    return item.GetRecordId();
  }
  // Loads the record anew at each call, so flags set by a booking are seen. If the load fails, the
  // test is marked as failed with the id, and an item is returned all the same.
  static CBankingItem Item(int32_t id) {
    CBankingItem item;
    EXPECT_TRUE(data::GetBookStore().LoadRecord(item, id)) << id;
    return item;
  }
  // Copies the stored rules in reading order. One CRegel serves as the cursor for the whole walk,
  // and push_back takes a copy before the next ReadNext() overwrites it.
  static std::vector<CRegel> Rules() {
    std::vector<CRegel> rules;
    CRegel rule;
    while (rule.ReadNext()) rules.push_back(rule);
    return rules;
  }
  // Walks through the whole book's bookings and keeps those that point back to the transaction. An
  // empty result means that nothing was booked for it, which the tests use to tell a refused
  // booking from a stored one.
  static std::vector<data::CBuchung> BookingsOf(int32_t itemId) {
    std::vector<data::CBuchung> out;
    data::CBuchung booking;
    while (booking.ReadNext()) {
      if (booking.m_bankItemId == itemId) out.push_back(booking);
    }
    return out;
  }
  // Finds a row by the record id kept as its item data, because the order of rows need not be the
  // order of insertion. The result is -1 if the list does not show the id, for example because the
  // transaction is already booked.
  static int RowOf(ui::CMultiListCtrl& list, int32_t id) {
    for (int row = 0; row < list.GetItemCount(); ++row) {
      if (static_cast<int32_t>(list.GetItemData(row)) == id) return row;
    }
    return -1;
  }
  // Selects the rows of `ids` in the page's list.
  static void Mark(CBankingDlg& page, std::initializer_list<int32_t> ids) {
    // The ids must be in the list as it is shown now. For a row of -1, topLevelItem() gives a null
    // pointer, so the transactions have to be stored before the page is created.
    for (int32_t id : ids) page.List()->topLevelItem(RowOf(*page.List(), id))->setSelected(true);
  }
  // Stores two incomes from "Kunde" on 1 and 2 June 2024, of `withFee`
  // (with a fee of 1,50) and `without` cents; their ids.
  std::pair<int32_t, int32_t> TwoTransactionsOneWithFee(int32_t withFee, int32_t without) {
    const int32_t id = Transaction("Kunde", "Rechnung", withFee, CDate(1, 6, 2024));
    // Transaction() takes no fee, so the stored record is read back, given its fee and written
    // again. The second transaction stays without one, which lets a test tell fee bookings from
    // the others.
    CBankingItem item = Item(id);
    item.m_fee = -150;
    EXPECT_TRUE(data::GetBookStore().UpdateRecord(item));
    return {id, Transaction("Kunde", "Rechnung", without, CDate(2, 6, 2024))};
  }
  // Stores the rule "Miete": payer "Vermieter", booked on 4900.
  static bool AddRentRule() {
    CRegel rule;
    rule.SetName("Miete");
    // The text alone is no criterion: the payer has to be switched on as well. The rule dialog
    // refuses a rule without a criterion switched on.
    rule.m_payerOn = 1;
    rule.SetPayerText("Vermieter");
    rule.m_bookingAccount1 = kOffice;
    return data::GetBookStore().InsertRecord(rule);
  }
  // Turns what went wrong while dialogs were answered into test failures. It is called after the
  // dialogs have run, and since ADD_FAILURE does not end the test, the checks that follow still
  // report.
  static void Fail(const ui::ScriptedAnswers& answers) {
    for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
  }

  // Record id of "Girokonto", set by SetUp(); Transaction() files its items under it.
  int32_t giro_ = 0;
};

// A rule's fixed amount and its amount criterion read "8.000,00" as 8,00 and
// "1.234,56 EUR" as 1,23: they read typed money as the booking dialog's
// amount field does and refuse, naming it, what is not one amount.
TEST_F(BankingDialogsTest, TheRuleMoneyFieldsReadTypedAmountsAsTheBookingDialogDoes) {
  // Opens one of the two dialogs, types into its field and gives the cents read, or nothing if the
  // dialog refuses the text. `criterion` chooses both the dialog and the member of the rule to
  // look at, so it has to fit the template id and the field. The messages are cleared first so
  // that named() sees those of this entry alone.
  const auto read = [this](unsigned templateId, int field, const std::string& typed,
                           bool criterion) {
    ui_.messages.clear();
    std::optional<int> cents;
    CRegel rule;
    // The booking method uses a fixed amount and the amount criterion is switched on, so whichever
    // of the two fields is typed into belongs to a setting in use.
    rule.m_bookingMethod = kMethodFixedAndRest;
    rule.m_amountOn = 1;
    ui::ScriptedAnswers answers;
    answers.AnswerDialog(templateId, [&](ui::CNewDialog& dialog) {
      ui::ScriptedAnswers::TypeText(dialog, field, typed);
      // UpdateData(true) takes the fields into `rule`, which the dialog refers to, so the value
      // can be read here even though the dialog is cancelled right after. After a refusal `cents`
      // stays empty, which is what the table holds for such an entry.
      if (dialog.UpdateData(true)) cents = criterion ? rule.m_amount : rule.m_fixedAmount;
      return ui::kIdCancel;
    });
    if (criterion) {
      RegelErkennungDlg(rule).DoModal();
    } else {
      CRegelBuchenEditDlg(rule, data::kKindExpense).DoModal();
    }
    Fail(answers);
    return cents;
  };
  // The typed text must stand in quotes directly before the refusal's words. A message that
  // refuses something else, or that names the text in a changed form, does not count.
  const auto named = [this](const std::string& typed, const taldor::test::TypedAmountCase& c) {
    for (const std::string& text : ui_.MessageTexts()) {
      if (text.find("'" + typed + taldor::test::RefusalWords(c)) != std::string::npos) return true;
    }
    return false;
  };
  // Each entry goes through both fields. The criterion gets it with " EUR" behind it and must give
  // the same cents as the bare amount; if it is refused, the message has to quote the text with
  // the currency, as it was typed.
  for (const taldor::test::TypedAmountCase& c : taldor::test::kTypedAmounts) {
    EXPECT_EQ(read(kRuleBookingDialog, kIdRuleFixedAmount, c.typed, false), c.cents) << c.typed;
    if (!c.cents) EXPECT_TRUE(named(c.typed, c)) << c.typed;
    const std::string withCurrency = std::string(c.typed) + " EUR";
    EXPECT_EQ(read(kRuleCriteriaDialog, 1025, withCurrency, true), c.cents) << withCurrency;
    if (!c.cents) EXPECT_TRUE(named(withCurrency, c)) << withCurrency;
  }
}

// The table of typed VAT rates against every VAT field of the rule booking
// dialog and the collective booking: a rate of 0 to 100 % is kept as typed
// when the field is left (by Tab, or by a click on OK) and taken on OK;
// anything else stays as typed and OK names it (and the range 0 to 100 %).
// The rule's VAT field left by Tab showed the account's 19,00 % again and
// OK stored 1900 for a typed "7,5"; "150" was stored, and booked at 150 %.
TEST_F(BankingDialogsTest, EveryVatFieldOfTheRuleAndCollectiveBookingTakesZeroToHundredPercent) {
  enum class Leave { kTab, kClickOnOk };
  // What one pass through a dialog shows: the field's caption once it was left, whether OK ended
  // the dialog, and the rate stored afterwards. `rate` stays empty if nothing was stored, so it
  // can be compared directly with the table's optional value.
  struct Run {
    std::string left;
    bool closed = false;
    std::optional<int> rate;
  };
  // Types `typed` into `field`, leaves it, and clicks OK with the mouse.
  const auto drive = [](int field, const std::string& typed, Leave leave, Run& run,
                        const std::function<void(ui::CNewDialog&)>& before) {
    // The returned function runs later, inside DoModal() or OnCommand(). It therefore copies the
    // field, the text and the set-up step, and refers to `run` alone, which must live until the
    // dialog is done.
    return [=, &run](ui::CNewDialog& dialog) {
      before(dialog);
      ui::ScriptedAnswers::TypeText(dialog, field, typed);
      // With Tab the caption is read between leaving the field and OK, so it shows what leaving
      // alone did. With a click on OK there is no such moment, and the caption is read after the
      // click below.
      if (leave == Leave::kTab) {
        ui::ScriptedAnswers::PressTab(dialog);
        run.left = ui::GetWindowCaption(dialog.GetDlgItem(field));
      }
      ui::ScriptedAnswers::ClickWithMouse(dialog, ui::kIdOk);
      if (leave == Leave::kClickOnOk) run.left = ui::GetWindowCaption(dialog.GetDlgItem(field));
      run.closed = dialog.IsEnded();
      // This answer matters for a dialog that OK left open: it is cancelled. A dialog that OK has
      // ended keeps its own result, and the callers rely on that when they expect kIdOk from
      // DoModal().
      return ui::kIdCancel;
    };
  };
  const auto noSetUp = [](ui::CNewDialog&) {};
  // Builds the function that tests one VAT field of the rule dialog. It keeps a reference to
  // `drive`, which lives as long as the test body, and copies the rest because the parameters are
  // gone when it is called.
  const auto ruleField = [&](int field, int method, Leave leave) {
    return [=, &drive](const std::string& typed) {
      Run run;
      CRegel rule;
      rule.m_bookingMethod = method;
      rule.m_bookingAccount1 = kOffice;
      rule.m_bookingAccount2 = kOffice;
      // Both rates start at 19,00 %, so an entry that was dropped shows up as 1900. A typed "7,5"
      // has to come out as 750.
      rule.m_vatRate1 = rule.m_vatRate2 = 1900;
      ui::ScriptedAnswers answers;
      answers.AnswerDialog(kRuleBookingDialog, drive(field, typed, leave, run, noSetUp));
      // The rate is taken over after kIdOk alone. After a refusal the rule still holds a rate, but
      // it is not the result of this entry, and `run.rate` has to stay empty.
      if (CRegelBuchenEditDlg(rule, data::kKindExpense).DoModal() == ui::kIdOk) {
        run.rate = field == kIdRuleVat1 ? rule.m_vatRate1 : rule.m_vatRate2;
      }
      Fail(answers);
      return run;
    };
  };
  // Builds the function that tests one VAT field of the collective booking. That dialog hands out
  // no rule to look at, so the rate is read from the bookings it stored. Each call stores two new
  // transactions and looks for bookings by their ids, so what earlier entries booked in the same
  // book does not count.
  const auto collectiveField = [&](int field) {
    return [=, this, &drive](const std::string& typed) {
      Run run;
      const auto [id, second] = TwoTransactionsOneWithFee(11900, 23800);
      CBankingDlg page;
      EXPECT_TRUE(page.Create());
      Mark(page, {id, second});
      ui::ScriptedAnswers answers;
      answers.AnswerDialog(kCollectiveBookingDialog,
                           drive(field, typed, Leave::kTab, run, [](ui::CNewDialog& dialog) {
                             // Runs before the rate is typed. With both accounts filled in, the
                             // VAT entry alone decides whether OK goes through. They also differ,
                             // 4400 for the amount and 4900 for the fee, which is how the bookings
                             // are told apart below.
                             for (int combo : {kIdCollectiveAccount, kIdCollectiveFeeAccount}) {
                               if (auto* box = qobject_cast<QComboBox*>(dialog.GetDlgItem(combo)))
                                 box->setEditText(combo == kIdCollectiveAccount ? "4400" : "4900");
                             }
                           }));
      page.OnCommand(kCmdBookManually);
      Fail(answers);
      for (const data::CBuchung& booking : BookingsOf(second)) {
        // A booking on 4900 is the fee's, since the amount goes to 4400. The second transaction
        // has no fee, so this loop finds the rate for the VAT field but none for the fee's VAT
        // field; that one is read from the first transaction below. After a refused OK there are
        // no bookings and the rate stays empty.
        const bool fee = booking.m_bookingAccount == kOffice;
        if (fee == (field == kIdCollectiveFeeVat)) run.rate = booking.m_vatRate;
      }
      if (field == kIdCollectiveFeeVat) {
        for (const data::CBuchung& booking : BookingsOf(id)) {
          if (booking.m_bookingAccount == kOffice) run.rate = booking.m_vatRate;
        }
      }
      return run;
    };
  };
  // `formatsWhenLeft` says whether the caption after leaving the field is compared with the
  // formatted rate. For 750 hundredths that text is "7,50 %". Where it is false, an accepted entry
  // is checked by its stored rate and the closed dialog alone.
  const struct {
    const char* name;
    bool formatsWhenLeft;
    std::function<Run(const std::string&)> run;
  } fields[] = {
      {"Regel, MwSt. 1, Tab", true, ruleField(kIdRuleVat1, kMethodAmount, Leave::kTab)},
      {"Regel, MwSt. 1, Klick auf OK", false,
       ruleField(kIdRuleVat1, kMethodAmount, Leave::kClickOnOk)},
      {"Regel, MwSt. 2", false, ruleField(kIdRuleVat2, kMethodAmountAndFee, Leave::kTab)},
      {"Sammelbuchung, MwSt.", true, collectiveField(kIdCollectiveVat)},
      {"Sammelbuchung, MwSt. der Gebühren", true, collectiveField(kIdCollectiveFeeVat)},
  };
  for (const auto& field : fields) {
    for (const taldor::test::TypedVatRateCase& c : taldor::test::kTypedVatRates) {
      ui_.messages.clear();
      const Run run = field.run(c.typed);
      const std::string where = std::string(field.name) + ": '" + c.typed + "'";
      // An entry with a rate in the table must close the dialog and be stored; one without must do
      // neither. Both checks run for accepted and refused entries alike.
      EXPECT_EQ(run.closed, c.hundredths.has_value()) << where;
      EXPECT_EQ(run.rate, c.hundredths) << where;
      if (c.hundredths) {
        if (field.formatsWhenLeft) {
          EXPECT_EQ(run.left, ui::DecimalWithUnitText(*c.hundredths, "%")) << where;
        }
        // An accepted entry has no refusal to look for; the checks below are for entries without a
        // rate.
        continue;
      }
      EXPECT_EQ(run.left, c.typed) << where << ": kept as typed";
      bool named = false, rangeNamed = false;
      for (const std::string& text : ui_.MessageTexts()) {
        named = named || text.find("'" + std::string(c.typed) +
                                   taldor::test::VatRateRefusalWords(c)) != std::string::npos;
        rangeNamed = rangeNamed || text.find(taldor::test::kVatRateRangeWords) != std::string::npos;
      }
      EXPECT_TRUE(named) << where;
      // The range is named exactly when the number itself lies outside it. For text that is
      // refused for another reason, a message about 0 to 100 % would mislead, so its presence
      // fails the test too.
      EXPECT_EQ(rangeNamed, c.refusal == taldor::test::TypedVatRateCase::kOutOfRange) << where;
    }
  }
}

// Passing through the rule's account combo without changing it gave the
// VAT rate typed before the account's rate again: only an account typed
// anew brings its rate.
TEST_F(BankingDialogsTest, TheRuleKeepsATypedRateWhenTheUnchangedAccountIsLeft) {
  CRegel rule;
  rule.m_bookingAccount1 = kOffice;
  rule.m_vatRate1 = 1900;
  ui::ScriptedAnswers answers;
  // The focus moves twice. Going from the VAT field to the account turns "7,5" into "7,50 %";
  // going on from the unchanged account must leave it so instead of bringing back 19,00 %. The
  // handlers run from posted commands, so RunPostedCommands() has to come before each look at the
  // caption.
  answers.AnswerDialog(kRuleBookingDialog, [](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::TypeText(dialog, kIdRuleVat1, "7,5");
    dialog.GetDlgItem(kIdRuleAccount1)->setFocus();
    ui::ScriptedAnswers::RunPostedCommands();
    EXPECT_EQ(ui::GetWindowCaption(dialog.GetDlgItem(kIdRuleVat1)), "7,50 %");
    dialog.GetDlgItem(kIdRuleTextMode1)->setFocus();
    ui::ScriptedAnswers::RunPostedCommands();
    EXPECT_EQ(ui::GetWindowCaption(dialog.GetDlgItem(kIdRuleVat1)), "7,50 %");
    ui::ScriptedAnswers::ClickWithMouse(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  // DoModal() gives kIdOk because the click ended the dialog, although the scripted answer returns
  // kIdCancel. The 750 below shows that the typed rate reached the rule in place of its first
  // 1900.
  EXPECT_EQ(CRegelBuchenEditDlg(rule, data::kKindExpense).DoModal(), ui::kIdOk);
  Fail(answers);
  EXPECT_EQ(rule.m_vatRate1, 750);
  EXPECT_EQ(rule.m_bookingAccount1, kOffice);
}

// A country code typed into the collective booking's VAT field of an EU
// account showed the values again without taking the fields first: a box
// ticked just before fell back to what it was.
TEST_F(BankingDialogsTest, ACountryCodeInTheCollectiveVatFieldKeepsWhatWasTypedBefore) {
  const auto [id, second] = TwoTransactionsOneWithFee(10000, 20000);
  CBankingDlg page;
  ASSERT_TRUE(page.Create());
  Mark(page, {id, second});
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kCollectiveBookingDialog, [](ui::CNewDialog& dialog) {
    // The order matters: the accounts come first, then the fee's rate, and the country code last,
    // so that its field has the focus when the box is ticked. Leaving it by Tab then sets the
    // values again, which must keep both the tick and the fee's 7 %.
    ui::ScriptedAnswers::TypeText(dialog, kIdCollectiveAccount, "4320");
    ui::ScriptedAnswers::TypeText(dialog, kIdCollectiveFeeAccount, "4900");
    ui::ScriptedAnswers::TypeText(dialog, kIdCollectiveFeeVat, "7");
    ui::ScriptedAnswers::TypeText(dialog, kIdCollectiveVat, "at");
    // The box is ticked while the VAT field keeps the focus.
    ui::ScriptedAnswers::ClickButton(dialog, kIdCollectivePurpose);
    ui::ScriptedAnswers::PressTab(dialog);
    EXPECT_TRUE(
        qobject_cast<QAbstractButton*>(dialog.GetDlgItem(kIdCollectivePurpose))->isChecked());
    EXPECT_EQ(ui::GetWindowCaption(dialog.GetDlgItem(kIdCollectiveFeeVat)), "7,00 %");
    // The typed "at" has been replaced by a rate: 10,00 % in the field, and 1000 in the booking
    // checked below.
    EXPECT_EQ(ui::GetWindowCaption(dialog.GetDlgItem(kIdCollectiveVat)), "10,00 %");
    ui::ScriptedAnswers::ClickWithMouse(dialog, ui::kIdOk);
    EXPECT_TRUE(dialog.IsEnded());
    return ui::kIdCancel;
  });
  page.OnCommand(kCmdBookManually);
  Fail(answers);
  const std::vector<data::CBuchung> bookings = BookingsOf(id);
  // The first transaction carries the fee and so gives two bookings: the fee on 4900 at 700, and
  // the amount on the EU revenue account at 1000. Their order is left open, hence the branch on
  // the account.
  ASSERT_EQ(bookings.size(), 2u);
  for (const data::CBuchung& booking : bookings) {
    if (booking.m_bookingAccount == kOffice) {
      EXPECT_EQ(booking.m_vatRate, 700);
    } else {
      EXPECT_EQ(booking.m_bookingAccount, kEuRevenue);
      EXPECT_EQ(booking.m_vatRate, 1000);
      EXPECT_EQ(booking.m_text, "Kunde\r\nRechnung") << "the purpose box stayed ticked";
    }
  }
}

TEST_F(BankingDialogsTest, TheDetailsCardShowsTheTransactionAndLeadsIntoTheManualBooking) {
  // The item is filled in memory and not stored; the card needs no more than the object it is
  // given.
  CBankingItem item;
  item.SetCounterpartyName("Stadtwerke");
  item.SetPurpose("Abschlag Strom\nKunde 4711");
  item.SetCounterpartyAccount("DE02120300000000202051");
  item.SetBookingText("Lastschrift");
  item.m_amount = -6500;
  item.m_currency = "EUR";
  item.m_date = CDate(3, 6, 2024);
  CDetailsDlg dialog(item);
  ASSERT_TRUE(dialog.Create());
  auto* card = qobject_cast<ui::CNewHtmlCtrl*>(dialog.GetDlgItem(kIdDetailsCard));
  ASSERT_NE(card, nullptr);
  const std::string& text = card->GetWindowText();
  // The two lines of the purpose are looked for separately, so the test does not depend on how the
  // card breaks lines. The amount of -6500 cents must appear as -65,00 EUR, in red and bold.
  for (const char* part : {"Umsatzdetails", "Abschlag Strom", "Kunde 4711", "<red><b>-65,00 EUR",
                           "Lastschrift", "Stadtwerke", "DE02120300000000202051"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
  }
  EXPECT_LE(card->height(), 400) << "a short card shrinks the dialog";
  // The OK button's label depends on the state of the transaction: this one is open and can be
  // booked, while the next test's booked one shows "Buchungskonto".
  EXPECT_EQ(ui::GetWindowCaption(dialog.GetDlgItem(ui::kIdOk)), "Manuell buchen");
  dialog.OnOK();
  EXPECT_EQ(dialog.Result(), ui::kIdOk);
}

TEST_F(BankingDialogsTest, TheBookingAccountsOfABookedTransactionAreEditedInTheCard) {
  struct Case {
    bool edit;
    int result;
  };
  // The result of the card tells whether the accounts were changed, not which button closed it.
  // OnCancel() closes it in both cases: after an edit the result is kIdOk, without one it is
  // kIdCancel.
  for (const Case& c : {Case{true, ui::kIdOk}, Case{false, ui::kIdCancel}}) {
    CBankingItem item;
    item.m_flags[kItemFlagBooked] = 1;
    item.m_bookingAccounts = "4900";
    CDetailsDlg dialog(item);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(ui::GetWindowCaption(dialog.GetDlgItem(ui::kIdOk)), "Buchungskonto");
    ui::ScriptedAnswers answers;
    // The answer must be registered before OnOK(), because the dialog for the accounts opens and
    // ends within that call. The new text is then expected in `item` itself, which the card refers
    // to.
    if (c.edit) {
      answers.AnswerDialog(kBookingAccountsTextTemplate, [](ui::CNewDialog& accounts) {
        ui::ScriptedAnswers::TypeText(accounts, kIdBookingAccountsText, "4900,4400");
        ui::ScriptedAnswers::ClickButton(accounts, ui::kIdOk);
        return ui::kIdOk;
      });
      dialog.OnOK();
      EXPECT_FALSE(dialog.IsEnded()) << "the card stays open";
    }
    dialog.OnCancel();
    Fail(answers);
    EXPECT_EQ(dialog.Result(), c.result) << c.edit;
    EXPECT_EQ(item.m_bookingAccounts, c.edit ? "4900,4400" : "4900");
  }
}

TEST_F(BankingDialogsTest, ARuleFromAManualBookingBooksTheNextMatchingTransaction) {
  const int32_t may = Transaction("Telekom", "Rechnung Mai", -3999, CDate(3, 5, 2024));
  // Stands in for the booking dialog: it fills in the values, and true means that the user
  // confirmed. `createRule` is what makes the rule dialog follow the booking.
  dialogs_.booking = [](data::BookingDialogValues& values) {
    values.bookingAccount = kOffice;
    values.createRule = 1;
    return true;
  };
  CBankingDlg page;
  ASSERT_TRUE(page.Create());
  page.List()->topLevelItem(0)->setSelected(true);

  ui::ScriptedAnswers answers;
  std::string criteriaShown;
  // The rule arrives filled from the booking: payer and account are taken over, and the amount of
  // -3999 gives the filter for expenses. The payer criterion is still off, so the link's text is
  // read before `m_payerOn` is set. Without a criterion OK would be refused.
  answers.AnswerDialog(kRuleDialog, [&](ui::CNewDialog& dialog) {
    auto& rule = dynamic_cast<CRegelEditDlg&>(dialog);
    EXPECT_EQ(rule.m_rule.m_payerText, "Telekom");
    EXPECT_EQ(rule.m_rule.m_bookingAccount1, kOffice);
    EXPECT_EQ(rule.m_rule.m_signFilter, kSignExpenses);
    criteriaShown = ui::GetWindowCaption(dialog.GetDlgItem(kIdRuleCriteriaLink));
    ui::ScriptedAnswers::TypeText(dialog, kIdRuleName, "Telefon");
    rule.m_rule.m_payerOn = 1;
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  page.OnCommand(kCmdBookManually);
  Fail(answers);
  EXPECT_NE(criteriaShown.find("Wählen Sie die Erkennungsmerkmale"), std::string::npos)
      << "no criterion is switched on yet";
  EXPECT_NE(Item(may).m_flags[kItemFlagBooked], 0);
  const std::vector<CRegel> rules = Rules();
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0].m_name, "Telefon");
  EXPECT_EQ(rules[0].m_edited, 1);

  // The amount differs from May's, -4199 against -3999, and so does the purpose. The rule matches
  // all the same, because the payer is the criterion switched on.
  const int32_t june = Transaction("Telekom", "Rechnung Juni", -4199, CDate(3, 6, 2024));
  page.ShowTab(0);
  // May's transaction has left the list since it is booked, so row 0 is June's. Showing the tab
  // again is needed for the page to pick up the transaction stored behind its back; the rule's
  // name in green marks it as recognised but not yet booked.
  ASSERT_EQ(page.List()->GetItemCount(), 1);
  EXPECT_EQ(page.List()->QueryItemText(0, 3), "<green>Telefon");
  page.OnCommand(kCmdBookRecognised);
  const std::vector<data::CBuchung> bookings = BookingsOf(june);
  ASSERT_EQ(bookings.size(), 1u);
  EXPECT_EQ(bookings[0].m_bookingAccount, kOffice);
  EXPECT_EQ(bookings[0].m_amount, -4199);
}

TEST_F(BankingDialogsTest, TheRuleListEditsAndDeletesRules) {
  ASSERT_TRUE(AddRentRule());

  CRegelnDlg list;
  ASSERT_TRUE(list.Create());
  ASSERT_EQ(list.List()->GetItemCount(), 1);
  EXPECT_EQ(list.List()->GetCellText(0, 0), "Miete");
  // The second column describes the booking by the account's name, which for 4900 contains
  // "Bürobedarf".
  EXPECT_NE(list.List()->GetCellText(0, 1).find("Bürobedarf"), std::string::npos);
  EXPECT_FALSE(list.GetDlgItem(kIdRuleEdit)->isEnabled()) << "nothing selected";
  list.List()->SetRowSelected(0, true);
  EXPECT_TRUE(list.GetDlgItem(kIdRuleEdit)->isEnabled());

  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kRuleDialog, [](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::TypeText(dialog, kIdRuleName, "Miete Büro");
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  list.OnEdit();
  Fail(answers);
  // The flag tells the caller that rules were changed. The new name is checked in the list and in
  // the book, since either could be updated without the other.
  EXPECT_EQ(list.m_bChanged, 1);
  EXPECT_EQ(list.List()->GetCellText(0, 0), "Miete Büro");
  ASSERT_EQ(Rules().size(), 1u);
  EXPECT_EQ(Rules()[0].m_name, "Miete Büro");

  // Deleting asks first, and this is the answer given. Without a confirming answer the rule would
  // stay.
  ui_.answer = ui::kIdOk;
  list.OnDelete();
  EXPECT_EQ(list.List()->GetItemCount(), 0);
  EXPECT_TRUE(Rules().empty());
}

// An edited rule the book refuses (another program holds it past the wait)
// keeps the rule dialog open with what was typed, says so once, and the
// next OK stores the rule.
TEST_F(BankingDialogsTest, ARuleEditRefusedByAnotherProgramKeepsTheDialogOpen) {
  // The rule is stored before the list is created, so that the list has a row 0 to select.
  ASSERT_TRUE(AddRentRule());
  CRegelnDlg list;
  ASSERT_TRUE(list.Create());
  list.List()->SetRowSelected(0, true);

  ui::ScriptedAnswers answers;
  bool stayedOpen = false;
  std::string kept;
  answers.AnswerDialog(kRuleDialog, [&](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::TypeText(dialog, kIdRuleName, "Miete Büro");
    {
      // The lock lasts to the end of this block. The first OK therefore meets a locked book, while
      // the second, after the block, finds it free and can store the rule.
      taldor::test::ForeignLock foreign(data::GetBookStore().GetFileName());
      EXPECT_TRUE(foreign.Locked());
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    }
    stayedOpen = !dialog.IsEnded();
    kept = ui::GetItemText(dialog, kIdRuleName);
    if (stayedOpen) ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  ui_.messages.clear();
  data::EndUserAction();  // the command is an action of its own
  list.OnEdit();
  Fail(answers);
  EXPECT_TRUE(stayedOpen) << "the dialog stayed open after the refusal";
  EXPECT_EQ(kept, "Miete Büro");
  // Both clicks on OK are behind us here, so a single message means that the refusal spoke once
  // and the successful second OK said nothing.
  ASSERT_EQ(ui_.MessageTexts().size(), 1u) << "told once";
  EXPECT_NE(ui_.MessageTexts()[0].find("Änderung nicht gespeichert"), std::string::npos);
  const std::vector<CRegel> rules = Rules();
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0].m_name, "Miete Büro");
  EXPECT_EQ(rules[0].m_payerText, "Vermieter");
  EXPECT_EQ(list.List()->GetCellText(0, 0), "Miete Büro");
  EXPECT_EQ(list.m_bChanged, 1);
}

// Regression guard: an edited rule whose accounts were admitted but whose
// own write the book refused (another program saved the rule meanwhile, or
// keeps its blocks past the wait) would close the rule dialog as saved, and
// lose what was typed, were the refusal taken for success. The dialog stays
// open with the entry, and the user is told.
TEST_F(BankingDialogsTest, ARuleWhoseOwnWriteIsRefusedKeepsTheDialogOpenWithTheEntry) {
  const struct {
    const char* what;
    // Another program's doing before OK, with the rule's record id; what it
    // keeps `held` lasts until the dialog was looked at. The rule's accounts
    // are admitted either way: as the stored rule names them, or through
    // their holds when the stored rule cannot be read.
    std::function<void(int32_t rule, std::optional<taldor::test::ForeignLock>& held)> meanwhile;
    const char* stored;  // the rule's name in the book afterwards
  } cases[] = {
      {"saved by another program meanwhile",
       [](int32_t rule, std::optional<taldor::test::ForeignLock>&) {
         // A second store object on the same file plays the other program. It saves the rule after
         // the list has read it, so the dialog's copy is out of date when OK is clicked. "Mieten"
         // must survive, as writing over it would lose the other program's change.
         data::CVarBase other;
         other.SetFileName(data::GetBookStore().GetFileName());
         CRegel theirs;
         EXPECT_TRUE(other.LoadRecord(theirs, rule));
         theirs.SetName("Mieten");
         EXPECT_TRUE(other.UpdateRecord(theirs));
       },
       "Mieten"},
      {"its blocks held by another program past the wait",
       [](int32_t rule, std::optional<taldor::test::ForeignLock>& held) {
         CRegel stored;
         EXPECT_TRUE(data::GetBookStore().LoadRecord(stored, rule));
         // Locks the rule's own bytes and leaves the rest of the book free: the start is the first
         // block times the block size, the length the block count times the block size. A rule of
         // 2 blocks from block 10 on would be locked from byte 10 * kBlockSize for 2 * kBlockSize
         // bytes.
         held.emplace(data::GetBookStore().GetFileName(),
                      static_cast<off_t>(stored.GetFirstBlock()) * data::kBlockSize,
                      static_cast<off_t>(stored.GetBlockCount()) * data::kBlockSize);
         EXPECT_TRUE(held->Locked());
       },
       "Miete"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Gives the case its own book. The rule left by the case before would otherwise upset at(0)
    // and the count of one below.
    SetUp();
    ASSERT_TRUE(AddRentRule());
    const int32_t rule = Rules().at(0).GetRecordId();
    CRegelnDlg list;
    ASSERT_TRUE(list.Create());
    list.List()->SetRowSelected(0, true);

    ui::ScriptedAnswers answers;
    bool stayedOpen = false;
    std::string kept;
    answers.AnswerDialog(kRuleDialog, [&](ui::CNewDialog& dialog) {
      ui::ScriptedAnswers::TypeText(dialog, kIdRuleName, "Miete Büro");
      {
        // `held` is declared here and not inside the case's function, so that the lock is still in
        // place when OK is clicked and the dialog is looked at. It is released at the end of the
        // block, before the dialog is cancelled.
        std::optional<taldor::test::ForeignLock> held;
        c.meanwhile(rule, held);
        ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
        stayedOpen = !dialog.IsEnded();
        kept = ui::GetItemText(dialog, kIdRuleName);
      }
      return ui::kIdCancel;
    });
    ui_.messages.clear();
    data::EndUserAction();  // the command is an action of its own
    list.OnEdit();
    Fail(answers);
    EXPECT_TRUE(stayedOpen) << "the dialog stayed open after the refusal";
    EXPECT_EQ(kept, "Miete Büro");
    EXPECT_FALSE(ui_.MessageTexts().empty()) << "the refusal is told";
    const std::vector<CRegel> rules = Rules();
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].m_name, c.stored) << "cancelled after the refusal";
    EXPECT_EQ(rules[0].m_bookingAccount1, kOffice);
    EXPECT_NE(list.List()->GetCellText(0, 0), "Miete Büro") << "the list shows no unsaved name";
  }
}

TEST_F(BankingDialogsTest, TheRuleDialogRefusesAnIncompleteRule) {
  // The cases follow the order of the checks: name, criterion, text of the criterion, account. A
  // missing account is a question and not a refusal, so the same message appears twice: answer 2
  // keeps the dialog open, answer 1 goes on without an account and closes it.
  struct Case {
    const char* name;
    bool payer;
    const char* payerText;
    int32_t account;
    int answer;  // to message 246
    bool closes;
    const char* message;
  } cases[] = {
      {"", true, "Telekom", kOffice, 1, false, "Bezeichnung für diese Regel fehlt"},
      {"Telefon", false, "", kOffice, 1, false, "Woran kann der Umsatz erkannt werden"},
      {"Telefon", true, "", kOffice, 1, false, "Text im Feld 'Auftraggeber' fehlt"},
      {"Telefon", true, "Telekom", 0, 2, false, "Kein Buchungskonto festgelegt"},
      {"Telefon", true, "Telekom", 0, 1, true, "Kein Buchungskonto festgelegt"},
      {"Telefon", true, "Telekom", kOffice, 1, true, ""},
  };
  for (const Case& c : cases) {
    ui_.messages.clear();
    ui_.answer = c.answer;
    CRegelEditDlg dialog;
    dialog.m_rule.SetName(c.name);
    dialog.m_rule.m_payerOn = c.payer ? 1 : 0;
    dialog.m_rule.SetPayerText(c.payerText);
    dialog.m_rule.m_bookingAccount1 = c.account;
    ASSERT_TRUE(dialog.Create());
    dialog.OnOK();
    EXPECT_EQ(dialog.IsEnded(), c.closes) << c.message;
    // The last message is compared. For the complete rule the expected text is empty, and find()
    // of an empty string gives 0, so that case passes this check with or without a message.
    const std::string shown = ui_.messages.empty() ? "" : ui_.messages.back().first;
    EXPECT_NE(shown.find(c.message), std::string::npos) << c.message << ": " << shown;
  }
}

// The rule dialog stored a rule with a VAT rate no VAT rate can be (one an
// earlier version stored, or one it took over from an account), and
// "Automatisch" then booked with it: OK names the rate and the account it
// books on, and stores nothing; every rate of 0 to 100 % still passes, and
// the second rate counts only where the rule books a second booking.
TEST_F(BankingDialogsTest, TheRuleDialogRefusesARateNoVatRateCanBe) {
  // Rates are in hundredths of a percent. The limits are met from both sides: 0 and 10000 pass,
  // -700 and 10001 are refused. The pair 1900/15000 appears twice: with the fee method the second
  // rate is refused and named with account 4400, while with kMethodAmount the same rate does not
  // count and the dialog closes.
  struct Case {
    int32_t method;
    int32_t rate1;
    int32_t rate2;
    const char* named;  // the rate and account the refusal names; none: closes
  } cases[] = {
      {kMethodAmount, 15000, 0, "150,00 % auf das Konto 4900"},
      {kMethodAmount, -700, 0, "-7,00 % auf das Konto 4900"},
      {kMethodAmount, 10001, 0, "100,01 % auf das Konto 4900"},
      {kMethodAmountAndFee, 1900, 15000, "150,00 % auf das Konto 4400"},
      {kMethodAmount, 1900, 15000, nullptr},
      {kMethodAmount, 0, 0, nullptr},
      {kMethodAmount, 10000, 0, nullptr},
      {kMethodAmountAndFee, 700, 1900, nullptr},
  };
  for (const Case& c : cases) {
    const std::string where = std::to_string(c.rate1) + "/" + std::to_string(c.rate2);
    ui_.messages.clear();
    CRegelEditDlg dialog;
    dialog.m_rule.SetName("Telefon");
    dialog.m_rule.m_payerOn = 1;
    dialog.m_rule.SetPayerText("Telekom");
    dialog.m_rule.m_bookingMethod = c.method;
    dialog.m_rule.m_bookingAccount1 = kOffice;
    dialog.m_rule.m_bookingAccount2 = kRevenue;
    dialog.m_rule.m_vatRate1 = c.rate1;
    dialog.m_rule.m_vatRate2 = c.rate2;
    ASSERT_TRUE(dialog.Create());
    dialog.OnOK();
    EXPECT_EQ(dialog.IsEnded(), c.named == nullptr) << where;
    // An accepted rule must close without a message, so the last text is needed just for the
    // refusals and for reporting a failure.
    const std::string shown = ui_.messages.empty() ? "" : ui_.messages.back().first;
    if (c.named) {
      EXPECT_NE(shown.find(std::string("Steuersatz ") + c.named), std::string::npos)
          << where << ": " << shown;
      EXPECT_NE(shown.find("zwischen 0,00 % und 100,00 %"), std::string::npos) << where;
    } else {
      EXPECT_TRUE(ui_.messages.empty()) << where << ": " << shown;
    }
  }
}

// A rule proposed after a manual booking took the rate of its account,
// stored at 150 % by an earlier version, and OK stored it to book with:
// the proposal is refused naming the rate, and no rule is stored.
TEST_F(BankingDialogsTest, ARuleFromABookingOnAnAccountWithARateNoVatRateCanBeIsNotStored) {
  data::CKonto office;
  // Looks for the account by reading on from record to record. The loop stops before the reading
  // has come to its end, so the store is released before the same object is changed and written
  // back.
  while (office.ReadNext()) {
    if (office.m_number == kOffice) break;
  }
  office.ReleaseStore();
  office.m_vatRate = 15000;
  ASSERT_TRUE(data::GetBookStore().UpdateRecord(office));
  // The cache still holds the account with its old rate; it has to be loaded again for the dialogs
  // to meet the 15000.
  data::GetAccountCache().Load();
  Transaction("Telekom", "Rechnung Mai", -3999, CDate(3, 5, 2024));
  dialogs_.booking = [](data::BookingDialogValues& values) {
    values.bookingAccount = kOffice;
    // The booking itself uses a valid 19 %. The 150 % in the refusal can therefore come from
    // nowhere but the account.
    values.vatRate = 1900;
    values.createRule = 1;
    return true;
  };
  CBankingDlg page;
  ASSERT_TRUE(page.Create());
  page.List()->topLevelItem(0)->setSelected(true);
  ui::ScriptedAnswers answers;
  // Starts as true so that the test also fails if the rule dialog does not appear at all.
  bool closed = true;
  answers.AnswerDialog(kRuleDialog, [&](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::TypeText(dialog, kIdRuleName, "Telefon");
    dynamic_cast<CRegelEditDlg&>(dialog).m_rule.m_payerOn = 1;
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    closed = dialog.IsEnded();
    return ui::kIdCancel;
  });
  page.OnCommand(kCmdBookManually);
  Fail(answers);
  EXPECT_FALSE(closed);
  EXPECT_TRUE(Rules().empty());
  bool named = false;
  for (const auto& message : ui_.messages) {
    named =
        named || message.first.find("Steuersatz 150,00 % auf das Konto 4900") != std::string::npos;
  }
  EXPECT_TRUE(named);
}

TEST_F(BankingDialogsTest, TheRuleDialogOffersAllBankAccountsThenEachByName) {
  CBankingKonto cash;
  cash.m_name = "Barkasse";
  ASSERT_TRUE(data::GetBookStore().InsertRecord(cash));
  ui::ScriptedAnswers answers;
  // One answer for each of the three clicks on the link below, used up in this order. The empty
  // entry dismisses the menu.
  answers.ChooseMenuEntry("Alle Bankkonten").ChooseMenuEntry("Barkasse").ChooseMenuEntry("");
  CRegelEditDlg dialog;
  dialog.m_rule.m_bankAccountOn = 1;
  dialog.m_rule.m_bankAccountId = giro_;
  ASSERT_TRUE(dialog.Create());
  // Reads the link anew at each call, because its text changes with each choice.
  auto summary = [&] { return ui::GetWindowCaption(dialog.GetDlgItem(kIdRuleBankLink)); };
  EXPECT_NE(summary().find("<link>Girokonto</link>"), std::string::npos) << summary();

  dialog.OnCommand(kIdRuleBankLink);
  ASSERT_EQ(answers.Shown().size(), 1u);
  // The entry for no restriction comes first, then the accounts by name: "Barkasse" stands before
  // "Girokonto" although it was stored later. A menu position is thus not the order of the
  // records.
  EXPECT_EQ(answers.Shown()[0].text, "Alle Bankkonten|Barkasse|Girokonto");
  EXPECT_EQ(answers.Shown()[0].defaultButton, 2);  // the restricting account
  // Choosing all accounts clears the id as well as the switch, so no old account is left behind in
  // the rule.
  EXPECT_EQ(dialog.m_rule.m_bankAccountOn, 0);
  EXPECT_EQ(dialog.m_rule.m_bankAccountId, 0);
  EXPECT_NE(summary().find("alle Bankkonten"), std::string::npos) << summary();

  dialog.OnCommand(kIdRuleBankLink);
  EXPECT_EQ(answers.Shown()[1].defaultButton, 0);  // no restriction: "Alle Bankkonten"
  EXPECT_EQ(dialog.m_rule.m_bankAccountOn, 1);
  EXPECT_EQ(dialog.m_rule.m_bankAccountId, cash.GetRecordId());
  EXPECT_NE(summary().find("<link>Barkasse</link>"), std::string::npos) << summary();

  dialog.OnCommand(kIdRuleBankLink);  // dismissed: the choice stays
  EXPECT_EQ(dialog.m_rule.m_bankAccountId, cash.GetRecordId());
  Fail(answers);
}

TEST_F(BankingDialogsTest, ForgettingIsSetInTheRuleListAndDropsUnusedRules) {
  // Fixes today at 15 June 2024, which makes the outcome independent of the day the test runs.
  // With three months to forget, "Alt", last used on 1 January, is too old, and "Neu", last used
  // on 1 June, is not.
  foundation::ScopedFixedClock clock(15, 6, 2024);
  // Neither rule matches the open transaction below.
  CRegel old;
  old.SetName("Alt");
  old.m_payerOn = 1;
  old.SetPayerText("Niemand");
  old.SetLastUsedDate(CDate(1, 1, 2024));
  ASSERT_TRUE(data::GetBookStore().InsertRecord(old));
  CRegel recent = old;
  recent.SetName("Neu");
  recent.SetLastUsedDate(CDate(1, 6, 2024));
  ASSERT_TRUE(data::GetBookStore().InsertRecord(recent));

  CRegelnDlg list;
  // 0 months stands for forgetting switched off, which the link shows as "deaktiviert".
  list.m_nForgetMonths = 0;
  ASSERT_TRUE(list.Create());
  EXPECT_NE(ui::GetWindowCaption(list.GetDlgItem(kIdRuleForgetLink)).find("deaktiviert"),
            std::string::npos);
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kForgetDialog, [](ui::CNewDialog& dialog) {
    // The field for the months can be used once forgetting is switched on, so the option has to be
    // clicked before the number is typed.
    EXPECT_FALSE(dialog.GetDlgItem(kIdForgetMonths)->isEnabled());
    ui::ScriptedAnswers::ClickButton(dialog, kIdForgetOn);
    EXPECT_TRUE(dialog.GetDlgItem(kIdForgetMonths)->isEnabled());
    ui::ScriptedAnswers::TypeText(dialog, kIdForgetMonths, "3");
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  list.OnForget();
  Fail(answers);
  EXPECT_EQ(list.m_nForgetMonths, 3);
  // The number is also kept as text in the program's settings, beyond the life of this list.
  EXPECT_EQ(foundation::CStammdaten().GetGlobal("ForgetMonth", ""), "3");
  EXPECT_NE(ui::GetWindowCaption(list.GetDlgItem(kIdRuleForgetLink)).find("nach 3 Monaten"),
            std::string::npos);

  foundation::CIdStringList names;
  RuleSymbols symbols;
  Transaction("Kunde", "Rechnung", 100, CDate(1, 6, 2024));
  // Runs the recognition as it is done for an account; after it the rule unused for too long must
  // be gone from the book. The transaction above gives the run something open to look at.
  RunRecognitionRules(giro_, names, symbols);
  const std::vector<CRegel> rules = Rules();
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0].m_name, "Neu");
}

TEST_F(BankingDialogsTest, ThreeMarkedTransactionsAreBookedCollectively) {
  std::vector<int32_t> ids;
  for (int i = 0; i < 3; ++i) {
    // The amounts are 1000, 2000 and 3000 cents, which add up to the 60,00 the dialog must show.
    // Payer and purpose carry the number, so a text booked on the wrong transaction would be
    // noticed.
    ids.push_back(Transaction("Kunde " + std::to_string(i), "Rechnung " + std::to_string(i),
                              1000 * (i + 1), CDate(i + 1, 6, 2024)));
  }
  // Is not marked and must still be open at the end, as proof that the command keeps to the
  // selection.
  const int32_t left = Transaction("Andere", "Bleibt", 500, CDate(9, 6, 2024));
  CBankingDlg page;
  ASSERT_TRUE(page.Create());
  for (int32_t id : ids) page.List()->topLevelItem(RowOf(*page.List(), id))->setSelected(true);

  ui::ScriptedAnswers answers;
  std::string count, sum;
  bool feesHidden = false;
  answers.AnswerDialog(kCollectiveBookingDialog, [&](ui::CNewDialog& dialog) {
    count = ui::GetWindowCaption(dialog.GetDlgItem(kIdCollectiveCount));
    sum = ui::GetWindowCaption(dialog.GetDlgItem(kIdCollectiveSum));
    // None of the marked transactions has a fee, so the account for fees is not offered.
    feesHidden = dialog.GetDlgItem(kIdCollectiveFeeAccount)->isHidden();
    auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(kIdCollectiveAccount));
    if (combo) combo->setEditText("4400");
    // Ticking this box puts the purpose below the payer in the booking's text, which is checked
    // below. The choice is also stored as an option, so that the next collective booking can start
    // with it.
    ui::ScriptedAnswers::ClickButton(dialog, kIdCollectivePurpose);
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  page.OnCommand(kCmdBookManually);
  Fail(answers);
  EXPECT_EQ(count, "3 Umsätze");
  EXPECT_NE(sum.find("60,00"), std::string::npos) << sum;
  EXPECT_TRUE(feesHidden);
  for (size_t i = 0; i < ids.size(); ++i) {
    const std::vector<data::CBuchung> bookings = BookingsOf(ids[i]);
    ASSERT_EQ(bookings.size(), 1u) << i;
    EXPECT_EQ(bookings[0].m_bookingAccount, kRevenue);
    EXPECT_EQ(bookings[0].m_financeAccount, kBank);
    EXPECT_EQ(bookings[0].m_text,
              "Kunde " + std::to_string(i) + "\r\nRechnung " + std::to_string(i));
    EXPECT_NE(Item(ids[i]).m_flags[kItemFlagBooked], 0);
  }
  ASSERT_EQ(page.List()->GetItemCount(), 1);
  EXPECT_EQ(page.List()->GetItemData(0), static_cast<uint32_t>(left));
  EXPECT_EQ(data::GetOptionCache().GetInt(data::kOptTakePurpose, 0), 1) << "choice is kept";
}

// A collective booking the book refused (another program held it) closed
// the dialog, and what was typed was lost. The dialog now stays open with
// it, and OK once the other program is done books each transaction once.
TEST_F(BankingDialogsTest, ACollectiveBookingRefusedByAnotherProgramKeepsTheDialogOpen) {
  const std::vector<int32_t> ids = {Transaction("Kunde A", "Rechnung 1", 1000, CDate(1, 6, 2024)),
                                    Transaction("Kunde B", "Rechnung 2", 2000, CDate(2, 6, 2024))};
  CBankingDlg page;
  ASSERT_TRUE(page.Create());
  for (int32_t id : ids) page.List()->topLevelItem(RowOf(*page.List(), id))->setSelected(true);

  ui::ScriptedAnswers answers;
  bool stayedOpen = false;
  std::string kept;
  // The first OK runs under the lock and the second after it. `kept` is read in between, while the
  // dialog still shows what the refusal left. The combo may show more than the number, so "4400"
  // is looked for within the text.
  answers.AnswerDialog(kCollectiveBookingDialog, [&](ui::CNewDialog& dialog) {
    auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(kIdCollectiveAccount));
    if (combo) combo->setEditText("4400");
    {
      taldor::test::ForeignLock foreign(data::GetBookStore().GetFileName(), 256);
      EXPECT_TRUE(foreign.Locked());
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    }
    stayedOpen = !dialog.IsEnded();
    if (combo) kept = combo->currentText().toStdString();
    if (stayedOpen) ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  ui_.messages.clear();
  page.OnCommand(kCmdBookManually);
  Fail(answers);
  EXPECT_TRUE(stayedOpen) << "the dialog stayed open after the refusal";
  EXPECT_NE(kept.find("4400"), std::string::npos) << kept;
  // Told as the first read met it: the lock's settings, read as the book
  // holds them before anything is booked.
  ASSERT_EQ(ui_.MessageTexts().size(), 1u) << "told once";
  EXPECT_NE(ui_.MessageTexts()[0].find("gerade von einem anderen Programm gesperrt"),
            std::string::npos);
  // Exactly one booking each: the refused OK must not have left a booking behind, which the second
  // would then have doubled.
  for (int32_t id : ids) {
    ASSERT_EQ(BookingsOf(id).size(), 1u) << id;
    EXPECT_EQ(BookingsOf(id)[0].m_bookingAccount, kRevenue);
    EXPECT_NE(Item(id).m_flags[kItemFlagBooked], 0);
  }
  EXPECT_EQ(page.List()->GetItemCount(), 0);
}

// Regression: when one of the marked transactions could not be booked the
// dialog stayed open, and OK again named those booked at the first OK as
// booked by another program ("Umsätze bereits gebucht"). Now OK again
// tries only the one left open.
TEST_F(BankingDialogsTest, OkAgainAfterAFailedCollectiveBookingTriesOnlyWhatIsLeftOpen) {
  const int32_t booked = Transaction("Kunde A", "Rechnung 1", 1000, CDate(1, 6, 2024));
  const int32_t second = Transaction("Kunde B", "Rechnung 2", 2000, CDate(2, 6, 2024));
  // The second cannot take its booking account: its record is full.
  CBankingItem full = Item(second);
  // Fills the record up to its limit. With the takeover text empty, the item is written to an
  // archive to measure the size of the rest, and the text then gets what is left of kMaxImageSize
  // less 2. If the rest took 300 bytes, that would be kMaxImageSize - 302 characters. The record
  // can still be stored as it is, but has no room for the account a booking adds to it.
  full.m_takeoverText.clear();
  data::CRecordArchive ar(data::CRecordArchive::kStore);
  full.Serialize(ar);
  full.m_takeoverText.assign(data::kMaxImageSize - 2 - ar.GetPosition(), 'x');
  ASSERT_TRUE(data::GetBookStore().UpdateRecord(full));
  CBankingDlg page;
  ASSERT_TRUE(page.Create());
  for (int32_t id : {booked, second})
    page.List()->topLevelItem(RowOf(*page.List(), id))->setSelected(true);

  ui::ScriptedAnswers answers;
  // The number of messages after each OK. {1, 2} proves two things at once: the dialog was still
  // open for the second click, and each click added one message.
  std::vector<size_t> toldAfter;
  answers.AnswerDialog(kCollectiveBookingDialog, [&](ui::CNewDialog& dialog) {
    auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(kIdCollectiveAccount));
    if (combo) combo->setEditText("4400");
    // Clicks at most twice and stops if the dialog has closed, so a dialog that ends too early
    // gives a shorter list instead of a click on an ended dialog.
    for (int ok = 0; ok < 2 && !dialog.IsEnded(); ++ok) {
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      toldAfter.push_back(ui_.MessageTexts().size());
    }
    return ui::kIdCancel;
  });
  ui_.messages.clear();
  page.OnCommand(kCmdBookManually);
  Fail(answers);
  ASSERT_EQ(toldAfter, (std::vector<size_t>{1, 2})) << "the dialog stayed open; one message each";
  for (const std::string& text : ui_.MessageTexts()) {
    // Both messages must be about the transaction that failed. If the second OK tried the first
    // transaction again, it would find it booked and say so.
    EXPECT_NE(text.find("Umsatz nicht gebucht"), std::string::npos) << text;
    EXPECT_EQ(text.find("bereits gebucht"), std::string::npos) << text;
  }
  EXPECT_EQ(BookingsOf(booked).size(), 1u);
  EXPECT_NE(Item(booked).m_flags[kItemFlagBooked], 0);
  EXPECT_TRUE(BookingsOf(second).empty());
  ASSERT_EQ(page.List()->GetItemCount(), 1);
  EXPECT_EQ(page.List()->GetItemData(0), static_cast<uint32_t>(second));
}

// A new rule the book refused (another program held it past the wait)
// closed the rule dialog, and its name, criterion and booking account were
// lost. The dialog now stays open with them, and OK once the other program
// is done stores the rule once.
TEST_F(BankingDialogsTest, ARuleRefusedByAnotherProgramKeepsTheDialogOpen) {
  Transaction("Telekom", "Rechnung Mai", -3999, CDate(3, 5, 2024));
  CBankingDlg page;
  ASSERT_TRUE(page.Create());
  page.List()->topLevelItem(0)->setSelected(true);

  ui::ScriptedAnswers answers;
  bool stayedOpen = false;
  std::vector<std::string> typed;
  std::vector<std::string> kept;
  // The three texts that show a rule in its dialog: name, criterion and booking. Taken before and
  // after the refusal, they can be compared as a whole.
  const auto shown = [](ui::CNewDialog& dialog) {
    return std::vector<std::string>{ui::GetItemText(dialog, kIdRuleName),
                                    ui::GetWindowCaption(dialog.GetDlgItem(kIdRuleCriteriaLink)),
                                    ui::GetWindowCaption(dialog.GetDlgItem(kIdRuleBookingLink))};
  };
  answers.AnswerDialog(kRuleDialog, [&](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::TypeText(dialog, kIdRuleName, "Telefon");
    // These two commands open further dialogs from within this answer. Their answers are
    // registered below, but before the page's command starts the rule dialog, and they are found
    // by template id, not by order.
    dialog.OnCommand(kIdRuleCriteriaLink);
    dialog.OnCommand(kIdRuleBookingButton);
    // Taken before the lock, so that `kept` is compared with what the user had really entered and
    // not with what the refusal left.
    typed = shown(dialog);
    {
      taldor::test::ForeignLock foreign(data::GetBookStore().GetFileName());
      EXPECT_TRUE(foreign.Locked());
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    }
    stayedOpen = !dialog.IsEnded();
    kept = shown(dialog);
    if (stayedOpen) ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  answers.AnswerDialog(kRuleCriteriaDialog, [](ui::CNewDialog& criteria) {
    ui::ScriptedAnswers::ClickButton(criteria, 1052);  // "Auftraggeber"
    ui::ScriptedAnswers::ClickButton(criteria, ui::kIdOk);
    return ui::kIdCancel;
  });
  answers.AnswerDialog(kRuleBookingDialog, [](ui::CNewDialog& booking) {
    auto* combo = qobject_cast<QComboBox*>(booking.GetDlgItem(kIdRuleAccount1));
    if (combo) combo->setEditText(QString::number(kOffice));
    ui::ScriptedAnswers::ClickButton(booking, ui::kIdOk);
    return ui::kIdCancel;
  });
  ui_.messages.clear();
  data::EndUserAction();  // the command is an action of its own
  page.OnCommand(kCmdNewRuleFromTransaction);
  Fail(answers);
  EXPECT_TRUE(stayedOpen) << "the dialog stayed open after the refusal";
  ASSERT_EQ(typed.size(), 3u);
  EXPECT_EQ(typed[0], "Telefon");
  // The criterion was just ticked and no payer typed: "Telekom" comes from the marked transaction.
  EXPECT_NE(typed[1].find("Telekom"), std::string::npos) << typed[1];
  EXPECT_NE(typed[2].find("Bürobedarf"), std::string::npos) << typed[2];
  EXPECT_EQ(kept, typed) << "name, criterion and booking account are kept";
  ASSERT_EQ(ui_.MessageTexts().size(), 1u) << "told once";
  EXPECT_NE(ui_.MessageTexts()[0].find("Änderung nicht gespeichert"), std::string::npos);
  const std::vector<CRegel> rules = Rules();
  // The second OK must store the rule once, with nothing left over from the refused first attempt.
  ASSERT_EQ(rules.size(), 1u) << "stored once";
  EXPECT_EQ(rules[0].m_name, "Telefon");
  EXPECT_EQ(rules[0].m_payerOn, 1);
  EXPECT_EQ(rules[0].m_payerText, "Telekom");
  EXPECT_EQ(rules[0].m_bookingAccount1, kOffice);
  EXPECT_EQ(rules[0].m_edited, 1);
}

}  // namespace
}  // namespace banking
