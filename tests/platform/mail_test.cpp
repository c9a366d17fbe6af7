/*
 * Checks how a mail request becomes the argument vector of an external mail program, and how that
 * program's end becomes an error code. Tests that send install a fake script with SetMailProgram,
 * call a send function and compare what ReadMailArguments finds in the script's output file. The
 * table tests call BuildMailArguments directly and start no program. The chosen program outlasts a
 * call, so the fixture sets it again after each test.
 */
#include "platform/mail.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/fake_mail_program.h"

namespace platform {
namespace {

// TALDOR_HOME must be set before the tests run, because a std::string must not be built from the
// null pointer getenv gives for an unset name.
std::string Home() { return std::string(std::getenv("TALDOR_HOME")) + "/"; }

// The exit code is part of the script's name, so the scripts for 3 and 4 can exist side by side in
// one test. The leading :: reaches the shared helper; without the qualification this function
// would call itself.
std::string WriteFakeMailProgram(const std::string& out, int exitCode) {
  return ::test::WriteFakeMailProgram(Home() + "fake-mail-" + std::to_string(exitCode) + ".sh", out,
                                      exitCode);
}

using ::test::ReadMailArguments;

class MailTest : public ::testing::Test {
 protected:
  // gtest runs this after a failed ASSERT too, so a fake script does not stay set for the next
  // test.
  void TearDown() override { SetMailProgram(""); }
};

TEST_F(MailTest, ArgumentVectorKeepsOddCharactersAndAttachments) {
  const std::string out = Home() + "mail-args.bin";
  SetMailProgram(WriteFakeMailProgram(out, 0));
  int error = -1;
  // A shell would expand or split on these characters. They arrive unchanged only if the body is
  // handed over as one argument.
  const std::string body = "Zeile 1\nZeile \"2\" $HOME `ls` & ; | <>";
  ASSERT_TRUE(SendMailViaMapi(error, "anna.müller@example.de", "Buchhaltung 2026 (Kopie) ü&?", body,
                              "/tmp/a b.pdf;/tmp/x;y'$(rm).pdf"));
  EXPECT_EQ(error, kMailErrorNone);
  // The ";" splits attachments, so "x" and "y'$(rm).pdf" are two paths.
  const std::vector<std::string> expected = {
      "--utf8",       "--subject",   "Buchhaltung 2026 (Kopie) ü&?",
      "--body",       body,          "--attach",
      "/tmp/a b.pdf", "--attach",    "/tmp/x",
      "--attach",     "y'$(rm).pdf", "anna.müller@example.de"};
  EXPECT_EQ(ReadMailArguments(out), expected);
}

TEST_F(MailTest, ArgumentTable) {
  const std::string subject300(300, 's');
  std::string umlauts;
  // 300 code points in 600 bytes of UTF-8.
  for (int i = 0; i < 300; ++i) umlauts += "ä";
  // An empty field must add neither its option nor an empty argument: with just the subject "S"
  // the vector is --utf8, --subject, S.
  struct Case {
    const char* name;
    std::string address, subject, body, attachments;
    std::vector<std::string> expected;
  } cases[] = {
      {"empty address asks the user", "", "S", "", "", {"--utf8", "--subject", "S"}},
      {"seven attachments give five",
       "a@b.de",
       "",
       "",
       "1;2;3;4;5;6;7",
       {"--utf8", "--attach", "1", "--attach", "2", "--attach", "3", "--attach", "4", "--attach",
        "5", "a@b.de"}},
      {"empty pieces skipped", "", "", "", ";;1;;", {"--utf8", "--attach", "1"}},
      {"subject cut to 255",
       "",
       subject300,
       "",
       "",
       {"--utf8", "--subject", std::string(255, 's')}},
      {"address like an option left out", "--help", "", "", "", {"--utf8"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BuildMailArguments(c.address, c.subject, c.body, c.attachments), c.expected)
        << c.name;
  }
  // The cut counts code points, so a two-byte letter is never split.
  const auto args = BuildMailArguments("", umlauts, "", "");
  // Stops here on a wrong count, since args[2] below would read past the end.
  ASSERT_EQ(args.size(), 3u);
  // 255 letters of two bytes make 510; a cut at 255 bytes would end inside a letter.
  EXPECT_EQ(args[2].size(), 510u) << "umlaut subject";
}

// Regression: a path with ";" in its file name was cut into two attachments.
TEST_F(MailTest, AnExistingPathWithASemicolonStaysWhole) {
  const std::string folder = Home() + "mail;semi/";
  ::mkdir(folder.c_str(), 0700);
  // Folder and file name both hold a ";", so the path has to be put together again from three
  // pieces. The file must exist: in the first test a path with a ";" and no such file is split.
  const std::string odd = folder + "Rechnung;2026.pdf";
  std::ofstream(odd) << "pdf";
  const std::string plain = Home() + "plain.pdf";
  std::ofstream(plain) << "pdf";
  // Both orders are tried, so the odd path is once the first and once the last in the list.
  EXPECT_EQ(BuildMailArguments("", "", "", odd + ";" + plain),
            (std::vector<std::string>{"--utf8", "--attach", odd, "--attach", plain}));
  EXPECT_EQ(BuildMailArguments("", "", "", plain + ";" + odd),
            (std::vector<std::string>{"--utf8", "--attach", plain, "--attach", odd}));
}

TEST_F(MailTest, FailuresGiveErrorCodes) {
  const std::string out = Home() + "mail-fail.bin";
  // A program that cannot be found and one that ends with 3 give the same error; an end with 4
  // gives the other.
  struct Case {
    std::string program;
    int expectedError;
  } cases[] = {
      {Home() + "no-such-mail-program", kMailErrorNoMailProgram},
      {WriteFakeMailProgram(out, 3), kMailErrorNoMailProgram},
      {WriteFakeMailProgram(out, 4), kMailErrorOther},
  };
  for (const auto& c : cases) {
    SetMailProgram(c.program);
    int error = 0;
    EXPECT_FALSE(SendMailViaMapi(error, "a@b.de", "s", "b", "")) << c.program;
    EXPECT_EQ(error, c.expectedError) << c.program;
  }
}

TEST_F(MailTest, OpenMailToAddressPassesOnlyTheAddress) {
  const std::string out = Home() + "mail-open.bin";
  SetMailProgram(WriteFakeMailProgram(out, 0));
  ASSERT_TRUE(OpenMailToAddress("info@example.de"));
  EXPECT_EQ(ReadMailArguments(out), (std::vector<std::string>{"--utf8", "info@example.de"}));
  // The first argument becomes the subject and the second the attachment. The script's output file
  // is the same as above, so the comparison also needs the earlier arguments to be gone.
  ASSERT_TRUE(SendPdfMail("dokument.pdf", "/tmp/dokument.pdf", ""));
  EXPECT_EQ(ReadMailArguments(out), (std::vector<std::string>{"--utf8", "--subject", "dokument.pdf",
                                                              "--attach", "/tmp/dokument.pdf"}));
}

}  // namespace
}  // namespace platform
