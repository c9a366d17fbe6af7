/*
 * Offers the pictures of a symbol strip for choice and returns the index of the chosen one in
 * m_nSymbol. OnInitDialog fills a tree list with one row per symbol, then ShowAsIcons lays an icon
 * view over it and hides the list. The list remains the model: the two views pass selection
 * changes to each other, and OnOK reads only the list. The strip id, the start symbol and the
 * no-symbol flag must be set before the dialog is initialised.
 */
#include "ui/controls/symbol_dlg.h"

#include <QListWidget>
#include <QTreeWidget>

#include "foundation/text_lookup.h"
#include "ui/controls/bitmap_combo.h"
#include "ui/controls/list_ctrl.h"
#include "ui/framework/command_target.h"
#include "ui/framework/image_table.h"
#include "ui/framework/look.h"
#include "ui/framework/message_box.h"
#include "ui/framework/ui_metrics.h"

namespace controls {

CUniSymbolWaehlenDlg::CUniSymbolWaehlenDlg(QWidget* parent)
    : ui::CNewDialog(kDlgSymbol, parent), m_nStripId(unsigned(ui::GetUiResourceId(8))) {}

bool CUniSymbolWaehlenDlg::OnInitDialog() {
  ui::CNewDialog::OnInitDialog();
  m_pList = qobject_cast<QTreeWidget*>(GetDlgItem(kIdSymbolList));
  if (QWidget* none = GetDlgItem(kIdNoSymbol)) none->setVisible(m_bNoSymbol != 0);
  // Without the list there is no icon view either, and OnOK then treats the selection as empty.
  if (!m_pList) return true;
  m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pList->setHeaderHidden(true);
  m_pList->setColumnCount(1);
  m_pList->clear();

  const int size = ui::ScaleForHighDpi(32);
  const QImage strip = ui::LoadBitmapResource(m_nStripId);
  // The strip holds one symbol per 32 pixels of width, unscaled: 160 pixels make 5 symbols. A
  // missing or narrower strip still gives one row.
  m_nSymbolCount = strip.isNull() ? 1 : std::max(1, strip.width() / 32);
  auto* listCtrl = dynamic_cast<CNewListCtrl2*>(m_pList);
  std::vector<QPixmap> pictures;
  if (listCtrl) {
    listCtrl->SetColumnCount(1);
    listCtrl->EnableFullRowSelect();
    listCtrl->LoadNormalImageList(m_nStripId, size, size);
  } else {
    pictures = LoadImageStripPictures(m_nStripId, size);
  }
  m_pList->setIconSize(QSize(size, size));
  for (int i = 0; i < m_nSymbolCount; ++i) {
    std::string text;
    // The label counts from 1, while the symbol's value is the row index from 0.
    foundation::FormatTranslatedString(text, 29076, i + 1);
    if (listCtrl) {
      listCtrl->AddItem(text, i);
      continue;
    }
    auto* item = new QTreeWidgetItem(m_pList, QStringList(QString::fromStdString(text)));
    if (i < int(pictures.size())) item->setIcon(0, QIcon(pictures[size_t(i)]));
  }
  // Posting the OK command sends a double click down the same path as the button, including the
  // selection check in OnOK.
  connect(m_pList, &QTreeWidget::itemDoubleClicked, this,
          [this] { ui::PostCommand(this, ui::kIdOk); });
  // Must come after the rows are filled, because the icons are copied from them, and before the
  // selection below, which reaches the icon view through the connected signal.
  ShowAsIcons(size);
  // A start symbol of -1 or one beyond the strip leaves both views without a selection.
  if (m_nSymbol >= 0 && m_nSymbol < m_nSymbolCount) {
    QTreeWidgetItem* item = m_pList->topLevelItem(m_nSymbol);
    m_pList->scrollToItem(item);
    m_pList->clearSelection();
    item->setSelected(true);
    m_pList->setCurrentItem(item);
  }
  return true;
}

bool CUniSymbolWaehlenDlg::OnCommand(unsigned id) {
  if (id == unsigned(kIdNoSymbol)) {
    m_nSymbol = -1;
    // Ends the dialog directly, because OnOK would demand a selection and overwrite the -1.
    EndDialog(ui::kIdOk);
    return true;
  }
  return ui::CNewDialog::OnCommand(id);
}

// The symbols are pictures first: an icon view takes the list's place and
// keeps its selection in step with the list, which stays the dialog's model.
void CUniSymbolWaehlenDlg::ShowAsIcons(int size) {
  // The pictures are the list's own images when it holds them.
  std::vector<QPixmap> pictures;
  const auto* listCtrl = dynamic_cast<const CNewListCtrl2*>(m_pList);
  if (listCtrl && listCtrl->m_imageList.Exists()) {
    for (int i = 0; i < listCtrl->m_imageList.GetImageCount(); ++i)
      pictures.push_back(QPixmap::fromImage(listCtrl->m_imageList.GetImage(i)));
  } else {
    pictures = LoadImageStripPictures(m_nStripId, size);
  }
  m_pIcons = new QListWidget(this);
  m_pIcons->setGeometry(m_pList->geometry());
  m_pIcons->setViewMode(QListView::IconMode);
  m_pIcons->setMovement(QListView::Static);
  m_pIcons->setResizeMode(QListView::Adjust);
  m_pIcons->setWrapping(true);
  m_pIcons->setUniformItemSizes(true);
  m_pIcons->setIconSize(QSize(size, size));
  // Each cell is wide enough for a label under the picture and leaves two text lines of height:
  // with size 32 it is 72 wide.
  m_pIcons->setGridSize(QSize(size * 2 + 8, size + fontMetrics().height() * 2));
  m_pIcons->setSelectionMode(QAbstractItemView::SingleSelection);
  for (int i = 0; i < m_pList->topLevelItemCount(); ++i) {
    auto* item = new QListWidgetItem(m_pList->topLevelItem(i)->text(0), m_pIcons);
    // With fewer pictures than rows, the remaining items show their text alone.
    if (i < int(pictures.size())) item->setIcon(QIcon(pictures[size_t(i)]));
  }
  auto listToIcons = [this] {
    const QList<QTreeWidgetItem*> selected = m_pList->selectedItems();
    const int row = selected.isEmpty() ? -1 : m_pList->indexOfTopLevelItem(selected.front());
    // Stops the two views from calling each other endlessly. The row alone is not enough, because
    // clearSelection leaves the current row in place: the same row may be current but no longer
    // selected and must then be selected again.
    if (m_pIcons->currentRow() == row && (row < 0 || m_pIcons->item(row)->isSelected())) return;
    m_pIcons->clearSelection();
    if (row >= 0) {
      m_pIcons->setCurrentRow(row);
      m_pIcons->scrollToItem(m_pIcons->item(row));
    }
  };
  listToIcons();
  // With the icon view as context object, the connection ends when the view is destroyed, so the
  // lambda cannot use a dead m_pIcons.
  connect(m_pList, &QTreeWidget::itemSelectionChanged, m_pIcons, listToIcons);
  connect(m_pIcons, &QListWidget::itemSelectionChanged, this, [this] {
    const QList<QListWidgetItem*> selected = m_pIcons->selectedItems();
    // The view is briefly empty while listToIcons clears it before selecting; passing that on
    // would wipe the list's new selection.
    if (selected.isEmpty()) return;
    QTreeWidgetItem* item = m_pList->topLevelItem(m_pIcons->row(selected.front()));
    if (!item || item->isSelected()) return;
    m_pList->clearSelection();
    item->setSelected(true);
    m_pList->setCurrentItem(item);
  });
  connect(m_pIcons, &QListWidget::itemDoubleClicked, this,
          [this] { ui::PostCommand(this, ui::kIdOk); });
  // Hiding does not affect the list's selection, so OnOK can go on reading it.
  m_pList->hide();
  QWidget::setTabOrder(m_pList, m_pIcons);
  m_pIcons->show();
  m_pIcons->setFocus();
}

void CUniSymbolWaehlenDlg::OnOK() {
  const QList<QTreeWidgetItem*> selected =
      m_pList ? m_pList->selectedItems() : QList<QTreeWidgetItem*>();
  if (selected.isEmpty()) {
    ui::ShowMessageById(29077, 0x40);
    return;
  }
  // Starts one past the last row, so that any selected row is lower and the minimum is found
  // whatever order selectedItems uses.
  int first = m_nSymbolCount;
  for (QTreeWidgetItem* item : selected)
    first = std::min(first, m_pList->indexOfTopLevelItem(item));
  m_nSymbol = first;
  EndDialog(ui::kIdOk);
}

}  // namespace controls
