// The CSV and MT940 file imports of bank accounts.
#include "banking/transaction_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "banking/banking_item.h"
#include "banking/csv_file_facts.h"
#include "banking/csv_line_parser.h"
#include "banking/mt940_parser.h"
#include "banking/sepa_purpose.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "foundation/folders.h"
#include "foundation/markup_escape.h"
#include "foundation/text_lookup.h"
#include "platform/codepage.h"
#include "tests/data/store_test_support.h"
#include "tests/support/foreign_lock.h"
#include "tests/support/held_book.h"

namespace banking {
namespace {

using foundation::CDate;

std::vector<CBankingItem> Stored() {
  std::vector<CBankingItem> out;
  CBankingItem item;
  while (item.ReadNext()) out.push_back(item);
  return out;
}

// The UTF-8 text as Windows-1252 bytes, as Windows programs export it.
std::string Cp1252(const std::string& utf8) { return platform::Utf8ToCp1252(utf8); }

// `text` `count` times over.
std::string Repeated(const std::string& text, size_t count) {
  std::string repeated;
  repeated.reserve(text.size() * count);
  for (size_t i = 0; i < count; ++i) repeated += text;
  return repeated;
}

std::string WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path = std::string(std::getenv("TALDOR_HOME")) + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// A German bank's export: two header lines, ";" with quoted fields, amounts
// as 1.234,56 and dates as dd.mm.yyyy, the balance in the last column.
const char kBankCsv[] =
    "Umsätze Girokonto;;;;\r\n"
    "Buchungstag;Auftraggeber;Verwendungszweck;Betrag;Saldo\r\n"
    "05.03.2024;\"Stadtwerke; Muster\";\"Abschlag März\";-89,90;1.910,10\r\n"
    "\r\n"
    "04.03.2024;Kunde AG;Rechnung 17;1.500,00;2.000,00\r\n"
    "Summe;;;0,00;\r\n";

class FileImport : public data::test::BookStoreTest {
 protected:
  void SetUp() override {
    BookStoreTest::SetUp();
    account_.m_kind = kBankKindCsv;
    CCsvImportSettings& csv = account_.m_csv;
    csv.m_separator = ";";
    csv.m_firstDataLine = 2;
    csv.m_format.m_columns[kCsvDate] = 0;
    csv.m_format.m_columns[kCsvPayerName] = 1;
    csv.m_format.m_columns[kCsvPurpose] = 2;
    csv.m_format.m_columns[kCsvAmount] = 3;
    csv.m_format.m_columns[kCsvBalance] = 4;
    ASSERT_TRUE(data::GetBookStore().InsertRecord(account_));
  }
  CBankingKonto account_;
};

TEST_F(FileImport, CsvExportByProfile) {
  const std::string path = WriteFile("bank.csv", Cp1252(kBankCsv));
  const ImportResult result = ImportTransactionFile(account_, path);
  EXPECT_EQ(result.status, kImportDone);
  EXPECT_EQ(result.imported, 2);
  EXPECT_EQ(result.messageId, 29124u);
  EXPECT_EQ(result.skippedLines, 1);  // the "Summe" line is told, not dropped silently
  EXPECT_EQ(result.skippedLineList, "6");
  EXPECT_EQ(account_.m_csv.m_lastImportPath, path);
  EXPECT_EQ(account_.m_balances.GetValue("EUR"), 191010);
  EXPECT_EQ(account_.m_fetchDate, CDate(5, 3, 2024));

  const std::vector<CBankingItem> stored = Stored();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].m_amount, -8990);
  EXPECT_EQ(stored[0].m_counterpartyName, "Stadtwerke; Muster");
  EXPECT_EQ(stored[0].m_purpose, "Abschlag März");
  EXPECT_EQ(stored[0].m_currency, "EUR");
  EXPECT_EQ(stored[0].m_sourceKind, kBankKindCsv);
  EXPECT_EQ(stored[0].m_bankAccountId, account_.GetRecordId());
  EXPECT_EQ(stored[1].m_amount, 150000);

  EXPECT_EQ(ImportTransactionFile(account_, path).messageId, 29122u);
  EXPECT_EQ(Stored().size(), 2u);
}

// Regression: an import stored its transactions for a bank account that
// another program had deleted since the import dialog opened: they belonged
// to no account. Now nothing is stored, the account is named (33193) and
// left as it was; while another program holds the account past the wait
// (its delete runs) nothing is stored either; a renamed account takes them.
TEST_F(FileImport, NothingIsStoredForAnAccountAnotherProgramDeletedMeanwhile) {
  enum class Meanwhile { kDeleted, kHeld, kRenamed };
  for (const Meanwhile meanwhile : {Meanwhile::kDeleted, Meanwhile::kHeld, Meanwhile::kRenamed}) {
    SCOPED_TRACE(static_cast<int>(meanwhile));
    account_ = CBankingKonto();
    SetUp();
    account_.m_name = "Giro <Haus>";
    ASSERT_TRUE(data::GetBookStore().UpdateRecord(account_));
    const std::string path = WriteFile("bank.csv", Cp1252(kBankCsv));
    std::unique_ptr<taldor::test::ForeignLock> held;
    {
      data::CVarBase other;
      other.SetFileName(path_);
      CBankingKonto theirs;
      ASSERT_TRUE(other.LoadRecord(theirs, account_.GetRecordId()));
      if (meanwhile == Meanwhile::kDeleted) {
        theirs.SetInUse(false);
        ASSERT_TRUE(other.UpdateRecord(theirs));
      } else if (meanwhile == Meanwhile::kRenamed) {
        theirs.m_name = "Girokonto";
        ASSERT_TRUE(other.UpdateRecord(theirs));
      } else {
        held = std::make_unique<taldor::test::ForeignLock>(
            path_, static_cast<off_t>(data::CVarBase::kRecordLockOffset + account_.GetRecordId()),
            1);
        ASSERT_TRUE(held->Locked());
      }
    }
    const CBankingKonto before = account_;
    const ImportResult result = ImportTransactionFile(account_, path);
    held.reset();
    data::EndUserAction();
    const bool stored = meanwhile == Meanwhile::kRenamed;
    EXPECT_EQ(result.imported, stored ? 2 : 0);
    EXPECT_EQ(Stored().size(), stored ? 2u : 0u);
    if (meanwhile == Meanwhile::kDeleted) {
      EXPECT_EQ(result.status, kImportAccountGone);
      EXPECT_EQ(result.messageId, 33193u);
      EXPECT_EQ(result.argument, foundation::EscapeMarkup("Giro <Haus>"));
      EXPECT_EQ(account_.m_balances.GetValue("EUR"), before.m_balances.GetValue("EUR"));
      EXPECT_EQ(account_.m_fetchDate, before.m_fetchDate) << "the account is left as it was";
    } else if (meanwhile == Meanwhile::kHeld) {
      // Nothing failed: the account is held (try again), not the book.
      EXPECT_EQ(result.status, kImportAccountHeld);
      EXPECT_EQ(result.messageId, 33175u);
      EXPECT_EQ(result.argument, foundation::EscapeMarkup("Giro <Haus>"));
      EXPECT_EQ(account_.m_fetchDate, before.m_fetchDate) << "the account is left as it was";
    } else {
      EXPECT_EQ(result.status, kImportDone);
    }
    TearDown();
  }
}

TEST_F(FileImport, CsvTransactionsOfOneDayWithOtherAmountsAreAllKept) {
  // Fault guarded: the duplicate check ignoring the amount took the second
  // payment of a day to the same payee for the first one already stored.
  const std::string head =
      "Umsätze Girokonto;;;;\r\nBuchungstag;Auftraggeber;Verwendungszweck;Betrag;Saldo\r\n";
  const std::string small = "06.03.2024;Tankstelle;Kartenzahlung;-20,00;980,00\r\n";
  const std::string large = "06.03.2024;Tankstelle;Kartenzahlung;-55,00;925,00\r\n";
  EXPECT_EQ(ImportTransactionFile(account_, WriteFile("a.csv", Cp1252(head + small))).imported, 1);
  // The next export holds the day again, its later payment first.
  EXPECT_EQ(
      ImportTransactionFile(account_, WriteFile("b.csv", Cp1252(head + large + small))).imported,
      1);
  std::vector<int32_t> amounts;
  for (const CBankingItem& item : Stored()) amounts.push_back(item.m_amount);
  EXPECT_EQ(amounts, (std::vector<int32_t>{-2000, -5500}));
}

// Another program saves a stored transaction and keeps its record locked
// past the wait: the import stores the new transaction but cannot mark the
// older one as no longer new. It said "... Bitte prüfen Sie den
// Speicherplatz", though the disk was fine; it says that another program
// holds the book, as the other refusals of a held book do.
TEST_F(FileImport, AnOlderTransactionHeldPastTheWaitIsToldAsAHeldBook) {
  const std::string head =
      "Umsätze Girokonto;;;;\r\nBuchungstag;Auftraggeber;Verwendungszweck;Betrag;Saldo\r\n";
  const std::string first = "06.03.2024;Tankstelle;Kartenzahlung;-20,00;980,00\r\n";
  const std::string second = "07.03.2024;Kiosk;Zeitung;-3,00;977,00\r\n";
  ASSERT_EQ(ImportTransactionFile(account_, WriteFile("a.csv", Cp1252(head + first))).status,
            kImportDone);
  const int32_t older = Stored().front().GetRecordId();
  data::EndUserAction();  // the import is an action of its own
  taldor::test::ForeignLock hold(data::GetBookStore().GetFileName(),
                                 static_cast<off_t>(data::CVarBase::kRecordLockOffset + older), 1);
  ASSERT_TRUE(hold.Locked());
  const ImportResult result =
      ImportTransactionFile(account_, WriteFile("b.csv", Cp1252(head + second)));
  hold.Release();
  EXPECT_EQ(result.status, kImportStoreFailed);
  EXPECT_EQ(result.imported, 1);
  const std::string told = foundation::ConstructTranslatedString(result.messageId);
  EXPECT_NE(told.find("Das Buch ist gerade von einem anderen Programm gesperrt"), std::string::npos)
      << told;
  EXPECT_EQ(told.find("Speicherplatz"), std::string::npos) << told;
}

TEST_F(FileImport, CsvBalanceFromTheLastLine) {
  account_.m_csv.m_format.m_balancePosition = 1;
  const std::string path =
      WriteFile("last.csv", "x\r\ny\r\n05.03.2024;A;B;-1,00;7,00\r\n;;;;12,34\r\n");
  EXPECT_EQ(ImportCsvFile(account_, path).status, kImportDone);
  EXPECT_EQ(account_.m_balances.GetValue("EUR"), 1234);
}

TEST_F(FileImport, CsvFailuresChangeNothing) {
  account_.m_balances.SetValue("EUR", 555);
  const std::string columns = "Buchungstag;Auftraggeber;Verwendungszweck;Betrag;Saldo";
  const struct {
    const char* name;
    std::string bytes;
    ImportStatus status;
    unsigned messageId;
    bool keepsColumns = false;  // the profile keeps its column line
  } cases[] = {
      {"headers only", "a\r\nb\r\n", kImportNoTransactions, 29121},
      {"no transaction", "a\r\nb\r\nSumme;;;0,00;9,00\r\nx;y\r\n", kImportNoTransactions, 29121},
      {"amount too large", "a\r\nb\r\n05.03.2024;A;B;-1,00;1,00\r\n06.03.2024;A;B;99999999999;\r\n",
       kImportAmountTooLarge, 29160},
      // Fault guarded: a purpose longer than a stored transaction holds
      // ended in the message to check the disk space.
      {"purpose past a record",
       "a\r\nb\r\n05.03.2024;A;B;-1,00;1,00\r\n06.03.2024;A;" + std::string(70000, 'x') +
           ";-2,00;1,00\r\n",
       kImportTransactionTooLong, 29983},
      // Fault guarded: an empty file was refused as one of other columns,
      // naming none.
      {"empty", "", kImportNoTransactions, 29121, true},
      {"blank lines", "\r\n  \r\n", kImportNoTransactions, 29121, true},
      {"column line only", "Umsätze Girokonto;;;;\r\n" + columns + "\r\n", kImportNoTransactions,
       29121, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    account_.m_csv.m_columnLine = c.keepsColumns ? columns : "";
    const ImportResult result = ImportTransactionFile(account_, WriteFile("bad.csv", c.bytes));
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.messageId, c.messageId);
    EXPECT_EQ(account_.m_balances.GetValue("EUR"), 555);
    EXPECT_TRUE(account_.m_csv.m_lastImportPath.empty());
  }
  EXPECT_EQ(ImportTransactionFile(account_, "/nonexistent/x.csv").messageId, 29120u);
  EXPECT_EQ(ImportTransactionFile(account_, "").messageId, 29120u);
  EXPECT_TRUE(Stored().empty());
}

// Fault guarded: a file of another bank was imported into a CSV account
// without a word, its columns read into the wrong fields.
TEST_F(FileImport, CsvFileNamingOtherColumnsIsRefusedNamingBoth) {
  const std::string profileLine = "Buchungstag;Auftraggeber;Verwendungszweck;Betrag;Saldo";
  const std::string otherLine = "Datum;Verwendungszweck;Empfänger;Betrag;Saldo";
  const std::string other = otherLine + "\r\n05.03.2024;Abschlag;Stadtwerke;-89,90;1,00\r\n";
  // A profile set up before the column line was kept reads its sample copy.
  const std::string sample = foundation::GetDataFilePath("bank.def");
  std::filesystem::create_directories(std::filesystem::path(sample).parent_path());
  std::ofstream(sample, std::ios::binary) << Cp1252(kBankCsv);
  for (const bool stored : {true, false}) {
    SCOPED_TRACE(stored ? "stored column line" : "sample copy");
    account_.m_csv.m_columnLine = stored ? profileLine : "";
    account_.m_csv.m_sampleCopyName = stored ? "" : "bank.def";
    account_.m_balances.SetValue("EUR", 555);
    const ImportResult result =
        ImportTransactionFile(account_, WriteFile("other.csv", Cp1252(other)));
    EXPECT_EQ(result.status, kImportOtherColumns);
    EXPECT_EQ(result.messageId, 29964u);
    EXPECT_EQ(result.argument, "Datum | Verwendungszweck | Empfänger | Betrag | Saldo");
    EXPECT_EQ(result.secondArgument,
              "Buchungstag | Auftraggeber | Verwendungszweck | Betrag | Saldo");
    EXPECT_EQ(account_.m_balances.GetValue("EUR"), 555);
    EXPECT_TRUE(account_.m_csv.m_lastImportPath.empty());
    EXPECT_TRUE(Stored().empty());
  }
  // The bank's own export with one account line more above the columns.
  const ImportResult result = ImportTransactionFile(
      account_, WriteFile("more.csv", Cp1252("Konto 1234567;;;;\r\n" + std::string(kBankCsv))));
  EXPECT_EQ(result.status, kImportDone);
  EXPECT_EQ(result.imported, 2);
  EXPECT_EQ(result.skippedLineList, "7");
}

// Fault guarded: a file of another bank, refused, was named by one of its
// account lines ("Kunde | Max Mustermann") instead of its column line, as
// it was looked for with the account's separator, not the file's.
TEST_F(FileImport, CsvFileOfAnotherBankIsNamedByItsColumnLine) {
  account_.m_csv.m_separator = ",";
  account_.m_csv.m_firstDataLine = 8;
  account_.m_csv.m_columnLine = "Booking Date,Partner Name,Payment Reference,Amount (EUR),Balance";
  const ImportResult result =
      ImportTransactionFile(account_, std::string(TALDOR_CSV_LAYOUTS) + "/ing.csv");
  EXPECT_EQ(result.status, kImportOtherColumns);
  EXPECT_EQ(result.argument,
            "Buchung | Valuta | Auftraggeber/Empfänger | Buchungstext | Verwendungszweck | Saldo "
            "| Währung | Betrag | Währung");
  EXPECT_TRUE(Stored().empty());
}

