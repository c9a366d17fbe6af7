/*
 * Runs the file dialog, clipboard and desktop functions against a fake user interface, so no
 * window opens. A test puts the path the user would choose into the fake, calls a function and
 * then reads the recorded request: filter, start folder, proposed name and flags. Where no answer
 * is set, the fake behaves as if the user had cancelled. The receipt dialog also looks at the
 * chosen file, so its test writes real files first.
 */
#include "foundation/file_dialogs.h"

#include <gtest/gtest.h>

#include <fstream>

#include "foundation/folders.h"
#include "foundation/user_interface.h"
#include "tests/support/fake_user_interface.h"

namespace foundation {
namespace {

// GoogleTest builds a new fixture object for each test, so answers and recorded requests never
// carry over. The functions under test take no user interface argument; they find the fake through
// the global one.
class FileDialogs : public testing::Test {
 protected:
  taldor::test::FakeUserInterface ui;
};

TEST_F(FileDialogs, OpenDialogsPassTheirFiltersAndReturnPathAndName) {
  ui.fileDialogAnswer = "/home/u/Belege/Rechnung 1.pdf";
  // The path goes both ways: it is the proposed name on the way in and the chosen file on the way
  // out. The name is only a result.
  std::string path = "vorschlag.pdf", name = "unchanged";
  ASSERT_TRUE(ShowOpenPdfDialog("/home/u/Belege", path, name));
  EXPECT_EQ(ui.fileDialogs.back().filter, "Pdf-Dateien (*.pdf)|*.pdf||");
  EXPECT_EQ(ui.fileDialogs.back().initialFolder, "/home/u/Belege");
  EXPECT_EQ(ui.fileDialogs.back().path, "vorschlag.pdf");
  EXPECT_TRUE(ui.fileDialogs.back().fileMustExist);
  EXPECT_FALSE(ui.fileDialogs.back().save);
  // No such file is created here, so the .pdf extension alone is enough for the choice to be
  // taken.
  EXPECT_EQ(path, "/home/u/Belege/Rechnung 1.pdf");
  EXPECT_EQ(name, "Rechnung 1.pdf");

  ASSERT_TRUE(ShowOpenPictureDialog(path, name));
  // PNG logos were not offered and the dialog did not start in the data folder.
  EXPECT_EQ(ui.fileDialogs.back().filter,
            "Grafikdateien (*.png;*.jpg;*.jpeg;*.gif;*.bmp)|*.png;*.jpg;*.jpeg;*.gif;*.bmp|"
            "Alle Dateien (*.*)|*.*||");
  EXPECT_EQ(ui.fileDialogs.back().initialFolder, GetDataFilePath(""));
}

// A JPEG chosen through "Alle Dateien" became a receipt that was never
// shown, printed or packed: only PDF files are offered and taken now, by
// name or by their content.
TEST_F(FileDialogs, TheReceiptDialogTakesOnlyPdfFiles) {
  const std::string home = GetDataFilePath("");
  // "scan" has no extension and is taken for its "%PDF" content, while the JPEG fails on both name
  // and content.
  struct Case {
    const char* name;
    const char* content;
    bool taken;
  } cases[] = {{"scan.jpg", "\xFF\xD8\xFF\xE0 JFIF", false},
               {"scan", "%PDF-1.4\n", true},
               {"Rechnung.PDF", "%PDF-1.7\n", true}};
  for (const Case& c : cases) {
    const std::string file = home + c.name;
    // The temporary stream is destroyed at the end of the statement, so the file is written and
    // closed before the dialog function reads it.
    std::ofstream(file, std::ios::binary) << c.content;
    ui.fileDialogAnswer = file;
    // Messages add up in the fake; clearing them makes the count below belong to this case alone.
    ui.messages.clear();
    std::string path = "vorher", name = "vorher";
    EXPECT_EQ(ShowOpenPdfDialog(home, path, name), c.taken) << c.name;
    EXPECT_EQ(path, c.taken ? file : "vorher") << c.name;
    // ASSERT stops here on a wrong count, because messages[0] below must not be read from an empty
    // list.
    ASSERT_EQ(ui.messages.size(), c.taken ? 0u : 1u) << c.name;
    if (!c.taken) EXPECT_NE(ui.messages[0].first.find("keine PDF-Datei"), std::string::npos);
  }
}

TEST_F(FileDialogs, CancelLeavesPathAndNameUnchanged) {
  std::string path = "a", name = "b";
  EXPECT_FALSE(ShowOpenFileDialog("x|*.x||", "", path, name));
  EXPECT_FALSE(ShowSaveFileDialog("x|*.x||", "", "x", path, name));
  EXPECT_EQ(path, "a");
  EXPECT_EQ(name, "b");
  // The functions that return the path itself report a cancel as an empty string.
  EXPECT_EQ(ShowSaveAsDialogForFile("a.txt"), "");
  EXPECT_EQ(ShowSaveExportDialog("a.csv"), "");
}

TEST_F(FileDialogs, SaveDialogAsksBeforeOverwritingAndDropsDotsOfTheExtension) {
  ui.fileDialogAnswer = "/tmp/out.csv";
  std::string path, name;
  // The extension is passed with its dot, ".csv", and has to reach the dialog as "csv".
  ASSERT_TRUE(ShowSaveFileDialog("f", "/start", ".csv", path, name));
  EXPECT_TRUE(ui.fileDialogs.back().save);
  EXPECT_TRUE(ui.fileDialogs.back().overwritePrompt);
  EXPECT_EQ(ui.fileDialogs.back().defaultExtension, "csv");
  EXPECT_EQ(name, "out.csv");
}

TEST_F(FileDialogs, SaveAsTakesTheLastDotTokenAsExtensionAndNoOverwritePrompt) {
  ui.fileDialogAnswer = "/x/y.tar.gz";
  // Only the part after the last dot is the extension, so "archiv.tar.gz" gives "gz". The proposal
  // loses its folder but keeps a trailing dot, as in "Buch.".
  const struct {
    const char* name;
    const char* extension;
    const char* proposed;
  } cases[] = {{"/a/b/archiv.tar.gz", "gz", "archiv.tar.gz"},
               {"Notiz", "", "Notiz"},
               {"Buch.", "", "Buch."}};
  for (const auto& c : cases) {
    EXPECT_EQ(ShowSaveAsDialogForFile(c.name), "/x/y.tar.gz") << c.name;
    EXPECT_EQ(ui.fileDialogs.back().defaultExtension, c.extension) << c.name;
    EXPECT_EQ(ui.fileDialogs.back().path, c.proposed) << c.name;
    EXPECT_FALSE(ui.fileDialogs.back().overwritePrompt) << c.name;
    EXPECT_EQ(ui.fileDialogs.back().filter, "Alle Dateien (*.*)|*.*||") << c.name;
  }
}

TEST_F(FileDialogs, ExportFilterFollowsTheExtension) {
  // The extension is compared without regard to case. An unknown, missing or empty one leaves only
  // the entry for all files.
  const struct {
    const char* name;
    const char* filter;
  } cases[] = {
      {"bericht.csv", "CSV-Dateien (*.csv)|*.csv|Alle Dateien (*.*)|*.*||"},
      {"liste.TXT", "Textdateien (*.txt)|*.txt|Alle Dateien (*.*)|*.*||"},
      {"bild.png", "Alle Dateien (*.*)|*.*||"},
      {"ohne", "Alle Dateien (*.*)|*.*||"},
      {"punkt.", "Alle Dateien (*.*)|*.*||"},
  };
  for (const auto& c : cases) EXPECT_EQ(BuildExportFilter(c.name), c.filter) << c.name;
  ui.fileDialogAnswer = "/x/liste.txt";
  EXPECT_EQ(ShowSaveExportDialog("liste.TXT"), "/x/liste.txt");
  // The default extension is in lower case, while the proposed name keeps the user's spelling.
  EXPECT_EQ(ui.fileDialogs.back().defaultExtension, "txt");
  EXPECT_EQ(ui.fileDialogs.back().path, "liste.TXT");
}

TEST_F(FileDialogs, ClipboardAndDesktopGoThroughTheUserInterface) {
  EXPECT_TRUE(CopyTextToClipboard("IBAN DE02"));
  EXPECT_EQ(ui.clipboard, "IBAN DE02");
  EXPECT_TRUE(CopyStringToClipboard("x"));
  EXPECT_EQ(ui.clipboard, "x");
  ui.openSucceeds = false;
  EXPECT_TRUE(OpenFileWithShell("/home/u/a b.pdf"));  // true even when the desktop fails
  // The request is recorded although the fake reports failure, so the true above says nothing
  // about success.
  EXPECT_EQ(ui.opened, std::vector<std::string>{"/home/u/a b.pdf"});
  // This has to come last, since it detaches the fake from the functions under test.
  SetUserInterface(nullptr);
  EXPECT_FALSE(CopyTextToClipboard("no clipboard without a user interface"));
}

}  // namespace
}  // namespace foundation
