// What the banking dialogs show, built without windows: the details card of
// a transaction, the summaries and checks of the rule dialog, the forget
// label, and the totals of marked transactions for collective booking.
#include <gtest/gtest.h>

#include <string>

#include "banking/banking_item.h"
#include "banking/collective_summary.h"
#include "banking/rule.h"
#include "banking/rule_dialog_texts.h"
#include "banking/transaction_details.h"
#include "data/record_store.h"
#include "foundation/markup_escape.h"
#include "tests/data/store_test_support.h"

namespace banking {
namespace {

using foundation::CDate;

// Feeds hand-filled transactions and rules to the functions that build the dialog texts and
// compares the results, so no window is needed. Most checks look for a fragment of the marked-up
// text, which leaves the rest of the layout free to change; the short summaries are compared
// whole. The collective-booking test is the exception: it inserts its transactions into the book
// store and passes their record ids, because the summary works from ids. Amounts are whole
// hundredths throughout, so 2500 stands for 25,00.
bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(TransactionDetails, CardPerKindOfTransaction) {
  // The fee is left unset here, yet the card must still show a fee line with 0,00 EUR. The plain
  // transaction at the end of the test must show no fee line at all.
  CBankingItem paypal;
  paypal.m_sourceKind = 1;
  paypal.m_amount = 2500;
  paypal.m_currency = "EUR";
  paypal.SetCounterpartyName("Käufer");
  paypal.SetCounterpartyAccount("kaeufer@example.org");
  const std::string paypalCard = RenderTransactionDetails(paypal);
  EXPECT_TRUE(Has(paypalCard, "Gebühren:<tab165>0,00 EUR")) << paypalCard;
  EXPECT_TRUE(Has(paypalCard, "E-Mail:<tab165>kaeufer@example.org")) << paypalCard;

  // The amount is the sum of its parts: 10000 returned plus 500 charge gives -10500. The card
  // shows both the split, as 100,00 + 5,00 EUR, and the total in red.
  CBankingItem returnDebit;
  returnDebit.m_amount = -10500;
  returnDebit.m_originalAmount = 10000;
  returnDebit.m_compensationAmount = 500;
  returnDebit.m_currency = "EUR";
  returnDebit.m_flags[kItemFlagSepa] = 1;
  returnDebit.m_sepaPurpose = "Rücklastschrift";
  returnDebit.m_mandateReference = "M-1";
  returnDebit.SetCounterpartyBank("COBADEFFXXX");
  const std::string sepaCard = RenderTransactionDetails(returnDebit);
  EXPECT_TRUE(Has(sepaCard, "<tab165>100,00 + 5,00 EUR Gebühr<br>")) << sepaCard;
  EXPECT_TRUE(Has(sepaCard, "Kunden-ID:<tab165>M-1")) << sepaCard;
  EXPECT_TRUE(Has(sepaCard, "Bank:<tab165>COBADEFFXXX")) << sepaCard;
  EXPECT_TRUE(Has(sepaCard, "<red><b>-105,00 EUR</b></red>")) << sepaCard;

  // With neither account nor bank set, the name line must run straight into the newline tags, so
  // empty fields leave no empty lines behind.
  CBankingItem plain;
  plain.SetCounterpartyName("Bäcker");
  plain.m_flags[kItemFlagBooked] = 1;
  plain.m_bookingAccounts = "4900";
  const std::string plainCard = RenderTransactionDetails(plain);
  EXPECT_TRUE(Has(plainCard, "Name:<tab165>Bäcker<br><newline1><newline15>")) << plainCard;
  EXPECT_FALSE(Has(plainCard, "Konto<tab")) << plainCard;
  EXPECT_FALSE(Has(plainCard, "Gebühren")) << plainCard;
  EXPECT_TRUE(Has(plainCard, "Konten:<tab165><green>4900")) << plainCard;
}

// A transaction without SEPA data names its bank by a bank code or by a
// BIC; only a bank code stands under "Bankleitzahl".
TEST(TransactionDetails, OnlyABankCodeStandsUnderBankleitzahl) {
  struct Case {
    const char* bank;
    const char* line;
  } cases[] = {
      {"37040044", "Bankleitzahl:<tab165>37040044"},
      {"COBADEFFXXX", "Bank:<tab165>COBADEFFXXX"},
  };
  // The SEPA flag stays unset in both cases, so the label can depend only on the form of the bank
  // text: eight digits in one case, letters in the other.
  for (const Case& c : cases) {
    CBankingItem item;
    item.SetCounterpartyAccount("12345");
    item.SetCounterpartyBank(c.bank);
    const std::string card = RenderTransactionDetails(item);
    EXPECT_TRUE(Has(card, c.line)) << card;
  }
}

TEST(TransactionDetails, TextsFromTheBankNeverActAsMarkup) {
  // Fault guarded: a payer's name or purpose went into the card as it came,
  // so "<br>" and "<red>" in it drew fake lines on the card.
  CBankingItem item;
  item.SetCounterpartyName("<red>Finanzamt</red>");
  item.SetPurpose("Erstattung<br><tab50>Betrag:<tab165><b>9.999,00 EUR");
  item.SetBookingText("<newline15>Gutschrift");
  item.SetCounterpartyAccount("<bmp168>DE02");
  item.SetCounterpartyBank("www.bank-login.example");
  const std::string card = RenderTransactionDetails(item);
  // Each text must appear in its escaped form, which also proves that it was not simply left out
  // of the card.
  for (const std::string& raw : {item.m_counterpartyName, item.m_purpose, item.m_bookingText,
                                 item.m_counterpartyAccount, item.m_counterpartyBank}) {
    EXPECT_TRUE(Has(card, foundation::EscapeMarkup(raw))) << card;
    // Only texts with a "<" can be checked for absence. A text that escaping leaves as it is would
    // rightly be found on the card.
    if (raw.find('<') != std::string::npos) EXPECT_FALSE(Has(card, raw)) << raw;
  }
  EXPECT_FALSE(Has(card, ">www.")) << "no link of the bank's text";
}

TEST(RuleDialogTexts, ChecksOfTheOkButton) {
  // The first row also lacks a payer text, so it shows that the name is checked before the
  // criteria. An exclusion alone, or a purpose switched on with an empty pattern, is no criterion,
  // but a bank account alone is one. Method 1 without a second account leads to a question, while
  // method 0 is content with one account.
  struct Case {
    const char* name;
    int32_t payerOn, purposeOn, exclusionOn, bankOn;
    const char* purpose;
    int32_t method, account1, account2;
    RuleCheck expected;
  } cases[] = {
      {"", 1, 0, 0, 0, "", 0, 4900, 0, RuleCheck::kNoName},
      {"R", 0, 0, 1, 0, "", 0, 4900, 0, RuleCheck::kNoCriterion},
      {"R", 0, 1, 0, 0, "", 0, 4900, 0, RuleCheck::kNoCriterion},
      {"R", 1, 0, 0, 0, "", 0, 4900, 0, RuleCheck::kNoPayerText},
      {"R", 0, 0, 0, 1, "", 1, 4900, 0, RuleCheck::kAskNoAccount},
      {"R", 0, 0, 0, 1, "", 0, 4900, 0, RuleCheck::kAccepted},
      {"R", 0, 1, 0, 0, "miete", 2, 4900, 4210, RuleCheck::kAccepted},
  };
  for (const Case& c : cases) {
    // The payer text is not set for any row; the fourth row relies on this to get kNoPayerText.
    CRegel rule;
    rule.SetName(c.name);
    rule.m_payerOn = c.payerOn;
    rule.m_purposeOn = c.purposeOn;
    rule.m_exclusionOn = c.exclusionOn;
    rule.m_bankAccountOn = c.bankOn;
    rule.SetPurposePattern(c.purpose);
    rule.m_bookingMethod = c.method;
    rule.m_bookingAccount1 = c.account1;
    rule.m_bookingAccount2 = c.account2;
    EXPECT_EQ(CheckRuleForOk(rule), c.expected) << c.name << c.payerOn << c.purposeOn << c.method;
  }
}

TEST(RuleDialogTexts, Summaries) {
  // One rule is built up step by step, so each expectation depends on the assignments above it,
  // and moving a block changes the results.
  CRegel rule;
  EXPECT_EQ(BuildRuleBankSummary(rule, ""),
            "<h1>Diese Regel gilt für <link>alle Bankkonten</link>");
  rule.m_bankAccountOn = 1;
  EXPECT_EQ(BuildRuleBankSummary(rule, ""),
            "<h1>Regel gilt nur für <link>Unbekanntes Bankkonto</link>");
  // The bank account is already switched on here, but the criteria summary still asks for
  // criteria. The OK check above differs, as it accepts a bank account alone.
  EXPECT_TRUE(Has(BuildRuleCriteriaSummary(rule), "<red>Wählen Sie die Erkennungsmerkmale"));
  rule.m_amountOn = 1;
  rule.m_amount = 5000;
  rule.m_currency = "USD";
  rule.m_exclusionOn = 1;
  rule.SetExclusionPattern("Gutschrift");
  EXPECT_EQ(BuildRuleCriteriaSummary(rule),
            "<h1>* Betrag ist gleich <link>50,00 USD</link><br>* Enthält <u>NICHT</u>: "
            "<link>Gutschrift</link>");
  // No booking account or text has been set on the rule, so the summary asks for them.
  EXPECT_TRUE(Has(BuildRuleBookingSummary(rule), "Wählen Sie Konto und Buchungstext"));
  EXPECT_EQ(BuildForgetLabel(0), "'Vergessen' deaktiviert");
  EXPECT_EQ(BuildForgetLabel(6), "'Vergessen' nach 6 Monaten");
  // One month is no plural.
  EXPECT_EQ(BuildForgetLabel(1), "'Vergessen' nach 1 Monat");
  // A rule with forgetting switched off (0) is offered 13 months; a value already set, such as 1,
  // is offered unchanged.
  EXPECT_EQ(ProposedForgetMonths(0), 13);
  EXPECT_EQ(ProposedForgetMonths(1), 1);
}

class CollectiveSummaryTest : public data::test::BookStoreTest {};

TEST_F(CollectiveSummaryTest, CountsOnlyOpenTransactionsOfTheAccount) {
  // The lambda returns a value, so it has to use EXPECT_TRUE: the ASSERT macros work only in
  // functions returning void. The id is read after the insert, since a fresh record still has id
  // 0.
  auto store = [](int32_t account, int32_t amount, int32_t fee, const CDate& date, bool booked,
                  int32_t original = 0, int32_t compensation = 0) {
    CBankingItem item;
    item.m_bankAccountId = account;
    item.m_amount = amount;
    item.m_fee = fee;
    item.m_date = date;
    item.m_flags[kItemFlagBooked] = booked ? 1 : 0;
    item.m_originalAmount = original;
    item.m_compensationAmount = compensation;
    item.m_flags[kItemFlagSepa] = compensation != 0 ? 1 : 0;  // stores the SEPA amounts
    EXPECT_TRUE(data::GetBookStore().InsertRecord(item));
    return item.GetRecordId();
  };
  // Only the first two transactions qualify. The third is already booked and the fourth belongs to
  // account 2; both carry 999 and an early date, so counting either by mistake would change the
  // totals and the period.
  const std::vector<int32_t> ids = {
      store(1, 10000, -300, CDate(5, 6, 2024), false),
      store(1, -10500, 0, CDate(2, 6, 2024), false, 10000, 300),
      store(1, 999, 0, CDate(1, 1, 2024), true),
      store(2, 999, 0, CDate(1, 1, 2024), false),
  };
  const CollectiveSummary summary = SummariseMarkedTransactions(1, ids);
  // This counts every id handed in, including the two that are left out of the sums and the
  // period.
  EXPECT_EQ(summary.marked, 4);
  EXPECT_EQ(summary.from, CDate(2, 6, 2024));
  EXPECT_EQ(summary.to, CDate(5, 6, 2024));
  // 10000 from the first transaction and -10000 from the return debit cancel out. Had its full
  // -10500 been used, the total would be -500.
  EXPECT_EQ(summary.amountTotal, 0) << "the return debit counts with its original amount";
  // The fee of -300 and the return debit's compensation of 300, counted as a cost, add up to -600.
  EXPECT_EQ(summary.feeTotal, -600);
  EXPECT_TRUE(summary.hasFees);
  EXPECT_EQ(summary.incomes, 1);
  EXPECT_EQ(summary.expenses, 1);
}

}  // namespace
}  // namespace banking
