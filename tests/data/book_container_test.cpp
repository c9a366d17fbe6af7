// The book container: packing a book with its documents, unpacking it under
// a chosen name, copying a book, and refusing damaged or hostile containers.
#include "data/book_container.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <cerrno>
#include <functional>

#include "data/account.h"
#include "data/book_backup.h"
#include "data/book_file.h"
#include "data/new_book.h"
#include "foundation/folders.h"
#include "foundation/program_settings.h"
#include "platform/paths.h"
#include "platform/zip_archive.h"
#include "tests/data/book_test_support.h"

namespace data::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> EntryNames(const std::string& container) {
  platform::ZipReader reader;
  std::vector<std::string> names;
  if (!reader.Open(container)) return names;
  for (const auto& e : reader.Entries()) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  return names;
}

struct RawEntry {
  std::string name;
  std::string content;
  mode_t mode = S_IFREG | 0644;
};

void WriteRawZip(const std::string& path, const std::vector<RawEntry>& entries) {
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(zip, nullptr);
  for (const RawEntry& e : entries) {
    zip_source_t* source = zip_source_buffer(zip, e.content.data(), e.content.size(), 0);
    const zip_int64_t index = zip_file_add(zip, e.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(index, 0) << e.name;
    zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                     static_cast<zip_uint32_t>(e.mode) << 16);
  }
  ASSERT_EQ(zip_close(zip), 0);
}

class BookContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    book_ = Home() + "books/firma.tdr";
    fs::create_directories(Home() + "books");
    ASSERT_TRUE(CreateNewBookFile(book_, 1, 1, "", 1900));
  }
  std::string DocumentFolder() const { return book_ + ".files/"; }

  FakeUserInterface ui_;
  ScriptedBookDialogs dialogs_;
  std::string book_;
};

TEST_F(BookContainerTest, PacksTheBookAndItsPdfDocumentsOnly) {
  WriteText(DocumentFolder() + "a.pdf", "A");
  WriteText(DocumentFolder() + "b.PDF", "B");
  WriteText(DocumentFolder() + "c.txt", "C");
  fs::create_directory(DocumentFolder() + "sub.pdf");
  const std::string target = Home() + "firma.tdrx";
  ASSERT_TRUE(PackBookFile(book_, target));
  EXPECT_EQ(EntryNames(target), (std::vector<std::string>{"a.pdf", "b.PDF", "firma.tdr"}));
}

// Regression: books, containers, unpacked documents and backups took the
// umask's permissions, so with umask 0 every user could read them.
TEST(PrivateFiles, BooksContainersBackupsAndDocumentsArePrivateWhateverTheUmask) {
  FakeUserInterface ui;
  ScriptedBookDialogs dialogs;
  const mode_t saved = ::umask(0);
  const std::string book = Home() + "privat/firma.tdr";
  ASSERT_TRUE(platform::EnsureFolder(Home() + "privat"));
  ASSERT_TRUE(CreateNewBookFile(book, 1, 1, "", 1900));
  WriteText(book + ".files/r1.pdf", "1");
  const std::string container = Home() + "privat/firma.tdrx";
  ASSERT_TRUE(PackBookFile(book, container));
  ASSERT_TRUE(platform::EnsureFolder(Home() + "privat/neu"));
  const std::string unpacked = Home() + "privat/neu/kunde.tdr";
  dialogs.containerTargets = {unpacked};
  ASSERT_EQ(UnpackBookFile(container), unpacked);
  foundation::CStammdaten settings;
  settings.PutLocal("backup", Home() + "privat/sicherung");
  settings.PutLocal("AutoBackup", "1");
  ASSERT_TRUE(platform::EnsureFolder(Home() + "privat/sicherung"));
  std::string path = book;
  ASSERT_TRUE(OpenBookFile(path, true));
  SetBookChanged();
  ASSERT_TRUE(BackupBookOnExit());
  ::umask(saved);
  ForgetOpenBook();

  const auto mode = [](const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
  };
  for (const std::string& file : {book, container, unpacked, unpacked + ".files/r1.pdf",
                                  Home() + "privat/sicherung/firma.tdrx"}) {
    EXPECT_EQ(mode(file), 0600) << file;
  }
  for (const std::string& folder : {Home() + "privat/sicherung", unpacked + ".files"}) {
    EXPECT_EQ(mode(folder), 0700) << folder;
  }
}

