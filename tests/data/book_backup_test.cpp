// The automatic backup of a changed book when it is left.
#include "data/book_backup.h"

#include <gtest/gtest.h>

#include "data/book_file.h"
#include "data/booking.h"
#include "data/new_book.h"
#include "data/option_cache.h"
#include "data/record_store.h"
#include "foundation/program_settings.h"
#include "platform/zip_archive.h"
#include "tests/data/book_test_support.h"

namespace data::test {
namespace {

namespace fs = std::filesystem;

class BookBackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Home() + "buch");
    fs::create_directories(Home() + "sicherung");
    book_ = Home() + "buch/a.tdr";
    ASSERT_TRUE(CreateNewBookFile(book_, 0, 1, "", 1900));
    foundation::CStammdaten settings;
    settings.PutLocal("backup", Home() + "sicherung");
    settings.PutLocal("AutoBackup", "1");
  }

  FakeUserInterface ui_;
  std::string book_;
};

TEST_F(BookBackupTest, ChangedBookWithoutDocumentsIsCopied) {
  SetBookChanged();
  ASSERT_TRUE(BackupBookOnExit());
  EXPECT_FALSE(IsBookChanged());
  EXPECT_EQ(ReadText(Home() + "sicherung/a.tdr"), ReadText(book_));
  EXPECT_FALSE(fs::exists(Home() + "sicherung/a.tdrx"));
}

TEST_F(BookBackupTest, ChangedBookWithDocumentsIsPacked) {
  WriteText(book_ + ".files/r1.pdf", "1");
  WriteText(book_ + ".files/r2.pdf", "2");
  SetBookChanged();
  ASSERT_TRUE(BackupBookOnExit());
  const std::string container = Home() + "sicherung/a.tdrx";
  platform::ZipReader reader;
  ASSERT_TRUE(reader.Open(container));
  ASSERT_EQ(reader.Entries().size(), 3u);
  EXPECT_EQ(reader.Entries()[0].name, "a.tdr");
  EXPECT_FALSE(fs::exists(Home() + "sicherung/a.tdr"));
}

// Setting a password or only marking a booking left the book "unchanged",
// so the exit backup did not run.
TEST_F(BookBackupTest, EveryWriteToTheBookIsAChange) {
  EXPECT_FALSE(IsBookChanged()) << "a new book starts unchanged";
  ASSERT_TRUE(GetOptionCache().SetBookPassword("geheim"));
  EXPECT_TRUE(IsBookChanged()) << "password";
  ASSERT_TRUE(BackupBookOnExit());
  EXPECT_TRUE(fs::exists(Home() + "sicherung/a.tdr"));

  CBuchung booking;
  booking.m_marking = 0;
  ASSERT_TRUE(GetBookStore().InsertRecord(booking));
  SetBookChanged(false);
  booking.m_marking = 2;
  ASSERT_TRUE(GetBookStore().UpdateRecord(booking));
  EXPECT_TRUE(IsBookChanged()) << "marker";
}

TEST_F(BookBackupTest, NothingHappensWithoutChangeOrWhenOff) {
  ASSERT_TRUE(BackupBookOnExit());
  EXPECT_TRUE(fs::is_empty(Home() + "sicherung"));

  foundation::CStammdaten().PutLocal("AutoBackup", "0");
  SetBookChanged();
  ASSERT_TRUE(BackupBookOnExit());
  EXPECT_TRUE(fs::is_empty(Home() + "sicherung"));
  EXPECT_TRUE(IsBookChanged()) << "left for a later backup";
  EXPECT_FALSE(IsAutoBackupEnabled());
}

TEST_F(BookBackupTest, BackupOntoTheBookItselfFails) {
  foundation::CStammdaten().PutLocal("backup", Home() + "buch");
  const std::string before = ReadText(book_);
  SetBookChanged();
  EXPECT_FALSE(BackupBookOnExit());
  EXPECT_FALSE(IsBookChanged());
  EXPECT_EQ(ReadText(book_), before);
}

TEST_F(BookBackupTest, LoadingAnotherBookBacksUpTheChangedOne) {
  const std::string other = Home() + "buch/b.tdr";
  ASSERT_TRUE(CreateNewBookFile(other, 0, 1, "", 1900));
  SetBookChanged();
  ASSERT_TRUE(LoadBook(book_));
  EXPECT_TRUE(fs::exists(Home() + "sicherung/b.tdr"));
  EXPECT_FALSE(fs::exists(Home() + "sicherung/a.tdr"));
  EXPECT_FALSE(IsBookChanged());
}

TEST_F(BookBackupTest, FailedBackupLeavesThePreviousBackup) {
  WriteText(Home() + "sicherung/a.tdr", "previous backup");
  // The book vanished (a removed stick): the copy fails, the old backup stays.
  fs::rename(book_, Home() + "moved.tdr");
  SetBookChanged();
  EXPECT_FALSE(BackupBookOnExit());
  EXPECT_EQ(ReadText(Home() + "sicherung/a.tdr"), "previous backup");
  EXPECT_EQ(FilesBelow(Home() + "sicherung"), std::vector<std::string>{"a.tdr"});
}

}  // namespace
}  // namespace data::test
