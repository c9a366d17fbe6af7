// The open book: loading, the password, opening through the dialogs, old
// books, the recent list and the names around a book file.
#include "data/book_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <utility>

#include "data/account.h"
#include "data/account_cache.h"
#include "data/book_container.h"
#include "data/book_password.h"
#include "data/default_charts.h"
#include "data/document_folder.h"
#include "data/new_book.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "foundation/amounts.h"
#include "foundation/file_helpers.h"
#include "foundation/folders.h"
#include "foundation/program_settings.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "tests/data/book_test_support.h"
#include "tests/data/store_test_support.h"
#include "tests/support/foreign_lock.h"
#include "tests/support/fuse_share.h"
#include "tests/support/inode_reuse.h"
#include "tests/support/user_database.h"

namespace data::test {
namespace {

namespace fs = std::filesystem;

class BookFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ForgetOpenBook(); }
  // A new book with the two accounts of the empty chart; it is left open.
  std::string MakeBook(const std::string& name) {
    const std::string path = Home() + name;
    EXPECT_TRUE(CreateNewBookFile(path, 0, 1, "", 1900)) << name;
    return path;
  }
  // Writes a raw value for setting 1 into the open book, bypassing hashing.
  void StoreRawPassword(const std::string& value) {
    COptionItem item(kOptPassword, value);
    ASSERT_TRUE(GetBookStore().InsertRecord(item));
  }

  FakeUserInterface ui_;
  ScriptedBookDialogs dialogs_;
};

TEST_F(BookFileTest, LoadingSetsTheDocumentFolderAndTheBookValues) {
  const std::string a = MakeBook("a.tdr");
  fs::remove_all(a + ".files");
  ASSERT_TRUE(GetOptionCache().SetString(kOptDecimalSeparator, "."));
  ASSERT_TRUE(GetOptionCache().SetString(kOptCurrency, "CHF"));
  ASSERT_TRUE(GetOptionCache().SetInt(kOptPrintMinFontSize, 11));
  ASSERT_TRUE(GetOptionCache().SetInt(kOptPrintLineColour, 3));
  ASSERT_TRUE(GetOptionCache().SetString(kOptPrintHeaderLine, "Kopfzeile"));
  SetBookChanged();

  ASSERT_TRUE(LoadBook(a));
  EXPECT_EQ(GetCurrentBookFilePath(), a);
  EXPECT_EQ(GetDocumentFolderPath(), a + ".files/");
  EXPECT_TRUE(fs::is_directory(a + ".files"));
  EXPECT_EQ(GetDocumentFilePath(""), a + ".files/");
  EXPECT_EQ(GetDocumentFilePath("r1.pdf"), a + ".files/r1.pdf");
  for (const char* hostile : {"../r1.pdf", "/etc/passwd", "..", "sub/r.pdf", "a\\b.pdf"}) {
    EXPECT_EQ(GetDocumentFilePath(hostile), "") << hostile;
  }
  EXPECT_EQ(foundation::GetGlobalDecimalSeparator(), ".");
  EXPECT_EQ(foundation::GetGlobalCurrency(), "CHF");
  EXPECT_EQ(GetBookPrintValues().minFontSize, 11);
  EXPECT_EQ(GetBookPrintValues().lineColour, 0xE6B464u);
  EXPECT_EQ(GetBookPrintValues().headerLine, "Kopfzeile");
  EXPECT_FALSE(IsBookChanged());
}

// Regression: a book opened by a bare name ("/open buch.tdr" on the command
// line) got the document folder "buch.tdrbuch.tdr.files", as the folder of
// a name without a separator is that name itself; receipts attached then
// lay where an open by the full path does not look, and the recent books
// kept a name that means another file once the program runs elsewhere. The
// book's folder is the current folder.
TEST_F(BookFileTest, ABookOpenedByABareNameUsesItsDocumentFolderInTheCurrentFolder) {
  const std::string folder = Home() + "hier/";
  fs::create_directories(folder);
  ASSERT_TRUE(CreateNewBookFile(folder + "buch.tdr", 0, 1, "", 1900));
  ForgetOpenBook();
  fs::remove_all(folder + "buch.tdr.files");
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  struct Back {
    fs::path to;
    ~Back() {
      fs::current_path(to);
      foundation::CStammdaten().PutRecentFiles({});
      ResetRecentBookFiles();
    }
  } back{previous};
  const struct {
    const char* what;
    std::function<bool()> open;
  } roads[] = {{"OpenBookFile",
                [] {
                  std::string path = "buch.tdr";
                  return OpenBookFile(path, true) &&
                         path == fs::current_path().string() + "/buch.tdr";
                }},
               {"LoadBook", [] { return LoadBook("buch.tdr"); }}};
  for (const auto& road : roads) {
    SCOPED_TRACE(road.what);
    ASSERT_TRUE(road.open());
    std::error_code same;
    EXPECT_TRUE(fs::equivalent(GetDocumentFolderPath(), folder + "buch.tdr.files", same))
        << GetDocumentFolderPath();
    EXPECT_FALSE(fs::exists(folder + "buch.tdrbuch.tdr.files"));
    DocumentFolder documents;
    BookFileError error;
    ASSERT_TRUE(documents.OpenCurrent(false, error)) << error.path;
    EXPECT_TRUE(fs::equivalent(documents.Path(), folder + "buch.tdr.files", same));
  }
  // The folder as the system names it (getcwd), links resolved.
  const std::string here = fs::current_path().string() + "/";
  EXPECT_EQ(GetRecentBookFiles().front(), here + "buch.tdr");

  // A recent book kept by a bare name (as earlier versions kept it) has its
  // container's book proposed beside it, not under "buch.tdrbuch.tdr".
  foundation::CStammdaten().PutRecentFiles({"buch.tdr"});
  ResetRecentBookFiles();
  ASSERT_TRUE(PackBookFile("buch.tdr", "buch.tdrx"));
  EXPECT_EQ(UnpackBookFile("buch.tdrx"), "");  // cancelled
  EXPECT_EQ(dialogs_.containerProposals, std::vector<std::string>{here + "buch2.tdr"});
}

TEST_F(BookFileTest, DocumentFolderBeforeAnyBookIsTheRoot) {
  EXPECT_EQ(GetDocumentFolderPath(), foundation::GetRootDirectory());
  EXPECT_EQ(GetBookFileTitle(), "");
}

TEST_F(BookFileTest, ANonBookFileIsNotLoaded) {
  const std::string a = MakeBook("a.tdr");
  const std::string junk = Home() + "junk.tdr";
  WriteText(junk, std::string(600, 'j'));
  EXPECT_FALSE(LoadBook(junk));
  EXPECT_EQ(GetCurrentBookFilePath(), a);
  EXPECT_EQ(GetBookStore().GetFileName(), a);
  EXPECT_EQ(ReadText(junk), std::string(600, 'j'));

  std::string path = junk;
  EXPECT_FALSE(OpenBookFile(path, true));
  EXPECT_TRUE(ui_.Showed(131));
  EXPECT_EQ(path, junk);
  EXPECT_EQ(GetCurrentBookFilePath(), a);
}

TEST_F(BookFileTest, TitleDropsTheBookExtensionOnly) {
  const struct {
    const char* name;
    const char* title;
  } cases[] = {{"Firma.TDR", "Firma"}, {"firma.tdr", "firma"}, {"firma.dat", "firma.dat"}};
  for (const auto& c : cases) {
    const std::string path = MakeBook(c.name);
    EXPECT_EQ(GetBookFileTitle(), c.title) << c.name;
  }
}

TEST_F(BookFileTest, TransliteratesForFileNames) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"Müller & Söhne GmbH.tdr", "MuellerSoehneGmbHtdr"},
               {"ÄÖÜäöüß", "AeOeUeaeoeuess"},
               {"Café Crème", "CafeCreme"},
               {"a_b-c/d\\e", "a_bcde"},
               {"", ""},
               {"\xff\xfe", ""}};
  for (const auto& c : cases) EXPECT_EQ(TransliterateUmlauts(c.in), c.out) << c.in;
}

TEST_F(BookFileTest, RecentBooksMoveToTheFrontOnce) {
  AddRecentBookFile("/b/1.tdr");
  AddRecentBookFile("/b/2.tdr");
  AddRecentBookFile("/b/3.tdr");
  ASSERT_EQ(GetRecentBookFiles(), (std::vector<std::string>{"/b/3.tdr", "/b/2.tdr", "/b/1.tdr"}));
  AddRecentBookFile("/B/1.TDR");  // the third, in other case
  EXPECT_EQ(GetRecentBookFiles(), (std::vector<std::string>{"/B/1.TDR", "/b/3.tdr", "/b/2.tdr"}));
  foundation::CStammdaten settings;
  EXPECT_EQ(settings.GetLocal("LastFile1", ""), "/B/1.TDR");
  EXPECT_EQ(settings.GetLocal("LastFile3", ""), "/b/2.tdr");

  // Already first: neither the list nor the settings change.
  settings.PutLocal("LastFile2", "marker");
  AddRecentBookFile("/b/1.tdr");
  EXPECT_EQ(GetRecentBookFiles().front(), "/B/1.TDR");
  EXPECT_EQ(settings.GetLocal("LastFile2", ""), "marker");

  for (int i = 0; i < 7; ++i) AddRecentBookFile("/n/" + std::to_string(i));
  EXPECT_EQ(GetRecentBookFiles().size(), 5u);
  // A new run reads the list back from the settings.
  ResetRecentBookFiles();
  EXPECT_EQ(GetRecentBookFiles().front(), "/n/6");
  EXPECT_EQ(GetRecentBookFiles().size(), 5u);
}

