/*
 * Checks which folders the program uses and that it writes nowhere else. The root comes from
 * TALDOR_HOME, then XDG_DATA_HOME, then HOME, and is remembered; SetRootDirectory("") drops it so
 * that the next call reads the environment again. Tests that change the variables therefore reset
 * the root afterwards. The last tests cover how a file error is passed on and worded.
 */
#include "foundation/folders.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/file_helpers.h"
#include "foundation/ini_settings.h"
#include "foundation/user_interface.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "tests/support/fake_user_interface.h"

namespace foundation {
namespace {

// Reads the variable at each call, so a test has to call this before it changes TALDOR_HOME. The
// variable must be set, since a string cannot be built from a null pointer.
std::string Home() { return std::string(std::getenv("TALDOR_HOME")) + "/"; }

// Gives only the permission bits, or 0 if the path cannot be read, which matches none of the
// expected modes.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// A folder that cannot be opened counts as not empty, so a missing trap folder fails the test
// instead of passing it. The entries "." and ".." are skipped.
bool IsEmptyFolder(const std::string& path) {
  DIR* dir = opendir(path.c_str());
  if (!dir) return false;
  int entries = 0;
  while (const dirent* e = readdir(dir)) {
    if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") ++entries;
  }
  closedir(dir);
  return entries == 0;
}

TEST(Folders, EverythingWritableLivesBelowTaldorHome) {
  const std::string home = Home();
  EXPECT_EQ(GetRootDirectory(), home);
  EXPECT_EQ(GetDataFilePath("data.ini"), home + "daten/data.ini");
  EXPECT_EQ(GetDataFilePath(""), home + "daten/");
  EXPECT_EQ(GetTmpFilePath("x.pdf"), home + "tmp/x.pdf");
  EXPECT_EQ(GetTmpFilePath(""), home + "tmp/");
  EXPECT_EQ(GetDefaultBackupFolder(), home + "backup/");
  // Nothing here creates these folders directly; asking for their paths above has done it, so this
  // check must come after those calls.
  for (const char* folder : {"daten", "tmp", "backup"}) {
    EXPECT_TRUE(platform::FolderExists(home + folder)) << folder;
  }
  EXPECT_EQ(ModeOf(home + "tmp"), 0700u);
}

TEST(Folders, AnExistingTmpFolderIsMadePrivate) {
  const std::string tmp = Home() + "tmp";
  // Needs a home in which no tmp folder exists yet.
  ASSERT_EQ(mkdir(tmp.c_str(), 0777), 0);
  // The umask may have removed bits from the mode given to mkdir; chmod sets all of them.
  chmod(tmp.c_str(), 0777);
  GetTmpFilePath("");
  EXPECT_EQ(ModeOf(tmp), 0700u);
}

TEST(Folders, ProgramDataIsFoundBesideTheExecutable) {
  const std::string exe = platform::ExecutablePath();
  ASSERT_FALSE(exe.empty());
  // The + 1 keeps the final slash, which the program directory also has.
  EXPECT_EQ(GetProgramDirectory(), exe.substr(0, exe.rfind('/') + 1));
  EXPECT_EQ(GetProgramFilePath("hints.txt"), GetProgramDirectory() + "hints.txt");
  EXPECT_EQ(FindProgramFolder(), GetProgramDirectory());
}

TEST(Folders, RootFallsBackToXdgDataHomeThenHome) {
  const std::string base = Home();
  // An empty TALDOR_HOME counts as unset. It is used as it stands, while XDG_DATA_HOME gets
  // "taldor/" added and HOME gets ".local/share/taldor/". A relative XDG_DATA_HOME is passed over.
  const struct {
    const char* taldorHome;  // nullptr = unset
    const char* xdg;
    const char* home;
    std::string expected;
  } cases[] = {
      {nullptr, "x", "h", base + "x/taldor/"},
      {"", "x", "h", base + "x/taldor/"},
      {nullptr, nullptr, "h", base + "h/.local/share/taldor/"},
      {nullptr, "relative/ignored", "h", base + "h/.local/share/taldor/"},
      {"t", "x", "h", base + "t/"},
  };
  for (const auto& c : cases) {
    const auto set = [&](const char* name, const char* value, bool relative) {
      if (!value) {
        unsetenv(name);
      } else {
        // Puts the test's base folder before the value, except for an empty one and the one
        // starting with "r", which has to stay relative: "x" becomes base + "x".
        const std::string v = (relative && *value && *value != 'r') ? base + value : value;
        setenv(name, v.c_str(), 1);
      }
    };
    set("TALDOR_HOME", c.taldorHome, true);
    set("XDG_DATA_HOME", c.xdg, true);
    set("HOME", c.home, true);
    SetRootDirectory("");
    EXPECT_EQ(GetRootDirectory(), c.expected) << (c.taldorHome ? c.taldorHome : "(unset)");
    EXPECT_TRUE(platform::FolderExists(c.expected)) << c.expected;
  }
  // The last case left TALDOR_HOME at base + "t", so it is put back before the root is dropped.
  setenv("TALDOR_HOME", base.c_str(), 1);
  SetRootDirectory("");
}

TEST(Folders, AnEmptyTaldorHomeGivesAnIsolatedWorkingSet) {
  // Point every other place the program might write at a trap folder.
  const std::string trap = Home() + "trap/";
  const std::string isolated = Home() + "isolated/";
  ASSERT_TRUE(platform::EnsureFolder(trap));
  ASSERT_TRUE(platform::EnsureFolder(isolated));
  setenv("HOME", trap.c_str(), 1);
  setenv("XDG_DATA_HOME", trap.c_str(), 1);
  setenv("TALDOR_HOME", isolated.c_str(), 1);
  SetRootDirectory("");

  CUniStammdaten settings;
  EXPECT_TRUE(settings.PutGlobal("k", "v"));
  // A second object reads the value, so it does not come from the members of the first.
  EXPECT_EQ(CUniStammdaten().GetGlobal("k", ""), "v");
  EXPECT_TRUE(WriteRegistryString("HKEY_CURRENT_USER/Software/Morvane/Taldor/Taldor", "x", "1"));
  EXPECT_EQ(ReadRegistryString("HKEY_CURRENT_USER/Software/Morvane/Taldor/Taldor", "x"), "1");
  // Called only for their effect: both create their folder, which must not land in the trap.
  GetTmpFilePath("a");
  GetDefaultBackupFolder();

  EXPECT_TRUE(platform::FileExists(isolated + "daten/data.ini"));
  EXPECT_TRUE(platform::FileExists(isolated + "registry.ini"));
  EXPECT_TRUE(IsEmptyFolder(trap)) << "something was written outside TALDOR_HOME";
  SetRootDirectory("");
}

TEST(Folders, ShowFileErrorPassesPathAndErrnoToTheUserInterface) {
  taldor::test::FakeUserInterface ui;
  // Set directly before the call, because library calls in between, such as those building the
  // fake, could change errno.
  errno = ENOENT;
  ShowFileError("/x/y.tdr");
  EXPECT_EQ(ui.fileErrors, (std::vector<std::pair<std::string, int>>{{"/x/y.tdr", ENOENT}}));
}

}  // namespace
}  // namespace foundation

namespace foundation {
namespace {

TEST(Folders, FileErrorTextNamesTheErrorAndTheFile) {
  // The error number is an argument here, so the global errno plays no part. Its wording depends
  // on the system, so the expected text takes it from strerror as well.
  const std::string text = FormatFileErrorText("/x/Buch.tdr", ENOENT);
  EXPECT_EQ(text,
            "<h1>Dateifehler</h1><br><br>Beim Dateizugriff ist ein Fehler "
            "aufgetreten:<br>" +
                std::string(strerror(ENOENT)) + "<br><br>/x/Buch.tdr");
}

}  // namespace
}  // namespace foundation
