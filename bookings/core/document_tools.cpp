/*
 * Takes six-digit document numbers out of the purpose texts of linked bank transactions and puts
 * them into bookings, resets them to 0, shows a purpose text and steps to the next booking without
 * a number. The Run functions add the questions and messages around the functions that do the
 * work. Both writing tools go the same way: they take the settings hold, collect copies of the
 * bookings concerned, test them together for locks and only then let ChangeRecords write. Its
 * callback tests the number again on the record it is handed.
 */
#include "bookings/core/document_tools.h"

#include <map>

#include "bookings/core/bank_transactions.h"

#include "data/booking.h"
#include "data/booking_lock.h"
#include "data/booking_text.h"
#include "data/record_changes.h"
#include "data/record_store.h"
#include "data/settings_hold.h"
#include "data/store_write_check.h"
#include "foundation/markup_escape.h"
#include "foundation/message_box_flags.h"
#include "foundation/user_interface.h"

namespace bookings {
namespace {

constexpr unsigned kStylePlain = foundation::kMbIconWarning;  // OK, warning icon
constexpr unsigned kStyleQuestionDefaultCancel =
    foundation::kMbOkCancel | foundation::kMbIconQuestion |
    foundation::kMbDefaultButton2;  // OK/Cancel, question, Cancel default

// Compares with the ASCII digits only, so the bytes of a UTF-8 umlaut are plainly no digits and no
// locale plays a part.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits from `pos` on, at most six; `end` receives where collecting
// stopped.
std::string CollectDigits(const std::string& text, size_t pos, size_t& end) {
  // A longer run is cut, not refused: "20230415" gives "202304", and `end` then points at the
  // seventh digit.
  std::string digits;
  while (pos < text.size() && digits.size() < 6 && IsDigit(text[pos])) digits += text[pos++];
  end = pos;
  return digits;
}

std::string NormalisePurpose(const std::string& purpose) {
  std::string text;
  text.reserve(purpose.size());
  for (char c : purpose) {
    // Removing blanks and line ends joins a number the bank text has split: "MVR 301\r\n234"
    // becomes "mvr301234". Other characters, tabs included, stay and end a run of digits.
    if (c == ' ' || c == '\r' || c == '\n') continue;
    text += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return text;
}

bool LoadBooking(int32_t id, data::CBuchung& booking) {
  return id != 0 && data::GetBookStore().LoadRecord(booking, id);
}

// Both fields decide: a bank item id is ignored while m_reserved is not 0.
bool HasBankLink(const data::CBuchung& booking) {
  return booking.m_reserved == 0 && booking.m_bankItemId != 0;
}

}  // namespace

int32_t FindDocumentNumberInPurpose(const std::string& purpose) {
  const std::string text = NormalisePurpose(purpose);
  std::string digits;
  size_t end = 0;
  const size_t marker = text.find("mvr");
  if (marker != std::string::npos) digits = CollectDigits(text, marker + 3, end);
  // A marker with too few digits falls back to a search of the whole text: "mvr12/301234" collects
  // "12" here and finds 301234 below.
  if (digits.size() != 6) {
    digits.clear();
    size_t pos = 0;
    while (pos < text.size()) {
      const char c = text[pos];
      // Other digits are stepped over one at a time, so a number may begin inside a longer run:
      // "1301234" skips the 1 and yields 301234.
      if (c != '2' && c != '3' && c != '4') {
        ++pos;
        continue;
      }
      digits = CollectDigits(text, pos, end);
      if (digits.size() == 6) break;
      digits.clear();
      // What remains of a short run is shorter still, so the search goes on behind it. `end` lies
      // past `pos` because the character at `pos` was a digit, so the loop moves on.
      pos = end;
    }
  }
  if (digits.size() != 6) return 0;
  // Six digits are at most 999999, which std::stol and int32_t both hold. Leading zeros vanish:
  // "mvr000123" returns 123.
  return static_cast<int32_t>(std::stol(digits));
}

DocumentNumberSearch FindDocumentNumbersInBankItems(const std::vector<int32_t>& rows) {
  DocumentNumberSearch result;
  // The lock as the book holds it, held while the numbers are written.
  data::SettingsHold settings(data::SettingsHold::kToDecide);
  if (!settings.Held()) {
    result.locked = true;
    return result;
  }
  // `stored` keeps the bookings as loaded for ChangeRecords, `changes` their new state for the
  // lock test, and `numbers` tells the callback, which gets only a booking, the number for its
  // record id.
  std::vector<data::CBuchung> stored;
  std::vector<data::CBuchung> changes;
  std::map<int32_t, int32_t> numbers;
  for (int32_t id : rows) {
    data::CBuchung booking;
    if (!LoadBooking(id, booking)) continue;
    if (booking.m_documentNumber != 0 || !HasBankLink(booking) || booking.m_amount <= 0) continue;
    std::string purpose;
    if (!BankTransactions().LoadPurpose(booking.m_bankItemId, purpose)) continue;
    const int32_t number = FindDocumentNumberInPurpose(purpose);
    if (number == 0) {
      ++result.notFound;
      continue;
    }
    stored.push_back(booking);
    numbers[booking.GetRecordId()] = number;
    booking.m_documentNumber = number;
    changes.push_back(booking);
  }
  // One locked booking stops the whole search, and this stands before the first write so that no
  // part of the list is changed alone.
  if (data::AnyLocked(changes)) {
    result.locked = true;
    return result;
  }
  // A booking that got a number meanwhile keeps it.
  auto give = [&numbers](data::CBuchung& booking) {
    if (booking.m_documentNumber != 0) return false;
    booking.m_documentNumber = numbers[booking.GetRecordId()];
    return true;
  };
  // The count comes from the write, not from the matches collected above.
  result.found = data::ChangeRecords(stored, give, data::DescribeBooking).written;
  return result;
}

std::string FormatDocumentNumberSearch(const DocumentNumberSearch& result) {
  return "found:" + std::to_string(result.found) + "\nnot found:" + std::to_string(result.notFound);
}

int ClearDocumentNumbers(const std::vector<int32_t>& rows) {
  data::SettingsHold settings(data::SettingsHold::kToDecide);
  if (!settings.Held()) return 0;
  std::vector<data::CBuchung> changes;
  for (int32_t id : rows) {
    data::CBuchung booking;
    if (!LoadBooking(id, booking) || booking.m_documentNumber <= 0) continue;
    changes.push_back(booking);
  }
  // These copies are unmodified; they serve the lock test and then ChangeRecords as the state that
  // was loaded.
  if (data::AnyLocked(changes)) return 0;
  auto clear = [](data::CBuchung& booking) {
    // Tested again on the record handed in: one without a number by now needs no write.
    if (booking.m_documentNumber <= 0) return false;
    booking.m_documentNumber = 0;
    return true;
  };
  return data::ChangeRecords(changes, clear, data::DescribeBooking).written;
}

bool GetBankPurposeOfBooking(int32_t recordId, std::string& purpose) {
  data::CBuchung booking;
  // When the booking does not load or has no link, `purpose` stays as the caller passed it.
  if (!LoadBooking(recordId, booking) || !HasBankLink(booking)) return false;
  return BankTransactions().LoadPurpose(booking.m_bankItemId, purpose);
}

int FindNextWithoutDocumentNumber(const std::vector<int32_t>& rows, int start) {
  // A negative start counts as 0; a start behind the last row returns -1 without loading a
  // booking.
  for (int row = start < 0 ? 0 : start; row < static_cast<int>(rows.size()); ++row) {
    data::CBuchung booking;
    if (!LoadBooking(rows[static_cast<size_t>(row)], booking)) continue;
    if (booking.m_amount >= 1 && booking.m_documentNumber == 0) return row;
  }
  return -1;
}

bool RunFindDocumentNumbers(const std::vector<int32_t>& rows) {
  const DocumentNumberSearch result = FindDocumentNumbersInBankItems(rows);
  if (result.locked) return false;
  foundation::UserInterface().ShowMessage(FormatDocumentNumberSearch(result), kStylePlain);
  return true;
}

bool RunClearDocumentNumbers(const std::vector<int32_t>& rows) {
  const int answer = foundation::UserInterface().ShowMessage(
      "<h1><red>Wirklich auf 0 setzen?</red></h1><br><br>Wirklich alle Belegnummern in der "
      "Liste entfernen?",
      kStyleQuestionDefaultCancel);
  // 1 is the id of the OK button; any other answer leaves the numbers alone.
  if (answer != 1) return false;
  ClearDocumentNumbers(rows);
  // True reports the confirmed question, not that a number was cleared.
  return true;
}

std::string BankPurposeMarkup(const std::string& purpose) {
  // Escaping has to come first: done after the loop, it would turn the added "<br>" into visible
  // text.
  std::string text = foundation::EscapeMarkup(purpose);
  std::string markup;
  markup.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      // CR LF is one line end, so its LF is skipped: "a\r\n\r\nb" gives "a<br><br>b".
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      markup += "<br>";
    } else if (text[i] == '\n') {
      markup += "<br>";
    } else {
      markup += text[i];
    }
  }
  return markup;
}

void RunShowBankPurpose(int32_t recordId) {
  std::string purpose;
  if (GetBankPurposeOfBooking(recordId, purpose)) {
    foundation::UserInterface().ShowMessage(BankPurposeMarkup(purpose), kStylePlain);
  }
}

int RunNextWithoutDocumentNumber(const std::vector<int32_t>& rows, int selected) {
  // The selected row itself is passed over, so repeated calls move on: selected 4 starts at 5, and
  // -1 starts at 0.
  const int row = FindNextWithoutDocumentNumber(rows, selected < 0 ? 0 : selected + 1);
  if (row < 0) {
    foundation::UserInterface().ShowMessage("Keine weiteren Buchungen gefunden", kStylePlain);
  }
  return row;
}

}  // namespace bookings