// The account's own IBAN is no counterparty account, whether the file names
// it above its columns or the profile keeps it from an earlier import: a
// one-row file whose counterparty column holds it (a bank booking the
// account's fees) stores none. Another account in that column stays.
TEST_F(FileImport, CsvOwnAccountIsNoCounterpartyAccount) {
  account_.m_csv.m_format.m_columns[kCsvPayerAccount] = 5;
  const std::string columns = "Buchungstag;Auftraggeber;Verwendungszweck;Betrag;Saldo;IBAN\r\n";
  const struct {
    const char* name;
    std::string accountLine;
    const char* storedNumber;
    std::string row;
    const char* counterpartyAccount;
  } cases[] = {
      {"named above the columns", "IBAN:;DE44 5001 0517 5407 3249 31;;;;\r\n", "",
       "31.01.2024;;Kontoführung;-4,90;3.140,10;DE44500105175407324931\r\n", ""},
      {"kept by the profile", "Umsätze Girokonto;;;;;\r\n", "DE44500105175407324931",
       "29.02.2024;;Kontoführung;-5,90;3.134,20;DE44 5001 0517 5407 3249 31\r\n", ""},
      {"another account", "Umsätze Girokonto;;;;;\r\n", "DE44500105175407324931",
       "01.03.2024;Stadtwerke;Abschlag;-45,00;3.089,20;DE02120300000000202051\r\n",
       "DE02120300000000202051"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    account_.m_csv.m_accountNumber = c.storedNumber;
    const std::string path = WriteFile("own.csv", Cp1252(c.accountLine + columns + c.row));
    ASSERT_EQ(ImportTransactionFile(account_, path).imported, 1);
    EXPECT_EQ(Stored().back().m_counterpartyAccount, c.counterpartyAccount);
  }
}

// Fault guarded: a CSV account that knew its IBAN from its own file took
// in a file of another account with the same columns, stored its rows and
// balance, and then held the other IBAN. The account's number written
// otherwise (the number the IBAN ends in, an IBAN with its currency) or
// not at all is still this account's.
TEST_F(FileImport, CsvFileOfAnotherAccountIsRefusedNamingBoth) {
  const std::string columns = "Buchungstag;Auftraggeber;Verwendungszweck;Betrag;Saldo\r\n";
  const std::string own =
      WriteFile("own.csv", "IBAN:;DE89 3704 0044 0532 0130 00;;;\r\n" + columns +
                               "05.03.2024;Kunde;Rechnung 1;100,00;100,00\r\n");
  ASSERT_EQ(ImportTransactionFile(account_, own).status, kImportDone);
  ASSERT_EQ(account_.m_csv.m_accountNumber, "DE89370400440532013000");
  const struct {
    const char* accountLine;
    bool refused;
    const char* named;  // the file's account as the refusal names it
  } cases[] = {
      {"IBAN:;DE02 1203 0000 0000 2020 51;;;", true, "DE02120300000000202051"},
      {"Kontonummer:;7654321;;;", true, "7654321"},
      {"Kontonummer:;532013000;;;", false, ""},
      {"IBAN:;DE89 3704 0044 0532 0130 00 EUR;;;", false, ""},
      {"Umsätze Girokonto;;;;", false, ""},
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.accountLine);
    const size_t storedBefore = Stored().size();
    const std::string path =
        WriteFile("other.csv", Cp1252(std::string(c.accountLine) + "\r\n" + columns + "0" +
                                      std::to_string(++row) +
                                      ".04.2024;Stadtwerke;Abschlag;-630,00;470,00\r\n"));
    const ImportResult result = ImportTransactionFile(account_, path);
    EXPECT_EQ(account_.m_csv.m_accountNumber, "DE89370400440532013000");
    if (!c.refused) {
      EXPECT_EQ(result.status, kImportDone);
      EXPECT_EQ(Stored().size(), storedBefore + 1);
      continue;
    }
    EXPECT_EQ(result.status, kImportOtherAccounts);
    EXPECT_EQ(result.messageId, 29967u);
    EXPECT_EQ(result.argument, c.named);
    EXPECT_EQ(result.secondArgument, "DE89370400440532013000");
    EXPECT_EQ(Stored().size(), storedBefore);
    EXPECT_EQ(account_.m_balances.GetValue("EUR"), 100 * 100);
    EXPECT_EQ(account_.m_csv.m_lastImportPath, own);
  }
}

// Faults guarded: a minus after the amount ("1.234,66-", "45,10-",
// "1.234,56 -", "2 500,00-") was lost and the debit stored as a credit; a
// minus alone before it ("- 1,50") gave a fee of 0 or skipped the row; the
// amount with mark ignored a minus; a cell of two numbers ("12 34,56",
// "31.12. 250,00") was stored as the first of them.
TEST_F(FileImport, CsvEveryMinusAndMarkInEveryAmountField) {
  const struct {
    int field;
    const char* cell;
    int32_t amount;  // 0: the row is skipped and named
    int32_t fee = 0;
  } cases[] = {
      {kCsvAmount, "1.234,66-", -123466},
      {kCsvAmount, "45,10-", -4510},
      {kCsvAmount, "1.234,56 -", -123456},
      {kCsvAmount, "2 500,00-", -250000},
      {kCsvAmount, "- 1.234,56", -123456},
      {kCsvAmount, "1.234,57 S", -123457},
      {kCsvAmount, "1.234,58", 123458},
      {kCsvDebitAmount, "- 1.234,56", -123456},
      {kCsvDebitAmount, "45,11-", -4511},
      {kCsvDebitAmount, "45,12", -4512},
      {kCsvDebitAmount, "45,15 S", -4515},
      // A plus or credit mark against the debit column: no side. Then: the
      // column decided against the cell's own sign.
      {kCsvDebitAmount, "+45,16", 0},
      {kCsvDebitAmount, "45,17 H", 0},
      {kCsvCreditAmount, "45,13-", -4513},
      {kCsvCreditAmount, "45,14", 4514},
      {kCsvAmountWithMarker, "1.234,67-", -123467},
      {kCsvAmountWithMarker, "- 1.234,68", -123468},
      {kCsvAmountWithMarker, "12,51 S", -1251},
      {kCsvAmountWithMarker, "12,52 H", 1252},
      {kCsvFees, "- 1,50", -1000, -150},
      {kCsvFees, "1,51-", -1000, -151},
      {kCsvFees, "1,52", -1000, 152},
      // Cells that are not one amount.
      {kCsvAmount, "12 34,56", 0},
      {kCsvAmount, "31.12. 250,00", 0},
      {kCsvDebitAmount, "12 34,57", 0},
      {kCsvAmountWithMarker, "-12,53 H", 0},
      {kCsvFees, "31.12. 1,50", 0},
  };
  CCsvImportSettings& csv = account_.m_csv;
  csv.m_firstDataLine = 0;
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    csv.m_format.m_columns.fill(-1);
    csv.m_format.m_columns[kCsvDate] = 0;
    csv.m_format.m_columns[kCsvPurpose] = 1;
    // The fee beside an amount of its row.
    const bool fee = c.field == kCsvFees;
    csv.m_format.m_columns[fee ? kCsvAmount : c.field] = 2;
    if (fee) csv.m_format.m_columns[kCsvFees] = 3;
    const std::string line = "05.03.2024;Zeile " + std::to_string(++row) + ";" +
                             (fee ? "-10,00;" : "") + c.cell + "\r\n";
    const size_t storedBefore = Stored().size();
    const ImportResult result = ImportCsvFile(account_, WriteFile("minus.csv", line));
    if (c.amount == 0) {
      EXPECT_EQ(result.status, kImportNoTransactions);
      EXPECT_EQ(Stored().size(), storedBefore);
      // Beside a transaction, the row is named in the import's summary.
      const ImportResult named =
          ImportCsvFile(account_, WriteFile("minus.csv", "06.03.2024;Zeile " + std::to_string(row) +
                                                             ";-1,00;-1,00;-1,00\r\n" + line));
      EXPECT_EQ(named.imported, 1);
      // Told as an amount that cannot be read, not as a row without one.
      EXPECT_EQ(named.unreadLines, 1);
      EXPECT_EQ(named.unreadLineList, "2");
      EXPECT_EQ(named.skippedLines, 0);
      continue;
    }
    ASSERT_EQ(result.status, kImportDone);
    ASSERT_EQ(result.imported, 1);
    EXPECT_EQ(Stored().back().m_amount, c.amount);
    EXPECT_EQ(Stored().back().m_fee, c.fee);
  }
}

const char kMt940[] =
    ":20:STARTUMSE\r\n"
    ":25:10020030/1234567\r\n"
    ":28C:1/1\r\n"
    ":60F:C240301EUR100,00\r\n"
    ":61:2403040304DR12,50NDDTNONREF\r\n"
    ":86:105?00LASTSCHRIFT?20Strom  M\xC3\xA4rz?21 Abschlag ?32Stadtwerke?33  Muster\r\n"
    ":61:2403050305CR20,NTRFNONREF\r\n"
    ":86:166?00GUTSCHRIFT?20Rechnung?32Kunde\r\n"
    ":62F:C240305EUR107,50\r\n"
    "-\r\n";

TEST_F(FileImport, Mt940Statement) {
  account_.m_kind = kBankKindMt940;
  account_.m_csv.m_characterSet = 1;
  const std::string path = WriteFile("konto.sta", kMt940);
  const ImportResult result = ImportTransactionFile(account_, path);
  EXPECT_EQ(result.status, kImportDone);
  EXPECT_EQ(result.imported, 2);
  EXPECT_EQ(account_.m_balances.GetValue("EUR"), 10750);
  EXPECT_EQ(account_.m_fetchDate, CDate(5, 3, 2024));

  const std::vector<CBankingItem> stored = Stored();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].m_amount, -1250);
  EXPECT_EQ(stored[0].m_purpose, "Strom März\r\nAbschlag");
  EXPECT_EQ(stored[0].m_counterpartyName, "Stadtwerke Muster");
  EXPECT_EQ(stored[0].m_bookingText, "LASTSCHRIFT");
  EXPECT_EQ(stored[0].m_businessCode, 105);
  EXPECT_EQ(stored[0].m_currency, "EUR");
  EXPECT_EQ(stored[0].m_sourceKind, kBankKindMt940);
  EXPECT_EQ(stored[1].m_amount, 2000);

  account_.m_balances.SetValue("EUR", 1);
  EXPECT_EQ(ImportTransactionFile(account_, path).messageId, 29122u);
  EXPECT_EQ(account_.m_balances.GetValue("EUR"), 10750);
}

TEST_F(FileImport, Mt940OfOtherEncodings) {
  account_.m_kind = kBankKindMt940;
  std::string ansi = kMt940;
  ansi.replace(ansi.find("\xC3\xA4"), 2, "\xE4");
  std::string utf16 = "\xFF\xFE";
  for (unsigned char c : std::string(kMt940)) {
    if (c == 0xC3) continue;
    utf16 += static_cast<char>(c == 0xA4 ? 0xE4 : c);
    utf16 += '\0';
  }
  for (const std::string& bytes : {ansi, utf16, "\xEF\xBB\xBF" + std::string(kMt940)}) {
    SCOPED_TRACE(bytes.size());
    for (CBankingItem item : Stored()) {
      item.SetInUse(false);
      EXPECT_TRUE(data::GetBookStore().UpdateRecord(item));
    }
    ASSERT_EQ(ImportMt940File(account_, WriteFile("k.sta", bytes)).imported, 2);
    EXPECT_EQ(Stored()[0].m_purpose, "Strom März\r\nAbschlag");
  }
}

// Regression: transactions took the program currency instead of their
// statement's.
TEST_F(FileImport, Mt940TransactionsCarryTheStatementCurrency) {
  account_.m_kind = kBankKindMt940;
  std::string text = kMt940;
  for (size_t at = text.find("EUR"); at != std::string::npos; at = text.find("EUR", at)) {
    text.replace(at, 3, "CHF");
  }
  ASSERT_EQ(ImportTransactionFile(account_, WriteFile("chf.sta", text)).imported, 2);
  for (const CBankingItem& item : Stored()) EXPECT_EQ(item.m_currency, "CHF");
  EXPECT_EQ(account_.m_balances.GetValue("CHF"), 10750);
}

TEST_F(FileImport, Mt940Failures) {
  account_.m_kind = kBankKindMt940;
  account_.m_balances.SetValue("EUR", 555);
  const struct {
    const char* name;
    const char* text;
    ImportStatus status;
  } cases[] = {
      {"balances only", ":20:X\r\n:60F:C240301EUR1,00\r\n:62F:C240301EUR1,00\r\n-\r\n",
       kImportNoTransactions},
      {"not a statement", "Hallo Welt\r\n", kImportNoTransactions},
      {"overflowing balance",
       ":60F:C240301EUR21474836,00\r\n:61:240301C1,00NTRF\r\n:86:000a\r\n:61:240301C1,00NTRF\r\n"
       ":86:000b\r\n",
       kImportAmountTooLarge},
      {"undated only", ":86:000nur Text\r\n", kImportNoTransactions},
      // Regression: an unreadable statement line ended the file and the part
      // before it was reported as a success.
      {"unreadable statement line",
       ":20:X\r\n:60F:C240301EUR1,00\r\n:61:240301C1,00NTRF\r\n:86:000a\r\n:61:??\r\n"
       ":86:000b\r\n",
       kImportNoTransactions},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ImportTransactionFile(account_, WriteFile("bad.sta", c.text)).status, c.status);
    EXPECT_EQ(account_.m_balances.GetValue("EUR"), 555);
  }
  EXPECT_EQ(ImportTransactionFile(account_, "/nonexistent/x.sta").status, kImportOpenFailed);
  EXPECT_TRUE(Stored().empty());
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Forgets the stored transactions, so that the next import stores again.
void ForgetStored() {
  for (CBankingItem item : Stored()) {
    item.SetInUse(false);
    EXPECT_TRUE(data::GetBookStore().UpdateRecord(item));
  }
}

// Regression: a statement file cut after a transaction was imported as far
// as it went, with the normal success message.
TEST_F(FileImport, Mt940IncompleteStatementIsKeptOnlyWhenTheUserAgrees) {
  account_.m_kind = kBankKindMt940;
  const std::string whole = kMt940;
  const struct {
    const char* name;
    std::string text;
    const char* told;
    int imported;
    int32_t balance;  // after keeping what was read
  } cases[] = {
      {"cut after a transaction", whole.substr(0, whole.find(":61:2403050305")),
       "Auszug 1/1 (STARTUMSE, 01.03.2024): Der Schlusssaldo fehlt.", 1, 8750},
      {"closing balance disagrees", Replaced(whole, "EUR107,50", "EUR107,00"),
       "Auszug 1/1 (STARTUMSE, 01.03.2024): Anfangssaldo 100,00 EUR und Umsätze 7,50 EUR ergeben "
       "107,50 EUR, der Schlusssaldo ist aber 107,00 EUR.",
       2, 10700},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetStored();
    account_.m_balances.SetValue("EUR", 555);
    account_.m_csv.m_lastImportPath.clear();
    const std::string path = WriteFile("cut.sta", c.text);
    const ImportResult refused = ImportTransactionFile(account_, path);
    EXPECT_EQ(refused.status, kImportStatementIncomplete);
    EXPECT_EQ(refused.messageId, 29225u);
    EXPECT_EQ(refused.argument, c.told);
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(account_.m_balances.GetValue("EUR"), 555);
    EXPECT_TRUE(account_.m_csv.m_lastImportPath.empty());

    const ImportResult kept = ImportTransactionFile(account_, path, true);
    EXPECT_EQ(kept.status, kImportDone);
    EXPECT_EQ(kept.imported, c.imported);
    EXPECT_EQ(account_.m_balances.GetValue("EUR"), c.balance);
  }
}

// Regression: the account showed the opening balance of the last statement
// (0,00 after a file whose closing balance is 50,05).
TEST_F(FileImport, Mt940BalanceIsTheClosingBalanceOfTheNewestStatement) {
  account_.m_kind = kBankKindMt940;
  const std::string march =
      ":20:M\r\n:60F:C240301EUR0,00\r\n:61:240304C50,05NTRF\r\n:86:166?20Miete\r\n"
      ":62F:C240304EUR50,05\r\n-\r\n";
  const std::string april =
      ":20:A\r\n:60F:C240401EUR50,05\r\n:61:240402D10,00NTRF\r\n:86:105?20Strom\r\n"
      ":62F:C240402EUR40,05\r\n-\r\n";
  const struct {
    const char* name;
    std::string text;
    const char* currency;
    int32_t balance;
  } cases[] = {
      {"one statement", march, "EUR", 5005},
      {"oldest first", march + april, "EUR", 4005},
      {"newest first", april + march, "EUR", 4005},
      {"each currency its own", Replaced(april, "EUR", "USD") + march, "USD", 4005},
      {"each currency its own", Replaced(april, "EUR", "USD") + march, "EUR", 5005},
      // Fault guarded: of two closing balances of one date the earlier in
      // the file won.
      {"two statements of one day",
       march + ":20:M2\r\n:60F:C240304EUR50,05\r\n:61:240304D5,00NTRF\r\n:86:105?20Gebuehr\r\n"
               ":62F:C240304EUR45,05\r\n-\r\n",
       "EUR", 4505},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetStored();
    account_.m_balances = foundation::CStringIntTable();
    ASSERT_EQ(ImportTransactionFile(account_, WriteFile("k.sta", c.text)).status, kImportDone);
    EXPECT_EQ(account_.m_balances.GetValue(c.currency), c.balance);
  }
}

// Regression: the balance followed the file imported last, so a file of
// 2007 imported after one of 2020 set the balance of 2007.
TEST_F(FileImport, Mt940OlderFileKeepsTheNewerBalance) {
  account_.m_kind = kBankKindMt940;
  const std::string newer =
      ":20:N\r\n:60F:C200101EUR500,00\r\n:61:200130C1,23NTRF\r\n:86:166?20Zins\r\n"
      ":62F:C200131EUR501,23\r\n-\r\n";
  const std::string older =
      ":20:O\r\n:60F:C070901EUR50,00\r\n:61:070904C0,05NTRF\r\n:86:166?20Zins\r\n"
      ":62F:C070904EUR50,05\r\n-\r\n";
  const std::string dollars = Replaced(older, "EUR", "USD");
  ASSERT_EQ(ImportTransactionFile(account_, WriteFile("n.sta", newer)).status, kImportDone);
  ASSERT_EQ(ImportTransactionFile(account_, WriteFile("o.sta", older)).imported, 1);
  EXPECT_EQ(account_.m_balances.GetValue("EUR"), 50123);
  // A file in another currency sets its own balance and leaves the other.
  ASSERT_EQ(ImportTransactionFile(account_, WriteFile("d.sta", dollars)).status, kImportDone);
  EXPECT_EQ(account_.m_balances.GetValue("USD"), 5005);
  EXPECT_EQ(account_.m_balances.GetValue("EUR"), 50123);
  // The newer file again, and a newer one still, set the balance.
  ASSERT_EQ(ImportTransactionFile(account_, WriteFile("n.sta", newer)).status, kImportDone);
  EXPECT_EQ(account_.m_balances.GetValue("EUR"), 50123);
  const std::string newest =
      ":20:X\r\n:60F:C200131EUR501,23\r\n:61:200205D0,23NTRF\r\n:86:105?20Gebuehr\r\n"
      ":62F:C200205EUR501,00\r\n-\r\n";
  ASSERT_EQ(ImportTransactionFile(account_, WriteFile("x.sta", newest)).imported, 1);
  EXPECT_EQ(account_.m_balances.GetValue("EUR"), 50100);
}