TEST_F(BookFileTest, BookWithoutPasswordOpensWithoutTheDialog) {
  const std::string a = MakeBook("a.tdr");
  std::string path = a;
  ASSERT_TRUE(OpenBookFile(path, true));
  EXPECT_TRUE(dialogs_.passwordDialogs.empty());
  EXPECT_EQ(GetBookPassword(a), "");
  EXPECT_EQ(GetBookPassword(Home() + "missing.tdr"), "");
  EXPECT_TRUE(ui_.fileErrors.empty());
}

TEST_F(BookFileTest, PasswordDialogAcceptsOnlyThePassword) {
  const std::string a = MakeBook("a.tdr");
  ASSERT_TRUE(GetOptionCache().SetBookPassword("geheim"));
  const std::string b = MakeBook("b.tdr");
  ASSERT_TRUE(IsBookPasswordHash(GetBookPassword(a)));

  // Cancelled after a wrong entry: nothing changes.
  dialogs_.passwordEntries = {"falsch"};
  std::string path = a;
  EXPECT_FALSE(OpenBookFile(path, true));
  EXPECT_EQ(dialogs_.refusedEntries, 1);
  EXPECT_EQ(dialogs_.passwordDialogs, std::vector<std::string>{"a.tdr"});
  EXPECT_EQ(GetCurrentBookFilePath(), b);

  // A wrong entry, then the right one in other case.
  dialogs_.passwordEntries = {"nein", "GEHEIM"};
  ASSERT_TRUE(OpenBookFile(path, true));
  EXPECT_EQ(GetCurrentBookFilePath(), a);
  EXPECT_EQ(GetRecentBookFiles().front(), a);

  // Without asking, the book opens directly.
  path = b;
  ASSERT_TRUE(OpenBookFile(path, true));
  path = a;
  ASSERT_TRUE(OpenBookFile(path, false));
  EXPECT_EQ(dialogs_.passwordDialogs.size(), 2u);
}

// Regression: while another program compacted a book (it holds the book's
// presence byte alone), every walk of the opening program ended as if the
// book were empty: a password-protected book opened without the password,
// or the book loaded without accounts.
TEST_F(BookFileTest, ABookAnotherProgramCompactsStaysClosedAndTheOpenBookStays) {
  const std::string locked = MakeBook("geschuetzt.tdr");
  ASSERT_TRUE(GetOptionCache().SetBookPassword("geheim"));
  const std::string plain = MakeBook("offen.tdr");
  const std::string open = MakeBook("bisher.tdr");
  const int accounts = GetAccountCache().GetCount();
  ASSERT_GT(accounts, 0);
  struct Case {
    const char* name;
    std::string path;
    bool askPassword;
  } cases[] = {
      {"password asked", locked, true},
      {"book without password", plain, true},
      {"opened without asking", plain, false},
  };
  for (const Case& c : cases) {
    // The other program holds the byte longer than every wait of the store.
    taldor::test::ForeignLock compaction(c.path, static_cast<off_t>(CVarBase::kPresenceOffset), 1);
    ASSERT_TRUE(compaction.Locked()) << c.name;
    ui_.messages.clear();
    std::string path = c.path;
    EXPECT_FALSE(OpenBookFile(path, c.askPassword)) << c.name;
    compaction.Release();
    EXPECT_TRUE(dialogs_.passwordDialogs.empty()) << c.name;
    ASSERT_EQ(ui_.messages.size(), 1u) << c.name;
    EXPECT_TRUE(ui_.Showed(29301)) << c.name;
    EXPECT_NE(ui_.messages[0].first.find(foundation::GetFileNameFromPath(c.path)),
              std::string::npos)
        << c.name;
    EXPECT_TRUE(ui_.fileErrors.empty()) << c.name;
    EXPECT_EQ(GetCurrentBookFilePath(), open) << c.name;
    EXPECT_EQ(GetBookStore().GetFileName(), open) << c.name;
    EXPECT_EQ(GetAccountCache().GetCount(), accounts) << c.name;
    EXPECT_EQ(GetRecentBookFiles().front(), open) << c.name;
  }
  // The previous book is still held: no other program can have it alone.
  taldor::test::ForeignLock alone(open, static_cast<off_t>(CVarBase::kPresenceOffset), 1);
  EXPECT_FALSE(alone.Locked());
  alone.Release();
  // Once the other program is done, the book opens and asks as before.
  dialogs_.passwordEntries = {"geheim"};
  std::string path = locked;
  ASSERT_TRUE(OpenBookFile(path, true));
  EXPECT_EQ(dialogs_.passwordDialogs.size(), 1u);
  EXPECT_EQ(GetCurrentBookFilePath(), locked);
}

// Regression: a walk over a protected book's settings that another program
// cut short (it compacts the book, or keeps a block locked) missed the
// password, and the book counted as one without a password: it could be
// opened, or its accounts copied into a new book, without being asked.
TEST_F(BookFileTest, SettingsReadCutShortNeitherLetsTheBookInNorAsks) {
  const std::string locked = MakeBook("geschuetzt.tdr");
  ASSERT_TRUE(GetOptionCache().SetBookPassword("geheim"));
  const std::string open = MakeBook("bisher.tdr");
  const auto asked = [&] { return AskBookPassword(locked); };
  const auto chartSource = [&] {
    dialogs_.openAnswers = {locked};
    return !ChooseChartSourceBook().empty();
  };
  const struct {
    const char* name;
    off_t offset;
    off_t length;                 // 0: every block from `offset` on
    std::function<bool()> letIn;  // true when the book is let in
  } cases[] = {
      {"password asked before opening, presence byte held alone",
       static_cast<off_t>(CVarBase::kPresenceOffset), 1, asked},
      {"chart source of a new book, blocks locked", static_cast<off_t>(kBlockSize), 0, chartSource},
  };
  for (const auto& c : cases) {
    // The other program keeps its lock until the outcome was seen.
    taldor::test::ForeignLock other(locked, c.offset, c.length);
    ASSERT_TRUE(other.Locked()) << c.name;
    ui_.messages.clear();
    EXPECT_FALSE(c.letIn()) << c.name;
    EXPECT_TRUE(dialogs_.passwordDialogs.empty()) << c.name;
    EXPECT_EQ(ui_.messages.size(), 1u) << c.name;
    EXPECT_TRUE(ui_.Showed(29301)) << c.name;
    for (const std::string& text : ui_.MessageTexts())
      EXPECT_NE(text.find("geschuetzt.tdr"), std::string::npos) << c.name;
    other.Release();
    EXPECT_EQ(GetCurrentBookFilePath(), open) << c.name;
  }
  // Once the other program is done, both ask for the password.
  for (const auto& c : cases) {
    dialogs_.passwordEntries = {"geheim"};
    EXPECT_TRUE(c.letIn()) << c.name;
  }
  EXPECT_EQ(dialogs_.passwordDialogs.size(), 2u);
}

// Regression guard: when the new book's settings and accounts cannot be read
// (another program keeps a block of it locked) after the book was held, the
// open fails and the previous book stays open in every part: its path, the
// store's file and its accounts.
TEST_F(BookFileTest, UnreadableSettingsOfTheNewBookKeepThePreviousBook) {
  const std::string next = MakeBook("neu.tdr");
  const std::string open = MakeBook("bisher.tdr");
  CKonto own(4711, 1, 0, 0, 1, false, 0, false, false, false);
  ASSERT_TRUE(GetBookStore().InsertRecord(own));
  ASSERT_TRUE(LoadBook(open));
  const int accounts = GetAccountCache().GetCount();
  ASSERT_GE(GetAccountCache().FindByNumber(4711), 0);

  for (const bool throughTheMenu : {false, true}) {
    // Through the menu without the password check, which would refuse the
    // book before it is loaded.
    SCOPED_TRACE(throughTheMenu ? "opened through the menu" : "loaded");
    // Every block of the new book, not its presence byte: the book can be
    // held, but its records cannot be read.
    taldor::test::ForeignLock other(next, static_cast<off_t>(kBlockSize));
    ASSERT_TRUE(other.Locked());
    ui_.messages.clear();
    std::string path = next;
    EXPECT_FALSE(throughTheMenu ? OpenBookFile(path, false) : LoadBook(next));
    EXPECT_EQ(GetCurrentBookFilePath(), open);
    EXPECT_EQ(GetBookStore().GetFileName(), open);
    EXPECT_EQ(GetAccountCache().GetCount(), accounts);
    EXPECT_GE(GetAccountCache().FindByNumber(4711), 0);
    if (throughTheMenu) {
      EXPECT_EQ(path, next);
      ASSERT_EQ(ui_.messages.size(), 1u);
      EXPECT_TRUE(ui_.Showed(29301));
    }
    other.Release();
    // The store works on the previous book, which it holds again.
    CKonto read;
    bool found = false;
    while (read.ReadNext()) found = found || read.m_number == 4711;
    EXPECT_TRUE(found);
    taldor::test::ForeignLock alone(open, static_cast<off_t>(CVarBase::kPresenceOffset), 1);
    EXPECT_FALSE(alone.Locked());
  }
  // Once the other program is done, the new book opens.
  ASSERT_TRUE(LoadBook(next));
  EXPECT_LT(GetAccountCache().FindByNumber(4711), 0);
}

