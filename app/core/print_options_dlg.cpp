/*
 * Moves the print and profit-and-loss options between the dialogs' structures and the open book's
 * option cache. The CSV separator is the exception, as it lives in the program settings.
 * WritePrintOptions also refreshes the print values in the book state, which hold the finished
 * colour rather than its index. For the six headings an empty string stands for the translated
 * default, so an entered text has to pass through HeadingFromEntry before WriteProfitLossOptions
 * stores it.
 */
#include "app/core/print_options_dlg.h"

#include <algorithm>

#include "data/book_file_state.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "foundation/ini_settings.h"
#include "foundation/program_settings.h"
#include "foundation/text_lookup.h"

namespace app {
namespace {

constexpr unsigned kHeadingTexts[6] = {387, 390, 391, 393, 394, 395};

}  // namespace

// COLORREF keeps blue in the high byte, so 0xE6B464 is red 0x64, green 0xB4 and blue 0xE6, a light
// blue. Index 0 shares the default branch with unknown values.
uint32_t PrintLineColourOf(int index) {
  switch (index) {
    case 1:
      return 0x7F7F7F;
    case 2:
      return 0x000000;
    case 3:
      return 0xE6B464;
    default:
      return 0xE6E6E6;
  }
}

PrintOptions ReadPrintOptions() {
  const data::COptionCache& options = data::GetOptionCache();
  PrintOptions p;
  const data::PrintMargins margins = options.GetPrintMargins();
  p.left = margins.left;
  p.top = margins.top;
  p.right = margins.right;
  p.bottom = margins.bottom;
  // The numbers passed here repeat the initial values in PrintOptions, so both places have to stay
  // in step.
  p.minFontSize = options.GetInt(data::kOptPrintMinFontSize, 8);
  p.lineColour = options.GetInt(data::kOptPrintLineColour, 0);
  p.printDocumentNumber = options.GetInt(data::kOptPrintDocumentNumber, 1);
  p.documentNumberFontSize = options.GetInt(data::kOptPrintFontSize, 20);
  p.csvSeparator =
      foundation::CStammdaten().GetCsvSeparatorMode();
  p.headerLine = options.GetPrintHeaderLine();
  return p;
}

void WritePrintOptions(const PrintOptions& p) {
  data::COptionCache& options = data::GetOptionCache();
  options.SetPrintMargins(static_cast<int32_t>(p.left), static_cast<int32_t>(p.top),
                          static_cast<int32_t>(p.right), static_cast<int32_t>(p.bottom));
  options.SetInt(data::kOptPrintMinFontSize, p.minFontSize);
  options.SetInt(data::kOptPrintLineColour, p.lineColour);
  options.SetInt(data::kOptPrintDocumentNumber, p.printDocumentNumber);
  options.SetInt(data::kOptPrintFontSize, p.documentNumberFontSize);
  foundation::CStammdaten().PutGlobalInt("Trennzeichen", p.csvSeparator);
  options.SetString(data::kOptPrintHeaderLine, p.headerLine);
  // Without this copy the print values would keep the old font size, colour and header line after
  // the options are stored.
  data::BookPrintValues& values = data::GetBookFileState().printValues;
  values.minFontSize = p.minFontSize;
  values.lineColour = PrintLineColourOf(p.lineColour);
  values.headerLine = p.headerLine;
}

std::string GetProfitLossHeading(int i) {
  // The headings lie at six consecutive option numbers from kOptPnlHeading0 on. The clamp turns -1
  // into heading 0 and 9 into heading 5, so no neighbouring option is read.
  i = std::clamp(i, 0, 5);
  return data::GetOptionCache().GetString(data::kOptPnlHeading0 + i);
}

std::string DefaultProfitLossHeading(int i) {
  return foundation::ConstructTranslatedString(kHeadingTexts[std::clamp(i, 0, 5)]);
}

std::string HeadingFromEntry(int i, const std::string& entered) {
  // Only the default itself stands for the default: a change of case is kept.
  return entered == DefaultProfitLossHeading(i) ? std::string() : entered;
}

ProfitLossOptions ReadProfitLossOptions() {
  const data::COptionCache& options = data::GetOptionCache();
  ProfitLossOptions p;
  p.vatIncluded = options.GetInt(data::kOptPnlVat, 1);
  p.privateShown = options.GetInt(data::kOptPnlPrivate, 1);
  p.previousYear = options.GetInt(data::kOptPreviousYear, 1);
  p.accountGroups = options.GetInt(data::kOptUseAccountGroups, 1);
  p.excluded = options.GetIntList(data::kOptPnlAccounts);
  // This flag is not stored but derived from the list, so chosen accounts with an empty list read
  // back as 0.
  p.accountsChosen = p.excluded.empty() ? 0 : 1;
  for (int i = 0; i < 6; ++i) p.headings[i] = GetProfitLossHeading(i);
  return p;
}

void WriteProfitLossOptions(ProfitLossOptions p) {
  data::COptionCache& options = data::GetOptionCache();
  options.SetInt(data::kOptPnlVat, p.vatIncluded);
  options.SetInt(data::kOptPnlPrivate, p.privateShown);
  options.SetInt(data::kOptPreviousYear, p.previousYear);
  options.SetInt(data::kOptUseAccountGroups, p.accountGroups);
  // p is a copy, so clearing it leaves the caller's list intact.
  if (!p.accountsChosen) p.excluded.clear();
  options.SetIntList(data::kOptPnlAccounts, p.excluded);
  for (int i = 0; i < 6; ++i) {
    // A heading that equals the stored one exactly is not written again.
    if (p.headings[i] != GetProfitLossHeading(i)) {
      options.SetString(data::kOptPnlHeading0 + i, p.headings[i]);
    }
  }
}

}  // namespace app
