/*
 * Shows a sample CSV file as a grid and lets the user map its columns to fields, one column at a
 * time. A double click or the assign button hands the selected column to EditColumn, which runs
 * the field dialog on copies of the format's options and writes them back on OK. Grid column 0
 * holds the line number, so file column c, counted from 0 in the format, is grid column c + 1. The
 * grid dialog works on its own m_format, and its OK insists on the required fields and a debit
 * marker where one is needed.
 */
#include "banking/ui/csv_columns_dlg.h"

#include <QComboBox>
#include <QEvent>
#include <algorithm>

#include "banking/csv_column_detection.h"
#include "banking/csv_line_parser.h"
#include "banking/ui/service_setup_dlgs.h"
#include "bookings/dialog_helpers.h"
#include "foundation/amounts.h"
#include "foundation/folders.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "ui/controls/column_assign_list.h"
#include "ui/controls/column_wnd.h"
#include "ui/framework/command_target.h"
#include "ui/framework/data_exchange.h"
#include "ui/framework/dialog_results.h"

namespace banking {
namespace {

using bookings::EnableItem;
using bookings::SetItemText;
using bookings::ShowItem;

constexpr unsigned kStyleInformation = foundation::kMbIconInformation;
constexpr unsigned kTextNotAssigned = 29105;
constexpr unsigned kTextLineNumber = 29108;
constexpr unsigned kTextMissingData = 29109;
constexpr unsigned kTextMissingMarker = 29110;
// Field i has its name at 29900 + i and its short name for the band at 29916 + i. The blocks lie
// 16 apart, so a field with index 16 would show the first short name as its own name.
constexpr unsigned kTextFieldFirst = 29900;
constexpr unsigned kTextShortFieldFirst = 29916;
constexpr unsigned kTextDateFormatFirst = 29932;
constexpr unsigned kTextBalanceFirst = 29948;
constexpr int kIdFieldHeading = 49291;
constexpr int kIdDateLabel = 49292;
constexpr int kIdDebitLabel = 49293;
constexpr int kIdCreditLabel = 49294;
constexpr int kIdBalanceLabel = 49295;

// Columns of the grid: the line number, then the file's columns.
constexpr int kMinCellChars = 12;
constexpr int kMaxCellChars = 24;

}  // namespace

bool EditColumn(CCsvColumnFormat& format, int column, QWidget* parent) {
  if (column < 0) return false;
  CUniCsvFieldDlg dialog(parent);
  dialog.m_nField = GetFieldOfColumn(format, column);
  dialog.m_nDateFormat = format.m_dateFormat;
  dialog.m_strDebitMarker = format.m_debitMarker;
  dialog.m_strCreditMarker = format.m_creditMarker;
  // Only the value 1 ticks the box; OK writes back 0 or 1.
  dialog.m_nFixedCurrency = format.m_fixedCurrency == 1 ? 1 : 0;
  // An empty currency is prefilled with the global one, and OK stores that text even when the box
  // for a fixed currency stays unticked.
  dialog.m_strCurrency =
      format.m_currency.empty() ? foundation::GetGlobalCurrency() : format.m_currency;
  dialog.m_nBalancePosition = format.m_balancePosition;
  if (dialog.DoModal() != ui::kIdOk) return false;
  format.m_dateFormat = dialog.m_nDateFormat;
  format.m_debitMarker = dialog.m_strDebitMarker;
  format.m_creditMarker = dialog.m_strCreditMarker;
  format.m_fixedCurrency = dialog.m_nFixedCurrency != 0 ? 1 : 0;
  format.m_currency = dialog.m_strCurrency;
  format.m_balancePosition = dialog.m_nBalancePosition;
  // m_nField is -1 here when the user chose the "not assigned" entry.
  AssignFieldToColumn(format, column, dialog.m_nField);
  return true;
}

CUniCsvColSelectDlg::CUniCsvColSelectDlg(QWidget* parent)
    : CNewDialog(kCsvColumnsTemplate, parent) {}

bool CUniCsvColSelectDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  SetItemText(*this, kIdCsvColumnsTitle, "<h1><blue><b>" + m_strSampleCopyName);
  std::vector<std::string> lines;
  std::vector<size_t> numbers;
  if (m_strSampleCopyName.empty() ||
      !LoadTextLines(lines, foundation::GetDataFilePath(m_strSampleCopyName), m_nCharacterSet,
                     &numbers)) {
    // Posted, so the cancel command is handled after initialisation has returned. m_pGrid is still
    // null on this path, which is why methods such as RefreshBand test it.
    ui::PostCommand(this, ui::kIdCancel);
    return true;
  }
  // The grid takes the place of the template's list control.
  QWidget* placeholder = GetDlgItem(kIdCsvColumnsGrid);
  // The dialog is the grid's Qt parent and deletes it.
  m_pGrid = new controls::CColumnListCtrl(this);
  if (placeholder) {
    m_pGrid->setGeometry(placeholder->geometry());
    placeholder->hide();
    // The placeholder gives up its id before the grid takes it, so a lookup by that id cannot find
    // the hidden control.
    ui::SetDlgCtrlID(placeholder, 0);
  }
  ui::SetDlgCtrlID(m_pGrid, kIdCsvColumnsGrid);
  // Stays null when the template has no such control; the grid then works without a band.
  m_pBand = dynamic_cast<controls::CColumnWnd*>(GetDlgItem(kIdCsvColumnsBand));
  if (m_pBand) m_pGrid->m_pColumnWnd = m_pBand;
  m_pGrid->show();
  connect(m_pGrid, &controls::CNewListCtrl2::rowSelectionChanged, this,
          [this](int, int) { UpdateAssignButton(); });
  // In a Qt scroll area mouse events arrive at the viewport, so a filter on the grid itself would
  // miss the double click.
  m_pGrid->viewport()->installEventFilter(this);
  // Must precede RefreshBand: it caps m_nColumnCount, which RefreshBand uses as its loop limit.
  FillGrid(lines, numbers);
  RefreshBand();
  UpdateAssignButton();
  return true;
}

