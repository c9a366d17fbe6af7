// The statement forms of tests/banking/statement_forms.tsv, each through
// the program's own import: an account set up from one account line and
// then fed a file naming another, a marker cell, an amount with its marker,
// a balance line above the columns and an amount cell. A row is what the
// import must give for its form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "banking/account_numbers.h"
#include "banking/banking_account.h"
#include "banking/banking_item.h"
#include "banking/csv_column_detection.h"
#include "banking/csv_file_facts.h"
#include "banking/csv_line_parser.h"
#include "banking/transaction_import.h"
#include "data/record_store.h"
#include "tests/banking/import_files.h"
#include "tests/data/store_test_support.h"

namespace banking {
namespace {

struct FormRow {
  size_t line = 0;
  std::string kind;
  std::string known;
  std::string form;
  std::string expected;
  std::string note;
};

std::vector<std::string> SplitAtTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) fields.push_back(field);
  if (!line.empty() && line.back() == '\t') fields.emplace_back();
  return fields;
}

// The rows of the table, its comment lines and column line left out.
std::vector<FormRow> ReadForms() {
  std::ifstream in(TALDOR_STATEMENT_FORMS, std::ios::binary);
  std::vector<FormRow> rows;
  std::string line;
  size_t number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#' || line.starts_with("kind\t")) continue;
    std::vector<std::string> fields = SplitAtTabs(line);
    fields.resize(5);
    rows.push_back({number, fields[0], fields[1], fields[2], fields[3], fields[4]});
  }
  return rows;
}

std::string WriteFile(const std::string& name, const std::string& text) {
  const std::string path = std::string(std::getenv("TALDOR_HOME")) + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::vector<CBankingItem> StoredOf(const CBankingKonto& account) {
  std::vector<CBankingItem> out;
  CBankingItem item;
  while (item.ReadNext()) {
    if (item.m_bankAccountId == account.GetRecordId()) out.push_back(item);
  }
  return out;
}

// The cents the digits of `text` spell ("-1.234,77" gives 123477).
int32_t DigitsOf(const std::string& text) {
  int32_t cents = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') cents = cents * 10 + (c - '0');
  }
  return cents;
}

// The profile's marks a row names ("S/H", "Débit/Crédit"); S and H where
// it names none.
CsvBalanceMarks MarksOf(const std::string& known) {
  const size_t slash = known.find('/');
  if (slash == std::string::npos) return {};
  return {known.substr(0, slash), known.substr(slash + 1)};
}

const char kColumns[] = "Buchungstag;Auftraggeber;Verwendungszweck;Betrag;Saldo\r\n";

class StatementForms : public data::test::BookStoreTest {
 protected:
  // A new account set up as the CSV set-up does it from a sample whose
  // account line is `accountLine`: the columns detected, the account lines
  // read on OK.
  CBankingKonto SetUpFrom(const std::string& accountLine, const std::string& separator = ";") {
    std::string sample = kColumns + std::string("10.04.2024;Kunde;Rechnung;100,00;100,00\r\n");
    for (size_t at = sample.find(';'); at != std::string::npos; at = sample.find(';', at + 1)) {
      sample.replace(at, 1, separator);
    }
    return test::SetUpCsvAccountFrom(WriteFile("muster.csv", accountLine + "\r\n" + sample), 0);
  }

  // A new account whose profile reads date, purpose and amount in the
  // first three columns, with `marks`.
  CBankingKonto ProfileWith(const CsvBalanceMarks& marks) {
    CBankingKonto account;
    account.m_kind = kBankKindCsv;
    CCsvImportSettings& csv = account.m_csv;
    csv.m_separator = ";";
    csv.m_firstDataLine = 0;
    csv.m_format.Reset();
    csv.m_format.m_columns[kCsvDate] = 0;
    csv.m_format.m_columns[kCsvPurpose] = 1;
    csv.m_format.m_columns[kCsvAmount] = 2;
    csv.m_format.m_debitMarker = marks.debit;
    csv.m_format.m_creditMarker = marks.credit;
    EXPECT_TRUE(data::GetBookStore().InsertRecord(account));
    return account;
  }

  void Account(const FormRow& row) {
    CBankingKonto account = SetUpFrom(row.known);
    const std::string knew = account.m_csv.m_accountNumber;
    SCOPED_TRACE("set up knowing \"" + knew + "\"");
    // An account that knew nothing would take every file.
    EXPECT_FALSE(knew.empty());
    const std::string path = WriteFile(
        "konto.csv", row.form + "\r\n" + kColumns + "11.04.2024;Laden;Einkauf;-10,00;90,00\r\n");
    const ImportResult result = ImportTransactionFile(account, path);
    const bool taken = result.status == kImportDone && StoredOf(account).size() == 1;
    const bool asked = result.status == kImportChooseAccount && result.messageId == 29990u;
    const bool refused = result.status == kImportOtherAccounts && result.messageId == 29967u;
    if (!taken) {
      EXPECT_TRUE(StoredOf(account).empty());
      EXPECT_EQ(account.m_csv.m_accountNumber, knew);
    }
    if (row.expected == "taken") {
      EXPECT_TRUE(taken) << "status " << result.status;
    } else if (row.expected == "asked") {
      EXPECT_TRUE(asked) << "status " << result.status;
    } else if (row.expected == "refused") {
      EXPECT_TRUE(refused) << "status " << result.status;
      // The refusal names the file's account as the file writes it (its
      // label, the blanks between groups and the cells' separators aside),
      // never a number it does not show.
      const auto shown = [](std::string text) {
        std::erase_if(text, [](char c) { return c == ' ' || c == ':' || c == ';'; });
        return text;
      };
      const std::string named = shown(result.argument);
      EXPECT_TRUE(!named.empty() && shown(row.form).find(named) != std::string::npos)
          << "named " << result.argument;
    } else if (row.expected == "not-taken") {
      EXPECT_TRUE(asked || refused) << "status " << result.status;
    } else if (row.expected == "taken-or-asked") {
      EXPECT_TRUE(taken || asked) << "status " << result.status;
    } else {
      ADD_FAILURE() << "no such verdict";
    }
    // An asked file is taken once the user chose its account, and the same
    // form is not asked again, unless it shows fewer than four digits
    // (another account's file shows it alike).
    if (asked) {
      ASSERT_EQ(result.accounts.size(), 1u);
      EXPECT_EQ(ImportTransactionFile(account, path, false, result.accounts[0]).status,
                kImportDone);
      EXPECT_EQ(StoredOf(account).size(), 1u);
      const std::string cell = row.form.substr(row.form.find(';') + 1);
      const bool tellsTooLittle =
          std::count_if(cell.begin(), cell.end(), [](char c) { return c >= '0' && c <= '9'; }) < 4;
      const ImportResult again = ImportTransactionFile(account, path);
      EXPECT_EQ(again.status, tellsTooLittle ? kImportChooseAccount : kImportDone)
          << "message " << again.messageId;
      EXPECT_EQ(StoredOf(account).size(), 1u);
    }
  }

