#pragma once

#include <string>
#include <string_view>

// Cells of exported CSV and text files. Every export writes its cells through
// these helpers, so a text from outside (a bank purpose, a booking text) can
// neither break a row nor run as a spreadsheet formula.
namespace foundation {

// True when `text` reads as a plain number: an optional sign, digits with "."
// and "," between them, and an optional trailing "%" or currency after a
// blank ("-1.234,56", "+5", "19,00 %"). Such cells stay numbers in exports.
bool IsCsvNumber(std::string_view text);

// The text with an apostrophe put in front when it begins with "=", "+", "-",
// "@", a tab or a CR and is not a number, as spreadsheet programs expect for
// text that must not be read as a formula.
std::string GuardCsvFormula(std::string_view text);

// The cell in double quotes, every double quote inside doubled, formula-guarded.
std::string CsvQuotedCell(std::string_view text);

// The cell as it stands when it holds neither `separator`, a double quote nor
// a line break; otherwise as CsvQuotedCell. Formula-guarded either way.
std::string CsvCell(std::string_view text, std::string_view separator);

// The cell for unquoted text files: every `separator` and every line break
// becomes one blank (a row stays one line), formula-guarded.
std::string PlainTextCell(std::string_view text, std::string_view separator);

}  // namespace foundation
