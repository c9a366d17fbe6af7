#include "banking/mt940_parser.h"

#include <cstdint>
#include <limits>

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

bool CMt940Parser::ReadLogicalLine(std::string& text) {
  text.clear();
  const size_t size = bytes_.size();
  bool readAny = false;
  while (pos_ < size) {
    const char c = bytes_[pos_++];
    readAny = true;
    if (c != separator_[0]) {
      text += c;
      continue;
    }
    if (pos_ >= size || bytes_[pos_] != separator_[1]) {
      // A lone first separator byte stays, with the byte after it.
      text += c;
      if (pos_ < size) text += bytes_[pos_++];
      continue;
    }
    ++pos_;
    const size_t lineStart = pos_;
    if (pos_ >= size) return true;
    if (bytes_[pos_] == ':') {
      std::string looked(1, ':');
      ++pos_;
      for (int i = 0; i < 4 && pos_ < size; ++i) {
        const char d = bytes_[pos_++];
        looked += d;
        if (d == ':') break;
      }
      if (IsTag(looked)) {
        pos_ = lineStart;
        return true;
      }
      text += looked;
      continue;
    }
    if (bytes_[pos_] == '-' && (pos_ + 1 >= size || bytes_[pos_ + 1] == separator_[0])) {
      pos_ = lineStart;
      return true;
    }
  }
  return readAny;
}

CMt940Parser::ReadResult CMt940Parser::ReadNextField(int& tagNumber, std::string& tag,
                                                     std::string& value) {
  std::string line;
  do {
    if (!ReadLogicalLine(line)) return kReadEnd;
  } while (line.empty() || line == "-");
  const size_t second = line.size() > 1 ? line.find(':', 1) : std::string::npos;
  if (line.front() != ':' || second == std::string::npos || second < 2) return kReadNotAField;
  tag = line.substr(1, second - 1);
  tagNumber = LeadingNumber(tag);
  // An empty value (":86:" with nothing after it) is a field all the same.
  value = line.substr(second + 1);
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

bool CMt940Parser::ParseAmount(std::string_view text, int32_t& cents) {
  cents = 0;
  const size_t comma = text.find(',');
  const std::string_view whole = text.substr(0, comma);
  std::string fraction =
      comma == std::string_view::npos ? std::string() : std::string(text.substr(comma + 1));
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
  const bool debit = value[0] == 'D' || value[0] == 'd';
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
  std::string number;
  for (char c : value.substr(pos)) {
    if (IsDigit(c) || c == ',') number += c;
  }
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
  if (is(0, 'R')) {
    negative = is(1, 'C');
    markLetterCredit = negative ? 1 : 0;
  } else if (is(0, 'D')) {
    negative = true;
    markLetterCredit = 0;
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
  if (type != 'N' && type != 'F' && type != 'n' && type != 'f') return false;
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

bool CMt940Parser::TakeSubfield(std::string& remaining, int& code, std::string& value) {
  code = 0;
  value.clear();
  if (remaining.size() <= 3) return false;
  if (remaining.front() != '?') {
    value = remaining;
    remaining.clear();
    return false;
  }
  code = LeadingNumber(std::string_view(remaining).substr(1, 2));
  const size_t next = remaining.find('?', 3);
  if (next != std::string::npos && next + 1 < remaining.size()) {
    value = remaining.substr(3, next - 3);
    remaining.erase(0, next);
  } else {
    value = remaining.substr(3);
    remaining.clear();
  }
  return true;
}

bool CMt940Parser::ParseInformation(std::string_view value, CMt940Entry& entry) {
  if (value.size() < 3) return false;
  entry.businessCode = LeadingNumber(value.substr(0, 3));
  std::string remaining(value.substr(3));
  if (remaining.empty() || remaining.front() != '?') {
    entry.purpose = WithoutBytes(remaining, "\r");
    return true;
  }
  int code = 0;
  std::string text;
  while (TakeSubfield(remaining, code, text)) {
    text = WithoutBytes(text, "\r\n");
    if (code == 0) {
      entry.bookingText = text;
    } else if ((code >= 20 && code <= 29) || (code >= 60 && code <= 63)) {
      if (!entry.purpose.empty()) entry.purpose += '\n';
      entry.purpose += text;
    } else if (code == 30) {
      entry.counterpartyBank = text;
    } else if (code == 31) {
      entry.counterpartyAccount = text;
    } else if (code == 32 || code == 33) {
      if (!entry.counterpartyName.empty()) entry.counterpartyName += ' ';
      entry.counterpartyName += text;
    }
  }
  return true;
}

int CMt940Parser::Parse(std::vector<CMt940Entry>& entries) {
  entries.clear();
  amountTooLarge_ = false;
  malformed_ = false;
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
  const auto fail = [&entries]() {
    entries.clear();
    return 0;
  };
  while (true) {
    const ReadResult read = ReadNextField(tagNumber, tag, value);
    if (read == kReadEnd) break;
    if (read == kReadNotAField) {
      // Text outside of any field: before the first field the file is no
      // statement; between statements (after "-") envelope lines are skipped.
      if (entries.empty() && bankCode.empty() && currency.empty()) return 0;
      continue;
    }
    switch (tagNumber) {
      case 20:
        open = SIZE_MAX;
        break;
      case 25:
        SplitAccountId(value, bankCode, accountNumber);
        break;
      case 28:
        statementNumber = LeadingNumber(value);
        break;
      case 60:
      case 62: {
        open = SIZE_MAX;
        CMt940Entry entry;
        if (!ParseBalance(value, entry)) {
          if (amountTooLarge_) return fail();
          malformed_ = true;
          return fail();
        }
        entry.bankCode = bankCode;
        entry.accountNumber = accountNumber;
        entry.statementNumber = statementNumber;
        if (tagNumber == 60) currency = entry.currency;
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
        if (tagNumber == 61 && !ParseStatementLine(value, entry)) {
          if (amountTooLarge_) return fail();
          malformed_ = true;
          return fail();
        }
        if (tagNumber == 86) ParseInformation(value, entry);
        entry.kind = kMt940Transaction;
        entry.bankCode = bankCode;
        entry.accountNumber = accountNumber;
        entry.statementNumber = statementNumber;
        entry.currency = currency;
        const int64_t balance = runningBalance + entry.amount;
        if (balance < std::numeric_limits<int32_t>::min() ||
            balance > std::numeric_limits<int32_t>::max()) {
          amountTooLarge_ = true;
          return fail();
        }
        entry.balance = static_cast<int32_t>(balance);
        runningBalance = balance;
        entries.push_back(entry);
        open = tagNumber == 61 ? entries.size() - 1 : SIZE_MAX;
        break;
      }
      default:
        break;
    }
  }
  return static_cast<int>(entries.size());
}

}  // namespace banking
