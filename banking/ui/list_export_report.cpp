/*
 * Turns the outcome of a CSV export into at most one message, and names no default case, so a
 * result without a case of its own would pass here without a word to the user.
 */
#include "banking/ui/list_export_report.h"

#include "foundation/folders.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "ui/controls/multiline_list.h"

namespace banking {

void ReportCsvExport(const ui::CsvExport& done) {
  constexpr unsigned kTextCsvWritten = 138;
  switch (done.result) {
    case ui::CsvExportResult::kWritten:
      foundation::UserInterface().ShowMessage(
          foundation::ConstructTranslatedString(kTextCsvWritten), foundation::kMbIconInformation);
      break;
    case ui::CsvExportResult::kFailed:
      foundation::ShowFileError(done.path, done.error);
      break;
    case ui::CsvExportResult::kCancelled:
      break;
  }
}

}  // namespace banking
