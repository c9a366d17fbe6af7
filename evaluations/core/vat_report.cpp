/*
 * Sums the net amounts and VAT of one period's bookings by VAT rate and turns the sums into the
 * lines and totals of a report. BuildVatReport walks the bookings once and skips those outside the
 * period and those within one class; private ones it adds itself or drops, the rest go to Collect.
 * Collect picks a group of sums in VatSums by the booking's EU marks and its kind. Only after a
 * complete walk are the net sums sorted and printed, group by group, with the VAT looked up by the
 * same rate. The totals come from the sums, not from the printed lines.
 */
#include "evaluations/core/vat_report.h"

#include <string>

#include "data/account.h"
#include "data/book_file.h"
#include "data/booking.h"
#include "data/booking_list_entry.h"
#include "evaluations/core/report_common.h"
#include "evaluations/core/report_sums.h"
#include "foundation/amounts.h"
#include "foundation/safe_format.h"

namespace evaluations {
namespace {

constexpr unsigned kTextTitle = 373;          // "Umsatzsteuer"
constexpr unsigned kTextOutputVat = 375;      // "USt."
constexpr unsigned kTextInputVat = 376;       // "VSt."
constexpr unsigned kTextEuIncome = 378;       // "Einnahmen (EU)"
constexpr unsigned kTextEuTaxFree = 379;      // "Umsatzsteuerfreie Einnahmen (EU)"
constexpr unsigned kTextEuAcquisition = 380;  // "Innergemeinschalftlicher Erwerb"
constexpr unsigned kTextRate = 382;           // "MwSt."
constexpr unsigned kTextToPay = 384;          // "Zu zahlende Umsatzsteuer:"
constexpr unsigned kTextToReceive = 385;      // "Zu erhaltene Vorsteuer:"
constexpr unsigned kTextOtherEu = 440;        // "Einnahmen (USt. andere EU-Länder)"

// Link values: rate * 65536 + category * 256 + kind.
constexpr uint32_t kCategoryTaxFreeEu = 1;
constexpr uint32_t kCategoryOtherEu = 2;
constexpr uint32_t kCategoryOrdinary = 3;
// Fills the rate part of the link on the line for other EU countries, which adds up sales of
// different rates and so has no single rate to name.
constexpr uint32_t kAllRates = 11111;

// Packs three values into one number, so each must stay in its own bits: kind and category below
// 256, rate below 65536. Rate 1900 with category 3 gives 1900 * 65536 + 3 * 256 = 124519168, plus
// the kind. The rate is cast before the multiplication so that the arithmetic is unsigned.
uint32_t Link(int32_t rate, uint32_t category, uint32_t kind) {
  return static_cast<uint32_t>(rate) * 65536 + category * 256 + kind;
}

std::string Amount(int64_t cents) { return foundation::FormatAmountGroupedRedIfNegative(cents); }
std::string Rate(int32_t rate) { return foundation::FormatAmountCompact(rate, "%"); }

// Running sums of one walk. Net and VAT of a group are kept in two separate lists under the same
// rate key, so each booking must be added to both with the same rate.
struct VatSums {
  ReportSums incomeNet, incomeVat;
  ReportSums expenseNet, expenseVat;  // positive for ordinary expenses
  ReportSums euIncomeNet, euIncomeVat;
  ReportSums euExpenseNet, euExpenseVat;
  int64_t otherEuNet = 0;
  int64_t otherEuVat = 0;
  // Records that at least one such sale was seen. The amounts can't tell this, because a sale and
  // its reversal add up to zero.
  bool otherEuTaken = false;
};

// Adds a booking to at most one group. The order of the tests matters: income with another EU
// country's VAT is taken out first, even if the tax-free EU mark is also set. An expense with that
// country mark falls through to the later branches. A booking that is neither income nor expense
// adds nothing.
void Collect(const data::CBuchungInfo& entry, VatSums& sums) {
  const int32_t rate = entry.vatRate;
  const bool income = entry.kind == data::kKindIncome;
  const bool expense = entry.kind == data::kKindExpense;
  if (entry.euCountryVat && income) {
    sums.otherEuNet += entry.net;
    sums.otherEuVat += entry.vat;
    sums.otherEuTaken = true;
  } else if (entry.taxFreeEu) {
    if (income) {
      sums.euIncomeNet.Add(rate, entry.net);
      sums.euIncomeVat.Add(rate, entry.vat);
    } else if (expense) {
      // Expenses are added with the sign turned, so an amount of -10000 counts as 10000 and a
      // refund of 2000 lowers the sum to 8000. Widening to 64 bits comes before the minus, so the
      // turned value can't overflow.
      sums.euExpenseNet.Add(rate, -int64_t{entry.net});
      sums.euExpenseVat.Add(rate, -int64_t{entry.vat});
    }
  } else if (income) {
    sums.incomeNet.Add(rate, entry.net);
    sums.incomeVat.Add(rate, entry.vat);
  } else if (expense) {
    sums.expenseNet.Add(rate, -int64_t{entry.net});
    sums.expenseVat.Add(rate, -int64_t{entry.vat});
  }
}

}  // namespace

std::optional<VatReport> BuildVatReport(const foundation::CPeriod& period) {
  VatSums sums;
  // Inside the lambda a return only skips the current booking; the walk goes on with the next one.
  const bool whole = ForEachBooking([&](const data::CBuchung& booking) {
    if (!period.Contains(booking.m_date)) return;
    data::CBuchungInfo entry;
    data::FillBuchungInfo(booking, 0, entry);
    if (entry.sameClass) return;
    if (entry.isPrivate) {
      // A withdrawal for private use that carries VAT is a taxable supply
      // (unentgeltliche Wertabgabe): its VAT is owed like that of income.
      // Its reversal (a positive amount on the withdrawal account) counts
      // with its sign, so the two cancel. Other private bookings stay out.
      if (!data::OwesOutputVat(entry)) return;
      // Added straight to the ordinary income sums without passing through Collect, so the EU
      // marks play no part here. A withdrawal of net -10000 and VAT -1900 raises income by 10000
      // and output VAT by 1900 at its rate.
      sums.incomeNet.Add(entry.vatRate, -int64_t{entry.net});
      sums.incomeVat.Add(entry.vatRate, -int64_t{entry.vat});
      return;
    }
    Collect(entry, sums);
  });
  // Leaves before any line is built, so sums over only some of the bookings never reach a report.
  if (!whole) return std::nullopt;
  // Only the net lists are sorted, since the loops below step through them by index. The VAT lists
  // are read by rate with Lookup, which makes their order irrelevant.
  sums.incomeNet.SortByKey(false);
  sums.euIncomeNet.SortByKey(false);
  sums.expenseNet.SortByKey(false);
  sums.euExpenseNet.SortByKey(false);

  VatReport report;
  ReportModel& model = report.model;
  // Six columns: text, rate, income, expenses, output VAT, input VAT. Every line below places its
  // amounts by counting tabs, so a new or moved column means changing all the format strings.
  model.columnAlignments = {kReportAlignLeft,  kReportAlignCenter, kReportAlignRight,
                            kReportAlignRight, kReportAlignRight,  kReportAlignRight};
  model.columnColors = {0xFFFFFF, 0xEBEBFF, 0xFFFFFF, 0xFFFFFF};
  model.stretchColumn = 0;
  model.printTitle = foundation::FormatText("<fill><h1><blue>%s %s  (%s)", ReportText(kTextTitle),
                                            period.Format(), data::GetBookFileTitle()) +
                     "\n<fill>\n<fill>";

  model.AddLine(" ");
  model.AddLine(foundation::FormatText(
      " \t<h1>%s\t<h1>%s\t<h1>%s\t<h1>%s\t<h1>%s", ReportText(kTextRate), ReportText(kTextIncome),
      ReportText(kTextExpenses), ReportText(kTextOutputVat), ReportText(kTextInputVat)));
  model.AddLine("<dotted>");
  model.AddLine("");

  const std::string incomeText = ReportText(kTextIncome);
  for (int i = 0; i < sums.incomeNet.Count(); ++i) {
    const int32_t rate = sums.incomeNet.KeyAt(i);
    // The double tab leaves the expenses column empty, and the line ends after output VAT because
    // income has no input VAT.
    model.AddLine(foundation::FormatText("%s\t%s\t%s\t\t%s", incomeText, Rate(rate),
                                         Amount(sums.incomeNet.ValueAt(i)),
                                         Amount(sums.incomeVat.Lookup(rate))),
                  Link(rate, kCategoryOrdinary, data::kKindIncome));
  }
  if (!sums.euIncomeNet.IsEmpty()) {
    // Rate 0 gets a line of its own, with its own text and neither rate nor VAT. The test is on
    // the amount, so income that cancels out to zero prints no line.
    if (sums.euIncomeNet.Lookup(0) != 0) {
      model.AddLine(foundation::FormatText("%s\t\t%s", ReportText(kTextEuTaxFree),
                                           Amount(sums.euIncomeNet.Lookup(0))),
                    Link(0, kCategoryTaxFreeEu, data::kKindIncome));
    }
    const std::string euIncomeText = ReportText(kTextEuIncome);
    for (int i = 0; i < sums.euIncomeNet.Count(); ++i) {
      const int32_t rate = sums.euIncomeNet.KeyAt(i);
      // Rate 0 was handled above; without this skip it would be printed twice.
      if (rate <= 0) continue;
      const std::string vat = Amount(sums.euIncomeVat.Lookup(rate));
      // The same VAT goes into both the output and the input column, matching the totals, where it
      // also counts on both sides.
      model.AddLine(foundation::FormatText("%s\t%s\t%s\t\t%s\t%s", euIncomeText, Rate(rate),
                                           Amount(sums.euIncomeNet.ValueAt(i)), vat, vat),
                    Link(rate, kCategoryTaxFreeEu, data::kKindIncome));
    }
  }
  model.AddEmptyLines(3);
  const std::string acquisitionText = ReportText(kTextEuAcquisition);
  // Unlike the EU income above, a rate of 0 is not split off here and appears as a normal line
  // with its rate.
  for (int i = 0; i < sums.euExpenseNet.Count(); ++i) {
    const int32_t rate = sums.euExpenseNet.KeyAt(i);
    const std::string vat = Amount(sums.euExpenseVat.Lookup(rate));
    model.AddLine(foundation::FormatText("%s\t%s\t\t%s\t%s\t%s", acquisitionText, Rate(rate),
                                         Amount(sums.euExpenseNet.ValueAt(i)), vat, vat),
                  Link(rate, kCategoryTaxFreeEu, data::kKindExpense));
  }
  const std::string expenseText = ReportText(kTextExpenses);
  for (int i = 0; i < sums.expenseNet.Count(); ++i) {
    const int32_t rate = sums.expenseNet.KeyAt(i);
    model.AddLine(foundation::FormatText("%s\t%s\t\t%s\t\t%s", expenseText, Rate(rate),
                                         Amount(sums.expenseNet.ValueAt(i)),
                                         Amount(sums.expenseVat.Lookup(rate))),
                  Link(rate, kCategoryOrdinary, data::kKindExpense));
  }
  if (sums.incomeNet.IsEmpty() && sums.euIncomeNet.IsEmpty() && sums.expenseNet.IsEmpty() &&
      sums.euExpenseNet.IsEmpty()) {
    model.AddLine(ReportText(kTextNoBookings));
    model.AddEmptyLines(2);
  }
  model.AddLine("");
  model.AddLine("<dotted>");
  model.AddLine("");

  VatReportTotals& totals = report.totals;
  // This sum is added to output and input VAT alike, so it shows in both totals but cancels in the
  // result. With income VAT 1900, expense VAT 700 and EU VAT 380, output is 2280, input 1080 and
  // the result 1200, the same as 1900 - 700.
  const int64_t euVat = sums.euIncomeVat.Total() + sums.euExpenseVat.Total();
  totals.income = sums.incomeNet.Total() + sums.euIncomeNet.Total();
  totals.expenses = sums.expenseNet.Total() + sums.euExpenseNet.Total();
  totals.outputVat = sums.incomeVat.Total() + euVat;
  totals.inputVat = sums.expenseVat.Total() + euVat;
  totals.result = totals.outputVat - totals.inputVat;
  totals.otherEuNet = sums.otherEuNet;
  totals.otherEuVat = sums.otherEuVat;
  model.AddLine(foundation::FormatText("%s\t\t%s\t%s\t%s\t%s", ReportText(kTextSumColon),
                                       Amount(totals.income), Amount(totals.expenses),
                                       Amount(totals.outputVat), Amount(totals.inputVat)));
  // Printed below the sum line because these sales are in none of the sums above it. The flag
  // decides, so the line also appears when its amounts cancel out.
  if (sums.otherEuTaken) {
    model.AddLine(foundation::FormatText("%s\t \t%s\t\t%s\t ", ReportText(kTextOtherEu),
                                         Amount(sums.otherEuNet), Amount(sums.otherEuVat)),
                  Link(kAllRates, kCategoryOtherEu, data::kKindIncome));
  }
  model.AddEmptyLines(4);
  // The text already says which way the money goes, so a negative result is printed without its
  // sign: -500 appears as 500 to receive. A result of exactly 0 takes the other branch and shows
  // as 0 to pay.
  if (totals.result < 0) {
    model.AddLine(foundation::FormatText("<h1><green>%s\t<h1><green>%s", ReportText(kTextToReceive),
                                         Amount(-totals.result)));
  } else {
    model.AddLine(foundation::FormatText("<h1><red>%s\t<h1><red>%s", ReportText(kTextToPay),
                                         Amount(totals.result)));
  }
  model.AddLine("");
  AddCurrencyFooter(model, 3, kTextNetAmountsIn);
  return report;
}

}  // namespace evaluations
