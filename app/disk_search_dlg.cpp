/*
 * Runs the disk search dialog: the worker's reports are carried over to the user-interface thread,
 * where they fill the list, the status line and the buttons. OnStart gives DiskSearch three
 * callbacks that hold only a weak pointer to the mailbox, and Deliver queues their work on the
 * application object. The end of the search comes back as the command kIdSearchEnded, which sorts
 * the list and frees the controls again. Each row carries the index of its find, and OnOK uses it
 * to look up the chosen path.
 */
#include "app/disk_search_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QTreeWidget>
#include <algorithm>
#include <mutex>

#include "app/book_dialogs_helpers.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "ui/controls/list_ctrl.h"
#include "ui/framework/command_target.h"
#include "ui/framework/data_exchange.h"

namespace app {

// Outlives the dialog for as long as a callback holds a locked pointer to it, so its existence
// alone does not prove that the dialog is there. `dialog` needs no lock because it is set, cleared
// and followed on one thread; `folder` is written by the worker and needs the mutex.
struct CDateienSuchenDlg::Mailbox {
  CDateienSuchenDlg* dialog = nullptr;  // user-interface thread only
  std::mutex mutex;
  std::string folder;
  // True while a status update is queued. It keeps a fast worker from flooding the event queue
  // with one call per folder.
  std::atomic<bool> folderPending{false};
};

namespace {

constexpr unsigned kTextAllDisks = 296;
constexpr unsigned kTextSearchDone = 343;
constexpr unsigned kColumnTitles[] = {4392, 4393, 4394, 4395};
constexpr int kSortText = 0;
constexpr int kSortNumberDescending = 5;
constexpr int kSortDateDescending = 6;
constexpr int kColumnModified = 1;

// Read once, in OnInitDialog, so a change affects only dialogs initialized afterwards.
std::vector<std::string>& DriveOverride() {
  static std::vector<std::string> drives;
  return drives;
}

using Mailbox = CDateienSuchenDlg::Mailbox;

// Runs `call` with the dialog on the user-interface thread, unless the
// dialog is gone by then.
template <typename Call>
void Deliver(const std::weak_ptr<Mailbox>& weak, Call call) {
  QMetaObject::invokeMethod(
      qApp,
      [weak, call = std::move(call)]() {
        // The check runs when the queued call is executed, not when it is posted, because the
        // dialog may be destroyed in between.
        if (auto box = weak.lock(); box && box->dialog) call(*box->dialog, *box);
      },
      Qt::QueuedConnection);
}

}  // namespace

void SetDiskSearchDrives(std::vector<std::string> drives) { DriveOverride() = std::move(drives); }

CDateienSuchenDlg::CDateienSuchenDlg(QWidget* parent)
    : CNewDialog(kDiskSearchDialog, parent), m_mailbox(std::make_shared<Mailbox>()) {
  m_bSkinLists = true;
  m_mailbox->dialog = this;
}

CDateienSuchenDlg::~CDateienSuchenDlg() {
  // Cleared before the search is closed, so that reports still in the queue find no dialog and are
  // dropped.
  m_mailbox->dialog = nullptr;
  m_search.Close();
}

controls::CNewListCtrl2* CDateienSuchenDlg::List() const {
  return dynamic_cast<controls::CNewListCtrl2*>(GetDlgItem(kIdSearchList));
}

bool CDateienSuchenDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  if (controls::CNewListCtrl2* list = List()) {
    // One sort type per column: name, modified, size, path. Dates and sizes sort in descending
    // order, which is what puts the newest file on top in SortNewestFirst.
    const int sortTypes[] = {kSortText, kSortDateDescending, kSortNumberDescending, kSortText};
    list->SetColumnCount(4);
    for (int c = 0; c < 4; ++c) {
      list->SetColumn(c, foundation::ConstructTranslatedString(kColumnTitles[c]),
                      c == 2 ? controls::kLvcfmtRightFormat : controls::kLvcfmtLeftFormat,
                      sortTypes[c]);
    }
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->m_bDragRepaint = 1;
    connect(list, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(list, &QTreeWidget::itemDoubleClicked, this,
            [this] { ui::PostCommand(this, ui::kIdOk); });
  }
  m_aDrives = DriveOverride().empty() ? ListLocalDiskRoots() : DriveOverride();
  if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kIdSearchDrive))) {
    combo->clear();
    combo->addItem(QString::fromStdString(foundation::ConstructTranslatedString(kTextAllDisks)));
    for (const std::string& drive : m_aDrives) combo->addItem(QString::fromStdString(drive));
  }
  m_nDriveChoice = 0;
  // Must follow the filling of the combo box, since the choice 0 can only be selected once its
  // entry exists.
  UpdateData(false);
  // Finds already held from a search before this dialog are shown again, with their position as
  // index.
  const std::vector<std::string> found = GetFoundBookFiles();
  for (size_t i = 0; i < found.size(); ++i) AddRow(static_cast<int>(i), found[i]);
  SortNewestFirst();
  UpdateButtons();
  return true;
}

void CDateienSuchenDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_CBIndex(dx, kIdSearchDrive, m_nDriveChoice);
}

