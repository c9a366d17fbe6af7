/*
 * Picks the manual and the update text independently of each other and holds the page's state in
 * one shared object.
 */
#include "app/core/manual_page_files.h"

#include <filesystem>

#include "foundation/folders.h"
#include "foundation/text_lookup.h"

namespace app {

namespace {

bool IsFile(const std::string& path) {
  // The error_code overload turns a failed query into false instead of an exception.
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// The pattern must contain "%s", since replace throws when find gives npos. For language 0 the
// path stays empty, which leads straight to the "de" name.
std::string Choose(const std::string& pattern, int language) {
  std::string path;
  if (language != 0) {
    std::string name = pattern;
    name.replace(name.find("%s"), 2, foundation::GetLanguageCode(language));
    path = foundation::GetProgramFilePath(name);
  }
  if (!IsFile(path)) {
    std::string name = pattern;
    name.replace(name.find("%s"), 2, "de");
    path = foundation::GetProgramFilePath(name);
  }
  return path;
}

}  // namespace

ManualFiles FindManualFiles(int language) {
  ManualFiles files{Choose("manual/manual_%s.pdf", language),
                    Choose("manual/update_%s.txt", language)};
  // Reached for any language once neither its own nor the "_de" manual exists.
  if (!IsFile(files.strManual)) {
    const std::string built = foundation::GetProgramFilePath("manual/Handbuch.pdf");
    if (IsFile(built)) files.strManual = built;
  }
  return files;
}

ManualPageState& GetManualPageState() {
  static ManualPageState state;
  return state;
}

}  // namespace app