// Another program holds the stored statement transactions past the wait,
// past the first part of the book a walk reads, and lets go when the user
// is told. Fault guarded: the newest stored dates came from the cut walk
// (none), so the older file's balance replaced the newer one while its
// transactions went on into the freed book. Now that import ends unread and
// changes nothing, and the next one keeps the newer balance.
TEST_F(FileImport, Mt940OlderFileKeepsTheNewerBalanceWhenTheBookWasHeld) {
  ASSERT_TRUE(taldor::test::PadPastFirstWalkWindow());
  account_.m_kind = kBankKindMt940;
  const std::string newer =
      ":20:N\r\n:60F:C200101EUR500,00\r\n:61:200130C1,23NTRF\r\n:86:166?20Zins\r\n"
      ":62F:C200131EUR501,23\r\n-\r\n";
  const std::string older =
      WriteFile("o.sta",
                ":20:O\r\n:60F:C070901EUR50,00\r\n:61:070904C0,05NTRF\r\n:86:166?20Zins\r\n"
                ":62F:C070904EUR50,05\r\n-\r\n");
  ASSERT_EQ(ImportTransactionFile(account_, WriteFile("n.sta", newer)).status, kImportDone);
  CBankingItem held;
  ASSERT_TRUE(data::GetBookStore().LoadRecord(held, Stored().back().GetRecordId()));
  {
    taldor::test::RecordHold hold(held);
    ASSERT_TRUE(hold.Locked());
    taldor::test::ReleaseAtHeldMessage(ui_, hold);
    EXPECT_EQ(ImportTransactionFile(account_, older).status, kImportBookNotRead);
    ui_.onMessage = nullptr;
  }
  EXPECT_EQ(account_.m_balances.GetValue("EUR"), 50123);
  EXPECT_EQ(Stored().size(), 1u);
  EXPECT_EQ(
      ui_.MessageTexts(),
      std::vector<std::string>{foundation::ConstructTranslatedString(data::kBookHeldWalkMessage)});
  ASSERT_EQ(ImportTransactionFile(account_, older).imported, 1);
  EXPECT_EQ(account_.m_balances.GetValue("EUR"), 50123);
}

// Regression: a 16 MB ":86:" field was parsed for hours (each subfield was
// erased from the front of the rest), and statement files had no size limit.
TEST_F(FileImport, Mt940RefusalsSayWhatIsRefused) {
  account_.m_kind = kBankKindMt940;
  std::string hugeField = "?20SVWZ+";
  while (hugeField.size() < 16 * 1000 * 1000) hugeField += "?21a";
  const struct {
    const char* name;
    std::string text;
    ImportStatus status;
    unsigned messageId;
    const char* argument;
  } cases[] = {
      {"amount past the book's cents", Replaced(kMt940, "CR20,N", "CR21474836,48N"),
       kImportAmountTooLarge, 29227,
       "Auszug 1/1 (STARTUMSE, 01.03.2024), Feld :61:2403050305CR21474836,48NTRFNONREF"},
      {"interim report",
       ":20:VORMERK\r\n:25:10020030/1234567\r\n:28C:1\r\n:34F:EURD0,\r\n"
       ":13D:2403051200+0100\r\n:61:240305D12,50NDDTNONREF\r\n:86:105?20Strom\r\n"
       ":90D:1EUR12,50\r\n-\r\n",
       kImportInterimReport, 29228, ""},
      {"16 MB purpose", Replaced(kMt940, "?20Rechnung", hugeField), kImportFileTooLarge, 29229,
       "8 MB"},
      // Fault guarded: a purpose past what a stored transaction holds ended
      // in the message to check the disk space.
      {"7 MB purpose", Replaced(kMt940, "?20Rechnung", hugeField.substr(0, 7 * 1000 * 1000)),
       kImportTransactionTooLong, 29983,
       "Umsatz vom 05.03.2024 über 20,00 EUR: SVWZ+ a a a a a a a a a a a a a a a a a a..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ImportResult result = ImportTransactionFile(account_, WriteFile("k.sta", c.text));
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.messageId, c.messageId);
    EXPECT_EQ(result.argument, c.argument);
  }
  EXPECT_TRUE(Stored().empty());
}

// A statement of another account than kMt940's.
const char kOtherMt940[] =
    ":20:ZWEI\r\n:25:10020030/0007654321\r\n:28C:1/1\r\n:60F:C240301EUR500,00\r\n"
    ":61:2403040304DR30,00NDDTNONREF\r\n:86:105?20Beitrag?32Verein\r\n"
    ":62F:C240304EUR470,00\r\n-\r\n";

// Fault guarded: the statements of a second account in one file were
// stored in this account, whose balance became the other's. A file of one
// account imports as before and tells the account its number; of a file
// with several, only the statements of that number are taken; without one
// known the user is asked which is this one, and with none of the file's
// the file is refused naming them and the account's own.
TEST_F(FileImport, Mt940FileOfTwoAccountsTakesOnlyTheAccountsOwn) {
  account_.m_kind = kBankKindMt940;
  const std::string other = kOtherMt940;
  const std::string both = WriteFile("beide.sta", kMt940 + other);
  const struct {
    const char* name;
    const char* known;  // the account's number before the import
    ImportStatus status;
    std::vector<int32_t> amounts;
    int32_t balance;
  } cases[] = {
      {"none known", "", kImportChooseAccount, {}, 555},
      {"another known", "10020030/999", kImportOtherAccounts, {}, 555},
      {"the first", "10020030/1234567", kImportDone, {-1250, 2000}, 10750},
      {"the second by its IBAN", "DE89100200300007654321", kImportDone, {-3000}, 47000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetStored();
    account_.m_balances.SetValue("EUR", 555);
    account_.m_csv.m_accountNumber = c.known;
    account_.m_csv.m_lastImportPath.clear();
    const ImportResult result = ImportTransactionFile(account_, both);
    EXPECT_EQ(result.status, c.status);
    if (c.status == kImportOtherAccounts) {
      EXPECT_EQ(result.messageId, 29967u);
      EXPECT_EQ(result.argument, "10020030/1234567, 10020030/7654321");
      EXPECT_EQ(result.secondArgument, c.known);
    }
    if (c.status == kImportChooseAccount) {
      EXPECT_EQ(result.messageId, 29981u);
      EXPECT_EQ(result.accounts,
                (std::vector<std::string>{"10020030/1234567", "10020030/7654321"}));
    }
    if (c.status != kImportDone) EXPECT_TRUE(account_.m_csv.m_lastImportPath.empty());
    std::vector<int32_t> amounts;
    for (const CBankingItem& item : Stored()) amounts.push_back(item.m_amount);
    EXPECT_EQ(amounts, c.amounts);
    EXPECT_EQ(account_.m_balances.GetValue("EUR"), c.balance);
    EXPECT_EQ(account_.m_csv.m_accountNumber, c.known);
  }

  ForgetStored();
  account_.m_csv.m_accountNumber.clear();
  ASSERT_EQ(ImportTransactionFile(account_, WriteFile("eins.sta", kMt940)).imported, 2);
  EXPECT_EQ(account_.m_csv.m_accountNumber, "10020030/1234567");
  EXPECT_EQ(ImportTransactionFile(account_, both).messageId, 29122u);
  EXPECT_EQ(account_.m_balances.GetValue("EUR"), 10750);
  EXPECT_EQ(Stored().size(), 2u);
  // A damaged statement of the other account does not hold up this one's.
  const std::string damaged = Replaced(other, "EUR470,00", "EUR471,00");
  EXPECT_EQ(ImportTransactionFile(account_, WriteFile("beide2.sta", kMt940 + damaged)).status,
            kImportDone);
}

// Fault guarded: an account that knew its number from its own file took in
// a file naming only another account, stored its transactions and showed
// its balance. Such a file is refused naming both accounts; nothing is
// stored and the account keeps its number and balance. Its own account
// named by its IBAN is its own.
TEST_F(FileImport, Mt940FileOfAnotherAccountIsRefusedNamingBoth) {
  account_.m_kind = kBankKindMt940;
  const std::string own = WriteFile("eins.sta", kMt940);
  ASSERT_EQ(ImportTransactionFile(account_, own).imported, 2);
  ASSERT_EQ(account_.m_csv.m_accountNumber, "10020030/1234567");
  const std::string moreOwn =
      ":20:DREI\r\n:25:10020030/1234567\r\n:28C:2/1\r\n:60F:C240305EUR107,50\r\n"
      ":61:2403060306DR7,50NDDTNONREF\r\n:86:105?20Gebuehr\r\n:62F:C240306EUR100,00\r\n-\r\n";
  const struct {
    const char* name;
    std::string text;
    const char* fileAccount;  // named in the refusal; nullptr: imported
  } cases[] = {
      {"another number", kOtherMt940, "10020030/7654321"},
      {"another account by its IBAN",
       Replaced(kOtherMt940, "10020030/0007654321", "DE89100200300007654321"),
       "DE89100200300007654321"},
      {"another bank", Replaced(kOtherMt940, "10020030/0007654321", "50010517/1234567"),
       "50010517/1234567"},
      {"its own by its IBAN", Replaced(moreOwn, "10020030/1234567", "DE02100200300001234567"),
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t stored = Stored().size();
    const ImportResult result = ImportTransactionFile(account_, WriteFile("k.sta", c.text));
    EXPECT_EQ(account_.m_csv.m_accountNumber, "10020030/1234567");
    if (!c.fileAccount) {
      EXPECT_EQ(result.status, kImportDone);
      EXPECT_EQ(Stored().size(), stored + 1);
      EXPECT_EQ(account_.m_balances.GetValue("EUR"), 10000);
      continue;
    }
    EXPECT_EQ(result.status, kImportOtherAccounts);
    EXPECT_EQ(result.messageId, 29967u);
    EXPECT_EQ(result.argument, c.fileAccount);
    EXPECT_EQ(result.secondArgument, "10020030/1234567");
    EXPECT_EQ(Stored().size(), stored);
    EXPECT_EQ(account_.m_balances.GetValue("EUR"), 10750);
    EXPECT_EQ(account_.m_csv.m_lastImportPath, own);
  }
}

// Fault guarded: a file of several accounts was refused for good in an
// account that knew no number. The import names the file's accounts to
// choose from and changes nothing; with the user's choice it takes only
// that account's statements and learns its number, so that the next file
// of another account is refused.
TEST_F(FileImport, Mt940FileOfTwoAccountsTakesTheChosenOne) {
  account_.m_kind = kBankKindMt940;
  account_.m_balances.SetValue("EUR", 555);
  const std::string both = WriteFile("beide.sta", kMt940 + std::string(kOtherMt940));
  const ImportResult asked = ImportTransactionFile(account_, both);
  EXPECT_EQ(asked.status, kImportChooseAccount);
  EXPECT_EQ(asked.accounts, (std::vector<std::string>{"10020030/1234567", "10020030/7654321"}));
  EXPECT_TRUE(Stored().empty());
  EXPECT_TRUE(account_.m_csv.m_accountNumber.empty());
  EXPECT_EQ(account_.m_balances.GetValue("EUR"), 555);

  const ImportResult taken = ImportTransactionFile(account_, both, false, "10020030/7654321");
  EXPECT_EQ(taken.status, kImportDone);
  std::vector<int32_t> amounts;
  for (const CBankingItem& item : Stored()) amounts.push_back(item.m_amount);
  EXPECT_EQ(amounts, std::vector<int32_t>{-3000});
  EXPECT_EQ(account_.m_balances.GetValue("EUR"), 47000);
  EXPECT_EQ(account_.m_csv.m_accountNumber, "10020030/7654321");
  EXPECT_EQ(account_.m_csv.m_lastImportPath, both);

  const ImportResult refused = ImportTransactionFile(account_, WriteFile("eins.sta", kMt940));
  EXPECT_EQ(refused.status, kImportOtherAccounts);
  EXPECT_EQ(refused.secondArgument, "10020030/7654321");
  EXPECT_EQ(Stored().size(), 1u);
}

// Fault guarded: an account knowing its number alone took the statements
// of every account of a file that ended in that number, at two banks. The
// user is asked which one is this one; only its statements are taken, and
// the account learns its bank code.
TEST_F(FileImport, Mt940FileOfTwoAccountsThatMayBothBeTheOwnAsksWhichOne) {
  account_.m_kind = kBankKindMt940;
  account_.m_csv.m_accountNumber = "1234567";
  const std::string both = WriteFile(
      "beide.sta", kMt940 + Replaced(kOtherMt940, "10020030/0007654321", "50010517/0001234567"));
  const ImportResult asked = ImportTransactionFile(account_, both);
  EXPECT_EQ(asked.status, kImportChooseAccount);
  EXPECT_EQ(asked.messageId, 29981u);
  EXPECT_EQ(asked.accounts, (std::vector<std::string>{"10020030/1234567", "50010517/1234567"}));
  EXPECT_TRUE(Stored().empty());
  EXPECT_EQ(account_.m_csv.m_accountNumber, "1234567");

  const ImportResult taken = ImportTransactionFile(account_, both, false, "50010517/1234567");
  EXPECT_EQ(taken.status, kImportDone);
  std::vector<int32_t> amounts;
  for (const CBankingItem& item : Stored()) amounts.push_back(item.m_amount);
  EXPECT_EQ(amounts, std::vector<int32_t>{-3000});
  EXPECT_EQ(account_.m_csv.m_accountNumber, "50010517/1234567");
}

// Fault guarded: a statement that goes on in the next file (it ends with
// an intermediate closing balance, :62M:) was called cut, and the question
// dropped its rows. It is taken whole as far as it goes, and its
// intermediate balance does not become the account's; the next part's
// closing balance does.
TEST_F(FileImport, Mt940StatementGoingOnInTheNextFileIsTakenWithoutItsIntermediateBalance) {
  account_.m_kind = kBankKindMt940;
  const std::string march =
      ":20:M\r\n:25:10020030/1234567\r\n:60F:C240229EUR0,00\r\n:61:240229C50,05NTRF\r\n"
      ":86:166?20Miete\r\n:62F:C240229EUR50,05\r\n-\r\n";
  const std::string firstPart =
      ":20:STARTUMSE\r\n:25:10020030/1234567\r\n:28C:1/1\r\n:60F:C240301EUR50,05\r\n"
      ":61:2403040304DR12,50NDDTNONREF\r\n:86:105?20Strom\r\n"
      ":61:2403050305CR20,NTRFNONREF\r\n:86:166?20Rechnung\r\n:62M:C240305EUR57,55\r\n-\r\n";
  const std::string secondPart =
      ":20:STARTUMSE\r\n:25:10020030/1234567\r\n:28C:1/2\r\n:60M:C240305EUR57,55\r\n"
      ":61:2403060306CR2380,00NTRFNONREF\r\n:86:166?20Gehalt\r\n:62F:C240306EUR2437,55\r\n-\r\n";
  const struct {
    const char* name;
    std::string text;
    int imported;
    int32_t balance;
  } cases[] = {
      {"alone", firstPart, 2, 555},
      {"after a whole statement", march + firstPart, 3, 5005},
      {"the next part in the next file", secondPart, 1, 243755},
  };
  account_.m_balances.SetValue("EUR", 555);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetStored();
    const ImportResult result = ImportTransactionFile(account_, WriteFile("teil.sta", c.text));
    EXPECT_EQ(result.status, kImportDone);
    EXPECT_EQ(result.imported, c.imported);
    EXPECT_EQ(account_.m_balances.GetValue("EUR"), c.balance);
  }
}

// Hostile files. Faults guarded: a ":25:" of 2 MB was copied into each of
// 230,000 entries and the program ran out of memory; then a real file
// whose account field is 37 characters long was refused. A field of up to
// 140 characters, as the refusal (29982) tells the user, is taken and
// compared by what it holds; one of 141 is refused, naming the field
// shortened. The lengths are written out, not taken from the limit they
// check.
TEST_F(FileImport, Mt940AccountIdLongerThanAnyBanksIsRefused) {
  account_.m_kind = kBankKindMt940;
  std::string huge =
      ":20:X\r\n:25:" + std::string(2 * 1024 * 1024, '1') + "\r\n:60F:C240301EUR0,00\r\n";
  while (huge.size() < 7900 * 1000) huge += ":61:240302C0,01NTRF\r\n";
  const std::string longest = "DE89100200300007654321" + std::string(140 - 22, '9');
  ASSERT_EQ(longest.size(), 140u);
  ASSERT_EQ((longest + "9").size(), 141u);
  EXPECT_NE(foundation::ConstructTranslatedString(29982).find("mehr als 140 Zeichen"),
            std::string::npos);
  const struct {
    const char* name;
    std::string text;
    ImportStatus status;
    std::string argument;
  } cases[] = {
      {"37 characters",
       Replaced(kMt940, "10020030/1234567", "BILLLULLXXX/\"NUMERO DE COMPTE IBAN 2\""), kImportDone,
       ""},
      {"the longest", Replaced(kMt940, "10020030/1234567", longest), kImportDone, ""},
      {"one more", Replaced(kMt940, "10020030/1234567", longest + "9"), kImportAccountIdTooLong,
       "Auszug STARTUMSE, Feld :25:" + longest.substr(0, 60) + "..."},
      {"2 MB before 230,000 entries", huge, kImportAccountIdTooLong,
       "Auszug X, Feld :25:111111111111111111111111111111111111111111111111111111111111..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    account_.m_csv.m_accountNumber.clear();
    ForgetStored();
    const ImportResult result = ImportTransactionFile(account_, WriteFile("lang.sta", c.text));
    EXPECT_EQ(result.status, c.status);
    if (c.status == kImportDone) {
      // Learned whole, it takes the account's next file.
      EXPECT_EQ(ImportTransactionFile(account_, WriteFile("lang.sta", c.text)).messageId, 29122u);
      continue;
    }
    EXPECT_EQ(result.messageId, 29982u);
    EXPECT_EQ(result.argument, c.argument);
    EXPECT_TRUE(Stored().empty());
    EXPECT_TRUE(account_.m_csv.m_accountNumber.empty());
  }
}

// A file of one statement for each of `count` accounts, numbered from 1;
// `ownAt` (from 1) is the account 10020030/1234567 when not 0.
std::string ManyAccounts(int count, int ownAt = 0) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    const std::string number = i == ownAt ? "1234567" : std::to_string(i);
    text += ":20:S" + std::to_string(i) + "\r\n:25:10020030/" + number +
            "\r\n:28C:1\r\n:60F:C240301EUR1,00\r\n:61:240302C1,00NTRF\r\n:86:166?20x\r\n"
            ":62F:C240302EUR2,00\r\n-\r\n";
  }
  return text;
}