TEST_F(BookContainerTest, PacksABookWithoutDocumentFolder) {
  fs::remove_all(DocumentFolder());
  const std::string target = Home() + "alone.tdrx";
  ASSERT_TRUE(PackBookFile(book_, target));
  EXPECT_EQ(EntryNames(target), std::vector<std::string>{"firma.tdr"});
  EXPECT_FALSE(PackBookFile(Home() + "missing.tdr", Home() + "m.tdrx"));
  EXPECT_FALSE(fs::exists(Home() + "m.tdrx"));
  EXPECT_FALSE(PackBookFile(book_, Home() + "no/folder.tdrx"));
}

TEST_F(BookContainerTest, PackingOverTheBookItselfIsRefused) {
  const std::string before = ReadText(book_);
  EXPECT_FALSE(PackBookFile(book_, book_));
  EXPECT_EQ(ReadText(book_), before);
}

TEST_F(BookContainerTest, FailedPackingLeavesTheOldContainer) {
  const std::string target = Home() + "keep.tdrx";
  WriteText(DocumentFolder() + "a.pdf", "A");
  ASSERT_TRUE(PackBookFile(book_, target));
  const std::string before = ReadText(target);
  // A book that cannot be read stops the packing before the target is touched.
  EXPECT_FALSE(PackBookFile(Home() + "missing.tdr", target));
  EXPECT_EQ(ReadText(target), before);
  // A target that cannot be replaced (a folder) fails when the archive is
  // moved into place; the finished archive does not stay behind.
  fs::create_directory(Home() + "dir.tdrx");
  WriteText(Home() + "dir.tdrx/inside", "kept");
  EXPECT_FALSE(PackBookFile(book_, Home() + "dir.tdrx"));
  EXPECT_EQ(ReadText(Home() + "dir.tdrx/inside"), "kept");
  for (const std::string& f : FilesBelow(Home())) {
    EXPECT_EQ(f.find(".tmp"), std::string::npos) << f;
  }
}

TEST_F(BookContainerTest, RoundTripUnderAChosenName) {
  WriteText(DocumentFolder() + "r1.pdf", std::string(70000, 'r'));
  WriteText(DocumentFolder() + "r2.pdf", "second");
  const std::string container = Home() + "transport.tdrx";
  ASSERT_TRUE(PackBookFile(book_, container));

  fs::create_directory(Home() + "neu");
  const std::string target = Home() + "neu/kunde.tdr";
  dialogs_.containerTargets = {target};
  ASSERT_EQ(UnpackBookFile(container), target);
  EXPECT_EQ(dialogs_.containerProposals,
            std::vector<std::string>{foundation::GetDataFilePath("transport.tdr")});
  EXPECT_EQ(ReadText(target), ReadText(book_));
  EXPECT_EQ(ReadText(target + ".files/r1.pdf"), std::string(70000, 'r'));
  EXPECT_EQ(ReadText(target + ".files/r2.pdf"), "second");
  EXPECT_TRUE(ui_.messages.empty());

  std::string path = target;
  ASSERT_TRUE(OpenBookFile(path, true));
  int accounts = 0;
  CKonto account;
  while (account.ReadNext()) ++accounts;
  EXPECT_EQ(accounts, 32);
}

