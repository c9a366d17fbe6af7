#include "evaluations/core/datev_export.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "data/record_store.h"
#include "data/store_write_check.h"
#include "evaluations/core/datev_export_run.h"
#include "evaluations/core/gdpdu_export.h"
#include "evaluations/core/journal_text_export.h"
#include "evaluations/core/listed_bookings.h"
#include "foundation/clock.h"
#include "foundation/folders.h"
#include "foundation/line_file.h"
#include "foundation/markup_escape.h"
#include "tests/evaluations/export_test_support.h"
#include "tests/support/foreign_lock.h"
#include "tests/support/held_book.h"

namespace evaluations::test {
namespace {

using foundation::CDate;

// Columns (1-based) whose empty cell is written as two double quotes.
const std::set<int> kQuotedColumns = {
    2,  3,  6,  9,  11, 12, 14, 16, 20, 21, 22, 23, 24, 25,  26,  27,  28,  29,  30,  31,
    32, 33, 34, 35, 36, 37, 38, 40, 42, 48, 49, 50, 51, 52,  53,  54,  55,  56,  57,  58,
    59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72,  73,  74,  75,  76,  77,  78,
    79, 80, 81, 82, 83, 84, 85, 86, 87, 91, 95, 96, 98, 102, 103, 105, 107, 109, 110, 112};

// A booking line with the given cells (1-based column -> cell) and every
// other cell at its default.
std::string BookingLine(const std::vector<std::pair<int, std::string>>& cells) {
  std::vector<std::string> row(116);
  for (int c = 1; c <= 116; ++c) row[c - 1] = kQuotedColumns.count(c) ? "\"\"" : "";
  for (const auto& [column, value] : cells) row[column - 1] = value;
  std::string line;
  for (size_t i = 0; i < row.size(); ++i) line += (i ? ";" : "") + row[i];
  return line;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> SplitCells(const std::string& line) {
  std::vector<std::string> cells;
  size_t start = 0;
  while (true) {
    const size_t semicolon = line.find(';', start);
    cells.push_back(line.substr(start, semicolon - start));
    if (semicolon == std::string::npos) return cells;
    start = semicolon + 1;
  }
}

class DatevExportTest : public ExportBookTest {
 protected:
  void Configure(CDatevExport2& writer, int length = 4) {
    writer.m_consultantNumber = "1234567";
    writer.m_clientNumber = "12345";
    writer.m_accountNumberLength = length;
    writer.m_periodStart = CDate(1, 1, 2024);
    writer.m_periodEnd = CDate(31, 1, 2024);
  }
  std::string Target(const std::string& name = "EXTF_Januar_2024.csv") { return HomePath(name); }
};

// Cutting a consultant or client number would send the batch to someone
// else's books: a number the header cannot hold is refused with its message.
TEST_F(DatevExportTest, TooLongOrNonDigitNumbersAreRefusedNotCut) {
  struct Case {
    const char* consultant;
    const char* client;
    const char* message;
  };
  const Case cases[] = {
      {"12345678", "12345", "Beraternummer"},
      {"1234567", "123456", "Mandantennummer"},
      {"12a4", "12345", "Beraternummer"},
  };
  for (const Case& c : cases) {
    ui_.messages.clear();
    CDatevExport2 writer;
    Configure(writer);
    writer.m_consultantNumber = c.consultant;
    writer.m_clientNumber = c.client;
    EXPECT_FALSE(writer.BeginFile(Target())) << c.consultant;
    ASSERT_EQ(ui_.messages.size(), 1u) << c.consultant;
    EXPECT_NE(ui_.messages[0].first.find(c.message), std::string::npos) << c.consultant;
    EXPECT_FALSE(std::filesystem::exists(Target())) << c.consultant;
  }
}

TEST_F(DatevExportTest, FileHasHeaderColumnTitlesAndBookingLinesInWindows1252WithCrLf) {
  foundation::ScopedFixedClock clock(15, 2, 2024);
  foundation::GetGlobalCurrency("eur");
  CDatevExport2 writer;
  Configure(writer);
  ASSERT_TRUE(writer.BeginFile(Target()));
  foundation::CIntMap none;
  ASSERT_TRUE(writer.AddBooking(
      MakeBooking(kCash, kRevenue, 11900, CDate(5, 1, 2024), "Müller Café ☃", 1900, 17), 1, 0,
      none));
  ASSERT_TRUE(writer.AddBooking(
      MakeBooking(kBank, kOffice, -1234, CDate(9, 1, 2024), "Papier \"A4\"; 500 Blatt", 1900), 0, 0,
      none));
  ASSERT_TRUE(writer.EndFile());

  const std::vector<std::string> lines = SplitCrLfLines(ReadFile(Target()));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(
      lines[0],
      "\"EXTF\";510;21;\"Buchungsstapel\";7;20240215120000000;;\"\";\"\";\"\";1234567;12345;"
      "20240101;4;20240101;20240131;\"Januar 2024\";\"\";1;0;0;\"EUR\";;\"\";;;\"\";;;\"\";\"\"");
  const std::vector<std::string> titles = SplitCells(lines[1]);
  ASSERT_EQ(titles.size(), 116u);
  EXPECT_EQ(titles[0], "Umsatz (ohne Soll/Haben-Kz)");
  EXPECT_EQ(titles[7], "Gegenkonto (ohne BU-Schl\xfcssel)");
  EXPECT_EQ(titles[43], "Funktionserg\xe4nzung L+L");
  EXPECT_EQ(titles[100], "Erl\xf6skonto (Anzahlungen)");
  EXPECT_EQ(titles[115], "Datum Zuord.Steuerperiode");
  EXPECT_EQ(lines[2], BookingLine({{1, "119,00"},
                                   {2, "\"S\""},
                                   {7, "1000"},
                                   {8, "8400"},
                                   {9, "\"3\""},
                                   {10, "0501"},
                                   {11, "\"17\""},
                                   {14, "\"M\xfcller Caf\xe9 ?\""},
                                   {114, "0"}}));
  EXPECT_EQ(lines[3], BookingLine({{1, "12,34"},
                                   {2, "\"H\""},
                                   {7, "1200"},
                                   {8, "4930"},
                                   {9, "\"9\""},
                                   {10, "0901"},
                                   {14, "\"Papier 'A4'; 500 Blatt\""},
                                   {114, "0"}}));
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(DatevExportTest, LockFlagGoesIntoHeaderAndEveryLine) {
  CDatevExport2 writer;
  Configure(writer);
  writer.m_lockFlag = 1;
  ASSERT_TRUE(writer.BeginFile(Target()));
  ASSERT_TRUE(writer.AddBooking(MakeBooking(kCash, kRevenue, 100, CDate(5, 1, 2024)), 1, 0, {}));
  ASSERT_TRUE(writer.EndFile());
  const std::vector<std::string> lines = SplitCrLfLines(ReadFile(Target()));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(SplitCells(lines[0])[20], "1");
  EXPECT_EQ(SplitCells(lines[2])[113], "1");
}

struct CellCase {
  const char* name;
  data::CBuchung booking;
  int isIncome;
  int isAutomatic;
  int length;
  std::vector<std::pair<int, std::string>> expected;  // 1-based column -> cell
};

TEST_F(DatevExportTest, BookingCells) {
  foundation::CIntMap replacements;
  replacements.Add(kReplaced, 8301);
  replacements.Add(kReplaced, 9999);  // only the first equal key counts
  CDate shortMonth;
  shortMonth.SetUnchecked(31, 2, 2024);
  const std::string seventy(70, 'x');
  const std::vector<CellCase> cases = {
      {"minus one cent",
       MakeBooking(kCash, kOffice, -1, CDate(3, 1, 2024)),
       0,
       0,
       4,
       {{1, "0,01"}, {2, "\"H\""}}},
      {"zero",
       MakeBooking(kCash, kOffice, 0, CDate(3, 1, 2024)),
       0,
       0,
       4,
       {{1, "0,00"}, {2, "\"S\""}}},
      {"five cents", MakeBooking(kCash, kRevenue, 5, CDate(3, 1, 2024)), 1, 0, 4, {{1, "0,05"}}},
      {"length 5",
       MakeBooking(kCash, 123456, 100, CDate(3, 1, 2024)),
       1,
       0,
       5,
       {{7, "10000"}, {8, "123456"}}},
      {"short number",
       MakeBooking(12, 0, 100, CDate(3, 1, 2024)),
       1,
       0,
       4,
       {{7, "0012"}, {8, "0001"}}},
      {"replaced",
       MakeBooking(kCash, kReplaced, 100, CDate(3, 1, 2024), "x", 700),
       1,
       0,
       4,
       {{8, "8301"}, {9, "\"2\""}}},
      {"expense 7 %",
       MakeBooking(kCash, kOffice, -100, CDate(3, 1, 2024), "x", 700),
       0,
       0,
       4,
       {{9, "\"8\""}}},
      {"income 16 %",
       MakeBooking(kCash, kRevenue, 100, CDate(3, 1, 2024), "x", 1600),
       1,
       0,
       4,
       {{9, "\"3\""}}},
      {"expense 15 %",
       MakeBooking(kCash, kOffice, -100, CDate(3, 1, 2024), "x", 1500),
       0,
       0,
       4,
       {{9, "\"7\""}}},
      {"rate 0",
       MakeBooking(kCash, kRevenue, 100, CDate(3, 1, 2024), "x", 0),
       1,
       0,
       4,
       {{9, "\"\""}}},
      {"rate 10 %",
       MakeBooking(kCash, kRevenue, 100, CDate(3, 1, 2024), "x", 1000),
       1,
       0,
       4,
       {{9, "\"\""}}},
      {"VAT id line",
       MakeBooking(kCash, kEuRevenue, 100, CDate(3, 1, 2024),
                   "Lieferung\r\n  id: be 0123 456 789  ", 1900, 0, 0),
       1,
       0,
       4,
       {{14, "\"Lieferung\""}, {40, "\"BE0123456789\""}, {9, "\"3\""}, {41, ""}}},
      {"last VAT id wins",
       MakeBooking(kCash, kRevenue, 100, CDate(3, 1, 2024),
                   "ID=AT1\nText\nId:fr 99 1234567890123456", 1900),
       1,
       0,
       4,
       {{14, "\"Text\""}, {40, "\"FR9912345678901\""}}},
      {"EU country",
       MakeBooking(kCash, kEuRevenue, 100, CDate(3, 1, 2024), "x", 2100, 0, 0),
       1,
       0,
       4,
       {{9, "\"44\""}, {40, "\"BE\""}, {41, "21,00"}}},
      {"EU country on automatic account",
       MakeBooking(kCash, kAutomatic, -100, CDate(3, 1, 2024), "x", 1900, 0, 0),
       0,
       1,
       4,
       {{9, "\"\""}, {40, "\"BE\""}, {41, ""}}},
      {"automatic account",
       MakeBooking(kCash, kAutomatic, -100, CDate(3, 1, 2024)),
       0,
       1,
       4,
       {{9, "\"\""}}},
      {"document number 0",
       MakeBooking(kCash, kRevenue, 100, CDate(3, 1, 2024)),
       1,
       0,
       4,
       {{11, "\"\""}}},
      {"document number",
       MakeBooking(kCash, kRevenue, 100, CDate(3, 1, 2024), "x", 0, 2147483647),
       1,
       0,
       4,
       {{11, "\"2147483647\""}}},
      {"long text",
       MakeBooking(kCash, kRevenue, 100, CDate(3, 1, 2024), seventy),
       1,
       0,
       4,
       {{14, "\"" + std::string(58, 'x') + "\""}}},
      {"lines joined",
       MakeBooking(kCash, kRevenue, 100, CDate(3, 1, 2024), " a \n\n\tb\t\nc"),
       1,
       0,
       4,
       {{14, "\"a b c\""}}},
      {"day beyond month", MakeBooking(kCash, kRevenue, 100, shortMonth), 1, 0, 4, {{10, "2902"}}},
  };
  for (const CellCase& c : cases) {
    CDatevExport2 writer;
    Configure(writer, c.length);
    ASSERT_TRUE(writer.BeginFile(Target())) << c.name;
    ASSERT_TRUE(writer.AddBooking(c.booking, c.isIncome, c.isAutomatic, replacements)) << c.name;
    for (const auto& [column, cell] : c.expected) {
      EXPECT_EQ(writer.GetRow()[column - 1], cell) << c.name << ", column " << column;
    }
    EXPECT_TRUE(writer.EndFile()) << c.name;
  }
}

TEST_F(DatevExportTest, FileNameRules) {
  struct Case {
    const char* name;
    std::string path;
    bool accepted;
    const char* error;
  };
  std::filesystem::create_directories(HomePath("EXTF_Daten"));
  const std::vector<Case> cases = {
      {"both rules ignore case", Target("extf_Januar.CSV"), true, ""},
      {"prefix in the folder only", HomePath("EXTF_Daten/Januar.csv"), false,
       "Der Dateiname muss mit 'EXTF_' beginnen."},
      {"wrong extension", Target("EXTF_Januar.txt"), false,
       "Die Datei muss mit der Endung '.csv' gespeichert werden."},
      {"missing folder", HomePath("fehlt/EXTF_Januar.csv"), false,
       "Fehler beim Speichern der Daten."},
  };
  for (const Case& c : cases) {
    ui_.messages.clear();
    CDatevExport2 writer;
    Configure(writer);
    EXPECT_EQ(writer.BeginFile(c.path), c.accepted) << c.name;
    if (c.accepted) {
      EXPECT_TRUE(ui_.messages.empty()) << c.name;
      EXPECT_TRUE(writer.EndFile()) << c.name;
      EXPECT_TRUE(std::filesystem::exists(c.path)) << c.name;
      continue;
    }
    ASSERT_EQ(ui_.messages.size(), 1u) << c.name;
    EXPECT_EQ(
        ui_.messages[0].first.rfind("<h1><red>Fehler beim Datev-Export</red></h1><br><br>", 0), 0u)
        << c.name;
    EXPECT_NE(ui_.messages[0].first.find(c.error), std::string::npos) << c.name;
    EXPECT_EQ(ui_.messages[0].second, 0x30u) << c.name;
    EXPECT_FALSE(std::filesystem::exists(c.path)) << c.name;
  }
}

TEST_F(DatevExportTest, ExistingFileIsReplacedOnlyWhenTheNewOneIsComplete) {
  { std::ofstream(Target(), std::ios::binary) << "alt"; }
  {
    CDatevExport2 writer;
    Configure(writer);
    ASSERT_TRUE(writer.BeginFile(Target()));
    // Destroyed without EndFile: the old file stays.
  }
  EXPECT_EQ(ReadFile(Target()), "alt");
  CDatevExport2 writer;
  Configure(writer);
  ASSERT_TRUE(writer.BeginFile(Target()));
  ASSERT_TRUE(writer.EndFile());
  EXPECT_EQ(SplitCrLfLines(ReadFile(Target())).size(), 2u);
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(HomePath(""))) {
    if (entry.path().filename().string().find("EXTF_") != std::string::npos) ++entries;
  }
  EXPECT_EQ(entries, 1) << "no temporary file is left";
}

TEST_F(DatevExportTest, DefaultFileName) {
  struct Case {
    CDate from, to;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {CDate(1, 1, 2024), CDate(31, 1, 2024), "EXTF_Januar_2024.csv"},
      {CDate(1, 3, 2024), CDate(31, 3, 2024), "EXTF_Marz_2024.csv"},
      {CDate(1, 1, 2024), CDate(31, 12, 2024), "EXTF_2024.csv"},
  };
  for (const Case& c : cases) {
    CDatevExport2 writer;
    writer.m_periodStart = c.from;
    writer.m_periodEnd = c.to;
    EXPECT_EQ(writer.GetDefaultFileName(), c.expected) << c.expected;
  }
}

TEST_F(DatevExportTest, FiscalYearStartFollowsPeriodStart) {
  struct Case {
    int year;
    const char* expected;
  };
  for (const Case& c : std::vector<Case>{{2024, "20240101"}, {24, "20240101"}, {99, "19990101"}}) {
    CDatevExport2 writer;
    Configure(writer);
    writer.m_periodStart.SetUnchecked(1, 1, c.year);
    EXPECT_EQ(writer.BuildHeaderCells()[12], c.expected) << c.year;
  }
}

class DatevExportRunTest : public DatevExportTest {
 protected:
  static DatevFileSettings Settings() {
    DatevFileSettings settings;
    settings.consultantNumber = "4711";
    settings.clientNumber = "815";
    settings.periodStart = CDate(1, 1, 2024);
    settings.periodEnd = CDate(31, 1, 2024);
    return settings;
  }
  std::vector<std::string> Export(const std::vector<data::CBuchung>& bookings) {
    EXPECT_TRUE(ExportDatevFile(Target(), Settings(), bookings));
    std::vector<std::string> lines = SplitCrLfLines(ReadFile(Target()));
    return lines.size() > 2 ? std::vector<std::string>(lines.begin() + 2, lines.end())
                            : std::vector<std::string>();
  }
};

// A rate without a DATEV key was written silently without one, so the VAT
// went missing at the adviser's: the export now says which rates and how
// many bookings, and still writes the file.
TEST_F(DatevExportRunTest, BookingsWithARateWithoutTaxKeyAreReported) {
  ui_.messages.clear();
  Export({MakeBooking(kCash, kRevenue, 1070, CDate(3, 1, 2024), "a", 700),
          MakeBooking(kCash, kRevenue, 1100, CDate(4, 1, 2024), "b", 1000),
          MakeBooking(kCash, kRevenue, 1100, CDate(5, 1, 2024), "c", 1000),
          MakeBooking(kCash, kRevenue, 1000, CDate(6, 1, 2024), "d", 0)});
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_NE(ui_.messages[0].first.find("2 Buchungen mit den Steuersätzen 10,00 %"),
            std::string::npos)
      << ui_.messages[0].first;
  ui_.messages.clear();
  Export({MakeBooking(kCash, kRevenue, 1070, CDate(3, 1, 2024), "a", 700)});
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(DatevExportRunTest, MergeAccountCollectsBookingsWhoseSumIsNotZero) {
  const std::vector<std::string> lines = Export({
      MakeBooking(kCash, kMerged, -100, CDate(3, 1, 2024), "a", 0),
      MakeBooking(kCash, kRevenue, 500, CDate(4, 1, 2024), "b"),
      MakeBooking(kCash, kMerged, 100, CDate(20, 1, 2024), "c", 0),
      MakeBooking(kCash, kMerged, -50, CDate(10, 1, 2024), "d", 0),
      MakeBooking(kCash, kMerged, -70, CDate(11, 1, 2024), "other rate", 700),
  });
  ASSERT_EQ(lines.size(), 3u);
  const std::vector<std::string> merged = SplitCells(lines[0]);
  EXPECT_EQ(merged[0], "0,50");
  EXPECT_EQ(merged[1], "\"H\"");
  EXPECT_EQ(merged[9], "2001");
  EXPECT_EQ(merged[13], "\"Sammelbuchung (3 Buchungen)\"");
  EXPECT_EQ(SplitCells(lines[1])[13], "\"b\"");
  EXPECT_EQ(SplitCells(lines[2])[13], "\"other rate\"");
}

TEST_F(DatevExportRunTest, MergeGroupWithSumZeroIsWrittenBookingByBooking) {
  const std::vector<std::string> lines = Export({
      MakeBooking(kCash, kMerged, 100, CDate(3, 1, 2024), "a", 0),
      MakeBooking(kCash, kMerged, -100, CDate(4, 1, 2024), "b", 0),
  });
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(SplitCells(lines[0])[13], "\"a\"");
  EXPECT_EQ(SplitCells(lines[1])[13], "\"b\"");
}

TEST_F(DatevExportRunTest, AccountOptionsAndKindsApply) {
  const std::vector<std::string> lines = Export({
      MakeBooking(kCash, kRevenue, 0, CDate(3, 1, 2024), "skipped"),
      MakeBooking(kCash, kReplaced, 107, CDate(3, 1, 2024), "replaced", 700),
      MakeBooking(kCash, kAutomatic, -119, CDate(3, 1, 2024), "automatic"),
      // A reversal on an income account keeps the income key.
      MakeBooking(kCash, kRevenue, -119, CDate(3, 1, 2024), "reversal"),
      // An account outside the chart: the sign decides.
      MakeBooking(kCash, 9000, -119, CDate(3, 1, 2024), "unknown"),
  });
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(SplitCells(lines[0])[7], "8301");
  EXPECT_EQ(SplitCells(lines[0])[8], "\"2\"");
  EXPECT_EQ(SplitCells(lines[1])[8], "\"\"");
  EXPECT_EQ(SplitCells(lines[2])[8], "\"3\"");
  EXPECT_EQ(SplitCells(lines[3])[8], "\"9\"");
}

// A private withdrawal with VAT owes output VAT, but DATEV splits a tax
// key's VAT off on the contra account's side: keyed "3" against the cash
// account it lowered the VAT owed where the VAT report raises it (key 9
// was as wrong). It and its reversal go without key, and the export names
// them (each text as written), so that the adviser books their VAT; other
// bookings keep their keys. A private deposit with VAT owes none, nor does
// its reversal, as the VAT report counts them; keyed "2" it made the
// adviser's system book output VAT, unnamed.
TEST_F(DatevExportRunTest, APrivateWithdrawalWithVatGoesWithoutTaxKeyAndIsNamed) {
  constexpr int32_t kWithdrawal = 1800;
  constexpr int32_t kDeposit = 1890;
  data::CKonto withdrawal = MakeAccount(kWithdrawal, data::kKindExpense, "Privatentnahmen", 1900);
  withdrawal.m_private = 1;
  ASSERT_TRUE(data::GetBookStore().InsertRecord(withdrawal));
  data::CKonto deposit = MakeAccount(kDeposit, data::kKindIncome, "Privateinlagen", 0);
  deposit.m_private = 1;
  ASSERT_TRUE(data::GetBookStore().InsertRecord(deposit));
  ASSERT_TRUE(data::LoadBook(data::GetBookStore().GetFileName()));
  ui_.messages.clear();
  const std::vector<std::string> lines = Export({
      MakeBooking(kCash, kWithdrawal, -11900, CDate(3, 1, 2024), "Ware privat", 1900),
      MakeBooking(kCash, kWithdrawal, 11900, CDate(4, 1, 2024), "Storno Ware privat", 1900),
      MakeBooking(kCash, kWithdrawal, -10700, CDate(5, 1, 2024), "A & B <C>", 700),
      MakeBooking(kCash, kOffice, -11900, CDate(6, 1, 2024), "Papier", 1900),
      MakeBooking(kCash, kWithdrawal, -5000, CDate(7, 1, 2024), "Bargeld privat", 0),
      MakeBooking(kBank, kDeposit, 10700, CDate(8, 1, 2024), "Einlage Ware", 700),
      MakeBooking(kBank, kDeposit, -10700, CDate(9, 1, 2024), "Storno Einlage Ware", 700),
  });
  ASSERT_EQ(lines.size(), 7u);
  const struct {
    const char* mark;
    const char* key;
  } expected[] = {{"\"H\"", "\"\""}, {"\"S\"", "\"\""}, {"\"H\"", "\"\""}, {"\"H\"", "\"9\""},
                  {"\"H\"", "\"\""}, {"\"S\"", "\"\""}, {"\"H\"", "\"\""}};
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string> cells = SplitCells(lines[i]);
    EXPECT_EQ(cells[1], expected[i].mark) << cells[13];
    EXPECT_EQ(cells[8], expected[i].key) << cells[13];
    EXPECT_EQ(cells[40], "") << cells[13];
  }
  ASSERT_EQ(ui_.messages.size(), 1u);
  const std::string& message = ui_.messages[0].first;
  EXPECT_NE(message.find("<h1>Private Buchungen mit Umsatzsteuer</h1>"), std::string::npos);
  EXPECT_NE(message.find("(Anzahl: 5)"), std::string::npos) << message;
  // The message is markup: a booking text shows as it was written.
  for (const std::string& named :
       {std::string("03.01.2024  -119,00 EUR  Ware privat"),
        std::string("04.01.2024  119,00 EUR  Storno Ware privat"),
        "05.01.2024  -107,00 EUR  " + foundation::EscapeMarkup("A & B <C>"),
        std::string("08.01.2024  107,00 EUR  Einlage Ware"),
        std::string("09.01.2024  -107,00 EUR  Storno Einlage Ware")}) {
    EXPECT_NE(message.find(named), std::string::npos) << message;
  }
  EXPECT_EQ(message.find("<C>"), std::string::npos) << message;
  EXPECT_EQ(message.find("Papier"), std::string::npos) << message;
  EXPECT_EQ(message.find("Bargeld"), std::string::npos) << "no VAT: " << message;
  EXPECT_NE(message.find("bucht Ihr Steuerberater die Umsatzsteuer"), std::string::npos);
  EXPECT_NE(message.find("Privateinlage und ihr Storno sind kein Umsatz"), std::string::npos);
  EXPECT_EQ(ui_.messages[0].second, 0x30u);
}

// Fault guarded: a period from December into January was written as one
// batch of the first fiscal year (the header's year 20250101, its period
// to 20260131, the January lines dated "3001" without a year of their own)
// and told as exported. A batch now lies within one fiscal year: a period,
// or the bookings of a period open at its end, that reach into the next
// year are refused before anything is written, naming the turn of the
// year; a period within one year is written as before. Also guarded: a
// period open at its end wrote its stored end as the header's "Datum bis"
// though its bookings ran past it, and DATEV refuses a line dated outside
// the header's period; the header now reaches to the last booking.
TEST_F(DatevExportRunTest, ABatchLiesWithinOneFiscalYear) {
  struct Case {
    const char* what;
    CDate from;
    CDate to;
    std::vector<CDate> dates;  // of the listed bookings
    int refusedAfter;          // the year whose end is crossed; 0 when written
    CDate openTo = {};         // the header's end when bookings lie past `to`
  };
  const Case cases[] = {
      {"January",
       CDate(1, 1, 2026),
       CDate(31, 1, 2026),
       {CDate(2, 1, 2026), CDate(30, 1, 2026)},
       0},
      {"a whole year",
       CDate(1, 1, 2025),
       CDate(31, 12, 2025),
       {CDate(1, 1, 2025), CDate(31, 12, 2025)},
       0},
      {"a period open at its end, bookings of one year",
       CDate(1, 3, 2026),
       CDate(31, 3, 2026),
       {CDate(3, 3, 2026), CDate(7, 11, 2026)},
       0,
       CDate(7, 11, 2026)},
      {"December to January",
       CDate(1, 12, 2025),
       CDate(31, 1, 2026),
       {CDate(3, 12, 2025), CDate(30, 1, 2026)},
       2025},
      {"December to January, bookings in December only",
       CDate(1, 12, 2025),
       CDate(31, 1, 2026),
       {CDate(3, 12, 2025)},
       2025},
      {"a period open at its end with a booking of the next year",
       CDate(1, 12, 2025),
       CDate(31, 12, 2025),
       {CDate(3, 12, 2025), CDate(5, 1, 2026)},
       2025},
      {"three years", CDate(1, 1, 2024), CDate(31, 12, 2026), {CDate(2, 6, 2025)}, 2024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui_.messages.clear();
    WriteFile(Target(), "vorher");
    std::vector<data::CBuchung> bookings;
    for (const CDate& date : c.dates) {
      bookings.push_back(MakeBooking(kCash, kRevenue, 11900, date, "Verkauf"));
    }
    DatevFileSettings settings = Settings();
    settings.periodStart = c.from;
    settings.periodEnd = c.to;
    const bool written = ExportDatevFile(Target(), settings, bookings);
    EXPECT_EQ(written, c.refusedAfter == 0);
    const std::vector<std::string> lines = SplitCrLfLines(ReadFile(Target()));
    if (c.refusedAfter == 0) {
      EXPECT_TRUE(ui_.messages.empty()) << ui_.MessageTexts().front();
      ASSERT_EQ(lines.size(), 2 + c.dates.size());
      const std::vector<std::string> header = SplitCells(lines[0]);
      EXPECT_EQ(header[12], std::to_string(c.from.GetYear()) + "0101");
      EXPECT_EQ(header[13], "4");
      EXPECT_EQ(header[14], c.from.FormatCompact());
      // "Datum bis" covers every line's Belegdatum within the one year: a
      // period open at its end reaches to its last booking.
      const CDate headerTo = c.openTo.IsEmpty() ? c.to : c.openTo;
      EXPECT_EQ(header[15], headerTo.FormatCompact());
      for (const CDate& date : c.dates) EXPECT_FALSE(headerTo < date);
      EXPECT_EQ(headerTo.GetYear(), c.from.GetYear());
      for (size_t i = 0; i < c.dates.size(); ++i) {
        char ddmm[8];
        std::snprintf(ddmm, sizeof ddmm, "%02d%02d", c.dates[i].GetValidDay(),
                      c.dates[i].GetMonth());
        EXPECT_EQ(SplitCells(lines[2 + i])[9], ddmm);
      }
      continue;
    }
    EXPECT_EQ(ReadFile(Target()), "vorher") << "nothing written";
    ASSERT_EQ(ui_.messages.size(), 1u) << "told once, and no success";
    const std::string told = ui_.MessageTexts().front();
    const std::string yearEnd = "31.12." + std::to_string(c.refusedAfter);
    const std::string yearStart = "01.01." + std::to_string(c.refusedAfter + 1);
    EXPECT_NE(told.find("Jahreswechsel vom " + yearEnd + " zum " + yearStart), std::string::npos)
        << told;
    EXPECT_NE(told.find("Es wurde nichts exportiert"), std::string::npos) << told;
  }
}

// The writer itself holds one fiscal year: a period across the turn of the
// year is refused before the file is begun, and a booking of another year
// than the period's ends the batch, which then leaves the target as it was.
TEST_F(DatevExportTest, TheWriterHoldsOneFiscalYear) {
  WriteFile(Target(), "vorher");
  {
    CDatevExport2 writer;
    Configure(writer);
    writer.m_periodEnd = CDate(31, 1, 2025);
    EXPECT_FALSE(writer.BeginFile(Target()));
    EXPECT_EQ(ReadFile(Target()), "vorher");
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_NE(ui_.messages[0].first.find("31.12.2024"), std::string::npos);
  }
  ui_.messages.clear();
  {
    CDatevExport2 writer;
    Configure(writer);
    ASSERT_TRUE(writer.BeginFile(Target()));
    const foundation::CIntMap none;
    EXPECT_TRUE(
        writer.AddBooking(MakeBooking(kCash, kRevenue, 100, CDate(31, 1, 2024), "a"), 1, 0, none));
    EXPECT_FALSE(
        writer.AddBooking(MakeBooking(kCash, kRevenue, 100, CDate(2, 1, 2025), "b"), 1, 0, none));
    EXPECT_FALSE(writer.EndFile());
    EXPECT_EQ(ReadFile(Target()), "vorher");
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_NE(ui_.messages[0].first.find("31.12.2024"), std::string::npos);
  }
}

TEST_F(DatevExportRunTest, SettingsComeFromTheBookOptions) {
  const DatevFileSettings settings = ReadDatevFileSettings(CDate(1, 1, 2024), CDate(31, 1, 2024));
  EXPECT_EQ(settings.accountNumberLength, 4);
  EXPECT_EQ(settings.lockFlag, 0);
  EXPECT_EQ(GetDatevDefaultFileName(settings), "EXTF_Januar_2024.csv");
}

// A hold of 1.6 s by another program is waited out and the DATEV file has
// every listed booking. A hold past the wait writes no DATEV, GDPdU or text
// export from part of the book, and the user is told once. Nor does a hold
// that ends when the user is told: the export's next walk would find the
// book free, but the first one missed what the export needs; nor one that
// begins between the text export's two walks.
TEST_F(DatevExportRunTest, AHeldBookWritesNoExportAndAShortHoldTheWholeFile) {
  const foundation::CPeriod january(1, 1, 2024, 31, 1, 2024);
  const std::vector<int32_t> ids = {
      Store(MakeBooking(kCash, kRevenue, 11900, CDate(5, 1, 2024), "Verkauf")).GetRecordId(),
      Store(MakeBooking(kBank, kMerged, -80, CDate(9, 1, 2024), "Porto")).GetRecordId(),
      Store(MakeBooking(kBank, kOffice, -2380, CDate(10, 1, 2024), "Papier")).GetRecordId(),
      Store(MakeBooking(kBank, kMerged, -160, CDate(19, 1, 2024), "Porto")).GetRecordId()};
  const auto exportListed = [&] {
    const std::optional<std::vector<data::CBuchung>> bookings = LoadListedBookings(ids, january);
    return bookings && ExportDatevFile(Target(), Settings(), *bookings);
  };
  ASSERT_TRUE(exportListed());
  // The column titles and the booking lines (the header holds the time).
  const auto linesBelowHeader = [this] {
    const std::vector<std::string> lines = SplitCrLfLines(ReadFile(Target()));
    return lines.empty() ? lines : std::vector<std::string>(lines.begin() + 1, lines.end());
  };
  const std::vector<std::string> whole = linesBelowHeader();
  ASSERT_EQ(whole.size(), 4u);  // titles, three lines (the two postage ones as one)
  std::filesystem::remove(Target());
  ui_.messages.clear();
  {
    taldor::test::ForeignLock lock(path_, 256);
    ASSERT_TRUE(lock.Locked());
    std::thread release([&lock] {
      std::this_thread::sleep_for(std::chrono::milliseconds(1600));
      lock.Release();
    });
    EXPECT_TRUE(exportListed());
    release.join();
    EXPECT_EQ(linesBelowHeader(), whole);
    EXPECT_TRUE(ui_.MessageTexts().empty());
  }
  std::filesystem::remove(Target());

  const std::string folder = HomePath("gdpdu") + "/";
  std::filesystem::create_directories(folder);
  GdpduExportOptions gdpdu;
  gdpdu.folder = folder;
  gdpdu.period = january;
  gdpdu.bookingIds = ids;
  gdpdu.bookFilePath = path_;
  foundation::SetProgramDirectory(TALDOR_BUILD_FOLDER);  // the DTD a whole export copies
  const std::vector<data::CBuchung> listed = LoadListedBookings(ids, january).value();
  // The text export as the journal page runs it: the accounts' options,
  // then the bookings of the period in the list's order. `betweenWalks`
  // runs once the accounts are read, before the walk over the bookings.
  const std::string text = HomePath("journal.txt");
  std::function<void()> betweenWalks;
  const auto exportText = [&] {
    const std::optional<JournalExportAccounts> accounts = CollectJournalExportAccounts();
    if (!accounts) return false;
    if (betweenWalks) betweenWalks();
    const auto period = LoadPeriodBookings(january);
    if (!period) return false;
    std::vector<const data::CBuchung*> rows;
    for (int32_t id : ids) {
      const auto found = period->find(id);
      rows.push_back(found == period->end() ? nullptr : &found->second);
    }
    return foundation::WriteLineFileOrReport(text, BuildJournalTextExport(rows, *accounts, ";"));
  };
  struct Export {
    const char* name;
    std::function<bool()> run;
    std::vector<std::string> files;
    bool walksTwice;  // another walk of the book follows the first
  };
  const std::vector<Export> exports = {
      {"DATEV of the listed bookings", exportListed, {Target()}, true},
      {"DATEV of loaded bookings",
       [&] { return ExportDatevFile(Target(), Settings(), listed); },
       {Target()},
       false},
      {"GDPdU",
       [&] { return RunGdpduExport(gdpdu); },
       {folder + "index.xml", folder + "Konten.csv", folder + "Buchungen.csv"},
       true},
      {"text export", exportText, {text}, true},
  };
  {
    taldor::test::ForeignLock lock(path_, 256);
    ASSERT_TRUE(lock.Locked());
    for (const Export& e : exports) {
      EXPECT_FALSE(e.run()) << e.name;
      for (const std::string& file : e.files) EXPECT_FALSE(std::filesystem::exists(file)) << file;
    }
    EXPECT_EQ(ui_.MessageTexts().size(), 1u);
    EXPECT_TRUE(ui_.Showed(data::kBookHeldWalkMessage));
  }

  for (const Export& e : exports) {
    if (!e.walksTwice) continue;
    // Each export is a user action of its own; the free book is exported
    // whole.
    data::EndUserAction();
    EXPECT_TRUE(e.run()) << e.name;
    for (const std::string& file : e.files) {
      EXPECT_TRUE(std::filesystem::exists(file)) << file;
      std::filesystem::remove(file);
    }
    ui_.messages.clear();
    {
      taldor::test::ForeignLock lock(path_, 256);
      ASSERT_TRUE(lock.Locked());
      taldor::test::ReleaseAtHeldMessage(ui_, lock);
      EXPECT_FALSE(e.run()) << e.name;
      ui_.onMessage = nullptr;
    }
    for (const std::string& file : e.files) EXPECT_FALSE(std::filesystem::exists(file)) << file;
    EXPECT_EQ(ui_.MessageTexts().size(), 1u) << e.name;
    EXPECT_TRUE(ui_.Showed(data::kBookHeldWalkMessage)) << e.name;
  }

  // Another program that takes the book once the text export has read the
  // accounts cuts its walk over the bookings: no file from none of them.
  data::EndUserAction();
  ui_.messages.clear();
  {
    std::optional<taldor::test::ForeignLock> lock;
    betweenWalks = [&] { lock.emplace(path_, 256); };
    EXPECT_FALSE(exportText());
    betweenWalks = nullptr;
    ASSERT_TRUE(lock && lock->Locked());
  }
  EXPECT_FALSE(std::filesystem::exists(text));
  EXPECT_EQ(ui_.MessageTexts().size(), 1u);
  EXPECT_TRUE(ui_.Showed(data::kBookHeldWalkMessage));
  foundation::SetProgramDirectory("");
}

}  // namespace
}  // namespace evaluations::test
