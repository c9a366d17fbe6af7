#include "banking/csv_line_parser.h"

#include <algorithm>
#include <array>

#include "banking/statement_chars.h"
#include "foundation/amounts.h"
#include "foundation/amounts_parse.h"
#include "foundation/text_file.h"
#include "foundation/text_lookup.h"
#include "foundation/text_token_list.h"
#include "platform/codepage.h"
#include "platform/unicase.h"

namespace banking {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";

std::string_view TrimView(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

bool IsDigit(char c) { return IsDigitChar(c); }
bool IsAsciiLetter(char c) { return IsAsciiLetterChar(c); }

// The leading decimal digits of `text` (at most nine), 0 without any.
int LeadingNumber(std::string_view text) {
  int value = 0;
  for (size_t i = 0; i < text.size() && i < 9 && IsDigit(text[i]); ++i) {
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// Lines looked at for the column line: account lines of the large banks'
// exports take up to 15 lines above it.
constexpr size_t kColumnLineSearch = 40;

int FilledFields(const std::vector<std::string>& fields) {
  int filled = 0;
  for (const std::string& field : fields) {
    if (!TrimView(field).empty()) ++filled;
  }
  return filled;
}

// The fields of a column line by their ASCII letters and digits, lower
// case, without trailing empty fields.
std::vector<std::string> ColumnKey(std::string_view line, std::string_view separator) {
  std::vector<std::string> key;
  for (const std::string& field : SplitCsvLine(line, separator)) {
    std::string kept;
    for (char c : field) {
      if (IsDigit(c)) kept += c;
      if (IsAsciiLetter(c)) kept += static_cast<char>(c | 0x20);
    }
    key.push_back(std::move(kept));
  }
  while (!key.empty() && key.back().empty()) key.pop_back();
  return key;
}

const std::string& Cell(const CCsvColumnFormat& format, const std::vector<std::string>& fields,
                        int field) {
  static const std::string kEmpty;
  const int32_t column = format.m_columns[static_cast<size_t>(field)];
  if (column < 0 || static_cast<size_t>(column) >= fields.size()) return kEmpty;
  return fields[static_cast<size_t>(column)];
}

}  // namespace

namespace {

// The number of double quotes in `text`.
size_t QuoteCount(std::string_view text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '"'));
}

// Physical lines of a record whose quoted field holds line breaks are joined
// again with "\n". A quote that is still open after this many lines is taken
// as a stray quote and the lines stay as they are, so a broken file cannot
// swallow the rest of itself into one record.
constexpr size_t kMaxLinesPerRecord = 20;

}  // namespace

void JoinQuotedRecords(std::vector<std::string>& lines, std::vector<size_t>& numbers) {
  std::vector<std::string> records;
  records.reserve(lines.size());
  numbers.clear();
  numbers.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    numbers.push_back(i + 1);
    if (QuoteCount(lines[i]) % 2 == 0) {
      records.push_back(std::move(lines[i]));
      continue;
    }
    std::string record = lines[i];
    size_t quotes = QuoteCount(record);
    size_t end = i + 1;
    while (quotes % 2 != 0 && end < lines.size() && end - i < kMaxLinesPerRecord) {
      record += '\n';
      record += lines[end];
      quotes += QuoteCount(lines[end]);
      ++end;
    }
    if (quotes % 2 != 0) {
      records.push_back(std::move(lines[i]));
      continue;
    }
    records.push_back(std::move(record));
    i = end - 1;
  }
  lines = std::move(records);
}

bool LoadTextLines(std::vector<std::string>& lines, const std::string& path, int characterSet,
                   std::vector<size_t>* lineNumbers) {
  lines.clear();
  if (lineNumbers) lineNumbers->clear();
  foundation::CUniStdioFile file;
  if (!file.Open(path, foundation::CUniStdioFile::modeRead)) return false;
  if (characterSet == 1 && file.GetReadEncoding() != foundation::kEncodingUtf16Le) {
    file.SetReadEncoding(foundation::kEncodingUtf8);
  }
  std::string line;
  while (file.ReadString(line)) {
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    lines.push_back(line);
  }
  file.Close();
  std::vector<size_t> numbers;
  JoinQuotedRecords(lines, numbers);
  if (lineNumbers) *lineNumbers = std::move(numbers);
  return true;
}

std::string_view TrimCsvField(std::string_view text) { return TrimView(text); }

int CountOccurrences(std::string_view text, std::string_view pattern) {
  if (pattern.empty()) return 0;
  int count = 0;
  for (size_t at = text.find(pattern); at != std::string_view::npos;
       at = text.find(pattern, at + 1)) {
    ++count;
  }
  return count;
}

