#include "platform/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/user_groups.h"
#include "tests/support/fuse_share.h"
#include "tests/support/posix_acl.h"
#include "tests/support/refused_syscall.h"
#include "tests/support/user_database.h"
#include "tests/support/without_proc.h"

namespace platform {
namespace {

std::string Home() { return std::string(std::getenv("TALDOR_HOME")) + "/"; }

// Writes `bytes` to a new file through WriteAll and returns its path.
std::string WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path = Home() + name;
  const int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
  EXPECT_GE(fd, 0) << name;
  EXPECT_TRUE(WriteAll(fd, bytes.data(), bytes.size())) << name;
  close(fd);
  return path;
}

TEST(FileIo, ReadsWhatWasWrittenOrSaysWhyNot) {
  const std::string big(200 * 1024 + 7, 'x');  // more than one read chunk
  const struct {
    std::string path;
    int error;
    std::string bytes;
  } cases[] = {
      {WriteFile("empty", ""), 0, ""},
      {WriteFile("zero", std::string("a\0b", 3)), 0, std::string("a\0b", 3)},
      {WriteFile("big", big), 0, big},
      {Home() + "missing", ENOENT, ""},
      {Home(), EISDIR, ""},
  };
  for (const auto& c : cases) {
    std::string bytes = "left over";
    EXPECT_EQ(ReadWholeFile(c.path, bytes), c.error) << c.path;
    EXPECT_EQ(bytes, c.bytes) << c.path;
  }
}

// Files the system gives no size are read to their real end all the same.
TEST(FileIo, ReadsAFileWithoutASize) {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string expected((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  ASSERT_GT(expected.size(), 0u);
  std::string bytes;
  EXPECT_EQ(ReadWholeFile("/proc/self/cmdline", bytes), 0);
  EXPECT_EQ(bytes, expected);
}

TEST(FileIo, WriteAllToAClosedDescriptorFails) { EXPECT_FALSE(WriteAll(-1, "x", 1)); }

}  // namespace
}  // namespace platform

namespace platform {
namespace {

namespace fs = std::filesystem;

// Makes `link` a link to `to`, owned by another user when `foreign`.
void MakeLink(const std::string& to, const std::string& link, bool foreign = false) {
  fs::create_symlink(to, link);
  if (foreign) ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
}

// Makes `folder`docs a chain of `links` links of the user's, the last to
// the folder "ziel" beside `folder`.
void MakeChain(const std::string& folder, int links) {
  std::string name = "docs";
  for (int i = 1; i < links; ++i) {
    MakeLink("l" + std::to_string(i), folder + name);
    name = "l" + std::to_string(i);
  }
  MakeLink("../ziel", folder + name);
}

// Regression: the user's own link was followed through every further link
// in its target, so a co-user who may rename in the folder the link names
// swapped that folder for a link of their own to a private folder of the
// user's, and the program wrote there. Links on the way are followed only
// when the user's own, a few at most; the forms users write their links
// in all lead to the folder. Regression: on a share that showed the user
// as the owner of every file, a co-user's link looked like the user's and
// was followed for reading (a pack took the user's private files along):
// where the file system does not keep owners no link is followed, to read
// or to write, also through the real decision (/proc).
TEST(FileIo, TheUsersLinkIsFollowedThroughFurtherLinksOnlyWhenTheyAreTheUsersOwn) {
  const std::string base = Home() + "wege/";
  const std::string team = base + "team/";
  const bool root = ::geteuid() == 0;
  constexpr uid_t kNoShare = static_cast<uid_t>(-1);
  const struct {
    const char* what;
    std::function<void()> make;   // makes team/docs and what it goes through
    int error;                    // 0: reaches the folder "ziel"
    bool foreign = false;         // needs another owner
    uid_t shareOwner = kNoShare;  // the owner a share shows for every file
  } cases[] = {
      {"a relative target", [&] { MakeLink("../ziel", team + "docs"); }, 0},
      {"an absolute target", [&] { MakeLink(base + "ziel", team + "docs"); }, 0},
      {"a target with dots, doubled and trailing slashes",
       [&] { MakeLink("./..//ziel/", team + "docs"); }, 0},
      {"a link to the user's link",
       [&] {
         MakeLink("belege", team + "docs");
         MakeLink(base + "ziel", team + "belege");
       },
       0},
      {"a user's link as a folder on the way",
       [&] {
         MakeLink("oben/ziel", team + "docs");
         MakeLink("..", team + "oben");
       },
       0},
      {"eight links of the user's", [&] { MakeChain(team, 8); }, 0},
      {"nine links", [&] { MakeChain(team, 9); }, ELOOP},
      {"a loop",
       [&] {
         MakeLink("a", team + "docs");
         MakeLink("docs", team + "a");
       },
       ELOOP},
      {"another user's link", [&] { MakeLink("../ziel", team + "docs", true); }, ELOOP, true},
      {"the user's link to a link another user swapped in",
       [&] {
         MakeLink("belege", team + "docs");
         MakeLink(base + "ziel", team + "belege", true);
       },
       ELOOP, true},
      {"another user's link as a folder on the way",
       [&] {
         MakeLink("oben/ziel", team + "docs");
         MakeLink("..", team + "oben", true);
       },
       ELOOP, true},
      {"the user's link on a share that shows nobody", [&] { MakeLink("../ziel", team + "docs"); },
       EREMOTE, false, 65534},
      {"the user's link on a share that shows the user",
       [&] { MakeLink("../ziel", team + "docs"); }, EREMOTE, false, ::geteuid()},
      {"another user's link on a share that shows the user",
       [&] { MakeLink("../ziel", team + "docs", true); }, EREMOTE, true, ::geteuid()},
      {"a link to the user's link on a share that shows the user",
       [&] {
         MakeLink(base + "team/belege", base + "docs");
         MakeLink("../ziel", team + "belege");
       },
       EREMOTE, false, ::geteuid()},
      {"the user's link through a link of the system's own file system /proc",
       [&] { MakeLink("/proc/self/cwd", team + "docs"); }, EREMOTE},
  };
  for (const auto& c : cases) {
    if (c.foreign && !root) continue;
    SCOPED_TRACE(c.what);
    fs::remove_all(base);
    fs::create_directories(team);
    fs::create_directories(base + "ziel");
    c.make();
    struct stat ziel {};
    ASSERT_EQ(::stat((base + "ziel").c_str(), &ziel), 0);
    // The share stands for the team folder only where the link lies
    // elsewhere; the folder reached lies on the same share.
    const bool linkInBase = fs::is_symlink(base + "docs");
    SetOneOwnerShareForTest(c.shareOwner == kNoShare ? "" : linkInBase ? base : team, c.shareOwner);
    const int folderFd = ::open((linkInBase ? base : team).c_str(), O_RDONLY | O_DIRECTORY);
    int error = -1;
    const int fd = OpenOwnFolderAt(folderFd, "docs", false, error);
    EXPECT_EQ(error, c.error);
    struct stat reached {};
    if (fd >= 0) {
      EXPECT_EQ(::fstat(fd, &reached), 0);
      EXPECT_EQ(reached.st_ino, ziel.st_ino);
      ::close(fd);
    }
    EXPECT_EQ(fd >= 0, error == 0);
    ::close(folderFd);
    SetOneOwnerShareForTest("", 0);
  }
}

// Regression: a receipts folder whose real path runs through a link root
// owns (/home -> var/home on image-based systems) was refused for reading
// and writing, so its backup failed at every exit: only the user's own
// links were followed. No co-user can change a link of root's: it is
// followed as the user's own, where the file system keeps owners; a
// co-user's link on the way is still refused. Run as another user than
// root (a child process), so that root's links are not the user's anyway.
TEST(FileIo, ALinkOfRootsOnTheWayIsFollowedAsTheUsersOwn) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to act as another user and make root's links";
  constexpr uid_t kUser = 4321;
  const std::string base = Home() + "root-links/";
  // Makes `link` a link to `to` of `owner`.
  const auto link = [](const std::string& to, const std::string& at, uid_t owner) {
    fs::create_symlink(to, at);
    ASSERT_EQ(::lchown(at.c_str(), owner, owner), 0);
  };
  constexpr uid_t kNoShare = static_cast<uid_t>(-1);
  const struct {
    const char* what;
    uid_t docsOwner;  // the owner of the link "docs"
    uid_t wayOwner;   // the owner of the link "system" on the way (none: kNoShare)
    int error;
    uid_t shareOwner = kNoShare;
  } cases[] = {
      {"the user's link through a link of root's", kUser, 0, 0},
      {"a link of root's as the name", 0, kNoShare, 0},
      {"the user's link alone", kUser, kNoShare, 0},
      {"the user's link through another user's link", kUser, 65534, ELOOP},
      {"another user's link as the name", 65534, kNoShare, ELOOP},
      {"the user's link through a link of root's on a share", kUser, 0, EREMOTE, kUser},
      {"a link of root's as the name on a share that shows root", 0, kNoShare, EREMOTE, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(base);
    fs::create_directories(base + "echt/ziel");
    for (const std::string& folder : {base, base + "echt", base + "echt/ziel"}) {
      ASSERT_EQ(::chown(folder.c_str(), kUser, kUser), 0);
      ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    }
    if (c.wayOwner == kNoShare) {
      link("echt/ziel", base + "docs", c.docsOwner);
    } else {
      link("system/ziel", base + "docs", c.docsOwner);
      link("echt", base + "system", c.wayOwner);
    }
    struct stat ziel {};
    ASSERT_EQ(::stat((base + "echt/ziel").c_str(), &ziel), 0);
    SetOneOwnerShareForTest(c.shareOwner == kNoShare ? "" : base, c.shareOwner);
    const int folderFd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folderFd, 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child is the user: its error, or 255 for another folder reached.
      if (::setegid(kUser) != 0 || ::seteuid(kUser) != 0) ::_exit(254);
      int error = -1;
      const int fd = OpenOwnFolderAt(folderFd, "docs", false, error);
      struct stat reached {};
      if (fd >= 0 && (::fstat(fd, &reached) != 0 || reached.st_ino != ziel.st_ino)) ::_exit(255);
      ::_exit(fd >= 0 ? 0 : error);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(folderFd);
    SetOneOwnerShareForTest("", 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.error);
  }
  fs::remove_all(base);
}

// Which file systems keep each file's owner: the local ones, by their
// statfs kind and, where the mount table names it, by their mount's type
// too. Network shares, FUSE mounts, shared folders of virtual machines and
// every kind not known do not, whatever their options.
TEST(FileIo, OnlyLocalFileSystemsKeepEachFilesOwner) {
  constexpr unsigned long kFuse = 0x65735546;
  const struct {
    unsigned long kind;
    const char* type;
    bool keeps;
  } kinds[] = {
      {0xEF53, "ext4", true},
      {0xEF53, "ext3", true},
      {0xEF53, "ext2", true},
      {0x58465342, "xfs", true},
      {0x9123683E, "btrfs", true},
      {0x9123683E, "", true},  // a Btrfs subvolume the mount table does not name
      {0xF2F52010, "f2fs", true},
      {0x01021994, "tmpfs", true},
      {0x2FC12FC1, "zfs", true},
      {0x794C7630, "overlay", true},   // where its layers do (MountKeepsOwners)
      {0xF15F, "ecryptfs", true},      // likewise
      {0x73717368, "squashfs", true},  // a read-only image, as a live system's lower layer
      {0xE0F5E1E2, "erofs", true},
      {0x6969, "nfs", false},
      {0x6969, "nfs4", false},
      {0x6969, "", false},
      {0xFF534D42, "cifs", false},  // with or without Unix extensions
      {0xFE534D42, "smb3", false},
      {0x517B, "smbfs", false},
      {0x01021997, "9p", false},
      {kFuse, "fuse.sshfs", false},
      {kFuse, "fuse.rclone", false},
      {kFuse, "fuseblk", false},  // ntfs-3g
      {kFuse, "fuse.bindfs", false},
      {kFuse, "", false},
      {0x786F4256, "vboxsf", false},
      {0x4D44, "vfat", false},
      {0x2011BAB0, "exfat", false},
      {0x7366746E, "ntfs3", false},
      {0x9FA0, "proc", false},
      {0x12345678, "", false},
      {0x12345678, "ext4", false},      // an unknown kind, whatever its name
      {0xEF53, "fuse.sshfs", false},    // kind and mount type disagree
      {0x01021994, "devtmpfs", false},  // the devices' folder, no user's
  };
  for (const auto& k : kinds) {
    EXPECT_EQ(KeepsEachFilesOwner(k.kind, k.type), k.keeps) << std::hex << k.kind << " " << k.type;
  }
}

// The mount of a file is found in the mount table by its mount id, else by
// its device; optional fields and escaped mount points are stepped over.
TEST(FileIo, TheMountTableNamesTheTypeOfAFilesMount) {
  const std::string table =
      "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
      "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw,discard\n"
      "90 27 0:50 / /mnt/team rw,relatime shared:42 master:1 - nfs4 server:/export rw,vers=4.2\n"
      "91 27 0:51 / /mnt/mit\\040leer rw - fuse.sshfs user@host:/ rw,user_id=1000\n"
      "92 27 254:0 /home /home rw - ext4 /dev/vda rw\n"
      "93 27 0:52 / /mnt/kaputt rw\n";
  const struct {
    uint64_t mountId;
    const char* device;
    const char* type;
  } mounts[] = {
      {90, "", "nfs4"},
      {91, "", "fuse.sshfs"},
      {21, "", "proc"},
      {0, "254:0", "ext4"},
      {0, "0:51", "fuse.sshfs"},
      {27, "0:51", "ext4"},
      {99, "", ""},
      {0, "9:9", ""},
      {0, "", ""},
      {93, "", ""},
  };
  for (const auto& m : mounts) {
    EXPECT_EQ(MountTypeIn(table, m.mountId, m.device), m.type) << m.mountId << " " << m.device;
  }
}

// The decision itself, on this system's own mounts: the test's home on a
// local disk and tmpfs keep owners, /proc and /sys do not; the mount table
// is read for the file's own mount.
TEST(FileIo, TheDecisionReadsTheKindAndMountOfTheFilesOwnFileSystem) {
  const struct {
    std::string path;
    const char* type;  // nullptr: any type of a local file system
    bool keeps;
  } files[] = {
      {Home(), nullptr, true},
      {"/dev/shm", "tmpfs", true},
      {"/proc/self", "proc", false},
      {"/sys", "sysfs", false},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.path);
    const int fd = ::open(f.path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && f.path != Home()) continue;  // not mounted here
    ASSERT_GE(fd, 0);
    const std::string type = MountTypeOf(fd);
    if (f.type != nullptr) EXPECT_EQ(type, f.type);
    EXPECT_FALSE(type.empty());
    EXPECT_EQ(FileSystemKeepsOwners(fd), f.keeps);
    // A folder tests let stand for a share does not.
    SetOneOwnerShareForTest(f.path, 0);
    EXPECT_FALSE(FileSystemKeepsOwners(fd));
    SetOneOwnerShareForTest("", 0);
    ::close(fd);
  }
}

// The layers of a stacked mount are read from its mount table line with
// the table's octal escapes and overlay's own escapes undone: every lower
// folder of "lowerdir=" (":" between them, "::" before data-only ones),
// those added one by one, the upper folder, and eCryptfs's source.
TEST(FileIo, AStackedMountNamesItsLayersInTheMountTable) {
  const std::string table =
      "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
      "100 27 0:60 / /merged rw - overlay overlay rw,lowerdir=/l1:/l2,upperdir=/u,workdir=/w\n"
      "101 27 0:61 / /m rw - overlay overlay rw,lowerdir=/a\\134:b:/mit\\040leer,"
      "upperdir=/o\\054ben,workdir=/w\n"
      "102 27 0:62 / /m rw - overlay overlay ro,lowerdir=/l1::/daten\n"
      "103 27 0:63 / /m rw - overlay overlay rw,lowerdir+=/l1,lowerdir+=/l:2,datadir+=/d,"
      "upperdir=/u,workdir=/w\n"
      "104 27 0:64 / /home/anna rw shared:7 - ecryptfs /home/.ecryptfs/anna/.Private "
      "rw,ecryptfs_sig=0123\n"
      "105 27 0:65 / /m rw - overlay overlay rw,lowerdir=l/ABC:l/DEF,upperdir=/u\n"
      "106 27 0:66 / /m rw - overlay overlay rw\n"
      "107 27 0:67 / /m rw - ecryptfs /home/x\\040y/.Private rw\n"
      // As the kernel shows overlay's own escapes ("\\:", "\\,") of the
      // folders "/mit leer:x" and "/o,ben".
      "108 27 0:68 / /m rw - overlay overlay rw,lowerdir=/mit\\040leer\\134:x:/l,"
      "upperdir=/o\\134\\054ben,workdir=/w,uuid=on\n";
  const struct {
    uint64_t mountId;
    std::vector<std::string> layers;
  } mounts[] = {
      {100, {"/l1", "/l2", "/u"}},
      {101, {"/a:b", "/mit leer", "/o,ben"}},
      {102, {"/l1", "/daten"}},
      {103, {"/l1", "/l:2", "/d", "/u"}},
      {104, {"/home/.ecryptfs/anna/.Private"}},
      {105, {"l/ABC", "l/DEF", "/u"}},  // relative: the decision refuses them
      {106, {}},
      {107, {"/home/x y/.Private"}},
      {108, {"/mit leer:x", "/l", "/o,ben"}},
      {27, {}},  // not stacked
      {99, {}},  // not in the table
  };
  for (const auto& m : mounts) {
    EXPECT_EQ(StackedLayersIn(table, m.mountId, ""), m.layers) << m.mountId;
  }
}

// Regression: overlay and eCryptfs counted as keeping owners whatever lay
// below them; an overlay over a FUSE share that shows every file as the
// user's let a co-user's link be followed ("Kopie speichern" wrote through
// a link to ~/.ssh). A stacked file system keeps owners only where every
// layer the mount table names does, each decided as a file of its own
// would be (the real decision, with the given table); otherwise the owner
// is unknown. Regression: a layer was opened by its path with every link
// on it followed, so a co-user who renamed a layer inside a share away and
// put a link to a local folder at its name made the overlay count as
// local; a link anywhere on a layer's path now counts as owner unknown.
TEST(FileIo, AStackedFileSystemKeepsOwnersOnlyWhereEveryLayerDoes) {
  constexpr unsigned long kOverlay = 0x794C7630;
  constexpr unsigned long kEcryptfs = 0xF15F;
  fs::create_directories(Home() + "schichten");
  // Named without a link on the way, as a layer must be.
  const std::string base = fs::canonical(Home() + "schichten").string() + "/";
  for (const char* folder : {"unten", "oben", "arbeit", "mit leer:x", "freigabe"})
    fs::create_directories(base + folder);
  // Links a co-user could have put at a layer's name (a layer renamed away
  // inside a share): one to a local folder, and one on the way.
  fs::create_directory_symlink(base + "unten", base + "verweis");
  fs::create_directory_symlink(base, base + "umweg");
  std::string real;
  ASSERT_EQ(ReadWholeFile("/proc/self/mountinfo", real), 0);
  // /dev/shm stands for a mount that the table names a FUSE share, where
  // this system mounts it.
  std::string fuseLine;
  const std::string shmPath = fs::canonical("/dev/shm").string();
  const int shm = ::open(shmPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  struct statx about {};
  if (shm >= 0 && ::statx(shm, "", AT_EMPTY_PATH, STATX_MNT_ID, &about) == 0 &&
      (about.stx_mask & STATX_MNT_ID) != 0) {
    fuseLine = std::to_string(about.stx_mnt_id) + " 1 0:98 / " + shmPath + " rw - fuse.sshfs " +
               "anna@host:/ rw,user_id=0\n";
  }
  if (shm >= 0) ::close(shm);
  const std::string unten = base + "unten";
  const std::string oben = base + "oben";
  const std::string work = ",workdir=" + base + "arbeit";
  const auto overlay = [&](const std::string& options) {
    return "999001 1 0:99 / /mnt/merged rw,relatime - overlay overlay rw," + options + "\n";
  };
  const auto escaped = [](std::string path) {
    std::string out;
    for (char c : path)
      out += c == ' ' ? std::string("\\040") : c == ':' ? "\\134:" : std::string(1, c);
    return out;
  };
  const struct {
    const char* what;
    unsigned long kind;
    std::string line;
    std::string share;  // a layer that stands for a share (SetOneOwnerShareForTest)
    bool keeps;
  } cases[] = {
      {"an overlay over local layers", kOverlay,
       overlay("lowerdir=" + unten + ",upperdir=" + oben + work), "", true},
      {"several lower layers, one with a blank and a colon in its name", kOverlay,
       overlay("lowerdir=" + unten + ":" + escaped(base + "mit leer:x") + ",upperdir=" + oben +
               work),
       "", true},
      {"a read-only overlay with a data-only layer", kOverlay,
       overlay("lowerdir=" + unten + "::" + oben), "", true},
      {"layers added one by one", kOverlay, overlay("lowerdir+=" + unten + ",datadir+=" + oben), "",
       true},
      {"a lower layer on a share", kOverlay,
       overlay("lowerdir=" + base + "freigabe:" + unten + ",upperdir=" + oben + work),
       base + "freigabe", false},
      {"the upper layer on a share", kOverlay,
       overlay("lowerdir=" + unten + ",upperdir=" + base + "freigabe" + work), base + "freigabe",
       false},
      {"a lower layer on /proc", kOverlay,
       overlay("lowerdir=/proc/self:" + unten + ",upperdir=" + oben + work), "", false},
      {"a lower layer named relative to the mounter's folder", kOverlay,
       overlay("lowerdir=schichten/unten,upperdir=" + oben + work), "", false},
      {"a lower layer named relative to the mounter's folder, here ours", kOverlay,
       overlay("lowerdir=.,upperdir=" + oben + work), "", false},
      {"a lower layer that is not there", kOverlay,
       overlay("lowerdir=" + base + "fehlt,upperdir=" + oben + work), "", false},
      {"an overlay whose line names no layer", kOverlay, overlay("xino=off"), "", false},
      {"an overlay the table does not name", kOverlay, "", "", false},
      {"eCryptfs over a local folder", kEcryptfs,
       "999001 1 0:99 / /home/anna rw - ecryptfs " + unten + " rw,ecryptfs_sig=1\n", "", true},
      {"eCryptfs over a share", kEcryptfs,
       "999001 1 0:99 / /home/anna rw - ecryptfs " + base + "freigabe rw\n", base + "freigabe",
       false},
      {"eCryptfs over /proc", kEcryptfs, "999001 1 0:99 / /home/anna rw - ecryptfs /proc rw\n", "",
       false},
      {"a lower layer that is a link to a local folder", kOverlay,
       overlay("lowerdir=" + base + "verweis,upperdir=" + oben + work), "", false},
      {"a lower layer behind a link on its way", kOverlay,
       overlay("lowerdir=" + base + "umweg/unten,upperdir=" + oben + work), "", false},
      {"a later lower layer that is a link", kOverlay,
       overlay("lowerdir=" + unten + ":" + base + "verweis,upperdir=" + oben + work), "", false},
      {"the upper layer a link", kOverlay,
       overlay("lowerdir=" + unten + ",upperdir=" + base + "verweis" + work), "", false},
      {"a layer added one by one that is a link", kOverlay,
       overlay("lowerdir+=" + base + "verweis,datadir+=" + oben), "", false},
      {"eCryptfs over a link", kEcryptfs,
       "999001 1 0:99 / /home/anna rw - ecryptfs " + base + "verweis rw\n", "", false},
      {"a layer named with . and .. and no link", kOverlay,
       overlay("lowerdir=" + base + "oben/../unten/.,upperdir=" + oben + work), "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.share.empty()) SetOneOwnerShareForTest(c.share, ::geteuid());
    EXPECT_EQ(MountKeepsOwners(c.kind, 999001, "", c.line + real), c.keeps);
    SetOneOwnerShareForTest("", 0);
  }
  if (!fuseLine.empty()) {
    SCOPED_TRACE("a lower layer on a mount the table names a FUSE share");
    EXPECT_FALSE(MountKeepsOwners(
        kOverlay, 999001, "",
        fuseLine + overlay("lowerdir=" + shmPath + ":" + unten + ",upperdir=" + oben + work) +
            real));
    EXPECT_TRUE(MountKeepsOwners(
        kOverlay, 999001, "",
        overlay("lowerdir=" + shmPath + ":" + unten + ",upperdir=" + oben + work) + real));
  }
  fs::remove_all(base);
}

// Regression: an id-mapped mount of a local file system counted as keeping
// owners, though it shows each file's owner mapped (a co-user's files on
// the disk shown as the user's, whose links were then followed). A mount
// the table marks "idmapped" counts as owner unknown, whatever its kind;
// the same kinds without the mark, and the word elsewhere in the line,
// still keep owners.
TEST(FileIo, AnIdMappedMountCountsAsOwnerUnknown) {
  const auto line = [](const std::string& point, const std::string& options,
                       const std::string& type, const std::string& source) {
    return "999001 1 254:7 / " + point + " " + options + " - " + type + " " + source +
           " rw,relatime\n";
  };
  const struct {
    const char* what;
    unsigned long kind;
    std::string line;
    bool keeps;
  } cases[] = {
      {"ext4, id-mapped", 0xEF53, line("/home/anna", "rw,relatime,idmapped", "ext4", "/dev/vda"),
       false},
      {"xfs, id-mapped first", 0x58465342, line("/srv/team", "idmapped,rw", "xfs", "/dev/vdb"),
       false},
      {"btrfs, id-mapped", 0x9123683E, line("/mnt/b", "ro,nosuid,idmapped", "btrfs", "/dev/vdc"),
       false},
      {"tmpfs, id-mapped", 0x01021994, line("/run/x", "rw,idmapped", "tmpfs", "tmpfs"), false},
      {"ext4", 0xEF53, line("/home/anna", "rw,relatime", "ext4", "/dev/vda"), true},
      {"xfs", 0x58465342, line("/srv/team", "rw", "xfs", "/dev/vdb"), true},
      {"btrfs", 0x9123683E, line("/mnt/b", "ro,nosuid", "btrfs", "/dev/vdc"), true},
      {"tmpfs", 0x01021994, line("/run/x", "rw", "tmpfs", "tmpfs"), true},
      {"the word as the mount point", 0xEF53, line("/mnt/idmapped", "rw", "ext4", "/dev/vda"),
       true},
      {"the word as the source", 0xEF53, line("/mnt/a", "rw", "ext4", "idmapped"), true},
      {"the word inside another option", 0xEF53,
       line("/mnt/a", "rw,x-idmapped-not", "ext4", "/dev/vda"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MountKeepsOwners(c.kind, 999001, "", c.line), c.keeps) << c.line;
  }
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr unsigned long kFuse = 0x65735546;
constexpr unsigned long kNfs = 0x6969;

// A file pinned is kept where it lives only where the file system keeps a
// file that is open: every local one, and of those served elsewhere the
// ones whose server is told of the open. The rest cannot promise it.
TEST(FileIo, OnlyFileSystemsThatKeepAnOpenFileAreTakenForAPin) {
  const struct {
    const char* what;
    unsigned long kind;
    const char* mountType;
    bool keeps;
  } cases[] = {
      {"ext4", 0xEF53, "ext4", true},
      {"tmpfs", 0x01021994, "tmpfs", true},
      {"overlay", 0x794C7630, "overlay", true},
      {"vfat (a USB stick)", 0x4D44, "vfat", true},
      {"exfat", 0x2011BAB0, "exfat", true},
      {"FUSE (bindfs, sshfs)", kFuse, "fuse", true},
      {"CIFS", 0xFF534D42, "cifs", true},
      {"SMB2", 0xFE534D42, "smb3", true},
      {"NFS 4", kNfs, "nfs4", true},
      {"NFS 3", kNfs, "nfs", false},
      {"NFS of an unknown version", kNfs, "", false},
      {"9p (a virtual machine's shared folder)", 0x01021997, "9p", true},
      {"CephFS", 0x00C36400, "ceph", true},
      {"GFS2 (a cluster file system)", 0x01161970, "gfs2", true},
      {"OCFS2 (a cluster file system)", 0x7461636F, "ocfs2", true},
      {"a kind not known here", 0x12345678, "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(KeepsOpenFiles(c.kind, c.mountType), c.keeps) << c.what;
}

// Regression: the pin was an O_PATH descriptor, which on a FUSE mount (as
// on a share) reaches only this computer's node, not the server: a co-user
// who removed the file in the shared folder freed its number, the next
// file he made there got it, and a file looked at by name passed for the
// pinned one. The pin is a real read descriptor: the file keeps its number
// while it is pinned, also when it is removed.
TEST(FileIo, APinKeepsTheFileWhereItLivesOnAFuseMount) {
  taldor::test::FuseShare share(Home() + "freigabe");
  if (!share.Mounted()) GTEST_SKIP() << share.WhyNot();
  const std::string shown = Home() + "freigabe/buch.tdr";
  for (int attempt = 0; attempt < 20; ++attempt) {
    SCOPED_TRACE(attempt);
    const int fd = ::open(shown.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const std::shared_ptr<const PinnedFile> pin = PinnedFile::Of(fd, AT_FDCWD, shown);
    ::close(fd);
    ASSERT_NE(pin, nullptr) << std::strerror(errno);
    // The co-user removes the file on the server's side and makes files
    // there until one has its number, which he puts at its name.
    taldor::test::CoUserOnTheServer(share, "buch.tdr");
    struct stat info {};
    ASSERT_EQ(::stat(shown.c_str(), &info), 0);
    EXPECT_FALSE(pin->Is(info)) << "the co-user's file shows the pinned file's numbers";
    fs::remove(share.InSource("buch.tdr"));
  }
}

// Regression: where the file system cannot keep an open file (NFS before
// version 4, a kind not known) no pin was had at all, so a book there no
// longer opened, also in a folder only the user may write. Such a file is
// pinned only where nobody else can put another file in its place: its
// folder and every folder above it are the user's or root's and give no
// one else the right to write (or are sticky, and the next one on the way
// is the user's or root's). Elsewhere there the caller tells the user why
// rather than take a file someone may replace unseen (EREMCHG).
TEST(FileIo, WhereAnOpenFileIsNotKeptAFileIsPinnedOnlyWhereNobodyElseMaySwapIt) {
  const bool root = ::geteuid() == 0;
  constexpr uid_t kCoUser = 4321;
  // The folders' group (the process's) holds a co-user as well.
  const taldor::test::UserDatabaseForTest database(
      {taldor::test::TheUser(), taldor::test::TheCoUser()},
      {{taldor::test::TheUser().group, taldor::test::TheUser().name, {"bernd"}}});
  const struct {
    const char* what;
    mode_t above;   // the mode of the folder above the file's folder
    mode_t folder;  // the mode of the file's folder
    bool foreign;   // the file's folder belongs to a co-user (needs root)
    bool pinned;
    bool foreignFile = false;  // the file belongs to a co-user (needs root)
    mode_t middle = 0;         // the mode of a folder between the two, 0: none
  } cases[] = {
      {"a folder only the user may write", 0755, 0700, false, true},
      {"a folder the group may write", 0755, 0770, false, false},
      {"a folder others may write", 0755, 0777, false, false},
      {"a sticky folder others may write, the file the user's", 0755, 01777, false, true},
      {"a folder above that others may write", 0777, 0755, false, false},
      {"a sticky folder above, the file's folder the user's", 01777, 0755, false, true},
      {"a co-user's folder", 0755, 0755, true, false},
      // The sticky rule asks who owns the entry below: a co-user may rename
      // his own file, and put another one in its place.
      {"a sticky folder others may write, the file a co-user's", 0755, 01777, false, false, true},
      // It asks that of the next folder down, not of the file: the user's
      // folders below a sticky one are his, whoever owns the file in them.
      {"a user's folder two levels below a sticky one, the file a co-user's", 01777, 0755, false,
       true, true, 0755},
  };
  for (const auto& c : cases) {
    if ((c.foreign || c.foreignFile) && !root) continue;
    SCOPED_TRACE(c.what);
    const std::string above = Home() + "nfs3/";
    const std::string middle = c.middle != 0 ? above + "mitte/" : above;
    const std::string folder = middle + "buecher/";
    fs::remove_all(above);
    fs::create_directories(folder);
    ASSERT_EQ(::chmod(above.c_str(), c.above), 0);
    if (c.middle != 0) ASSERT_EQ(::chmod(middle.c_str(), c.middle), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folder), 0);
    if (c.foreign) ASSERT_EQ(::chown(folder.c_str(), kCoUser, kCoUser), 0);
    const std::string path = WriteFile(folder.substr(Home().size()) + "buch.tdr", "x");
    if (c.foreignFile) ASSERT_EQ(::chown(path.c_str(), kCoUser, kCoUser), 0);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    SetOpenFilesNotKeptForTest(above);
    errno = 0;
    const std::shared_ptr<const PinnedFile> pin = PinnedFile::Of(fd, AT_FDCWD, path);
    const int error = errno;
    SetOpenFilesNotKeptForTest("");
    EXPECT_EQ(pin != nullptr, c.pinned);
    if (!c.pinned) EXPECT_EQ(error, EREMCHG);
    // Where the file system keeps an open file the folders do not count.
    EXPECT_NE(PinnedFile::Of(fd, AT_FDCWD, path), nullptr);
    ::close(fd);
    ASSERT_EQ(::chmod(above.c_str(), 0755), 0);
    fs::remove_all(above);
  }
}

// Regression: a folder that let its group write refused every file below
// it where the file system cannot keep an open file, also where that group
// was the user's private group (Ubuntu and Fedora give each user one, with
// the umask 002, so that every folder the user makes is 0775): books in
// folders only the user could write no longer opened. A group's right to
// write is the user's alone where the group is his private group as the
// user database tells it: his primary group, bearing his name, naming no
// other member and no other user's primary group. Any other group still
// refuses, as does one the database does not name or cannot tell, and a
// named entry of the folder's ACL that may write. The folder whose rights
// refuse is the one named.
TEST(FileIo, WhereAnOpenFileIsNotKeptAFolderOfTheUsersPrivateGroupCountsAsHis) {
  using taldor::test::TheCoUser;
  using taldor::test::TheUser;
  using Group = taldor::test::UserDatabaseForTest::Group;
  const platform::DatabaseUser anna = TheUser();
  const platform::DatabaseUser bernd = TheCoUser();
  const gid_t own = anna.group;
  const Group annas = {own, "anna", {}};
  const Group berndsGroup = {bernd.group, "bernd", {}};
  const struct {
    const char* what;
    std::vector<platform::DatabaseUser> users;
    std::vector<Group> groups;
    mode_t above;          // the folder above: the user's home
    mode_t folder;         // the book's folder; both of the process's group
    bool otherAcl;         // the book's folder's ACL lets the co-user write
    bool listable;         // the database lists its users
    const char* refusing;  // the folder named, "" when the file is pinned
  } cases[] = {
      {"the user's private group",
       {anna, bernd},
       {annas, berndsGroup},
       0755,
       0775,
       false,
       true,
       ""},
      {"the user's private group, his home too",
       {anna, bernd},
       {annas, berndsGroup},
       0775,
       0775,
       false,
       true,
       ""},
      {"the user named as a member of his own group",
       {anna, bernd},
       {{own, "anna", {"anna"}}},
       0755,
       0775,
       false,
       true,
       ""},
      {"a group that names another member",
       {anna, bernd},
       {{own, "anna", {"anna", "bernd"}}},
       0755,
       0775,
       false,
       true,
       "buecher"},
      {"the primary group of another user too",
       {anna, {"carla", 4322, own}},
       {annas},
       0755,
       0775,
       false,
       true,
       "buecher"},
      {"a group named otherwise than the user",
       {anna, bernd},
       {{own, "buero", {}}},
       0755,
       0775,
       false,
       true,
       "buecher"},
      {"a group the user database does not name",
       {anna, bernd},
       {berndsGroup},
       0755,
       0775,
       false,
       true,
       "buecher"},
      {"the users cannot be listed", {anna, bernd}, {annas}, 0755, 0775, false, false, "buecher"},
      {"others may write as well", {anna, bernd}, {annas}, 0755, 0777, false, true, "buecher"},
      {"the folder's ACL lets another user write",
       {anna, bernd},
       {annas},
       0755,
       0775,
       true,
       true,
       "buecher"},
      {"the home's group names another member",
       {anna, bernd},
       {{own, "anna", {"bernd"}}},
       0775,
       0755,
       false,
       true,
       "nfs3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string above = Home() + "nfs3/";
    const std::string folder = above + "buecher/";
    fs::remove_all(above);
    fs::create_directories(folder);
    ASSERT_EQ(::chown(above.c_str(), ::geteuid(), own), 0);
    ASSERT_EQ(::chown(folder.c_str(), ::geteuid(), own), 0);
    ASSERT_EQ(::chmod(above.c_str(), c.above), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folder), 0);
    if (c.otherAcl &&
        !taldor::test::SetAcl(folder, taldor::test::kAccessAcl,
                              taldor::test::AclBytes({{taldor::test::kAclOwner, 7},
                                                      {taldor::test::kAclUser, 7, bernd.uid},
                                                      {taldor::test::kAclGroup, 5},
                                                      {taldor::test::kAclMask, 7},
                                                      {taldor::test::kAclOther, 5}}))) {
      continue;  // the file system keeps no ACLs
    }
    const std::string path = WriteFile("nfs3/buecher/buch.tdr", "x");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const taldor::test::UserDatabaseForTest database(c.users, c.groups, c.listable);
    SetOpenFilesNotKeptForTest(above);
    errno = 0;
    const std::shared_ptr<const PinnedFile> pin = PinnedFile::Of(fd, AT_FDCWD, path);
    const int error = errno;
    const std::string refusing = FolderOthersMaySwapIn(AT_FDCWD, path);
    SetOpenFilesNotKeptForTest("");
    const bool pinned = *c.refusing == '\0';
    EXPECT_EQ(pin != nullptr, pinned);
    if (!pinned) EXPECT_EQ(error, EREMCHG);
    EXPECT_EQ(refusing, pinned ? "" : (c.refusing == std::string("nfs3") ? above : folder));
    ::close(fd);
    fs::remove_all(above);
  }
}

// Regression: a sandbox whose filter refuses statx with EPERM (older
// container profiles) made every file's status fail, and with it every
// book's open; statx is asked in place of fstatat only where the system
// knows it. In a child whose filter refuses statx, the status is asked of
// fstatat, and a file is opened and pinned there.
TEST(FileIo, WhereASandboxRefusesStatxTheStatusIsAskedOfFstatat) {
  const std::string path = WriteFile("sandbox.tdr", "x");
  struct stat expected {};
  ASSERT_EQ(::stat(path.c_str(), &expected), 0);
  const std::string said = taldor::test::RunWithStatxRefused([&]() -> std::string {
    std::string failed;
    struct statx probe {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS, &probe) == 0 || errno != EPERM)
      return "the filter does not refuse statx";
    const int folderFd = ::open(Home().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat info {};
    if (StatAsStoredAt(folderFd, "sandbox.tdr", info) != 0 || info.st_ino != expected.st_ino)
      failed += " no status by name;";
    int error = 0;
    const int fd = OpenRegularFileAt(folderFd, "sandbox.tdr", info, error, O_RDWR);
    if (fd < 0) failed += " not opened: " + std::string(std::strerror(error)) + ";";
    if (fd >= 0 && (StatAsStored(fd, info) != 0 || info.st_ino != expected.st_ino))
      failed += " no status of the open file;";
    if (fd >= 0 && PinnedFile::Of(fd, folderFd, "sandbox.tdr") == nullptr) failed += " not pinned;";
    if (fd >= 0) ::close(fd);
    ::close(folderFd);
    return failed;
  });
  EXPECT_EQ(said, "");
}

// Regression: on a share that caches what it knows of a name (a FUSE mount
// with its default cache of a second), a file opened by name is whatever
// stands there on the server, while fstat answers from the cache: a
// co-user's file swapped in on the server showed the numbers of the file
// before, and passed for the pinned one. A file opened by name shows the
// numbers the server gives it.
TEST(FileIo, OnACachingShareAFileOpenedByNameShowsTheServersNumbers) {
  taldor::test::FuseShare share(Home() + "freigabe", {.cached = true});
  if (!share.Mounted()) GTEST_SKIP() << share.WhyNot();
  const std::string shown = Home() + "freigabe/buch.tdr";
  const int made = ::open(shown.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  ASSERT_GE(made, 0);
  const std::shared_ptr<const PinnedFile> pin = PinnedFile::Of(made, AT_FDCWD, shown);
  ::close(made);
  ASSERT_NE(pin, nullptr) << std::strerror(errno);
  const int folderFd = ::open((Home() + "freigabe").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folderFd, 0);
  // The user's computer has just looked at the name; the co-user then puts
  // his file there on the server, within the cache's second.
  struct stat looked {};
  ASSERT_EQ(::stat(shown.c_str(), &looked), 0);
  ASSERT_TRUE(pin->Is(looked));
  const std::string his = share.InSource("seins");
  { std::ofstream(his) << "fremd"; }
  ASSERT_EQ(::rename(his.c_str(), share.InSource("buch.tdr").c_str()), 0);
  struct stat info {};
  int error = 0;
  const int fd = OpenRegularFileAt(folderFd, "buch.tdr", info, error, O_RDWR);
  ASSERT_GE(fd, 0) << std::strerror(error);
  char bytes[8] = {};
  ASSERT_EQ(::pread(fd, bytes, 5, 0), 5);
  ASSERT_EQ(std::string(bytes), "fremd") << "the server's file was opened";
  EXPECT_FALSE(pin->Is(info)) << "the co-user's file passes for the pinned one";
  struct stat again {};
  EXPECT_EQ(StatAsStored(fd, again), 0);
  EXPECT_FALSE(pin->Is(again));
  ::close(fd);
  ::close(folderFd);
}

// Regression: the pin reached the file only through /proc/self/fd, so
// where /proc is not mounted (a minimal container) no file could be
// pinned and every book failed to open. The file is pinned through its
// name there (a link of the user's own followed), and only as the very
// file that is open: another file at the name gives no pin.
TEST(FileIo, WithoutProcAFileIsPinnedThroughItsNameAsTheVeryFileOnly) {
  const std::string folder = Home() + "ohne-proc/";
  fs::create_directories(folder);
  const std::string path = WriteFile("ohne-proc/buch.tdr", "x");
  fs::create_symlink("buch.tdr", folder + "verweis.tdr");
  bool inNamespace = false;
  const std::string said = taldor::test::RunWithoutProc(
      [&]() -> std::string {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return "the file cannot be opened";
        struct stat info {};
        ::fstat(fd, &info);
        std::string failed;
        const auto pin = PinnedFile::Of(fd, AT_FDCWD, path);
        if (pin == nullptr || !pin->Is(info)) failed += " not pinned by its name;";
        const int folderFd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const auto linked = PinnedFile::Of(fd, folderFd, "verweis.tdr");
        if (linked == nullptr || !linked->Is(info)) failed += " not pinned through the link;";
        errno = 0;
        if (PinnedFile::Of(fd) != nullptr || errno != ENOENT) failed += " pinned without a name;";
        ::rename(path.c_str(), (path + ".weg").c_str());
        WriteFile("ohne-proc/buch.tdr", "y");
        errno = 0;
        if (PinnedFile::Of(fd, folderFd, "buch.tdr") != nullptr || errno != ESTALE)
          failed += " another file at the name was pinned;";
        ::close(folderFd);
        ::close(fd);
        return failed;
      },
      inNamespace);
  EXPECT_EQ(said, "") << (inNamespace ? "in a mount namespace without /proc" : "through the seam");
}

}  // namespace
}  // namespace platform
