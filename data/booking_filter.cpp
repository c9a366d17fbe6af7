/*
 * Turns what the user enters in the search dialog into criteria and tests bookings against them.
 * EditWithSearchDialog lends the current criteria to the dialog and, on OK, sorts the typed term
 * into an amount, a document number or plain text. Matches then judges one booking at a time from
 * those fields, and Describe words them for display. Account names and kinds come from the account
 * cache.
 */
#include "data/booking_filter.h"

#include <cstdlib>
#include <vector>

#include "data/account.h"
#include "data/account_cache.h"
#include "data/booking.h"
#include "data/booking_dialogs.h"
#include "foundation/amounts.h"
#include "foundation/ini_settings.h"
#include "foundation/text_lookup.h"
#include "foundation/typed_amount.h"
#include "foundation/typed_number.h"
#include "platform/unicase.h"

namespace data {
namespace {

constexpr unsigned kTextNoAccount = 282;
constexpr unsigned kTextSearchFor = 283;
constexpr unsigned kTextMarkedBookings = 482;
// The marking is added to this base, so marking 3 reads text 4523; Describe limits it to 1 to 4
// first.
constexpr unsigned kTextMarkingBase = 4520;

bool Touches(const CBuchung& booking, int32_t account) {
  return booking.m_financeAccount == account || booking.m_bookingAccount == account;
}

// Lets a term match across a line break: "Mie", a break and "te" are searched as "Miete".
std::string WithoutLineBreaks(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    if (c != '\r' && c != '\n') result += c;
  }
  return result;
}

// A term of blanks, "#" and digits only (the empty term included).
bool IsDocumentNumberTerm(const std::string& term) {
  for (char c : term) {
    if (c != ' ' && c != '#' && (c < '0' || c > '9')) return false;
  }
  return true;
}

// Drops each "#" wherever it stands, so "#12" is read as the number "12".
std::string WithoutHashes(const std::string& term) {
  std::string result;
  for (char c : term) {
    if (c != '#') result += c;
  }
  return result;
}

}  // namespace

int32_t GetBookingKindForFilter(const CBuchung& booking) {
  int32_t kind = booking.m_amount < 0 ? kKindExpense : kKindIncome;
  if (booking.m_bookingAccount > 0) {
    const int32_t accountKind = GetAccountCache().GetByNumber(booking.m_bookingAccount).kind;
    // The account's kind outranks the sign: -500 on an income account stays income. An account of
    // another kind leaves the answer to the sign, where 0 counts as income.
    if (accountKind == kKindIncome || accountKind == kKindExpense) kind = accountKind;
  }
  return kind;
}

CBookingFilter::CBookingFilter() { Reset(); }

void CBookingFilter::Reset() {
  m_searchText.clear();
  m_amount = 0;
  m_documentNumber = 0;
  m_periodOn = 0;
  foundation::CDate today;
  today.SetToday();
  // The period is filled although m_periodOn is 0, so the dialog has a month to offer; in February
  // 2024 it runs from day 1 to day 29.
  m_period.m_dateFrom = foundation::CDate(1, today.GetMonth(), today.GetYear());
  m_period.SetTo(foundation::CDate(today.GetDaysInMonth(), today.GetMonth(), today.GetYear()));
  m_accountOn = 0;
  m_account = 0;
  m_kind = 0;
  m_secondAccount = 0;
  m_marking = -1;
}

bool CBookingFilter::Matches(const CBuchung& booking) const {
  if (m_kind != 0 && GetBookingKindForFilter(booking) != m_kind) return false;
  if (m_marking == 0 && booking.m_marking == kMarkingNone) return false;
  if (m_marking >= 1 && booking.m_marking != m_marking) return false;
  if (m_accountOn) {
    // With a second account the booking must touch both: accounts 1200 and 8400 leave just the
    // bookings between these two.
    if (m_secondAccount > 0 && !Touches(booking, m_secondAccount)) return false;
    if (!Touches(booking, m_account)) return false;
  }
  if (m_periodOn) {
    const foundation::CDate& date = booking.m_date;
    // An undated booking fails an active period even when that period has no start and an open
    // end. Both boundary days count as inside.
    if (date.IsEmpty()) return false;
    if (!m_period.m_dateFrom.IsEmpty() && date < m_period.m_dateFrom) return false;
    if (!m_period.m_bOpenEnd && date > m_period.m_dateTo) return false;
  }
  // An amount search ends here because m_searchText then holds the formatted amount, which would
  // otherwise be looked for in the booking text. Widening to 64 bits first keeps the absolute
  // value of INT32_MIN from overflowing.
  if (m_amount != 0) return std::llabs(int64_t{booking.m_amount}) == m_amount;
  if (!m_searchText.empty()) {
    // A matching number is enough by itself; when it differs, the term still gets its chance as
    // text, so "123" also finds a text containing "123".
    if (m_documentNumber >= 1 && m_documentNumber == booking.m_documentNumber) return true;
    const std::string needle = platform::ToLowerUtf8(m_searchText);
    const std::string haystack = platform::ToLowerUtf8(WithoutLineBreaks(booking.m_text));
    if (haystack.find(needle) == std::string::npos) return false;
  }
  return true;
}

