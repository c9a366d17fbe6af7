#include "banking/ui/import_dlg.h"

#include <QDateTime>
#include <QFileInfo>

#include "banking/bank_account_ops.h"
#include "banking/banking_account.h"
#include "banking/csv_file_facts.h"
#include "banking/transaction_import.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "foundation/date.h"
#include "foundation/file_dialogs.h"
#include "foundation/file_helpers.h"
#include "foundation/markup_escape.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/template_controls.h"

namespace banking {
namespace {

constexpr unsigned kTextChooseMt940 = 29222;
constexpr unsigned kTextChooseCsv = 29116;
constexpr unsigned kTextFileNotFound = 29117;
constexpr unsigned kTextLastChanged = 29118;
constexpr unsigned kTextFilterCsv = 29103;
constexpr unsigned kTextFilterAll = 29081;
constexpr unsigned kTextFilterMt940 = 29230;
constexpr unsigned kTextInstructionMt940 = 29231;
constexpr unsigned kTextManyImported = 29124;
constexpr unsigned kTextLineNotRead = 29960;
constexpr unsigned kTextLinesNotRead = 29961;
constexpr unsigned kTextBalanceLine = 29962;
constexpr unsigned kTextBalanceLines = 29963;
constexpr unsigned kTextBalanceUnknownMark = 29985;
constexpr unsigned kTextBalanceNotOneAmount = 29986;
constexpr unsigned kTextBalanceTooLarge = 29987;
constexpr unsigned kTextUnreadLine = 29988;
constexpr unsigned kTextUnreadLines = 29989;
constexpr unsigned kStyleExclamation = foundation::kMbIconWarning;
constexpr unsigned kStyleInformation = foundation::kMbIconInformation;
constexpr unsigned kStyleError = foundation::kMbIconError;
constexpr unsigned kStyleIncomplete =
    foundation::kMbYesNo | foundation::kMbIconWarning | foundation::kMbDefaultButton2;

void SetHtmlText(ui::CNewDialog& dialog, int id, const std::string& text) {
  if (auto* control = dynamic_cast<ui::CHtmlTextCtrl*>(dialog.GetDlgItem(id)))
    control->SetWindowText(text);
}

// The text of the import's message, with its count or argument filled in.
std::string ResultMessage(const ImportResult& result) {
  std::string text;
  if (result.messageId == kTextManyImported) {
    foundation::FormatTranslatedString(text, result.messageId, result.imported);
  } else if (!result.secondArgument.empty()) {
    foundation::FormatTranslatedString(text, result.messageId,
                                       foundation::EscapeMarkup(result.argument),
                                       foundation::EscapeMarkup(result.secondArgument));
  } else if (!result.argument.empty()) {
    foundation::FormatTranslatedString(text, result.messageId, result.argument);
  } else {
    text = foundation::ConstructTranslatedString(result.messageId);
  }
  return text;
}

// One paragraph of the summary about `count` lines (`one` for a single
// line, `many` with the count) and their numbers, or of a statement file
// the fields as written.
std::string LinesNote(int count, const std::string& list, unsigned one, unsigned many) {
  if (count <= 0) return {};
  std::string note;
  const std::string shown = foundation::EscapeMarkup(list);
  if (count == 1) {
    foundation::FormatTranslatedString(note, one, shown);
  } else {
    foundation::FormatTranslatedString(note, many, count, shown);
  }
  return "<br><br>" + note;
}

// The paragraph of the summary about a balance the file states that the
// account did not take, naming its cell and why.
std::string LeftOutBalanceNote(const ImportResult& result) {
  const std::string cell = foundation::EscapeMarkup(result.leftOutBalance);
  std::string note;
  switch (result.balanceLeftOut) {
    case kCsvBalanceUnknownMark:
      foundation::FormatTranslatedString(note, kTextBalanceUnknownMark, cell,
                                         foundation::EscapeMarkup(result.leftOutMark));
      break;
    case kCsvBalanceNotOneAmount:
      foundation::FormatTranslatedString(note, kTextBalanceNotOneAmount, cell);
      break;
    case kCsvBalanceTooLarge:
      foundation::FormatTranslatedString(note, kTextBalanceTooLarge, cell);
      break;
    default:
      return {};
  }
  return "<br><br>" + note;
}

}  // namespace

CUniCsvImportDlg::CUniCsvImportDlg(CBankingKonto& account, QWidget* parent,
                                   const CBankingKonto* loaded)
    : ui::CNewDialog(kImportDlgTemplate, parent),
      m_strPath(account.m_csv.m_lastImportPath),
      m_account(account),
      m_loaded(loaded ? *loaded : account) {}

bool CUniCsvImportDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  SetHtmlText(*this, kIdImportHeading, "<h1><blue>" + m_account.GetName());
  if (m_account.m_kind == kBankKindMt940) {
    ui::SetItemText(*this, kIdImportInstruction,
                    foundation::ConstructTranslatedString(kTextInstructionMt940));
  }
  UpdateFileInfo();
  EnableImport();
  return true;
}

