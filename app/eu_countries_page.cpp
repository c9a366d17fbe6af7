#include "app/eu_countries_page.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>

#include "app/book_dialogs_helpers.h"
#include "app/core/eu_countries_page.h"
#include "data/eu_country.h"
#include "foundation/text_lookup.h"
#include "ui/framework/command_target.h"
#include "ui/framework/data_exchange.h"

namespace app {
namespace {

constexpr unsigned kTextColumnTitles = 433;
constexpr unsigned kCmdFullScreen = 33016;
constexpr unsigned kCmdPrint = 32777;
constexpr unsigned kCmdAbout = 57664;
constexpr int kColumnChars[] = {40, 12, 15, 15, 10};

void WriteRow(QTreeWidgetItem* item, const EuCountryRow& row) {
  item->setText(0, QString::fromStdString(row.name));
  item->setText(1, QString::fromStdString(row.code));
  item->setText(2, QString::fromStdString(row.normalRate));
  item->setText(3, QString::fromStdString(row.reducedRate));
  item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
  item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
  item->setData(0, Qt::UserRole, row.id);
}

}  // namespace

LaenderDlg::LaenderDlg(QWidget* parent) : CBasicDlg(kEuCountriesPage, parent) {
  m_bSkinLists = false;
  m_nPageMenuId = ui::kNoPageMenu;
  AddStandardBarButtons();
  AddBarButton(kCmdEditCountry, 2048, 0);
  AddBarButton(0, 0, 0);
  AddBarButton(0, 2, 0);
  AddBarButton(kCmdFullScreen, 2, 1);
  AddBarButton(kCmdPrint, 2, 1);
  AddBarButton(kCmdAbout, 2, 1);
}

QTreeWidget* LaenderDlg::List() const {
  return qobject_cast<QTreeWidget*>(GetDlgItem(kIdCountryList));
}

bool LaenderDlg::OnInitDialog() {
  CBasicDlg::OnInitDialog();
  if (QTreeWidget* list = List()) {
    const std::string titles = foundation::ConstructTranslatedString(kTextColumnTitles);
    QStringList headers;
    size_t start = 0;
    for (int i = 0; i < 5; ++i) {
      const size_t bar = titles.find('|', start);
      headers << QString::fromStdString(titles.substr(start, bar - start));
      start = bar == std::string::npos ? titles.size() : bar + 1;
    }
    list->setColumnCount(5);
    list->setHeaderLabels(headers);
    list->headerItem()->setTextAlignment(2, Qt::AlignRight);
    list->headerItem()->setTextAlignment(3, Qt::AlignRight);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setFrameShape(QFrame::NoFrame);
    const int charWidth = m_nBaseUnitX > 0 ? m_nBaseUnitX : 7;
    for (int c = 0; c < 4; ++c) list->setColumnWidth(c, kColumnChars[c] * charWidth);
    list->header()->setStretchLastSection(true);
    connect(list, &QTreeWidget::itemDoubleClicked, this,
            [this] { ui::PostCommand(this, kCmdEditCountry); });
  }
  FillList();
  return true;
}

void LaenderDlg::FillList() {
  QTreeWidget* list = List();
  if (!list) return;
  list->clear();
  for (const EuCountryRow& row : BuildEuCountryRows()) WriteRow(new QTreeWidgetItem(list), row);
  list->sortItems(0, Qt::AscendingOrder);
}

void LaenderDlg::EditCountry() {
  QTreeWidget* list = List();
  if (!list || list->selectedItems().isEmpty()) return;
  QTreeWidgetItem* item = list->selectedItems().front();
  const int id = item->data(0, Qt::UserRole).toInt();
  if (EditEuCountry(id)) WriteRow(item, BuildEuCountryRow(id));
}

bool LaenderDlg::OnCommand(unsigned id) {
  if (id == kCmdEditCountry) {
    EditCountry();
    return true;
  }
  return CBasicDlg::OnCommand(id);
}

bool LaenderDlg::OnUpdateCommand(ui::CCmdUI& cmd) {
  if (cmd.m_nID == kCmdEditCountry) {
    QTreeWidget* list = List();
    cmd.Enable(list && !list->selectedItems().isEmpty());
    return true;
  }
  return CBasicDlg::OnUpdateCommand(cmd);
}

LandEditDlg::LandEditDlg(QWidget* parent) : CNewDialog(kCountryDialog, parent) {}

bool LandEditDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  const data::EuItem& item = data::GetEuLandArray().GetById(m_nCountryId);
  SetItemText(*this, kIdCountryTitle, "<h1><blue>" + item.name);
  for (int id : {kIdCountryNormalRate, kIdCountryReducedRate}) {
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id))) {
      connect(edit, &QLineEdit::editingFinished, this, [this] {
        if (UpdateData(true)) UpdateData(false);
      });
    }
  }
  UpdateData(false);
  return true;
}

void LandEditDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_Percent(dx, kIdCountryNormalRate, m_nNormalRate);
  ui::DDX_Percent(dx, kIdCountryReducedRate, m_nReducedRate);
}

}  // namespace app
