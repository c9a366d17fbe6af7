#include "app/disk_search_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>
#include <mutex>

#include "app/book_dialogs_helpers.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "ui/framework/command_target.h"
#include "ui/framework/data_exchange.h"

namespace app {

struct CDateienSuchenDlg::Mailbox {
  CDateienSuchenDlg* dialog = nullptr;  // user-interface thread only
  std::mutex mutex;
  std::string folder;
  std::atomic<bool> folderPending{false};
};

namespace {

constexpr unsigned kTextAllDisks = 296;
constexpr unsigned kTextSearchDone = 343;
constexpr unsigned kColumnTitles[] = {4392, 4393, 4394, 4395};
constexpr int kTimeRole = Qt::UserRole + 2;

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
        if (auto box = weak.lock(); box && box->dialog) call(*box->dialog, *box);
      },
      Qt::QueuedConnection);
}

}  // namespace

void SetDiskSearchDrives(std::vector<std::string> drives) { DriveOverride() = std::move(drives); }

CDateienSuchenDlg::CDateienSuchenDlg(QWidget* parent)
    : CNewDialog(kDiskSearchDialog, parent), m_mailbox(std::make_shared<Mailbox>()) {
  m_bSkinLists = false;
  m_mailbox->dialog = this;
}

CDateienSuchenDlg::~CDateienSuchenDlg() {
  m_mailbox->dialog = nullptr;
  m_search.Close();
}

QTreeWidget* CDateienSuchenDlg::List() const {
  return qobject_cast<QTreeWidget*>(GetDlgItem(kIdSearchList));
}

bool CDateienSuchenDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  if (QTreeWidget* list = List()) {
    QStringList titles;
    for (unsigned id : kColumnTitles) {
      titles << QString::fromStdString(foundation::ConstructTranslatedString(id));
    }
    list->setColumnCount(4);
    list->setHeaderLabels(titles);
    list->headerItem()->setTextAlignment(2, Qt::AlignRight);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setFrameShape(QFrame::NoFrame);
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
  UpdateData(false);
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
  QTreeWidget* list = List();
  EnableItem(*this, ui::kIdOk, list && !list->selectedItems().isEmpty());
  EnableItem(*this, kIdSearchStop, m_search.IsRunning() && !m_search.IsCancelRequested());
}

void CDateienSuchenDlg::AddRow(int index, const std::string& path) {
  QTreeWidget* list = List();
  if (!list) return;
  const FoundFileRow row = MakeFoundFileRow(path);
  auto* item = new QTreeWidgetItem(list);
  item->setText(0, QString::fromStdString(row.name));
  item->setText(1, QString::fromStdString(row.modified));
  item->setText(2, QString::fromStdString(row.size));
  item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
  item->setText(3, QString::fromStdString(row.path));
  item->setData(0, Qt::UserRole, index);
  item->setData(0, kTimeRole, static_cast<qlonglong>(row.modifiedTime));
}

void CDateienSuchenDlg::SortNewestFirst() {
  QTreeWidget* list = List();
  if (!list) return;
  QList<QTreeWidgetItem*> items;
  while (list->topLevelItemCount() > 0) items << list->takeTopLevelItem(0);
  std::stable_sort(items.begin(), items.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
    return a->data(0, kTimeRole).toLongLong() > b->data(0, kTimeRole).toLongLong();
  });
  list->addTopLevelItems(items);
  for (int c = 0; c < list->columnCount(); ++c) list->resizeColumnToContents(c);
}

void CDateienSuchenDlg::ShowStatus() {
  std::string folder;
  {
    std::lock_guard lock(m_mailbox->mutex);
    folder = m_mailbox->folder;
    m_mailbox->folderPending.store(false);
  }
  SetItemText(*this, kIdSearchStatus, SearchStatusText(folder));
}

void CDateienSuchenDlg::OnStart() {
  if (m_search.IsRunning()) return;
  UpdateData(true);
  std::vector<std::string> roots;
  for (size_t i = 0; i < m_aDrives.size(); ++i) {
    if (m_nDriveChoice == 0 || m_nDriveChoice == static_cast<int>(i) + 1) {
      roots.push_back(m_aDrives[i]);
    }
  }
  if (QTreeWidget* list = List()) list->clear();

  std::weak_ptr<Mailbox> weak = m_mailbox;
  DiskSearch::Callbacks callbacks;
  callbacks.onFolder = [weak](const std::string& folder) {
    auto box = weak.lock();
    if (!box) return;
    {
      std::lock_guard lock(box->mutex);
      box->folder = folder;
    }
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
  QTreeWidget* list = List();
  m_strPath.clear();
  if (list && !list->selectedItems().isEmpty()) {
    m_strPath = GetFoundBookFile(list->selectedItems().front()->data(0, Qt::UserRole).toInt());
  }
  EndDialog(m_strPath.empty() ? ui::kIdCancel : ui::kIdOk);
}

}  // namespace app
