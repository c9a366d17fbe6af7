/*
 * Sends the same texts through three cell writers and compares the results: CsvQuotedCell quotes
 * each text, CsvCell quotes only where a quote, separator or line break requires it, and
 * PlainTextCell puts a space in place of separators and line breaks.
 */
#include "foundation/csv_cell.h"

#include <gtest/gtest.h>

namespace foundation {
namespace {

// Texts from outside (bank purposes, booking texts) must neither split a row
// nor run as a formula, while amounts stay numbers a spreadsheet can sum.
TEST(CsvCellTest, CellsOfEveryForm) {
  struct Case {
    const char* text;
    const char* quoted;  // CsvQuotedCell
    const char* cell;    // CsvCell with ";"
    const char* plain;   // PlainTextCell with ";"
  };
  // A leading =, +, - or @ gets an apostrophe unless the text is a number, possibly followed by a
  // unit as in "-19,00 %". "-1," has no digit after the comma and "+49 30 1234" is a phone number,
  // so both are marked.
  const Case cases[] = {
      {"Miete", "\"Miete\"", "Miete", "Miete"},
      {"", "\"\"", "", ""},
      {"say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\"", "say \"hi\""},
      {"A;B", "\"A;B\"", "\"A;B\"", "A B"},
      {"Zeile 1\r\nZeile 2", "\"Zeile 1\r\nZeile 2\"", "\"Zeile 1\r\nZeile 2\"", "Zeile 1 Zeile 2"},
      {"=SUM(A1:A9)", "\"'=SUM(A1:A9)\"", "'=SUM(A1:A9)", "'=SUM(A1:A9)"},
      {"+49 30 1234", "\"'+49 30 1234\"", "'+49 30 1234", "'+49 30 1234"},
      {"@cmd", "\"'@cmd\"", "'@cmd", "'@cmd"},
      {"-Rabatt", "\"'-Rabatt\"", "'-Rabatt", "'-Rabatt"},
      {"-1.234,56", "\"-1.234,56\"", "-1.234,56", "-1.234,56"},
      {"+5", "\"+5\"", "+5", "+5"},
      {"-19,00 %", "\"-19,00 %\"", "-19,00 %", "-19,00 %"},
      {"-12,50 EUR", "\"-12,50 EUR\"", "-12,50 EUR", "-12,50 EUR"},
      {"-1,", "\"'-1,\"", "'-1,", "'-1,"},
      {"Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC", "\"Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC\"",
       "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CsvQuotedCell(c.text), c.quoted) << c.text;
    EXPECT_EQ(CsvCell(c.text, ";"), c.cell) << c.text;
    EXPECT_EQ(PlainTextCell(c.text, ";"), c.plain) << c.text;
  }
}

TEST(CsvCellTest, TabSeparatedCellsQuoteTabs) {
  EXPECT_EQ(CsvCell("a\tb", "\t"), "\"a\tb\"");
  // Only the separator passed in counts, so a semicolon needs no quotes here.
  EXPECT_EQ(CsvCell("a;b", "\t"), "a;b");
  EXPECT_EQ(PlainTextCell("a\tb", "\t"), "a b");
}

}  // namespace
}  // namespace foundation
