/*
 * Decides what the start page shows and what its choices mean, leaving the drawing to the caller.
 * Counts of the open book become message rows in BuildStartMessages; the id of a row goes back
 * through ActionForMessage, and PrepareBookingSelection turns the resulting action into the
 * program-wide booking selection. Account rows carry ids made from their index, so both steps need
 * the same StartPageCounts. The tile sets, menus and colour schemes are fixed tables chosen by
 * number, and they hold no state.
 */
#include "app/core/start_page_model.h"

#include <algorithm>

#include "data/booking_selection.h"
#include "foundation/file_helpers.h"
#include "foundation/program_settings.h"
#include "foundation/text_lookup.h"
#include "ui/framework/command_ids.h"

namespace app {

namespace {

// The menu commands of the file menu and the recent books.

std::string Text(unsigned id) {
  std::string text;
  foundation::LoadTranslatedString(text, id);
  return text;
}

// Day clamped to the month's length, February having 29 days in every
// fourth year counted from 2000.
int ClampedDay(const foundation::CDate& date) {
  static constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int month = date.GetMonth();
  int last = month >= 1 && month <= 12 ? kDays[month - 1] : 31;
  // The remainder also works before 2000: 1996 gives 0 and 29 days, 1999 gives -1 and 28 days.
  if (month == 2 && (date.GetYear() - 2000) % 4 != 0) last = 28;
  return std::min(date.GetStoredDay(), last);
}

int YmdOf(const foundation::CDate& date) {
  // Packs the date so that comparing two numbers compares the dates; a stored 31 April 2024
  // becomes 20240430.
  return date.GetYear() * 10000 + date.GetMonth() * 100 + ClampedDay(date);
}

}  // namespace

COLORREF HomeSchemeBackground(int scheme) {
  switch (scheme) {
    case 1:
      return 0xFFFFFF;
    case 2:
      // COLORREF holds blue, green and red from the high byte down, so 0x0A0A50 is a dark red and
      // 0x5A321E a dark blue.
      return 0x0A0A50;
    case 3:
      return 0x5A321E;
    default:
      return 0x3C3C3C;
  }
}

COLORREF HomeSchemeText(int scheme) {
  // The text colour follows from the background, so a changed background needs no second table
  // here.
  return platform::Luminance(HomeSchemeBackground(scheme)) < 151 ? 0xFFFFFF : 0x141414;
}

bool IsLightHomeScheme(int scheme) {
  return platform::Luminance(HomeSchemeBackground(scheme)) > 250;
}

std::vector<StartTile> StartTileSet(int set) {
  using platform::MakeRgb;
  if (set == 1) {
    // The empty entries are spacers with command 0. They fill this set up to ten slots like the
    // main set, and removing one would shift the tiles after it.
    return {{}, {kCmdTilesBack, 23, MakeRgb(160, 60, 60)},
            {}, {32792, 5, MakeRgb(80, 180, 100)},
            {}, {32793, 6, MakeRgb(40, 100, 160)},
            {}, {},
            {}, {}};
  }
  return {{32782, 20, MakeRgb(160, 60, 60)},  {32783, 21, MakeRgb(120, 60, 200)},
          {33047, 18, MakeRgb(130, 170, 50)}, {32893, 27, MakeRgb(40, 140, 140)},
          {32790, 15, MakeRgb(40, 100, 160)}, {32772, 30, MakeRgb(80, 180, 100)},
          {32791, 1, MakeRgb(200, 100, 50)},  {kCmdTilesEvaluations, 6, MakeRgb(80, 180, 100)},
          {32800, 8, MakeRgb(30, 30, 30)},    {32920, 12, MakeRgb(100, 120, 220)}};
}

void StartPageCounts::AddOpenTransaction(int accountId) {
  // Tries the account of the previous call first, which spares the search while transactions of
  // one account follow each other. The index is checked because the vectors can be emptied between
  // calls.
  if (nLastId == accountId && nLastIndex >= 0 &&
      nLastIndex < static_cast<int>(aOpenCounts.size())) {
    ++aOpenCounts[static_cast<size_t>(nLastIndex)];
    return;
  }
  auto it = std::find(aAccountIds.begin(), aAccountIds.end(), accountId);
  if (it == aAccountIds.end()) {
    // Both vectors must grow together, as an index into one is used for the other. Accounts 7, 7,
    // 9, 7 end as ids {7, 9} with counts {3, 1}.
    aAccountIds.push_back(accountId);
    aOpenCounts.push_back(1);
    nLastIndex = static_cast<int>(aAccountIds.size()) - 1;
  } else {
    nLastIndex = static_cast<int>(it - aAccountIds.begin());
    ++aOpenCounts[static_cast<size_t>(nLastIndex)];
  }
  nLastId = accountId;
}

std::string StartPageCounts::AccountName(int id) const {
  for (const auto& [accountId, name] : aAccountNames) {
    if (accountId == id) return name;
  }
  return {};
}

bool IsWrongBookingDate(const foundation::CDate& date, const foundation::CDate& today) {
  // A day of 0 or less counts as no date and is not reported.
  if (date.GetStoredDay() <= 0) return false;
  const int ymd = YmdOf(date);
  // Today itself is still right, while 31 December 1999 gives 19991231 and is wrong. Both sides go
  // through the same clamping.
  return ymd < 20000101 || ymd > YmdOf(today);
}

std::vector<StartMessageRow> BuildStartMessages(const StartPageCounts& counts) {
  std::vector<StartMessageRow> rows;
  auto row = [&rows](const std::string& title, const std::string& detail, int id, COLORREF marker) {
    // The detail goes on a second line, with the tag that TakeLineColor answers with gray.
    rows.push_back({title + "\n<gray>" + detail, id, marker});
  };
  if (counts.nMarked > 0) {
    std::string detail;
    foundation::FormatTranslatedString(detail, kIdsMarkedDetail, counts.nMarked);
    row(Text(kIdsMarkedTitle), detail, 1, foundation::GetMarkerColor(2));
  }
  if (counts.nWrongDates > 0) {
    std::string detail;
    foundation::FormatTranslatedString(detail, kIdsWrongDateDetail, counts.nWrongDates);
    row(Text(kIdsWrongDateTitle), detail, 2, foundation::GetMarkerColor(1));
  }
  for (size_t i = 0; i < counts.aAccountIds.size() && i < counts.aOpenCounts.size(); ++i) {
    std::string detail;
    if (counts.aOpenCounts[i] == 1) {
      detail = Text(kIdsOneOpenItem);
    } else {
      foundation::FormatTranslatedString(detail, kIdsOpenItemsDetail, counts.aOpenCounts[i]);
    }
    // Ids 1 and 2 belong to the fixed messages even when their rows are absent, so the first
    // account has id 3 in any case. An account without a known name gets an empty title.
    row(counts.AccountName(counts.aAccountIds[i]), detail, static_cast<int>(i) + 3,
        foundation::GetMarkerColor(4));
  }
  return rows;
}

StartMessageAction ActionForMessage(int id, const StartPageCounts& counts) {
  StartMessageAction action;
  if (id == 1) {
    action.kind = StartMessageAction::MarkedBookings;
  } else if (id == 2) {
    // Undoes the "+ 3" of BuildStartMessages: with accounts {7, 9}, id 4 gives account 9. An id
    // beyond the accounts leaves the kind at None.
    action.kind = StartMessageAction::WrongDates;
  } else if (id >= 3 && id - 3 < static_cast<int>(counts.aAccountIds.size())) {
    action.kind = StartMessageAction::BankAccount;
    action.nBankAccountId = counts.aAccountIds[static_cast<size_t>(id - 3)];
  }
  return action;
}

void PrepareBookingSelection(const StartMessageAction& action, const foundation::CDate& today) {
  data::CBookingSelection& selection = data::GetBookingSelection();
  if (action.kind == StartMessageAction::MarkedBookings) {
    // The selection is shared by the whole program, so it is reset before the fields for this
    // action are set.
    selection.Reset();
    selection.m_period.m_dateFrom.Clear();
    selection.m_period.m_dateTo.Clear();
    selection.m_period.m_bOpenEnd = 0;
    selection.m_title = Text(kIdsMarkedTitle);
    selection.m_marking = 5;
  } else if (action.kind == StartMessageAction::WrongDates) {
    selection.Reset();
    selection.m_period.m_dateFrom = foundation::CDate(1, 1, 2000);
    selection.m_period.m_dateTo = today;
    selection.m_period.m_bOpenEnd = 0;
    // The period holds the right dates and this flag turns it round. Its limits have to match
    // those in IsWrongBookingDate, or the list would differ from the count shown.
    selection.m_outsidePeriod = 1;
    selection.m_title = Text(kIdsWrongDateTitle);
  }
}

std::vector<StartMenuEntry> StartFileMenu(const std::vector<std::string>& recent) {
  std::vector<StartMenuEntry> out;
  auto command = [&out](unsigned id) { out.push_back({false, id, {}}); };
  auto separator = [&out] { out.push_back({true, 0, {}}); };
  command(ui::kCmdNewBook);
  separator();
  command(ui::kCmdOpenBook);
  separator();
  command(ui::kCmdSaveBookAs);
  command(ui::kCmdSaveBookCopy);
  separator();
  command(ui::kCmdMailBook);
  separator();
  for (size_t i = 0; i < recent.size() && i < 5; ++i) {
    const std::string name = foundation::GetFileNameFromPath(recent[i]);
    if (name.empty()) continue;
    // The command is taken by list position, not by menu position: when the second name is empty,
    // the third book still gets the third command. The limit of five also bounds the index into
    // kCmdRecentFiles.
    out.push_back({false, ui::kCmdRecentFiles[i], name});
  }
  return out;
}

std::vector<StartColorMenuItem> StartColorMenu(int scheme, bool messagesOn) {
  // An unknown scheme is marked as black, matching the default colour in HomeSchemeBackground.
  if (scheme < 0 || scheme > 3) scheme = 0;
  std::vector<StartColorMenuItem> items = {{kIdsSchemeBlack, 0, scheme == 0},
                                           {kIdsSchemeWhite, 1, scheme == 1},
                                           {kIdsSchemeBlue, 3, scheme == 3},
                                           {kIdsSchemeRed, 2, scheme == 2},
                                           {0, 0, false},
                                           {kIdsShowMessages, kChoiceShowMessages, messagesOn}};
  return items;
}

StartColorChoice ApplyStartColorChoice(unsigned value, int currentScheme) {
  StartColorChoice choice;
  choice.nScheme = currentScheme;
  // Choosing the current scheme or an unknown value changes neither flag, but bRebuild keeps its
  // default of true.
  if (value == kChoiceShowMessages) {
    choice.bToggleMessages = true;
  } else if (value <= 3 && static_cast<int>(value) != currentScheme) {
    choice.bNewScheme = true;
    choice.nScheme = static_cast<int>(value);
  }
  return choice;
}

int LogoRowHeight(bool loaded, int pictureHeight, int minPixels, int maxPixels) {
  if (!loaded) return minPixels;
  // The minimum is applied last and wins if the limits cross. With limits 60 and 200, a height of
  // 500 gives 200 and a height of 20 gives 60.
  return std::max(minPixels, std::min(pictureHeight, maxPixels));
}

}  // namespace app
