#include "banking/mt940_parser.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>

#include "banking/sepa_purpose.h"
#include "platform/codepage.h"

namespace banking {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The leading decimal digits of at most `width` characters, 0 without any.
int LeadingNumber(std::string_view text, size_t width = 9) {
  int value = 0;
  for (size_t i = 0; i < text.size() && i < width && IsDigit(text[i]); ++i) {
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// ":", two digits, at most one further character, ":".
bool IsTag(std::string_view text) {
  if (text.size() < 4 || text.size() > 5) return false;
  return text.front() == ':' && text.back() == ':' && IsDigit(text[1]) && IsDigit(text[2]) &&
         (text.size() == 4 || text[3] != ':');
}

// The width of a purpose or name subfield of ":86:".
constexpr size_t kSubfieldWidth = 27;

// Whether a subfield's text fills its width: characters counted as code
// points when the text is UTF-8, else as bytes.
bool FillsSubfield(std::string_view text) {
  if (!platform::IsValidUtf8(text)) return text.size() == kSubfieldWidth;
  size_t characters = 0;
  for (char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return characters == kSubfieldWidth;
}

std::string WithoutBytes(std::string_view text, std::string_view dropped) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (dropped.find(c) == std::string_view::npos) out += c;
  }
  return out;
}

}  // namespace

void CMt940Entry::Reset() {
  kind = kMt940None;
  markLetterCredit = 1;
  closingBalance = intermediate = unread = false;
  field.clear();
  date.Clear();
  amount = balance = statementNumber = businessCode = 0;
  bankCode.clear();
  accountNumber.clear();
  counterpartyAccount.clear();
  counterpartyBank.clear();
  currency.clear();
  purpose.clear();
  counterpartyName.clear();
  bookingText.clear();
}

CMt940Parser::CMt940Parser(std::string_view bytes) {
  if (!bytes.empty() && bytes.front() == '@') {
    separator_[0] = separator_[1] = '@';
    bytes_ = std::string(bytes);
    return;
  }
  // Files written on Unix end their lines with a lone line feed.
  bytes_.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) bytes_ += '\r';
    bytes_ += bytes[i];
  }
}

bool CMt940Parser::SeparatorAt(size_t pos) const {
  return pos + 1 < bytes_.size() && bytes_[pos] == separator_[0] &&
         bytes_[pos + 1] == separator_[1];
}

bool CMt940Parser::TrailerAt(size_t lineStart) const {
  const size_t next = lineStart + 1;
  return lineStart < bytes_.size() && bytes_[lineStart] == '-' &&
         (next >= bytes_.size() || SeparatorAt(next) || bytes_[next] == '}');
}

bool CMt940Parser::FieldStartsAt(size_t lineStart, std::string& tag, size_t& valueStart) const {
  const size_t size = bytes_.size();
  const auto skipControls = [this, size](size_t p) {
    while (p < size && static_cast<unsigned char>(bytes_[p]) < 0x20 && bytes_[p] != separator_[0])
      ++p;
    return p;
  };
  size_t p = skipControls(lineStart);
  // The envelope's basic, application and user header blocks ("{1:...}",
  // "{2:...}", "{3:{...}}") come before the text block "{4:".
  while (p + 2 < size && bytes_[p] == '{' && IsDigit(bytes_[p + 1]) && bytes_[p + 2] == ':') {
    if (bytes_[p + 1] == '4') {
      p = skipControls(p + 3);
      break;
    }
    int depth = 0;
    size_t q = p;
    for (; q < size && !SeparatorAt(q); ++q) {
      if (bytes_[q] == '{') ++depth;
      if (bytes_[q] == '}' && --depth == 0) break;
    }
    if (q >= size || bytes_[q] != '}') return false;
    p = q + 1;
  }
  if (p >= size || bytes_[p] != ':') return false;
  tag.assign(1, ':');
  bool wrapped = false;
  for (++p; p < size && tag.size() < 5;) {
    if (SeparatorAt(p)) {
      if (wrapped) break;
      wrapped = true;
      p += 2;
      continue;
    }
    tag += bytes_[p++];
    if (tag.back() == ':') break;
  }
  if (!IsTag(tag)) return false;
  valueStart = p;
  return true;
}

