#pragma once
// The import of EU VAT payments: a ";"-separated text file of shop orders
// (columns "ID", "USt", "Land", "Zahlung", "Preis", optional "USt-ID")
// that corrects the matching bookings: a sale taxed with another EU
// country's VAT goes to account 8331 with that country and rate, a tax-free
// sale to account 8120 with VAT 0. Orders are matched by document number and
// gross amount; orders with a customer's VAT id are left out. A line whose
// rate is no VAT rate (outside 0 to 100 %) is never booked: it is named and
// kept with the orders not found.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/date.h"
#include "foundation/period.h"

namespace bookings {

inline constexpr int32_t kTaxFreeSalesAccount = 8120;
inline constexpr int32_t kEuVatSalesAccount = 8331;
inline constexpr int32_t kShopOrderNumbersAbove = 300000;
inline constexpr const char* kUnmatchedFileName = "nicht_gefunden.txt";

// One used data line of the file.
struct EuVatOrder {
  int32_t id = 0;
  int32_t vatRate = 0;  // hundredths of a percent
  std::string countryCode;
  int32_t price = 0;   // gross cents
  std::string line;    // the line as read, without its line end
  int lineNumber = 0;  // 1-based
};

// What the file holds.
struct EuVatPayments {
  enum class Status { kOk, kEmpty, kBadFormat, kShortLine, kNoData };
  Status status = Status::kOk;
  int badLine = 0;     // kShortLine: the 1-based line number
  std::string header;  // the first line, without its line end
  std::vector<EuVatOrder> orders;
  // The lines whose "USt" is no VAT rate, in file order: no booking is
  // changed for them.
  std::vector<EuVatOrder> refused;
  foundation::CPeriod period;  // the last 30 days widened by every payment date
};

// Takes the file's text apart. Column names are found ignoring case; a
// header without one of the five required columns is kBadFormat, a data line
// with fewer cells than a column it needs is kShortLine (nothing is used
// then), a file without usable data line kNoData. Cells that are not numbers
// read as 0; an unreadable payment date leaves the period as it is. A line
// whose VAT rate lies outside 0 to 100 % goes to `refused`, not `orders`.
EuVatPayments ParseEuVatPayments(const std::string& text, const foundation::CDate& today);

// The message of a status other than kOk ("" for kEmpty, which ends silently);
// kNoData names the refused lines.
std::string EuVatPaymentsError(const EuVatPayments& payments);

// Text 33231 naming the refused lines (line number, rate, line) after two
// line breaks; "" when there are none.
std::string EuVatRefusedLinesText(const EuVatPayments& payments);

// The question before the bookings are changed.
std::string EuVatImportQuestion(const EuVatPayments& payments);

struct EuVatImportResult {
  int changed = 0;
  int correct = 0;
  std::vector<int32_t> changedIds;  // ascending
  bool locked = false;              // a booking to change is locked: nothing was changed
  bool unread = false;  // the bookings could not all be read: nothing was changed (told)
};

// Walks all bookings from 14 days before the period's start (never before
// 1 December 2014) with a document number above 300000 and applies the
// matching orders. `payments.orders` keeps, in file order, the orders whose
// booking was neither found correct nor changed: an order whose booking
// could not be rewritten stays (the store failure is shown once). Bookings
// that could not all be read change nothing and keep every order (`unread`,
// the user was told why).
EuVatImportResult ApplyEuVatPayments(EuVatPayments& payments);

// Writes the header, the orders left and the refused lines, in file order,
// into `path` (lines ended by CR LF);
// an existing file is replaced only by the whole new one. False when the
// file cannot be written (errno tells why).
bool WriteUnmatchedOrders(const std::string& path, const EuVatPayments& payments);

// The closing message, naming the refused lines; `unmatchedPath` is named
// when orders were left or lines refused and it is not empty (empty: the
// file could not be written).
std::string EuVatImportSummary(const EuVatImportResult& result, const EuVatPayments& payments,
                               const std::string& unmatchedPath);

// Fills the program-wide booking selection with the changed bookings, the
// import period and the accounts 8120 and 8331.
void SelectChangedEuBookings(const EuVatImportResult& result, const EuVatPayments& payments);

// The whole import as the bookings page runs it: the open dialog, reading
// the file (an unreadable file shows the file error), the messages and the
// question, the changes, the file of unmatched orders beside the input and
// the closing message. True when bookings were changed: the booking
// selection then holds them and the page rebuilds its list and posts the
// command that shows the selection.
bool RunEuVatPaymentImport(const foundation::CDate& today);

}  // namespace bookings
