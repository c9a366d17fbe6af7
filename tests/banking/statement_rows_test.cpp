// The account a bank writes in a column of every row ("Auftragskonto",
// "IBAN Auftragskonto", "IBAN Auftraggeberkonto"): the set-up learns it
// from the sample's column and keeps the column, and every later file's
// rows are compared as an account line above the columns is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "banking/banking_account.h"
#include "banking/banking_item.h"
#include "banking/csv_column_detection.h"
#include "banking/csv_line_parser.h"
#include "banking/transaction_import.h"
#include "data/record_store.h"
#include "foundation/text_lookup.h"
#include "tests/banking/import_files.h"
#include "tests/banking/record_bytes.h"
#include "tests/data/store_test_support.h"

namespace banking {
namespace {

constexpr char kOwn[] = "DE44500105175407324931";
constexpr char kOther[] = "DE89370400440532013000";

using test::StoredCountOf;
using test::WriteImportFile;

// A bank layout: its column line, a row with the account's cell given
// (`{a}`) and the row's number (`{n}`, which makes each row a transaction
// of its own), and the column the set-up must keep as the account's own.
struct Layout {
  const char* name;
  const char* columns;
  const char* row;
  int ownColumn;
};

std::string Filled(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The layout's file with one row per account cell.
std::string FileOf(const Layout& layout, const std::vector<std::string>& cells) {
  std::string text = std::string(layout.columns) + "\r\n";
  for (size_t i = 0; i < cells.size(); ++i) {
    const std::string day = std::to_string(10 + i);
    text += Filled(Filled(Filled(layout.row, "{a}", cells[i]), "{n}", std::to_string(i + 1)), "{d}",
                   day) +
            "\r\n";
  }
  return text;
}

const Layout kLayouts[] = {
    // A savings bank's CSV-CAMT export: the account first on every row.
    {"savings bank CAMT",
     "\"Auftragskonto\";\"Buchungstag\";\"Verwendungszweck\";\"Beguenstigter/Zahlungspflichtiger\";"
     "\"Kontonummer/IBAN\";\"Betrag\";\"Waehrung\"",
     "\"{a}\";\"{d}.01.2024\";\"Abschlag {n}\";\"Stadtwerke\";\"DE02120300000000202051\";"
     "\"-45,00\";\"EUR\"",
     0},
    // A cooperative bank's newer export: name, IBAN, BIC and bank of the
    // account before the booking's columns.
    {"cooperative bank",
     "Bezeichnung Auftragskonto;IBAN Auftragskonto;BIC Auftragskonto;Bankname "
     "Auftragskonto;Buchungstag;Name Zahlungsbeteiligter;IBAN Zahlungsbeteiligter;"
     "Verwendungszweck;Betrag;Waehrung",
     "Girokonto;{a};GENODEF1XXX;Volksbank Musterstadt eG;{d}.01.2024;Stadtwerke;"
     "DE02120300000000202051;Abschlag {n};-45,00;EUR",
     1},
    // The account after the amount, as number, bank code and IBAN.
    {"account after the amount",
     "Buchungstag;Auftraggeber/Empfänger;Verwendungszweck;Betrag;Währung;Auftraggeberkonto;"
     "Bankleitzahl Auftraggeberkonto;IBAN Auftraggeberkonto",
     "{d}.01.2024;Stadtwerke;Abschlag {n};-45,00;EUR;5407324931;50010517;{a}", 7},
};

class StatementRows : public data::test::BookStoreTest {
 protected:
  // A new account set up as the CSV set-up does it from `sample`: the
  // separator and columns detected, the sample's account read on OK.
  CBankingKonto SetUpFrom(const std::string& sample) {
    return test::SetUpCsvAccountFrom(WriteImportFile("muster.csv", sample), 1);
  }
};

// Fault guarded: the account a bank writes in a column of every row was
// never compared: another account's export of the same layout (the
// commonest slip of a user with two accounts at one bank) was stored with
// "1 neuer Umsatz". Now the rows are compared as an account line is:
// another account's number refused naming both, a row the reader cannot
// place asked, rows naming two accounts never taken; the own account's
// files, in one row or many, whole or grouped, are taken.
TEST_F(StatementRows, TheAccountColumnOfTheRowsDecidesAsAnAccountLine) {
  const std::string grouped = "DE44 5001 0517 5407 3249 31";
  const std::string unplaced = std::string("xyz ") + kOwn;
  enum Verdict { kTaken, kRefused, kAsked };
  const struct {
    const char* name;
    std::vector<std::string> cells;
    Verdict verdict;
  } files[] = {
      {"own, one row", {kOwn}, kTaken},
      {"own, several rows", {kOwn, kOwn, kOwn}, kTaken},
      {"own, grouped", {grouped, grouped}, kTaken},
      {"another account, one row", {kOther}, kRefused},
      {"another account, several rows", {kOther, kOther, kOther}, kRefused},
      {"own and another mixed", {kOwn, kOther, kOwn}, kRefused},
      {"another and own mixed", {kOther, kOwn}, kRefused},
      {"a row the reader cannot place", {kOwn, unplaced}, kAsked},
  };
  for (const Layout& layout : kLayouts) {
    for (const auto& file : files) {
      SCOPED_TRACE(std::string(layout.name) + ": " + file.name);
      CBankingKonto account = SetUpFrom(FileOf(layout, {kOwn, kOwn}));
      ASSERT_EQ(account.m_csv.m_accountNumber, kOwn);
      ASSERT_EQ(account.m_csv.m_ownAccountColumn, layout.ownColumn);
      const std::string path = WriteImportFile("konto.csv", FileOf(layout, file.cells));
      const ImportResult result = ImportTransactionFile(account, path);
      switch (file.verdict) {
        case kTaken:
          EXPECT_EQ(result.status, kImportDone);
          EXPECT_EQ(StoredCountOf(account), file.cells.size());
          break;
        case kRefused:
          EXPECT_EQ(result.status, kImportOtherAccounts);
          EXPECT_EQ(result.messageId, 29967u);
          EXPECT_EQ(result.argument, kOther);
          EXPECT_EQ(result.secondArgument, kOwn);
          EXPECT_EQ(StoredCountOf(account), 0u);
          break;
        case kAsked: {
          EXPECT_EQ(result.status, kImportChooseAccount);
          EXPECT_EQ(result.messageId, 29990u);
          ASSERT_EQ(result.accounts.size(), 1u);
          // The question shows the row's cell as the file writes it.
          EXPECT_NE(result.accounts[0].find(unplaced), std::string::npos) << result.accounts[0];
          EXPECT_EQ(StoredCountOf(account), 0u);
          // Taken once the user says it is this account's, and the account
          // keeps its number.
          EXPECT_EQ(ImportTransactionFile(account, path, false, result.accounts[0]).status,
                    kImportDone);
          EXPECT_EQ(StoredCountOf(account), file.cells.size());
          EXPECT_EQ(account.m_csv.m_accountNumber, kOwn);
          break;
        }
      }
      if (file.verdict != kTaken) {
        EXPECT_EQ(account.m_csv.m_accountNumber, kOwn) << "nothing is learned";
      }
    }
  }

  // A column the program cannot tell as the account's own or the
  // counterparty's decides nothing: a counterparty's IBAN column, a
  // payer's account beside a payee's. Files of any accounts there are
  // taken, as before.
  const Layout counterparties[] = {
      {"counterparty IBAN", "Buchungstag;Verwendungszweck;Name;IBAN;Betrag",
       "{d}.01.2024;Abschlag {n};Stadtwerke;{a};-45,00", -1},
      {"payer and payee", "Buchungstag;Verwendungszweck;Betrag;Auftraggeberkonto;Empfängerkonto",
       "{d}.01.2024;Abschlag {n};-45,00;{a};DE02120300000000202051", -1},
  };
  for (const Layout& layout : counterparties) {
    SCOPED_TRACE(layout.name);
    CBankingKonto account = SetUpFrom(FileOf(layout, {kOwn, kOther}));
    EXPECT_EQ(account.m_csv.m_ownAccountColumn, -1);
    EXPECT_EQ(account.m_csv.m_accountNumber, "");
    const ImportResult result = ImportTransactionFile(
        account, WriteImportFile("konto.csv", FileOf(layout, {kOther, kOwn})));
    EXPECT_EQ(result.status, kImportDone);
    EXPECT_EQ(StoredCountOf(account), 2u);
  }
}

// Fault guarded: the set-up learned no number from a layout that writes the
// account only in its rows, and kept no column to compare. It learns the
// sample's number and keeps the column; a sample whose rows name two
// accounts teaches none, and a file whose rows name two accounts is then
// refused naming them. The column is stored with the profile, and a
// profile stored before it loads as one without an own-account column and
// finds the column in each file it imports; its account, which knows no
// number, learnt its first file's rows' number without a word (another
// account's, by a slip, and refused the user's own files from then on): it
// asks first.
TEST_F(StatementRows, TheSetUpLearnsFromTheColumnAndTheProfileKeepsIt) {
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    const CBankingKonto own = SetUpFrom(FileOf(layout, {kOwn, kOwn, kOwn}));
    EXPECT_EQ(own.m_csv.m_accountNumber, kOwn);
    EXPECT_EQ(own.m_csv.m_ownAccountColumn, layout.ownColumn);

    CBankingKonto both = SetUpFrom(FileOf(layout, {kOwn, kOther}));
    EXPECT_EQ(both.m_csv.m_accountNumber, "");
    EXPECT_EQ(both.m_csv.m_ownAccountColumn, layout.ownColumn);
    const ImportResult mixed =
        ImportTransactionFile(both, WriteImportFile("konto.csv", FileOf(layout, {kOther, kOwn})));
    EXPECT_EQ(mixed.status, kImportOtherAccounts);
    EXPECT_EQ(mixed.messageId, 29966u);
    EXPECT_EQ(mixed.argument, std::string(kOther) + "<br>" + kOwn);
    EXPECT_EQ(StoredCountOf(both), 0u);
    EXPECT_EQ(both.m_csv.m_accountNumber, "");
    // The first file of one account right after that set-up teaches it.
    EXPECT_EQ(
        ImportTransactionFile(both, WriteImportFile("konto.csv", FileOf(layout, {kOwn}))).status,
        kImportDone);
    EXPECT_EQ(both.m_csv.m_accountNumber, kOwn);

    // A profile stored before the column was kept holds no column and no
    // number (its set-up read none from the rows). It finds the column in
    // each file, and asks before the account learns the rows' number,
    // showing it as the set-up keeps it: unanswered ("Nein") nothing is
    // stored or learnt; "Ja" teaches it, and from then on another
    // account's rows are refused and the own ones taken unasked.
    CBankingKonto earlier = own;
    earlier.m_csv.m_ownAccountColumn = -1;
    earlier.m_csv.m_accountNumber.clear();
    for (const char* number : {kOther, kOwn}) {
      const ImportResult asked =
          ImportTransactionFile(earlier, WriteImportFile("konto.csv", FileOf(layout, {number})));
      EXPECT_EQ(asked.status, kImportChooseAccount);
      EXPECT_EQ(asked.messageId, 29991u);
      EXPECT_EQ(asked.accounts, std::vector<std::string>{number});
      EXPECT_EQ(StoredCountOf(earlier), 0u);
      EXPECT_EQ(earlier.m_csv.m_accountNumber, "");
      // The question names the account, and no number it does not know.
      std::string question;
      ASSERT_TRUE(
          foundation::FormatTranslatedString(question, asked.messageId, "Giro", asked.argument));
      EXPECT_NE(question.find("Ist das dieses Konto?"), std::string::npos) << question;
      EXPECT_NE(question.find("das Konto <b>Giro</b> ist:"), std::string::npos) << question;
      EXPECT_EQ(question.find("()"), std::string::npos) << question;
    }
    const std::string ownFile = WriteImportFile("konto.csv", FileOf(layout, {kOwn}));
    EXPECT_EQ(ImportTransactionFile(earlier, ownFile, false, kOwn).status, kImportDone);
    EXPECT_EQ(StoredCountOf(earlier), 1u);
    EXPECT_EQ(earlier.m_csv.m_accountNumber, kOwn);
    const ImportResult other =
        ImportTransactionFile(earlier, WriteImportFile("konto.csv", FileOf(layout, {kOther})));
    EXPECT_EQ(other.status, kImportOtherAccounts);
    EXPECT_EQ(other.messageId, 29967u);
    EXPECT_EQ(StoredCountOf(earlier), 1u);
    EXPECT_EQ(
        ImportTransactionFile(earlier, WriteImportFile("konto.csv", FileOf(layout, {kOwn, kOwn})))
            .status,
        kImportDone);
    EXPECT_EQ(StoredCountOf(earlier), 2u);
  }

  // Stored and loaded with the account; the bytes before it stay.
  CBankingKonto k;
  k.m_kind = kBankKindCsv;
  k.m_csv.m_columnLine = "Auftragskonto;Buchungstag;Betrag";
  k.m_csv.m_accountNumber = kOwn;
  const std::vector<uint8_t> earlier = test::Store(k);
  CBankingKonto loaded;
  loaded.m_csv.m_ownAccountColumn = 4;
  test::Load(loaded, earlier);
  EXPECT_EQ(loaded.m_csv.m_ownAccountColumn, -1) << "an earlier profile names no own column";
  EXPECT_EQ(loaded.m_csv.m_accountNumber, kOwn);
  for (const int column : {0, 7}) {
    k.m_csv.m_ownAccountColumn = column;
    const std::vector<uint8_t> with = test::Store(k);
    ASSERT_GT(with.size(), earlier.size());
    EXPECT_EQ(std::vector<uint8_t>(with.begin(), with.begin() + earlier.size()), earlier);
    test::Load(loaded, with);
    EXPECT_EQ(loaded.m_csv.m_ownAccountColumn, column);
    EXPECT_EQ(loaded.m_csv.m_accountNumber, kOwn);
  }
  // Alone, it keeps its place behind an empty column line and number.
  CBankingKonto alone;
  alone.m_kind = kBankKindCsv;
  alone.m_csv.m_ownAccountColumn = 1;
  test::Load(loaded, test::Store(alone));
  EXPECT_EQ(loaded.m_csv.m_ownAccountColumn, 1);
  EXPECT_TRUE(loaded.m_csv.m_columnLine.empty());
  EXPECT_TRUE(loaded.m_csv.m_confirmedForms.empty());
}

}  // namespace
}  // namespace banking