bool CMt940Parser::ReadLogicalLine(std::string& text) {
  text.clear();
  firstLineSize_ = std::string::npos;
  const size_t size = bytes_.size();
  if (pos_ >= size) return false;
  // A message's trailer is a line of its own, so that the envelope lines
  // after it never hide the next statement's first field.
  if (TrailerAt(pos_)) {
    while (pos_ < size && !SeparatorAt(pos_)) text += bytes_[pos_++];
    if (pos_ < size) pos_ += 2;
    return true;
  }
  std::string tag;
  size_t valueStart = 0;
  if (FieldStartsAt(pos_, tag, valueStart)) {
    text = tag;
    pos_ = valueStart;
  }
  while (pos_ < size) {
    if (!SeparatorAt(pos_)) {
      // The bytes up to the next possible separator in one piece.
      size_t end = bytes_.find(separator_[0], pos_ + 1);
      if (end == std::string::npos) end = size;
      text.append(bytes_, pos_, end - pos_);
      pos_ = end;
      continue;
    }
    if (firstLineSize_ == std::string::npos) firstLineSize_ = text.size();
    pos_ += 2;
    if (pos_ >= size || TrailerAt(pos_) || FieldStartsAt(pos_, tag, valueStart)) return true;
  }
  return true;
}

CMt940Parser::ReadResult CMt940Parser::ReadNextField(int& tagNumber, std::string& tag,
                                                     std::string& value) {
  std::string line;
  do {
    if (!ReadLogicalLine(line)) return kReadEnd;
  } while (line.empty() || line == "-" || line.rfind("-}", 0) == 0);
  const size_t second = line.size() > 1 ? line.find(':', 1) : std::string::npos;
  if (line.front() != ':' || second == std::string::npos || second < 2) {
    value = line;
    return kReadNotAField;
  }
  tag = line.substr(1, second - 1);
  tagNumber = LeadingNumber(tag);
  // An empty value (":86:" with nothing after it) is a field all the same.
  value = line.substr(second + 1);
  valueFirstLine_ = std::min(firstLineSize_, line.size()) - std::min(firstLineSize_, second + 1);
  return kReadField;
}

bool CMt940Parser::ReadField(int& tagNumber, std::string& tag, std::string& value) {
  return ReadNextField(tagNumber, tag, value) == kReadField;
}

bool CMt940Parser::SplitAccountId(std::string_view value, std::string& bankCode,
                                  std::string& accountNumber) {
  const size_t slash = value.find('/');
  if (slash == std::string_view::npos || slash == 0 || slash + 1 >= value.size()) return false;
  bankCode = std::string(value.substr(0, slash));
  std::string_view account = value.substr(slash + 1);
  while (!account.empty() && account.front() == '0') account.remove_prefix(1);
  accountNumber = std::string(account);
  return true;
}

bool CMt940Parser::IsOneAmount(std::string_view text) {
  // The format writes at least one digit before the decimal comma.
  if (text.empty() || !IsDigit(text.front())) return false;
  if (std::count(text.begin(), text.end(), ',') > 1) return false;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return IsDigit(c) || c == ','; })) {
    return false;
  }
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return true;
  const std::string_view beyondCents = text.substr(std::min(comma + 3, text.size()));
  return beyondCents.find_first_not_of('0') == std::string_view::npos;
}

bool CMt940Parser::ParseAmount(std::string_view text, int32_t& cents) {
  cents = 0;
  const size_t comma = text.find(',');
  const std::string_view whole = text.substr(0, comma);
  // Decimals after the cents are zeros (IsOneAmount).
  std::string fraction =
      comma == std::string_view::npos ? std::string() : std::string(text.substr(comma + 1, 2));
  if (fraction.empty()) {
    fraction = "00";
  } else if (fraction.size() == 1) {
    fraction += '0';
  }
  constexpr int64_t kLimit = std::numeric_limits<int32_t>::max();
  int64_t units = 0;
  for (size_t i = 0; i < whole.size() && IsDigit(whole[i]); ++i) {
    units = units * 10 + (whole[i] - '0');
    if (units > kLimit) return false;
  }
  int64_t part = 0;
  for (size_t i = 0; i < fraction.size() && IsDigit(fraction[i]); ++i) {
    part = part * 10 + (fraction[i] - '0');
    if (part > kLimit) return false;
  }
  const int64_t total = units * 100 + part;
  if (total > kLimit) return false;
  cents = static_cast<int32_t>(total);
  return true;
}

