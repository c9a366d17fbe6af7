/*
 * Runs the dialogs for the booking rules: the list, the forget period, a single rule and its
 * criteria. The list keeps only record ids and display texts, and loads a rule from the store when
 * it is edited or deleted. The rule dialog works on its own copy of the rule and hands further
 * copies to the criteria and booking dialogs, so Cancel at one level drops just the changes made
 * there. On OK it checks the rule, then calls the store function, and closes only if that
 * succeeds. The constructor of the list registers the rule dialog, which puts this before an edit
 * from the list.
 */
#include "banking/ui/rule_dlgs.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "banking/banking_account.h"
#include "banking/rule_dialog_texts.h"
#include "banking/rule_engine.h"
#include "banking/ui/banking_rows.h"
#include "banking/ui/rule_booking_dlg.h"
#include "bookings/dialog_helpers.h"
#include "data/book_file.h"
#include "data/record_changes.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "foundation/amounts.h"
#include "foundation/message_box_flags.h"
#include "foundation/program_settings.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "ui/controls/owner_data_list.h"
#include "ui/controls/page_list.h"
#include "ui/framework/command_target.h"
#include "ui/framework/data_exchange.h"
#include "ui/framework/data_exchange_text.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/help_panel.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/template_controls.h"

namespace banking {
namespace {

using bookings::EnableItem;
using bookings::SetItemText;
using bookings::ShowItem;
using bookings::ShowMessageId;

// Column titles and sign choices are found by adding an index to the first id, so 4312 to 4314 and
// 233 to 235 must stay consecutive and in order.
constexpr unsigned kTextFirstRuleColumn = 4312;
constexpr unsigned kTextFirstSignChoice = 233;
constexpr unsigned kTextHelpCriteria = 247;
constexpr unsigned kTextHelpBooking = 248;
constexpr unsigned kTextAskDeleteRules = 250;
constexpr unsigned kTextAllAccounts = 423;
constexpr unsigned kTextMonths = 511;
constexpr unsigned kAccountSymbolsBitmap = 162;
constexpr unsigned kStyleInformation = foundation::kMbIconInformation;
// The second button, Cancel, is the default, so pressing Enter without reading does not delete
// anything.
constexpr unsigned kStyleAskOkCancel =
    foundation::kMbOkCancel | foundation::kMbIconQuestion | foundation::kMbDefaultButton2;
constexpr unsigned kStyleWarnOkCancel =
    foundation::kMbOkCancel | foundation::kMbIconWarning | foundation::kMbDefaultButton2;
constexpr int kReplyOk = 1;
constexpr int kIncomeKind = 1;
constexpr int kExpenseKind = 2;

// The criteria of the criteria dialog: check box, edit, and the rule's
// switch and text.
struct Criterion {
  int check;
  int edit;
  // Member pointers let one loop serve all criteria, whichever fields of the rule they use.
  int32_t CRegel::*on;
  std::string CRegel::*text;  // null for the amount
};
// Exchange, enabling and command handling all run over this table, so a further criterion with a
// text needs just one more row. The row without a text is the amount, whose edit field fills
// m_amount and m_currency instead.
constexpr Criterion kCriteria[] = {
    {1018, 1025, &CRegel::m_amountOn, nullptr},
    {1052, 1102, &CRegel::m_payerOn, &CRegel::m_payerText},
    {1053, 1103, &CRegel::m_purposeOn, &CRegel::m_purposePattern},
    {1054, 1050, &CRegel::m_exclusionOn, &CRegel::m_exclusionPattern},
    {1055, 1104, &CRegel::m_creditorOn, &CRegel::m_creditorText},
    {1056, 1105, &CRegel::m_mandateOn, &CRegel::m_mandateText},
};

}  // namespace

// The registered function edits a copy and writes it back only after OK, so the caller's rule is
// unchanged when it returns false. The store function must be set before DoModal, since the dialog
// calls it while closing.
void InstallRuleDialog() {
  SetRuleDialogFunction([](CRegel& rule, void* parent, const RuleStoreFunction& store) {
    CRegelEditDlg dialog(static_cast<QWidget*>(parent));
    dialog.m_rule = rule;
    dialog.m_store = store;
    if (dialog.DoModal() != ui::kIdOk) return false;
    rule = dialog.m_rule;
    return true;
  });
}

// --- Rule list ----------------------------------------------------------------

bool OpenRuleList(QWidget* parent) {
  CRegelnDlg dialog(parent);
  dialog.m_nForgetMonths = GetForgetMonth(foundation::CStammdaten());
  dialog.DoModal();
  // Adding, editing and deleting rules count as a change; a new forget period alone does not.
  return dialog.m_bChanged != 0;
}

CRegelnDlg::CRegelnDlg(QWidget* parent) : ui::CNewDialog(kRuleListDialog, parent) {
  InstallRuleDialog();
}

bool CRegelnDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  m_pList = controls::SetUpPageList(this, kIdRuleList, 0, 0).list;
  m_pList->m_nDefaultBitmapId = kAccountSymbolsBitmap;
  m_pList->SetColumnCount(3);
  const int widths[3] = {16, 24, 18};  // the last holds "Zuletzt verwendet"
  for (int c = 0; c < 3; ++c)
    m_pList->SetColumnById(c, kTextFirstRuleColumn + static_cast<unsigned>(c), 0, c == 2 ? 2 : 0);
  m_pList->SetColumnCharWidths(1, widths);
  // A double click goes through the Edit command and so takes the same path as the button.
  connect(m_pList, &ui::CNewListCtrl6::RowDoubleClicked, this,
          [this](int, int) { ui::PostCommand(this, kIdRuleEdit); });
  connect(m_pList, &ui::CNewListCtrl6::RowSelectionChanged, this,
          [this](int, int) { UpdateButtons(); });

