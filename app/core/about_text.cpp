/*
 * Fills the translated version and maker lines and joins them with the title and address as
 * markup.
 */
#include "app/core/about_text.h"

#include "app/core/app_info.h"
#include "foundation/text_lookup.h"

namespace app {

std::string BuildAboutText(const std::string& title, int version, int year,
                           const std::string& webAddress) {
  std::string versionLine;
  // The number is formatted first: 920 goes into the line as "9.20".
  foundation::FormatTranslatedString(versionLine, 29060, FormatVersionNumber(version));
  std::string makerLine;
  foundation::FormatTranslatedString(makerLine, 29441, year);
  return "<h1>" + title + "</h1><br>" + versionLine + "<br>" + makerLine + "<br>" + webAddress;
}

}  // namespace app
