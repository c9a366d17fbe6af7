/*
 * Checks the GDPdU export from the inside out: first text escaping and type elements, then one
 * table's XML and CSV, the data set that holds tables, and last whole runs of RunGdpduExport. The
 * fixture stores five bookings and remembers their ids; Options turns them into a run for January
 * 2024, which a test may alter before exporting. The written files are then read back and compared
 * or searched, while the fake user interface shows which messages and file errors came up.
 */
#include "evaluations/core/gdpdu_export.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "evaluations/core/gdpdu_data_set.h"
#include "evaluations/core/listed_bookings.h"
#include "foundation/amounts.h"
#include "foundation/folders.h"
#include "tests/evaluations/export_test_support.h"

namespace evaluations::test {
namespace {

using foundation::CDate;

// True when the elements of `xml` nest properly (comments, the XML
// declaration and the document type are skipped) and one root encloses all.
bool IsWellFormed(const std::string& xml, std::string& why) {
  // Names of the elements still open, innermost last; a closing tag must match the last one. For a
  // root a with a self-closing child b, a is pushed and counted, b is neither, and the closing tag
  // of a empties the stack. The reason in why is set only on failure.
  std::vector<std::string> open;
  int roots = 0;
  size_t pos = 0;
  while ((pos = xml.find('<', pos)) != std::string::npos) {
    // Comments are handled first because their text may hold a > that the tag search below would
    // take for the end.
    if (xml.compare(pos, 4, "<!--") == 0) {
      const size_t end = xml.find("-->", pos + 4);
      if (end == std::string::npos) return why = "open comment", false;
      // XML forbids two hyphens in a row inside a comment.
      if (xml.substr(pos + 4, end - pos - 4).find("--") != std::string::npos) {
        return why = "-- inside a comment", false;
      }
      pos = end + 3;
      continue;
    }
    const size_t end = xml.find('>', pos);
    if (end == std::string::npos) return why = "open tag", false;
    std::string tag = xml.substr(pos + 1, end - pos - 1);
    pos = end + 1;
    // The empty check also protects tag.back() further down, which needs at least one character.
    if (tag.empty() || tag[0] == '?' || tag[0] == '!') continue;
    if (tag[0] == '/') {
      if (open.empty() || open.back() != tag.substr(1)) return why = "unexpected </" + tag, false;
      open.pop_back();
    } else if (tag.back() == '/') {
      // A self-closing element counts as a root only at the outermost level and is not pushed,
      // since no closing tag will follow.
      if (open.empty()) ++roots;
    } else {
      if (open.empty()) ++roots;
      // Attributes are cut off so that the name can match its closing tag; without a blank, find
      // gives npos and the whole tag is kept.
      open.push_back(tag.substr(0, tag.find(' ')));
    }
  }
  if (!open.empty()) return why = "unclosed <" + open.back(), false;
  // Text without elements ends here with 0 roots, two elements side by side with 2.
  if (roots != 1) return why = "roots: " + std::to_string(roots), false;
  return true;
}

TEST(GdpduTextTest, EscapeGdpduText) {
  struct Case {
    std::string in, out;
  };
  // The limit is 250 bytes, not characters: ä takes two in UTF-8, so after 248 letters it fits,
  // while after 249 it is dropped whole rather than split. Line breaks vanish without a blank in
  // their place. Text that already looks escaped is escaped again, because the input counts as
  // plain text.
  const std::vector<Case> cases = {
      {"Müller & Söhne <GmbH>", "Müller &amp; Söhne &lt;GmbH&gt;"},
      {"\"zitiert\" & it's", "&quot;zitiert&quot; &amp; it's"},
      {"zwei\r\nZeilen\n", "zweiZeilen"},
      {"&amp;", "&amp;amp;"},
      {std::string(300, 'a'), std::string(250, 'a')},
      {std::string(249, 'a') + "ä", std::string(249, 'a')},
      {std::string(248, 'a') + "ä", std::string(248, 'a') + "ä"},
      {std::string(246, 'a') + "&", std::string(246, 'a') + "&amp"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeGdpduText(c.in), c.out) << c.in;
}

TEST(GdpduTextTest, TypeElements) {
  EXPECT_EQ(GetGdpduTypeElement(0), "<Numeric/>");
  EXPECT_EQ(GetGdpduTypeElement(1), "<AlphaNumeric/>");
  EXPECT_EQ(GetGdpduTypeElement(2), "<Numeric/>");
  EXPECT_EQ(GetGdpduTypeElement(3), "<Date><Format>YYYY-MM-DD</Format></Date>");
  EXPECT_EQ(GetGdpduTypeElement(4), "<Numeric><Accuracy>2</Accuracy></Numeric>");
  EXPECT_EQ(GetGdpduTypeElement(5), "");
}

TEST(GdpduDataSetTest, TableElementAndCsvCells) {
  GdpuTable table;
  table.m_name = "T&1";
  table.m_description = "Beschreibung";
  table.m_validity = foundation::CPeriod(1, 1, 2024, 31, 1, 2024);
  // The third argument becomes an XML comment after the type. The fourth names a referenced table
  // and yields a foreign key block behind the last column.
  table.AddColumn("Nr", kGdpduPrimaryKey, "Schlüssel");
  table.AddColumn("Text", kGdpduAlphaNumeric, "", "Andere");
  table.AddColumn("Tag", kGdpduDate);
  table.AddColumn("Betrag", kGdpduAmount);
  std::vector<std::string> lines;
  ASSERT_EQ(table.WriteXmlTable(lines), 1);
  const std::vector<std::string> expected = {
      "<Table>",
      "<URL>T&amp;1.csv</URL>",
      "<Name>T&amp;1</Name>",
      "<Description>Beschreibung</Description>",
      "<!-- Januar 2024 -->",
      "<Validity>",
      "<Range>",
      "<From>2024-01-01</From>",
      "<To>2024-01-31</To>",
      "</Range>",
      "<Format>YYYY-MM-DD</Format>",
      "</Validity>",
      "<UTF8/>",
      "<DecimalSymbol>,</DecimalSymbol>",
      "<DigitGroupingSymbol>.</DigitGroupingSymbol>",
      "<VariableLength>",
      "<VariablePrimaryKey>",
      "<Name>Nr</Name>",
      "<Numeric/>",
      "<!-- Schlüssel -->",
      "</VariablePrimaryKey>",
      "<VariableColumn>",
      "<Name>Text</Name>",
      "<AlphaNumeric/>",
      "</VariableColumn>",
      "<VariableColumn>",
      "<Name>Tag</Name>",
      "<Date><Format>YYYY-MM-DD</Format></Date>",
      "</VariableColumn>",
      "<VariableColumn>",
      "<Name>Betrag</Name>",
      "<Numeric><Accuracy>2</Accuracy></Numeric>",
      "</VariableColumn>",
      "<ForeignKey>",
      "<Name>Text</Name>",
      "<References>Andere</References>",
      "</ForeignKey>",
      "</VariableLength>",
      "</Table>",
  };
  EXPECT_EQ(lines, expected);

  foundation::CSqlItemTable rows(false);
  foundation::CSqlItem row;
  row.SetInt("Nr", 7);
  // In the CSV, inner quotes are doubled and line breaks dropped, but & and < stay as they are,
  // and the semicolon remains part of the quoted cell.
  row.SetText("Text", "a \"b\" & <c>;\r\nd ä");
  row.SetDate("Tag", CDate(5, 1, 2024));
  // -5 cents becomes -0,05: the sign is kept although the whole part is 0.
  row.SetInt("Betrag", -5);
  rows.AddCopy(row);
  rows.AddCopy(foundation::CSqlItem());  // every field missing
  // A missing number leaves its cell empty, whereas missing text, date and amount are written as
  // empty quotes, 0000-00-00 and 0,00, so the row keeps its four cells.
  EXPECT_EQ(table.BuildCsv(rows),
            "7;\"a \"\"b\"\" & <c>;d ä\";2024-01-05;-0,05\r\n"
            ";\"\";0000-00-00;0,00\r\n");

  // The separator is read when the output is built, so the same table and rows now come out with
  // the two symbols swapped.
  foundation::GetGlobalDecimalSeparator(".");
  lines.clear();
  table.WriteXmlTable(lines);
  EXPECT_EQ(lines[13], "<DecimalSymbol>.</DecimalSymbol>");
  EXPECT_EQ(lines[14], "<DigitGroupingSymbol>,</DigitGroupingSymbol>");
  EXPECT_EQ(table.BuildCsv(rows).substr(0, 2), "7;");
  EXPECT_NE(table.BuildCsv(rows).find("-0.05\r\n"), std::string::npos);
  // This test has no fixture to restore the global separator, and later tests in the same process
  // expect the comma.
  foundation::GetGlobalDecimalSeparator(",");

  GdpuTable empty;
  lines.clear();
  EXPECT_EQ(empty.WriteXmlTable(lines), 0);
  EXPECT_TRUE(lines.empty());
}

TEST(GdpduDataSetTest, FindTableAndReset) {
  GdpduDataSet dataSet;
  EXPECT_EQ(dataSet.m_mediaNumber, 1);
  EXPECT_EQ(dataSet.m_supplierLocation, "Deutschland");
  EXPECT_EQ(dataSet.m_comment, "GDPDU-Export");
  GdpuTable table;
  table.m_name = "Konten";
  table.AddColumn("KontoNr", kGdpduPrimaryKey);
  EXPECT_EQ(dataSet.AddTable(table), 0);
  table.m_name = "geändert";  // the data set keeps its own copy
  EXPECT_EQ(dataSet.FindTable("Konten").GetColumnCount(), 1);
  // The lookup is case-sensitive, and a miss gives an empty table without name or columns instead
  // of an error.
  EXPECT_EQ(dataSet.FindTable("konten").GetColumnCount(), 0);
  EXPECT_TRUE(dataSet.FindTable("fehlt").m_name.empty());
  // Positions out of range also give an empty table. What is written to one must not turn up in a
  // later lookup or in the stored table.
  dataSet.GetAt(5).m_name = "verändert";
  EXPECT_TRUE(dataSet.GetAt(-1).m_name.empty());
  EXPECT_EQ(dataSet.GetAt(0).m_name, "Konten");
}

class GdpduExportTest : public ExportBookTest {
 protected:
  void SetUp() override {
    // The base set-up must come first, because Store needs the created book.
    ExportBookTest::SetUp();
    folder_ = HomePath("pruefung");
    std::filesystem::create_directories(folder_);
    // The export takes the DTD from the program directory, so this has to point to the build
    // folder.
    foundation::SetProgramDirectory(TALDOR_BUILD_FOLDER);
    data::CBuchung income = MakeBooking(kCash, kRevenue, 11900, CDate(5, 1, 2024),
                                        "Verkauf \"Tisch\"\nzweite Zeile", 1900, 17);
    data::CBuchung expense =
        MakeBooking(kBank, kOffice, -11900, CDate(10, 1, 2024), "Bürobedarf ☃", 1900);
    // Both EU bookings name country 0, but this one also carries a VAT ID in its text. Its row
    // shows the ID as BE0123456789, leaves the country empty and keeps only Lieferung as text. The
    // next booking has no ID and shows BE as its country.
    data::CBuchung eu = MakeBooking(kCash, kEuRevenue, 5000, CDate(12, 1, 2024),
                                    "Lieferung\nID: be 0123 456 789", 1900, 0, 0);
    data::CBuchung euCountry =
        MakeBooking(kCash, kEuRevenue, 2000, CDate(13, 1, 2024), "Versand", 2100, 0, 0);
    data::CBuchung outside = MakeBooking(kCash, kRevenue, 100, CDate(1, 2, 2024), "Februar");
    income_ = Store(income).GetRecordId();
    expense_ = Store(expense).GetRecordId();
    eu_ = Store(eu).GetRecordId();
    euCountry_ = Store(euCountry).GetRecordId();
    outside_ = Store(outside).GetRecordId();
  }
  void TearDown() override {
    foundation::SetProgramDirectory("");
    ExportBookTest::TearDown();
  }
  GdpduExportOptions Options() {
    GdpduExportOptions options;
    options.folder = folder_;
    options.period = foundation::CPeriod(1, 1, 2024, 31, 1, 2024);
    // The list order decides the row order; a booking outside the period
    // and an unknown id are left out.
    options.bookingIds = {expense_, outside_, income_, 9999, eu_, euCountry_};
    options.bookFilePath = path_;
    return options;
  }

  std::string folder_;
  int32_t income_ = 0, expense_ = 0, eu_ = 0, euCountry_ = 0, outside_ = 0;
};

TEST_F(GdpduExportTest, WritesIndexCsvFilesAndDtd) {
  ASSERT_TRUE(RunGdpduExport(Options()));
  EXPECT_TRUE(ui_.fileErrors.empty());
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].first,
            "<h1>Buchungen wurden exportiert</h1><br><br>Die Buchungen im Zeitraum Januar 2024 "
            "wurden erfolgreich exportiert.<br><br>Die folgenden Dateien wurden erstellt:<br><br>"
            "Konten.csv<br>Buchungen.csv<br>index.xml<br>gdpdu-01-08-2002.dtd");
  EXPECT_EQ(ui_.messages[0].second, 0x40u);

