#pragma once
// CMt940Parser: reads a bank statement file in the SWIFT MT940 customer
// statement format into a flat list of entries, one per balance field
// (:60F:/:60M:, :62F:/:62M:) and one per transaction (a :61: statement line
// completed by its :86: information field). It works on the file's bytes
// and converts no character set.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/date.h"

namespace banking {

enum Mt940EntryKind : int32_t {
  kMt940None = 0,
  kMt940Balance = 1,
  kMt940Transaction = 2,
};

struct CMt940Entry {
  CMt940Entry() { Reset(); }
  // Kind 0, mark letter flag 1, all numbers 0, the date and the texts empty.
  void Reset();

  int32_t kind = kMt940None;
  int32_t markLetterCredit = 1;  // transactions: 1 for the marks C and RC, 0 for D and RD
  foundation::CDate date;        // balance date; booking date, else value date
  int32_t amount = 0;            // cents; negative for D and RC
  int32_t balance = 0;           // the balance; for transactions the running balance
  int32_t statementNumber = 0;
  int32_t businessCode = 0;
  std::string bankCode;
  std::string accountNumber;
  std::string counterpartyAccount;  // ?31
  std::string counterpartyBank;     // ?30
  std::string currency;             // of the balance; of the statement for transactions
  std::string purpose;              // ?20-?29, ?60-?63 joined by "\n"
  std::string counterpartyName;     // ?32, ?33 joined by a blank
  std::string bookingText;          // ?00
};

class CMt940Parser {
 public:
  // Takes a copy of the file's bytes. The line separator is CR LF, or two
  // 0x40 bytes when the first byte is 0x40. Lines ending with a lone line
  // feed are read like CR LF lines.
  explicit CMt940Parser(std::string_view bytes);

  // Replaces `entries` with the balance and transaction entries of the file
  // in file order and returns their number. A :61: without :86: is a
  // transaction with an empty purpose; an empty :86: ends only its own
  // purpose. A first line that is not a field gives no entries. Gives 0
  // entries, with AmountTooLarge set, when an amount or a running balance
  // does not fit into 32-bit cents, and with Malformed set when a balance or
  // statement line cannot be read (never a part of the file).
  int Parse(std::vector<CMt940Entry>& entries);
  bool AmountTooLarge() const { return amountTooLarge_; }
  bool Malformed() const { return malformed_; }

  // The next field: tag number (28 for 28C), tag text between the colons
  // and the value after them (continuation lines joined without separator).
  // False at the end of the fields.
  bool ReadField(int& tagNumber, std::string& tag, std::string& value);
  enum ReadResult { kReadEnd, kReadField, kReadNotAField };
  // Like ReadField, but tells a line that is not a field from the end.
  ReadResult ReadNextField(int& tagNumber, std::string& tag, std::string& value);
  // One field's text across physical lines; false when nothing was read.
  bool ReadLogicalLine(std::string& text);

  // Splits "bank code/account number" at the first "/" (neither first nor
  // last); leading zeros of the account number go. False leaves both alone.
  static bool SplitAccountId(std::string_view value, std::string& bankCode,
                             std::string& accountNumber);
  // Whole units before the first ",", the fraction after it ("" is 00, one
  // digit is tenths). False when the cents do not fit into 32 bits.
  static bool ParseAmount(std::string_view text, int32_t& cents);
  // Value of :60x: or :62x:: mark, YYMMDD date, currency, amount. False when
  // shorter than 3 characters or the amount does not fit.
  bool ParseBalance(std::string_view value, CMt940Entry& entry);
  // Value of :61:: value date, optional MMDD entry date (or blanks), mark,
  // amount up to the transaction type "N..." or "F...". False when malformed.
  bool ParseStatementLine(std::string_view value, CMt940Entry& entry);
  // Value of :86:: business code, then ?xx subfields or a plain text.
  static bool ParseInformation(std::string_view value, CMt940Entry& entry);
  // Takes the next "?xx" subfield off `remaining`. False when none is left.
  static bool TakeSubfield(std::string& remaining, int& code, std::string& value);

 private:
  std::string bytes_;
  size_t pos_ = 0;
  char separator_[2] = {'\r', '\n'};
  bool amountTooLarge_ = false;
  bool malformed_ = false;
};

}  // namespace banking
