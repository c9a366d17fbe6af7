#include "ui/controls/symbol_dlg.h"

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
  if (!m_pList) return true;
  m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pList->setHeaderHidden(true);
  m_pList->setColumnCount(1);
  m_pList->clear();

  const int size = ui::ScaleForHighDpi(32);
  const QImage strip = ui::LoadBitmapResource(m_nStripId);
  m_nSymbolCount = strip.isNull() ? 1 : std::max(1, strip.width() / 32);
  auto* listCtrl = dynamic_cast<CNewListCtrl2*>(m_pList);
  std::vector<QPixmap> pictures;
  if (listCtrl) {
    listCtrl->SetColumnCount(1);
    listCtrl->EnableFullRowSelect();
    listCtrl->m_imageList.Create(size, size);
    if (!strip.isNull() && strip.height() > 0) {
      listCtrl->m_imageList.AddMasked(strip.scaled(strip.width() * size / strip.height(), size,
                                                   Qt::IgnoreAspectRatio, Qt::FastTransformation),
                                      0x800080);
    }
  } else {
    pictures = LoadImageStripPictures(m_nStripId, size);
  }
  m_pList->setIconSize(QSize(size, size));
  for (int i = 0; i < m_nSymbolCount; ++i) {
    std::string text;
    foundation::FormatTranslatedString(text, 29076, i + 1);
    if (listCtrl) {
      listCtrl->AddItem(text, i);
      continue;
    }
    auto* item = new QTreeWidgetItem(m_pList, QStringList(QString::fromStdString(text)));
    if (i < int(pictures.size())) item->setIcon(0, QIcon(pictures[size_t(i)]));
  }
  connect(m_pList, &QTreeWidget::itemDoubleClicked, this,
          [this] { ui::PostCommand(this, ui::kIdOk); });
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
    EndDialog(ui::kIdOk);
    return true;
  }
  return ui::CNewDialog::OnCommand(id);
}

void CUniSymbolWaehlenDlg::OnOK() {
  const QList<QTreeWidgetItem*> selected =
      m_pList ? m_pList->selectedItems() : QList<QTreeWidgetItem*>();
  if (selected.isEmpty()) {
    ui::ShowMessageById(29077, 0x40);
    return;
  }
  int first = m_nSymbolCount;
  for (QTreeWidgetItem* item : selected)
    first = std::min(first, m_pList->indexOfTopLevelItem(item));
  m_nSymbol = first;
  EndDialog(ui::kIdOk);
}

}  // namespace controls
