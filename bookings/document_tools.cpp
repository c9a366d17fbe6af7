/*
 * Runs the document number, bank purpose and EU payment tools for the bookings page. The tools
 * work on booking ids, so the rows of the list are first turned into ids, and the page is rebuilt
 * only when a tool reports a change. A true result means that the command belongs here, even if it
 * did nothing.
 */
#include "bookings/document_tools.h"

#include <cstdint>
#include <string>
#include <vector>

#include "bookings/bookings_page.h"
#include "bookings/core/document_tools.h"
#include "bookings/core/eu_vat_import.h"
#include "ui/controls/owner_data_list.h"
#include "ui/framework/cmd_ui.h"
#include "ui/framework/command_target.h"
#include "ui/framework/new_frame.h"

namespace bookings {
namespace {

// The record ids of the list's rows in display order (0 for rows without
// booking).
std::vector<int32_t> RowIds(CBuchenDlg& page) {
  // Each row keeps its place, including those with id 0, so an index into this vector is also a
  // row of the list. A page without a list gives an empty vector.
  std::vector<int32_t> rows;
  ui::CNewListCtrl6* list = page.List();
  if (!list) return rows;
  for (int row = 0; row < list->GetItemCount(); ++row)
    rows.push_back(static_cast<int32_t>(list->GetItemData(row)));
  return rows;
}

void Refresh(CBuchenDlg& page) {
  page.RebuildList();
  page.UpdateBalancesAndTotals();
}

}  // namespace

bool HandleBookingsToolCommand(CBuchenDlg& page, unsigned id) {
  switch (id) {
    case kCmdFindDocumentNumbers:
      if (RunFindDocumentNumbers(RowIds(page))) Refresh(page);
      return true;
    case kCmdClearDocumentNumbers:
      if (RunClearDocumentNumbers(RowIds(page))) Refresh(page);
      return true;
    case ui::kCmdShowBankPurpose: {
      const int row = page.FirstSelectedRow();
      if (row >= 0 && page.List())
        RunShowBankPurpose(static_cast<int32_t>(page.List()->GetItemData(row)));
      return true;
    }
    case kCmdNextWithoutDocumentNumber: {
      // The search gets the selected row as its starting point, and its result is used directly as
      // a list row; a negative one leaves the list alone.
      const int row = RunNextWithoutDocumentNumber(RowIds(page), page.FirstSelectedRow());
      if (row >= 0 && page.List()) page.List()->EnsureRowVisible(row, true);
      return true;
    }
    case kCmdImportEuPayments: {
      foundation::CDate today;
      today.SetToday();
      if (!RunEuVatPaymentImport(today)) return true;
      // The page is rebuilt before the main window is asked to show the selection, and without a
      // main window only that request is dropped.
      Refresh(page);
      if (ui::CNewFrame* frame = ui::GetMainFrame())
        ui::PostCommand(frame, ui::kCmdJournalSelection);
      return true;
    }
    default:
      return false;
  }
}

bool UpdateBookingsToolCommand(CBuchenDlg& page, ui::CCmdUI& cmd) {
  if (cmd.m_nID != ui::kCmdShowBankPurpose) return false;
  const int row = page.FirstSelectedRow();
  std::string purpose;
  // The row and list checks come first because the lookup needs an item's id. The purpose text
  // itself is dropped; only whether it was found counts.
  cmd.Enable(row >= 0 && page.List() &&
             GetBankPurposeOfBooking(static_cast<int32_t>(page.List()->GetItemData(row)), purpose));
  return true;
}

}  // namespace bookings
