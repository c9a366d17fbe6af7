// A file import decides whether the file is the account's with the account
// as the book holds it when the transactions are written, not as it was
// loaded when the import dialog opened.
#include <gtest/gtest.h>

#include <string>

#include "banking/banking_account.h"
#include "banking/banking_item.h"
#include "banking/transaction_import.h"
#include "data/record_store.h"
#include "tests/banking/import_files.h"
#include "tests/data/store_test_support.h"

namespace banking {
namespace {

using test::StoredCountOf;
using test::WriteImportFile;

const char kColumns[] = "Buchungstag;Auftraggeber;Verwendungszweck;Betrag";

// A CSV account that knows `number` as its own, and one of its files.
CBankingKonto CsvAccount(const std::string& number) {
  CBankingKonto account;
  account.m_kind = kBankKindCsv;
  account.m_name = "Giro";
  CCsvImportSettings& csv = account.m_csv;
  csv.m_separator = ";";
  csv.m_firstDataLine = 2;
  csv.m_format.m_columns[kCsvDate] = 0;
  csv.m_format.m_columns[kCsvPayerName] = 1;
  csv.m_format.m_columns[kCsvPurpose] = 2;
  csv.m_format.m_columns[kCsvAmount] = 3;
  csv.m_columnLine = kColumns;
  csv.m_accountNumber = number;
  return account;
}

std::string CsvFileOf(const std::string& number) {
  return "Kontonummer:;" + number + "\r\n" + kColumns +
         "\r\n05.03.2024;Kunde;Rechnung 17;10,00\r\n06.03.2024;Laden;Einkauf;-2,00\r\n";
}

// An MT940 account that knows `account` as its own, and one of its files.
CBankingKonto Mt940Account(const std::string& number) {
  CBankingKonto account;
  account.m_kind = kBankKindMt940;
  account.m_name = "Giro";
  account.m_csv.m_accountNumber = number;
  return account;
}

std::string Mt940FileOf(const std::string& number) {
  return ":20:STARTUMSE\r\n:25:" + number +
         "\r\n:28C:00001/001\r\n:60F:C240304EUR100,00\r\n"
         ":61:2403050305CR10,00NTRFNONREF\r\n:86:166?20Rechnung 17\r\n"
         ":61:2403060306DR2,00NTRFNONREF\r\n:86:005?20Einkauf\r\n"
         ":62F:C240306EUR108,00\r\n-\r\n";
}

class ImportOfAHeldAccount : public data::test::BookStoreTest {};

// Fault guarded: while this program's import dialog was open, another
// program set the bank account up for another account; the import decided
// with the account as it had loaded it and stored the old account's file
// into the account that was now the other one. Now the decision holds for
// the account as the book holds it while the transactions are written: the
// file is refused naming both, nothing is stored, and the account takes
// the book's settings. Another program's change of something else (the
// name) leaves the import as it was, and so does this program's own
// set-up before the import.
TEST_F(ImportOfAHeldAccount, TheAccountSetUpMeanwhileForAnotherDecides) {
  const struct {
    const char* name;
    CBankingKonto (*account)(const std::string&);
    std::string (*file)(const std::string&);
    std::string own;
    std::string other;
  } kinds[] = {
      {"CSV", CsvAccount, CsvFileOf, "DE44500105175407324931", "DE89370400440532013000"},
      {"MT940", Mt940Account, Mt940FileOf, "10020030/1234567", "10020030/7654321"},
  };
  for (const auto& kind : kinds) {
    for (const bool setUpAnew : {true, false}) {
      SCOPED_TRACE(std::string(kind.name) + (setUpAnew ? ": set up anew" : ": renamed"));
      TearDown();
      SetUp();
      CBankingKonto account = kind.account(kind.own);
      ASSERT_TRUE(data::GetBookStore().InsertRecord(account));
      const std::string path = WriteImportFile("auszug.txt", kind.file(kind.own));
      // The import dialog is open with `account` as loaded; another
      // program saves the account meanwhile.
      {
        data::CVarBase other;
        other.SetFileName(path_);
        CBankingKonto theirs;
        ASSERT_TRUE(other.LoadRecord(theirs, account.GetRecordId()));
        if (setUpAnew) {
          theirs.m_csv.m_accountNumber = kind.other;
        } else {
          theirs.m_name = "Girokonto";
        }
        ASSERT_TRUE(other.UpdateRecord(theirs));
      }
      CBankingKonto loaded = account;
      const ImportResult result = ImportTransactionFile(account, path, false, {}, &loaded);
      data::EndUserAction();
      if (!setUpAnew) {
        EXPECT_EQ(result.status, kImportDone);
        EXPECT_EQ(StoredCountOf(account), 2u);
        continue;
      }
      EXPECT_EQ(result.status, kImportOtherAccounts);
      EXPECT_EQ(result.messageId, 29967u);
      EXPECT_EQ(result.argument, kind.own);
      EXPECT_EQ(result.secondArgument, kind.other);
      EXPECT_EQ(StoredCountOf(account), 0u);
      // The import decides with the book's settings from then on, and the
      // account's write after it is measured against them.
      EXPECT_EQ(account.m_csv.m_accountNumber, kind.other);
      EXPECT_EQ(loaded.m_csv.m_accountNumber, kind.other);
      // The other account's own file is taken.
      EXPECT_EQ(ImportTransactionFile(account, WriteImportFile("anders.txt", kind.file(kind.other)),
                                      false, {}, &loaded)
                    .status,
                kImportDone);
      EXPECT_EQ(StoredCountOf(account), 2u);
    }
  }

  // This program's own set-up before the import (asked for by the account)
  // is the user's latest word: the import decides with it, though another
  // program changed the settings since the account was loaded.
  TearDown();
  SetUp();
  CBankingKonto account = CsvAccount("DE44500105175407324931");
  ASSERT_TRUE(data::GetBookStore().InsertRecord(account));
  const CBankingKonto loaded = account;
  {
    data::CVarBase other;
    other.SetFileName(path_);
    CBankingKonto theirs;
    ASSERT_TRUE(other.LoadRecord(theirs, account.GetRecordId()));
    theirs.m_csv.m_accountNumber = "DE02120300000000202051";
    ASSERT_TRUE(other.UpdateRecord(theirs));
  }
  account.m_csv.m_accountNumber = "DE89370400440532013000";
  CBankingKonto base = loaded;
  const ImportResult result = ImportTransactionFile(
      account, WriteImportFile("konto.csv", CsvFileOf("DE89370400440532013000")), false, {}, &base);
  EXPECT_EQ(result.status, kImportDone);
  EXPECT_EQ(StoredCountOf(account), 2u);
}

}  // namespace
}  // namespace banking