bool CUniCsvColSelectDlg::eventFilter(QObject* watched, QEvent* event) {
  // A double click selects the column (the grid's own handling) and then
  // assigns it, once the click has been taken.
  if (m_pGrid && watched == m_pGrid->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    // With the dialog as context object, Qt drops the queued call if the dialog is destroyed
    // first. A direct call would read m_nSelectedColumn before the grid has updated it.
    QMetaObject::invokeMethod(
        this, [this] { AssignSelectedColumn(); }, Qt::QueuedConnection);
  }
  return CNewDialog::eventFilter(watched, event);
}

void CUniCsvColSelectDlg::FillGrid(const std::vector<std::string>& lines,
                                   const std::vector<size_t>& numbers) {
  m_nColumnCount = std::min(m_nColumnCount, kMaxCsvColumns);
  // One more than the file's columns, for the line number: 5 file columns give 6. Without a known
  // count the grid still gets one empty data column.
  const int columns = m_nColumnCount < 1 ? 2 : m_nColumnCount + 1;
  m_pGrid->SetColumnCount(columns);
  std::vector<int64_t> lengths(static_cast<size_t>(columns), 0);
  for (size_t i = 0; i < lines.size(); ++i) {
    // The file's own line number, as the import's summary names lines; a
    // record whose quoted field holds line breaks spans several.
    const int row = m_pGrid->AddItem(std::to_string(i < numbers.size() ? numbers[i] : i + 1), -1);
    if (row < 0) continue;
    // The index into the loaded lines, which differs from the displayed number once a record spans
    // several file lines.
    m_pGrid->SetItemData(row, i);
    const std::vector<std::string> fields = SplitCsvLine(lines[i], m_strSeparator);
    // Fields beyond the column count are dropped, and a short record leaves its last cells empty.
    for (int c = 0; c < m_nColumnCount && static_cast<size_t>(c) < fields.size(); ++c) {
      std::string cell = fields[static_cast<size_t>(c)];
      std::replace(cell.begin(), cell.end(), '\n', ' ');
      m_pGrid->SetCellText(row, c + 1, cell);
      lengths[static_cast<size_t>(c + 1)] += static_cast<int64_t>(cell.size());
    }
  }
  std::vector<int> widths(static_cast<size_t>(columns), 3);
  // At least 1, so that an empty sample does not divide by zero below.
  const int64_t rows = std::max<int64_t>(1, static_cast<int64_t>(lines.size()));
  for (int c = 1; c < columns; ++c) {
    // The width follows the mean cell length in bytes, kept within 12 to 24: 300 bytes over 20
    // lines give 15, while 100 bytes over 20 lines give 5 and are raised to 12.
    widths[static_cast<size_t>(c)] = static_cast<int>(
        std::clamp<int64_t>(lengths[static_cast<size_t>(c)] / rows, kMinCellChars, kMaxCellChars));
  }
  m_pGrid->SetColumnCharWidthsFromArray(0, widths);
  m_pGrid->m_nStartLine = m_nFirstDataLine;
}

