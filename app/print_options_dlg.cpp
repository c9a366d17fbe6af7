/*
 * Runs the dialogs for the print settings, the profit and loss options and the six headings. Each
 * edits its own copy, which is stored only after OK, so Cancel drops the changes. For
 * COptionDruckenDlg, RunPrintOptions does the reading and writing; COptionGuVDlg reads in its
 * constructor and writes in OnOK, and it takes the headings back from COptionTitelDlg. The CSV
 * separator and the excluded accounts do not pass through DoDataExchange: the handlers of their
 * links change them in m_options directly.
 */
#include "app/print_options_dlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <algorithm>

#include "app/book_dialogs_helpers.h"
#include "bookings/account_choice.h"
#include "data/account_cache.h"
#include "data/option_cache.h"
#include "foundation/text_lookup.h"
#include "ui/controls/bitmap_combo.h"
#include "ui/framework/data_exchange.h"
#include "ui/framework/image_table.h"
#include "ui/framework/popup_menu.h"

namespace app {
namespace {

constexpr unsigned kTextMillimetres = 288;
constexpr unsigned kTextProfitLossTitle = 396;
constexpr unsigned kTextAllAccounts = 399;
constexpr unsigned kTextAccountsChosen = 400;
// Base of two consecutive texts: separator 0 uses 4360, separator 1 uses 4361.
constexpr unsigned kTextFirstSeparator = 4360;
// Base of four consecutive texts, 4376 to 4379, in the order of the line colour index.
constexpr unsigned kTextFirstLineColour = 4376;
constexpr int kNumberFontSizes[] = {8, 9, 10, 11, 12, 13, 14, 16, 18, 20, 22, 24, 30, 36};

std::string Text(unsigned id) { return foundation::ConstructTranslatedString(id); }

}  // namespace

COptionDruckenDlg::COptionDruckenDlg(QWidget* parent) : CNewDialog(kPrintOptionsDialog, parent) {
  m_crInnerText = 0x5A5A5A;  // the labels' text colour, taken by the skinning
}

bool COptionDruckenDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  // The combos are filled before UpdateData(false) below, so that the entries exist when the
  // stored values are shown.
  if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kIdPrintMinFont))) {
    for (int size = 6; size <= 12; ++size) combo->addItem(QString::number(size));
  }
  if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kIdPrintNumberFont))) {
    for (int size : kNumberFontSizes) combo->addItem(QString::number(size));
  }
  if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kIdPrintLineColour))) {
    // A combo that is not a CBitmapCombo still gets its four texts, just without the image strip.
    if (auto* colours = dynamic_cast<controls::CBitmapCombo*>(combo)) {
      colours->LoadImageStrip(ui::kBmpLineColours, 16);
    }
    for (int i = 0; i < 4; ++i) {
      combo->addItem(QString::fromStdString(Text(kTextFirstLineColour + i)));
      // The index is put into both the lowest and the second byte: entry 2 carries 0x0202.
      ui::SetComboItemData(combo, i, uint32_t(i) | uint32_t(i) << 8);
    }
  }
  if (auto* header = qobject_cast<QLineEdit*>(GetDlgItem(kIdPrintHeader))) {
    header->setMaxLength(static_cast<int>(kMaxHeaderLine));
  }
  for (int id : {kIdPrintLeft, kIdPrintRight, kIdPrintTop, kIdPrintBottom}) {
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id))) {
      // A margin that is not one whole number stays as typed; OK names it.
      connect(edit, &QLineEdit::editingFinished, this, [this] {
        // Writing the values back shows an accepted margin with its unit again. After a failed
        // exchange this is skipped, as it would overwrite what was typed.
        if (UpdateDataKeepingTyped()) UpdateData(false);
      });
    }
  }
  UpdateData(false);
  ShowCsvLink();
  // Has to follow UpdateData(false), because it reads the check box itself and not m_options.
  EnableNumberFont();
  return true;
}

