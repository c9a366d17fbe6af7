// The account a bank writes in a column of every row ("Auftragskonto",
// "IBAN Auftragskonto", "IBAN Auftraggeberkonto"): the set-up learns it
// from the sample's column and keeps the column, and every later file's
// rows are compared as an account line above the columns is.
#include <gtest/gtest.h>

#include <functional>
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
constexpr char kOwnGrouped[] = "DE44 5001 0517 5407 3249 31";
constexpr char kOther[] = "DE89370400440532013000";
// The same accounts as a number alone, where a layout writes no IBAN.
constexpr char kOwnNumber[] = "5407324931";
constexpr char kOtherNumber[] = "0532013000";

using test::StoredCountOf;
using test::WriteImportFile;

// A bank layout: its column line (with the lines above it, if any), a row
// with the account's cell given (`{a}`) and the row's number (`{n}`, which
// makes each row a transaction of its own), the column the set-up must
// keep as the account's own, the own account and another as the layout
// writes them, and whether the column's title tells it as the account's
// own (else only a sample whose rows all name one account does).
struct Layout {
  const char* name;
  const char* columns;
  const char* row;
  int ownColumn;
  const char* own = kOwn;
  const char* grouped = kOwnGrouped;
  const char* other = kOther;
  bool titled = true;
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
    // Layouts without an IBAN column, whose own column wins over none.
    // A large private bank's export: the account's number alone first on
    // every row, titled with the account word alone, the counterparties by
    // name only.
    {"private bank",
     "Kontonummer;Buchungsdatum;Valuta;Empfaenger 1;Empfaenger 2;Verwendungszweck;Betrag;Waehrung",
     "{a};{d}.01.2024;{d}.01.2024;Stadtwerke;Musterstadt;Abschlag {n};-45,00;EUR", 0, kOwnNumber,
     "5407 3249 31", kOtherNumber, false},
    // The bank code in a column of its own before the account's number:
    // the same for every account of the bank, it names none.
    {"bank code before the account",
     "Bankleitzahl Auftragskonto;Auftragskonto;Buchungstag;Verwendungszweck;Empfaenger;Betrag;"
     "Waehrung",
     "50010517;{a};{d}.01.2024;Abschlag {n};Stadtwerke;-45,00;EUR", 1, kOwnNumber, "5407 3249 31",
     kOtherNumber},
    // The holder's name before the account's number: a column of names
    // names no account.
    {"holder before the account",
     "Kontoinhaber;Auftragskonto;Buchungstag;Verwendungszweck;Empfaenger;Betrag;Waehrung",
     "Max Mustermann;{a};{d}.01.2024;Abschlag {n};Stadtwerke;-45,00;EUR", 1, kOwnNumber,
     "5407 3249 31", kOtherNumber},
};