bool CUniCsvImportDlg::OnCommand(unsigned id) {
  if (id == static_cast<unsigned>(kIdImportChooseFile)) {
    OnChooseFile();
    return true;
  }
  return CNewDialog::OnCommand(id);
}

void CUniCsvImportDlg::EnableImport() {
  if (QWidget* ok = GetDlgItem(1)) ok->setEnabled(m_bFileExists != 0);
}

void CUniCsvImportDlg::UpdateFileInfo() {
  std::string info;
  if (m_strPath.empty()) {
    m_bFileExists = 0;
    info = foundation::ConstructTranslatedString(
        m_account.m_kind == kBankKindMt940 ? kTextChooseMt940 : kTextChooseCsv);
  } else {
    const QFileInfo file(QString::fromStdString(m_strPath));
    std::string state;
    if (file.exists() && file.isFile()) {
      m_bFileExists = 1;
      const QDate changed = file.lastModified().toLocalTime().date();
      const foundation::CDate date(changed.day(), changed.month(), changed.year());
      foundation::FormatTranslatedString(state, kTextLastChanged, date.Format());
    } else {
      m_bFileExists = 0;
      state = foundation::ConstructTranslatedString(kTextFileNotFound);
    }
    info = "<h1><blue>" + foundation::GetFileNameFromPath(m_strPath) + "</blue></h1><br>" + state;
  }
  SetHtmlText(*this, kIdImportFileInfo, info);
}

void CUniCsvImportDlg::OnChooseFile() {
  // Banks name MT940 files ".sta" (or ".mt940", ".txt"); they come first.
  const bool mt940 = m_account.m_kind == kBankKindMt940;
  const std::string filter =
      foundation::ConstructTranslatedString(mt940 ? kTextFilterMt940 : kTextFilterCsv) +
      (mt940 ? "|*.sta;*.mt940;*.txt|" : "|*.txt;*.csv|") +
      foundation::ConstructTranslatedString(kTextFilterAll) + "|*.*||";
  std::string path;
  std::string name;
  if (!foundation::ShowOpenFileDialog(filter, {}, path, name)) return;
  m_strPath = path;
  UpdateFileInfo();
  EnableImport();
}

bool CUniCsvImportDlg::ImportFile() {
  m_nImported = 0;
  if (m_strPath.empty()) return false;
  ImportResult result = ImportTransactionFile(m_account, m_strPath, false, {}, &m_loaded);
  std::string chosen;
  bool keepIncomplete = false;
  for (;;) {
    if (result.status == kImportChooseAccount) {
      // Of a file of several accounts, or one that shows too little of its
      // account, the user tells which is this one; Cancel imports nothing.
      // Asked again when another program set the account up otherwise
      // meanwhile: the answer was about the account as it was.
      std::string question;
      foundation::FormatTranslatedString(question, result.messageId,
                                         foundation::EscapeMarkup(m_account.GetName()),
                                         foundation::EscapeMarkup(result.argument));
      const int index = foundation::UserInterface().ChooseFromList(question, result.accounts);
      if (index < 0 || index >= static_cast<int>(result.accounts.size())) return false;
      chosen = result.accounts[static_cast<size_t>(index)];
    } else if (result.status == kImportStatementIncomplete && !keepIncomplete) {
      // A cut statement is kept only when the user says so.
      if (foundation::UserInterface().ShowMessage(ResultMessage(result), kStyleIncomplete) !=
          ui::kIdYes)
        return false;
      keepIncomplete = true;
    } else {
      break;
    }
    result = ImportTransactionFile(m_account, m_strPath, keepIncomplete, chosen, &m_loaded);
  }
  m_nImported = result.imported;
  const bool done = result.status == kImportDone;
  // The transactions are stored already: the number and balance the
  // account learned from the file go with them, before the summary waits
  // for the user, so a program ended meanwhile never keeps the one without
  // the other (and takes a later file of another account as its own).
  if (done && data::CheckStoreWrite(StoreChangedAccount(m_account, m_loaded))) {
    m_loaded = m_account;
  }
  std::string text = ResultMessage(result);
  unsigned style = done ? kStyleInformation : kStyleError;
  // The summary names the lines that were not taken over, in the same box
  // as the count.
  if (done) {
    text +=
        LinesNote(result.balanceLines, result.balanceLineList, kTextBalanceLine, kTextBalanceLines);
    text +=
        LinesNote(result.skippedLines, result.skippedLineList, kTextLineNotRead, kTextLinesNotRead);
    text += LinesNote(result.unreadLines, result.unreadLineList, kTextUnreadLine, kTextUnreadLines);
    text += LeftOutBalanceNote(result);
    if (result.skippedLines > 0 || result.unreadLines > 0 ||
        result.balanceLeftOut != kCsvBalanceTaken) {
      style = kStyleExclamation;
    }
  }
  if (!text.empty()) foundation::UserInterface().ShowMessage(text, style);
  return done;
}

void CUniCsvImportDlg::OnOK() {
  if (m_strPath.empty() || !ImportFile()) return;
  m_account.m_csv.m_lastImportPath = m_strPath;
  EndDialog(ui::kIdOk);
}

}  // namespace banking
