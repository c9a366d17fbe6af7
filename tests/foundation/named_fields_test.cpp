/*
 * Checks a row of named texts that derives numbers and dates from those texts on reading, then its
 * storing and loading, then a table of such rows. A reading has to agree with the latest write
 * whichever setter made it, also when the same field is read twice. Serialize works with an object
 * that offers IsStoring and SerializeString, so one small class plays both directions here. The
 * table tests build their rows with a lower-case id field, because that is the field a row's id is
 * read from.
 */
#include "foundation/named_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace foundation {
namespace {

// An archive of texts: storing appends, loading reads them back in order.
class TextArchive {
 public:
  explicit TextArchive(bool storing) : storing_(storing) {}
  bool IsStoring() const { return storing_; }
  // One call serves both directions: storing leaves the caller's text alone, loading overwrites
  // it. Loading past the last text gives an empty string, so a short archive ends in empty fields
  // and not in an out-of-range read.
  void SerializeString(std::string& text) {
    if (storing_) {
      texts.push_back(text);
    } else {
      text = next_ < texts.size() ? texts[next_++] : std::string();
    }
  }
  // Public because a loading test fills it before Serialize and a storing test compares it
  // afterwards.
  std::vector<std::string> texts;

 private:
  bool storing_;
  size_t next_ = 0;
};

// Gives an empty date its own word, so the expectations do not depend on how FormatGerman prints
// one.
std::string DateText(const CDate& date) { return date.IsEmpty() ? "empty" : date.FormatGerman(); }

// Field names are case-sensitive: SetId(42) fills "Id", GetRowId looks at "id" and still finds
// nothing, hence 0.
TEST(CSqlItem, SetIdWritesIdButRowIdReadsLowerCaseId) {
  CSqlItem row;
  row.SetId(42);
  EXPECT_EQ(row.GetText("Id"), "42");
  EXPECT_EQ(row.GetInt("Id"), 42);
  EXPECT_EQ(row.GetRowId(), 0u);
  row.SetText("id", "17");
  EXPECT_EQ(row.GetRowId(), 17u);
  // The 17 read just before must not survive as a cached number once the text is replaced.
  row.SetText("id", "x");
  EXPECT_EQ(row.GetRowId(), 0u);
}

// Leading blanks and a sign are accepted and reading stops at the first character that is no
// digit, so "12.75" gives 12. Numbers beyond the int range end at its limits instead of wrapping
// round.
TEST(CSqlItem, GetIntReadsTheLeadingInteger) {
  const std::pair<std::string_view, int> cases[] = {
      {"17", 17},
      {"  -5 apples", -5},
      {"+8", 8},
      {"12.75", 12},
      {"x1", 0},
      {"", 0},
      {"2147483647", 2147483647},
      {"99999999999", 2147483647},
      {"-99999999999", INT32_MIN},
  };
  for (const auto& [text, number] : cases) {
    CSqlItem row;
    row.SetText("n", text);
    EXPECT_EQ(row.GetInt("n"), number) << text;
    EXPECT_EQ(row.GetInt("n"), number) << text << " (cached)";
  }
  CSqlItem row;
  EXPECT_EQ(row.GetInt("missing"), 0);
  row.SetInt("n", -12);
  EXPECT_EQ(row.GetText("n"), "-12");
  EXPECT_EQ(row.GetInt("n"), -12);
}

// The date may be followed by a time and may lack its dashes, but month and day need two digits:
// "2016-5-12" counts as empty.
TEST(CSqlItem, GetDateParsesSqlTexts) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"2016-05-12 07:08:09", "12.05.2016"},
      {"20160512", "12.05.2016"},
      {"2016-05-12", "12.05.2016"},
      {"2016-5-12", "empty"},
      {"0000-00-00", "empty"},
      {"2016-02-31", "29.02.2016"},  // the day is limited to the month
      {"2015-02-30", "28.02.2015"},
      {"", "empty"},
      {"garbage!!", "empty"},
  };
  for (const auto& [text, expected] : cases) {
    CSqlItem row;
    row.SetText("d", text);
    EXPECT_EQ(DateText(row.GetDate("d")), expected) << text;
    EXPECT_EQ(DateText(row.GetDate("d")), expected) << text << " (cached)";
  }
  EXPECT_EQ(DateText(CSqlItem().GetDate("d")), "empty");
}

TEST(CSqlItem, SetDateWritesIsoTextAndPackedNumber) {
  CSqlItem row;
  row.SetDate("d", CDate(7, 3, 2016));
  EXPECT_EQ(row.GetText("d"), "2016-03-07");
  // Day in the low five bits, month from bit 5, year from bit 9: 7 + 96 + 1032192 = 1032295.
  // Parsing the text "2016-03-07" would have given 2016 instead.
  EXPECT_EQ(row.GetInt("d"), 7 | 3 << 5 | 2016 << 9);
  EXPECT_EQ(DateText(row.GetDate("d")), "07.03.2016");
  row.SetDate("e", CDate());
  EXPECT_EQ(row.GetText("e"), "0000-00-00");
  EXPECT_EQ(row.GetInt("e"), 0);
  EXPECT_EQ(DateText(row.GetDate("e")), "empty");
}

