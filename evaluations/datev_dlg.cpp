/*
 * Runs one dialog for two exports: DATEV settings, or only the field separator when m_nMode is 1.
 * The constructor loads the stored values and keeps copies of the DATEV ones; the caller then sets
 * m_nMode and m_nBookings before showing the dialog, since OnInitDialog arranges the controls by
 * them. The choice links open menus that change only the members. Nothing is stored until
 * SaveSettings, which both closing paths call first and which keeps the dialog open when it fails.
 * The two paths end with the same result, and m_bMail tells the caller which was taken.
 */
#include "evaluations/datev_dlg.h"

#include <QLineEdit>

#include "data/option_cache.h"
#include "data/option_item.h"
#include "evaluations/datev_dlg_options.h"
#include "evaluations/datev_dlg_rules.h"
#include "foundation/ini_settings.h"
#include "foundation/message_box_flags.h"
#include "foundation/period.h"
#include "foundation/program_settings.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "ui/framework/data_exchange.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/popup_menu.h"
#include "ui/framework/template_controls.h"

namespace evaluations {
namespace {

constexpr unsigned kTextCsvTitle = 272;
constexpr unsigned kTextCsvExplanation = 273;
constexpr unsigned kTextSeparatorLabel = 274;
constexpr unsigned kTextNoLock = 525;
constexpr unsigned kTextLock = 526;
constexpr unsigned kTextTab = 4360;
constexpr unsigned kTextSemicolon = 4361;
constexpr unsigned kTextLengthBase = 4332;
constexpr unsigned kStyleInformation = foundation::kMbIconInformation;
constexpr const char* kSeparatorSetting = "Trennzeichen";
constexpr unsigned kBitmapCsvFile = 187;

// Strips spaces and tabs at both ends and keeps those inside. Text made only of blanks becomes
// empty, so SaveSettings reports it as a missing number rather than a malformed one.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

CDatevExportDlg::CDatevExportDlg(QWidget* parent) : CNewDialog(kDatevExportDialog, parent) {
  const data::COptionCache& options = data::GetOptionCache();
  m_strConsultant = options.GetString(data::kOptDatevConsultant);
  m_strClient = options.GetString(data::kOptDatevClient);
  // Read as text first, because the numeric read yields its default of 4 both for a missing option
  // and for a stored 4.
  const std::string length = options.GetString(data::kOptDatevNumberLength, "");
  m_nLength =
      DatevLengthFromOption(!length.empty(), options.GetInt(data::kOptDatevNumberLength, 4));
  m_nLock = options.GetInt(data::kOptDatevLock, 0);
  // SaveSettings compares with these copies to find what the user changed. The length is copied
  // after it was brought into 4..8, so a stored 12 shows as 8 and is not rewritten merely by
  // saving.
  m_strConsultantShown = m_strConsultant;
  m_strClientShown = m_strClient;
  m_nLengthShown = m_nLength;
  m_nLockShown = m_nLock;
  // Loaded in both modes, as the mode is set only after construction.
  m_nSeparator = foundation::CStammdaten().GetCsvSeparatorMode();
}

bool CDatevExportDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  // Joins the texts of two controls into the first one.
  ui::SetItemText(*this, kIdDatevHelp,
                  ui::GetItemText(*this, kIdDatevHelp) + ui::GetItemText(*this, kIdDatevHelpTail));
  ui::SetItemText(*this, kIdDatevPeriod, "<b>" + foundation::GetSharedPeriod().Format());
  ui::SetItemText(*this, kIdDatevCount, BookingCountText(m_nBookings));
  if (m_nMode == 1) {
    const std::string title = foundation::ConstructTranslatedString(kTextCsvTitle);
    setWindowTitle(QString::fromStdString(title));
    ui::SetItemText(*this, kIdDatevTitle, "<h1><blue>" + title);
    ui::SetStaticBitmap(GetDlgItem(kIdDatevPicture), kBitmapCsvFile);
    ui::SetItemText(*this, kIdDatevExplanation,
                    foundation::ConstructTranslatedString(kTextCsvExplanation));
    // The text/CSV explanation is longer than the DATEV one.
    GrowToFitText(kIdDatevExplanation);
    ui::ShowItem(*this, kIdDatevSeparatorLabel, true);
    for (int id : {kIdDatevConsultantLabel, kIdDatevClientLabel, kIdDatevConsultant, kIdDatevClient,
                   kIdDatevLockLabel, kIdDatevLock}) {
      ui::ShowItem(*this, id, false);
    }
    // Text/CSV mode has no control of its own for the choice: the label and link of the number
    // length serve for the separator. ShowChoiceLinks and OnChooseLength therefore ask for the
    // mode too.
    ui::SetItemText(*this, kIdDatevLengthLabel,
                    foundation::ConstructTranslatedString(kTextSeparatorLabel));
  }
  // Copies the members into the edits through DoDataExchange.
  UpdateData(false);
  ShowChoiceLinks();
  return true;
}

void CDatevExportDlg::DoDataExchange(ui::CDataExchange* dx) {
  // The two edits are hidden in text/CSV mode, so neither direction moves anything and the members
  // keep their loaded values.
  if (m_nMode == 1) return;
  ui::DDX_Text(dx, kIdDatevConsultant, m_strConsultant);
  ui::DDX_Text(dx, kIdDatevClient, m_strClient);
}

// Must run after each change of a choice, since the links are plain text that doesn't follow the
// members. The lock link is also written in text/CSV mode, where it is hidden.
void CDatevExportDlg::ShowChoiceLinks() {
  const std::string choice =
      m_nMode == 1 ? SeparatorText(m_nSeparator) : DatevLengthText(m_nLength);
  ui::SetItemText(*this, kIdDatevLength, "<link>" + choice + "</link>");
  ui::SetItemText(*this, kIdDatevLock, "<link>" + LockChoiceText(m_nLock) + "</link>");
}

bool CDatevExportDlg::OnCommand(unsigned id) {
  switch (id) {
    case kIdDatevHelp: {
      // The options list stores its own changes at once, so leaving this dialog without saving
      // doesn't take them back.
      CExportOptionDlg options(this);
      options.DoModal();
      return true;
    }
    case kIdDatevLength:
      OnChooseLength();
      return true;
    case kIdDatevLock:
      OnChooseLock();
      return true;
    case kIdDatevMail:
      OnMail();
      return true;
    default:
      return CNewDialog::OnCommand(id);
  }
}

// Serves two choices, depending on the mode. A dismissed menu or a value outside the offered range
// leaves the member and the link as they were.
void CDatevExportDlg::OnChooseLength() {
  ui::CPopupMenuBuilder menu;
  if (m_nMode == 1) {
    // Menu values start at 1, one above the stored ones, so the initial 0 of value is never a
    // choice. Semicolon is 2 in the menu and becomes 1 in m_nSeparator.
    menu.AddItem(kTextTab, -1, 1);
    menu.AddItem(kTextSemicolon, -1, 2);
  } else {
    // Here the menu value is the length itself, and the text number follows from it: length 6 uses
    // text 4338.
    for (unsigned length = 4; length <= 8; ++length)
      menu.AddItem(kTextLengthBase + length, -1, length);
  }
  unsigned value = 0;
  const QPoint point = ui::PointBelowItem(*this, kIdDatevLength, 0);
  if (!menu.TrackForChoice(value, this, false, 0, point.x(), point.y())) return;
  if (m_nMode == 1) {
    if (value < 1 || value > 2) return;
    m_nSeparator = static_cast<int>(value) - 1;
  } else {
    if (value < 4 || value > 8) return;
    m_nLength = static_cast<int>(value);
  }
  ShowChoiceLinks();
}

void CDatevExportDlg::OnChooseLock() {
  ui::CPopupMenuBuilder menu;
  menu.AddItem(kTextNoLock, -1, 1);
  menu.AddSeparator();
  menu.AddItem(kTextLock, -1, 2);
  unsigned value = 0;
  const QPoint point = ui::PointBelowItem(*this, kIdDatevLock, 0);
  if (!menu.TrackForChoice(value, this, false, 0, point.x(), point.y())) return;
  if (value < 1 || value > 2) return;
  // Menu value 1 becomes 0, no lock, and 2 becomes 1, lock.
  m_nLock = static_cast<int>(value) - 1;
  ShowChoiceLinks();
}

bool CDatevExportDlg::SaveSettings() {
  // Brings the typed text into the members; everything below works on those.
  if (!UpdateData(true)) return false;
  if (m_nMode == 1) {
    // The separator is a program setting, not an option of the book, and is written without
    // comparing it first.
    foundation::CStammdaten().PutGlobalInt(kSeparatorSetting, m_nSeparator == 1 ? 1 : 0);
    return true;
  }
  // Trimming comes before both the check and the comparison, so " 123 " passes as 123 and added
  // blanks alone don't count as a change.
  m_strConsultant = Trimmed(m_strConsultant);
  m_strClient = Trimmed(m_strClient);
  int focus = 0;
  const unsigned refusal = CheckDatevNumbers(m_strConsultant, m_strClient, focus);
  if (refusal != 0) {
    foundation::UserInterface().ShowMessage(foundation::ConstructTranslatedString(refusal),
                                            kStyleInformation);
    ui::FocusItem(*this, focus);
    return false;
  }
  // Only what the user changed is written: a book another program holds
  // then refuses no setting nobody touched. A refused change keeps the
  // dialog open with it, for another try (compared with what was shown, so
  // the try writes it again).
  data::COptionCache& options = data::GetOptionCache();
  bool stored = true;
  // In this and the next three statements the write stands left of the &&, so it runs even after
  // an earlier one failed. With the operands swapped, the first refusal would skip the remaining
  // changes.
  if (m_strClient != m_strClientShown)
    stored = options.SetString(data::kOptDatevClient, m_strClient) && stored;
  if (m_strConsultant != m_strConsultantShown)
    stored = options.SetString(data::kOptDatevConsultant, m_strConsultant) && stored;
  if (m_nLength != m_nLengthShown)
    stored = options.SetInt(data::kOptDatevNumberLength, m_nLength) && stored;
  if (m_nLock != m_nLockShown) stored = options.SetInt(data::kOptDatevLock, m_nLock) && stored;
  return stored;
}

void CDatevExportDlg::OnOK() {
  if (!SaveSettings()) return;
  EndDialog(ui::kIdOk);
}

void CDatevExportDlg::OnMail() {
  if (!SaveSettings()) return;
  // Set only once saving has succeeded. If it were set earlier, a refused attempt to mail followed
  // by a normal save would still be taken as a mail.
  m_bMail = 1;
  EndDialog(ui::kIdOk);
}

}  // namespace evaluations