TEST_F(BookContainerTest, ProposesBesideTheRecentBookOrInTheDataFolderUnderAFreeName) {
  const std::string packed = Home() + "Firma.TDRX";
  ASSERT_TRUE(PackBookFile(book_, packed));
  WriteText(foundation::GetDataFilePath("other.tdr"), "taken");
  const std::string other = Home() + "other.tdrx";
  ASSERT_TRUE(PackBookFile(book_, other));
  struct Case {
    std::vector<std::string> recent;
    std::string container;
    std::string proposal;
  } cases[] = {
      // The container of a recent book goes beside it, never over it.
      {{Home() + "x/a.tdr", book_}, packed, Home() + "books/firma2.tdr"},
      {{}, packed, foundation::GetDataFilePath("firma.tdr")},
      {{book_}, other, foundation::GetDataFilePath("other2.tdr")},
  };
  for (const Case& c : cases) {
    foundation::CStammdaten().PutRecentFiles(c.recent);
    ResetRecentBookFiles();
    dialogs_.containerProposals.clear();
    EXPECT_EQ(UnpackBookFile(c.container), "");  // cancelled
    EXPECT_EQ(dialogs_.containerProposals, std::vector<std::string>{c.proposal}) << c.container;
  }
  ResetRecentBookFiles();
}

TEST_F(BookContainerTest, NeverOverwritesTheOpenBookAndAsksBeforeReplacingAFile) {
  ASSERT_EQ(GetCurrentBookFilePath(), book_);
  const std::string container = Home() + "c.tdrx";
  WriteRawZip(container, {{"x.tdr", "container book"}});
  const std::string before = ReadText(book_);
  const std::string existing = Home() + "existing.tdr";
  WriteText(existing, "kept");
  // The open book is refused; the existing file is kept after "No" and
  // replaced after "Yes".
  dialogs_.containerTargets = {book_, existing, existing};
  ui_.answers = {1, 7, 6};
  ASSERT_EQ(UnpackBookFile(container), existing);
  EXPECT_EQ(dialogs_.containerProposals.size(), 3u);
  EXPECT_TRUE(ui_.Showed(30950));
  ASSERT_EQ(ui_.messages.size(), 3u);
  EXPECT_NE(ui_.messages[1].first.find(existing), std::string::npos);
  EXPECT_EQ(ReadText(book_), before);
  EXPECT_EQ(ReadText(existing), "container book");
}

TEST_F(BookContainerTest, BookEntryTakesTheChosenName) {
  const std::string container = Home() + "c.tdrx";
  WriteRawZip(container, {{"old.tdr", "book bytes"}, {"x.pdf", "X"}});
  const std::string target = Home() + "firma2.tdr";
  dialogs_.containerTargets = {target};
  ASSERT_EQ(UnpackBookFile(container), target);
  EXPECT_EQ(ReadText(target), "book bytes");
  EXPECT_EQ(ReadText(target + ".files/x.pdf"), "X");
  EXPECT_FALSE(fs::exists(Home() + "old.tdr"));
}

TEST_F(BookContainerTest, ContainerWithoutBookKeepsItsDocuments) {
  const std::string container = Home() + "docs.tdrx";
  WriteRawZip(container, {{"a.pdf", "A"}, {"b.pdf", "B"}});
  const std::string target = Home() + "leer.tdr";
  dialogs_.containerTargets = {target};
  EXPECT_EQ(UnpackBookFile(container), "");
  EXPECT_TRUE(ui_.Showed(416));
  EXPECT_EQ(ReadText(target + ".files/a.pdf"), "A");
  EXPECT_EQ(ReadText(target + ".files/b.pdf"), "B");
  EXPECT_FALSE(fs::exists(target));
}

TEST_F(BookContainerTest, DamagedContainerAsksAgain) {
  const std::string container = Home() + "bad.tdrx";
  WriteText(container, "this is no zip archive at all");
  dialogs_.containerTargets = {Home() + "x.tdr"};  // then cancel
  EXPECT_EQ(UnpackBookFile(container), "");
  EXPECT_TRUE(ui_.Showed(414));
  EXPECT_EQ(dialogs_.containerProposals.size(), 2u);
  EXPECT_FALSE(fs::exists(Home() + "x.tdr"));
}

