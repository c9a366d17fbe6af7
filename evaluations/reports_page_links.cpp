/*
 * Decodes the number attached to a report line and turns it into search criteria for the journal.
 * Each report type packs its link differently, so a dispatcher picks the matching decoder, which
 * fills either the shared search filter or the shared booking selection and returns the command to
 * post. Rows of the months table skip the decoding and pass account, kind and month directly. Both
 * targets are program-wide objects that are reset before filling, so a caller must post the
 * returned command before anything else refills them.
 */
#include "evaluations/reports_page_links.h"

#include <cstdio>

#include "data/account_cache.h"
#include "data/booking_filter.h"
#include "data/booking_selection.h"
#include "data/eu_country.h"
#include "evaluations/core/report_common.h"
#include "foundation/amounts.h"
#include "foundation/date.h"

namespace evaluations {
namespace {

constexpr unsigned kTextTaxFreeEuIncome = 379;
constexpr unsigned kTextEuAcquisition = 380;
constexpr unsigned kTextOtherEuIncome = 440;
constexpr unsigned kTextNoEuCountry = 437;
constexpr unsigned kTextAllEuCountries = 455;
constexpr unsigned kTextAccountGroup = 456;
// Stands in the rate field of an EU link for "no particular rate". It has to stay below 16384 to
// fit the 14 bits of that field.
constexpr uint32_t kAllRates = 11111;

std::string RateText(int64_t rate) { return foundation::FormatAmountCompact(rate, "%"); }

// Every account of the cache for which `take` holds.
template <typename Take>
void AddAccounts(Uni::ArrayT<int>& list, Take take) {
  // Appends without clearing the list, so two calls in a row collect the accounts of both
  // conditions.
  data::CAccountCache& cache = data::GetAccountCache();
  for (int i = 0; i < cache.GetCount(); ++i)
    if (take(cache.GetAt(i))) list.Add(cache.GetAt(i).number);
}

// Resetting first keeps criteria of an earlier line from narrowing the new one. The result is the
// shared object itself, not a copy.
data::CBookingSelection& FreshSelection(const foundation::CPeriod& period) {
  data::CBookingSelection& selection = data::GetBookingSelection();
  selection.Reset();
  selection.m_period = period;
  return selection;
}

// The link is twice the account number, plus 1 for a group line. Link 16800 is account 8400 alone
// and uses the search filter; link 16801 is the group that account 8400 belongs to and uses the
// booking selection.
unsigned ProfitLossLine(uint32_t link, const foundation::CPeriod& period) {
  const int32_t account = static_cast<int32_t>(link / 2);
  if (link % 2 == 0) {
    data::CBookingFilter& filter = data::GetBookingSearchFilter();
    filter.Reset();
    filter.m_accountOn = 1;
    filter.m_account = account;
    filter.m_periodOn = 1;
    filter.m_period = period;
    return ui::kCmdSearchResultsPage;
  }
  data::CAccountCache& cache = data::GetAccountCache();
  const int index = cache.FindByNumber(account);
  // Checked before the selection is reset, so a line that opens nothing leaves the previous
  // selection as it was.
  if (index < 0 || cache.GetAt(index).groupName.empty()) return 0;
  const std::string group = cache.GetAt(index).groupName;
  const int32_t kind = cache.GetAt(index).kind;
  data::CBookingSelection& selection = FreshSelection(period);
  // The kind is compared as well as the name, so a group of the same name under another kind of
  // account stays out.
  AddAccounts(selection.m_includedAccounts, [&](const data::CAccountCacheEntry& entry) {
    return entry.groupName == group && entry.kind == kind;
  });
  selection.m_title =
      "<h1>" + ReportText(kTextAccountGroup) + " '" + group + "'  " + period.Format();
  return ui::kCmdJournalSelection;
}

// The low byte of the link is the kind, the next byte the category and the rest the rate. Link
// 124519169 is 1900 * 65536 + 3 * 256 + 1: kind 1, category 3, rate 1900.
unsigned VatLine(uint32_t link, const foundation::CPeriod& period) {
  const int32_t kind = static_cast<int32_t>(link & 255);
  const int32_t category = static_cast<int32_t>((link >> 8) & 255);
  const int32_t rate = static_cast<int32_t>(link / 65536);
  auto taxFree = [](const data::CAccountCacheEntry& e) { return e.taxFreeEu != 0; };
  auto otherEu = [](const data::CAccountCacheEntry& e) { return e.euCountryVat != 0; };
  data::CBookingSelection& selection = FreshSelection(period);
  selection.m_kind = kind;
  selection.m_transfer = 0;
  selection.m_private = 0;
  switch (category) {
    case 1:
      selection.m_vatRate = rate;
      AddAccounts(selection.m_includedAccounts, taxFree);
      selection.m_title = ReportText(kind == 1 ? kTextTaxFreeEuIncome : kTextEuAcquisition);
      if (rate != 0) selection.m_title += " " + RateText(rate);
      return ui::kCmdJournalSelection;
    case 2:
      // Here -2 covers all EU countries and the rate -1 means any rate, the same values that
      // EuLine uses.
      selection.m_euCountry = -2;
      selection.m_vatRate = -1;
      AddAccounts(selection.m_includedAccounts, otherEu);
      selection.m_title = ReportText(kTextOtherEuIncome);
      return ui::kCmdJournalSelection;
    case 3:
      selection.m_vatRate = rate;
      selection.m_euCountry = -1;
      // Leaving out the accounts of categories 1 and 2 keeps their bookings from showing up again
      // under the ordinary rates.
      AddAccounts(selection.m_excludedAccounts, taxFree);
      AddAccounts(selection.m_excludedAccounts, otherEu);
      selection.m_title =
          ReportText(kind == 1 ? kTextIncome : kTextExpenses) + " " + RateText(rate);
      return ui::kCmdJournalSelection;
    default:
      // The selection is already partly filled at this point, so it is emptied again before
      // reporting that nothing opens.
      selection.Reset();
      return 0;
  }
}

// The link is (country + 2) * 16384 + rate. Link 93031 gives 5 - 2 = country 3 and rate 11111, so
// all rates; link 18284 gives country -1 and rate 1900; any link below 16384 gives country -2, all
// EU countries.
unsigned EuLine(uint32_t link, const foundation::CPeriod& period) {
  const int32_t country = static_cast<int32_t>(link / 16384) - 2;
  const uint32_t rate = link & 16383;
  data::CBookingSelection& selection = FreshSelection(period);
  selection.m_transfer = 0;
  selection.m_private = 0;
  selection.m_euCountry = country;
  selection.m_vatRate = rate == kAllRates ? -1 : static_cast<int32_t>(rate);
  AddAccounts(selection.m_includedAccounts,
              [](const data::CAccountCacheEntry& e) { return e.euCountryVat != 0; });
  if (link >= 16384)
    selection.m_title =
        country == -1 ? ReportText(kTextNoEuCountry) : data::FormatEuCountryName(country);
  else
    selection.m_title = ReportText(kTextAllEuCountries);
  if (rate != kAllRates) selection.m_title += " " + RateText(rate);
  return ui::kCmdJournalSelection;
}

}  // namespace

unsigned FillBookingsOfReportLine(int type, uint32_t link, const foundation::CPeriod& period) {
  // Link 0 marks a line without a target. This return and the one for other report types leave the
  // shared filter and selection untouched.
  if (link == 0) return 0;
  switch (type) {
    case 3:
      return ProfitLossLine(link, period);
    case 4:
      return VatLine(link, period);
    case 5:
      return EuLine(link, period);
    default:
      return 0;
  }
}

unsigned FillBookingsOfMonthsRow(int32_t account, int kind, int month, int year,
                                 const std::string& label) {
  foundation::CPeriod period;
  if (month >= 1 && month <= 12) {
    // The length of the month is computed from the date, so February 2024 ends on the 29th. Any
    // month outside 1 to 12, such as the 0 for everything, takes January 1 to December 31.
    const int last = foundation::CDate(1, month, year).GetDaysInMonth();
    period = foundation::CPeriod(1, month, year, last, month, year);
  } else {
    period = foundation::CPeriod(1, 1, year, 31, 12, year);
  }
  data::CBookingSelection& selection = FreshSelection(period);
  selection.m_transfer = 0;
  selection.m_kind = kind;
  selection.m_includedAccounts.Add(account);
  char text[16];
  std::snprintf(text, sizeof text, " %04d", year);
  selection.m_title = label + text;
  return ui::kCmdJournalSelection;
}

}  // namespace evaluations
