/*
 * Asks for an export folder through a save dialog, then hands that folder, the period, the booking
 * ids and the current book's path to RunGdpduExport.
 */
#include "evaluations/gdpdu_dlg.h"

#include <string>

#include "data/book_file.h"
#include "evaluations/core/gdpdu_export.h"
#include "foundation/file_dialogs.h"
#include "foundation/file_helpers.h"
#include "foundation/safe_format.h"
#include "foundation/text_lookup.h"

namespace evaluations {
namespace {

constexpr unsigned kTextXmlFiles = 473;
constexpr unsigned kTextAllFiles = 29081;

}  // namespace

bool ChooseGdpduFolder(QWidget* parent, std::string& folder) {
  // The filter pairs each label with its pattern, divided by "|" and closed by "||".
  const std::string filter = foundation::FormatText(
      "%s (*.xml)|*.xml|%s (*.*)|*.*||", foundation::ConstructTranslatedString(kTextXmlFiles),
      foundation::ConstructTranslatedString(kTextAllFiles));
  std::string path = "index.xml";
  std::string fileName;
  // On cancel `folder` keeps the caller's value, because it is set only after this check.
  if (!foundation::ShowSaveFileDialog(filter, "", "", path, fileName)) return false;
  folder = foundation::GetFolderFromPath(path);
  return true;
}

bool RunGdpduExportDialog(QWidget* parent, const std::vector<int32_t>& bookingIds,
                          const foundation::CPeriod& period) {
  GdpduExportOptions options;
  if (!ChooseGdpduFolder(parent, options.folder)) return false;
  options.period = period;
  options.bookingIds = bookingIds;
  options.bookFilePath = data::GetCurrentBookFilePath();
  return RunGdpduExport(options);
}

}  // namespace evaluations
