// Setting up a CSV account from a sample file (detection of separator,
// first data line and columns) and importing a German bank's export with
// the profile that results.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "banking/bank_account_ops.h"
#include "banking/csv_column_detection.h"
#include "banking/csv_file_facts.h"
#include "banking/csv_line_parser.h"
#include "banking/transaction_import.h"
#include "data/record_store.h"
#include "platform/codepage.h"
#include "tests/data/store_test_support.h"

namespace banking {
namespace {

using foundation::CDate;

std::string WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path = std::string(std::getenv("TALDOR_HOME")) + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::vector<CBankingItem> Stored() {
  std::vector<CBankingItem> out;
  CBankingItem item;
  while (item.ReadNext()) out.push_back(item);
  return out;
}

// A common German bank export: a block of account lines above the column
// line, ";" as separator, dd.mm.yyyy, amounts as 1.234,56, Windows-1252,
// quoted purposes with ";", a line break and "" inside.
const char kGermanExport[] =
    "Kontonummer:;1234567890;Girokonto\r\n"
    "Zeitraum:;01.03.2024 - 31.03.2024\r\n"
    "Kontostand vom 31.03.2024:;2.345,67 EUR\r\n"
    "\r\n"
    "Buchungstag;Wertstellung;Buchungstext;Auftraggeber / Empfänger;Verwendungszweck;"
    "Kontonummer;BLZ;Betrag (EUR);Gläubiger-ID\r\n"
    "28.03.2024;28.03.2024;Lastschrift;Stadtwerke Muster;\"Abschlag; März\r\n"
    "Kundennr. 4711\";DE02120300000000202051;BYLADEM1001;-1.234,56;DE98ZZZ09999999999\r\n"
    "27.03.2024;27.03.2024;Gutschrift;Kunde AG;\"Rechnung \"\"17\"\"\";DE44;COBADEFF;99,50;\r\n"
    "26.03.2024;26.03.2024;Entgelt;;Kontoführung;;;-4,90;\r\n";

class CsvSetup : public data::test::BookStoreTest {};

// A new CSV account with the separator, first data line and column count
// the set-up guesses from `lines`.
CBankingKonto GuessedCsvAccount(const std::vector<std::string>& lines) {
  CsvSeparatorGuess guess;
  EXPECT_TRUE(DetectCsvSeparator(lines, guess));
  CBankingKonto account;
  account.m_kind = kBankKindCsv;
  account.m_csv.m_separator = guess.separator;
  account.m_csv.m_firstDataLine = guess.firstDataLine;
  account.m_csv.m_columnCount = guess.columnCount;
  return account;
}

TEST_F(CsvSetup, GermanExportIsSetUpByDetectionAndImportsEveryTransaction) {
  const std::string path = WriteFile("umsatz.csv", platform::Utf8ToCp1252(kGermanExport));
  std::vector<std::string> lines;
  ASSERT_TRUE(LoadTextLines(lines, path, 0));
  ASSERT_EQ(lines.size(), 8u);  // the purpose's line break stays inside its record

  CBankingKonto account = GuessedCsvAccount(lines);
  CCsvImportSettings& settings = account.m_csv;
  EXPECT_EQ(settings.m_separator, ";");
  EXPECT_EQ(settings.m_firstDataLine, 5);
  EXPECT_EQ(settings.m_columnCount, 9);

  ASSERT_TRUE(DetectCsvColumns(lines, settings));
  const auto& columns = settings.m_format.m_columns;
  EXPECT_EQ(columns[kCsvDate], 0);
  EXPECT_EQ(settings.m_format.m_dateFormat, 0);
  EXPECT_EQ(columns[kCsvPayerName], 3);
  EXPECT_EQ(columns[kCsvPurpose], 4);
  EXPECT_EQ(columns[kCsvAmount], 7);
  EXPECT_TRUE(HasRequiredCsvFields(settings.m_format));

  // The one choice a user makes by hand here: the booking text column.
  AssignFieldToColumn(settings.m_format, 2, kCsvBookingText);
  ASSERT_TRUE(data::GetBookStore().InsertRecord(account));
  const ImportResult result = ImportTransactionFile(account, path);
  ASSERT_EQ(result.status, kImportDone);
  EXPECT_EQ(result.imported, 3);
  EXPECT_EQ(result.skippedLines, 0);

  const std::vector<CBankingItem> stored = Stored();
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0].m_date, CDate(28, 3, 2024));
  EXPECT_EQ(stored[0].m_amount, -123456);
  EXPECT_EQ(stored[0].m_counterpartyName, "Stadtwerke Muster");
  EXPECT_EQ(stored[0].m_purpose, "Abschlag; März\nKundennr. 4711");
  EXPECT_EQ(stored[0].m_bookingText, "Lastschrift");
  EXPECT_EQ(stored[1].m_amount, 9950);
  EXPECT_EQ(stored[1].m_purpose, "Rechnung \"17\"");
  EXPECT_EQ(stored[2].m_amount, -490);
  EXPECT_EQ(stored[2].m_purpose, "Kontoführung");
}