// Fault guarded: a file naming 20,000 accounts took a minute before it was
// refused (each account compared with all before it), and the refusal
// listed every one of them. It is refused at once, naming the first five;
// its own statement is found among them as quickly.
TEST_F(FileImport, Mt940FileOfManyAccountsIsAnsweredAtOnceNamingAFew) {
  account_.m_kind = kBankKindMt940;
  const std::string many = WriteFile("viele.sta", ManyAccounts(20000));
  const struct {
    const char* name;
    const char* known;
    ImportStatus status;
    unsigned messageId;
    const char* argument;
  } cases[] = {
      {"another known", "10020030/1234567", kImportOtherAccounts, 29967,
       "10020030/1, 10020030/2, 10020030/3, 10020030/4, 10020030/5, ..."},
      {"none known", "", kImportOtherAccounts, 29966,
       "10020030/1<br>10020030/2<br>10020030/3<br>10020030/4<br>10020030/5<br>..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    account_.m_csv.m_accountNumber = c.known;
    const auto start = std::chrono::steady_clock::now();
    const ImportResult result = ImportTransactionFile(account_, many);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.messageId, c.messageId);
    EXPECT_EQ(result.argument, c.argument);
    EXPECT_TRUE(Stored().empty());
  }
  account_.m_csv.m_accountNumber = "10020030/1234567";
  const auto start = std::chrono::steady_clock::now();
  const ImportResult own =
      ImportTransactionFile(account_, WriteFile("v.sta", ManyAccounts(20000, 12345)));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(own.status, kImportDone);
  EXPECT_EQ(own.imported, 1);
}

// Fault guarded: in a file without ":20:" a statement's sum check ran
// after the next statement's ":25:" and was charged to that account, so
// the own statement that does not add up was imported without the
// question and its wrong closing balance stored.
TEST_F(FileImport, Mt940StatementWithoutReferenceIsCheckedForItsOwnAccount) {
  account_.m_kind = kBankKindMt940;
  account_.m_csv.m_accountNumber = "10020030/1234567";
  account_.m_balances.SetValue("EUR", 555);
  const std::string ownWrong =
      Replaced(Replaced(kMt940, ":20:STARTUMSE\r\n", ""), "EUR107,50", "EUR999,99");
  const std::string other = Replaced(kOtherMt940, ":20:ZWEI\r\n", "");
  for (const std::string& text : {ownWrong + other, other + ownWrong}) {
    SCOPED_TRACE(text.substr(0, 30));
    const ImportResult result = ImportTransactionFile(account_, WriteFile("ohne.sta", text));
    EXPECT_EQ(result.status, kImportStatementIncomplete);
    EXPECT_EQ(result.argument,
              "Auszug 1/1 (01.03.2024): Anfangssaldo 100,00 EUR und Umsätze 7,50 EUR ergeben "
              "107,50 EUR, der Schlusssaldo ist aber 999,99 EUR.");
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(account_.m_balances.GetValue("EUR"), 555);
  }
}

// A statement that names no account (no ":25:") before the account's own
// is refused naming it, never dropped silently with the other accounts'.
TEST_F(FileImport, Mt940StatementNamingNoAccountBesideTheOwnIsRefused) {
  account_.m_kind = kBankKindMt940;
  const std::string unnamed = Replaced(kOtherMt940, ":25:10020030/0007654321\r\n", "");
  for (const char* known : {"10020030/1234567", ""}) {
    SCOPED_TRACE(known);
    account_.m_csv.m_accountNumber = known;
    const ImportResult result =
        ImportTransactionFile(account_, WriteFile("ohne25.sta", unnamed + kMt940));
    EXPECT_EQ(result.status, kImportOtherAccounts);
    EXPECT_EQ(result.messageId, 29966u);
    EXPECT_EQ(result.argument, "?<br>10020030/1234567");
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(account_.m_csv.m_accountNumber, known);
  }
}

// Regression: a SEPA keyword cut at a subfield border ("?24ERE" "?25F+")
// was not found in an imported transaction.
TEST_F(FileImport, Mt940SepaKeywordsAcrossSubfields) {
  account_.m_kind = kBankKindMt940;
  for (const char* subfields :
       {"?20SVWZ+Rechnung?24EREF+12?25345", "?20SVWZ+Rechnung?24ERE?25F+12345"}) {
    SCOPED_TRACE(subfields);
    ForgetStored();
    const std::string text = Replaced(kMt940, "?20Rechnung", subfields);
    ASSERT_EQ(ImportTransactionFile(account_, WriteFile("k.sta", text)).imported, 2);
    CBankingItem item = Stored()[1];
    ParseSepaPurpose(item);
    EXPECT_EQ(item.m_sepaPurpose, "Rechnung");
    EXPECT_EQ(item.m_endToEndReference, "12345");
  }
}

// Faults guarded: a card account kept only the first group of its number
// ("4111" of "4111 **** **** 1111"), took in another card's file and
// refused its own card written without blanks; an account in lower-case
// IBAN groups or a number in groups was refused naming the cut word; an
// account knowing bank code and number, or its IBAN, refused its own MT940
// file written "BIC/IBAN", and a CSV account missed "bank code/number"
// against the IBAN (the zero fill). Then: a mask decided what it did not
// show: a card masked in its first group ("XXXX XXXX XXXX 2222") was taken
// into another card's account, a mask showing no digit agreed with every
// account, the own IBAN masked in its middle was refused, and masks that
// differ in front or another country's IBAN against a German bank code and
// number were taken. Then: masks were known by a list ("*", "X"), so a
// number masked with bullets, "#", dots, mid-dots or "x" was cut at its
// mask or read as no number ("4111 •••• •••• 2222" taken into card …1111,
// the own card in bullets refused as "4111"); and an account knowing its
// number alone learned the first IBAN-like form it met, a masked one
// included, and from then on took every other account ending alike. Each
// pair, in both orders, as the account knows it and as a CSV file's account
// line or an MT940 file's :25: names it: taken, refused naming both, asked
// (too little shown to tell; nothing stored), or asked first and learned
// once the user chose it (a bank or country a number alone cannot check).
TEST_F(FileImport, AccountFormsAgreeByWhatTheyShowInBothKindsOfFile) {
  const std::string columns = "Buchungstag;Auftraggeber;Verwendungszweck;Betrag;Saldo\r\n";
  // kAskedFirst: asked in this order, then taken and learned when the user
  // chose the file's account; taken in the other order.
  enum Verdict { kTaken, kRefused, kAsked, kAskedFirst };
  const struct {
    const char* a;
    const char* b;
    Verdict verdict;
    bool csv = true;  // also as a CSV file's account line
    // The account knowing `a` keeps `b` after taking its file: `b` names
    // the bank, `a` does not.
    bool aLearnsB = false;
  } cases[] = {
      {"4111 **** **** 1111", "4111********1111", kTaken},
      {"4111 XXXX XXXX 1111", "4111********1111", kTaken},
      {"4111 **** **** 1111", "4111111111111111", kAskedFirst, true, true},
      {"4998************", "4998 **** **** 1234", kAskedFirst, true, true},
      {"DE89370400440532013000", "de89 3704 0044 0532 0130 00", kTaken},
      {"DE89 3704 0044 0532 0130 00", "de89370400440532013000", kTaken},
      {"37040044/532013000", "DE89370400440532013000", kTaken},
      {"37040044/0532013000", "TESTDEFFXXX/DE89370400440532013000", kTaken},
      {"DE89370400440532013000", "TESTDEFFXXX/DE89370400440532013000", kTaken},
      {"532013000", "0532 0130 00", kTaken},
      {"0532013000", "DE89370400440532013000", kAskedFirst, true, true},
      {"COBADEFFXXX/DE89370400440532013000EUR", "37040044/532013000", kTaken},
      {"BILLLULLXXX/\"NUMERO DE COMPTE IBAN 2\"", "BILLLULLXXX/\"NUMERO DE COMPTE IBAN 2\"", kTaken,
       false},
      {"4111 **** **** 1111", "4111 **** **** 2222", kRefused},
      {"4111********1111", "4111 XXXX XXXX 2222", kRefused},
      {"DE89370400440532013000", "DE02120300000000202051", kRefused},
      {"37040044/532013000", "TESTDEFFXXX/DE02120300000000202051", kRefused},
      {"37040044/532013000", "10020030/532013000", kRefused},
      {"BILLLULLXXX/\"NUMERO DE COMPTE IBAN 2\"", "BILLLULLXXX/\"NUMERO DE COMPTE IBAN 3\"",
       kRefused, false},
      // Masks that differ in front; another country's IBAN against a German
      // bank code and number.
      {"5500 **** **** 1111", "4111 **** **** 1111", kRefused},
      {"AT611904300234573201", "37040044/234573201", kRefused},
      // Masks at the start, in the middle and at the end, in "*" and "X".
      {"XXXX XXXX XXXX 2222", "4111 **** **** 1111", kRefused},
      {"XXXX XXXX XXXX 1111", "4111 **** **** 1111", kAskedFirst, true, true},
      {"************1111", "4111111111111111", kAskedFirst, true, true},
      {"4111XXXXXXXXXXXX", "4111111111111111", kAskedFirst, true, true},
      {"4111************", "5111111111111111", kRefused},
      {"4111-XXXX-XXXX-1111", "4111111111111111", kAskedFirst, true, true},
      {"4111-XXXX-XXXX-1111", "4111 **** **** 2222", kRefused},
      {"DE89************3000", "DE89370400440532013000", kAskedFirst, true, true},
      {"DE89XXXXXXXXXXXX3000", "37040044/532013000", kAskedFirst, true, true},
      {"DE89************3000", "0532013000", kAskedFirst},
      {"DE89************3000", "DE02120300000000202051", kRefused},
      {"DE89************3001", "37040044/532013000", kRefused},
      {"DE89 3704 **** **** **30 00", "DE89370400440532013000", kAskedFirst, true, true},
      {"DE89 3704 XXXX XXXX XX30 00", "37040044/532013000", kAskedFirst, true, true},
      {"DE89 3704 **** **** **30 00", "DE89100200300532013000", kRefused},
      // Masks that show no digit both show.
      {"**** **** **** ****", "4111 **** **** 1111", kAsked},
      {"XXXX XXXX XXXX XXXX", "4111111111111111", kAsked},
      {"4111************", "************1111", kAsked},
      {"4111XXXXXXXXXXXX", "XXXXXXXXXXXX1111", kAsked},
      {"DE********************", "DE89370400440532013000", kAsked},
      // A number alone against IBANs and bank codes: asked before the
      // account learns the bank or country it cannot check, then learned;
      // an IBAN or bank code against another bank's or country's refused.
      {"0532013000", "DE12500105170532013000", kAskedFirst, true, true},
      {"0532013000", "37040044/532013000", kAskedFirst, true, true},
      {"0532 0130 00", "AT89370400440532013000", kAskedFirst, true, true},
      {"DE89370400440532013000", "DE12500105170532013000", kRefused},
      {"DE89370400440532013000", "AT89 3704 0044 0532 0130 00", kRefused},
      {"37040044/532013000", "DE12500105170532013000", kRefused},
      // A number alone against masked forms that show its end: taken, never
      // learned (they hide what the account knows), whatever bank they
      // name; another number ending alike refused.
      {"TESTDEFFXXX/XXXXXXXXXXXX3000", "0532 0130 00", kAskedFirst},
      {"DE12 5001 •••• •••• 0130 00", "0532 0130 00", kAskedFirst},
      {"0532 0130 00", "DE89 3704 0044 0000 0030 00", kRefused},
      // Every character that is neither a digit, a letter of the number nor
      // a group's blank or dash hides a digit: bullets, "#", dots, mid-dots
      // and lower-case "x", at the start, in the middle and at the end.
      {"4111 •••• •••• 1111", "4111 •••• •••• 2222", kRefused},
      {"4111 •••• •••• 1111", "4111 **** **** 1111", kTaken},
      {"4111 •••• •••• 1111", "4111111111111111", kAskedFirst, true, true},
      {"4111 •••• •••• 1111", "•••• •••• •••• 2222", kRefused},
      {"4111 **** **** 1111", "•••• 2222", kRefused},
      {"•••• 1111", "4111 **** **** 1111", kAskedFirst, true, true},
      {"4111 **** **** 1111", "#### #### #### 2222", kRefused},
      {"4111 **** **** 1111", ".... .... .... 2222", kRefused},
      {"4111 **** **** 1111", "4111 ···· ···· 1111", kTaken},
      {"4111 **** **** 1111", "4111 ∙∙∙∙ ∙∙∙∙ 2222", kRefused},
      {"4111 **** **** 1111", "xxxx xxxx xxxx 2222", kRefused},
      {"4111 **** **** 1111", "4111 xxxx xxxx 1111", kTaken},
      {"4111 **** **** 1111", "4111–••••–••••–1111", kTaken},
      {"4111 **** **** 1111", "4111 ••••••••  1111", kTaken},
      {"••••••••••••1111", "4111 **** **** 1111", kAskedFirst, true, true},
      {"4111 •••• •••• 1111", "•••• •••• •••• ••••", kAsked},
      {"…1111", "4111 •••• •••• 1111", kAskedFirst, true, true},
      {"4111 **** **** 1111", "4111＊＊＊＊1111", kTaken},
      {"4111 **** **** 1111", "4111 (...) 2222", kRefused},
      {"DE89 3704 •••• •••• 0130 00", "DE89370400440532013000", kAskedFirst, true, true},
      {"DE89 3704 •••• •••• 0130 00", "37040044/532013000", kAskedFirst, true, true},
      {"DE89 3704 **** **** **30 00", "DE893704••••••••013000", kAskedFirst, true, true},
      {"DE89 3704 •••• •••• 0130 00", "DE89 1002 •••• •••• 0130 00", kRefused},
      // An IBAN's check digits are no digits of its account: masked forms
      // that agree in them and one group more tell too little.
      {"DE893704••••••••••••00", "DE89••••••••••••999900", kAsked},
      {"DE89••••••••••••••••00", "DE89••••••••••••••••00", kAsked},
      {"DE••••••••••••••••••••", "DE89370400440532013000", kAsked},
      // Other countries' IBANs, with letters in their bank code, masked or
      // not, in groups or not.
      {"AT61 1904 •••• •••• 3201", "AT611904300234573201", kAskedFirst, true, true},
      {"AT61 1904 •••• •••• 3201", "AT611904300234573202", kRefused},
      {"GB29 NWBK 6016 1331 9268 19", "GB29NWBK60161331926819", kTaken},
      {"GB29 NWBK •••• •••• 9268 19", "GB29NWBK60161331926819", kAskedFirst, true, true},
      {"GB29 NWBK XXXX XXXX 9268 19", "GB29NWBK60161331926819", kAskedFirst, true, true},
      // X groups an earlier version joined beside the bank code's letters:
      // masks, as no IBAN's check digits agree with letters there.
      {"GB29NWBKXXXXXXXX926819", "GB29NWBK••••••••926819", kTaken},
      {"GB29NWBKXXXXXXXX926819", "GB29NWBK60161331926819", kAskedFirst, true, true},
      {"GB29NWBKXXXXXXXX926819", "GB29NWBK60161331926818", kRefused},
      // Where the check digits agree with letters there too, the X cannot
      // be placed: asked, and the form the user chose is learnt.
      {"GB48NWBKXXXXXXXX926819", "GB48NWBK60161383926819", kAsked},
      {"GB48NWBKXXXXXXXX926819", "GB48NWBK60161383926818", kRefused},
      {"GB48NWBK••••••••926819", "GB48NWBKXXXXXXXX926819", kAskedFirst, true, true},
      {"GB29 NWBK •••• •••• 9268 19", "GB29NWBK60161331926818", kRefused},
      {"NL91 ABNA 0417 1643 00", "NL91ABNA0417164300", kTaken},
      {"CH93 •••• •••• •••• 5295 7", "CH9300762011623852957", kAskedFirst, true, true},
      {"CH93 0076 2011 6238 5295 7", "CH93 •••• •••• •••• 5295 8", kRefused},
      // A name after another country's IBAN, as an earlier version kept it.
      {"AT611904300234573201Max", "AT611904300234573201", kTaken},
      // A full stop ending the number ends its sentence: it hides no digit,
      // and the end it stands behind is compared.
      {"4111 **** **** 1111", "4111 **** **** 2222.", kRefused},
      {"4111 **** **** 1111", "4111 **** **** 1111.", kTaken},
      {"•••• 1111", "•••• 2222.", kRefused},
      {"•••• 1111", "•••• 1111.", kTaken},
      {"532013000", "53201300.", kRefused},
      {"532013000", "0532013000.", kTaken},
      {"DE89370400440532013000", "DE89 3704 0044 0532 0130 00.", kTaken},
      {"4111 **** **** ...", "4111 **** **** 1111", kAskedFirst, true, true},
  };
  int row = 0;
  for (const auto& c : cases) {
    for (const bool swapped : {false, true}) {
      const std::string known = swapped ? c.b : c.a;
      const std::string named = swapped ? c.a : c.b;
      SCOPED_TRACE(known + " / " + named);
      for (const int32_t kind : {kBankKindCsv, kBankKindMt940}) {
        if (kind == kBankKindCsv && !c.csv) continue;
        SCOPED_TRACE(kind == kBankKindCsv ? "CSV" : "MT940");
        ForgetStored();
        account_.m_kind = kind;
        account_.m_csv.m_accountNumber = known;
        account_.m_csv.m_confirmedForms.clear();
        const std::string day = std::to_string(10 + (++row % 18));
        const std::string path =
            kind == kBankKindCsv
                ? WriteFile("konto.csv", "Konto:;" + named + ";;;\r\n" + columns + day +
                                             ".04.2024;Kunde;Rechnung;100,00;100,00\r\n")
                : WriteFile("konto.sta", Replaced(kMt940, "10020030/1234567", named));
        const ImportResult result = ImportTransactionFile(account_, path);
        const Verdict verdict = c.verdict == kAskedFirst && swapped ? kTaken : c.verdict;
        if (verdict == kTaken) {
          EXPECT_EQ(result.status, kImportDone);
          EXPECT_FALSE(Stored().empty());
          EXPECT_EQ(account_.m_csv.m_accountNumber, c.aLearnsB && !swapped ? named : known);
          continue;
        }
        EXPECT_EQ(account_.m_csv.m_accountNumber, known);
        EXPECT_TRUE(Stored().empty());
        if (verdict == kAsked || verdict == kAskedFirst) {
          // Asked as for a file of several accounts, naming the own.
          EXPECT_EQ(result.status, kImportChooseAccount);
          EXPECT_EQ(result.messageId, 29990u);
          EXPECT_EQ(result.accounts, std::vector<std::string>{named});
          EXPECT_EQ(result.argument, known);
          if (verdict == kAsked) continue;
          // The user's choice takes the file, and the account keeps the
          // form that names its bank or country.
          EXPECT_EQ(ImportTransactionFile(account_, path, false, named).status, kImportDone);
          EXPECT_FALSE(Stored().empty());
          EXPECT_EQ(account_.m_csv.m_accountNumber, c.aLearnsB ? named : known);
          // What the user confirmed is not asked again, learnt or not.
          const std::string kept = account_.m_csv.m_accountNumber;
          EXPECT_EQ(ImportTransactionFile(account_, path).status, kImportDone);
          EXPECT_EQ(account_.m_csv.m_accountNumber, kept);
          continue;
        }
        EXPECT_EQ(result.status, kImportOtherAccounts);
        EXPECT_EQ(result.messageId, 29967u);
        // Both named whole, as they are written; a full stop that ends the
        // account line is none of its number.
        if (kind == kBankKindCsv && named.find(' ') == std::string::npos) {
          EXPECT_EQ(result.argument,
                    named.ends_with('.') ? named.substr(0, named.size() - 1) : named);
        }
        EXPECT_EQ(result.secondArgument, known);
      }
    }
  }
}

