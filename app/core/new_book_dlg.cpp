/*
 * Works out the values a new book starts from without creating the file itself; NewBookPath takes
 * the name from NewBookFileName and then makes it unique in the folder.
 */
#include "app/core/new_book_dlg.h"

#include "data/book_file.h"
#include "data/vat_rate.h"
#include "foundation/file_helpers.h"
#include "foundation/text_lookup.h"
#include "platform/unicase.h"

namespace app {
namespace {

constexpr unsigned kTextDefaultBookName = 142;

}  // namespace

int DefaultChartType(int language) {
  switch (language) {
    case 1:
      return 3;
    case 2:
      return 4;
    case 3:
      return 5;
    case 4:
      return 6;
    default:
      return 1;
  }
}

std::string NewBookFileName(const std::string& name) {
  std::string base = name;
  // The size test keeps the subtraction from wrapping. "Muster.TDR" is cut to "Muster" and ends as
  // "Muster.tdr"; a bare ".tdr" becomes empty.
  if (base.size() >= 4 &&
      platform::EqualsNoCase(std::string_view(base).substr(base.size() - 4), ".tdr")) {
    base.resize(base.size() - 4);
  }
  base = data::TransliterateUmlauts(base);
  // Tested after the transliteration, because a name made only of dropped characters is empty only
  // by then.
  if (base.empty()) return foundation::ConstructTranslatedString(kTextDefaultBookName);
  return base + ".tdr";
}

std::string NewBookPath(const std::string& folder, const std::string& name) {
  std::string prefix = folder;
  // Prefix and file name are simply joined, so the "/" must be there.
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  return prefix + foundation::MakeUniqueFileName(prefix, NewBookFileName(name));
}

bool IsValidVatRate(int hundredths) {
  return hundredths >= data::kMinVatRate && hundredths <= data::kMaxVatRate;
}

}  // namespace app
