// The program's start with a fresh home and with the books and settings a
// later start finds, and its exit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>

#include "app/core/startup_book.h"
#include "app/core/startup_settings.h"
#include "app/main_frame.h"
#include "app/page_registry.h"
#include "app/pelmo2_app.h"
#include "data/book_backup.h"
#include "data/book_container.h"
#include "data/book_file.h"
#include "data/new_book.h"
#include "data/old_settings.h"
#include "data/option_cache.h"
#include "foundation/folders.h"
#include "foundation/program_settings.h"
#include "platform/registry.h"
#include "tests/app/app_test_support.h"
#include "tests/data/book_test_support.h"

namespace app {
namespace {

using test::Exists;

class ScriptedStartupDialogs : public IStartupDialogs {
 public:
  ScriptedStartupDialogs() { SetStartupDialogs(this); }
  ~ScriptedStartupDialogs() override { SetStartupDialogs(nullptr); }
  bool RunErrorOpenDialog(std::string& path) override {
    errorOpen.push_back(path);
    if (replacement.empty()) return false;
    path = replacement;
    return true;
  }
  bool RunNewOrOpenDialog(std::string& path) override {
    newOrOpen.push_back(path);
    return false;
  }
  std::vector<std::string> errorOpen;
  std::vector<std::string> newOrOpen;
  std::string replacement;
};

class StartupTest : public test::ProgramStartTest {
 protected:
  void TearDown() override {
    if (app_) {
      app_->DestroyMainWindow();
      app_.reset();
    }
    test::Pump();
  }
  bool Start(const std::string& commandLine = "") {
    app_ = std::make_unique<Cpelmo2App>(commandLine);
    return app_->InitInstance();
  }
  int ShownPage() const {
    auto* page = dynamic_cast<CPlaceholderPage*>(app_->MainFrame()->CurrentFramePage());
    return page ? page->PageNumber() : -1;
  }

