/*
 * Holds the decisions behind the DATEV dialogs as plain functions that keep no state. They bring
 * stored values into range, check the typed numbers and choose the texts to show. A refusal is
 * returned as the number of its text, with 0 meaning accepted, so the caller shows the message and
 * moves the focus.
 */
#include "evaluations/datev_dlg_rules.h"

#include <algorithm>

#include "data/account.h"
#include "data/account_cache.h"
#include "foundation/text_lookup.h"

namespace evaluations {
namespace {

constexpr unsigned kTextNoConsultant = 261;
constexpr unsigned kTextNoClient = 262;
constexpr unsigned kTextBadConsultant = 263;
constexpr unsigned kTextBadClient = 267;
constexpr unsigned kTextLengthBase = 4332;  // + length: 4336..4340
constexpr unsigned kTextTab = 4360;
constexpr unsigned kTextSemicolon = 4361;
constexpr unsigned kTextNoLock = 525;
constexpr unsigned kTextLock = 526;
constexpr unsigned kTextOneBooking = 255;
constexpr unsigned kTextBookings = 256;
constexpr unsigned kTextMerge = 270;
constexpr unsigned kTextAutomatic = 271;

// The length limit counts bytes. Comparing with '0' and '9' directly keeps the test independent of
// the locale and well defined for negative char values.
bool IsDigits(const std::string& text, size_t maxLength) {
  if (text.empty() || text.size() > maxLength) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

int DatevLengthFromOption(bool present, int stored) {
  if (!present) return 4;
  return std::clamp(stored, 4, 8);
}

// Both numbers are tested for being empty before either is tested for its digits. With consultant
// "12a" and no client, the missing client is therefore reported first.
unsigned CheckDatevNumbers(const std::string& consultant, const std::string& client, int& focusId) {
  if (consultant.empty()) {
    focusId = kIdDatevConsultant;
    return kTextNoConsultant;
  }
  if (client.empty()) {
    focusId = kIdDatevClient;
    return kTextNoClient;
  }
  if (!IsDigits(consultant, kMaxConsultantDigits)) {
    focusId = kIdDatevConsultant;
    return kTextBadConsultant;
  }
  if (!IsDigits(client, kMaxClientDigits)) {
    focusId = kIdDatevClient;
    return kTextBadClient;
  }
  return 0;
}

// Clamping keeps the text number within 4336..4340 for whatever length is passed.
std::string DatevLengthText(int length) {
  return foundation::ConstructTranslatedString(kTextLengthBase +
                                               static_cast<unsigned>(std::clamp(length, 4, 8)));
}

// Every value except 1 counts as tab, the same reading SaveSettings uses when it stores the
// separator.
std::string SeparatorText(int semicolon) {
  return foundation::ConstructTranslatedString(semicolon == 1 ? kTextSemicolon : kTextTab);
}

// Any value other than 0 counts as locked, not just 1.
std::string LockChoiceText(int lock) {
  return foundation::ConstructTranslatedString(lock != 0 ? kTextLock : kTextNoLock);
}

std::string BookingCountText(int count) {
  std::string text;
  // Only a count of exactly 1 takes the singular text; 0 uses the plural one and is the only count
  // shown in red.
  foundation::FormatTranslatedString(text, count == 1 ? kTextOneBooking : kTextBookings, count);
  return (count != 0 ? "<b><green>" : "<b><red>") + text;
}

std::vector<std::string> ExportOptionCells(const data::CKonto& account) {
  // The order of the cells must match the columns of the options list. The merge and automatic
  // cells stay empty when their option is off.
  std::vector<std::string> cells(4);
  cells[0] = data::FormatAccountNumber(account.m_number) + " " + account.m_name;
  if (account.m_mergeBookings != 0)
    cells[1] = "<green>" + foundation::ConstructTranslatedString(kTextMerge);
  if (account.m_datevAutomatic != 0)
    cells[2] = "<green>" + foundation::ConstructTranslatedString(kTextAutomatic);
  // The replacement needs both the switch and a number above 0. An account 1200 with the switch on
  // but number 0 still shows its own 1200 in gray.
  if (account.m_replaceNumber != 0 && account.m_replacementNumber > 0) {
    cells[3] = "<red>" + data::FormatAccountNumber(account.m_replacementNumber);
  } else {
    cells[3] = "<gray>" + data::FormatAccountNumber(account.m_number);
  }
  return cells;
}

}  // namespace evaluations
