#include "app/open_dlg.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>

#include "app/book_dialogs_helpers.h"
#include "app/core/open_dlg.h"
#include "app/disk_search_dlg.h"
#include "data/book_file.h"
#include "foundation/file_dialogs.h"
#include "foundation/text_lookup.h"
#include "ui/framework/cmd_ui.h"
#include "ui/framework/command_target.h"
#include "ui/framework/popup_menu.h"

namespace app {
namespace {

constexpr unsigned kTextFileColumn = 4128;
constexpr unsigned kTextChangedColumn = 4129;
constexpr unsigned kTextHelpAddition = 345;
constexpr unsigned kTextProgramName = 133;
constexpr unsigned kTextAllFiles = 29081;
constexpr int kMarkupRole = Qt::UserRole + 1;
constexpr int kHelpPanel = 49321;

}  // namespace

COpenDlg::COpenDlg(QWidget* parent) : CNewDialog(kOpenDialog, parent) { m_bSkinLists = false; }

QTreeWidget* COpenDlg::List() const { return qobject_cast<QTreeWidget*>(GetDlgItem(kIdOpenList)); }

bool COpenDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  if (QTreeWidget* list = List()) {
    list->setColumnCount(2);
    list->setHeaderLabels(
        {QString::fromStdString(foundation::ConstructTranslatedString(kTextFileColumn)),
         QString::fromStdString(foundation::ConstructTranslatedString(kTextChangedColumn))});
    list->header()->setVisible(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setFrameShape(QFrame::NoFrame);
    const int charWidth = m_nBaseUnitX > 0 ? m_nBaseUnitX : 7;
    list->setColumnWidth(0, std::max(10 * charWidth, list->width() * 3 / 5));
    list->setColumnWidth(1, 12 * charWidth);
    list->installEventFilter(this);
    connect(list, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    connect(list, &QTreeWidget::itemDoubleClicked, this,
            [this] { ui::PostCommand(this, ui::kIdOk); });
  }
  if (m_pHelpPanel) {
    m_pHelpPanel->SetCaptionText(m_pHelpPanel->Text() +
                                 foundation::ConstructTranslatedString(kTextHelpAddition));
  }
  FillList();
  ui::PostCommand(this, kIdOpenBrowse);
  return true;
}

void COpenDlg::FillList() {
  QTreeWidget* list = List();
  if (!list) return;
  list->clear();
  for (const RecentBookRow& row : BuildRecentBookRows(data::GetRecentBookFiles())) {
    auto* item = new QTreeWidgetItem(list);
    item->setText(0, QString::fromStdString(StripMarkup(row.fileCell)));
    item->setText(1, QString::fromStdString(StripMarkup(row.infoCell)));
    item->setData(0, kMarkupRole, QString::fromStdString(row.fileCell));
    item->setData(1, kMarkupRole, QString::fromStdString(row.infoCell));
    item->setData(0, Qt::UserRole, row.index);
  }
  OnSelectionChanged();
}

std::vector<int> COpenDlg::SelectedIndexes() const {
  std::vector<int> indexes;
  QTreeWidget* list = List();
  if (!list) return indexes;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = list->topLevelItem(i);
    if (item->isSelected()) indexes.push_back(item->data(0, Qt::UserRole).toInt());
  }
  return indexes;
}

void COpenDlg::OnSelectionChanged() {
  const std::vector<int> selected = SelectedIndexes();
  const auto& recent = data::GetRecentBookFiles();
  if (selected.empty() || selected.front() < 0 ||
      selected.front() >= static_cast<int>(recent.size())) {
    m_strPath.clear();
  } else {
    m_strPath = recent[static_cast<size_t>(selected.front())];
  }
  EnableItem(*this, ui::kIdOk, !selected.empty());
}

void COpenDlg::OnBrowse() {
  const std::string filter = foundation::ConstructTranslatedString(kTextProgramName) +
                             "|*.tdr;*.tdrx;*.bhg|" +
                             foundation::ConstructTranslatedString(kTextAllFiles) + " (*.*)|*.*||";
  std::string path;
  std::string fileName;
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
  if (m_strPath.empty()) return;
  EndDialog(ui::kIdOk);
}

bool COpenDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == List()) {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Delete) {
        OnCommand(kCmdRemoveFromList);
        return true;
      }
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        OnCommand(kCmdOpenFile);
        return true;
      }
    } else if (event->type() == QEvent::ContextMenu && !SelectedIndexes().empty()) {
      const QPoint at = static_cast<QContextMenuEvent*>(event)->globalPos();
      ui::CPopupMenuBuilder menu;
      menu.AddTextItem(foundation::TranslateText("&Datei öffnen"), -1, kCmdOpenFile);
      menu.AddTextItem(foundation::TranslateText("&Aus der Liste entfernen"), -1,
                       kCmdRemoveFromList);
      menu.TrackForCommand(this, at.x(), at.y());
      return true;
    }
  }
  return CNewDialog::eventFilter(watched, event);
}

}  // namespace app