// Fault guarded: an account knowing a masked IBAN asked at every import of
// its own number-only file, however often the user said "Ja": the number
// alone hides the country and bank the account knows, so it learnt
// nothing. The confirmed form is remembered beside the number the account
// keeps (which a form showing less never replaces) and taken without a
// question from then on; another customer's number, or a form that would
// teach the account more, is asked or refused as before. The remembered
// form stays with the stored account.
TEST_F(FileImport, AFormTheUserConfirmedIsTakenWithoutAQuestionNextTime) {
  const std::string columns = "Buchungstag;Auftraggeber;Verwendungszweck;Betrag;Saldo\r\n";
  const std::string known = "DE89 3704 •••• •••• 0130 00";
  const std::string own = "0532013000";
  enum Verdict { kTaken, kAsked, kRefused };
  // After "Ja" for the own number alone.
  const struct {
    const char* form;
    Verdict verdict;
  } after[] = {
      {"0532013000", kTaken},              // the very form confirmed
      {"0532 0130 00", kTaken},            // the same form in groups
      {"0999013000", kAsked},              // another customer, the same visible end
      {"0532013001", kRefused},            // another number
      {"37040044/532013000", kAsked},      // would teach the bank code
      {"DE89370400440532013000", kAsked},  // would teach the whole IBAN
      {"DE89 3704 •••• •••• 0130 00", kTaken},
  };
  int day = 10;
  for (const int32_t kind : {kBankKindCsv, kBankKindMt940}) {
    SCOPED_TRACE(kind == kBankKindCsv ? "CSV" : "MT940");
    const auto file = [&](const std::string& named) {
      ++day;
      return kind == kBankKindCsv
                 ? WriteFile("konto.csv", "Konto:;" + named + ";;;\r\n" + columns +
                                              std::to_string(day) +
                                              ".04.2024;Kunde;Rechnung;100,00;100,00\r\n")
                 : WriteFile("konto.sta", Replaced(kMt940, "10020030/1234567", named));
    };
    ForgetStored();
    account_.m_kind = kind;
    account_.m_csv.m_accountNumber = known;
    account_.m_csv.m_confirmedForms.clear();
    const std::string first = file(own);
    ImportResult result = ImportTransactionFile(account_, first);
    EXPECT_EQ(result.status, kImportChooseAccount);
    EXPECT_EQ(result.messageId, 29990u);
    EXPECT_EQ(ImportTransactionFile(account_, first, false, own).status, kImportDone);
    EXPECT_EQ(account_.m_csv.m_accountNumber, known);
    EXPECT_EQ(account_.m_csv.m_confirmedForms, std::vector<std::string>{own});
    // Stored and loaded again, as the next session finds it.
    ASSERT_TRUE(data::GetBookStore().UpdateRecord(account_));
    CBankingKonto loaded;
    ASSERT_TRUE(data::GetBookStore().LoadRecord(loaded, account_.GetRecordId()));
    EXPECT_EQ(loaded.m_csv.m_confirmedForms, std::vector<std::string>{own});
    for (const auto& c : after) {
      SCOPED_TRACE(c.form);
      CBankingKonto account = loaded;
      const size_t before = Stored().size();
      result = ImportTransactionFile(account, file(c.form));
      EXPECT_EQ(account.m_csv.m_accountNumber, known);
      EXPECT_EQ(account.m_csv.m_confirmedForms, std::vector<std::string>{own});
      if (c.verdict == kTaken) {
        EXPECT_EQ(result.status, kImportDone);
        continue;
      }
      EXPECT_EQ(Stored().size(), before);
      EXPECT_EQ(result.status, c.verdict == kAsked ? kImportChooseAccount : kImportOtherAccounts);
      EXPECT_EQ(result.messageId, c.verdict == kAsked ? 29990u : 29967u);
    }
  }
}

// A confirmed form that shows too little to tell one account from another
// ("•••• 11" of a card, masks alone) is not remembered: another card's
// file shows it alike, so it is asked each time.
TEST_F(FileImport, AFormShowingTooLittleIsAskedAgainAfterItWasConfirmed) {
  const std::string columns = "Buchungstag;Auftraggeber;Verwendungszweck;Betrag;Saldo\r\n";
  for (const char* named : {"•••• 11", "•••• •••• •••• ••••"}) {
    for (const int32_t kind : {kBankKindCsv, kBankKindMt940}) {
      SCOPED_TRACE(std::string(named) + (kind == kBankKindCsv ? " CSV" : " MT940"));
      ForgetStored();
      account_.m_kind = kind;
      account_.m_csv.m_accountNumber = "4111 •••• •••• 1111";
      account_.m_csv.m_confirmedForms.clear();
      const std::string path =
          kind == kBankKindCsv
              ? WriteFile("konto.csv", "Konto:;" + std::string(named) + ";;;\r\n" + columns +
                                           "12.04.2024;Kunde;Rechnung;100,00;100,00\r\n")
              : WriteFile("konto.sta", Replaced(kMt940, "10020030/1234567", named));
      EXPECT_EQ(ImportTransactionFile(account_, path).status, kImportChooseAccount);
      EXPECT_EQ(ImportTransactionFile(account_, path, false, named).status, kImportDone);
      EXPECT_TRUE(account_.m_csv.m_confirmedForms.empty());
      const ImportResult again = ImportTransactionFile(account_, path);
      EXPECT_EQ(again.status, kImportChooseAccount);
      EXPECT_EQ(again.messageId, 29990u);
      EXPECT_EQ(account_.m_csv.m_accountNumber, "4111 •••• •••• 1111");
    }
  }
}

// Faults guarded: an account whose number holds an X the reader cannot
// place ("GB48NWBKXXXXXXXX926819") kept it after the user confirmed a form
// it can place, and asked at every file again; the limit of the confirmed
// forms had no test. What an account learns of a form of its own, and the
// eight newest confirmed forms it keeps.
TEST(AccountNumbers, WhatAnAccountLearnsAndTheConfirmedFormsItKeeps) {
  const struct {
    const char* known;
    const char* named;
    bool told;
    bool learns;
  } rows[] = {
      {"", "DE89370400440532013000", false, true},
      {"0532013000", "DE89370400440532013000", false, false},
      {"0532013000", "DE89370400440532013000", true, true},
      {"DE89370400440532013000", "0532013000", true, false},
      {"4111 •••• •••• 1111", "4111 **** **** 1111", true, false},
      {"GB48NWBKXXXXXXXX926819", "GB48 NWBK •••• •••• 9268 19", true, true},
      {"GB48NWBKXXXXXXXX926819", "GB48 NWBK •••• •••• 9268 19", false, false},
      // "Ja" to a file says it is the account's, not that every number it
      // shows is: only a form of the same account is learnt.
      {"4111 •••• •••• 1111", "0800 1234567", true, false},
      {"4111 •••• •••• 1111", "1234567890", true, false},
      {"4111 •••• •••• 1111", "DE12500105170648489890", true, false},
      {"4111 •••• •••• 1111", "4111111111111111", true, true},
      {"4111 •••• •••• 1111", "4111 1111 •••• 1111", true, true},
      {"•••• 1111", "4111 •••• •••• 1111", true, true},
      {"0532013000", "08001234567", true, false},
      {"0532013000", "DE12500105170648489890", true, false},
      {"**** **** **** ****", "4111 **** **** 1111", true, true},
      {"**** **** **** ****", "0800 1234567", true, false},
      {"GENODEF1S10", "DE89370400440532013000", true, true},
      {"GENODEF1S10", "0800 1234567", true, false},
      {"GB48NWBKXXXXXXXX926819", "GB48NWBK60161383926819", true, true},
      {"GB48NWBKXXXXXXXX926819", "0800 1234567", true, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.known) + " / " + r.named);
    EXPECT_EQ(LearnsAccount(r.known, r.named, r.told), r.learns);
  }
  std::vector<std::string> confirmed;
  for (int form = 1; form <= 9; ++form) {
    RememberConfirmedForm(confirmed, "53201300" + std::to_string(form));
  }
  ASSERT_EQ(confirmed.size(), kMaxConfirmedForms);
  EXPECT_EQ(confirmed.front(), "532013002");
  EXPECT_EQ(confirmed.back(), "532013009");
  EXPECT_FALSE(IsConfirmedForm(confirmed, "532013001"));
  EXPECT_TRUE(IsConfirmedForm(confirmed, "5320 1300 9"));
}

// A CSV account set up anew for another account (a renewed card) lets go
// of the forms the user confirmed of the old one; set up again for the same
// account it keeps them.
TEST_F(FileImport, ASetUpForAnotherAccountLetsGoOfTheConfirmedForms) {
  const std::string bullets = "••••";
  const struct {
    const char* sample;
    bool kept;
  } cases[] = {
      {"Kreditkarte:;4111 **** **** 1111", true},
      {"Kreditkarte:;4111 **** **** 2222", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sample);
    CCsvImportSettings settings;
    settings.m_separator = ";";
    settings.m_firstDataLine = 2;
    settings.m_accountNumber = "4111 " + bullets + " " + bullets + " 1111";
    settings.m_confirmedForms = {bullets + " 1111"};
    const std::vector<std::string> lines = {c.sample, "Buchungstag;Verwendungszweck;Betrag",
                                            "01.04.2024;Einkauf;-1,00"};
    std::string tooLong;
    ASSERT_TRUE(TakeSampleAccountLines(lines, settings, tooLong));
    EXPECT_EQ(settings.m_confirmedForms.size(), c.kept ? 1u : 0u);
  }
}

// Fault guarded: an account set up from its number alone ("0532 0130 00")
// took its own IBAN file, then another country's and another bank's IBAN
// ending in that number as its own, and never learned the bank code its
// own file showed. Then: it learned the first IBAN-like form it met, a
// masked one ("TESTDEFFXXX/XXXXXXXXXXXX3000") or another country's, and
// from then on took every account ending in "3000" and refused its own.
// A masked form is taken (it shows the number's end) but never learned;
// the first form naming a bank or country is asked (29990) and learned
// only when the user chose it, and from then on the others are refused; a
// file naming the number alone is still its own.
TEST_F(FileImport, AccountKnowingItsNumberAloneLearnsTheBankFromItsOwnFile) {
  const std::string columns = "Buchungstag;Auftraggeber;Verwendungszweck;Betrag;Saldo\r\n";
  const struct {
    int32_t kind;
    const char* own;  // as the own file names it, and as the account keeps it
  } kinds[] = {
      {kBankKindCsv, "DE89370400440532013000"},
      {kBankKindMt940, "DE89370400440532013000"},
      {kBankKindMt940, "37040044/532013000"},
  };
  const struct {
    const char* named;
    bool taken;
  } files[] = {
      {"AT89 3704 0044 0532 0130 00", false},  {"DE12500105170532013000", false},
      {"10020030/532013000", false},           {"DE89 3704 0044 0000 0030 00", false},
      {"TESTDEFFXXX/XXXXXXXXXXXX3001", false}, {"0532 0130 00", true},
      {"TESTDEFFXXX/XXXXXXXXXXXX3000", true},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.own);
    ForgetStored();
    account_.m_kind = k.kind;
    account_.m_csv.m_accountNumber = "0532 0130 00";
    int day = 10;
    const auto file = [&](const std::string& named) {
      return k.kind == kBankKindCsv
                 ? WriteFile("konto.csv", "Konto:;" + named + ";;;\r\n" + columns +
                                              std::to_string(++day) +
                                              ".04.2024;Kunde;Rechnung;100,00;100,00\r\n")
                 : WriteFile("konto.sta",
                             Replaced(Replaced(kMt940, "10020030/1234567", named), "?20Strom",
                                      "?20Strom " + std::to_string(++day)));
    };
    // A masked form is taken and not learned; the account still asks about
    // the first bank or country, another country's as its own.
    ASSERT_EQ(ImportTransactionFile(account_, file("TESTDEFFXXX/XXXXXXXXXXXX3000")).status,
              kImportDone);
    EXPECT_EQ(account_.m_csv.m_accountNumber, "0532 0130 00");
    for (const char* first : {"DE12500105170532013000", "AT89370400440532013000", k.own}) {
      SCOPED_TRACE(first);
      const size_t stored = Stored().size();
      const std::string path = file(first);
      const ImportResult asked = ImportTransactionFile(account_, path);
      EXPECT_EQ(asked.status, kImportChooseAccount);
      EXPECT_EQ(asked.messageId, 29990u);
      EXPECT_EQ(asked.accounts, std::vector<std::string>{first});
      EXPECT_EQ(asked.argument, "0532 0130 00");
      EXPECT_EQ(Stored().size(), stored);
      EXPECT_EQ(account_.m_csv.m_accountNumber, "0532 0130 00");
      if (std::string(first) != k.own) continue;
      ASSERT_EQ(ImportTransactionFile(account_, path, false, first).status, kImportDone);
      EXPECT_GT(Stored().size(), stored);
    }
    EXPECT_EQ(account_.m_csv.m_accountNumber, k.own);
    for (const auto& f : files) {
      SCOPED_TRACE(f.named);
      const size_t stored = Stored().size();
      const ImportResult result = ImportTransactionFile(account_, file(f.named));
      EXPECT_EQ(result.status, f.taken ? kImportDone : kImportOtherAccounts);
      EXPECT_EQ(Stored().size() > stored, f.taken);
      EXPECT_EQ(account_.m_csv.m_accountNumber, k.own);
    }
  }
}

