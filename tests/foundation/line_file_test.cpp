// The one writer of the ANSI line files: Windows-1252 with CR LF, whole or
// not at all.
#include "foundation/line_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/fake_user_interface.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/posix_acl.h"

namespace foundation {
namespace {

std::string Home(const std::string& name) { return std::string(std::getenv("TALDOR_HOME")) + "/" + name; }

// Sets the process's umask while it lives.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : saved_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(saved_); }

 private:
  mode_t saved_;
};

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(LineFileTest, WritesWindows1252WithCrLf) {
  const std::string path = Home("export.txt");
  ASSERT_EQ(WriteLineFile(path, {"Bürobedarf;€", "Δ"}), 0);
  EXPECT_EQ(ReadBytes(path), "B\xFCrobedarf;\x80\r\n?\r\n");
  ASSERT_EQ(WriteLineFile(path, {"Größe"}, true), 0);
  EXPECT_EQ(ReadBytes(path), "Größe\r\n") << "UTF-8";
}

// A write that fails half way (a full disk) leaves the old file as it was
// instead of cut, and the failure is shown once with the file's name.
TEST(LineFileTest, AFailedWriteLeavesTheOldFileAndIsToldOnce) {
  const std::string path = Home("alt.csv");
  std::ofstream(path, std::ios::binary) << "vorher";
  taldor::test::FakeUserInterface ui;
  {
    taldor::test::ScopedFileSizeLimit full(8);
    EXPECT_FALSE(WriteLineFileOrReport(path, {std::string(100, 'x'), "y"}));
  }
  EXPECT_EQ(ReadBytes(path), "vorher");
  ASSERT_EQ(ui.fileErrors.size(), 1u);
  EXPECT_EQ(ui.fileErrors[0].first, path);
  EXPECT_EQ(ui.fileErrors[0].second, EFBIG);

  EXPECT_EQ(WriteLineFile(Home("fehlt/x.csv"), {"a"}), ENOENT);
  EXPECT_EQ(ui.fileErrors.size(), 1u) << "the plain writer shows nothing";
}

// Regression: every line file (and every export) was made 0600, so a tax
// adviser or colleague reading the folder got nothing. A new file gets what
// a plain create gives under the user's umask; a file written over keeps
// its mode.
TEST(LineFileTest, ANewFileGetsTheUsersModeAndAReplacedOneKeepsItsOwn) {
  struct Case {
    const char* name;
    mode_t umask;
    mode_t before;  // 0: the file is new
    mode_t after;
  } cases[] = {
      {"neu022.csv", 022, 0, 0644},
      {"neu027.csv", 027, 0, 0640},
      {"alt0640.csv", 022, 0640, 0640},
      {"alt0604.csv", 077, 0604, 0604},
  };
  for (const Case& c : cases) {
    ScopedUmask mask(c.umask);
    const std::string path = Home(c.name);
    if (c.before != 0) {
      std::ofstream(path, std::ios::binary) << "vorher";
      ASSERT_EQ(::chmod(path.c_str(), c.before), 0);
    }
    ASSERT_EQ(WriteLineFile(path, {"a"}), 0) << c.name;
    EXPECT_EQ(ModeOf(path), c.after) << c.name;
    EXPECT_EQ(ReadBytes(path), "a\r\n") << c.name;
  }
}

// In a folder with a default ACL a plain create takes its rights from that
// ACL instead of the umask; so does a new line file. A file written over
// keeps its own rights and takes none from the folder.
TEST(LineFileTest, AFolderWithADefaultAclGivesWhatAPlainCreateGets) {
  using namespace taldor::test;
  const std::string folder = Home("geteilt");
  if (!MakeFolderSharedWithNobody(folder, 4)) GTEST_SKIP() << "the file system keeps no ACLs";
  ScopedUmask mask(077);
  const std::string plain = folder + "/plain.csv";
  const int fd = ::open(plain.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  ASSERT_GE(fd, 0);
  ::close(fd);
  ASSERT_FALSE(ReadAcl(plain, kAccessAcl).empty());

  const std::string fresh = folder + "/neu.csv";
  ASSERT_EQ(WriteLineFile(fresh, {"a"}), 0);
  EXPECT_EQ(ModeOf(fresh), ModeOf(plain));
  EXPECT_EQ(ReadAcl(fresh, kAccessAcl), ReadAcl(plain, kAccessAcl));

  const std::string old = folder + "/alt.csv";
  std::ofstream(old, std::ios::binary) << "vorher";
  ASSERT_TRUE(SetAcl(old, kAccessAcl, {}));
  ASSERT_EQ(::chmod(old.c_str(), 0640), 0);
  ASSERT_EQ(WriteLineFile(old, {"a"}), 0);
  EXPECT_EQ(ModeOf(old), 0640u);
  EXPECT_EQ(ReadAcl(old, kAccessAcl), std::vector<uint8_t>());
}

// An export saved over a symbolic link writes the file the link names, as
// an editor does: the link stays as it was and the linked file holds the
// new lines.
TEST(LineFileTest, AnExportOverALinkWritesTheLinkedFile) {
  std::filesystem::create_directories(Home("ablage"));
  const std::string target = Home("ablage/ziel.csv");
  const std::string link = Home("verweis.csv");
  std::ofstream(target, std::ios::binary) << "vorher";
  ASSERT_EQ(::symlink("ablage/ziel.csv", link.c_str()), 0);
  ASSERT_EQ(WriteLineFile(link, {"neu"}), 0);
  std::error_code error;
  EXPECT_TRUE(std::filesystem::is_symlink(link, error));
  EXPECT_EQ(std::filesystem::read_symlink(link, error).string(), "ablage/ziel.csv");
  EXPECT_EQ(ReadBytes(target), "neu\r\n");
}

}  // namespace
}  // namespace foundation
