#pragma once
// The deciding part of the start page: its colour schemes, the two tile
// sets, the messages about the open book (counting and rows), what a
// double-click on a message opens, the file menu and the colour menu.

#include <string>
#include <vector>

#include "foundation/date.h"
#include "platform/colorref.h"
#include "ui/framework/command_ids.h"

namespace app {

using platform::COLORREF;

// Template, controls and commands of the start page.
inline constexpr unsigned kDlgStartPage = 248;
inline constexpr int kIdStartVersion = 1348;
inline constexpr int kIdStartLogo = 1165;
inline constexpr int kIdStartBook = 1325;
inline constexpr int kIdStartMessages = 1328;
inline constexpr int kIdStartClock = 1324;
inline constexpr int kIdStartDate = 1323;
inline constexpr int kIdStartTiles = 1315;
inline constexpr int kIdStartAdjust = 1326;
inline constexpr unsigned kCmdTilesBack = 33080;
inline constexpr unsigned kCmdTilesEvaluations = 33082;
inline constexpr int kStartClockTimer = 89;
inline constexpr int kStartClockInterval = 15000;
// Per-book options: messages shown (non-zero), logo picture (Base64 text).
inline constexpr int kOptionStartMessages = 45;
inline constexpr int kOptionBookLogo = 49;

// Texts of the start page.
inline constexpr unsigned kIdsChooseBook = 457;
inline constexpr unsigned kIdsStartBookHeading = 458;
inline constexpr unsigned kIdsSchemeBlack = 459;
inline constexpr unsigned kIdsSchemeWhite = 460;
inline constexpr unsigned kIdsSchemeRed = 461;
inline constexpr unsigned kIdsSchemeBlue = 462;
inline constexpr unsigned kIdsMarkedTitle = 482;
inline constexpr unsigned kIdsMarkedDetail = 494;
inline constexpr unsigned kIdsWrongDateTitle = 495;
inline constexpr unsigned kIdsOpenItemsDetail = 496;
inline constexpr unsigned kIdsOneOpenItem = 497;
inline constexpr unsigned kIdsWrongDateDetail = 498;
inline constexpr unsigned kIdsShowMessages = 499;

// Page background of colour scheme `scheme` (0 black, 1 white, 2 red,
// 3 blue; anything else is 0).
COLORREF HomeSchemeBackground(int scheme);
// Text colour on that background: white below luminance 151, else 0x141414.
COLORREF HomeSchemeText(int scheme);
// True for the white scheme (background luminance above 250).
bool IsLightHomeScheme(int scheme);

// One slot of a tile set; command 0 is a spacer.
struct StartTile {
  unsigned nCommand = 0;
  int nImage = -1;
  COLORREF crColor = 0;
};
// Tile set 0 (main) or 1 (evaluations); any other value gives set 0.
std::vector<StartTile> StartTileSet(int set);

// What the start page counts in the open book.
struct StartPageCounts {
  int nMarked = 0;
  int nWrongDates = 0;
  std::vector<int> aAccountIds;  // bank accounts in order of first open item
  std::vector<int> aOpenCounts;  // open transactions per account, parallel
  std::vector<std::pair<int, std::string>> aAccountNames;  // id, name
  int nLastId = -1;                                        // one-entry lookup cache
  int nLastIndex = -1;

  // Adds one open transaction of bank account `accountId`.
  void AddOpenTransaction(int accountId);
  // Name of bank account `id`; "" when unknown.
  std::string AccountName(int id) const;
};

// True when a booking dated `date` (day above 0) lies before 1 January
// 2000 or after `today`; days of 29 and more count as at most the month's
// last day.
bool IsWrongBookingDate(const foundation::CDate& date, const foundation::CDate& today);

// Walks the open book's bookings, bank transactions and (when some are
// open) bank accounts and fills `counts`. False, with nothing counted, when
// the book could not all be read (the user was told why).
bool CountStartPageMessages(StartPageCounts& counts, const foundation::CDate& today);

// One message row of the list.
struct StartMessageRow {
  std::string strText;  // "title\n<gray>detail"
  int nId = 0;
  COLORREF crMarker = 0;
};
// The rows for `counts`: marked bookings (id 1), wrong dates (id 2), then
// one row per bank account with open transactions (id index + 3).
std::vector<StartMessageRow> BuildStartMessages(const StartPageCounts& counts);

// What a double-click on message `id` asks for.
struct StartMessageAction {
  enum Kind { None, MarkedBookings, WrongDates, BankAccount } kind = None;
  int nBankAccountId = 0;
};
StartMessageAction ActionForMessage(int id, const StartPageCounts& counts);
// Prepares the program-wide booking selection for the marked bookings or
// the wrong dates (as `action` says). No effect for other kinds.
void PrepareBookingSelection(const StartMessageAction& action, const foundation::CDate& today);

// One entry of the file menu: separator, a command with its own text
// (empty text) or a recent book with its file name.
struct StartMenuEntry {
  bool bSeparator = false;
  unsigned nCommand = 0;
  std::string strText;
};
// New, open, save as, save a copy, send, and the first five recent books
// (empty paths left out but counted).
std::vector<StartMenuEntry> StartFileMenu(const std::vector<std::string>& recent);

// The colour menu's item values.
inline constexpr unsigned kChoiceShowMessages = 4;
struct StartColorMenuItem {
  unsigned nTextId = 0;  // 0 = separator
  unsigned nValue = 0;
  bool bMarked = false;
};
std::vector<StartColorMenuItem> StartColorMenu(int scheme, bool messagesOn);

// What a choice of the colour menu changes.
struct StartColorChoice {
  bool bToggleMessages = false;
  bool bNewScheme = false;  // write "HomeColor", empty the icon lists
  int nScheme = 1;
  bool bRebuild = true;  // post "Home"
};
StartColorChoice ApplyStartColorChoice(unsigned value, int currentScheme);

// The logo row height in pixels: 37 dialog units (`min`) unless a picture
// was loaded, whose height is then held within min..max.
int LogoRowHeight(bool loaded, int pictureHeight, int minPixels, int maxPixels);

}  // namespace app
