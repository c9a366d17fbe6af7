// Reading MT940 customer statements into balance and transaction entries.
#include "banking/mt940_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace banking {
namespace {

using foundation::CDate;

// One statement with an opening balance, three transactions and a closing
// balance; the :86: of the first transaction runs over three lines.
const char kStatement[] =
    ":20:STARTUMSE\r\n"
    ":25:10020030/0001234567\r\n"
    ":28C:00042/001\r\n"
    ":60F:C231229EUR1000,00\r\n"
    ":61:2401020102DR12,50NDDTNONREF\r\n"
    ":86:105?00FOLGELASTSCHRIFT?20EREF+4711?21SVWZ+Strom Januar?30BYLADEM1\r\n"
    "001?31DE02120300000000202051?32Stadtwerke Muster?33stadt GmbH?34\r\n"
    "992\r\n"
    ":61:2401030103CR1500,NTRFNONREF//B4\r\n"
    ":86:166?00GUTSCHRIFT?20Rechnung 17?60Danke?32Kunde AG\r\n"
    ":61:240104D0,5NCHGNONREF\r\n"
    ":86:808Kontofuehrung\r\nJanuar\r\n"
    ":62F:C240104EUR2487,00\r\n"
    "-\r\n";

std::vector<CMt940Entry> ParseText(const std::string& text, int* count = nullptr) {
  CMt940Parser parser(text);
  std::vector<CMt940Entry> entries;
  const int n = parser.Parse(entries);
  if (count) *count = n;
  return entries;
}

TEST(Mt940Parser, StatementWithSeveralTransactions) {
  int count = 0;
  const std::vector<CMt940Entry> e = ParseText(kStatement, &count);
  ASSERT_EQ(count, 5);
  ASSERT_EQ(e.size(), 5u);

  EXPECT_EQ(e[0].kind, kMt940Balance);
  EXPECT_EQ(e[0].balance, 100000);
  EXPECT_EQ(e[0].currency, "EUR");
  EXPECT_EQ(e[0].date, CDate(29, 12, 2023));
  EXPECT_EQ(e[0].bankCode, "10020030");
  EXPECT_EQ(e[0].accountNumber, "1234567");
  EXPECT_EQ(e[0].statementNumber, 42);

  EXPECT_EQ(e[1].kind, kMt940Transaction);
  EXPECT_EQ(e[1].amount, -1250);
  EXPECT_EQ(e[1].markLetterCredit, 0);
  EXPECT_EQ(e[1].date, CDate(2, 1, 2024));
  EXPECT_EQ(e[1].businessCode, 105);
  EXPECT_EQ(e[1].bookingText, "FOLGELASTSCHRIFT");
  EXPECT_EQ(e[1].purpose, "EREF+4711\nSVWZ+Strom Januar");
  EXPECT_EQ(e[1].counterpartyBank, "BYLADEM1001");
  EXPECT_EQ(e[1].counterpartyAccount, "DE02120300000000202051");
  EXPECT_EQ(e[1].counterpartyName, "Stadtwerke Muster stadt GmbH");
  EXPECT_EQ(e[1].balance, 98750);
  EXPECT_EQ(e[1].currency, "EUR");  // the statement's currency

  EXPECT_EQ(e[2].amount, 150000);
  EXPECT_EQ(e[2].markLetterCredit, 1);
  EXPECT_EQ(e[2].purpose, "Rechnung 17\nDanke");
  EXPECT_EQ(e[2].counterpartyName, "Kunde AG");
  EXPECT_EQ(e[2].balance, 248750);

  EXPECT_EQ(e[3].amount, -50);
  EXPECT_EQ(e[3].date, CDate(4, 1, 2024));
  EXPECT_EQ(e[3].purpose, "KontofuehrungJanuar");
  EXPECT_EQ(e[3].balance, 248700);

  EXPECT_EQ(e[4].kind, kMt940Balance);
  EXPECT_EQ(e[4].balance, 248700);
}

TEST(Mt940Parser, SeparatorsOfEveryKindGiveTheSameEntries) {
  // A file separated by at signs begins with them.
  std::string atSigns = "@@";
  std::string lineFeeds;
  for (const char* p = kStatement; *p; ++p) {
    if (*p == '\r') continue;
    atSigns += *p == '\n' ? std::string("@@") : std::string(1, *p);
    lineFeeds += *p;
  }
  const std::vector<CMt940Entry> reference = ParseText(kStatement);
  for (const std::string& text : {atSigns, lineFeeds}) {
    const std::vector<CMt940Entry> e = ParseText(text);
    ASSERT_EQ(e.size(), reference.size()) << text;
    for (size_t i = 0; i < e.size(); ++i) {
      EXPECT_EQ(e[i].amount, reference[i].amount) << i;
      EXPECT_EQ(e[i].balance, reference[i].balance) << i;
      EXPECT_EQ(e[i].purpose, reference[i].purpose) << i;
      EXPECT_EQ(e[i].counterpartyName, reference[i].counterpartyName) << i;
    }
  }
}

TEST(Mt940Parser, StatementLines) {
  const struct {
    const char* value;
    bool ok;
    int32_t amount;
    int32_t markLetterCredit;
    CDate date;
  } cases[] = {
      {"1312310102C10,00NTRF", true, 1000, 1, CDate(2, 1, 2014)},
      {"1401021231D10,00NTRF", true, -1000, 0, CDate(31, 12, 2013)},
      {"140102RC1,5NTRF", true, -150, 1, CDate(2, 1, 2014)},
      {"140102RD1,5NTRF", true, 150, 0, CDate(2, 1, 2014)},
      {"140102CR1,NTRF", true, 100, 1, CDate(2, 1, 2014)},
      {"140102C10,00FTRF", true, 1000, 1, CDate(2, 1, 2014)},
      // Regression: the amount ran on into the type code ("79,7F" read as 79,07).
      {"2401020102C79,7FMSCNONREF", true, 7970, 1, CDate(2, 1, 2024)},
      // Regression: blanks in place of the entry date turned a debit into a credit.
      {"240102    D12,50NTRF", true, -1250, 0, CDate(2, 1, 2024)},
      {"2401020000D12,50NTRF", true, -1250, 0, CDate(2, 1, 2024)},
      // Fault guarded: an amount without a digit was stored as 0,00.
      {"140102C,NTRF", false, 0, 1, CDate()},
      {"140102CNTRF", false, 0, 1, CDate()},
      {"140102C1", false, 0, 1, CDate()},
      {"140102C99999999,99NTRF", false, 0, 1, CDate()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    CMt940Parser parser("");
    CMt940Entry entry;
    ASSERT_EQ(parser.ParseStatementLine(c.value, entry), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(entry.amount, c.amount);
    EXPECT_EQ(entry.markLetterCredit, c.markLetterCredit);
    EXPECT_EQ(entry.date, c.date);
  }
}

TEST(Mt940Parser, Balances) {
  const struct {
    const char* value;
    bool ok;
    int32_t balance;
    const char* currency;
  } cases[] = {
      {"C131231EUR1234,5", true, 123450, "EUR"},
      {"D131231EUR1234,5", true, -123450, "EUR"},
      {"d131231USD0,01", true, -1, "USD"},
      {"C1", false, 0, ""},
      {"C", false, 0, ""},
      {"C131231EUR99999999,00", false, 0, ""},
      // One amount only. Fault guarded: every character other than a digit
      // or comma was dropped ("1#2,50" read as 12,50), and decimals after
      // the cents were added to them ("12,345" read as 15,45).
      {"C131231EUR1.234,56", true, 123456, "EUR"},
      {"C131231EUR12,500", true, 1250, "EUR"},
      {"C131231EUR12,50  ", true, 1250, "EUR"},
      {"C131231EUR1#2,50", false, 0, ""},
      {"C131231EUR12,345", false, 0, ""},
      {"C131231EUR1,2,3", false, 0, ""},
      {"C131231EUR1.23,45", false, 0, ""},
      {"C131231EUR12,50X", false, 0, ""},
      {"C131231EUR12 50", false, 0, ""},
      // Faults guarded: a second comma was read as none ("12,3," as 12,03,
      // "12,,00" as 12,00), and an amount without a digit before its comma
      // or without any as 0,00.
      {"C131231EUR12,3,", false, 0, ""},
      {"C131231EUR12,,00", false, 0, ""},
      {"C131231EUR,50", false, 0, ""},
      {"C131231EUR,", false, 0, ""},
      {"C131231EUR", false, 0, ""},
      {"C1X", false, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    CMt940Parser parser("");
    CMt940Entry entry;
    ASSERT_EQ(parser.ParseBalance(c.value, entry), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(entry.kind, kMt940Balance);
    EXPECT_EQ(entry.balance, c.balance);
    EXPECT_EQ(entry.currency, c.currency);
  }
  CMt940Parser parser("");
  CMt940Entry entry;
  ASSERT_TRUE(parser.ParseBalance("C131231EUR1234,5", entry));
  EXPECT_EQ(entry.date, CDate(31, 12, 2013));
}

// Fault guarded: a statement line or balance without a debit/credit mark,
// or with one the format does not know ("R" alone, "RX", "X", the "ED" of
// an interim report), was read as a credit: a sign the bank did not write
// was stored. Such a line is malformed; C, D, RC (a reversed credit, a
// debit) and RD (a reversed debit, a credit) keep their signs, in either
// case and with a currency letter after the mark.
TEST(Mt940Parser, OnlyTheMarksOfTheFormatGiveASign) {
  const struct {
    const char* value;
    bool ok;
    int32_t amount;
  } lines[] = {
      {"140102C1,5NTRF", true, 150},     {"140102D1,5NTRF", true, -150},
      {"140102RC1,5NTRF", true, -150},   {"140102RD1,5NTRF", true, 150},
      {"140102rc1,5NTRF", true, -150},   {"140102rd1,5NTRF", true, 150},
      {"140102CR1,5NTRF", true, 150},    {"140102DR1,5NTRF", true, -150},
      {"140102RCR1,5NTRF", true, -150},  {"1401020102 D1,5NTRF", true, -150},
      {"140102R1,5NTRF", false, 0},      {"140102RX1,5NTRF", false, 0},
      {"140102X1,5NTRF", false, 0},      {"140102E1,5NTRF", false, 0},
      {"140102ED1,5NTRF", false, 0},     {"140102EC1,5NTRF", false, 0},
      {"1401021,5NTRF", false, 0},       {"14010201021,5NTRF", false, 0},
      {"140102    1,5NTRF", false, 0},   {"140102+1,5NTRF", false, 0},
      {"140102C12,500NTRF", true, 1250}, {"140102C12,345NTRF", false, 0},
      {"140102C1,2,3NTRF", false, 0},    {"140102D,NTRF", false, 0},
      {"140102C,50NTRF", false, 0},
  };
  for (const auto& c : lines) {
    SCOPED_TRACE(c.value);
    CMt940Parser parser("");
    CMt940Entry entry;
    ASSERT_EQ(parser.ParseStatementLine(c.value, entry), c.ok);
    if (c.ok) EXPECT_EQ(entry.amount, c.amount);
  }
  const struct {
    const char* value;
    bool ok;
    int32_t balance;
  } balances[] = {
      {"C131231EUR1,00", true, 100},  {"c131231EUR1,00", true, 100}, {"D131231EUR1,00", true, -100},
      {"d131231EUR1,00", true, -100}, {"X131231EUR1,00", false, 0},  {"131231EUR1,00", false, 0},
      {"R131231EUR1,00", false, 0},   {"-131231EUR1,00", false, 0},
  };
  for (const auto& c : balances) {
    SCOPED_TRACE(c.value);
    CMt940Parser parser("");
    CMt940Entry entry;
    ASSERT_EQ(parser.ParseBalance(c.value, entry), c.ok);
    if (c.ok) EXPECT_EQ(entry.balance, c.balance);
  }
  // In a file, a statement line that cannot be read refuses the whole file
  // as malformed, nothing half read.
  for (const char* line : {":61:240302X1,00NTRF", ":61:240302C1,005NTRF", ":61:240302D,NTRF"}) {
    SCOPED_TRACE(line);
    CMt940Parser parser(std::string(":20:A\r\n:25:10020030/1\r\n:60F:C240301EUR1,00\r\n") + line +
                        "\r\n:86:000a\r\n:62F:C240302EUR2,00\r\n-\r\n");
    std::vector<CMt940Entry> e;
    EXPECT_EQ(parser.Parse(e), 0);
    EXPECT_TRUE(e.empty());
    EXPECT_TRUE(parser.Malformed());
  }
  // A balance line that cannot be read is left out (its entry marked
  // unread) and its statement is one that does not add up, naming it; the
  // transactions are read.
  for (const char* line : {":60F:X240301EUR1,00", ":60F:C240301EUR1#,00", ":60F:C240301EUR,"}) {
    SCOPED_TRACE(line);
    CMt940Parser parser(std::string(":20:A\r\n:25:10020030/1\r\n") + line +
                        "\r\n:61:240302C1,00NTRF\r\n:86:000a\r\n:62F:C240302EUR2,00\r\n-\r\n");
    std::vector<CMt940Entry> e;
    EXPECT_EQ(parser.Parse(e), 3);
    EXPECT_FALSE(parser.Malformed());
    ASSERT_EQ(e.size(), 3u);
    EXPECT_TRUE(e[0].unread);
    EXPECT_EQ(e[1].kind, kMt940Transaction);
    EXPECT_EQ(e[1].amount, 100);
    ASSERT_EQ(parser.Findings().size(), 1u);
    EXPECT_EQ(parser.Findings()[0].kind, Mt940Finding::kBalanceNotRead);
    EXPECT_EQ(parser.Findings()[0].field, line);
  }
}

TEST(Mt940Parser, AmountsAndAccountIds) {
  const struct {
    const char* text;
    bool ok;
    int32_t cents;
  } amounts[] = {{"12,34", true, 1234},     {"12,", true, 1200},
                 {"12,5", true, 1250},      {"12", true, 1200},
                 {",05", true, 5},          {"21474836,47", true, INT32_MAX},
                 {"21474836,48", false, 0}, {"99999999999999999999", false, 0}};
  for (const auto& a : amounts) {
    int32_t cents = -1;
    EXPECT_EQ(CMt940Parser::ParseAmount(a.text, cents), a.ok) << a.text;
    EXPECT_EQ(cents, a.cents) << a.text;
  }
  std::string bank = "b";
  std::string account = "a";
  EXPECT_FALSE(CMt940Parser::SplitAccountId("/123", bank, account));
  EXPECT_FALSE(CMt940Parser::SplitAccountId("123/", bank, account));
  EXPECT_EQ(bank, "b");
  EXPECT_TRUE(CMt940Parser::SplitAccountId("10020030/00012/3", bank, account));
  EXPECT_EQ(bank, "10020030");
  EXPECT_EQ(account, "12/3");
}

// Fault guarded: a statement whose :25: names its account by IBAN kept
// the account of the statement before it, so two accounts looked like one.
TEST(Mt940Parser, EachStatementCarriesItsOwnAccount) {
  CMt940Parser parser(
      ":20:A\r\n:25:10020030/0001234567\r\n:60F:C240301EUR1,00\r\n:61:240302C1,00NTRF\r\n"
      ":86:000a\r\n:62F:C240302EUR2,00\r\n-\r\n"
      ":20:B\r\n:25:DE89100200300007654321\r\n:60F:C240301EUR1,00\r\n:61:240302C1,00NTRF\r\n"
      ":86:000b\r\n:62F:C240302EUR1,00\r\n-\r\n");
  std::vector<CMt940Entry> e;
  ASSERT_EQ(parser.Parse(e), 6);
  for (size_t i = 0; i < e.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(e[i].bankCode, i < 3 ? "10020030" : "");
    EXPECT_EQ(e[i].accountNumber, i < 3 ? "1234567" : "DE89100200300007654321");
  }
  // The second statement does not add up: its finding names its account.
  ASSERT_EQ(parser.Findings().size(), 1u);
  EXPECT_EQ(parser.Findings()[0].bankCode, "");
  EXPECT_EQ(parser.Findings()[0].accountNumber, "DE89100200300007654321");
}

TEST(Mt940Parser, BrokenFilesGiveNoHalfResults) {
  const struct {
    const char* name;
    std::string text;
    size_t entries;
    bool tooLarge;
  } cases[] = {
      {"empty", "", 0, false},
      {"statement line without info", ":20:X\r\n:61:140101C1,00NTRF\r\n", 1, false},
      {"only colons", ":::::::::", 0, false},
      {"unterminated", ":86:", 0, false},
      {"balance overflow", ":60F:C140101EUR21474836,47\r\n:61:140101C0,01NTRF\r\n:86:000x\r\n", 0,
       true},
      {"amount overflow", ":60F:C140101EUR0,00\r\n:61:140101C99999999999,00NTRF\r\n:86:000x\r\n", 0,
       true},
      {"info without statement line", ":86:020?20frei\r\n", 1, false},
      {"unreadable statement line",
       ":60F:C140101EUR1,00\r\n:61:140101C1,00NTRF\r\n:86:000x\r\n:61:kaputt\r\n", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CMt940Parser parser(c.text);
    std::vector<CMt940Entry> entries(3);
    EXPECT_EQ(parser.Parse(entries), static_cast<int>(c.entries));
    EXPECT_EQ(entries.size(), c.entries);
    EXPECT_EQ(parser.AmountTooLarge(), c.tooLarge);
  }
  CMt940Parser parser(":86:020?20frei\r\n");
  std::vector<CMt940Entry> entries;
  ASSERT_EQ(parser.Parse(entries), 1);
  EXPECT_EQ(entries[0].kind, kMt940Transaction);
  EXPECT_EQ(entries[0].amount, 0);
  EXPECT_TRUE(entries[0].date.IsEmpty());
}

// Regression: an empty :86: ended the whole file, and a :61: without :86:
// was dropped.
TEST(Mt940Parser, EmptyOrMissingInformationKeepsEveryTransaction) {
  const char kText[] =
      ":20:X\r\n:25:10020030/1\r\n:60F:C240101USD100,00\r\n"
      ":61:240102C1,00NTRF\r\n:86:\r\n"
      ":61:240103D2,00NTRF\r\n"
      ":61:240104C3,00NTRF\r\n:86:166?20Drei\r\n"
      ":62F:C240104USD102,00\r\n-\r\n";
  CMt940Parser parser(kText);
  std::vector<CMt940Entry> e;
  ASSERT_EQ(parser.Parse(e), 5);
  EXPECT_FALSE(parser.Malformed());
  const int32_t amounts[] = {100, -200, 300};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const CMt940Entry& t = e[static_cast<size_t>(i + 1)];
    EXPECT_EQ(t.kind, kMt940Transaction);
    EXPECT_EQ(t.amount, amounts[i]);
    EXPECT_EQ(t.currency, "USD");
    EXPECT_EQ(t.purpose, i == 2 ? "Drei" : "");
  }
  // A closing balance that cannot be read is left out and named.
  CMt940Parser broken(":60F:C240101EUR1,00\r\n:61:240102C1,00NTRF\r\n:62F:X\r\n");
  EXPECT_EQ(broken.Parse(e), 3);
  EXPECT_FALSE(broken.Malformed());
  EXPECT_TRUE(e[2].unread);
  ASSERT_EQ(broken.Findings().size(), 1u);
  EXPECT_EQ(broken.Findings()[0].kind, Mt940Finding::kBalanceNotRead);
  EXPECT_EQ(broken.Findings()[0].field, ":62F:X");
}

// The amounts, balances and texts of two entry lists agree.
void ExpectSameEntries(const std::vector<CMt940Entry>& e,
                       const std::vector<CMt940Entry>& reference) {
  ASSERT_EQ(e.size(), reference.size());
  for (size_t i = 0; i < e.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(e[i].kind, reference[i].kind);
    EXPECT_EQ(e[i].amount, reference[i].amount);
    EXPECT_EQ(e[i].balance, reference[i].balance);
    EXPECT_EQ(e[i].date, reference[i].date);
    EXPECT_EQ(e[i].purpose, reference[i].purpose);
    EXPECT_EQ(e[i].counterpartyName, reference[i].counterpartyName);
  }
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Regression: files were refused as a whole for lines before the first
// field, the SWIFT envelope, ":61:" with a SWIFT message type ("S202"), and
// lost the purpose when a line wrapping cut ":86:" after its first colon.
TEST(Mt940Parser, FilesAsBanksWriteThemGiveTheSameEntries) {
  const std::string plain = kStatement;
  const std::string envelope =
      "{1:F01BANKDEFFAXXX0000000000}{2:O9401200240105BANKDEFFAXXX00000000002401051200N}"
      "{3:{108:MT940}}{4:\r\n";
  const std::string trailer = "-}{5:{CHK:123456789ABC}}\r\n";
  const std::string enveloped = envelope + Replaced(plain, "-\r\n", trailer);
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"bank header lines", "ABNANL2A\r\n940\r\nABNANL2A\r\n" + plain},
      {"start of heading", "\x01" + plain},
      {"envelope", enveloped},
      {"envelope and control characters around it", "\x01" + enveloped + "\x03\r\n"},
      {"envelope on the first field's line", Replaced(enveloped, "{4:\r\n:20:", "{4::20:")},
      {"swift message type", Replaced(plain, "DR12,50NDDTNONREF", "DR12,50S202NONREF")},
      {"tag cut by the line wrapping", Replaced(plain, "\r\n:86:166", "\r\n:\r\n86:166")},
  };
  const std::vector<CMt940Entry> reference = ParseText(plain);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CMt940Parser parser(c.text);
    std::vector<CMt940Entry> e;
    parser.Parse(e);
    EXPECT_FALSE(parser.Malformed());
    EXPECT_TRUE(parser.Findings().empty());
    ExpectSameEntries(e, reference);
  }
  // Two statements in envelopes, with control characters between them.
  const std::string twice = "\x01" + enveloped + "\x03\x01" + enveloped + "\x03";
  CMt940Parser parser(twice);
  std::vector<CMt940Entry> e;
  ASSERT_EQ(parser.Parse(e), 10);
  EXPECT_TRUE(parser.Findings().empty());
  EXPECT_EQ(e[9].balance, 248700);
}

// One statement over two pages: the first ends with an intermediate closing
// balance (:62M:), the second opens with the same balance (:60M:).
const char kPaged[] =
    ":20:STARTUMSE\r\n:25:10020030/1234567\r\n:28C:5/1\r\n:60F:C240301EUR100,00\r\n"
    ":61:240304D12,50NDDT\r\n:86:105?20Strom\r\n:62M:C240304EUR87,50\r\n-\r\n"
    ":20:STARTUMSE\r\n:25:10020030/1234567\r\n:28C:5/2\r\n:60M:C240304EUR87,50\r\n"
    ":61:240305C20,00NTRF\r\n:86:166?20Rechnung\r\n:62F:C240305EUR107,50\r\n-\r\n";

// Regression: a file cut anywhere imported the part before the cut as if it
// were the whole. Cut at every byte, a file either gives the entries of its
// complete statements (a page that ends with its intermediate closing
// balance is complete as far as it goes), or is refused, or tells which
// statement is incomplete.
TEST(Mt940Parser, ACutFileNeverPassesForTheWhole) {
  const std::string twice = std::string(kStatement) + kStatement;
  const struct {
    const char* name;
    std::string whole;
    std::string firstComplete;  // the shorter text that is complete, if any
  } cases[] = {
      {"two statements", twice, kStatement},
      {"one statement over two pages", kPaged,
       std::string(kPaged).substr(0, std::string(kPaged).find("-\r\n") + 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<CMt940Entry> all = ParseText(c.whole);
    const std::vector<CMt940Entry> first = ParseText(c.firstComplete);
    for (size_t cut = 0; cut < c.whole.size(); ++cut) {
      SCOPED_TRACE(cut);
      CMt940Parser parser(c.whole.substr(0, cut));
      std::vector<CMt940Entry> e;
      parser.Parse(e);
      bool anyTransaction = false;
      for (const CMt940Entry& entry : e) anyTransaction |= entry.kind == kMt940Transaction;
      if (parser.Malformed() || !anyTransaction || !parser.Findings().empty()) continue;
      ExpectSameEntries(e, e.size() == first.size() ? first : all);
    }
  }
}

TEST(Mt940Parser, FindingsNameTheStatement) {
  const std::string second = Replaced(Replaced(kStatement, ":20:STARTUMSE", ":20:ZWEI"),
                                      ":28C:00042/001", ":28C:00043/001");
  const struct {
    const char* name;
    std::string text;
    Mt940Finding::Kind kind;
    const char* reference;
    int64_t closing;
  } cases[] = {
      {"no closing balance", Replaced(kStatement, ":62F:C240104EUR2487,00\r\n", ""),
       Mt940Finding::kNoClosingBalance, "STARTUMSE", 0},
      {"closing balance disagrees", Replaced(kStatement, "EUR2487,00", "EUR2487,10"),
       Mt940Finding::kSumsDisagree, "STARTUMSE", 248710},
      {"second statement cut after its opening balance",
       std::string(kStatement) + second.substr(0, second.find(":61:")),
       Mt940Finding::kNoClosingBalance, "ZWEI", 0},
      {"cut within the next statement's first tag", std::string(kStatement) + ":2",
       Mt940Finding::kNoClosingBalance, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CMt940Parser parser(c.text);
    std::vector<CMt940Entry> e;
    parser.Parse(e);
    ASSERT_EQ(parser.Findings().size(), 1u);
    const Mt940Finding& f = parser.Findings()[0];
    EXPECT_EQ(f.kind, c.kind);
    EXPECT_EQ(f.statement.reference, c.reference);
    EXPECT_EQ(f.closing, c.closing);
  }
  CMt940Parser parser(Replaced(kStatement, "EUR2487,00", "EUR2487,10"));
  std::vector<CMt940Entry> e;
  parser.Parse(e);
  ASSERT_EQ(parser.Findings().size(), 1u);
  const Mt940Finding& f = parser.Findings()[0];
  EXPECT_EQ(f.statement.number, "00042/001");
  EXPECT_EQ(f.statement.date, CDate(29, 12, 2023));
  EXPECT_EQ(f.currency, "EUR");
  EXPECT_EQ(f.opening, 100000);
  EXPECT_EQ(f.transactions, 148700);
}

// A page that ends with its intermediate closing balance, alone or before
// another statement, is whole as far as it goes (its next page comes in
// the next file); its balances are marked as intermediate ones.
TEST(Mt940Parser, AStatementOverPagesIsComplete) {
  CMt940Parser parser(kPaged);
  std::vector<CMt940Entry> e;
  ASSERT_EQ(parser.Parse(e), 6);
  EXPECT_TRUE(parser.Findings().empty());
  EXPECT_EQ(e[5].balance, 10750);
  const std::vector<bool> intermediate{false, false, true, true, false, false};
  for (size_t i = 0; i < e.size(); ++i) EXPECT_EQ(e[i].intermediate, intermediate[i]) << i;

  const std::string firstPage =
      std::string(kPaged).substr(0, std::string(kPaged).find("-\r\n") + 3);
  for (const std::string& text :
       {firstPage, firstPage + Replaced(kStatement, ":20:STARTUMSE", ":20:ANDERS")}) {
    CMt940Parser pages(text);
    EXPECT_GT(pages.Parse(e), 0);
    EXPECT_TRUE(pages.Findings().empty());
  }
  // A page that does not add up to its intermediate balance is told.
  CMt940Parser wrong(Replaced(firstPage, ":62M:C240304EUR87,50", ":62M:C240304EUR87,00"));
  wrong.Parse(e);
  ASSERT_EQ(wrong.Findings().size(), 1u);
  EXPECT_EQ(wrong.Findings()[0].kind, Mt940Finding::kSumsDisagree);
}

// Fault guarded: in a file without ":20:" a statement was checked after
// the next statement's ":25:" had been read, and its finding named that
// account. A ":25:" after a statement's balances begins the next one.
TEST(Mt940Parser, AStatementWithoutReferenceKeepsItsAccount) {
  CMt940Parser parser(
      ":25:10020030/0001234567\r\n:60F:C240301EUR1,00\r\n:61:240302C1,00NTRF\r\n"
      ":86:000a\r\n:62F:C240302EUR9,00\r\n-\r\n"
      ":25:DE89100200300007654321\r\n:60F:C240301EUR1,00\r\n:61:240302C1,00NTRF\r\n"
      ":86:000b\r\n:62F:C240302EUR2,00\r\n-\r\n");
  std::vector<CMt940Entry> e;
  ASSERT_EQ(parser.Parse(e), 6);
  ASSERT_EQ(parser.Findings().size(), 1u);
  EXPECT_EQ(parser.Findings()[0].kind, Mt940Finding::kSumsDisagree);
  EXPECT_EQ(parser.Findings()[0].bankCode, "10020030");
  EXPECT_EQ(parser.Findings()[0].accountNumber, "1234567");
}

// Faults guarded: an account identification of any length was copied into
// every entry after it; then one past the format's 35 characters, as banks
// write them (BILLLULLXXX/"NUMERO DE COMPTE IBAN 2"), was refused. One
// longer than kMaxAccountIdLength is refused, naming the field shortened.
TEST(Mt940Parser, AnAccountIdLongerThanAnyBanksIsRefused) {
  const std::string longest = "DE89100200300007654321" + std::string(kMaxAccountIdLength - 22, '0');
  std::vector<CMt940Entry> e;
  for (const std::string& id : {std::string("BILLLULLXXX/\"NUMERO DE COMPTE IBAN 2\""), longest}) {
    CMt940Parser fits(Replaced(kStatement, "10020030/0001234567", "  " + id + "  "));
    ASSERT_EQ(fits.Parse(e), 5);
    EXPECT_FALSE(fits.FieldTooLong());
    EXPECT_EQ(e[0].bankCode + (e[0].bankCode.empty() ? "" : "/") + e[0].accountNumber, id);
  }
  CMt940Parser tooLong(Replaced(kStatement, "10020030/0001234567", longest + "0"));
  EXPECT_EQ(tooLong.Parse(e), 0);
  EXPECT_TRUE(e.empty());
  EXPECT_TRUE(tooLong.FieldTooLong());
  EXPECT_FALSE(tooLong.Malformed());
  EXPECT_EQ(tooLong.RefusedField(), ":25:" + longest.substr(0, 60) + "...");
  EXPECT_EQ(tooLong.RefusedStatement().reference, "STARTUMSE");
}

TEST(Mt940Parser, RefusalsSayWhatTheyRefuse) {
  CMt940Parser large(Replaced(kStatement, "CR1500,NTRF", "CR99999999,NTRF"));
  std::vector<CMt940Entry> e;
  EXPECT_EQ(large.Parse(e), 0);
  EXPECT_TRUE(large.AmountTooLarge());
  EXPECT_EQ(large.RefusedField(), ":61:2401030103CR99999999,NTRFNONREF//B4");
  EXPECT_EQ(large.RefusedStatement().number, "00042/001");

  const char kInterim[] =
      ":20:VORMERK\r\n:25:10020030/1234567\r\n:28C:1\r\n:34F:EURD0,\r\n"
      ":13D:2401051200+0100\r\n:61:240105D12,50NDDTNONREF\r\n:86:105?20Strom\r\n"
      ":90D:1EUR12,50\r\n-\r\n";
  CMt940Parser interim(kInterim);
  EXPECT_EQ(interim.Parse(e), 1);
  EXPECT_TRUE(interim.InterimReport());
  CMt940Parser statement(kStatement);
  statement.Parse(e);
  EXPECT_FALSE(statement.InterimReport());
}

// Regression: each subfield was erased from the front of the rest of the
// field, so a 16 MB ":86:" took hours; it is read in one pass now.
TEST(Mt940Parser, AHugeInformationFieldIsReadInOnePass) {
  constexpr size_t kSubfields = 4 * 1024 * 1024;
  std::string field = ":86:166";
  field.reserve(field.size() + kSubfields * 4 + 2);
  for (size_t i = 0; i < kSubfields; ++i) field += "?20a";
  const std::string text = ":20:X\r\n:60F:C240101EUR0,\r\n:61:240102C1,NTRF\r\n" + field +
                           "\r\n:62F:C240102EUR1,\r\n-\r\n";
  CMt940Parser parser(text);
  std::vector<CMt940Entry> e;
  ASSERT_EQ(parser.Parse(e), 3);
  EXPECT_EQ(e[1].purpose.size(), kSubfields * 2 - 1);
  EXPECT_TRUE(parser.Findings().empty());
}

// Regression: a Polish bank's "~" between the subfields left the name empty
// and the purpose as raw codes; a field without a business code lost its
// first three characters; a name or purpose piece that fills the
// subfield's 27 characters, cut by the bank inside a word, was joined to the
// next with a blank or a line break.
TEST(Mt940Parser, InformationFields) {
  const struct {
    const char* value;
    int code;
    const char* purpose;
    const char* name;
    const char* bookingText;
  } cases[] = {
      {"166~00PRZELEW~20Faktura 12/2024~30BREXPLPW~32Firma Kowalski~33Sp. z o.o.", 166,
       "Faktura 12/2024", "Firma Kowalski Sp. z o.o.", "PRZELEW"},
      {"Zahlung an Muster AG", 0, "Zahlung an Muster AG", "", ""},
      {"2024 Jahresbeitrag", 0, "2024 Jahresbeitrag", "", ""},
      {"808Kontofuehrung", 808, "Kontofuehrung", "", ""},
      {"166?20Miete?21Januar", 166, "Miete\nJanuar", "", ""},
      {"166?32Verbraucherzentrale Nordrhe?33in-Westfalen e.V.", 166, "",
       "Verbraucherzentrale Nordrhein-Westfalen e.V.", ""},
      {"166?32M\xC3\xBCller G\xC3\xA4rten und Landschaf?33tsbau GmbH", 166, "",
       "M\xC3\xBCller G\xC3\xA4rten und Landschaftsbau GmbH", ""},
      {"166?32M\xFCller G\xE4rten und Landschaf?33tsbau GmbH", 166, "",
       "M\xFCller G\xE4rten und Landschaftsbau GmbH", ""},
      {"166?20SVWZ+Rechnung 4711 vom 12.0?213.2024 Kundennr 55?22Danke", 166,
       "SVWZ+Rechnung 4711 vom 12.03.2024 Kundennr 55\nDanke", "", ""},
      // A SEPA keyword keeps the start of its line.
      {"166?20EREF+1234567890123456789012?21SVWZ+Miete", 166,
       "EREF+1234567890123456789012\nSVWZ+Miete", "", ""},
      {"166?20EREF+12345678901234567890SV?21WZ+Miete", 166, "EREF+12345678901234567890SV\nWZ+Miete",
       "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    CMt940Entry entry;
    CMt940Parser::ParseInformation(c.value, entry);
    EXPECT_EQ(entry.businessCode, c.code);
    EXPECT_EQ(entry.purpose, c.purpose);
    EXPECT_EQ(entry.counterpartyName, c.name);
    EXPECT_EQ(entry.bookingText, c.bookingText);
  }
}

TEST(Mt940Parser, Subfields) {
  const std::string text = "?20a?21?22b?";
  size_t offset = 0;
  int code = 0;
  std::string value;
  ASSERT_TRUE(CMt940Parser::TakeSubfield(text, offset, code, value));
  EXPECT_EQ(code, 20);
  EXPECT_EQ(value, "a");
  ASSERT_TRUE(CMt940Parser::TakeSubfield(text, offset, code, value));
  EXPECT_EQ(code, 21);
  EXPECT_EQ(value, "");
  ASSERT_TRUE(CMt940Parser::TakeSubfield(text, offset, code, value));
  EXPECT_EQ(value, "b?");
  EXPECT_EQ(offset, text.size());
  EXPECT_FALSE(CMt940Parser::TakeSubfield(text, offset, code, value));
  offset = 0;
  EXPECT_FALSE(CMt940Parser::TakeSubfield("?20", offset, code, value));
  EXPECT_FALSE(CMt940Parser::TakeSubfield("frei", offset, code, value));
  EXPECT_EQ(value, "frei");
}

}  // namespace
}  // namespace banking
