// The import of PayPal's CSV export.
#include "banking/paypal_csv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "banking/banking_item.h"
#include "banking/csv_line_parser.h"
#include "data/record_store.h"
#include "platform/codepage.h"
#include "tests/data/store_test_support.h"

namespace banking {
namespace {

using foundation::CDate;

std::vector<CBankingItem> Stored() {
  std::vector<CBankingItem> out;
  CBankingItem item;
  while (item.ReadNext()) out.push_back(item);
  return out;
}

std::string WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path = std::string(std::getenv("TALDOR_HOME")) + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

const char kExport[] =
    "\"Datum\",\"Uhrzeit\",\"Name\",\"Typ\",\"Status\",\"Währung\",\"Brutto\",\"Gebühr\","
    "\"Netto\",\"Absender E-Mail-Adresse\",\"Transaktionscode\",\"Artikelbezeichnung\","
    "\"Guthaben\",\"Auswirkung auf Guthaben\"\r\n"
    "\"05.03.2024\",\"10:00\",\"Anna Kundin\",\"Zahlung\",\"Abgeschlossen\",\"EUR\","
    "\"1.234,56\",\"-23,76\",\"1.210,80\",\"anna@example.org\",\"7AB\",\"Buch\","
    "\"2.000,00\",\"Haben\"\r\n"
    "\"06.03.2024\",\"11:00\",\"Shop\",\"Zahlung\",\"Abgeschlossen\",\"EUR\",\"-10,00\","
    "\"0,00\",\"-10,00\",\"\",\"8CD\",\"\",\"1.990,00\",\"Soll\"\r\n"
    "\"06.03.2024\",\"11:00\",\"Sperre\",\"Vormerkung\",\"Offen\",\"EUR\",\"-5,00\",\"0,00\","
    "\"-5,00\",\"\",\"9EF\",\"\",\"\",\"Memo\"\r\n"
    "\r\n";

class PaypalImport : public data::test::BookStoreTest {
 protected:
  void SetUp() override {
    BookStoreTest::SetUp();
    account_.m_kind = kBankKindPaypal;
    account_.m_fetchByFile = 1;
    account_.m_ignoreFees = 0;
    ASSERT_TRUE(data::GetBookStore().InsertRecord(account_));
  }
  CBankingKonto account_;
};

TEST_F(PaypalImport, RowsOfAnExportInEitherEncoding) {
  for (const std::string& bytes : {std::string(kExport), platform::Utf8ToCp1252(kExport),
                                   "\xEF\xBB\xBF" + std::string(kExport)}) {
    for (CBankingItem item : Stored()) {
      item.SetInUse(false);
      EXPECT_TRUE(data::GetBookStore().UpdateRecord(item));
    }
    const ImportResult result = ImportPaypalCsvFile(account_, WriteFile("paypal.csv", bytes));
    ASSERT_EQ(result.status, kImportDone) << bytes.size();
    EXPECT_EQ(result.imported, 2);
    EXPECT_EQ(account_.m_balances.GetValue("EUR"), 200000);
    const std::vector<CBankingItem> stored = Stored();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].m_date, CDate(5, 3, 2024));
    EXPECT_EQ(stored[0].m_counterpartyName, "Anna Kundin");
    EXPECT_EQ(stored[0].m_amount, 123456);
    EXPECT_EQ(stored[0].m_fee, -2376);
    EXPECT_EQ(stored[0].m_currency, "EUR");
    EXPECT_EQ(stored[0].m_purpose, "Buch\r\n7AB");
    EXPECT_EQ(stored[0].m_bookingText, "Zahlung");
    EXPECT_EQ(stored[0].m_counterpartyAccount, "anna@example.org");
    EXPECT_EQ(stored[0].m_sourceKind, kBankKindPaypal);
    EXPECT_EQ(stored[1].m_purpose, "8CD");
    EXPECT_EQ(stored[1].m_amount, -1000);
  }
}

TEST_F(PaypalImport, IgnoredFeesAndTheDispatch) {
  account_.m_ignoreFees = 1;
  const ImportResult result = ImportTransactionFile(account_, WriteFile("p.csv", kExport));
  ASSERT_EQ(result.status, kImportDone);
  for (const CBankingItem& item : Stored()) EXPECT_EQ(item.m_fee, 0);
  EXPECT_EQ(ImportTransactionFile(account_, WriteFile("p.csv", kExport)).messageId, 29122u);
}

