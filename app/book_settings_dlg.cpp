/*
 * Lets the user edit a copy of the open book's settings, m_settings, and writes to the book only
 * at OK. Plain fields and check boxes travel through DoDataExchange, while links open menus or
 * further dialogs that change m_settings directly and then redraw through ShowLinks, ShowDailyLock
 * or ShowLogoState. RunBookSettings ties this together: it refreshes the settings, fills the copy
 * before the dialog starts, and supplies the store function that OnOK calls.
 */
#include "app/book_settings_dlg.h"

#include <QCursor>
#include <QLineEdit>
#include <algorithm>

#include "app/book_dialogs_helpers.h"
#include "app/core/new_book_dlg.h"
#include "app/password_dlg.h"
#include "bookings/lock_dialogs.h"
#include "data/book_file.h"
#include "data/settings_hold.h"
#include "foundation/file_dialogs.h"
#include "foundation/file_helpers.h"
#include "foundation/folders.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "ui/controls/pickers.h"
#include "ui/controls/picture_ctrl.h"
#include "ui/framework/command_target.h"
#include "ui/framework/data_exchange.h"
#include "ui/framework/new_image.h"
#include "ui/framework/popup_menu.h"

namespace app {
namespace {

constexpr unsigned kTextActivateMonthClosing = 357;
constexpr unsigned kTextExistingBookings = 364;
// Start of a pair: usesVat is added as 0 or 1, so 483 and 484 must stay next to each other.
constexpr unsigned kTextWithoutVat = 483;
constexpr unsigned kTextNoPassword = 485;
constexpr unsigned kTextDailyLockSince = 503;
constexpr unsigned kTextStopDailyLock = 504;
constexpr unsigned kTextRemoveLogo = 522;
constexpr unsigned kTextChooseLogo = 523;
constexpr unsigned kTextLogoTooLarge = 524;
// Start of a run of three: the numbering mode 0 to 2 is added, giving 4368 to 4370.
constexpr unsigned kTextContinuousNumbers = 4368;
constexpr int kLogoSize = 250;

std::string Text(unsigned id) { return foundation::ConstructTranslatedString(id); }

}  // namespace

COptionTdrDlg::COptionTdrDlg(QWidget* parent) : CNewDialog(kBookSettingsDialog, parent) {}

// Displays what m_settings holds, so the caller must fill it before DoModal.
bool COptionTdrDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  SetItemText(*this, kIdBookTitle,
              "<h1><blue>" + foundation::GetFileNameFromPath(data::GetCurrentBookFilePath()));
  if (auto* currency = qobject_cast<QLineEdit*>(GetDlgItem(kIdBookCurrency))) {
    // The separator link shows the currency as part of its text. When the field is left, the new
    // currency is read into m_settings first and the links are then built from it.
    connect(currency, &QLineEdit::editingFinished, this, [this] {
      UpdateData(true);
      ShowLinks();
      UpdateData(false);
    });
  }
  m_pLogoPreview = new ui::CImageControl(this);
  // The picture control takes over the template's control. If that fails it is deleted and the
  // pointer set to null, which is why ShowLogoState tests the pointer before using it.
  if (m_pLogoPreview->Subclass(kIdBookLogoPreview, this)) {
    m_pLogoPreview->m_nAlign = 0;
    // A click on the picture goes through OnCommand like the other controls and opens the logo
    // menu there.
    connect(m_pLogoPreview, &QAbstractButton::clicked, this,
            [this] { OnCommand(kIdBookLogoPreview); });
  } else {
    delete m_pLogoPreview;
    m_pLogoPreview = nullptr;
  }
  UpdateData(false);
  ShowLinks();
  ShowDailyLock();
  ShowLogoState();
  return true;
}

// Runs in both directions: UpdateData(true) reads the controls into m_settings, UpdateData(false)
// writes m_settings to the controls. Settings not listed here are changed by the link handlers
// alone.
void COptionTdrDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_Text(dx, kIdBookCurrency, m_settings.currency);
  ui::DDX_Text(dx, kIdBookMail, m_settings.adviserMail);
  ui::DDX_Check(dx, kIdBookAutoNumber, m_settings.autoDocumentNumber);
  ui::DDX_Check(dx, kIdBookDailyLockBox, m_settings.dailyLockBox);
}

