// An MT940 balance line the reader cannot read is left out and named, as a
// CSV file's balance is, and its statement is one that does not add up; an
// unreadable transaction still refuses the file.
#include <gtest/gtest.h>

#include <string>

#include "banking/banking_account.h"
#include "banking/banking_item.h"
#include "banking/csv_file_facts.h"
#include "banking/mt940_parser.h"
#include "banking/transaction_import.h"
#include "data/record_store.h"
#include "tests/banking/import_files.h"
#include "tests/data/store_test_support.h"

namespace banking {
namespace {

using test::StoredCountOf;
using test::WriteImportFile;

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A peer's sample: nine transactions that add up, and a closing balance
// written without its currency.
const std::string kSample =
    ":20:STARTUMSE\r\n:25:10020030/1234567\r\n:28C:00001/001\r\n"
    ":60F:C020318EUR100000,00\r\n"
    ":61:0203190319DR1000,00NMSCNONREF\r\n:86:005?00LASTSCHRIFT?20Miete\r\n"
    ":61:0203190319DR500,00NMSCNONREF\r\n:86:005?00LASTSCHRIFT?20Strom\r\n"
    ":61:0203200320DR700,00NMSCNONREF\r\n:86:005?00LASTSCHRIFT?20Gas\r\n"
    ":61:0203200320DR300,00NMSCNONREF\r\n:86:005?00LASTSCHRIFT?20Wasser\r\n"
    ":61:0203210321DR1500,00NMSCNONREF\r\n:86:020?00UEBERWEISUNG?20Leasing\r\n"
    ":61:0203210321DR200,00NMSCNONREF\r\n:86:020?00UEBERWEISUNG?20Telefon\r\n"
    ":61:0203220322DR400,00NMSCNONREF\r\n:86:020?00UEBERWEISUNG?20Versicherung\r\n"
    ":61:0203220322DR250,00NMSCNONREF\r\n:86:005?00LASTSCHRIFT?20Internet\r\n"
    ":61:0203230323DR150,00NMSCNONREF\r\n:86:005?00LASTSCHRIFT?20Zeitung\r\n"
    ":62F:C02032495000,00\r\n-\r\n";

class Mt940BalanceLines : public data::test::BookStoreTest {
 protected:
  void SetUp() override {
    BookStoreTest::SetUp();
    account_.m_kind = kBankKindMt940;
    // The balance an older file gave.
    account_.m_balances.SetValue("EUR", 12345);
    account_.m_currencies.Add("EUR");
    ASSERT_TRUE(data::GetBookStore().InsertRecord(account_));
  }
  CBankingKonto account_;
};

// Fault guarded: a statement whose closing balance lacks its currency
// (":62F:C02032495000,00") was refused whole as a file without
// transactions (29121), though its nine transactions were right. Now the
// line is left out and named: the statement is one that does not add up
// (asked, 29225, naming the line), and once the user keeps it the nine
// transactions are stored, the account shows no balance rather than an
// older one, and the summary names the line as a CSV file's left-out
// balance. A transaction without the digits of its amount still refuses
// the file.
TEST_F(Mt940BalanceLines, AnUnreadableBalanceLineIsLeftOutAndNamed) {
  const std::string path = WriteImportFile("auszug.sta", kSample);
  const ImportResult asked = ImportTransactionFile(account_, path);
  EXPECT_EQ(asked.status, kImportStatementIncomplete);
  EXPECT_EQ(asked.messageId, 29225u);
  EXPECT_NE(asked.argument.find(":62F:C02032495000,00"), std::string::npos) << asked.argument;
  EXPECT_EQ(StoredCountOf(account_), 0u);
  EXPECT_EQ(account_.m_balances.GetValue("EUR"), 12345) << "nothing changed before the answer";

  const ImportResult kept = ImportTransactionFile(account_, path, true);
  EXPECT_EQ(kept.status, kImportDone);
  EXPECT_EQ(kept.imported, 9);
  EXPECT_EQ(StoredCountOf(account_), 9u);
  EXPECT_EQ(kept.balanceLeftOut, kCsvBalanceNotOneAmount);
  EXPECT_EQ(kept.leftOutBalance, ":62F:C02032495000,00");
  EXPECT_EQ(account_.m_balances.GetCount(), 0);

  // An opening balance that cannot be read: asked as well; once kept, the
  // closing balance is the account's.
  TearDown();
  SetUp();
  const std::string opening = WriteImportFile(
      "eroeffnung.sta", Replaced(Replaced(kSample, ":60F:C020318EUR", ":60F:C020318"),
                                 ":62F:C02032495000,00", ":62F:C020324EUR95000,00"));
  const ImportResult openingAsked = ImportTransactionFile(account_, opening);
  EXPECT_EQ(openingAsked.status, kImportStatementIncomplete);
  EXPECT_NE(openingAsked.argument.find(":60F:C020318100000,00"), std::string::npos);
  const ImportResult openingKept = ImportTransactionFile(account_, opening, true);
  EXPECT_EQ(openingKept.status, kImportDone);
  EXPECT_EQ(openingKept.imported, 9);
  EXPECT_EQ(openingKept.balanceLeftOut, kCsvBalanceTaken);
  EXPECT_EQ(account_.m_balances.GetValue("EUR"), 9500000);

  // A transaction amount without digits refuses the file, as before.
  for (const char* line : {":61:0203190319DR,NMSCNONREF", ":61:0203190319DRNMSCNONREF"}) {
    SCOPED_TRACE(line);
    TearDown();
    SetUp();
    const ImportResult refused = ImportTransactionFile(
        account_, WriteImportFile("kaputt.sta",
                                  Replaced(kSample, ":61:0203190319DR1000,00NMSCNONREF", line)));
    EXPECT_EQ(refused.status, kImportNoTransactions);
    EXPECT_EQ(refused.messageId, 29121u);
    EXPECT_EQ(StoredCountOf(account_), 0u);
  }
}

// The parser leaves an unreadable balance line out with its statement's
// finding, and keeps every transaction.
TEST(Mt940BalanceLineParser, AnUnreadableBalanceLineIsAFindingNotAFailure) {
  CMt940Parser parser(kSample);
  std::vector<CMt940Entry> entries;
  EXPECT_EQ(parser.Parse(entries), 11);
  EXPECT_FALSE(parser.Malformed());
  ASSERT_EQ(parser.Findings().size(), 1u);
  EXPECT_EQ(parser.Findings()[0].kind, Mt940Finding::kBalanceNotRead);
  EXPECT_EQ(parser.Findings()[0].field, ":62F:C02032495000,00");
  ASSERT_EQ(entries.size(), 11u);
  EXPECT_TRUE(entries.back().unread);
  EXPECT_TRUE(entries.back().closingBalance);
  EXPECT_EQ(entries.back().currency, "EUR");
}

}  // namespace
}  // namespace banking
