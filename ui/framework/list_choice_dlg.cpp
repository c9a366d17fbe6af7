/*
 * Fills the dialog when it opens and gives the user's choice back as a row number in m_nChosen.
 * The caller sets m_strText and m_aEntries beforehand, because OnInitDialog copies them into the
 * controls once.
 */
#include "ui/framework/list_choice_dlg.h"

#include <QListWidget>

#include "ui/framework/command_target.h"
#include "ui/framework/html_text_ctrl.h"

namespace ui {

CListChoiceDlg::CListChoiceDlg(QWidget* parent) : CNewDialog(kListChoiceTemplate, parent) {}

QListWidget* CListChoiceDlg::List() const {
  return qobject_cast<QListWidget*>(GetDlgItem(kIdListChoiceList));
}

bool CListChoiceDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  if (auto* text = dynamic_cast<CHtmlTextCtrl*>(GetDlgItem(kIdListChoiceText))) {
    text->SetWindowText(m_strText);
    GrowToFitText(kIdListChoiceText);
  }
  QListWidget* list = List();
  if (!list) return true;
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->clear();
  for (const std::string& entry : m_aEntries) list->addItem(QString::fromStdString(entry));
  if (m_nChosen >= 0 && m_nChosen < list->count()) list->setCurrentRow(m_nChosen);
  connect(list, &QListWidget::itemDoubleClicked, this, [this] { PostCommand(this, kIdOk); });
  // OK waits until an entry is marked: nothing is taken that the user did
  // not choose.
  const auto enableOk = [this, list] {
    if (QWidget* ok = GetDlgItem(kIdOk)) ok->setEnabled(!list->selectedItems().isEmpty());
  };
  connect(list, &QListWidget::itemSelectionChanged, this, enableOk);
  // The preselection above happens before itemSelectionChanged is connected, so this call sets the
  // button's first state.
  enableOk();
  list->setFocus();
  return true;
}

void CListChoiceDlg::OnOK() {
  QListWidget* list = List();
  const int row = list ? list->currentRow() : -1;
  // The current row can outlive its selection, so the row number alone does not prove a choice.
  // Returning here leaves m_nChosen as it was passed in.
  if (row < 0 || !list->currentItem() || !list->currentItem()->isSelected()) return;
  m_nChosen = row;
  EndDialog(kIdOk);
}

}  // namespace ui