// Regression: "100" was read as 1,00, and rows with an unreadable date were
// stored without a date (and so stored again at every import).
TEST_F(PaypalImport, WholeAmountsAndUndatedRows) {
  const char kRows[] =
      "Datum,Name,Währung,Brutto,Betreff\r\n"
      "01.03.2024,A,EUR,100,eins\r\n"
      "02.03.2024,B,EUR,\"1,234.5\",zwei\r\n"
      "gestern,C,EUR,7,drei\r\n"
      "03.03.2024,D,EUR,-1.000,vier\r\n";
  const std::string path = WriteFile("whole.csv", kRows);
  const ImportResult result = ImportPaypalCsvFile(account_, path);
  ASSERT_EQ(result.status, kImportDone);
  EXPECT_EQ(result.skippedLines, 1);
  EXPECT_EQ(result.skippedLineList, "4");
  const std::vector<CBankingItem> stored = Stored();
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0].m_amount, 10000);
  EXPECT_EQ(stored[1].m_amount, 123450);
  EXPECT_EQ(stored[2].m_amount, -100000);
  EXPECT_EQ(ImportPaypalCsvFile(account_, path).imported, 0);
  EXPECT_EQ(Stored().size(), 3u);
}

// Fault guarded: a gross or fee with its minus after the number
// ("12,50-"), in parentheses or written with Unicode's minus sign was
// stored as a credit; a gross that is not one amount ("--12,50", "12-50",
// "12,50 Storno") was stored as another figure or as 0 without a word.
// Signs are read as the bank CSV's amount cells are; a row whose gross or
// fee is not one amount is left out and named, a balance that is not one
// is left out and told.
TEST_F(PaypalImport, GrossAndFeeKeepTheSignTheyAreWrittenWith) {
  const struct {
    const char* gross;
    const char* fee;
    int32_t amount;  // kNotRead: the row is left out
    int32_t feeCents;
  } kRows[] = {
      {"12,50-", "0,00", -1250, 0},
      {"(12,50)", "0,00", -1250, 0},
      {"\u221212,50", "\u22120,35", -1250, -35},
      {"-12,50", "-0,35", -1250, -35},
      {"1.234,56", "\u221223,76", 123456, -2376},
      {"100", "0", 10000, 0},
      {"--12,50", "0,00", INT32_MIN, 0},
      {"12-50", "0,00", INT32_MIN, 0},
      {"12,50 Storno", "0,00", INT32_MIN, 0},
      {"12,50", "0,35-0,35", INT32_MIN, 0},
      // A character between two digits: not one amount. Then: it was
      // dropped, and "12,5€0" and "1#2,50" were read as 12,50.
      {"12,5€0", "0,00", INT32_MIN, 0},
      {"12,50", "0,3#5", INT32_MIN, 0},
  };
  std::string file = "Datum,Name,Währung,Brutto,Gebühr,Guthaben,Betreff\r\n";
  int day = 0;
  for (const auto& r : kRows) {
    ++day;
    file += std::to_string(day + 10) + ".03.2024,A,EUR,\"" + r.gross + "\",\"" + r.fee + "\"," +
            (day == 1 ? "\"\u22122.000,00\"" : "") + ",Zeile " + std::to_string(day) + "\r\n";
  }
  const ImportResult result = ImportPaypalCsvFile(account_, WriteFile("signs.csv", file));
  ASSERT_EQ(result.status, kImportDone);
  EXPECT_EQ(result.unreadLines, 6);
  EXPECT_EQ(result.unreadLineList, "8, 9, 10, 11, 12, 13");
  EXPECT_EQ(account_.m_balances.GetValue("EUR"), -200000);
  const std::vector<CBankingItem> stored = Stored();
  ASSERT_EQ(stored.size(), 6u);
  for (size_t i = 0; i < stored.size(); ++i) {
    SCOPED_TRACE(kRows[i].gross);
    EXPECT_EQ(stored[i].m_amount, kRows[i].amount);
    EXPECT_EQ(stored[i].m_fee, kRows[i].feeCents);
  }
  // A first row's balance that is not one amount is left out and told.
  const ImportResult balance =
      ImportPaypalCsvFile(account_, WriteFile("balance.csv",
                                              "Datum,Name,Währung,Brutto,Guthaben,Betreff\r\n"
                                              "01.04.2024,B,EUR,5,\"--2.000,00\",neu\r\n"));
  ASSERT_EQ(balance.status, kImportDone);
  EXPECT_EQ(balance.balanceLeftOut, kCsvBalanceNotOneAmount);
  EXPECT_EQ(balance.leftOutBalance, "--2.000,00");
  // The account shows no balance of it, as the summary says, not the older.
  EXPECT_EQ(account_.m_balances.GetCount(), 0);
}