  // A row with `cells` after its date and purpose, beside a row that reads
  // alike under every profile; what became of it.
  void MarkedRow(const FormRow& row, const CsvBalanceMarks& marks, bool markerColumn,
                 const std::string& cells) {
    CBankingKonto account = ProfileWith(marks);
    if (markerColumn) account.m_csv.m_format.m_columns[kCsvDebitCreditMarker] = 3;
    const std::string fixed = markerColumn ? "1,00;" + marks.debit : "-1,00";
    const ImportResult result = ImportCsvFile(
        account, WriteFile("zeilen.csv",
                           "05.03.2024;Zeile;" + cells + "\r\n06.03.2024;Fest;" + fixed + "\r\n"));
    ASSERT_EQ(result.status, kImportDone);
    const std::vector<CBankingItem> stored = StoredOf(account);
    const auto found = std::find_if(stored.begin(), stored.end(), [](const CBankingItem& item) {
      return item.m_purpose == "Zeile";
    });
    const int32_t amount = DigitsOf(cells.substr(0, cells.find(';')));
    if (row.expected == "left-out") {
      EXPECT_TRUE(found == stored.end());
      EXPECT_EQ(result.unreadLines, 1);
      EXPECT_EQ(result.unreadLineList, "1");
      return;
    }
    ASSERT_TRUE(found != stored.end());
    if (row.expected == "debit") {
      EXPECT_EQ(found->m_amount, -amount);
    } else if (row.expected == "credit") {
      EXPECT_EQ(found->m_amount, amount);
    } else {
      EXPECT_EQ(found->m_amount, std::stoi(row.expected));
    }
  }

  void Balance(const FormRow& row) {
    CBankingKonto account = ProfileWith({});
    account.m_csv.m_firstDataLine = 2;
    account.m_csv.m_columnLine = "Buchungstag;Verwendungszweck;Betrag";
    const ImportResult result = ImportCsvFile(
        account, WriteFile("saldo.csv", row.form + "\r\n" + account.m_csv.m_columnLine +
                                            "\r\n05.03.2024;Zeile;-1,00\r\n"));
    ASSERT_EQ(result.status, kImportDone);
    const std::vector<std::string> fields = SplitCsvLine(row.form, ";");
    const int32_t amount = fields.size() > 1 ? DigitsOf(fields[1]) : 0;
    const bool leftOut =
        account.m_balances.GetCount() == 0 && result.balanceLeftOut != kCsvBalanceTaken;
    const bool negative = account.m_balances.GetCount() == 1 &&
                          account.m_balances.GetValue("EUR") == -amount &&
                          result.balanceLeftOut == kCsvBalanceTaken;
    if (row.expected == "negative") {
      EXPECT_TRUE(negative);
    } else if (row.expected == "positive") {
      EXPECT_EQ(account.m_balances.GetValue("EUR"), amount);
      EXPECT_EQ(result.balanceLeftOut, kCsvBalanceTaken);
    } else if (row.expected == "left-out") {
      EXPECT_TRUE(leftOut);
    } else if (row.expected == "negative-or-left-out") {
      EXPECT_TRUE(negative || leftOut);
    } else {
      ADD_FAILURE() << "no such verdict";
    }
  }
};

// Faults guarded: each row of the table is a form a bank writes or a
// reader once misread; the import must give what the row says, and the
// table only grows.
TEST_F(StatementForms, EveryFormGivesWhatItsRowSays) {
  const std::vector<FormRow> rows = ReadForms();
  ASSERT_GE(rows.size(), 99u);
  for (const FormRow& row : rows) {
    SCOPED_TRACE("line " + std::to_string(row.line) + ": " + row.kind + " | " + row.known + " | " +
                 row.form + " | " + row.expected);
    if (row.kind == "account") {
      Account(row);
    } else if (row.kind == "mark") {
      MarkedRow(row, MarksOf(row.known), true, "12,50;" + row.form);
    } else if (row.kind == "signed") {
      MarkedRow(row, MarksOf(row.known), true, row.form);
    } else if (row.kind == "balance") {
      Balance(row);
    } else if (row.kind == "amount") {
      MarkedRow(row, MarksOf(row.known), false, row.form);
    } else {
      ADD_FAILURE() << "no such kind";
    }
  }
}

