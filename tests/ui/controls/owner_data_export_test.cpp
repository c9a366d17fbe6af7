#include "ui/controls/core/owner_data_export.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace ui {
namespace {

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string HomeFile(const char* name) {
  return std::string(std::getenv("TALDOR_HOME")) + "/" + name;
}

struct Fixture {
  std::vector<std::string> titles;
  CListDataTable table;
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
  EXPECT_EQ(BuildQuotedExportLines(f.Source(true), ";"),
            (std::vector<std::string>{"\"Na;me\";\"Betrag\"", "\"A;B\";\"-12,50\"",
                                      "\"say \"\"hi\"\"\tx\";\"<b>3\""}));
  EXPECT_EQ(BuildPlainExportLines(f.Source(false), ";"),
            (std::vector<std::string>{"Na me;Betrag", "A B;<red>-12,50", "say \"hi\"\tx;<b>3"}));
  EXPECT_EQ(BuildPlainExportLines(f.Source(true), "\t")[2], "say \"hi\" x\t<b>3");
  EXPECT_EQ(BuildQuotedExportLines(f.Source(true), "\t")[2], "\"say \"\"hi\"\"\tx\"\t\"<b>3\"");
}

TEST(OwnerDataExport, RowsInVisibleOrder) {
  Fixture f{{"N"}, {}};
  f.table.AddColumn();
  for (const char* text : {"b", "c", "a"}) f.table.AddRow(text, -1, 0, 0, -1);
  f.table.SortRows(0, 0, false);
  EXPECT_EQ(BuildPlainExportLines(f.Source(false), ";"),
            (std::vector<std::string>{"N", "a", "b", "c"}));
}

TEST(OwnerDataExport, FileBytesAreWindows1252WithCrLf) {
  const std::string path = HomeFile("export.csv");
  ASSERT_TRUE(WriteExportLines(path, {"\"M\xC3\xBCller\";\"\xE2\x82\xAC\"", "\"\xE4\xB8\xAD\""}));
  EXPECT_EQ(ReadBytes(path), "\"M\xFCller\";\"\x80\"\r\n\"?\"\r\n");
  EXPECT_FALSE(WriteExportLines(HomeFile("missing/folder/x.csv"), {"a"}));
}

TEST(OwnerDataExport, TitlesAreCutTo79Characters) {
  EXPECT_EQ(ExportTitle(std::string(100, 'x')).size(), 79u);
  EXPECT_EQ(ExportTitle("kurz"), "kurz");
}

}  // namespace
}  // namespace ui
