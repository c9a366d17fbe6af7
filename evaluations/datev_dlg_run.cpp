#include "evaluations/datev_dlg_run.h"
#include "foundation/mail_handoff.h"

#include "data/book_file.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "evaluations/core/datev_export.h"
#include "evaluations/core/datev_export_run.h"
#include "evaluations/core/listed_bookings.h"
#include "evaluations/datev_dlg.h"
#include "evaluations/datev_dlg_options.h"
#include "foundation/file_dialogs.h"
#include "foundation/file_helpers.h"
#include "foundation/folders.h"
#include "foundation/message_box_flags.h"
#include "foundation/safe_format.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "ui/framework/dialog_results.h"

namespace evaluations {
namespace {

constexpr unsigned kTextCsvFiles = 136;
constexpr unsigned kTextExported = 264;
constexpr unsigned kTextMailSubject = 266;
constexpr unsigned kTextRenamed = 463;
constexpr unsigned kTextMailBody = 464;
constexpr unsigned kStyleWarning = foundation::kMbIconWarning;
constexpr unsigned kStyleInformation = foundation::kMbIconInformation;

bool HasExtfPrefix(const std::string& fileName) {
  if (fileName.size() < 5) return false;
  std::string prefix = fileName.substr(0, 5);
  for (char& c : prefix) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return prefix == "EXTF_";
}

// The save dialog until a name with the prefix "EXTF_" is chosen. False
// when cancelled.
bool ChooseDatevFile(const std::string& defaultName, std::string& path) {
  const std::string filter = foundation::FormatText(
      "%s (*.csv)|*.csv||", foundation::ConstructTranslatedString(kTextCsvFiles));
  std::string folder = data::GetOptionCache().GetDatevExportFolder();
  path = defaultName;
  for (;;) {
    std::string fileName;
    if (!foundation::ShowSaveFileDialog(filter, folder, "", path, fileName)) return false;
    if (HasExtfPrefix(foundation::GetFileNameFromPath(path))) break;
    foundation::UserInterface().ShowMessage(foundation::ConstructTranslatedString(kTextRenamed),
                                            kStyleWarning);
    path = defaultName;
    folder.clear();
  }
  return true;
}

DatevMail BuildMail(const std::string& path, const std::string& defaultName,
                    const foundation::CPeriod& period) {
  DatevMail mail;
  mail.recipient = data::GetOptionCache().GetString(data::kOptMailRecipient);
  foundation::FormatTranslatedString(
      mail.subject, kTextMailSubject,
      foundation::GetFileNameFromPath(data::GetCurrentBookFilePath()), period.Format());
  std::string body = foundation::ConstructTranslatedString(kTextMailBody);
  const std::string marker = "[DATEINAME]";
  for (size_t at = body.find(marker); at != std::string::npos; at = body.find(marker, at)) {
    body.replace(at, marker.size(), defaultName);
    at += defaultName.size();
  }
  for (size_t at = body.find("<br>"); at != std::string::npos; at = body.find("<br>", at)) {
    body.replace(at, 4, "\n");
  }
  mail.body = body;
  mail.attachmentPath = path;
  return mail;
}

}  // namespace

bool SendExportMail(const DatevMail& mail) {
  return foundation::HandOffMail(mail.recipient, mail.subject, mail.body, mail.attachmentPath);
}

bool RunDatevExportDialog(QWidget* parent, const std::vector<int32_t>& bookingIds,
                          const foundation::CPeriod& period, const DatevExportHooks& hooks) {
  // A period across the turn of the year is refused before the user fills
  // in the dialog, chooses a file or a lock: one batch holds one fiscal year.
  if (!CheckDatevBatchWithinOneYear(period.m_dateFrom, period.m_dateTo)) return false;
  bool mail = false;
  if (!RunDatevSettingsDialog(parent, false, static_cast<int>(bookingIds.size()), mail)) {
    return false;
  }
  if (hooks.lockPeriod && !hooks.lockPeriod()) return false;

  const DatevFileSettings settings = ReadDatevFileSettings(period.m_dateFrom, period.m_dateTo);
  const std::string defaultName = GetDatevDefaultFileName(settings);
  std::string path;
  if (mail) {
    path = foundation::GetDataFilePath(defaultName);
  } else if (!ChooseDatevFile(defaultName, path)) {
    return false;
  }
  // A walk over the book cut short writes no file (the user has been told).
  const std::optional<std::vector<data::CBuchung>> bookings =
      LoadListedBookings(bookingIds, period);
  if (!bookings || !ExportDatevFile(path, settings, *bookings)) return false;
  if (hooks.commitLock) hooks.commitLock();
  // The folder is offered next time (option 19). It is kept only once the
  // file was made, and quietly: a book another program holds must neither
  // keep the export from reading it nor bring a message about a setting the
  // user never changed.
  if (!mail)
    data::GetOptionCache().RememberString(data::kOptDatevFolder,
                                          foundation::GetFolderFromPath(path));

  if (mail) {
    const DatevMail prepared = BuildMail(path, defaultName, period);
    return hooks.sendMail ? hooks.sendMail(prepared) : SendExportMail(prepared);
  }
  std::string text;
  foundation::FormatTranslatedString(text, kTextExported, foundation::GetFolderFromPath(path));
  foundation::UserInterface().ShowMessage(text, kStyleInformation);
  return true;
}

bool RunDatevSettingsDialog(QWidget* parent, bool textMode, int rows, bool& mail) {
  CDatevExportDlg dialog(parent);
  dialog.m_nMode = textMode ? 1 : 0;
  dialog.m_nBookings = rows;
  if (dialog.DoModal() != ui::kIdOk) return false;
  mail = dialog.m_bMail != 0;
  return true;
}

void RunExportOptionsList(QWidget* parent) {
  CExportOptionDlg dialog(parent);
  dialog.DoModal();
}

}  // namespace evaluations
