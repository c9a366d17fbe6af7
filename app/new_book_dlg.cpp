/*
 * Collects the settings of a new book in public members and, on OK, adds a path that can be
 * created and the encoded logo. DoDataExchange moves values both ways: UpdateData(false) writes
 * members to the controls, and TakeData reads them back. Such transfers can set off change
 * signals, so m_bUpdating is raised around them and the signal handlers ignore what arrives
 * meanwhile. The Show methods redraw the links and the logo from the members, and UpdateControls
 * adjusts what is enabled or visible. OnOK leaves the dialog open whenever something is refused or
 * cancelled.
 */
#include "app/new_book_dlg.h"

#include <QComboBox>
#include <QCursor>
#include <QLineEdit>

#include "app/book_dialogs_helpers.h"
#include "app/core/new_book_dlg.h"
#include "bookings/lock_dialogs.h"
#include "data/book_file.h"
#include "data/new_book.h"
#include "foundation/file_dialogs.h"
#include "foundation/file_helpers.h"
#include "foundation/folders.h"
#include "foundation/markup_escape.h"
#include "foundation/regional_defaults.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "ui/controls/bitmap_combo.h"
#include "ui/controls/pickers.h"
#include "ui/controls/picture_ctrl.h"
#include "ui/framework/command_target.h"
#include "ui/framework/data_exchange.h"
#include "ui/framework/image_table.h"
#include "ui/framework/new_image.h"
#include "ui/framework/popup_menu.h"

namespace app {
namespace {

// The chart type 0 to 7 is added to this number and to the help number below, so texts 4144 to
// 4151 and 4176 to 4183 must keep the order of the chart types.
constexpr unsigned kTextFirstChart = 4144;
constexpr unsigned kTextFirstChartHelp = 4176;
constexpr unsigned kTextInvalidRate = 354;
constexpr unsigned kTextCannotCreate = 134;
constexpr unsigned kTextCannotCreateIn = 29139;
constexpr unsigned kTextLogoTooLarge = 524;
// First of three consecutive texts, indexed by closing mode: 4552 for mode 0, 4553 for mode 1 and
// 4554 for mode 2.
constexpr unsigned kTextNoClosing = 4552;
constexpr unsigned kTextConfirmMonthEndNewBook = 367;
constexpr unsigned kTextConfirmDatev = 475;
constexpr unsigned kTextRemoveLogo = 522;
constexpr unsigned kTextChooseLogo = 523;
constexpr int kChartCount = 8;
constexpr int kLogoSize = 250;

}  // namespace

CNeuDlg::CNeuDlg(QWidget* parent) : CNewDialog(kNewBookDialog, parent) {
  foundation::CRegionalSettings regional;
  regional.ReadFromLocale();
  // The rates of the locale replace the 1900 and 700 given in the class definition.
  m_nStandardRate = regional.standardVatRate;
  m_nReducedRate = regional.reducedVatRate;
  m_nChartType = DefaultChartType(foundation::g_nLanguage);
}

bool CNeuDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kIdNewChart))) {
    combo->clear();
    if (auto* flags = dynamic_cast<controls::CBitmapCombo*>(combo)) {
      flags->LoadImageStrip(ui::kBmpLanguageFlags, 16);
    }
    // The flag of the chart's country; 255 draws none.
    constexpr uint32_t kChartFlag[kChartCount] = {255, 0, 0, 1, 2, 3, 4, 255};
    for (int type = 0; type < kChartCount; ++type) {
      combo->addItem(
          QString::fromStdString(foundation::ConstructTranslatedString(kTextFirstChart + type)));
      // The low byte holds the flag and the bits from 8 up hold the chart type: type 3 with flag 1
      // gives 0x301, and type 7 without a flag gives 0x7FF.
      ui::SetComboItemData(combo, type, kChartFlag[type] | uint32_t(type) << 8);
    }
    // Connected after the items are added, because the first addItem already changes the current
    // index and would otherwise run OnChartChanged during setup.
    connect(combo, &QComboBox::currentIndexChanged, this, [this] {
      if (!m_bUpdating) OnChartChanged();
    });
  }
  if (auto* name = qobject_cast<QLineEdit*>(GetDlgItem(kIdNewName))) {
    connect(name, &QLineEdit::textChanged, this, [this] {
      if (m_bUpdating) return;
      // Each change of the name is read at once, so the OK button follows whether the name is
      // empty.
      TakeData();
      UpdateControls();
    });
  }
  for (int id : {kIdNewStandardRate, kIdNewReducedRate}) {
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id))) {
      connect(edit, &QLineEdit::editingFinished, this, [this] {
        // A rate that reads is written back in the form the exchange gives it; when reading fails,
        // the typed text is left alone.
        if (m_bUpdating || !TakeData()) return;
        m_bUpdating = true;
        UpdateData(false);
        m_bUpdating = false;
      });
    }
  }
  m_pLogoPreview = new ui::CImageControl(this);
  if (m_pLogoPreview->Subclass(kIdNewLogoPreview, this)) {
    m_pLogoPreview->m_nAlign = 0;
    // A click on the preview takes the same route as the control's command and opens the logo
    // menu.
    connect(m_pLogoPreview, &QAbstractButton::clicked, this,
            [this] { OnCommand(kIdNewLogoPreview); });
  } else {
    delete m_pLogoPreview;
    m_pLogoPreview = nullptr;
  }
  // Replaces any chart type assigned between construction and this point. m_nShownChart starts
  // equal to it, because OnChartChanged falls back to that value.
  m_nChartType = DefaultChartType(foundation::g_nLanguage);
  m_nShownChart = m_nChartType;
  m_bUpdating = true;
  UpdateData(false);
  m_bUpdating = false;
  ShowLockLink();
  ShowLogoState();
  ShowSourceLink();
  UpdateControls();
  return true;
}

