// The automatic backup of a changed book when it is left.
#include "data/book_backup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/book_container.h"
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
  EXPECT_TRUE(IsBookChanged()) << "left for the next backup";
  EXPECT_EQ(ReadText(book_), before);
  EXPECT_EQ(ui_.messages.size(), 1u);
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

// Regression: the changed flag was cleared before the copy and nobody
// looked at the result, so a failed backup was silent and never tried again.
TEST_F(BookBackupTest, AFailedBackupIsShownOnceAndTriedAgainNextTime) {
  struct Case {
    const char* name;
    bool documents;
    const char* blocked;  // the target, taken by a folder, cannot be replaced
  } cases[] = {{"copy", false, "sicherung/a.tdr"}, {"container", true, "sicherung/a.tdrx"}};
  for (const Case& c : cases) {
    if (c.documents) WriteText(book_ + ".files/r1.pdf", "1");
    fs::create_directories(Home() + c.blocked);
    ui_.messages.clear();
    SetBookChanged();
    EXPECT_FALSE(BackupBookOnExit()) << c.name;
    ASSERT_EQ(ui_.messages.size(), 1u) << c.name;
    EXPECT_NE(ui_.messages[0].first.find(Home() + "sicherung/"), std::string::npos)
        << c.name << ": names the backup folder: " << ui_.messages[0].first;
    EXPECT_TRUE(IsBookChanged()) << c.name;

    // The next time the book is left (also after a restart, which forgets
    // the changed flag) the backup is made.
    fs::remove(Home() + c.blocked);
    SetBookChanged(false);
    ui_.messages.clear();
    EXPECT_TRUE(BackupBookOnExit()) << c.name;
    EXPECT_TRUE(fs::is_regular_file(Home() + c.blocked)) << c.name;
    EXPECT_TRUE(ui_.messages.empty()) << c.name;
    fs::remove(Home() + c.blocked);
    EXPECT_TRUE(BackupBookOnExit()) << c.name << ": done once";
    EXPECT_FALSE(fs::exists(Home() + c.blocked)) << c.name;
  }
}

// Regression: with documents, the backup to a stick without Unix modes, and
// to a share that shows another owner for the user's new files (NFS with
// all_squash, NFSv4 showing "nobody", sshfs without idmap), failed every
// time. A pack whose archive someone else replaced on the way fails instead
// of moving that file over the backup: the backup stays pending and is
// shown as failed.
TEST_F(BookBackupTest, AContainerIsBackedUpOnAStickOrShareAndNotReplacedByAForeignFile) {
  WriteText(book_ + ".files/r1.pdf", "1");
  const std::string container = Home() + "sicherung/a.tdrx";
  for (const bool stick : {true, false}) {
    SCOPED_TRACE(stick ? "a stick without modes" : "a share that shows another owner");
    fs::remove(container);
    ui_.messages.clear();
    platform::SetZipModelessFileSystemForTest(stick);
    platform::SetZipForeignOwnerFolderForTest(stick ? "" : Home() + "sicherung");
    SetBookChanged();
    const bool backedUp = BackupBookOnExit();
    platform::SetZipModelessFileSystemForTest(false);
    platform::SetZipForeignOwnerFolderForTest("");
    EXPECT_TRUE(backedUp);
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_FALSE(IsBookChanged());
    // Neither a copy nor a folder of the pack is left beside it.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Home() + "sicherung")) {
      names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"a.tdrx"});
  }
  const std::string packed = ReadText(container);
  ASSERT_TRUE(packed.starts_with("PK"));

  platform::SetZipPackStepHook([](platform::ZipPackStep step, const std::string& pack) {
    if (step != platform::ZipPackStep::kArchiveSynced) return;
    WriteText(pack + "/x", "foreign");
    fs::rename(pack + "/x", pack + "/a.tdrx");
  });
  SetBookChanged();
  const bool replaced = BackupBookOnExit();
  platform::SetZipPackStepHook({});
  EXPECT_FALSE(replaced);
  EXPECT_TRUE(ui_.Showed(30960));
  EXPECT_TRUE(IsBookChanged());
  EXPECT_EQ(ReadText(container), packed);
}

