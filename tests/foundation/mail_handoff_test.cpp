// Handing a mail to the mail program: a failure is told to the user.
#include "foundation/mail_handoff.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "foundation/user_interface.h"
#include "platform/mail.h"
#include "tests/support/fake_mail_program.h"

namespace foundation {
namespace {

class RecordingUi : public IUserInterface {
 public:
  RecordingUi() { SetUserInterface(this); }
  ~RecordingUi() override { SetUserInterface(nullptr); }
  int ShowMessage(const std::string& text, unsigned) override {
    messages.push_back(text);
    return 1;
  }
  void ShowFileError(const std::string&, int) override {}
  std::vector<std::string> messages;
};

// Regression: a mail that the mail program never got was taken as sent and
// nothing was said.
TEST(MailHandOff, AMailThatWasNotHandedOffSaysSo) {
  RecordingUi ui;
  const std::string home = std::string(std::getenv("TALDOR_HOME")) + "/";
  struct Case {
    std::string program;
    bool ok;
    const char* says;
  } cases[] = {
      {home + "no-such-mail-program", false, "kein E-Mail-Programm"},
      {::test::WriteFakeMailProgram(home + "refusing.sh", home + "out.bin", 4), false,
       "nicht angenommen"},
      {::test::WriteFakeMailProgram(home + "taking.sh", home + "out.bin", 0), true, nullptr},
  };
  for (const Case& c : cases) {
    ui.messages.clear();
    platform::SetMailProgram(c.program);
    EXPECT_EQ(HandOffMail("a@b.de", "Betreff", "Text", ""), c.ok) << c.program;
    if (c.says == nullptr) {
      EXPECT_TRUE(ui.messages.empty()) << c.program;
    } else {
      ASSERT_EQ(ui.messages.size(), 1u) << c.program;
      EXPECT_NE(ui.messages[0].find(c.says), std::string::npos) << ui.messages[0];
    }
  }
  platform::SetMailProgram("");
}

// Without a mail program the message did not say that the pack or PDF had
// been written, nor where: it names the file and its folder now.
TEST(MailHandOff, AFailedHandOffNamesTheWrittenFileAndItsFolder) {
  RecordingUi ui;
  const std::string home = std::string(std::getenv("TALDOR_HOME")) + "/";
  platform::SetMailProgram(home + "no-such-mail-program");
  EXPECT_FALSE(HandOffMail("a@b.de", "Betreff", "Text", home + "Firma.tdrx"));
  platform::SetMailProgram("");
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.messages[0].find("'Firma.tdrx'"), std::string::npos) << ui.messages[0];
  EXPECT_NE(ui.messages[0].find("'" + home + "'"), std::string::npos) << ui.messages[0];
}

}  // namespace
}  // namespace foundation
