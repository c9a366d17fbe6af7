#include "banking/sepa_purpose.h"

#include <array>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "foundation/amounts_parse.h"
#include "platform/unicase.h"

namespace banking {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";

std::string Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kBlanks);
  return std::string(text.substr(first, last - first + 1));
}

// Keywords in the order in which a line is tested; none is a prefix of
// another.
const std::array<std::string_view, 15>& Keywords() {
  static const std::array<std::string_view, 15> kKeywords = {
      "IBAN+", "BIC+",  "EREF+", "KREF+", "MREF+", "CRED+", "DEBT+", "CAMT+",
      "COAM+", "OAMT+", "SVWZ+", "ABWA+", "ABWE+", "ABWS+", "PURP+"};
  return kKeywords;
}

// Keywords whose values are identifiers: a value cut at a subfield border
// continues on the next line without a blank.
bool IsIdentifierKeyword(std::string_view keyword) {
  return keyword == "IBAN+" || keyword == "BIC+" || keyword == "EREF+" || keyword == "KREF+" ||
         keyword == "MREF+" || keyword == "CRED+" || keyword == "DEBT+";
}

// The length of a keyword's start at the end of `line` whose rest begins
// `next` ("S" and "VWZ+..."); 0 when there is none.
size_t KeywordHeadAtEnd(std::string_view line, std::string_view next) {
  for (std::string_view keyword : Keywords()) {
    for (size_t head = 1; head < keyword.size() && head <= line.size(); ++head) {
      if (line.substr(line.size() - head) != keyword.substr(0, head)) continue;
      if (next.substr(0, keyword.size() - head) == keyword.substr(head)) return head;
    }
  }
  return 0;
}

// Banks cut the purpose into subfields of 27 characters, so a keyword may
// start at the end of one line and end at the start of the next ("S" and
// "VWZ+..."). Such a keyword start is moved to the next line, where the
// line walk finds it. A stored purpose ends its lines with CR LF; the CR
// goes, so that the end of a line is its last character.
std::vector<std::string> SplitPurposeLines(const std::string& purpose) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= purpose.size()) {
    size_t end = purpose.find('\n', start);
    if (end == std::string::npos) end = purpose.size();
    const size_t length = end > start && purpose[end - 1] == '\r' ? end - start - 1 : end - start;
    lines.push_back(purpose.substr(start, length));
    start = end + 1;
  }
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    std::string& line = lines[i];
    const size_t head = KeywordHeadAtEnd(line, lines[i + 1]);
    if (head == 0) continue;
    lines[i + 1].insert(0, line.substr(line.size() - head));
    line.erase(line.size() - head);
  }
  return lines;
}

// The keyword `text` begins with; empty when none.
std::string_view KeywordAtStart(std::string_view text) {
  for (std::string_view keyword : Keywords()) {
    if (text.substr(0, keyword.size()) == keyword) return keyword;
  }
  return {};
}

// A purpose of one line that begins with a keyword holds the fields joined
// with blanks, as CSV exports and some banks deliver them ("EREF+123
// SVWZ+Miete Januar"): it is cut before every keyword that follows a blank,
// so that each field has a line of its own. A purpose of several lines
// keeps them: there the bank gave each field its own lines, and a word
// like a keyword inside a line belongs to the free text.
void SplitJoinedFields(std::vector<std::string>& lines) {
  if (lines.size() != 1 || KeywordAtStart(lines.front()).empty()) return;
  const std::string line = lines.front();
  lines.clear();
  size_t start = 0;
  for (size_t i = 1; i < line.size(); ++i) {
    if ((line[i - 1] != ' ' && line[i - 1] != '\t') ||
        KeywordAtStart(std::string_view(line).substr(i)).empty()) {
      continue;
    }
    lines.push_back(line.substr(start, i - start));
    start = i;
  }
  lines.push_back(line.substr(start));
}