  // One object walks through all stored rules, and the same object is asked afterwards whether the
  // walk reached the end.
  CRegel rule;
  while (rule.ReadNext()) SetRow(rule, -1);
  // Part of the rules is never shown as the list: it stays empty.
  if (!data::WalkWasWhole(rule)) m_pList->Table().DeleteAllRows();
  // The rows live in the table and the control has to be told their number, so this follows
  // whenever rows were added or removed.
  m_pList->SetItemCountEx(m_pList->Table().GetRowCount());
  SetItemText(*this, kIdRuleForgetLink, "<link>" + BuildForgetLabel(m_nForgetMonths) + "</link>");
  UpdateButtons();
  return true;
}

// A negative row appends, any other row is overwritten in place. Returns the row used, or -1 when
// the table did not add one.
int CRegelnDlg::SetRow(const CRegel& rule, int row) {
  const RuleListRow cells = BuildRuleListRow(rule);
  ui::CListDataTable& table = m_pList->Table();
  if (row < 0) {
    // The record id goes into the row as its data. OnEdit and OnDelete read it back with
    // GetItemData to load the rule.
    row = table.AddRow("", cells.image, static_cast<uint32_t>(rule.GetRecordId()), 0, -1);
    if (row < 0) return -1;
  }
  for (int c = 0; c < 3; ++c)
    table.SetCellText(row, c, cells.cells[static_cast<size_t>(c)].c_str());
  table.SetRowImage(row, static_cast<uint32_t>(cells.image + 1));
  return row;
}

std::vector<int> CRegelnDlg::SelectedRows() const { return controls::SelectedRows(m_pList); }

void CRegelnDlg::UpdateButtons() {
  const bool selected = !SelectedRows().empty();
  EnableItem(*this, kIdRuleEdit, selected);
  EnableItem(*this, kIdRuleDelete, selected);
}

bool CRegelnDlg::OnCommand(unsigned id) {
  switch (static_cast<int>(id)) {
    case kIdRuleNew:
      OnNew();
      return true;
    case kIdRuleEdit:
      OnEdit();
      return true;
    case kIdRuleDelete:
      OnDelete();
      return true;
    case kIdRuleForgetLink:
      OnForget();
      return true;
    default:
      return CNewDialog::OnCommand(id);
  }
}

void CRegelnDlg::OnNew() {
  CRegel rule;
  // The store function is passed along, so on success the rule has already been stored and only
  // the list remains to be updated.
  if (!rule.EditWithDialog(this, StoreRuleOnItsAccounts)) return;
  const int row = SetRow(rule, -1);
  m_pList->SetItemCountEx(m_pList->Table().GetRowCount());
  if (row >= 0) {
    // The former selection is dropped, so that Edit and Delete no longer act on the rules that
    // were selected before.
    for (int r : SelectedRows()) m_pList->SetRowSelected(r, false);
    m_pList->EnsureRowVisible(row, true);
  }
  m_bChanged = 1;
  UpdateButtons();
}

