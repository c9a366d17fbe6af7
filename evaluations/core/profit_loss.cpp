/*
 * Builds the profit and loss report of a period, optionally beside the same period a year earlier.
 * One walk over the bookings sorts each amount into per-account sums for its period; the sums are
 * then put in order, totalled and written to the report model as tab-separated rows, section by
 * section. The totals are updated while the rows are written: VAT joins income and expenses before
 * the result is taken, and the result feeds the overall figure. The order of the steps in Build
 * therefore matters. A walk that was cut short yields no report.
 */
#include "evaluations/core/profit_loss.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "data/account.h"
#include "data/account_cache.h"
#include "data/book_file.h"
#include "data/booking.h"
#include "data/booking_list_entry.h"
#include "data/option_cache.h"
#include "evaluations/core/report_common.h"
#include "evaluations/core/report_sums.h"
#include "foundation/amounts.h"
#include "foundation/date.h"
#include "foundation/safe_format.h"

namespace evaluations {
namespace {

// Settings of the book (integer keys of the option cache).
constexpr int32_t kOptVatBook = 5;
constexpr int32_t kOptPrivatePositions = 28;
constexpr int32_t kOptVatLines = 29;
constexpr int32_t kOptExcludedAccounts = 30;
constexpr int32_t kOptComparison = 31;
// First of six consecutive keys, 35 to 40, one for each section heading.
constexpr int32_t kOptFirstHeading = 35;
constexpr int32_t kOptGroups = 41;

// Text ids of the headings for sections 1 to 6. The last four also serve as row labels in section
// 6.
constexpr unsigned kDefaultHeadings[6] = {387, 390, 391, 393, 394, 395};
constexpr unsigned kTextCollectedVat = 388;  // "Vereinnahmte Umsatzsteuer"
constexpr unsigned kTextPaidVat = 389;       // "Verauslagte Vorsteuer"
constexpr unsigned kTextResult = 392;        // "Ergebnis"
constexpr unsigned kTextTitle = 396;         // "Gewinnermittlung"

// The figures of one period.
struct PeriodFigures {
  // Sums are kept per account. Expense amounts are stored with their sign turned, so that the
  // result is income minus expenses.
  ReportSums income;
  ReportSums expenses;  // positive for ordinary expenses
  ReportSums privateIncome;
  ReportSums privateExpenses;
  // VAT is collected apart from the account sums, so the VAT rows can be left out without touching
  // the account rows.
  int64_t collectedVat = 0;
  int64_t paidVat = 0;
};

// Adds one booking to `figures`; returns the sums its amount went into,
// or null for a kind that is neither income nor expense.
ReportSums* Collect(const data::CBuchungInfo& entry, PeriodFigures& figures) {
  const int32_t account = entry.bookingAccount;
  const int64_t net = data::CountedNet(entry);
  const int64_t vat = entry.vat;
  // Such a booking's VAT goes into both VAT figures and cancels out in the result. An expense with
  // VAT of -19 adds 19 to the paid and 19 to the collected VAT.
  const bool reverseCharge = entry.taxFreeEu != 0 && entry.vatRate != 0;
  // Private bookings return inside this block and so do not reach the business sums or the VAT
  // figures below.
  if (entry.isPrivate) {
    // A private booking that owes VAT (a withdrawal with VAT, its reversal)
    // counts at its net amount; any other, a deposit with VAT and its
    // reversal above all, at its whole amount (data::CountedNet). No private VAT
    // is in the VAT lines.
    if (entry.kind == data::kKindIncome) {
      figures.privateIncome.Add(account, net);
      return &figures.privateIncome;
    }
    if (entry.kind == data::kKindExpense) {
      figures.privateExpenses.Add(account, -net);
      return &figures.privateExpenses;
    }
    return nullptr;
  }
  if (entry.kind == data::kKindIncome) {
    figures.income.Add(account, net);
    figures.collectedVat += vat;
    if (reverseCharge) figures.paidVat += vat;
    return &figures.income;
  }
  if (entry.kind == data::kKindExpense) {
    figures.expenses.Add(account, -net);
    figures.paidVat -= vat;
    if (reverseCharge) figures.collectedVat -= vat;
    return &figures.expenses;
  }
  return nullptr;
}

// The same kind of sums of the other period.
ReportSums& Matching(const ReportSums* sums, const PeriodFigures& from, PeriodFigures& to) {
  // The sums are recognised by their address, so the pointer must come from a Collect call on this
  // same period's figures. Whatever matches none of the first three is taken as private expenses.
  if (sums == &from.income) return to.income;
  if (sums == &from.expenses) return to.expenses;
  if (sums == &from.privateIncome) return to.privateIncome;
  return to.privateExpenses;
}

// Sorts both periods' sums by account; with `groups` merges the accounts of
// a group. The previous year first gets every account of the current
// period, so that a group is merged under the same first account in both.
void Arrange(ReportSums& current, ReportSums& previous, bool groups) {
  // CollectBookings has already given the current sums a zero entry for accounts booked only a
  // year earlier. With this loop both sides hold the same accounts before they are sorted and
  // merged.
  for (int i = 0; i < current.Count(); ++i) previous.Add(current.KeyAt(i), 0);
  current.SortByKey();
  previous.SortByKey();
  if (groups) {
    current.MergeByAccountGroup();
    previous.MergeByAccountGroup();
  }
}

std::string Trimmed(std::string_view text) {
  // Only spaces are removed; tabs and other white space stay. Text made up of spaces gives an
  // empty string.
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::string();
  const size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// The text before the first "-" and "-" with the text after it (empty when
// there is none), both trimmed.
std::pair<std::string, std::string> SplitAtDash(const std::string& text) {
  // "A - B" becomes "A" and "-B", while "A -" becomes "A" and an empty second part, without a lone
  // dash.
  const size_t dash = text.find('-');
  if (dash == std::string::npos) return {Trimmed(text), std::string()};
  const std::string after = Trimmed(std::string_view(text).substr(dash + 1));
  return {Trimmed(std::string_view(text).substr(0, dash)), after.empty() ? after : "-" + after};
}

// Good for one Build call, since the figures start empty and are only ever added to. It holds
// references to the options and the report, so both must outlive it, and the rows go straight into
// the report's own model.
class ProfitLossBuilder {
 public:
  ProfitLossBuilder(const ProfitLossOptions& options, ProfitLossReport& report)
      : options_(options), report_(report), model_(report.model) {}

  // False when the walk over the bookings was cut short.
  bool Build();

 private:
  bool CollectBookings();
  void AddLine(int32_t account, const std::string& label, int64_t current, int64_t previous,
               bool groupLine, bool bold);
  void AddRuleLine() {
    // Rules stand under the amount columns, the second and the fourth; the third column is an
    // empty spacer. Without a comparison only the second gets one.
    model_.AddLine(options_.comparison ? "\t<dotted>\t\t<dotted>" : "\t<dotted>\t\t ");
  }
  void AddPeriodHeader();
  void AddHeading(int position);
  // One line per account of `current`; returns how many.
  int AddAccountLines(const ReportSums& current, const ReportSums& previous);

  const ProfitLossOptions& options_;
  ProfitLossReport& report_;
  ReportModel& model_;
  PeriodFigures current_;
  PeriodFigures previous_;
};

bool ProfitLossBuilder::CollectBookings() {
  const foundation::CPeriod& period = options_.period;
  const foundation::CPeriod& previousPeriod = report_.previousPeriod;
  // A return inside the callback skips just that booking. Whether the walk reached the end is
  // known only from the value returned here.
  return ForEachBooking([&](const data::CBuchung& booking) {
    data::CBuchungInfo entry;
    data::FillBuchungInfo(booking, 0, entry);
    if (entry.sameClass) return;
    if (ListHoldsAccount(options_.excludedAccounts, entry.bookingAccount)) return;
    if (period.Contains(entry.date)) {
      Collect(entry, current_);
    } else if (options_.comparison && previousPeriod.Contains(entry.date)) {
      const ReportSums* sums = Collect(entry, previous_);
      // Gives the current sums a zero entry for an account booked a year earlier. AddAccountLines
      // walks the current sums only, so without it such an account would have no row and its
      // earlier amount would be missing.
      if (sums) Matching(sums, previous_, current_).Add(entry.bookingAccount, 0);
    }
  });
}

void ProfitLossBuilder::AddLine(int32_t account, const std::string& label, int64_t current,
                                int64_t previous, bool groupLine, bool bold) {
  // Group and fixed rows bring their own label; an empty one falls back to the account's label.
  const std::string text = label.empty() ? AccountLabel(account) : label;
  const int64_t change = ProfitLossChange(current, previous);
  std::string changeText;
  // An unchanged amount leaves the change column empty.
  if (change > 0)
    changeText = "<gray>+" + foundation::FormatAmountGrouped(change, "%");
  else if (change < 0)
    changeText = "<gray>" + foundation::FormatAmountGrouped(change, "%");
  const std::string currentText = foundation::FormatAmountGroupedRedIfNegative(current);
  // An earlier amount of zero is left blank in ordinary rows but written out in the bold sum rows.
  const std::string previousText = (previous == 0 && !bold)
                                       ? std::string()
                                       : foundation::FormatAmountGroupedRedIfNegative(previous);
  std::string line;
  if (bold) {
    line = options_.comparison ? foundation::FormatText("<b>%s\t<b>%s\t \t<b>%s\t<b>%s", text,
                                                        currentText, previousText, changeText)
                               : foundation::FormatText("<b>%s\t<b>%s\t \t \t ", text, currentText);
  } else {
    line = options_.comparison ? foundation::FormatText("%s\t%s\t \t%s\t%s", text, currentText,
                                                        previousText, changeText)
                               : foundation::FormatText("%s\t%s\t \t \t ", text, currentText);
  }
  // The row's number packs two things: the account in the upper bits and the group mark in the
  // lowest. Account 1200 gives 2400, or 2401 for a group row; rows without an account give 0. Code
  // that reads the number back has to follow the same scheme.
  model_.AddLine(line, static_cast<uint32_t>(account) * 2 + (groupLine ? 1 : 0));
}

void ProfitLossBuilder::AddPeriodHeader() {
  const std::string currentText = options_.period.Format();
  if (!options_.comparison) {
    model_.AddLine(foundation::FormatText("\t<fill>%s\t\t ", currentText));
    return;
  }
  const std::string previousText = report_.previousPeriod.Format();
  // Both headers stay on one line only if neither contains a dash. As soon as one does, both are
  // split, so that the two columns use the same pair of lines; a header without a dash then leaves
  // its second line empty.
  if (currentText.find('-') == std::string::npos && previousText.find('-') == std::string::npos) {
    model_.AddLine(foundation::FormatText("\t<fill>%s\t\t%s", currentText, previousText));
    return;
  }
  const auto [currentFrom, currentTo] = SplitAtDash(currentText);
  const auto [previousFrom, previousTo] = SplitAtDash(previousText);
  model_.AddLine(foundation::FormatText("\t<fill>%s\t\t%s", currentFrom, previousFrom));
  model_.AddLine(foundation::FormatText("\t<fill>%s\t\t%s", currentTo, previousTo));
}

void ProfitLossBuilder::AddHeading(int position) {
  // Positions count from 1, the arrays from 0. A heading from the options goes through CellText
  // before it becomes part of a row; an empty one gives way to the default text.
  const std::string& own = options_.headings[static_cast<size_t>(position - 1)];
  const std::string heading =
      own.empty() ? ReportText(kDefaultHeadings[position - 1]) : CellText(own);
  model_.AddLine(foundation::FormatText("<h1><blue>%d. %s", position, heading));
}

int ProfitLossBuilder::AddAccountLines(const ReportSums& current, const ReportSums& previous) {
  // Only the current sums decide which rows appear and in what order; the earlier amount is looked
  // up by account.
  for (int i = 0; i < current.Count(); ++i) {
    const int32_t account = current.KeyAt(i);
    // After merging, an entry's key is one account of its group, and the group name is read from
    // that account. The name stays empty when grouping is off or the account has no group, and the
    // row then shows the account itself.
    const std::string group = options_.groups
                                  ? CellText(data::GetAccountCache().GetByNumber(account).groupName)
                                  : std::string();
    AddLine(account, group, current.ValueAt(i), previous.Lookup(account), !group.empty(), false);
  }
  return current.Count();
}

bool ProfitLossBuilder::Build() {
  // Set before the bookings are collected, because CollectBookings reads the earlier period from
  // the report.
  report_.previousPeriod = PreviousYearPeriod(options_.period);
  // Leaves before any row is written.
  if (!CollectBookings()) return false;
  // Each pair is arranged after collecting and before its rows are written, since the account rows
  // follow the order of the sums.
  Arrange(current_.income, previous_.income, options_.groups);
  Arrange(current_.expenses, previous_.expenses, options_.groups);
  Arrange(current_.privateIncome, previous_.privateIncome, options_.groups);
  Arrange(current_.privateExpenses, previous_.privateExpenses, options_.groups);

  ProfitLossTotals& now = report_.current;
  ProfitLossTotals& before = report_.previous;
  // At this point income and expenses are the plain account totals. VAT is added further down,
  // once its row has been written and only if VAT rows are shown.
  now.income = current_.income.Total();
  now.expenses = current_.expenses.Total();
  now.privateIncome = current_.privateIncome.Total();
  now.privateExpenses = current_.privateExpenses.Total();
  now.collectedVat = current_.collectedVat;
  now.paidVat = current_.paidVat;
  before.income = previous_.income.Total();
  before.expenses = previous_.expenses.Total();
  before.privateIncome = previous_.privateIncome.Total();
  before.privateExpenses = previous_.privateExpenses.Total();
  before.collectedVat = previous_.collectedVat;
  before.paidVat = previous_.paidVat;
  // VAT rows need both settings. Without them the VAT figures are still stored in the report but
  // enter neither the sums nor the result.
  const bool vatLines = options_.vatBook && options_.vatLines;

  // Five columns: label, current amount, spacer, earlier amount and change.
  model_.columnAlignments = {kReportAlignLeft, kReportAlignRight, kReportAlignRight,
                             kReportAlignRight, kReportAlignRight};
  model_.columnColors = {0xFFFFFF, 0xFFF0E1, 0xFFFFFF, 0xFFFFFF};
  model_.stretchColumn = 0;
  model_.printTitle = foundation::FormatText("<fill><h1><blue>%s %s  (%s)", ReportText(kTextTitle),
                                             options_.period.Format(), data::GetBookFileTitle()) +
                      "\n<fill>\n<fill>";

  model_.AddLine("<fill>");
  AddPeriodHeader();
  model_.AddLine("<fill>");

  AddHeading(1);
  AddAccountLines(current_.income, previous_.income);
  if (vatLines) {
    AddLine(0, ReportText(kTextCollectedVat), now.collectedVat, before.collectedVat, false, false);
    // Added before the sum row so that the sum agrees with the rows above it: accounts of 1000 and
    // VAT of 190 give 1190.
    now.income += now.collectedVat;
    before.income += before.collectedVat;
  }
  model_.AddLine("");
  AddRuleLine();
  AddLine(0, ReportText(kTextSumColon), now.income, before.income, false, true);
  model_.AddEmptyLines(3);

  AddHeading(2);
  AddAccountLines(current_.expenses, previous_.expenses);
  if (vatLines) {
    AddLine(0, ReportText(kTextPaidVat), now.paidVat, before.paidVat, false, false);
    // Same as for income: 500 of expenses and 95 of paid VAT give 595.
    now.expenses += now.paidVat;
    before.expenses += before.paidVat;
  }
  model_.AddLine("");
  AddRuleLine();
  AddLine(0, ReportText(kTextSumColon), now.expenses, before.expenses, false, true);
  model_.AddEmptyLines(3);

  // Has to follow both VAT additions. With the sums above, 1190 - 595 gives 595.
  now.result = now.income - now.expenses;
  before.result = before.income - before.expenses;
  AddHeading(3);
  AddLine(0, ReportText(kTextIncome), now.income, before.income, false, false);
  // Shown with the sign turned, so that the two rows add up to the result below them.
  AddLine(0, ReportText(kTextExpenses), -now.expenses, -before.expenses, false, false);
  AddRuleLine();
  AddLine(0, ReportText(kTextResult), now.result, before.result, false, true);
  model_.AddEmptyLines(3);

  // Without the private sections the overall figure is simply the result.
  now.overall = now.result;
  before.overall = before.result;
  if (options_.privatePositions) {
    AddHeading(4);
    // With no private accounts the blank line and the rule are dropped, but the sum row is still
    // written. The business sections above write theirs in either case.
    if (AddAccountLines(current_.privateIncome, previous_.privateIncome) > 0) {
      model_.AddLine("");
      AddRuleLine();
    }
    AddLine(0, ReportText(kTextSumColon), now.privateIncome, before.privateIncome, false, true);
    model_.AddEmptyLines(3);

    AddHeading(5);
    if (AddAccountLines(current_.privateExpenses, previous_.privateExpenses) > 0) {
      model_.AddLine("");
      AddRuleLine();
    }
    AddLine(0, ReportText(kTextSumColon), now.privateExpenses, before.privateExpenses, false, true);
    model_.AddEmptyLines(3);

    // Private income raises the overall figure and private expenses lower it: 100 + 595 - 200
    // gives 495.
    now.overall = now.privateIncome + now.result - now.privateExpenses;
    before.overall = before.privateIncome + before.result - before.privateExpenses;
    AddHeading(6);
    // Rows here use the default texts of headings 3 to 6, so a heading of the book's own changes a
    // section's title but not these labels.
    AddLine(0, ReportText(kDefaultHeadings[2]), now.result, before.result, false, false);
    AddLine(0, ReportText(kDefaultHeadings[3]), now.privateIncome, before.privateIncome, false,
            false);
    AddLine(0, ReportText(kDefaultHeadings[4]), -now.privateExpenses, -before.privateExpenses,
            false, false);
    model_.AddLine("");
    AddRuleLine();
    AddLine(0, ReportText(kDefaultHeadings[5]), now.overall, before.overall, false, true);
    model_.AddEmptyLines(3);
  }

  model_.AddEmptyLines(2);
  AddCurrencyFooter(model_, 3, kTextAllAmountsIn);
  return true;
}

// `date` a year earlier, its day first limited to its month in its own year.
foundation::CDate YearEarlier(const foundation::CDate& date) {
  foundation::CDate earlier;
  // An empty date stays empty, so a missing limit of the period is missing a year earlier too.
  if (date.IsEmpty()) return earlier;
  // A stored day of 31 in April becomes 30 before the year is changed.
  const int day =
      std::min(date.GetStoredDay(), foundation::DaysInMonth(date.GetMonth(), date.GetYear()));
  earlier.Set(day, date.GetMonth(), date.GetYear() - 1);
  return earlier;
}

}  // namespace

ProfitLossOptions ProfitLossOptions::FromBook(const foundation::CPeriod& period) {
  const data::COptionCache& book = data::GetOptionCache();
  ProfitLossOptions options;
  options.period = period;
  options.excludedAccounts = book.GetIntList(kOptExcludedAccounts);
  options.vatBook = book.GetInt(kOptVatBook, 1) != 0;
  options.vatLines = book.GetInt(kOptVatLines, 1) != 0;
  options.privatePositions = book.GetInt(kOptPrivatePositions, 1) != 0;
  options.comparison = book.GetInt(kOptComparison, 1) != 0;
  options.groups = book.GetInt(kOptGroups, 1) != 0;
  // Heading i is read from key 35 + i, the third one from 37. A text left empty makes AddHeading
  // use its default.
  for (size_t i = 0; i < options.headings.size(); ++i)
    options.headings[i] = book.GetString(kOptFirstHeading + static_cast<int32_t>(i));
  return options;
}

foundation::CPeriod PreviousYearPeriod(const foundation::CPeriod& period) {
  foundation::CPeriod previous = period;
  previous.m_dateFrom = YearEarlier(period.m_dateFrom);
  previous.m_dateTo = YearEarlier(period.m_dateTo);
  // The copy takes over all of the period's members, so the two end flags are cleared to leave the
  // shifted end date as a fixed one.
  previous.m_bOpenEnd = 0;
  previous.m_bEndFollowsToday = 0;
  return previous;
}

int64_t ProfitLossChange(int64_t current, int64_t previous) {
  const int64_t difference = current - previous;
  if (difference == 0) return 0;
  // The change is in hundredths of a percent: from 120 to 150 is 30 * 10000 / 120 = 2500, or
  // 25.00%. With nothing a year earlier there is no base to divide by, and the change counts as
  // 100%.
  const int64_t magnitude =
      previous == 0 ? 10000 : std::llabs(DivideRoundedHalfAway(difference * 10000, previous));
  // The sign follows the difference, not the quotient, which turns negative when the earlier
  // amount is. From -200 to -100 the quotient is -5000, but the change is reported as +50.00%.
  return difference > 0 ? magnitude : -magnitude;
}

std::optional<ProfitLossReport> BuildProfitLossReport(const ProfitLossOptions& options) {
  ProfitLossReport report;
  // The builder is a temporary that fills the report through its reference and is gone before the
  // report is returned.
  if (!ProfitLossBuilder(options, report).Build()) return std::nullopt;
  return report;
}

}  // namespace evaluations
