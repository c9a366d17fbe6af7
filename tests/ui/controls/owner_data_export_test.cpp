/*
 * Tests the export of list data to text files. A Fixture holds titles and a table and hands out a
 * source that points to them; the builders turn the source into one string per line, header first,
 * and WriteExportLines encodes the lines and writes them. The quoted form can carry any character,
 * while the plain form has to replace separators inside cells. ReadCsv is an independent reader
 * that checks whether quoted output comes back unchanged.
 */
#include "ui/controls/core/owner_data_export.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace ui {
namespace {

std::string ReadBytes(const std::string& path) {
  // Binary mode keeps the CR LF pairs, which text mode would turn into LF on Windows and so hide
  // from the comparison.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string HomeFile(const char* name) {
  // Needs TALDOR_HOME to be set: getenv returns null otherwise, and a std::string can't be built
  // from null.
  return std::string(std::getenv("TALDOR_HOME")) + "/" + name;
}

struct Fixture {
  std::vector<std::string> titles;
  CListDataTable table;
  // The source holds pointers into the fixture, which must therefore outlive it. The flag says
  // whether colour tags are removed from the cells.
  OwnerDataExportSource Source(bool tags) { return {&titles, &table, tags}; }
};

TEST(OwnerDataExport, HeaderOnlyWithoutRows) {
  Fixture f{{"A", "B", "C"}, {}};
  for (int i = 0; i < 3; ++i) f.table.AddColumn();
  EXPECT_EQ(BuildQuotedExportLines(f.Source(false), ";"),
            (std::vector<std::string>{"\"A\";\"B\";\"C\""}));
  EXPECT_EQ(BuildPlainExportLines(f.Source(false), "\t"), (std::vector<std::string>{"A\tB\tC"}));
}

TEST(OwnerDataExport, SeparatorsQuotesAndTags) {
  Fixture f{{"Na;me", "Betrag"}, {}};
  f.table.AddColumn();
  f.table.AddColumn();
  f.table.AddRow("A;B", -1, 1, 0, -1);
  f.table.SetCellText(0, 1, "<red>-12,50");
  f.table.AddRow("say \"hi\"\tx", -1, 2, 0, -1);
  f.table.SetCellText(1, 1, "<b>3");
  // Quoting keeps the separator inside a cell and doubles its quotes. With tags on, <red>
  // disappears but <b> stays in the text.
  EXPECT_EQ(BuildQuotedExportLines(f.Source(true), ";"),
            (std::vector<std::string>{"\"Na;me\";\"Betrag\"", "\"A;B\";\"-12,50\"",
                                      "\"say \"\"hi\"\"\tx\";\"<b>3\""}));
  // Without quoting, a separator inside a cell becomes a blank, or the row would gain a column:
  // "A;B" turns into "A B". Which character is replaced depends on the separator, so the tab
  // survives here and is replaced in the tab-separated export.
  EXPECT_EQ(BuildPlainExportLines(f.Source(false), ";"),
            (std::vector<std::string>{"Na me;Betrag", "A B;<red>-12,50", "say \"hi\"\tx;<b>3"}));
  EXPECT_EQ(BuildPlainExportLines(f.Source(true), "\t")[2], "say \"hi\" x\t<b>3");
  EXPECT_EQ(BuildQuotedExportLines(f.Source(true), "\t")[2], "\"say \"\"hi\"\"\tx\"\t\"<b>3\"");
}

TEST(OwnerDataExport, RowsInVisibleOrder) {
  Fixture f{{"N"}, {}};
  f.table.AddColumn();
  for (const char* text : {"b", "c", "a"}) f.table.AddRow(text, -1, 0, 0, -1);
  // Sorting changes the visible order, and the export must follow that and not the order of
  // insertion.
  f.table.SortRows(0, 0, false);
  EXPECT_EQ(BuildPlainExportLines(f.Source(false), ";"),
            (std::vector<std::string>{"N", "a", "b", "c"}));
}

TEST(OwnerDataExport, FileBytesAreWindows1252WithCrLf) {
  const std::string path = HomeFile("export.csv");
  // The texts go in as UTF-8. The two bytes of ü become FC, the three of the euro sign become 80,
  // and the Chinese character, which Windows-1252 lacks, becomes a question mark.
  ASSERT_TRUE(WriteExportLines(path, {"\"M\xC3\xBCller\";\"\xE2\x82\xAC\"", "\"\xE4\xB8\xAD\""}));
  EXPECT_EQ(ReadBytes(path), "\"M\xFCller\";\"\x80\"\r\n\"?\"\r\n");
  // Missing folders aren't created; the call reports failure instead.
  EXPECT_FALSE(WriteExportLines(HomeFile("missing/folder/x.csv"), {"a"}));
}

// Reads CSV as spreadsheet programs do: quoted fields may hold the
// separator, line breaks and doubled quotes.
std::vector<std::vector<std::string>> ReadCsv(const std::string& text, char separator) {
  // Starts with one row of one empty cell, so that back().back() is valid from the first character
  // on.
  std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    std::string& cell = rows.back().back();
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        // Skips the second quote of the pair, which would otherwise end the field.
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cell += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == separator) {
      rows.back().emplace_back();
    } else if (c == '\n') {
      rows.emplace_back(1);
    } else if (c != '\r') {
      cell += c;
    }
  }
  // The line break at the end of the file has opened one more row with a single empty cell; it
  // isn't data and is taken off again.
  if (rows.back().size() == 1 && rows.back()[0].empty()) rows.pop_back();
  return rows;
}

// Texts from outside with every character that once broke a cell come back
// whole from a spreadsheet reader, and none can run as a formula.
TEST(OwnerDataExport, QuotedExportReadsBackCellForCell) {
  Fixture f{{"Text", "Betrag"}, {}};
  f.table.AddColumn();
  f.table.AddColumn();
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"M\xC3\xBCller; \"Sohn\" \xE2\x82\xAC", "-1.234,56"},
      {"Zeile 1\r\nZeile 2", "0,00"},
      {"=SUM(A1:A9)", "12,00"},
  };
  for (const auto& [text, amount] : rows) {
    const int row = f.table.AddRow(text.c_str(), -1, 0, 0, -1);
    f.table.SetCellText(row, 1, amount.c_str());
  }
  std::string file;
  for (const std::string& line : BuildQuotedExportLines(f.Source(false), ";")) file += line + "\r\n";
  const auto cells = ReadCsv(file, ';');
  ASSERT_EQ(cells.size(), 4u) << file;
  EXPECT_EQ(cells[1], (std::vector<std::string>{rows[0].first, "-1.234,56"}));
  EXPECT_EQ(cells[2], (std::vector<std::string>{"Zeile 1\r\nZeile 2", "0,00"}));
  // A text starting with an equals sign gets an apostrophe in front, so a spreadsheet shows it as
  // text. The negative amount in the first row stays as it was.
  EXPECT_EQ(cells[3], (std::vector<std::string>{"'=SUM(A1:A9)", "12,00"}));
}

TEST(OwnerDataExport, TitlesAreCutTo79Characters) {
  EXPECT_EQ(ExportTitle(std::string(100, 'x')).size(), 79u);
  EXPECT_EQ(ExportTitle("kurz"), "kurz");
}

}  // namespace
}  // namespace ui
