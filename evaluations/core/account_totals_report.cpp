/*
 * Turns the figures of an AccountTotals into the lines of the account totals report and the
 * matching CSV rows. TotalsColumnKinds picks the columns of the tab, and the builder keeps that
 * list for the whole run, so that alignments, titles, account lines and total line agree on their
 * order. The heading and titles come first, then one line per account, the total and the
 * footnotes. Account lines and total line read their sums through the same Values; the total goes
 * to the report model alone, not to the CSV.
 */
#include "evaluations/core/account_totals_report.h"

#include <algorithm>

#include "data/account.h"
#include "data/account_cache.h"
#include "evaluations/core/report_common.h"
#include "foundation/amounts.h"
#include "foundation/csv_cell.h"
#include "foundation/safe_format.h"

namespace evaluations {
namespace {

// Title text of column kind 0; the kind is added to it, so kind 7 takes text 4247. Renumbering the
// kinds would shift the titles.
constexpr unsigned kTextFirstColumnTitle = 4240;
constexpr unsigned kTextIncomeHeading = 179;   // "Einnahmen"
constexpr unsigned kTextExpenseHeading = 180;  // "Ausgaben"
constexpr unsigned kTextBothHeading = 181;     // "Einnahmen und Ausgaben"
constexpr unsigned kTextBalanceHeading = 182;  // "Kontensalden"
constexpr unsigned kTextBalanceNote = 183;     // "Kontensalden zum Ende ..."
constexpr unsigned kTextName = 184;            // "Bezeichnung"
constexpr unsigned kTextNetNote = 340;         // "Alle Angaben sind Nettowerte"
constexpr unsigned kTextGrossNote = 341;       // "Alle Angaben sind Bruttowerte ..."
constexpr unsigned kTextSumColonTotals = 168;  // "Summe:"

std::string ChangeCell(int64_t change) {
  if (change > 0) return "<green>+" + foundation::FormatAmountGrouped(change);
  return foundation::FormatAmountGroupedRedIfNegative(change);
}

// Takes hundredths of a percent, which have two decimals just like cents, so the amount formatter
// fits: 1250 stands for 12.5 %. Zero gives an empty cell.
std::string PercentCell(int64_t percent) {
  if (percent > 0) return "<gray>+" + foundation::FormatAmountGrouped(percent) + " %";
  if (percent < 0) return "<gray>" + foundation::FormatAmountGrouped(percent) + " %";
  return std::string();
}

// Good for one report: Build appends to report_, so a second call would add the lines again. The
// totals and options are held by reference and must outlive the builder.
class TotalsReportBuilder {
 public:
  TotalsReportBuilder(const AccountTotals& totals, const TotalsReportOptions& options)
      : totals_(totals),
        options_(options),
        kinds_(TotalsColumnKinds(options.tab, options.vatBook, options.comparison)) {}

  TotalsReport Build();

 private:
  // Values makes the same net or gross choice for the previous year, so that both sides of a
  // change are comparable.
  const ReportSums& Income() const { return options_.net ? totals_.netIncome : totals_.income; }
  const ReportSums& Expenses() const {
    return options_.net ? totals_.netExpenses : totals_.expenses;
  }
  std::vector<int32_t> ShownAccounts() const;
  // The value of column `kind` read through `lookup` (account or total).
  template <typename Lookup>
  void Values(Lookup lookup, int64_t& current, int64_t& previous, int64_t* cells) const;
  void AddAccountLine(int32_t account);
  void AddTotalLine();
  void AddHeading();

