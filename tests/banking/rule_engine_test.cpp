// Recognition of transactions: the pattern test, every criterion of a rule
// and the recognition run over a book with its rule order and forgetting.
#include "banking/rule_engine.h"

#include <gtest/gtest.h>

#include <fstream>

#include "banking/banking_item.h"
#include "banking/rule.h"
#include "data/account.h"
#include "data/account_cache.h"
#include "data/record_store.h"
#include "foundation/clock.h"
#include "foundation/ini_settings.h"
#include "tests/data/store_test_support.h"

namespace banking {
namespace {

using foundation::CDate;

// Tests recognition in three layers: the pattern functions on plain strings, MatchesTransaction of
// a single rule on a transaction in memory, and RunRecognitionRules over records stored in a book.
// A criterion with an On field counts when that field is set, and the criteria switched on must
// hold together. The run refills names_ and symbols_, writes rule ids into open transactions and,
// given a forget period, deletes rules long unused. Its effects are checked by loading the records
// from the book again. The account cache outlives a test, so the fixture empties it before and
// after each one.
TEST(RulePattern, TermsAlternativesBlanksAndDigits) {
  // "&" separates terms that must each be found, and "|" separates alternatives within a term, so
  // "miete|pacht&2024" reads as (miete or pacht) and 2024. An empty alternative matches nothing:
  // "miete&" fails on its empty second term, while "|miete" still matches through its second
  // alternative. Blanks around a part are trimmed and those inside it count. Case is ignored for
  // umlauts too, but "ß" does not equal "SS".
  struct Case {
    const char* text;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"Rechnung TELEFON Mai", "telefon", true},
      {"Rechnung TELEFON Mai", " telefon ", true},
      {"Rechnung TELEFON Mai", "tele fon", false},
      {"Pacht 2024", "miete|pacht&2024", true},
      {"Pacht 2023", "miete|pacht&2024", false},
      {"Miete 2024", "miete|pacht & 2024", true},
      {"miete", "miete&", false},
      {"miete", "|miete", true},
      {"miete", "", false},
      {"miete", "   ", false},
      {"miete", "&miete", false},
      {"Re-Nr. 4711", "re-nr. ####", true},
      {"Re-Nr. 47a1", "re-nr. ####", false},
      {"Nr. 123", "###", true},
      {"Nr. 12", "###", false},
      {"x#y", "#", true},
      {"xy", "#", false},
      {"Nr. 4711", "nr. 47#1&4711", true},
      {"ÄPFEL und Birnen", "äpfel", true},
      {"Straße", "STRASSE", false},
      {"MÜLLER GmbH", "müller gmbh", true},
      {"abc", "b|x&c|y&a", true},
      {"abc", "b|x&d|y&a", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchRulePattern(c.text, c.pattern), c.matches)
        << "'" << c.text << "' / '" << c.pattern << "'";
  }
}

TEST(RulePattern, DigitWildcardNeedsTheWholePatternInsideTheText) {
  // Each "#" needs a digit of its own, so "a1b" fails "#b#" because the text ends before the
  // second one. A "#" in the text also satisfies a "#" in the pattern. An empty pattern matches
  // nothing.
  struct Case {
    const char* text;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"nr 12", "nr ##", true}, {"nr 1", "nr ##", false}, {"a1b2", "#b#", true},
      {"a1b", "#b#", false},    {"", "#", false},         {"7", "#", true},
      {"##", "##", true},       {"x", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchDigitPattern(c.text, c.pattern), c.matches)
        << "'" << c.text << "' / '" << c.pattern << "'";
  }
}

// Name and purpose hold a CR LF so that the criteria tests can show that line breaks are removed
// before searching. Bank account 7 is the one the restriction test compares with.
CBankingItem Item(int32_t amount, const std::string& currency = "EUR") {
  CBankingItem item;
  item.m_bankAccountId = 7;
  item.m_amount = amount;
  item.m_currency = currency;
  item.SetCounterpartyName("Stadtwerke\r\nNord");
  item.SetCounterpartyAccount("DE02120300000000202051");
  item.SetCounterpartyBank("BYLADEM1001");
  item.SetPurpose("Abschlag Strom\r\nKD-NR 4711");
  return item;
}