// With several rows selected only the first is edited. The rule is loaded from the store and not
// rebuilt from the row, whose cells hold display texts only; if it cannot be loaded, nothing
// opens.
void CRegelnDlg::OnEdit() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  CRegel rule;
  const auto id = static_cast<int32_t>(m_pList->GetItemData(rows.front()));
  if (id == 0 || !data::GetBookStore().LoadRecord(rule, id)) return;
  if (!rule.EditWithDialog(this, StoreRuleOnItsAccounts)) return;
  SetRow(rule, rows.front());
  m_pList->viewport()->update();
  m_bChanged = 1;
}

void CRegelnDlg::OnDelete() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  // The rules are loaded before the question and deleted as the user saw
  // them: one another program saved while it was open stays.
  std::vector<std::pair<int, CRegel>> chosen;
  // Collected from the last row to the first, because deleting a row moves up those below it. With
  // rows 2 and 5 selected, 5 goes first and 2 still names the right rule. This relies on
  // SelectedRows giving ascending rows.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    CRegel rule;
    const auto id = static_cast<int32_t>(m_pList->GetItemData(*it));
    if (id != 0 && data::GetBookStore().LoadRecord(rule, id)) chosen.emplace_back(*it, rule);
  }
  if (ShowMessageId(kTextAskDeleteRules, kStyleAskOkCancel) != kReplyOk) return;
  {
    data::UnchangedRecords unchanged(true);
    for (auto& [row, rule] : chosen) {
      // The row goes only when the deletion was accepted; a rule that stays in the store stays in
      // the list as well.
      if (unchanged.Check(data::DeleteSeenRecord(rule), [&] { return rule.m_name; }))
        m_pList->DeleteRow(row);
    }
  }
  m_pList->SetItemCountEx(m_pList->Table().GetRowCount());
  m_bChanged = 1;
  data::SetBookChanged();
  UpdateButtons();
}

void CRegelnDlg::OnForget() {
  VergessenDlg dialog(this);
  // A period below one month means that forgetting is off: 0 opens the dialog with the box
  // cleared, 6 with it ticked.
  dialog.m_bOn = m_nForgetMonths >= 1 ? 1 : 0;
  dialog.m_nMonths = ProposedForgetMonths(m_nForgetMonths);
  if (dialog.DoModal() != ui::kIdOk) return;
  m_nForgetMonths = dialog.Result();
  SetItemText(*this, kIdRuleForgetLink, "<link>" + BuildForgetLabel(m_nForgetMonths) + "</link>");
  // Saved at once as a program setting, so closing the rule list in whatever way does not take it
  // back.
  foundation::CStammdaten().PutGlobalInt("ForgetMonth", m_nForgetMonths);
}

// --- Forget setting -----------------------------------------------------------

VergessenDlg::VergessenDlg(QWidget* parent) : ui::CNewDialog(kForgetDialog, parent) {}

bool VergessenDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  UpdateData(false);
  EnableItem(*this, kIdForgetMonths, m_bOn != 0);
  // The months are corrected when the field loses the focus. The signal comes from the whole
  // application, so the widget left is compared with the field, and nothing happens once the
  // dialog has ended.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget*) {
    if (old && !IsEnded() && old == GetDlgItem(kIdForgetMonths)) RaiseMonths();
  });
  return true;
}

void VergessenDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_Check(dx, kIdForgetOn, m_bOn);
  // A number below one month is raised to one month before it is taken
  // (RaiseTypedMonthsBelowOne); more than kMostForgetMonths is refused.
  ui::DDX_IntWithUnit(dx, kIdForgetMonths, m_nMonths,
                      foundation::ConstructTranslatedString(kTextMonths), {1, kMostForgetMonths});
}

// A whole number below one month typed into the field (0 or a negative
// number) stands for one month; the field shows it so.
void VergessenDlg::RaiseTypedMonthsBelowOne() {
  const std::string unit = foundation::ConstructTranslatedString(kTextMonths);
  // The range ends at 0, so only numbers below one pass: -3 is replaced by 1, while 5 or a word
  // stays as typed for the exchange to judge.
  const foundation::TypedNumber below =
      ui::ParseWholeNumberField(GetItemText(*this, kIdForgetMonths), unit, INT_MIN, 0);
  if (below.IsNumber()) SetItemText(*this, kIdForgetMonths, ui::IntWithUnitText(1, unit));
}

// The text is raised first because the exchange accepts only 1 and above and would refuse a 0. A
// text it cannot take stays in the field for the user to correct.
void VergessenDlg::RaiseMonths() {
  RaiseTypedMonthsBelowOne();
  if (!UpdateDataKeepingTyped()) return;
  if (m_nMonths < 1) m_nMonths = 1;
  UpdateData(false);
}

