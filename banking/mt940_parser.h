#pragma once
// CMt940Parser: reads a bank statement file in the SWIFT MT940 customer
// statement format into a flat list of entries, one per balance field
// (:60F:/:60M:, :62F:/:62M:) and one per transaction (a :61: statement line
// completed by its :86: information field). It works on the file's bytes
// and converts no character set. Lines outside the fields (a bank's header
// lines, control characters, the SWIFT envelope "{1:...}{2:...}{4:" ...
// "-}") are skipped. Beside the entries it tells what the caller must decide
// on: statements whose balances do not agree with their transactions (a cut
// or damaged file), an amount too large for the book, an MT942 interim
// report.

#include <cstddef>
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
  bool closingBalance = false;   // balances: true for :62x:, false for :60x:
  // Balances: an intermediate balance (:60M:, :62M:) of a statement that
  // runs over several pages or files, not the statement's own.
  bool intermediate = false;
  // Balances: the line could not be read (no currency, no mark, an amount
  // that is none): it states no balance. `currency` and `date` are then
  // those of its statement's opening balance, `field` the line as written.
  // Transactions: `field` names one without date (an information field
  // without its statement line), as written.
  bool unread = false;
  std::string field;
  foundation::CDate date;  // balance date; booking date, else value date
  int32_t amount = 0;      // cents; negative for D and RC
  int32_t balance = 0;     // the balance; for transactions the running balance
  int32_t statementNumber = 0;
  int32_t businessCode = 0;
  // The statement's account (:25:): bank code and account number without
  // leading zeros; for an account named without "/" (by its IBAN) the
  // bank code is empty and the number is the value as written.
  std::string bankCode;
  std::string accountNumber;
  std::string counterpartyAccount;  // ?31
  std::string counterpartyBank;     // ?30
  std::string currency;             // of the balance; of the statement for transactions
  std::string purpose;              // ?20-?29, ?60-?63 joined by "\n"
  std::string counterpartyName;     // ?32, ?33 joined by a blank
  std::string bookingText;          // ?00
};

// What names a statement in a message: its reference (:20:), its number
// (:28C: as written) and the date of its opening balance; each may be empty.
struct Mt940StatementName {
  std::string reference;
  std::string number;
  foundation::CDate date;
};

// A statement whose balances do not agree with its transactions: the file
// was cut or damaged and a part of the statement may be missing.
struct Mt940Finding {
  enum Kind {
    // The statement ends without :62x:. One that ends with an
    // intermediate closing balance (:62M:) goes on in the next file and is
    // whole as far as it goes.
    kNoClosingBalance,
    kSumsDisagree,  // opening balance + transactions != closing balance
    // A balance line of the statement could not be read (`field`): it was
    // left out, and the statement cannot be checked against it.
    kBalanceNotRead,
  };
  Kind kind = kNoClosingBalance;
  Mt940StatementName statement;
  std::string bankCode;       // of the statement's account (:25:)
  std::string accountNumber;  // as the entries carry it
  std::string currency;       // of the opening balance
  int64_t opening = 0;        // cents; 0 without an opening balance
  int64_t transactions = 0;   // cents, the sum of the statement's transactions
  int64_t closing = 0;        // cents; kSumsDisagree only
  std::string field;          // kBalanceNotRead: the line as written, shortened
};

// The longest account identification (:25:) taken. The format allows 35
// characters, but banks write more (a BIC before an IBAN with its
// currency, a quoted description: BILLLULLXXX/"NUMERO DE COMPTE IBAN 2");
// a longer field is no account (and would be copied into every entry
// after it).
inline constexpr size_t kMaxAccountIdLength = 140;

class CMt940Parser {
 public:
  // Takes a copy of the file's bytes. The line separator is CR LF, or two
  // 0x40 bytes when the first byte is 0x40. Lines ending with a lone line
  // feed are read like CR LF lines.
  explicit CMt940Parser(std::string_view bytes);

  // Replaces `entries` with the balance and transaction entries of the file
  // in file order and returns their number. A :61: without :86: is a
  // transaction with an empty purpose; an empty :86: ends only its own
  // purpose. Text outside the fields is skipped. Gives 0 entries, with
  // AmountTooLarge set, when an amount or a running balance does not fit
  // into 32-bit cents, with FieldTooLong set when an account
  // identification (:25:) is longer than kMaxAccountIdLength, and with
  // Malformed set when a statement line cannot be read (never a part of the
  // file). A balance line that cannot be read is left out: its entry is
  // marked unread and its statement is one that does not add up
  // (kBalanceNotRead). Each statement (from :20: on, or from :25: in a file
  // without :20:) is checked against its closing balance; see Findings.
  int Parse(std::vector<CMt940Entry>& entries);
  bool AmountTooLarge() const { return amountTooLarge_; }
  bool FieldTooLong() const { return fieldTooLong_; }
  bool Malformed() const { return malformed_; }
  // The statements of the last Parse whose balances disagree or that end
  // without a closing balance, in file order.
  const std::vector<Mt940Finding>& Findings() const { return findings_; }
  // With AmountTooLarge or FieldTooLong: the field refused (tag and value,
  // shortened) and its statement.
  const std::string& RefusedField() const { return refusedField_; }
  const Mt940StatementName& RefusedStatement() const { return refusedStatement_; }
  // The text holds fields of an MT942 interim report (:13D:, :34F:, :90C:,
  // :90D:): transactions noted but not yet booked.
  bool InterimReport() const { return interimReport_; }