std::string CBookingFilter::Describe() const {
  std::vector<std::string> parts;
  if (!m_searchText.empty()) parts.push_back(m_searchText);
  if (m_accountOn) {
    CAccountCache& cache = GetAccountCache();
    // Account 0 stands for no account and is worded separately, so it is not looked up.
    const int index = m_account == 0 ? -1 : cache.FindByNumber(m_account);
    if (m_account == 0) {
      parts.push_back(FormatAccountNumber(0) + " " +
                      foundation::ConstructTranslatedString(kTextNoAccount));
    } else if (index >= 0) {
      parts.push_back(FormatAccountNumber(m_account) + " " + cache.GetAt(index).name);
    } else {
      parts.push_back(FormatAccountNumber(m_account));
    }
  }
  if (m_periodOn) parts.push_back(m_period.Format());
  if (m_marking == 0) {
    parts.push_back(foundation::ConstructTranslatedString(kTextMarkedBookings));
  } else if (m_marking >= 1 && m_marking <= 4) {
    parts.push_back(
        foundation::ConstructTranslatedString(kTextMarkingBase + static_cast<unsigned>(m_marking)));
  }
  std::string joined;
  for (const std::string& part : parts) {
    if (!joined.empty()) joined += ", ";
    joined += part;
  }
  if (m_searchText.empty()) return joined;
  return foundation::ConstructTranslatedString(kTextSearchFor) + " " + joined;
}

foundation::TypedAmount ReadSearchAmount(const std::string& term) {
  // A term of two characters or more that starts with a number other than
  // 0 and holds the decimal separator means an amount; the rest is text.
  const std::string separator = foundation::GetGlobalDecimalSeparator();
  // An empty separator must be ruled out before the search, since find would report it at position
  // 0 of every term.
  if (term.size() < 2 || foundation::ParseLeadingInt(term) == 0 || separator.empty() ||
      term.find(separator) == std::string::npos) {
    return {};
  }
  foundation::TypedAmount amount =
      foundation::ReadTypedAmount(term, foundation::GetGlobalCurrency());
  // Searched without its sign: -21.474.836,48 has no positive twin.
  if (amount.IsAmount() && amount.cents == INT32_MIN) {
    amount = {foundation::TypedAmount::kBeyondRange, 0};
  } else if (amount.cents < 0) {
    // Cents of -1250 become 1250, the form that Matches compares with a booking's absolute amount.
    amount.cents = -amount.cents;
  }
  return amount;
}

bool CBookingFilter::EditWithSearchDialog(void* parent) {
  SearchDialogValues values;
  values.term = m_searchText;
  values.periodOn = m_periodOn;
  values.openEnd = m_period.m_bOpenEnd;
  values.endFollowsToday = m_period.m_bEndFollowsToday;
  values.from = m_period.m_dateFrom;
  values.to = m_period.m_dateTo;
  values.accountOn = m_accountOn;
  values.account = m_account;
  values.marking = m_marking;
  if (!BookingDialogs().RunSearchDialog(parent, values)) return false;

  // Both are cleared before the new term is read; an amount left from the last search would still
  // decide in Matches and the new text would be ignored.
  m_amount = 0;
  m_documentNumber = 0;
  const std::string& term = values.term;
  if (const foundation::TypedAmount amount = ReadSearchAmount(term); amount.IsAmount()) {
    m_amount = amount.cents;
    m_searchText = foundation::FormatAmountWithCurrency(m_amount);
  } else {
    m_searchText = term;
    // Only a term that is one whole number besides its "#" names a document
    // number: "12 34" is searched as text, not as number 12.
    if (IsDocumentNumberTerm(term) && term.size() < 7) {
      // The length limit counts "#" and blanks as well: "#12345" can be a document number, while
      // "#123456" with its seven characters stays text only.
      const foundation::TypedNumber number =
          foundation::ReadTypedNumber(WithoutHashes(term), 0, "", 0, INT32_MAX);
      if (number.IsNumber()) m_documentNumber = static_cast<int32_t>(number.value);
    }
  }

  m_marking = values.marking;
  m_periodOn = values.periodOn;
  m_period.m_bOpenEnd = values.openEnd;
  m_period.m_bEndFollowsToday = values.endFollowsToday;
  m_period.m_dateFrom = values.from;
  m_period.m_dateTo = values.to;
  m_accountOn = values.accountOn;
  m_account = values.account;
  // The dialog does not show these two criteria, so a confirmed search drops them rather than
  // being narrowed by something the user cannot see.
  m_kind = 0;
  m_secondAccount = 0;
  return true;
}

CBookingFilter& GetBookingSearchFilter() {
  // Built on the first call, so the default month is that of first use and stays until Reset or a
  // confirmed dialog changes it.
  static CBookingFilter filter;
  return filter;
}

}  // namespace data