class StatementRows : public data::test::BookStoreTest {
 protected:
  // A new account set up as the CSV set-up does it from `sample`: the
  // separator and columns detected, the sample's account read on OK.
  CBankingKonto SetUpFrom(const std::string& sample,
                          const std::function<void(CCsvColumnFormat&)>& byHand = nullptr) {
    return test::SetUpCsvAccountFrom(WriteImportFile("muster.csv", sample), 1, byHand);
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
  enum Verdict { kTaken, kRefused, kAsked };
  // Cells: "o" the own account, "g" it grouped, "x" another, "u" the own
  // behind a word the reader cannot place.
  const struct {
    const char* name;
    std::string cells;
    Verdict verdict;
  } files[] = {
      {"own, one row", "o", kTaken},
      {"own, several rows", "ooo", kTaken},
      {"own, grouped", "gg", kTaken},
      {"another account, one row", "x", kRefused},
      {"another account, several rows", "xxx", kRefused},
      {"own and another mixed", "oxo", kRefused},
      {"another and own mixed", "xo", kRefused},
      {"a row the reader cannot place", "ou", kAsked},
      // Each different cell is read once: asked once, not once per row.
      {"rows the reader cannot place", "uouu", kAsked},
  };
  for (const Layout& layout : kLayouts) {
    const std::string unplaced = std::string("xyz ") + layout.own;
    for (const auto& file : files) {
      SCOPED_TRACE(std::string(layout.name) + ": " + file.name);
      std::vector<std::string> cells;
      for (const char c : file.cells) {
        cells.push_back(c == 'o'   ? layout.own
                        : c == 'g' ? layout.grouped
                        : c == 'x' ? layout.other
                                   : unplaced);
      }
      CBankingKonto account = SetUpFrom(FileOf(layout, {layout.own, layout.own}));
      ASSERT_EQ(account.m_csv.m_accountNumber, layout.own);
      ASSERT_EQ(account.m_csv.m_ownAccountColumn, layout.ownColumn);
      const std::string path = WriteImportFile("konto.csv", FileOf(layout, cells));
      const ImportResult result = ImportTransactionFile(account, path);
      switch (file.verdict) {
        case kTaken:
          EXPECT_EQ(result.status, kImportDone);
          EXPECT_EQ(StoredCountOf(account), cells.size());
          break;
        case kRefused:
          EXPECT_EQ(result.status, kImportOtherAccounts);
          EXPECT_EQ(result.messageId, 29967u);
          EXPECT_EQ(result.argument, layout.other);
          EXPECT_EQ(result.secondArgument, layout.own);
          EXPECT_EQ(StoredCountOf(account), 0u);
          break;
        case kAsked: {
          EXPECT_EQ(result.status, kImportChooseAccount);
          EXPECT_EQ(result.messageId, 29990u);
          ASSERT_EQ(result.accounts.size(), 1u);
          // The question shows the row's cell as the file writes it, once.
          const std::string& shown = result.accounts[0];
          const size_t at = shown.find(unplaced);
          EXPECT_NE(at, std::string::npos) << shown;
          EXPECT_EQ(shown.find(unplaced, at + 1), std::string::npos) << shown;
          EXPECT_EQ(StoredCountOf(account), 0u);
          // Taken once the user says it is this account's, and the account
          // keeps its number.
          EXPECT_EQ(ImportTransactionFile(account, path, false, result.accounts[0]).status,
                    kImportDone);
          EXPECT_EQ(StoredCountOf(account), cells.size());
          EXPECT_EQ(account.m_csv.m_accountNumber, layout.own);
          break;
        }
      }
      if (file.verdict != kTaken) {
        EXPECT_EQ(account.m_csv.m_accountNumber, layout.own) << "nothing is learned";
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

// Fault guarded: a large private bank's export, which writes the account's
// number alone first on every row under "Kontonummer", was never compared:
// the set-up learnt no number, and another customer's file or one mixing
// two accounts was stored. Such a column is the account's own where
// nothing else in the file names the own account, it stands before the
// transaction's fields and names one account on every row of the sample,
// also a sample of one row. Elsewhere the counterparty's number under such
// a title decides nothing, also where the sample's transfers all go to one
// payee: a savings bank's CSV-MT940 export ("Kontonummer" beside "BLZ", its
// own account under "Auftragskonto"), a cooperative bank's classic export
// ("Konto-Nr." and "IBAN", its own account above the columns) and a mobile
// bank's ("Kontonummer" after "Empfänger", empty on card payments): their
// own next files are taken unasked. Nor is a column the profile reads as a
// transaction field the account's own, whatever its title.
TEST_F(StatementRows, AnAccountWordAloneNamesTheOwnAccountOnlyWhereTheFileTellsIt) {
  const Layout& privateBank = kLayouts[3];
  ASSERT_STREQ(privateBank.name, "private bank");
  {
    CBankingKonto account = SetUpFrom(FileOf(privateBank, {kOwnNumber}));
    EXPECT_EQ(account.m_csv.m_ownAccountColumn, 0);
    EXPECT_EQ(account.m_csv.m_accountNumber, kOwnNumber);
    EXPECT_EQ(account.m_csv.m_format.m_columns[kCsvPayerAccount], -1);
    const ImportResult other = ImportTransactionFile(
        account, WriteImportFile("konto.csv", FileOf(privateBank, {kOtherNumber})));
    EXPECT_EQ(other.status, kImportOtherAccounts);
    EXPECT_EQ(other.argument, kOtherNumber);
    EXPECT_EQ(StoredCountOf(account), 0u);
  }
  // A sample whose rows leave the cell empty cannot tell.
  {
    const CBankingKonto account = SetUpFrom(FileOf(privateBank, {kOwnNumber, "", kOwnNumber}));
    EXPECT_EQ(account.m_csv.m_ownAccountColumn, -1);
    EXPECT_EQ(account.m_csv.m_accountNumber, "");
  }

  // {a}: the counterparty's number (with its bank where the layout has a
  // column for it); the sample's transfers all go to one payee.
  const struct {
    Layout layout;
    const char* payee;
    std::vector<std::string> next;
    const char* known;  // what the set-up learns from the own account's place
  } counterparties[] = {
      {{"savings bank CSV-MT940",
        "Auftragskonto;Buchungstag;Valutadatum;Buchungstext;Verwendungszweck;"
        "Beguenstigter/Zahlungspflichtiger;Kontonummer;BLZ;Betrag;Waehrung;Info",
        "5407324931;{d}.01.24;{d}.01.24;FOLGELASTSCHRIFT;Abschlag {n};Stadtwerke;{a};-45,00;EUR;"
        "Umsatz gebucht",
        0},
       "0000202051;12030000",
       {"0648489890;50010517", "0532013000;37040044", "0000202051;12030000"},
       kOwnNumber},
      {{"cooperative bank classic",
        "\"Volksbank Musterstadt eG\"\r\n\"\"\r\n\"Umsatzanzeige\"\r\n\"\"\r\n"
        "\"BLZ:\";\"50010517\";;\"Datum:\";\"31.01.2024\"\r\n"
        "\"Konto:\";\"5407324931\";;\"Uhrzeit:\";\"09:17:45\"\r\n"
        "\"Abfrage von:\";\"Max Mustermann\";;\"Kontoinhaber:\";\"Max Mustermann\"\r\n\"\"\r\n"
        "Buchungstag;Valuta;Auftraggeber/Zahlungsempfänger;Empfänger/Zahlungspflichtiger;Konto-Nr.;"
        "IBAN;BLZ;BIC;Vorgang/Verwendungszweck;Kundenreferenz;Währung;Umsatz; ",
        "{d}.01.2024;{d}.01.2024;Max Mustermann;Stadtwerke;{a};BYLADEM1001;Abschlag {n};;EUR;"
        "45,00;S",
        -1},
       "0000202051;DE02120300000000202051;12030000",
       {"0648489890;DE12500105170648489890;50010517", "0532013000;DE89370400440532013000;37040044"},
       kOwnNumber},
      {{"mobile bank",
        "\"Datum\",\"Empfänger\",\"Kontonummer\",\"Transaktionstyp\",\"Verwendungszweck\","
        "\"Kategorie\",\"Betrag (EUR)\",\"Betrag (Fremdwährung)\",\"Fremdwährung\",\"Wechselkurs\"",
        "\"2024-01-{d}\",\"Stadtwerke\",\"{a}\",\"Lastschrift\",\"Abschlag {n}\",\"Haushalt\","
        "\"-45.00\",\"\",\"\",\"\"",
        -1},
       "DE02120300000000202051",
       {"DE89370400440532013000", "", "DE12500105170648489890"},
       ""},
  };
  for (const auto& c : counterparties) {
    SCOPED_TRACE(c.layout.name);
    CBankingKonto account = SetUpFrom(FileOf(c.layout, {c.payee, c.payee, c.payee}));
    EXPECT_EQ(account.m_csv.m_ownAccountColumn, c.layout.ownColumn);
    EXPECT_EQ(account.m_csv.m_accountNumber, c.known);
    const ImportResult next =
        ImportTransactionFile(account, WriteImportFile("konto.csv", FileOf(c.layout, c.next)));
    EXPECT_EQ(next.status, kImportDone) << next.messageId << " " << next.argument;
    EXPECT_EQ(StoredCountOf(account), c.next.size());
    EXPECT_EQ(account.m_csv.m_accountNumber, c.known);
    // Set up from a sample of several payees, the next such file as well.
    CBankingKonto several = SetUpFrom(FileOf(c.layout, c.next));
    EXPECT_EQ(several.m_csv.m_accountNumber, c.known);
    const ImportResult again =
        ImportTransactionFile(several, WriteImportFile("konto.csv", FileOf(c.layout, c.next)));
    EXPECT_EQ(again.status, kImportDone) << again.messageId << " " << again.argument;
    EXPECT_EQ(StoredCountOf(several), c.next.size());
  }

  // The user reads "IBAN Auftraggeberkonto" as the counterparty's IBAN.
  const Layout mapped = {"counterparty's IBAN by hand",
                         "Konto:;DE44500105175407324931\r\nBuchungstag;Name;IBAN Auftraggeberkonto;"
                         "Verwendungszweck;Betrag",
                         "{d}.01.2024;Stadtwerke;{a};Abschlag {n};-45,00", -1};
  CBankingKonto account =
      SetUpFrom(FileOf(mapped, {"DE02120300000000202051", kOther}),
                [](CCsvColumnFormat& format) { AssignFieldToColumn(format, 2, kCsvPayerAccount); });
  EXPECT_EQ(account.m_csv.m_ownAccountColumn, -1);
  EXPECT_EQ(account.m_csv.m_accountNumber, kOwn);
  const ImportResult next = ImportTransactionFile(
      account, WriteImportFile("konto.csv", FileOf(mapped, {kOther, "DE12500105170648489890"})));
  EXPECT_EQ(next.status, kImportDone) << next.messageId << " " << next.argument;
  EXPECT_EQ(StoredCountOf(account), 2u);
}

// Fault guarded: a profile that kept no own-account column (stored by an
// earlier version, or set up from a sample whose rows named two accounts)
// looks for the column in each file; a private bank's file whose rows mix
// two accounts under "Kontonummer" found none, counted as naming no
// account and was stored. Such a column, which would be the account's own
// but for its rows naming several accounts, cannot be placed: the file is
// asked showing the rows' accounts, "Ja" stores it and teaches nothing,
// "Nein" stores nothing; where the account knows a number, a row naming
// another is refused as in the own-account column. The user's own files
// stay taken.
TEST_F(StatementRows, RowsMixingAccountsUnderAnAccountWordAloneAreNeverTakenUnasked) {
  const Layout& privateBank = kLayouts[3];
  ASSERT_STREQ(privateBank.name, "private bank");
  const std::string third = "0648489890";
  const std::string mixed = WriteImportFile(
      "gemischt.csv", FileOf(privateBank, {kOwnNumber, kOtherNumber, kOwnNumber, third}));
  const std::string shown = std::string(kOwnNumber) + " | " + kOtherNumber + " | " + third;

  CBankingKonto own = SetUpFrom(FileOf(privateBank, {kOwnNumber, kOwnNumber}));
  ASSERT_EQ(own.m_csv.m_ownAccountColumn, 0);
  CBankingKonto earlier = own;
  earlier.m_csv.m_ownAccountColumn = -1;
  earlier.m_csv.m_accountNumber.clear();
  const CBankingKonto fromMixedSample = SetUpFrom(FileOf(privateBank, {kOwnNumber, kOtherNumber}));
  ASSERT_EQ(fromMixedSample.m_csv.m_ownAccountColumn, -1);
  ASSERT_EQ(fromMixedSample.m_csv.m_accountNumber, "");
  for (const CBankingKonto& start : {earlier, fromMixedSample}) {
    CBankingKonto account = start;
    const ImportResult asked = ImportTransactionFile(account, mixed);
    EXPECT_EQ(asked.status, kImportChooseAccount);
    EXPECT_EQ(asked.messageId, 29991u);
    EXPECT_EQ(asked.accounts, std::vector<std::string>{shown});
    // Unanswered ("Nein"): nothing stored or learnt.
    EXPECT_EQ(StoredCountOf(account), 0u);
    EXPECT_EQ(account.m_csv.m_accountNumber, "");
    // "Ja" stores the rows and teaches the account no number.
    EXPECT_EQ(ImportTransactionFile(account, mixed, false, shown).status, kImportDone);
    EXPECT_EQ(StoredCountOf(account), 4u);
    EXPECT_EQ(account.m_csv.m_accountNumber, "");
    EXPECT_TRUE(account.m_csv.m_confirmedForms.empty());
    EXPECT_EQ(ImportTransactionFile(account, mixed).status, kImportChooseAccount);
  }

  // An earlier profile whose account knows its number refuses a row naming
  // another, whichever row it is, and takes its own files as before.
  CBankingKonto known = SetUpFrom(FileOf(privateBank, {kOwnNumber}));
  ASSERT_EQ(known.m_csv.m_accountNumber, kOwnNumber);
  known.m_csv.m_ownAccountColumn = -1;
  for (const std::vector<std::string>& cells :
       {std::vector<std::string>{kOwnNumber, kOtherNumber},
        std::vector<std::string>{kOtherNumber, kOwnNumber, kOwnNumber}}) {
    const ImportResult refused =
        ImportTransactionFile(known, WriteImportFile("konto.csv", FileOf(privateBank, cells)));
    EXPECT_EQ(refused.status, kImportOtherAccounts);
    EXPECT_EQ(refused.messageId, 29967u);
    EXPECT_EQ(refused.argument, kOtherNumber);
    EXPECT_EQ(refused.secondArgument, kOwnNumber);
    EXPECT_EQ(StoredCountOf(known), 0u);
  }
  EXPECT_EQ(ImportTransactionFile(
                known, WriteImportFile("konto.csv", FileOf(privateBank, {kOwnNumber, kOwnNumber})))
                .status,
            kImportDone);
  EXPECT_EQ(StoredCountOf(known), 2u);
  EXPECT_EQ(known.m_csv.m_accountNumber, kOwnNumber);
}

// Fault guarded: a card account took, without a question, a file whose
// rows name another card under "Kartennummer" (a column no account line
// was read from). A card in the rows that differs in a digit both show
// from the card the account knows is another card, but a card account's
// export may list a partner card of the same account: asked, never
// refused, wherever the column stands; "Ja" stores the rows and the
// account keeps its card. The own card's rows, and rows of no card, stay
// taken; an account that knows no card reads such a column as before.
TEST_F(StatementRows, ACardAccountAsksAboutAnotherCardInItsRows) {
  constexpr char kCard[] = "4748********5521";
  constexpr char kPartner[] = "4748********7788";
  // The card's column after the date, before it, and last.
  const Layout placements[] = {
      {"after the date", "Buchungstag;Kartennummer;Beschreibung;Betrag",
       "{d}.01.2024;{a};Kauf {n};-12,00", -1},
      {"first", "Kartennummer;Buchungstag;Beschreibung;Betrag", "{a};{d}.01.2024;Kauf {n};-12,00",
       -1},
      {"last", "Buchungstag;Beschreibung;Betrag;Kreditkartennummer",
       "{d}.01.2024;Kauf {n};-12,00;{a}", -1},
  };
  const struct {
    const char* name;
    std::vector<std::string> cards;
    bool asked;
  } files[] = {
      {"another card", {kPartner, kPartner}, true},
      {"own and another card", {kCard, kPartner}, true},
      {"another card's masked form", {"************7788"}, true},
      {"the own card", {kCard, kCard}, false},
      {"the own card and rows of none", {"", kCard, ""}, false},
  };
  const std::string above = std::string("Kreditkarte:;") + kCard + "\r\n\r\n";
  for (const Layout& card : placements) {
    for (const auto& file : files) {
      for (const bool withAbove : {false, true}) {
        SCOPED_TRACE(std::string(card.name) + ": " + file.name +
                     (withAbove ? ", own card above" : ""));
        CBankingKonto account = SetUpFrom(above + FileOf(card, {kCard, kCard}));
        ASSERT_EQ(account.m_csv.m_accountNumber, kCard);
        const std::string path =
            WriteImportFile("karte.csv", (withAbove ? above : "") + FileOf(card, file.cards));
        const ImportResult result = ImportTransactionFile(account, path);
        if (!file.asked) {
          EXPECT_EQ(result.status, kImportDone) << result.messageId << " " << result.argument;
          EXPECT_EQ(StoredCountOf(account), file.cards.size());
          continue;
        }
        EXPECT_EQ(result.status, kImportChooseAccount);
        EXPECT_EQ(result.messageId, 29990u);
        ASSERT_EQ(result.accounts.size(), 1u);
        EXPECT_NE(result.accounts[0].find("7788"), std::string::npos) << result.accounts[0];
        EXPECT_EQ(StoredCountOf(account), 0u);
        EXPECT_EQ(ImportTransactionFile(account, path, false, result.accounts[0]).status,
                  kImportDone);
        EXPECT_EQ(StoredCountOf(account), file.cards.size());
        EXPECT_EQ(account.m_csv.m_accountNumber, kCard);
      }
    }
    // An account that knows an IBAN, or no number, reads the column as
    // before: its cards name no account of it.
    for (const char* known : {"IBAN:;DE44500105175407324931\r\n\r\n", ""}) {
      SCOPED_TRACE(std::string(card.name) + ": " + known);
      CBankingKonto account = SetUpFrom(known + FileOf(card, {kCard, kCard}));
      EXPECT_EQ(ImportTransactionFile(account,
                                      WriteImportFile("konto.csv", FileOf(card, {kPartner, kCard})))
                    .status,
                kImportDone);
      EXPECT_EQ(StoredCountOf(account), 2u);
    }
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
    const CBankingKonto own = SetUpFrom(FileOf(layout, {layout.own, layout.own, layout.own}));
    EXPECT_EQ(own.m_csv.m_accountNumber, layout.own);
    EXPECT_EQ(own.m_csv.m_ownAccountColumn, layout.ownColumn);

    CBankingKonto both = SetUpFrom(FileOf(layout, {layout.own, layout.other}));
    EXPECT_EQ(both.m_csv.m_accountNumber, "");
    // A column titled with an account word alone is the account's own
    // only on a sample whose rows all name one account.
    EXPECT_EQ(both.m_csv.m_ownAccountColumn, layout.titled ? layout.ownColumn : -1);
    if (layout.titled) {
      const ImportResult mixed = ImportTransactionFile(
          both, WriteImportFile("konto.csv", FileOf(layout, {layout.other, layout.own})));
      EXPECT_EQ(mixed.status, kImportOtherAccounts);
      EXPECT_EQ(mixed.messageId, 29966u);
      EXPECT_EQ(mixed.argument, std::string(layout.other) + "<br>" + layout.own);
      EXPECT_EQ(StoredCountOf(both), 0u);
      EXPECT_EQ(both.m_csv.m_accountNumber, "");
    }
    // The first file of one account right after a set-up that kept the
    // column teaches it; a set-up that kept none asks first.
    EXPECT_EQ(
        ImportTransactionFile(both, WriteImportFile("konto.csv", FileOf(layout, {layout.own})))
            .status,
        layout.titled ? kImportDone : kImportChooseAccount);
    EXPECT_EQ(both.m_csv.m_accountNumber, layout.titled ? layout.own : "");

    // A profile stored before the column was kept holds no column and no
    // number (its set-up read none from the rows). It finds the column in
    // each file, and asks before the account learns the rows' number,
    // showing it as the set-up keeps it: unanswered ("Nein") nothing is
    // stored or learnt; "Ja" teaches it, and from then on another
    // account's rows are refused and the own ones taken unasked.
    CBankingKonto earlier = own;
    earlier.m_csv.m_ownAccountColumn = -1;
    earlier.m_csv.m_accountNumber.clear();
    for (const char* number : {layout.other, layout.own}) {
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
    const std::string ownFile = WriteImportFile("konto.csv", FileOf(layout, {layout.own}));
    EXPECT_EQ(ImportTransactionFile(earlier, ownFile, false, layout.own).status, kImportDone);
    EXPECT_EQ(StoredCountOf(earlier), 1u);
    EXPECT_EQ(earlier.m_csv.m_accountNumber, layout.own);
    const ImportResult other = ImportTransactionFile(
        earlier, WriteImportFile("konto.csv", FileOf(layout, {layout.other})));
    EXPECT_EQ(other.status, kImportOtherAccounts);
    EXPECT_EQ(other.messageId, 29967u);
    EXPECT_EQ(StoredCountOf(earlier), 1u);
    EXPECT_EQ(ImportTransactionFile(
                  earlier, WriteImportFile("konto.csv", FileOf(layout, {layout.own, layout.own})))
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
