// The book container: packing a book with its documents, unpacking it under
// a chosen name, copying a book, and refusing damaged or hostile containers.
#include "data/book_container.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <zip.h>

#include <unistd.h>

#include <cerrno>
#include <functional>

#include "data/account.h"
#include "data/book_backup.h"
#include "data/book_file.h"
#include "data/document_folder.h"
#include "data/new_book.h"
#include "foundation/folders.h"
#include "foundation/program_settings.h"
#include "platform/file_io.h"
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

// Only a test that may change owners can make another user's link or
// folder; elsewhere the cases of another owner are skipped.
constexpr uid_t kOtherUser = 65534;
bool MayChangeOwners() { return ::geteuid() == 0; }

// Makes `link` a link to `to` that another user owns.
void MakeForeignLink(const std::string& to, const std::string& link) {
  fs::create_symlink(to, link);
  ASSERT_EQ(::lchown(link.c_str(), kOtherUser, kOtherUser), 0);
}

// Lets every file below `folder` show `owner`, as a share that shows one
// owner for every file, while it lives ("" for none).
struct OneOwnerShare {
  OneOwnerShare(const std::string& folder, uid_t owner) {
    platform::SetOneOwnerShareForTest(folder, owner);
  }
  ~OneOwnerShare() { platform::SetOneOwnerShareForTest("", 0); }
};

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
      {"a document folder that is another user's link to a private folder",
       {},
       [&] {
         fs::remove_all(DocumentFolder());
         MakeForeignLink(privat, book_ + ".files");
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
      {"a book that is another user's link to a private file",
       {},
       [&] {
         fs::rename(book_, privat + "firma.tdr");
         MakeForeignLink(privat + "firma.tdr", book_);
       },
       book_,
       ELOOP},
  };
  for (const auto& c : cases) {
    if (std::string_view(c.what).find("another user") != std::string_view::npos &&
        !MayChangeOwners()) {
      continue;
    }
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

// Regression: the pack compared the book at its name with the file the
// book store holds, and the documents' sizes with what an unpack takes,
// before it began, and then took whatever stood at the names when it added
// them. A co-user who renamed the book away and put another file at its
// name in between got that file packed as the book; a receipt replaced by a
// larger file gave a container that no unpack takes. Both are checked on
// the files the pack took, which are the files it reads.
TEST_F(BookContainerTest, ThePackChecksTheFilesItTookNotWhatStoodAtTheirNamesBefore) {
  ASSERT_EQ(GetCurrentBookFilePath(), book_);
  ASSERT_TRUE(GetBookStore().HoldBook());
  const std::string receipt = DocumentFolder() + "a.pdf";
  const std::string moved = Home() + "books/weg.tdr";
  const uint64_t bookBytes = fs::file_size(book_);
  const struct {
    const char* what;
    std::function<void()> act;
    std::string path;
    int error;
  } cases[] = {
      {"another file at the book's name",
       [&] {
         fs::rename(book_, moved);
         WriteText(book_, "Buch eines anderen");
       },
       book_, ESTALE},
      {"a receipt larger than an entry may be",
       [&] {
         fs::remove(receipt);
         WriteText(receipt, std::string(bookBytes + 1, 'x'));
       },
       receipt, EFBIG},
  };
  const std::string target = Home() + "firma.tdrx";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(target);
    WriteText(receipt, "the receipt");
    SetContainerEntryLimit(bookBytes);
    platform::SetZipPackStepHook([&](platform::ZipPackStep step, const std::string&) {
      if (step == platform::ZipPackStep::kArchiveStarted) c.act();
    });
    BookFileError error;
    const bool packed = PackBookFile(book_, target, {}, &error);
    platform::SetZipPackStepHook({});
    SetContainerEntryLimit(0);
    EXPECT_FALSE(packed);
    EXPECT_EQ(error.path, c.path);
    EXPECT_EQ(error.error, c.error);
    EXPECT_FALSE(fs::exists(target));
    if (fs::exists(moved)) {
      fs::remove(book_);
      fs::rename(moved, book_);
    }
  }
  ForgetOpenBook();
}

// A pack for which the system gives no more descriptors is refused, naming
// the file it could not hold open and why, in the program's language (not
// the system's "Too many open files"); nothing is written.
TEST_F(BookContainerTest, APackWithoutDescriptorsLeftIsRefusedNamingTheFileAndWhy) {
  for (int i = 0; i < 100; ++i) {
    WriteText(DocumentFolder() + "r" + std::to_string(i) + ".pdf", std::to_string(i));
  }
  const std::string target = Home() + "firma.tdrx";
  const pid_t child = ::fork();
  if (child == 0) {
    const struct rlimit limit { 48, 48 };
    BookFileError error;
    const bool refused = ::setrlimit(RLIMIT_NOFILE, &limit) == 0 &&
                         !PackBookFile(book_, target, {}, &error) && error.error == EMFILE &&
                         error.path.starts_with(DocumentFolder()) &&
                         BookFileRefusalText(error).starts_with(
                             "'" + error.path + "' wurde nicht aufgenommen: das System");
    ::_exit(refused ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(fs::exists(target));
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

// Regression: the copy ("Speichern unter", "Kopie speichern" as .tdr) and
// the unpack of a container took an existing "<target>.files" that was a
// link to a folder of the user's, or another user's folder, and wrote the
// documents through it: in a folder others may make names in, a co-user
// who foresaw the name had the user's own file of the same name replaced.
// The same befell the user's own link whose target a co-user swapped for a
// link of their own, and the user's link on a share that shows one owner
// for every file, where a co-user's link looks the same. Such a folder is
// refused, named, and nothing is written into it.
TEST_F(BookContainerTest, ALinkOrAForeignFolderAtTheTargetsDocumentFolderIsNotWrittenThrough) {
  if (!MayChangeOwners()) GTEST_SKIP() << "needs another owner";
  WriteText(DocumentFolder() + "rechnung.pdf", "the book's receipt");
  const std::string container = Home() + "c.tdrx";
  ASSERT_TRUE(PackBookFile(book_, container));
  const std::string privat = Home() + "privat/";
  const std::string target = Home() + "ziel/kopie.tdr";
  constexpr uid_t kNoShare = static_cast<uid_t>(-1);
  const struct {
    const char* what;
    std::function<void()> make;
    std::string file;  // the same-named file the refused folder reaches
    int error;
    uid_t shareOwner = kNoShare;  // the owner a share shows for every file
  } folders[] = {
      {"another user's link to the user's folder",
       [&] { MakeForeignLink(privat, target + ".files"); }, privat + "rechnung.pdf", ELOOP},
      {"another user's folder",
       [&] {
         fs::create_directory(target + ".files");
         WriteText(target + ".files/rechnung.pdf", "the user's own");
         ASSERT_EQ(::chown((target + ".files").c_str(), kOtherUser, kOtherUser), 0);
       },
       target + ".files/rechnung.pdf", EPERM},
      {"the user's link to a link another user swapped in",
       [&] {
         MakeForeignLink(privat, Home() + "ziel/belege");
         fs::create_symlink("belege", target + ".files");
       },
       privat + "rechnung.pdf", ELOOP},
      {"the user's link on a share that shows nobody",
       [&] { fs::create_symlink(privat, target + ".files"); }, privat + "rechnung.pdf", EREMOTE,
       kOtherUser},
      {"the user's link on a share that shows the user",
       [&] { fs::create_symlink(privat, target + ".files"); }, privat + "rechnung.pdf", EREMOTE,
       ::geteuid()},
  };
  for (const auto& f : folders) {
    for (const bool unpack : {false, true}) {
      SCOPED_TRACE(std::string(f.what) + (unpack ? ", unpack" : ", copy"));
      fs::remove_all(Home() + "ziel");
      fs::remove_all(privat);
      fs::create_directories(Home() + "ziel");
      fs::create_directories(privat);
      WriteText(privat + "rechnung.pdf", "the user's own");
      f.make();
      const OneOwnerShare share(f.shareOwner != kNoShare ? Home() + "ziel" : "", f.shareOwner);
      ui_.messages.clear();
      if (unpack) {
        dialogs_.containerTargets = {target};
        EXPECT_EQ(UnpackBookFile(container), "");
        ASSERT_EQ(ui_.messages.size(), 1u);
        EXPECT_NE(ui_.messages[0].first.find("'" + target + ".files'"), std::string::npos)
            << ui_.messages[0].first;
      } else {
        BookFileError error;
        EXPECT_FALSE(CopyBookFileWithDocuments(book_, target, {}, &error));
        EXPECT_EQ(error.path, target + ".files/");
        EXPECT_EQ(error.error, f.error);
      }
      EXPECT_EQ(ReadText(f.file), "the user's own");
      EXPECT_FALSE(fs::exists(target));
    }
  }
}

// Regression: a book file or a document folder that is the user's own link
// (receipts moved to another disk, a link left in their place) failed the
// pack, the copy and the backup on exit. A link the user owns is followed;
// one that another user owns is refused, named, on every road. Regression:
// further links in the target of the user's link were followed whoever
// owned them: a co-user who swapped the file or folder the user's link
// names for a link of their own had the pack read where that link pointed.
// Regression: on a share that shows the user as the owner of every file
// (NFS with all_squash, a FUSE mount with uid=) a co-user's link looked
// like the user's, and "Kopie speichern" as .tdrx, the mail container and
// the backup on exit packed what it pointed to (the user's private files,
// a private key as the book) into a file on the share: there no link is
// followed to read either, and the user is told to name the folder or
// open the file where it lies.
TEST_F(BookContainerTest, TheUsersOwnLinkAsBookOrDocumentFolderIsFollowedAnotherOwnersIsRefused) {
  const std::string disk = Home() + "platte/";
  enum Way { kUsers, kForeign, kThroughUsers, kThroughForeign };
  constexpr uid_t kNoShare = static_cast<uid_t>(-1);
  const struct {
    const char* what;
    bool linkBook;
    Way way;
    uid_t shareOwner = kNoShare;  // the owner the book's folder shows for every file
  } cases[] = {
      {"the user's link as book", true, kUsers},
      {"the user's link as document folder", false, kUsers},
      {"the user's link to the user's link as document folder", false, kThroughUsers},
      {"the user's link to the user's link as book", true, kThroughUsers},
      {"another user's link as book", true, kForeign},
      {"another user's link as document folder", false, kForeign},
      {"the user's link to another user's link as book", true, kThroughForeign},
      {"the user's link to another user's link as document folder", false, kThroughForeign},
      {"a link as book on a share that shows the user", true, kUsers, ::geteuid()},
      {"a link as document folder on a share that shows the user", false, kUsers, ::geteuid()},
      {"a link as document folder on a share that shows nobody", false, kUsers, kOtherUser}};
  for (const auto& c : cases) {
    const bool foreign = c.way == kForeign || c.way == kThroughForeign;
    const bool share = c.shareOwner != kNoShare;
    if (foreign && !MayChangeOwners()) continue;
    SCOPED_TRACE(c.what);
    ForgetOpenBook();
    for (const std::string& folder :
         {Home() + "books", disk, Home() + "ziel", Home() + "sicherung"}) {
      fs::remove_all(folder);
      fs::create_directories(folder);
    }
    ASSERT_TRUE(CreateNewBookFile(book_, 1, 1, "", 1900));
    const std::string bytes = ReadText(book_);
    const std::string moved = c.linkBook ? disk + "firma.tdr" : disk + "belege";
    const std::string at = c.linkBook ? book_ : book_ + ".files";
    WriteText(DocumentFolder() + "a.pdf", "A");
    fs::rename(at, moved);
    const std::string between = disk + "zwischen";
    switch (c.way) {
      case kUsers:
        fs::create_symlink(moved, at);
        break;
      case kForeign:
        MakeForeignLink(moved, at);
        break;
      case kThroughUsers:
        fs::create_symlink(moved, between);
        fs::create_symlink(between, at);
        break;
      case kThroughForeign:
        MakeForeignLink(moved, between);
        fs::create_symlink(between, at);
        break;
    }
    const std::string refused = c.linkBook ? book_ : DocumentFolder();
    const int error = share ? EREMOTE : ELOOP;
    const bool refuses = foreign || share;
    const OneOwnerShare onShare(share ? Home() + "books" : "", c.shareOwner);
    const std::string ziel = Home() + "ziel/";
    for (const std::string& target : {ziel + "p.tdrx", ziel + "k.tdr"}) {
      SCOPED_TRACE(target);
      BookFileError failure;
      const bool copied = CopyBookFileWithDocuments(book_, target, {}, &failure);
      if (refuses) {
        EXPECT_FALSE(copied);
        EXPECT_EQ(failure.path, refused);
        EXPECT_EQ(failure.error, error);
        EXPECT_FALSE(fs::exists(target));
      } else {
        ASSERT_TRUE(copied) << failure.path << " " << failure.error;
      }
    }
    if (!refuses) {
      EXPECT_EQ(EntryNames(ziel + "p.tdrx"), (std::vector<std::string>{"a.pdf", "firma.tdr"}));
      EXPECT_EQ(ReadText(ziel + "k.tdr"), bytes);
      EXPECT_EQ(ReadText(ziel + "k.tdr.files/a.pdf"), "A");
    }
    std::string named = refused;
    if (named.back() == '/') named.pop_back();
    // What tells the user why, naming the link's file or folder.
    const auto toldWhy = [&](const std::string& text) {
      EXPECT_NE(text.find("'" + named + "'"), std::string::npos) << text;
      EXPECT_NE(text.find("Verknüpfung"), std::string::npos) << text;
      EXPECT_EQ(text.find("symbolic"), std::string::npos) << text;
      if (share) {
        EXPECT_NE(text.find("weder zum Lesen noch zum Schreiben"), std::string::npos) << text;
        EXPECT_NE(text.find(c.linkBook ? "Datei selbst" : "Ordner selbst"), std::string::npos)
            << text;
      }
    };
    // The backup on exit of the open book. A book that is itself such a
    // link is not opened at all: the store reads its name as the pack does.
    foundation::CStammdaten settings;
    settings.PutLocal("backup", Home() + "sicherung");
    settings.PutLocal("AutoBackup", "1");
    std::string path = book_;
    ui_.messages.clear();
    if (refuses && c.linkBook) {
      EXPECT_FALSE(OpenBookFile(path, true));
      ASSERT_EQ(ui_.messages.size(), 1u);
      toldWhy(ui_.messages[0].first);
      EXPECT_EQ(ReadText(moved), bytes);
      ForgetOpenBook();
      continue;
    }
    ASSERT_TRUE(OpenBookFile(path, true));
    SetBookChanged();
    ui_.messages.clear();
    EXPECT_EQ(BackupBookOnExit(), !refuses);
    if (refuses) {
      ASSERT_EQ(ui_.messages.size(), 1u);
      toldWhy(ui_.messages[0].first);
    } else {
      EXPECT_TRUE(ui_.messages.empty());
      EXPECT_EQ(EntryNames(Home() + "sicherung/firma.tdrx"),
                (std::vector<std::string>{"a.pdf", "firma.tdr"}));
    }
    ForgetOpenBook();
  }
}

// Regression: a copy onto the open book ("Kopie speichern" as .tdr with
// the book's own file chosen, "Speichern unter" and the backup on exit
// through a link to the book's folder) renamed a new file over the live
// book, and the program's presence lock stayed on the replaced file, so a
// second program took the book for its own. A target that is the open
// book, by device and inode, is refused, named, and the book stays the
// very file it was; another name beside it is copied.
TEST_F(BookContainerTest, ACopyOntoTheOpenBookIsRefusedByItsNameAndThroughALink) {
  ASSERT_EQ(GetCurrentBookFilePath(), book_);
  WriteText(DocumentFolder() + "a.pdf", "A");
  fs::create_directory_symlink(Home() + "books", Home() + "verweis");
  fs::create_symlink(book_, Home() + "buch.tdr");
  struct stat before {};
  ASSERT_EQ(::stat(book_.c_str(), &before), 0);
  const std::string bytes = ReadText(book_);
  const struct {
    const char* what;
    std::string target;
    bool refused;
  } targets[] = {{"the book by its name", book_, true},
                 {"the book through a link to its folder", Home() + "verweis/firma.tdr", true},
                 {"the user's link to the book", Home() + "buch.tdr", true},
                 {"another name beside the book", Home() + "books/kopie.tdr", false},
                 {"another name through the link", Home() + "verweis/kopie2.tdr", false}};
  for (const auto& t : targets) {
    for (const bool withDocuments : {true, false}) {
      SCOPED_TRACE(std::string(t.what) + (withDocuments ? ", with documents" : ", book alone"));
      BookFileError error;
      const bool copied = withDocuments ? CopyBookFileWithDocuments(book_, t.target, {}, &error)
                                        : CopyBookFile(book_, t.target, &error);
      EXPECT_EQ(copied, !t.refused);
      if (t.refused) {
        EXPECT_EQ(error.path, t.target);
        EXPECT_EQ(error.error, EBUSY);
        const std::string text = BookFileRefusalText(error);
        EXPECT_NE(text.find("'" + t.target + "' ist die geöffnete Buchhaltung"), std::string::npos)
            << text;
      } else {
        EXPECT_EQ(ReadText(t.target), bytes);
      }
      struct stat after {};
      ASSERT_EQ(::stat(book_.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(ReadText(book_), bytes);
      EXPECT_EQ(ReadText(DocumentFolder() + "a.pdf"), "A");
    }
  }
  // The backup on exit into a backup folder that is the book's own,
  // reached through a link: a book without documents would be copied onto
  // itself.
  fs::remove_all(DocumentFolder());
  foundation::CStammdaten settings;
  settings.PutLocal("backup", Home() + "verweis");
  settings.PutLocal("AutoBackup", "1");
  SetBookChanged();
  ui_.messages.clear();
  EXPECT_FALSE(BackupBookOnExit());
  ASSERT_EQ(ui_.messages.size(), 1u);
  const std::string target = Home() + "verweis/firma.tdr";
  EXPECT_NE(ui_.messages[0].first.find("'" + target + "' ist die geöffnete Buchhaltung"),
            std::string::npos)
      << ui_.messages[0].first;
  struct stat after {};
  ASSERT_EQ(::stat(book_.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  SetBookChanged(false);
  settings.PutLocal("BackupPending", "");
}

// Regression: a copy compared its target and its source with whatever file
// stood at the open book's name. With the book renamed away by a co-user
// and another file put at its name, a copy onto the held book under its
// new name replaced the live book, and the backup or "Speichern unter"
// without documents copied the other file as the book. The file the book
// store holds decides: it is never a target, and only it is copied as the
// book.
TEST_F(BookContainerTest, ACopyTakesTheHeldBookWhereverItLiesAndNoFileAtItsName) {
  ASSERT_EQ(GetCurrentBookFilePath(), book_);
  ASSERT_TRUE(GetBookStore().HoldBook());
  const std::string moved = Home() + "books/weg.tdr";
  fs::rename(book_, moved);
  WriteText(book_, "Buch eines anderen");
  const std::string other = Home() + "books/andere.tdr";
  WriteText(other, "andere Datei");
  struct stat before {};
  ASSERT_EQ(::stat(moved.c_str(), &before), 0);
  const std::string bytes = ReadText(moved);
  const struct {
    const char* what;
    std::string source;
    std::string target;
    int error;
  } copies[] = {
      {"another file onto the held book", other, moved, EBUSY},
      {"the file at the book's name as the book", book_, Home() + "books/kopie.tdr", ESTALE},
  };
  for (const auto& c : copies) {
    for (const bool withDocuments : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (withDocuments ? ", with documents" : ", book alone"));
      BookFileError error;
      EXPECT_FALSE(withDocuments ? CopyBookFileWithDocuments(c.source, c.target, {}, &error)
                                 : CopyBookFile(c.source, c.target, &error));
      EXPECT_EQ(error.error, c.error);
      EXPECT_FALSE(fs::exists(Home() + "books/kopie.tdr"));
      struct stat after {};
      ASSERT_EQ(::stat(moved.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_TRUE(ReadText(moved) == bytes);
      EXPECT_EQ(ReadText(book_), "Buch eines anderen");
    }
  }
  // A container is not unpacked onto the held book under its new name
  // either (30950); another place is asked for.
  const std::string container = Home() + "c.tdrx";
  WriteRawZip(container, {{"x.tdr", "container book"}});
  dialogs_.containerTargets = {moved};  // then cancelled
  ui_.answers = {1};
  EXPECT_EQ(UnpackBookFile(container), "");
  EXPECT_TRUE(ui_.Showed(30950));
  EXPECT_EQ(dialogs_.containerProposals.size(), 2u);
  EXPECT_TRUE(ReadText(moved) == bytes);
  ForgetOpenBook();
}

// Regression: a co-user's real folder "<book>.files" beside the user's own
// book went whole into "Kopie speichern" as .tdrx and into the backup on
// exit, with a file the co-user put there, while the refusal text promises
// that nothing is taken from such a folder. It is refused by name for
// reading too; the folder of a shared book's owner is read as before.
TEST_F(BookContainerTest, ACoUsersFolderBesideTheUsersOwnBookIsNotPacked) {
  if (!MayChangeOwners()) GTEST_SKIP() << "needs another owner";
  WriteText(DocumentFolder() + "fremd.pdf", "the co-user's");
  ASSERT_EQ(::chown(DocumentFolder().c_str(), kOtherUser, kOtherUser), 0);
  foundation::CStammdaten settings;
  settings.PutLocal("backup", Home() + "sicherung");
  settings.PutLocal("AutoBackup", "1");
  const std::string folder = DocumentFolder().substr(0, DocumentFolder().size() - 1);
  const struct {
    const char* what;
    uid_t bookOwner;
    bool read;
  } books[] = {{"the user's own book", ::geteuid(), false},
               {"a book the folder's owner shares", kOtherUser, true}};
  for (const auto& b : books) {
    SCOPED_TRACE(b.what);
    ASSERT_EQ(::chown(book_.c_str(), b.bookOwner, b.bookOwner), 0);
    fs::remove_all(Home() + "sicherung");
    fs::create_directories(Home() + "sicherung");
    for (const std::string& target : {Home() + "kopie.tdrx", Home() + "kopie.tdr"}) {
      SCOPED_TRACE(target);
      fs::remove(target);
      BookFileError error;
      EXPECT_EQ(CopyBookFileWithDocuments(book_, target, {}, &error), b.read);
      if (!b.read) {
        EXPECT_EQ(error.path, DocumentFolder());
        EXPECT_EQ(error.error, EPERM);
        EXPECT_FALSE(fs::exists(target));
      }
    }
    if (b.read) {
      EXPECT_EQ(EntryNames(Home() + "kopie.tdrx"),
                (std::vector<std::string>{"firma.tdr", "fremd.pdf"}));
    }
    SetBookChanged();
    ui_.messages.clear();
    EXPECT_EQ(BackupBookOnExit(), b.read);
    if (b.read) {
      EXPECT_EQ(EntryNames(Home() + "sicherung/firma.tdrx"),
                (std::vector<std::string>{"firma.tdr", "fremd.pdf"}));
    } else {
      EXPECT_FALSE(fs::exists(Home() + "sicherung/firma.tdrx"));
      ASSERT_EQ(ui_.messages.size(), 1u);
      EXPECT_NE(ui_.messages[0].first.find("Der Ordner '" + folder + "' gehört nicht Ihnen"),
                std::string::npos)
          << ui_.messages[0].first;
    }
  }
  ASSERT_EQ(::chown(book_.c_str(), ::geteuid(), ::getegid()), 0);
  SetBookChanged(false);
  settings.PutLocal("BackupPending", "");
}

// Regression: the pack wrote containers the unpack refuses (more entries,
// larger files or more bytes than it takes): a backup that cannot be
// restored. The pack refuses such a book before it writes, naming why.
TEST_F(BookContainerTest, ABookTheUnpackWouldNotTakeBackIsRefusedWhenPacked) {
  const uint64_t bookBytes = fs::file_size(book_);
  WriteText(DocumentFolder() + "a.pdf", "A");
  WriteText(DocumentFolder() + "b.pdf", "B");
  WriteText(DocumentFolder() + "c.pdf", std::string(bookBytes + 1, 'c'));
  const uint64_t total = bookBytes + 2 + bookBytes + 1;
  const struct {
    const char* what;
    std::function<void()> limit;
    std::string path;
    int error;
  } cases[] = {
      {"more documents than the unpack takes", [] { SetContainerTotalLimits(0, 3); },
       DocumentFolder(), E2BIG},
      {"a document larger than an entry may be", [&] { SetContainerEntryLimit(bookBytes); },
       DocumentFolder() + "c.pdf", EFBIG},
      {"more bytes in all than a container unpacks", [&] { SetContainerTotalLimits(total - 1, 0); },
       book_, EOVERFLOW},
  };
  const std::string target = Home() + "firma.tdrx";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteText(target, "old archive");
    c.limit();
    BookFileError error;
    EXPECT_FALSE(PackBookFile(book_, target, {}, &error));
    SetContainerTotalLimits(0, 0);
    SetContainerEntryLimit(0);
    EXPECT_EQ(error.path, c.path);
    EXPECT_EQ(error.error, c.error);
    EXPECT_EQ(ReadText(target), "old archive");
    ui_.messages.clear();
    ShowBookFileError(error);
    ASSERT_EQ(ui_.messages.size(), 1u);
    std::string named = c.path;
    if (named.back() == '/') named.pop_back();
    EXPECT_NE(ui_.messages[0].first.find("'" + named + "'"), std::string::npos)
        << ui_.messages[0].first;
    EXPECT_NE(ui_.messages[0].first.find(".tdrx"), std::string::npos) << ui_.messages[0].first;
  }
}

// Regression: a book of 10,050 receipts was packed without a word, and the
// container was refused as damaged (414) when opened: the unpack took at
// most 10,000 entries. A book kept for years round-trips.
TEST_F(BookContainerTest, ABookOfTenThousandAndFiftyReceiptsRoundTrips) {
  constexpr int kReceipts = 10050;
  for (int i = 0; i < kReceipts; ++i) {
    WriteText(DocumentFolder() + "r" + std::to_string(100000 + i) + ".pdf", std::to_string(i));
  }
  const std::string container = Home() + "gross.tdrx";
  BookFileError error;
  ASSERT_TRUE(PackBookFile(book_, container, {}, &error)) << error.path << " " << error.error;
  const std::string target = Home() + "neu/gross.tdr";
  fs::create_directories(Home() + "neu");
  dialogs_.containerTargets = {target};
  ASSERT_EQ(UnpackBookFile(container), target);
  EXPECT_FALSE(ui_.Showed(414));
  EXPECT_EQ(ReadText(target), ReadText(book_));
  size_t count = 0;
  for (const auto& entry : fs::directory_iterator(target + ".files")) {
    static_cast<void>(entry);
    ++count;
  }
  EXPECT_EQ(count, size_t{kReceipts});
  EXPECT_EQ(ReadText(target + ".files/r110049.pdf"), "10049");
}

// Regression: a document named like the book (a copy of the book attached
// by mistake) was packed over the book's entry, so the container's book was
// the document's bytes. Such a document is refused by name; a document
// under another ".tdr" name is a document like any other and comes back as
// one.
TEST_F(BookContainerTest, ADocumentNamedLikeTheBookIsRefusedAnotherTdrComesBackAsADocument) {
  const std::string target = Home() + "firma.tdrx";
  WriteText(DocumentFolder() + "firma.tdr", "a copy attached by mistake");
  BookFileError error;
  EXPECT_FALSE(PackBookFile(book_, target, {"firma.tdr"}, &error));
  EXPECT_EQ(error.path, DocumentFolder() + "firma.tdr");
  EXPECT_EQ(error.error, ENOTUNIQ);
  EXPECT_FALSE(fs::exists(target));

  fs::rename(DocumentFolder() + "firma.tdr", DocumentFolder() + "vorjahr.tdr");
  ASSERT_TRUE(PackBookFile(book_, target, {"vorjahr.tdr"}, &error));
  const std::string unpacked = Home() + "neu/firma.tdr";
  fs::create_directories(Home() + "neu");
  dialogs_.containerTargets = {unpacked};
  ASSERT_EQ(UnpackBookFile(target), unpacked);
  EXPECT_EQ(ReadText(unpacked), ReadText(book_));
  EXPECT_EQ(ReadText(unpacked + ".files/vorjahr.tdr"), "a copy attached by mistake");
}

// A receipt replaced after the sources were added, by a hard link to
// another regular file or by a FIFO, is not packed: the name's device and
// inode are checked when it is read, and the refusal names the receipt,
// not the container.
TEST_F(BookContainerTest, AReceiptReplacedAfterItWasAddedIsRefusedByItsName) {
  const struct {
    const char* what;
    std::function<void(const std::string&)> replace;
    int error;
  } cases[] = {
      {"a hard link to another regular file",
       [](const std::string& path) {
         fs::remove(path);
         fs::create_hard_link(Home() + "anders.pdf", path);
       },
       EAGAIN},
      {"a FIFO",
       [](const std::string& path) {
         fs::remove(path);
         ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
       },
       EINVAL},
  };
  const std::string receipt = DocumentFolder() + "a.pdf";
  const std::string target = Home() + "firma.tdrx";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(receipt);
    WriteText(receipt, "the receipt");
    WriteText(Home() + "anders.pdf", "another file of the user's");
    WriteText(target, "old archive");
    platform::SetZipPackStepHook([&](platform::ZipPackStep step, const std::string&) {
      if (step == platform::ZipPackStep::kSourcesAdded) c.replace(receipt);
    });
    BookFileError error;
    const bool packed = PackBookFile(book_, target, {}, &error);
    platform::SetZipPackStepHook({});
    EXPECT_FALSE(packed);
    EXPECT_EQ(error.path, receipt);
    EXPECT_EQ(error.error, c.error);
    EXPECT_EQ(ReadText(target), "old archive");
  }
}

// Regression: an entry whose name is longer than a file name may be (ZIP
// allows 65,535 bytes) counted as a name already taken in the folder, so the
// unpack looked for a free "name (2)" .. "name (100002)" for it, one system
// call each: 400 such entries kept the window busy for three minutes, and
// then left them out without a word. Such an entry is left out at once and
// named; the first ten are listed, then how many more. A folder entry of a
// container zipped by hand ("belege/") is no document and is not named.
TEST_F(BookContainerTest, EntriesWhoseNamesCannotBeFileNamesAreLeftOutAtOnceAndNamed) {
  constexpr size_t kUnnamable = 12;
  std::vector<RawEntry> entries;
  for (size_t i = 0; i < kUnnamable; ++i) {
    entries.push_back({"n" + std::to_string(i + 10) + std::string(300, 'l') + ".pdf", "x"});
  }
  entries.push_back({"belege/", "", S_IFDIR | 0755});
  entries.push_back({"belege/quittung.pdf", "receipt"});
  entries.push_back({"beleg.pdf", "kept"});
  entries.push_back({"buch.tdr", "book"});
  const std::string container = Home() + "lang.tdrx";
  WriteRawZip(container, entries);
  const std::string target = Home() + "neu.tdr";
  dialogs_.containerTargets = {target};
  ASSERT_EQ(UnpackBookFile(container), target);
  EXPECT_EQ(ReadText(target), "book");
  EXPECT_EQ(FilesBelow(target + ".files"), (std::vector<std::string>{"beleg.pdf", "quittung.pdf"}));
  ASSERT_EQ(ui_.messages.size(), 1u);
  const std::string& text = ui_.messages[0].first;
  EXPECT_TRUE(ui_.Showed(30986));
  EXPECT_NE(text.find("12 Dokumente"), std::string::npos) << text;
  EXPECT_NE(text.find("'" + target + ".files'"), std::string::npos) << text;
  for (size_t i = 0; i < kUnnamable; ++i) {
    EXPECT_EQ(text.find("'" + entries[i].name + "'") != std::string::npos, i < 10) << i;
  }
  EXPECT_EQ(text.find("belege"), std::string::npos) << text;
  EXPECT_NE(text.find("und 2 weitere"), std::string::npos) << text;
}

// Regression: a receipt that a booking names and that lies in the document
// folder as a PDF was added to the container twice, once as a PDF of the
// folder and once as named, and the ZIP writer refused the second entry of
// that name: the backup, the mail container and "Kopie speichern" failed
// for the most common book of all. It is packed once and comes back once.
TEST_F(BookContainerTest, AReceiptABookingNamesThatLiesInTheFolderIsPackedOnce) {
  WriteText(DocumentFolder() + "beleg.pdf", "receipt");
  WriteText(DocumentFolder() + "scan.jpg", "scan");
  const std::string target = Home() + "firma.tdrx";
  BookFileError error;
  ASSERT_TRUE(PackBookFile(book_, target, {"beleg.pdf", "scan.jpg"}, &error))
      << error.path << " " << error.error;
  EXPECT_EQ(EntryNames(target), (std::vector<std::string>{"beleg.pdf", "firma.tdr", "scan.jpg"}));
  const std::string restored = Home() + "zurueck.tdr";
  dialogs_.containerTargets = {restored};
  ASSERT_EQ(UnpackBookFile(target), restored);
  EXPECT_EQ(FilesBelow(restored + ".files"), (std::vector<std::string>{"beleg.pdf", "scan.jpg"}));
  EXPECT_EQ(ReadText(restored + ".files/beleg.pdf"), "receipt");
  EXPECT_TRUE(ui_.messages.empty());
}

// Regression: a receipt whose name has 242 to 255 bytes did not come back:
// the file is written under a temporary name first (".<name>.<8 hex>.tmp"),
// which was then longer than a file name may be, so the unpack left the
// receipt out and the copy as .tdr failed on it; a container of such a
// name could not be packed either. Every name a file may have round-trips.
TEST_F(BookContainerTest, AReceiptOfEveryNameLengthAFileMayHaveRoundTrips) {
  std::string umlauts;
  for (int i = 0; i < 125; ++i) umlauts += "ü";
  const std::string names[] = {"a.pdf",
                               "Rechnung März (2).pdf",
                               std::string(237, 'r') + ".pdf",
                               std::string(238, 'r') + ".pdf",
                               std::string(246, 'r') + ".pdf",
                               std::string(251, 'r') + ".pdf",
                               umlauts + ".pdf"};
  const std::string container = Home() + std::string(250, 'c') + ".tdrx";
  for (const std::string& name : names) {
    SCOPED_TRACE(std::to_string(name.size()) + " bytes");
    fs::remove_all(DocumentFolder());
    fs::remove_all(Home() + "neu");
    fs::remove_all(Home() + "kopie");
    fs::create_directories(Home() + "neu");
    fs::create_directories(Home() + "kopie");
    fs::create_directories(DocumentFolder());
    WriteText(DocumentFolder() + name, "receipt " + name);
    BookFileError error;
    ASSERT_TRUE(PackBookFile(book_, container, {}, &error)) << error.path << " " << error.error;
    const std::string target = Home() + "neu/firma.tdr";
    dialogs_.containerTargets = {target};
    ui_.messages.clear();
    ASSERT_EQ(UnpackBookFile(container), target);
    EXPECT_EQ(ReadText(target + ".files/" + name), "receipt " + name);
    EXPECT_TRUE(ui_.messages.empty());
    const std::string copy = Home() + "kopie/firma.tdr";
    ASSERT_TRUE(CopyBookFileWithDocuments(book_, copy, {}, &error))
        << error.path << " " << error.error;
    EXPECT_EQ(ReadText(copy + ".files/" + name), "receipt " + name);
  }
}

// Regression: a receipt the unpack could not write (one byte of its data
// changed: the CRC or the inflate fails) was left out without a word; the
// book opened as if whole and its booking named a receipt that was not
// there. Each road that unpacks a container names it; the other receipt
// and the book come back.
TEST_F(BookContainerTest, ADamagedReceiptIsNamedAndTheOtherReceiptAndTheBookComeBack) {
  std::string varied;
  for (int i = 0; i < 20000; ++i) varied += std::to_string(i * 7919 % 10007);
  WriteText(DocumentFolder() + "a.pdf", "the other receipt");
  WriteText(DocumentFolder() + "b.pdf", varied);
  const std::string container = Home() + "sicherung.tdrx";
  ASSERT_TRUE(PackBookFile(book_, container));
  DamageEntryData(container, "b.pdf");
  const std::string target = Home() + "neu/firma.tdr";
  const struct {
    const char* what;
    std::function<std::string()> unpack;
  } roads[] = {
      {"the unpack", [&] { return UnpackBookFile(container); }},
      {"the open dialog",
       [&] {
         foundation::CStammdaten().PutRecentFiles({book_});
         ResetRecentBookFiles();
         dialogs_.openAnswers = {container};
         return OpenBookFileWithDialog();
       }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.what);
    fs::remove_all(Home() + "neu");
    fs::create_directories(Home() + "neu");
    dialogs_.containerTargets = {target};
    ui_.messages.clear();
    ASSERT_EQ(road.unpack(), target);
    EXPECT_EQ(ReadText(target), ReadText(book_));
    EXPECT_EQ(FilesBelow(target + ".files"), std::vector<std::string>{"a.pdf"});
    EXPECT_EQ(ReadText(target + ".files/a.pdf"), "the other receipt");
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_TRUE(ui_.Showed(30985));
    EXPECT_NE(ui_.messages[0].first.find("'b.pdf'"), std::string::npos) << ui_.messages[0].first;
    EXPECT_EQ(ui_.messages[0].second, kMbOk | kMbIconWarning);
  }
  foundation::CStammdaten().PutRecentFiles({});
  ResetRecentBookFiles();
}

}  // namespace
}  // namespace data::test