  const AccountTotals& totals_;
  const TotalsReportOptions& options_;
  // Column kinds from left to right; the first is kTotalsAccount on each tab, which Build relies
  // on for the left alignment.
  std::vector<int> kinds_;
  TotalsReport report_;
};

// Collects the account numbers that get a line, in ascending order. The keys of both years are
// merged, so an account with bookings in just one of them still appears.
std::vector<int32_t> TotalsReportBuilder::ShownAccounts() const {
  std::vector<int32_t> accounts;
  // Skips keys already in the list; an account with both income and expenses would otherwise get
  // two lines on the combined tab.
  auto take = [&accounts](const ReportSums& sums) {
    for (int i = 0; i < sums.Count(); ++i)
      if (std::find(accounts.begin(), accounts.end(), sums.KeyAt(i)) == accounts.end())
        accounts.push_back(sums.KeyAt(i));
  };
  // The balances tab takes the finance accounts from the cache rather than from the sums, so one
  // without movement in the period still gets a line.
  if (options_.tab == kTotalsTabBalances) {
    data::CAccountCache& cache = data::GetAccountCache();
    for (int i = 0; i < cache.GetCount(); ++i)
      if (cache.GetAt(i).kind == data::kKindFinance) accounts.push_back(cache.GetAt(i).number);
  } else {
    if (options_.tab != kTotalsTabExpenses) {
      take(totals_.income);
      take(totals_.previousIncome);
    }
    if (options_.tab != kTotalsTabIncome) {
      take(totals_.expenses);
      take(totals_.previousExpenses);
    }
  }
  std::sort(accounts.begin(), accounts.end());
  return accounts;
}

// Fills `cells` for the kinds of this tab by calling `lookup` on the matching sum table; the
// caller's lookup decides whether that yields one account's sum or the total. Change and
// percentage need two amounts, which come back in `current` and `previous` for the caller to work
// out.
template <typename Lookup>
void TotalsReportBuilder::Values(Lookup lookup, int64_t& current, int64_t& previous,
                                 int64_t* cells) const {
  // On the balances tab the income and expense columns carry the inflows and outflows of the
  // finance accounts, so the same column kinds serve both uses.
  const bool balances = options_.tab == kTotalsTabBalances;
  current = 0;
  previous = 0;
  for (int kind : kinds_) {
    int64_t value = 0;
    switch (kind) {
      case kTotalsIncome:
        value = lookup(balances ? totals_.inflows : Income());
        current = value;
        break;
      case kTotalsExpenses:
        value = lookup(balances ? totals_.outflows : Expenses());
        // Where both columns exist, this overwrites the income in `current`; those tabs have no
        // change column, so nothing reads it there.
        current = value;
        break;
      case kTotalsOutputVat:
        value = lookup(totals_.outputVat);
        break;
      case kTotalsInputVat:
        value = lookup(totals_.inputVat);
        break;
      case kTotalsPreviousIncome:
        value = lookup(options_.net ? totals_.previousNetIncome : totals_.previousIncome);
        previous = value;
        break;
      case kTotalsPreviousExpenses:
        value = lookup(options_.net ? totals_.previousNetExpenses : totals_.previousExpenses);
        previous = value;
        break;
      case kTotalsBalance:
        value = lookup(totals_.balance);
        break;
      default:
        break;
    }
    cells[kind] = value;
  }
}

// Builds the screen line and the CSV row side by side because their cells differ: the CSV splits
// account number and name into two cells and writes zero amounts that the screen mostly leaves
// blank.
void TotalsReportBuilder::AddAccountLine(int32_t account) {
  int64_t current = 0;
  int64_t previous = 0;
  // Indexed by column kind, not by position, so the size must be the highest kind plus one:
  // kTotalsSpacer is 10.
  int64_t cells[11] = {};
  Values([account](const ReportSums& sums) { return sums.Lookup(account); }, current, previous,
         cells);
  std::vector<std::string> screen;
  std::vector<std::string> csv;
  for (int kind : kinds_) {
    switch (kind) {
      case kTotalsAccount: {
        const std::string number = data::FormatAccountNumber(account);
        const std::string name = account < 1 ? ReportText(kTextNotGiven)
                                             : data::GetAccountCache().GetByNumber(account).name;
        screen.push_back(CellText(number + " " + name));
        csv.push_back(number);
        csv.push_back(CellText(name));
        break;
      }
      // A current value of 15000 against a previous one of 12000 gives a change of 3000 cents and
      // 2500 hundredths of a percent, so 25 %.
      case kTotalsChange:
        screen.push_back(ChangeCell(current - previous));
        csv.push_back(foundation::FormatAmount(current - previous));
        break;
      case kTotalsPercent: {
        const int64_t percent = TotalsChangePercent(current, previous);
        screen.push_back(PercentCell(percent));
        csv.push_back(foundation::FormatAmount(percent) + " %");
        break;
      }
      case kTotalsBalance:
        screen.push_back(foundation::FormatAmountGroupedRedIfNegative(cells[kind]));
        csv.push_back(foundation::FormatAmount(cells[kind]));
        break;
      case kTotalsSpacer:
        screen.emplace_back();
        csv.emplace_back();
        break;
      default:
        screen.push_back(cells[kind] == 0
                             ? std::string()
                             : foundation::FormatAmountGroupedRedIfNegative(cells[kind]));
        csv.push_back(foundation::FormatAmount(cells[kind]));
        break;
    }
  }
  std::string line;
  for (size_t i = 0; i < screen.size(); ++i) line += (i ? "\t" : "") + screen[i];
  std::string csvLine;
  for (size_t i = 0; i < csv.size(); ++i)
    csvLine += (i ? options_.separator : "") + foundation::CsvCell(csv[i], options_.separator);
  // A negative account is passed as 0, as the cast to unsigned would turn it into a huge number.
  report_.model.AddLine(line, static_cast<uint32_t>(std::max(account, 0)));
  report_.csvLines.push_back(csvLine);
}

// Change and percentage are worked out from the totals of the sum tables, since the percentages of
// single accounts cannot be added up.
void TotalsReportBuilder::AddTotalLine() {
  int64_t current = 0;
  int64_t previous = 0;
  int64_t cells[11] = {};
  Values([](const ReportSums& sums) { return sums.Total(); }, current, previous, cells);
  std::string line;
  for (size_t i = 0; i < kinds_.size(); ++i) {
    const int kind = kinds_[i];
    std::string cell;
    if (kind == kTotalsAccount)
      cell = ReportText(kTextSumColonTotals);
    else if (kind == kTotalsChange)
      cell = ChangeCell(current - previous);
    else if (kind == kTotalsPercent)
      cell = PercentCell(TotalsChangePercent(current, previous));
    else if (kind == kTotalsBalance || (kind != kTotalsSpacer && cells[kind] != 0))
      cell = foundation::FormatAmountGroupedRedIfNegative(cells[kind]);
    line += (i ? "\t<b>" : "<b>") + cell;
  }
  report_.model.AddLine(line);
}

void TotalsReportBuilder::AddHeading() {
  unsigned heading = kTextBothHeading;
  if (options_.tab == kTotalsTabIncome) heading = kTextIncomeHeading;
  if (options_.tab == kTotalsTabExpenses) heading = kTextExpenseHeading;
  if (options_.tab == kTotalsTabBalances) heading = kTextBalanceHeading;
  const bool withPrevious = options_.comparison && options_.tab <= kTotalsTabExpenses;
  // The three tabs after the period lead from column 1 to column 4, where TotalsColumnKinds places
  // the previous-year amount.
  if (withPrevious)
    report_.model.AddLine(foundation::FormatText(
        "<h1><blue>%s\t<h1><blue><2>%s\t\t\t<h1><blue><2>%s\t", ReportText(heading),
        options_.period.Format(), totals_.previousPeriod.Format()));
  else
    report_.model.AddLine(foundation::FormatText("<h1><blue>%s\t<h1><blue><2>%s\t",
                                                 ReportText(heading), options_.period.Format()));
  report_.model.AddLine("<dotted>");
}

TotalsReport TotalsReportBuilder::Build() {
  ReportModel& model = report_.model;
  model.columnAlignments.assign(kinds_.size(), kReportAlignRight);
  model.columnAlignments[0] = kReportAlignLeft;
  model.columnColors = TotalsColumnColors(options_.tab, static_cast<int>(kinds_.size()));
  AddHeading();

  std::string titles;
  std::string csvHeader;
  for (size_t i = 0; i < kinds_.size(); ++i) {
    const std::string title = ReportText(kTextFirstColumnTitle + static_cast<unsigned>(kinds_[i]));
    titles += (i ? "\t<b>" : "<b>") + title;
    if (i) csvHeader += options_.separator;
    csvHeader += foundation::CsvCell(title, options_.separator);
    // The CSV needs a second title behind the account title, because AddAccountLine writes number
    // and name as two cells.
    if (kinds_[i] == kTotalsAccount)
      csvHeader += options_.separator + foundation::CsvCell(ReportText(kTextName), options_.separator);
  }
  model.AddLine(titles);
  report_.csvLines.push_back(csvHeader);
  model.AddLine("<dotted>");
  model.AddEmptyLines(1);

  const std::vector<int32_t> accounts = ShownAccounts();
  for (int32_t account : accounts) AddAccountLine(account);
  if (accounts.empty()) model.AddLine(ReportText(kTextNoBookings));

  model.AddEmptyLines(1);
  model.AddLine("<dotted>");
  AddTotalLine();
  model.AddEmptyLines(1);
  for (int i = 0; i < 4; ++i) model.AddLine("<fill>");
  if (options_.tab == kTotalsTabBalances) {
    model.AddLine("<fill><small><gray>" + ReportText(kTextBalanceNote));
  } else if (options_.vatBook) {
    model.AddLine("<fill><small><gray>" + ReportText(options_.net ? kTextNetNote : kTextGrossNote));
  }
  // The fetched text is itself the format string and takes the currency as its argument, so a
  // changed text must keep its placeholder.
  model.AddLine("<fill><small><gray>" +
                foundation::FormatText(ReportText(kTextAllAmountsIn).c_str(),
                                       foundation::GetGlobalCurrency()));
  return report_;
}

}  // namespace

// Without a VAT book a spacer takes the place of the VAT column on the income and expense tabs, so
// the previous-year columns keep positions 4 to 6, which the heading counts on.
std::vector<int> TotalsColumnKinds(int tab, bool vatBook, bool comparison) {
  switch (tab) {
    case kTotalsTabIncome: {
      std::vector<int> kinds{kTotalsAccount, kTotalsIncome,
                             vatBook ? kTotalsOutputVat : kTotalsSpacer};
      if (comparison)
        kinds.insert(kinds.end(),
                     {kTotalsSpacer, kTotalsPreviousIncome, kTotalsChange, kTotalsPercent});
      return kinds;
    }
    case kTotalsTabExpenses: {
      std::vector<int> kinds{kTotalsAccount, kTotalsExpenses,
                             vatBook ? kTotalsInputVat : kTotalsSpacer};
      if (comparison)
        kinds.insert(kinds.end(),
                     {kTotalsSpacer, kTotalsPreviousExpenses, kTotalsChange, kTotalsPercent});
      return kinds;
    }
    case kTotalsTabBoth: {
      std::vector<int> kinds{kTotalsAccount, kTotalsIncome, kTotalsExpenses};
      if (vatBook) kinds.insert(kinds.end(), {kTotalsSpacer, kTotalsOutputVat, kTotalsInputVat});
      kinds.push_back(kTotalsSpacer);
      return kinds;
    }
    default:
      return {kTotalsAccount, kTotalsIncome,  kTotalsExpenses,
              kTotalsSpacer,  kTotalsBalance, kTotalsSpacer};
  }
}

// Copes with values out of range: a negative count gives an empty list, and a tab such as 7 takes
// the colour of tab 3.
std::vector<uint32_t> TotalsColumnColors(int tab, int columnCount) {
  static constexpr uint32_t kTabColors[4] = {0xEBFFEB, 0xEBEBFF, 0xDCFFFF, 0xFFF0E1};
  std::vector<uint32_t> colors(static_cast<size_t>(std::max(columnCount, 0)),
                               kTabColors[std::clamp(tab, 0, 3)]);
  if (!colors.empty()) colors[0] = 0xFFFFFF;
  return colors;
}

TotalsReport BuildTotalsReport(const AccountTotals& totals, const TotalsReportOptions& options) {
  return TotalsReportBuilder(totals, options).Build();
}

}  // namespace evaluations