bool CMt940Parser::ParseBalance(std::string_view value, CMt940Entry& entry) {
  if (value.size() < 3) return false;
  // C or D: a balance without either has no sign the bank wrote.
  const bool debit = value[0] == 'D' || value[0] == 'd';
  if (!debit && value[0] != 'C' && value[0] != 'c') return false;
  size_t pos = 1;
  size_t digits = 0;
  while (pos + digits < value.size() && IsDigit(value[pos + digits])) ++digits;
  foundation::CDate date;
  if (digits == 6) {
    const std::string_view d = value.substr(pos, 6);
    date.Set(LeadingNumber(d.substr(4, 2)), LeadingNumber(d.substr(2, 2)),
             LeadingNumber(d.substr(0, 2)));
  }
  pos += digits;
  const std::string currency(value.substr(std::min(pos, value.size()), 3));
  pos = std::min(pos + 3, value.size());
  // The amount, blanks after it aside; dots grouping its thousands are
  // none of it ("1.234,56"), any other character makes it no amount.
  std::string_view written = value.substr(pos);
  while (!written.empty() && (written.back() == ' ' || written.back() == '\t')) {
    written.remove_suffix(1);
  }
  std::string number;
  const size_t comma = written.find(',');
  for (size_t i = 0; i < written.size(); ++i) {
    const bool groups =
        written[i] == '.' && i > 0 && IsDigit(written[i - 1]) && i < comma &&
        i + 4 <= std::min(comma, written.size()) &&
        std::all_of(written.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                    written.begin() + static_cast<std::ptrdiff_t>(i) + 4, IsDigit) &&
        (i + 4 == std::min(comma, written.size()) || written[i + 4] == '.');
    if (!groups) number += written[i];
  }
  if (!IsOneAmount(number)) return false;
  int32_t cents = 0;
  if (!ParseAmount(number, cents)) {
    amountTooLarge_ = true;
    return false;
  }
  entry.kind = kMt940Balance;
  entry.date = date;
  entry.balance = debit ? -cents : cents;
  entry.currency = currency;
  return true;
}

bool CMt940Parser::ParseStatementLine(std::string_view value, CMt940Entry& entry) {
  if (value.size() <= 9) return false;
  foundation::CDate valueDate;
  valueDate.Set(LeadingNumber(value.substr(4, 2)), LeadingNumber(value.substr(2, 2)),
                LeadingNumber(value.substr(0, 2)));
  foundation::CDate date = valueDate;
  std::string_view rest = value.substr(6);
  // The optional entry date (MMDD); some banks write four blanks in its
  // place, which must not hide the debit/credit mark behind them.
  size_t dateDigits = 0;
  while (dateDigits < 4 && dateDigits < rest.size() && IsDigit(rest[dateDigits])) ++dateDigits;
  if (dateDigits == 4) {
    const int entryDate = LeadingNumber(rest.substr(0, 4), 4);
    rest.remove_prefix(4);
    if (entryDate > 0) {
      date.Clear();
      if (!valueDate.IsEmpty()) {
        const int month = entryDate / 100;
        int year = valueDate.GetYear();
        if (valueDate.GetMonth() == 1 && month == 12) --year;
        if (valueDate.GetMonth() == 12 && month == 1) ++year;
        date.Set(entryDate % 100, month, year);
      }
    }
  }
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  bool negative = false;
  int32_t markLetterCredit = 1;
  const auto is = [&rest](size_t i, char upper) {
    return i < rest.size() && (rest[i] == upper || rest[i] == upper + ('a' - 'A'));
  };
  // The mark is C, D, RC (a reversed credit, a debit) or RD (a reversed
  // debit, a credit); a line without one, or with one the format does not
  // know ("R", "X", an "ED" of an interim report), tells no sign.
  if (is(0, 'R') && (is(1, 'C') || is(1, 'D'))) {
    negative = is(1, 'C');
    markLetterCredit = negative ? 1 : 0;
  } else if (is(0, 'D')) {
    negative = true;
    markLetterCredit = 0;
  } else if (!is(0, 'C')) {
    return false;
  }
  // Mark and the optional third letter of the currency code come before
  // the amount; the amount ends at the first character that is neither a
  // digit nor the decimal comma, where the transaction type (N or F) begins.
  while (!rest.empty() && !IsDigit(rest.front()) && rest.front() != ',') rest.remove_prefix(1);
  size_t amountEnd = 0;
  while (amountEnd < rest.size() && (IsDigit(rest[amountEnd]) || rest[amountEnd] == ',')) {
    ++amountEnd;
  }
  if (amountEnd == 0 || amountEnd >= rest.size()) return false;
  const char type = rest[amountEnd];
  const bool swiftType = (type == 'S' || type == 's') && amountEnd + 3 < rest.size() &&
                         IsDigit(rest[amountEnd + 1]) && IsDigit(rest[amountEnd + 2]) &&
                         IsDigit(rest[amountEnd + 3]);
  if (!swiftType && type != 'N' && type != 'F' && type != 'n' && type != 'f') return false;
  if (!IsOneAmount(rest.substr(0, amountEnd))) return false;
  int32_t cents = 0;
  if (!ParseAmount(rest.substr(0, amountEnd), cents)) {
    amountTooLarge_ = true;
    return false;
  }
  entry.markLetterCredit = markLetterCredit;
  entry.amount = negative ? -cents : cents;
  entry.date = date;
  return true;
}

