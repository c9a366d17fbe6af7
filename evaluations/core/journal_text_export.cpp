/*
 * Turns journal rows into separated text lines, merging bookings on accounts marked for it. The
 * caller gathers the account options and the period's bookings first, then passes pointers to
 * these bookings in display order to BuildJournalTextExport. That function groups the rows,
 * replaces account numbers and has each line formatted. Both collecting functions return nothing
 * rather than a partial result when a walk was cut short.
 */
#include "evaluations/core/journal_text_export.h"

#include <algorithm>

#include "data/account.h"
#include "data/account_cache.h"
#include "data/store_write_check.h"
#include "evaluations/core/journal_model.h"
#include "foundation/amounts.h"
#include "foundation/csv_cell.h"
#include "foundation/text_lookup.h"
#include "platform/unicase.h"

namespace evaluations {
namespace {

// Column types of the text export's fields, in their order.
constexpr int kFieldTypes[] = {kJournalColDate,   kJournalColDocument, kJournalColAccount,
                               kJournalColContra, kJournalColAmount,   kJournalColVatRate,
                               kJournalColText};

// Empty fields keep their separators, so the columns stay aligned across lines.
std::string Join(const std::vector<std::string>& fields, const std::string& separator) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += separator;
    line += fields[i];
  }
  return line;
}

// Works on the stored account numbers, so it has to run before any replacement.
bool SameCollective(const data::CBuchung& a, const data::CBuchung& b) {
  return a.m_financeAccount == b.m_financeAccount && a.m_bookingAccount == b.m_bookingAccount &&
         a.m_vatRate == b.m_vatRate;
}

// Follows a single step only: with 1 -> 2 and 2 -> 3, account 1 becomes 2.
int32_t Replaced(const JournalExportAccounts& accounts, int32_t number) {
  const auto it = accounts.replacements.find(number);
  return it == accounts.replacements.end() ? number : it->second;
}

}  // namespace

std::optional<JournalExportAccounts> CollectJournalExportAccounts() {
  JournalExportAccounts accounts;
  // Replaces the program's account cache only after a whole walk.
  data::CAccountCache cache;
  data::CKonto account;
  while (account.ReadNext()) {
    cache.AddAccount(account);
    // A replacement counts only when it is switched on and its number is positive.
    if (account.m_replaceNumber != 0 && account.m_replacementNumber > 0)
      accounts.replacements[account.m_number] = account.m_replacementNumber;
    if (account.m_datevAutomatic != 0) accounts.automatic.insert(account.m_number);
    if (account.m_mergeBookings != 0) accounts.merge.insert(account.m_number);
  }
  // Leaves before the swap below, so the shared cache keeps its former content after a broken
  // walk.
  if (!data::WalkWasWhole(account)) return std::nullopt;
  cache.SortByNumber();
  data::GetAccountCache() = std::move(cache);
  return accounts;
}

// The map owns copies of the bookings, so it must outlive the row pointers taken from it.
std::optional<std::unordered_map<int32_t, data::CBuchung>> LoadPeriodBookings(
    const foundation::CPeriod& period) {
  std::unordered_map<int32_t, data::CBuchung> bookings;
  data::CBuchung booking;
  while (booking.ReadNext()) {
    if (JournalPeriodAccepts(period, booking.m_date)) bookings[booking.GetRecordId()] = booking;
  }
  if (!data::WalkWasWhole(booking)) return std::nullopt;
  return bookings;
}

std::string CleanJournalExportText(const std::string& text, const std::string& separator) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') c = ' ';
    // Runs before the separator is removed. With "," as separator, "a;b" thus becomes "a,b" and
    // then "ab"; with ";" the comma stays and the field remains whole.
    if (c == ';') c = ',';
    out += c;
  }
  if (!separator.empty()) {
    for (size_t pos = out.find(separator); pos != std::string::npos;
         pos = out.find(separator, pos))
      out.erase(pos, separator.size());
  }
  // Comes last because removing a leading separator can bring another character, such as "=", to
  // the front.
  return foundation::GuardCsvFormula(out);
}