// Regression: the backup on exit read the open book by its name: with the
// book renamed away and another file put in its place (by whoever may
// rename in its folder), that file replaced the last good backup. The book
// at the name must be the file the program holds: otherwise nothing is
// written, the backup stays pending and the user is told, naming the book
// (not the backup folder); a pack of the open book refuses it too. The
// book back at its name is backed up again.
TEST_F(BookBackupTest, AnotherFileAtTheOpenBooksNameIsNotBackedUpOverTheLastBackup) {
  SetBookChanged();
  ASSERT_TRUE(BackupBookOnExit());
  const std::string backup = Home() + "sicherung/a.tdr";
  const std::string last = ReadText(backup);
  // Another book (a bare header) at the book's name.
  fs::rename(book_, book_ + ".weg");
  {
    CVarBase store;
    store.SetFileName(book_);
    ASSERT_TRUE(store.CreateBook());
  }
  const std::string put = ReadText(book_);
  ui_.messages.clear();
  EndUserAction();
  SetBookChanged();
  EXPECT_FALSE(BackupBookOnExit());
  EXPECT_EQ(ReadText(backup), last);
  EXPECT_TRUE(IsBookChanged());
  ASSERT_EQ(ui_.messages.size(), 2u);
  EXPECT_NE(ui_.messages[0].first.find("'" + book_ + "' ist nicht mehr die Datei"),
            std::string::npos)
      << ui_.messages[0].first;
  EXPECT_NE(ui_.messages[1].first.find("'" + book_ + "' konnte nicht gelesen werden"),
            std::string::npos)
      << ui_.messages[1].first;
  EXPECT_EQ(ui_.messages[1].first.find(Home() + "sicherung"), std::string::npos)
      << ui_.messages[1].first;

  BookFileError error;
  EXPECT_FALSE(PackBookFile(book_, Home() + "k.tdrx", {}, &error));
  EXPECT_EQ(error.path, book_);
  EXPECT_EQ(error.error, ESTALE);
  EXPECT_FALSE(fs::exists(Home() + "k.tdrx"));
  EXPECT_EQ(ReadText(book_), put);

  fs::remove(book_);
  fs::rename(book_ + ".weg", book_);
  EndUserAction();
  ui_.messages.clear();
  EXPECT_TRUE(BackupBookOnExit());
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(ReadText(backup), ReadText(book_));
  EndUserAction();
}

// Regression: only "*.pdf" files went into the backup container, although
// a booking may name any file as its document. Regression: a PDF that a
// booking names went in twice (as a PDF of the folder and as named), which
// the ZIP writer refused, so the backup failed.
TEST_F(BookBackupTest, TheContainerHoldsEveryDocumentABookingNames) {
  WriteText(book_ + ".files/scan.jpg", "jpg");
  WriteText(book_ + ".files/beleg.pdf", "pdf");
  WriteText(book_ + ".files/liegt.txt", "named by nobody");
  for (const char* name : {"scan.jpg", "beleg.pdf"}) {
    CBuchung booking;
    booking.m_documentName = name;
    ASSERT_TRUE(GetBookStore().InsertRecord(booking));
  }
  SetBookChanged();
  ASSERT_TRUE(BackupBookOnExit());
  EXPECT_TRUE(ui_.messages.empty());
  const std::string container = Home() + "sicherung/a.tdrx";
  platform::ZipReader reader;
  ASSERT_TRUE(reader.Open(container));
  std::vector<std::string> names;
  for (const auto& entry : reader.Entries()) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.tdr", "beleg.pdf", "scan.jpg"}));

  // Restored, the book has its receipts again, each once.
  const std::string restored = Home() + "zurueck.tdr";
  ScriptedBookDialogs dialogs;
  dialogs.containerTargets = {restored};
  ASSERT_EQ(UnpackBookFile(container), restored);
  EXPECT_EQ(FilesBelow(restored + ".files"), (std::vector<std::string>{"beleg.pdf", "scan.jpg"}));
}

}  // namespace
}  // namespace data::test