TEST(RuleCriteria, SignFilterAndAmountWithCurrency) {
  // A transaction of 0 passes both the income and the expense filter. Amounts are compared by
  // magnitude, so 5000 matches -5000 and the sign is left to the filter. Currencies match
  // regardless of case, and "€" and "Euro" count as EUR. The magnitude of INT32_MIN does not fit
  // into 32 bits, so the comparison has to cope with that value.
  struct Case {
    int32_t signFilter;
    int32_t amountOn;
    int32_t ruleAmount;
    const char* ruleCurrency;
    int32_t itemAmount;
    const char* itemCurrency;
    bool matches;
  } cases[] = {
      {kSignBoth, 0, 0, "EUR", 5000, "EUR", true},
      {kSignBoth, 0, 0, "EUR", -5000, "EUR", true},
      {kSignIncomes, 0, 0, "EUR", -1, "EUR", false},
      {kSignIncomes, 0, 0, "EUR", 0, "EUR", true},
      {kSignIncomes, 0, 0, "EUR", 1, "EUR", true},
      {kSignExpenses, 0, 0, "EUR", 1, "EUR", false},
      {kSignExpenses, 0, 0, "EUR", 0, "EUR", true},
      {kSignExpenses, 0, 0, "EUR", -1, "EUR", true},
      {kSignBoth, 1, 5000, "EUR", 5000, "eur", true},
      {kSignBoth, 1, 5000, "EUR", -5000, "eur", true},
      {kSignBoth, 1, -5000, "EUR", 5000, "EUR", true},
      {kSignBoth, 1, 5000, "EUR", 5000, "USD", false},
      // A rule made under a book whose currency reads "€" or "Euro".
      {kSignBoth, 1, 5000, "€", 5000, "EUR", true},
      {kSignBoth, 1, 5000, "Euro", 5000, "EUR", true},
      {kSignBoth, 1, 5000, "€", 5000, "USD", false},
      {kSignBoth, 1, 5000, "EUR", 5000, "", false},
      {kSignBoth, 1, 5000, "EUR", 5001, "EUR", false},
      {kSignExpenses, 1, 5000, "EUR", 5000, "EUR", false},
      {kSignBoth, 1, INT32_MIN, "EUR", INT32_MIN, "EUR", true},
  };
  for (const Case& c : cases) {
    CRegel rule;
    rule.m_signFilter = c.signFilter;
    rule.m_amountOn = c.amountOn;
    rule.m_amount = c.ruleAmount;
    rule.m_currency = c.ruleCurrency;
    EXPECT_EQ(rule.MatchesTransaction(Item(c.itemAmount, c.itemCurrency)), c.matches)
        << "filter " << c.signFilter << " amount " << c.ruleAmount << " " << c.ruleCurrency
        << " item " << c.itemAmount << " " << c.itemCurrency;
  }
}

TEST(RuleCriteria, BankAccountRestriction) {
  CRegel rule;
  // The rule names account 8 from the start, but the id has no effect until m_bankAccountOn is
  // set.
  rule.m_bankAccountId = 8;
  EXPECT_TRUE(rule.MatchesTransaction(Item(100))) << "restriction off";
  rule.m_bankAccountOn = 1;
  EXPECT_FALSE(rule.MatchesTransaction(Item(100))) << "other account";
  rule.m_bankAccountId = 7;
  EXPECT_TRUE(rule.MatchesTransaction(Item(100))) << "same account";
}

TEST(RuleCriteria, PayerSearchesNameAccountAndBankJoined) {
  // The text searched is "StadtwerkeNord", the account number and the bank code in one piece, with
  // case ignored. That is why "0202051byla" is found across the border between account and bank.
  // An empty payer text matches, unlike an empty purpose pattern.
  struct Case {
    const char* payer;
    bool matches;
  } cases[] = {
      {"stadtwerke", true},    {"STADTWERKENORD", true},  // the CR LF inside the name is removed
      {"nordde02", true},     // name and account joined without separator
      {"0202051byla", true},  // account and bank joined
      {"bylademx", false},     {"", true},
      {" stadtwerke", false},   // no trimming
      {"stadtwerke|x", false},  // no pattern syntax
  };
  for (const Case& c : cases) {
    CRegel rule;
    rule.m_payerOn = 1;
    rule.SetPayerText(c.payer);
    EXPECT_EQ(rule.MatchesTransaction(Item(-100)), c.matches) << "'" << c.payer << "'";
  }
}

