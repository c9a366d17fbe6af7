// Mailing the open book through the send dialog, with a stand-in mail
// program that records its arguments instead of sending anything.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "app/core/book_commands.h"
#include "data/booking.h"
#include "data/option_cache.h"
#include "data/record_store.h"
#include "foundation/folders.h"
#include "platform/mail.h"
#include "platform/zip_archive.h"
#include "printing/mail_send_dlg.h"
#include "tests/app/book_dialogs_test_support.h"
#include "tests/support/fake_mail_program.h"

namespace app::test {
namespace {

using ::test::ReadMailArguments;

class SendBookTest : public BookDialogsTest {
 protected:
  void SetUp() override {
    BookDialogsTest::SetUp();
    out = Home() + "send-args.bin";
    std::filesystem::remove(out);
    const std::string script = ::test::WriteFakeMailProgram(Home() + "fake-mail.sh", out);
    platform::SetMailProgram(script);
  }
  void TearDown() override {
    platform::SetMailProgram("");
    ReleaseMailContainersForTest();
    RemoveLeftoverMailContainers();
    BookDialogsTest::TearDown();
  }
  // The attachment the mail program was given.
  std::string Attachment() const {
    const std::vector<std::string> args = ReadMailArguments(out);
    const auto attach = std::find(args.begin(), args.end(), "--attach");
    return attach == args.end() || attach + 1 == args.end() ? std::string() : *(attach + 1);
  }
  std::string out;
};

TEST_F(SendBookTest, BookWithDocumentsIsPackedAndMailed) {
  const std::string book = MakeBook("Firma.tdr");
  std::filesystem::create_directories(data::DocumentFolderOf(book));
  WriteFile(data::GetDocumentFilePath("a.pdf"), 1500000);
  WriteFile(data::GetDocumentFilePath("b.pdf"), 600000);

  ui::ScriptedAnswers answers;
  answers.AnswerDialog(printing::kDlgSendBook, [](ui::CNewDialog& dialog) {
    auto& send = dynamic_cast<printing::CSendenDlg&>(dialog);
    QWidget* box = send.GetDlgItem(printing::kIdSendWithDocuments);
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(send.m_aDocumentNames.size(), 2u);
    EXPECT_NE(ui::GetWindowCaption(box), "Mit Dokumenten senden (0,00 MB)");
    EXPECT_EQ(ui::GetWindowCaption(send.GetDlgItem(printing::kIdSendBookName)), "<h1>Firma.tdr");
    ui::ScriptedAnswers::TypeText(send, printing::kIdSendAddress, "steuer@example.de");
    ui::ScriptedAnswers::ClickButton(send, ui::kIdOk);
    return ui::kIdOk;
  });
  SendBookByMail();
  ExpectNoProblems(answers);
  EXPECT_EQ(data::GetOptionCache().GetMailRecipient(), "steuer@example.de");
  const std::vector<std::string> args = ReadMailArguments(out);
  ASSERT_GE(args.size(), 6u);
  EXPECT_EQ(args.back(), "steuer@example.de");
  // Regression: the container was packed beside the book, where whoever
  // may rename in a shared book's folder could put a link in its place
  // before the mail program read it. It lies in a folder of its own in the
  // program's private tmp folder, under the book's name, and stays until
  // the program has ended and the next one starts.
  const std::string attachment = Attachment();
  const std::string tmp = foundation::GetTmpFilePath("");
  ASSERT_TRUE(attachment.starts_with(tmp + "mailbook-")) << attachment;
  EXPECT_EQ(std::filesystem::path(attachment).filename(), "Firma.tdrx");
  EXPECT_FALSE(std::filesystem::exists(Home() + "Firma.tdrx"));
  struct stat info {};
  for (const std::string& folder :
       {tmp, std::filesystem::path(attachment).parent_path().string()}) {
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u) << folder;
  }
  ASSERT_EQ(::stat(attachment.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  RemoveLeftoverMailContainers();
  EXPECT_TRUE(std::filesystem::exists(attachment)) << "kept while this program runs";
  ReleaseMailContainersForTest();
  RemoveLeftoverMailContainers();
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(attachment).parent_path()))
      << "removed at the next start";
}

// A JPEG receipt was left out of the pack (and the box was off when it was
// the book's only receipt): the pack takes every file a booking names.
TEST_F(SendBookTest, ANonPdfReceiptGoesIntoThePack) {
  const std::string book = MakeBook("Laden.tdr");
  std::filesystem::create_directories(data::DocumentFolderOf(book));
  WriteFile(data::GetDocumentFilePath("kassenzettel.jpg"), 2000);
  data::CBuchung booking;
  booking.m_documentName = "kassenzettel.jpg";
  ASSERT_TRUE(data::GetBookStore().InsertRecord(booking));

  ui::ScriptedAnswers answers;
  answers.AnswerDialog(printing::kDlgSendBook, [](ui::CNewDialog& dialog) {
    auto& send = dynamic_cast<printing::CSendenDlg&>(dialog);
    EXPECT_TRUE(send.GetDlgItem(printing::kIdSendWithDocuments)->isEnabled());
    EXPECT_EQ(send.m_aDocumentNames, std::vector<std::string>{"kassenzettel.jpg"});
    ui::ScriptedAnswers::TypeText(send, printing::kIdSendAddress, "steuer@example.de");
    ui::ScriptedAnswers::ClickButton(send, ui::kIdOk);
    return ui::kIdOk;
  });
  SendBookByMail();
  ExpectNoProblems(answers);
  platform::ZipReader pack;
  ASSERT_TRUE(pack.Open(Attachment()));
  std::vector<std::string> names;
  for (const auto& entry : pack.Entries()) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Laden.tdr", "kassenzettel.jpg"}));
}

// A pack whose archive someone else replaced on the way is not mailed: the
// file error names the container and no mail program is started.
TEST_F(SendBookTest, APackInterferedWithIsToldAndNotMailed) {
  const std::string book = MakeBook("Firma.tdr");
  std::filesystem::create_directories(data::DocumentFolderOf(book));
  WriteFile(data::GetDocumentFilePath("a.pdf"), 1500);
  platform::SetZipPackStepHook([](platform::ZipPackStep step, const std::string& pack) {
    if (step != platform::ZipPackStep::kArchiveSynced) return;
    ASSERT_EQ(::mkfifo((pack + "/fifo").c_str(), 0666), 0);
    std::filesystem::rename(pack + "/fifo", pack + "/Firma.tdrx");
  });
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(printing::kDlgSendBook, [](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::TypeText(dialog, printing::kIdSendAddress, "steuer@example.de");
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdOk;
  });
  answers.AnswerMessage(ui::kIdOk, "Firma.tdrx");
  SendBookByMail();
  platform::SetZipPackStepHook({});
  ExpectNoProblems(answers);
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_FALSE(std::filesystem::exists(Home() + "Firma.tdrx"));
}

// Regression: a receipt that a co-user made a link to a private file of the
// user's was packed and mailed, and one named by a booking that was a FIFO
// was left out, or waited on when it became one during the pack. Mail with
// receipts and "Kopie speichern" now tell the file by name and send or
// write nothing.
TEST_F(SendBookTest, AReceiptThatIsALinkOrAFifoIsToldByNameAndNothingIsSentOrWritten) {
  const std::string book = MakeBook("Firma.tdr");
  const std::string folder = data::DocumentFolderOf(book);
  std::filesystem::create_directories(folder);
  WriteFile(folder + "a.pdf", 1500);
  WriteFile(Home() + "privat/geheim.pdf", 100);
  ::chmod((Home() + "privat/geheim.pdf").c_str(), 0600);
  data::CBuchung booking;
  booking.m_documentName = "scan.jpg";
  ASSERT_TRUE(data::GetBookStore().InsertRecord(booking));
  // Each is told in the program's language, with why it was refused
  // (regression: the system's "Too many levels of symbolic links" and
  // "Invalid argument" stood in the German box).
  const struct {
    const char* what;
    std::string name;
    std::function<void(const std::string&)> make;
    std::string why;
  } sources[] = {
      {"a link to a private file", "zz.pdf",
       [](const std::string& path) {
         std::filesystem::create_symlink(Home() + "privat/geheim.pdf", path);
       },
       "' ist eine Verknüpfung (Link)"},
      {"a FIFO a booking names", "scan.jpg",
       [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
       "' ist keine gewöhnliche Datei, sondern eine Pipe"},
  };
  // Each command: how its dialog is answered, and the command.
  const struct {
    const char* what;
    std::string target;
    std::function<void(ui::ScriptedAnswers&, const std::string&)> answer;
    void (*run)();
  } commands[] = {
      {"mail with receipts", Home() + "Firma.tdrx",
       [](ui::ScriptedAnswers& answers, const std::string&) {
         answers.AnswerDialog(printing::kDlgSendBook, [](ui::CNewDialog& dialog) {
           EXPECT_TRUE(dialog.GetDlgItem(printing::kIdSendWithDocuments)->isEnabled());
           ui::ScriptedAnswers::TypeText(dialog, printing::kIdSendAddress, "steuer@example.de");
           ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
           return ui::kIdOk;
         });
       },
       SendBookByMail},
      {"Kopie speichern as a container", Home() + "Kopie.tdrx",
       [](ui::ScriptedAnswers& answers, const std::string& target) { answers.ChooseFile(target); },
       SaveBookCopy},
      {"Kopie speichern as a book", Home() + "Kopie.tdr",
       [](ui::ScriptedAnswers& answers, const std::string& target) { answers.ChooseFile(target); },
       SaveBookCopy},
  };
  for (const auto& source : sources) {
    for (const auto& command : commands) {
      SCOPED_TRACE(std::string(source.what) + ", " + command.what);
      source.make(folder + source.name);
      {
        ui::ScriptedAnswers answers;
        command.answer(answers, command.target);
        answers.AnswerMessage(ui::kIdOk, folder + source.name + source.why);
        command.run();
        ExpectNoProblems(answers);
      }
      EXPECT_FALSE(std::filesystem::exists(out));
      EXPECT_FALSE(std::filesystem::exists(command.target));
      EXPECT_FALSE(std::filesystem::exists(command.target + ".files"));
      std::filesystem::remove(folder + source.name);
    }
  }
}

// Regression: a book mailed without its receipts was handed to the mail
// program under its own path, which that program reads only when it sends.
// Whoever may rename in the book's folder could put a file of his own at
// the book's name until then, and one put there already was mailed as the
// book. The attachment is a copy in the program's private folder, read now
// from the file the book store holds; another file at the book's name is
// refused, named, and nothing is sent.
TEST_F(SendBookTest, ABookMailedAloneIsACopyOfTheHeldBookInTheProgramsOwnFolder) {
  const std::string book = MakeBook("Firma.tdr");
  ASSERT_TRUE(data::GetBookStore().HoldBook());
  const auto readText = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const auto answerSend = [](ui::ScriptedAnswers& answers) {
    answers.AnswerDialog(printing::kDlgSendBook, [](ui::CNewDialog& dialog) {
      EXPECT_FALSE(dialog.GetDlgItem(printing::kIdSendWithDocuments)->isEnabled());
      ui::ScriptedAnswers::TypeText(dialog, printing::kIdSendAddress, "steuer@example.de");
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      return ui::kIdOk;
    });
  };
  {
    ui::ScriptedAnswers answers;
    answerSend(answers);
    SendBookByMail();
    ExpectNoProblems(answers);
  }
  const std::string attachment = Attachment();
  const std::string tmp = foundation::GetTmpFilePath("");
  ASSERT_TRUE(attachment.starts_with(tmp + "mailbook-")) << attachment;
  EXPECT_EQ(std::filesystem::path(attachment).filename(), "Firma.tdr");
  EXPECT_TRUE(readText(attachment) == readText(book));
  struct stat info {};
  ASSERT_EQ(::stat(attachment.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);

  std::filesystem::remove(out);
  const std::string moved = Home() + "weg.tdr";
  std::filesystem::rename(book, moved);
  std::ofstream(book, std::ios::binary) << "Buch eines anderen";
  {
    // The book store tells it when the dialog reads the book, the mail
    // when it refuses the copy.
    ui::ScriptedAnswers answers;
    answers.AnswerMessage(ui::kIdOk, "'" + book + "' ist nicht mehr die Datei");
    answerSend(answers);
    answers.AnswerMessage(ui::kIdOk, "'" + book + "' ist nicht mehr die Datei");
    SendBookByMail();
    ExpectNoProblems(answers);
  }
  EXPECT_FALSE(std::filesystem::exists(out));
  std::filesystem::remove(book);
  std::filesystem::rename(moved, book);
}

TEST_F(SendBookTest, CancelledDialogSendsNothing) {
  MakeBook("Leer.tdr");
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(printing::kDlgSendBook, [](ui::CNewDialog& dialog) {
    EXPECT_FALSE(dialog.GetDlgItem(printing::kIdSendWithDocuments)->isEnabled());
    return ui::kIdCancel;
  });
  SendBookByMail();
  ExpectNoProblems(answers);
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace app::test

namespace app::test {
namespace {

// "Speichern unter" said nothing when the copy could not be written (where
// "Kopie speichern" reports it): the failure is now told once with the
// file's name, and the book stays the open one.
TEST_F(BookDialogsTest, SaveAsToAFolderThatCannotBeWrittenIsTold) {
  const std::string book = MakeBook("Firma.tdr");
  const std::string target = Home() + "fehlt/Neu.tdr";
  ui::ScriptedAnswers answers;
  answers.ChooseFile(target);
  answers.AnswerMessage(ui::kIdOk, "Neu.tdr");
  EXPECT_FALSE(SaveBookAs());
  ExpectNoProblems(answers);
  EXPECT_EQ(data::GetCurrentBookFilePath(), book);
}

// Regression: "Kopie speichern" as .tdr with the book's own file chosen, and
// "Speichern unter" onto the book reached through a link to its folder,
// renamed a new file over the open book, whose presence lock then stayed on
// the replaced file. Both are refused with a message naming the target;
// the book stays the very file it was, and the open one.
TEST_F(BookDialogsTest, ACopyOntoTheOpenBookIsRefusedNamingIt) {
  const std::string book = MakeBook("Firma.tdr");
  std::filesystem::create_directory_symlink(Home(), Home() + "verweis");
  struct stat before {};
  ASSERT_EQ(::stat(book.c_str(), &before), 0);
  const struct {
    const char* what;
    bool (*run)();
  } commands[] = {{"Speichern unter", SaveBookAs}, {"Kopie speichern", [] {
                                                      SaveBookCopy();
                                                      return false;
                                                    }}};
  for (const auto& command : commands) {
    for (const std::string& target : {book, Home() + "verweis/Firma.tdr"}) {
      SCOPED_TRACE(std::string(command.what) + " " + target);
      ui::ScriptedAnswers answers;
      answers.ChooseFile(target);
      answers.AnswerMessage(ui::kIdOk, "'" + target + "' ist die geöffnete Buchhaltung");
      EXPECT_FALSE(command.run());
      ExpectNoProblems(answers);
      struct stat after {};
      ASSERT_EQ(::stat(book.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(data::GetCurrentBookFilePath(), book);
    }
  }
}

}  // namespace
}  // namespace app::test