std::string JournalTextExportHeader(const std::string& separator) {
  std::vector<std::string> fields;
  for (int type : kFieldTypes) {
    fields.push_back(platform::ToUpperUtf8(foundation::ConstructTranslatedString(
        kIdsJournalColumnTitleBase + static_cast<unsigned>(type))));
  }
  return Join(fields, separator);
}

// The order of the fields has to match kFieldTypes, from which the header line is built.
std::string JournalTextExportLine(const data::CBuchung& booking, const std::string& separator) {
  return Join(
      {booking.m_date.Format(),
       booking.m_documentNumber > 0 ? std::to_string(booking.m_documentNumber) : "",
       data::FormatAccountNumber(booking.m_financeAccount),
       data::FormatAccountNumber(booking.m_bookingAccount),
       foundation::FormatAmount(booking.m_amount), foundation::FormatAmount(booking.m_vatRate, "%"),
       CleanJournalExportText(booking.m_text, separator)},
      separator);
}

// Each row starts a line unless an earlier collective booking has absorbed it. A merged line
// stands at the place of its first row.
std::vector<std::string> BuildJournalTextExport(const std::vector<const data::CBuchung*>& rows,
                                                const JournalExportAccounts& accounts,
                                                const std::string& separator) {
  std::vector<std::string> lines;
  lines.push_back(JournalTextExportHeader(separator));
  std::vector<char> done(rows.size(), 0);
  for (size_t i = 0; i < rows.size(); ++i) {
    if (done[i] || !rows[i]) continue;
    // A copy, since amount, date, text and accounts are changed below while the caller's bookings
    // must stay as they are.
    data::CBuchung booking = *rows[i];
    if (accounts.merge.count(booking.m_bookingAccount) != 0) {
      int64_t sum = booking.m_amount;
      for (size_t j = i + 1; j < rows.size(); ++j) {
        if (!done[j] && rows[j] && SameCollective(*rows[j], booking)) sum += rows[j]->m_amount;
      }
      // The sum is taken in a pass of its own, before any row is marked as done. With 100 and -100
      // it is 0, so the first is written alone; the second then finds no partner and gets its own
      // line too.
      if (sum != 0) {
        int count = 1;
        int64_t amount = booking.m_amount;
        foundation::CDate latest = booking.m_date;
        for (size_t j = i + 1; j < rows.size(); ++j) {
          if (done[j] || !rows[j] || !SameCollective(*rows[j], booking)) continue;
          amount += rows[j]->m_amount;
          done[j] = 1;
          ++count;
          // The line takes the latest date of its group. If the first booking has no date, the
          // line stays undated.
          if (!booking.m_date.IsEmpty() && !rows[j]->m_date.IsEmpty() &&
              rows[j]->m_date.GetYmdValue() > latest.GetYmdValue())
            latest = rows[j]->m_date;
        }
        // The merged amount is written as the line's amount; a sum beyond
        // the record's range is clamped rather than wrapped.
        booking.m_amount = static_cast<int32_t>(std::clamp<int64_t>(amount, INT32_MIN, INT32_MAX));
        booking.m_date = latest;
        // A booking without partners keeps its own text.
        if (count > 1)
          foundation::FormatTranslatedString(booking.m_text, kIdsCollectiveBooking, count);
      }
    }
    // Replaced only after grouping, so bookings on two accounts that share a replacement number
    // are not merged with each other.
    booking.m_financeAccount = Replaced(accounts, booking.m_financeAccount);
    booking.m_bookingAccount = Replaced(accounts, booking.m_bookingAccount);
    lines.push_back(JournalTextExportLine(booking, separator));
    done[i] = 1;
  }
  return lines;
}

}  // namespace evaluations