TEST(CSqlItem, FieldNamesInByteOrderWithCase) {
  CSqlItem row;
  row.SetText("b", "1");
  row.SetText("a", "2");
  row.SetText("B", "3");
  // The stale entry shows that GetFieldNames replaces the list's content and does not append to
  // it.
  std::vector<std::string> names = {"stale"};
  row.GetFieldNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "b"}));
  EXPECT_EQ(row.GetText("A"), "");
}

// The copy is taken before the row changes, so it must still give 5 after the row's text became
// "6", and keep both fields after Clear.
TEST(CSqlItem, CopyKeepsTextsAndCachedNumbers) {
  CSqlItem row;
  row.SetText("n", "5");
  row.SetDate("d", CDate(1, 2, 2020));
  const CSqlItem copy(row);
  row.SetText("n", "6");
  EXPECT_EQ(copy.GetInt("n"), 5);
  EXPECT_EQ(DateText(copy.GetDate("d")), "01.02.2020");
  row.Clear();
  EXPECT_EQ(row.GetFieldCount(), 0);
  EXPECT_EQ(copy.GetFieldCount(), 2);
}

TEST(CSqlItemSerialize, StoresAllFieldsInNameOrderWhenCountsMatch) {
  CSqlItem row;
  row.SetText("b", "B-text");
  row.SetText("a", "A-text");
  TextArchive archive(true);
  row.Serialize({"b", "a"}, archive);  // names in another order: the map's order wins
  EXPECT_EQ(archive.texts, (std::vector<std::string>{"A-text", "B-text"}));
}

// Two names against three fields: the given names decide what is written and in which order.
// Storing can change the row, since the unknown name is written as an empty text and exists as a
// field afterwards.
TEST(CSqlItemSerialize, StoresGivenNamesWhenCountsDiffer) {
  CSqlItem row;
  row.SetText("b", "B-text");
  row.SetText("a", "A-text");
  row.SetText("c", "C-text");
  TextArchive archive(true);
  row.Serialize({"c", "missing"}, archive);
  EXPECT_EQ(archive.texts, (std::vector<std::string>{"C-text", ""}));
  EXPECT_TRUE(row.HasField("missing"));
}

// Loading drops "old", which is not among the names, and the 99 set earlier must give way to the
// 17 from the archive.
TEST(CSqlItemSerialize, LoadReplacesTheFieldsAndParsesAfresh) {
  TextArchive archive(false);
  archive.texts = {"17", "2016-05-12"};
  CSqlItem row;
  row.SetInt("old", 3);
  row.SetInt("id", 99);
  row.Serialize({"id", "when"}, archive);
  std::vector<std::string> names;
  row.GetFieldNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"id", "when"}));
  EXPECT_EQ(row.GetRowId(), 17u);
  EXPECT_EQ(DateText(row.GetDate("when")), "12.05.2016");
}

// Sets "id" directly because SetId would write "Id", and GetRowId would then be 0 for these rows.
std::unique_ptr<CSqlItem> RowWithId(int id, std::string_view tag) {
  auto row = std::make_unique<CSqlItem>();
  row->SetInt("id", id);
  row->SetText("tag", tag);
  return row;
}

// AddRow returns the index where the row ended up. A known id takes over the old row's place, so
// the second row with id 5 is again at index 0 and the count stays 2.
TEST(CSqlItemTable, IndexedTableReplacesRowsWithTheSameId) {
  CSqlItemTable table(true);
  EXPECT_EQ(table.AddRow(RowWithId(5, "first")), 0);
  EXPECT_EQ(table.AddRow(RowWithId(7, "seven")), 1);
  EXPECT_EQ(table.AddRow(RowWithId(5, "second")), 0);
  ASSERT_EQ(table.GetRowCount(), 2);
  EXPECT_EQ(table.GetRow(0).GetText("tag"), "second");
  EXPECT_EQ(table.GetRow(1).GetText("tag"), "seven");
  EXPECT_EQ(table.AddCopy(*RowWithId(7, "copy")), 1);
  EXPECT_EQ(table.GetRow(1).GetText("tag"), "copy");
  EXPECT_EQ(table.GetRowCount(), 2);
}

// Without the index equal ids stay side by side. A null row is refused with -1 and leaves the
// count at 3.
TEST(CSqlItemTable, PlainTableKeepsEveryRow) {
  CSqlItemTable table(false);
  EXPECT_EQ(table.AddRow(RowWithId(5, "a")), 0);
  EXPECT_EQ(table.AddRow(RowWithId(5, "b")), 1);
  EXPECT_EQ(table.AppendRow(RowWithId(5, "c")), 2);
  EXPECT_EQ(table.AddRow(nullptr), -1);
  EXPECT_EQ(table.GetRowCount(), 3);
  EXPECT_EQ(table.GetRow(3).GetFieldCount(), 0) << "bad index gives the empty default row";
  EXPECT_EQ(table.GetRow(-1).GetText("tag"), "");
}

}  // namespace
}  // namespace foundation