bool CMt940Parser::TakeSubfield(std::string_view text, size_t& offset, int& code,
                                std::string& value, char separator) {
  code = 0;
  value.clear();
  if (offset >= text.size() || text.size() - offset <= 3) return false;
  if (text[offset] != separator) {
    value = std::string(text.substr(offset));
    offset = text.size();
    return false;
  }
  code = LeadingNumber(text.substr(offset + 1, 2));
  const size_t next = text.find(separator, offset + 3);
  if (next != std::string_view::npos && next + 1 < text.size()) {
    value = std::string(text.substr(offset + 3, next - offset - 3));
    offset = next;
  } else {
    value = std::string(text.substr(offset + 3));
    offset = text.size();
  }
  return true;
}

char CMt940Parser::SubfieldSeparator(std::string_view text) {
  if (text.empty()) return 0;
  if (text.front() == '?') return '?';
  // Another bank's separator ("~") is the punctuation that stands before
  // the first subfield's two-digit code.
  const unsigned char c = static_cast<unsigned char>(text.front());
  const bool punctuation = c > ' ' && c < 0x7F && !IsDigit(text.front()) && !std::isalpha(c);
  return punctuation && text.size() >= 3 && IsDigit(text[1]) && IsDigit(text[2]) ? text.front() : 0;
}

bool CMt940Parser::ParseInformation(std::string_view value, CMt940Entry& entry) {
  if (value.empty()) return false;
  // The business transaction code: three digits at the start that no
  // further digit follows. A field without one is free text from its first
  // character on.
  const bool hasCode = value.size() >= 3 && IsDigit(value[0]) && IsDigit(value[1]) &&
                       IsDigit(value[2]) && (value.size() == 3 || !IsDigit(value[3]));
  if (hasCode) entry.businessCode = LeadingNumber(value.substr(0, 3));
  const std::string_view subfields = hasCode ? value.substr(3) : value;
  const char separator = SubfieldSeparator(subfields);
  if (separator == 0) {
    entry.purpose = WithoutBytes(subfields, "\r");
    return true;
  }
  // The subfields are walked with an offset: a field of any length is read
  // in one pass. A purpose or name piece that fills the subfield's width
  // was cut inside a word and runs on into the next piece; a shorter piece
  // ends where the bank broke between words.
  size_t offset = 0;
  int code = 0;
  std::string text;
  bool purposeRunsOn = false;
  bool nameRunsOn = false;
  while (TakeSubfield(subfields, offset, code, text, separator)) {
    text = WithoutBytes(text, "\r\n");
    if (code == 0) {
      entry.bookingText = text;
    } else if ((code >= 20 && code <= 29) || (code >= 60 && code <= 63)) {
      // A SEPA keyword keeps the start of its own line, where the SEPA
      // reading finds it.
      const bool runsOn = purposeRunsOn && !SepaKeywordAtBorder(entry.purpose, text);
      if (!entry.purpose.empty() && !runsOn) entry.purpose += '\n';
      entry.purpose += text;
      purposeRunsOn = FillsSubfield(text);
    } else if (code == 30) {
      entry.counterpartyBank = text;
    } else if (code == 31) {
      entry.counterpartyAccount = text;
    } else if (code == 32 || code == 33) {
      if (!entry.counterpartyName.empty() && !nameRunsOn) entry.counterpartyName += ' ';
      entry.counterpartyName += text;
      nameRunsOn = FillsSubfield(text);
    }
  }
  return true;
}