// Fault guarded: a line whose label was not on the reader's list ("Kto-Nr.",
// "Account No.", "Unterkonto", a foreign word), whose number stood behind
// four words or before its label, counted as no account line, and another
// customer's file was taken with a plain success. Generated lines: label
// words known, unknown, foreign and misspelled, before and after the
// number, none to six words before it, in every layout of label and
// value, with the own and other numbers of every kind (IBAN, number with
// bank code, card) in their group separators; an account set up from its
// own line imports each. Another account's number is never taken without
// a question, the own whole number never refused. MT940 :25: fields go
// through the same numbers, as the format writes them without labels.
TEST_F(StatementForms, AnotherAccountIsNeverTakenUnaskedAndTheOwnNeverRefused) {
  struct Number {
    std::string text;
    bool own;
  };
  struct Kind {
    std::string setUp;  // the set-up sample's account line
    std::string mt940;  // the account as an MT940 account keeps it
    std::vector<Number> numbers;
  };
  const std::string b = "\u2022\u2022\u2022\u2022";
  const std::vector<Kind> kinds = {
      {"IBAN:;DE89370400440532013000",
       "DE89370400440532013000",
       {{"DE89370400440532013000", true},
        {"DE89 3704 0044 0532 0130 00", true},
        {"DE12500105170648489890", false},
        {"DE12 5001 0517 0648 4898 90", false},
        {"DE89 3704 0044 0000 0030 00", false},
        {"AT61 1904 3002 3457 3201", false}}},
      {"Konto:;BLZ 37040044 Konto-Nr. 532013000",
       "37040044/532013000",
       {{"0532013000", true},
        {"0532 0130 00", true},
        {"0532.0130.00", true},
        {"0532-0130-00", true},
        {"0532/0130/00", true},
        {"111222333", false},
        {"0111 2223 33", false},
        {"0532.0130.01", false},
        {"0111/2223/33", false}}},
      {"Kreditkarte:;4111 " + b + " " + b + " 1111",
       "4111 " + b + " " + b + " 1111",
       {{"4111 " + b + " " + b + " 1111", true},
        {"4111 **** **** 1111", true},
        {"4111 XXXX XXXX 1111", true},
        {"4111-****-****-1111", true},
        {"4111 " + b + " " + b + " 2222", false},
        {"5500 **** **** 1111", false},
        {"#### #### #### 2222", false},
        {"4111XXXXXXXX2222", false}}},
  };
  // Label words: known, unknown, foreign, misspelled, of other numbers.
  const std::vector<std::string> labels = {"Konto",
                                           "Kontonummer",
                                           "Konto-Nr.",
                                           "Kto-Nr.",
                                           "IBAN",
                                           "Account No.",
                                           "Kreditkarte",
                                           "Konto-Nummer",
                                           "Kontonummer/IBAN",
                                           "Bankverbindung",
                                           "Zahlungsmittel",
                                           "Numéro de compte",
                                           "Rekeningnummer",
                                           "Счёт",
                                           "Kontonumer",
                                           "IBNA",
                                           "Kreditkrate",
                                           "Unterkonto",
                                           "Referenzkonto",
                                           "Kundennummer",
                                           "Depot",
                                           "BLZ",
                                           ""};
  const std::vector<std::string> fillers = {"Max",        "VISA", "Alexander", "Girokonto",
                                            "Mustermann", "und",  "Gold"};
  // How label and value share the line: %L the label, %V the value, ";"
  // the file's separator.
  const std::vector<std::string> layouts = {"%L:;%V",  "%L;%V",  "%L: %V", "%L %V",
                                            "%V (%L)", ";%V %L", "%V;%L:", ";%V"};
  int imports = 0;
  int failures = 0;
  const auto check = [&](const std::string& line, const ImportResult& result, bool own) {
    ++imports;
    const bool taken = result.status == kImportDone;
    const bool refused = result.status == kImportOtherAccounts;
    if (own ? !refused : !taken) return;
    if (++failures <= 20) {
      ADD_FAILURE() << (own ? "own number refused: " : "other account taken: ") << line;
    }
  };
  // After each question, "Ja": the file is taken, and from then on the
  // account's own file is taken without a question and another account's
  // never. "Ja" says the file is the account's, not that every number it
  // shows is: a hotline's or a customer's number learnt as the account's
  // refused every own file afterwards.
  // The account's own file and another account's, per kind as the set-up
  // line writes them.
  const std::vector<std::string> otherLines = {"IBAN:;DE12500105170648489890",
                                               "Konto:;BLZ 37040044 Konto-Nr. 111222333",
                                               "Kreditkarte:;4111 " + b + " " + b + " 2222"};
  const auto fileOf = [](const std::string& name, const std::string& accountLines,
                         const std::string& separator = ";") {
    std::string rows = std::string(kColumns) + "11.04.2024;Laden;Einkauf;-10,00;90,00\r\n";
    for (size_t at = rows.find(';'); at != std::string::npos; at = rows.find(';', at + 1)) {
      rows.replace(at, 1, separator);
    }
    return WriteFile(name, accountLines + "\r\n" + rows);
  };
  const auto afterJa = [&](CBankingKonto account, const std::string& line, const std::string& path,
                           const ImportResult& asked, const std::string& own,
                           const std::string& other) {
    if (asked.status != kImportChooseAccount || asked.accounts.size() != 1) return;
    const ImportResult ja = ImportTransactionFile(account, path, false, asked.accounts[0]);
    const ImportResult next = ImportTransactionFile(account, own);
    const ImportResult another = ImportTransactionFile(account, other);
    ++imports;
    std::string fault;
    if (ja.status != kImportDone) fault = "\"Ja\" not taken";
    if (fault.empty() && next.status != kImportDone) {
      fault = "own file not taken after \"Ja\" (status " + std::to_string(next.status) +
              ", the account knows \"" + account.m_csv.m_accountNumber + "\")";
    }
    if (fault.empty() && another.status == kImportDone) {
      fault = "another account taken after \"Ja\" (the account knows \"" +
              account.m_csv.m_accountNumber + "\")";
    }
    if (!fault.empty() && ++failures <= 20) ADD_FAILURE() << fault << ": " << line;
  };
  constexpr size_t kMostWordsBefore = 6;
  size_t turn = 0;
  for (const char* separator : {";", "\t"}) {
    const auto separated = [separator](std::string text) {
      for (size_t at = text.find(';'); at != std::string::npos; at = text.find(';', at + 1)) {
        text.replace(at, 1, separator);
      }
      return text;
    };
    for (size_t kindAt = 0; kindAt < kinds.size(); ++kindAt) {
      const Kind& kind = kinds[kindAt];
      const CBankingKonto base = SetUpFrom(separated(kind.setUp), separator);
      const std::string own = fileOf("eigen.csv", separated(kind.setUp), separator);
      const std::string other = fileOf("fremd.csv", separated(otherLines[kindAt]), separator);
      ASSERT_FALSE(base.m_csv.m_accountNumber.empty()) << kind.setUp;
      for (const Number& number : kind.numbers) {
        for (const std::string& label : labels) {
          for (const std::string& layout : layouts) {
            if (label.empty() != (layout == ";%V")) continue;
            for (size_t count = 0; count <= kMostWordsBefore; ++count) {
              // Words before the number, known and not, in turn.
              std::string value;
              ++turn;
              for (size_t w = 0; w < count; ++w)
                value += fillers[(turn + w) % fillers.size()] + " ";
              value += number.text;
              std::string line = layout;
              line.replace(line.find("%V"), 2, value);
              if (line.find("%L") != std::string::npos) line.replace(line.find("%L"), 2, label);
              line = separated(line);
              CBankingKonto account = base;
              const std::string path = WriteFile(
                  "konto.csv", line + "\r\n" + separated(kColumns) +
                                   separated("11.04.2024;Laden;Einkauf;-10,00;90,00\r\n"));
              const ImportResult result = ImportTransactionFile(account, path);
              check(line, result, number.own);
              if (count <= 1) afterJa(account, line, path, result, own, other);
            }
          }
        }
      }
    }
  }
  for (const Kind& kind : kinds) {
    const CBankingKonto base = SetUpFrom(kind.setUp);
    for (const Number& number : kind.numbers) {
      // The statement's own account field of an MT940 file, where a "/"
      // parts bank code and number.
      if (number.text.find('/') != std::string::npos) continue;
      CBankingKonto account = base;
      account.m_kind = kBankKindMt940;
      account.m_csv.m_accountNumber = kind.mt940;
      const std::string path =
          WriteFile("konto.sta", ":20:STARTUMSE\r\n:25:" + number.text +
                                     "\r\n:28C:1\r\n:60F:C240410EUR100,00\r\n"
                                     ":61:2404110411D10,00NTRF\r\n:86:000Einkauf\r\n"
                                     ":62F:C240411EUR90,00\r\n-\r\n");
      check(":25:" + number.text, ImportTransactionFile(account, path), number.own);
    }
  }
  // The account a bank writes in a column of every row, under a title that
  // names it as the account's own, or under an account word alone before
  // the transaction's fields where nothing else in the file names it (a
  // large private bank's export): set up from a sample whose column holds
  // the own account on every row, then files whose column holds each
  // number of the kind, on one row, on several and beside the own. A reader
  // that never compares the column takes another account's rows.
  const std::vector<std::pair<std::string, std::string>> columnLayouts = {
      {"Auftragskonto;Buchungstag;Verwendungszweck;Empfaenger;Betrag;Waehrung",
       "%A;%D.04.2024;Einkauf %N;Laden;-10,00;EUR"},
      {"Bezeichnung Auftragskonto;IBAN Auftragskonto;BIC Auftragskonto;Buchungstag;"
       "Name Zahlungsbeteiligter;IBAN Zahlungsbeteiligter;Verwendungszweck;Betrag;Waehrung",
       "Girokonto;%A;GENODEF1XXX;%D.04.2024;Laden;DE02120300000000202051;Einkauf %N;-10,00;EUR"},
      {"Buchungstag;Auftraggeber/Empfänger;Verwendungszweck;Betrag;Währung;Auftraggeberkonto;"
       "Bankleitzahl Auftraggeberkonto;IBAN Auftraggeberkonto",
       "%D.04.2024;Laden;Einkauf %N;-10,00;EUR;;;%A"},
      {"Kontonummer;Buchungsdatum;Valuta;Empfaenger 1;Empfaenger 2;Verwendungszweck;Betrag;"
       "Waehrung",
       "%A;%D.04.2024;%D.04.2024;Laden;;Einkauf %N;-10,00;EUR"},
  };
  for (const char* separator : {";", "\t"}) {
    for (const auto& [columns, row] : columnLayouts) {
      // The layout's file with one row per cell, `separator` between its
      // fields.
      const auto columnFile = [&, &columns = columns, &row = row](
                                  const std::string& name, const std::vector<std::string>& cells) {
        std::string text = columns + "\r\n";
        for (size_t i = 0; i < cells.size(); ++i) {
          std::string line = row;
          line.replace(line.find("%N"), 2, std::to_string(i + 1));
          for (size_t at = line.find("%D"); at != std::string::npos; at = line.find("%D"))
            line.replace(at, 2, std::to_string(11 + i));
          text += line + "\r\n";
        }
        for (size_t at = text.find(';'); at != std::string::npos; at = text.find(';', at + 1)) {
          text.replace(at, 1, separator);
        }
        // The cells after the separators, which they may hold.
        for (const std::string& cell : cells) text.replace(text.find("%A"), 2, cell);
        return WriteFile(name, text);
      };
      for (const Kind& kind : kinds) {
        const std::string& own = kind.numbers.front().text;
        const std::string& other =
            std::find_if(kind.numbers.begin(), kind.numbers.end(), [](const Number& n) {
              return !n.own;
            })->text;
        const CBankingKonto base =
            test::SetUpCsvAccountFrom(columnFile("muster.csv", {own, own}), 0);
        ++imports;
        if ((base.m_csv.m_ownAccountColumn < 0 ||
             CompareAccounts(base.m_csv.m_accountNumber, own) != kSameAccount) &&
            ++failures <= 20) {
          ADD_FAILURE() << "set up from " << own << " in the column of " << columns
                        << " keeps column " << base.m_csv.m_ownAccountColumn << " and knows \""
                        << base.m_csv.m_accountNumber << "\"";
        }
        const std::string ownFile = columnFile("eigen.csv", {own});
        const std::string otherFile = columnFile("fremd.csv", {other});
        for (const Number& number : kind.numbers) {
          const std::vector<std::vector<std::string>> files = {
              {number.text},
              {number.text, number.text, number.text},
              {own, number.text},
              {number.text, own}};
          for (const std::vector<std::string>& cells : files) {
            std::string line = columns + " |";
            for (const std::string& cell : cells) line += " " + cell + " |";
            CBankingKonto account = base;
            const std::string path = columnFile("konto.csv", cells);
            const ImportResult result = ImportTransactionFile(account, path);
            check(line, result, number.own);
            if (cells.size() == 1) afterJa(account, line, path, result, ownFile, otherFile);
          }
        }
      }
    }
  }

  // Lines beside the account's own that name another number: a hotline, a
  // customer number, a sub-account, a securities account, a time stamp, and
  // the numbers of the other kinds under labels the reader does not know or
  // that name another number; alone and below the own line. None is the
  // account's own file refused; after "Ja" none is learnt as its number.
  std::vector<std::string> strays = {"Hotline:;0800 1234567",
                                     "Kundennummer:;1234567890",
                                     "Unterkonto:;DE12 5001 0517 0648 4898 90",
                                     "Depot:;DE12500105170648489890",
                                     "Erstellt:;2026-11-30T10:15:00",
                                     "Stand:;20261130101500"};
  for (const Kind& kind : kinds) {
    for (const Number& number : kind.numbers) {
      for (const char* label :
           {"Bankverbindung:;", "Unterkonto:;", "Kundennummer:;", "Hotline:;"}) {
        strays.push_back(label + number.text);
      }
    }
  }
  for (size_t kindAt = 0; kindAt < kinds.size(); ++kindAt) {
    const CBankingKonto base = SetUpFrom(kinds[kindAt].setUp);
    const std::string own = fileOf("eigen.csv", kinds[kindAt].setUp);
    const std::string other = fileOf("fremd.csv", otherLines[kindAt]);
    for (const std::string& stray : strays) {
      for (const std::string& lines : {stray, kinds[kindAt].setUp + "\r\n" + stray}) {
        CBankingKonto account = base;
        const std::string path = fileOf("konto.csv", lines);
        const ImportResult result = ImportTransactionFile(account, path);
        check(lines, result, true);
        afterJa(account, lines, path, result, own, other);
      }
    }
  }
  EXPECT_EQ(failures, 0) << "of " << imports << " imports";
  EXPECT_GT(imports, 10000);
}

