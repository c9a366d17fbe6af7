/*
 * Builds the income, expense or complete report from the bookings of the open book.
 * BuildBookingReport walks the bookings once and lets AddBookingToList decide what the report type
 * takes, which fills two lists: the entries and the booking accounts they belong to. Once both are
 * sorted, each account that is not excluded gets a block with its entries and sums, and these sums
 * add up to the grand total. A tax-free EU booking with a VAT rate can bring an extra entry that
 * carries just the negated VAT.
 */
#include "evaluations/core/booking_reports.h"

#include <algorithm>
#include <string>

#include "data/account.h"
#include "data/account_cache.h"
#include "data/book_file.h"
#include "data/booking.h"
#include "data/booking_list_entry.h"
#include "data/option_cache.h"
#include "evaluations/core/report_common.h"
#include "foundation/amounts.h"
#include "foundation/safe_format.h"
#include "foundation/text_word_wrap.h"

namespace evaluations {
namespace {

constexpr int32_t kOptVatBook = 5;
// The report type is added, so types 0 to 2 read options 8 to 10.
constexpr int32_t kOptFirstExcludedAccounts = 8;  // + report type

constexpr unsigned kTextHeader = 169;            // "<b>Datum\t<b>Beleg\t<b>Text\t<b>Betrag"
constexpr unsigned kTextVatHeader = 170;         // "<b>MwSt.\t<b>USt./VSt.\t<b>Netto"
constexpr unsigned kTextEvaluatedAccount = 177;  // "Ausgewertetes Konto:"
constexpr unsigned kTextAccountSum = 168;        // "Summe:"
constexpr int kTextWidth = 35;

std::string Amount(int64_t cents) { return foundation::FormatAmountGroupedRedIfNegative(cents); }
// Used in the booking lines, so that a VAT copy shows no gross amount; the sum lines use Amount
// and print a zero.
std::string AmountOrEmpty(int64_t cents) { return cents == 0 ? std::string() : Amount(cents); }

std::string HeadersAsH1(std::string text) {
  for (size_t at = text.find("<b>"); at != std::string::npos; at = text.find("<b>", at))
    text.replace(at, 3, "<h1>");
  return text;
}

void AddAccount(std::vector<int32_t>& accounts, int32_t account) {
  if (!ListHoldsAccount(accounts, account)) accounts.push_back(account);
}

// The copy of a tax-free EU booking that carries only its negated VAT.
void AddReverseChargeCopy(const data::CBuchungInfo& entry, data::CBuchungArray& list) {
  // Account, date, text and rate stay as they are, so the copy lands in the block of the booking's
  // own account and keeps its rate.
  data::CBuchungInfo copy = entry;
  copy.gross = 0;
  copy.net = 0;
  // Negating INT32_MIN would overflow, so the largest positive value stands in for it.
  copy.vat = entry.vat == INT32_MIN ? INT32_MAX : -entry.vat;
  list.AddCopy(copy);
}

// The lines of one booking: date, document number, the first piece of its
// text and the amounts; each further piece of text on a line of its own.
void AddBookingLines(ReportModel& model, const data::CBuchungInfo& entry, bool vatBook) {
  std::vector<std::string> pieces;
  foundation::WrapTextToLines(entry.text, kTextWidth, pieces, false);
  // The first line reads pieces[0], so there must be a piece even when the wrapping yields none.
  if (pieces.empty()) pieces.emplace_back();
  const std::string number =
      entry.documentNumber > 0 ? std::to_string(entry.documentNumber) : std::string();
  std::string line = foundation::FormatText("%s\t%s\t%s\t%s", entry.date.Format(), number,
                                            CellText(pieces[0]), AmountOrEmpty(entry.gross));
  if (vatBook) {
    const std::string rate =
        entry.vatRate > 0 ? foundation::FormatAmountCompact(entry.vatRate, "%") : std::string();
    line += foundation::FormatText("\t%s\t%s\t%s", rate, AmountOrEmpty(data::CountedVat(entry)),
                                   AmountOrEmpty(data::CountedNet(entry)));
  }
  model.AddLine(line);
  // Two tabs skip date and document number, so the piece stands in the text column.
  for (size_t i = 1; i < pieces.size(); ++i) model.AddLine("\t\t" + CellText(pieces[i]));
}

}  // namespace

BookingReportOptions BookingReportOptions::FromBook(int type, const foundation::CPeriod& period,
                                                    int32_t financeAccount) {
  const data::COptionCache& book = data::GetOptionCache();
  BookingReportOptions options;
  options.type = type;
  options.period = period;
  options.financeAccount = financeAccount;
  options.excludedAccounts = book.GetIntList(kOptFirstExcludedAccounts + type);
  options.vatBook = book.GetInt(kOptVatBook, 1) != 0;
  return options;
}

// Take a tax-free EU expense with a rate and 1900 cents of VAT: the expense report takes the
// booking, the complete report the booking and a copy with -1900, and the income report the copy
// alone, with gross and net 0.
void AddBookingToList(const data::CBuchungInfo& entry, int type, data::CBuchungArray& list,
                      std::vector<int32_t>& accounts) {
  const bool fits = (entry.kind == data::kKindIncome &&
                     (type == kBookingReportIncome || type == kBookingReportComplete)) ||
                    (entry.kind == data::kKindExpense &&
                     (type == kBookingReportExpenses || type == kBookingReportComplete));
  const bool reverseCharge = entry.taxFreeEu != 0 && entry.vatRate != 0;
  if (fits) {
    AddAccount(accounts, entry.bookingAccount);
    list.AddCopy(entry);
    // The copy goes in right behind its entry; both have the same date, so the stable sort by date
    // in BuildBookingReport keeps them together.
    if (type == kBookingReportComplete && reverseCharge) AddReverseChargeCopy(entry, list);
  } else if (reverseCharge) {
    AddReverseChargeCopy(entry, list);
    AddAccount(accounts, entry.bookingAccount);
  }
}

std::optional<BookingReport> BuildBookingReport(const BookingReportOptions& options) {
  data::CBuchungArray list;
  std::vector<int32_t> accounts;
  const int32_t evaluated = options.financeAccount;
  const bool whole = ForEachBooking([&](const data::CBuchung& booking) {
    // The evaluated account may stand on either side of a booking, so both accounts are compared.
    if (evaluated != 0 && evaluated != booking.m_financeAccount &&
        evaluated != booking.m_bookingAccount)
      return;
    if (!options.period.Contains(booking.m_date)) return;
    data::CBuchungInfo entry;
    data::FillBuchungInfo(booking, evaluated, entry);
    // Entries flagged sameClass are left out when all accounts are evaluated but stay in when a
    // single one is. The flag is read from the entry, so FillBuchungInfo has to run first.
    if (entry.sameClass && evaluated == 0) return;
    AddBookingToList(entry, options.type, list, accounts);
  });
  // Leaves before any line is built, so a walk that was cut short does not yield a report with
  // incomplete sums.
  if (!whole) return std::nullopt;
  // Compared as unsigned, so negative account numbers come after the positive ones: -1 counts as
  // 4294967295.
  std::sort(accounts.begin(), accounts.end(), [](int32_t a, int32_t b) {
    return static_cast<uint32_t>(a) < static_cast<uint32_t>(b);
  });
  auto& entries = list.Items();
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a->date < b->date; });

  BookingReport report;
  ReportModel& model = report.model;
  model.columnAlignments = {kReportAlignLeft, kReportAlignCenter, kReportAlignLeft,
                            kReportAlignRight};
  if (options.vatBook) {
    model.columnAlignments.insert(model.columnAlignments.end(),
                                  {kReportAlignCenter, kReportAlignRight, kReportAlignRight});
  }
  model.columnColors = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xEBFFEB};
  model.stretchColumn = 2;
  model.printTitle = foundation::FormatText(
      "<fill><h1><blue>%s %s  (%s)",
      ReportText(kTextIncome + static_cast<unsigned>(std::clamp(options.type, 0, 2))),
      options.period.Format(), data::GetBookFileTitle());
  if (evaluated != 0) {
    model.printTitle += "\n" + foundation::FormatText(
                                   "<fill>%s %s %s", ReportText(kTextEvaluatedAccount),
                                   data::FormatAccountNumber(evaluated),
                                   CellText(data::GetAccountCache().GetByNumber(evaluated).name));
  }
  model.printTitle += "\n<fill>\n<fill>";

  model.AddLine(" ");
  std::string header = ReportText(kTextHeader);
  if (options.vatBook) header += "\t" + ReportText(kTextVatHeader);
  model.AddLine(HeadersAsH1(header));
  model.AddLine("<line>");
  model.AddLine("");

  const std::string sumText = ReportText(kTextAccountSum);
  bool first = true;
  for (const int32_t account : accounts) {
    // An excluded account is skipped before its sums are formed, so its bookings are missing from
    // the grand total as well.
    if (ListHoldsAccount(options.excludedAccounts, account)) continue;
    if (!first) model.AddLine("");
    first = false;
    model.AddLine("<h1><blue>" + AccountLabel(account));
    int64_t gross = 0;
    int64_t net = 0;
    int64_t vat = 0;
    // Scans the whole date-sorted list for each account, which gives each block its date order
    // without a separate list per account.
    for (const auto& entry : entries) {
      if (!entry || entry->bookingAccount != account) continue;
      AddBookingLines(model, *entry, options.vatBook);
      gross += entry->gross;
      net += data::CountedNet(*entry);
      vat += data::CountedVat(*entry);
    }
    if (options.vatBook) {
      model.AddLine("\t\t<dotted>\t<dotted>\t\t<dotted>\t<dotted>");
      // The tabs put gross in column 3, VAT in column 5 and net in column 6, under the amounts of
      // AddBookingLines; column 4, the rate, has no sum.
      model.AddLine(foundation::FormatText("\t\t%s\t%s\t\t%s\t%s", sumText, Amount(gross),
                                           foundation::FormatAmountRedIfNegative(vat),
                                           foundation::FormatAmountRedIfNegative(net)));
    } else {
      model.AddLine("\t\t<dotted>\t<dotted>");
      model.AddLine(foundation::FormatText("\t\t%s\t%s\t ", sumText, Amount(gross)));
    }
    report.grossTotal += gross;
    report.netTotal += net;
    report.vatTotal += vat;
  }
  if (accounts.empty()) {
    model.AddLine("");
    model.AddLine("\t\t" + ReportText(kTextNoBookings));
  }
  model.AddEmptyLines(2);
  model.AddLine("<line>");
  if (options.vatBook) {
    // Same columns as the account sums, with the label moved to column 0.
    model.AddLine(foundation::FormatText("<b>%s\t\t\t<b>%s\t\t<b>%s\t<b>%s",
                                         ReportText(kTextTotalColon), Amount(report.grossTotal),
                                         Amount(report.vatTotal), Amount(report.netTotal)));
  } else {
    model.AddLine(foundation::FormatText("<b>%s\t\t\t<b>%s", ReportText(kTextTotalColon),
                                         Amount(report.grossTotal)));
  }
  model.AddLine("");
  AddCurrencyFooter(model, 3, kTextAllAmountsIn);
  return report;
}

}  // namespace evaluations
