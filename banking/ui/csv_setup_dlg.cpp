/*
 * Sets up an account that is fed from CSV files. The user picks a sample, which is copied into the
 * data folder; picking posts the detection of separator, first data line and columns, and a
 * successful detection posts the column dialog for corrections. The steps are separate commands,
 * so each can also run alone, and they share m_settings, where an empty sample copy name means
 * that no sample was taken yet. Each step first reads the controls, so a separator or character
 * set changed by hand counts. OK closes the dialog only with a sample and its required fields
 * mapped.
 */
#include "banking/ui/csv_setup_dlg.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "banking/csv_column_detection.h"
#include "banking/csv_file_facts.h"
#include "banking/csv_line_parser.h"
#include "banking/paypal_csv.h"
#include "banking/transaction_import.h"
#include "banking/ui/csv_columns_dlg.h"
#include "banking/ui/service_setup_dlgs.h"
#include "bookings/dialog_helpers.h"
#include "foundation/file_dialogs.h"
#include "foundation/file_helpers.h"
#include "foundation/folders.h"
#include "foundation/markup_escape.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "platform/file_replace.h"
#include "ui/controls/pickers.h"
#include "ui/framework/command_target.h"
#include "ui/framework/data_exchange.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/skin_controls.h"

namespace banking {
namespace {

using bookings::EnableItem;
using bookings::SetItemText;

constexpr unsigned kStyleInformation = foundation::kMbIconInformation;
constexpr unsigned kStyleError = foundation::kMbIconError;
constexpr unsigned kTextFilterCsv = 29103;
constexpr unsigned kTextFilterAll = 29081;
constexpr unsigned kTextNoSeparator = 29104;
constexpr unsigned kTextStatusComplete = 29111;
constexpr unsigned kTextStatusMissing = 29112;
constexpr unsigned kTextStatusChoose = 29113;
constexpr unsigned kTextNoFile = 29114;
constexpr unsigned kTextMissingFields = 29115;
constexpr unsigned kTextPaypalDownload = 29965;
constexpr unsigned kTextAccountTooLong = 29982;
constexpr unsigned kTextTab = 29884;
constexpr unsigned kTextAnsi = 29940;
// The symbol button and the picker both use this strip, so an index picked in one shows the same
// image in the other.
constexpr unsigned kSymbolStrip = 162;

}  // namespace

CUniCsvEditDlg::CUniCsvEditDlg(QWidget* parent) : CNewDialog(kCsvSetupTemplate, parent) {}

bool CUniCsvEditDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  // The entry order is fixed by DoDataExchange: index 0 is the tab, 1 the semicolon, 2 the comma.
  // Both boxes are filled before UpdateData(false), which selects by index.
  FillComboFromStrings(*this, kIdCsvSeparator, kTextTab, 3);
  FillComboFromStrings(*this, kIdCsvCharacterSet, kTextAnsi, 2);
  UpdateData(false);
  ShowSymbol();
  EnableControls();
  ShowStatus();
  return true;
}

void CUniCsvEditDlg::DoDataExchange(ui::CDataExchange* dx) {
  ui::DDX_Text(dx, kIdSetupName, m_strName);
  ui::DDX_CBIndex(dx, kIdCsvCharacterSet, m_settings.m_characterSet);
  const std::string& separator = m_settings.m_separator;
  // Only the first character counts. Anything but a comma or semicolon shows as tab, so a stored
  // "|" would be saved back as a tab by the next UpdateData(true).
  int index = separator.empty() ? 0 : separator[0] == ',' ? 2 : separator[0] == ';' ? 1 : 0;
  ui::DDX_CBIndex(dx, kIdCsvSeparator, index);
  if (dx->m_bSaveAndValidate) m_settings.m_separator = index == 1 ? ";" : index == 2 ? "," : "\t";
  // Goes to the control only; the name in m_settings changes through TakeSampleFile alone.
  if (!dx->m_bSaveAndValidate) SetItemText(*this, kIdCsvSampleName, m_settings.m_sampleCopyName);
}

void CUniCsvEditDlg::ShowSymbol() {
  if (auto* picture = dynamic_cast<ui::CImagelistButtonBase*>(GetDlgItem(kIdCsvSymbol))) {
    picture->m_nBitmapId = kSymbolStrip;
    picture->SetImageIndex(m_nSymbol);
    picture->update();
  }
}

