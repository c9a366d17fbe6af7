/*
 * Turns texts into cells for CSV and plain text rows. The cell builders run the formula guard
 * before they quote or replace anything, so an added apostrophe ends up inside the quotes. The
 * guard relies on the number test to let signed amounts through unchanged.
 */
#include "foundation/csv_cell.h"

namespace foundation {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string ReplaceAll(std::string text, std::string_view what, std::string_view with) {
  if (what.empty()) return text;
  // The search resumes behind the inserted text; otherwise doubling a quote would find its own
  // output again and never end.
  for (size_t pos = text.find(what); pos != std::string::npos;
       pos = text.find(what, pos + with.size())) {
    text.replace(pos, what.size(), with);
  }
  return text;
}

}  // namespace

bool IsCsvNumber(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  if (i >= text.size() || !IsDigit(text[i])) return false;
  // A "." or "," counts only with a digit right after it: "1.5" is read to the end, while "1."
  // stops at the point and fails as a unit.
  while (i < text.size()) {
    const char c = text[i];
    if (IsDigit(c)) {
      ++i;
    } else if ((c == '.' || c == ',') && i + 1 < text.size() && IsDigit(text[i + 1])) {
      ++i;
    } else {
      break;
    }
  }
  if (i == text.size()) return true;
  // A unit after the number: "19,00 %", "5%", "12,50 EUR".
  std::string_view rest = text.substr(i);
  // Just one blank is skipped, so "5 %" passes and "5  %" does not.
  if (rest.front() == ' ') rest.remove_prefix(1);
  if (rest == "%") return true;
  if (rest.size() == 3) {
    for (char c : rest) {
      if (c < 'A' || c > 'Z') return false;
    }
    return true;
  }
  return rest == "\xE2\x82\xAC";  // "€"
}

std::string GuardCsvFormula(std::string_view text) {
  if (text.empty()) return std::string();
  switch (text.front()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
      // "-5" stays as it is, while "-A1" becomes "'-A1".
      if (!IsCsvNumber(text)) return "'" + std::string(text);
      break;
    default:
      break;
  }
  return std::string(text);
}

std::string CsvQuotedCell(std::string_view text) {
  return "\"" + ReplaceAll(GuardCsvFormula(text), "\"", "\"\"") + "\"";
}

std::string CsvCell(std::string_view text, std::string_view separator) {
  const bool needsQuotes = (!separator.empty() && text.find(separator) != std::string_view::npos) ||
                           text.find_first_of("\"\r\n") != std::string_view::npos;
  return needsQuotes ? CsvQuotedCell(text) : GuardCsvFormula(text);
}

std::string PlainTextCell(std::string_view text, std::string_view separator) {
  std::string cell = GuardCsvFormula(text);
  // CR LF pairs go first so that each gives one blank instead of two.
  cell = ReplaceAll(std::move(cell), "\r\n", " ");
  for (char& c : cell) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return ReplaceAll(std::move(cell), separator, " ");
}

}  // namespace foundation