// Generated lines of the forms the reader once misread. Faults guarded: a
// figure of a name before a grouped IBAN ("Girokonto 2 DE89 3704 ...")
// became the number, so the account learnt "2" and took another
// customer's "Girokonto 2 DE12 ..."; a character between digit groups
// ("0532 | 7777 | 00") was read as a mask and the digits between went
// uncompared; IBANs with letters in their account part (Malta,
// Liechtenstein) were cut at their letters; a card's last four behind a
// word ("Visa 2222", "Karte endet auf 2222") went unread; of two accounts
// in one line the first took the label and the second passed unseen.
// Another account's number is never taken without a question, the own
// never refused, and a set-up learns the number its label names.
TEST_F(StatementForms, FiguresSeparatorsCountriesCardEndsAndPairsNeverTakeAnotherAccount) {
  int imports = 0;
  int failures = 0;
  // The failures of each dimension, and the dimension now generated.
  std::map<std::string, int> failuresOf;
  std::string dimension;
  const auto failed = [&]() {
    ++failures;
    return ++failuresOf[dimension] <= 8;
  };
  const std::string rest =
      "\r\n" + std::string(kColumns) + "11.04.2024;Laden;Einkauf;-10,00;90,00\r\n";
  // Imports `lines` above the columns into a copy of `base`: a failure
  // where the own is refused or another account's file taken.
  const auto check = [&](const CBankingKonto& base, const std::string& lines, bool ownNumber) {
    ++imports;
    CBankingKonto account = base;
    const ImportResult result =
        ImportTransactionFile(account, WriteFile("konto.csv", lines + rest));
    const bool wrong =
        ownNumber ? result.status == kImportOtherAccounts : result.status == kImportDone;
    if (wrong && failed()) {
      ADD_FAILURE() << (ownNumber ? "own number refused: " : "other account taken: ") << lines
                    << " (account knows \"" << base.m_csv.m_accountNumber << "\")";
    }
  };
  // The same through an MT940 account's :25: field.
  const auto checkMt940 = [&](const std::string& known, const std::string& field, bool ownNumber) {
    ++imports;
    CBankingKonto account = ProfileWith({});
    account.m_kind = kBankKindMt940;
    account.m_csv.m_accountNumber = known;
    const std::string path =
        WriteFile("konto.sta", ":20:STARTUMSE\r\n:25:" + field +
                                   "\r\n:28C:1\r\n:60F:C240410EUR100,00\r\n"
                                   ":61:2404110411D10,00NTRF\r\n:86:000Einkauf\r\n"
                                   ":62F:C240411EUR90,00\r\n-\r\n");
    const ImportResult result = ImportTransactionFile(account, path);
    const bool wrong =
        ownNumber ? result.status == kImportOtherAccounts : result.status == kImportDone;
    if (wrong && failed()) {
      ADD_FAILURE() << (ownNumber ? "own :25: refused: " : "other :25: taken: ") << field
                    << " (account knows \"" << known << "\")";
    }
  };
  // A set-up must learn the account its line names, never a figure or
  // another number of the line.
  const auto setUpKnowing = [&](const std::string& line, const std::string& account) {
    CBankingKonto base = SetUpFrom(line);
    if (CompareAccounts(base.m_csv.m_accountNumber, account) != kSameAccount && failed()) {
      ADD_FAILURE() << "set up from " << line << " knows \"" << base.m_csv.m_accountNumber
                    << "\", not " << account;
    }
    return base;
  };
  const std::string own = "DE89370400440532013000";
  const std::string ownGrouped = "DE89 3704 0044 0532 0130 00";
  const std::string other = "DE12500105170648489890";
  const std::string otherGrouped = "DE12 5001 0517 0648 4898 90";

  // Names with figures before grouped and ungrouped IBANs, in the set-up
  // and in the file.
  {
    dimension = "figures of names";
    const std::vector<std::string> names = {"Girokonto", "Konto", "Tagesgeld", "Produkt Konto"};
    const std::vector<std::string> figures = {"2", "24", "1", "123", "12345"};
    std::vector<CBankingKonto> bases = {setUpKnowing("IBAN:;" + own, own)};
    for (const std::string& figure : {std::string("2"), std::string("24"), std::string("12345")}) {
      bases.push_back(setUpKnowing("Konto:;Girokonto " + figure + " " + ownGrouped, own));
      bases.push_back(setUpKnowing("Produkt:;Konto " + figure + " " + own, own));
    }
    for (const CBankingKonto& base : bases) {
      for (const std::string& name : names) {
        for (const std::string& figure : figures) {
          for (const char* layout : {"Konto:;%V", "Produkt;%V", ";%V"}) {
            for (const auto& [number, isOwn] : std::vector<std::pair<std::string, bool>>{
                     {ownGrouped, true}, {own, true}, {otherGrouped, false}, {other, false}}) {
              std::string line = layout;
              line.replace(line.find("%V"), 2, name + " " + figure + " " + number);
              check(base, line, isOwn);
            }
          }
        }
      }
    }
  }

  // Every character between digit groups, alone between blanks and
  // between two digits: only a mask hides digits, every digit shown is
  // compared, a character the reader cannot place is asked.
  {
    dimension = "characters between groups";
    const std::vector<std::string> characters = {
        "|",      "~", "_", "\u2022", "*",      "#",      ".",           "\u00b7", "\u2026",
        "+",      "=", ":", "\\",     "^",      "\u00b0", "\u00a6",      "!",      "?",
        "@",      "&", "%", "$",      "\u20ac", "\u00d7", "\u25cf",      "-",      "\u2013",
        "\u2014", "/", ",", "'",      "\u2019", "x",      "X",           "<",      ">",
        "\u00a7", "(", ")", "[",      "]",      "`",      "\u2022\u2022"};
    struct Grouped {
      std::string setUp;
      std::string mt940;
      std::vector<std::string> groups;
      bool own;
    };
    const std::string b = "\u2022\u2022\u2022\u2022";
    const std::vector<Grouped> numbers = {
        {"Kontonummer:;0532013000", "37040044/532013000", {"0532", "0130", "00"}, true},
        {"Kontonummer:;0532013000", "37040044/532013000", {"0532", "7777", "00"}, false},
        {"Kontonummer:;0532013000", "37040044/532013000", {"0532", "0130", "01"}, false},
        {"IBAN:;" + own, own, {"DE89", "3704", "0044", "0532", "0130", "00"}, true},
        {"IBAN:;" + own, own, {"DE89", "3704", "0044", "0000", "0030", "00"}, false},
        {"Kreditkarte:;4111 " + b + " " + b + " 1111",
         "4111 " + b + " " + b + " 1111",
         {"4111", b, b, "1111"},
         true},
        {"Kreditkarte:;4111 " + b + " " + b + " 1111",
         "4111 " + b + " " + b + " 1111",
         {"4111", "2222", b, "1111"},
         false},
        {"Kreditkarte:;4111 " + b + " " + b + " 1111",
         "4111 " + b + " " + b + " 1111",
         {"5500", b, b, "1111"},
         false},
    };
    std::vector<std::pair<std::string, CBankingKonto>> bases;
    for (const Grouped& number : numbers) {
      if (std::none_of(bases.begin(), bases.end(),
                       [&number](const auto& base) { return base.first == number.setUp; })) {
        bases.emplace_back(number.setUp, SetUpFrom(number.setUp));
      }
    }
    for (const Grouped& number : numbers) {
      const CBankingKonto& base =
          std::find_if(bases.begin(), bases.end(), [&number](const auto& base) {
            return base.first == number.setUp;
          })->second;
      for (const std::string& c : characters) {
        for (const std::string& between : {" " + c + " ", c}) {
          std::string value = number.groups.front();
          for (size_t k = 1; k < number.groups.size(); ++k) value += between + number.groups[k];
          for (const char* layout : {"Kontonummer:;", "Konto;", ";"}) {
            check(base, layout + value, number.own);
          }
          // A "/" in :25: parts bank code and number.
          if (c != "/") checkMt940(number.mt940, value, number.own);
        }
      }
    }
  }

  // Every IBAN country of the registry with letters where its IBANs hold
  // them: set up grouped, the own and others' read whole, grouped or not.
  {
    dimension = "IBAN countries";
    const auto ibanOf = [](std::string_view country, const std::string& bban) {
      // The check digits: 98 less the remainder of the account part, the
      // country and "00" (ISO 13616).
      std::string digits;
      for (char c : bban + std::string(country) + "00") {
        digits += c >= 'A' && c <= 'Z' ? std::to_string(c - 'A' + 10) : std::string(1, c);
      }
      int rest = 0;
      for (char c : digits) rest = (rest * 10 + (c - '0')) % 97;
      const int check = 98 - rest;
      return std::string(country) + static_cast<char>('0' + check / 10) +
             static_cast<char>('0' + check % 10) + bban;
    };
    const auto grouped = [](const std::string& iban) {
      std::string text;
      for (size_t at = 0; at < iban.size(); at += 4) {
        if (!text.empty()) text += ' ';
        text += iban.substr(at, 4);
      }
      return text;
    };
    for (const IbanCountry& country : IbanCountries()) {
      // Letters wherever the country allows them, digits elsewhere.
      std::string bban;
      for (size_t k = 0; k < country.bban.size(); ++k) {
        const char shape = country.bban[k];
        // No X, which may stand for a mask beside digits.
        const char letter = static_cast<char>('A' + (k * 7) % 26);
        bban += shape == 'n' ? static_cast<char>('1' + k % 9) : letter == 'X' ? 'W' : letter;
      }
      // Another account: its last character other, and one in the middle.
      const auto otherChar = [](char c) {
        return c == '9' ? '8' : c == 'Z' ? 'Y' : c == 'W' ? 'V' : static_cast<char>(c + 1);
      };
      std::string last = bban;
      last.back() = otherChar(last.back());
      std::string middle = bban;
      middle[middle.size() / 2] = otherChar(middle[middle.size() / 2]);
      const std::string iban = ibanOf(country.code, bban);
      const CBankingKonto base = setUpKnowing("IBAN:;" + grouped(iban), iban);
      for (const auto& [form, isOwn] : std::vector<std::pair<std::string, bool>>{
               {iban, true},
               {grouped(iban), true},
               {ibanOf(country.code, last), false},
               {grouped(ibanOf(country.code, last)), false},
               {grouped(ibanOf(country.code, middle)), false}}) {
        check(base, "IBAN:;" + form, isOwn);
        check(base, "Konto:;Girokonto " + form, isOwn);
        checkMt940(iban, form, isOwn);
      }
    }
  }

  // A card's last four behind a word or under a card label: the card's
  // statement for a card account; an account that is no card's takes its
  // own file with such a line beside its own.
  {
    dimension = "card ends";
    const std::string b = "\u2022\u2022\u2022\u2022";
    const std::vector<CBankingKonto> cards = {
        SetUpFrom("Kreditkarte:;4111 " + b + " " + b + " 1111"),
        SetUpFrom("Kreditkarte:;" + b + " 1111"), SetUpFrom("Karte:;XXXX XXXX XXXX 1111")};
    const std::vector<std::string> phrasings = {"Visa %D",
                                                "VISA %D",
                                                "Mastercard %D",
                                                "Visa Gold %D",
                                                "Karte endet auf %D",
                                                "Endziffern %D",
                                                "Kreditkarte endet auf %D",
                                                "Karte mit Endziffern %D",
                                                "%D (Visa)",
                                                "Kartennummer endet auf %D",
                                                "Card ending in %D",
                                                "Visa Max Mustermann %D"};
    for (const CBankingKonto& base : cards) {
      for (const auto& [digits, isOwn] :
           std::vector<std::pair<std::string, bool>>{{"1111", true}, {"2222", false}}) {
        for (const std::string& phrasing : phrasings) {
          std::string value = phrasing;
          value.replace(value.find("%D"), 2, digits);
          for (const char* layout :
               {"Kreditkarte:;", "Karte;", "Konto:;", "Zahlungsmittel:;", ";"}) {
            check(base, layout + value, isOwn);
          }
        }
        for (const char* layout : {"Kreditkarte:;", "Kartennummer;", "Karte: "}) {
          check(base, layout + digits, isOwn);
        }
      }
    }
    const CBankingKonto iban = SetUpFrom("IBAN:;" + own);
    for (const std::string& phrasing : phrasings) {
      std::string value = phrasing;
      value.replace(value.find("%D"), 2, "2222");
      check(iban, "IBAN:;" + own + "\r\nKreditkarte:;" + value, true);
    }
  }

  // Two accounts in one line, in both orders: no label tells which is the
  // account's, so neither order is taken unasked.
  {
    dimension = "two accounts in a line";
    const std::string b = "\u2022\u2022\u2022\u2022";
    struct Pair {
      std::string setUp;
      std::string own;
      std::string other;
    };
    const std::vector<Pair> pairs = {
        {"IBAN:;" + own, own, other},
        {"IBAN:;" + own, ownGrouped, otherGrouped},
        {"Kontonummer:;0532013000", "0532013000", "0532013001"},
        {"Kontonummer:;0532013000", "0532013000", "111222333"},
        {"Kreditkarte:;4111 " + b + " " + b + " 1111", "4111 " + b + " " + b + " 1111",
         "5500 " + b + " " + b + " 2222"},
    };
    const std::vector<std::string> joiners = {" ",   " und ",  " / ", ", ",  " + ",
                                              " & ", " oder ", " - ", " | ", " and "};
    for (const Pair& pair : pairs) {
      const CBankingKonto base = SetUpFrom(pair.setUp);
      for (const std::string& joiner : joiners) {
        for (const char* layout : {"Konto:;", "Kontonummer:;", "IBAN: ", ";"}) {
          check(base, layout + pair.own + joiner + pair.other, false);
          check(base, layout + pair.other + joiner + pair.own, false);
        }
      }
    }
  }

  // A number label after other numbers: the number it names is the one
  // read and learnt, never the one before it.
  {
    dimension = "a label after other numbers";
    const std::vector<std::string> before = {"Depot 12345678",      "Kundennummer 12345678",
                                             "Unterkonto 12345678", "Referenzkonto 12345678",
                                             "BLZ 37040044",        "12345678 (Depot)"};
    for (const std::string& first : before) {
      for (const char* label : {"Konto-Nr.", "Kontonummer", "Konto"}) {
        const CBankingKonto base =
            setUpKnowing("Konto:;" + first + " " + label + " 532013000", "0532013000");
        check(base, "Kontonummer:;0532013000", true);
        check(base, "Kontonummer:;12345678", false);
        check(base, "Konto:;" + first + " " + label + " 111222333", false);
      }
    }
  }
  std::string by;
  for (const auto& [name, count] : failuresOf)
    by += " " + name + ": " + std::to_string(count) + ";";
  EXPECT_EQ(failures, 0) << "of " << imports << " imports;" << by;
}

