// Separator, date and amount detection of bank CSV exports and the line
// parser of a CSV account's profile.
#include "banking/csv_line_parser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/text_lookup.h"

namespace banking {
namespace {

using foundation::CDate;

TEST(CsvDetection, SeparatorHeaderAndColumns) {
  const struct {
    std::vector<std::string> lines;
    const char* separator;
    int firstDataLine;
    int columnCount;
    bool found;
  } cases[] = {
      {{"Buchungstag;Valuta;Text;Betrag;Währung", "01.02.2024;01.02.2024;Miete;-500,00;EUR"},
       ";",
       1,
       5,
       true},
      {{"01.02.2024;01.02.2024;Miete;-500,00;EUR"}, ";", 1, 5, true},
      {{"Konto: 123", "", "Datum\tText\tBetrag\tSaldo", "1\t2\t3\t4"}, "\t", 3, 4, true},
      {{"\"a\",\"b\",\"c\",\"d\"", "\"1\",\"2\",\"3\",\"4\""}, ",", 1, 4, true},
      {{"a;b;c", "1;2;3"}, ";", 0, 3, true},
      {{"a;;;", "x"}, ";", 0, 4, true},
      // Fault guarded: an English export with unquoted "," was refused.
      {{"Type,Product,Started Date,Amount", "TOPUP,Current,2024-03-28 10:00:00,\"1,250.00\""},
       ",",
       1,
       4,
       true},
      // Commas inside a ";" file's text choose nothing.
      {{"01.02.2024;Meier, Müller, Schulze, Co;1,00"}, ";", 0, 3, true},
      {{"a b c"}, "", 0, 0, false},
      {{}, "", 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.empty() ? std::string("<none>") : c.lines[0]);
    CsvSeparatorGuess guess;
    EXPECT_EQ(DetectCsvSeparator(c.lines, guess), c.found);
    EXPECT_EQ(guess.separator, c.separator);
    EXPECT_EQ(guess.firstDataLine, c.firstDataLine);
    EXPECT_EQ(guess.columnCount, c.columnCount);
  }
}

TEST(CsvDetection, CountOccurrencesOverlaps) {
  EXPECT_EQ(CountOccurrences("aaa", "aa"), 2);
  EXPECT_EQ(CountOccurrences("\"a\",\"b\"", "\",\""), 1);
  EXPECT_EQ(CountOccurrences("abc", ""), 0);
}

TEST(CsvDetection, DateFormats) {
  const int saved = foundation::g_nDateFormat;
  foundation::g_nDateFormat = 0;
  const struct {
    const char* cell;
    bool isDate;
    int format;
    int day, month, year;
  } cases[] = {
      {"31.12.2013", true, 0, 31, 12, 2013},
      {"12/31/2013", true, 2, 31, 12, 2013},
      {"2013-12-31", true, 1, 31, 12, 2013},
      {"31.12.13", true, 0, 31, 12, 2013},
      {"20131231", true, 1, 31, 12, 2013},
      {"20401231", false, 0, 0, 0, 0},
      {"13.13.2013", false, 0, 0, 0, 0},
      {"123456.1.1", false, 0, 0, 0, 0},
      {"abc", false, 0, 0, 0, 0},
      {"1.2", false, 0, 0, 0, 0},
      {"01.02.2013", true, 0, 1, 2, 2013},
      // Fault guarded: a time was taken for a month-first date (9/17/2045).
      {"09:17:45", false, 0, 0, 0, 0},
      {"2013:12:31", false, 0, 0, 0, 0},
      // Fault guarded: a date with its time of day was no date.
      {"2024-03-29 18:14:03", true, 1, 29, 3, 2024},
      {"29.03.2024 18:14", true, 0, 29, 3, 2024},
      {"2024-03-29T18:14:03Z", true, 1, 29, 3, 2024},
      {"2024-03-29 Miete", false, 0, 0, 0, 0},
      {"Kontostand am 31.01.2024", false, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    CDate date;
    int32_t format = -1;
    ASSERT_EQ(DetectDateFormat(c.cell, date, format), c.isDate);
    if (!c.isDate) continue;
    EXPECT_EQ(format, c.format);
    EXPECT_EQ(date.GetDay(), c.day);
    EXPECT_EQ(date.GetMonth(), c.month);
    EXPECT_EQ(date.GetYear(), c.year);
  }
  foundation::g_nDateFormat = 3;  // month first
  CDate date;
  int32_t format = -1;
  ASSERT_TRUE(DetectDateFormat("01.02.2013", date, format));
  EXPECT_EQ(format, 2);
  EXPECT_EQ(date.GetMonth(), 1);
  foundation::g_nDateFormat = saved;
}

// An amount cell: one number with a minus, a mark and a currency before or
// after it; pieces that are not one amount give no figure at all.
TEST(CsvAmounts, OneAmountWithMinusMarkAndCurrency) {
  const CsvBalanceMarks marks{"DR", "CR"};
  const struct {
    const char* cell;
    CsvAmountRead read;
    int32_t cents;
    const char* currency;
    bool marked;
  } cases[] = {
      {"EUR -1.234,56", kCsvAmountRead, -123456, "EUR", true},
      {"1.234,56", kCsvAmountRead, 123456, "", false},
      {"-12,50 USD", kCsvAmountRead, -1250, "USD", true},
      {"€ 3,00", kCsvAmountRead, 300, "", false},
      {"abc", kCsvAmountRead, 0, "", false},
      {"", kCsvAmountRead, 0, "", false},
      {"-", kCsvAmountRead, 0, "", true},
      {"99.999.999.999,00", kCsvAmountBeyondRange, 0, "", false},
      // Thousands grouped with blanks.
      {"1 234,56", kCsvAmountRead, 123456, "", false},
      {"1 234,56 PLN", kCsvAmountRead, 123456, "PLN", false},
      {"SEK -1 234 567,89", kCsvAmountRead, -123456789, "SEK", true},
      {"12 345", kCsvAmountRead, 1234500, "", false},
      // A minus after the number, with or without a blank, or alone before it.
      {"1.234,66-", kCsvAmountRead, -123466, "", true},
      {"45,10-", kCsvAmountRead, -4510, "", true},
      {"1.234,56 -", kCsvAmountRead, -123456, "", true},
      {"2 500,00-", kCsvAmountRead, -250000, "", true},
      {"- 1.234,56", kCsvAmountRead, -123456, "", true},
      {"1.234,56- EUR", kCsvAmountRead, -123456, "EUR", true},
      // A minus right after a word is the number's, not a dash of the word.
      {"EUR-12,50", kCsvAmountRead, -1250, "EUR", true},
      // Fault guarded: a minus written as another dash was dropped, and the
      // debit read as a credit ("\u221212,50" as +12,50).
      {"\u221212,50", kCsvAmountRead, -1250, "", true},
      {"\u2013 1.234,56 EUR", kCsvAmountRead, -123456, "EUR", true},
      {"45,10\u2212", kCsvAmountRead, -4510, "", true},
      {"\uFF0D3,00", kCsvAmountRead, -300, "", true},
      {"3,00\u00AD", kCsvAmountRead, 300, "", false},
      // Marks: "S", "Soll", "H", "Haben" and the profile's own, in any case,
      // joined to the number or not.
      {"12,50 S", kCsvAmountRead, -1250, "", true},
      {"12,50S", kCsvAmountRead, -1250, "", true},
      {"Soll 12,50", kCsvAmountRead, -1250, "", true},
      {"12,50 H", kCsvAmountRead, 1250, "", true},
      {"12,50 haben", kCsvAmountRead, 1250, "", true},
      {"1.234,71 DR", kCsvAmountRead, -123471, "", true},
      {"1.234,71 cr", kCsvAmountRead, 123471, "", true},
      {"-1.234,66 S EUR", kCsvAmountRead, -123466, "EUR", true},
      // A date after a link word belongs to the amount.
      {"1.234,56 vom 30.11.2026", kCsvAmountRead, 123456, "", false},
      {"Euro 1.234,56", kCsvAmountRead, 123456, "", false},
      // Not one amount: two numbers, a date, an unknown mark, marks that
      // disagree, two minus signs, a second currency.
      {"12 34,56", kCsvNotOneAmount, 0, "", false},
      {"12 34,56 EUR", kCsvNotOneAmount, 0, "", false},
      {"31.12. 250,00", kCsvNotOneAmount, 0, "", false},
      {"31.12. 1.234,56", kCsvNotOneAmount, 0, "", false},
      {"250 31.12.2026", kCsvNotOneAmount, 0, "", false},
      {"31.12.2026", kCsvNotOneAmount, 0, "", false},
      {"1.234,70 X", kCsvNotOneAmount, 0, "", false},
      {"-1.234,69 H", kCsvNotOneAmount, 0, "", false},
      {"12,50 S H", kCsvNotOneAmount, 0, "", false},
      {"-12,50-", kCsvNotOneAmount, 0, "", false},
      {"+12,50-", kCsvNotOneAmount, 0, "", false},
      {"12,50 EUR USD", kCsvNotOneAmount, 0, "", false},
      {"12,50 Fremdwährung", kCsvNotOneAmount, 0, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    CsvAmount amount;
    amount.cents = 7;
    EXPECT_EQ(ReadCsvAmount(c.cell, foundation::DecimalMark::kUnknown, marks, amount), c.read);
    if (c.read != kCsvAmountRead) continue;
    EXPECT_EQ(amount.cents, c.cents);
    EXPECT_EQ(amount.currency, c.currency);
    EXPECT_EQ(amount.Marked(), c.marked);
  }
}

// Faults guarded: the amount reader kept only ASCII letters, so a mark word
// beyond them lost its letters: "12,50 Überweisung" was named
// "berweisung", "12,50 Ü" read as a plain +12,50, "12,50 Sé" as the debit
// mark "S", and a profile's own marks "Débit"/"Crédit" left every row out.
// A letter of any script is a letter of its word.
TEST(CsvAmounts, AWordIsReadWithEveryLetterItHolds) {
  const CsvBalanceMarks marks{"Débit", "Crédit"};
  const struct {
    const char* cell;
    CsvAmountRead read;
    int32_t cents;
    const char* unknownMark;  // kCsvNotOneAmount: the word named
  } cases[] = {
      {"12,50 Débit", kCsvAmountRead, -1250, ""},
      {"Crédit 12,50", kCsvAmountRead, 1250, ""},
      {"12,50 débit", kCsvAmountRead, -1250, ""},
      {"12,50 S", kCsvAmountRead, -1250, ""},
      {"12,50 €", kCsvAmountRead, 1250, ""},
      {"12,50 EUR", kCsvAmountRead, 1250, ""},
      {"1\u00A0234,56", kCsvAmountRead, 123456, ""},
      {"12,50 Überweisung", kCsvNotOneAmount, 0, "Überweisung"},
      {"12,50 Ü", kCsvNotOneAmount, 0, "Ü"},
      {"12,50 Sé", kCsvNotOneAmount, 0, "Sé"},
      {"12,50 Dé", kCsvNotOneAmount, 0, "Dé"},
      {"Łączna 12,50", kCsvNotOneAmount, 0, "Łączna"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    CsvAmount amount;
    EXPECT_EQ(ReadCsvAmount(c.cell, foundation::DecimalMark::kUnknown, marks, amount), c.read);
    if (c.read == kCsvAmountRead) {
      EXPECT_EQ(amount.cents, c.cents);
    } else {
      EXPECT_EQ(amount.unknownMark, c.unknownMark);
    }
  }
}

// Fault guarded: a debit written with Unicode's minus sign ("−1 234,56",
// as Swedish and Norwegian numbers are written) or another dash before or
// after the number lost its sign and was read as a credit. Every dash of
// Unicode stands for a minus; a soft hyphen, which shows nothing, for none;
// a dash joining two words is no minus.
TEST(CsvAmounts, UnicodesMinusSignAndDashesAreAMinus) {
  const CsvBalanceMarks marks;
  const struct {
    const char* cell;
    CsvAmountRead read;
    int32_t cents;
  } cases[] = {
      {"\u221212,50", kCsvAmountRead, -1250},
      {"12,50\u2212", kCsvAmountRead, -1250},
      {"\u2212 1\u00A0234,56 SEK", kCsvAmountRead, -123456},
      {"\u22121\u202F234,56", kCsvAmountRead, -123456},
      {"\u201312,50", kCsvAmountRead, -1250},
      {"\u201212,50", kCsvAmountRead, -1250},
      {"\u201112,50", kCsvAmountRead, -1250},
      {"\uFF0D12,50", kCsvAmountRead, -1250},
      {"\uFE6312,50", kCsvAmountRead, -1250},
      {"EUR \u221212,50", kCsvAmountRead, -1250},
      {"Soll\u2013Buchung 12,50", kCsvAmountRead, -1250},
      {"\u221212,50 H", kCsvNotOneAmount, 0},
      {"\u2212\u221212,50", kCsvNotOneAmount, 0},
      // The forms read before.
      {"\u00AD12,50", kCsvAmountRead, 1250},
      {"-12,50", kCsvAmountRead, -1250},
      {"12,50-", kCsvAmountRead, -1250},
      {"12,50", kCsvAmountRead, 1250},
      {"+12,50", kCsvAmountRead, 1250},
      {"1\u00A0234,56", kCsvAmountRead, 123456},
      {"Soll-Buchung 12,50", kCsvAmountRead, -1250},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    CsvAmount amount;
    EXPECT_EQ(ReadCsvAmount(c.cell, foundation::DecimalMark::kComma, marks, amount), c.read);
    if (c.read == kCsvAmountRead) EXPECT_EQ(amount.cents, c.cents);
  }
}

CCsvColumnFormat Profile(std::initializer_list<std::pair<int, int>> assignments) {
  CCsvColumnFormat format;
  for (const auto& [field, column] : assignments) format.m_columns[field] = column;
  return format;
}

TEST(CsvLines, GermanBankExportLines) {
  // Buchungstag;Empfänger;Verwendungszweck;Soll;Haben;Währung
  const CCsvColumnFormat debitCredit = Profile({{kCsvDate, 0},
                                                {kCsvPayerName, 1},
                                                {kCsvPurpose, 2},
                                                {kCsvDebitAmount, 3},
                                                {kCsvCreditAmount, 4},
                                                {kCsvCurrency, 5}});
  const CCsvColumnFormat withMarker =
      Profile({{kCsvDate, 0}, {kCsvAmountWithMarker, 1}, {kCsvPurpose, 2}});
  CCsvColumnFormat markerColumn =
      Profile({{kCsvDate, 0}, {kCsvAmountWithMarker, 1}, {kCsvDebitCreditMarker, 2}});
  CCsvColumnFormat fixed = Profile({{kCsvDate, 0}, {kCsvAmount, 1}});
  fixed.m_fixedCurrency = 1;
  fixed.m_currency = "CHF";
  CCsvColumnFormat iso = Profile({{kCsvDate, 0}, {kCsvAmount, 1}});
  iso.m_dateFormat = 1;
  const CCsvColumnFormat plain = Profile({{kCsvDate, 0}, {kCsvAmount, 1}});

  const struct {
    const char* name;
    const CCsvColumnFormat* format;
    const char* line;
    CsvLineResult result;
    int32_t amount;
    const char* currency;
    const char* purpose;
  } cases[] = {
      {"debit", &debitCredit, "02.01.2024;\"Muster; GmbH\";\"Rechnung 1\";1.234,56;;EUR",
       kCsvLineTransaction, -123456, "EUR", "Rechnung 1"},
      {"credit", &debitCredit, "02.01.2024;Kunde;Zahlung;;99,00;EUR", kCsvLineTransaction, 9900,
       "EUR", "Zahlung"},
      // Regression: "0,00" in the credit column wiped the debit amount.
      {"credit zero", &debitCredit, "02.01.2024;Kunde;Zahlung;5,00;0,00;EUR", kCsvLineTransaction,
       -500, "EUR", "Zahlung"},
      {"debit zero", &debitCredit, "02.01.2024;Kunde;Zahlung;0,00;5,00;EUR", kCsvLineTransaction,
       500, "EUR", "Zahlung"},
      {"no date", &debitCredit, "Summe;;;5,00;;EUR", kCsvLineNoTransaction, -500, "EUR", ""},
      {"marker S", &withMarker, "02.01.2024;12,50 S;x", kCsvLineTransaction, -1250, "", "x"},
      {"marker H", &withMarker, "02.01.2024;12,50 H;x", kCsvLineTransaction, 1250, "", "x"},
      {"marker column agrees", &markerColumn, "02.01.2024;12,50 S;S", kCsvLineTransaction, -1250,
       "", ""},
      // Regression: the marker column overrode the cell's own mark and
      // stored a credit the bank may not have meant; the line is left out.
      {"marker column disagrees", &markerColumn, "02.01.2024;12,50 S;H", kCsvLineAmountNotRead,
       1250, "", ""},
      {"fixed currency", &fixed, "02.01.2024;-7,00 USD", kCsvLineTransaction, -700, "CHF", ""},
      {"currency in cell", &iso, "2024-01-02;USD 7,00", kCsvLineTransaction, 700, "USD", ""},
      {"eight digits", &iso, "20240102;-1,00", kCsvLineTransaction, -100, "", ""},
      {"too large", &iso, "20240102;99999999999,00", kCsvLineAmountTooLarge, 0, "", ""},
      {"blank groups", &plain, "02.01.2024;-1 234,56 PLN", kCsvLineTransaction, -123456, "PLN", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CBankingItem item;
    EXPECT_EQ(ParseCsvLine(*c.format, SplitCsvLine(c.line, ";"), item), c.result);
    if (c.result == kCsvLineAmountTooLarge) continue;
    EXPECT_EQ(item.m_amount, c.amount);
    EXPECT_EQ(item.m_currency, c.currency);
    EXPECT_EQ(item.m_purpose, c.purpose);
  }
}

TEST(CsvLines, FieldsOfADebitLine) {
  const CCsvColumnFormat format = Profile({{kCsvDate, 0},
                                           {kCsvBookingText, 1},
                                           {kCsvPayerName, 2},
                                           {kCsvPayerAccount, 3},
                                           {kCsvPayerBank, 4},
                                           {kCsvAmount, 5},
                                           {kCsvFees, 6}});
  CBankingItem item;
  ASSERT_EQ(ParseCsvLine(format,
                         SplitCsvLine("31.01.2024;'Lastschrift';Stadtwerke;DE021203;BYLADEM1;"
                                      "-89,90;1,50",
                                      ";"),
                         item),
            kCsvLineTransaction);
  EXPECT_EQ(item.m_date, CDate(31, 1, 2024));
  EXPECT_EQ(item.m_bookingText, "Lastschrift");
  EXPECT_EQ(item.m_counterpartyName, "Stadtwerke");
  EXPECT_EQ(item.m_counterpartyAccount, "DE021203");
  EXPECT_EQ(item.m_counterpartyBank, "BYLADEM1");
  EXPECT_EQ(item.m_amount, -8990);
  EXPECT_EQ(item.m_fee, 150);
}

TEST(CsvLines, Balance) {
  CCsvColumnFormat format = Profile({{kCsvBalance, 1}, {kCsvCurrency, 2}});
  int32_t cents = 0;
  std::string currency;
  EXPECT_TRUE(ParseCsvBalance(format, {"x", "1.000,00", "USD"}, cents, currency));
  EXPECT_EQ(cents, 100000);
  EXPECT_EQ(currency, "USD");
  EXPECT_TRUE(ParseCsvBalance(format, {"x", "-5,00", ""}, cents, currency));
  EXPECT_EQ(cents, -500);
  EXPECT_EQ(currency, "EUR");
  EXPECT_FALSE(ParseCsvBalance(format, {"x"}, cents, currency));
  EXPECT_FALSE(ParseCsvBalance(format, {"x", ""}, cents, currency));
  format.m_fixedCurrency = 1;
  format.m_currency = "CHF";
  EXPECT_TRUE(ParseCsvBalance(format, {"x", "1,00 USD", "USD"}, cents, currency));
  EXPECT_EQ(currency, "CHF");
}

std::string WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path = std::string(std::getenv("TALDOR_HOME")) + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

TEST(CsvLines, LoadTextLinesOfEveryEncoding) {
  const struct {
    const char* name;
    std::string bytes;
    int characterSet;
  } cases[] = {
      {"ansi.csv",
       "Gr\xFC\xDF"
       "e;1\r\nx;2\r\n",
       0},
      {"utf8.csv",
       "Gr\xC3\xBC\xC3\x9F"
       "e;1\r\nx;2\r\n",
       1},
      {"bom.csv",
       "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"
       "e;1\nx;2",
       0},
      {"utf16.csv",
       std::string("\xFF\xFEG\0r\0\xFC\0\xDF\0e\0;\0"
                   "1\0\r\0\n\0x\0;\0"
                   "2\0",
                   26),
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines;
    ASSERT_TRUE(LoadTextLines(lines, WriteFile(c.name, c.bytes), c.characterSet));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Grüße;1");
    EXPECT_EQ(lines[1], "x;2");
  }
  std::vector<std::string> lines{"old"};
  EXPECT_FALSE(LoadTextLines(lines, "/nonexistent/file.csv", 0));
  EXPECT_TRUE(lines.empty());
}

// Fault guarded: a cooperative bank's opening and closing balance lines
// below the transactions were stored as two credits.
TEST(CsvLines, BalanceLinesAreNoTransactions) {
  CCsvColumnFormat format;
  format.m_columns[kCsvDate] = 0;
  format.m_columns[kCsvPayerName] = 1;
  format.m_columns[kCsvPayerAccount] = 2;
  format.m_columns[kCsvPurpose] = 3;
  format.m_columns[kCsvAmount] = 4;
  const struct {
    const char* line;
    size_t columnFields;
    bool balance;
  } cases[] = {
      {"01.01.2024;;;Anfangssaldo;2.000,00", 5, true},
      {"31.01.2024;;;Endsaldo;1.002.717,85", 5, true},
      {"31.01.2024;Kontostand;;;3.145,00", 5, true},  // the word in the name column
      {"Kontostand vom 31.01.2024:;;;;3.145,00", 5, true},
      {"Alter Kontostand;2.000,00 EUR;", 5, true},  // fewer fields than the columns
      {"31.01.2024;;;Endsaldo per 31.01.2024;1,00", 0, true},
      // Fault guarded: a "Kontostand" footer with its amount in the name
      // column, or with a currency or time in its words, was told as an
      // unreadable line.
      {"Kontostand am 31.01.2024;3.145,00 EUR;;;", 5, true},
      {"Kontostand in EUR am 31.01.2024 um 10:15 Uhr;;;;3.145,00", 5, true},
      {"Aktueller Kontostand (EUR):;;;;3.145,00", 5, true},
      {"Schlußsaldo;31.01.2024;;;3.145,00", 5, true},
      {"31.01.2024 Kontostand;;;;3.145,00", 5, true},  // the word after its date
      // A counterparty makes it a transaction, whatever its purpose says.
      {"31.01.2024;Kunde GmbH;;Saldo;10,00", 5, false},
      {"31.01.2024;;DE02120300000000202051;Kontostand;10,00", 5, false},
      {"31.01.2024;Kunde GmbH;;Saldo;10,00;x", 5, true},  // another layout's footer
      // Balance words inside a purpose, or in a name, are no balance line.
      {"31.01.2024;;;Saldo der Abschlussposten;-4,90", 5, false},
      {"31.01.2024;;;Abschluss;-4,90", 5, false},
      {"31.01.2024;Saldo Immobilien GmbH;;Miete;-500,00", 5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(IsCsvBalanceLine(format, SplitCsvLine(c.line, ";"), c.columnFields), c.balance);
  }
}

// Fault guarded: a line break inside a quoted purpose shifted the line
// numbers the import named by one for every later line.
TEST(CsvLines, RecordsKeepTheFileLineTheyStartOn) {
  std::vector<std::string> lines;
  std::vector<size_t> numbers;
  ASSERT_TRUE(LoadTextLines(lines, WriteFile("breaks.csv", "a;b\r\n1;\"x\r\ny\r\nz\"\r\n2;c\r\n"),
                            0, &numbers));
  EXPECT_EQ(lines, (std::vector<std::string>{"a;b", "1;\"x\ny\nz\"", "2;c"}));
  EXPECT_EQ(numbers, (std::vector<size_t>{1, 2, 5}));
}

TEST(CsvDetection, ColumnLineBelowAccountLines) {
  const std::vector<std::string> lines = {
      "\"BLZ:\";\"12345678\";;\"Datum:\";\"31.01.2024\"",
      "\"Konto:\";\"1234567\";;\"Uhrzeit:\";\"09:17:45\"",
      "",
      "Buchungstag;Name;Zweck;Umsatz;Kz",
      "",
      "30.01.2024;A;B;1,00;S",
  };
  EXPECT_EQ(FindCsvColumnLine(lines, ";"), 3);
  CsvSeparatorGuess guess;
  ASSERT_TRUE(DetectCsvSeparator(lines, guess));
  EXPECT_EQ(guess.separator, ";");
  EXPECT_EQ(guess.firstDataLine, 4);
  EXPECT_EQ(FindCsvColumnLine({"a;b;c;d", "e;f;g;h"}, ";"), -1);

  EXPECT_TRUE(SameCsvColumns("\"Buchungstag\";\"Währung\";", "Buchungstag; WÃ¤hrung", ";"));
  EXPECT_FALSE(SameCsvColumns("Buchungstag;Betrag;Name", "Buchungstag;Name;Betrag", ";"));
  EXPECT_FALSE(SameCsvColumns("Buchungstag;Betrag", "Buchungstag;Betrag;Saldo", ";"));
}

}  // namespace
}  // namespace banking