void CNeuDlg::DoDataExchange(ui::CDataExchange* dx) {
  // The combo index serves directly as the chart type, which holds because OnInitDialog adds the
  // items in type order.
  ui::DDX_CBIndex(dx, kIdNewChart, m_nChartType);
  ui::DDX_Text(dx, kIdNewName, m_strName);
  ui::DDX_Check(dx, kIdNewWithVat, m_nWithVat);
  ui::DDX_Check(dx, kIdNewDailyLock, m_nDailyLock);
  ui::DDX_VatRate(dx, kIdNewStandardRate, m_nStandardRate);
  ui::DDX_VatRate(dx, kIdNewReducedRate, m_nReducedRate);
}

bool CNeuDlg::TakeData(bool onOk) {
  m_bUpdating = true;
  const bool taken = onOk ? UpdateData(true) : UpdateDataKeepingTyped();
  // The flag is cleared, not put back to its former value, so TakeData must not be called inside a
  // block that has raised it itself: the rest of that block would run unguarded.
  m_bUpdating = false;
  return taken;
}

void CNeuDlg::UpdateControls() {
  // Name and chart type come from the members, so callers run TakeData first; the VAT box is read
  // from the control.
  EnableItem(*this, ui::kIdOk, !m_strName.empty());
  ShowItem(*this, kIdNewSource, m_nChartType == kChartFromBook);
  const bool vat = IsItemChecked(*this, kIdNewWithVat);
  for (int id : {kIdNewStandardRate, kIdNewReducedRate, 1228, 1229}) ShowItem(*this, id, vat);
}

void CNeuDlg::AdjustHelpText(int id, std::string& text) {
  if (id == kIdNewChart)
    text = foundation::ConstructTranslatedString(kTextFirstChartHelp + m_nChartType);
}

void CNeuDlg::ShowSourceLink() {
  SetItemText(*this, kIdNewSource, LinkText(foundation::GetFileNameFromPath(m_strSourcePath)));
}

void CNeuDlg::ChooseSourceBook() {
  const std::string path = data::ChooseChartSourceBook();
  // Cancelling the choice keeps the source book picked earlier.
  if (!path.empty()) m_strSourcePath = path;
  ShowSourceLink();
}

