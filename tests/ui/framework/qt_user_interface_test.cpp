/*
 * Checks that requests made through the foundation's user interface reach the Qt side: messages,
 * file errors, the save dialog and the clipboard. Scripted answers stand in for the user, are
 * given in the order they were queued, and record what was shown for later comparison.
 */
#include "ui/framework/qt_user_interface.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <filesystem>

#include "foundation/folders.h"
#include "foundation/program_settings.h"
#include "tests/support/scripted_answers.h"
#include "tests/ui/framework/qt_user_interface_scope.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/receipt_program_dialog.h"
#include "ui/framework/template_controls.h"

namespace ui {
namespace {

// The member installs the Qt interface before each test body and removes it afterwards.
class QtUserInterfaceTest : public ::testing::Test {
 protected:
  test::QtUserInterfaceScope qtUi_;
};

// Name and pattern pairs become Qt's "name (patterns)" form, with ";;" between filters and blanks
// between patterns. A name that already ends in its patterns does not get them twice.
TEST_F(QtUserInterfaceTest, FileFiltersInQtForm) {
  EXPECT_EQ(ToQtFileFilter("Text- und CSV-Dateien|*.csv;*.txt|Alle Dateien (*.*)|*.*||"),
            "Text- und CSV-Dateien (*.csv *.txt);;Alle Dateien (*.*)");
  EXPECT_EQ(ToQtFileFilter(""), "");
  EXPECT_EQ(ToQtFileFilter("PDF|*.pdf"), "PDF (*.pdf)");
}

TEST_F(QtUserInterfaceTest, MessagesAndFileErrorsGoThroughTheMessageBox) {
  ScriptedAnswers answers;
  answers.AnswerMessage(7).AnswerMessage(1, "daten.tdr");
  EXPECT_EQ(foundation::UserInterface().ShowMessage("Speichern?", 36), 7);
  foundation::UserInterface().ShowFileError("daten.tdr", ENOENT);
  ASSERT_EQ(answers.Shown().size(), 2u);
  EXPECT_EQ(answers.Shown()[1].style, 0x30u);
  EXPECT_TRUE(answers.Problems().empty());
}

// The first call passes its folder through to the dialog; the second has none, so the data folder
// is used. A dialog left without a file yields an empty name.
TEST_F(QtUserInterfaceTest, CsvExportAsksWithTheSaveDialog) {
  ScriptedAnswers answers;
  answers.ChooseFile("/tmp/export.csv").ChooseFile("");
  EXPECT_EQ(foundation::AskCsvExportFileName("buchungen.csv", "/tmp"), "/tmp/export.csv");
  EXPECT_EQ(foundation::AskCsvExportFileName("buchungen.csv", ""), "");
  ASSERT_EQ(answers.Shown().size(), 2u);
  EXPECT_EQ(answers.Shown()[0].text, "Text- und CSV-Dateien|*.csv;*.txt|Alle Dateien (*.*)|*.*||");
  EXPECT_EQ(answers.Shown()[0].folder, "/tmp");
  EXPECT_EQ(answers.Shown()[0].path, "buchungen.csv");
  EXPECT_EQ(answers.Shown()[1].folder, foundation::GetDataFilePath(""));
}

TEST_F(QtUserInterfaceTest, Clipboard) {
  EXPECT_TRUE(foundation::UserInterface().CopyTextToClipboard("Beleg 17"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "Beleg 17");
}

}  // namespace
}  // namespace ui