TEST_F(BookFileTest, OldUnverifiablePasswordOpensAndAsksForANewOne) {
  const std::string a = MakeBook("a.tdr");
  StoreRawPassword("xq7#scrambled");
  const std::string b = MakeBook("b.tdr");
  dialogs_.newPassword = "neu";
  std::string path = a;
  ASSERT_TRUE(OpenBookFile(path, true));
  EXPECT_TRUE(dialogs_.passwordDialogs.empty());
  EXPECT_TRUE(ui_.Showed(29300));
  EXPECT_EQ(dialogs_.newPasswordAsked, std::vector<std::string>{"a.tdr"});
  const std::string stored = GetBookPassword(a);
  ASSERT_TRUE(IsBookPasswordHash(stored));
  EXPECT_EQ(CheckBookPassword(stored, "neu"), BookPasswordCheck::kAccepted);

  // The next opening asks for the new password.
  path = b;
  ASSERT_TRUE(OpenBookFile(path, true));
  dialogs_.passwordEntries = {"neu"};
  path = a;
  ASSERT_TRUE(OpenBookFile(path, true));
  EXPECT_EQ(dialogs_.passwordDialogs.size(), 1u);
}

TEST_F(BookFileTest, DeclinedNewPasswordKeepsTheOldValue) {
  const std::string a = MakeBook("a.tdr");
  StoreRawPassword("old-form");
  MakeBook("b.tdr");
  std::string path = a;
  ASSERT_TRUE(OpenBookFile(path, true));
  EXPECT_EQ(GetBookPassword(a), "old-form");
}

TEST_F(BookFileTest, OpenWithDialogUsesTheFileDialogWithoutRecentBooks) {
  const std::string a = MakeBook("a.tdr");
  ResetRecentBookFiles();
  foundation::CStammdaten().PutRecentFiles({});
  ResetRecentBookFiles();
  ui_.fileDialogAnswer = a;
  EXPECT_EQ(OpenBookFileWithDialog(), a);
  ASSERT_EQ(ui_.fileDialogs.size(), 1u);
  EXPECT_EQ(ui_.fileDialogs[0].filter, "Taldor|*.tdr;*.tdrx;*.bhg|Alle Dateien (*.*)|*.*||");
  EXPECT_EQ(ui_.fileDialogs[0].initialFolder, Home());
  EXPECT_TRUE(dialogs_.openDialogRecent.empty());
}

TEST_F(BookFileTest, OpenWithDialogUsesTheOpenDialogWithRecentBooks) {
  const std::string a = MakeBook("a.tdr");
  dialogs_.openAnswers = {a};
  EXPECT_EQ(OpenBookFileWithDialog(), a);
  ASSERT_EQ(dialogs_.openDialogRecent.size(), 1u);
  EXPECT_EQ(dialogs_.openDialogRecent[0].front(), a);
  // Cancel gives "".
  EXPECT_EQ(OpenBookFileWithDialog(), "");
  // A vanished file gives message 131.
  dialogs_.openAnswers = {Home() + "gone/x.tdr"};
  EXPECT_EQ(OpenBookFileWithDialog(), "");
  EXPECT_TRUE(ui_.Showed(131));
  EXPECT_TRUE(ui_.messages.back().first.find("gone/x.tdr") != std::string::npos);
  // The dialog opens nothing itself.
  EXPECT_EQ(GetCurrentBookFilePath(), a);
}

TEST_F(BookFileTest, SaveAsOffersBookFilesInTheDataFolder) {
  ui_.fileDialogAnswer = Home() + "neu.tdr";
  EXPECT_EQ(AskSaveBookFileAs("firma.tdr"), Home() + "neu.tdr");
  ASSERT_EQ(ui_.fileDialogs.size(), 1u);
  const foundation::FileDialogRequest& r = ui_.fileDialogs[0];
  EXPECT_TRUE(r.save);
  EXPECT_EQ(r.filter, "Taldor (*.tdr)|*.tdr|Alle Dateien (*.*)|*.*||");
  EXPECT_EQ(r.defaultExtension, "tdr");
  EXPECT_EQ(r.initialFolder, foundation::GetDataFilePath(""));
  ui_.fileDialogAnswer.clear();
  EXPECT_EQ(AskSaveBookFileAs("firma.tdr"), "");
}

TEST_F(BookFileTest, FileChecks) {
  const std::string existing = Home() + "e.txt";
  WriteText(existing, "abc");
  EXPECT_TRUE(FileExistsByStatus(existing));
  EXPECT_FALSE(FileExistsByStatus(Home() + "none"));
  EXPECT_TRUE(CanOpenOrCreateFile(existing));
  EXPECT_EQ(ReadText(existing), "abc") << "not truncated";
  EXPECT_TRUE(CanOpenOrCreateFile(Home() + "created"));
  EXPECT_TRUE(FileExistsByStatus(Home() + "created"));
  EXPECT_FALSE(CanOpenOrCreateFile(Home() + "no/folder"));
  EXPECT_FALSE(CanOpenOrCreateFile(""));
  // Regression: a link to nothing at the chosen name had the empty file
  // made where it pointed (a name a co-user chose in the user's folders).
  const std::string pointed = Home() + "pointed";
  std::filesystem::create_symlink(pointed, Home() + "link.tdr");
  EXPECT_FALSE(CanOpenOrCreateFile(Home() + "link.tdr"));
  EXPECT_FALSE(FileExistsByStatus(pointed));
}

TEST_F(BookFileTest, DefaultBookFolderFollowsTheSiblingProduct) {
  EXPECT_EQ(GetDefaultBookFolder("x.tdr"), "Buchhaltung/x.tdr");
}

// An old-book converter that records its calls and answers from flags.
class FakeConverter : public IOldBookConverter {
 public:
  FakeConverter() { SetOldBookConverter(this); }
  ~FakeConverter() override { SetOldBookConverter(nullptr); }
  // Like the program's reader, it tells the user why a file is unreadable.
  bool ReadOldBook(const std::string& oldPath) override {
    read.push_back(oldPath);
    if (!readable) foundation::ShowFileError(oldPath, EINVAL);
    return readable;
  }
  bool RunTakeover(const std::string& oldFileName) override {
    takeovers.push_back(oldFileName);
    if (!confirm) return false;
    CKonto account(4711, 1, 0, 0, 1, false, 0, false, false, false);
    return GetBookStore().InsertRecord(account);
  }
  bool readable = true;
  bool confirm = true;
  std::vector<std::string> read;
  std::vector<std::string> takeovers;
};

TEST_F(BookFileTest, OldBookIsConvertedBesideIt) {
  FakeConverter converter;
  const std::string a = MakeBook("a.tdr");
  const std::string old = Home() + "alt.bhg";
  WriteText(old, "old format");
  WriteText(Home() + "alt.tdr", "");  // taken: the new book gets another name
  std::string path = old;
  ASSERT_TRUE(OpenBookFile(path, true));
  EXPECT_EQ(path, Home() + "alt2.tdr");
  EXPECT_EQ(GetCurrentBookFilePath(), path);
  EXPECT_TRUE(ui_.Showed(185));
  EXPECT_EQ(converter.takeovers, std::vector<std::string>{"alt.bhg"});
  EXPECT_FALSE(fs::exists(old));
  EXPECT_EQ(ReadText(old + ".old"), "old format");
  CKonto account;
  ASSERT_TRUE(account.ReadNext());
  EXPECT_EQ(account.m_number, 4711);
  account.ReleaseStore();
}

TEST_F(BookFileTest, CancelledConversionReloadsThePreviousBook) {
  FakeConverter converter;
  const std::string a = MakeBook("a.tdr");
  const std::string old = Home() + "alt.bhg";
  WriteText(old, "old format");

  converter.confirm = false;
  std::string path = old;
  EXPECT_FALSE(OpenBookFile(path, true));
  EXPECT_EQ(path, old);
  EXPECT_FALSE(fs::exists(Home() + "alt.tdr")) << "the new book is deleted";
  EXPECT_TRUE(fs::exists(old));
  EXPECT_EQ(GetCurrentBookFilePath(), a);
  EXPECT_EQ(GetBookStore().GetFileName(), a);

  // Cancel at the question: nothing is read.
  ui_.answers = {2};
  converter.read.clear();
  EXPECT_FALSE(OpenBookFile(path, true));
  EXPECT_TRUE(converter.read.empty());

  // An unreadable old book shows the reader's file error, and only that.
  converter.readable = false;
  EXPECT_FALSE(OpenBookFile(path, true));
  ASSERT_EQ(ui_.fileErrors.size(), 1u);
  EXPECT_EQ(ui_.fileErrors[0], std::make_pair(old, EINVAL));
  EXPECT_EQ(GetCurrentBookFilePath(), a);
}