void CUniCsvColSelectDlg::RefreshBand() {
  if (!m_pGrid) return;
  // Cleared first, so a column that has just lost its field to another one does not keep its old
  // meaning.
  m_pGrid->m_anMeanings.fill(0);
  if (m_pBand) m_pBand->SetText(0, foundation::ConstructTranslatedString(kTextLineNumber));
  for (int c = 1; c <= m_nColumnCount && c < static_cast<int>(m_pGrid->m_anMeanings.size()); ++c) {
    const int field = GetFieldOfColumn(m_format, c - 1);
    // 0 means unassigned, so the kinds are shifted up by one: kind 0 is stored as 1.
    m_pGrid->m_anMeanings[static_cast<size_t>(c)] = field >= 0 ? GetCsvFieldKind(field) + 1 : 0;
    if (m_pBand) {
      m_pBand->SetText(c, field >= 0 ? foundation::ConstructTranslatedString(
                                           kTextShortFieldFirst + static_cast<unsigned>(field))
                                     : std::string());
    }
  }
  if (m_pBand) m_pBand->update();
  m_pGrid->viewport()->update();
}

void CUniCsvColSelectDlg::UpdateAssignButton() {
  EnableItem(*this, kIdCsvColumnsAssign, m_pGrid && m_pGrid->m_nSelectedColumn >= 1);
}

void CUniCsvColSelectDlg::AssignSelectedColumn() {
  if (!m_pGrid) return;
  const int column = m_pGrid->m_nSelectedColumn;
  // Column 0 is the line number and has no field. The upper limit also rejects the empty column
  // shown when the count is 0: for grid column 1, 0 >= 0 holds.
  if (column < 1 || column - 1 >= m_nColumnCount) return;
  if (EditColumn(m_format, column - 1, this)) RefreshBand();
}

bool CUniCsvColSelectDlg::OnCommand(unsigned id) {
  if (id == static_cast<unsigned>(kIdCsvColumnsAssign)) {
    AssignSelectedColumn();
    return true;
  }
  return CNewDialog::OnCommand(id);
}

void CUniCsvColSelectDlg::OnOK() {
  if (!UpdateData(true)) return;
  // A negative start line means none is set in the grid, and the earlier value is kept.
  if (m_pGrid && m_pGrid->m_nStartLine >= 0) m_nFirstDataLine = m_pGrid->m_nStartLine;
  if (!HasRequiredCsvFields(m_format)) {
    bookings::ShowMessageId(kTextMissingData, kStyleInformation);
    return;
  }
  // A reference, so that each pass of the loop sees the mapping EditColumn has just changed.
  const auto& columns = m_format.m_columns;
  // Asks again until a debit marker is entered or neither marker field is mapped any more.
  // Cancelling the field dialog returns to the grid, with what earlier passes changed still in
  // m_format.
  while ((columns[kCsvAmountWithMarker] >= 0 || columns[kCsvDebitCreditMarker] >= 0) &&
         m_format.m_debitMarker.empty()) {
    bookings::ShowMessageId(kTextMissingMarker, kStyleInformation);
    const int column = columns[kCsvDebitCreditMarker] >= 0 ? columns[kCsvDebitCreditMarker]
                                                           : columns[kCsvAmountWithMarker];
    if (!EditColumn(m_format, column, this)) return;
    RefreshBand();
  }
  EndDialog(ui::kIdOk);
}

CUniCsvFieldDlg::CUniCsvFieldDlg(QWidget* parent) : CNewDialog(kCsvFieldTemplate, parent) {}

