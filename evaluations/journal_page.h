#pragma once
// CJournalDlg: the journal page. One class serves three modes chosen by the
// program-wide JournalPageMode: the bookings of all accounts in the shared
// period (page 7), the search results (page 8) and the booking selection
// (page 13). Its commands edit, show, delete and mark bookings; printouts
// and exports are in journal_page_output.cpp.

#include <cstdint>
#include <string>
#include <vector>

#include "evaluations/core/journal_model.h"
#include "evaluations/journal_output.h"
#include "ui/controls/page_list.h"
#include "ui/framework/basic_dlg.h"
#include "ui/framework/command_ids.h"

namespace data {
class CBuchung;
}
namespace controls {
class CColumnWnd;
}
namespace ui {
class CNewListCtrl6;
}

namespace evaluations {

inline constexpr unsigned kDlgJournalPage = 161;
inline constexpr unsigned kMenuJournalListGerman = 188;
inline constexpr unsigned kMenuJournalList = 189;
inline constexpr unsigned kMenuJournalExport = 224;
inline constexpr unsigned kMenuJournalEdit = 225;
inline constexpr unsigned kMenuJournalView = 236;
inline constexpr int kIdJournalList = 1002;
inline constexpr int kIdJournalHeader = 1032;
inline constexpr int kIdJournalTotals = 1035;
// Per-computer column widths "ListWidth7".
inline constexpr int kJournalListWidthsId = 7;

enum JournalPageCommand : unsigned {
  kJournalCmdExportOptions = 32865,
  kJournalCmdDatevExport = 32868,
  kJournalCmdTextExport = 32869,
  kJournalCmdNewSearch = 32895,
  kJournalCmdExportMenu = 32955,
  kJournalCmdGdpduExport = 33035,
};

class CJournalDlg : public ui::CBasicDlg {
  Q_OBJECT
 public:
  // Reads the mode, VAT in use and the net-column setting and adds the bar
  // buttons of the mode.
  explicit CJournalDlg(QWidget* parent = nullptr);
  ~CJournalDlg() override;

  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;
  bool OnUpdateCommand(ui::CCmdUI& cmd) override;
  void OnPeriodStepped() override;
  bool RefreshFromBook() override {
    AfterPeriodChange();
    return true;
  }

  void SetupColumns();
  // Refills the list from the record store by the mode and sorts it.
  void FillList();
  // Appends a row for `booking` (row -1) or rewrites `row`; the row.
  int SetBookingRow(const data::CBuchung& booking, int row);
  void UpdateTotals();
  void UpdateTitle();
  std::string GetPrintTitle() const;

  ui::CNewListCtrl6* List() const { return m_pList; }
  const CJournalModel& Model() const { return m_model; }
  int Mode() const { return m_model.Mode(); }
  const std::vector<std::string>& Totals() const { return m_totals; }
  // Record ids of the selected rows in display order.
  std::vector<uint32_t> SelectedIds() const;
  int FirstSelectedRow() const;

  // Commands.
  void OnEdit(bool show);
  void OnDelete();
  void OnMark();
  void OnToggleNetColumns();
  void OnShowDocument();
  void OnBankItem();
  // Printouts and exports (journal_page_output.cpp).
  unsigned PageOutputs() const override {
    return kOutputPrint | kOutputPrintWithDocuments | kOutputCsv;
  }
  void PrintPage(bool withDocuments) override;
  void ExportPage() override;
  void OnTextExport();
  void OnDatevExport();
  void OnGdpduExport();

  int m_nUsesVat = 1;
  int m_nShowNet = 1;
  controls::PageColumnWidths m_widths;

 private:
  void AfterPeriodChange();
  void OnHeaderClicked();
  // Re-syncs the list after `booking` was changed by a dialog.
  void AfterBookingChanged(const data::CBuchung& booking);

  CJournalModel m_model;
  ui::CNewListCtrl6* m_pList = nullptr;
  controls::CColumnWnd* m_pTotals = nullptr;
  std::vector<std::string> m_totals;
  // False while the list is empty because its walk over the book was cut
  // short: the totals line says so instead of counting 0 bookings.
  bool m_bBookRead = true;
  bool m_bCreated = false;
  bool m_bTotalsPending = false;
};

}  // namespace evaluations
