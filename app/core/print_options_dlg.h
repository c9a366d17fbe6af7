#pragma once
// The print options and the profit-and-loss report options of the open
// book, read and written as the dialogs use them.

#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct PrintOptions {
  long left = 10, top = 10, right = 10, bottom = 10;  // mm
  int minFontSize = 8;
  int documentNumberFontSize = 20;
  int printDocumentNumber = 1;
  int csvSeparator = 0;  // "Trennzeichen": 0 tab, 1 semicolon
  int lineColour = 0;    // index 0..3
  std::string headerLine;
};

inline constexpr size_t kMaxHeaderLine = 100;

// The line colour (COLORREF) of index 0..3; 0xE6E6E6 for any other.
uint32_t PrintLineColourOf(int index);

PrintOptions ReadPrintOptions();
// Stores the options and updates the program-wide print values (minimum
// font size, line colour, header line).
void WritePrintOptions(const PrintOptions& options);

struct ProfitLossOptions {
  int vatIncluded = 1;
  int privateShown = 1;
  std::vector<int32_t> excluded;
  std::string headings[6];
  int accountsChosen = 0;
  int previousYear = 1;
  int accountGroups = 1;
};

// The stored heading i (0..5, clamped); "" for the default text.
std::string GetProfitLossHeading(int i);
// The default text of heading i (0..5).
std::string DefaultProfitLossHeading(int i);
// The heading that an entered text gives: "" when it equals the default
// text ignoring case, else the text.
std::string HeadingFromEntry(int i, const std::string& entered);

ProfitLossOptions ReadProfitLossOptions();
// Stores the flags, the excluded list (emptied when no accounts are chosen)
// and each heading that differs from the stored one ignoring case.
void WriteProfitLossOptions(ProfitLossOptions options);

}  // namespace app
