/*
 * Checks how settings stored as texts become usable values: separators, sizes, widths, folders and
 * the path of the receipt program, with what holds when a text is missing, empty or unusable. Some
 * settings are global and others belong to one computer, so the computer's name has to be fixed
 * before the settings object is built. The receipt program's path and its dialog outlive a single
 * test, which is why the fixture resets them on both sides. The closing tests cover small helpers
 * and the list of copied bookings.
 */
#include "foundation/program_settings.h"

#include <gtest/gtest.h>

#include "foundation/file_helpers.h"
#include "foundation/folders.h"
#include "foundation/user_interface.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "tests/support/fake_user_interface.h"

namespace foundation {
namespace {

// Names the computer before the fixture's settings object takes its section.
struct FixedComputerName {
  FixedComputerName() { SetComputerNameText("KASSE"); }
};

// The name is set in a base class because bases are constructed before members. SetUp would be too
// late: settings already exists by then.
class ProgramSettings : public testing::Test, private FixedComputerName {
 protected:
  void SetUp() override { ResetReceiptProgramPath(); }
  void TearDown() override {
    // The dialogs installed by the tests capture local variables by reference, so none may stay
    // callable after its test.
    SetReceiptProgramDialog(nullptr);
    ResetReceiptProgramPath();
  }
  CStammdaten settings;
};

// The CSV separator setting was read in five places with two parsings, so
// a stored "01" gave ";" in some exports and a tab in others.
TEST_F(ProgramSettings, CsvSeparatorModeIsTheSettingReadAsANumber) {
  EXPECT_EQ(settings.GetCsvSeparatorMode(), 0) << "missing";
  EXPECT_EQ(settings.GetCsvSeparator(), "\t");
  // Just the number 1 gives a semicolon. A 2 is returned unchanged as the mode but still separates
  // with a tab.
  const struct {
    const char* stored;
    int mode;
    const char* separator;
  } cases[] = {{"", 0, "\t"}, {"0", 0, "\t"}, {"1", 1, ";"}, {"01", 1, ";"}, {"2", 2, "\t"}};
  for (const auto& c : cases) {
    settings.PutGlobal("Trennzeichen", c.stored);
    EXPECT_EQ(settings.GetCsvSeparatorMode(), c.mode) << c.stored;
    EXPECT_EQ(settings.GetCsvSeparator(), c.separator) << c.stored;
  }
}

// An empty text counts as missing and gives 100, whereas "abc" is read as the number 0 and raised
// to the lower limit of 80.
TEST_F(ProgramSettings, FontSizeDefaultsTo100AndStaysWithin80To110) {
  EXPECT_EQ(settings.GetFontSize(), 100) << "missing";
  const struct {
    const char* stored;
    int expected;
  } cases[] = {{"", 100},    {"79", 80},   {"80", 80},  {"95", 95},
               {"110", 110}, {"111", 110}, {"abc", 80}, {"-5", 80}};
  for (const auto& c : cases) {
    settings.PutLocal("FontSize", c.stored);
    EXPECT_EQ(settings.GetFontSize(), c.expected) << c.stored;
  }
  settings.PutGlobal("FontSize", "90");
  settings.PutLocal("FontSize", "");
  EXPECT_EQ(settings.GetFontSize(), 100) << "the font size is a setting of this computer";
}

// Stored widths replace the defaults position by position and the defaults fill up the rest; more
// stored widths than defaults are all kept. An empty or unreadable part counts as 0 and does not
// fall back, so "1,,x,4" over five nines gives 1, 0, 0, 4, 9.
TEST_F(ProgramSettings, ListColumnWidthsOverlayTheDefaults) {
  const struct {
    const char* stored;  // nullptr = missing
    std::vector<int> defaults;
    std::vector<int> expected;
  } cases[] = {
      {"100,200", {50, 60, 70}, {100, 200, 70}},
      {"100,200", {50}, {100, 200}},
      {nullptr, {50, 60}, {50, 60}},
      {"", {50, 60}, {50, 60}},
      {"7", {}, {7}},
      {"1,,x,4", {9, 9, 9, 9, 9}, {1, 0, 0, 4, 9}},
  };
  for (const auto& c : cases) {
    if (c.stored) settings.PutLocal("ListWidth3", c.stored);
    // The old content must be gone afterwards, even when nothing is stored.
    std::vector<int> widths{123};
    // List 4 is not written in this test, so it still counts as missing after list 3 has been
    // stored.
    settings.GetListColumnWidths(c.stored ? 3 : 4, widths, c.defaults);
    EXPECT_EQ(widths, c.expected) << (c.stored ? c.stored : "(missing)");
  }
  ASSERT_TRUE(settings.PutListColumnWidths(5, {10, -2, 30}));
  EXPECT_EQ(settings.GetLocal("ListWidth5", ""), "10,-2,30");
  // An empty list is stored as an empty text and the key remains, so the fallback "missing" does
  // not come back.
  ASSERT_TRUE(settings.PutListColumnWidths(5, {}));
  EXPECT_EQ(settings.GetLocal("ListWidth5", "missing"), "");
}

TEST_F(ProgramSettings, ListSortColumn) {
  EXPECT_EQ(settings.GetListSortColumn(2), 0);
  settings.PutLocal("ListSortcol2", "");
  EXPECT_EQ(settings.GetListSortColumn(2), 0);
  ASSERT_TRUE(settings.PutListSortColumn(2, 4));
  EXPECT_EQ(settings.GetLocal("ListSortcol2", ""), "4");
  EXPECT_EQ(settings.GetListSortColumn(2), 4);
}

// Two files still write five keys. The unused ones are emptied, otherwise entries of an earlier,
// longer list would remain.
TEST_F(ProgramSettings, RecentFilesFillAllFiveKeys) {
  settings.PutRecentFiles({"/a/Buch.tdr", "/b/Kasse.tdr"});
  const char* expected[] = {"/a/Buch.tdr", "/b/Kasse.tdr", "", "", ""};
  for (int k = 0; k < 5; ++k) {
    const std::string key = "LastFile" + std::to_string(k + 1);
    EXPECT_EQ(settings.GetLocal(key, "missing"), expected[k]) << key;
  }
}

// A chosen folder that does not exist gives way to the default without being forgotten: once the
// folder is there, the next reading returns it.
TEST_F(ProgramSettings, BackupFolderMustExist) {
  EXPECT_EQ(settings.GetBackupFolder(), GetDefaultBackupFolder());
  const std::string mine = GetRootDirectory() + "meine sicherung";
  settings.PutLocal("backup", mine);
  EXPECT_EQ(settings.GetBackupFolder(), GetDefaultBackupFolder()) << "not existing yet";
  ASSERT_TRUE(platform::EnsureFolder(mine));
  EXPECT_EQ(settings.GetBackupFolder(), mine);
}

TEST_F(ProgramSettings, ReceiptProgramPathFromTheSettingOrTheRegistry) {
  EXPECT_EQ(GetReceiptProgramPath(), "") << "neither chosen nor installed";
  ASSERT_TRUE(
      platform::WriteRegistryString(GetProductRegistryPath("Rendavo4"), "path", "/opt/Rendavo"));
  EXPECT_EQ(GetProductRegistryPath("Rendavo4"),
            "HKEY_CURRENT_USER/Software/Morvane/Rendavo4/Rendavo4");
  // The path comes back with a slash at its end, whatever form was stored, so a file name can be
  // appended directly.
  EXPECT_EQ(GetReceiptProgramPath(), "/opt/Rendavo/") << "an empty result is not cached";

  settings.PutLocal("RendavoPath", "C:\\Programme\\R");
  EXPECT_EQ(GetReceiptProgramPath(), "/opt/Rendavo/") << "cached";
  ResetReceiptProgramPath();
  EXPECT_EQ(GetReceiptProgramPath(), "/opt/Rendavo/") << "the setting counts only when manual";
  settings.PutLocalInt("RendavoManuell", 1);
  // Without this the cached registry path would still be returned, although the manual setting is
  // now on.
  ResetReceiptProgramPath();
  EXPECT_EQ(GetReceiptProgramPath(), "C:\\Programme\\R/");
  EXPECT_EQ(settings.GetReceiptProgramManual(), 1);
}

// Cancel must write nothing: the dialog is shown autoPdf as 1, but the setting is still missing
// afterwards. On OK the PDF option goes to the global settings, while the path and the manual flag
// are kept for this computer.
TEST_F(ProgramSettings, ReceiptProgramOptionsAreStoredOnOkOnly) {
  EXPECT_FALSE(EditReceiptProgramOptions()) << "no dialog installed";
  ReceiptProgramOptions shown;
  SetReceiptProgramDialog([&](ReceiptProgramOptions& options) {
    shown = options;
    return false;
  });
  EXPECT_FALSE(EditReceiptProgramOptions());
  EXPECT_EQ(shown.manual, 0);
  EXPECT_EQ(shown.path, "");
  EXPECT_EQ(shown.autoPdf, 1);
  EXPECT_EQ(settings.GetGlobal("RendavoAutoPdf", "missing"), "missing");

  SetReceiptProgramDialog([&](ReceiptProgramOptions& options) {
    options = {1, "/home/u/rendavo", 0};
    return true;
  });
  EXPECT_TRUE(EditReceiptProgramOptions());
  EXPECT_EQ(settings.GetGlobal("RendavoAutoPdf", ""), "0");
  EXPECT_EQ(settings.GetLocal("RendavoManuell", ""), "1");
  EXPECT_EQ(settings.GetLocal("RendavoPath", ""), "/home/u/rendavo");
  EXPECT_EQ(GetReceiptProgramPath(), "/home/u/rendavo/");
}

// An empty folder argument opens the dialog in the data folder; a given one is passed on as it is.
TEST_F(ProgramSettings, CsvExportDialog) {
  taldor::test::FakeUserInterface ui;
  ui.fileDialogAnswer = "/x/export.csv";
  EXPECT_EQ(AskCsvExportFileName("konten.csv", ""), "/x/export.csv");
  EXPECT_EQ(ui.fileDialogs.back().filter, "Text- und CSV-Dateien|*.csv;*.txt|Alle Dateien (*.*)|*.*||");
  EXPECT_EQ(ui.fileDialogs.back().initialFolder, GetDataFilePath(""));
  EXPECT_EQ(ui.fileDialogs.back().defaultExtension, "csv");
  EXPECT_EQ(ui.fileDialogs.back().path, "konten.csv");
  EXPECT_TRUE(ui.fileDialogs.back().save);
  AskCsvExportFileName("k.csv", "/home/u");
  EXPECT_EQ(ui.fileDialogs.back().initialFolder, "/home/u");
  // The fake ends with this test, so it must not stay installed.
  SetUserInterface(nullptr);
}

// Markers 0 to 4 have colours. Numbers outside give 0, which differs from the 0xFFFFFF of marker
// 0.
TEST_F(ProgramSettings, MarkerColors) {
  const struct {
    int marker;
    uint32_t color;
  } cases[] = {{0, 0xFFFFFF}, {1, 0xC8C8FF}, {2, 0xB4E6FF}, {3, 0xC8FFDC},
               {4, 0xFFDCBE}, {5, 0},        {-1, 0}};
  for (const auto& c : cases) EXPECT_EQ(GetMarkerColor(c.marker), c.color) << c.marker;
}

// Up to 20 characters stay whole; longer texts keep their first 23 and get three dots. With 21
// characters nothing is lost, yet the dots are added. The count is in characters, not UTF-8 bytes:
// "Überweisung an Müller G" is 23 characters but 25 bytes.
TEST_F(ProgramSettings, AbbreviateTextCountsCharacters) {
  const std::string t20 = "12345678901234567890";
  const std::string t30 = t20 + "abcdefghij";
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {t20, t20},
      {t20 + "x", t20 + "x..."},
      {t30, t20 + "abc..."},
      {"", ""},
      {"Überweisung an Müller GmbH & Co.", "Überweisung an Müller G..."},
  };
  for (const auto& c : cases) EXPECT_EQ(AbbreviateText(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace foundation

namespace foundation {
namespace {

// The first id is the first in list order, so 17 and not the smallest, 4. The list is shared by
// the whole process, hence the clearing before and after.
TEST(CopiedBookings, FirstIdOrZero) {
  CopiedBookingIds().clear();
  EXPECT_EQ(GetFirstCopiedBookingId(), 0u);
  CopiedBookingIds() = {17, 4, 99};
  EXPECT_EQ(GetFirstCopiedBookingId(), 17u);
  CopiedBookingIds().clear();
  EXPECT_EQ(GetFirstCopiedBookingId(), 0u);
}

}  // namespace
}  // namespace foundation
