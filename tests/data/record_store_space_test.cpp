// The space of a book that is edited often: free blocks are taken again
// while the program holds the book alone, and a book that is mostly free
// blocks is compacted; neither happens while another store has it open.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_replace.h"
#include "tests/data/store_test_support.h"
#include "tests/support/fuse_share.h"
#include "tests/support/inode_reuse.h"
#include "tests/support/posix_acl.h"
#include "tests/support/user_database.h"

namespace data::test {
namespace {

class RecordStoreSpaceTest : public OwnStoreTest {
 protected:
  // `count` records with values 0 .. count - 1, one to three blocks each.
  std::vector<int32_t> InsertRecords(int count) {
    std::vector<int32_t> ids;
    StoreOperation batch(store_);
    for (int i = 0; i < count; ++i) {
      TextRecord r(&store_);
      r.SetImageLength(20 + (i % 3) * 248);
      r.value = i;
      EXPECT_TRUE(store_.InsertRecord(r));
      ids.push_back(r.GetRecordId());
    }
    return ids;
  }
  // Edits every record `rounds` times, each time to another length of one
  // to three blocks, so that about every other edit grows the record.
  void EditRecords(const std::vector<int32_t>& ids, int rounds) {
    for (int round = 0; round < rounds; ++round) {
      StoreOperation batch(store_);
      for (size_t i = 0; i < ids.size(); ++i) {
        TextRecord r(&store_);
        ASSERT_TRUE(store_.LoadRecord(r, ids[i]));
        r.SetImageLength(20 + ((i + static_cast<size_t>(round)) * 7 % 3) * 248 + round);
        ASSERT_TRUE(store_.UpdateRecord(r));
      }
    }
  }
  // The blocks the records need, with the header.
  int32_t NeededBlocks() {
    int32_t needed = 1;
    TextRecord r(&store_);
    while (r.ReadNext()) needed += r.GetBlockCount();
    return needed;
  }
  // True when a walk returns the values 0 .. count - 1 once each, whole.
  bool WalkHasEveryRecord(int count) {
    std::vector<int> seen(static_cast<size_t>(count), 0);
    TextRecord r(&store_);
    while (r.ReadNext()) {
      if (r.value < 0 || r.value >= count || r.text != std::string(r.text.size(), 'x'))
        return false;
      ++seen[static_cast<size_t>(r.value)];
    }
    if (r.LastWalkEnd() != TextRecord::WalkEnd::kComplete) return false;
    for (int n : seen)
      if (n != 1) return false;
    return true;
  }
};

TEST_F(RecordStoreSpaceTest, BookEditedOftenWhileHeldAloneStaysSmall) {
  // Regression: a grown record always moved into free blocks after its old
  // place, so a book of 310 bookings grew to 42 MB after many edits.
  ASSERT_TRUE(store_.HoldBook());
  const std::vector<int32_t> ids = InsertRecords(300);
  EditRecords(ids, 50);
  EXPECT_TRUE(WalkHasEveryRecord(300));
  const int32_t needed = NeededBlocks();
  EXPECT_LE(store_.GetBlockCount(), 2 * needed) << "needed " << needed;
}

TEST_F(RecordStoreSpaceTest, GrownRecordMovesBackOnlyWhenNoWalkCanMissIt) {
  // Blocks 1..2 are free, record B (block 3) grows to two blocks, C lies
  // at block 4.
  struct Case {
    const char* name;
    bool hold;        // this store holds the book
    bool otherHolds;  // another store holds it too
    bool otherWalks;  // another store (holding none) walks it
    bool ownWalk;     // this store walks its records meanwhile
    int expected;     // B's first block after the grow
  } cases[] = {
      {"held alone", true, false, false, false, 1},
      {"not held", false, false, false, false, 5},
      {"another store holds the book", true, true, false, false, 5},
      {"another store walks the book", true, false, true, false, 5},
      {"a walk of this store runs", true, false, false, true, 5},
  };
  for (const auto& c : cases) {
    SetUp();
    TextRecord a(&store_);
    a.SetImageLength(300);
    ASSERT_TRUE(store_.InsertRecord(a));  // blocks 1..2
    TextRecord b(&store_);
    b.SetImageLength(20);
    ASSERT_TRUE(store_.InsertRecord(b));  // block 3
    TextRecord later = b;
    ASSERT_TRUE(store_.InsertRecord(later));  // block 4
    a.SetInUse(false);
    ASSERT_TRUE(store_.UpdateRecord(a));
    if (c.hold) ASSERT_TRUE(store_.HoldBook());
    CVarBase other;
    other.SetFileName(path_);
    if (c.otherHolds) ASSERT_TRUE(other.HoldBook());
    TextRecord otherWalk(&other);
    if (c.otherWalks) ASSERT_TRUE(otherWalk.ReadNext());
    TextRecord ownWalk(&store_);
    if (c.ownWalk) ASSERT_TRUE(ownWalk.ReadNext());

    b.SetImageLength(300);
    ASSERT_TRUE(store_.UpdateRecord(b)) << c.name;
    EXPECT_EQ(b.GetFirstBlock(), c.expected) << c.name;
    if (c.ownWalk) {
      std::string rest;
      while (ownWalk.ReadNext()) rest += std::to_string(ownWalk.GetFirstBlock()) + " ";
      EXPECT_EQ(rest, "4 ") << c.name << ": the grown record is met once";
    }
  }
}

TEST_F(RecordStoreSpaceTest, BookMostlyFreeIsCompactedWhenHeldAlone) {
  // A book edited often by an earlier version: its records are spread far
  // apart. Held alone, it is rewritten with its records packed, in order,
  // with their ids and the header's next id.
  const std::vector<int32_t> ids = InsertRecords(100);
  EditRecords(ids, 30);
  const int32_t needed = NeededBlocks();
  ASSERT_GT(store_.GetBlockCount(), 3 * needed);
  const auto header = ReadFileBytes(path_);

  struct Case {
    const char* name;
    bool otherHolds;
    bool compacted;
  } cases[] = {{"another store holds the book", true, false}, {"held alone", false, true}};
  for (const auto& c : cases) {
    const auto before = ReadFileBytes(path_);
    store_.SetFileName(path_);
    ASSERT_TRUE(store_.HoldBook());
    CVarBase other;
    other.SetFileName(path_);
    if (c.otherHolds) ASSERT_TRUE(other.HoldBook());
    EXPECT_EQ(store_.CompactWhenAlone(), c.compacted) << c.name;
    if (!c.compacted) {
      EXPECT_EQ(ReadFileBytes(path_), before) << c.name;
      continue;
    }
    EXPECT_EQ(store_.GetBlockCount(), needed) << c.name;
    EXPECT_EQ(GetInt32(ReadFileBytes(path_).data() + kHeaderNextIdOffset),
              GetInt32(header.data() + kHeaderNextIdOffset))
        << c.name;
    EXPECT_TRUE(WalkHasEveryRecord(100)) << c.name;
    for (size_t i = 0; i < ids.size(); ++i) {
      TextRecord r(&store_);
      ASSERT_TRUE(store_.LoadRecord(r, ids[i])) << c.name;
      EXPECT_EQ(r.value, static_cast<int32_t>(i)) << c.name;
    }
    // Still held after the rename: the next edit may move back.
    EditRecords(ids, 1);
    EXPECT_TRUE(WalkHasEveryRecord(100)) << c.name;
    // A book with little free space is left as it is.
    EXPECT_FALSE(store_.CompactWhenAlone()) << c.name;
  }
}

// The store's own compaction renames a new file over the book: the store
// takes that file as its book from then on (pinned, handed on from the
// compaction, and the file it replaced let go), and still no other file
// that is put at the book's name afterwards.
TEST_F(RecordStoreSpaceTest, AfterItsOwnCompactionTheStoreTakesTheNewFileAndNoOther) {
  const std::vector<int32_t> ids = InsertRecords(100);
  EditRecords(ids, 30);
  store_.SetFileName(path_);
  ASSERT_TRUE(store_.HoldBook());
  struct stat before {};
  ASSERT_EQ(::stat(path_.c_str(), &before), 0);
  ASSERT_TRUE(store_.CompactWhenAlone());
  struct stat after {};
  ASSERT_EQ(::stat(path_.c_str(), &after), 0);
  ASSERT_NE(after.st_ino, before.st_ino);
  EXPECT_TRUE(store_.Identity().Is(after));
  EXPECT_TRUE(taldor::test::DescriptorsOf(before).empty()) << "the file replaced is let go";
  EditRecords(ids, 1);
  EXPECT_TRUE(WalkHasEveryRecord(100));
  TextRecord added(&store_);
  added.SetImageLength(20);
  added.value = 100;
  EXPECT_TRUE(store_.InsertRecord(added));

  const std::string privat = BookPath("privat.tdr");
  FillBook(privat, 2);
  const auto privatBytes = ReadFileBytes(privat);
  std::filesystem::rename(path_, path_ + ".weg");
  std::filesystem::create_symlink(privat, path_);
  EndUserAction();
  EXPECT_FALSE(store_.InsertRecord(added));
  EXPECT_FALSE(WalkHasEveryRecord(101));
  EXPECT_EQ(ReadFileBytes(privat), privatBytes);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_NE(ui_.messages[0].first.find("'" + path_ + "' ist nicht mehr die Datei"),
            std::string::npos)
      << ui_.messages[0].first;
  EndUserAction();
}

// Regression: the compacted book was a new file of mode 0600 owned by
// whoever opened it, so a book shared through its group (or an ACL) locked
// the other users out.
TEST_F(RecordStoreSpaceTest, CompactionKeepsOwnerGroupModeAndAcl) {
  const std::vector<int32_t> ids = InsertRecords(100);
  EditRecords(ids, 30);
  ASSERT_EQ(::chown(path_.c_str(), 4321, 4322), 0) << "the test runs with the right to give away";
  ASSERT_EQ(::chmod(path_.c_str(), 02660), 0);
  // user::rw- user:4323:rw- group::r-- mask::rw- other::---
  const uint8_t acl[] = {2,    0, 0, 0,                          // version
                         1,    0, 6, 0, 0xff, 0xff, 0xff, 0xff,  // owner
                         2,    0, 6, 0, 0xe3, 0x10, 0,    0,     // user 4323
                         4,    0, 4, 0, 0xff, 0xff, 0xff, 0xff,  // group
                         0x10, 0, 6, 0, 0xff, 0xff, 0xff, 0xff,  // mask
                         0x20, 0, 0, 0, 0xff, 0xff, 0xff, 0xff};
  const bool withAcl =
      ::setxattr(path_.c_str(), "system.posix_acl_access", acl, sizeof acl, 0) == 0;
  struct stat before {};
  ASSERT_EQ(::stat(path_.c_str(), &before), 0);

  store_.SetFileName(path_);
  ASSERT_TRUE(store_.HoldBook());
  ASSERT_TRUE(store_.CompactWhenAlone());
  struct stat after {};
  ASSERT_EQ(::stat(path_.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "a new file";
  EXPECT_EQ(after.st_uid, 4321u);
  EXPECT_EQ(after.st_gid, 4322u);
  EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
  if (withAcl) {
    uint8_t kept[64] = {};
    ASSERT_EQ(::getxattr(path_.c_str(), "system.posix_acl_access", kept, sizeof kept),
              static_cast<ssize_t>(sizeof acl));
    EXPECT_EQ(std::vector<uint8_t>(kept, kept + sizeof acl),
              std::vector<uint8_t>(acl, acl + sizeof acl));
  }
  EXPECT_TRUE(WalkHasEveryRecord(100));
}

// The names in the book's folder other than the book itself.
std::set<std::string> NamesBeside(const std::string& book) {
  std::set<std::string> names;
  const std::filesystem::path path(book);
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path())) {
    const std::string name = entry.path().filename().string();
    if (name != path.filename().string() && name.starts_with("." + path.filename().string()))
      names.insert(name);
  }
  return names;
}

// Regression: the compacted book was made in the book's folder and kept the
// access ACL that the folder's default ACL gives a new file, so a 0660 book
// in a folder with "setfacl -d -m u:nobody:rw" became readable and writable
// by nobody. It keeps exactly the book's rights: no ACL where it had none.
TEST_F(RecordStoreSpaceTest, CompactionGivesNoRightsFromTheFolder) {
  using namespace taldor::test;
  const std::string folder = BookPath("geteilt");
  if (!MakeFolderSharedWithNobody(folder, 0)) GTEST_SKIP() << "the file system keeps no ACLs";
  // The folder's group is the user's private group: nobody else may
  // rename in it, so the book there is compacted.
  const UserDatabaseForTest database({TheUser()}, {{TheUser().group, TheUser().name, {}}});
  ASSERT_EQ(::chown(folder.c_str(), ::geteuid(), ::getegid()), 0);
  const std::vector<uint8_t> own = AclBytes(
      {{kAclOwner, 6}, {kAclUser, 4, 4323}, {kAclGroup, 4}, {kAclMask, 6}, {kAclOther, 0}});
  struct Case {
    const char* name;
    std::vector<uint8_t> acl;  // the book's access ACL before and after
  } cases[] = {{"ohne", {}}, {"eigene", own}};
  for (const Case& c : cases) {
    path_ = folder + "/" + c.name + ".tdr";
    store_.SetFileName(path_);
    ASSERT_TRUE(store_.CreateBook());
    EditRecords(InsertRecords(100), 30);
    ASSERT_TRUE(SetAcl(path_, kAccessAcl, c.acl));
    ASSERT_EQ(::chmod(path_.c_str(), 0660), 0);
    const std::vector<uint8_t> acl = ReadAcl(path_, kAccessAcl);
    struct stat before {};
    ASSERT_EQ(::stat(path_.c_str(), &before), 0);

    store_.SetFileName(path_);
    ASSERT_TRUE(store_.HoldBook());
    ASSERT_TRUE(store_.CompactWhenAlone()) << c.name;
    struct stat after {};
    ASSERT_EQ(::stat(path_.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << c.name << ": a new file";
    EXPECT_EQ(after.st_mode & 07777, 0660u) << c.name;
    EXPECT_EQ(ReadAcl(path_, kAccessAcl), acl) << c.name;
    EXPECT_TRUE(WalkHasEveryRecord(100)) << c.name;
  }
}

// A co-user on the server of a share, who may rename in the book's folder
// there: he puts a file of his, a copy of the book that he keeps under a
// name of his own, at the name of the first temporary file made beside the
// book, while the program writes it.
const taldor::test::FuseShare* g_coUsersShare = nullptr;
void HisFileAtTheTemporaryName(int, const std::string& made) {
  if (g_coUsersShare == nullptr) return;
  const taldor::test::FuseShare& share = *g_coUsersShare;
  g_coUsersShare = nullptr;
  const std::string name = made.substr(made.find_last_of('/') + 1);
  ASSERT_EQ(::link(share.InSource("seins.tdr").c_str(), share.InSource("neu").c_str()), 0);
  ASSERT_EQ(::rename(share.InSource("neu").c_str(), share.InSource(name).c_str()), 0);
}

// Regression: where the file system makes no file without a name (FUSE,
// SMB, NFS) the compaction wrote a named temporary file beside the book
// and pinned it after the write through its name: a co-user who put his
// file at that name meanwhile had it pinned and renamed in as the book,
// and the user's next bookings went into his file. The new file is pinned
// as it is made, and only it is renamed in: his file is refused and the
// book stays as it was. In a folder someone else may rename in, the book
// is not compacted at all; it stays usable as it is.
TEST_F(RecordStoreSpaceTest, OnAShareACompactionRenamesInNoFileSomeoneElseCouldPutThere) {
  const std::string mountPoint = BookPath("freigabe/");
  taldor::test::FuseShare share(mountPoint);
  if (!share.Mounted()) GTEST_SKIP() << share.WhyNot();
  const struct {
    const char* name;
    mode_t folder;    // the mode of the share's folder on the server
    bool coUserActs;  // he puts his file at the temporary name
    bool compacted;
  } cases[] = {
      {"a folder only the user may write", 0700, false, true},
      {"his file put at the temporary name", 0755, true, false},
      {"a folder others may rename in", 0777, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    path_ = mountPoint + "buch.tdr";
    std::remove(path_.c_str());
    store_.SetFileName(path_);
    ASSERT_TRUE(store_.CreateBook());
    // Mostly free blocks: all records but ten deleted, in one operation.
    const std::vector<int32_t> ids = InsertRecords(100);
    {
      StoreOperation batch(store_);
      for (size_t i = 10; i < ids.size(); ++i) {
        TextRecord r(&store_);
        ASSERT_TRUE(store_.LoadRecord(r, ids[i]));
        r.SetInUse(false);
        ASSERT_TRUE(store_.UpdateRecord(r));
      }
    }
    ASSERT_EQ(::chmod(share.InSource("").c_str(), c.folder), 0);
    const std::vector<uint8_t> before = ReadFileBytes(path_);
    WriteFileBytes(share.InSource("seins.tdr"), before);
    struct stat book {};
    ASSERT_EQ(::stat(share.InSource("buch.tdr").c_str(), &book), 0);
    store_.SetFileName(path_);
    ASSERT_TRUE(store_.HoldBook());
    if (c.coUserActs) g_coUsersShare = &share;
    platform::SetTemporaryMadeForTest(HisFileAtTheTemporaryName);
    EXPECT_EQ(store_.CompactWhenAlone(), c.compacted);
    platform::SetTemporaryMadeForTest(nullptr);
    g_coUsersShare = nullptr;
    struct stat after {};
    ASSERT_EQ(::stat(share.InSource("buch.tdr").c_str(), &after), 0);
    if (!c.compacted) {
      EXPECT_EQ(after.st_ino, book.st_ino) << "the book stays the file it was";
      EXPECT_EQ(ReadFileBytes(path_), before);
    }
    // The next booking goes into the book, none into his file.
    TextRecord next(&store_);
    next.value = 100;
    EXPECT_TRUE(store_.InsertRecord(next));
    EXPECT_EQ(ReadFileBytes(share.InSource("seins.tdr")), before) << "his file is left as it is";
    EXPECT_NE(ReadFileBytes(path_), before);
    struct stat shown {};
    ASSERT_EQ(::stat(path_.c_str(), &shown), 0);
    EXPECT_TRUE(store_.Identity().Is(shown));
    // The book is let go before its folder is made the user's again.
    store_.SetFileName(BookPath("anderes.tdr"));
    ASSERT_EQ(::chmod(share.InSource("").c_str(), 0700), 0);
    for (const auto& entry : std::filesystem::directory_iterator(share.InSource("")))
      std::filesystem::remove(entry.path());
  }
}

// Regression: every file beside the book named like one of its copies and
// older than a minute was removed, whatever it held. Only what starts like
// a book is the program's own copy.
TEST_F(RecordStoreSpaceTest, OnlyTheProgramsOwnCopiesAreRemoved) {
  EditRecords(InsertRecords(10), 2);
  const std::vector<uint8_t> book = ReadFileBytes(path_);
  const std::string name = std::filesystem::path(path_).filename().string();
  const std::string folder = std::filesystem::path(path_).parent_path().string() + "/";
  struct Case {
    const char* hex;
    std::vector<uint8_t> content;
    bool stays;
  } cases[] = {
      {"0badcafe", book, false},
      {"1badcafe", std::vector<uint8_t>(book.begin(), book.begin() + 2 * kBlockSize), false},
      {"2badcafe", {'M', 'e', 'i', 'n', 'e', ' ', 'N', 'o', 't', 'i', 'z'}, true},
      {"3badcafe", std::vector<uint8_t>(kBlockSize, 'x'), true},
      {"4badcafe", std::vector<uint8_t>(book.begin(), book.begin() + 100), true},
  };
  std::set<std::string> staying;
  const timespec old[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
  for (const Case& c : cases) {
    const std::string file = "." + name + "." + c.hex + ".tmp";
    WriteFileBytes(folder + file, c.content);
    ASSERT_EQ(::utimensat(AT_FDCWD, (folder + file).c_str(), old, 0), 0);
    if (c.stays) staying.insert(file);
  }
  store_.SetFileName(path_);
  ASSERT_TRUE(store_.HoldBook());
  store_.CompactWhenAlone();
  EXPECT_EQ(NamesBeside(path_), staying);
  for (const Case& c : cases) {
    if (c.stays)
      EXPECT_EQ(ReadFileBytes(folder + "." + name + "." + c.hex + ".tmp"), c.content) << c.hex;
  }
}

// Regression: every compaction cut short (the program killed, the disk
// full) left a hidden whole copy of the book beside it for good.
TEST_F(RecordStoreSpaceTest, CompactionCutShortLeavesNoCopyBesideTheBook) {
  const std::vector<int32_t> ids = InsertRecords(100);
  EditRecords(ids, 30);
  const auto book = ReadFileBytes(path_);
  ASSERT_GT(NeededBlocks(), 64);
  // A second program compacts the book and is killed in the middle of
  // writing the new file (the file-size limit ends it there).
  const pid_t child = ::fork();
  if (child == 0) {
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::signal(SIGXFSZ, SIG_DFL);
    const rlimit small{64 * kBlockSize, 64 * kBlockSize};
    CVarBase other;
    other.SetFileName(path_);
    if (!other.HoldBook() || ::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(1);
    other.CompactWhenAlone();
    ::_exit(2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
  EXPECT_EQ(ReadFileBytes(path_), book);
  EXPECT_EQ(NamesBeside(path_), std::set<std::string>());

  // Copies that earlier versions left go once the book is held alone; one
  // written just now (another replacement may still be at work), and other
  // names, stay.
  const std::string folder = std::filesystem::path(path_).parent_path().string() + "/";
  const std::string name = std::filesystem::path(path_).filename().string();
  const std::string stale = "." + name + ".0badcafe.tmp";
  const std::string fresh = "." + name + ".12345678.tmp";
  const std::string other = "." + name + ".notes";
  for (const std::string& file : {stale, fresh, other}) WriteFileBytes(folder + file, book);
  const timespec old[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (folder + stale).c_str(), old, 0), 0);
  ASSERT_EQ(::utimensat(AT_FDCWD, (folder + other).c_str(), old, 0), 0);
  {
    // Not while another program has the book open.
    CVarBase otherProgram;
    otherProgram.SetFileName(path_);
    ASSERT_TRUE(otherProgram.HoldBook());
    store_.SetFileName(path_);
    ASSERT_TRUE(store_.HoldBook());
    EXPECT_FALSE(store_.CompactWhenAlone());
    EXPECT_EQ(NamesBeside(path_), (std::set<std::string>{stale, fresh, other}));
  }
  ASSERT_TRUE(store_.CompactWhenAlone());
  EXPECT_EQ(NamesBeside(path_), (std::set<std::string>{fresh, other}));
  EXPECT_TRUE(WalkHasEveryRecord(100));
}

// Regression: a book whose name has 242 to 255 bytes was never compacted:
// the new file gets a temporary name first (".<name>.<8 hex>.tmp"), which
// was then longer than a file name may be. That name carries the book's
// name cut to fit, and the copies an interrupted compaction left under it
// are recognised and removed as those of a shorter name are.
TEST_F(RecordStoreSpaceTest, ABookWithALongNameIsCompactedAndItsLeftoversRemoved) {
  const std::string folder = BookPath("lang/");
  std::filesystem::create_directories(folder);
  const std::string name = std::string(251, 'b') + ".tdr";
  path_ = folder + name;
  store_.SetFileName(path_);
  ASSERT_TRUE(store_.CreateBook());
  EditRecords(InsertRecords(100), 30);
  const std::string stale = "." + name.substr(0, 241) + ".0badcafe.tmp";
  WriteFileBytes(folder + stale, ReadFileBytes(path_));
  const timespec old[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (folder + stale).c_str(), old, 0), 0);
  store_.SetFileName(path_);
  ASSERT_TRUE(store_.HoldBook());
  EXPECT_TRUE(store_.CompactWhenAlone());
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{name});
  EXPECT_TRUE(WalkHasEveryRecord(100));
}

// A book with a second name (a hard link) is left as it is: a new file
// renamed over one name would leave the other on the old file, and the two
// would go separate ways.
TEST_F(RecordStoreSpaceTest, LinkedBookIsNeverCompacted) {
  const std::vector<int32_t> ids = InsertRecords(100);
  EditRecords(ids, 30);
  const std::string link = path_ + ".link";
  std::remove(link.c_str());
  ASSERT_EQ(::link(path_.c_str(), link.c_str()), 0);
  const auto before = ReadFileBytes(path_);
  store_.SetFileName(path_);
  ASSERT_TRUE(store_.HoldBook());
  EXPECT_FALSE(store_.CompactWhenAlone());
  struct stat book {};
  struct stat other {};
  ASSERT_EQ(::stat(path_.c_str(), &book), 0);
  ASSERT_EQ(::stat(link.c_str(), &other), 0);
  EXPECT_EQ(book.st_ino, other.st_ino);
  EXPECT_EQ(ReadFileBytes(path_), before);
  std::remove(link.c_str());
}

int g_damageReports = 0;
void CountDamageReport(const std::string&) { ++g_damageReports; }

TEST_F(RecordStoreSpaceTest, DamagedBookIsNeverCompactedAndTheUserIsTold) {
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
  } cases[] = {
      {"the first block in use loses its count",
       [](std::vector<uint8_t>& file) {
         size_t k = 1;
         while (file[k * kBlockSize + kInUseByte] == 0) ++k;
         file[k * kBlockSize + kCountByte] = 0;
       }},
      {"a one-block last record cut short by a crash",
       [](std::vector<uint8_t>& file) {
         std::vector<uint8_t> block(kBlockSize, 0);
         block[kInUseByte] = 1;
         block[kCountByte] = 1;
         block[kTypeByte] = kTypeBooking;
         const int32_t id = GetInt32(file.data() + kHeaderNextIdOffset);
         PutInt32(block.data() + kIdOffset, id);
         PutInt32(file.data() + kHeaderNextIdOffset, id + 1);
         file.insert(file.end(), block.begin(), block.begin() + 100);
       }},
  };
  for (const auto& c : cases) {
    SetUp();
    const std::vector<int32_t> ids = InsertRecords(50);
    EditRecords(ids, 30);
    auto file = ReadFileBytes(path_);
    // Damage to keep for recovery.
    c.damage(file);
    WriteFileBytes(path_, file);
    store_.SetFileName(path_);
    store_.SetDamageObserver(CountDamageReport);
    g_damageReports = 0;
    ASSERT_TRUE(store_.HoldBook()) << c.name;
    EXPECT_FALSE(store_.CompactWhenAlone()) << c.name;
    EXPECT_EQ(ReadFileBytes(path_), file) << c.name;
    EXPECT_EQ(g_damageReports, 1) << c.name;
  }
}

}  // namespace
}  // namespace data::test
