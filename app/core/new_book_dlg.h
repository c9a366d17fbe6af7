#pragma once
// The decisions of the new-book dialog: the default chart, the file name
// made of the short name, the new book's path and the accepted VAT rates.

#include <string>

namespace app {

// The chart type that fits the user-interface language (0..6): Dutch 3,
// English 4, French 5, Spanish 6, any other 1.
int DefaultChartType(int language);

// The file name of a book named `name`: a final ".tdr" (ignoring case) cut
// off, umlauts transliterated and other characters dropped, ".tdr"
// appended; an empty result gives text 142 ("buchhaltung.tdr").
std::string NewBookFileName(const std::string& name);

// The path of the new book in `folder`: the file name made unique there.
std::string NewBookPath(const std::string& folder, const std::string& name);

// True for a VAT rate of 0..10000 hundredths of a percent.
bool IsValidVatRate(int hundredths);

// The largest logo (Base64 characters) the new book takes.
inline constexpr size_t kMaxLogoBase64 = 50000;

}  // namespace app
