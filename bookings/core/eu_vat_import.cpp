/*
 * Reads a text file of shop orders, finds the bookings they belong to and corrects account,
 * country and VAT rate there. RunEuVatPaymentImport leads through the steps: parse, ask, apply,
 * save the orders left over, report and select the changed bookings. One EuVatPayments object
 * passes through all of them. ApplyEuVatPayments cuts its orders down to those still unsettled, so
 * the question must be built before that call, and the file and the summary after it.
 */
#include "bookings/core/eu_vat_import.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "data/booking.h"
#include "data/booking_account_holds.h"
#include "data/booking_lock.h"
#include "data/booking_selection.h"
#include "data/booking_text.h"
#include "data/eu_country.h"
#include "data/record_changes.h"
#include "data/record_store.h"
#include "data/settings_hold.h"
#include "data/store_write_check.h"
#include "data/vat_rate.h"
#include "foundation/markup_escape.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "platform/codepage.h"
#include "platform/file_replace.h"
#include "platform/unicase.h"

namespace bookings {
namespace {

constexpr unsigned kStylePlainMessage = foundation::kMbIconWarning;  // OK, warning icon
constexpr unsigned kStyleImportQuestion =
    foundation::kMbOkCancel | foundation::kMbIconQuestion |
    foundation::kMbDefaultButton2;  // OK/Cancel, question, Cancel default
constexpr unsigned kStyleImportSummary = foundation::kMbIconInformation;  // OK, information icon
constexpr unsigned kTextRefusedLines = 33231;
constexpr unsigned kTextRefusedLine = 33232;
// Refused lines a message names one by one; more are cut to "...".
constexpr size_t kListedLines = 10;

// Empty cells are kept so that positions match the header: "a;;b" gives three cells and "a;" two.
// Quotes have no meaning here, so a ";" inside them splits too.
std::vector<std::string> SplitCells(const std::string& line) {
  std::vector<std::string> cells;
  size_t start = 0;
  for (;;) {
    const size_t end = line.find(';', start);
    if (end == std::string::npos) {
      cells.push_back(line.substr(start));
      return cells;
    }
    cells.push_back(line.substr(start, end - start));
    start = end + 1;
  }
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line counts without a line end, and a final line end adds no empty line. Empty
    // lines in between are kept, because the index plus 1 serves as the line number in messages.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

int FindColumn(const std::vector<std::string>& names, const char* name) {
  for (size_t i = 0; i < names.size(); ++i) {
    // The first match wins when a column name occurs twice.
    if (platform::EqualsNoCase(names[i], name)) return static_cast<int>(i);
  }
  return -1;
}

// Like atol: leading blanks, an optional sign and the digits that follow;
// anything else reads as 0. Values beyond the int range are clamped.
int32_t ReadNumber(const std::string& cell) {
  // For digits beyond its own range strtoll returns the nearest limit, so the clamp still gets a
  // value with the right sign.
  const long long value = std::strtoll(cell.c_str(), nullptr, 10);
  return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

std::string FormatText(const char* format, int a, const std::string& b) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, a);
  return std::string(buffer) + b;
}

}  // namespace

EuVatPayments ParseEuVatPayments(const std::string& text, const foundation::CDate& today) {
  EuVatPayments payments;
  payments.period.m_dateTo = today;
  payments.period.m_dateFrom = today;
  payments.period.m_dateFrom.SubtractDays(30);
  const std::vector<std::string> lines = SplitLines(text);
  // Only a text without a single byte has no lines. A lone line end gives an empty header, which
  // ends as kBadFormat.
  if (lines.empty()) {
    payments.status = EuVatPayments::Status::kEmpty;
    return payments;
  }
  payments.header = lines[0];
  const std::vector<std::string> names = SplitCells(lines[0]);
  const int idColumn = FindColumn(names, "ID");
  const int vatColumn = FindColumn(names, "USt");
  const int countryColumn = FindColumn(names, "Land");
  const int dateColumn = FindColumn(names, "Zahlung");
  const int vatIdColumn = FindColumn(names, "USt-ID");
  const int priceColumn = FindColumn(names, "Preis");
  if (idColumn < 0 || vatColumn < 0 || countryColumn < 0 || dateColumn < 0 || priceColumn < 0) {
    payments.status = EuVatPayments::Status::kBadFormat;
    return payments;
  }
  // The highest required position decides: columns at 0, 1, 2, 3 and 5 need six cells. "USt-ID" is
  // left out of this because it is optional and may be absent from a line.
  const int needed = std::max({idColumn, vatColumn, countryColumn, dateColumn, priceColumn}) + 1;

  for (size_t n = 1; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    if (line.empty()) continue;
    const std::vector<std::string> cells = SplitCells(line);
    // Stands before the length test, so a line with a customer's VAT id is left out even when it
    // is short, instead of failing the whole file.
    if (vatIdColumn >= 0 && vatIdColumn < static_cast<int>(cells.size()) &&
        !cells[static_cast<size_t>(vatIdColumn)].empty()) {
      continue;
    }
    if (static_cast<int>(cells.size()) < needed) {
      payments.status = EuVatPayments::Status::kShortLine;
      payments.badLine = static_cast<int>(n) + 1;
      payments.orders.clear();
      payments.refused.clear();
      return payments;
    }
    EuVatOrder order;
    order.id = ReadNumber(cells[static_cast<size_t>(idColumn)]);
    order.vatRate = ReadNumber(cells[static_cast<size_t>(vatColumn)]);
    order.countryCode = cells[static_cast<size_t>(countryColumn)];
    order.price = ReadNumber(cells[static_cast<size_t>(priceColumn)]);
    // The line is kept as read so that WriteUnmatchedOrders can give it back unchanged, including
    // columns that are not used here.
    order.line = line;
    order.lineNumber = static_cast<int>(n) + 1;
    // A rate no VAT rate can be is never booked, whatever the line matches.
    if (!data::IsVatRate(order.vatRate)) {
      payments.refused.push_back(std::move(order));
      continue;
    }
    payments.orders.push_back(std::move(order));

    // Lines refused or left out above never get here, so their payment dates do not widen the
    // period.
    foundation::CDate paid;
    if (paid.ParseText(cells[static_cast<size_t>(dateColumn)]) && !paid.IsEmpty()) {
      if (paid < payments.period.m_dateFrom) payments.period.m_dateFrom = paid;
      if (paid > payments.period.m_dateTo) payments.period.m_dateTo = paid;
    }
  }
  // This is also the result when every usable line was refused; `refused` stays filled, and
  // EuVatPaymentsError names those lines.
  if (payments.orders.empty()) payments.status = EuVatPayments::Status::kNoData;
  return payments;
}

std::string EuVatPaymentsError(const EuVatPayments& payments) {
  switch (payments.status) {
    case EuVatPayments::Status::kBadFormat:
      return "Falsches Dateiformat";
    case EuVatPayments::Status::kShortLine:
      return FormatText("Falsches Dateiformat in Zeile %d", payments.badLine, "");
    case EuVatPayments::Status::kNoData:
      return "Keine Daten enthalten" + EuVatRefusedLinesText(payments);
    default:
      return {};
  }
}

std::string EuVatRefusedLinesText(const EuVatPayments& payments) {
  if (payments.refused.empty()) return {};
  std::string list;
  for (size_t i = 0; i < payments.refused.size() && i < kListedLines; ++i) {
    const EuVatOrder& order = payments.refused[i];
    std::string line;
    // The line comes from the file and goes into a markup message, so it is escaped first.
    foundation::FormatTranslatedString(line, kTextRefusedLine, order.lineNumber,
                                       data::VatRateText(order.vatRate),
                                       foundation::EscapeMarkup(order.line));
    list += "<br>" + line;
  }
  if (payments.refused.size() > kListedLines) list += "<br>...";
  std::string text;
  foundation::FormatTranslatedString(text, kTextRefusedLines, data::VatRateText(data::kMinVatRate),
                                     data::VatRateText(data::kMaxVatRate), list);
  return "<br><br>" + text;
}

std::string EuVatImportQuestion(const EuVatPayments& payments) {
  return FormatText(
      "<h1>EU-Buchungen + Umsatzsteuerfreie suchen und ändern?</h1><br><br>%d Datensätze im "
      "Zeitraum von ",
      static_cast<int>(payments.orders.size()),
      payments.period.Format() + " enthalten. Jetzt suchen und Buchungen automatisch ändern?");
}

EuVatImportResult ApplyEuVatPayments(EuVatPayments& payments) {
  EuVatImportResult result;
  foundation::CDate start = payments.period.m_dateFrom;
  // A period starting on 20 January 2015 is searched from 6 January. One starting on 10 December
  // 2014 would reach back to 26 November and is held at 1 December.
  start.Subtract(14, 0, 0);
  const foundation::CDate earliest(1, 12, 2014);
  if (start < earliest) start = earliest;

  data::EuLandArray& countries = data::GetEuLandArray();
  if (countries.GetCount() == 0) countries.Load();
  // From here on payments.orders is empty. Each early return has to put `allOrders` back, or the
  // caller would lose the orders.
  const std::vector<EuVatOrder> allOrders = std::move(payments.orders);
  payments.orders.clear();
  // Positions in `allOrders` of the orders not matched yet, in file order.
  std::vector<size_t> open(allOrders.size());
  for (size_t i = 0; i < open.size(); ++i) open[i] = i;
  std::vector<data::CBuchung> stored;   // as the walk read them
  std::vector<data::CBuchung> changes;  // as they become
  std::vector<size_t> changeOrders;     // the order of each change

  // The lock as the book holds it, held while the bookings change: one
  // another program switched on since this program read it counts.
  data::SettingsHold settings(data::SettingsHold::kToDecide);
  if (!settings.Held()) {
    EuVatImportResult refused;
    refused.unread = true;
    payments.orders = allOrders;
    return refused;
  }
  data::CBuchung booking;
  while (booking.ReadNext()) {
    // With every order matched there is nothing left to look for, so the walk ends early and the
    // store is released here.
    if (open.empty()) {
      booking.ReleaseStore();
      break;
    }
    // The limit itself is excluded: 300000 is passed over, 300001 is looked up.
    if (booking.m_date < start || booking.m_documentNumber <= kShopOrderNumbersAbove) continue;
    // When two orders carry the same number, the first one still open is taken; once it is
    // settled, the next booking with that number meets the second.
    auto it = std::find_if(open.begin(), open.end(),
                           [&](size_t i) { return allOrders[i].id == booking.m_documentNumber; });
    if (it == open.end()) continue;
    // Refers into `allOrders`, which does not change during the walk, so `order` stays valid when
    // `open` is shortened below.
    const EuVatOrder& order = allOrders[*it];

    int32_t targetAccount = kTaxFreeSalesAccount;
    // A tax-free sale keeps this -1, which is then written as the booking's country.
    int32_t targetCountry = -1;
    bool correct = false;
    // Both conditions are needed: an order with a country code and rate 0 goes the other way, to
    // the EU account.
    if (order.countryCode.empty() && order.vatRate == 0) {
      correct = booking.m_bookingAccount == kTaxFreeSalesAccount && booking.m_vatRate == 0;
    } else {
      targetAccount = kEuVatSalesAccount;
      for (int i = 0; i < countries.GetCount(); ++i) {
        // Compared exactly, so upper and lower case count here, unlike in the column names.
        if (countries.GetAt(i).code == order.countryCode) {
          targetCountry = countries.GetAt(i).GetIndex();
          break;
        }
      }
      // An unknown country code leaves the order open, and it ends among those not found.
      if (targetCountry < 0) continue;
      correct = booking.m_euCountry == targetCountry &&
                booking.m_bookingAccount == kEuVatSalesAccount &&
                booking.m_vatRate == order.vatRate;
    }
    // The price is not compared for a booking that already has the right values; its order is
    // settled all the same.
    if (correct) {
      ++result.correct;
      open.erase(it);
      continue;
    }
    // With another amount the order stays open, so a later booking with the same number can still
    // match it.
    if (booking.m_amount != order.price) continue;
    // `stored`, `changes` and `changeOrders` grow together; the write loop relies on index k
    // meaning the same booking in all three.
    stored.push_back(booking);
    data::CBuchung changed = booking;
    changed.m_bookingAccount = targetAccount;
    changed.m_euCountry = targetCountry;
    changed.m_vatRate = order.vatRate;
    changes.push_back(changed);
    changeOrders.push_back(*it);
    open.erase(it);
  }
  // Every change or none: bookings the walk missed would count their orders
  // as not found, and a locked booking stops the whole import.
  if (!data::WalkWasWhole(booking)) {
    // A fresh result is returned because `result` may already count correct bookings, while a
    // refused import reports none.
    EuVatImportResult refused;
    refused.unread = true;
    payments.orders = allOrders;
    return refused;
  }
  if (data::AnyLocked(changes)) {
    EuVatImportResult refused;
    refused.locked = true;
    payments.orders = allOrders;
    return refused;
  }
  data::UnchangedRecords unchanged;
  // The accounts the bookings are put on stay while they are written; a
  // booking whose account another program deleted or renumbered keeps its
  // values (the account is named).
  data::BookingAccountHolds accounts;
  for (size_t k = 0; k < changes.size(); ++k) {
    // A booking another program saved meanwhile is changed in its newer
    // version while it still carries the order's number and price.
    const data::CBuchung& target = changes[k];
    const EuVatOrder& order = allOrders[changeOrders[k]];
    // Admission is asked only when the account changes. A booking already on the right account,
    // with just its rate or country wrong, goes straight to the write.
    if (target.m_bookingAccount != stored[k].m_bookingAccount &&
        !accounts.Admit(target.m_bookingAccount)) {
      open.push_back(changeOrders[k]);
      continue;
    }
    auto correct = [&target, &order](data::CBuchung& booking) {
      // The number and price that made the match are tested again on the record handed in. Only
      // three fields are then set, so other values saved in the meantime are kept.
      if (booking.m_documentNumber != order.id || booking.m_amount != order.price) return false;
      booking.m_bookingAccount = target.m_bookingAccount;
      booking.m_euCountry = target.m_euCountry;
      booking.m_vatRate = target.m_vatRate;
      return true;
    };
    const data::ChangeOutcome outcome = data::ChangeRecord(stored[k], correct);
    if (outcome != data::ChangeOutcome::kWritten) {
      unchanged.Check(outcome, [&] { return data::DescribeBooking(stored[k]); });
      // The booking keeps its old values (or is gone), so its order stays
      // among those not found, for the next import.
      open.push_back(changeOrders[k]);
      continue;
    }
    ++result.changed;
    result.changedIds.push_back(target.GetRecordId());
  }
  std::sort(result.changedIds.begin(), result.changedIds.end());
  // Orders that failed in the write loop were appended at the end, so sorting the positions
  // restores file order: 4, 7 and a returned 2 become 2, 4, 7.
  std::sort(open.begin(), open.end());
  for (size_t i : open) payments.orders.push_back(allOrders[i]);
  return result;
}

bool WriteUnmatchedOrders(const std::string& path, const EuVatPayments& payments) {
  // The orders left and the refused lines, each in file order, merged.
  std::vector<const EuVatOrder*> left;
  for (const EuVatOrder& order : payments.orders) left.push_back(&order);
  for (const EuVatOrder& order : payments.refused) left.push_back(&order);
  std::stable_sort(left.begin(), left.end(), [](const EuVatOrder* a, const EuVatOrder* b) {
    return a->lineNumber < b->lineNumber;
  });
  // The original header comes first, so the written file has the same columns as the input and can
  // be imported again.
  std::string text = payments.header + "\r\n";
  for (const EuVatOrder* order : left) text += order->line + "\r\n";
  // The file of an earlier import is replaced only by a whole new one.
  platform::ReplacingFile file;
  if (!file.Begin(path, platform::FileRights::kAsCreated)) return false;
  size_t done = 0;
  // write may take only part of the data, so each turn goes on behind the bytes already written. A
  // call interrupted by a signal is repeated; any other failure leaves before Commit.
  while (done < text.size()) {
    const ssize_t n = ::write(file.Descriptor(), text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return file.Commit();
}

std::string EuVatImportSummary(const EuVatImportResult& result, const EuVatPayments& payments,
                               const std::string& unmatchedPath) {
  std::string text = "<h1>EU-Daten wurden verarbeitet</h1><br><br>" +
                     std::to_string(result.changed) + " Buchungen geändert<br>" +
                     std::to_string(result.correct) + " Buchungen schon korrekt vorhanden";
  // Counts what ApplyEuVatPayments left over; called before it, this would report every order as
  // not found.
  if (!payments.orders.empty()) {
    text += "<br><br><red>" + std::to_string(payments.orders.size()) +
            " Bestellungen nicht gefunden</red>";
  }
  text += EuVatRefusedLinesText(payments);
  const bool left = !payments.orders.empty() || !payments.refused.empty();
  if (left && !unmatchedPath.empty()) text += "<br><br>Gespeichert in:<br>" + unmatchedPath;
  return text;
}

void SelectChangedEuBookings(const EuVatImportResult& result, const EuVatPayments& payments) {
  data::CBookingSelection& selection = data::GetBookingSelection();
  // The selection is shared by the whole program, so ids and accounts from an earlier use have to
  // go first.
  selection.Reset();
  for (int32_t id : result.changedIds) selection.m_recordIds.push_back(static_cast<uint32_t>(id));
  selection.m_period = payments.period;
  selection.m_includedAccounts.Add(kTaxFreeSalesAccount);
  selection.m_includedAccounts.Add(kEuVatSalesAccount);
  selection.m_title = "<h1>Geänderte EU- und umsatzsteuerfreie Buchungen";
}

bool RunEuVatPaymentImport(const foundation::CDate& today) {
  foundation::IUserInterface& ui = foundation::UserInterface();
  foundation::FileDialogRequest request;
  request.fileMustExist = true;
  request.filter = "Textdateien (*.txt)|*.txt|Alle Dateien (*.*)|*.*||";
  if (!ui.ShowFileDialog(request)) return false;
  const std::string path = request.path;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // The stream may fail without setting errno, so the dialog gets ENOENT rather than 0.
    ui.ShowFileError(path, errno != 0 ? errno : ENOENT);
    return false;
  }
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::string text = bytes.str();
  // Text that is not valid UTF-8 is taken as Windows-1252. This happens before parsing, so names
  // and codes are compared in one encoding, and the file of unmatched orders is written as UTF-8
  // either way.
  if (!platform::IsValidUtf8(text)) text = platform::Cp1252ToUtf8(text);

  EuVatPayments payments = ParseEuVatPayments(text, today);
  if (payments.status != EuVatPayments::Status::kOk) {
    const std::string error = EuVatPaymentsError(payments);
    if (!error.empty()) ui.ShowMessage(error, kStylePlainMessage);
    return false;
  }
  if (ui.ShowMessage(EuVatImportQuestion(payments), kStyleImportQuestion) != 1) return false;

  const EuVatImportResult result = ApplyEuVatPayments(payments);
  // Leaves before the file is written: all orders are back in `payments` now, and each would be
  // saved as not found.
  if (result.locked || result.unread) return false;
  const size_t slash = path.find_last_of("/\\");
  // The slash stays in the folder, so "/data/orders.txt" leads to "/data/nicht_gefunden.txt". A
  // path without one leaves the folder empty and the file goes to the working directory.
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string unmatchedPath = folder + kUnmatchedFileName;
  const bool left = !payments.orders.empty() || !payments.refused.empty();
  if (left && !WriteUnmatchedOrders(unmatchedPath, payments)) {
    ui.ShowFileError(unmatchedPath, errno != 0 ? errno : EIO);
    // The bookings are changed already, so the import still ends with its summary; the empty path
    // keeps the summary from naming a file that was not saved.
    unmatchedPath.clear();
  }
  ui.ShowMessage(EuVatImportSummary(result, payments, unmatchedPath), kStyleImportSummary);
  // Without a change the program-wide selection is left as it was.
  if (result.changed == 0) return false;
  SelectChangedEuBookings(result, payments);
  return true;
}

}  // namespace bookings