// Fault guarded: time stamps, dates with slashes or dots, periods with
// other dashes and round amounts were asked as accounts at every export;
// eight digits that name no day of the calendar must stay account-like.
TEST_F(StatementForms, DatesTimesPeriodsAndAmountsNameNoAccount) {
  struct Case {
    std::string line;
    bool taken;  // else asked
  };
  const std::vector<Case> cases = {
      {"Erstellt:;2026-11-30T10:15:00Z", true},
      {"Erstellt:;2026-11-30T10:15:00.123+01:00", true},
      {"Erstellt:;2026-11-30T10:15", true},
      {"Stand:;2026.11.30", true},
      {"Stand:;30/11/2026", true},
      {"Zeitraum:;2026-11-01/2026-11-30", true},
      {"Zeitraum:;01.11.2026\u201430.11.2026", true},
      {"Datum:;20240131", true},
      {"Datum:;20240229", true},
      {"Kreditlimit:;2,500,000", true},
      {"Kreditlimit:;150.000", true},
      {"Kreditlimit:;1'000'000", true},
      {"Stand:;20991234", false},
      {"Stand:;20230229", false},
      {"Stand:;20240132", false},
      {"Stand:;053.201.300", false},
      {"Stand:;2026-11-30X10:15:00", false},
  };
  const CBankingKonto base = SetUpFrom("IBAN:;DE89370400440532013000");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CBankingKonto account = base;
    const ImportResult result = ImportTransactionFile(
        account, WriteFile("konto.csv", c.line + "\r\n" + kColumns +
                                            "11.04.2024;Laden;Einkauf;-10,00;90,00\r\n"));
    if (c.taken) {
      EXPECT_EQ(result.status, kImportDone) << "message " << result.messageId;
    } else {
      EXPECT_EQ(result.status, kImportChooseAccount) << "message " << result.messageId;
    }
  }
}