TEST_F(BookContainerTest, UncreatableDocumentFolderAsksAgain) {
  const std::string container = Home() + "c.tdrx";
  WriteRawZip(container, {{"b.tdr", "book"}});
  // A file where the document folder would go, then a folder that is missing.
  WriteText(Home() + "blocked.tdr.files", "a file");
  dialogs_.containerTargets = {Home() + "blocked.tdr", Home() + "missing/x.tdr", Home() + "ok.tdr"};
  EXPECT_EQ(UnpackBookFile(container), Home() + "ok.tdr");
  EXPECT_EQ(std::count_if(ui_.messages.begin(), ui_.messages.end(),
                          [](const auto& m) { return m.second == (kMbOk | kMbIconWarning); }),
            2);
  EXPECT_TRUE(ui_.Showed(415));
  EXPECT_EQ(ReadText(Home() + "ok.tdr"), "book");
  EXPECT_FALSE(fs::exists(Home() + "blocked.tdr"));
}

TEST_F(BookContainerTest, HostileEntriesWriteNothingOutsideTheirFolder) {
  SetContainerEntryLimit(1000);
  const std::string container = Home() + "evil.tdrx";
  WriteRawZip(container, {{"../x.pdf", "up"},
                          {"../../y.pdf", "up2"},
                          {"/tmp/abs.pdf", "abs"},
                          {"C:\\win.pdf", "drive"},
                          {"sub/../../z.pdf", "mixed"},
                          {"..\\back.pdf", "back"},
                          {"link.pdf", "/etc/passwd", S_IFLNK | 0777},
                          {"big.pdf", std::string(1001, 'b')},
                          {"docs/inner.pdf", "inner"},
                          {"ok.pdf", "ok"},
                          {"book.tdr", "book"}});
  fs::create_directory(Home() + "target");
  const std::vector<std::string> before = FilesBelow(Home());
  const std::string target = Home() + "target/b.tdr";
  dialogs_.containerTargets = {target};
  ASSERT_EQ(UnpackBookFile(container), target);

  std::vector<std::string> added;
  for (const std::string& f : FilesBelow(Home())) {
    if (std::find(before.begin(), before.end(), f) == before.end()) added.push_back(f);
  }
  EXPECT_EQ(added, (std::vector<std::string>{"target/b.tdr", "target/b.tdr.files/inner.pdf",
                                             "target/b.tdr.files/ok.pdf"}));
  EXPECT_FALSE(fs::exists("/tmp/abs.pdf") && ReadText("/tmp/abs.pdf") == "abs");
  SetContainerEntryLimit(0);
}

// Unpacking once replaced documents already in the folder and entries of the
// same base name silently; now every file survives, the container's document
// under the name its book uses.
TEST_F(BookContainerTest, UnpackingKeepsEveryDocumentOfTheSameName) {
  const std::string container = Home() + "same.tdrx";
  WriteRawZip(container, {{"a/beleg.pdf", "first"},
                          {"b/beleg.pdf", "second"},
                          {"alt.pdf", "from the container"},
                          {"gleich.pdf", "same bytes"},
                          {"book.tdr", "book"}});
  fs::create_directories(Home() + "ziel/b.tdr.files");
  const std::string folder = Home() + "ziel/b.tdr.files/";
  WriteText(folder + "alt.pdf", "the user's own");
  WriteText(folder + "gleich.pdf", "same bytes");
  dialogs_.containerTargets = {Home() + "ziel/b.tdr"};
  ASSERT_EQ(UnpackBookFile(container), Home() + "ziel/b.tdr");
  const struct {
    const char* name;
    const char* content;
  } expected[] = {{"beleg.pdf", "first"},
                  {"beleg (2).pdf", "second"},
                  {"alt.pdf", "from the container"},
                  {"alt (2).pdf", "the user's own"},
                  {"gleich.pdf", "same bytes"}};
  for (const auto& e : expected) EXPECT_EQ(ReadText(folder + e.name), e.content) << e.name;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  EXPECT_EQ(names.size(), std::size(expected)) << "an identical document is kept once";
}

