// Mailing from the print page and the send-book dialog, with a stand-in
// mail program that records its arguments instead of sending anything.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "foundation/folders.h"
#include "platform/mail.h"
#include "printing/core/print_documents.h"
#include "printing/mail_send_dlg.h"
#include "printing/preview_dlg.h"
#include "printing/print_page.h"
#include "printing/print_services.h"
#include "tests/support/fake_mail_program.h"
#include "ui/framework/qt_user_interface.h"

namespace printing {
namespace {

// TALDOR_HOME must be set, since a std::string cannot be built from the null pointer getenv
// returns otherwise.
std::string Home() { return std::string(std::getenv("TALDOR_HOME")) + "/"; }

using ::test::ReadMailArguments;

// Points the mail program at a script that writes its arguments to the file named by out. The mail
// program and the portrait document outlive a single test, so TearDown resets both.
class MailCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallPrintServices();
    ui::InstallQtUserInterface();
    out = Home() + "mail-args.bin";
    platform::SetMailProgram(::test::WriteFakeMailProgram(Home() + "fake-mail.sh", out));
  }
  void TearDown() override {
    platform::SetMailProgram("");
    GetPortraitPrintDocument().Clear();
  }
  std::string out;
};

TEST_F(MailCommandsTest, PrintPageMailsTheShownDocumentAsPdf) {
  CPrintDocument& doc = GetPortraitPrintDocument();
  // The portrait document is shared, so it is emptied before the test fills it.
  doc.Clear();
  doc.AddText("Hallo", {100, 100, 1000, 200}, 0, 100, 0);
  CUniDruckenDlg page;
  ASSERT_TRUE(page.Create());
  ui::CCmdUI cmd(kCmdPdfMail);
  ASSERT_TRUE(page.OnUpdateCommand(cmd));
  EXPECT_TRUE(cmd.m_bEnabled);
  ASSERT_TRUE(page.OnCommand(kCmdPdfMail));

  // Each mail's PDF lies in a tmp folder of its own, under its own name, so
  // a second mail never overwrites the attachment of the first.
  const std::vector<std::string> first = ReadMailArguments(out);
  // Five arguments arrive here: index 2 is the bare file name and index 4 the full path of the
  // attachment.
  ASSERT_EQ(first.size(), 5u);
  EXPECT_EQ(first[2], "dokument.pdf");
  const std::string target = first[4];
  // rfind with start position 0 can only match at the front, so this is a "starts with" test.
  EXPECT_EQ(target.rfind(foundation::GetTmpFilePath("mail-"), 0), 0u) << target;
  EXPECT_EQ(std::filesystem::path(target).filename(), "dokument.pdf");
  EXPECT_TRUE(std::filesystem::exists(target));
  ASSERT_TRUE(page.OnCommand(kCmdPdfMail));
  // The script's output is read anew after the second command, so index 4 is now the second
  // attachment.
  const std::string second = ReadMailArguments(out)[4];
  EXPECT_NE(second, target);
  EXPECT_TRUE(std::filesystem::exists(target)) << "the first attachment stays for its mail";

  // Folders of mails handed off long ago are removed with the next mail.
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
  // The age is set on the folder, not on the PDF inside it. Backdated by 48 hours, the first
  // folder goes with the next mail, while the second, just made, stays.
  std::filesystem::last_write_time(std::filesystem::path(target).parent_path(), old);
  ASSERT_TRUE(page.OnCommand(kCmdPdfMail));
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_TRUE(std::filesystem::exists(second));
}

TEST_F(MailCommandsTest, PreviewSendsTheShownFile) {
  // Blanks and an ampersand in the name would split the argument if the command passed through a
  // shell unquoted.
  const std::string path = Home() + "Rechnung 7 & 8.pdf";
  CPrintDocument doc;
  doc.AddText("Rechnung", {100, 100, 1000, 200}, 0, 100, 0);
  ASSERT_TRUE(doc.SavePdfFile(path));
  CPreviewDlg preview(path, nullptr);
  ASSERT_TRUE(preview.Create());
  ASSERT_TRUE(preview.OnCommand(kCmdPreviewSend));
  // The whole list is compared, so order counts too. The attachment is the shown file itself, not
  // a copy in a tmp folder.
  EXPECT_EQ(ReadMailArguments(out),
            (std::vector<std::string>{"--utf8", "--subject", "Rechnung 7 & 8.pdf", "--body",
                                      "Rechnung 7 & 8.pdf", "--attach", path}));
}

TEST_F(MailCommandsTest, SendDialogWithoutDocumentsClearsTheCheckBox) {
  CSendenDlg dialog;
  dialog.m_strAddress = "a@b.de";
  ASSERT_TRUE(dialog.Create());
  QWidget* box = dialog.GetDlgItem(kIdSendWithDocuments);
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->isEnabled());
  EXPECT_EQ(dialog.m_bWithDocuments, 0);
  // Only the caption's beginning is compared; the text after the bracket is left open.
  EXPECT_EQ(ui::GetWindowCaption(box).rfind("Mit Dokumenten senden (", 0), 0u)
      << ui::GetWindowCaption(box);
  // The address must survive the trip into the control and back into the member.
  ASSERT_TRUE(dialog.UpdateData(true));
  EXPECT_EQ(dialog.m_strAddress, "a@b.de");
}

}  // namespace
}  // namespace printing