TEST(RuleCriteria, PurposeAndExclusionPatterns) {
  // An empty pattern matches nothing, which works in opposite ways here: an empty purpose pattern
  // rejects the transaction, while an empty exclusion excludes nothing. The text searched is
  // "Abschlag StromKD-NR 4711".
  struct Case {
    int32_t purposeOn;
    const char* purpose;
    int32_t exclusionOn;
    const char* exclusion;
    bool matches;
  } cases[] = {
      {1, "strom", 0, "", true},
      {1, "stromkd-nr", 0, "", true},  // the CR LF between the lines is removed
      {1, "kd-nr ####", 0, "", true},
      {1, "gas", 0, "", false},
      {1, "", 0, "", false},
      {1, "strom", 1, "", true},
      {1, "strom", 1, "4711", false},
      {1, "strom", 1, "0815", true},
      {0, "", 1, "abschlag", false},
      {0, "", 1, "", true},
      {0, "gas", 0, "", true},  // switched off: the pattern is not looked at
  };
  for (const Case& c : cases) {
    CRegel rule;
    rule.m_purposeOn = c.purposeOn;
    rule.SetPurposePattern(c.purpose);
    rule.m_exclusionOn = c.exclusionOn;
    rule.SetExclusionPattern(c.exclusion);
    EXPECT_EQ(rule.MatchesTransaction(Item(-100)), c.matches)
        << c.purposeOn << " '" << c.purpose << "' " << c.exclusionOn << " '" << c.exclusion << "'";
  }
}

TEST(RuleCriteria, SepaPurposeWinsWhenPresentAndNotEmpty) {
  CRegel rule;
  rule.m_purposeOn = 1;
  rule.SetPurposePattern("miete");
  CBankingItem item = Item(-100);
  item.SetPurpose("SVWZ+Miete Mai EREF+123");
  EXPECT_TRUE(rule.MatchesTransaction(item)) << "no SEPA fields: raw purpose";
  item.m_flags[kItemFlagSepa] = 1;
  item.m_sepaPurpose = "";
  EXPECT_TRUE(rule.MatchesTransaction(item)) << "empty SEPA purpose: raw purpose";
  item.m_sepaPurpose = "Strom Mai";
  EXPECT_FALSE(rule.MatchesTransaction(item)) << "SEPA purpose searched";
  // m_sepaPurpose still holds "Strom Mai", so this shows that the flag alone decides whether it is
  // looked at.
  item.m_flags[kItemFlagSepa] = 0;
  EXPECT_TRUE(rule.MatchesTransaction(item)) << "flag cleared: raw purpose again";
}

TEST(RuleCriteria, CreditorAndMandate) {
  // Both texts are searched as parts of the field with case ignored, and with both switched on
  // both must be found. The row without SEPA data leaves creditor and mandate unset.
  struct Case {
    int32_t creditorOn;
    const char* creditor;
    int32_t mandateOn;
    const char* mandate;
    bool sepa;
    bool matches;
  } cases[] = {
      {1, "de98zzz", 0, "", true, true},
      {1, "DE98ZZZ09999999999", 0, "", true, true},
      {1, "de99", 0, "", true, false},
      {1, "", 0, "", false, true},  // empty creditor text: everything, SEPA or not
      {0, "", 1, "m-0815", true, true},
      {0, "", 1, "m-0816", true, false},
      {1, "zzz", 1, "0815", true, true},
      {1, "zzz", 1, "x", true, false},
  };
  for (const Case& c : cases) {
    CRegel rule;
    rule.m_creditorOn = c.creditorOn;
    rule.SetCreditorText(c.creditor);
    rule.m_mandateOn = c.mandateOn;
    rule.SetMandateText(c.mandate);
    CBankingItem item = Item(-100);
    if (c.sepa) {
      item.m_flags[kItemFlagSepa] = 1;
      item.m_creditorId = "DE98ZZZ09999999999";
      item.m_mandateReference = "M-0815";
    }
    EXPECT_EQ(rule.MatchesTransaction(item), c.matches)
        << "'" << c.creditor << "' '" << c.mandate << "' sepa " << c.sepa;
  }
}

TEST(RuleCriteria, NoCriterionMatchesWhatPassesAccountAndSign) {
  CRegel rule;
  EXPECT_TRUE(rule.MatchesTransaction(Item(100)));
  // The sign filter has no On field, so it takes effect as soon as it differs from the default.
  rule.m_signFilter = kSignExpenses;
  EXPECT_FALSE(rule.MatchesTransaction(Item(100)));
}