// Many entries of one name were numbered by searching from "(2)" again for
// each (1,000 entries: a million file checks, 22 s) on the user-interface
// thread with nothing shown. The numbering goes on from the last number,
// passing a name the folder already has, and the window shows the progress
// from the first entry to the end.
TEST_F(BookContainerTest, ManyEntriesOfOneNameAreNumberedInOnePassWithProgress) {
  constexpr int kEntries = 40;
  std::vector<RawEntry> entries;
  for (int i = 1; i <= kEntries; ++i)
    entries.push_back({"d" + std::to_string(i) + "/beleg.pdf", std::to_string(i)});
  entries.push_back({"book.tdr", "book"});
  const std::string container = Home() + "viele.tdrx";
  WriteRawZip(container, entries);
  const std::string folder = Home() + "ziel/b.tdr.files/";
  fs::create_directories(folder);
  WriteText(folder + "beleg (3).pdf", "the user's own");
  dialogs_.containerTargets = {Home() + "ziel/b.tdr"};
  ASSERT_EQ(UnpackBookFile(container), Home() + "ziel/b.tdr");
  EXPECT_EQ(ReadText(folder + "beleg.pdf"), "1");
  EXPECT_EQ(ReadText(folder + "beleg (2).pdf"), "2");
  EXPECT_EQ(ReadText(folder + "beleg (3).pdf"), "the user's own");
  EXPECT_EQ(ReadText(folder + "beleg (4).pdf"), "3");
  EXPECT_EQ(ReadText(folder + "beleg (41).pdf"), std::to_string(kEntries));
  const auto& progress = dialogs_.unpackProgress;
  ASSERT_FALSE(progress.empty());
  const size_t total = entries.size();
  EXPECT_EQ(progress.front(), std::make_pair(size_t{0}, total));
  EXPECT_EQ(progress.back(), std::make_pair(total, total));
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i].first, progress[i - 1].first);
}

// A small mailed container once could unpack without bound: a cap on its
// total size and on its number of entries refuses it before anything is
// written.
TEST_F(BookContainerTest, ContainersBeyondTheTotalLimitsWriteNothing) {
  const struct {
    const char* what;
    uint64_t bytes;
    size_t entries;
  } cases[] = {{"too large in all", 1000, 0}, {"too many entries", 0, 3}};
  for (const auto& c : cases) {
    SetContainerTotalLimits(c.bytes, c.entries);
    const std::string container = Home() + "many.tdrx";
    WriteRawZip(container, {{"a.pdf", std::string(400, 'a')},
                            {"b.pdf", std::string(400, 'b')},
                            {"c.pdf", std::string(400, 'c')},
                            {"book.tdr", "book"}});
    const std::string target = Home() + "many.tdr";
    dialogs_.containerTargets = {target};
    ui_.messages.clear();
    EXPECT_EQ(UnpackBookFile(container), "") << c.what;
    EXPECT_TRUE(ui_.Showed(414)) << c.what;
    EXPECT_FALSE(fs::exists(target)) << c.what;
    EXPECT_FALSE(fs::exists(target + ".files/a.pdf")) << c.what;
  }
  SetContainerTotalLimits(0, 0);
  const std::string container = Home() + "fits.tdrx";
  WriteRawZip(container, {{"a.pdf", std::string(400, 'a')}, {"book.tdr", "book"}});
  dialogs_.containerTargets = {Home() + "fits.tdr"};
  EXPECT_EQ(UnpackBookFile(container), Home() + "fits.tdr");
}