TEST_F(BookFileTest, WithoutConverterOldBooksAreRefused) {
  const std::string old = Home() + "alt.bhg";
  WriteText(old, "old format");
  std::string path = old;
  EXPECT_FALSE(ConvertOldBookFile(path, false));
  EXPECT_EQ(ui_.fileErrors.size(), 1u);
  EXPECT_EQ(ReadText(old), "old format");
}

TEST_F(BookFileTest, DamagedBookIsReportedOncePerOpenWithTheBackupFolder) {
  // Regression: damaged blocks were found (a booking hidden, every total
  // wrong) but the book opened without a word.
  constexpr unsigned kTextBookDamaged = 5790;
  const auto reports = [this] {
    int n = 0;
    const std::string head = foundation::ConstructTranslatedString(kTextBookDamaged).substr(0, 20);
    for (const std::string& text : ui_.MessageTexts()) n += text.rfind(head, 0) == 0;
    return n;
  };
  const auto walk = [] {
    TextRecord r(&GetBookStore());
    while (r.ReadNext()) {
    }
  };
  const std::string path = MakeBook("damaged.tdr");
  TextRecord booking(&GetBookStore());
  booking.SetImageLength(600);
  ASSERT_TRUE(GetBookStore().InsertRecord(booking));
  const int middle = booking.GetFirstBlock() + 1;

  ASSERT_TRUE(LoadBook(path));
  walk();
  EXPECT_EQ(reports(), 0) << "a whole book is not reported";

  // Damage that a walk meets after the book was opened is reported once.
  auto file = ReadFileBytes(path);
  file[static_cast<size_t>(middle) * kBlockSize + kIndexByte] = 7;
  WriteFileBytes(path, file);
  walk();
  walk();
  EXPECT_EQ(reports(), 1);

  // Opening the damaged book reports it once more, with the backup folder.
  ASSERT_TRUE(LoadBook(path));
  walk();
  EXPECT_EQ(reports(), 2);
  const std::string text = ui_.MessageTexts().back();
  EXPECT_NE(text.find("damaged.tdr"), std::string::npos) << text;
  EXPECT_NE(text.find(foundation::CStammdaten().GetBackupFolder()), std::string::npos) << text;
}

// Every road back to the open book after the program pointed its store
// elsewhere, and the road itself, start from here: the user holds
// team/firma.tdr, a co-user who may rename in the team folder moves it away
// and puts a book of his own at its name.
class HeldBookRoadTest : public BookFileTest {
 public:
  using BookFileTest::MakeBook;
  using BookFileTest::ui_;

 protected:
  void SetUp() override {
    BookFileTest::SetUp();
    fs::create_directories(Home() + "team");
    firma_ = MakeBook("team/firma.tdr");
    FillBook(foreign_, 2);
  }

 public:
  // The co-user's swap: the book renamed away, his own book in its place.
  void PutForeignBookAtItsName() {
    fs::rename(firma_, firma_ + ".weg");
    fs::copy_file(foreign_, firma_);
  }
  // The book back at its name, open and held again.
  void UndoTheSwap() {
    fs::remove(firma_);
    fs::rename(firma_ + ".weg", firma_);
    EndUserAction();
    ASSERT_TRUE(LoadBook(firma_));
  }
  // A new book made at `there` (its folder made first), then the open
  // book loaded again and packed into `container`.
  void BookThereAndOpenBookPacked(const std::string& there, const std::string& container) {
    fs::create_directories(fs::path(there).parent_path());
    ASSERT_TRUE(CreateNewBookFile(there, 0, 1, "", 1900));
    ASSERT_TRUE(LoadBook(firma_));
    ASSERT_TRUE(PackBookFile(firma_, container));
  }
  // The next booking the user makes, in an action of its own.
  bool NextWrite() {
    EndUserAction();
    ui_.messages.clear();
    CKonto account(4712, 1, 0, 0, 1, false, 0, false, false, false);
    return GetBookStore().InsertRecord(account);
  }
  // "Speichern unter" of the open book as `target`, as the program runs it:
  // the copy, its note and its open.
  bool SaveAsCopy(const std::string& target) {
    BookFileError error;
    CVarBase::BookIdentity copy;
    if (!CopyBookFileWithDocuments(firma_, target, {}, &error, &copy)) return false;
    NoteMadeBook(copy);
    std::string path = target;
    return OpenBookFile(path, false);
  }
  // Unpacks `container` as `target` and opens the book written.
  bool UnpackAndOpen(const std::string& container, const std::string& target, bool askPassword) {
    dialogs_.containerTargets = {target};
    if (UnpackBookFile(container) != target) return false;
    std::string path = target;
    return OpenBookFile(path, askPassword);
  }
  // True when a message said that `book` (the held book when "") is
  // another file now (30978).
  bool ToldTheBookIsAnotherFile(const std::string& book = {}) const {
    const std::string named = "'" + (book.empty() ? firma_ : book) + "' ist nicht mehr die Datei";
    for (const std::string& text : ui_.MessageTexts()) {
      if (text.find(named) != std::string::npos) return true;
    }
    return false;
  }

  // A new book at freigabe/firma.tdr (a share's mount point), opened in an
  // action of its own and booked into.
  void OpenNewBookOnTheShare() {
    EndUserAction();
    firma_ = MakeBook("freigabe/firma.tdr");
    ASSERT_TRUE(LoadBook(firma_));
    ASSERT_TRUE(NextWrite());
  }
  // True when a message said that others may write in the folder `folder`
  // (a path ending in "/") on a file system that cannot keep an open file
  // (30989), naming it.
  bool ToldOthersMayWriteIn(const std::string& folder) const {
    const std::string named = "Im Ordner '" + folder.substr(0, folder.size() - 1) + "' dürfen";
    for (const std::string& text : ui_.MessageTexts()) {
      if (text.find(named) != std::string::npos) return true;
    }
    return false;
  }

  std::string firma_;
  const std::string foreign_ = Home() + "fremd.tdr";
};

// Regression: after a failed open of another file the program went back to
// the open book by its name: the store forgot the device and inode of the
// file it held, took whatever file stood at the name now, and the next
// booking was written into the co-user's file while it was reported saved.
// Every road back takes only the file that was held: another one is
// refused (30978), named, and left as it is, and so is every later write.
TEST_F(HeldBookRoadTest, EveryReturnToTheOpenBookTakesOnlyTheFileThatWasHeld) {
  const std::string junk = Home() + "team/kein-buch.tdr";
  WriteText(junk, std::string(600, 'j'));
  const std::string old = Home() + "team/alt.bhg";
  const std::string made = Home() + "team/neu.tdr";
  FakeConverter converter;
  converter.confirm = false;
  const struct {
    const char* road;
    std::function<bool()> run;  // true when the road ended in another book
  } roads[] = {
      {"load of a file that is no book", [&] { return LoadBook(junk); }},
      {"open of a file that is no book without asking its password (a saved copy)",
       [&] {
         std::string path = junk;
         return OpenBookFile(path, false);
       }},
      {"conversion of an old book, the takeover cancelled",
       [&] {
         WriteText(old, "old format");
         std::string path = old;
         return OpenBookFile(path, true);
       }},
      {"a new book whose file another one replaced before it was loaded",
       [&] {
         // The automatic backup of the open book, which the swap refuses,
         // runs between the new book's filling and its loading: the co-user
         // puts his book at the new name then too.
         foundation::CStammdaten().PutLocalInt("AutoBackup", 1);
         SetBookChanged();
         bool swapped = false;
         ui_.onMessage = [&](const std::string&) {
           if (std::exchange(swapped, true)) return;
           fs::rename(made, made + ".weg");
           fs::copy_file(foreign_, made);
         };
         const bool created = CreateNewBookFile(made, 0, 1, "", 1900);
         ui_.onMessage = nullptr;
         foundation::CStammdaten().PutLocalInt("AutoBackup", 0);
         EXPECT_EQ(ReadFileBytes(made), ReadFileBytes(foreign_)) << "the co-user's file stays";
         fs::remove(made);
         fs::remove(made + ".weg");
         return created;
       }},
      {"the book's values read again after its settings changed",
       [&] {
         ReloadBookValues();
         return false;
       }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.road);
    PutForeignBookAtItsName();
    const auto foreignBytes = ReadFileBytes(firma_);
    ui_.messages.clear();
    EXPECT_FALSE(road.run());
    EXPECT_EQ(GetCurrentBookFilePath(), firma_);
    EXPECT_FALSE(NextWrite());
    EXPECT_EQ(GetBookStore().LastError(), CVarBase::Error::kFile);
    EXPECT_TRUE(ToldTheBookIsAnotherFile());
    EXPECT_EQ(ReadFileBytes(firma_), foreignBytes) << "the co-user's file is left as it is";
    UndoTheSwap();
    EXPECT_TRUE(NextWrite()) << "the book back at its name is the book again";
  }
  EndUserAction();
}

