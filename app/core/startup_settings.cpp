/*
 * Turns stored settings texts into typed start-up values and answers small questions about pages,
 * languages and list spacing. ReadStartupSettings only returns what it read; copying it into the
 * shared GetProgramValues record is left to the caller. The language table is likewise shared
 * state, reached only through its two range-checked functions.
 */
#include "app/core/startup_settings.h"

namespace app {
namespace {

// Callers pass "" as the settings default, so a missing value arrives empty and takes `def`, while
// a stored "0" stays 0.
int ReadNumber(const std::string& text, int def) {
  return text.empty() ? def : foundation::ParseLeadingInt(text);
}

}  // namespace

StartupSettings ReadStartupSettings(const foundation::CStammdaten& settings) {
  StartupSettings s;
  s.homeColor = ReadNumber(settings.GetGlobal("HomeColor", ""), 1);
  s.fullscreen = ReadNumber(settings.GetGlobal("Fullscreen", ""), 1);
  s.showHelp = ReadNumber(settings.GetLocal("ShowHelp", ""), 1);
  s.lastChild = ReadNumber(settings.GetLocal("LastChild", ""), 3);
  s.takeoverDone = ReadNumber(settings.GetGlobal("Uebernahme7", ""), 0);
  s.fontSize = settings.GetFontSize();
  return s;
}

ProgramValues& GetProgramValues() {
  static ProgramValues values;
  return values;
}

namespace {
int g_languages[7] = {1, 1, 1, 1, 0, 0, 0};
}  // namespace

int IsLanguageAvailable(int language) {
  return language >= 0 && language < 7 ? g_languages[language] : 0;
}

void SetLanguageAvailable(int language, int available) {
  if (language >= 0 && language < 7) g_languages[language] = available;
}

int ListRowSpacingFor(int fontSize) { return fontSize >= 100 ? 11 : 7; }

int FirstPageFor(int lastChild, int fullscreen) {
  if (fullscreen != 0) return kPageStart;
  // The bank-accounts page (14) is stored like the pages up to 11 and so
  // opens again, rather than the manual.
  if (lastChild == 14) return lastChild;
  // The unsigned cast turns a negative page into a very large number, so one comparison catches
  // both ends: -1 and 12 both become 11.
  return static_cast<unsigned>(lastChild) > 11u ? 11 : lastChild;
}

void SetMonthPeriod(foundation::CPeriod& period, const foundation::CDate& today) {
  period.m_dateFrom.Set(1, today.GetMonth(), today.GetYear());
  // Copying the first day gives the end date its month and year before the day is changed.
  period.m_dateTo = period.m_dateFrom;
  period.m_dateTo.SetDay(31);
  period.m_bOpenEnd = 0;
  period.m_bEndFollowsToday = 0;
}

// Page 14 is accepted here and let through by FirstPageFor; the two must agree for a page to
// reopen.
bool IsPageRemembered(int page) {
  return page >= 0 && page <= 14 && page != 4 && page != 8 && page != 12 && page != 13;
}

bool IsFileBarShownFor(int page, int fullscreen) {
  return fullscreen == 0 && page != kPageManual && page != kPageStart;
}

}  // namespace app
