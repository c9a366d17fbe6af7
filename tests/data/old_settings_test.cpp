/*
 * Checks how settings left by earlier installations are found and read. A test writes a
 * registry.ini, the install path lookups take a generation's folder from it, and the settings
 * objects read the ini file below that folder. A path once found is remembered across calls, so
 * the fixture resets that shared state around each test. The last test needs no registry: it
 * collects the recent files from a settings object it fills itself.
 */
#include "data/old_settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "foundation/file_helpers.h"
#include "foundation/folders.h"
#include "foundation/program_settings.h"
#include "platform/paths.h"
#include "platform/registry.h"

namespace data {
namespace {

class OldSettings : public testing::Test {
 protected:
  void SetUp() override {
    // The old files below name their section [BURO], without the umlaut, and GetLocal is expected
    // to find it under this computer name.
    foundation::SetComputerNameText("BÜRO");
    ResetOldInstallPaths();
  }
  void TearDown() override { ResetOldInstallPaths(); }

  // Writes a registry.ini as an earlier installation left it.
  static void PrepareRegistry(const std::string& content) {
    // Opening the stream truncates the file, so each call replaces the whole registry. The
    // temporary closes at the end of the statement, which flushes the text before the next lookup.
    std::ofstream(platform::RegistryFilePath()) << content;
  }
};

TEST_F(OldSettings, InstallPathsComeFromTheRegistryWithASeparator) {
  PrepareRegistry(
      "[HKEY_CURRENT_USER/Software/Morvane/Taldor4/Taldor4]\nPath=/opt/taldor4\n"
      "[HKEY_CURRENT_USER/Software/Morvane/Taldor5/Taldor5]\nPath=/opt/taldor5/\n"
      "[HKEY_CURRENT_USER/Software/Morvane/Taldor6/Taldor6]\nPath=C:\\Taldor6\\\n"
      "[hkey_current_user/software/morvane/taldor/taldor]\npath=/opt/taldor\n");
  // A separator is added only where none stands at the end: version 4 gains a slash, while 5 keeps
  // its slash and 6 its backslash. Version 7 has no section and gives an empty path. The
  // lower-case section and key are found as well.
  EXPECT_EQ(GetInstallPathOfVersion4(), "/opt/taldor4/");
  EXPECT_EQ(GetInstallPathOfVersion5(), "/opt/taldor5/");
  EXPECT_EQ(GetInstallPathOfVersion6(), "C:\\Taldor6\\");
  EXPECT_EQ(GetInstallPathOfVersion7(), "");
  EXPECT_EQ(GetInstallPathOfUnnumberedVersion(), "/opt/taldor/");
}

TEST_F(OldSettings, AMissingGenerationIsLookedUpAgainAndAFoundOneIsKept) {
  EXPECT_EQ(GetInstallPathOfVersion7(), "");
  PrepareRegistry("[HKEY_CURRENT_USER/Software/Morvane/Taldor7/Taldor7]\nPath=/a\n");
  EXPECT_EQ(GetInstallPathOfVersion7(), "/a/");
  PrepareRegistry("[HKEY_CURRENT_USER/Software/Morvane/Taldor7/Taldor7]\nPath=/b\n");
  // The path found first is kept, so the rewritten registry with /b has no effect until the paths
  // are reset.
  EXPECT_EQ(GetInstallPathOfVersion7(), "/a/");
}

TEST_F(OldSettings, SettingsObjectsReadTheOldFiles) {
  const std::string root = foundation::GetRootDirectory();
  const struct {
    const char* generation;
    const char* file;
  } installs[] = {{"Taldor4", "daten/data.ini"},
                  {"Taldor5", "daten/data.ini"},
                  {"Taldor6", "daten/data.ini"},
                  {"Taldor7", "daten/data.ini"},
                  {"Taldor", "daten/global.ini"}};
  std::string registry;
  for (const auto& install : installs) {
    const std::string folder = root + "old/" + install.generation + "/";
    registry += std::string("[HKEY_CURRENT_USER/Software/Morvane/") + install.generation + "/" +
                install.generation + "]\nPath=" + folder + "\n";
    // The stream does not create folders, so they must exist first. The literal is split after
    // \xFC because the following c is a hex digit and would be read as part of the escape.
    ASSERT_TRUE(platform::EnsureFolder(folder + "daten"));
    // Old files were written in Windows-1252.
    std::ofstream(folder + install.file)
        << "[GLOBAL]\nVersion=" << install.generation << "\n[BURO]\nLastFile1=C:\\B\xFC"
        << "cher\\" << install.generation << ".tdr\n";
  }
  PrepareRegistry(registry);
  // The expected text is UTF-8, so the single byte FC from the file has to arrive as a converted
  // ü.
  const auto check = [](const foundation::CUniStammdaten& settings, const std::string& generation) {
    EXPECT_EQ(settings.GetGlobal("Version", ""), generation);
    EXPECT_EQ(settings.GetLocal("LastFile1", ""), "C:\\Bücher\\" + generation + ".tdr");
  };
  check(CStammdaten4(), "Taldor4");
  check(CStammdaten5(), "Taldor5");
  check(CStammdaten6(), "Taldor6");
  check(CStammdaten7(), "Taldor7");
  check(CGlobalStammdaten1(), "Taldor");
  EXPECT_EQ(CStammdaten4().GetIniFilePath(), root + "old/Taldor4/daten/data.ini");
}

TEST_F(OldSettings, WithoutAnInstallationTheFileIsRelative) {
  EXPECT_EQ(CStammdaten5().GetIniFilePath(), "daten/data.ini");
  EXPECT_EQ(CGlobalStammdaten1().GetIniFilePath(), "daten/global.ini");
}

TEST_F(OldSettings, RecentFilesSkipEmptyAndRepeatedValues) {
  foundation::CStammdaten settings;
  settings.PutLocal("LastFile1", "/a.tdr");
  settings.PutLocal("LastFile2", "");
  settings.PutLocal("LastFile3", "/a.tdr");
  settings.PutLocal("LastFile4", "/d.tdr");
  settings.PutLocal("LastFile5", "/e.tdr");
  settings.PutGlobal("LastFile2", "/global-does-not-count.tdr");
  // The entry already in the list must vanish: the function replaces the contents instead of
  // appending.
  std::vector<std::string> files{"old entry"};
  ReadRecentFilesFromSettings(settings, files);
  EXPECT_EQ(files, (std::vector<std::string>{"/a.tdr", "/d.tdr", "/e.tdr"}));

  // Storing a shorter list must also clear the slots behind it, or /d.tdr and /e.tdr from slots 4
  // and 5 would turn up again.
  settings.PutRecentFiles({"/x.tdr"});
  ReadRecentFilesFromSettings(settings, files);
  EXPECT_EQ(files, std::vector<std::string>{"/x.tdr"});
}

}  // namespace
}  // namespace data
