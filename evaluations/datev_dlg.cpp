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

void SetText(ui::CNewDialog& dialog, int id, const std::string& text) {
  if (QWidget* control = dialog.GetDlgItem(id)) {
    ui::SetWindowCaption(control, text);
    control->update();
  }
}

std::string GetText(const ui::CNewDialog& dialog, int id) {
  QWidget* control = dialog.GetDlgItem(id);
  return control ? ui::GetWindowCaption(control) : std::string();
}

void Show(ui::CNewDialog& dialog, int id, bool show) {
  if (QWidget* control = dialog.GetDlgItem(id)) control->setVisible(show);
}

void Focus(ui::CNewDialog& dialog, int id) {
  QWidget* control = dialog.GetDlgItem(id);
  if (!control) return;
  control->setFocus();
  if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
}

// The point just below control `id`, in screen coordinates.
QPoint BelowItem(const ui::CNewDialog& dialog, int id) {
  QWidget* control = dialog.GetDlgItem(id);
  if (!control) return dialog.mapToGlobal(QPoint(0, 0));
  return control->mapToGlobal(QPoint(0, control->height()));
}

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
  const std::string length = options.GetString(data::kOptDatevNumberLength, "");
  m_nLength =
      DatevLengthFromOption(!length.empty(), options.GetInt(data::kOptDatevNumberLength, 4));
  m_nLock = options.GetInt(data::kOptDatevLock, 0);
  m_nSeparator =
      foundation::ParseLeadingInt(foundation::CStammdaten().GetGlobal(kSeparatorSetting, "0"));
}

bool CDatevExportDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  SetText(*this, kIdDatevHelp, GetText(*this, kIdDatevHelp) + GetText(*this, kIdDatevHelpTail));
  SetText(*this, kIdDatevPeriod, "<b>" + foundation::GetSharedPeriod().Format());
  SetText(*this, kIdDatevCount, BookingCountText(m_nBookings));
  if (m_nMode == 1) {
    const std::string title = foundation::ConstructTranslatedString(kTextCsvTitle);
    setWindowTitle(QString::fromStdString(title));
    SetText(*this, kIdDatevTitle, "<h1><blue>" + title);
    ui::SetStaticBitmap(GetDlgItem(kIdDatevPicture), kBitmapCsvFile);
    SetText(*this, kIdDatevExplanation, foundation::ConstructTranslatedString(kTextCsvExplanation));
    // The text/CSV explanation is longer than the DATEV one.
    GrowToFitText(kIdDatevExplanation);
    Show(*this, kIdDatevSeparatorLabel, true);
    for (int id : {kIdDatevConsultantLabel, kIdDatevClientLabel, kIdDatevConsultant, kIdDatevClient,
                   kIdDatevLockLabel, kIdDatevLock}) {
      Show(*this, id, false);
    }
    SetText(*this, kIdDatevLengthLabel, foundation::ConstructTranslatedString(kTextSeparatorLabel));
  }
  UpdateData(false);
  ShowChoiceLinks();
  return true;
}

void CDatevExportDlg::DoDataExchange(ui::CDataExchange* dx) {
  if (m_nMode == 1) return;
  ui::DDX_Text(dx, kIdDatevConsultant, m_strConsultant);
  ui::DDX_Text(dx, kIdDatevClient, m_strClient);
}

void CDatevExportDlg::ShowChoiceLinks() {
  const std::string choice =
      m_nMode == 1 ? SeparatorText(m_nSeparator) : DatevLengthText(m_nLength);
  SetText(*this, kIdDatevLength, "<link>" + choice + "</link>");
  SetText(*this, kIdDatevLock, "<link>" + LockChoiceText(m_nLock) + "</link>");
}

bool CDatevExportDlg::OnCommand(unsigned id) {
  switch (id) {
    case kIdDatevHelp: {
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

void CDatevExportDlg::OnChooseLength() {
  ui::CPopupMenuBuilder menu;
  if (m_nMode == 1) {
    menu.AddItem(kTextTab, -1, 1);
    menu.AddItem(kTextSemicolon, -1, 2);
  } else {
    for (unsigned length = 4; length <= 8; ++length)
      menu.AddItem(kTextLengthBase + length, -1, length);
  }
  unsigned value = 0;
  const QPoint point = BelowItem(*this, kIdDatevLength);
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
  const QPoint point = BelowItem(*this, kIdDatevLock);
  if (!menu.TrackForChoice(value, this, false, 0, point.x(), point.y())) return;
  if (value < 1 || value > 2) return;
  m_nLock = static_cast<int>(value) - 1;
  ShowChoiceLinks();
}

bool CDatevExportDlg::SaveSettings() {
  if (!UpdateData(true)) return false;
  if (m_nMode == 1) {
    foundation::CStammdaten().PutGlobalInt(kSeparatorSetting, m_nSeparator == 1 ? 1 : 0);
    return true;
  }
  m_strConsultant = Trimmed(m_strConsultant);
  m_strClient = Trimmed(m_strClient);
  int focus = 0;
  const unsigned refusal = CheckDatevNumbers(m_strConsultant, m_strClient, focus);
  if (refusal != 0) {
    foundation::UserInterface().ShowMessage(foundation::ConstructTranslatedString(refusal),
                                            kStyleInformation);
    Focus(*this, focus);
    return false;
  }
  data::COptionCache& options = data::GetOptionCache();
  options.SetString(data::kOptDatevClient, m_strClient);
  options.SetString(data::kOptDatevConsultant, m_strConsultant);
  options.SetInt(data::kOptDatevNumberLength, m_nLength);
  options.SetInt(data::kOptDatevLock, m_nLock);
  return true;
}

void CDatevExportDlg::OnOK() {
  if (!SaveSettings()) return;
  EndDialog(ui::kIdOk);
}

void CDatevExportDlg::OnMail() {
  if (!SaveSettings()) return;
  m_bMail = 1;
  EndDialog(ui::kIdOk);
}

}  // namespace evaluations