void COptionTdrDlg::ShowLinks() {
  SetItemText(*this, kIdBookVat, LinkText(Text(kTextWithoutVat + (m_settings.usesVat ? 1 : 0))));
  // Clamping keeps the text id within its run of three: a stored mode of 5 shows text 4370 rather
  // than an unrelated one.
  SetItemText(
      *this, kIdBookNumbering,
      LinkText(Text(kTextContinuousNumbers + std::clamp(m_settings.documentNumbering, 0, 2))));
  SetItemText(*this, kIdBookSeparator,
              LinkText(SeparatorText(m_settings.decimalSeparator, m_settings.currency)));
  if (m_settings.lockMode == 0) {
    SetItemText(*this, kIdBookLockMode, LinkText(Text(kTextActivateMonthClosing)));
  } else {
    SetItemText(*this, kIdBookLockMode,
                "<b>" + ClosingText(m_settings.lockMode, m_settings.lockedUntil));
  }
  // Once passwordChanged is set, only newPassword counts, and an empty one means that the password
  // is being removed. Until then the book's present password decides.
  const bool hasPassword =
      m_settings.passwordChanged ? !m_settings.newPassword.empty() : !m_settings.password.empty();
  // The row of stars has a fixed length and so tells nothing about the length of the password.
  SetItemText(
      *this, kIdBookPassword,
      LinkText(hasPassword ? "</u>**********" : "<gray>" + Text(kTextNoPassword) + "</gray>"));
}

// The link and the check box take turns: with a start date the link names that date, without one
// the box offers to switch the lock on.
void COptionTdrDlg::ShowDailyLock() {
  const bool active = !m_settings.dailyLockStart.IsEmpty();
  if (active) {
    std::string text;
    foundation::FormatTranslatedString(text, kTextDailyLockSince,
                                       m_settings.dailyLockStart.Format());
    SetItemText(*this, kIdBookDailyLockLink, "<link><red>" + text + "</red></link>");
  }
  ShowItem(*this, kIdBookDailyLockLink, active);
  ShowItem(*this, kIdBookDailyLockBox, !active);
}

void COptionTdrDlg::ShowLogoState() {
  bool logo = !m_settings.logo.empty();
  if (m_pLogoPreview) {
    if (logo) {
      // A logo that cannot be loaded counts as none for the display, so the choose link appears
      // instead of an empty preview. The text in m_settings.logo is left as it is.
      logo = m_pLogoPreview->LoadPictureFromBase64(m_settings.logo) && m_pLogoPreview->HasPicture();
    } else {
      m_pLogoPreview->ClearPicture();
      m_pLogoPreview->m_crBack = 0xFFFFFF;
    }
  }
  ShowItem(*this, kIdBookLogoPreview, logo);
  ShowItem(*this, kIdBookChooseLogo, !logo);
}

// `value` carries the current setting in and the picked one out. On false nothing was chosen, and
// the callers then leave the setting alone.
bool COptionTdrDlg::ChooseFromMenu(int linkId,
                                   const std::vector<std::pair<std::string, unsigned>>& entries,
                                   unsigned& value) {
  ui::CPopupMenuBuilder menu;
  for (const auto& [text, entryValue] : entries) menu.AddTextItem(text, -1, entryValue);
  const QPoint at = ui::PointBelowItem(*this, linkId);
  return menu.TrackForChoice(value, this, false, 0xFFFF, at.x(), at.y());
}