// Fault guarded: a layout with its labels in one row and the values in the
// next ("Konto;Filial-/Kontonummer;IBAN;Währung" above
// "Girokonto;0532013000;DE89…;EUR") read each value under the value before
// it: the IBAN under no label was asked at the first own file, and after
// "Ja" at every one, shown against itself. A value under a row of labels is
// read under the label above it; pairs of label and value in two rows are
// no row of labels.
TEST_F(StatementForms, ALabelInTheRowAboveNamesTheValueBelowIt) {
  const struct {
    const char* above;
    const char* below;
    std::vector<std::string> written;  // the statements, as the question shows them
    const char* number;                // what a number label names
  } rows[] = {
      {"Konto;Filial-/Kontonummer;IBAN;Währung",
       "Girokonto;0532013000;DE89370400440532013000;EUR",
       {"Filial-/Kontonummer: 0532013000", "IBAN: DE89370400440532013000"},
       "DE89370400440532013000"},
      {"Kontoinhaber;Kundennummer;IBAN",
       "Max Mustermann;12345678;DE89370400440532013000",
       {"Kundennummer: 12345678", "IBAN: DE89370400440532013000"},
       "DE89370400440532013000"},
      // Label and value side by side, row after row.
      {"Konto;Girokonto", "Kundennummer;12345678", {"Kundennummer: 12345678"}, ""},
      {"Kontoinhaber:;Max;;Bank:;Volksbank",
       "Konto:;0532013000;;Kunde:;Max",
       {"Konto: 0532013000"},
       "0532013000"},
      {"Kontoname;Girokonto",
       "IBAN;DE89370400440532013000",
       {"IBAN: DE89370400440532013000"},
       "DE89370400440532013000"},
      {"Konto;Girokonto;Inhaber;Max Mustermann",
       "Kundennummer;12345678;IBAN;DE89370400440532013000",
       {"Kundennummer: 12345678", "IBAN: DE89370400440532013000"},
       "DE89370400440532013000"},
      // Two rows of values, each its own account's: a row holding a
      // number is no row of labels.
      {"Girokonto;DE89370400440532013000;EUR",
       "Tagesgeldkonto;DE12500105170648489890;EUR",
       {"Girokonto: DE89370400440532013000", "Tagesgeldkonto: DE12500105170648489890"},
       "DE89370400440532013000"},
      // Rows that fill different columns (each padded to the file's
      // width) are pairs, not labels and values.
      {"Kontoinhaber;Name des Inhabers;Bank;Volksbank;;",
       "Konto;0532013000;IBAN;DE89370400440532013000;Währung;EUR",
       {"Konto: 0532013000", "IBAN: DE89370400440532013000"},
       "DE89370400440532013000"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.below);
    const CsvAccountLines read = ReadCsvAccountLines({row.above, row.below, kColumns}, 2, ";");
    std::vector<std::string> written;
    for (const CsvAccountStatement& line : read.statements) written.push_back(line.written);
    EXPECT_EQ(written, row.written);
    EXPECT_EQ(read.number, row.number);
  }

  // Through the import, for an account set up from its IBAN: another
  // account's value in the row below the own one is refused, and pairs
  // over pairs are read as the file writes them.
  const CBankingKonto iban = SetUpFrom("IBAN:;DE89370400440532013000");
  const struct {
    const char* lines;
    ImportStatus status;
  } imports[] = {
      {"Girokonto;DE89370400440532013000;EUR\r\nTagesgeldkonto;DE12500105170648489890;EUR",
       kImportOtherAccounts},
      {"Kontoinhaber;Name des Inhabers;Bank;Volksbank;;\r\n"
       "Konto;0532013000;IBAN;DE89370400440532013000;Währung;EUR",
       kImportDone},
      {"Kontoinhaber;Name des Inhabers;Bank;Volksbank;;\r\n"
       "Konto;0648489890;IBAN;DE12500105170648489890;Währung;EUR",
       kImportOtherAccounts},
  };
  for (const auto& c : imports) {
    SCOPED_TRACE(c.lines);
    CBankingKonto account = iban;
    const ImportResult result = ImportTransactionFile(
        account, WriteFile("konto.csv", c.lines + std::string("\r\n") + kColumns +
                                            "11.04.2024;Laden;Einkauf;-10,00;90,00\r\n"));
    EXPECT_EQ(result.status, c.status) << "message " << result.messageId;
    if (c.status == kImportOtherAccounts) EXPECT_EQ(result.messageId, 29967u);
  }

  // Through the import: the set-up, the own file, "Ja" where it is asked,
  // and every own file after it taken, another account's refused; also for
  // an account an earlier set-up let know the number alone.
  const std::string labels = "Konto;Filial-/Kontonummer;IBAN;Währung\r\n";
  const std::string own = labels + "Girokonto;0532013000;DE89370400440532013000;EUR";
  const std::string other = labels + "Girokonto;0648489890;DE12500105170648489890;EUR";
  const auto file = [](const std::string& accountLines, int day) {
    return WriteFile("konto.csv", accountLines + "\r\n" + kColumns + std::to_string(day) +
                                      ".04.2024;Laden;Einkauf;-10,00;90,00\r\n");
  };
  for (const bool numberAlone : {false, true}) {
    SCOPED_TRACE(numberAlone ? "knowing the number alone" : "set up");
    CBankingKonto account = SetUpFrom(own);
    if (numberAlone) account.m_csv.m_accountNumber = "0532013000";
    const ImportResult first = ImportTransactionFile(account, file(own, 11));
    // The set-up learnt the file's lines: its first own file asks nothing.
    if (!numberAlone) EXPECT_EQ(first.status, kImportDone) << "asked " << first.argument;
    if (first.status == kImportChooseAccount) {
      ASSERT_EQ(first.accounts.size(), 1u);
      EXPECT_EQ(ImportTransactionFile(account, file(own, 11), false, first.accounts[0]).status,
                kImportDone);
    } else {
      EXPECT_EQ(first.status, kImportDone);
    }
    for (int day = 12; day <= 13; ++day) {
      const ImportResult next = ImportTransactionFile(account, file(own, day));
      EXPECT_EQ(next.status, kImportDone) << "asked " << next.argument;
    }
    EXPECT_EQ(StoredOf(account).size(), 3u);
    const ImportResult refused = ImportTransactionFile(account, file(other, 14));
    EXPECT_EQ(refused.status, kImportOtherAccounts);
    // Named by either of its lines: the number or the IBAN.
    EXPECT_TRUE(refused.argument == "0648489890" || refused.argument == "DE12500105170648489890")
        << refused.argument;
    EXPECT_EQ(StoredOf(account).size(), 3u);
  }
}