bool VergessenDlg::OnCommand(unsigned id) {
  if (static_cast<int>(id) == kIdForgetOn) {
    // The check box has to be read into m_bOn first, as the next step enables the field by that
    // member.
    UpdateDataKeepingTyped();
    EnableItem(*this, kIdForgetMonths, m_bOn != 0);
    return true;
  }
  return CNewDialog::OnCommand(id);
}

void VergessenDlg::OnOK() {
  // OK can arrive while the months field still has the focus and RaiseMonths has not run, so the
  // correction is repeated here before the exchange.
  RaiseTypedMonthsBelowOne();
  if (!UpdateData(true)) return;
  if (m_nMonths < 1) m_nMonths = 1;
  EndDialog(ui::kIdOk);
}

// --- Rule dialog --------------------------------------------------------------

CRegelEditDlg::CRegelEditDlg(QWidget* parent) : ui::CNewDialog(kRuleDialog, parent) {}

bool CRegelEditDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  CBankingKonto account;
  m_banks.RemoveAll();
  while (account.ReadNext())
    m_banks.Add(account.m_name, account.GetRecordId(), ShownBankSymbol(account), "");
  // Without every bank account the rule's account could not be shown or
  // chosen: the dialog does not open (the user was told why).
  if (!data::WalkWasWhole(account)) {
    EndDialog(ui::kIdCancel);
    return true;
  }
  // Sorting is possible at this point because accounts are looked up by record id and not by their
  // position.
  m_banks.SortByName();
  if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kIdRuleSign))) {
    combo->clear();
    for (unsigned i = 0; i < 3; ++i)
      combo->addItem(
          QString::fromStdString(foundation::ConstructTranslatedString(kTextFirstSignChoice + i)));
  }
  if (m_pHelpPanel) {
    // The two help texts are appended to what the panel already shows, so this must run only once
    // per dialog.
    m_pHelpPanel->SetCaptionText(m_pHelpPanel->Text() +
                                 foundation::ConstructTranslatedString(kTextHelpCriteria) +
                                 foundation::ConstructTranslatedString(kTextHelpBooking));
  }
  UpdateData(false);
  DrawSummaries();
  return true;
}

void CRegelEditDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_Text(dx, kIdRuleName, m_rule.m_name);
  // The combo offers three choices, so a stored value outside 0 to 2 is brought into range: 7
  // becomes 2. As the result is written back in both directions, the rule is corrected as soon as
  // the dialog shows it.
  int sign = std::clamp(m_rule.m_signFilter, 0, 2);
  ui::DDX_CBIndex(dx, kIdRuleSign, sign);
  m_rule.m_signFilter = sign;
}

// The links show texts built from m_rule and do not follow it by themselves, so this is called
// after each step that replaces the rule or its bank account. The warning appears while the rule
// has no booking account 1.
void CRegelEditDlg::DrawSummaries() {
  const std::string bankName = m_banks.GetAt(m_banks.FindById(m_rule.m_bankAccountId)).name;
  SetItemText(*this, kIdRuleBankLink, BuildRuleBankSummary(m_rule, bankName));
  SetItemText(*this, kIdRuleCriteriaLink, BuildRuleCriteriaSummary(m_rule));
  SetItemText(*this, kIdRuleBookingLink, BuildRuleBookingSummary(m_rule));
  ShowItem(*this, kIdRuleWarning, m_rule.m_bookingAccount1 == 0);
}

bool CRegelEditDlg::OnCommand(unsigned id) {
  switch (static_cast<int>(id)) {
    case kIdRuleBankLink:
      ChooseBankAccount();
      return true;
    case kIdRuleCriteriaLink:
      EditCriteria();
      return true;
    case kIdRuleBookingLink:
    case kIdRuleBookingButton:
      EditBooking();
      return true;
    default:
      return CNewDialog::OnCommand(id);
  }
}

void CRegelEditDlg::ChooseBankAccount() {
  // 0 stands for all accounts. An id left in the rule while its switch is off is ignored.
  int choice = m_rule.m_bankAccountOn != 0 ? m_rule.m_bankAccountId : 0;
  auto* link = dynamic_cast<ui::CHtmlTextCtrl*>(GetDlgItem(kIdRuleBankLink));
  // The menu opens at the link inside the text; if the control is of another type, it opens below
  // the item.
  const QPoint point =
      link ? link->GetMenuPoint(0, true) : ui::PointBelowItem(*this, kIdRuleBankLink);
  if (!m_banks.ShowPopupMenu(choice, this, kTextAllAccounts, point.x(), point.y())) return;
  m_rule.m_bankAccountId = choice;
  // Id and switch are set together so that they cannot disagree: choice 0 turns the restriction
  // off, choice 12 stores 12 and turns it on.
  m_rule.m_bankAccountOn = choice != 0 ? 1 : 0;
  DrawSummaries();
}