void COptionTdrDlg::OnLockMode() {
  // A closing mode cannot be switched off again: the link is inactive once
  // one is chosen, and it is switched on only through the closing dialog
  // and its warnings.
  if (m_settings.lockMode != 0) return;
  // The mode is assigned only at the very end, and the lock date only after its dialog was
  // confirmed, so leaving at any earlier step changes neither.
  bookings::AbschlussDlg closing(this);
  closing.m_bNewBook = false;
  if (closing.DoModal() != ui::kIdOk || closing.m_nChoice == 0) return;
  // Choice 1 may need a lock date for bookings that already exist; any other choice clears the
  // date.
  if (closing.m_nChoice == 1) {
    const std::optional<foundation::CDate> latest = LatestBookingDate();
    // No value at all abandons the change. A value that is an empty date goes on, but skips the
    // lock dialog and keeps lockedUntil.
    if (!latest) return;
    if (!latest->IsEmpty()) {
      bookings::CFestschreibenDlg lock(this);
      lock.m_lockDate = ProposedLockDate(*latest);
      lock.m_nExplanationId = kTextExistingBookings;
      if (lock.DoModal() != ui::kIdOk) return;
      m_settings.lockedUntil = lock.m_lockDate;
    }
  } else {
    m_settings.lockedUntil.Clear();
  }
  m_settings.lockMode = closing.m_nChoice;
  ShowLinks();
}

void COptionTdrDlg::OnPassword() {
  CKennwortFestlegenDlg dialog(this);
  // Uses the same test as ShowLinks, so a password set or removed earlier in this dialog is
  // already taken into account.
  dialog.m_bHasPassword =
      m_settings.passwordChanged ? !m_settings.newPassword.empty() : !m_settings.password.empty();
  // OK without a change must not set passwordChanged, because the empty newPassword would then
  // count as a removal.
  if (dialog.DoModal() != ui::kIdOk || !dialog.m_bChanged) return;
  m_settings.passwordChanged = true;
  m_settings.newPassword = dialog.m_strPassword;
  ShowLinks();
}

// The chosen picture is converted into a temporary file of the same name, with kLogoSize for both
// measures, and that file is read as Base64. If the conversion fails, `logo` stays empty and the
// present logo is kept.
void COptionTdrDlg::OnChooseLogo() {
  std::string path;
  std::string fileName;
  if (!foundation::ShowOpenPictureDialog(path, fileName)) return;
  const std::string scaled = foundation::GetTmpFilePath(foundation::GetFileNameFromPath(path));
  std::string logo;
  if (ui::ConvertPictureFile(QString::fromStdString(path), QString::fromStdString(scaled),
                             kLogoSize, kLogoSize)) {
    logo = foundation::ReadFileAsBase64(scaled);
  }
  // The limit applies to the Base64 text, which is about a third longer than the file: 300,000
  // bytes become 400,000 characters. Yes removes the present logo, any other answer keeps it, and
  // No is the default button.
  if (logo.size() > kMaxLogoBase64) {
    if (ShowMessageId(kTextLogoTooLarge, kMbYesNo | kMbIconWarning | kMbDefaultButton2) ==
        ui::kIdYes) {
      m_settings.logo.clear();
    }
  } else if (!logo.empty()) {
    m_settings.logo = logo;
  }
  ShowLogoState();
}

void COptionTdrDlg::OnLogoMenu() {
  ui::CPopupMenuBuilder menu;
  menu.AddItem(kTextRemoveLogo, -1, 0);
  menu.AddSeparator();
  menu.AddItem(kTextChooseLogo, -1, 1);
  // Neither entry has the value 0xFFFF, so the menu opens without a current choice.
  unsigned value = 0xFFFF;
  const QPoint at = QCursor::pos();
  if (!menu.TrackForChoice(value, this, false, 0xFFFF, at.x(), at.y())) return;
  if (value == 1) {
    // Takes the route of the choose link, whose command OnCommand answers with OnChooseLogo.
    ui::PostCommand(this, kIdBookChooseLogo);
  } else if (value == 0) {
    m_settings.logo.clear();
    ShowLogoState();
  }
}

