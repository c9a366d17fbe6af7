#include "platform/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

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
// in all lead to the folder.
TEST(FileIo, TheUsersLinkIsFollowedThroughFurtherLinksOnlyWhenTheyAreTheUsersOwn) {
  const std::string base = Home() + "wege/";
  const std::string team = base + "team/";
  const bool root = ::geteuid() == 0;
  constexpr uid_t kNoShare = static_cast<uid_t>(-1);
  const struct {
    const char* what;
    std::function<void()> make;  // makes team/docs and what it goes through
    int toWrite;                 // 0: reaches the folder "ziel"
    int toRead;
    bool foreign = false;         // needs another owner
    uid_t shareOwner = kNoShare;  // the owner a share shows for every file
  } cases[] = {
      {"a relative target", [&] { MakeLink("../ziel", team + "docs"); }, 0, 0},
      {"an absolute target", [&] { MakeLink(base + "ziel", team + "docs"); }, 0, 0},
      {"a target with dots, doubled and trailing slashes",
       [&] { MakeLink("./..//ziel/", team + "docs"); }, 0, 0},
      {"a link to the user's link",
       [&] {
         MakeLink("belege", team + "docs");
         MakeLink(base + "ziel", team + "belege");
       },
       0, 0},
      {"a user's link as a folder on the way",
       [&] {
         MakeLink("oben/ziel", team + "docs");
         MakeLink("..", team + "oben");
       },
       0, 0},
      {"eight links of the user's", [&] { MakeChain(team, 8); }, 0, 0},
      {"nine links", [&] { MakeChain(team, 9); }, ELOOP, ELOOP},
      {"a loop",
       [&] {
         MakeLink("a", team + "docs");
         MakeLink("docs", team + "a");
       },
       ELOOP, ELOOP},
      {"another user's link", [&] { MakeLink("../ziel", team + "docs", true); }, ELOOP, ELOOP,
       true},
      {"the user's link to a link another user swapped in",
       [&] {
         MakeLink("belege", team + "docs");
         MakeLink(base + "ziel", team + "belege", true);
       },
       ELOOP, ELOOP, true},
      {"another user's link as a folder on the way",
       [&] {
         MakeLink("oben/ziel", team + "docs");
         MakeLink("..", team + "oben", true);
       },
       ELOOP, ELOOP, true},
      {"the user's link on a share that shows nobody", [&] { MakeLink("../ziel", team + "docs"); },
       EREMOTE, 0, false, 65534},
      {"the user's link on a share that shows the user",
       [&] { MakeLink("../ziel", team + "docs"); }, EREMOTE, 0, false, ::geteuid()},
      {"a link to the user's link on a share that shows the user",
       [&] {
         MakeLink(base + "team/belege", base + "docs");
         MakeLink("../ziel", team + "belege");
       },
       EREMOTE, 0, false, ::geteuid()},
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
    for (const bool toRead : {false, true}) {
      SCOPED_TRACE(toRead ? "to read" : "to write");
      int error = -1;
      const int fd = OpenOwnFolderAt(folderFd, "docs", false, error, toRead);
      EXPECT_EQ(error, toRead ? c.toRead : c.toWrite);
      struct stat reached {};
      if (fd >= 0) {
        EXPECT_EQ(::fstat(fd, &reached), 0);
        EXPECT_EQ(reached.st_ino, ziel.st_ino);
        ::close(fd);
      }
      EXPECT_EQ(fd >= 0, error == 0);
    }
    ::close(folderFd);
    SetOneOwnerShareForTest("", 0);
  }
}

// A share shows one owner for every file where its mount says so: CIFS or
// SMB without Unix or POSIX extensions, or with the mount's owner forced.
TEST(FileIo, ASmbMountWithoutTheServersOwnersShowsOneOwnerForAll) {
  const struct {
    const char* type;
    const char* options;
    bool oneOwner;
  } mounts[] = {
      {"cifs", "rw,vers=3.1.1,cache=strict,uid=1000,noforceuid,gid=1000,nounix,serverino", true},
      {"cifs", "rw,vers=1.0,uid=0,noforceuid,gid=0,unix,posixpaths,serverino", false},
      {"cifs", "rw,vers=3.1.1,uid=1000,noforceuid,posix,serverino", false},
      {"cifs", "rw,vers=1.0,uid=1000,forceuid,gid=1000,unix", true},
      {"smb3", "rw,vers=3.0,uid=1000,noforceuid", true},
      {"ext4", "rw,errors=remount-ro", false},
      {"nfs4", "rw,vers=4.2,rsize=1048576,sec=sys", false},
      {"nfs", "rw,vers=3,sec=sys", false},
      {"tmpfs", "rw,size=8g", false},
  };
  for (const auto& m : mounts) {
    EXPECT_EQ(MountShowsOneOwnerForAll(m.type, m.options), m.oneOwner)
        << m.type << " " << m.options;
  }
}

}  // namespace
}  // namespace platform