bool SameSepaFields(const CBankingItem& a, const CBankingItem& b) {
  for (const int flag : {kItemFlagSepa, kItemFlagObjectionReturn, kItemFlagClosedAccountReturn}) {
    if (a.m_flags[flag] != b.m_flags[flag]) return false;
  }
  return a.m_sepaPurpose == b.m_sepaPurpose && a.m_creditorId == b.m_creditorId &&
         a.m_mandateReference == b.m_mandateReference &&
         a.m_endToEndReference == b.m_endToEndReference &&
         a.m_originalAmount == b.m_originalAmount &&
         a.m_compensationAmount == b.m_compensationAmount &&
         a.m_counterpartyAccount == b.m_counterpartyAccount &&
         a.m_counterpartyBank == b.m_counterpartyBank;
}

constexpr std::string_view kFeeWords[] = {"fremdentgelte"};
constexpr std::string_view kObjectionWords[] = {"widerspruch"};
constexpr std::string_view kClosedAccountWords[] = {"konto erloschen", "konto aufgeloest",
                                                    "iban fehlerhaft"};

int64_t Abs64(int64_t v) { return v < 0 ? -v : v; }

int32_t ToInt32OrZero(int64_t v) {
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return 0;
  return static_cast<int32_t>(v);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool SepaKeywordAtBorder(std::string_view line, std::string_view next) {
  for (std::string_view keyword : Keywords()) {
    if (next.substr(0, keyword.size()) == keyword) return true;
  }
  return KeywordHeadAtEnd(line, next) != 0;
}

void ParseSepaPurpose(CBankingItem& item) {
  item.m_flags[kItemFlagSepa] = 0;
  item.m_flags[kItemFlagObjectionReturn] = 0;
  item.m_flags[kItemFlagClosedAccountReturn] = 0;
  item.m_sepaPurpose.clear();
  item.m_creditorId.clear();
  item.m_mandateReference.clear();
  item.m_endToEndReference.clear();
  item.m_originalAmount = 0;
  item.m_compensationAmount = 0;

  const std::string purpose = Trim(item.m_purpose);
  std::map<std::string_view, std::string> texts;
  std::string_view current;
  std::vector<std::string> lines = SplitPurposeLines(purpose);
  SplitJoinedFields(lines);
  for (const std::string& lineText : lines) {
    const std::string_view line = lineText;
    const std::string_view keyword = KeywordAtStart(line);
    if (!keyword.empty()) {
      texts[keyword] = Trim(line.substr(keyword.size()));
      current = keyword;
      continue;
    }
    if (current.empty()) continue;
    const std::string piece = Trim(line);
    // A line emptied by a keyword start moved off it adds nothing.
    if (piece.empty()) continue;
    std::string& text = texts[current];
    if (!text.empty()) {
      if (current == "SVWZ+") {
        text += '\n';
      } else if (!IsIdentifierKeyword(current) && text.back() != ' ') {
        text += ' ';
      }
    }
    text += piece;
  }

  const auto has = [&texts](std::string_view keyword) { return texts.count(keyword) > 0; };
  const auto text = [&texts](std::string_view keyword) -> std::string {
    const auto it = texts.find(keyword);
    return it == texts.end() ? std::string() : it->second;
  };
  const auto amount = [&text](std::string_view keyword) -> int64_t {
    return foundation::ParseAmountCents(text(keyword));
  };

  if (!has("SVWZ+")) return;
  item.m_flags[kItemFlagSepa] = 1;
  item.m_sepaPurpose = text("SVWZ+");
  const std::string purposeCode = text("PURP+");
  if (!purposeCode.empty()) {
    if (!item.m_sepaPurpose.empty()) item.m_sepaPurpose += '\n';
    item.m_sepaPurpose += purposeCode;
  }
  item.m_creditorId = has("CRED+") ? text("CRED+") : text("DEBT+");
  item.m_mandateReference = has("MREF+") ? text("MREF+") : text("KREF+");
  for (char c : text("EREF+")) {
    if (c != ' ') item.m_endToEndReference += c;
  }

  const int64_t absolute = Abs64(item.m_amount);
  int64_t original = 0;
  int64_t compensation = 0;
  bool checkReason = false;
  if (has("OAMT+")) {
    original = amount("OAMT+");
    if (original != 0) {
      if (has("COAM+")) {
        const int64_t c = Abs64(amount("COAM+"));
        if (c + Abs64(original) < absolute && c > 100 && c < 1000) original = absolute - c;
      }
      compensation = absolute - Abs64(original);
    } else {
      compensation = has("COAM+") ? amount("COAM+") : amount("CAMT+");
      original = absolute - Abs64(compensation);
    }
    checkReason = true;
  } else if (has("COAM+")) {
    compensation = amount("COAM+");
    original = absolute - Abs64(compensation);
  } else if (item.m_amount < 0) {
    for (std::string_view word : kFeeWords) {
      const int64_t fee = ParseAmountBeforeEur(word, purpose);
      if (fee >= 1 && fee < absolute) {
        compensation = fee;
        original = absolute - fee;
        checkReason = true;
        break;
      }
    }
  }
  item.m_originalAmount = ToInt32OrZero(original);
  item.m_compensationAmount = ToInt32OrZero(compensation);

  if (checkReason) {
    if (ContainsAnyWord(purpose, kObjectionWords, std::size(kObjectionWords))) {
      item.m_flags[kItemFlagObjectionReturn] = 1;
    } else if (ContainsAnyWord(purpose, kClosedAccountWords, std::size(kClosedAccountWords))) {
      item.m_flags[kItemFlagClosedAccountReturn] = 1;
    }
  }

  if (item.m_counterpartyAccount.empty() && has("IBAN+"))
    item.m_counterpartyAccount = text("IBAN+");
  if (item.m_counterpartyBank.empty() && has("BIC+")) item.m_counterpartyBank = text("BIC+");
}

bool HasSepaPurpose(const CBankingItem& item) {
  return item.m_flags[kItemFlagSepa] != 0 && !item.m_sepaPurpose.empty();
}

bool NeedsSepaParsing(const CBankingItem& item) {
  if (HasSepaPurpose(item)) return false;
  if (item.m_purpose.find("SVWZ+") == std::string::npos &&
      item.m_purpose.find("svwz+") == std::string::npos) {
    return false;
  }
  // Only a parse that changes a field needs storing: a purpose whose
  // "SVWZ+" is no field of its own (or names an empty purpose) is parsed
  // once and then left alone, not rewritten at every look.
  CBankingItem parsed = item;
  ParseSepaPurpose(parsed);
  return !SameSepaFields(parsed, item);
}

int32_t ParseAmountBeforeEur(std::string_view keyword, std::string_view text) {
  const std::string lowerText = platform::ToLowerUtf8(text);
  const std::string lowerKeyword = platform::ToLowerUtf8(keyword);
  const size_t at = lowerText.find(lowerKeyword);
  if (at == std::string::npos) return 0;
  size_t digit = at;
  while (digit < lowerText.size() && !IsDigit(lowerText[digit])) ++digit;
  if (digit + 1 >= lowerText.size()) return 0;
  const size_t eur = lowerText.find("eur", digit + 1);
  if (eur == std::string::npos) return 0;
  // The number as strtod would read it with "," turned into ".": whole
  // units, then at most two decimals (the rest is cut off).
  int64_t cents = 0;
  size_t pos = digit;
  while (pos < eur && IsDigit(lowerText[pos])) {
    cents = cents * 10 + (lowerText[pos] - '0');
    if (cents > std::numeric_limits<int32_t>::max()) return 0;
    ++pos;
  }
  cents *= 100;
  if (pos < eur && (lowerText[pos] == ',' || lowerText[pos] == '.')) {
    ++pos;
    if (pos < eur && IsDigit(lowerText[pos])) cents += 10 * (lowerText[pos++] - '0');
    if (pos < eur && IsDigit(lowerText[pos])) cents += lowerText[pos] - '0';
  }
  return ToInt32OrZero(cents);
}

bool ContainsAnyWord(std::string_view text, const std::string_view* words, int count) {
  const std::string lowerText = platform::ToLowerUtf8(text);
  for (int i = 0; i < count; ++i) {
    if (lowerText.find(platform::ToLowerUtf8(words[i])) != std::string::npos) return true;
  }
  return false;
}

}  // namespace banking
