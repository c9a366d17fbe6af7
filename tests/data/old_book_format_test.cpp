/*
 * Old text books are scrambled, read into text tables and turned into records here, and the
 * results are compared with known values. Test lines are scrambled and written to disk,
 * ReadOldBookFile descrambles them and splits them into the tables of a CTextTableSet, and record
 * classes such as CBuchungKonto1 walk the rows of their table with ReadNext. Tables registered
 * beforehand keep their column count, while an unknown record takes it from its first line. The
 * scrambling counter runs through the whole file, so lines must be descrambled from the first one
 * on and in file order. Other tests cover PIN removal, refused files and the way cells are written
 * back.
 */
#include "data/old_book_format.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "foundation/text_lookup.h"
#include "tests/data/old_book_test_support.h"
#include "tests/data/store_test_support.h"

namespace data {
namespace {

using test::WriteOldBook;

// Each test starts with empty tables for the known records. File errors arrive in ui_ although no
// call is handed it, so it has to exist while a book is read.
class OldBookFormat : public testing::Test {
 protected:
  void SetUp() override {
    set_.Clear();
    RegisterOldTables(set_);
  }
  // The date format is a global that one test changes; resetting it keeps that value out of the
  // tests that follow.
  void TearDown() override { foundation::g_nDateFormat = 0; }