void CNeuDlg::OnChartChanged() {
  // TakeData overwrites m_nChartType, so the last accepted chart is taken from m_nShownChart.
  // Going from chart 1 to 7 without a source book and cancelling the file choice puts 1 back into
  // the member and the combo. With a source book already known, nothing is asked.
  const int previous = m_nShownChart;
  TakeData();
  if (m_nChartType == kChartFromBook && m_strSourcePath.empty()) {
    ChooseSourceBook();
    if (m_strSourcePath.empty()) {
      m_nChartType = previous;
      m_bUpdating = true;
      UpdateData(false);
      m_bUpdating = false;
    }
  }
  m_nShownChart = m_nChartType;
  ShowSourceLink();
  if (m_pHelpPanel) {
    m_pHelpPanel->SetCaptionText(
        foundation::ConstructTranslatedString(kTextFirstChartHelp + m_nChartType));
  }
  UpdateControls();
}

void CNeuDlg::ShowLockLink() {
  std::string text = foundation::ConstructTranslatedString(kTextNoClosing + m_nLockMode);
  if (m_nLockMode != 0) text = "<red>" + text + "</red>";
  SetItemText(*this, kIdNewLockMode, LinkText(text));
}

void CNeuDlg::OnLockMode() {
  // Without a closing mode the explaining dialog opens, and accepting it with choice 0 changes
  // nothing. Once a mode is set, the menu below offers all three.
  if (m_nLockMode == 0) {
    bookings::AbschlussDlg closing(this);
    closing.m_bNewBook = true;
    if (closing.DoModal() == ui::kIdOk && closing.m_nChoice != 0) {
      m_nLockMode = closing.m_nChoice;
      ShowLockLink();
    }
    return;
  }
  ui::CPopupMenuBuilder menu;
  for (int mode = 0; mode < 3; ++mode) menu.AddItem(kTextNoClosing + mode, -1, unsigned(mode));
  // Starts as the present mode and holds the chosen menu entry's value, which is the mode itself.
  unsigned value = static_cast<unsigned>(m_nLockMode);
  const QPoint at = ui::PointBelowItem(*this, kIdNewLockMode);
  if (!menu.TrackForChoice(value, this, false, 0xFFFF, at.x(), at.y())) return;
  // Returning to mode 0 or picking the present mode asks nothing. Going from 2 to 1 shows text
  // 367, from 1 to 2 text 475, and any answer but OK keeps the old mode.
  const int mode = static_cast<int>(value);
  // Changing to the other closing mode asks that mode's own warning: it
  // cannot be switched off once the book exists.
  if (mode != 0 && mode != m_nLockMode &&
      ShowMessageId(mode == 1 ? kTextConfirmMonthEndNewBook : kTextConfirmDatev,
                    bookings::kStyleOkCancelWarningDefCancel) != ui::kIdOk) {
    return;
  }
  m_nLockMode = mode;
  ShowLockLink();
}

void CNeuDlg::OnDailyLock() {
  TakeData();
  if (m_nDailyLock == 0) return;
  // The box is already ticked at this point, so a refusal has to reset both the member and the
  // control.
  if (controls::AskEnableDailyLock() != 1) {
    m_nDailyLock = 0;
    SetItemChecked(*this, kIdNewDailyLock, false);
  }
}

void CNeuDlg::OnChooseLogo() {
  std::string path;
  std::string fileName;
  if (foundation::ShowOpenPictureDialog(path, fileName)) m_strLogoFile = path;
  ShowLogoState();
}

void CNeuDlg::OnLogoMenu() {
  ui::CPopupMenuBuilder menu;
  menu.AddItem(kTextRemoveLogo, -1, 0);
  menu.AddSeparator();
  menu.AddItem(kTextChooseLogo, -1, 1);
  // Starts outside the entry values 0 and 1, so neither action is preselected.
  unsigned value = 0xFFFF;
  const QPoint at = QCursor::pos();
  if (!menu.TrackForChoice(value, this, false, 0xFFFF, at.x(), at.y())) return;
  if (value == 1) {
    // Posted rather than called, so this menu handler does not itself open the file dialog.
    ui::PostCommand(this, kIdNewChooseLogo);
  } else if (value == 0) {
    m_strLogoFile.clear();
    ShowLogoState();
  }
}