int CMt940Parser::Parse(std::vector<CMt940Entry>& entries) {
  entries.clear();
  amountTooLarge_ = false;
  fieldTooLong_ = false;
  malformed_ = false;
  interimReport_ = false;
  findings_.clear();
  refusedField_.clear();
  refusedStatement_ = Mt940StatementName();
  if (bytes_.empty()) return 0;

  int tagNumber = 0;
  std::string tag;
  std::string value;
  pos_ = 0;
  std::string bankCode;
  std::string accountNumber;
  std::string currency;  // of the statement, from its opening balance
  int32_t statementNumber = 0;
  int64_t runningBalance = 0;
  // Index of the transaction whose :61: came last and still waits for its
  // :86:; an information field without one makes its own transaction.
  size_t open = SIZE_MAX;

  // The statement being read, checked against its closing balance when the
  // next one begins and at the end of the text. A statement (or a page of
  // one) that ends with an intermediate closing balance (:62M:) goes on in
  // the next page or file: it is whole as far as it goes and is checked
  // against that balance like any other.
  struct Statement {
    bool begun = false;
    bool hasOpening = false;
    bool hasClosing = false;
    bool hasTransactions = false;
    Mt940StatementName name;
    // The statement's own account (:25:), which the statements after it
    // do not change.
    std::string bankCode;
    std::string accountNumber;
    std::string currency;
    int64_t opening = 0;
    int64_t transactions = 0;
    int64_t closing = 0;
    // The first of its balance lines that could not be read, as written.
    std::string unreadField;
  } statement;
  const auto finishStatement = [this, &statement, &bankCode, &accountNumber]() {
    Mt940Finding finding;
    finding.statement = statement.name;
    finding.bankCode = statement.bankCode;
    finding.accountNumber = statement.accountNumber;
    finding.currency = statement.currency;
    finding.opening = statement.opening;
    finding.transactions = statement.transactions;
    finding.closing = statement.closing;
    if (!statement.unreadField.empty()) {
      finding.kind = Mt940Finding::kBalanceNotRead;
      finding.field = statement.unreadField;
      findings_.push_back(finding);
    } else if (statement.begun && !statement.hasClosing) {
      finding.kind = Mt940Finding::kNoClosingBalance;
      findings_.push_back(finding);
    } else if (statement.hasOpening && statement.hasClosing &&
               statement.opening + statement.transactions != statement.closing) {
      finding.kind = Mt940Finding::kSumsDisagree;
      findings_.push_back(finding);
    }
    // A statement that names no account of its own is the account's named
    // last, as its entries are.
    statement = Statement();
    statement.bankCode = bankCode;
    statement.accountNumber = accountNumber;
  };
  constexpr size_t kShownField = 60;
  // The field as a message names it: tag and value, shortened.
  const auto shownField = [&tag, &value]() {
    std::string shown = ":" + tag + ":" + value.substr(0, kShownField);
    if (value.size() > kShownField) shown += "...";
    return shown;
  };
  const auto refuse = [&]() {
    if (amountTooLarge_ || fieldTooLong_) {
      refusedField_ = shownField();
      refusedStatement_ = statement.name;
    } else {
      malformed_ = true;
    }
    entries.clear();
    findings_.clear();
    return 0;
  };
  while (true) {
    const ReadResult read = ReadNextField(tagNumber, tag, value);
    if (read == kReadEnd) break;
    if (read == kReadNotAField) {
      // Text outside of any field (a bank's header lines, the envelope
      // between statements) is skipped. A field cut short within its tag is
      // the end of a cut file: a statement was begun there.
      if (!value.empty() && value.front() == ':') {
        if (statement.hasClosing) finishStatement();
        statement.begun = true;
      }
      continue;
    }
    if (tag == "13D" || tag == "34F" || tag == "90C" || tag == "90D") interimReport_ = true;
    if (tagNumber == 20 || (tagNumber == 60 && statement.hasClosing)) {
      if (statement.begun) finishStatement();
      if (tagNumber == 20) statement.name.reference = value;
    }
    statement.begun = true;
    switch (tagNumber) {
      case 20:
        open = SIZE_MAX;
        break;
      case 25: {
        // A field longer than any bank writes is no account.
        const size_t first = value.find_first_not_of(' ');
        const std::string_view account =
            first == std::string::npos
                ? std::string_view()
                : std::string_view(value).substr(first, value.find_last_not_of(' ') - first + 1);
        if (account.size() > kMaxAccountIdLength) {
          fieldTooLong_ = true;
          return refuse();
        }
        // A statement without :20: begins with its account: the one read
        // so far is finished with its own.
        if (statement.hasOpening || statement.hasClosing || statement.hasTransactions) {
          finishStatement();
          statement.begun = true;
        }
        // Each statement names its own account. One named by its IBAN (or
        // another form without "/") keeps the value whole as its number.
        bankCode.clear();
        accountNumber.clear();
        if (!SplitAccountId(account, bankCode, accountNumber)) accountNumber = std::string(account);
        statement.bankCode = bankCode;
        statement.accountNumber = accountNumber;
        break;
      }
      case 28:
        statementNumber = LeadingNumber(value);
        // The number is the field's first line; lines after it are a
        // bank's own fields (":NS:" with the account's names) that the
        // format does not know as fields.
        statement.name.number =
            value.substr(0, valueFirstLine_ > 0 ? valueFirstLine_ : value.size());
        break;
      case 60:
      case 62: {
        open = SIZE_MAX;
        CMt940Entry entry;
        const bool read = ParseBalance(value, entry);
        if (!read && amountTooLarge_) return refuse();
        if (!read) {
          // A balance line that cannot be read (no currency, no mark) is
          // left out and named: the statement's transactions are read all
          // the same, and it is one that does not add up.
          entry.Reset();
          entry.kind = kMt940Balance;
          entry.unread = true;
          entry.field = shownField();
        }
        entry.bankCode = bankCode;
        entry.accountNumber = accountNumber;
        entry.statementNumber = statementNumber;
        entry.closingBalance = tagNumber == 62;
        entry.intermediate = tag.size() > 2 && (tag[2] == 'M' || tag[2] == 'm');
        if (!read) {
          if (statement.unreadField.empty()) statement.unreadField = entry.field;
          if (tagNumber == 60) {
            currency.clear();
            statement.currency.clear();
          } else {
            statement.hasClosing = true;
            entry.currency = statement.currency;
            entry.date = statement.name.date;
          }
          entries.push_back(entry);
          break;
        }
        if (tagNumber == 60) {
          currency = entry.currency;
          statement.hasOpening = true;
          statement.opening = entry.balance;
          statement.currency = entry.currency;
          statement.name.date = entry.date;
        } else {
          statement.hasClosing = true;
          statement.closing = entry.balance;
        }
        runningBalance = entry.balance;
        entries.push_back(entry);
        break;
      }
      case 61:
      case 86: {
        if (tagNumber == 86 && open != SIZE_MAX) {
          ParseInformation(value, entries[open]);
          open = SIZE_MAX;
          break;
        }
        if (tagNumber == 86 && value.empty()) break;
        CMt940Entry entry;
        if (tagNumber == 61 && !ParseStatementLine(value, entry)) return refuse();
        if (tagNumber == 86) ParseInformation(value, entry);
        entry.kind = kMt940Transaction;
        // A transaction without date (an information field without its
        // statement line) is named by its line as written.
        if (entry.date.IsEmpty()) entry.field = shownField();
        entry.bankCode = bankCode;
        entry.accountNumber = accountNumber;
        entry.statementNumber = statementNumber;
        entry.currency = currency;
        const int64_t balance = runningBalance + entry.amount;
        if (balance < std::numeric_limits<int32_t>::min() ||
            balance > std::numeric_limits<int32_t>::max()) {
          amountTooLarge_ = true;
          return refuse();
        }
        entry.balance = static_cast<int32_t>(balance);
        runningBalance = balance;
        statement.transactions += entry.amount;
        statement.hasTransactions = true;
        entries.push_back(entry);
        open = tagNumber == 61 ? entries.size() - 1 : SIZE_MAX;
        break;
      }
      default:
        break;
    }
  }
  finishStatement();
  return static_cast<int>(entries.size());
}

}  // namespace banking