  const std::string index = ReadFile(folder_ + "/index.xml");
  std::string why;
  EXPECT_TRUE(IsWellFormed(index, why)) << why;
  // A line ended by LF alone would carry a mark and fail the comparison, so this checks the line
  // ends too.
  const std::vector<std::string> lines = SplitCrLfLines(index);
  // Stops here if the file is too short, since begin() + 12 would otherwise run past the end.
  ASSERT_GE(lines.size(), 12u);
  // The supplier is the book file name without .tdr, and the fixture names that file after the
  // test.
  const std::string supplier =
      std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
  const std::vector<std::string> head = {
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
      "<!DOCTYPE DataSet SYSTEM \"gdpdu-01-08-2002.dtd\">",
      "<DataSet>",
      "<Version>1.0</Version>",
      "<DataSupplier>",
      "<Name>" + supplier + "</Name>",
      "<Location>Deutschland</Location>",
      "<Comment>Buchhaltungsdateien Januar 2024</Comment>",
      "</DataSupplier>",
      "<Media>",
      "<Name>Datei 1</Name>",
      "<Table>",
  };
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 12), head);
  EXPECT_EQ(lines.back(), "</DataSet>");
  EXPECT_NE(index.find("<URL>Konten.csv</URL>\r\n<Name>Konten</Name>\r\n"
                       "<Description>Buchungskonten</Description>"),
            std::string::npos);
  EXPECT_NE(index.find("<URL>Buchungen.csv</URL>"), std::string::npos);
  EXPECT_NE(index.find("<Name>EU-Land</Name>\r\n<AlphaNumeric/>\r\n<!-- EU-Land-Kürzel -->"),
            std::string::npos);
  EXPECT_EQ(index.find("ForeignKey"), std::string::npos);

  // Rows follow the account number, not the order of insertion, and accounts without bookings are
  // listed too.
  EXPECT_EQ(ReadFile(folder_ + "/Konten.csv"),
            "1000;\"Kasse\"\r\n1200;\"Bank\"\r\n3400;\"Wareneingang\"\r\n4910;\"Porto\"\r\n"
            "4930;\"Bürobedarf\"\r\n8125;\"EU-Erlöse\"\r\n8300;\"Erlöse 7 %\"\r\n"
            "8400;\"Erlöse\"\r\n");
  // The amount is written without its sign, and the side stands beside it: -11900 gives 119,00
  // with H, 11900 gives 119,00 with S. In the text, double quotes turn into single ones and the
  // line break into a blank.
  const std::vector<std::string> bookings = {
      std::to_string(expense_) +
          ";2024-01-10;1200;4930;119,00;\"H\";\"EUR\";19,00;0;\"\";\"\";\"Bürobedarf "
          "☃\";2024-01-10",
      std::to_string(income_) +
          ";2024-01-05;1000;8400;119,00;\"S\";\"EUR\";19,00;17;\"\";\"\";"
          "\"Verkauf 'Tisch' zweite Zeile\";2024-01-05",
      std::to_string(eu_) +
          ";2024-01-12;1000;8125;50,00;\"S\";\"EUR\";19,00;0;\"\";\"BE0123456789\";"
          "\"Lieferung\";2024-01-12",
      std::to_string(euCountry_) +
          ";2024-01-13;1000;8125;20,00;\"S\";\"EUR\";21,00;0;\"BE\";\"\";\"Versand\";2024-01-13",
  };
  EXPECT_EQ(SplitCrLfLines(ReadFile(folder_ + "/Buchungen.csv")), bookings);
  EXPECT_EQ(ReadFile(folder_ + "/gdpdu-01-08-2002.dtd"),
            ReadFile(std::string(TALDOR_BUILD_FOLDER) + "/gdpdu-01-08-2002.dtd"));
}