void COptionDruckenDlg::DoDataExchange(ui::CDataExchange* dx) {
  const std::string mm = Text(kTextMillimetres);
  // Each margin leaves room on the page for what is printed.
  constexpr ui::NumberRange kMargin{0, data::kMaxPrintMarginMm};
  ui::DDX_LongWithUnit(dx, kIdPrintLeft, m_options.left, mm, kMargin);
  ui::DDX_LongWithUnit(dx, kIdPrintTop, m_options.top, mm, kMargin);
  ui::DDX_LongWithUnit(dx, kIdPrintRight, m_options.right, mm, kMargin);
  ui::DDX_LongWithUnit(dx, kIdPrintBottom, m_options.bottom, mm, kMargin);
  ui::DDX_BitmapComboNumber(dx, kIdPrintMinFont, m_options.minFontSize);
  ui::DDX_BitmapComboNumber(dx, kIdPrintNumberFont, m_options.documentNumberFontSize);
  ui::DDX_CBIndex(dx, kIdPrintLineColour, m_options.lineColour);
  ui::DDX_Check(dx, kIdPrintDocumentNumber, m_options.printDocumentNumber);
  ui::DDX_Text(dx, kIdPrintHeader, m_options.headerLine);
  if (dx->m_bSaveAndValidate && m_options.headerLine.size() > kMaxHeaderLine) {
    m_options.headerLine.resize(kMaxHeaderLine);
  }
}

void COptionDruckenDlg::ShowCsvLink() {
  SetItemText(*this, kIdPrintCsv,
              LinkText(Text(kTextFirstSeparator + std::clamp(m_options.csvSeparator, 0, 1))));
}

void COptionDruckenDlg::EnableNumberFont() {
  // Asking the control gives the right state even when an exchange has failed over another field,
  // such as a half-typed margin.
  const bool on = IsItemChecked(*this, kIdPrintDocumentNumber);
  EnableItem(*this, kIdPrintNumberFontLabel, on);
  EnableItem(*this, kIdPrintNumberFont, on);
}

bool COptionDruckenDlg::OnCommand(unsigned id) {
  if (id == unsigned(kIdPrintCsv)) {
    ui::CPopupMenuBuilder menu;
    menu.AddItem(kTextFirstSeparator, -1, 0);
    menu.AddItem(kTextFirstSeparator + 1, -1, 1);
    // Goes in as the current separator and comes back as the value of the chosen item, 0 or 1. If
    // nothing is chosen, the option and its link stay as they are.
    unsigned value = static_cast<unsigned>(m_options.csvSeparator);
    const QPoint at = ui::PointBelowItem(*this, kIdPrintCsv);
    if (menu.TrackForChoice(value, this, false, 0xFFFF, at.x(), at.y())) {
      m_options.csvSeparator = static_cast<int>(value);
      ShowCsvLink();
    }
    return true;
  }
  if (id == unsigned(kIdPrintDocumentNumber)) {
    UpdateDataKeepingTyped();
    EnableNumberFont();
    return true;
  }
  return CNewDialog::OnCommand(id);
}

COptionTitelDlg::COptionTitelDlg(QWidget* parent) : CNewDialog(kHeadingsDialog, parent) {}

void COptionTitelDlg::DoDataExchange(ui::CDataExchange* dx) {
  // The six fields need consecutive control ids in the order of the headings, from kIdFirstHeading
  // to kIdFirstHeading + 5.
  for (int i = 0; i < 6; ++i) ui::DDX_Text(dx, kIdFirstHeading + i, m_strHeadings[i]);
}

COptionGuVDlg::COptionGuVDlg(QWidget* parent)
    : CNewDialog(kProfitLossDialog, parent), m_options(ReadProfitLossOptions()) {}

bool COptionGuVDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  UpdateData(false);
  ShowAccountsLink();
  // The list of exclusions can only be opened while choosing accounts is switched on.
  EnableItem(*this, kIdPnlAccountsLink, m_options.accountsChosen != 0);
  return true;
}

void COptionGuVDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_Check(dx, kIdPnlVat, m_options.vatIncluded);
  ui::DDX_Check(dx, kIdPnlPrivate, m_options.privateShown);
  ui::DDX_Check(dx, kIdPnlChooseAccounts, m_options.accountsChosen);
  ui::DDX_Check(dx, kIdPnlPreviousYear, m_options.previousYear);
  ui::DDX_Check(dx, kIdPnlGroups, m_options.accountGroups);
}

void COptionGuVDlg::ShowAccountsLink() {
  std::string text;
  if (m_options.excluded.empty()) {
    text = Text(kTextAllAccounts);
  } else {
    // The link names the accounts that remain: 40 accounts with 3 excluded give 37. The lower
    // limit keeps the number from going negative when more are excluded than the cache holds, as
    // with 2 accounts and 5 exclusions.
    const int shown = std::max(
        0, data::GetAccountCache().GetCount() - static_cast<int>(m_options.excluded.size()));
    foundation::FormatTranslatedString(text, kTextAccountsChosen, shown);
  }
  SetItemText(*this, kIdPnlAccountsLink, LinkText(text));
}

void COptionGuVDlg::OnHeadings() {
  COptionTitelDlg dialog(this);
  for (int i = 0; i < 6; ++i) {
    // An empty stored heading stands for the default, so the default text is what the user gets to
    // edit. On the way back HeadingFromEntry turns each entry into the value to keep, using the
    // same index.
    dialog.m_strHeadings[i] =
        m_options.headings[i].empty() ? DefaultProfitLossHeading(i) : m_options.headings[i];
  }
  if (dialog.DoModal() != ui::kIdOk) return;
  // The headings change only in m_options here; they are stored when this dialog itself ends with
  // OK.
  for (int i = 0; i < 6; ++i) m_options.headings[i] = HeadingFromEntry(i, dialog.m_strHeadings[i]);
}

void COptionGuVDlg::OnChooseAccounts() {
  bookings::CKontenWaehlenDlg dialog(this);
  dialog.m_strTitle = Text(kTextProfitLossTitle);
  // The account choice works on a copy of the exclusions, so cancelling it leaves m_options
  // untouched.
  dialog.m_aExcluded.assign(m_options.excluded.begin(), m_options.excluded.end());
  if (dialog.DoModal() != ui::kIdOk) return;
  m_options.excluded.assign(dialog.m_aExcluded.begin(), dialog.m_aExcluded.end());
  ShowAccountsLink();
}

bool COptionGuVDlg::OnCommand(unsigned id) {
  if (id == unsigned(kIdPnlAccountsLink)) {
    OnChooseAccounts();
    return true;
  }
  if (id == unsigned(kIdPnlChooseAccounts)) {
    // Brings the new state of the check box into m_options before the link follows it. The
    // exclusions are not cleared when the box is switched off, so they are there again when it is
    // switched back on.
    UpdateData(true);
    EnableItem(*this, kIdPnlAccountsLink, m_options.accountsChosen != 0);
    return true;
  }
  if (id == unsigned(kIdPnlHeadings)) {
    OnHeadings();
    return true;
  }
  return CNewDialog::OnCommand(id);
}

void COptionGuVDlg::OnOK() {
  // A failed exchange keeps the dialog open and nothing is written.
  if (!UpdateData(true)) return;
  WriteProfitLossOptions(m_options);
  EndDialog(ui::kIdOk);
}

bool RunPrintOptions(QWidget* parent) {
  COptionDruckenDlg dialog(parent);
  // The options must be set before DoModal, as OnInitDialog fills the fields from them. The result
  // is true only when the settings were handed to WritePrintOptions.
  dialog.m_options = ReadPrintOptions();
  if (dialog.DoModal() != ui::kIdOk) return false;
  WritePrintOptions(dialog.m_options);
  return true;
}

}  // namespace app
