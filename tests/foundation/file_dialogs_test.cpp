#include "foundation/file_dialogs.h"

#include <gtest/gtest.h>

#include "foundation/folders.h"
#include "foundation/user_interface.h"

namespace foundation {
namespace {

// Records the dialog it was asked for and answers with a scripted path.
class DialogUi final : public IUserInterface {
 public:
  int ShowMessage(const std::string&, unsigned) override { return 1; }
  void ShowFileError(const std::string&, int) override {}
  bool ShowFileDialog(FileDialogRequest& request) override {
    seen = request;
    ++calls;
    if (answer.empty()) return false;
    request.path = answer;
    return true;
  }
  bool CopyTextToClipboard(const std::string& text) override {
    clipboard = text;
    return true;
  }
  bool OpenWithDesktop(const std::string& path) override {
    opened = path;
    return false;
  }
  FileDialogRequest seen;
  int calls = 0;
  std::string answer;
  std::string clipboard;
  std::string opened;
};

class FileDialogs : public testing::Test {
 protected:
  void SetUp() override { SetUserInterface(&ui); }
  void TearDown() override { SetUserInterface(nullptr); }
  DialogUi ui;
};

TEST_F(FileDialogs, OpenDialogsPassTheirFiltersAndReturnPathAndName) {
  ui.answer = "/home/u/Belege/Rechnung 1.pdf";
  std::string path = "vorschlag.pdf", name = "unchanged";
  ASSERT_TRUE(ShowOpenPdfDialog("/home/u/Belege", path, name));
  EXPECT_EQ(ui.seen.filter, "Pdf-Dateien (*.pdf)|*.pdf|Alle Dateien (*.*)|*.*||");
  EXPECT_EQ(ui.seen.initialFolder, "/home/u/Belege");
  EXPECT_EQ(ui.seen.path, "vorschlag.pdf");
  EXPECT_TRUE(ui.seen.fileMustExist);
  EXPECT_FALSE(ui.seen.save);
  EXPECT_EQ(path, "/home/u/Belege/Rechnung 1.pdf");
  EXPECT_EQ(name, "Rechnung 1.pdf");

  ASSERT_TRUE(ShowOpenPictureDialog(path, name));
  // PNG logos were not offered and the dialog did not start in the data folder.
  EXPECT_EQ(ui.seen.filter,
            "Grafikdateien (*.png;*.jpg;*.jpeg;*.gif;*.bmp)|*.png;*.jpg;*.jpeg;*.gif;*.bmp|"
            "Alle Dateien (*.*)|*.*||");
  EXPECT_EQ(ui.seen.initialFolder, GetDataFilePath(""));
}

TEST_F(FileDialogs, CancelLeavesPathAndNameUnchanged) {
  std::string path = "a", name = "b";
  EXPECT_FALSE(ShowOpenFileDialog("x|*.x||", "", path, name));
  EXPECT_FALSE(ShowSaveFileDialog("x|*.x||", "", "x", path, name));
  EXPECT_EQ(path, "a");
  EXPECT_EQ(name, "b");
  EXPECT_EQ(ShowSaveAsDialogForFile("a.txt"), "");
  EXPECT_EQ(ShowSaveExportDialog("a.csv"), "");
}

TEST_F(FileDialogs, SaveDialogAsksBeforeOverwritingAndDropsDotsOfTheExtension) {
  ui.answer = "/tmp/out.csv";
  std::string path, name;
  ASSERT_TRUE(ShowSaveFileDialog("f", "/start", ".csv", path, name));
  EXPECT_TRUE(ui.seen.save);
  EXPECT_TRUE(ui.seen.overwritePrompt);
  EXPECT_EQ(ui.seen.defaultExtension, "csv");
  EXPECT_EQ(name, "out.csv");
}

TEST_F(FileDialogs, SaveAsTakesTheLastDotTokenAsExtensionAndNoOverwritePrompt) {
  ui.answer = "/x/y.tar.gz";
  const struct {
    const char* name;
    const char* extension;
    const char* proposed;
  } cases[] = {{"/a/b/archiv.tar.gz", "gz", "archiv.tar.gz"},
               {"Notiz", "", "Notiz"},
               {"Buch.", "", "Buch."}};
  for (const auto& c : cases) {
    EXPECT_EQ(ShowSaveAsDialogForFile(c.name), "/x/y.tar.gz") << c.name;
    EXPECT_EQ(ui.seen.defaultExtension, c.extension) << c.name;
    EXPECT_EQ(ui.seen.path, c.proposed) << c.name;
    EXPECT_FALSE(ui.seen.overwritePrompt) << c.name;
    EXPECT_EQ(ui.seen.filter, "Alle Dateien (*.*)|*.*||") << c.name;
  }
}

TEST_F(FileDialogs, ExportFilterFollowsTheExtension) {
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
  ui.answer = "/x/liste.txt";
  EXPECT_EQ(ShowSaveExportDialog("liste.TXT"), "/x/liste.txt");
  EXPECT_EQ(ui.seen.defaultExtension, "txt");
  EXPECT_EQ(ui.seen.path, "liste.TXT");
}

TEST_F(FileDialogs, ClipboardAndDesktopGoThroughTheUserInterface) {
  EXPECT_TRUE(CopyTextToClipboard("IBAN DE02"));
  EXPECT_EQ(ui.clipboard, "IBAN DE02");
  EXPECT_TRUE(CopyStringToClipboard("x"));
  EXPECT_EQ(ui.clipboard, "x");
  EXPECT_TRUE(OpenFileWithShell("/home/u/a b.pdf"));  // true even when the desktop fails
  EXPECT_EQ(ui.opened, "/home/u/a b.pdf");
  SetUserInterface(nullptr);
  EXPECT_FALSE(CopyTextToClipboard("no clipboard without a user interface"));
}

}  // namespace
}  // namespace foundation