  test::FakeUserInterface ui_;
  CTextTableSet set_;
};

TEST(OldLineScrambler, DescramblesWhatItScrambledWithTheCounterRunningAcrossLines) {
  const std::vector<std::string> lines = {
      "KONTO=1;-1;Kasse;1000;0;0;0;0;0;", "BUCHUNG=2;3;Miete März;01.02.2009", "",
      "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"};
  // Each object carries its own counter. The two stay in step because both see the same lines in
  // the same order, including the empty one, which has no symbol to count.
  COldLineScrambler scramble;
  COldLineScrambler descramble;
  for (const std::string& line : lines) {
    const std::string scrambled = scramble.Scramble(line);
    EXPECT_EQ(scrambled.size(), line.size()) << line;
    EXPECT_EQ(descramble.Descramble(scrambled), line) << line;
  }
}

TEST(OldLineScrambler, OtherCharactersPassAndLeaveTheCounter) {
  COldLineScrambler a;
  COldLineScrambler b;
  // "ä", " " and "." are no symbols: the symbol after them is scrambled with
  // the same counter as without them.
  const std::string withOthers = a.Scramble("x ä.y");
  const std::string plain = b.Scramble("xy");
  // The lengths are bytes: "ä" takes two in UTF-8, so the unscrambled middle " ä." is four bytes
  // long and the whole text six.
  EXPECT_EQ(withOthers.substr(1, 4), " ä.");
  EXPECT_EQ(withOthers[0], plain[0]);
  EXPECT_EQ(withOthers.back(), plain[1]);
}

// Old books on disk depend on these exact bytes: a change of either
// alphabet or of the running counter must fail here, not only in round trips
// (the test books are written with the reader's own scrambler).
TEST(OldLineScrambler, KnownScrambledLines) {
  COldLineScrambler scramble;
  EXPECT_EQ(scramble.Scramble("KONTO=1;-1;Kasse;1000"), "uWWi7;Vq-4xa3gbjKqqTx");
  EXPECT_EQ(scramble.Scramble("BUCHUNG=2;3;Miete M\xC3\xA4rz"), "XwtQT8lSjNGZTWYoA 3\xC3\xA4P8");
  // A new object is needed because the counter has to start from the beginning again. The second
  // text descrambles correctly only after the first has gone through the same object.
  COldLineScrambler descramble;
  EXPECT_EQ(descramble.Descramble("uWWi7;Vq-4xa3gbjKqqTx"), "KONTO=1;-1;Kasse;1000");
  EXPECT_EQ(descramble.Descramble("XwtQT8lSjNGZTWYoA 3\xC3\xA4P8"),
            "BUCHUNG=2;3;Miete M\xC3\xA4rz");
}

TEST(OldLineScrambler, RepeatedSymbolsComeOutDifferently) {
  COldLineScrambler s;
  const std::string out = s.Scramble("aaaa");
  // The input symbol stays the same, so only the counter can make neighbours differ; equal ones
  // would mean that it stands still.
  EXPECT_NE(out[0], out[1]);
  EXPECT_NE(out[1], out[2]);
}

TEST_F(OldBookFormat, ThePinsOfTheOldFileAreRemovedAndEverythingElseKept) {
  const std::vector<std::string> lines = {
      "KONTO=1;-1;Bank;1200",
      "BANKKONTO=1;-1;Giro;0;12345678;x;987654;GIRO;kunde;nutzer;Pin4711;https://bank;a;b;1", "",
      "BANKKONTO=2;-1;Kasse;3;;;;;;;;", "UMSATZ=7;0;05.01.2024;-1234;Miete"};
  const std::string path = test::WriteOldBook("pins", lines);
  // The PIN is cell 10, counted from 0. Without its seven characters, everything after it meets a
  // different counter value, so the rest of the file has to be scrambled anew. The UMSATZ row
  // below would come out garbled if that were missed.
  ASSERT_TRUE(RemovePinsFromOldBook(path));
  ASSERT_TRUE(ReadOldBookFile(path, set_));
  const CTextTable* banks = set_.Find("BANKKONTO");
  ASSERT_NE(banks, nullptr);
  ASSERT_EQ(banks->GetRowCount(), 2);
  EXPECT_EQ(banks->GetCell(0, 10), "");
  EXPECT_EQ(banks->GetCell(0, 9), "nutzer");
  EXPECT_EQ(banks->GetCell(0, 11), "https://bank");
  EXPECT_EQ(banks->GetCell(0, 14), "1");
  EXPECT_EQ(set_.Find("UMSATZ")->GetCell(0, 4), "Miete") << "later lines read as before";
  EXPECT_EQ(set_.Find("KONTO")->GetCell(0, 3), "1200");
  // The lines are counted in the raw bytes because the reader skips empty lines: one that got lost
  // would not show in the tables.
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t lineEnds = 0;
  for (size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2))
    ++lineEnds;
  EXPECT_EQ(lineEnds, lines.size()) << "every line, the empty one too, stays";
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

// The PIN-stripped copy was written through the predictable "<book>.tmp"
// with the default modes: a link planted under that name was followed and
// the stripped book came out readable by others.
TEST_F(OldBookFormat, ThePinStrippedCopyIsPrivateAndFollowsNoPlantedName) {
  const std::string path = test::WriteOldBook(
      "planted", {"BANKKONTO=1;-1;Giro;0;12345678;x;987654;GIRO;kunde;nutzer;Pin4711;h;a;b;1"});
  const std::string victim = path + ".victim";
  std::ofstream(victim) << "untouched";
  std::filesystem::create_symlink(victim, path + ".tmp");
  // With this mask a file created with the usual default modes would be readable by group and
  // others (0644), so the check for 0600 does not depend on the mask of whoever runs the tests.
  const mode_t mask = ::umask(022);
  const bool stripped = RemovePinsFromOldBook(path);
  ::umask(mask);
  // The mask is already restored here, as a failing ASSERT leaves the test at once and would keep
  // 022 set for the tests after it.
  ASSERT_TRUE(stripped);
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "untouched");
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ASSERT_TRUE(ReadOldBookFile(path, set_));
  EXPECT_EQ(set_.Find("BANKKONTO")->GetCell(0, 10), "");
}

TEST_F(OldBookFormat, RegisteredTablesHaveTheRecordsColumnCounts) {
  const std::vector<std::pair<std::string, int>> expected = {{"OPTION", 4},   {"KONTO", 10},
                                                             {"BUCHUNG", 10}, {"BANKKONTO", 21},
                                                             {"UMSATZ", 18},  {"REGEL", 19}};
  for (const auto& [name, columns] : expected) {
    const CTextTable* table = set_.Find(name);
    ASSERT_NE(table, nullptr) << name;
    EXPECT_EQ(table->columns, columns) << name;
  }
  // Registering again keeps an existing table as it is.
  set_.Find("KONTO")->columns = 3;
  RegisterOldTables(set_);
  // The lower-case name finds the same table: lookup ignores case.
  EXPECT_EQ(set_.Find("konto")->columns, 3);
}

// A line needs exactly one equals sign. The second line has two, the third has none and the fourth
// is empty, which leaves the ids 1 and 4. Skipped lines still have to pass through the
// descrambler, otherwise the counter would be wrong for the last line.
TEST_F(OldBookFormat, LinesThatDoNotSplitIntoNameAndCellsAreSkipped) {
  const std::string path = WriteOldBook("split", {
                                                     "KONTO=1;-1;Kasse;1000",
                                                     "KONTO=2;-1;Bank=Giro;1200",
                                                     "KONTO 3;-1;ohne Gleichheitszeichen",
                                                     "",
                                                     "KONTO=4;-1;Post;1300",
                                                 });
  ASSERT_TRUE(ReadOldBookFile(path, set_));
  EXPECT_EQ(set_.GetRowCount("KONTO"), 2);
  CBuchungKonto1 account(set_);
  ASSERT_TRUE(account.ReadNext());
  EXPECT_EQ(account.m_id, 1);
  ASSERT_TRUE(account.ReadNext());
  EXPECT_EQ(account.m_id, 4);
  EXPECT_EQ(account.m_number, 1300);
  EXPECT_FALSE(account.ReadNext());
  // Reading past the end stays false and does not start over at the first row; loops over several
  // records rely on this.
  EXPECT_FALSE(account.ReadNext());
}

TEST_F(OldBookFormat, ShortRowsReadTheMissingCellsAsEmpty) {
  const std::string path = WriteOldBook(
      "short", {"KONTO=7;12;Bank;1200;0;1900;55;15;4711;Std", "KONTO=8;3;Kurz;1300;2"});
  ASSERT_TRUE(ReadOldBookFile(path, set_));
  CBuchungKonto1 account(set_);
  ASSERT_TRUE(account.ReadNext());
  EXPECT_EQ(account.m_image, 12);
  EXPECT_EQ(account.m_vatRate, 1900);
  EXPECT_EQ(account.m_openingBalance, 55);
  // Cell 7 holds the flags as bits, the lowest one first: 15 = 1 + 2 + 4 + 8 sets all four.
  EXPECT_EQ(account.m_flags, (std::array<int32_t, 4>{1, 1, 1, 1}));
  EXPECT_EQ(account.m_replacementNumber, 4711);
  EXPECT_EQ(account.m_standardText, "Std");
  ASSERT_TRUE(account.ReadNext());
  EXPECT_EQ(account.m_text, "Kurz");
  EXPECT_EQ(account.m_kind, 2);
  // The second row ends at cell 4. The values of the first row, such as 1900, must not remain in
  // the reused record, so missing cells are read as 0 or empty text.
  EXPECT_EQ(account.m_vatRate, 0);
  EXPECT_EQ(account.m_openingBalance, 0);
  EXPECT_EQ(account.m_flags, (std::array<int32_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(account.m_standardText, "");
}

TEST_F(OldBookFormat, RowsWithoutAPositiveIdAreNeverReturned) {
  const std::string path =
      WriteOldBook("ids", {"BUCHUNG=0;-1;null", "BUCHUNG=-3;-1;negativ", "BUCHUNG=;-1;leer",
                           "BUCHUNG=5;-1;fünf", "BUCHUNG=x;-1;kein Wert"});
  ASSERT_TRUE(ReadOldBookFile(path, set_));
  // The rows are stored all the same; it is ReadNext that passes over them. A row count can
  // therefore be higher than the number of records read.
  EXPECT_EQ(set_.GetRowCount("BUCHUNG"), 5);
  CBuchung1 booking(set_);
  std::vector<std::string> texts;
  while (booking.ReadNext()) texts.push_back(booking.m_text);
  EXPECT_EQ(texts, std::vector<std::string>{"fünf"});
}

// The KONTO line between the blocks and the lower-case "buchung" must not open a second table, as
// the record class walks just one.
TEST_F(OldBookFormat, BlocksOfOneRecordEndUpInOneTableInFileOrder) {
  const std::string path = WriteOldBook("blocks", {
                                                      "BUCHUNG=1;-1;eins",
                                                      "BUCHUNG=2;-1;zwei",
                                                      "KONTO=1;-1;Kasse;1000",
                                                      "buchung=3;-1;drei",
                                                      "BUCHUNG=4;-1;vier",
                                                  });
  ASSERT_TRUE(ReadOldBookFile(path, set_));
  CBuchung1 booking(set_);
  std::vector<int32_t> ids;
  while (booking.ReadNext()) ids.push_back(booking.m_id);
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(set_.GetRowCount("KONTO"), 1);
}

TEST_F(OldBookFormat, DottedDatesAreDayMonthYearWhateverTheDateFormat) {
  const std::string path = WriteOldBook(
      "dates", {"BUCHUNG=1;-1;a;1.2.2009", "BUCHUNG=2;-1;b;2009-03-04", "BUCHUNG=3;-1;c;"});
  ASSERT_TRUE(ReadOldBookFile(path, set_));
  struct Case {
    int day, month, year;
  };
  const Case expected[] = {{1, 2, 2009}, {4, 3, 2009}, {0, 0, 0}};
  for (int format : {0, 3, 5}) {
    foundation::g_nDateFormat = format;
    // A new record starts at the first row again, so the three rows of the one file are parsed
    // once under each format.
    CBuchung1 booking(set_);
    for (const Case& c : expected) {
      ASSERT_TRUE(booking.ReadNext()) << format;
      EXPECT_EQ(booking.m_date.GetDay(), c.day) << "format " << format << " row " << booking.m_id;
      EXPECT_EQ(booking.m_date.GetMonth(), c.month)
          << "format " << format << " row " << booking.m_id;
      EXPECT_EQ(booking.m_date.GetYear(), c.year) << "format " << format << " row " << booking.m_id;
    }
  }
}

TEST_F(OldBookFormat, LineBreakMarkupInTextCellsBecomesCrLf) {
  const std::string path = WriteOldBook("br", {"OPTION=1;-1;NOTIZ;erste<br>zweite"});
  ASSERT_TRUE(ReadOldBookFile(path, set_));
  COptionItem1 option(set_);
  ASSERT_TRUE(option.ReadNext());
  EXPECT_EQ(option.m_value, "erste\r\nzweite");
  // Stored back, the cell has the markup again.
  EXPECT_EQ(option.GetCell(3), "erste<br>zweite");
}

TEST_F(OldBookFormat, UnknownRecordsGetTablesOfTheirOwn) {
  const std::string path =
      WriteOldBook("unknown", {"NOTIZ=1;2;3", "NOTIZ=4;5;6;7;8", "KONTO=1;-1;K"});
  ASSERT_TRUE(ReadOldBookFile(path, set_));
  const CTextTable* table = set_.Find("NOTIZ");
  ASSERT_NE(table, nullptr);
  // The first line fixes the width of an unknown table. The second line has five cells and is cut
  // to three, so cell 3 reads as empty.
  EXPECT_EQ(table->columns, 3);
  EXPECT_EQ(table->GetRowCount(), 2);
  EXPECT_EQ(table->GetCell(1, 2), "6");
  EXPECT_EQ(table->GetCell(1, 3), "");
  EXPECT_EQ(set_.GetRowCount("KONTO"), 1);
}

TEST_F(OldBookFormat, ReadingAgainEmptiesTheRowsFirst) {
  const std::string path = WriteOldBook("again", {"KONTO=1;-1;K", "KONTO=2;-1;L"});
  ASSERT_TRUE(ReadOldBookFile(path, set_));
  ASSERT_TRUE(ReadOldBookFile(path, set_));
  EXPECT_EQ(set_.GetRowCount("KONTO"), 2);
  EXPECT_EQ(set_.m_fileName, path);
  EXPECT_GT(set_.m_modified, 0);
}

TEST_F(OldBookFormat, ByteOrderMarkIsHonoured) {
  // The mark goes in front of the scrambled text and is not scrambled itself, so the reader has to
  // take it off before the first line is descrambled.
  const std::string path = WriteOldBook("bom", {"KONTO=1;-1;Gebühren"}, "\xEF\xBB\xBF");
  ASSERT_TRUE(ReadOldBookFile(path, set_));
  CBuchungKonto1 account(set_);
  ASSERT_TRUE(account.ReadNext());
  EXPECT_EQ(account.m_text, "Gebühren");
}

TEST_F(OldBookFormat, Utf16FilesAreRead) {
  COldLineScrambler scrambler;
  const std::string line = scrambler.Scramble("KONTO=1;-1;Bank;1200") + "\r\n";
  const std::string path = test::OldBookPath("utf16");
  {
    std::ofstream out(path, std::ios::binary);
    out << "\xFF\xFE";
    // Each byte followed by a zero byte is little-endian UTF-16, matching the mark FF FE. This
    // works because the scrambled line is plain ASCII.
    for (char c : line) out << c << '\0';
  }
  ASSERT_TRUE(ReadOldBookFile(path, set_));
  CBuchungKonto1 account(set_);
  ASSERT_TRUE(account.ReadNext());
  EXPECT_EQ(account.m_text, "Bank");
  EXPECT_EQ(account.m_number, 1200);
}

TEST_F(OldBookFormat, WindowsTextIsReadAsItsCharacters) {
  // The lone byte FC is "ü" in Windows text but not valid UTF-8, so the reader has to recognise
  // the encoding and convert it. The scrambler passes the byte through unchanged.
  const std::string path = WriteOldBook("ansi", {"KONTO=1;-1;Geb\xFChren"});
  ASSERT_TRUE(ReadOldBookFile(path, set_));
  CBuchungKonto1 account(set_);
  ASSERT_TRUE(account.ReadNext());
  EXPECT_EQ(account.m_text, "Gebühren");
}

TEST_F(OldBookFormat, AMissingFileShowsTheFileError) {
  EXPECT_FALSE(ReadOldBookFile(test::OldBookPath("missing"), set_));
  ASSERT_EQ(ui_.fileErrors.size(), 1u);
  EXPECT_EQ(ui_.fileErrors[0].first, test::OldBookPath("missing"));
}

TEST_F(OldBookFormat, OnlyPlainFilesAreRead) {
  // A device such as this one never reaches an end, so it has to be refused before its content is
  // read.
  EXPECT_FALSE(ReadOldBookFile("/dev/zero", set_));
  EXPECT_EQ(ui_.fileErrors.size(), 1u);
}

TEST_F(OldBookFormat, AnOversizedFileIsRefusedWhole) {
  const std::string path = test::OldBookPath("huge");
  {
    std::ofstream out(path, std::ios::binary);
    out << "x";
  }
  // Extending the file with truncate puts it one byte over the limit without writing all that
  // data.
  ASSERT_EQ(::truncate(path.c_str(), kMaxOldBookFileSize + 1), 0);
  EXPECT_FALSE(ReadOldBookFile(path, set_));
  EXPECT_EQ(set_.GetRowCount("KONTO"), 0);
}

TEST_F(OldBookFormat, TooManyCellsLeaveNoRowsBehind) {
  std::vector<std::string> lines = {"KONTO=1;-1;K"};
  // An unknown record with very many cells: the table is capped at
  // kMaxOldTableColumns columns, and enough such lines pass the cell limit.
  lines.push_back("X=" + std::string(1000, ';'));
  // Each short "X=1" row counts with the full width of the table. The division rounds down, hence
  // the + 1: with a limit of 1000 cells and 64 columns, say, 15 + 1 = 16 rows make 1024 cells.
  const size_t needed = kMaxOldBookCells / kMaxOldTableColumns + 1;
  for (size_t i = 0; i < needed; ++i) lines.push_back("X=1");
  const std::string path = WriteOldBook("cells", lines);
  EXPECT_FALSE(ReadOldBookFile(path, set_));
  // The KONTO row was read before the limit was passed and is dropped too, so a refused book
  // leaves no partial data. The tables themselves stay, with their widths.
  EXPECT_EQ(set_.GetRowCount("KONTO"), 0);
  EXPECT_EQ(set_.GetRowCount("X"), 0);
  EXPECT_EQ(set_.Find("X")->columns, kMaxOldTableColumns);
}

TEST_F(OldBookFormat, GarbageNeverBreaksTheReader) {
  // The fixed seed gives the same bytes on each run, so a failing round can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    const std::string path = test::OldBookPath("garbage");
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      const int length = static_cast<int>(random() % 4000);
      for (int i = 0; i < length; ++i) {
        // Mostly symbols, line ends and separators, some arbitrary bytes.
        static const char kPool[] = "abcXYZ019;=;=\r\n\n<br>.-";
        // The - 1 leaves out the terminating zero of the literal. The bytes are written
        // unscrambled, and the reader still runs them through its descrambler.
        out.put(random() % 4 == 0 ? static_cast<char>(random() % 256)
                                  : kPool[random() % (sizeof kPool - 1)]);
      }
    }
    ASSERT_TRUE(ReadOldBookFile(path, set_)) << round;
    for (const CTextTable& table : set_.Tables()) {
      // Rows lie one after another in a single vector, so a remainder would mean an incomplete row
      // and shifted cells in all rows after it.
      EXPECT_EQ(table.cells.size() % static_cast<size_t>(table.columns), 0u) << round;
    }
    CBankKonto1 bank(set_);
    CUmsatz1 item(set_);
    CRegel1 rule(set_);
    // The || reads one record to its end before it turns to the next. The loop ends because an
    // exhausted record keeps returning false.
    while (bank.ReadNext() || item.ReadNext() || rule.ReadNext()) {
    }
  }
}

TEST_F(OldBookFormat, ResetGivesEachRecordsDefaults) {
  CBankKonto1 bank(set_);
  EXPECT_EQ(bank.m_id, 0);
  EXPECT_EQ(bank.m_image, -1);
  EXPECT_EQ(bank.m_cell16, 999);
  EXPECT_EQ(bank.m_cell17, 5);
  EXPECT_EQ(bank.m_cell18, 5);
  foundation::CDate today;
  today.SetToday();
  EXPECT_EQ(bank.m_fetchDate, today);
  // Row -1 means that nothing has been read yet; the first ReadNext moves on to the first row that
  // counts.
  EXPECT_EQ(bank.GetRow(), -1);
}

TEST_F(OldBookFormat, CellsAreWrittenInTheirEncodings) {
  CRegel1 rule(set_);
  rule.m_id = 9;
  rule.m_text = "Miete; Büro=Nord\r\nZeile";
  rule.m_flags = {1, 0, 1, 0, 0, 1};
  rule.m_cell5 = -1250;
  rule.m_cell15 = "<a>";
  EXPECT_EQ(rule.GetCell(0), "9");
  EXPECT_EQ(rule.GetCell(1), "-1");
  // Semicolon and equals sign separate cells and name in a line, so they are replaced by a comma
  // and a space. This cannot be undone, unlike the line break, which is read back from its markup.
  EXPECT_EQ(rule.GetCell(2), "Miete, Büro Nord<br>Zeile");
  // The flags are packed with the first as the lowest bit: 1 + 4 + 32 = 37.
  EXPECT_EQ(rule.GetCell(4), "37");
  EXPECT_EQ(rule.GetCell(5), "-1250");
  EXPECT_EQ(rule.GetCell(15), "<a>");
  // REGEL has 19 columns, 0 to 18, so cell 19 lies outside and gives empty text.
  EXPECT_EQ(rule.GetCell(19), "");
  CBuchung1 booking(set_);
  booking.m_date = foundation::CDate(1, 2, 2009);
  EXPECT_EQ(booking.GetCell(3), "01.02.2009");
}

}  // namespace
}  // namespace data