void CRegelEditDlg::EditCriteria() {
  // Takes the name and sign as they stand in the dialog, so the copy starts from the current
  // input.
  UpdateData(true);
  CRegel copy = m_rule;
  RegelErkennungDlg dialog(copy, this);
  if (dialog.DoModal() != ui::kIdOk) return;
  m_rule = copy;
  DrawSummaries();
}

void CRegelEditDlg::EditBooking() {
  UpdateData(true);
  CRegel copy = m_rule;
  // The sign of the rule's amount decides which kind of account a typed number creates: -50 gives
  // an expense account, 0 or 50 an income account.
  CRegelBuchenEditDlg dialog(copy, m_rule.m_amount < 0 ? kExpenseKind : kIncomeKind, this);
  if (dialog.DoModal() != ui::kIdOk) return;
  m_rule = copy;
  DrawSummaries();
}

void CRegelEditDlg::OnOK() {
  if (!UpdateData(true)) return;
  // A rate taken over from an account or country, or stored by an earlier
  // version, that no VAT rate can be is not stored to be booked with.
  if (const std::string refusal = RuleVatRateRefusal(m_rule); !refusal.empty()) {
    foundation::UserInterface().ShowMessage(refusal, kStyleInformation);
    return;
  }
  // Only kAccepted passes silently. A rule without an account may be kept if the user confirms,
  // while the remaining results show their message and leave the dialog open.
  const RuleCheck check = CheckRuleForOk(m_rule);
  switch (check) {
    case RuleCheck::kAccepted:
      break;
    case RuleCheck::kAskNoAccount:
      if (ShowMessageId(RuleCheckMessage(check), kStyleWarnOkCancel) != kReplyOk) return;
      break;
    case RuleCheck::kNoName:
      ShowMessageId(RuleCheckMessage(check), kStyleInformation);
      bookings::FocusItem(*this, kIdRuleName);
      return;
    default:
      ShowMessageId(RuleCheckMessage(check), kStyleInformation);
      return;
  }
  // Storing comes last and before the dialog ends, so a failed store leaves the dialog open with
  // the input intact. Without a store function the rule is only handed back to the caller.
  if (m_store && !m_store(m_rule)) return;
  EndDialog(ui::kIdOk);
}

// --- Criteria dialog ------------------------------------------------------------

RegelErkennungDlg::RegelErkennungDlg(CRegel& rule, QWidget* parent)
    : ui::CNewDialog(kRuleCriteriaDialog, parent), m_rule(rule) {}

bool RegelErkennungDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  UpdateData(false);
  EnableEdits();
  return true;
}

// Writes directly into the caller's rule, which EditCriteria therefore passes as a copy. Switches
// are brought to 0 or 1 on the way, so any nonzero stored value shows as ticked.
void RegelErkennungDlg::DoDataExchange(ui::CDataExchange* dx) {
  for (const Criterion& c : kCriteria) {
    int on = m_rule.*c.on != 0 ? 1 : 0;
    ui::DDX_Check(dx, c.check, on);
    m_rule.*c.on = on;
    if (c.text) {
      ui::DDX_Text(dx, c.edit, m_rule.*c.text);
    } else {
      ui::DDX_AmountAndCurrency(dx, c.edit, m_rule.m_amount, m_rule.m_currency,
                                foundation::GetGlobalCurrency());
    }
  }
}

// Goes by the switches in the rule and not by the check boxes, so an exchange has to come first.
void RegelErkennungDlg::EnableEdits() {
  for (const Criterion& c : kCriteria) EnableItem(*this, c.edit, m_rule.*c.on != 0);
}

bool RegelErkennungDlg::OnCommand(unsigned id) {
  // The check boxes are found through the table, which spares a case for each; other commands go
  // to the base class.
  for (const Criterion& c : kCriteria) {
    if (static_cast<int>(id) == c.check) {
      UpdateData(true);
      EnableEdits();
      return true;
    }
  }
  return CNewDialog::OnCommand(id);
}

}  // namespace banking
