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

bool RunGdpduExportDialog(QWidget* parent, const std::vector<int32_t>& bookingIds,
                          const foundation::CPeriod& period) {
  const std::string filter = foundation::FormatText(
      "%s (*.xml)|*.xml|%s (*.*)|*.*||", foundation::ConstructTranslatedString(kTextXmlFiles),
      foundation::ConstructTranslatedString(kTextAllFiles));
  std::string path = "index.xml";
  std::string fileName;
  if (!foundation::ShowSaveFileDialog(filter, "", "", path, fileName)) return false;

  GdpduExportOptions options;
  options.folder = foundation::GetFolderFromPath(path);
  options.period = period;
  options.bookingIds = bookingIds;
  options.bookFilePath = data::GetCurrentBookFilePath();
  return RunGdpduExport(options);
}

}  // namespace evaluations