bool CUniCsvFieldDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kIdCsvFieldCombo))) {
    combo->clear();
    // This entry takes index 0, so field i sits at index i + 1, the shift DoDataExchange undoes.
    combo->addItem(QString::fromStdString(foundation::ConstructTranslatedString(kTextNotAssigned)));
    for (int i = 0; i < kCsvFieldCount; ++i) {
      combo->addItem(QString::fromStdString(
          foundation::ConstructTranslatedString(kTextFieldFirst + static_cast<unsigned>(i))));
    }
    combo->setMaxVisibleItems(kCsvFieldCount + 1);
    // Qt sends activated only for a choice by the user, so the UpdateData(false) inside does not
    // trigger it again. Saving first keeps options already typed when the other controls are
    // shown.
    connect(combo, &QComboBox::activated, this, [this](int) {
      UpdateData(true);
      ShowForField();
      UpdateData(false);
    });
  }
  FillComboFromStrings(*this, kIdCsvFieldDateFormat, kTextDateFormatFirst, 3);
  FillComboFromStrings(*this, kIdCsvFieldBalancePosition, kTextBalanceFirst, 2);
  // Needs the filled combo boxes, since an index can only select an entry that exists.
  UpdateData(false);
  ShowForField();
  return true;
}

void CUniCsvFieldDlg::DoDataExchange(ui::CDataExchange* dx) {
  int entry = m_nField + 1;
  ui::DDX_CBIndex(dx, kIdCsvFieldCombo, entry);
  // Field 3 is entry 4 and comes back as 3. An entry of -1, nothing selected, is clamped to 0 and
  // so becomes field -1, not assigned.
  if (dx->m_bSaveAndValidate) m_nField = std::clamp(entry, 0, kCsvFieldCount) - 1;
  ui::DDX_CBIndex(dx, kIdCsvFieldDateFormat, m_nDateFormat);
  ui::DDX_Text(dx, kIdCsvFieldDebitMarker, m_strDebitMarker);
  ui::DDX_Text(dx, kIdCsvFieldCreditMarker, m_strCreditMarker);
  ui::DDX_Check(dx, kIdCsvFieldFixCurrency, m_nFixedCurrency);
  ui::DDX_Text(dx, kIdCsvFieldCurrency, m_strCurrency);
  ui::DDX_CBIndex(dx, kIdCsvFieldBalancePosition, m_nBalancePosition);
  if (!dx->m_bSaveAndValidate) EnableItem(*this, kIdCsvFieldCurrency, m_nFixedCurrency != 0);
}

void CUniCsvFieldDlg::ShowForField() {
  const int f = m_nField;
  const bool date = f == kCsvDate;
  const bool amount =
      f == kCsvAmount || f == kCsvDebitAmount || f == kCsvCreditAmount || f == kCsvAmountWithMarker;
  // An amount with marker belongs to both groups, so it shows the currency and the marker controls
  // together. For field -1 no group applies and every option is hidden.
  const bool markers = f == kCsvAmountWithMarker || f == kCsvDebitCreditMarker;
  const bool balance = f == kCsvBalance;
  ShowItem(*this, kIdFieldHeading, date || amount || markers || balance);
  ShowItem(*this, kIdDateLabel, date);
  ShowItem(*this, kIdCsvFieldDateFormat, date);
  for (int id : {kIdDebitLabel, kIdCsvFieldDebitMarker, kIdCreditLabel, kIdCsvFieldCreditMarker})
    ShowItem(*this, id, markers);
  ShowItem(*this, kIdCsvFieldFixCurrency, amount);
  ShowItem(*this, kIdCsvFieldCurrency, amount);
  ShowItem(*this, kIdBalanceLabel, balance);
  ShowItem(*this, kIdCsvFieldBalancePosition, balance);
}

bool CUniCsvFieldDlg::OnCommand(unsigned id) {
  if (id == static_cast<unsigned>(kIdCsvFieldFixCurrency)) {
    // Reads the new state of the tick box, which the currency box follows at once.
    UpdateData(true);
    EnableItem(*this, kIdCsvFieldCurrency, m_nFixedCurrency != 0);
    return true;
  }
  return CNewDialog::OnCommand(id);
}

}  // namespace banking
