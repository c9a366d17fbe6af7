#pragma once
// The settings the start-up reads, the program-wide values it sets from
// them, and the small decisions around pages that the start-up and the main
// frame share.

#include <string>

#include "foundation/date.h"
#include "foundation/period.h"
#include "foundation/program_settings.h"

namespace app {

// Values of "data.ini" the start-up reads. Each is read as text; only an
// empty (or missing) value gives the default, any other text its leading
// number (a non-numeric text gives 0).
struct StartupSettings {
  int homeColor = 1;     // GLOBAL "HomeColor"
  int fullscreen = 1;    // GLOBAL "Fullscreen"
  int showHelp = 1;      // local "ShowHelp"
  int lastChild = 3;     // local "LastChild"
  int takeoverDone = 0;  // GLOBAL "Uebernahme7"
  int fontSize = 100;    // local "FontSize", held within 80..110
};
StartupSettings ReadStartupSettings(const foundation::CStammdaten& settings);

// The program-wide values the start-up sets and pages and controls read
// (user-interface thread only).
struct ProgramValues {
  int homeColor = 1;
  int fullscreen = 0;  // 1 = full-screen mode (the start page navigates)
  int showHelp = 1;
  int listFontSize = 100;  // percent, 80..110
  int listRowSpacing = 11;
  int helpPanelBorderLine = 0;
  int bookingsPageMode = 0;  // 0 cash book, 1 bank book, 2 other bookings
  int journalPageMode = 0;   // 0 journal, 1 search results, 2 system journal
};
ProgramValues& GetProgramValues();

// Whether language 0..6 (German, Dutch, English, French, Spanish, Italian,
// Polish) is offered by the language choice; German, Dutch, English and
// French from the program's start. 0 for any other index.
int IsLanguageAvailable(int language);
void SetLanguageAvailable(int language, int available);

// Pages of the main frame.
inline constexpr int kPageAccounts = 0;
inline constexpr int kPageSettings = 1;
inline constexpr int kPageCashBook = 3;
inline constexpr int kPageSearchResults = 8;
inline constexpr int kPageManual = 11;
inline constexpr int kPageStart = 15;
inline constexpr int kPageCount = 16;

// The list row spacing for a list font size: 11 from 100 on, else 7.
int ListRowSpacingFor(int fontSize);

// The first page: the start page in full-screen mode, else the stored page
// with anything above 11 but 14 (a negative value too) made 11.
int FirstPageFor(int lastChild, int fullscreen);

// The period of the month of `today`: from its 1st to its last day, with
// neither an open end nor an end that follows today.
void SetMonthPeriod(foundation::CPeriod& period, const foundation::CDate& today);

// True when page `page` is remembered as "LastChild" when the window
// closes: 0..14 except 4, 8, 12 and 13.
bool IsPageRemembered(int page);

// True when the file bar belongs beside page `page`: never beside the manual
// and the start page, and only in split mode.
bool IsFileBarShownFor(int page, int fullscreen);

}  // namespace app
