/*
 * Turns bookings into the lines of a DATEV batch and writes them through one replacing file, so
 * the target changes only when the file is committed. The calls go BeginFile, AddBooking for each
 * booking, then EndFile. BeginFile checks names, numbers and period before it opens anything, then
 * writes the header and title lines. Each booking fills the shared row m_row by column title, and
 * WriteCells joins and encodes it. A failure in AddBooking sets m_writeFailed, which blocks
 * further lines and makes EndFile discard the file.
 */
#include "evaluations/core/datev_export.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "data/booking.h"
#include "data/eu_country.h"
#include "evaluations/core/booking_export_text.h"
#include "evaluations/core/datev_columns.h"
#include "evaluations/core/export_file.h"
#include "foundation/clock.h"
#include "foundation/file_helpers.h"
#include "foundation/period.h"
#include "foundation/text_helpers.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "platform/codepage.h"
#include "platform/unicase.h"

namespace evaluations {

namespace {

constexpr unsigned kTextNameNotExtf = 465;
constexpr unsigned kTextNotCsv = 466;
constexpr unsigned kTextErrorTitle = 467;
constexpr unsigned kTextWriteFailed = 468;
constexpr unsigned kMessageOkWarning = 0x30;
constexpr unsigned kTextBadConsultantNumber = 263;
constexpr unsigned kTextBadClientNumber = 267;
constexpr unsigned kTextAcrossTheYear = 33330;

constexpr size_t kBookingTextChars = 58;

std::string Printf(const char* format, auto... args) {
  char buffer[64];
  const int length = std::snprintf(buffer, sizeof buffer, format, args...);
  return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

std::string PeriodText(const foundation::CDate& start, const foundation::CDate& end) {
  foundation::CPeriod period;
  period.m_dateFrom = start;
  period.m_dateTo = end;
  period.m_bOpenEnd = 0;
  period.m_bEndFollowsToday = 0;
  return period.Format();
}

// Two-digit years as the date rules widen them; beyond 2100 (or negative)
// the year is written as 0.
int FiscalYearOf(int year) {
  // For example 24 becomes 2024, 50 becomes 2050 and 51 becomes 1951, while 100 to 2100 pass
  // unchanged.
  if (year >= 0 && year <= 50) return year + 2000;
  if (year >= 51 && year <= 99) return year + 1900;
  if (year < 0 || year > 2100) return 0;
  return year;
}

// Digits only and no longer than the header field; empty is left to the
// settings dialog, which asks for the numbers.
bool FitsDatevNumber(const std::string& number, size_t maxDigits) {
  if (number.size() > maxDigits) return false;
  return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool EndsWithNoCase(const std::string& text, std::string_view suffix) {
  // The size is compared first because the subtraction is unsigned and would wrap for a text
  // shorter than the suffix.
  return text.size() >= suffix.size() &&
         platform::EqualsNoCase(std::string_view(text).substr(text.size() - suffix.size()), suffix);
}

// The tax key of a booking without EU country code, by its VAT rate.
std::string TaxKeyForRate(int32_t vatRate, bool isIncome) {
  // Rates are in hundredths of a percent, so 1900 is 19 %. An empty result means no key is known
  // for the rate, which FillBookingRow counts unless the rate is 0.
  switch (vatRate) {
    case 700:
      return isIncome ? "2" : "8";
    case 1500:
      return isIncome ? "5" : "7";
    case 1600:
    case 1900:
      return isIncome ? "3" : "9";
    default:
      return "";
  }
}

std::string FormatHundredths(int64_t value) {
  // The sign is split off before dividing, since -5 / 100 is 0 and would lose it: -5 gives "-0,05"
  // and 123456 gives "1234,56".
  const int64_t magnitude = value < 0 ? -value : value;
  return Printf("%s%lld,%02lld", value < 0 ? "-" : "", static_cast<long long>(magnitude / 100),
                static_cast<long long>(magnitude % 100));
}

// The last day of the earliest year among `start`, `end` and `dates` when
// they do not all lie in one year (empty dates left out); an empty date
// when they do.
foundation::CDate YearEndCrossed(const foundation::CDate& start, const foundation::CDate& end,
                                 const std::vector<foundation::CDate>& dates) {
  bool any = false;
  int first = 0;
  int last = 0;
  auto take = [&](const foundation::CDate& date) {
    if (date.IsEmpty()) return;
    const int year = date.GetYear();
    first = any ? std::min(first, year) : year;
    last = any ? std::max(last, year) : year;
    any = true;
  };
  take(start);
  take(end);
  for (const foundation::CDate& date : dates) take(date);
  // Without a single dated entry both years are still 0, so this counts as one year as well. Dates
  // in 2023 and 2025 give 31 December 2023.
  if (first == last) return foundation::CDate();
  foundation::CDate yearEnd;
  yearEnd.SetUnchecked(31, 12, first);
  return yearEnd;
}

}  // namespace

bool CheckDatevBatchWithinOneYear(const foundation::CDate& start, const foundation::CDate& end,
                                  const std::vector<foundation::CDate>& dates) {
  const foundation::CDate yearEnd = YearEndCrossed(start, end, dates);
  if (yearEnd.IsEmpty()) return true;
  foundation::CDate nextYear;
  // With a year end of 31 December 2023 this is 1 January 2024; the message names this pair of
  // dates twice.
  nextYear.SetUnchecked(1, 1, yearEnd.GetYear() + 1);
  std::string text;
  foundation::FormatTranslatedString(text, kTextAcrossTheYear, yearEnd.Format(), nextYear.Format(),
                                     yearEnd.Format(), nextYear.Format());
  foundation::UserInterface().ShowMessage(text, kMessageOkWarning);
  return false;
}

CDatevExport2::CDatevExport2() {
  m_columnTitles.reserve(kColumnCount);
  // This copy of the titles serves twice: BeginFile writes it as the second line of the file, and
  // SetCell searches it to find a cell's position.
  for (const DatevColumn& column : DatevColumns()) m_columnTitles.emplace_back(column.title);
  ResetRow();
}

CDatevExport2::~CDatevExport2() {
  // A file begun but never ended is discarded here. EndFile clears m_open first, so a file it has
  // dealt with is not touched again.
  if (m_open) m_file.Abandon();
}

std::string CDatevExport2::GetDefaultFileName() const {
  std::string name =
      foundation::MakeAsciiFileName("EXTF_" + PeriodText(m_periodStart, m_periodEnd));
  for (char& c : name) {
    if (c == ' ') c = '_';
  }
  return name + ".csv";
}

std::string CDatevExport2::Quote(const std::string& text) {
  std::string cell = "\"";
  for (char c : text) {
    // Double quotes are dropped rather than doubled, so 3" pipe is written as "3 pipe". A
    // semicolon stays, as the surrounding quotes keep it inside the cell.
    if (c != '"') cell.push_back(c);
  }
  cell.push_back('"');
  return cell;
}

std::string CDatevExport2::FormatAccount(int32_t number,
                                         const foundation::CIntMap& replacements) const {
  // The first matching key wins and its value is not looked up again, so replacements do not
  // chain. This runs before the test for 0, so a replacement of 0 is also written as 1.
  for (int i = 0; i < replacements.GetCount(); ++i) {
    if (replacements.GetKeyAt(i) == number) {
      number = replacements.GetValueAt(i);
      break;
    }
  }
  if (number == 0) number = 1;
  // Zeros go on the left up to four digits and on the right after that: with a length of 6, 1200
  // becomes "120000" and 1 becomes "000100". A number already longer than the length is not cut.
  std::string text = Printf("%04d", number);
  while (static_cast<int>(text.size()) < m_accountNumberLength) text.push_back('0');
  return text;
}

std::vector<std::string> CDatevExport2::BuildHeaderCells() const {
  std::tm now{};
  // If the local time cannot be had, the zeroed fields still give a timestamp cell of full width,
  // beginning with 19000100.
  if (!foundation::ClockToLocal(foundation::ClockNow(), now)) now = std::tm{};
  const std::string quotedEmpty = "\"\"";
  const std::string periodText = PeriodText(m_periodStart, m_periodEnd);

  std::vector<std::string> cells;
  // The cells are identified by position alone, so the empty ones must stay: dropping or adding
  // one shifts all that follow.
  cells.reserve(31);
  cells.push_back(Quote("EXTF"));
  cells.push_back(Printf("%d", m_headerVersion));
  cells.push_back("21");
  cells.push_back(Quote("Buchungsstapel"));
  cells.push_back(Printf("%d", m_formatVersion));
  cells.push_back(Printf("%04d%02d%02d%02d%02d%02d000", now.tm_year + 1900, now.tm_mon + 1,
                         now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec));
  cells.push_back("");
  cells.insert(cells.end(), 3, quotedEmpty);
  // BeginFile has already refused longer numbers, so the two cuts matter only when the header is
  // built without it.
  cells.push_back(CutToChars(m_consultantNumber, 7));
  cells.push_back(CutToChars(m_clientNumber, 5));
  cells.push_back(Printf("%04d0101", FiscalYearOf(m_periodStart.GetYear())));
  cells.push_back(Printf("%d", m_accountNumberLength));
  cells.push_back(m_periodStart.FormatCompact());
  cells.push_back(m_periodEnd.FormatCompact());
  // The text is cut before it is quoted, so the closing quote cannot be lost.
  cells.push_back(Quote(CutToChars(periodText, 27)));
  cells.push_back(quotedEmpty);
  cells.push_back("1");
  cells.push_back("0");
  cells.push_back(m_lockFlag ? "1" : "0");
  cells.push_back(Quote(ExportCurrencyCode()));
  cells.push_back("");
  cells.push_back(quotedEmpty);
  cells.insert(cells.end(), 2, "");
  cells.push_back(quotedEmpty);
  cells.insert(cells.end(), 2, "");
  cells.insert(cells.end(), 2, quotedEmpty);
  return cells;
}

bool CDatevExport2::BeginFile(const std::string& path) {
  m_fileName = path;
  m_writeFailed = false;
  const std::string name = foundation::GetFileNameFromPath(path);
  // The prefix is tested on the name without its folder, so a folder called EXTF_ does not satisfy
  // it.
  if (!platform::EqualsNoCase(CutToChars(name, 5), "EXTF_")) {
    ShowError(kTextNameNotExtf);
    return false;
  }
  if (!EndsWithNoCase(path, ".csv")) {
    ShowError(kTextNotCsv);
    return false;
  }
  // Only the ends of the period are known at this point; AddBooking checks the date of each
  // booking as it comes.
  if (!CheckDatevBatchWithinOneYear(m_periodStart, m_periodEnd)) return false;
  // A number the header cannot hold is refused rather than cut, so the batch
  // never lands at another consultant or client.
  if (!FitsDatevNumber(m_consultantNumber, kMaxConsultantDigits)) {
    foundation::UserInterface().ShowMessage(
        foundation::ConstructTranslatedString(kTextBadConsultantNumber), kMessageOkWarning);
    return false;
  }
  if (!FitsDatevNumber(m_clientNumber, kMaxClientDigits)) {
    foundation::UserInterface().ShowMessage(
        foundation::ConstructTranslatedString(kTextBadClientNumber), kMessageOkWarning);
    return false;
  }
  if (m_open) m_file.Abandon();
  m_open = m_file.Begin(path, platform::FileRights::kAsCreated);
  if (!m_open) {
    ShowError(kTextWriteFailed);
    return false;
  }
  // The header must come first, and a failure there skips the titles. Either failure discards the
  // file, so no batch without its two leading lines can be committed.
  if (!WriteCells(BuildHeaderCells()) || !WriteCells(m_columnTitles)) {
    m_file.Abandon();
    m_open = false;
    ShowError(kTextWriteFailed);
    return false;
  }
  return true;
}

void CDatevExport2::ResetRow() {
  // The whole row is rebuilt for each booking, so no cell carries over from the one before.
  m_row.assign(kColumnCount, std::string());
  for (int i = 0; i < kColumnCount; ++i) {
    if (DatevColumns()[i].quoted) m_row[i] = "\"\"";
  }
}

void CDatevExport2::SetCell(const std::string& title, const std::string& value) {
  // A title that matches no column leaves the row unchanged without any notice, so the titles used
  // in FillBookingRow must agree with those in DatevColumns.
  for (int i = 0; i < kColumnCount; ++i) {
    if (platform::EqualsNoCase(m_columnTitles[i], title)) {
      m_row[i] = value;
      return;
    }
  }
}

void CDatevExport2::FillBookingRow(const data::CBuchung& booking, int isIncome,
                                   int isAutomaticAccount,
                                   const foundation::CIntMap& replacements) {
  // The amount is widened to 64 bits before it is negated, as the lowest 32-bit value has no
  // positive counterpart in 32 bits.
  const int64_t amount = booking.m_amount;
  const int64_t magnitude = amount < 0 ? -amount : amount;

  const ExportBookingText text = PrepareExportBookingText(booking.m_text, kBookingTextChars);
  std::string euCode;
  // The country code is looked up only when the booking text yielded no VAT ID; -1 stands for no
  // country. With a VAT ID the code stays empty, so the tax key below follows the rate.
  if (text.vatId.empty() && booking.m_euCountry != -1) {
    euCode = platform::ToUpperUtf8(data::GetEuLandArray().GetById(booking.m_euCountry).code);
  }
  std::string taxKey;
  std::string euRate;
  if (!isAutomaticAccount) {
    if (!euCode.empty()) {
      taxKey = "44";
      euRate = FormatHundredths(booking.m_vatRate);
    } else {
      taxKey = TaxKeyForRate(booking.m_vatRate, isIncome != 0);
      if (taxKey.empty() && booking.m_vatRate != 0) {
        // Each such booking is counted, but its rate is listed once: two bookings at 500 raise the
        // count by 2 and add a single 500.
        ++m_nUntaxedBookings;
        if (std::find(m_untaxedRates.begin(), m_untaxedRates.end(), booking.m_vatRate) ==
            m_untaxedRates.end()) {
          m_untaxedRates.push_back(booking.m_vatRate);
        }
      }
    }
  }
  const std::string documentNumber =
      booking.m_documentNumber > 0 ? CutToChars(Printf("%d", booking.m_documentNumber), 12) : "";

  ResetRow();
  SetCell("Umsatz (ohne Soll/Haben-Kz)", FormatHundredths(magnitude));
  // The amount cell holds no sign, so the direction is carried here: -11900 is written as "119,00"
  // with "H", and zero or more gets "S".
  SetCell("Soll/Haben-Kennzeichen", Quote(amount < 0 ? "H" : "S"));
  SetCell("Konto", FormatAccount(booking.m_financeAccount, replacements));
  SetCell("Gegenkonto (ohne BU-Schlüssel)", FormatAccount(booking.m_bookingAccount, replacements));
  SetCell("BU-Schlüssel", Quote(taxKey));
  // Day comes before month, each with two digits: 5 March is "0503".
  SetCell("Belegdatum",
          Printf("%02d%02d", booking.m_date.GetValidDay(), booking.m_date.GetMonth()));
  SetCell("Belegfeld 1", Quote(documentNumber));
  SetCell("Buchungstext", Quote(text.text));
  SetCell("EU-Land u. UStID", Quote(!text.vatId.empty() ? text.vatId : euCode));
  SetCell("EU-Steuersatz", euRate);
  SetCell("Festschreibung", m_lockFlag ? "1" : "0");
}

bool CDatevExport2::AddBooking(const data::CBuchung& booking, int isIncome, int isAutomaticAccount,
                               const foundation::CIntMap& replacements) {
  // After a failure further calls end here, so the user is not told again for each remaining
  // booking.
  if (!m_open || m_writeFailed) return false;
  // The line's date names day and month only: it is read in the year the
  // header names, so a booking of another year is no line of this batch.
  const foundation::CDate& yearOf = m_periodStart.IsEmpty() ? m_periodEnd : m_periodStart;
  if (!booking.m_date.IsEmpty() && !yearOf.IsEmpty() &&
      !CheckDatevBatchWithinOneYear(yearOf, booking.m_date)) {
    m_writeFailed = true;
    return false;
  }
  FillBookingRow(booking, isIncome, isAutomaticAccount, replacements);
  if (!WriteCells(m_row)) {
    m_writeFailed = true;
    ShowError(kTextWriteFailed);
    return false;
  }
  return true;
}

bool CDatevExport2::EndFile() {
  if (!m_open) return false;
  // Cleared before the outcome is known, so on each path below the file counts as finished and a
  // second call returns false.
  m_open = false;
  if (m_writeFailed) {
    m_file.Abandon();
    return false;
  }
  if (!m_file.Commit()) {
    ShowError(kTextWriteFailed);
    return false;
  }
  return true;
}

bool CDatevExport2::WriteCells(const std::vector<std::string>& cells) {
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line.push_back(';');
    line.append(cells[i]);
  }
  // The separator goes between cells only, so a line has none at its end. The line is put together
  // as UTF-8 and converted once as a whole.
  line.append("\r\n");
  return WriteAllToDescriptor(m_file.Descriptor(), platform::Utf8ToCp1252(line, '?'));
}

void CDatevExport2::ShowError(unsigned textId) const {
  // The general error title goes above the specific reason, separated by markup line breaks.
  const std::string text = foundation::ConstructTranslatedString(kTextErrorTitle) + "<br><br>" +
                           foundation::ConstructTranslatedString(textId);
  foundation::UserInterface().ShowMessage(text, kMessageOkWarning);
}

}  // namespace evaluations