TEST_F(BookContainerTest, LinkOrOversizedBookIsNotUnpacked) {
  const struct {
    const char* what;
    RawEntry book;
  } cases[] = {{"link", {"b.tdr", "/etc/passwd", S_IFLNK | 0777}},
               {"oversized", {"b.tdr", std::string(2000, 'x')}}};
  SetContainerEntryLimit(1000);
  for (const auto& c : cases) {
    const std::string container = Home() + std::string(c.what) + ".tdrx";
    WriteRawZip(container, {c.book});
    const std::string target = Home() + std::string(c.what) + ".tdr";
    dialogs_.containerTargets = {target};
    ui_.messages.clear();
    EXPECT_EQ(UnpackBookFile(container), "") << c.what;
    EXPECT_TRUE(ui_.Showed(417)) << c.what;
    EXPECT_FALSE(fs::exists(target)) << c.what;
  }
  SetContainerEntryLimit(0);
}

TEST_F(BookContainerTest, CopyUnderTdrxNamePacks) {
  WriteText(DocumentFolder() + "a.pdf", "A");
  const std::string target = Home() + "kopie.TDRX";
  ASSERT_TRUE(CopyBookFileWithDocuments(book_, target));
  EXPECT_EQ(EntryNames(target), (std::vector<std::string>{"a.pdf", "firma.tdr"}));
}

TEST_F(BookContainerTest, CopyTakesTheDocumentsAlong) {
  WriteText(DocumentFolder() + "a.pdf", "A");
  WriteText(DocumentFolder() + "note.txt", "N");
  WriteText(DocumentFolder() + "beleg.png", "P");
  const std::string target = Home() + "kopie.tdr";
  // A receipt that is not a PDF goes along when a booking names it.
  ASSERT_TRUE(CopyBookFileWithDocuments(book_, target, {"beleg.png", "fehlt.jpg"}));
  EXPECT_EQ(ReadText(target), ReadText(book_));
  EXPECT_EQ(FilesBelow(target + ".files"), (std::vector<std::string>{"a.pdf", "beleg.png"}));

  // Without a document folder only the book is copied.
  fs::remove_all(DocumentFolder());
  const std::string plain = Home() + "plain.tdr";
  ASSERT_TRUE(CopyBookFileWithDocuments(book_, plain));
  EXPECT_FALSE(fs::exists(plain + ".files"));
  EXPECT_FALSE(CopyBookFileWithDocuments(book_, Home() + "no/where.tdr"));
}