TEST(ForgetSetting, ReadsForgetMonthOfGlobal) {
  const std::string path = std::string(std::getenv("TALDOR_HOME")) + "/forget.ini";
  struct Case {
    // A missing or empty value gives 0, which turns forgetting off. "12x" gives 12: the number is
    // read up to the first character that is not a digit.
    const char* line;
    int months;
  } cases[] = {{"", 0}, {"ForgetMonth=", 0}, {"ForgetMonth=3", 3}, {"ForgetMonth=12x", 12}};
  for (const Case& c : cases) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the settings read it.
    std::ofstream(path, std::ios::trunc) << "[GLOBAL]\n" << c.line << "\n";
    EXPECT_EQ(GetForgetMonth(foundation::CUniStammdaten(path)), c.months) << c.line;
  }
}

// --- The recognition run over a book --------------------------------------

class RecognitionRun : public data::test::BookStoreTest {
 protected:
  void SetUp() override {
    BookStoreTest::SetUp();
    // Symbols are looked up in this cache; an account left by another test could give a rule a
    // symbol it should not have.
    data::GetAccountCache().RemoveAll();
  }
  void TearDown() override {
    data::GetAccountCache().RemoveAll();
    BookStoreTest::TearDown();
  }

  int32_t AddRule(const std::string& name, const std::string& payer,
                  const CDate& lastUsed = CDate(1, 6, 2024)) {
    CRegel rule;
    rule.SetName(name);
    rule.m_payerOn = 1;
    rule.SetPayerText(payer);
    rule.SetLastUsedDate(lastUsed);
    EXPECT_TRUE(data::GetBookStore().InsertRecord(rule)) << name;
    return rule.GetRecordId();
  }
  int32_t AddItem(int32_t bankAccount, const std::string& payer, bool booked = false,
                  int32_t ruleId = 0) {
    CBankingItem item;
    item.m_bankAccountId = bankAccount;
    item.m_amount = -1000;
    item.SetCounterpartyName(payer);
    item.m_flags[kItemFlagBooked] = booked ? 1 : 0;
    item.m_ruleId = ruleId;
    EXPECT_TRUE(data::GetBookStore().InsertRecord(item)) << payer;
    return item.GetRecordId();
  }
  // Loads the transaction from the book, because the run changes the stored record and not an
  // object held by the test.
  int32_t RuleOf(int32_t itemId) {
    CBankingItem item;
    EXPECT_TRUE(data::GetBookStore().LoadRecord(item, itemId));
    return item.m_ruleId;
  }
  bool RuleExists(int32_t ruleId) {
    CRegel rule;
    return data::GetBookStore().LoadRecord(rule, ruleId);
  }

  foundation::CIdStringList names_;
  RuleSymbols symbols_;
};

TEST_F(RecognitionRun, FirstStoredRuleWinsAndOnlyOpenItemsOfTheAccountChange) {
  const int32_t zeta = AddRule("Zeta", "stadtwerke");  // stored first, sorts last
  // "stadt" also matches "Stadtwerke Nord", so both rules compete for it and storage order decides
  // for Zeta. "Stadtkasse" is left to Alpha.
  const int32_t alpha = AddRule("Alpha", "stadt");
  const int32_t open = AddItem(7, "Stadtwerke Nord");
  const int32_t other = AddItem(8, "Stadtwerke Nord");
  const int32_t booked = AddItem(7, "Stadtwerke Nord", true, 0);
  const int32_t onlyAlpha = AddItem(7, "Stadtkasse");
  const int32_t none = AddItem(7, "Bäckerei", false, alpha);

  // The return value tells whether a transaction was changed, which is why the same run returns
  // false the second time.
  EXPECT_TRUE(RunRecognitionRules(7, 0, names_, symbols_));
  EXPECT_EQ(RuleOf(open), zeta);
  EXPECT_EQ(RuleOf(other), 0) << "other bank account";
  EXPECT_EQ(RuleOf(booked), 0) << "booked";
  EXPECT_EQ(RuleOf(onlyAlpha), alpha);
  EXPECT_EQ(RuleOf(none), 0) << "a rule that no longer matches is taken off";
  ASSERT_EQ(names_.GetCount(), 2);
  EXPECT_EQ(names_.GetTextAt(0), "Zeta");
  EXPECT_EQ(names_.GetIdAt(1), static_cast<uint32_t>(alpha));

  EXPECT_FALSE(RunRecognitionRules(7, 0, names_, symbols_)) << "nothing changes a second time";
  EXPECT_EQ(names_.GetCount(), 2) << "lists are cleared before they are refilled";
}