// The menu cases copy the setting into `value`, offer the choices and write back only after a
// pick. Nothing here reaches the book; the changes stay in m_settings until OK.
bool COptionTdrDlg::OnCommand(unsigned id) {
  unsigned value = 0;
  switch (id) {
    case kIdBookVat:
      value = static_cast<unsigned>(m_settings.usesVat ? 1 : 0);
      if (ChooseFromMenu(id, {{Text(kTextWithoutVat), 0}, {Text(kTextWithoutVat + 1), 1}}, value)) {
        m_settings.usesVat = static_cast<int>(value);
        ShowLinks();
      }
      return true;
    case kIdBookNumbering:
      value = static_cast<unsigned>(m_settings.documentNumbering);
      if (ChooseFromMenu(id,
                         {{Text(kTextContinuousNumbers), 0},
                          {Text(kTextContinuousNumbers + 1), 1},
                          {Text(kTextContinuousNumbers + 2), 2}},
                         value)) {
        m_settings.documentNumbering = static_cast<int>(value);
        ShowLinks();
      }
      return true;
    case kIdBookSeparator:
      // Reads the currency field first, since both menu texts contain the currency.
      UpdateData(true);
      // Anything other than "." counts as a comma.
      value = m_settings.decimalSeparator == "." ? 1 : 0;
      if (ChooseFromMenu(id,
                         {{SeparatorText(",", m_settings.currency), 0},
                          {SeparatorText(".", m_settings.currency), 1}},
                         value)) {
        m_settings.decimalSeparator = value == 1 ? "." : ",";
        ShowLinks();
      }
      return true;
    case kIdBookLockMode:
      OnLockMode();
      return true;
    case kIdBookPassword:
      OnPassword();
      return true;
    case kIdBookDailyLockBox:
      // The click has already changed the box, so its new state is read before deciding. Only
      // ticking it asks the question.
      UpdateData(true);
      if (m_settings.dailyLockBox == 0) return true;
      if (controls::AskEnableDailyLock() == 1) {
        m_settings.dailyLockStart = TrustedToday();
      } else {
        // Both the copy and the control are reset; if the control kept its tick, the next
        // UpdateData(true) would read it back.
        m_settings.dailyLockBox = 0;
        SetItemChecked(*this, kIdBookDailyLockBox, false);
      }
      ShowDailyLock();
      return true;
    case kIdBookDailyLockLink:
      if (ShowMessageId(kTextStopDailyLock, kMbOkCancel | kMbIconQuestion | kMbDefaultButton2) ==
          ui::kIdOk) {
        m_settings.dailyLockStart.Clear();
        // ShowDailyLock brings the check box back into view, so it has to be unticked along with
        // clearing the date.
        m_settings.dailyLockBox = 0;
        SetItemChecked(*this, kIdBookDailyLockBox, false);
        ShowDailyLock();
      }
      return true;
    case kIdBookChooseLogo:
      OnChooseLogo();
      return true;
    case kIdBookLogoPreview:
      OnLogoMenu();
      return true;
    default:
      return CNewDialog::OnCommand(id);
  }
}

void COptionTdrDlg::OnOK() {
  // Takes over fields typed but not yet read; if that fails the dialog stays open. Without an
  // m_store it closes with OK and nothing is written.
  if (!UpdateData(true)) return;
  if (m_store && !m_store(m_settings)) return;
  EndDialog(ui::kIdOk);
}

bool RunBookSettings(QWidget* parent) {
  // The dialog shows what the book holds now, also what another program
  // changed since this one read the settings.
  if (!data::SettingsAsTheBookHoldsThem()) return false;
  COptionTdrDlg dialog(parent);
  dialog.m_settings = ReadBookSettings();
  // Only what the user changes is written, into the settings as the book
  // holds them at OK.
  BookSettings shown = dialog.m_settings;
  // `shown` keeps the state from before the dialog, because m_settings is edited in place and the
  // store needs both to find the changes. Capturing it by reference works since it lives until
  // DoModal has returned.
  dialog.m_store = [&shown](const BookSettings& settings) {
    return StoreBookSettings(shown, settings);
  };
  return dialog.DoModal() == ui::kIdOk;
}

}  // namespace app
