/*
 * Lets the user settle on one book path, from the recent books, a file choice or a disk search,
 * and leaves it in m_strPath for the caller. Each list row carries its index in the recent list as
 * item data, so showing, opening and removing work from SelectedIndexes and not from row
 * positions. A selection change rewrites m_strPath and the state of OK, while the file choice and
 * the disk search set the path themselves and end the dialog at once.
 */
#include "app/open_dlg.h"

#include <QTreeWidget>

#include "app/book_dialogs_helpers.h"
#include "app/core/open_dlg.h"
#include "app/disk_search_dlg.h"
#include "data/book_file.h"
#include "foundation/file_dialogs.h"
#include "foundation/text_lookup.h"
#include "ui/controls/multiline_list.h"
#include "ui/framework/cmd_ui.h"
#include "ui/framework/command_target.h"
#include "ui/framework/skinning.h"
#include "ui/framework/template_controls.h"

namespace app {
namespace {

constexpr unsigned kTextFileColumn = 4128;
constexpr unsigned kTextHelpAddition = 345;
constexpr unsigned kTextProgramName = 133;
constexpr unsigned kTextAllFiles = 29081;

}  // namespace

COpenDlg::COpenDlg(QWidget* parent) : CNewDialog(kOpenDialog, parent) {}

bool COpenDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  // The recent books are two-line rows: the skinned list is replaced by the
  // multi-line list in its place.
  if (QWidget* standIn = GetDlgItem(kIdOpenList)) {
    // deleteLater destroys the old list only when control is back in the event loop. Until then it
    // is hidden, out of the dialog and without its control id, so that a lookup of kIdOpenList
    // cannot land on it.
    m_pList = new ui::CMultiListCtrl(this);
    ui::CopyTemplateState(standIn, m_pList);
    m_pList->stackUnder(standIn);
    ui::SetDlgCtrlID(standIn, 0);
    standIn->hide();
    standIn->setParent(nullptr);
    standIn->deleteLater();
    m_pList->EnableFullRowSelect();
    ui::SetFlatBorder(m_pList, false);
    m_pList->m_bIcons = false;
    m_pList->setHeaderHidden(true);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->m_nContextMenuId = kOpenListMenu;
    m_pList->m_pCommandTarget = this;
    m_pList->SetColumnCount(2);
    m_pList->SetColumnTitlesFromStrings(kTextFileColumn);
    const int widths[] = {10, 12};
    m_pList->SetColumnCharWidths(0, widths);
    // The keys use the same command numbers that OnCommand handles, so opening and removing have
    // one implementation however they are triggered.
    m_pList->m_keys.deleteCommand = kCmdRemoveFromList;
    m_pList->m_keys.enterCommand = kCmdOpenFile;
    connect(m_pList, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    connect(m_pList, &QTreeWidget::itemDoubleClicked, this,
            [this] { ui::PostCommand(this, ui::kIdOk); });
  }
  if (m_pHelpPanel) {
    m_pHelpPanel->SetCaptionText(m_pHelpPanel->Text() +
                                 foundation::ConstructTranslatedString(kTextHelpAddition));
  }
  FillList();
  // Posted rather than called, so that OnInitDialog can finish before the file choice opens.
  ui::PostCommand(this, kIdOpenBrowse);
  return true;
}

void COpenDlg::FillList() {
  if (!m_pList) return;
  m_pList->DeleteAllItems();
  for (const RecentBookRow& row : BuildRecentBookRows(data::GetRecentBookFiles())) {
    const int item = m_pList->AddItem(row.fileCell, -1);
    m_pList->SetCellText(item, 1, row.infoCell);
    // The index ties the row to its entry in the recent books; SelectedIndexes reads it back.
    m_pList->SetItemData(item, static_cast<uint64_t>(row.index));
  }
  // After a refill m_strPath may still name a book that has just left the list, so path and OK
  // button are brought in line explicitly.
  OnSelectionChanged();
}

std::vector<int> COpenDlg::SelectedIndexes() const {
  std::vector<int> indexes;
  if (!m_pList) return indexes;
  // -1 starts the search before the first row; GetNextSelected moves the position on, and a
  // negative row ends the loop.
  int position = -1;
  for (int row = m_pList->GetNextSelected(&position); row >= 0;
       row = m_pList->GetNextSelected(&position)) {
    indexes.push_back(static_cast<int>(m_pList->GetItemData(row)));
  }
  return indexes;
}

void COpenDlg::OnSelectionChanged() {
  const std::vector<int> selected = SelectedIndexes();
  const auto& recent = data::GetRecentBookFiles();
  // With several rows selected the first one decides: indexes 2 and 4 give recent[2]. An index
  // outside the recent list, such as 5 with five books, clears the path instead of reading past
  // the end.
  if (selected.empty() || selected.front() < 0 ||
      selected.front() >= static_cast<int>(recent.size())) {
    m_strPath.clear();
  } else {
    m_strPath = recent[static_cast<size_t>(selected.front())];
  }
  EnableItem(*this, ui::kIdOk, !selected.empty());
}

void COpenDlg::OnBrowse() {
  // The filter is a chain of label and pattern pairs separated by "|" and closed by "||".
  const std::string filter = foundation::ConstructTranslatedString(kTextProgramName) +
                             "|*.tdr;*.tdrx;*.bhg|" +
                             foundation::ConstructTranslatedString(kTextAllFiles) + " (*.*)|*.*||";
  std::string path;
  std::string fileName;
  // A cancelled choice leaves the dialog open with the path of the selected row unchanged.
  if (!foundation::ShowOpenFileDialog(filter, BookChoiceFolder(), path, fileName)) return;
  m_strPath = path;
  EndDialog(ui::kIdOk);
}

void COpenDlg::OnDiskSearch() {
  CDateienSuchenDlg search(this);
  if (search.DoModal() != ui::kIdOk || search.m_strPath.empty()) return;
  m_strPath = search.m_strPath;
  EndDialog(ui::kIdOk);
}

void COpenDlg::OnRemoveFromList() {
  // The indexes are gathered before anything is removed. Afterwards the rows' stored indexes are
  // stale (without book 1, the former book 2 is number 1), so the list has to be rebuilt.
  RemoveRecentBooksAndStore(SelectedIndexes());
  FillList();
}

bool COpenDlg::OnCommand(unsigned id) {
  switch (id) {
    case kIdOpenBrowse:
      OnBrowse();
      return true;
    case kIdOpenDiskSearch:
      OnDiskSearch();
      return true;
    case kCmdOpenFile:
      // OK is posted and not run here, so it passes through OnOK with the path that
      // OnSelectionChanged has set.
      if (!SelectedIndexes().empty()) ui::PostCommand(this, ui::kIdOk);
      return true;
    case kCmdRemoveFromList:
      if (!SelectedIndexes().empty()) OnRemoveFromList();
      return true;
    default:
      return CNewDialog::OnCommand(id);
  }
}

bool COpenDlg::OnUpdateCommand(ui::CCmdUI& cmd) {
  if (cmd.m_nID == kCmdOpenFile || cmd.m_nID == kCmdRemoveFromList) {
    cmd.Enable(!SelectedIndexes().empty());
    return true;
  }
  return false;
}

void COpenDlg::OnOK() {
  // Without a path, for instance when the selected index was out of range, the dialog stays open.
  if (m_strPath.empty()) return;
  EndDialog(ui::kIdOk);
}

}  // namespace app