void CNeuDlg::ShowLogoState() {
  bool logo = !m_strLogoFile.empty();
  if (m_pLogoPreview) {
    if (logo) {
      // A picture that does not load counts as none for the display, and the choose button appears
      // in place of the preview.
      logo = m_pLogoPreview->LoadPictureFile(m_strLogoFile);
    } else {
      m_pLogoPreview->ClearPicture();
      m_pLogoPreview->m_crBack = 0xFFFFFF;
    }
  }
  ShowItem(*this, kIdNewLogoPreview, logo);
  ShowItem(*this, kIdNewChooseLogo, !logo);
}

bool CNeuDlg::OnCommand(unsigned id) {
  switch (id) {
    case kIdNewWithVat:
      TakeData();
      UpdateControls();
      return true;
    case kIdNewSource:
      ChooseSourceBook();
      return true;
    case kIdNewLockMode:
      OnLockMode();
      return true;
    case kIdNewDailyLock:
      OnDailyLock();
      return true;
    case kIdNewChooseLogo:
      OnChooseLogo();
      return true;
    case kIdNewLogoPreview:
      OnLogoMenu();
      return true;
    default:
      return CNewDialog::OnCommand(id);
  }
}

void CNeuDlg::OnOK() {
  if (!TakeData(true) || m_strName.empty()) return;
  // Without VAT the rate fields are hidden, so their values must not hold up the dialog.
  if (m_nWithVat) {
    if (!IsValidVatRate(m_nStandardRate)) {
      ShowMessageId(kTextInvalidRate, kMbIconInformation);
      FocusItem(*this, kIdNewStandardRate);
      return;
    }
    if (!IsValidVatRate(m_nReducedRate)) {
      ShowMessageId(kTextInvalidRate, kMbIconInformation);
      FocusItem(*this, kIdNewReducedRate);
      return;
    }
  }
  const std::string fileName = NewBookFileName(m_strName);
  std::string path = NewBookPath(foundation::GetDataFilePath(""), m_strName);
  // The first refusal is the data folder's; a folder the user chose after
  // it is named, so the message does not blame the data folder again.
  for (bool chosen = false; !data::CanOpenOrCreateFile(path); chosen = true) {
    // The first pass shows the general text 134. If the place picked afterwards is refused too,
    // text 29139 names that folder, escaped so that its characters are not taken as markup.
    if (chosen) {
      std::string text;
      foundation::FormatTranslatedString(
          text, kTextCannotCreateIn, foundation::EscapeMarkup(foundation::GetFolderFromPath(path)));
      foundation::UserInterface().ShowMessage(text, kMbIconWarning);
    } else {
      ShowMessageId(kTextCannotCreate, kMbIconWarning);
    }
    path = data::AskSaveBookFileAs(fileName);
    // Cancelling returns before any result member is set.
    if (path.empty()) return;
  }

  std::string logo;
  if (!m_strLogoFile.empty()) {
    const std::string scaled =
        foundation::GetTmpFilePath(foundation::GetFileNameFromPath(m_strLogoFile));
    // The logo is scaled into a temporary file with limits of 250 by 250. If the conversion fails,
    // the logo stays empty and the dialog still ends with OK.
    if (ui::ConvertPictureFile(QString::fromStdString(m_strLogoFile),
                               QString::fromStdString(scaled), kLogoSize, kLogoSize)) {
      logo = foundation::ReadFileAsBase64(scaled);
    }
  }
  // The limit applies to the Base64 text, which is a third longer than the file: 30000 bytes give
  // 40000 characters. Yes goes on without a logo; any other answer returns to the dialog, and the
  // second button is the default.
  if (logo.size() > kMaxLogoBase64) {
    if (ShowMessageId(kTextLogoTooLarge, kMbYesNo | kMbIconWarning | kMbDefaultButton2) !=
        ui::kIdYes) {
      return;
    }
    logo.clear();
  }
  m_strNewPath = path;
  m_strLogo = logo;
  EndDialog(ui::kIdOk);
}

}  // namespace app
