#pragma once

#include "ui/framework/command_ids.h"
// The tools of the bookings page on document numbers, bank links and EU VAT
// payments, as commands of the page: take document numbers from the bank
// purpose texts (32941), set all numbers to 0 (32943), show the bank purpose
// (32945), go to the next income booking without a number (32947) and
// import EU VAT payments (33030). Their texts are in menu 248.

namespace ui {
class CCmdUI;
}

namespace bookings {

class CBuchenDlg;

inline constexpr unsigned kCmdFindDocumentNumbers = 32941;
inline constexpr unsigned kCmdClearDocumentNumbers = 32943;
inline constexpr unsigned kCmdNextWithoutDocumentNumber = 32947;
inline constexpr unsigned kCmdImportEuPayments = 33030;
inline constexpr unsigned kMenuBookingsTools = 248;

// Runs tool command `id` on `page`; false for other commands. After a change
// the page's list and balances are rebuilt; after the EU import changed
// bookings, the main window is asked to show the booking selection.
bool HandleBookingsToolCommand(CBuchenDlg& page, unsigned id);
// The state of tool command `cmd.m_nID` on `page`: showing the bank purpose
// is greyed unless the first selected booking has a bank transaction, so the
// command never does nothing. False for the other commands.
bool UpdateBookingsToolCommand(CBuchenDlg& page, ui::CCmdUI& cmd);

}  // namespace bookings