void CUniCsvEditDlg::EnableControls() {
  const bool sample = !m_settings.m_sampleCopyName.empty();
  // The button that picks a file is not in this list, as it has to work before there is a sample.
  for (int id :
       {kIdSetupName, kIdCsvCharacterSet, kIdCsvSeparator, kIdCsvAssign, kIdCsvSymbolLink}) {
    EnableItem(*this, id, sample);
  }
}

void CUniCsvEditDlg::ShowStatus() {
  unsigned text = kTextStatusChoose;
  if (!m_settings.m_sampleCopyName.empty()) {
    text = HasRequiredCsvFields(m_settings.m_format) ? kTextStatusComplete : kTextStatusMissing;
  }
  SetItemText(*this, kIdCsvStatus, "<big>" + foundation::ConstructTranslatedString(text));
}

bool CUniCsvEditDlg::LoadSample(std::vector<std::string>& lines) const {
  if (m_settings.m_sampleCopyName.empty()) return false;
  // Reads the copy in the data folder, so the file the user picked may since have moved or
  // changed. The lines are loaded anew on each call, with the character set chosen at that moment.
  return LoadTextLines(lines, foundation::GetDataFilePath(m_settings.m_sampleCopyName),
                       m_settings.m_characterSet);
}

void CUniCsvEditDlg::OnPickFile() {
  // Saves what was typed, since TakeSampleFile writes the members back to the controls and would
  // otherwise overwrite it.
  UpdateData(true);
  // Pairs of label and patterns separated by "|", with "||" closing the list.
  const std::string filter = foundation::ConstructTranslatedString(kTextFilterCsv) +
                             "|*.txt;*.csv|" +
                             foundation::ConstructTranslatedString(kTextFilterAll) + "|*.*||";
  std::string path;
  std::string name;
  if (!foundation::ShowOpenFileDialog(filter, {}, path, name)) return;
  if (!TakeSampleFile(path)) return;
  // Enter should confirm the dialog now, not pick another file.
  bookings::FocusItem(*this, kIdSetupName);
  // Posted, so that this handler has returned before detection opens a message or the column
  // dialog.
  ui::PostCommand(this, kIdCsvDetect);
}

bool CUniCsvEditDlg::TakeSampleFile(const std::string& path) {
  std::string title;
  const std::string copyName = MakeSampleCopyName(foundation::GetFileNameFromPath(path), title);
  // Only an empty name is filled from the file, so picking another sample does not rename the
  // account.
  if (m_strName.empty()) m_strName = title;
  const std::string copyPath = foundation::GetDataFilePath(copyName);
  // The sample copy itself may be picked again: it stays as it is. Any other
  // file replaces the copy only once it was copied whole.
  std::error_code sameError;
  // With an error code the comparison returns false instead of throwing, so a copy that does not
  // exist yet leads to the copying below.
  if (!std::filesystem::equivalent(path, copyPath, sameError)) {
    // Cleared so that an old error is not reported for this copy; if the copy fails without
    // setting errno, EIO stands in.
    errno = 0;
    if (!platform::CopyFileReplacing(path, copyPath)) {
      foundation::UserInterface().ShowFileError(path, errno != 0 ? errno : EIO);
      return false;
    }
  }
  // The members change only after the copy succeeded, so a failed one leaves the previous sample
  // and its settings in use.
  m_strLastImportPath = path;
  m_settings.m_lastImportPath = path;
  m_settings.m_sampleCopyName = copyName;
  UpdateData(false);
  EnableControls();
  return true;
}