// The IBAN country table against the registry as a source outside the
// program gives it (tests/banking/iban_registry.txt): each country's length
// and the places of its letters alike, and one valid IBAN of each country,
// letters wherever it may hold them, read whole, grouped or not.
TEST(IbanRegistry, EachCountryIsReadAsTheRegistryGivesIt) {
  struct Registered {
    std::string code;
    size_t length = 0;
    std::string bban;
  };
  std::vector<Registered> registry;
  std::ifstream in(TALDOR_IBAN_REGISTRY, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> fields = SplitAtTabs(line);
    ASSERT_EQ(fields.size(), 3u) << line;
    registry.push_back({fields[0], static_cast<size_t>(std::stoul(fields[1])), fields[2]});
  }
  ASSERT_GE(registry.size(), 80u);
  const std::span<const IbanCountry> table = IbanCountries();
  // Countries registered after the fixture's source: in the table only.
  const std::vector<std::string> newer = {"FK", "HN", "MN", "NI", "OM", "SO", "YE"};
  std::vector<std::string> tableOnly;
  for (const IbanCountry& country : table) {
    const std::string code(country.code);
    if (std::none_of(registry.begin(), registry.end(),
                     [&code](const Registered& r) { return r.code == code; })) {
      tableOnly.push_back(code);
    }
  }
  EXPECT_EQ(tableOnly, newer);
  for (const Registered& country : registry) {
    SCOPED_TRACE(country.code);
    EXPECT_EQ(country.length, country.bban.size() + 4) << "the fixture's own length";
    const auto entry = std::find_if(table.begin(), table.end(), [&country](const IbanCountry& c) {
      return c.code == country.code;
    });
    ASSERT_TRUE(entry != table.end()) << "country missing";
    EXPECT_EQ(entry->bban.size() + 4, country.length);
    EXPECT_EQ(std::string(entry->bban), country.bban);
    // One valid IBAN: a letter at each place the registry gives one (never
    // X, which may hide digits), letters and digits in turn where it
    // allows either, else a digit; check digits by ISO 7064 mod 97-10 over
    // the account part, the country and "00".
    std::string bban;
    for (size_t k = 0; k < country.bban.size(); ++k) {
      const char letter = static_cast<char>('A' + (k * 5 + 3) % 23);
      const char digit = static_cast<char>('0' + (k * 3 + 1) % 10);
      const char place = country.bban[k];
      bban += place == 'a' || (place == 'c' && k % 2 == 0) ? letter : digit;
    }
    int rest = 0;
    for (char c : bban + country.code + "00") {
      const int value = c >= 'A' && c <= 'Z' ? c - 'A' + 10 : c - '0';
      rest = (rest * (value >= 10 ? 100 : 10) + value) % 97;
    }
    const int check = 98 - rest;
    const std::string iban = country.code + static_cast<char>('0' + check / 10) +
                             static_cast<char>('0' + check % 10) + bban;
    std::string grouped;
    for (size_t at = 0; at < iban.size(); at += 4) {
      grouped += (grouped.empty() ? "" : " ") + iban.substr(at, 4);
    }
    for (const std::string& written : {iban, grouped}) {
      EXPECT_EQ(FindAccountNumber("IBAN " + written).number, iban) << written;
      EXPECT_EQ(FindAccountNumber(written + " EUR").number, iban) << written;
    }
  }
}

}  // namespace
}  // namespace banking