void CDateienSuchenDlg::UpdateButtons() {
  controls::CNewListCtrl2* list = List();
  EnableItem(*this, ui::kIdOk, list && list->GetNextSelected(nullptr) >= 0);
  // Asking for the cancel request as well keeps a find that arrives after Stop from enabling the
  // button again.
  EnableItem(*this, kIdSearchStop, m_search.IsRunning() && !m_search.IsCancelRequested());
}

void CDateienSuchenDlg::AddRow(int index, const std::string& path) {
  controls::CNewListCtrl2* list = List();
  if (!list) return;
  const FoundFileRow row = MakeFoundFileRow(path);
  const int item = list->AddItem(row.name, -1);
  list->SetCellText(item, 1, row.modified);
  list->SetCellText(item, 2, row.size);
  list->SetCellText(item, 3, row.path);
  // Row numbers change when the list is sorted, so the row keeps the index of its find.
  list->SetItemData(item, static_cast<uint64_t>(index));
}

void CDateienSuchenDlg::SortNewestFirst() {
  controls::CNewListCtrl2* list = List();
  if (!list) return;
  list->SortByColumn(kColumnModified);
  list->AutoSizeColumns(-1);
}

void CDateienSuchenDlg::ShowStatus() {
  std::string folder;
  {
    std::lock_guard lock(m_mailbox->mutex);
    folder = m_mailbox->folder;
    // Cleared under the same lock as the copy. If it were cleared after unlocking, the worker
    // could store a new folder, still see the flag set and post nothing, and that folder would
    // never be shown.
    m_mailbox->folderPending.store(false);
  }
  SetItemText(*this, kIdSearchStatus, SearchStatusText(folder));
}

void CDateienSuchenDlg::OnStart() {
  if (m_search.IsRunning()) return;
  UpdateData(true);
  std::vector<std::string> roots;
  for (size_t i = 0; i < m_aDrives.size(); ++i) {
    // Entry 0 means all disks and entry i + 1 means drive i: with two drives, choice 2 takes only
    // m_aDrives[1].
    if (m_nDriveChoice == 0 || m_nDriveChoice == static_cast<int>(i) + 1) {
      roots.push_back(m_aDrives[i]);
    }
  }
  if (controls::CNewListCtrl2* list = List()) list->DeleteAllItems();

  std::weak_ptr<Mailbox> weak = m_mailbox;
  DiskSearch::Callbacks callbacks;
  callbacks.onFolder = [weak](const std::string& folder) {
    auto box = weak.lock();
    if (!box) return;
    {
      std::lock_guard lock(box->mutex);
      box->folder = folder;
    }
    // An update is already queued and will read the folder just stored.
    if (box->folderPending.exchange(true)) return;
    Deliver(weak, [](CDateienSuchenDlg& dialog, Mailbox&) { dialog.ShowStatus(); });
  };
  callbacks.onFind = [weak](int index, const std::string& path) {
    Deliver(weak, [index, path](CDateienSuchenDlg& dialog, Mailbox&) {
      dialog.AddRow(index, path);
      dialog.UpdateButtons();
    });
  };
  callbacks.onEnd = [weak] {
    Deliver(weak, [](CDateienSuchenDlg& dialog, Mailbox&) { dialog.OnCommand(kIdSearchEnded); });
  };
  if (!m_search.Start(std::move(roots), std::move(callbacks))) {
    // The worker could not start: the dialog stays ready for another try.
    UpdateButtons();
    return;
  }
  // Reports are queued, so even a search that ends at once is handled after these lines, and
  // OnSearchEnded has the last word on the buttons.
  EnableItem(*this, kIdSearchStart, false);
  EnableItem(*this, ui::kIdCancel, false);
  EnableItem(*this, kIdSearchDrive, false);
  EnableItem(*this, kIdSearchStop, true);
}

void CDateienSuchenDlg::OnStop() {
  EnableItem(*this, kIdSearchStop, false);
  m_search.Cancel();
}

void CDateienSuchenDlg::OnSearchEnded() {
  SetItemText(*this, kIdSearchStatus, "");
  SortNewestFirst();
  // Only a search that TakeCompleted reports as completed gets the message with the count; the
  // controls are released either way.
  if (m_search.TakeCompleted()) {
    std::string text;
    foundation::FormatTranslatedString(text, kTextSearchDone, m_search.FoundCount());
    foundation::UserInterface().ShowMessage(text, kMbIconInformation);
  }
  EnableItem(*this, kIdSearchStart, true);
  EnableItem(*this, ui::kIdCancel, true);
  EnableItem(*this, kIdSearchDrive, true);
  EnableItem(*this, kIdSearchStop, false);
  UpdateButtons();
}

bool CDateienSuchenDlg::OnCommand(unsigned id) {
  switch (id) {
    case kIdSearchStart:
      OnStart();
      return true;
    case kIdSearchStop:
      OnStop();
      return true;
    case kIdSearchEnded:
      OnSearchEnded();
      return true;
    default:
      return CNewDialog::OnCommand(id);
  }
}

void CDateienSuchenDlg::OnOK() {
  controls::CNewListCtrl2* list = List();
  m_strPath.clear();
  // With no list or no selection the path stays empty, and an empty path ends the dialog as
  // Cancel.
  const int row = list ? list->GetNextSelected(nullptr) : -1;
  if (row >= 0) m_strPath = GetFoundBookFile(static_cast<int>(list->GetItemData(row)));
  EndDialog(m_strPath.empty() ? ui::kIdCancel : ui::kIdOk);
}

}  // namespace app
