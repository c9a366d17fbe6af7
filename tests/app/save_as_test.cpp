// "Speichern unter": the copy of the book that is opened in its place, and
// the recent books it leaves; the open book opened again from the recent
// books.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>

#include "app/core/book_commands.h"
#include "data/account.h"
#include "data/book_file.h"
#include "data/new_book.h"
#include "data/record_store.h"
#include "foundation/program_settings.h"
#include "tests/app/app_test_support.h"
#include "tests/data/store_test_support.h"
#include "tests/support/inode_reuse.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using data::test::Home;
using data::test::ReadFileBytes;

class SaveAsTest : public test::ProgramStartTest {
 protected:
  void SetUp() override {
    test::ProgramStartTest::SetUp();
    fs::create_directories(Home() + "team");
    ASSERT_TRUE(data::CreateNewBookFile(book_, 1, 1, "", 1900));
    data::test::FillBook(foreign_, 2);
    ui_.messages.clear();
  }
  void TearDown() override {
    data::EndUserAction();
    test::ProgramStartTest::TearDown();
  }
  // Chooses `target` in the save dialog and runs "Speichern unter".
  bool SaveAs(const std::string& target) {
    ui_.fileDialogAnswers = {target};
    return SaveBookAs();
  }
  // The next booking the user makes, in an action of its own.
  static bool NextWrite() {
    data::EndUserAction();
    data::CKonto account(4712, 1, 0, 0, 1, false, 0, false, false, false);
    return data::GetBookStore().InsertRecord(account);
  }
  bool Told(const std::string& part) const {
    for (const auto& [text, flags] : ui_.messages) {
      if (text.find(part) != std::string::npos) return true;
    }
    return false;
  }

  test::FakeUserInterface ui_;
  data::test::ScriptedBookDialogs bookDialogs_;
  const std::string book_ = Home() + "firma.tdr";
  const std::string foreign_ = Home() + "fremd.tdr";
};

// Regression: "Speichern unter" wrote the copy and then opened whatever
// file stood at the copy's name: whoever may rename in the target's folder
// could put his own book there between the two steps, and the next
// booking went into his file while it was reported saved. Only the file
// just written is opened: another one is refused, named (30978), and left
// as it is; the book open before stays open and first in the recent books.
TEST_F(SaveAsTest, OnlyTheCopyJustWrittenIsOpened) {
  const std::string target = Home() + "team/kopie.tdr";
  // The automatic backup of the book that is left runs between the copy
  // and its open; it fails (a folder stands where the backup goes), and
  // its message is the moment the co-user puts his book at the copy's name.
  foundation::CStammdaten().PutLocal("backup", Home() + "sicherung");
  fs::create_directories(Home() + "sicherung/firma.tdr");
  foundation::CStammdaten().PutLocalInt("AutoBackup", 1);
  data::SetBookChanged();
  bool swapped = false;
  ui_.onMessage = [&](const std::string&) {
    if (std::exchange(swapped, true)) return;
    fs::rename(target, target + ".weg");
    fs::copy_file(foreign_, target);
  };
  EXPECT_FALSE(SaveAs(target));
  ui_.onMessage = nullptr;
  foundation::CStammdaten().PutLocalInt("AutoBackup", 0);
  ASSERT_TRUE(swapped) << "the backup's message came";
  EXPECT_TRUE(Told("'" + target + "' ist nicht mehr die Datei"));
  EXPECT_EQ(data::GetCurrentBookFilePath(), book_);
  EXPECT_EQ(data::GetBookStore().GetFileName(), book_);
  ASSERT_FALSE(data::GetRecentBookFiles().empty());
  EXPECT_EQ(data::GetRecentBookFiles().front(), book_) << "the open book stays listed";
  const auto foreignBytes = ReadFileBytes(foreign_);
  EXPECT_TRUE(NextWrite()) << "the book open before takes the booking";
  EXPECT_EQ(ReadFileBytes(target), foreignBytes) << "the co-user's file is left as it is";
}