std::vector<std::string> SplitCsvLine(std::string_view line, std::string_view separatorText) {
  char32_t separatorChar = U'\t';
  if (!separatorText.empty()) platform::DecodeUtf8At(separatorText, 0, separatorChar);
  std::string separator;
  platform::AppendUtf8(separator, separatorChar);
  std::vector<std::string> fields;
  size_t pos = 0;
  for (;;) {
    // Skip blanks before a quoted field's opening quote.
    size_t start = pos;
    while (start < line.size() && line[start] == ' ') ++start;
    std::string field;
    if (start < line.size() && line[start] == '"') {
      // A quoted field: separators and line breaks inside belong to it, and
      // "" stands for one quote. Text after the closing quote up to the
      // separator is kept.
      size_t at = start + 1;
      while (at < line.size()) {
        if (line[at] == '"') {
          if (at + 1 < line.size() && line[at + 1] == '"') {
            field += '"';
            at += 2;
            continue;
          }
          ++at;
          break;
        }
        field += line[at++];
      }
      const size_t next = line.find(separator, at);
      field.append(
          line.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
      fields.push_back(std::move(field));
      if (next == std::string_view::npos) break;
      pos = next + separator.size();
      continue;
    }
    const size_t next = line.find(separator, pos);
    std::string_view plain =
        next == std::string_view::npos ? line.substr(pos) : line.substr(pos, next - pos);
    // Apostrophes around a field (some banks write '123') go.
    if (plain.size() >= 2 && plain.front() == '\'' && plain.back() == '\'') {
      plain = plain.substr(1, plain.size() - 2);
    }
    fields.emplace_back(plain);
    if (next == std::string_view::npos) break;
    pos = next + separator.size();
  }
  return fields;
}

int GetMaxFieldCount(const std::vector<std::string>& lines, std::string_view separator) {
  int largest = 0;
  for (const std::string& line : lines) {
    largest = std::max(largest, static_cast<int>(SplitCsvLine(line, separator).size()));
  }
  return largest;
}

bool DetectCsvSeparator(const std::vector<std::string>& lines, CsvSeparatorGuess& guess) {
  guess = CsvSeparatorGuess{};
  const size_t n = std::min<size_t>(lines.size(), 15);
  if (n == 0) return false;
  std::string chosen;
  std::string fallback;
  bool fallbackSeen = false;
  size_t chosenLine = 0;
  for (size_t i = 0; i < n && chosen.empty(); ++i) {
    const std::string& line = lines[i];
    const int tabs = CountOccurrences(line, "\t");
    const int semicolons = CountOccurrences(line, ";");
    const int commas = CountOccurrences(line, "\",\"");
    if (!fallbackSeen) {
      if (tabs > semicolons && tabs > commas) {
        fallback = "\t";
      } else if (semicolons > tabs && semicolons > commas) {
        fallback = ";";
      } else if (commas > tabs && commas > semicolons) {
        fallback = ",";
      }
      fallbackSeen = !fallback.empty();
    }
    if (tabs > 2) {
      chosen = "\t";
    } else if (semicolons > 2) {
      chosen = ";";
    } else if (commas > 2) {
      chosen = ",";
    }
    if (chosen.empty()) continue;
    if (FilledFields(SplitCsvLine(line, chosen)) < 4) {
      chosen.clear();
    } else {
      chosenLine = i;
    }
  }
  // English exports separate by unquoted "," and quote only the cells that
  // hold one ("1,250.00"); a line of them has neither tab nor ";".
  for (size_t i = 0; i < n && chosen.empty(); ++i) {
    const std::string& line = lines[i];
    if (line.find_first_of("\t;") != std::string::npos) continue;
    const std::vector<std::string> fields = SplitCsvLine(line, ",");
    if (fields.size() > 3 && FilledFields(fields) >= 4) {
      chosen = ",";
      chosenLine = i;
    }
  }
  if (!chosen.empty()) {
    guess.separator = chosen;
    guess.firstDataLine = static_cast<int32_t>(chosenLine + 1);
  } else {
    guess.separator = fallback;
    guess.firstDataLine = 0;
  }
  if (guess.separator.empty()) return false;
  // Account lines above the column line ("BLZ:";"…";;"Datum:";"…") may
  // have four filled fields too; the column line is the one the data follow.
  const int columnLine = FindCsvColumnLine(lines, guess.separator);
  if (columnLine >= 0) guess.firstDataLine = columnLine + 1;
  guess.columnCount = GetMaxFieldCount(lines, guess.separator);
  return true;
}

int FindCsvColumnLine(const std::vector<std::string>& lines, std::string_view separator) {
  const size_t n = std::min<size_t>(lines.size(), kColumnLineSearch);
  const auto hasDate = [](const std::vector<std::string>& fields) {
    foundation::CDate date;
    int32_t format = 0;
    for (const std::string& field : fields) {
      if (DetectDateFormat(TrimView(field), date, format)) return true;
    }
    return false;
  };
  for (size_t i = 0; i < n; ++i) {
    const std::vector<std::string> fields = SplitCsvLine(lines[i], separator);
    if (FilledFields(fields) < 4 || hasDate(fields)) continue;
    size_t next = i + 1;
    while (next < lines.size() && TrimView(lines[next]).empty()) ++next;
    if (next >= lines.size()) return -1;
    const std::vector<std::string> data = SplitCsvLine(lines[next], separator);
    if (data.size() == fields.size() && hasDate(data)) return static_cast<int>(i);
  }
  return -1;
}

bool SameCsvColumns(std::string_view a, std::string_view b, std::string_view separator) {
  return ColumnKey(a, separator) == ColumnKey(b, separator);
}

bool DetectDateFormat(std::string_view cell, foundation::CDate& date, int32_t& format) {
  // A time of day after the date ("2024-03-29 18:14:03", "2024-03-29T18:14").
  if (cell.size() > 10) {
    const size_t cut = cell.find_first_of(" T", 8);
    const std::string_view time =
        cut == std::string_view::npos ? std::string_view() : TrimView(cell.substr(cut + 1));
    const size_t colon = time.find(':');
    if (cut > 10 || colon == std::string_view::npos || colon == 0 || colon > 2 ||
        !IsDigit(time[0])) {
      return false;
    }
    cell = cell.substr(0, cut);
  }
  if (cell.size() < 8 || cell.size() > 10 || !IsDigit(cell[0])) return false;
  size_t digits = 0;
  while (digits < cell.size() && IsDigit(cell[digits])) ++digits;
  if (digits == 8 && cell.size() == 8) {
    const int year = LeadingNumber(cell.substr(0, 4));
    const int month = LeadingNumber(cell.substr(4, 2));
    const int day = LeadingNumber(cell.substr(6, 2));
    if (year < 2009 || year > 2030 || month < 1 || month > 12 || day < 1 || day > 31) return false;
    if (!date.Set(day, month, year)) return false;
    format = 1;
    return true;
  }
  if (digits >= 5 || digits >= cell.size()) return false;
  // A time of day ("09:17:45") has the shape of a date; only the date
  // separators count.
  const char separator = cell[digits];
  if (separator != '.' && separator != '/' && separator != '-') return false;
  const std::vector<std::string_view> parts = SplitAt(cell, separator);
  if (parts.size() < 3) return false;
  const int a = LeadingNumber(parts[0]);
  const int b = LeadingNumber(parts[1]);
  const int c = LeadingNumber(parts[2]);
  if (digits >= 3) {
    if (a < 1970 || a > 2100 || b < 1 || b > 12 || c < 1 || c > 31) return false;
    if (!date.Set(c, b, a)) return false;
    format = 1;
    return true;
  }
  if (c > 2100) return false;
  const auto valid = [](int day, int month) {
    return day >= 1 && day <= 31 && month >= 1 && month <= 12;
  };
  const bool monthFirstSetting = foundation::g_nDateFormat == 3 || foundation::g_nDateFormat == 4;
  bool monthFirst = monthFirstSetting;
  if (!(monthFirst ? valid(b, a) : valid(a, b))) {
    monthFirst = !monthFirst;
    if (!(monthFirst ? valid(b, a) : valid(a, b))) return false;
  }
  if (!(monthFirst ? date.Set(b, a, c) : date.Set(a, b, c))) return false;
  format = monthFirst ? 2 : 0;
  return true;
}

bool ParseCsvDate(const CCsvColumnFormat& format, std::string_view cell, foundation::CDate& date) {
  foundation::CDate parsed;
  switch (format.m_dateFormat) {
    case 0:
      parsed.ParseByDateFormat(cell);
      break;
    case 1:
      parsed.ParseIso(cell);
      break;
    case 2:
      parsed.ParseMonthDayYear(cell);
      break;
    default:
      return false;
  }
  if (parsed.GetStoredDay() <= 0) return false;
  date = parsed;
  return true;
}

namespace {

bool AllDigits(std::string_view text) { return std::all_of(text.begin(), text.end(), IsDigit); }

// The first group of a number whose thousands are grouped with blanks
// ("1 234,56", "-2 500,00"): one to three digits, perhaps after a minus.
bool IsLeadingDigitGroup(std::string_view piece) {
  if (!piece.empty() && piece.front() == '-') piece.remove_prefix(1);
  return !piece.empty() && piece.size() <= 3 && AllDigits(piece);
}

// A later group of such a number: three digits; the last one may carry
// the decimals and a trailing minus ("234,56", "500,00-"), which `last`
// then tells.
bool IsLaterDigitGroup(std::string_view piece, bool& last) {
  last = false;
  if (piece.size() < 3 || !AllDigits(piece.substr(0, 3))) return false;
  std::string_view rest = piece.substr(3);
  if (rest.empty()) return true;
  last = true;
  if (rest.back() == '-') rest.remove_suffix(1);
  if (rest.empty()) return true;
  return (rest.front() == ',' || rest.front() == '.') && AllDigits(rest.substr(1));
}

// The blank-separated pieces of an amount cell, where digit groups of three
// joined by a blank are one number again ("1 234 567,89").
std::vector<std::string> AmountPieces(std::string_view text) {
  std::vector<std::string> pieces;
  const std::vector<std::string_view> split = SplitAt(text, ' ');
  for (size_t i = 0; i < split.size(); ++i) {
    std::string piece(split[i]);
    bool last = false;
    if (IsLeadingDigitGroup(piece)) {
      while (!last && i + 1 < split.size() && IsLaterDigitGroup(split[i + 1], last)) {
        piece += split[++i];
      }
    }
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

}  // namespace

CsvMark CsvMarkOf(std::string_view word, const CsvBalanceMarks& marks) {
  // German banks write S/H or Soll/Haben, English exports DR/CR or
  // Debit/Credit.
  const auto oneOf = [word](std::initializer_list<std::string_view> known,
                            const std::string& profile) {
    const std::string_view own = TrimView(profile);
    return std::any_of(known.begin(), known.end(),
                       [word](std::string_view k) { return platform::EqualsNoCase(word, k); }) ||
           (!own.empty() && platform::EqualsNoCase(word, own));
  };
  const bool debit = oneOf({"s", "soll", "dr", "debit"}, marks.debit);
  const bool credit = oneOf({"h", "haben", "cr", "credit"}, marks.credit);
  if (debit != credit) return debit ? kCsvDebitMark : kCsvCreditMark;
  // A letter alone, of any script, that is no mark.
  char32_t cp = 0;
  const bool letter =
      !word.empty() && platform::DecodeUtf8At(word, 0, cp) == word.size() && IsLetterCodePoint(cp);
  return debit || letter ? kCsvUnknownMark : kCsvNoMark;
}

CsvMark CsvMarkBeginning(std::string_view word, const CsvBalanceMarks& marks) {
  // The German marks S and H have their words (Soll, Haben); a word that
  // merely begins with their letter ("Sonstiges", "Storno") is none.
  const auto begins = [word](const std::string& profile) {
    const std::string_view mark = TrimView(profile);
    return !mark.empty() && word.size() > mark.size() && !platform::EqualsNoCase(mark, "s") &&
           !platform::EqualsNoCase(mark, "h") &&
           platform::EqualsNoCase(word.substr(0, mark.size()), mark);
  };
  const bool debit = begins(marks.debit);
  const bool credit = begins(marks.credit);
  if (debit == credit) return debit ? kCsvUnknownMark : kCsvNoMark;
  return debit ? kCsvDebitMark : kCsvCreditMark;
}

namespace {

// Words that take a booking back: beside a mark they leave its side open
// ("Lastschrift-Rückgabe" is money coming back, "Storno Gutschrift" money
// going out).
constexpr std::array<std::string_view, 16> kReversalWords = {
    "storno",           "stornierung",    "storniert",    "rückgabe",
    "rueckgabe",        "rückbuchung",    "rueckbuchung", "rücklastschrift",
    "ruecklastschrift", "rückerstattung", "retoure",      "reversal",
    "return",           "returned",       "chargeback",   "zurückgegeben"};

bool IsReversalWord(std::string_view word) {
  return std::any_of(
      kReversalWords.begin(), kReversalWords.end(),
      [word](std::string_view reversal) { return platform::EqualsNoCase(word, reversal); });
}

// The mark of a text's words of letters (LetterWords): a word that is a
// mark by itself (CsvMarkOf: "Dr" of "Dr.", "Lastschrift" of
// "SEPA-Lastschrift", "Soll" of "Soll-Buchung") with other words beside
// it; or words that begin with the profile's mark (CsvMarkBeginning), when
// every word does. Marks of both sides, a letter alone that is none, a
// word taking a booking back, or no mark at all: unknown.
CsvMark MarkOfWords(const std::vector<std::string_view>& words, const CsvBalanceMarks& marks) {
  CsvMark whole = kCsvNoMark;
  CsvMark begun = kCsvNoMark;
  bool other = false;
  const auto agree = [](CsvMark& side, CsvMark read) {
    if (side != kCsvNoMark && side != read) return false;
    side = read;
    return true;
  };
  for (std::string_view word : words) {
    if (IsReversalWord(word)) return kCsvUnknownMark;
    const CsvMark mark = CsvMarkOf(word, marks);
    if (mark == kCsvUnknownMark) return kCsvUnknownMark;
    if (mark != kCsvNoMark) {
      if (!agree(whole, mark)) return kCsvUnknownMark;
      continue;
    }
    const CsvMark beginning = CsvMarkBeginning(word, marks);
    if (beginning == kCsvUnknownMark) return kCsvUnknownMark;
    if (beginning != kCsvNoMark) {
      if (!agree(begun, beginning)) return kCsvUnknownMark;
      continue;
    }
    other = true;
  }
  if (whole != kCsvNoMark) return begun == kCsvNoMark || begun == whole ? whole : kCsvUnknownMark;
  return begun != kCsvNoMark && !other ? begun : kCsvUnknownMark;
}

}  // namespace

CsvMark ReadCsvMarkCell(std::string_view cell, const CsvBalanceMarks& marks) {
  const std::string_view text = TrimView(cell);
  if (text.empty()) return kCsvNoMark;
  if (text == "-") return kCsvDebitMark;
  if (text == "+") return kCsvCreditMark;
  // The cell as it stands may be the profile's own mark ("Soll-Buchung").
  const CsvMark whole = CsvMarkOf(text, marks);
  if (whole != kCsvNoMark) return whole;
  // Else it is read word by word.
  return MarkOfWords(LetterWords(text), marks);
}

namespace {

// Words that may stand around a balance word or after an amount besides a
// currency code: links to its date and time, and the euro's name.
constexpr std::array<std::string_view, 10> kBalanceLinkWords = {"vom", "per", "zum",  "am",  "um",
                                                                "uhr", "in",  "euro", "bis", "des"};

}  // namespace

bool IsCsvLinkWord(std::string_view word) {
  return std::any_of(kBalanceLinkWords.begin(), kBalanceLinkWords.end(),
                     [word](std::string_view link) { return platform::EqualsNoCase(word, link); });
}

namespace {

// The soft hyphen, which marks where a word may be broken.
constexpr char32_t kSoftHyphen = 0xAD;

// Whether the character at byte `at` of `text` is a letter of any script
// ("S", "é", "Ü").
bool LetterAt(std::string_view text, size_t at) {
  if (at >= text.size()) return false;
  char32_t cp = 0;
  platform::DecodeUtf8At(text, at, cp);
  return IsLetterCodePoint(cp);
}

// Stands in an amount cell's text where a character that is no mark of a
// number stood between two of its digits ("12,5€0", "1/2,50", "1#2,50"):
// the cell is not one amount.
constexpr char kNotOfANumber = '\x01';

// Whether the character at byte `at` of `text` is a digit.
bool DigitAt(std::string_view text, size_t at) { return at < text.size() && IsDigit(text[at]); }

// An apostrophe grouping thousands ("1'234.56", "1’234.56", as Swiss banks
// write them): between two digits, three digits and then no digit after
// it.
bool GroupsThousands(char32_t cp, std::string_view cell, size_t after) {
  if (cp != '\'' && cp != 0x2019 && cp != 0x02BC) return false;
  return DigitAt(cell, after) && DigitAt(cell, after + 1) && DigitAt(cell, after + 2) &&
         !DigitAt(cell, after + 3);
}

// The characters of an amount cell that are looked at (digits, letters of
// any script, signs, blanks, dots and commas, and a slash between two
// letters), blanks between a word and a number ("12,50S", "EUR12,50") and
// no blank twice. Unicode's minus sign, hyphens and dashes read as "-"
// ("−1 234,56", as Swedish and Norwegian numbers write a debit), its
// blanks as a blank ("1 234,56" with a no-break space). Any other
// character is passed over, unless it stands between two digits: an
// apostrophe grouping thousands is none of the number, anything else
// (kNotOfANumber) makes the cell no amount.
std::string AmountCellText(std::string_view cell) {
  std::string kept;
  bool lastLetter = false;    // the last character kept is a letter
  bool letterBefore = false;  // and the one before it
  bool digitBefore = false;   // the cell's last character is a digit
  for (size_t i = 0; i < cell.size();) {
    char32_t cp = 0;
    const size_t length = platform::DecodeUtf8At(cell, i, cp);
    const std::string_view character = cell.substr(i, length);
    i += length;
    const bool betweenDigits = digitBefore && DigitAt(cell, i);
    digitBefore = cp >= '0' && cp <= '9';
    if (IsBlankCodePoint(cp) && cp != kSoftHyphen) cp = ' ';
    // A soft hyphen is not seen, and is no minus.
    if (cp != kSoftHyphen && IsDashCodePoint(cp)) cp = '-';
    const bool letter = IsLetterCodePoint(cp);
    // A dash or slash between two letters joins words ("Soll-Buchung",
    // "Soll/Haben"): it is no minus, and the words are read together.
    const bool joinInWord = (cp == '-' || cp == '/') && lastLetter && LetterAt(cell, i);
    if (!letter && !(cp >= '0' && cp <= '9') && cp != '-' && cp != '+' && cp != ' ' && cp != '.' &&
        cp != ',' && !joinInWord) {
      if (betweenDigits && !GroupsThousands(cp, cell, i)) kept += kNotOfANumber;
      continue;
    }
    const bool afterJoinInWord =
        letter && !kept.empty() && (kept.back() == '-' || kept.back() == '/') && letterBefore;
    if (!joinInWord && !afterJoinInWord && !kept.empty() && kept.back() != ' ' && cp != ' ' &&
        lastLetter != letter) {
      kept += ' ';
      letterBefore = lastLetter;
      lastLetter = false;
    }
    if (cp == ' ' && (kept.empty() || kept.back() == ' ')) continue;
    if (cp == ' ' || cp == '-') {
      kept += static_cast<char>(cp);
    } else {
      kept += character;
    }
    letterBefore = lastLetter;
    lastLetter = letter;
  }
  return std::string(TrimView(kept));
}

// Whether the cell's number stands in parentheses, the cell's only ones,
// with no digit outside them ("(1.234,56)", "EUR (1.234,56)"): the way
// accounting exports write a debit. Parentheses around anything else
// ("1.234,56 (EUR)") are no sign.
bool InParentheses(std::string_view cell) {
  const size_t open = cell.find('(');
  const size_t close = cell.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open ||
      cell.find('(', open + 1) != std::string_view::npos || cell.find(')') != close) {
    return false;
  }
  const auto hasDigit = [](std::string_view text) {
    return std::any_of(text.begin(), text.end(), IsDigit);
  };
  return hasDigit(cell.substr(open + 1, close - open - 1)) && !hasDigit(cell.substr(0, open)) &&
         !hasDigit(cell.substr(close + 1));
}

// Whether a number's marks are where a number has them: a mark written
// twice or more groups thousands, so three digits follow each ("1.234.567",
// not the date "31.12.2026").
bool IsGroupedLikeANumber(std::string_view number) {
  for (const char group : {'.', ','}) {
    if (std::count(number.begin(), number.end(), group) < 2) continue;
    for (size_t at = number.find(group); at != std::string_view::npos;
         at = number.find(group, at + 1)) {
      size_t digits = 0;
      while (at + 1 + digits < number.size() && IsDigit(number[at + 1 + digits])) ++digits;
      if (digits != 3) return false;
    }
  }
  return true;
}

}  // namespace

CsvAmountRead ReadCsvAmount(std::string_view cell, foundation::DecimalMark mark,
                            const CsvBalanceMarks& marks, CsvAmount& amount) {
  amount = CsvAmount();
  // A word that takes the booking back ("Storno", "Lastschrift-Rückgabe")
  // is no mark, and leaves a mark beside it no side.
  for (std::string_view word : LetterWords(cell)) {
    if (!IsReversalWord(word)) continue;
    amount.unknownMark = std::string(word);
    return kCsvNotOneAmount;
  }
  // Accounting exports write a debit in parentheses ("(1.234,56)").
  int minus = InParentheses(cell) ? 1 : 0;
  CsvMark& sign = amount.mark;
  std::string number;
  const auto takeMark = [&sign, &amount](CsvMark word, const std::string& piece) {
    if (word == kCsvUnknownMark) amount.unknownMark = piece;
    if (word == kCsvUnknownMark || (sign != kCsvNoMark && word != sign)) return false;
    sign = word;
    return true;
  };
  int plus = 0;
  bool afterWord = false;
  for (std::string piece : AmountPieces(AmountCellText(cell))) {
    if (piece.empty()) continue;
    // The dot or comma after a word ("Dr.", "EUR,") is the word's.
    const bool wordsDot = afterWord && piece.find_first_not_of(".,") == std::string::npos;
    afterWord = LetterAt(piece, 0);
    if (wordsDot) continue;
    if (afterWord) {
      // A word with its punctuation ("Dr.") is the word; words joined by
      // a dash or dot ("SEPA-Lastschrift") are read as a mark cell is.
      const std::vector<std::string_view> words = LetterWords(piece);
      if (words.size() > 1) {
        if (!takeMark(MarkOfWords(words, marks), piece)) return kCsvNotOneAmount;
        continue;
      }
      piece = std::string(words.front());
      const CsvMark word = CsvMarkOf(piece, marks);
      if (word != kCsvNoMark) {
        if (!takeMark(word, piece)) return kCsvNotOneAmount;
      } else if (platform::EqualsNoCase(piece, "euro")) {
        // The currency's name, not its code.
      } else if (amount.hasNumber && IsCsvLinkWord(piece)) {
        break;  // the amount's date or time follows
      } else if (piece.size() == 3 && std::all_of(piece.begin(), piece.end(), IsAsciiLetter) &&
                 (amount.currency.empty() || amount.currency == piece)) {
        // A currency code (ISO 4217: three ASCII letters).
        amount.currency = piece;
      } else if (const CsvMark begun = CsvMarkBeginning(piece, marks); begun != kCsvNoMark) {
        // A word that begins with the profile's mark ("Dr." for "D"), as
        // profiles set up for such files were read before.
        if (!takeMark(begun, piece)) return kCsvNotOneAmount;
      } else {
        // A word that is no mark the program knows ("Storno"): named.
        amount.unknownMark = piece;
        return kCsvNotOneAmount;
      }
      continue;
    }
    // A minus or plus before or after the number, joined to it or alone.
    if (piece.front() == '-' || piece.front() == '+') {
      ++(piece.front() == '-' ? minus : plus);
      piece.erase(0, 1);
    }
    if (!piece.empty() && (piece.back() == '-' || piece.back() == '+')) {
      ++(piece.back() == '-' ? minus : plus);
      piece.pop_back();
    }
    if (piece.empty()) continue;
    if (amount.hasNumber || piece.find_first_of("-+") != std::string::npos ||
        piece.find(kNotOfANumber) != std::string::npos ||
        piece.find_first_of("0123456789") == std::string::npos || !IsGroupedLikeANumber(piece)) {
      return kCsvNotOneAmount;
    }
    amount.hasNumber = true;
    number = std::move(piece);
  }
  // Signs that disagree ("-1,00 H", "+1,00 S", "+-1,00") are no amount.
  if (minus + plus > 1 || (minus == 1 && sign == kCsvCreditMark) ||
      (plus == 1 && sign == kCsvDebitMark)) {
    return kCsvNotOneAmount;
  }
  if (!amount.hasNumber) amount.currency.clear();
  amount.minus = minus == 1;
  amount.plus = plus == 1;
  int32_t cents = 0;
  if (!foundation::TryParseImportedAmount(number, mark, cents)) {
    amount.currency.clear();
    return kCsvAmountBeyondRange;
  }
  amount.cents = minus == 1 || sign == kCsvDebitMark ? -cents : cents;
  return kCsvAmountRead;
}

namespace {

// Where payer and payee stand in columns of their own, the counterparty is
// the payee of a debit and the payer of a credit; the other column holds
// the account holder. A counterparty account that is the account's own is
// none.
void TakeCounterparty(const CsvFileFacts& facts, const std::vector<std::string>& fields, bool debit,
                      CBankingItem& item) {
  std::string* const targets[] = {&item.m_counterpartyName, &item.m_counterpartyAccount,
                                  &item.m_counterpartyBank};
  for (size_t k = 0; k < facts.parties.size(); ++k) {
    const CsvPartyColumns& party = facts.parties[k];
    if (party.payer < 0 || party.payee < 0) continue;
    const size_t column = static_cast<size_t>(debit ? party.payee : party.payer);
    *targets[k] = column < fields.size() ? std::string(TrimView(fields[column])) : std::string();
  }
  if (item.m_counterpartyAccount.empty()) return;
  const std::string account = FoldedIdentity(item.m_counterpartyAccount);
  for (const std::string& own : facts.ownNumbers) {
    if (!own.empty() && account == own) item.m_counterpartyAccount.clear();
  }
}

}  // namespace

CsvLineResult ParseCsvLine(const CCsvColumnFormat& format, const std::vector<std::string>& fields,
                           CBankingItem& item, const CsvFileFacts& facts) {
  item.Reset();
  const CsvBalanceMarks marks{format.m_debitMarker, format.m_creditMarker};
  bool debit = false;
  bool unknownMarker = false;
  // The side the amount tells by itself (a minus, plus or mark in its
  // cell, or the debit or credit column), and a marker naming the other.
  CsvMark ownSide = kCsvNoMark;
  bool sidesDisagree = false;
  int32_t value = 0;
  if (format.m_fixedCurrency == 1) item.m_currency = format.m_currency;
  const bool currencyColumn = format.m_columns[kCsvCurrency] >= 0;

  for (int field = 0; field < kCsvFieldCount; ++field) {
    const std::string_view cell = TrimView(Cell(format, fields, field));
    if (cell.empty()) continue;
    CsvAmount amount;
    if (field == kCsvAmount || field == kCsvDebitAmount || field == kCsvCreditAmount ||
        field == kCsvAmountWithMarker || field == kCsvFees) {
      // A cell that is not one amount gives no figure of its own making.
      const CsvAmountRead read = ReadCsvAmount(cell, facts.marks[field], marks, amount);
      if (read == kCsvAmountBeyondRange) return kCsvLineAmountTooLarge;
      // A cell without any digit ("z") holds no amount at all.
      if (read == kCsvNotOneAmount) {
        return std::any_of(cell.begin(), cell.end(), IsDigit) ? kCsvLineAmountNotRead
                                                              : kCsvLineNoTransaction;
      }
    }
    switch (field) {
      case kCsvDate:
        ParseCsvDate(format, cell, item.m_date);
        break;
      case kCsvAmount:
      case kCsvDebitAmount:
      case kCsvCreditAmount:
      case kCsvAmountWithMarker:
        // A zero in one amount column ("0,00" in the credit column of a
        // debit) must not wipe the amount another column gave.
        if (amount.cents == 0 && value != 0) break;
        value = amount.cents;
        if (field == kCsvDebitAmount) {
          debit = true;
          // A plus or credit mark in the debit column names the other side
          // than the column ("+12,50", "12,50 H").
          if (amount.cents != 0 && (amount.plus || amount.mark == kCsvCreditMark)) {
            sidesDisagree = true;
          }
        } else if (field != kCsvAmountWithMarker || amount.Marked()) {
          // The minus or mark of the cell; a credit column's minus is a
          // credit taken back.
          debit = value < 0;
        }
        ownSide = field == kCsvDebitAmount || field == kCsvCreditAmount || amount.Marked()
                      ? (debit ? kCsvDebitMark : kCsvCreditMark)
                      : kCsvNoMark;
        if (format.m_fixedCurrency == 0 && !currencyColumn && !amount.currency.empty()) {
          item.m_currency = amount.currency;
        }
        break;
      case kCsvFees:
        item.m_fee = amount.cents;
        break;
      case kCsvCurrency:
        item.m_currency = std::string(cell);
        break;
      case kCsvDebitCreditMarker: {
        // Read as the amount cells read their marks: a letter inside a
        // word ("Art" with the mark "S") is none.
        const CsvMark mark = ReadCsvMarkCell(cell, marks);
        if (mark == kCsvUnknownMark) {
          unknownMarker = true;
        } else {
          sidesDisagree = ownSide != kCsvNoMark && ownSide != mark;
          debit = mark == kCsvDebitMark;
        }
        break;
      }
      case kCsvPurpose:
        item.m_purpose = std::string(cell);
        break;
      case kCsvPayerName:
        item.m_counterpartyName = std::string(cell);
        break;
      case kCsvPayerAccount:
        item.m_counterpartyAccount = std::string(cell);
        break;
      case kCsvPayerBank:
        item.m_counterpartyBank = std::string(cell);
        break;
      case kCsvBookingText:
        item.m_bookingText = std::string(cell);
        break;
      default:
        break;
    }
  }
  // |INT32_MIN| has no positive form; such an amount is refused.
  if (value == INT32_MIN) return kCsvLineAmountTooLarge;
  const int32_t magnitude = value < 0 ? -value : value;
  item.m_amount = debit ? -magnitude : magnitude;
  TakeCounterparty(facts, fields, debit, item);
  if (item.m_date.GetStoredDay() <= 0 || item.m_amount == 0) return kCsvLineNoTransaction;
  // A transaction whose marker is no mark the program knows, or names the
  // other side than its amount, has no sign: it is left out and named.
  return unknownMarker || sidesDisagree ? kCsvLineAmountNotRead : kCsvLineTransaction;
}

namespace {

// The words by which banks state a balance in a line of their export, as
// CsvTitleWords spells them, once the date, time and currency around them
// are gone.
constexpr std::array<std::string_view, 8> kOpeningBalanceWords = {
    "anfangssaldo", "saldovortrag",   "saldo vortrag",   "alter kontostand",
    "alter saldo",  "anfangsbestand", "opening balance", "startsaldo"};
constexpr std::array<std::string_view, 10> kClosingBalanceWords = {
    "endsaldo",         "schlusssaldo",         "saldo",
    "kontostand",       "endbestand",           "neuer saldo",
    "neuer kontostand", "aktueller kontostand", "aktueller saldo",
    "closing balance"};

// A label word (lower-case, CsvTitleWords) that may stand around a balance
// word: a link word or a currency code.
bool IsBalanceLinkWord(const std::string& word) {
  if (std::find(kBalanceLinkWords.begin(), kBalanceLinkWords.end(), word) !=
      kBalanceLinkWords.end()) {
    return true;
  }
  std::string upper = word;
  for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
  return IsCsvCurrencyCode(upper);
}

}  // namespace

namespace {

CsvBalanceLabel BalanceLabelOfWords(std::string_view text) {
  std::string joined;
  for (const std::string& word : CsvTitleWords(text)) {
    if (IsBalanceLinkWord(word)) continue;
    if (!joined.empty()) joined += ' ';
    joined += word;
  }
  if (std::find(kOpeningBalanceWords.begin(), kOpeningBalanceWords.end(), joined) !=
      kOpeningBalanceWords.end()) {
    return kCsvOpeningBalanceLabel;
  }
  if (std::find(kClosingBalanceWords.begin(), kClosingBalanceWords.end(), joined) !=
      kClosingBalanceWords.end()) {
    return kCsvClosingBalanceLabel;
  }
  return kCsvNoBalanceLabel;
}

}  // namespace

CsvBalanceLabel CsvBalanceLabelKind(std::string_view cell) {
  // The words before the cell's first digit ("Kontostand vom 31.01.2024:
  // ..."), else all its words ("Kontostand in EUR am 31.01.2024 um 10:15 Uhr").
  const std::string_view text = TrimView(cell);
  const CsvBalanceLabel before =
      BalanceLabelOfWords(text.substr(0, text.find_first_of("0123456789")));
  return before != kCsvNoBalanceLabel ? before : BalanceLabelOfWords(text);
}

namespace {

bool IsBalanceWord(std::string_view cell) {
  return CsvBalanceLabelKind(cell) != kCsvNoBalanceLabel;
}

// An amount or a date, perhaps with a currency, in a cell: no name.
bool IsAmountOrDate(std::string_view cell) {
  std::string rest;
  for (char c : cell) {
    if (c != ' ' && !IsAsciiLetter(c) && static_cast<unsigned char>(c) < 0x80) rest += c;
  }
  return rest.find_first_of(",.") != std::string::npos &&
         rest.find_first_of("0123456789") != std::string::npos &&
         rest.find_first_not_of("0123456789,.+-") == std::string::npos;
}

}  // namespace

bool IsCsvBalanceLine(const CCsvColumnFormat& format, const std::vector<std::string>& fields,
                      size_t columnFields) {
  bool balanceWord = false;
  for (const std::string& field : fields) balanceWord = balanceWord || IsBalanceWord(field);
  if (!balanceWord) return false;
  if (columnFields > 0 && fields.size() != columnFields) return true;
  for (int field : {kCsvPayerName, kCsvPayerAccount}) {
    const std::string& cell = Cell(format, fields, field);
    if (!TrimView(cell).empty() && !IsBalanceWord(cell) && !IsAmountOrDate(cell)) return false;
  }
  return true;
}

bool ParseCsvBalance(const CCsvColumnFormat& format, const std::vector<std::string>& fields,
                     int32_t& cents, std::string& currency, foundation::DecimalMark mark,
                     CsvAmountRead* why, CsvAmount* read) {
  cents = 0;
  currency.clear();
  CsvAmountRead result = kCsvAmountRead;
  if (!why) why = &result;
  *why = kCsvAmountRead;
  CsvAmount local;
  CsvAmount& amount = read ? *read : local;
  amount = CsvAmount();
  const std::string& cell = Cell(format, fields, kCsvBalance);
  if (format.m_columns[kCsvBalance] < 0 || cell.empty()) return false;
  *why = ReadCsvAmount(cell, mark, {format.m_debitMarker, format.m_creditMarker}, amount);
  if (*why != kCsvAmountRead || !amount.hasNumber) return false;
  cents = amount.cents;
  currency = amount.currency;
  if (format.m_fixedCurrency == 1) {
    currency = format.m_currency;
  } else if (format.m_columns[kCsvCurrency] >= 0) {
    const std::string_view currencyCell = TrimView(Cell(format, fields, kCsvCurrency));
    if (currencyCell.size() == 3) currency = std::string(currencyCell);
  }
  if (currency.empty()) currency = foundation::GetGlobalCurrency();
  return true;
}

}  // namespace banking