// Regression: the open book chosen as the chart of a new book was read
// through the second store by its name: a co-user's book put there gave
// the new book his accounts. The open book is read as the book store
// holds it: another file there gives no chart, named, and no new book.
TEST_F(HeldBookRoadTest, TheOpenBookAsANewBooksChartIsReadOnlyAsTheFileHeld) {
  PutForeignBookAtItsName();
  const std::string made = Home() + "team/neu.tdr";
  ui_.messages.clear();
  EXPECT_FALSE(CreateNewBookFile(made, kChartFromBook, 1, firma_, 1900));
  EXPECT_TRUE(ToldTheBookIsAnotherFile());
  EXPECT_FALSE(fs::exists(made));
  EXPECT_EQ(GetCurrentBookFilePath(), firma_);
  UndoTheSwap();
  EXPECT_TRUE(CreateNewBookFile(made, kChartFromBook, 1, firma_, 1900));
  EXPECT_EQ(GetCurrentBookFilePath(), made);
  EndUserAction();
}

// Regression: a book's password was checked on the file at its name, and
// the file loaded after the password dialog was whatever stood there then.
// Only the file whose password was checked is loaded; another one put at
// its name meanwhile is refused, named, and the book open before stays.
TEST_F(HeldBookRoadTest, OnlyTheFileWhosePasswordWasCheckedIsOpened) {
  const std::string locked = MakeBook("team/geschuetzt.tdr");
  ASSERT_TRUE(GetOptionCache().SetBookPassword("geheim"));
  ASSERT_TRUE(LoadBook(firma_));
  struct SwappingDialogs : ScriptedBookDialogs {
    bool RunPasswordDialog(const std::string& name,
                           const std::function<bool(const std::string&)>& accept) override {
      if (swap) swap();
      return ScriptedBookDialogs::RunPasswordDialog(name, accept);
    }
    std::function<void()> swap;
  } dialogs;
  dialogs.swap = [&] {
    fs::rename(locked, locked + ".weg");
    fs::copy_file(foreign_, locked);
  };
  dialogs.passwordEntries = {"geheim"};
  ui_.messages.clear();
  std::string path = locked;
  EXPECT_FALSE(OpenBookFile(path, true));
  EXPECT_EQ(GetCurrentBookFilePath(), firma_);
  EXPECT_EQ(GetBookStore().GetFileName(), firma_);
  bool named = false;
  for (const std::string& text : ui_.MessageTexts())
    named = named || text.find("'" + locked + "' ist nicht mehr die Datei") != std::string::npos;
  EXPECT_TRUE(named);
  EXPECT_EQ(ReadFileBytes(locked), ReadFileBytes(foreign_)) << "the other file is left as it is";
  EXPECT_TRUE(NextWrite()) << "the book open before stays open";
  // Opened anew, the file now at the name is asked for and taken.
  dialogs.swap = nullptr;
  path = locked;
  EXPECT_TRUE(OpenBookFile(path, true));
  EXPECT_EQ(GetCurrentBookFilePath(), locked);
  EndUserAction();
}

// Regression: a container's book was unpacked under the chosen name and
// then opened by that name: whoever may rename in the target's folder
// could put his own book there between the unpack and the open, and the
// next booking went into his file. Only the file the unpack wrote is
// opened (its password read from it); another one is refused, named, and
// left as it is, and the book open before stays.
TEST_F(HeldBookRoadTest, OnlyTheBookAnUnpackWroteIsOpened) {
  const std::string container = Home() + "firma.tdrx";
  ASSERT_TRUE(PackBookFile(firma_, container));
  const std::string target = Home() + "team/zurueck.tdr";
  for (const bool askPassword : {true, false}) {
    SCOPED_TRACE(askPassword ? "password asked" : "password not asked");
    fs::remove(target);
    dialogs_.containerTargets = {target};
    ASSERT_EQ(UnpackBookFile(container), target);
    fs::rename(target, target + ".weg");
    fs::copy_file(foreign_, target);
    fs::remove(target + ".weg");
    EndUserAction();
    ui_.messages.clear();
    std::string path = target;
    EXPECT_FALSE(OpenBookFile(path, askPassword));
    EXPECT_TRUE(ToldTheBookIsAnotherFile(target));
    EXPECT_EQ(GetCurrentBookFilePath(), firma_);
    EXPECT_EQ(ReadFileBytes(target), ReadFileBytes(foreign_)) << "the other file is left as it is";
    EXPECT_TRUE(NextWrite()) << "the book open before stays open";
  }
  EndUserAction();
}