// Faults guarded: an account line's number was cut at the first mask
// that was not "*" or "X" ("4111" of "4111 •••• •••• 1111", "DE893704" of
// "DE89 3704 •••• •••• 0130 00"), read as no number when it began with a
// mask or a label word ("•••• •••• •••• 2222", "VISA 4111 **** **** 2222"),
// and took a name after another country's IBAN into it. Each value as a
// CSV file's account line gives the number below, as the set-up keeps it
// and the import compares it; a card account set up so refuses another
// card's file written alike, naming its number, and takes its own.
TEST_F(FileImport, AccountLineNumberIsFoundWholeBehindLabelWordsAndMasks) {
  const struct {
    const char* value;
    const char* number;  // "" : no number
  } cases[] = {
      {"4111 •••• •••• 1111", "4111 •••• •••• 1111"},
      {"VISA 4111 **** **** 2222", "4111 **** **** 2222"},
      {"Mastercard 5500 **** **** 1111", "5500 **** **** 1111"},
      {"Mastercard Gold Business 5500 •••• 1111", "5500 •••• 1111"},
      {"(Visa) 4111 •••• •••• 1111", "4111 •••• •••• 1111"},
      {"Nr.: 4111 •••• •••• 1111", "4111 •••• •••• 1111"},
      {"•••• •••• •••• 2222", "•••• •••• •••• 2222"},
      {"•••• 2222", "•••• 2222"},
      {"#### #### #### 2222", "#### #### #### 2222"},
      {".... .... .... 2222", ".... .... .... 2222"},
      {"xxxx xxxx xxxx 2222", "xxxx xxxx xxxx 2222"},
      {"4111 ········ 1111", "4111 ········ 1111"},
      {"4111\u00A0••••\u00A0••••\u00A01111", "4111 •••• •••• 1111"},
      {"4111 •••• •••• 1111 (Visa)", "4111 •••• •••• 1111"},
      {"4111 •••• •••• 1111 Max Mustermann", "4111 •••• •••• 1111"},
      {"4998************ Kreditkarte", "4998************"},
      {"DE12120300001234567890 / Girokonto", "DE12120300001234567890"},
      {"DE89 3704 •••• •••• 0130 00", "DE893704••••••••013000"},
      {"de89 3704 0044 0532 0130 00", "de89370400440532013000"},
      {"DE89 3704 0044 0532 0130 00 Max Mustermann", "DE89370400440532013000"},
      {"IBAN DE89 3704 0044 0532 0130 00", "DE89370400440532013000"},
      // A German IBAN ends after its 22 characters, also before digits.
      {"DE89 3704 0044 0532 0130 00 0815", "DE89370400440532013000"},
      {"AT61 1904 3002 3457 3201 Max Mustermann", "AT611904300234573201"},
      {"AT61 1904 •••• •••• 3201 Max", "AT611904••••••••3201"},
      {"GB29 NWBK 6016 1331 9268 19 Max", "GB29NWBK60161331926819"},
      {"0532 0130 00 BIC COBADEFFXXX", "0532 0130 00"},
      {"VISA …1111", "…1111"},
      {"Karte •••• 1111 gültig bis 12/27", "•••• 1111"},
      {"(4111 •••• •••• 1111)", "4111 •••• •••• 1111"},
      {"IBAN: DE89370400440532013000, BIC: COBADEFFXXX", "DE89370400440532013000"},
      {"FR76 3000 6000 0112 3456 7890 189 Jean Dupont", "FR7630006000011234567890189"},
      {"CH93 0076 2011 6238 5295 7 Hans Muster", "CH9300762011623852957"},
      {"37040044/532013000", "37040044/532013000"},
      {"XXXX XXXX XXXX XXXX", "XXXX XXXX XXXX XXXX"},
      // No number: a label alone, a short figure behind it, a mark that
      // hides fewer digits than any number has.
      {"Girokonto", ""},
      {"Girokonto 2", ""},
      // Words of a name or an address are passed over no further than
      // three label words: the postcode after them is no number.
      {"Konto von Max Mustermann 10115 Berlin", ""},
      {"...", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const std::vector<std::string> lines = {"Kreditkarte:;" + std::string(c.value) + ";;;",
                                            "Buchungstag;Auftraggeber;Verwendungszweck;Betrag"};
    EXPECT_EQ(ReadCsvAccountLines(lines, 1, ";").number, c.number);
  }

  // The card account set up from its bullets, as the set-up keeps it.
  const std::string columns = "Buchungstag;Auftraggeber;Verwendungszweck;Betrag;Saldo\r\n";
  const auto file = [&columns](const std::string& value, int day) {
    return WriteFile("karte.csv", "Kreditkarte:;" + value + ";;;\r\n" + columns +
                                      std::to_string(day) +
                                      ".04.2024;Laden;Einkauf;-10,00;90,00\r\n");
  };
  std::vector<std::string> sample;
  ASSERT_TRUE(LoadTextLines(sample, file("4111 •••• •••• 1111", 10), 0));
  account_.m_csv.m_accountNumber = ReadCsvAccountLines(sample, 1, ";").number;
  EXPECT_EQ(account_.m_csv.m_accountNumber, "4111 •••• •••• 1111");
  // Stored and loaded again as it was read, bullets and all.
  ASSERT_TRUE(data::GetBookStore().UpdateRecord(account_));
  ASSERT_TRUE(data::GetBookStore().LoadRecord(account_, account_.GetRecordId()));
  EXPECT_EQ(account_.m_csv.m_accountNumber, "4111 •••• •••• 1111");
  const struct {
    const char* value;
    const char* named;  // "": taken
  } files[] = {
      {"4111 •••• •••• 2222", "4111 •••• •••• 2222"},
      {"VISA 4111 **** **** 2222", "4111 **** **** 2222"},
      {"Mastercard 5500 **** **** 1111", "5500 **** **** 1111"},
      {"•••• •••• •••• 2222", "•••• •••• •••• 2222"},
      {"#### #### #### 2222", "#### #### #### 2222"},
      {"4111 •••• •••• 1111", ""},
      {"VISA 4111 XXXX XXXX 1111", ""},
  };
  int day = 10;
  for (const auto& f : files) {
    SCOPED_TRACE(f.value);
    const size_t stored = Stored().size();
    const ImportResult result = ImportTransactionFile(account_, file(f.value, ++day));
    if (*f.named == '\0') {
      EXPECT_EQ(result.status, kImportDone);
      EXPECT_EQ(Stored().size(), stored + 1);
    } else {
      EXPECT_EQ(result.status, kImportOtherAccounts);
      EXPECT_EQ(result.argument, f.named);
      EXPECT_EQ(Stored().size(), stored);
    }
    EXPECT_EQ(account_.m_csv.m_accountNumber, "4111 •••• •••• 1111");
  }
}

// Faults guarded: a full stop ending an account line ("532013000.",
// "4111 **** **** 2222.") was read as a mask: it cut the card's last
// group off, so that another card's file was taken, and made a shorter
// number the beginning of the own. A BIC before the IBAN ("BYLADEM1001
// DE89...") was read as the account's number, so the own file was refused
// and an account set up from it took every account of that bank. The
// number is read without the full stop and behind the BIC; dots and X in
// a mask's place still hide digits. A bank code written apart from the
// number by " / " was read as the account's number; it is read as bank
// code and number.
TEST_F(FileImport, AccountLineReadsTheNumberWithoutFullStopOrBicAndBesideItsBankCode) {
  const struct {
    const char* value;
    const char* number;
  } cases[] = {
      {"532013000.", "532013000"},
      {"4111 **** **** 2222.", "4111 **** **** 2222"},
      {"•••• 2222.", "•••• 2222"},
      {"…1111.", "…1111"},
      {"(4111 •••• •••• 1111).", "4111 •••• •••• 1111"},
      {"DE89 3704 0044 0532 0130 00.", "DE89370400440532013000"},
      {"BYLADEM1001 DE89370400440532013000", "DE89370400440532013000"},
      {"GENODEF1S10 / DE89 3704 0044 0532 0130 00", "DE89370400440532013000"},
      {"BIC BYLADEM1001 IBAN DE89370400440532013000", "DE89370400440532013000"},
      {"4111 **** **** 1111 BYLADEM1001", "4111 **** **** 1111"},
      // Masks that stay masks.
      {".... .... .... 2222", ".... .... .... 2222"},
      {"4111 **** **** ....", "4111 **** **** ...."},
      {"4111....", "4111...."},
      {"XXXXXX1111", "XXXXXX1111"},
      {"XXXXXXX1111", "XXXXXXX1111"},
      {"0532 0130 00 BIC COBADEFFXXX", "0532 0130 00"},
      {"37040044 / 532013000", "37040044/532013000"},
      {"37040044 / 0532013000", "37040044/0532013000"},
      {"37040044/532013000", "37040044/532013000"},
      {"37040044 / Girokonto", "37040044"},
      {"532013000 / 37040044", "532013000"},
      // What a label in the cell names: the number behind a number label,
      // never the bank code or BIC behind a bank label; a bank code and the
      // number beside it are one account. Fault guarded: "BLZ 37040044
      // Konto-Nr. 532013000" was read as the bank code.
      {"BLZ 37040044 Konto-Nr. 532013000", "37040044/532013000"},
      {"Depot 12345678 Konto-Nr. 532013000", "532013000"},
      {"37040044 (BLZ) 0532013000 (Konto-Nr.)", "37040044/0532013000"},
      {"BLZ 370 400 44 Konto 532 013 000", "37040044/532013000"},
      {"Kto.-Nr. 532013000 BLZ 37040044", "37040044/532013000"},
      {"37040044 532013000", "37040044/532013000"},
      {"BLZ 37040044", ""},
      {"BIC: COBADEFFXXX 532013000", "532013000"},
      // An IBAN's groups of any length up to its country's, none beyond;
      // X groups beside a bank code's letters as masks.
      {"DE89 37040 04405 32013 000", "DE89370400440532013000"},
      {"AT61 1904 3002 3457 3201 12345", "AT611904300234573201"},
      {"AT61 1904 3002 3457 3201 1234", "AT611904300234573201"},
      {"GB29 NWBK XXXX XXXX 9268 19", "GB29NWBK••••••••926819"},
      // A character alone between two digits separates groups; the number
      // is kept as written.
      {"0532.0130.00", "0532.0130.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const std::vector<std::string> lines = {"Konto:;" + std::string(c.value) + ";;;",
                                            "Buchungstag;Auftraggeber;Verwendungszweck;Betrag"};
    EXPECT_EQ(ReadCsvAccountLines(lines, 1, ";").number, c.number);
  }

  const std::string columns = "Buchungstag;Auftraggeber;Verwendungszweck;Betrag;Saldo\r\n";
  const struct {
    const char* known;
    const char* value;
    const char* named;  // "": taken
  } files[] = {
      {"DE89370400440532013000", "BYLADEM1001 DE89370400440532013000", ""},
      {"DE89370400440532013000", "GENODEF1S10 / DE89 3704 0044 0532 0130 00", ""},
      {"DE89370400440532013000", "BYLADEM1001 DE12500105170532013000", "DE12500105170532013000"},
      {"4111 **** **** 1111", "4111 **** **** 2222.", "4111 **** **** 2222"},
      {"4111 **** **** 1111", "4111 **** **** 1111.", ""},
      {"532013000", "53201300.", "53201300"},
      {"37040044/532013000", "37040044 / 532013000", ""},
      {"532013000", "37040044 / 999999", "37040044/999999"},
  };
  int day = 10;
  for (const auto& f : files) {
    SCOPED_TRACE(f.value);
    ForgetStored();
    account_.m_csv.m_accountNumber = f.known;
    const ImportResult result = ImportTransactionFile(
        account_, WriteFile("konto.csv", "Konto:;" + std::string(f.value) + ";;;\r\n" + columns +
                                             std::to_string(++day) +
                                             ".04.2024;Laden;Einkauf;-10,00;90,00\r\n"));
    EXPECT_EQ(account_.m_csv.m_accountNumber, f.known);
    if (*f.named == '\0') {
      EXPECT_EQ(result.status, kImportDone);
      EXPECT_EQ(Stored().size(), 1u);
      continue;
    }
    EXPECT_EQ(result.status, kImportOtherAccounts);
    EXPECT_EQ(result.argument, f.named);
    EXPECT_TRUE(Stored().empty());
  }
}

// Fault guarded: the set-up put the number its sample file names in the
// account's place on every OK (also on one that only renamed the account,
// which reads the sample copy again): an account that had learned its IBAN
// from a file ("DE89370400440532013000", asked and chosen) fell back to the
// sample's masked form ("XXXXXXXXXXXX3000") and took every account ending
// in "3000" again. The sample's number takes the place only of none, of
// another account's (set up anew, a renewed card) or of one it shows all
// of.
TEST(AccountSetUp, SampleNumberNeverTakesThePlaceOfTheWholeOwnNumber) {
  const struct {
    const char* known;
    const char* sample;
    const char* kept;
  } cases[] = {
      {"DE89370400440532013000", "XXXXXXXXXXXX3000", "DE89370400440532013000"},
      {"DE89370400440532013000", "TESTDEFFXXX/XXXXXXXXXXXX3000", "DE89370400440532013000"},
      {"DE89370400440532013000", "0532 0130 00", "DE89370400440532013000"},
      {"DE89370400440532013000", "DE89 3704 •••• •••• 0130 00", "DE89370400440532013000"},
      {"4111111111111111", "4111 **** **** 1111", "4111111111111111"},
      {"4111 **** **** 1111", "**** **** **** ****", "4111 **** **** 1111"},
      // The sample's number takes the place of none, of another account's
      // and of one it shows all of.
      {"", "XXXXXXXXXXXX3000", "XXXXXXXXXXXX3000"},
      {"DE89370400440532013000", "", "DE89370400440532013000"},
      {"4111 **** **** 1111", "4111 **** **** 2222", "4111 **** **** 2222"},
      {"DE89370400440532013000", "DE12500105170532013000", "DE12500105170532013000"},
      {"0532 0130 00", "DE89370400440532013000", "DE89370400440532013000"},
      {"XXXXXXXXXXXX3000", "DE89370400440532013000", "DE89370400440532013000"},
      {"4111", "4111 •••• •••• 1111", "4111 •••• •••• 1111"},
      {"DE89370400440532013000", "de89370400440532013000", "de89370400440532013000"},
      // A sample naming less than the account knows (its number alone, no
      // country or bank) leaves the masked IBAN, so that another bank's
      // number ending alike is not taken; another account's sample that
      // shows less than the account knew is taken: the account is set up
      // anew for it.
      {"DE89 3704 •••• •••• 0130 00", "0532 0130 00", "DE89 3704 •••• •••• 0130 00"},
      {"DE89370400440532013000", "DE12 5001 •••• •••• 0130 00", "DE12 5001 •••• •••• 0130 00"},
      {"4111111111111111", "5500 **** **** 2222", "5500 **** **** 2222"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.known) + " / " + c.sample);
    EXPECT_EQ(NumberAfterSetUp(c.known, c.sample), c.kept);
  }
}

// Fault guarded: an account that kept its number cut to the first group
// by an earlier version ("4111", "de89"), or before a mask it did not know
// ("4111" of "4111 •••• •••• 1111", "DE893704" of "DE89 3704 •••• ••••
// 0130 00"), took the first file whose number began with it, another
// card's included, and from then on refused its own card. The same for
// what earlier versions read in the place of a number: a bank code, the
// first group of an IBAN in groups of five. It refuses a file whose number shows
// another beginning, asks about one that begins with it (nothing stored), and only when the user
// chose the file's account takes it and keeps that whole number, so that another card with the same
// first digits is refused from then on.
TEST_F(FileImport, CsvNumberCutByAnEarlierVersionIsCompletedWhenTheUserChoseIt) {
  const std::string columns = "Buchungstag;Auftraggeber;Verwendungszweck;Betrag;Saldo\r\n";
  const auto file = [&columns](const std::string& accountLine, int day) {
    return WriteFile("karte.csv", accountLine + ";;;;\r\n" + columns + std::to_string(day) +
                                      ".04.2024;Laden;Einkauf;-10,00;90,00\r\n");
  };
  const struct {
    const char* cut;
    const char* ownLine;
    const char* whole;
    const char* otherLine;  // refused after the own file
  } cases[] = {
      {"4111", "Kreditkarte:;4111 **** **** 1111", "4111 **** **** 1111",
       "Kreditkarte:;4111 **** **** 2222"},
      {"de89", "IBAN:;de89 3704 0044 0532 0130 00", "de89370400440532013000",
       "IBAN:;de02 1203 0000 0000 2020 51"},
      {"0532", "Kontonummer:;0532 0130 00", "0532 0130 00", "Kontonummer:;0532 0130 99"},
      {"4111", "Kreditkarte:;4111 •••• •••• 1111", "4111 •••• •••• 1111",
       "Kreditkarte:;4111 •••• •••• 2222"},
      {"4111", "Kreditkarte:;VISA 4111 #### #### 1111", "4111 #### #### 1111",
       "Kreditkarte:;VISA 4111 #### #### 2222"},
      {"DE893704", "IBAN:;DE89 3704 •••• •••• 0130 00", "DE893704••••••••013000",
       "IBAN:;DE02 1203 •••• •••• 2020 51"},
      // The bank code an earlier version read as the number before its
      // labelled number, and the first group of an IBAN in groups of five.
      {"37040044", "Konto:;BLZ 37040044 Konto-Nr. 532013000", "37040044/532013000",
       "Konto:;BLZ 37040044 Konto-Nr. 111222333"},
      {"37040044", "Konto:;37040044 532013000", "37040044/532013000", "Konto:;37040044 111222333"},
      {"DE89", "IBAN:;DE89 37040 04405 32013 000", "DE89370400440532013000",
       "IBAN:;DE02 12030 00000 00020 2051"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cut);
    ForgetStored();
    account_.m_csv.m_accountNumber = c.cut;
    EXPECT_EQ(ImportTransactionFile(account_, file("Kreditkarte:;5232 **** **** 1111", 10)).status,
              kImportOtherAccounts);
    const std::string own = file(c.ownLine, 11);
    const ImportResult asked = ImportTransactionFile(account_, own);
    EXPECT_EQ(asked.status, kImportChooseAccount);
    EXPECT_EQ(asked.messageId, 29990u);
    EXPECT_EQ(asked.accounts, std::vector<std::string>{c.whole});
    EXPECT_EQ(asked.argument, c.cut);
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(account_.m_csv.m_accountNumber, c.cut);
    // Another choice than the file's account is no answer.
    EXPECT_EQ(ImportTransactionFile(account_, own, false, c.cut).status, kImportChooseAccount);
    EXPECT_EQ(ImportTransactionFile(account_, own, false, c.whole).status, kImportDone);
    EXPECT_EQ(Stored().size(), 1u);
    EXPECT_EQ(account_.m_csv.m_accountNumber, c.whole);
    const ImportResult other = ImportTransactionFile(account_, file(c.otherLine, 12));
    EXPECT_EQ(other.status, kImportOtherAccounts);
    EXPECT_EQ(other.secondArgument, c.whole);
    EXPECT_EQ(account_.m_csv.m_accountNumber, c.whole);
  }
}