TEST_F(PaypalImport, ATransactionTooLongToStoreIsRefusedNamingItBeforeAnythingIsStored) {
  // Regression: a row whose item text no record can hold ended in 29161
  // ("Bitte prüfen Sie den Speicherplatz") after the rows before it were
  // stored.
  const std::string rows =
      "Datum,Name,Währung,Brutto,Betreff\r\n"
      "01.03.2024,A,EUR,100,eins\r\n"
      "02.03.2024,B,EUR,7,\"" +
      std::string(200000, 'x') + "\"\r\n";
  const ImportResult result = ImportPaypalCsvFile(account_, WriteFile("long.csv", rows));
  EXPECT_EQ(result.status, kImportTransactionTooLong);
  EXPECT_EQ(result.messageId, 29983u);
  EXPECT_NE(result.argument.find("02.03.2024"), std::string::npos) << result.argument;
  EXPECT_TRUE(Stored().empty());
}

TEST_F(PaypalImport, Failures) {
  const struct {
    const char* name;
    std::string bytes;
    ImportStatus status;
    const char* argument;
  } cases[] = {
      {"one line", "\"Datum\",\"Name\"\r\n", kImportPaypalEmpty, ""},
      {"missing columns", "Name,Währung,Brutto,Transaktionscode,Art\r\nx,EUR,1,2,3\r\n",
       kImportPaypalMissingColumns,
       "datum, status, gebühr, von e-mail-adresse, verwendungszweck, zahlungsart, guthaben, "
       "auswirkung auf guthaben"},
      {"tab separated", "Datum\tName\tWährung\tBrutto\tBetreff\r\n1\t2\t3\t4\t5\r\n",
       kImportPaypalMissingColumns, nullptr},
      {"only memo rows",
       "Datum,Name,Währung,Brutto,Betreff,Balance Impact\r\n01.03.2024,x,EUR,1,y,memo\r\n",
       kImportNoTransactions, ""},
      {"too large", "Datum,Name,Währung,Brutto,Betreff\r\n01.03.2024,x,EUR,99999999999,y\r\n",
       kImportAmountTooLarge, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ImportResult result = ImportPaypalCsvFile(account_, WriteFile("bad.csv", c.bytes));
    EXPECT_EQ(result.status, c.status);
    if (c.argument) EXPECT_EQ(result.argument, c.argument);
  }
  EXPECT_EQ(ImportPaypalCsvFile(account_, "/nonexistent/p.csv").status, kImportOpenFailed);
  EXPECT_TRUE(Stored().empty());
}

// Faults guarded: the note of a personal payment ("Hinweis") was lost, and
// a row whose note holds a line break was cut in two and told unreadable.
TEST_F(PaypalImport, ActivityDownloadKeepsNotesAndRowsWithLineBreaks) {
  const std::string path = std::string(TALDOR_CSV_LAYOUTS) + "/paypal_aktivitaeten.csv";
  const ImportResult result = ImportPaypalCsvFile(account_, path);
  ASSERT_EQ(result.status, kImportDone);
  EXPECT_EQ(result.skippedLines, 0) << result.skippedLineList;
  EXPECT_EQ(account_.m_balances.GetValue("EUR"), 131240);
  std::string described;
  for (const CBankingItem& item : Stored()) {
    described += item.m_date.Format() + " " + std::to_string(item.m_amount) + " " +
                 item.m_counterpartyName + " | " + item.m_purpose + "\n";
  }
  EXPECT_EQ(described,
            "29.03.2024 2500 Erika Beispiel | Danke fürs Essen\r\n1AB23456CD789012E\n"
            "28.03.2024 -1290 Buchladen Seitenweise | Taschenbuch\r\n2CD34567EF890123G\n"
            "27.03.2024 125000 Jonas Muster | Miete März\nund Nebenkosten\r\n3EF45678GH901234I\n");

  std::vector<std::string> lines;
  ASSERT_TRUE(LoadTextLines(lines, path, 0));
  EXPECT_TRUE(IsPaypalDownload(lines));
  ASSERT_TRUE(LoadTextLines(lines, std::string(TALDOR_CSV_LAYOUTS) + "/n26.csv", 1));
  EXPECT_FALSE(IsPaypalDownload(lines));
}

TEST(PaypalColumns, LeftmostNameOfASlotWins) {
  const std::vector<int> columns =
      FindPaypalColumns({" DATUM ", "Typ", "Art", "betreff", "Verwendungszweck"});
  EXPECT_EQ(columns[0], 0);
  EXPECT_EQ(columns[2], 1);
  EXPECT_EQ(columns[9], 3);
  EXPECT_EQ(columns[1], -1);
}

}  // namespace
}  // namespace banking
