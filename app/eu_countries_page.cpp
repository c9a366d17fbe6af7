/*
 * Shows the EU countries with their VAT rates as a page, and edits the two rates of one country in
 * a dialog. FillList builds the rows from the country data, and each row carries its country id,
 * which leads from the selection back to the country whatever the sort order. The bar button and a
 * double click send the same command, which EditCountry handles by calling EditEuCountry and
 * rewriting the row. LandEditDlg works on its own copies of the rates and hands them to m_store on
 * OK.
 */
#include "app/eu_countries_page.h"

#include <QLineEdit>
#include <QTreeWidget>

#include "app/book_dialogs_helpers.h"
#include "app/core/eu_countries_page.h"
#include "data/eu_country.h"
#include "foundation/text_lookup.h"
#include "ui/controls/checkbox_list.h"
#include "ui/controls/imagelist_button.h"
#include "ui/controls/list_ctrl.h"
#include "ui/framework/command_ids.h"
#include "ui/framework/command_target.h"
#include "ui/framework/data_exchange.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/skinning.h"
#include "ui/framework/ui_metrics.h"

namespace app {
namespace {

constexpr unsigned kTextColumnTitles = 433;
constexpr int kColumnChars[] = {40, 12, 15, 15, 10};

constexpr unsigned kFlagStrip = 243;
constexpr int kSortText = 0;
constexpr int kSortNumber = 1;

// Serves both new and edited rows, so the two always show the same columns. The id goes into the
// item data because EditCountry cannot rely on the row number after a sort.
void WriteRow(controls::CNewListCtrl2& list, int row, const EuCountryRow& country) {
  list.SetCellText(row, 0, country.name);
  list.SetCellText(row, 1, country.code);
  list.SetCellText(row, 2, country.normalRate);
  list.SetCellText(row, 3, country.reducedRate);
  list.SetItemData(row, static_cast<uint64_t>(country.id));
}

}  // namespace

LaenderDlg::LaenderDlg(QWidget* parent) : CBasicDlg(kEuCountriesPage, parent) {
  m_bSkinLists = true;
  m_nPageMenuId = ui::kNoPageMenu;
  AddStandardBarButtons();
  AddBarButton(kCmdEditCountry, 2048, 0);
  AddBarButton(0, 0, 0);
  AddBarButton(0, 2, 0);
  AddRightBarButtons(ui::kCmdPrint);
}

controls::CNewListCtrl2* LaenderDlg::List() const {
  return dynamic_cast<controls::CNewListCtrl2*>(GetDlgItem(kIdCountryList));
}

bool LaenderDlg::OnInitDialog() {
  CBasicDlg::OnInitDialog();
  if (QWidget* heading = GetDlgItem(kIdCountryTitle)) {
    QFont font = heading->font();
    // The size is given in tenths of a point: an unscaled 140 gives 14.0 points.
    font.setPointSizeF(ui::ScaleFontSizeForDpi(140, 120) / 10.0);
    heading->setFont(font);
  }
  if (controls::CNewListCtrl2* list = List()) {
    const std::string titles = foundation::ConstructTranslatedString(kTextColumnTitles);
    list->SetColumnCount(5);
    size_t start = 0;
    for (int c = 0; c < 5; ++c) {
      // All titles come in one text, separated by bars. With "Land|Code", the first bar is at 4,
      // so column 0 takes 4 characters and the next search starts at 5.
      const size_t bar = titles.find('|', start);
      const bool rate = c == 2 || c == 3;
      list->SetColumn(c, titles.substr(start, bar == std::string::npos ? bar : bar - start),
                      rate ? controls::kLvcfmtRightFormat : controls::kLvcfmtLeftFormat,
                      rate ? kSortNumber : kSortText);
      // After the last title the start moves to the end of the text, so further columns get an
      // empty title; a start beyond the end would make substr throw.
      start = bar == std::string::npos ? titles.size() : bar + 1;
    }
    list->SetColumnCharWidths(4, kColumnChars);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    if (auto* rows = dynamic_cast<controls::CNewListCtrl5*>(list)) {
      rows->m_nSmallStripId = 0;
      rows->m_nLargeStripId = kFlagStrip;
    }
    ui::SetFlatBorder(list, false);
    connect(list, &QTreeWidget::itemDoubleClicked, this,
            [this] { ui::PostCommand(this, kCmdEditCountry); });
  }
  FillList();
  return true;
}

void LaenderDlg::FillList() {
  controls::CNewListCtrl2* list = List();
  if (!list) return;
  list->DeleteAllItems();
  for (const EuCountryRow& country : BuildEuCountryRows()) {
    WriteRow(*list, list->AddItem(country.name, country.id), country);
  }
  // Sorts by the column the list already holds as its sort column, so a refill does not fall back
  // to a fixed one.
  list->SortByColumn(list->m_nSortColumn);
}

void LaenderDlg::EditCountry() {
  controls::CNewListCtrl2* list = List();
  const int row = list ? list->GetNextSelected(nullptr) : -1;
  if (row < 0) return;
  const int id = static_cast<int>(list->GetItemData(row));
  // Only the edited row is rewritten, from freshly built data. The list is neither refilled nor
  // sorted here, so the code leaves the other rows alone.
  if (EditEuCountry(id)) WriteRow(*list, row, BuildEuCountryRow(id));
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
    controls::CNewListCtrl2* list = List();
    // Follows the same condition as EditCountry, which does nothing without a selected row.
    cmd.Enable(list && list->GetNextSelected(nullptr) >= 0);
    return true;
  }
  // The page has no printout: its print button stays greyed.
  if (cmd.m_nID == ui::kCmdPrint) {
    cmd.Enable(false);
    return true;
  }
  return CBasicDlg::OnUpdateCommand(cmd);
}

LandEditDlg::LandEditDlg(QWidget* parent) : CNewDialog(kCountryDialog, parent) {}

// The country id and both rates must be set before this runs: the id picks the name and the flag,
// and the rates are written into the fields at the end.
bool LandEditDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  const data::EuItem& item = data::GetEuLandArray().GetById(m_nCountryId);
  SetItemText(*this, kIdCountryTitle, "<h1><blue>" + item.name);
  if (auto* flag = dynamic_cast<ui::CImagelistButton*>(GetDlgItem(kIdCountryFlag))) {
    flag->SetBitmap(kFlagStrip);
    // The country id is also the picture index in the flag strip, so ids and strip must keep the
    // same order.
    flag->SetImageIndex(m_nCountryId);
  }
  for (int id : {kIdCountryNormalRate, kIdCountryReducedRate}) {
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id))) {
      // A rate that is not one number stays as typed; OK names it.
      connect(edit, &QLineEdit::editingFinished, this, [this] {
        // Writing back refreshes both fields, so it waits until the exchange has succeeded;
        // otherwise it would overwrite an entry the user still has to correct.
        if (UpdateDataKeepingTyped()) UpdateData(false);
      });
    }
  }
  UpdateData(false);
  return true;
}

void LandEditDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_VatRate(dx, kIdCountryNormalRate, m_nNormalRate);
  ui::DDX_VatRate(dx, kIdCountryReducedRate, m_nReducedRate);
}

void LandEditDlg::OnOK() {
  // The order matters: unreadable rates never reach m_store, and the dialog closes only after the
  // store has accepted them. Without an m_store the rates just stay in the members for the caller.
  if (!UpdateData(true)) return;
  if (m_store && !m_store(m_nNormalRate, m_nReducedRate)) return;
  EndDialog(ui::kIdOk);
}

}  // namespace app