// A first line of 80,000 ";" (an 80 KB file) stalled the set-up and the
// import on the UI thread: every empty field looked ahead for the next filled
// one, so twice the line took four times as long. Read in one pass, the
// account lines find a value far behind its label, and detection and import
// of such a file take a small part of a budget that a reader scanning ahead
// from each field cannot meet.
TEST_F(CsvSetup, ALongLineOfEmptyFieldsIsReadInOnePass) {
  const std::string empties(80000, ';');
  const auto start = std::chrono::steady_clock::now();
  const CsvAccountLines found =
      ReadCsvAccountLines({empties, "Kontonummer:" + empties + "DE02120300000000202051",
                           "Kunde" + empties + "Max Muster", "Buchungstag;Betrag"},
                          3, ";");
  EXPECT_EQ(found.number, "DE02120300000000202051");
  EXPECT_EQ(found.holders, std::vector<std::string>{"Max Muster"});

  const std::string path =
      WriteFile("leer.csv", platform::Utf8ToCp1252(empties + "\r\n" + kGermanExport));
  std::vector<std::string> lines;
  ASSERT_TRUE(LoadTextLines(lines, path, 0));
  CBankingKonto account = GuessedCsvAccount(lines);
  CCsvImportSettings& settings = account.m_csv;
  ASSERT_TRUE(DetectCsvColumns(lines, settings));
  AssignFieldToColumn(settings.m_format, 2, kCsvBookingText);
  ASSERT_TRUE(data::GetBookStore().InsertRecord(account));
  const ImportResult result = ImportTransactionFile(account, path);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(result.status, kImportDone);
  EXPECT_EQ(result.imported, 3);
  EXPECT_LT(elapsed, std::chrono::seconds(5));
}

// The profile as one line: separator, first data line, then every assigned
// field by its column's short title with its column, and the options that
// go with it.
std::string Describe(const CCsvImportSettings& settings) {
  static const char* const kNames[kCsvFieldCount] = {
      "Datum", "Betrag",     "Soll", "Haben", "BetragKz", "Gebühr",  "Währung",
      "Kz",    "Verwendung", "Name", "Konto", "Bank",     "Buchung", "Saldo"};
  const CCsvColumnFormat& format = settings.m_format;
  std::string text = settings.m_separator + " " + std::to_string(settings.m_firstDataLine);
  for (int field = 0; field < kCsvFieldCount; ++field) {
    const int32_t column = format.m_columns[static_cast<size_t>(field)];
    if (column < 0) continue;
    text += std::string(" ") + kNames[field] + "=" + std::to_string(column);
    if (field == kCsvDate) text += "/" + std::to_string(format.m_dateFormat);
    if (field == kCsvDebitCreditMarker) text += "/" + format.m_debitMarker + format.m_creditMarker;
    if (field == kCsvBalance) text += "/" + std::to_string(format.m_balancePosition);
  }
  return text;
}

// The stored transactions of the account, one line each: date, cents,
// currency, name, account, bank, booking text and purpose.
std::string DescribeStored(int32_t accountId) {
  std::string text;
  for (const CBankingItem& item : Stored()) {
    if (item.m_bankAccountId != accountId) continue;
    text += item.m_date.Format() + " " + std::to_string(item.m_amount) + " " + item.m_currency +
            " " + item.m_counterpartyName + " | " + item.m_counterpartyAccount + " | " +
            item.m_counterpartyBank + " | " + item.m_bookingText + " | " + item.m_purpose + "\n";
  }
  return text;
}

const char kStadtwerke[] = "Stadtwerke Musterstadt | DE02120300000000202051 | BYLADEM1001 | ";
const char kKunde[] = "Kunde GmbH | DE89370400440532013000 | COBADEFFXXX | ";

// The account's balances after an import, "EUR 314500" each, and its
// number as lists show it.
std::string DescribeAccount(const CBankingKonto& account) {
  std::string text;
  for (int i = 0; i < account.m_balances.GetCount(); ++i) {
    text += account.m_balances.GetKeyAt(i) + " " +
            std::to_string(account.m_balances.GetValueAt(i)) + " ";
  }
  return text + "| " + GetDetailText(account);
}