  // The next field: tag number (28 for 28C), tag text between the colons
  // and the value after them (continuation lines joined without separator).
  // False at the end of the fields.
  bool ReadField(int& tagNumber, std::string& tag, std::string& value);
  enum ReadResult { kReadEnd, kReadField, kReadNotAField };
  // Like ReadField, but tells a line that is not a field (given whole in
  // `value`) from the end.
  ReadResult ReadNextField(int& tagNumber, std::string& tag, std::string& value);
  // One field's text across physical lines; false when nothing was read.
  bool ReadLogicalLine(std::string& text);

  // Splits "bank code/account number" at the first "/" (neither first nor
  // last); leading zeros of the account number go. False leaves both alone.
  static bool SplitAccountId(std::string_view value, std::string& bankCode,
                             std::string& accountNumber);
  // Whole units before the first ",", the fraction after it ("" is 00, one
  // digit is tenths). False when the cents do not fit into 32 bits.
  // REQUIRES: IsOneAmount(text).
  static bool ParseAmount(std::string_view text, int32_t& cents);
  // Whether `text` is one amount of the format: digits with at most one
  // decimal comma, at least one digit before it, and no digit other than 0
  // after the second decimal ("12,500" is 12,50; "12,345", "1,2,3",
  // "12#3,00", ",50" and "" are none).
  static bool IsOneAmount(std::string_view text);
  // Value of :60x: or :62x:: mark, YYMMDD date, currency, amount. False when
  // shorter than 3 characters, the mark is neither C nor D, the amount is
  // not one amount (IsOneAmount; dots grouping thousands, "1.234,56", and
  // blanks after it aside) or does not fit.
  bool ParseBalance(std::string_view value, CMt940Entry& entry);
  // Value of :61:: value date, optional MMDD entry date (or blanks), mark
  // (C, D, RC or RD), amount up to the transaction type "N..." or "F..." or
  // "S" with a three-digit SWIFT message type. False when malformed, also
  // without a mark or with another, or with an amount that is not one
  // (IsOneAmount).
  bool ParseStatementLine(std::string_view value, CMt940Entry& entry);
  // Value of :86:: a three-digit business code, then subfields or a plain
  // text; a field that does not begin with a code is plain text as a whole.
  // Purpose pieces are joined by "\n" and name pieces by a blank, except
  // after a piece that fills the subfield's 27 characters: the bank cut a
  // word there, and the next piece continues it.
  static bool ParseInformation(std::string_view value, CMt940Entry& entry);
  // The character that separates the subfields of the text after the
  // business code: "?", or another bank's punctuation ("~") followed by two
  // digits; 0 when the text has no subfields.
  static char SubfieldSeparator(std::string_view text);
  // Takes the subfield ("?xx" with the separator given) of `text` that
  // starts at `offset` and moves `offset` to the next one (to the end after
  // the last). False when none is left; text that does not begin with the
  // separator is then the value as a whole.
  static bool TakeSubfield(std::string_view text, size_t& offset, int& code, std::string& value,
                           char separator = '?');

 private:
  // Whether a field starts on the physical line at `lineStart`: past control
  // characters and the envelope's header blocks, a tag, which a bank's line
  // wrapping may have cut after its first colon (":" and "86:..."). Gives
  // the tag as ":86:" and the position of its value.
  bool FieldStartsAt(size_t lineStart, std::string& tag, size_t& valueStart) const;
  // Whether the physical line at `lineStart` ends a message: "-" alone, or
  // "-}" with the envelope's trailer.
  bool TrailerAt(size_t lineStart) const;
  bool SeparatorAt(size_t pos) const;
  // Of the last logical line read: the characters of its first physical
  // line; of the last field read: those of its value's first line (0 where
  // the value begins on a line of its own).
  size_t firstLineSize_ = 0;
  size_t valueFirstLine_ = 0;

  std::string bytes_;
  size_t pos_ = 0;
  char separator_[2] = {'\r', '\n'};
  bool amountTooLarge_ = false;
  bool fieldTooLong_ = false;
  bool malformed_ = false;
  bool interimReport_ = false;
  std::vector<Mt940Finding> findings_;
  std::string refusedField_;
  Mt940StatementName refusedStatement_;
};

}  // namespace banking