TEST_F(RecognitionRun, WithoutRulesNothingHappens) {
  // Rule 99 does not exist. With rules in the book an open transaction without a match loses its
  // rule id, but without rules the transactions are left untouched.
  const int32_t item = AddItem(7, "x", false, 99);
  // Stale entries show that the lists are emptied even when there is nothing to recognise.
  names_.Add(1, "stale");
  symbols_.ruleIds.push_back(1);
  symbols_.symbols.push_back(2);
  EXPECT_FALSE(RunRecognitionRules(7, 0, names_, symbols_));
  EXPECT_EQ(RuleOf(item), 99);
  EXPECT_EQ(names_.GetCount(), 0);
  EXPECT_TRUE(symbols_.ruleIds.empty());
}

TEST_F(RecognitionRun, SymbolsOfRulesWithKnownFirstAccount) {
  data::CKonto account;
  account.m_number = 4210;
  account.m_symbol = 12;
  data::GetAccountCache().AddAccount(account);
  CRegel known;
  known.m_bookingAccount1 = 4210;
  ASSERT_TRUE(data::GetBookStore().InsertRecord(known));
  CRegel unknown;
  unknown.m_bookingAccount1 = 4999;
  ASSERT_TRUE(data::GetBookStore().InsertRecord(unknown));
  RunRecognitionRules(7, 0, names_, symbols_);
  // A rule whose first booking account is not in the cache gets no entry, and GetSymbol answers -1
  // for it.
  ASSERT_EQ(symbols_.ruleIds.size(), 1u);
  EXPECT_EQ(symbols_.GetSymbol(known.GetRecordId()), 12);
  EXPECT_EQ(symbols_.GetSymbol(unknown.GetRecordId()), -1);
}

TEST_F(RecognitionRun, RulesUnusedLongerThanTheForgetPeriodAreDeleted) {
  // 31 May: three months back is "31 February", compared as 29 February 2024.
  foundation::ScopedFixedClock clock(31, 5, 2024);
  const int32_t old = AddRule("Alt", "nobody", CDate(27, 2, 2024));
  // Equal to the cut-off date and therefore kept; a rule must have been last used before that day
  // to be deleted.
  const int32_t edge = AddRule("Grenze", "nobody", CDate(29, 2, 2024));
  const int32_t oldButMatching = AddRule("Alt, passt", "stadtwerke", CDate(1, 1, 2024));
  CRegel neverStamped;
  neverStamped.m_payerOn = 1;
  neverStamped.SetPayerText("nobody");
  ASSERT_TRUE(data::GetBookStore().InsertRecord(neverStamped));
  // Emptied after the insert and written by an update, so that the stored rule has no date
  // whatever the insert put there.
  neverStamped.SetLastUsedDate(CDate());
  ASSERT_TRUE(data::GetBookStore().UpdateRecord(neverStamped));
  // Gives "Alt, passt" an open transaction to match, which saves it although its date of 1 January
  // lies before the cut-off.
  AddItem(7, "Stadtwerke");

  RunRecognitionRules(7, 3, names_, symbols_);
  EXPECT_FALSE(RuleExists(old)) << "last used 27 February";
  EXPECT_TRUE(RuleExists(edge)) << "last used on the cut-off day";
  EXPECT_TRUE(RuleExists(oldButMatching)) << "matched an open transaction";
  EXPECT_TRUE(RuleExists(neverStamped.GetRecordId())) << "no last-use date";
  // The four names include the rule just deleted, so a caller can't take a listed id as proof that
  // the rule still exists.
  EXPECT_EQ(names_.GetCount(), 4) << "deleted rules are still named in this run";

  const int32_t again = AddRule("Wieder alt", "nobody", CDate(1, 1, 2020));
  // A period of 0 switches deletion off, so even a rule last used in 2020 stays.
  RunRecognitionRules(7, 0, names_, symbols_);
  EXPECT_TRUE(RuleExists(again)) << "forgetting off";
}

}  // namespace
}  // namespace banking
