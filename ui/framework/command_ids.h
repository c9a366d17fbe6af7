#pragma once
// The commands and menus that more than one window knows, each under one
// name: the main window's page commands, the commands the list pages share
// (print, period, export, output) and those of the page bases. A command
// only one window knows stays in that window's header.

namespace ui {

// The main window: book files, pages, view.
inline constexpr unsigned kCmdAccountsPage = 32772;
inline constexpr unsigned kCmdBankingPage = 32785;
inline constexpr unsigned kCmdOpenBook = 32804;
inline constexpr unsigned kCmdRecentFiles[5] = {32806, 32808, 32810, 32812, 32813};
inline constexpr unsigned kCmdNewBook = 32815;
inline constexpr unsigned kCmdSaveBookAs = 32818;
inline constexpr unsigned kCmdSaveBookCopy = 32819;
inline constexpr unsigned kCmdInternetUpdate = 32828;
inline constexpr unsigned kCmdBookingSearch = 32893;
inline constexpr unsigned kCmdSearchResultsPage = 32897;
inline constexpr unsigned kCmdSendBook = 32908;
inline constexpr unsigned kCmdDiskSearch = 32915;
inline constexpr unsigned kCmdManualPage = 32920;
inline constexpr unsigned kCmdBook = 32953;
inline constexpr unsigned kCmdEuCountriesPage = 33003;
inline constexpr unsigned kCmdView = 33010;
// The journal showing a selection of bookings (search results, a report's
// bookings, the bookings behind a statistics bar).
inline constexpr unsigned kCmdJournalSelection = 33012;
inline constexpr unsigned kCmdFullScreen = 33016;
inline constexpr unsigned kCmdHome = 33020;
inline constexpr unsigned kCmdMailBook = 33086;
inline constexpr unsigned kCmdToggleHelp = 49321;
inline constexpr unsigned kCmdExit = 53256;
inline constexpr unsigned kCmdBack = 53262;
inline constexpr unsigned kCmdHomePage = 53265;
// The print page's own print button.
inline constexpr unsigned kCmdPrintNow = 53288;
inline constexpr unsigned kCmdAppAbout = 57664;  // ID_APP_ABOUT

// The list pages.
inline constexpr unsigned kCmdPrint = 32777;
inline constexpr unsigned kCmdEditBookings = 32831;
inline constexpr unsigned kCmdDeleteBookings = 32833;
inline constexpr unsigned kCmdToggleNetColumns = 32845;
inline constexpr unsigned kCmdChoosePeriod = 32849;
inline constexpr unsigned kCmdExportCsv = 32851;
inline constexpr unsigned kCmdPrintOutput = 32853;
inline constexpr unsigned kCmdCalculator = 32857;
inline constexpr unsigned kCmdChooseAccounts = 32860;
inline constexpr unsigned kCmdShowBookings = 32862;
inline constexpr unsigned kCmdShowPreviousYear = 32899;
inline constexpr unsigned kCmdShowBankPurpose = 32945;
inline constexpr unsigned kCmdEditMenu = 32957;
inline constexpr unsigned kCmdListViewMenu = 32961;
inline constexpr unsigned kCmdShowBookingDocument = 32991;
inline constexpr unsigned kCmdPrintWithDocuments = 32992;
inline constexpr unsigned kCmdMarkBookings = 33037;
inline constexpr unsigned kCmdShowBooking = 33039;
inline constexpr unsigned kCmdPeriodStep = 33093;

// Menus.
inline constexpr unsigned kMenuPageOutput = 146;
inline constexpr unsigned kMenuShowBookings = 231;
inline constexpr unsigned kMenuWithDocument = 232;
inline constexpr unsigned kMenuWithoutDocument = 233;
inline constexpr unsigned kMenuListOutput = 234;
// The menu id of a bar button or list whose menu the page builds itself.
inline constexpr unsigned kPageBuiltMenu = 0xFFFE;

}  // namespace ui
