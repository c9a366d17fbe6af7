#pragma once
// The document-number tools of the bookings list: document numbers taken
// from the purpose texts of linked bank transactions, clearing all numbers,
// the purpose text of a booking's bank transaction and the next income
// booking without a number. The rows are the record ids of the list in
// display order (0 for a row without booking).

#include <cstdint>
#include <string>
#include <vector>

namespace bookings {

// The six-digit document number in a bank purpose text, 0 when there is
// none: blanks and line ends are removed and the text lower-cased; six
// digits right after the first "mvr" win, else the first run of six digits
// that starts with 2, 3 or 4 (a shorter run is passed over).
int32_t FindDocumentNumberInPurpose(const std::string& purpose);

struct DocumentNumberSearch {
  int found = 0;
  int notFound = 0;
  // Nothing was changed: a booking to change is locked, or the lock could
  // not be read as the book holds it (the user was told).
  bool locked = false;
};

// For every income booking of `rows` without document number whose linked
// bank transaction loads, takes the number from its purpose text and
// rewrites the booking. Bookings or transactions that do not load are
// skipped and counted in neither number.
DocumentNumberSearch FindDocumentNumbersInBankItems(const std::vector<int32_t>& rows);

// "found:%d\nnot found:%d".
std::string FormatDocumentNumberSearch(const DocumentNumberSearch& result);

// Sets the document number of every booking of `rows` that has one to 0 and
// rewrites it; returns how many changed.
int ClearDocumentNumbers(const std::vector<int32_t>& rows);

// The purpose text of the bank transaction linked to booking `recordId`;
// false when the booking has no usable link or either record does not load.
bool GetBankPurposeOfBooking(int32_t recordId, std::string& purpose);

// The first position from `start` on whose booking loads, has an amount of
// at least 1 cent and no document number; -1 when there is none.
int FindNextWithoutDocumentNumber(const std::vector<int32_t>& rows, int start);

// The tools as the bookings page runs them, with their messages. The page
// rebuilds its list and balances after the first two when they return true.
// Searches the numbers and reports "found:%d\nnot found:%d".
bool RunFindDocumentNumbers(const std::vector<int32_t>& rows);
// Asks first (OK/Cancel, Cancel as default); false when cancelled.
bool RunClearDocumentNumbers(const std::vector<int32_t>& rows);
// The message-box markup of a bank purpose text: escaped (it came from the
// bank and never acts as markup), its line ends as "<br>".
std::string BankPurposeMarkup(const std::string& purpose);

// Shows the purpose text of the booking's bank transaction, when it has one.
void RunShowBankPurpose(int32_t recordId);
// The row to select next, or -1 after the message "Keine weiteren Buchungen
// gefunden"; `selected` is the first selected row (-1 none).
int RunNextWithoutDocumentNumber(const std::vector<int32_t>& rows, int selected);

}  // namespace bookings