  test::FakeUserInterface ui_;
  ScriptedStartupDialogs dialogs_;
  // The book's dialogs answer from the test (an empty queue cancels), not
  // from the program's own dialogs an earlier test of the process may have
  // installed, which would wait for a user.
  data::test::ScriptedBookDialogs bookDialogs_;
  std::unique_ptr<Cpelmo2App> app_;
};

TEST_F(StartupTest, FreshHomeCreatesAndOpensTheDefaultBook) {
  ASSERT_TRUE(Start());
  const std::string book = foundation::GetDataFilePath("meinbuch.tdr");
  EXPECT_TRUE(Exists(book));
  EXPECT_EQ(data::GetCurrentBookFilePath(), book);
  ASSERT_EQ(data::GetRecentBookFiles().size(), 1u);
  EXPECT_EQ(data::GetRecentBookFiles()[0], book);

  CMainFrame* frame = app_->MainFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->isVisible());
  // Without a stored "Fullscreen" the program starts in full-screen mode
  // on the start page, without the file bar.
  EXPECT_EQ(frame->CurrentPage(), kPageStart);
  EXPECT_EQ(ShownPage(), kPageStart);
  EXPECT_FALSE(frame->IsFileBarShown());
  EXPECT_FALSE(frame->IsNavigationBarShown());
  EXPECT_EQ(frame->windowTitle().toStdString(), "meinbuch.tdr");
  EXPECT_EQ(frame->FileBar()->BookNameText(), "<h1><blue><link>meinbuch.tdr</link>");
  // The takeover ran once and is marked done.
  EXPECT_EQ(foundation::CStammdaten().GetGlobal("Uebernahme7", ""), "1");
  EXPECT_TRUE(ui_.messages.empty());
}

// The empty file a creation that broke off leaves (private to the user,
// as the program makes it) becomes the book.
TEST_F(StartupTest, AnEmptyDefaultBookFileIsMadeIntoTheBook) {
  const std::string book = foundation::GetDataFilePath("meinbuch.tdr");
  std::ofstream(book).close();
  std::filesystem::permissions(book, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::owner_write);
  ASSERT_TRUE(Start());
  EXPECT_EQ(data::GetCurrentBookFilePath(), book);
  EXPECT_GT(std::filesystem::file_size(book), 0u);
  EXPECT_TRUE(dialogs_.newOrOpen.empty());
}

TEST_F(StartupTest, SplitModeStartsOnTheStoredPage) {
  struct Case {
    const char* lastChild;
    int page;
  } cases[] = {{"", 3}, {"14", 14}, {"12", 11}, {"6", 6}, {"-1", 11}};
  for (const Case& c : cases) {
    foundation::CStammdaten settings;
    settings.PutGlobal("Fullscreen", "0");
    settings.PutLocal("LastChild", c.lastChild);
    ASSERT_TRUE(Start()) << c.lastChild;
    EXPECT_EQ(app_->MainFrame()->CurrentPage(), c.page) << c.lastChild;
    EXPECT_EQ(app_->MainFrame()->IsFileBarShown(), c.page != kPageManual) << c.lastChild;
    // The start-up showed the settings page first.
    EXPECT_EQ(app_->MainFrame()->History().Entries().back(), kPageSettings) << c.lastChild;
    app_->DestroyMainWindow();
    test::Pump();
  }
}

// A book behind a password opened on the settings page instead of the
// page used last.
TEST_F(StartupTest, APasswordProtectedBookOpensOnTheStoredPage) {
  const std::string book = foundation::GetRootDirectory() + "geschuetzt.tdr";
  ASSERT_TRUE(data::CreateNewBookFile(book, 1, 1, "", -1));
  ASSERT_TRUE(data::GetOptionCache().SetBookPassword("geheim"));
  foundation::CStammdaten settings;
  settings.PutRecentFiles({book});
  settings.PutGlobal("Fullscreen", "0");
  settings.PutLocal("LastChild", "7");
  data::ResetRecentBookFiles();

  data::test::ScriptedBookDialogs passwords;
  passwords.passwordEntries = {"falsch", "geheim"};
  ASSERT_TRUE(Start());
  EXPECT_EQ(passwords.passwordDialogs, std::vector<std::string>{"geschuetzt.tdr"});
  EXPECT_EQ(passwords.refusedEntries, 1);
  EXPECT_EQ(data::GetCurrentBookFilePath(), book);
  EXPECT_EQ(app_->MainFrame()->CurrentPage(), 7);
}

TEST_F(StartupTest, CommandLineOpensTheNamedBookWithItsCase) {
  const std::string home = foundation::GetRootDirectory();
  const std::string other = home + "Bücher/Firma GmbH.tdr";
  std::filesystem::create_directories(home + "Bücher");
  ASSERT_TRUE(data::CreateNewBookFile(other, 1, 1, "", -1));
  ASSERT_TRUE(data::CreateNewBookFile(home + "zweite.tdr", 1, 1, "", -1));

  ASSERT_TRUE(Start("/OPEN: \"" + other + "\""));
  EXPECT_EQ(data::GetCurrentBookFilePath(), other);
  EXPECT_EQ(data::GetRecentBookFiles().front(), other);
  EXPECT_FALSE(Exists(foundation::GetDataFilePath("meinbuch.tdr")));
}

TEST_F(StartupTest, ContainerThatDoesNotUnpackEndsTheStart) {
  EXPECT_FALSE(Start("/open:" + foundation::GetRootDirectory() + "fehlt.tdrx"));
  // The user was asked where to unpack it and cancelled.
  EXPECT_EQ(bookDialogs_.containerProposals.size(), 1u);
  EXPECT_TRUE(data::GetCurrentBookFilePath().empty());
  EXPECT_FALSE(Exists(foundation::GetDataFilePath("meinbuch.tdr")));
  // The first page was never shown.
  EXPECT_EQ(app_->MainFrame()->CurrentPage(), kPageSettings);
}

// Regression: a backup container opened from the command line whose
// receipt was damaged opened the book without a word about the receipt that
// did not come back. It is named; the book opens with the other receipt.
TEST_F(StartupTest, AContainerWithADamagedReceiptOpensAndNamesTheReceipt) {
  const std::string home = foundation::GetRootDirectory();
  const std::string book = home + "quelle.tdr";
  ASSERT_TRUE(data::CreateNewBookFile(book, 1, 1, "", -1));
  data::test::WriteText(book + ".files/a.pdf", "A");
  data::test::WriteText(book + ".files/b.pdf", std::string(3000, 'b'));
  const std::string container = home + "sicherung.tdrx";
  ASSERT_TRUE(data::PackBookFile(book, container));
  data::test::DamageEntryData(container, "b.pdf");
  data::test::ForgetOpenBook();

  data::test::ScriptedBookDialogs dialogs;
  const std::string target = home + "zurueck.tdr";
  dialogs.containerTargets = {target};
  ASSERT_TRUE(Start("/open:" + container));
  EXPECT_EQ(data::GetCurrentBookFilePath(), target);
  EXPECT_EQ(data::test::ReadText(target + ".files/a.pdf"), "A");
  EXPECT_FALSE(Exists(target + ".files/b.pdf"));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_NE(ui_.messages[0].first.find("'b.pdf'"), std::string::npos) << ui_.messages[0].first;
}

TEST_F(StartupTest, MissingRecentBookAsksForAnotherOne) {
  const std::string gone = foundation::GetRootDirectory() + "weg.tdr";
  foundation::CStammdaten settings;
  settings.PutRecentFiles({gone});
  settings.PutGlobal("Fullscreen", "0");
  data::ResetRecentBookFiles();

  EXPECT_FALSE(Start());
  ASSERT_EQ(dialogs_.errorOpen.size(), 1u);
  EXPECT_EQ(dialogs_.errorOpen[0], gone);
  // The window goes with its state: the settings page shown meanwhile.
  app_->DestroyMainWindow();
  EXPECT_EQ(foundation::CStammdaten().GetLocal("LastChild", ""), "1");
  EXPECT_EQ(app_->ExitInstance(), 0);
}

TEST_F(StartupTest, MissingRecentBookReplacedByTheChosenOne) {
  const std::string chosen = foundation::GetRootDirectory() + "da.tdr";
  ASSERT_TRUE(data::CreateNewBookFile(chosen, 1, 1, "", -1));
  foundation::CStammdaten().PutRecentFiles({foundation::GetRootDirectory() + "weg.tdr"});
  data::ResetRecentBookFiles();
  dialogs_.replacement = chosen;
  ASSERT_TRUE(Start());
  EXPECT_EQ(data::GetCurrentBookFilePath(), chosen);
  EXPECT_EQ(data::GetRecentBookFiles().front(), chosen);
}

TEST_F(StartupTest, FirstStartTakesOverTheRecentBooksOfGenerationSeven) {
  const std::string home = foundation::GetRootDirectory();
  const std::string old = home + "taldor7/";
  const std::string book = home + "alt/Firma.tdr";
  std::filesystem::create_directories(old + "daten");
  std::filesystem::create_directories(home + "alt");
  ASSERT_TRUE(data::CreateNewBookFile(book, 1, 1, "", -1));
  foundation::CStammdaten().PutRecentFiles({});
  data::ResetRecentBookFiles();
  platform::WriteRegistryString("HKEY_CURRENT_USER/Software/Morvane/Taldor7/Taldor7", "Path", old);
  data::ResetOldInstallPaths();
  data::CStammdaten7 settings7;
  settings7.PutLocal("LastFile1", book);
  settings7.PutLocal("LastFile2", home + "alt/weg.tdr");

  ASSERT_TRUE(Start());
  EXPECT_EQ(data::GetCurrentBookFilePath(), book);
  EXPECT_EQ(data::GetRecentBookFiles(), (std::vector<std::string>{book, home + "alt/weg.tdr"}));
  EXPECT_EQ(foundation::CStammdaten().GetGlobal("Uebernahme7", ""), "1");
  EXPECT_FALSE(Exists(foundation::GetDataFilePath("meinbuch.tdr")));
  data::ResetOldInstallPaths();
}

TEST_F(StartupTest, TakeoverRunsOnlyOnce) {
  foundation::CStammdaten().PutGlobal("Uebernahme7", "1");
  foundation::CStammdaten().PutRecentFiles({});
  data::ResetRecentBookFiles();
  const std::string old = foundation::GetRootDirectory() + "taldor7/";
  platform::WriteRegistryString("HKEY_CURRENT_USER/Software/Morvane/Taldor7/Taldor7", "Path", old);
  data::ResetOldInstallPaths();
  std::string path;
  StartupBookResult result;
  foundation::CStammdaten settings;
  RunOnceTakeover(settings, path, result);
  EXPECT_FALSE(result.tookOverList);
  EXPECT_TRUE(path.empty());
  data::ResetOldInstallPaths();
}

TEST_F(StartupTest, WithoutTheBookDialogsTheFileDialogChoosesAnotherBook) {
  SetStartupDialogs(nullptr);
  const std::string chosen = foundation::GetRootDirectory() + "gewaehlt.tdr";
  ASSERT_TRUE(data::CreateNewBookFile(chosen, 1, 1, "", -1));
  const std::string gone = foundation::GetRootDirectory() + "weg.tdr";
  foundation::CStammdaten().PutRecentFiles({gone});
  data::ResetRecentBookFiles();
  ui_.fileDialogAnswer = chosen;
  ASSERT_TRUE(Start());
  EXPECT_EQ(data::GetCurrentBookFilePath(), chosen);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_NE(ui_.messages[0].first.find(gone), std::string::npos);
  ASSERT_EQ(ui_.fileDialogs.size(), 1u);
  EXPECT_EQ(ui_.fileDialogs[0].filter, "Taldor|*.tdr;*.tdrx;*.bhg|Alle Dateien (*.*)|*.*||");
  SetStartupDialogs(&dialogs_);
}

TEST_F(StartupTest, VersionModeWritesTheVersionFileOnly) {
  EXPECT_FALSE(Start("/version /open:/tmp/x.tdr"));
  EXPECT_EQ(app_->MainFrame(), nullptr);
  std::ifstream file(foundation::GetRootDirectory() + "version.htm");
  std::string text;
  std::getline(file, text);
  EXPECT_EQ(text, "920");
  EXPECT_TRUE(data::GetCurrentBookFilePath().empty());
}

TEST_F(StartupTest, ExitBacksUpTheChangedBookWhenAutoBackupIsOn) {
  struct Case {
    bool changed;
    const char* autoBackup;
    bool backup;
  } cases[] = {{true, "0", false}, {false, "1", false}, {true, "1", true}};
  for (const Case& c : cases) {
    foundation::CStammdaten().PutLocal("AutoBackup", c.autoBackup);
    ASSERT_TRUE(Start());
    data::SetBookChanged(c.changed);
    const std::string backup = foundation::GetDefaultBackupFolder() + "meinbuch.tdr";
    std::filesystem::remove(backup);
    app_->DestroyMainWindow();
    app_->ExitInstance();
    EXPECT_EQ(Exists(backup), c.backup) << c.changed << " " << c.autoBackup;
    EXPECT_FALSE(data::IsBookChanged() && c.backup);
    app_.reset();
    test::Pump();
  }
}

// Regression: the exit dropped the backup's result, so a backup that could
// not be written was never mentioned and, with the changed flag gone, not
// tried again.
TEST_F(StartupTest, AFailedExitBackupIsShownAndMadeAtTheNextExit) {
  foundation::CStammdaten().PutLocal("AutoBackup", "1");
  const std::string folder = foundation::GetDefaultBackupFolder();
  const std::string backup = folder + "meinbuch.tdr";
  // A folder in the backup's place: the copy cannot replace it.
  std::filesystem::create_directories(backup);
  ASSERT_TRUE(Start());
  data::SetBookChanged();
  app_->DestroyMainWindow();
  ui_.messages.clear();
  app_->ExitInstance();
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_NE(ui_.messages[0].first.find(folder), std::string::npos) << ui_.messages[0].first;
  app_.reset();
  test::Pump();

  // The next run changes nothing; its exit makes the backup all the same.
  std::filesystem::remove(backup);
  data::test::ForgetOpenBook();
  ASSERT_TRUE(Start());
  EXPECT_FALSE(test::Exists(backup)) << "not made by the start";
  EXPECT_FALSE(data::IsBookChanged());
  app_->DestroyMainWindow();
  ui_.messages.clear();
  app_->ExitInstance();
  EXPECT_TRUE(std::filesystem::is_regular_file(backup));
  EXPECT_TRUE(ui_.messages.empty());
}

}  // namespace
}  // namespace app