// Regression: the pack and the copy read the book and its receipts by path,
// following links and opening FIFOs: a co-user who may write in the
// document folder of a shared book made a receipt a link to a private file
// of the user's, and the container (and the mail) carried that file. A
// source that is no regular file of its own now fails the pack or copy at
// once, named, and leaves every file as it was.
TEST_F(BookContainerTest, ASourceThatIsNoRegularFileOfItsOwnIsRefusedByName) {
  const std::string privat = Home() + "privat/";
  const struct {
    const char* what;
    std::vector<std::string> named;  // as the bookings name them
    std::function<void()> make;
    std::string bad;
    int error;
  } cases[] = {
      {"a receipt that is a link to a private file",
       {},
       [&] { fs::create_symlink(privat + "geheim.pdf", DocumentFolder() + "zz.pdf"); },
       DocumentFolder() + "zz.pdf",
       ELOOP},
      {"a receipt a booking names that is a link",
       {"scan.jpg"},
       [&] { fs::create_symlink(privat + "geheim.pdf", DocumentFolder() + "scan.jpg"); },
       DocumentFolder() + "scan.jpg",
       ELOOP},
      {"a FIFO named as a receipt",
       {},
       [&] { ASSERT_EQ(::mkfifo((DocumentFolder() + "b.pdf").c_str(), 0600), 0); },
       DocumentFolder() + "b.pdf",
       EINVAL},
      {"a FIFO a booking names",
       {"scan.jpg"},
       [&] { ASSERT_EQ(::mkfifo((DocumentFolder() + "scan.jpg").c_str(), 0600), 0); },
       DocumentFolder() + "scan.jpg",
       EINVAL},
      {"a document folder that is a link to a private folder",
       {},
       [&] {
         fs::remove_all(DocumentFolder());
         fs::create_directory_symlink(privat, book_ + ".files");
       },
       DocumentFolder(),
       ELOOP},
      {"a FIFO for the document folder",
       {},
       [&] {
         fs::remove_all(DocumentFolder());
         ASSERT_EQ(::mkfifo((book_ + ".files").c_str(), 0600), 0);
       },
       DocumentFolder(),
       ENOTDIR},
      {"a FIFO for the book",
       {},
       [&] {
         fs::remove(book_);
         ASSERT_EQ(::mkfifo(book_.c_str(), 0600), 0);
       },
       book_,
       EINVAL},
      {"a book that is a link to a private file",
       {},
       [&] {
         fs::rename(book_, privat + "firma.tdr");
         fs::create_symlink(privat + "firma.tdr", book_);
       },
       book_,
       ELOOP},
  };
  for (const auto& c : cases) {
    for (const std::string& target : {Home() + "ziel/kopie.tdrx", Home() + "ziel/kopie.tdr"}) {
      SCOPED_TRACE(std::string(c.what) + " -> " + target);
      fs::remove_all(Home() + "books");
      fs::remove_all(privat);
      fs::remove_all(Home() + "ziel");
      fs::create_directories(Home() + "books");
      ASSERT_TRUE(CreateNewBookFile(book_, 1, 1, "", 1900));
      WriteText(DocumentFolder() + "a.pdf", "A");
      fs::create_directories(privat);
      WriteText(privat + "geheim.pdf", "the user's secret");
      fs::permissions(privat + "geheim.pdf", fs::perms(0600));
      fs::create_directories(Home() + "ziel");
      WriteText(target, "old copy");
      c.make();
      const auto before = FilesBelow(Home());

      BookFileError error;
      EXPECT_FALSE(CopyBookFileWithDocuments(book_, target, c.named, &error));
      EXPECT_EQ(error.path, c.bad);
      EXPECT_EQ(error.error, c.error);
      EXPECT_EQ(ReadText(target), "old copy");
      EXPECT_EQ(FilesBelow(Home()), before);
    }
  }
}

// Regression: a co-user who may rename in the book's folder swapped the
// document folder for one of their own while the book was packed, and the
// link they put there was packed. The pack reads the folder it opened.
TEST_F(BookContainerTest, ADocumentFolderSwappedWhileThePackRunsIsNotRead) {
  WriteText(DocumentFolder() + "a.pdf", "the receipt");
  WriteText(Home() + "geheim.txt", "the user's secret");
  platform::SetZipPackStepHook([&](platform::ZipPackStep step, const std::string&) {
    if (step != platform::ZipPackStep::kSourcesAdded) return;
    fs::rename(DocumentFolder(), Home() + "weg");
    fs::create_directory(DocumentFolder());
    fs::create_symlink(Home() + "geheim.txt", DocumentFolder() + "a.pdf");
  });
  const std::string target = Home() + "firma.tdrx";
  const bool packed = PackBookFile(book_, target);
  platform::SetZipPackStepHook({});
  ASSERT_TRUE(packed);
  fs::create_directory(Home() + "aus");
  platform::ZipReader reader;
  ASSERT_TRUE(reader.Open(target));
  const int receipt = reader.FindFirst("a.pdf");
  ASSERT_GE(receipt, 0);
  ASSERT_TRUE(reader.ExtractTo(receipt, Home() + "aus", "a.pdf", 100));
  EXPECT_EQ(ReadText(Home() + "aus/a.pdf"), "the receipt");
}

TEST_F(BookContainerTest, FailedCopyLeavesTheOldTarget) {
  const std::string target = Home() + "old.tdr";
  WriteText(target, "previous copy");
  fs::create_directory(DocumentFolder());
  // The target's document folder cannot be made: a file stands in its way.
  WriteText(target + ".files", "blocking file");
  EXPECT_FALSE(CopyBookFileWithDocuments(book_, target));
  EXPECT_EQ(ReadText(target), "previous copy");
}

}  // namespace
}  // namespace data::test