// Fault guarded: a file whose number showed no digit in common with the
// account's ("**** **** **** ****", "************1111" against
// "4111************") was taken without a word. In both kinds of file it is
// taken only when the user chose its account; the account then keeps the
// form that shows more of it, never the one that shows less.
TEST_F(FileImport, FileShowingTooLittleOfItsAccountIsTakenOnlyWhenChosen) {
  const std::string columns = "Buchungstag;Auftraggeber;Verwendungszweck;Betrag;Saldo\r\n";
  const struct {
    const char* known;
    const char* named;
    const char* kept;  // the account's number after the chosen file
  } cases[] = {
      {"**** **** **** ****", "4111 **** **** 1111", "4111 **** **** 1111"},
      {"4111 **** **** 1111", "XXXX XXXX XXXX XXXX", "4111 **** **** 1111"},
      {"4111************", "************1111", "4111************"},
  };
  int day = 10;
  for (const auto& c : cases) {
    for (const int32_t kind : {kBankKindCsv, kBankKindMt940}) {
      SCOPED_TRACE(std::string(c.known) + " / " + c.named +
                   (kind == kBankKindCsv ? " CSV" : " MT940"));
      ForgetStored();
      account_.m_kind = kind;
      account_.m_csv.m_accountNumber = c.known;
      account_.m_csv.m_confirmedForms.clear();
      ++day;
      const std::string path =
          kind == kBankKindCsv
              ? WriteFile("konto.csv", "Konto:;" + std::string(c.named) + ";;;\r\n" + columns +
                                           std::to_string(day) +
                                           ".04.2024;Kunde;Rechnung;100,00;100,00\r\n")
              : WriteFile("konto.sta", Replaced(kMt940, "10020030/1234567", c.named));
      const ImportResult asked = ImportTransactionFile(account_, path);
      EXPECT_EQ(asked.status, kImportChooseAccount);
      EXPECT_EQ(asked.accounts, std::vector<std::string>{c.named});
      EXPECT_TRUE(Stored().empty());
      const ImportResult taken = ImportTransactionFile(account_, path, false, asked.accounts[0]);
      EXPECT_EQ(taken.status, kImportDone);
      EXPECT_FALSE(Stored().empty());
      EXPECT_EQ(account_.m_csv.m_accountNumber, c.kept);
    }
  }
}

// Fault guarded: "Ja" to a file whose account the reader could not tell
// taught the account that file's number whenever it showed more digits: an
// account knowing its card by masks alone, or a BIC alone, learnt a
// hotline's number and refused every file of its own card from then on,
// in both kinds of file. The number is remembered as the confirmed form
// instead, and the account's own card is never refused. So is a number
// named as another's only ("Kundennummer") that fills the masks of a card
// known by its last four (CSV files alone name it so).
TEST_F(FileImport, JaToAFileNeverTeachesTheAccountANumberOfAnotherKind) {
  const std::string columns = "Buchungstag;Auftraggeber;Verwendungszweck;Betrag;Saldo\r\n";
  const struct {
    const char* known;
    const char* stray;
    const char* own;
    const char* strayLabel = "Konto:";
    const char* remembered = nullptr;
  } cases[] = {
      {"**** **** **** ****", "0800 1234567", "4111 **** **** 1111"},
      {"GENODEF1S10", "0800 1234567", "GENODEF1S10 DE89370400440532013000"},
      {"•••• 1111", "12341111", "4111 •••• •••• 1111", "Kundennummer:", "12341111"},
  };
  int day = 10;
  for (const auto& c : cases) {
    for (const int32_t kind : {kBankKindCsv, kBankKindMt940}) {
      const bool isCsv = kind == kBankKindCsv;
      if (!isCsv && std::string(c.strayLabel) != "Konto:") continue;
      SCOPED_TRACE(std::string(c.known) + (isCsv ? " CSV" : " MT940"));
      const auto file = [&](const std::string& named, const std::string& label = "Konto:") {
        ++day;
        std::string mt940 = named;
        if (mt940.starts_with("GENODEF1S10 ")) mt940.replace(11, 1, "/");
        return isCsv ? WriteFile("konto.csv", label + ";" + named + ";;;\r\n" + columns +
                                                  std::to_string(day) +
                                                  ".04.2024;Kunde;Rechnung;100,00;100,00\r\n")
                     : WriteFile("konto.sta", Replaced(kMt940, "10020030/1234567", mt940));
      };
      ForgetStored();
      account_.m_kind = kind;
      account_.m_csv.m_accountNumber = c.known;
      account_.m_csv.m_confirmedForms.clear();
      const std::string stray = file(c.stray, c.strayLabel);
      const ImportResult asked = ImportTransactionFile(account_, stray);
      ASSERT_EQ(asked.status, kImportChooseAccount);
      ASSERT_EQ(asked.accounts.size(), 1u);
      EXPECT_EQ(ImportTransactionFile(account_, stray, false, asked.accounts[0]).status,
                kImportDone);
      EXPECT_EQ(account_.m_csv.m_accountNumber, c.known);
      // The form as the question showed it, or the number a label named.
      EXPECT_EQ(account_.m_csv.m_confirmedForms,
                std::vector<std::string>{c.remembered ? c.remembered : asked.accounts[0]});
      // The very form again is taken; the own card is never refused.
      EXPECT_EQ(ImportTransactionFile(account_, file(c.stray, c.strayLabel)).status, kImportDone);
      const ImportResult own = ImportTransactionFile(account_, file(c.own));
      EXPECT_NE(own.status, kImportOtherAccounts) << own.argument;
    }
  }
}

// Fault guarded: an account an earlier version let learn a BIC with a
// digit ("GENODEF1S10") as its number refused every file of its own as
// another account's (29967), with no way past. A BIC alone names the bank
// only: in both kinds of file the account asks (29990) about its own file,
// takes it once the user chose its account, and knows that account from
// then on, so that its own files are taken and another account's refused.
TEST_F(FileImport, AccountKnowingABicAloneAsksAndLearnsItsOwnAccount) {
  const std::string columns = "Buchungstag;Auftraggeber;Verwendungszweck;Betrag;Saldo\r\n";
  const auto csv = [&columns](const std::string& accountLine) {
    return WriteFile("konto.csv", "Konto:;" + accountLine + ";;;\r\n" + columns +
                                      "10.04.2024;Kunde;Rechnung;100,00;100,00\r\n");
  };
  const auto mt940 = [](const std::string& account) {
    return WriteFile("konto.sta", Replaced(kMt940, "10020030/1234567", account));
  };
  for (const int32_t kind : {kBankKindCsv, kBankKindMt940}) {
    const bool isCsv = kind == kBankKindCsv;
    SCOPED_TRACE(isCsv ? "CSV" : "MT940");
    ForgetStored();
    account_.m_kind = kind;
    account_.m_csv.m_accountNumber = "GENODEF1S10";
    const std::string own = isCsv ? csv("GENODEF1S10 DE89370400440532013000")
                                  : mt940("GENODEF1S10/DE89370400440532013000");
    const std::string named =
        isCsv ? "DE89370400440532013000" : "GENODEF1S10/DE89370400440532013000";
    const ImportResult asked = ImportTransactionFile(account_, own);
    EXPECT_EQ(asked.status, kImportChooseAccount);
    EXPECT_EQ(asked.messageId, 29990u);
    EXPECT_EQ(asked.accounts, std::vector<std::string>{named});
    EXPECT_EQ(asked.argument, "GENODEF1S10");
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(ImportTransactionFile(account_, own, false, named).status, kImportDone);
    EXPECT_FALSE(Stored().empty());
    EXPECT_EQ(account_.m_csv.m_accountNumber, named);
    EXPECT_EQ(ImportTransactionFile(account_, own).messageId, 29122u);
    const ImportResult other =
        ImportTransactionFile(account_, isCsv ? csv("GENODEF1S10 DE12500105170532013000")
                                              : mt940("GENODEF1S10/DE12500105170532013000"));
    EXPECT_EQ(other.status, kImportOtherAccounts);
    EXPECT_EQ(account_.m_csv.m_accountNumber, named);
  }
}

// Faults guarded: a debit in parentheses ("(1.234,56)", as English card
// and accounting exports write it) was read as a credit in every amount
// field; "DR" and "CR" beside a balance in a profile with the marks S and H
// were read as no mark (a debit balance shown as credit) or left the
// balance out. Each sign form in the amount, the fee, the balance column
// and a balance line above the columns.
TEST_F(FileImport, CsvSignFormsInEveryFieldTheAmountReaderServes) {
  const struct {
    const char* cell;
    int32_t cents;  // 0: not one amount
  } cases[] = {
      {"(1.234,56)", -123456},
      {"EUR (1.234,56)", -123456},
      {"(1.234,56) EUR", -123456},
      {"(1.234,56 EUR)", -123456},
      {"1.234,56 DR", -123456},
      {"1.234,56 CR", 123456},
      {"1.234,56 (EUR)", 123456},
      {"(1.234,56) DR", -123456},
      {"(-1.234,56)", 0},
      {"(1.234,56) CR", 0},
      {"\u22121.234,56", -123456},
      {"1.234,56\u2212", -123456},
      {"\u2212(1.234,56)", 0},
      // A character between two digits makes the cell no amount; an
      // apostrophe or a no-break space grouping thousands does not.
      {"1.2#34,56", 0},
      {"1.234,5€6", 0},
      {"1'234,56", 123456},
      {"1\u00a0234,56 S", -123456},
  };
  enum Place { kAmount, kFee, kBalanceColumn, kBalanceLine };
  CCsvImportSettings& csv = account_.m_csv;
  int row = 0;
  for (const auto& c : cases) {
    for (const Place place : {kAmount, kFee, kBalanceColumn, kBalanceLine}) {
      SCOPED_TRACE(std::string(c.cell) + " in place " + std::to_string(place));
      csv.m_format.m_columns.fill(-1);
      csv.m_format.m_columns[kCsvDate] = 0;
      csv.m_format.m_columns[kCsvPurpose] = 1;
      csv.m_format.m_columns[kCsvAmount] = 2;
      if (place == kFee) csv.m_format.m_columns[kCsvFees] = 3;
      if (place == kBalanceColumn) csv.m_format.m_columns[kCsvBalance] = 3;
      csv.m_firstDataLine = place == kBalanceLine ? 2 : 0;
      csv.m_columnLine = place == kBalanceLine ? "Buchungstag;Verwendungszweck;Betrag;Saldo" : "";
      const std::string line = "05.03.2024;Zeile " + std::to_string(++row) + ";" +
                               (place == kAmount ? std::string(c.cell) : "-10,00") + ";" +
                               (place == kFee || place == kBalanceColumn ? c.cell : "") + "\r\n";
      const std::string above = place == kBalanceLine
                                    ? "Saldo:;" + std::string(c.cell) +
                                          ";;\r\nBuchungstag;Verwendungszweck;Betrag;Saldo\r\n"
                                    : "";
      account_.m_balances = foundation::CStringIntTable();
      const ImportResult result = ImportCsvFile(account_, WriteFile("sign.csv", above + line));
      if (place == kAmount) {
        if (c.cents == 0) {
          EXPECT_EQ(result.status, kImportNoTransactions);
          continue;
        }
        ASSERT_EQ(result.imported, 1);
        EXPECT_EQ(Stored().back().m_amount, c.cents);
        continue;
      }
      ASSERT_EQ(result.imported, place == kFee && c.cents == 0 ? 0 : 1);
      if (place == kFee) {
        if (c.cents != 0) EXPECT_EQ(Stored().back().m_fee, c.cents);
        continue;
      }
      // A balance that cannot be read is left out and said so.
      EXPECT_EQ(account_.m_balances.GetValue("EUR"), c.cents);
      EXPECT_EQ(result.balanceLeftOut, c.cents == 0 ? kCsvBalanceNotOneAmount : kCsvBalanceTaken);
    }
  }
}

// Fault guarded: a stored profile whose marks are "D" and "C" read cells
// "DR" and "CR" (its old match found the mark inside the cell) and then
// refused the same file as holding no transactions. A word that begins with
// one of the profile's marks is that mark, unless it begins with both.
TEST_F(FileImport, CsvStoredProfileWithMarksDAndCReadsTheWordsBeginningWithThem) {
  CCsvImportSettings& csv = account_.m_csv;
  csv.m_firstDataLine = 0;
  csv.m_format.m_columns.fill(-1);
  csv.m_format.m_columns[kCsvDate] = 0;
  csv.m_format.m_columns[kCsvPurpose] = 1;
  csv.m_format.m_columns[kCsvAmountWithMarker] = 2;
  csv.m_format.m_columns[kCsvBalance] = 3;
  csv.m_format.m_balancePosition = 1;
  csv.m_format.m_debitMarker = "D";
  csv.m_format.m_creditMarker = "C";
  ASSERT_TRUE(data::GetBookStore().UpdateRecord(account_));
  CBankingKonto stored;
  ASSERT_TRUE(data::GetBookStore().LoadRecord(stored, account_.GetRecordId()));
  const std::string file =
      "05.03.2024;a;12,50 DR;\r\n06.03.2024;b;12,51 CR;\r\n07.03.2024;c;12,52 Debit;\r\n"
      "08.03.2024;d;Credit 12,53;\r\n09.03.2024;e;12,54 D;1.234,56 DR\r\n";
  const ImportResult result = ImportCsvFile(stored, WriteFile("dc.csv", file));
  ASSERT_EQ(result.status, kImportDone);
  std::vector<int32_t> amounts;
  for (const CBankingItem& item : Stored()) amounts.push_back(item.m_amount);
  EXPECT_EQ(amounts, (std::vector<int32_t>{-1250, 1251, -1252, 1253, -1254}));
  EXPECT_EQ(stored.m_balances.GetValue("EUR"), -123456);

  // Marks of which a word may begin with both name no side ("Debit" is a
  // mark of its own, whatever the profile's).
  stored.m_csv.m_format.m_creditMarker = "De";
  const ImportResult both =
      ImportCsvFile(stored, WriteFile("dc.csv", "10.03.2024;f;12,55 Dexter;\r\n"));
  EXPECT_EQ(both.status, kImportNoTransactions);

  // Fault guarded: with the marks S and H a word beginning with S
  // ("Storno") was read as a debit. It is no mark: its row is left out and
  // named, its balance left out naming the word.
  stored.m_csv.m_format.m_debitMarker = "S";
  stored.m_csv.m_format.m_creditMarker = "H";
  CsvAmount amount;
  EXPECT_EQ(ReadCsvAmount("12,50 Storno", foundation::DecimalMark::kUnknown, {"S", "H"}, amount),
            kCsvNotOneAmount);
  EXPECT_EQ(amount.unknownMark, "Storno");
  const ImportResult storno = ImportCsvFile(
      stored, WriteFile("sh.csv",
                        "11.03.2024;g;12,50 Storno;\r\n12.03.2024;h;12,56 S;1.234,57 Storno\r\n"));
  ASSERT_EQ(storno.status, kImportDone);
  EXPECT_EQ(storno.imported, 1);
  EXPECT_EQ(Stored().back().m_amount, -1256);
  EXPECT_EQ(storno.unreadLines, 1);
  EXPECT_EQ(storno.unreadLineList, "1");
  EXPECT_EQ(storno.balanceLeftOut, kCsvBalanceUnknownMark);
  EXPECT_EQ(storno.leftOutMark, "Storno");
  EXPECT_EQ(stored.m_balances.GetCount(), 0);
}

