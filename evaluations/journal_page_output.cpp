// The printouts and file exports of the journal page: the list as a
// printout (with the bookings' documents appended), the list as a CSV or
// plain text file, the text export, the DATEV export and the GDPdU export.
#include <memory>
#include <unordered_map>

#include "bookings/core/unbooked_bank_items.h"
#include "data/book_file.h"
#include "data/booking.h"
#include "data/booking_lock.h"
#include "data/booking_operations.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/record_store.h"
#include "data/settings_hold.h"
#include "evaluations/core/journal_text_export.h"
#include "evaluations/datev_dlg_run.h"
#include "evaluations/gdpdu_dlg.h"
#include "evaluations/journal_output.h"
#include "evaluations/journal_page.h"
#include "foundation/file_dialogs.h"
#include "foundation/file_helpers.h"
#include "foundation/folders.h"
#include "foundation/line_file.h"
#include "foundation/message_box_flags.h"
#include "foundation/program_settings.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "platform/unicase.h"
#include "printing/page_print_output.h"
#include "ui/controls/core/owner_data_export.h"
#include "ui/controls/owner_data_list.h"
#include "ui/controls/page_list.h"

namespace evaluations {
namespace {

constexpr unsigned kIdsJournalFileName = 278;
constexpr unsigned kIdsTextExportDone = 276;
constexpr unsigned kIdsTextExportMailBody = 275;
constexpr unsigned kStyleInformation = foundation::kMbIconInformation;
constexpr unsigned kIdsUnbookedBankItems = 368;
constexpr unsigned kStyleOkCancelWarning =
    foundation::kMbOkCancel | foundation::kMbIconWarning | foundation::kMbDefaultButton2;
constexpr int kAnswerOk = 1;

// The book's file name up to its first ".", followed by ".txt".
std::string TextExportFileName() {
  std::string name = foundation::GetFileNameFromPath(data::GetCurrentBookFilePath());
  const size_t dot = name.find('.');
  if (dot != std::string::npos) name.erase(dot);
  return name + ".txt";
}

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

bool EndsWithTxt(const std::string& path) {
  return path.size() >= 4 && platform::EqualsNoCase(path.substr(path.size() - 4), ".txt");
}

// The record ids of the list rows in display order, as the exports take them.
std::vector<int32_t> ListedBookingIds(const ui::CNewListCtrl6* list) {
  const std::vector<uint32_t> ids = controls::ListedIds(list);
  return {ids.begin(), ids.end()};
}

}  // namespace

void CJournalDlg::PrintPage(bool withDocuments) {
  printing::IPagePrintOutput* output = printing::GetPagePrintOutput();
  if (!output || !List()) return;
  const int stretch = static_cast<int>(Model().ShownColumns().size()) - 1;
  printing::LayOutListForPrint(*output, *List(), GetPrintTitle(), stretch,
                               printing::ListPrintMargins());
  if (withDocuments) printing::AddBookingDocuments(*output, controls::ListedIds(List()), false);
  output->ShowPrintPage(this, false);
}

void CJournalDlg::ExportPage() {
  if (!List()) return;
  const std::string path = foundation::AskCsvExportFileName(
      foundation::ConstructTranslatedString(kIdsJournalFileName), "");
  if (path.empty()) return;
  const std::string separator = foundation::CStammdaten().GetCsvSeparator();
  std::vector<std::string> titles;
  for (int column = 0; column < List()->GetColumnCount(); ++column)
    titles.push_back(List()->GetColumnTitle(column));
  const ui::OwnerDataExportSource source{&titles, &List()->Table(), true};
  // The list file is an ANSI line file: Windows-1252, CR LF.
  foundation::WriteLineFileOrReport(path, EndsWithTxt(path)
                                              ? ui::BuildPlainExportLines(source, separator)
                                              : ui::BuildQuotedExportLines(source, separator));
}

void CJournalDlg::OnTextExport() {
  if (!List()) return;
  bool mail = false;
  if (!RunDatevSettingsDialog(this, true, List()->GetItemCount(), mail)) return;
  const std::string fileName = TextExportFileName();
  std::string path;
  if (mail) {
    path = WithSlash(foundation::GetDataFilePath("")) + fileName;
  } else {
    // The file is written under the name the user chose in the save dialog.
    path = foundation::AskCsvExportFileName(
        fileName, data::GetOptionCache().GetString(data::kOptTextExportFolder));
    if (path.empty()) return;
  }

  // A walk over the book cut short writes no file (the user has been told).
  const std::optional<JournalExportAccounts> accounts = CollectJournalExportAccounts();
  if (!accounts) return;
  const std::optional<std::unordered_map<int32_t, data::CBuchung>> period =
      LoadPeriodBookings(foundation::GetSharedPeriod());
  if (!period) return;
  std::vector<const data::CBuchung*> rows;
  rows.reserve(static_cast<size_t>(List()->GetItemCount()));
  for (uint32_t id : controls::ListedIds(List())) {
    const auto it = period->find(static_cast<int32_t>(id));
    rows.push_back(it == period->end() ? nullptr : &it->second);
  }
  if (!foundation::WriteLineFileOrReport(
          path,
          BuildJournalTextExport(rows, *accounts, foundation::CStammdaten().GetCsvSeparator()))) {
    return;
  }
  // The folder is offered next time; kept as the DATEV export keeps its
  // own: once the file was made, and without a message of its own.
  if (!mail) {
    data::GetOptionCache().RememberString(data::kOptTextExportFolder,
                                          foundation::GetFolderFromPath(path));
  }
  if (mail) {
    DatevMail prepared;
    prepared.recipient = data::GetOptionCache().GetString(data::kOptMailRecipient);
    const std::string periodText = foundation::GetSharedPeriod().Format();
    prepared.subject = fileName + " " + periodText;
    foundation::FormatTranslatedString(
        prepared.body, kIdsTextExportMailBody,
        foundation::GetFileNameFromPath(data::GetCurrentBookFilePath()), periodText);
    prepared.attachmentPath = path;
    SendExportMail(prepared);
    return;
  }
  std::string message;
  foundation::FormatTranslatedString(message, kIdsTextExportDone,
                                     foundation::GetFolderFromPath(path));
  foundation::UserInterface().ShowMessage(message, kStyleInformation);
}

void CJournalDlg::OnDatevExport() {
  if (!List()) return;
  DatevExportHooks hooks;
  // The month lock: only with lock mode on and a locked-until date before
  // the end of the period; proposes the last day of the period's end month.
  // The date is asked before the file is chosen and set once it is written.
  auto lockDate = std::make_shared<foundation::CDate>();
  hooks.lockPeriod = [this, lockDate] {
    // The lock as the book holds it now, not as this program read it.
    if (!data::SettingsAsTheBookHoldsThem()) return false;
    const foundation::CPeriod& period = foundation::GetSharedPeriod();
    data::COptionCache& options = data::GetOptionCache();
    const JournalExportDialogs& dialogs = GetJournalExportDialogs();
    if (options.GetInt(data::kOptLockMode, 0) == 0 || !dialogs.monthLock) return true;
    const foundation::CDate lockedUntil = options.GetLockedUntilDate();
    if (!lockedUntil.IsEmpty() && lockedUntil.GetYmdValue() >= period.m_dateTo.GetYmdValue())
      return true;
    foundation::CDate date = period.m_dateTo;
    if (!date.IsEmpty()) date.SetDay(date.GetDaysInMonth());
    if (!dialogs.monthLock(this, date)) return false;
    if (!bookings::NoUnbookedBankItemsUntil(date) &&
        foundation::UserInterface().ShowMessage(
            foundation::ConstructTranslatedString(kIdsUnbookedBankItems), kStyleOkCancelWarning) !=
            kAnswerOk)
      return false;
    *lockDate = date;
    return true;
  };
  hooks.commitLock = [lockDate] { static_cast<void>(data::MovePeriodLockTo(*lockDate)); };
  RunDatevExportDialog(this, ListedBookingIds(List()), foundation::GetSharedPeriod(), hooks);
}

void CJournalDlg::OnGdpduExport() {
  if (!List()) return;
  RunGdpduExportDialog(this, ListedBookingIds(List()), foundation::GetSharedPeriod());
}

}  // namespace evaluations