// The unpacked book is opened, with and without its password asked; the
// note of the file written is used once: a later open by the name takes
// the file that stands there then, and an open of another book forgets it.
TEST_F(HeldBookRoadTest, TheUnpackedBookIsOpenedAndItsNoteUsedOnce) {
  const std::string container = Home() + "firma.tdrx";
  ASSERT_TRUE(PackBookFile(firma_, container));
  const std::string target = Home() + "team/zurueck.tdr";
  const struct {
    const char* what;
    bool askPassword;
    bool otherOpenFirst;  // another book is opened between unpack and open
  } cases[] = {{"asked", true, false}, {"not asked", false, false}, {"after another", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(LoadBook(firma_));
    fs::remove(target);
    dialogs_.containerTargets = {target};
    ASSERT_EQ(UnpackBookFile(container), target);
    if (c.otherOpenFirst) {
      std::string other = firma_;
      ASSERT_TRUE(OpenBookFile(other, true));
      // The book at the name is another file now: the user's own choice.
      fs::remove(target);
      fs::copy_file(foreign_, target);
    }
    std::string path = target;
    EXPECT_TRUE(OpenBookFile(path, c.askPassword));
    EXPECT_EQ(GetCurrentBookFilePath(), target);
    EXPECT_TRUE(NextWrite());
    // Opened again by its name, the book is the file there now.
    EndUserAction();
    ASSERT_TRUE(LoadBook(firma_));
    fs::rename(target, target + ".neu");
    fs::copy_file(target + ".neu", target);
    fs::remove(target + ".neu");
    path = target;
    EXPECT_TRUE(OpenBookFile(path, c.askPassword));
    EXPECT_TRUE(NextWrite());
    EndUserAction();
  }
}

// Regression: the first start's takeover converts the earlier version's
// last book and then opens the new book by its name: another file put at
// that name in between was opened in its place. Only the book the
// conversion made is opened; another one is refused, named, and left as it
// is. Without a swap the converted book opens as before.
TEST_F(HeldBookRoadTest, TheFirstStartOpensOnlyTheBookItsConversionMade) {
  FakeConverter converter;
  for (const bool swap : {true, false}) {
    SCOPED_TRACE(swap ? "another file put at the new book's name" : "the book as made");
    ASSERT_TRUE(LoadBook(firma_));
    const std::string old = Home() + "team/alt.bhg";
    WriteText(old, "old format");
    std::string path = old;
    ASSERT_TRUE(ConvertOldBookFile(path, false));
    const std::string made = path;
    if (swap) {
      fs::rename(made, made + ".weg");
      fs::copy_file(foreign_, made);
    }
    EndUserAction();
    ui_.messages.clear();
    EXPECT_EQ(OpenBookFile(path, true), !swap);
    EXPECT_EQ(ToldTheBookIsAnotherFile(made), swap);
    if (swap) {
      EXPECT_EQ(ReadFileBytes(made), ReadFileBytes(foreign_)) << "the other file is left as it is";
    } else {
      EXPECT_EQ(GetCurrentBookFilePath(), made);
      EXPECT_TRUE(NextWrite());
    }
    EndUserAction();
    ASSERT_TRUE(LoadBook(firma_));
    fs::remove(made);
    fs::remove(made + ".weg");
    fs::remove(old + ".old");
  }
}

// Regression: every road that went on to a file it had checked or made let
// go of that file first and then took the file at its name if it showed
// the same device and inode numbers. A file system such as ext4 gives a
// removed file's number to the next file made in its folder: a co-user who
// removes the file and makes files until one has its number, then puts
// that one at the name, had the next bookings written into his file -
// after a failed open of another file (the way back to the open book),
// after "Speichern unter", after an unpack and after a new book (the
// window of the backup on exit, or of the new book's filling). Each road
// keeps its file pinned until the store holds it, so no other file can
// show its numbers: the co-user's file is refused, named (30978), and left
// as it is.
// Every road that decides about a book file and takes it later, with the
// files it uses in `folder` (below Home()): the road, whether the co-user
// takes the open book's name (else the road's target's), the store whose
// open of the name is his moment (null: any store's), and the road itself
// (true when it ended in another book).
struct RoadToAFileChecked {
  const char* road;
  bool backToTheHeldBook;
  const CVarBase* store;
  std::function<bool()> run;
};
std::vector<RoadToAFileChecked> RoadsToAFileChecked(HeldBookRoadTest& test,
                                                    const std::string& folder,
                                                    FakeConverter& converter) {
  const std::string junk = Home() + folder + "kein-buch.tdr";
  WriteText(junk, std::string(600, 'j'));
  const std::string container = Home() + "firma.tdrx";
  EXPECT_TRUE(PackBookFile(GetCurrentBookFilePath(), container));
  const std::string target = Home() + folder + "ziel.tdr";
  const std::string old = Home() + folder + "alt.bhg";
  const CVarBase* bookStore = &GetBookStore();
  const CVarBase* anyStore = nullptr;
  return {
      {"a failed open of another file, back to the open book", true, bookStore,
       [junk] { return LoadBook(junk); }},
      {"a failed open of another file unasked, back to the open book", true, bookStore,
       [junk] {
         std::string path = junk;
         return OpenBookFile(path, false);
       }},
      {"a cancelled conversion, back to the open book", true, bookStore,
       [old, &converter] {
         converter.confirm = false;
         WriteText(old, "old format");
         std::string path = old;
         const bool opened = OpenBookFile(path, true);
         converter.confirm = true;
         return opened;
       }},
      {"Speichern unter", false, bookStore, [&test, target] { return test.SaveAsCopy(target); }},
      {"an unpack, its password read", false, anyStore,
       [&test, container, target] { return test.UnpackAndOpen(container, target, true); }},
      {"an unpack opened unasked", false, bookStore,
       [&test, container, target] { return test.UnpackAndOpen(container, target, false); }},
      {"a new book, after the backup of the open book", false, bookStore,
       [target] {
         foundation::CStammdaten().PutLocalInt("AutoBackup", 1);
         SetBookChanged();
         const bool created = CreateNewBookFile(target, 0, 1, "", 1900);
         foundation::CStammdaten().PutLocalInt("AutoBackup", 0);
         return created;
       }},
      {"a new book, while it is filled", false, anyStore,
       [target] { return CreateNewBookFile(target, 0, 1, "", 1900); }},
  };
}

// Runs each road of RoadsToAFileChecked with `coUser`, who acts at the
// road's moment (Arm(name, store), as InodeReusingCoUser is armed), and
// checks that the co-user's file is refused, named (30978), and left as it
// is, and that the open book stays open. `passedForTheRemoved` tells
// whether a store was shown his file as the one removed.
template <class CoUser>
void NoRoadTakesTheCoUsersFile(HeldBookRoadTest& test, const std::string& folder, CoUser& coUser,
                               const std::vector<uint8_t>& foreignBytes,
                               const std::function<bool()>& passedForTheRemoved) {
  FakeConverter converter;
  const std::string old = Home() + folder + "alt.bhg";
  for (const RoadToAFileChecked& road : RoadsToAFileChecked(test, folder, converter)) {
    SCOPED_TRACE(road.road);
    const std::string named = road.backToTheHeldBook ? test.firma_ : Home() + folder + "ziel.tdr";
    coUser.Arm(named, road.store);
    EndUserAction();
    test.ui_.messages.clear();
    EXPECT_FALSE(road.run());
    ASSERT_TRUE(coUser.Acted());
    EXPECT_FALSE(passedForTheRemoved()) << "the file checked was let go";
    EXPECT_TRUE(test.ToldTheBookIsAnotherFile(named));
    EXPECT_EQ(GetCurrentBookFilePath(), test.firma_);
    // The open book takes the booking; where the co-user took its name,
    // nothing does.
    EXPECT_EQ(test.NextWrite(), !road.backToTheHeldBook);
    EXPECT_EQ(ReadFileBytes(named), foreignBytes) << "the co-user's file is left as it is";
    fs::remove(named);
    fs::remove(old + ".old");
    if (road.backToTheHeldBook) {
      EndUserAction();
      test.firma_ = test.MakeBook(folder + "firma.tdr");
    }
  }
  EndUserAction();
}

// Regression: every road that went on to a file it had checked or made let
// go of that file first and then took the file at its name if it showed
// the same device and inode numbers. A file system such as ext4 gives a
// removed file's number to the next file made in its folder: a co-user who
// removes the file and makes files until one has its number, then puts
// that one at the name, had the next bookings written into his file -
// after a failed open of another file (the way back to the open book),
// after "Speichern unter", after an unpack and after a new book (the
// window of the backup on exit, or of the new book's filling). Each road
// keeps its file pinned until the store holds it, so no other file can
// show its numbers: the co-user's file is refused, named (30978), and left
// as it is.
TEST_F(HeldBookRoadTest, NoRoadTakesAFileMadeWithTheNumbersOfTheFileItChecked) {
  struct CoUser : taldor::test::InodeReusingCoUser {
    void Arm(const std::string& path, const CVarBase* store) {
      InodeReusingCoUser::Arm(path, foreign, store);
    }
    std::string foreign;
  } coUser;
  coUser.foreign = foreign_;
  NoRoadTakesTheCoUsersFile(*this, "team/", coUser, ReadFileBytes(foreign_),
                            [&coUser] { return coUser.PassedForTheRemovedFile(); });
}

// Regression: the open book was known by its path and by its name in its
// folder only: the user's own link to the book file (priv/buch.tdr ->
// ../team/firma.tdr) was another place, so after a co-user's swap an open
// through it loaded his file and booked into it. Places are compared after
// following the user's own links, as the opens follow them: the held
// book's place reached through another of its names takes only the file
// held, and the co-user's file is refused, named (30978), and left as it
// is. Without a swap the book opens through either name.
TEST_F(HeldBookRoadTest, TheOpenBookReachedThroughTheUsersOwnLinkTakesOnlyTheFileHeld) {
  fs::create_directories(Home() + "priv");
  const std::string link = Home() + "priv/buch.tdr";
  fs::create_symlink("../team/firma.tdr", link);
  const struct {
    const char* what;
    std::string held;    // the name the book is open under
    std::string opened;  // the name it is opened by again
  } cases[] = {
      {"held by its name, opened through the link", firma_, link},
      {"held through the link, opened by its name", link, firma_},
  };
  for (const auto& c : cases) {
    for (const bool askPassword : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (askPassword ? ", password asked" : ""));
      EndUserAction();
      std::string path = c.held;
      ASSERT_TRUE(OpenBookFile(path, true));
      PutForeignBookAtItsName();
      const auto foreignBytes = ReadFileBytes(firma_);
      EndUserAction();
      ui_.messages.clear();
      path = c.opened;
      EXPECT_FALSE(OpenBookFile(path, askPassword));
      EXPECT_TRUE(ToldTheBookIsAnotherFile(c.opened));
      EXPECT_FALSE(NextWrite());
      EXPECT_EQ(ReadFileBytes(firma_), foreignBytes) << "the co-user's file is left as it is";
      UndoTheSwap();
      path = c.opened;
      EXPECT_TRUE(OpenBookFile(path, askPassword)) << "without a swap it is the book";
      EXPECT_TRUE(NextWrite());
    }
  }
  EndUserAction();
}

// Where the file system cannot keep a file the program has open (NFS
// before version 4) and others may write in the book's folder, no road
// takes a book file there: the user is told why, naming the folder, the open
// book stays open, and a copy or an unpack leaves no file behind. A copy
// that is written and not opened ("Kopie speichern") needs no pin and is
// written there.
TEST_F(HeldBookRoadTest, NoRoadTakesABookWhereAnOpenFileIsNotKeptAndOthersMayWriteItsFolder) {
  const std::string folder = Home() + "nfs3/";
  const std::string there = folder + "buch.tdr";
  const std::string container = Home() + "firma.tdrx";
  BookThereAndOpenBookPacked(there, container);
  const std::string target = folder + "ziel.tdr";
  const struct {
    const char* road;
    std::string named;
    std::function<bool()> run;
    bool leavesNoFile;
  } roads[] = {
      {"an open of a book there", there,
       [&] {
         std::string path = there;
         return OpenBookFile(path, true);
       },
       false},
      {"Speichern unter", target,
       [&] {
         // The copy's failure is shown as the command shows it.
         BookFileError error;
         CVarBase::BookIdentity copy;
         if (CopyBookFileWithDocuments(firma_, target, {}, &error, &copy)) return true;
         ShowBookFileError(error);
         return false;
       },
       true},
      {"an unpack", target, [&] { return UnpackAndOpen(container, target, false); }, true},
  };
  fs::permissions(folder, fs::perms::all);
  platform::SetOpenFilesNotKeptForTest(folder);
  for (const auto& road : roads) {
    SCOPED_TRACE(road.road);
    EndUserAction();
    ui_.messages.clear();
    EXPECT_FALSE(road.run());
    EXPECT_TRUE(ToldOthersMayWriteIn(folder));
    EXPECT_EQ(GetCurrentBookFilePath(), firma_);
    if (road.leavesNoFile) EXPECT_FALSE(fs::exists(road.named));
    EXPECT_TRUE(NextWrite()) << "the open book stays open";
  }
  // "Kopie speichern" as a .tdr file: written, not opened, so not pinned.
  const std::string copy = folder + "kopie.tdr";
  BookFileError error;
  EXPECT_TRUE(CopyBookFileWithDocuments(firma_, copy, {}, &error)) << error.error;
  EXPECT_EQ(ReadFileBytes(copy), ReadFileBytes(firma_));
  EXPECT_EQ(GetCurrentBookFilePath(), firma_);
  platform::SetOpenFilesNotKeptForTest("");
  EndUserAction();
}

