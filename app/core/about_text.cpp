#include "app/core/about_text.h"

#include <cstdio>

#include "foundation/text_lookup.h"

namespace app {

std::string FormatVersionText(int version) {
  if (version < 0) version = 0;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", version);
  std::string text = digits;
  text.insert(text.size() - 2, ".");
  return text;
}

std::string BuildAboutText(const std::string& title, int version, int year,
                           const std::string& webAddress) {
  std::string versionLine;
  foundation::FormatTranslatedString(versionLine, 29060, FormatVersionText(version));
  std::string makerLine;
  foundation::FormatTranslatedString(makerLine, 29441, year);
  return "<h1>" + title + "</h1><br>" + versionLine + "<br>" + makerLine + "<br>" + webAddress;
}

}  // namespace app
