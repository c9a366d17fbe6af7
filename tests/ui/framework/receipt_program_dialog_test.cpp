// The receipt program's options (dialog 240) and the choice of its install
// folder (dialog 241), driven with scripted answers.
#include "ui/framework/receipt_program_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <fstream>

#include "foundation/program_settings.h"
#include "foundation/user_interface.h"
#include "tests/support/scripted_answers.h"
#include "tests/ui/framework/qt_user_interface_scope.h"
#include "ui/framework/template_controls.h"

namespace ui {
namespace {

namespace fs = std::filesystem;

// isHidden() reports the control's own state, whereas isVisible() would also be false whenever the
// dialog itself is not on screen.
bool Shown(CNewDialog& dialog, int id) { return !dialog.GetDlgItem(id)->isHidden(); }

std::string Caption(CNewDialog& dialog, int id) { return GetWindowCaption(dialog.GetDlgItem(id)); }

// Gives every test the same start: an install folder that holds the program file, and settings
// with no folder chosen.
class ReceiptProgramDialogTest : public ::testing::Test {
 protected:
  test::QtUserInterfaceScope qtUi_;
  void SetUp() override {
    SetReceiptProgramWebAddress([] { return std::string("https://www.morvane.de/"); });
    // TALDOR_HOME must be set before the tests run, because a std::string cannot be built from the
    // null pointer that getenv returns otherwise.
    folder_ = std::string(std::getenv("TALDOR_HOME")) + "/rendavo";
    fs::create_directories(folder_);
    // One byte under the right name is enough for the folder to count as an installation.
    std::ofstream(folder_ + "/" + kReceiptProgramFileName) << "x";
    foundation::CStammdaten settings;
    settings.PutGlobal("RendavoAutoPdf", "");
    settings.PutLocalInt("RendavoManuell", 0);
    settings.PutLocal("RendavoPath", "");
    // Comes after the settings, so that a path determined from earlier values is not carried into
    // this test.
    foundation::ResetReceiptProgramPath();
  }
  void TearDown() override {
    SetReceiptProgramWebAddress(nullptr);
    foundation::ResetReceiptProgramPath();
  }
  std::string folder_;
};

// Both drivers are queued before anything opens. The click on the folder button inside the first
// driver opens the second dialog, whose driver runs to its end before the click returns, so the
// lines after it see the new folder.
TEST_F(ReceiptProgramDialogTest, FolderChosenByHandIsStoredAndFound) {
  ScriptedAnswers answers;
  answers.AnswerDialog(kReceiptProgramDialog, [&](CNewDialog& dialog) {
    EXPECT_NE(
        Caption(dialog, kIdReceiptText).find("<link>https://www.morvane.de/rendavo.php</link>"),
        std::string::npos)
        << Caption(dialog, kIdReceiptText);
    EXPECT_EQ(Caption(dialog, kIdReceiptFolder), "<b>wird automatisch ermittelt");
    EXPECT_TRUE(Shown(dialog, kIdReceiptNotFound));
    EXPECT_FALSE(Shown(dialog, kIdReceiptFound));
    ScriptedAnswers::ClickButton(dialog, kIdChooseInstallFolder);
    EXPECT_EQ(Caption(dialog, kIdReceiptFolder), "<b>" + folder_);
    EXPECT_TRUE(Shown(dialog, kIdReceiptFound));
    EXPECT_TRUE(Shown(dialog, kIdReceiptFoundIcon));
    EXPECT_FALSE(Shown(dialog, kIdReceiptNotFound));
    EXPECT_FALSE(Shown(dialog, kIdReceiptNotFoundIcon));
    // The choice is stored before the options are closed.
    const foundation::CStammdaten settings;
    EXPECT_EQ(settings.GetReceiptProgramManual(), 1);
    EXPECT_EQ(settings.GetReceiptProgramPathSetting(), folder_);
    // The option starts switched on, so one click turns it off. Cancel does not discard this: "0"
    // is found in the settings at the end.
    ScriptedAnswers::ClickButton(dialog, kIdAutoPdf);
    ScriptedAnswers::ClickButton(dialog, kIdCancel);
    return 0;
  });
  answers.AnswerDialog(kInstallFolderDialog, [&](CNewDialog& dialog) {
    EXPECT_FALSE(dialog.GetDlgItem(kIdInstallFolder)->isEnabled());
    EXPECT_FALSE(dialog.GetDlgItem(kIdChooseInstallFolder)->isEnabled());
    ScriptedAnswers::ClickButton(dialog, kIdFolderByHand);
    EXPECT_TRUE(dialog.GetDlgItem(kIdInstallFolder)->isEnabled());
    EXPECT_TRUE(dialog.GetDlgItem(kIdChooseInstallFolder)->isEnabled());
    // A missing folder brings up a message, answered by the entry queued below, and the dialog
    // stays open with the faulty field noted. Only the second attempt, with the existing folder,
    // may end it.
    ScriptedAnswers::TypeText(dialog, kIdInstallFolder, "/gibt/es/nicht");
    ScriptedAnswers::ClickButton(dialog, kIdOk);
    EXPECT_FALSE(dialog.IsEnded()) << "a missing folder is refused";
    EXPECT_EQ(dialog.m_nInvalidCtrlId, kIdInstallFolder);
    ScriptedAnswers::TypeText(dialog, kIdInstallFolder, folder_);
    ScriptedAnswers::ClickButton(dialog, kIdOk);
    return 0;
  });
  answers.AnswerMessage(1, "/gibt/es/nicht");

  EXPECT_TRUE(foundation::EditReceiptProgramOptions());
  // The text after << is evaluated only when the check fails, so indexing the first problem is
  // fine while the list is empty.
  EXPECT_TRUE(answers.Problems().empty()) << answers.Problems()[0];
  const foundation::CStammdaten settings;
  EXPECT_EQ(settings.GetReceiptProgramManual(), 1);
  EXPECT_EQ(settings.GetGlobal("RendavoAutoPdf", ""), "0");
  // The setting holds the folder as typed; the path handed out has a slash at the end.
  EXPECT_EQ(foundation::GetReceiptProgramPath(), folder_ + "/");
}

// Starts from a folder chosen by hand, which is found, and switches back to automatic search. The
// folder still contains the program, so the change to "not found" shows that the manual folder is
// no longer used.
TEST_F(ReceiptProgramDialogTest, FindingAutomaticallyStoresManualZero) {
  foundation::CStammdaten().PutLocalInt("RendavoManuell", 1);
  foundation::CStammdaten().PutLocal("RendavoPath", folder_);
  ScriptedAnswers answers;
  answers.AnswerDialog(kReceiptProgramDialog, [&](CNewDialog& dialog) {
    EXPECT_TRUE(Shown(dialog, kIdReceiptFound));
    ScriptedAnswers::ClickButton(dialog, kIdChooseInstallFolder);
    EXPECT_EQ(foundation::CStammdaten().GetReceiptProgramManual(), 0);
    // No installed program is known, so nothing is found automatically.
    EXPECT_EQ(Caption(dialog, kIdReceiptFolder), "<b>wird automatisch ermittelt");
    EXPECT_TRUE(Shown(dialog, kIdReceiptNotFound));
    // The driver has not ended the dialog itself, so this 0 becomes its result and the options
    // call returns false.
    return 0;
  });
  answers.AnswerDialog(kInstallFolderDialog, [&](CNewDialog& dialog) {
    // The stored manual setting is already reflected when the dialog opens, so the field can be
    // edited without a click on the option.
    EXPECT_TRUE(dialog.GetDlgItem(kIdInstallFolder)->isEnabled());
    ScriptedAnswers::ClickButton(dialog, kIdFindAutomatically);
    EXPECT_FALSE(dialog.GetDlgItem(kIdInstallFolder)->isEnabled());
    ScriptedAnswers::ClickButton(dialog, kIdOk);
    return 0;
  });
  EXPECT_FALSE(foundation::EditReceiptProgramOptions()) << "ended by the driver with 0";
  EXPECT_TRUE(answers.Problems().empty()) << answers.Problems()[0];
}

// Escape means different things in the two dialogs. In the folder choice it drops the typed folder
// and the manual option, while in the options dialog it still ends with success and writes the
// untouched PDF option as "1".
TEST_F(ReceiptProgramDialogTest, CancellingTheFolderChoiceChangesNothing) {
  ScriptedAnswers answers;
  answers.AnswerDialog(kReceiptProgramDialog, [&](CNewDialog& dialog) {
    ScriptedAnswers::ClickButton(dialog, kIdChooseInstallFolder);
    EXPECT_EQ(Caption(dialog, kIdReceiptFolder), "<b>wird automatisch ermittelt");
    ScriptedAnswers::PressKey(dialog, Qt::Key_Escape);
    return 0;
  });
  answers.AnswerDialog(kInstallFolderDialog, [&](CNewDialog& dialog) {
    ScriptedAnswers::ClickButton(dialog, kIdFolderByHand);
    ScriptedAnswers::TypeText(dialog, kIdInstallFolder, folder_);
    ScriptedAnswers::PressKey(dialog, Qt::Key_Escape);
    return 0;
  });
  EXPECT_TRUE(foundation::EditReceiptProgramOptions());
  EXPECT_TRUE(answers.Problems().empty()) << answers.Problems()[0];
  const foundation::CStammdaten settings;
  EXPECT_EQ(settings.GetReceiptProgramManual(), 0);
  EXPECT_EQ(settings.GetGlobal("RendavoAutoPdf", ""), "1");
}

// Runs the folder dialog on its own, without the options around it, to check what it hands back
// through its members.
TEST_F(ReceiptProgramDialogTest, FolderChosenWithTheFileDialogIsItsFolderPart) {
  ScriptedAnswers answers;
  answers.AnswerDialog(kInstallFolderDialog, [&](CNewDialog& dialog) {
    ScriptedAnswers::ClickButton(dialog, kIdChooseInstallFolder);
    // The file dialog returns a full file name; the field receives only the part up to and
    // including the last slash.
    EXPECT_EQ(GetWindowCaption(dialog.GetDlgItem(kIdInstallFolder)), folder_ + "/");
    ScriptedAnswers::ClickButton(dialog, kIdOk);
    return 0;
  });
  answers.ChooseFile(folder_ + "/" + kReceiptProgramFileName);
  CInstallWaehlenDlg dialog;
  // Must be set before DoModal, since the folder button is disabled while automatic search is
  // selected and the driver clicks it straight away.
  dialog.m_nManual = 1;
  ASSERT_EQ(dialog.DoModal(), kIdOk);
  EXPECT_TRUE(answers.Problems().empty()) << answers.Problems()[0];
  EXPECT_EQ(dialog.m_nManual, 1);
  EXPECT_EQ(dialog.m_strPath, folder_ + "/");
  ASSERT_FALSE(answers.Shown().empty());
  bool filterShown = false;
  // The record can hold other kinds of windows as well, so the file dialog is picked out by its
  // kind before its filter is compared.
  for (const ShownModal& shown : answers.Shown()) {
    if (shown.kind == ShownModal::Kind::kFileDialog) {
      filterShown = shown.text == std::string("Programm|") + kReceiptProgramFileName + "||";
    }
  }
  EXPECT_TRUE(filterShown);
}

}  // namespace
}  // namespace ui
