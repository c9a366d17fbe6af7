// Parsers that turn typed and stored text into a CDate. Pieces are read as
// leading decimal integers, so a piece without digits reads as 0 and a
// malformed text fails without reading past its end.
#include <string>
#include <vector>

#include "foundation/date.h"
#include "foundation/date_strings.h"
#include "foundation/text_helpers.h"
#include "foundation/text_lookup.h"
#include "foundation/text_token_list.h"

namespace foundation {
namespace {

// The longest user input read; anything after it is ignored.
constexpr size_t kMaxInputLength = 78;

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
bool IsBlankChar(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool IsDateSeparator(char c) { return c == '.' || c == '-' || c == '/' || c == ','; }

bool IsIsoShape(std::string_view text) {
  return text.size() == 10 && text[4] == '-' && text[7] == '-';
}

// Day, month and year that the typed-input parsers accept before widening a
// short year.
bool IsAcceptable(int day, int month, int year) {
  return day >= 1 && day <= 31 && month >= 1 && month <= 12 &&
         ((year >= 1800 && year <= 2100) || (year >= 0 && year <= 99));
}

// The first of "/", "-" and "," that the text holds, else ".".
char SeparatorOf(std::string_view text) {
  for (const char candidate : {'/', '-', ','}) {
    if (text.find(candidate) != std::string_view::npos) return candidate;
  }
  return '.';
}

// CDate::Set, noting in `dayClamped` (when given and the date was set)
// whether the day was beyond the month's length.
bool SetNotingClamp(CDate& date, int day, int month, int year, bool* dayClamped) {
  if (!date.Set(day, month, year)) return false;
  if (dayClamped) *dayClamped = date.GetDay() != day;
  return true;
}

}  // namespace

bool ReadsEachDateNumberWhole(std::string_view text) {
  std::string separators;
  std::vector<int> numbersBefore;  // the count of numbers before each separator
  int numbers = 0;
  bool afterNumber = false;
  for (size_t i = 0; i < text.size();) {
    if (IsDigitChar(text[i])) {
      if (afterNumber) return false;
      while (i < text.size() && IsDigitChar(text[i])) ++i;
      ++numbers;
      afterNumber = true;
    } else if (IsDateSeparator(text[i])) {
      if (!afterNumber) return false;
      separators += text[i++];
      numbersBefore.push_back(numbers);
      afterNumber = false;
    } else if (IsBlankChar(text[i])) {
      while (i < text.size() && IsBlankChar(text[i])) ++i;
      if (i < text.size() && IsDigitChar(text[i]) && afterNumber) return false;
    } else {
      return false;
    }
  }
  if (numbers == 0) return false;
  if (separators.find_first_not_of(separators.substr(0, 1)) == std::string::npos) {
    return numbers <= 3;
  }
  // Two kinds: the German form's "-" between two dates of ".".
  const size_t dash = separators.find('-');
  if (g_nDateFormat != 0 || dash == std::string::npos ||
      separators.find('-', dash + 1) != std::string::npos ||
      separators.find_first_not_of(".-") != std::string::npos) {
    return false;
  }
  const int first = numbersBefore[dash];
  return first <= 3 && numbers - first <= 3;
}

bool CDate::ParseText(std::string_view text, bool* dayClamped) {
  if (dayClamped) *dayClamped = false;
  if (g_nDateFormat != 0) return ParseByDateFormat(text, dayClamped);
  if (IsIsoShape(text)) return ParseIsoReportingSet(text, dayClamped);
  if (text.size() > kMaxInputLength) text = text.substr(0, kMaxInputLength);

  // A period typed as start-end: its start date.
  if (text.find('-') != std::string_view::npos) {
    const std::vector<std::string_view> halves = SplitText(text, '-');
    if (halves.size() == 2) {
      const std::vector<std::string_view> start = SplitText(halves[0], '.');
      const std::vector<std::string_view> end = SplitText(halves[1], '.');
      if (start.size() >= 3 || (start.size() == 2 && end.size() >= 3)) {
        const int day = ReadLeadingInt(start[0]);
        const int month = ReadLeadingInt(start[1]);
        int year = 0;
        if (start.size() >= 3) {
          year = ReadLeadingInt(start[2]);
        } else {
          year = ReadLeadingInt(end[2]);
          // "15.12-10.01.2016": the start lies in the year before the end.
          if (month == 12 && ReadLeadingInt(end[1]) == 1) --year;
        }
        return IsAcceptable(day, month, year) &&
               SetNotingClamp(*this, day, month, year, dayClamped);
      }
    }
  }

  const CDate today = GetClockToday();
  if (text.find('.') != std::string_view::npos) {
    const std::vector<std::string_view> pieces = SplitText(text, '.');
    const int day = ReadLeadingInt(pieces[0]);
    const int month = pieces.size() >= 2 ? ReadLeadingInt(pieces[1]) : today.GetMonth();
    int year = pieces.size() >= 3 ? ReadLeadingInt(pieces[2]) : today.GetYear();
    if (year == 0) {
      year = today.GetYear();
    } else if (year >= 1 && year <= 49) {
      year += 2000;
    } else if (year >= 50 && year <= 99) {
      year += 1900;
    }
    // "5.3.215": a year typed without its first digit.
    if (year >= 190 && year <= 299) year += 1800;
    if (year < 1000) year = today.GetYear();
    return SetNotingClamp(*this, day, month, year, dayClamped);
  }

  int day = 0;
  int month = today.GetMonth();
  int year = today.GetYear();
  switch (text.size()) {
    case 0:
    case 1:
    case 2:
      day = ReadLeadingInt(text);
      break;
    case 4:
      day = ReadLeadingInt(text.substr(0, 2));
      month = ReadLeadingInt(text.substr(2, 2));
      break;
    case 6:
    case 8:
      day = ReadLeadingInt(text.substr(0, 2));
      month = ReadLeadingInt(text.substr(2, 2));
      year = ReadLeadingInt(text.substr(4));
      break;
    default:
      return false;
  }
  return IsAcceptable(day, month, year) && SetNotingClamp(*this, day, month, year, dayClamped);
}

bool CDate::ParseByDateFormat(std::string_view text, bool* dayClamped) {
  if (dayClamped) *dayClamped = false;
  if (text.empty()) return false;
  if (IsIsoShape(text)) return ParseIsoReportingSet(text, dayClamped);
  // A clock time after the date is ignored.
  const size_t blank = text.find(' ', 8);
  if (blank != std::string_view::npos) text = text.substr(0, blank);

  const std::vector<std::string_view> pieces = SplitText(text, SeparatorOf(text));
  const CDate today = GetClockToday();
  int day = 0;
  int month = 0;
  int year = 0;
  switch (g_nDateFormat) {
    case 3:
    case 4:
      month = ReadLeadingInt(pieces[0]);
      day = pieces.size() >= 2 ? ReadLeadingInt(pieces[1]) : today.GetDay();
      year = pieces.size() >= 3 ? ReadLeadingInt(pieces[2]) : today.GetYear();
      break;
    case 5:
      year = ReadLeadingInt(pieces[0]);
      month = pieces.size() >= 2 ? ReadLeadingInt(pieces[1]) : today.GetMonth();
      day = pieces.size() >= 3 ? ReadLeadingInt(pieces[2]) : today.GetDay();
      break;
    default:
      day = ReadLeadingInt(pieces[0]);
      month = pieces.size() >= 2 ? ReadLeadingInt(pieces[1]) : today.GetMonth();
      year = pieces.size() >= 3 ? ReadLeadingInt(pieces[2]) : today.GetYear();
      break;
  }
  if (year == 0) year = today.GetYear();
  // A day left to today is not the user's to be told about.
  const bool dayTyped = g_nDateFormat == 3 || g_nDateFormat == 4 ? pieces.size() >= 2
                        : g_nDateFormat == 5                     ? pieces.size() >= 3
                                                                 : true;
  return IsAcceptable(day, month, year) &&
         SetNotingClamp(*this, day, month, year, dayTyped ? dayClamped : nullptr);
}

bool CDate::ParseDayMonthYear(std::string_view text) {
  const std::vector<std::string_view> pieces = SplitText(text, '.');
  const CDate today = GetClockToday();
  const int day = ReadLeadingInt(pieces[0]);
  const int month = pieces.size() >= 2 ? ReadLeadingInt(pieces[1]) : today.GetMonth();
  const int year = pieces.size() >= 3 ? ReadLeadingInt(pieces[2]) : today.GetYear();
  return IsAcceptable(day, month, year) && Set(day, month, year);
}

bool CDate::ParseMonthDayYear(std::string_view text) {
  if (text.empty()) return false;
  const std::vector<std::string_view> pieces = SplitText(text, SeparatorOf(text));
  const CDate today = GetClockToday();
  const int month = ReadLeadingInt(pieces[0]);
  const int day = pieces.size() >= 2 ? ReadLeadingInt(pieces[1]) : today.GetDay();
  const int year = pieces.size() >= 3 ? ReadLeadingInt(pieces[2]) : today.GetYear();
  return IsAcceptable(day, month, year) && Set(day, month, year);
}

bool CDate::ParseIsoReportingSet(std::string_view text, bool* dayClamped) {
  // Read into an empty date first: a date that the ISO reader merely keeps
  // was not typed and does not count as parsed.
  CDate probe;
  probe.ParseIso(text, dayClamped);
  if (probe.IsEmpty()) {
    ParseIso(text);
    return false;
  }
  *this = probe;
  return true;
}

void CDate::ParseIso(std::string_view text, bool* dayClamped) {
  if (dayClamped) *dayClamped = false;
  // Eight characters without a dash are yyyymmdd; "2016-3-5" is read below.
  if (text.size() == 8 && text.find('-') == std::string_view::npos) {
    const int year = ReadLeadingInt(text.substr(0, 4));
    const int month = ReadLeadingInt(text.substr(4, 2));
    const int day = ReadLeadingInt(text.substr(6, 2));
    if (year >= 1901 && year <= 2100 && month >= 1 && month <= 12 && day >= 1 && day <= 31) {
      SetNotingClamp(*this, day, month, year, dayClamped);
    } else {
      Clear();
    }
    return;
  }
  if (text.empty()) {
    Clear();
    return;
  }
  const std::vector<std::string_view> pieces = SplitText(text, '-');
  const int year = ReadLeadingInt(pieces[0]);
  if (pieces.size() != 3 || year < 1) {
    Clear();
    return;
  }
  SetNotingClamp(*this, ReadLeadingInt(pieces[2]), ReadLeadingInt(pieces[1]), year, dayClamped);
}

void CDate::ParseSqlText(std::string_view text) {
  if (text.size() == 8) {
    SetChecked(ReadLeadingInt(text.substr(6, 2)), ReadLeadingInt(text.substr(4, 2)),
               ReadLeadingInt(text.substr(0, 4)));
    return;
  }
  if (text.size() == 10 || text.size() == 19) {
    const int day = ReadLeadingInt(text.substr(8, 2));
    if (day < 1 || day > 31) {
      Clear();
      return;
    }
    SetChecked(day, ReadLeadingInt(text.substr(5, 2)), ReadLeadingInt(text.substr(0, 4)));
    return;
  }
  Clear();
}

}  // namespace foundation