TEST_F(GdpduExportTest, CurrencyIsCutAndUpperCased) {
  foundation::GetGlobalCurrency("euro");
  GdpduExportOptions options = Options();
  options.bookingIds = {income_};
  ASSERT_TRUE(RunGdpduExport(options));
  EXPECT_NE(ReadFile(folder_ + "/Buchungen.csv").find(";\"EUR\";"), std::string::npos);
}

TEST_F(GdpduExportTest, EmptyListWritesEmptyBookingsFile) {
  GdpduExportOptions options = Options();
  options.bookingIds.clear();
  ASSERT_TRUE(RunGdpduExport(options));
  // The CSV files have no title row, so no bookings means no bytes; the column names stand in
  // index.xml.
  EXPECT_EQ(ReadFile(folder_ + "/Buchungen.csv"), "");
  EXPECT_NE(ReadFile(folder_ + "/index.xml").find("<URL>Buchungen.csv</URL>"), std::string::npos);
}

TEST_F(GdpduExportTest, MissingFolderReportsIndexXmlAndWritesNothing) {
  GdpduExportOptions options = Options();
  // The export does not create its target folder. index.xml is the first file it tries to write,
  // so the single error names it and the run ends there.
  options.folder = HomePath("fehlt");
  EXPECT_FALSE(RunGdpduExport(options));
  ASSERT_EQ(ui_.fileErrors.size(), 1u);
  EXPECT_EQ(ui_.fileErrors[0].first, HomePath("fehlt/index.xml"));
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_FALSE(std::filesystem::exists(HomePath("fehlt")));
}

