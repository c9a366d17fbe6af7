#pragma once
// What a bank's CSV file tells beyond the account's profile: the decimal
// mark of each amount column, the columns of payer and payee where the
// file writes them apart, and what its account lines above the column line
// say of the account itself (its number, holder and balance).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "banking/account_numbers.h"
#include "banking/csv_import_settings.h"
#include "foundation/amounts_parse.h"

namespace banking {

// The payer's and the payee's column of one counterparty field (name,
// account or bank) where the file writes both sides of a payment in
// columns of their own ("Auftraggeber" and "Empfänger"); -1 when not.
struct CsvPartyColumns {
  int32_t payer = -1;
  int32_t payee = -1;
};

struct CsvFileFacts {
  // Per field: the decimal mark of its column (kUnknown: the cell decides).
  std::array<foundation::DecimalMark, kCsvFieldCount> marks{};
  // Name, account and bank of the counterparty (fields 9 to 11).
  std::array<CsvPartyColumns, 3> parties{};
  // The account's own numbers and IBANs as FoldedIdentity gives them: a
  // counterparty account equal to one of them is the holder's own.
  std::vector<std::string> ownNumbers;
};

// The currency codes that a bank file's free text (a balance line, an amount
// cell) is read as, in capitals as ISO 4217 writes them: the currencies of
// the countries whose banks' files users bring, none of them a word a bank
// writes in its texts.
inline constexpr std::array<std::string_view, 14> kCsvCurrencyCodes = {
    "EUR", "USD", "CHF", "GBP", "DKK", "SEK", "NOK",
    "PLN", "CZK", "HUF", "TRY", "JPY", "AUD", "CAD"};

// Whether `word` is one of kCsvCurrencyCodes or the program's currency,
// written as they are: "BIC" or "vom" next to an amount names no currency.
bool IsCsvCurrencyCode(std::string_view word);

// Why a balance a bank file states was not taken.
enum CsvBalanceLeftOut : int {
  kCsvBalanceTaken = 0,
  kCsvBalanceUnknownMark = 1,   // beside it a mark the program does not know
  kCsvBalanceNotOneAmount = 2,  // its cell is not one amount, or its marks disagree
  kCsvBalanceTooLarge = 3,      // beyond the 32-bit cent range
};

// What the lines above the column line say of the account: every statement
// of an account, its own IBAN or else number ("Kontonummer:", "IBAN",
// "Konto:", "Kreditkarte:"), the holder's
// names ("Kontoinhaber:", "Kunde", "Name:") and the balance a "Saldo:" or
// "Kontostand vom ...:" line states.
// What one line above the columns says of an account (ReadAccountStatement),
// and the line as the file writes it: its label and the value.
struct CsvAccountStatement {
  AccountStatement statement;
  std::string written;
};

struct CsvAccountLines {
  // Every value above the column line that holds an account-like word,
  // whatever its label, in file order.
  std::vector<CsvAccountStatement> statements;
  // Whole as the file shows it: an IBAN joined from its groups, any other
  // number with its groups and mask ("4111 **** **** 1111", "4111 ••••
  // •••• 1111"), without a label word before it ("VISA").
  std::string number;
  // What earlier versions may have kept of the same value in its place,
  // which accounts set up then hold (FoundNumber::earlierReads): the number
  // cut after a group ("4111", "de89"), before a mask they did not know
  // ("DE893704" of "DE89 3704 •••• •••• 0130 00"), or the bank code before
  // it ("37040044" of "BLZ 37040044 Konto-Nr. 532013000").
  std::vector<std::string> cutNumbers;
  // An account line whose number is longer than any bank writes
  // (kMaxAccountIdLength characters): its label and the number's beginning,
  // cut; `number` is then empty.
  std::string tooLongNumber;
  std::vector<std::string> holders;
  bool hasBalance = false;
  int32_t balance = 0;
  // The balance's currency when its line names one: in the amount's cell
  // ("4.250,00 CHF"), in the label ("Saldo (CHF)", "Kontostand in CHF am
  // 30.11.2026") or in the field after the amount ("4.250,00;CHF").
  std::string currency;
  // A balance line that gave no balance: why, its cell (with the mark
  // field beside it) and the mark word the program does not know.
  CsvBalanceLeftOut leftOut = kCsvBalanceTaken;
  std::string leftOutCell;
  std::string leftOutMark;
};

// The profile's debit and credit marks ("S" and "H" unless set up
// otherwise).
struct CsvBalanceMarks {
  std::string debit = "S";
  std::string credit = "H";
};

// Reads the lines before `columnLine` (each split at `separator`, each field
// trimmed); a label and its value may share a cell ("Kunde: Max
// Mustermann"). Every value holding an account-like word is a statement of
// an account, whatever its label (ReadAccountStatement); a balance line's
// value is its balance. The number is what a number label names
// (FindAccountNumber: "Konto-Nr." in the cell before it, never a bank code
// or BIC), found after at most three label words ("VISA 4111 •••• ••••
// 1111") and never cut at a mask; of several lines an IBAN. A label ends at its first colon that does
// not stand in a time ("um 10:15 Uhr"). A balance is a debit when a minus stands before or after
// its amount or a debit mark stands beside it in its cell (ReadCsvAmount) or alone in the next
// field (ReadCsvMarkCell: "S", "Soll", "DR", "Debit", `marks.debit` or a word beginning with it); a
// balance whose marks disagree, that carries a word in the place of its mark that is no mark the
// program knows ("1.234,77;Storno"), or whose cell is not one amount ("12 34,56 EUR",
// "31.12. 1.234,56") is left out, told in `leftOut`.
CsvAccountLines ReadCsvAccountLines(const std::vector<std::string>& lines, size_t columnLine,
                                    std::string_view separator,
                                    const CsvBalanceMarks& marks = CsvBalanceMarks());

// The statements of `lines` as the account that knows its own as `known`
// reads them: of a card account (IsCardNumber) a card's last four behind a
// card word or under a card label ("Kreditkarte:;Visa 2222", "Karte endet
// auf 2222") is the card's statement ("•••• 2222"); of any other account a
// value naming nothing but a card's last four states no account.
void ReadCardEndsFor(CsvAccountLines& lines, std::string_view known);

// A column title as lower-case ASCII words: umlauts and "ß" written out as
// banks spell them in exports without umlauts ("Waehrung"), every other
// character a word break.
std::vector<std::string> CsvTitleWords(std::string_view title);

// CsvTitleWords joined by single blanks ("Konto-Nr.:" is "konto nr").
std::string JoinedCsvTitleWords(std::string_view title);

// Per amount field (amount, debit, credit, amount with marker, fees,
// balance) the decimal mark its column's cells in `rows` tell; a column
// whose cells do not tell takes the mark of all amount columns together.
std::array<foundation::DecimalMark, kCsvFieldCount> DecideCsvDecimalMarks(
    const CCsvColumnFormat& format, const std::vector<std::vector<std::string>>& rows);

// The payer and payee columns of the profile's counterparty fields by the
// column titles `titles`: a field whose column names one side only
// ("Auftraggeber", "Zahlungspflichtige*r") pairs with the column that names
// the other side only ("Empfänger", "Zahlungsempfänger*in") and the same
// kind (name, account or bank). Titles naming both sides
// ("Auftraggeber/Empfänger") pair with none.
std::array<CsvPartyColumns, 3> FindCsvParties(const std::vector<std::string>& titles,
                                              const CCsvColumnFormat& format);

}  // namespace banking