// Regression: every file on a file system that cannot keep an open file
// (NFS 3, a virtual machine's shared folder, any kind not known) was
// refused (30989), also where the book's folder was the user's alone and
// nobody could put another file in its place: books the user worked in
// the day before no longer opened. Where nobody else may write in the
// book's folder or a folder above it, every road opens the book there
// again and books into it, without a word.
TEST_F(HeldBookRoadTest, WhereAnOpenFileIsNotKeptABookInAFolderOnlyTheUserMayWriteOpens) {
  const std::string folder = Home() + "nfs3/";
  const std::string there = folder + "buch.tdr";
  const std::string container = Home() + "firma.tdrx";
  BookThereAndOpenBookPacked(there, container);
  fs::permissions(folder, fs::perms::owner_all);
  const std::string target = folder + "ziel.tdr";
  const std::string made = folder + "neu.tdr";
  const struct {
    const char* road;
    std::string opened;
    std::function<bool()> run;
  } roads[] = {
      {"an open of a book there", there,
       [&] {
         std::string path = there;
         return OpenBookFile(path, true);
       }},
      {"Speichern unter", target, [&] { return SaveAsCopy(target); }},
      {"an unpack", target, [&] { return UnpackAndOpen(container, target, false); }},
      {"a new book", made, [&] { return CreateNewBookFile(made, 0, 1, "", 1900); }},
  };
  platform::SetOpenFilesNotKeptForTest(folder);
  for (const auto& road : roads) {
    SCOPED_TRACE(road.road);
    EndUserAction();
    ASSERT_TRUE(LoadBook(firma_));
    fs::remove(target);
    ui_.messages.clear();
    ui_.fileErrors.clear();
    EXPECT_TRUE(road.run());
    EXPECT_TRUE(ui_.MessageTexts().empty());
    EXPECT_TRUE(ui_.fileErrors.empty());
    EXPECT_EQ(GetCurrentBookFilePath(), road.opened);
    EXPECT_TRUE(NextWrite()) << "the book there takes the booking";
  }
  platform::SetOpenFilesNotKeptForTest("");
  EndUserAction();
}

// Regression: where the file system cannot keep a file the program has
// open, a folder that let its group write refused every book in it, also
// where the group was the user's private group (a desktop user's folders
// are 0775 of a group that holds only him): his books there no longer
// opened. Such a folder opens the book and books into it; a folder of a
// group that names another member, or of one the user database does not
// name, refuses it, naming that folder, and the open book stays open.
TEST_F(HeldBookRoadTest, WhereAnOpenFileIsNotKeptAFolderOfTheUsersPrivateGroupIsHis) {
  using Group = taldor::test::UserDatabaseForTest::Group;
  const platform::DatabaseUser anna = taldor::test::TheUser();
  const platform::DatabaseUser bernd = taldor::test::TheCoUser();
  const std::string folder = Home() + "nfs3/";
  const std::string there = folder + "buch.tdr";
  fs::create_directories(folder);
  ASSERT_TRUE(CreateNewBookFile(there, 0, 1, "", 1900));
  ASSERT_EQ(::chown(folder.c_str(), ::geteuid(), anna.group), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0775), 0);
  const struct {
    const char* what;
    std::vector<Group> groups;
    bool opens;
  } cases[] = {
      {"the user's private group", {{anna.group, "anna", {}}}, true},
      {"a group that names another member", {{anna.group, "anna", {"bernd"}}}, false},
      {"a group the user database does not name", {}, false},
  };
  platform::SetOpenFilesNotKeptForTest(folder);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const taldor::test::UserDatabaseForTest database({anna, bernd}, c.groups);
    EndUserAction();
    ASSERT_TRUE(LoadBook(firma_));
    ui_.messages.clear();
    std::string path = there;
    EXPECT_EQ(OpenBookFile(path, true), c.opens);
    EXPECT_EQ(ToldOthersMayWriteIn(folder), !c.opens);
    EXPECT_EQ(GetCurrentBookFilePath(), c.opens ? there : firma_);
    EXPECT_TRUE(NextWrite()) << "the book open takes the booking";
  }
  platform::SetOpenFilesNotKeptForTest("");
  EndUserAction();
}

// A co-user who acts on the server of a share (in the source folder of a
// FUSE mount): at the armed store's next open of the armed name, he
// removes the file there and makes files until one gets its number, which
// he puts at the name with his book's bytes.
class CoUserOnTheShare : public CVarBase::FileSystemView {
 public:
  CoUserOnTheShare(const taldor::test::FuseShare& share, const std::string& mountPoint,
                   const std::vector<uint8_t>& foreign)
      : share_(share), mountPoint_(mountPoint), foreign_(foreign.begin(), foreign.end()) {
    CVarBase::SetFileSystemViewForTest(this);
  }
  ~CoUserOnTheShare() override { CVarBase::SetFileSystemViewForTest(nullptr); }
  void Arm(const std::string& path, const CVarBase* store) {
    path_ = path;
    store_ = store;
    acted_ = false;
  }
  bool Acted() const { return acted_; }
  // True when a file of his took the removed file's inode number.
  bool TookItsNumber() const { return tookItsNumber_; }

  void BeforeOpen(const CVarBase& store, const std::string& path) override {
    if (acted_ || path != path_ || (store_ != nullptr && &store != store_)) return;
    if (!fs::exists(path)) return;
    acted_ = true;
    tookItsNumber_ =
        taldor::test::CoUserOnTheServer(share_, path.substr(mountPoint_.size()), foreign_) ||
        tookItsNumber_;
  }
  void Shown(struct stat&) override {}

 private:
  const taldor::test::FuseShare& share_;
  std::string mountPoint_;
  std::string foreign_;
  std::string path_;
  const CVarBase* store_ = nullptr;
  bool acted_ = false;
  bool tookItsNumber_ = false;
};

// Regression: a file pinned by an O_PATH descriptor is kept only on this
// computer: on a FUSE mount (and a network share) the server's side does
// not know of the pin. A co-user who removed the file there and made files
// until one got its number had the user's bookings written into his file:
// "Speichern unter" onto the share at the first try, and alike a failed
// open of another file, an unpack and a new book. A pin keeps a real
// descriptor open, which the server keeps the file for: the co-user's file
// never gets the number, is refused, named (30978), and left as it is.
TEST_F(HeldBookRoadTest, OnAShareNoRoadTakesTheCoUsersFileMadeOnTheServer) {
  const std::string mountPoint = Home() + "freigabe/";
  taldor::test::FuseShare share(mountPoint);
  if (!share.Mounted()) GTEST_SKIP() << share.WhyNot();
  firma_ = MakeBook("freigabe/firma.tdr");
  ASSERT_TRUE(LoadBook(firma_));
  CoUserOnTheShare coUser(share, mountPoint, ReadFileBytes(foreign_));
  NoRoadTakesTheCoUsersFile(*this, "freigabe/", coUser, ReadFileBytes(foreign_),
                            [&coUser] { return coUser.TookItsNumber(); });
  // The open book is let go before the share is unmounted.
  ForgetOpenBook();
}

// Regression: on a share whose computer caches what it knows of a name (a
// FUSE mount with its default cache of a second) each store open took the
// book by its name and compared fstat's device and inode with the pin, and
// fstat answered from the cache: a co-user who swapped the book on the
// server had the very next booking written into his file, reported saved,
// and alike the way back to the open book after a failed open, and the
// mail's copy read his file. The numbers of a file opened by name are asked
// of the server: his file is refused, named (30978), and left as it is.
TEST_F(HeldBookRoadTest, OnACachingShareNoRoadTakesTheCoUsersFileWithinTheCacheSecond) {
  const std::string mountPoint = Home() + "freigabe/";
  taldor::test::FuseShare share(mountPoint, {.cached = true});
  if (!share.Mounted()) GTEST_SKIP() << share.WhyNot();
  const std::string junk = mountPoint + "kein-buch.tdr";
  WriteText(junk, std::string(600, 'j'));
  const std::vector<uint8_t> foreignBytes = ReadFileBytes(foreign_);
  const std::string attachment = Home() + "anhang.tdr";
  const struct {
    const char* road;
    std::function<bool()> run;
    bool told;  // the user is told (else the caller is, by the error)
  } roads[] = {
      {"the next booking", [&] { return NextWrite(); }, true},
      {"a failed open of another file, back to the open book", [&] { return LoadBook(junk); },
       true},
      {"the mail's copy",
       [&] {
         BookFileError error;
         const bool copied = CopyBookFile(firma_, attachment, &error);
         EXPECT_EQ(error.error, ESTALE);
         return copied;
       },
       false},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.road);
    ASSERT_NO_FATAL_FAILURE(OpenNewBookOnTheShare());
    // The user's computer has just looked at the book; within the cache's
    // second the co-user puts his book at its name on the server.
    ASSERT_TRUE(fs::exists(firma_));
    fs::copy_file(foreign_, share.InSource("seins.tdr"));
    fs::rename(share.InSource("seins.tdr"), share.InSource("firma.tdr"));
    EndUserAction();
    ui_.messages.clear();
    EXPECT_FALSE(road.run());
    EXPECT_EQ(ToldTheBookIsAnotherFile(), road.told);
    EXPECT_FALSE(fs::exists(attachment));
    EXPECT_EQ(ReadFileBytes(share.InSource("firma.tdr")), foreignBytes)
        << "the co-user's file is left as it is";
    EXPECT_FALSE(NextWrite()) << "nor does any later booking reach it";
    EXPECT_EQ(ReadFileBytes(share.InSource("firma.tdr")), foreignBytes);
    // Removed through the mount, so that the cache forgets the name too.
    fs::remove(firma_);
  }
  // The open book is let go before the share is unmounted.
  ForgetOpenBook();
}