// Faults guarded: a marker column read letters inside words: with the
// marks S and H it stored "DR" and "Debit" as credits, with D and C
// "Credit" as a debit, each as a plain success; a balance line
// "Saldo:;1.234,77;Debit" was shown as a credit, and one in the profile's
// own marks ("Saldo;1.234,71;L") was read without them. Every cell that
// holds a mark reads it alike: the profile's marks and S, H, Soll, Haben,
// DR, CR, Debit and Credit as whole words, then a word beginning with a
// stored mark other than S and H; any other leaves its row out and names
// it, or leaves the balance out naming the word (29985). Then: a mark was
// found only as a bare word, so "Saldo:;1.234,86;Dr." was a credit with a
// plain success, and "Soll-Buchung" left its row out. Marks are read word
// by word, a word being a run of letters between any other characters.
TEST_F(FileImport, MarkCellsAreReadAlikeInTheMarkerColumnAndTheBalanceLine) {
  enum Side { kDebit, kCredit, kLeftOut };
  const struct {
    const char* word;
    Side sh, dc, lg;  // with the profile's marks S/H, D/C and L/G
  } cases[] = {
      {"S", kDebit, kDebit, kDebit},
      {"H", kCredit, kCredit, kCredit},
      {"Soll", kDebit, kDebit, kDebit},
      {"Haben", kCredit, kCredit, kCredit},
      {"DR", kDebit, kDebit, kDebit},
      {"CR", kCredit, kCredit, kCredit},
      {"Debit", kDebit, kDebit, kDebit},
      {"Credit", kCredit, kCredit, kCredit},
      {"D", kLeftOut, kDebit, kLeftOut},
      {"C", kLeftOut, kCredit, kLeftOut},
      {"L", kLeftOut, kLeftOut, kDebit},
      {"G", kLeftOut, kLeftOut, kCredit},
      {"Dexter", kLeftOut, kDebit, kLeftOut},
      {"Lastschrift", kLeftOut, kLeftOut, kDebit},
      {"Gutschrift", kLeftOut, kLeftOut, kCredit},
      {"Storno", kLeftOut, kLeftOut, kLeftOut},
      {"Soll/Haben", kLeftOut, kLeftOut, kLeftOut},
      {"Umsatz", kLeftOut, kLeftOut, kLeftOut},
      {"-", kDebit, kDebit, kDebit},
      {"+", kCredit, kCredit, kCredit},
      {"Dr.", kDebit, kDebit, kDebit},
      {"(Dr)", kDebit, kDebit, kDebit},
      {"Cr.", kCredit, kCredit, kCredit},
      {"Soll-Buchung", kDebit, kDebit, kDebit},
      {"Haben-Buchung", kCredit, kCredit, kCredit},
      {"SEPA-Lastschrift", kLeftOut, kLeftOut, kLeftOut},
      {"Soll/Haben-Buchung", kLeftOut, kLeftOut, kLeftOut},
      // Words that begin with the two marks, or a mark word beside a word
      // that begins with the other mark, name no side. Fault guarded: the
      // amount cell dropped the slash, and read "Debit/Credit" as the one
      // word "DebitCredit", a debit under the marks D/C.
      {"Lastschrift/Gutschrift", kLeftOut, kLeftOut, kLeftOut},
      {"Debit/Credit", kLeftOut, kLeftOut, kLeftOut},
      {"Haben-Lastschrift", kCredit, kCredit, kLeftOut},
  };
  const struct {
    const char* debit;
    const char* credit;
  } profiles[] = {{"S", "H"}, {"D", "C"}, {"L", "G"}};
  enum Place { kMarkerColumn, kBalanceLineField, kBalanceLineCell };
  CCsvImportSettings& csv = account_.m_csv;
  int row = 0;
  for (const auto& c : cases) {
    for (size_t p = 0; p < 3; ++p) {
      const Side side = p == 0 ? c.sh : p == 1 ? c.dc : c.lg;
      csv.m_format.m_debitMarker = profiles[p].debit;
      csv.m_format.m_creditMarker = profiles[p].credit;
      for (const Place place : {kMarkerColumn, kBalanceLineField, kBalanceLineCell}) {
        SCOPED_TRACE(std::string(c.word) + " with " + profiles[p].debit + "/" + profiles[p].credit +
                     " in place " + std::to_string(place));
        const std::string purpose = "Zeile " + std::to_string(++row);
        csv.m_format.m_columns.fill(-1);
        csv.m_format.m_columns[kCsvDate] = 0;
        csv.m_format.m_columns[kCsvPurpose] = 1;
        csv.m_format.m_columns[kCsvAmount] = 2;
        account_.m_balances = foundation::CStringIntTable();
        if (place == kMarkerColumn) {
          csv.m_format.m_columns[kCsvDebitCreditMarker] = 3;
          csv.m_firstDataLine = 0;
          csv.m_columnLine.clear();
          const ImportResult result = ImportCsvFile(
              account_, WriteFile("kz.csv", "05.03.2024;" + purpose + ";12,50;" + c.word +
                                                "\r\n06.03.2024;" + purpose + ";1,00;S\r\n"));
          ASSERT_EQ(result.status, kImportDone);
          EXPECT_EQ(result.imported, side == kLeftOut ? 1 : 2);
          EXPECT_EQ(result.unreadLines, side == kLeftOut ? 1 : 0);
          if (side != kLeftOut) {
            EXPECT_EQ(Stored()[Stored().size() - 2].m_amount, side == kDebit ? -1250 : 1250);
          }
          continue;
        }
        csv.m_firstDataLine = 2;
        csv.m_columnLine = "Buchungstag;Verwendungszweck;Betrag";
        const std::string balance = place == kBalanceLineField
                                        ? "Saldo:;1.234,77;" + std::string(c.word)
                                        : "Saldo:;1.234,77 " + std::string(c.word) + ";";
        const ImportResult result = ImportCsvFile(
            account_, WriteFile("saldo.csv", balance + "\r\n" + csv.m_columnLine +
                                                 "\r\n05.03.2024;" + purpose + ";-1,00\r\n"));
        ASSERT_EQ(result.status, kImportDone);
        if (side == kLeftOut) {
          EXPECT_EQ(account_.m_balances.GetCount(), 0);
          EXPECT_NE(result.balanceLeftOut, kCsvBalanceTaken);
          if (std::string(c.word).find('/') == std::string::npos) {
            EXPECT_EQ(result.balanceLeftOut, kCsvBalanceUnknownMark);
            EXPECT_EQ(result.leftOutMark, c.word);
          }
          continue;
        }
        EXPECT_EQ(result.balanceLeftOut, kCsvBalanceTaken);
        EXPECT_EQ(account_.m_balances.GetValue("EUR"), side == kDebit ? -123477 : 123477);
      }
    }
  }

  // The balance line in the profile's own marks, as banks write it.
  csv.m_format.m_debitMarker = "L";
  csv.m_format.m_creditMarker = "G";
  for (const char* mark : {"L", "G"}) {
    account_.m_balances = foundation::CStringIntTable();
    const ImportResult result = ImportCsvFile(
        account_,
        WriteFile("saldo.csv", "Saldo;1.234,71;" + std::string(mark) + "\r\n" + csv.m_columnLine +
                                   "\r\n07.03.2024;" + mark + ";-1,00\r\n"));
    ASSERT_EQ(result.status, kImportDone);
    EXPECT_EQ(account_.m_balances.GetValue("EUR"), *mark == 'L' ? -123471 : 123471);
  }
}

// Faults guarded: a stored profile whose marks are words ("Lastschrift",
// "Gutschrift") left out every row whose marker read "SEPA-Lastschrift" or
// "Soll-Buchung", which earlier versions read; and a mark beside a word
// taking the booking back ("Lastschrift-Rückgabe") would name a side the
// bank did not mean. The profile, stored and loaded again, reads each
// marker cell word by word; a cell without a known mark, with marks of
// both sides or with a reversal is left out and named.
TEST_F(FileImport, StoredProfileOfWordMarksReadsTheMarkWordsOfItsCells) {
  CCsvImportSettings& csv = account_.m_csv;
  csv.m_firstDataLine = 0;
  csv.m_columnLine.clear();
  csv.m_format.m_columns.fill(-1);
  csv.m_format.m_columns[kCsvDate] = 0;
  csv.m_format.m_columns[kCsvPurpose] = 1;
  csv.m_format.m_columns[kCsvAmount] = 2;
  csv.m_format.m_columns[kCsvDebitCreditMarker] = 3;
  csv.m_format.m_debitMarker = "Lastschrift";
  csv.m_format.m_creditMarker = "Gutschrift";
  ASSERT_TRUE(data::GetBookStore().UpdateRecord(account_));
  CBankingKonto stored;
  ASSERT_TRUE(data::GetBookStore().LoadRecord(stored, account_.GetRecordId()));
  const struct {
    const char* marker;
    int32_t cents;  // 0: left out and named
  } cases[] = {
      {"Lastschrift", -1250},
      {"SEPA-Lastschrift", -1250},
      {"SEPA Lastschrift", -1250},
      {"SEPA-Gutschrift", 1250},
      {"Gutschrift (SEPA)", 1250},
      {"Soll-Buchung", -1250},
      {"Dr.", -1250},
      {"Lastschrift-Rückgabe", 0},
      {"Storno Gutschrift", 0},
      {"Rücklastschrift", 0},
      {"Lastschrift/Gutschrift", 0},
      {"Umbuchung", 0},
  };
  int day = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.marker);
    const std::string line =
        std::to_string(10 + ++day) + ".03.2024;Zeile;12,50;" + std::string(c.marker) + "\r\n";
    const ImportResult result =
        ImportCsvFile(stored, WriteFile("worte.csv", line + "01.03.2024;Fest;1,00;Gutschrift\r\n"));
    ASSERT_EQ(result.status, kImportDone);
    EXPECT_EQ(result.unreadLines, c.cents == 0 ? 1 : 0);
    EXPECT_EQ(result.unreadLineList, c.cents == 0 ? "1" : "");
    if (c.cents != 0) {
      const std::vector<CBankingItem> items = Stored();
      const auto found = std::find_if(items.begin(), items.end(), [&](const CBankingItem& item) {
        return item.m_date.GetDay() == 10 + day;
      });
      ASSERT_NE(found, items.end());
      EXPECT_EQ(found->m_amount, c.cents);
    }
  }
}

// Fault guarded: a marker column overrode the sign the amount carried by
// itself: "-199,00;H" under S/H marks was stored as +199,00 without a word.
// Where the amount tells its side (a minus or plus, a mark in its cell, the
// debit or credit column) and the marker names the other, the row is left
// out and named (29988/29989); where they agree, or the amount tells none,
// the marker decides.
TEST_F(FileImport, MarkerNamingTheOtherSideThanTheAmountLeavesTheRowOutNamed) {
  const struct {
    int field;  // the amount's field, in column 2
    const char* amount;
    const char* marker;
    int32_t cents;  // 0: left out and named
  } cases[] = {
      {kCsvAmount, "-199,00", "H", 0},
      {kCsvAmount, "199,00-", "H", 0},
      {kCsvAmount, "(199,00)", "Haben", 0},
      {kCsvAmount, "+199,00", "S", 0},
      {kCsvAmount, "199,00 DR", "CR", 0},
      {kCsvAmount, "-199,00", "S", -19900},
      {kCsvAmount, "+199,00", "H", 19900},
      {kCsvAmount, "199,00", "S", -19900},
      {kCsvAmount, "199,00", "H", 19900},
      {kCsvAmountWithMarker, "199,00 S", "H", 0},
      {kCsvAmountWithMarker, "199,00 H", "H", 19900},
      {kCsvAmountWithMarker, "199,00", "S", -19900},
      {kCsvDebitAmount, "199,00", "H", 0},
      {kCsvDebitAmount, "199,00", "S", -19900},
      {kCsvCreditAmount, "199,00", "S", 0},
      {kCsvCreditAmount, "199,00", "H", 19900},
  };
  CCsvImportSettings& csv = account_.m_csv;
  csv.m_firstDataLine = 0;
  csv.m_columnLine.clear();
  int day = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.amount) + ";" + c.marker + " in field " + std::to_string(c.field));
    csv.m_format.m_columns.fill(-1);
    csv.m_format.m_columns[kCsvDate] = 0;
    csv.m_format.m_columns[kCsvPurpose] = 1;
    csv.m_format.m_columns[static_cast<size_t>(c.field)] = 2;
    csv.m_format.m_columns[kCsvDebitCreditMarker] = 3;
    const std::string first =
        std::to_string(10 + ++day) + ".03.2024;Storno;" + c.amount + ";" + c.marker + "\r\n";
    // A row that reads alike in every field, so that the import is done.
    const std::string fixed =
        std::string("01.03.2024;Fest;1,00;") + (c.field == kCsvCreditAmount ? "H" : "S") + "\r\n";
    const ImportResult result = ImportCsvFile(account_, WriteFile("kz.csv", first + fixed));
    ASSERT_EQ(result.status, kImportDone);
    EXPECT_EQ(result.unreadLines, c.cents == 0 ? 1 : 0);
    EXPECT_EQ(result.unreadLineList, c.cents == 0 ? "1" : "");
    const std::vector<CBankingItem> items = Stored();
    const auto found = std::find_if(items.begin(), items.end(), [&](const CBankingItem& item) {
      return item.m_date.GetDay() == 10 + day;
    });
    EXPECT_EQ(found != items.end(), c.cents != 0);
    if (found != items.end()) EXPECT_EQ(found->m_amount, c.cents);
  }
}

// Fault guarded: a CSV account line of any length was learned: the import
// of "Kontonummer:;" with 2,000,000 digits said it was done (29124), and
// the account's save failed (the record too large); an account knowing its
// IBAN named the 2 MB text in its refusal. A number longer than any bank
// writes (140 characters, as for MT940) is refused naming it cut (29982)
// before anything is stored or learned; one of 140 is taken. The lengths
// are written out, not taken from the limit they check.
TEST_F(FileImport, CsvAccountLineLongerThanAnyBanksIsRefusedBeforeAnythingIsStored) {
  const std::string columns = "Buchungstag;Auftraggeber;Verwendungszweck;Betrag;Saldo\r\n";
  const std::string longest = "1234" + std::string(136, '5');
  ASSERT_EQ(longest.size(), 140u);
  std::string grouped;
  while (grouped.size() < 2 * 1024 * 1024) grouped += "1111 ";
  const struct {
    const char* name;
    std::string value;
    const char* known;
    ImportStatus status;
    std::string argument;
  } cases[] = {
      {"140 digits", longest, "", kImportDone, ""},
      {"141 digits", longest + "5", "", kImportAccountIdTooLong,
       "Kontonummer: " + longest.substr(0, 60) + "..."},
      {"2 MB of digits", std::string(2000000, '7'), "", kImportAccountIdTooLong,
       "Kontonummer: " + std::string(60, '7') + "..."},
      {"2 MB against a known IBAN", std::string(2000000, '7'), "DE89370400440532013000",
       kImportAccountIdTooLong, "Kontonummer: " + std::string(60, '7') + "..."},
      {"2 MB in groups", grouped, "", kImportAccountIdTooLong,
       "Kontonummer: " + grouped.substr(0, 60) + "..."},
      {"2 MB of bullets", "4111 " + Repeated("•", 1000000) + " 1111", "4111 •••• •••• 1111",
       kImportAccountIdTooLong, "Kontonummer: 4111 " + Repeated("•", 55) + "..."},
  };
  int day = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetStored();
    account_.m_csv.m_accountNumber = c.known;
    account_.m_balances.SetValue("EUR", 555);
    const std::string path = WriteFile("lang.csv", "Kontonummer:;" + c.value + ";;;\r\n" + columns +
                                                       std::to_string(++day) +
                                                       ".04.2024;Kunde;Rechnung;100,00;100,00\r\n");
    const ImportResult result = ImportTransactionFile(account_, path);
    EXPECT_EQ(result.status, c.status);
    if (c.status == kImportDone) {
      EXPECT_EQ(account_.m_csv.m_accountNumber, c.value);
      // The account as stored takes its next file.
      ASSERT_TRUE(data::GetBookStore().UpdateRecord(account_));
      EXPECT_EQ(ImportTransactionFile(account_, path).messageId, 29122u);
      continue;
    }
    EXPECT_EQ(result.messageId, 29982u);
    EXPECT_EQ(result.argument, c.argument);
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(account_.m_csv.m_accountNumber, c.known);
    EXPECT_EQ(account_.m_balances.GetValue("EUR"), 555);
  }
}

// Fault guarded: a balance left out for a mark the program does not know,
// a cell that is not one amount or one too large left the account without
// a balance and the summary without a word. The import tells why and names
// the cell. Then: a plus before a balance marked as debit was dropped and
// the balance taken as a debit.
TEST_F(FileImport, CsvBalanceLeftOutIsToldWithItsCause) {
  const struct {
    bool column;  // in the balance column, else a balance line above the columns
    const char* cells;
    CsvBalanceLeftOut why;
    const char* cell;
    const char* mark;
  } cases[] = {
      {false, "1.234,70 X", kCsvBalanceUnknownMark, "1.234,70 X", "X"},
      {false, "1.234,70;X", kCsvBalanceUnknownMark, "1.234,70 X", "X"},
      {false, "-1.234,70;H", kCsvBalanceNotOneAmount, "-1.234,70 H", ""},
      // A plus and a debit mark disagree as a minus and a credit mark do.
      {false, "+1.234,70;S", kCsvBalanceNotOneAmount, "+1.234,70 S", ""},
      {false, "+1.234,70 Soll", kCsvBalanceNotOneAmount, "+1.234,70 Soll", ""},
      {true, "+1.234,65 S", kCsvBalanceNotOneAmount, "+1.234,65 S", ""},
      {false, "12 34,56", kCsvBalanceNotOneAmount, "12 34,56", ""},
      {false, "99.999.999.999,00", kCsvBalanceTooLarge, "99.999.999.999,00", ""},
      {true, "1.234,65 X", kCsvBalanceUnknownMark, "1.234,65 X", "X"},
      {true, "12 34,56", kCsvBalanceNotOneAmount, "12 34,56", ""},
      {true, "99.999.999.999,00", kCsvBalanceTooLarge, "99.999.999.999,00", ""},
  };
  CCsvImportSettings& csv = account_.m_csv;
  csv.m_firstDataLine = 2;
  csv.m_columnLine = "Buchungstag;Auftraggeber;Verwendungszweck;Betrag;Saldo";
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cells);
    csv.m_format.m_columns[kCsvBalance] = c.column ? 4 : -1;
    account_.m_balances.SetValue("EUR", 555);
    const std::string text = (c.column ? "Umsätze;;;;" : "Saldo:;" + std::string(c.cells)) +
                             "\r\n" + csv.m_columnLine + "\r\n0" + std::to_string(++row) +
                             ".03.2024;A;B;-1,00;" + (c.column ? c.cells : "") + "\r\n";
    const ImportResult result = ImportCsvFile(account_, WriteFile("saldo.csv", Cp1252(text)));
    ASSERT_EQ(result.status, kImportDone);
    EXPECT_EQ(result.balanceLeftOut, c.why);
    EXPECT_EQ(result.leftOutBalance, c.cell);
    EXPECT_EQ(result.leftOutMark, c.mark);
    EXPECT_EQ(account_.m_balances.GetCount(), 0);
  }
}

}  // namespace
}  // namespace banking