TEST_F(GdpduExportTest, MissingDtdReportsTheTargetAndKeepsTheDataFiles) {
  // Replaces the directory set by the fixture with an existing but empty folder, so that the data
  // files succeed and the DTD copy fails.
  foundation::SetProgramDirectory(HomePath("leer"));
  std::filesystem::create_directories(HomePath("leer"));
  EXPECT_FALSE(RunGdpduExport(Options()));
  ASSERT_EQ(ui_.fileErrors.size(), 1u);
  // The error names the target, not the missing source. The copy runs after the data files are
  // written, and these stay in place when it fails.
  EXPECT_EQ(ui_.fileErrors[0].first, folder_ + "/gdpdu-01-08-2002.dtd");
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_TRUE(std::filesystem::exists(folder_ + "/index.xml"));
  EXPECT_TRUE(std::filesystem::exists(folder_ + "/Konten.csv"));
  EXPECT_TRUE(std::filesystem::exists(folder_ + "/Buchungen.csv"));
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/gdpdu-01-08-2002.dtd"));
}

TEST_F(GdpduExportTest, ListedBookingsFollowListOrderWithinThePeriod) {
  struct Case {
    const char* name;
    foundation::CPeriod period;
    std::vector<int32_t> expected;
  };
  foundation::CPeriod openEnd(10, 1, 2024, 0, 0, 0);
  openEnd.m_bOpenEnd = 1;
  // income_ is listed twice and loaded twice; eu_ is not listed and so does not appear, though its
  // date lies in January. With the open end from 10 January, the February booking is in and
  // income_ of 5 January is out.
  const std::vector<int32_t> listed = {outside_, euCountry_, income_, income_, 9999, expense_};
  const std::vector<Case> cases = {
      {"January",
       foundation::CPeriod(1, 1, 2024, 31, 1, 2024),
       {euCountry_, income_, income_, expense_}},
      {"edges are inside",
       foundation::CPeriod(5, 1, 2024, 10, 1, 2024),
       {income_, income_, expense_}},
      {"open end", openEnd, {outside_, euCountry_, expense_}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> ids;
    const std::vector<data::CBuchung> bookings = LoadListedBookings(listed, c.period).value();
    for (const data::CBuchung& booking : bookings) {
      ids.push_back(booking.GetRecordId());
    }
    EXPECT_EQ(ids, c.expected) << c.name;
  }
}

TEST_F(GdpduExportTest, ShippedDtdIsWellFormedAndDeclaresTheWrittenElements) {
  const std::string dtd = ReadFile(std::string(TALDOR_BUILD_FOLDER) + "/gdpdu-01-08-2002.dtd");
  for (const char* element : {"DataSet",
                              "Version",
                              "DataSupplier",
                              "Location",
                              "Comment",
                              "Media",
                              "Table",
                              "URL",
                              "Name",
                              "Description",
                              "Validity",
                              "Range",
                              "From",
                              "To",
                              "Format",
                              "DecimalSymbol",
                              "DigitGroupingSymbol",
                              "VariableLength",
                              "VariablePrimaryKey",
                              "VariableColumn",
                              "ForeignKey",
                              "References",
                              "AlphaNumeric",
                              "Numeric",
                              "Accuracy",
                              "Date"}) {
    // The trailing blank makes the whole name match, so a longer name with the same beginning does
    // not count.
    EXPECT_NE(dtd.find(std::string("<!ELEMENT ") + element + " "), std::string::npos) << element;
  }
}

// A data set whose description an audit tool refuses is worthless: index.xml
// must be valid against the published DTD it names, also with texts full of
// markup characters.
TEST_F(GdpduExportTest, IndexXmlIsValidAgainstTheShippedDtd) {
  // Without xmllint the test fails instead of being skipped.
  ASSERT_EQ(std::system("command -v xmllint >/dev/null 2>&1"), 0) << "xmllint is missing";
  GdpduExportOptions options = Options();
  // The supplier is named after the book file.
  options.bookFilePath = folder_ + "/M\xC3\xBCller & S\xC3\xB6hne <\"GmbH\">.tdr";
  ASSERT_TRUE(RunGdpduExport(options));
  // xmllint runs inside the folder because index.xml names its DTD by bare file name, which must
  // resolve to the copy beside it. Its messages go to lint.txt, which the check below prints on
  // failure.
  const std::string command =
      "cd '" + folder_ + "' && xmllint --noout --valid index.xml 2>" + folder_ + "/lint.txt";
  EXPECT_EQ(std::system(command.c_str()), 0) << ReadFile(folder_ + "/lint.txt");
  // The data files hold plain text, never markup entities.
  EXPECT_EQ(ReadFile(folder_ + "/Buchungen.csv").find("&quot;"), std::string::npos);
}

}  // namespace
}  // namespace evaluations::test