// A copy's target is looked at as the server keeps it: on a share that
// caches what it knows of a name, a target the user's computer has just
// seen as another file may on the server be the open book itself (a
// co-user gave it that second name there). The copy ("Speichern unter",
// the mail's copy) and the pack are refused (EBUSY) rather than renamed
// over the open book, which stays as it is.
TEST_F(HeldBookRoadTest, OnACachingShareACopyOntoTheOpenBookUnderANewNameIsRefused) {
  const std::string mountPoint = Home() + "freigabe/";
  taldor::test::FuseShare share(mountPoint, {.cached = true});
  if (!share.Mounted()) GTEST_SKIP() << share.WhyNot();
  const std::string target = mountPoint + "ziel.tdr";
  const struct {
    const char* road;
    std::function<bool(BookFileError&)> run;
  } roads[] = {
      {"Speichern unter",
       [&](BookFileError& error) {
         CVarBase::BookIdentity copy;
         return CopyBookFileWithDocuments(firma_, target, {}, &error, &copy);
       }},
      {"the mail's copy",
       [&](BookFileError& error) { return CopyBookFile(firma_, target, &error); }},
      {"a pack", [&](BookFileError& error) { return PackBookFile(firma_, target, {}, &error); }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.road);
    ASSERT_NO_FATAL_FAILURE(OpenNewBookOnTheShare());
    const std::vector<uint8_t> book = ReadFileBytes(firma_);
    WriteText(target, "alt");
    // The user's computer has just looked at the target; within the
    // cache's second the co-user gives the open book that name.
    ASSERT_TRUE(fs::exists(target));
    fs::create_hard_link(share.InSource("firma.tdr"), share.InSource("zweit.tdr"));
    fs::rename(share.InSource("zweit.tdr"), share.InSource("ziel.tdr"));
    BookFileError error;
    EXPECT_FALSE(road.run(error));
    EXPECT_EQ(error.error, EBUSY);
    EXPECT_EQ(error.path, target);
    EXPECT_EQ(ReadFileBytes(share.InSource("ziel.tdr")), book) << "the open book is left as it is";
    EXPECT_TRUE(NextWrite());
    // Removed through the mount, so that the cache forgets the names too.
    fs::remove(target);
    fs::remove(firma_);
  }
  // The open book is let go before the share is unmounted.
  ForgetOpenBook();
}

// Regression: the book chosen as a new book's chart had its password
// checked, and its accounts were then read from whatever file stood at its
// name: a co-user who put another book there in between gave the new book
// his chart (read without that book's password). The chart is read only
// from the file whose password was checked; another one gives no chart and
// no new book, named (30978).
TEST_F(HeldBookRoadTest, ANewBooksChartIsReadOnlyFromTheBookWhosePasswordWasChecked) {
  const std::string locked = MakeBook("team/geschuetzt.tdr");
  ASSERT_TRUE(GetOptionCache().SetBookPassword("geheim"));
  const std::string coUsers = Home() + "team/fremde-konten.tdr";
  ASSERT_TRUE(CreateNewBookFile(coUsers, kChartSkr03, 1, "", 1900));
  const std::string made = Home() + "team/neu.tdr";
  for (const bool swap : {true, false}) {
    SCOPED_TRACE(swap ? "another book put at the chosen one's name" : "the book as chosen");
    EndUserAction();
    ASSERT_TRUE(LoadBook(firma_));
    dialogs_.openAnswers = {locked};
    dialogs_.passwordEntries = {"geheim"};
    ASSERT_EQ(ChooseChartSourceBook(), locked);
    if (swap) {
      fs::rename(locked, locked + ".weg");
      fs::copy_file(coUsers, locked);
    }
    ui_.messages.clear();
    EXPECT_EQ(CreateNewBookFile(made, kChartFromBook, 1, locked, 1900), !swap);
    EXPECT_EQ(ToldTheBookIsAnotherFile(locked), swap);
    if (swap) {
      EXPECT_FALSE(fs::exists(made));
      EXPECT_EQ(GetCurrentBookFilePath(), firma_);
      fs::remove(locked);
      fs::rename(locked + ".weg", locked);
    } else {
      EXPECT_EQ(GetCurrentBookFilePath(), made);
      EXPECT_EQ(GetAccountCache().GetCount(), 2) << "the chosen book's two accounts";
    }
  }
  EndUserAction();
}

// What a road checked or made is pinned only until the store holds a
// book: once another book is held no descriptor of the one before is left
// open, and every descriptor of the held book is closed on exec, so no
// program started from here (the receipt program, a mail program) keeps it.
TEST_F(HeldBookRoadTest, NoDescriptorOfABookIsKeptOnceAnotherIsHeld) {
  const std::string other = MakeBook("team/andere.tdr");
  const std::string container = Home() + "firma.tdrx";
  ASSERT_TRUE(PackBookFile(firma_, container));
  const std::string made = Home() + "team/neu.tdr";
  ASSERT_TRUE(LoadBook(firma_));
  const struct {
    const char* road;
    std::function<bool()> run;
  } roads[] = {
      {"LoadBook", [&] { return LoadBook(other); }},
      {"OpenBookFile, the password read",
       [&] {
         std::string path = other;
         return OpenBookFile(path, true);
       }},
      {"a new book", [&] { return CreateNewBookFile(made, 0, 1, "", 1900); }},
      {"the open book as a new book's chart",
       [&] { return CreateNewBookFile(made, kChartFromBook, 1, firma_, 1900); }},
      {"Speichern unter", [&] { return SaveAsCopy(made); }},
      {"an unpack", [&] { return UnpackAndOpen(container, made, true); }},
      {"an unpack whose book is not opened",
       [&] {
         dialogs_.containerTargets = {made};
         if (UnpackBookFile(container) != made) return false;
         return LoadBook(other);
       }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.road);
    EndUserAction();
    ASSERT_TRUE(LoadBook(firma_));
    fs::remove(made);
    const struct stat before = taldor::test::StatusOf(firma_);
    for (const int fd : taldor::test::DescriptorsOf(before)) {
      EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << "descriptor " << fd;
    }
    ASSERT_TRUE(road.run());
    ASSERT_NE(GetCurrentBookFilePath(), firma_);
    EXPECT_TRUE(taldor::test::DescriptorsOf(before).empty());
    if (GetCurrentBookFilePath() != made) {
      EXPECT_TRUE(taldor::test::DescriptorsOf(taldor::test::StatusOf(made)).empty())
          << "a book made and not opened is let go";
    }
    const struct stat now = taldor::test::StatusOf(GetCurrentBookFilePath());
    EXPECT_FALSE(taldor::test::DescriptorsOf(now).empty()) << "the book held is pinned";
    for (const int fd : taldor::test::DescriptorsOf(now)) {
      EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << "descriptor " << fd;
    }
  }
  EndUserAction();
}

// Regression: "Öffnen" of the open book's own path, or of it in the
// recent books (the very step 30978 advised), took whatever file stood
// there after a co-user had renamed the book away and put his own at its
// name, and the next bookings went into his file without a word. Opening
// the open book's place again, however it is spelled, takes only the file
// held: another one is refused, named (30978, which says that the book now
// lies elsewhere), and left as it is; with the book back at its name,
// opening it again reloads it as before.
TEST_F(HeldBookRoadTest, OpeningTheOpenBooksPlaceAgainTakesOnlyTheFileHeld) {
  fs::create_directory_symlink(Home() + "team", Home() + "team-link");
  const struct {
    const char* road;
    std::string path;
    std::function<bool(std::string&)> open;
  } roads[] = {
      {"Öffnen, the password asked", firma_, [](std::string& p) { return OpenBookFile(p, true); }},
      {"opened unasked", firma_, [](std::string& p) { return OpenBookFile(p, false); }},
      {"LoadBook", firma_, [](std::string& p) { return LoadBook(p); }},
      {"spelled with . and ..", Home() + "team/../team/./firma.tdr",
       [](std::string& p) { return OpenBookFile(p, true); }},
      {"through a link to its folder", Home() + "team-link/firma.tdr",
       [](std::string& p) { return OpenBookFile(p, true); }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.road);
    PutForeignBookAtItsName();
    const auto foreignBytes = ReadFileBytes(firma_);
    EndUserAction();
    ui_.messages.clear();
    std::string path = road.path;
    EXPECT_FALSE(road.open(path));
    EXPECT_TRUE(ToldTheBookIsAnotherFile(road.path));
    bool toldWhere = false;
    for (const std::string& text : ui_.MessageTexts())
      toldWhere = toldWhere || text.find("liegt jetzt an anderer Stelle") != std::string::npos;
    EXPECT_TRUE(toldWhere) << "the book now lies elsewhere";
    EXPECT_EQ(GetCurrentBookFilePath(), firma_);
    EXPECT_FALSE(NextWrite());
    EXPECT_EQ(ReadFileBytes(firma_), foreignBytes) << "the co-user's file is left as it is";
    UndoTheSwap();
    // The book back at its name opens again, by the same road.
    EndUserAction();
    path = road.path;
    EXPECT_TRUE(road.open(path));
    EXPECT_TRUE(NextWrite());
    ASSERT_TRUE(LoadBook(firma_));
  }
  EndUserAction();
}

}  // namespace
}  // namespace data::test
