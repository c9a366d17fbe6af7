#pragma once
// CPeriod: the date period of lists, totals and reports, with its kind, its
// short text, stepping to the next or previous period, and the choice of a
// new period from the popup list or the period dialog. The popup and the
// dialog are shown through IPeriodUi, which the Qt layer installs; the list
// of choices and what a choice does are decided here.

#include <string>
#include <vector>

#include "foundation/date.h"

namespace foundation {

// Kinds of a period (CPeriod::GetKind).
enum PeriodKind : int {
  kPeriodAcrossYears = 0,  // start and end in different years
  kPeriodOpenEnd = 1,      // a set start without an end
  kPeriodDay = 2,
  kPeriodMonth = 3,
  kPeriodPartOfMonth = 4,
  kPeriodQuarter = 5,
  kPeriodYear = 6,
  kPeriodWithinYear = 7,  // any other period within one year
};

// Flags of CPeriod::ChooseFromPopupMenu.
inline constexpr unsigned kPeriodChoiceQuartersAndYears = 1;
inline constexpr unsigned kPeriodChoiceDialog = 2;
inline constexpr unsigned kPeriodChoiceAll = 4;

// Values of the popup items besides months (1..12, oldest first), quarters
// (year * 100 + first month) and years.
inline constexpr int kPeriodChoiceValueDialog = 14;
inline constexpr int kPeriodChoiceValueAll = 15;

// One item of the period popup list; a separator has no text and value 0.
struct PeriodChoiceItem {
  std::string text;
  int value = 0;
  bool separator = false;
  int commandImage = -1;  // index into the shared command images; -1 none
};

// What the period dialog shows and edits.
struct PeriodDialogValues {
  CDate from;
  CDate to;
  bool openEnd = false;
  bool endFollowsToday = false;
};

// The user-interface side of period choice, installed by the Qt layer.
// `owner` is the Qt layer's window handle, opaque here.
class IPeriodUi {
 public:
  virtual ~IPeriodUi() = default;
  // Shows the period dialog modally with `values`. Returns true on OK with
  // the edited values, false when dismissed (the values are then not used).
  virtual bool EditPeriod(void* owner, PeriodDialogValues& values) = 0;
  // Shows `items` as a popup list at the screen point (x, y). Returns the
  // value of the chosen item, 0 when nothing was chosen.
  virtual int TrackPeriodChoice(void* owner, const std::vector<PeriodChoiceItem>& items, int x,
                                int y) = 0;
};

// Installs `ui` (not owned; must outlive its use). Null restores the default,
// under which the dialog is dismissed and nothing is chosen.
void SetPeriodUi(IPeriodUi* ui);

class CPeriod {
 public:
  CDate m_dateFrom;  // first day; empty = no lower bound
  CDate m_dateTo;    // last day
  int m_bOpenEnd = 0;
  int m_bEndFollowsToday = 0;

  // The last 30 days up to today.
  CPeriod();
  // The six values stored as they are; both flags 0.
  CPeriod(int fromDay, int fromMonth, int fromYear, int toDay, int toMonth, int toYear);
  // Start and end as yyyymmdd, stored as they are; both flags 0.
  CPeriod(unsigned fromYmd, unsigned toYmd);
  CPeriod(const CPeriod&) = default;
  CPeriod& operator=(const CPeriod&) = default;

  // Copy of the start (with its valid day).
  CDate GetFromDate() const { return m_dateFrom; }
  // Sets the end; while the end follows today, the open end is switched on
  // exactly when the new end is today.
  void SetTo(const CDate& end);
  // False for the empty date, a date before a set start, and a date after
  // the end unless the end is open.
  bool Contains(const CDate& date) const;
  PeriodKind GetKind() const;
  // "März 2016", "2. Quartal 2016", "2016", "15.03 - 20.05.2016", ...
  std::string Format() const;
  // Moves to the next (forward) or previous period of the same kind: a day,
  // a quarter or a year; any other kind becomes the whole month after or
  // before its start's month. False (unchanged) before 1 January 1990, past
  // 2100, or without a start.
  bool Step(bool forward);

  // Edits the period in the period dialog. True on OK.
  bool EditInDialog(void* owner);
  // Shows the popup list of periods for `flags` at (x, y) and applies the
  // choice. False when nothing was chosen or the dialog was dismissed.
  bool ChooseFromPopupMenu(void* owner, unsigned flags, int x, int y);
  // Applies the value of a popup item (see BuildPeriodChoices) with today's
  // month. False (unchanged) for 0 and unknown values.
  bool ApplyChoice(int value, void* owner);

 private:
  void SetRange(const CDate& from, const CDate& to);
};

// The popup items for `flags`, built for the month of `today`.
std::vector<PeriodChoiceItem> BuildPeriodChoices(unsigned flags, const CDate& today);

// The program-wide period of the list pages: created on first use as the
// last 30 days; kept until the program ends. User-interface thread only.
CPeriod& GetSharedPeriod();

}  // namespace foundation