// Faults guarded: detection took "Lastschrift Ursprungsbetrag" for the
// amount, a time "09:17:45" for a date and account lines for the column
// line, knew neither debit and credit columns nor the counterparty words of
// most banks, and footer balances became transactions. Later faults: a
// lone "." read as decimal point in a comma file ("1.250" as 1,25), the
// holder's own name or account taken as counterparty where payer and
// payee have columns of their own or the own account's columns follow the
// amount, a "Buchungsdetails" purpose lost, a "Ja" flag column taken as the
// balance and the header's "Saldo:" ignored, an English export with
// unquoted "," and date-times refused, a "Kontostand" footer told as
// unreadable, the profile's file name shown as the account's number, and
// a minus after the amount or in the balance column lost, and the account
// a layout writes in its own column of every row never learnt.
// Each export below, hand-made in the layout of a German bank, card issuer
// or payment service, must be set up by detection alone and import right.
TEST_F(CsvSetup, BankLayoutsAreSetUpByDetectionAloneAndImportRight) {
  const std::string s = kStadtwerke;
  const std::string k = kKunde;
  const struct {
    const char* file;
    int characterSet;
    std::string profile;
    std::string transactions;
    int balanceLines;
    const char* balanceLineList;
    const char* account;  // balances and number after the import
  } cases[] = {
      {"sparkasse_camt.csv", 0,
       "; 1 Datum=1/0 Betrag=14 Währung=15 Verwendung=4 Name=11 Konto=12 Bank=13 Buchung=3",
       "30.01.2024 -4500 EUR " + s + "FOLGELASTSCHRIFT | Abschlag Strom Januar\n" +
           "29.01.2024 119000 EUR " + k + "GUTSCHR. UEBERWEISUNG | Rechnung 2024-017\n" +
           "26.01.2024 -6218 EUR Tankstelle Nord | DE12500105170648489890 | INGDDEFFXXX | "
           "KARTENZAHLUNG | Tankstelle 26.01.\n",
       0, "", "| DE44500105175407324931"},
      {"volksbank_classic.csv", 0,
       "; 13 Datum=0/0 Betrag=11 Währung=10 Kz=12/SH Verwendung=8 Name=3 Konto=5 Bank=7",
       "30.01.2024 -4500 EUR " + s + " | Basislastschrift\nAbschlag Strom Januar\n" +
           "29.01.2024 119000 EUR " + k + " | Überweisungsgutschrift\nRechnung 2024-017\n",
       2, "19, 20", "| 1234567"},
      // One transaction: no column repeats a text on every row, so the
      // holder's name column is told by the name the account lines give.
      {"volksbank_classic_ein_umsatz.csv", 0,
       "; 13 Datum=0/0 Betrag=11 Währung=10 Kz=12/SH Verwendung=8 Name=3 Konto=5 Bank=7",
       "30.01.2024 -4500 EUR " + s + " | Basislastschrift\nAbschlag Strom Januar\n", 0, "",
       "| 1234567"},
      {"volksbank.csv", 0,
       "; 1 Datum=4/0 Betrag=11 Währung=12 Verwendung=10 Name=6 Konto=7 Bank=8 Buchung=9 "
       "Saldo=13/0",
       "30.01.2024 -4500 EUR " + s + "Basislastschrift | Abschlag Strom Januar\n" +
           "29.01.2024 119000 EUR " + k + "Gutschrift | Rechnung 2024-017\n",
       0, "", "EUR 314500 | DE44500105175407324931"},
      {"ing.csv", 0, "; 15 Datum=0/0 Betrag=7 Währung=6 Verwendung=4 Name=2 Buchung=3 Saldo=5/0",
       "30.01.2024 -4500 EUR Stadtwerke Musterstadt |  |  | Lastschrift | Abschlag Strom "
       "Januar\n29.01.2024 119000 EUR Kunde GmbH |  |  | Gutschrift | Rechnung 2024-017\n",
       0, "", "EUR 314500 | DE12500105170648489890"},
      {"dkb.csv", 0, "; 7 Datum=0/0 Betrag=7 Verwendung=4 Name=3 Konto=5 Bank=6 Buchung=2",
       "30.01.2024 -4500 EUR " + s + "Lastschrift | Abschlag Strom Januar\n" +
           "29.01.2024 119000 EUR " + k + "Gutschrift | Rechnung 2024-017\n",
       0, "", "EUR 314500 | DE12120300001234567890"},
      {"comdirect.csv", 0, "; 5 Datum=0/0 Betrag=4 Verwendung=3 Buchung=2",
       "30.01.2024 -4500 EUR  |  |  | Lastschrift / Belastung | Auftraggeber: Stadtwerke "
       "Musterstadt Buchungstext: Abschlag Strom Januar\n"
       "29.01.2024 119000 EUR  |  |  | Übertrag / Überweisung | Auftraggeber: Kunde GmbH "
       "Buchungstext: Rechnung 2024-017\n",
       1, "9", "EUR 314500 | "},
      {"n26.csv", 1, ", 1 Datum=0/1 Betrag=7 Verwendung=5 Name=2 Konto=3 Buchung=4",
       "30.01.2024 -4500 EUR Stadtwerke Musterstadt | DE02120300000000202051 |  | Direct Debit | "
       "Abschlag Strom Januar\n29.01.2024 119000 EUR Kunde GmbH | DE89370400440532013000 |  | "
       "Credit Transfer "
       "| Rechnung 2024-017\n26.01.2024 -350 EUR Café Süd |  |  | Presentment | \n",
       0, "", "| "},
      {"soll_haben.csv", 0,
       "; 4 Datum=0/0 Soll=15 Haben=16 Gebühr=10 Währung=17 Verwendung=4 Name=3 Konto=5 Bank=6 "
       "Buchung=2",
       "30.01.2024 -4500 EUR " + s + "Lastschrift | Abschlag Strom Januar\n" +
           "29.01.2024 119000 EUR " + k + "SEPA-Überweisung | Rechnung 2024-017\n",
       1, "7", "| "},
      {"dkb_2023.csv", 0, "; 5 Datum=0/0 Betrag=8 Verwendung=5 Name=3 Konto=7",
       "30.01.2024 -4500 EUR Stadtwerke Musterstadt | DE02120300000000202051 |  |  | Abschlag "
       "Strom Januar\n"
       "29.01.2024 125000 EUR Kunde GmbH | DE89370400440532013000 |  |  | Rechnung 2024-017\n"
       "27.01.2024 -990 EUR Bäckerei Korn | DE27100777770209299700 |  |  | Brötchen\n"
       "26.01.2024 125050 EUR Erika Beispiel | DE75512108001245126199 |  |  | Anteil Urlaub\n",
       0, "", "EUR 314500 | DE12120300001234567890"},
      {"postbank.csv", 0, "; 7 Datum=0/0 Betrag=6 Verwendung=3 Name=4 Buchung=2 Saldo=7/0",
       "30.01.2024 -4500 EUR Stadtwerke Musterstadt |  |  | Lastschrift | Referenz 4711 Mandat "
       "M-4711 Abschlag Strom Januar\n"
       "29.01.2024 119000 EUR Kunde GmbH |  |  | Gutschrift | Rechnung 2024-017\n"
       "26.01.2024 -6218 EUR Tankstelle Nord |  |  | Kartenzahlung | Tankstelle Nord 26.01.\n",
       0, "", "EUR 314500 | DE61100100100987654321"},
      {"auftraggeberkonto.csv", 0, "; 1 Datum=0/0 Betrag=5 Währung=6 Verwendung=4 Name=3 Buchung=2",
       "30.01.2024 -4500 EUR Stadtwerke Musterstadt |  |  | Lastschrift | Abschlag Strom "
       "Januar\n29.01.2024 119000 EUR Kunde GmbH |  |  | Gutschrift | Rechnung 2024-017\n",
       0, "", "| DE44500105175407324931"},
      // One transaction: the own account's columns are told by their titles.
      {"auftraggeberkonto_ein_umsatz.csv", 0,
       "; 1 Datum=0/0 Betrag=5 Währung=6 Verwendung=4 Name=3 Buchung=2",
       "30.01.2024 -4500 EUR Stadtwerke Musterstadt |  |  | Lastschrift | Abschlag Strom "
       "Januar\n",
       0, "", "| DE44500105175407324931"},
      {"kreditkarte.csv", 0, "; 8 Datum=1/0 Betrag=4 Verwendung=3",
       "30.01.2024 -6218 EUR  |  |  |  | Tankstelle Nord\n"
       "28.01.2024 -43210 EUR  |  |  |  | Hotel Bellevue Zürich\n"
       "15.01.2024 50000 EUR  |  |  |  | Einzahlung\n",
       0, "", "EUR -87643 | 4998************"},
      {"english_export.csv", 1,
       ", 1 Datum=2/1 Betrag=5 Gebühr=6 Währung=7 Verwendung=4 Buchung=0 Saldo=9/1",
       "28.03.2024 125000 EUR  |  |  | TOPUP | Top-Up by *1234\n"
       "29.03.2024 -1250 EUR  |  |  | CARD_PAYMENT | Coffee Shop\n"
       "30.03.2024 -20000 EUR  |  |  | TRANSFER | To Erika Beispiel\n",
       0, "", "EUR 103750 | "},
      {"kontostand_fuss.csv", 0, "; 1 Datum=0/0 Betrag=4 Währung=5 Verwendung=2 Name=1 Buchung=3",
       "30.01.2024 -4500 EUR Stadtwerke Musterstadt |  |  | Lastschrift | Abschlag Strom "
       "Januar\n29.01.2024 119000 EUR Kunde GmbH |  |  | Gutschrift | Rechnung 2024-017\n",
       1, "5", "| "},
      // An export that writes the minus after the amount, alone or joined,
      // and marks its balance column with a minus or "S" and "H".
      {"nachgestelltes_minus.csv", 0,
       "; 4 Datum=0/0 Betrag=3 Währung=4 Verwendung=2 Name=1 Saldo=5/0",
       "30.01.2024 -123466 EUR Stadtwerke Musterstadt |  |  |  | Abschlag Strom Januar\n"
       "29.01.2024 250000 EUR Kunde GmbH |  |  |  | Rechnung 2024-017\n"
       "28.01.2024 -4510 EUR Tankstelle Nord |  |  |  | Tankstelle 28.01.\n"
       "27.01.2024 -990 EUR Bäckerei Korn |  |  |  | Brötchen\n",
       0, "", "EUR -73459 | DE89370400440532013000"},
      // A franc account whose balance line names its currency in a field of
      // its own: the balance is kept in francs, not as euros.
      {"franken_konto.csv", 0, "; 4 Datum=0/0 Betrag=4 Währung=5 Verwendung=2 Name=1 Buchung=3",
       "28.11.2026 150000 CHF Kunde AG |  |  | Gutschrift | Rechnung 2026-311\n"
       "20.11.2026 -125000 CHF Vermieter Zürich |  |  | Lastschrift | Miete November\n",
       0, "", "CHF 425000 | DE12120300001234567891"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = std::string(TALDOR_CSV_LAYOUTS) + "/" + c.file;
    std::vector<std::string> lines;
    ASSERT_TRUE(LoadTextLines(lines, path, c.characterSet));
    CBankingKonto account = GuessedCsvAccount(lines);
    CCsvImportSettings& settings = account.m_csv;
    settings.m_characterSet = c.characterSet;
    ASSERT_TRUE(DetectCsvColumns(lines, settings));
    EXPECT_EQ(Describe(settings), c.profile);
    EXPECT_TRUE(HasRequiredCsvFields(settings.m_format));
    // What the set-up keeps of its sample on OK: the column line, the rows'
    // own-account column and the number the sample names.
    std::string tooLong;
    ASSERT_TRUE(TakeSampleAccountLines(lines, settings, tooLong));
    EXPECT_FALSE(settings.m_columnLine.empty());

    ASSERT_TRUE(data::GetBookStore().InsertRecord(account));
    const ImportResult result = ImportTransactionFile(account, path);
    ASSERT_EQ(result.status, kImportDone);
    EXPECT_EQ(result.skippedLines, 0) << result.skippedLineList;
    EXPECT_EQ(result.balanceLines, c.balanceLines);
    EXPECT_EQ(result.balanceLineList, c.balanceLineList);
    EXPECT_EQ(DescribeStored(account.GetRecordId()), c.transactions);
    EXPECT_EQ(DescribeAccount(account), c.account);
  }
}

// Faults guarded: a word containing "betrag" won over the whole word, a
// time column became the date, and debit and credit columns were unknown.
TEST(CsvSetupRules, WholeHeaderWordsDebitAndCreditColumns) {
  const struct {
    std::vector<std::string> lines;
    const char* profile;
  } cases[] = {
      {{"Buchungstag;Verwendungszweck;Lastschrift Ursprungsbetrag;Betrag", "01.02.2024;a;;1,00"},
       "; 1 Datum=0/0 Betrag=3 Verwendung=1"},
      {{"Uhrzeit;Buchungstag;Name;Betrag", "09:17:45;01.02.2024;a;1,00"},
       "; 1 Datum=1/0 Betrag=3 Name=2"},
      {{"Buchungstag;Name;Umsatz Soll;Umsatz Haben", "01.02.2024;a;1,00;"},
       "; 1 Datum=0/0 Soll=2 Haben=3 Name=1"},
      {{"Datum;Buchungstext;Belastung;Gutschrift", "01.02.2024;a;;1,00"},
       "; 1 Datum=0/0 Soll=2 Haben=3 Verwendung=1"},
      {{"Buchungstag;Name;Betrag;Soll/Haben", "01.02.2024;a;1,00;S"},
       "; 1 Datum=0/0 Betrag=2 Kz=3/SH Name=1"},
      // A debit column without a credit column is left to the user.
      {{"Buchungstag;Name;Soll;Betrag", "01.02.2024;a;1,00;1,00"}, "; 1 Datum=0/0 Betrag=3 Name=1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile);
    CCsvImportSettings settings;
    settings.m_separator = ";";
    settings.m_firstDataLine = 1;
    settings.m_columnCount = GetMaxFieldCount(c.lines, ";");
    DetectCsvColumns(c.lines, settings);
    EXPECT_EQ(Describe(settings), c.profile);
  }
}

TEST(CsvSetupRules, SampleNamesAndColumnMapping) {
  std::string title;
  EXPECT_EQ(MakeSampleCopyName("Umsatz.2024.csv", title), "Umsatz.def");
  EXPECT_EQ(title, "Umsatz");

  CCsvColumnFormat format;
  AssignFieldToColumn(format, 3, kCsvAmount);
  AssignFieldToColumn(format, 3, kCsvBalance);
  EXPECT_EQ(format.m_columns[kCsvAmount], -1);  // the column went to the balance
  EXPECT_EQ(GetFieldOfColumn(format, 3), kCsvBalance);
  AssignFieldToColumn(format, 5, kCsvBalance);
  EXPECT_EQ(GetFieldOfColumn(format, 3), -1);  // the field left its old column
  AssignFieldToColumn(format, 5, -1);
  EXPECT_EQ(format.m_columns[kCsvBalance], -1);
}

TEST(CsvSetupRules, HeaderWordsAndADataLineAbove) {
  const struct {
    const char* name;
    std::vector<std::string> lines;
    int firstDataLine;
    int date, purpose, payer, amount, marker, currency;
  } cases[] = {
      {"header words",
       {"Buchungstag;Verwendungszweck;Auftraggeber/Empfänger;Betrag (EUR);x",
        "01.02.2024;a;b;1,00;EUR"},
       1,
       0,
       1,
       2,
       3,
       -1,
       4},
      {"dutch af/bij",
       {"Datum;Naam;Mededelingen;Af Bij;Bedrag", "20240102;a;b;Af;1,00"},
       1,
       0,
       2,
       1,
       4,
       3,
       -1},
      {"data above", {"01.02.2024;a;b;1,00", "02.02.2024;c;d;2,00"}, 0, 0, -1, -1, -1, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CCsvImportSettings settings;
    settings.m_separator = ";";
    settings.m_firstDataLine = 1;
    settings.m_columnCount = GetMaxFieldCount(c.lines, ";");
    DetectCsvColumns(c.lines, settings);
    const auto& columns = settings.m_format.m_columns;
    EXPECT_EQ(settings.m_firstDataLine, c.firstDataLine);
    EXPECT_EQ(columns[kCsvDate], c.date);
    EXPECT_EQ(columns[kCsvPurpose], c.purpose);
    EXPECT_EQ(columns[kCsvPayerName], c.payer);
    EXPECT_EQ(columns[kCsvAmount], c.amount);
    EXPECT_EQ(columns[kCsvDebitCreditMarker], c.marker);
    EXPECT_EQ(columns[kCsvCurrency], c.currency);
  }
}

// What the account lines above the column line say of the account, as the
// import keeps it (balances and number) and detection reads it (holders).
// Faults guarded: an opening balance ("Alter Kontostand:") above the closing
// one was taken as the account's balance; a balance whose label names its
// currency, or whose transactions all carry francs, was kept in euros; the
// colon of a time ended the label ("um 10:15 Uhr" gave 15,00 "Uhr"); a word
// after the amount ("BIC", "vom") became its currency; a balance marked as
// debit ("S", "Soll", a trailing minus) was kept as credit; a minus alone
// before the amount gave 0,00; a cell of two numbers ("12 34,56 EUR",
// "31.12. 1.234,56") gave the first of them; the balance column of the
// rows ignored every debit mark ("1.234,59 S", "1.234,60-").
TEST_F(CsvSetup, AccountLinesAboveTheColumns) {
  const std::vector<std::string> interest = {"28.11.2026;1,00;Zins;"};
  const std::vector<std::string> francs = {"28.11.2026;1.500,00 CHF;Rechnung 2026-311;",
                                           "20.11.2026;-1.250,00 CHF;Miete November;"};
  // A profile with a fixed currency, or with a balance column read from
  // the last line.
  enum Profile { kPlain, kFixedFrancs, kBalanceColumn, kMarksDrCr, kBalanceColumnDrCr };
  const struct {
    std::vector<std::string> above;  // the lines above the column line
    const char* account;             // balances | number | holders
    std::vector<std::string> rows;   // Buchungstag;Betrag;Verwendungszweck;Saldo
    Profile profile;
  } cases[] = {
      {{"Konto:;1234567", "Alter Kontostand:;2.000,00 EUR;", "Neuer Kontostand:;3.145,00 EUR;"},
       "EUR 314500 | 1234567 |",
       interest,
       kPlain},
      {{"Kunde: Max Mustermann", "Kontonummer:;0648489890", "IBAN:;DE12 5001 0517 0648 4898 90",
        "Saldo:;-876,43"},
       "EUR -87643 | DE12500105170648489890 | Max Mustermann",
       interest,
       kPlain},
      // The currency in the field after the amount: francs, not euros.
      {{"Saldo per 30.11.2026;4.250,00;CHF"}, "CHF 425000 |  |", interest, kPlain},
      // Lines padded with blanks and empty fields, as some banks write
      // them: each field is read trimmed.
      {{";  Kontonummer:  ;  1234567  ;", ";;  Neuer Kontostand  ;  3.145,00  ;;  CHF  ;"},
       "CHF 314500 | 1234567 |",
       interest,
       kPlain},
      // The currency in the label.
      {{"Saldo (CHF);3.100,00"}, "CHF 310000 |  |", interest, kPlain},
      {{"Kontostand in CHF am 30.11.2026;4.250,00"}, "CHF 425000 |  |", interest, kPlain},
      // No currency named: the one all transactions carry; of transactions
      // in two currencies, the book's.
      {{"Saldo;3.100,00"}, "CHF 310000 |  |", francs, kPlain},
      {{"Saldo;3.100,00"}, "EUR 310000 |  |", {francs[0], "21.11.2026;-25,00 USD;Gebühr;"}, kPlain},
      // A currency code alone in the next field names none where the cell
      // or the label did.
      {{"Saldo;4.250,00 CHF;USD"}, "CHF 425000 |  |", interest, kPlain},
      {{"Saldo (CHF);4.250,00;USD"}, "CHF 425000 |  |", interest, kPlain},
      // The profile's fixed currency wins over the line's.
      {{"Saldo;4.250,00 USD"}, "CHF 425000 |  |", interest, kFixedFrancs},
      // A balance column wins over the line: its last balance stays.
      {{"Saldo;9.999,99"},
       "EUR 12345 |  |",
       {"28.11.2026;1,00;Zins;123,44", "29.11.2026;1,00;Zins;123,45"},
       kBalanceColumn},
      // A time in the label; a date's year before a colon is no time.
      {{"Kontostand in EUR am 30.11.2026 um 10:15 Uhr;1.234,56"},
       "EUR 123456 |  |",
       interest,
       kPlain},
      {{"Kontostand vom 30.11.2026 10:15:00;1.234,56"}, "EUR 123456 |  |", interest, kPlain},
      {{"Kontostand vom 30.11.2026:1.234,56"}, "EUR 123456 |  |", interest, kPlain},
      {{"Kontostand vom 30.11.26:45,10"}, "EUR 4510 |  |", interest, kPlain},
      // Text after the amount that is no currency code.
      {{"Saldo;4.250,00;BIC;COBADEFFXXX"}, "EUR 425000 |  |", interest, kPlain},
      {{"Saldo;4.250,00 CHF;vom 30.11.2026"}, "CHF 425000 |  |", interest, kPlain},
      {{"Saldo;12.500,00 SEK"}, "SEK 1250000 |  |", interest, kPlain},
      {{"Saldo;1.234,56;vom"}, "EUR 123456 |  |", interest, kPlain},
      {{"Saldo;1.234,56 vom 30.11.2026"}, "EUR 123456 |  |", interest, kPlain},
      // A debit mark after the amount, in its cell or the next field.
      {{"Saldo;1.234,59 S"}, "EUR -123459 |  |", interest, kPlain},
      {{"Kontostand;1.234,60;S"}, "EUR -123460 |  |", interest, kPlain},
      {{"Saldo;1.234,64;Soll"}, "EUR -123464 |  |", interest, kPlain},
      {{"Saldo;1.234,66-"}, "EUR -123466 |  |", interest, kPlain},
      {{"Saldo;1 234,66 S;CHF"}, "CHF -123466 |  |", interest, kPlain},
      {{"Saldo;-1.234,66 S"}, "EUR -123466 |  |", interest, kPlain},
      {{"Saldo;1.234,67 H"}, "EUR 123467 |  |", interest, kPlain},
      {{"Saldo;1.234,68;EUR;Haben"}, "EUR 123468 |  |", interest, kPlain},
      // A sign that cannot be read gives no balance rather than a guess.
      {{"Saldo;-1.234,69 H"}, "|  |", interest, kPlain},
      {{"Saldo;1.234,70 X"}, "|  |", interest, kPlain},
      {{"Saldo;-1.234,70;H"}, "|  |", interest, kPlain},
      // The profile's own marks: a profile that writes "DR" and "CR" (the
      // import must hand them on, or "DR" is taken for no mark).
      {{"Saldo;1.234,71;DR"}, "EUR -123471 |  |", interest, kMarksDrCr},
      {{"Saldo;1.234,72 DR"}, "EUR -123472 |  |", interest, kMarksDrCr},
      {{"Saldo;1.234,73 CR"}, "EUR 123473 |  |", interest, kMarksDrCr},
      // Fault guarded: in a profile with the marks S and H, "DR" beside the
      // balance was read as no mark and "CR" left it out: they are the
      // English marks.
      {{"Saldo;1.234,71;DR"}, "EUR -123471 |  |", interest, kPlain},
      {{"Saldo;1.234,72 CR"}, "EUR 123472 |  |", interest, kPlain},
      {{"Umsätze"}, "EUR -123473 |  |", {"28.11.2026;1,00;Zins;1.234,73 DR"}, kBalanceColumn},
      // A minus alone before the amount.
      {{"Saldo;- 1.234,74"}, "EUR -123474 |  |", interest, kPlain},
      // A cell that is not one amount gives no balance.
      {{"Saldo;12 34,56 EUR"}, "|  |", interest, kPlain},
      {{"Kontostand;31.12. 1.234,56"}, "|  |", interest, kPlain},
      {{"Kontostand;250 31.12.2026"}, "|  |", interest, kPlain},
      // The balance column of the rows by the same rule: a minus or a
      // debit mark makes it negative, an unknown mark or a cell that is
      // not one amount leaves it out.
      {{"Umsätze"}, "EUR -123459 |  |", {"28.11.2026;1,00;Zins;1.234,59 S"}, kBalanceColumn},
      {{"Umsätze"}, "EUR -123460 |  |", {"28.11.2026;1,00;Zins;1.234,60-"}, kBalanceColumn},
      {{"Umsätze"}, "EUR -123461 |  |", {"28.11.2026;1,00;Zins;- 1.234,61"}, kBalanceColumn},
      {{"Umsätze"}, "EUR -123462 |  |", {"28.11.2026;1,00;Zins;1.234,62 Soll"}, kBalanceColumn},
      {{"Umsätze"}, "EUR 123463 |  |", {"28.11.2026;1,00;Zins;1.234,63 H"}, kBalanceColumn},
      {{"Umsätze"}, "EUR -123464 |  |", {"28.11.2026;1,00;Zins;1.234,64 DR"}, kBalanceColumnDrCr},
      {{"Umsätze"}, "|  |", {"28.11.2026;1,00;Zins;1.234,65 X"}, kBalanceColumn},
      {{"Umsätze"}, "|  |", {"28.11.2026;1,00;Zins;12 34,56"}, kBalanceColumn},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.above.back());
    std::vector<std::string> lines = c.above;
    lines.push_back("Buchungstag;Betrag;Verwendungszweck;Saldo");
    lines.insert(lines.end(), c.rows.begin(), c.rows.end());
    CBankingKonto account;
    account.m_kind = kBankKindCsv;
    CCsvImportSettings& settings = account.m_csv;
    settings.m_separator = ";";
    settings.m_firstDataLine = static_cast<int32_t>(c.above.size()) + 1;
    settings.m_format.m_columns[kCsvDate] = 0;
    settings.m_format.m_columns[kCsvAmount] = 1;
    settings.m_format.m_columns[kCsvPurpose] = 2;
    if (c.profile == kFixedFrancs) {
      settings.m_format.m_fixedCurrency = 1;
      settings.m_format.m_currency = "CHF";
    }
    if (c.profile == kBalanceColumn || c.profile == kBalanceColumnDrCr) {
      settings.m_format.m_columns[kCsvBalance] = 3;
      settings.m_format.m_balancePosition = 1;
    }
    if (c.profile == kMarksDrCr || c.profile == kBalanceColumnDrCr) {
      settings.m_format.m_debitMarker = "DR";
      settings.m_format.m_creditMarker = "CR";
    }
    ASSERT_TRUE(data::GetBookStore().InsertRecord(account));
    std::string file;
    for (const std::string& line : lines) file += line + "\r\n";
    ASSERT_EQ(ImportCsvFile(account, WriteFile("konto.csv", file)).status, kImportDone);

    std::string text = DescribeAccount(account) + " |";
    for (const std::string& holder : ReadCsvAccountLines(lines, c.above.size(), ";").holders)
      text += " " + holder;
    EXPECT_EQ(text, c.account);
  }
}

}  // namespace
}  // namespace banking
