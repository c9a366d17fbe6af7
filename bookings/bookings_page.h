#pragma once
// CBuchenDlg: the bookings page of the cash book (page 3), a bank book
// (page 2) and the other bookings of one account (page 4). It lists the
// bookings of the page account in the shared period with a running balance
// and a totals line, and carries the commands that enter, change, copy,
// delete, mark, print and export bookings (bookings_page_commands.cpp).

#include <cstdint>
#include <string>
#include <vector>

#include "bookings/core/bookings_list_model.h"
#include "ui/controls/page_list.h"
#include "ui/framework/basic_dlg.h"
#include "ui/framework/command_ids.h"

namespace data {
class CBuchung;
}
namespace ui {
class CNewListCtrl6;
class CHtmlTextCtrl;
}  // namespace ui

namespace bookings {

inline constexpr unsigned kDlgBookingsPage = 147;
inline constexpr unsigned kMenuBookingsList = 147;
inline constexpr unsigned kMenuBookingsEdit = 226;
inline constexpr unsigned kMenuBookingsView = 227;
inline constexpr int kIdBookingsList = 1002;
inline constexpr int kIdPeriodHeader = 1032;
inline constexpr int kIdAccountHeader = 1028;
inline constexpr int kIdTotalsPanel = 1035;
inline constexpr int kIdCurrencyLine = 1036;
// Per-computer column widths "ListWidth2".
inline constexpr int kBookingsListWidthsId = 2;

// Commands of the page.
enum BookingsPageCommand : unsigned {
  kCmdNewBooking = 32829,
  kCmdCopyBookings = 32835,
  kCmdPasteBookings = 32837,
  kCmdPrintReceipt = 32839,
  kCmdToggleDocumentColumn = 32844,
  kCmdToggleTextColumn = 32846,
  kCmdToggleShortDate = 32847,
  kCmdSelectBooking = 32995,
  kCmdOpeningBalance = 33095,
};

class CBuchenDlg : public ui::CBasicDlg {
  Q_OBJECT
 public:
  // Reads the book options and column settings and adds the bar buttons;
  // the mode is the program-wide BookingsPageMode.
  explicit CBuchenDlg(QWidget* parent = nullptr);
  ~CBuchenDlg() override;

  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;
  bool OnUpdateCommand(ui::CCmdUI& cmd) override;
  void OnPeriodStepped() override;
  bool RefreshFromBook() override;
  void PaintBackground(QPainter& painter, const QRect& clip) override;

  // Chooses the page account for the mode.
  void SelectPageAccount();
  // Builds the shown columns and their widths.
  void SetupColumns();
  // Refills the list from the record store and computes the carried balance;
  // a book that could not be read whole leaves the list empty (the user is
  // told why).
  void RebuildList();
  // True when the list shows the whole book; an empty list left by a cut
  // read is rebuilt first (telling the user again when it still cannot).
  bool ListIsWhole();
  // Recomputes the balance cells and the totals line.
  void UpdateBalancesAndTotals();
  // Appends a row for `booking` (row -1) or rewrites `row`; the row.
  int SetRowTexts(const data::CBuchung& booking, int row);
  // Shows a new or changed booking at its place, switching the period to
  // the booking's month when it lies outside (rebuilding a list that was
  // left empty by a cut read); the row.
  int InsertBookingRow(const data::CBuchung& booking);
  void UpdatePeriodHeader();
  void UpdateAccountHeader();
  // Remembers `recordId` and posts the command that selects its row.
  void SelectBookingLater(int32_t recordId);

  ui::CNewListCtrl6* List() const { return m_pList; }
  const CBookingsListModel& Model() const { return m_model; }
  int Mode() const { return m_nMode; }
  // The texts of the totals line, one per shown column.
  const std::vector<std::string>& Totals() const { return m_totals; }
  // Record ids of the selected rows in display order (0 for row 0).
  std::vector<uint32_t> SelectedIds() const;
  // The selected row with the smallest display position, -1 when none.
  int FirstSelectedRow() const;
  // Selects exactly `row` and scrolls it into view.
  void SelectOnly(int row);

  // Commands (bookings_page_commands.cpp).
  void OnNewBooking();
  void OnEditBookings();
  void OnShowBooking();
  void OnDeleteBookings();
  void OnCopyBookings();
  void OnPasteBookings();
  void PasteSeveralBookings();
  void OnPrintReceipt();
  void OnReceiptReturned();
  void OnShowDocument();
  void OnMarkBookings();
  void OnOpeningBalance();
  void OnChoosePeriod();
  unsigned PageOutputs() const override {
    return kOutputPrint | kOutputPrintWithDocuments | kOutputCsv;
  }
  void PrintPage(bool withDocuments) override;
  void ExportPage() override;
  void OnToggleColumn(unsigned command);
  void OnSelectBooking();

  int m_nUsesVat = 1;
  int m_nCostColumn = 0;
  int m_nShowDocument = 1;
  int m_nShortDate = 1;
  int m_nShowText = 1;
  int m_nShowNet = 1;
  controls::PageColumnWidths m_widths;
  int32_t m_nRecordToSelect = 0;
  int32_t m_nReceiptBooking = 0;

 private:
  BookingsViewSettings Settings() const;
  void ApplyColumnWidths();
  void AfterPeriodChange();
  void OnPeriodHeaderClicked();
  void OnAccountHeaderClicked();
  // The menu of the other-bookings page's accounts (not finance accounts);
  // true with `account` set when the user chose one.
  bool ChooseOtherAccountFromMenu(int32_t& account, const QPoint& point);
  // Shows a stored booking: renumbering rebuilds, a new booking or a
  // changed date is inserted at its place, else its row is rewritten.
  void ShowStoredBooking(const data::CBuchung& booking, bool isNew, int32_t oldYmd);
  bool EnsureBankAccount();

  int m_nMode = 0;
  CBookingsListModel m_model;
  ui::CNewListCtrl6* m_pList = nullptr;
  controls::CColumnWnd* m_pTotals = nullptr;
  std::vector<std::string> m_totals;
  bool m_bCreated = false;
};

}  // namespace bookings