namespace app {
namespace {

class RestartRecordingApp : public Cpelmo2App {
 public:
  RestartRecordingApp() : Cpelmo2App("") {}
  void RestartProgram() override { ++restarts; }
  int restarts = 0;
};

using ExitTest = test::ProgramStartTest;

TEST_F(ExitTest, RestartOnlyWhenRequested) {
  test::FakeUserInterface ui;
  for (const bool requested : {false, true}) {
    RestartRecordingApp application;
    ASSERT_TRUE(application.InitInstance());
    ui::SetRestartRequested(requested);
    application.DestroyMainWindow();
    EXPECT_EQ(application.ExitInstance(), 0);
    EXPECT_EQ(application.restarts, requested ? 1 : 0) << requested;
    ui::SetRestartRequested(false);
    test::Pump();
  }
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// A mail's container waits in a folder of its own in the tmp folder until
// its program has ended; the start of the next program removes those left
// over. A folder whose mark another running program holds (a lock of an
// open file of its own) stays.
TEST_F(StartupTest, TheStartRemovesMailContainersOfProgramsThatEnded) {
  std::string folders[2];
  for (std::string& folder : folders) {
    folder = foundation::MakeTmpWorkFolder("mailbook-");
    ASSERT_FALSE(folder.empty());
    std::ofstream(folder + ".in-use").close();
    std::ofstream(folder + "firma.tdrx") << "container";
  }
  const std::string& ended = folders[0];
  const std::string& running = folders[1];
  const int mark = ::open((running + ".in-use").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(mark, 0);
  ASSERT_EQ(::flock(mark, LOCK_SH | LOCK_NB), 0);
  const bool started = Start();
  ::close(mark);
  ASSERT_TRUE(started);
  EXPECT_FALSE(Exists(ended));
  EXPECT_TRUE(Exists(running + "firma.tdrx"));
  foundation::RemoveTmpFolder(running);
}

}  // namespace
}  // namespace app