void CUniCsvEditDlg::DetectAutomatically() {
  UpdateData(true);
  std::vector<std::string> lines;
  if (!LoadSample(lines)) return;
  // PayPal's download names its own columns; read as a bank's CSV it would
  // give wrong columns and no transactions.
  if (IsPaypalDownload(lines)) {
    // Both early exits leave separator, columns and format as they were, but the status line still
    // has to reflect that a sample is now there.
    ShowStatus();
    bookings::ShowMessageId(kTextPaypalDownload, kStyleInformation);
    return;
  }
  CsvSeparatorGuess guess;
  if (!DetectCsvSeparator(lines, guess)) {
    ShowStatus();
    bookings::ShowMessageId(kTextNoSeparator, kStyleInformation);
    return;
  }
  m_settings.m_separator = guess.separator;
  m_settings.m_firstDataLine = guess.firstDataLine;
  m_settings.m_columnCount = guess.columnCount;
  // Drops the old mapping, whose column numbers belonged to the previous sample or separator.
  // Separator, first data line and column count are set before DetectCsvColumns, which receives
  // them in m_settings.
  m_settings.m_format.Reset();
  DetectCsvColumns(lines, m_settings);
  // Without this the separator box would keep its old choice, and the UpdateData(true) in
  // AssignColumns would read that back over the detected one.
  UpdateData(false);
  ShowStatus();
  ui::PostCommand(this, kIdCsvAssign);
}

void CUniCsvEditDlg::AssignColumns() {
  UpdateData(true);
  std::vector<std::string> lines;
  if (!LoadSample(lines)) return;
  // Counted again because the separator may have been changed by hand since detection. At least 1,
  // so the grid has a data column even for an empty sample.
  m_settings.m_columnCount = std::max(1, GetMaxFieldCount(lines, m_settings.m_separator));
  CUniCsvColSelectDlg dialog(this);
  dialog.m_strSampleCopyName = m_settings.m_sampleCopyName;
  dialog.m_nCharacterSet = m_settings.m_characterSet;
  dialog.m_strSeparator = m_settings.m_separator;
  dialog.m_nColumnCount = m_settings.m_columnCount;
  dialog.m_nFirstDataLine = m_settings.m_firstDataLine;
  // The dialog works on its own copy of the format, so Cancel leaves the mapping and the first
  // data line untouched.
  dialog.m_format.Assign(m_settings.m_format);
  if (dialog.DoModal() != ui::kIdOk) return;
  m_settings.m_firstDataLine = dialog.m_nFirstDataLine;
  m_settings.m_format.Assign(dialog.m_format);
  UpdateData(false);
  ShowStatus();
}

bool CUniCsvEditDlg::OnCommand(unsigned id) {
  switch (id) {
    case kIdCsvPickFile:
      OnPickFile();
      return true;
    case kIdCsvDetect:
      DetectAutomatically();
      return true;
    case kIdCsvAssign:
      AssignColumns();
      return true;
    case kIdCsvSymbolLink: {
      // A local copy, so m_nSymbol changes only when the picker reports a choice.
      int symbol = m_nSymbol;
      if (controls::PickSymbol(symbol, this, kSymbolStrip)) {
        m_nSymbol = symbol;
        ShowSymbol();
      }
      return true;
    }
    default:
      return CNewDialog::OnCommand(id);
  }
}

void CUniCsvEditDlg::OnOK() {
  if (!UpdateData(true)) return;
  // Tested before the fields, so that a user without a sample is told to pick one and not that
  // fields are missing.
  if (m_settings.m_sampleCopyName.empty()) {
    bookings::ShowMessageId(kTextNoFile, kStyleInformation);
    return;
  }
  if (!HasRequiredCsvFields(m_settings.m_format)) {
    bookings::ShowMessageId(kTextMissingFields, kStyleInformation);
    return;
  }
  // The sample's column line goes with the profile: a later file must name
  // the same columns. A sample that cannot be read keeps the one it had.
  // The account's own number, when the sample names it above its columns,
  // is what lists show of the account; a sample that shows less of the
  // account's own (masked, cut) leaves what its files showed.
  // A sample whose account line is longer than any bank writes is refused
  // as its import would be: the account keeps nothing of it.
  std::vector<std::string> lines;
  std::string tooLong;
  // An unreadable sample ends the condition early, so the account lines are not touched and OK
  // still closes the dialog. Only a sample that was read and then refused keeps it open.
  if (LoadSample(lines) && !TakeSampleAccountLines(lines, m_settings, tooLong)) {
    std::string text;
    // The account text comes from the file and is escaped, since a "<" in it could be taken for
    // markup in the message.
    foundation::FormatTranslatedString(text, kTextAccountTooLong,
                                       foundation::EscapeMarkup(tooLong));
    foundation::UserInterface().ShowMessage(text, kStyleError);
    return;
  }
  EndDialog(ui::kIdOk);
}

}  // namespace banking