// The copies "Speichern unter" still opens: beside the book, in another
// folder, and with the book's documents; the copy heads the recent books
// and the book it left is no longer listed. A name the copy cannot be
// written to, and a container's name (the copy is packed, and cannot be
// opened as a book: 131), leave the book open and listed.
TEST_F(SaveAsTest, TheCopyIsOpenedAndReplacesTheBookInTheRecentBooks) {
  const struct {
    const char* target;
    bool documents;
    bool opened;
  } cases[] = {
      {"firma-2027.tdr", false, true},      {"team/firma.tdr", false, true},
      {"team/mit-belegen.tdr", true, true}, {"fehlt/neu.tdr", false, false},
      {"team/kopie.tdrx", false, false},  // a container is written, no book to open
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    ui_.messages.clear();
    ui_.fileErrors.clear();
    std::string open = data::GetCurrentBookFilePath();
    if (c.documents) {
      fs::create_directories(data::DocumentFolderOf(open));
      std::ofstream(data::DocumentFolderOf(open) + "beleg.pdf") << "%PDF";
    }
    const std::string target = Home() + c.target;
    EXPECT_EQ(SaveAs(target), c.opened);
    const std::string now = c.opened ? target : open;
    EXPECT_EQ(data::GetCurrentBookFilePath(), now);
    ASSERT_FALSE(data::GetRecentBookFiles().empty());
    EXPECT_EQ(data::GetRecentBookFiles().front(), now);
    const auto& recent = data::GetRecentBookFiles();
    EXPECT_EQ(std::count(recent.begin(), recent.end(), open), c.opened ? 0 : 1);
    if (c.documents) EXPECT_TRUE(fs::exists(data::DocumentFolderOf(target) + "beleg.pdf"));
    if (!c.opened) {
      const bool fileError = !ui_.fileErrors.empty() && ui_.fileErrors.back().first == target;
      EXPECT_TRUE(fileError || Told(target)) << "the failure is told, naming the file";
    }
    EXPECT_TRUE(NextWrite());
  }
}

// Regression: the copy was let go once written and then opened as the
// file at its name that showed the copy's device and inode numbers. A
// file system such as ext4 gives a removed file's number to the next file
// made in its folder: a co-user who removed the copy and made his own with
// its number there had the next bookings written into his file. The copy
// stays pinned until it is held, so no other file shows its numbers: his
// file is refused, named (30978), and left as it is, and the book open
// before stays open and first in the recent books.
TEST_F(SaveAsTest, AFileMadeWithTheCopysNumbersIsNotOpened) {
  const std::string target = Home() + "team/kopie.tdr";
  taldor::test::InodeReusingCoUser coUser;
  coUser.Arm(target, foreign_, &data::GetBookStore());
  EXPECT_FALSE(SaveAs(target));
  ASSERT_TRUE(coUser.Acted());
  EXPECT_FALSE(coUser.PassedForTheRemovedFile()) << "the copy was let go";
  EXPECT_TRUE(Told("'" + target + "' ist nicht mehr die Datei"));
  EXPECT_EQ(data::GetCurrentBookFilePath(), book_);
  ASSERT_FALSE(data::GetRecentBookFiles().empty());
  EXPECT_EQ(data::GetRecentBookFiles().front(), book_);
  const auto foreignBytes = ReadFileBytes(foreign_);
  EXPECT_TRUE(NextWrite()) << "the book open before takes the booking";
  EXPECT_EQ(ReadFileBytes(target), foreignBytes) << "the co-user's file is left as it is";
}

class RecentBookReopenTest : public SaveAsTest {};

// Regression: after a co-user renamed the open book away and put his own
// at its name, choosing the book in the recent books (the step message
// 30978 advised) opened his file, and the next bookings went into it. The
// open book's place opened again takes only the file held: his file is
// refused (30978, saying the book now lies elsewhere) and left as it is;
// with the book back at its name it opens again as before.
TEST_F(RecentBookReopenTest, TheOpenBookChosenInTheRecentBooksIsOnlyTheFileHeld) {
  ASSERT_EQ(RecentBookPath(1), book_);
  fs::rename(book_, book_ + ".weg");
  fs::copy_file(foreign_, book_);
  const auto foreignBytes = ReadFileBytes(book_);
  data::EndUserAction();
  EXPECT_FALSE(OpenBookFromPath(RecentBookPath(1)));
  EXPECT_TRUE(Told("'" + book_ + "' ist nicht mehr die Datei"));
  EXPECT_TRUE(Told("liegt jetzt an anderer Stelle"));
  EXPECT_EQ(data::GetCurrentBookFilePath(), book_);
  EXPECT_FALSE(NextWrite());
  EXPECT_EQ(ReadFileBytes(book_), foreignBytes) << "the co-user's file is left as it is";
  fs::remove(book_);
  fs::rename(book_ + ".weg", book_);
  data::EndUserAction();
  EXPECT_TRUE(OpenBookFromPath(RecentBookPath(1)));
  EXPECT_TRUE(NextWrite());
}

}  // namespace
}  // namespace app
