// The DATEV export dialog: its links and choices, the checks of the
// consultant and client numbers, the stored settings and the written file.
#include "evaluations/datev_dlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/record_store.h"
#include "evaluations/datev_dlg_rules.h"
#include "evaluations/datev_dlg_run.h"
#include "foundation/folders.h"
#include "foundation/program_settings.h"
#include "platform/mail.h"
#include "tests/evaluations/export_test_support.h"
#include "tests/support/fake_mail_program.h"
#include "tests/support/foreign_lock.h"
#include "tests/support/held_book.h"
#include "tests/support/scripted_answers.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/skin_controls.h"
#include "ui/framework/template_controls.h"

namespace evaluations {
namespace {

using foundation::CDate;
using test::kBank;
using test::kCash;
using test::kOffice;
using test::kRevenue;

// Gives the tests a book with two bookings in January 2024 and the period that covers them. A test
// scripts the dialog's answers and the file dialog's results first, then runs the export, which
// blocks until the script has ended the dialog, and afterwards checks messages, files and stored
// options. The script's Problems() are read after the run, so a step that did not go as planned
// fails the test.
class DatevDialogTest : public test::ExportBookTest {
 protected:
  // The base part comes first, because the bookings are stored in the book it prepares. Amounts
  // are in cents: 11900 is a sale of 119,00 and -2380 an expense of 23,80.
  void SetUp() override {
    ExportBookTest::SetUp();
    period_ = foundation::CPeriod(1, 1, 2024, 31, 1, 2024);
    ids_.push_back(
        Store(MakeBooking(kCash, kRevenue, 11900, CDate(5, 1, 2024), "Verkauf")).GetRecordId());
    ids_.push_back(
        Store(MakeBooking(kBank, kOffice, -2380, CDate(9, 1, 2024), "Papier")).GetRecordId());
  }
  // A control that is not there gives a text no caption has, so a comparison fails with a readable
  // value instead of following a null pointer.
  static std::string Caption(const ui::CNewDialog& dialog, int id) {
    QWidget* control = dialog.GetDlgItem(id);
    return control ? ui::GetWindowCaption(control) : std::string("<missing>");
  }
  // Asks for isHidden() rather than isVisible(), since Qt calls a child invisible as long as its
  // parent window is not shown. A missing control counts as not visible.
  static bool Visible(const ui::CNewDialog& dialog, int id) {
    QWidget* control = dialog.GetDlgItem(id);
    return control && !control->isHidden();
  }
  // May be called repeatedly, as create_directories accepts an existing folder. The path has no
  // slash at its end, while the stored option has one; comparisons therefore add it.
  std::string Folder() {
    const std::string folder = test::HomePath("export");
    std::filesystem::create_directories(folder);
    return folder;
  }

  foundation::CPeriod period_;
  // Record ids in the order the bookings were stored; they are what the export is asked to write.
  std::vector<int32_t> ids_;
};

TEST_F(DatevDialogTest, WritesTheFileOfTheListedBookingsAndStoresTheSettings) {
  taldor::test::FakeUserInterface files;
  const std::string target = Folder() + "/EXTF_Januar_2024.csv";
  // File dialog answers are taken in order, one for each dialog shown; an empty text stands for a
  // cancelled dialog.
  files.fileDialogAnswers.push_back(target);
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kDatevExportDialog, [](ui::CNewDialog& dialog) {
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the caption begins with the green mark.
    EXPECT_EQ(Caption(dialog, kIdDatevCount).rfind("<b><green>", 0), 0u);
    ui::ScriptedAnswers::TypeText(dialog, kIdDatevConsultant, "1234567");
    ui::ScriptedAnswers::TypeText(dialog, kIdDatevClient, "12345");
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    // The click on OK has already ended the dialog, so this id no longer decides the result and
    // the run below still gives true. If OK is refused, the same return closes the dialog that
    // stayed open.
    return ui::kIdCancel;
  });
  EXPECT_TRUE(RunDatevExportDialog(nullptr, ids_, period_));
  for (const auto& problem : answers.Problems()) ADD_FAILURE() << problem;

  ASSERT_EQ(files.fileDialogs.size(), 1u);
  // The proposed name is built from the period and has no folder in it.
  EXPECT_EQ(files.fileDialogs[0].path, "EXTF_Januar_2024.csv");
  const std::vector<std::string> lines = test::SplitCrLfLines(test::ReadFile(target));
  // Two heading lines come ahead of the two bookings. The assertion also protects the access to
  // lines[0] below.
  ASSERT_EQ(lines.size(), 4u) << target;
  EXPECT_NE(lines[0].find(";1234567;12345;"), std::string::npos) << lines[0];
  EXPECT_EQ(data::GetOptionCache().GetString(data::kOptDatevConsultant), "1234567");
  EXPECT_EQ(data::GetOptionCache().GetString(data::kOptDatevClient), "12345");
  EXPECT_EQ(data::GetOptionCache().GetString(data::kOptDatevFolder), Folder() + "/");
  ASSERT_EQ(files.messages.size(), 1u);
  EXPECT_NE(files.messages[0].first.find("erfolgreich"), std::string::npos);
}

// The export folder was stored in the book before the book was read, and
// the dialog stored its settings unchanged: under a hold the user was told
// of a change never made ("Änderung nicht gespeichert"), and that message
// silenced the one saying the book was not read, so no file came and no
// word that none did. Now a short hold gives the file and a long one the
// single message; the folder is kept once the file is made.
TEST_F(DatevDialogTest, AHeldBookGivesTheFileOrOneMessageThatItWasNotRead) {
  // Valid numbers are stored beforehand, so that the plain click on OK passes the number checks
  // and the hold alone decides the outcome.
  ASSERT_TRUE(data::GetOptionCache().SetString(data::kOptDatevConsultant, "1234567"));
  ASSERT_TRUE(data::GetOptionCache().SetString(data::kOptDatevClient, "12345"));
  const std::string target = Folder() + "/EXTF_Januar_2024.csv";
  for (const taldor::test::HoldCase& c : taldor::test::kHoldWithinAndPastTheWait) {
    SCOPED_TRACE(c.what);
    // The round that succeeds stores the folder, so it is emptied for each case; otherwise the
    // check at the end could see the value of an earlier round.
    data::GetOptionCache().SetString(data::kOptDatevFolder, "");
    taldor::test::FakeUserInterface files;
    files.fileDialogAnswers.push_back(target);
    ui::ScriptedAnswers answers;
    answers.AnswerDialog(kDatevExportDialog, [](ui::CNewDialog& dialog) {
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      return ui::kIdCancel;
    });
    bool exported = false;
    // The whole run, dialog included, takes place while the book is held for holdMs; a hold that
    // ends within the wait must lead to a file, a longer one must not.
    taldor::test::RunWhileHeld(data::GetBookStore().GetFileName(), c.holdMs,
                               [&] { exported = RunDatevExportDialog(nullptr, ids_, period_); });
    for (const auto& problem : answers.Problems()) ADD_FAILURE() << problem;
    EXPECT_EQ(exported, c.done);
    EXPECT_EQ(std::filesystem::exists(target), c.done);
    const std::vector<std::string> shown = files.MessageTexts();
    ASSERT_EQ(shown.size(), 1u) << (shown.empty() ? "" : shown[0]);
    EXPECT_NE(shown[0].find(c.message), std::string::npos) << shown[0];
    EXPECT_EQ(data::GetOptionCache().GetString(data::kOptDatevFolder),
              c.done ? Folder() + "/" : "");
    // Leaves no file behind that would make the next case's check for existence come out wrong;
    // removing a file that is not there does no harm.
    std::filesystem::remove(target);
  }
}

// The folder of a made export is kept quietly: while another program holds
// its setting from the file's write on, the file is there and the user,
// who changed nothing, hears only that it was.
TEST_F(DatevDialogTest, AHeldFolderSettingAfterTheFileIsWrittenIsNotTold) {
  ASSERT_TRUE(data::GetOptionCache().SetString(data::kOptDatevConsultant, "1234567"));
  ASSERT_TRUE(data::GetOptionCache().SetString(data::kOptDatevClient, "12345"));
  // Gives the option a stored record, which the hold needs as something to lock; the value itself
  // differs from the folder the export would keep.
  ASSERT_TRUE(data::GetOptionCache().SetString(data::kOptDatevFolder, "/"));
  const data::COptionItem folder = taldor::test::StoredOption(data::kOptDatevFolder);
  const std::string target = Folder() + "/EXTF_Januar_2024.csv";
  // Empty until the hook fills it, and then kept to the end of the test, so the lock covers the
  // moment at which the export tries to store the folder.
  std::optional<taldor::test::RecordHold> hold;
  DatevExportHooks hooks;
  hooks.commitLock = [&] { hold.emplace(folder); };  // runs once the file is written
  taldor::test::FakeUserInterface files;
  files.fileDialogAnswers.push_back(target);
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kDatevExportDialog, [](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  // Closes the user action that the preparing writes belong to, so the export starts as an action
  // of its own and its messages are judged apart from them.
  data::EndUserAction();
  EXPECT_TRUE(RunDatevExportDialog(nullptr, ids_, period_, hooks));
  for (const auto& problem : answers.Problems()) ADD_FAILURE() << problem;
  // Without a lock that really took hold, the single message below would prove nothing about a
  // held setting.
  ASSERT_TRUE(hold && hold->Locked());
  EXPECT_EQ(test::SplitCrLfLines(test::ReadFile(target)).size(), 4u) << target;
  const std::vector<std::string> shown = files.MessageTexts();
  ASSERT_EQ(shown.size(), 1u) << ::testing::PrintToString(shown);
  EXPECT_NE(shown[0].find("erfolgreich"), std::string::npos) << shown[0];
}

TEST_F(DatevDialogTest, RefusesMissingAndMalformedNumbers) {
  // Both fields are typed anew for each case. The consultant number is checked first, so two empty
  // fields complain about it, and the cases for the client number need a valid consultant number.
  struct Case {
    const char* consultant;
    const char* client;
    const char* message;  // part of the refusal
    int focus;
  };
  // Seven digits for the consultant and five for the client pass in the tests above; one more, as
  // in 12345678 or 123456, is refused, and so are a semicolon, a space and a quotation mark.
  const Case cases[] = {
      {"", "", "Beraternummer an", kIdDatevConsultant},
      {"12345", "", "Mandantennummer an", kIdDatevClient},
      {"12;45", "1", "Beraternummer ist ungültig", kIdDatevConsultant},
      {"12345678", "1", "Beraternummer ist ungültig", kIdDatevConsultant},
      {"12 45", "1", "Beraternummer ist ungültig", kIdDatevConsultant},
      {"1234", "123456", "Mandantennummer ist ungültig", kIdDatevClient},
      {"1234", "1\"2", "Mandantennummer ist ungültig", kIdDatevClient},
  };
  for (const Case& c : cases) {
    // New for each case, so that the message count below starts at zero.
    taldor::test::FakeUserInterface files;
    ui::ScriptedAnswers answers;
    bool stayedOpen = false;
    answers.AnswerDialog(kDatevExportDialog, [&](ui::CNewDialog& dialog) {
      ui::ScriptedAnswers::TypeText(dialog, kIdDatevConsultant, c.consultant);
      ui::ScriptedAnswers::TypeText(dialog, kIdDatevClient, c.client);
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      // Has to be read inside the script: after the return below the dialog is closed in either
      // case.
      stayedOpen = !dialog.IsEnded();
      QWidget* focus = dialog.GetDlgItem(c.focus);
      EXPECT_TRUE(focus && focus->hasFocus()) << c.consultant << "/" << c.client;
      return ui::kIdCancel;
    });
    EXPECT_FALSE(RunDatevExportDialog(nullptr, ids_, period_)) << c.consultant << "/" << c.client;
    EXPECT_TRUE(stayedOpen) << c.consultant << "/" << c.client;
    ASSERT_EQ(files.messages.size(), 1u) << c.consultant << "/" << c.client;
    EXPECT_NE(files.messages[0].first.find(c.message), std::string::npos)
        << c.consultant << "/" << c.client << ": " << files.messages[0].first;
    EXPECT_TRUE(files.fileDialogs.empty()) << c.consultant << "/" << c.client;
    // The second argument comes back when nothing is stored, so the check proves that a refused
    // entry was not written, not even as an empty text.
    EXPECT_EQ(data::GetOptionCache().GetString(data::kOptDatevConsultant, "<none>"), "<none>")
        << c.consultant << "/" << c.client;
  }
}

TEST_F(DatevDialogTest, LengthOptionIsClampedIntoTheLink) {
  // Lengths are limited to 4 through 8: 3 is raised to 4, 12 is lowered to 8, and 6 lies inside
  // and stays.
  const std::pair<int, const char*> cases[] = {
      {3, "4-stellig (Standard)"}, {6, "6-stellig"}, {12, "8-stellig"}};
  for (const auto& [stored, text] : cases) {
    data::GetOptionCache().SetInt(data::kOptDatevNumberLength, stored);
    // Created after the option is set and anew in each round, because the link shows the length
    // that was stored before the dialog came up.
    CDatevExportDlg dialog;
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(Caption(dialog, kIdDatevLength), std::string("<link>") + text + "</link>") << stored;
  }
}

TEST_F(DatevDialogTest, HelpTextEndsWithTheOptionsLinkAndThePeriodIsShown) {
  foundation::CPeriod& shared = foundation::GetSharedPeriod();
  // The shared period belongs to the whole program and the reference above changes it directly, so
  // a copy is kept and put back at the end for the tests that follow.
  const foundation::CPeriod saved = shared;
  shared = period_;
  CDatevExportDlg dialog;
  // No bookings turn the count red, the counterpart to the green mark in the export test above.
  dialog.m_nBookings = 0;
  ASSERT_TRUE(dialog.Create());
  const std::string help = Caption(dialog, kIdDatevHelp);
  const std::string tail = "<link>Exportoptionen...</link>";
  // The sizes are unsigned: with a help text shorter than the tail, the subtraction below would
  // wrap around to a huge position.
  ASSERT_GE(help.size(), tail.size());
  EXPECT_EQ(help.substr(help.size() - tail.size()), tail) << help;
  // The hidden holder of that tail is no button: the dialog keeps its width
  // and ends beside its "Abbrechen".
  EXPECT_LE(dialog.width(), dialog.GetDlgItem(ui::kIdCancel)->geometry().right() + 40);
  EXPECT_EQ(Caption(dialog, kIdDatevPeriod), "<b>Januar 2024");
  EXPECT_EQ(Caption(dialog, kIdDatevCount).rfind("<b><red>", 0), 0u);
  shared = saved;
}

// Fault guarded: the export of a period from December into January wrote
// one batch of the first fiscal year and said "erfolgreich exportiert". Now
// such a period is refused, naming the turn of the year, before the dialog,
// a file, a lock or a mail: nothing is written, stored or claimed.
TEST_F(DatevDialogTest, APeriodAcrossTheTurnOfTheYearIsRefusedBeforeAnythingIsWritten) {
  // A third booking on the December side, so the refused period has bookings in both years and is
  // not turned down for being empty.
  ids_.push_back(
      Store(MakeBooking(kCash, kRevenue, 500, CDate(14, 12, 2023), "Dezember")).GetRecordId());
  const foundation::CPeriod acrossTheYear(1, 12, 2023, 31, 1, 2024);
  ASSERT_TRUE(data::GetOptionCache().SetString(data::kOptDatevConsultant, "1234567"));
  ASSERT_TRUE(data::GetOptionCache().SetString(data::kOptDatevClient, "12345"));
  ui::ScriptedAnswers answers;  // no dialog is expected
  taldor::test::FakeUserInterface files;
  // An answer lies ready on purpose: an export that went on by mistake would get a file name and
  // leave a file in the folder, which the check below would find.
  files.fileDialogAnswers.push_back(Folder() + "/EXTF_Dezember.csv");
  int locks = 0;
  int mails = 0;
  DatevExportHooks hooks;
  // Counts the call and agrees in one expression, as the incremented counter is above zero. A hook
  // that refused could stop the export by itself and hide what is tested here.
  hooks.lockPeriod = [&] { return ++locks > 0; };
  hooks.commitLock = [&] { ++locks; };
  hooks.sendMail = [&](const DatevMail&) { return ++mails > 0; };
  EXPECT_FALSE(RunDatevExportDialog(nullptr, ids_, acrossTheYear, hooks));
  for (const auto& problem : answers.Problems()) ADD_FAILURE() << problem;
  EXPECT_TRUE(files.fileDialogs.empty());
  EXPECT_EQ(locks, 0);
  EXPECT_EQ(mails, 0);
  // Folder() creates the directory if need be, so is_empty has something to look at and does not
  // throw.
  EXPECT_TRUE(std::filesystem::is_empty(Folder()));
  const std::vector<std::string> shown = files.MessageTexts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Jahreswechsel vom 31.12.2023 zum 01.01.2024"), std::string::npos)
      << shown[0];
  EXPECT_EQ(shown[0].find("erfolgreich"), std::string::npos) << shown[0];
}

TEST_F(DatevDialogTest, CancelKeepsAChangedLockChoiceUnstored) {
  data::GetOptionCache().SetInt(data::kOptDatevLock, 0);
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kDatevExportDialog, [](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::ClickButton(dialog, kIdDatevLock);
    // The link shows the new choice at once, while the option in the book still has the old one;
    // the choice is held in the dialog until it is confirmed.
    EXPECT_EQ(Caption(dialog, kIdDatevLock), "<link>Buchungen festschreiben</link>");
    return ui::kIdCancel;
  });
  // Menu answers must be in place before the run, since the click in the script opens the menu
  // while the dialog is up.
  answers.ChooseMenuEntry("Buchungen festschreiben");
  taldor::test::FakeUserInterface files;
  EXPECT_FALSE(RunDatevExportDialog(nullptr, ids_, period_));
  for (const auto& problem : answers.Problems()) ADD_FAILURE() << problem;
  // The fallback of -1 tells a stored 0 from an option that is missing.
  EXPECT_EQ(data::GetOptionCache().GetInt(data::kOptDatevLock, -1), 0);
}

TEST_F(DatevDialogTest, ChosenLengthAndLockAreStoredOnSave) {
  data::GetOptionCache().SetString(data::kOptDatevConsultant, "1001");
  data::GetOptionCache().SetString(data::kOptDatevClient, "1");
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kDatevExportDialog, [](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::ClickButton(dialog, kIdDatevLength);
    ui::ScriptedAnswers::ClickButton(dialog, kIdDatevLock);
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  // The entries are used in the order of the menus opened, so they must follow the clicks in the
  // script: first the length, then the lock.
  answers.ChooseMenuEntry("6-stellig").ChooseMenuEntry("Buchungen festschreiben");
  taldor::test::FakeUserInterface files;
  files.fileDialogAnswers.push_back("");  // the save dialog is cancelled
  // False because no file was made. The settings are stored all the same, as they are written once
  // the dialog is confirmed and before the file name is known.
  EXPECT_FALSE(RunDatevExportDialog(nullptr, ids_, period_));
  for (const auto& problem : answers.Problems()) ADD_FAILURE() << problem;
  EXPECT_EQ(data::GetOptionCache().GetInt(data::kOptDatevNumberLength, 0), 6);
  EXPECT_EQ(data::GetOptionCache().GetInt(data::kOptDatevLock, 0), 1);
}

// The month lock was set before the file was chosen, so cancelling the save
// dialog locked months without any export: now it is set once the file is
// written, and only then.
TEST_F(DatevDialogTest, TheMonthLockIsSetOnlyAfterTheFileWasWritten) {
  data::GetOptionCache().SetString(data::kOptDatevConsultant, "1001");
  data::GetOptionCache().SetString(data::kOptDatevClient, "1");
  // The cancelled round comes first, so it runs before any file of this name exists.
  for (const bool saved : {false, true}) {
    ui::ScriptedAnswers answers;
    answers.AnswerDialog(kDatevExportDialog, [](ui::CNewDialog& dialog) {
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      return ui::kIdCancel;
    });
    taldor::test::FakeUserInterface files;
    files.fileDialogAnswers.push_back(saved ? Folder() + "/EXTF_Januar_2024.csv" : "");
    int asked = 0;
    int committed = 0;
    DatevExportHooks hooks;
    // Asking and locking are separate hooks: this one is called in both rounds and agrees, the
    // other one does the locking. With the save dialog cancelled the counts are 1 and 0, with a
    // file they are 1 and 1.
    hooks.lockPeriod = [&] { return ++asked > 0; };
    hooks.commitLock = [&] { ++committed; };
    EXPECT_EQ(RunDatevExportDialog(nullptr, ids_, period_, hooks), saved);
    for (const auto& problem : answers.Problems()) ADD_FAILURE() << problem;
    EXPECT_EQ(asked, 1) << saved;
    EXPECT_EQ(committed, saved ? 1 : 0) << saved;
  }
}

TEST_F(DatevDialogTest, ARenamedFileIsRefusedAndTheDialogAskedAgain) {
  data::GetOptionCache().SetString(data::kOptDatevConsultant, "1001");
  data::GetOptionCache().SetString(data::kOptDatevClient, "1");
  taldor::test::FakeUserInterface files;
  const std::string renamed = Folder() + "/januar.csv";
  const std::string target = Folder() + "/extf_januar.csv";
  // The first name lacks the prefix EXTF_ and is refused; the second has it in small letters and
  // is accepted, so case does not matter.
  files.fileDialogAnswers = {renamed, target};
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kDatevExportDialog, [](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  EXPECT_TRUE(RunDatevExportDialog(nullptr, ids_, period_));
  ASSERT_EQ(files.fileDialogs.size(), 2u);
  EXPECT_FALSE(files.fileDialogs[0].initialFolder.empty());
  // The second dialog is given no folder, unlike the first, and it proposes the original name
  // again instead of the refused one.
  EXPECT_EQ(files.fileDialogs[1].initialFolder, "");
  EXPECT_EQ(files.fileDialogs[1].path, "EXTF_Januar_2024.csv");
  // At least one, because further messages may follow the refusal; the refusal has to be the first
  // and must name the prefix.
  ASSERT_GE(files.messages.size(), 1u);
  EXPECT_NE(files.messages[0].first.find("EXTF_"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(renamed));
  EXPECT_TRUE(std::filesystem::exists(target));
}

TEST_F(DatevDialogTest, MailWritesIntoTheDataFolderAndHandsTheMailOver) {
  data::GetOptionCache().SetString(data::kOptDatevConsultant, "1001");
  data::GetOptionCache().SetString(data::kOptDatevClient, "1");
  data::GetOptionCache().SetString(data::kOptMailRecipient, "berater@example.org");
  taldor::test::FakeUserInterface files;
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kDatevExportDialog, [](ui::CNewDialog& dialog) {
    // The mail button ends the dialog in place of OK, and the entries go through the same checks,
    // so the numbers are stored beforehand.
    ui::ScriptedAnswers::ClickButton(dialog, kIdDatevMail);
    return ui::kIdCancel;
  });
  DatevMail sent;
  DatevExportHooks hooks;
  // Takes a copy, as the reference is only good during the call; returning true reports the mail
  // as handed over and lets the run succeed.
  hooks.sendMail = [&sent](const DatevMail& mail) {
    sent = mail;
    return true;
  };
  EXPECT_TRUE(RunDatevExportDialog(nullptr, ids_, period_, hooks));
  EXPECT_TRUE(files.fileDialogs.empty());
  EXPECT_EQ(sent.recipient, "berater@example.org");
  // The book file bears the name of the running test, so renaming this test means changing the
  // expected subject too.
  EXPECT_EQ(sent.subject,
            "MailWritesIntoTheDataFolderAndHandsTheMailOver.tdr - Datevdateien Januar 2024");
  EXPECT_NE(sent.body.find("'EXTF_Januar_2024.csv'.\nBitte"), std::string::npos) << sent.body;
  EXPECT_EQ(sent.attachmentPath, foundation::GetDataFilePath("EXTF_Januar_2024.csv"));
  EXPECT_TRUE(std::filesystem::exists(sent.attachmentPath));
}

// Regression: without a page hook "per E-Mail..." wrote the file and mailed
// nothing; the mail now goes to the desktop's mail program.
TEST_F(DatevDialogTest, MailReachesTheMailProgramWithTheFileAttached) {
  data::GetOptionCache().SetString(data::kOptDatevConsultant, "1001");
  data::GetOptionCache().SetString(data::kOptDatevClient, "1");
  data::GetOptionCache().SetString(data::kOptMailRecipient, "berater@example.org");
  const std::string out = std::string(std::getenv("TALDOR_HOME")) + "/mail-args.bin";
  platform::SetMailProgram(
      ::test::WriteFakeMailProgram(std::string(std::getenv("TALDOR_HOME")) + "/xdg-email", out));
  taldor::test::FakeUserInterface files;
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kDatevExportDialog, [](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::ClickButton(dialog, kIdDatevMail);
    return ui::kIdCancel;
  });
  EXPECT_TRUE(RunDatevExportDialog(nullptr, ids_, period_));
  // The mail program is a setting of the whole process. It is reset before the first assertion
  // that can leave the test, so later tests do not call the script.
  platform::SetMailProgram("");
  const std::vector<std::string> args = ::test::ReadMailArguments(out);
  const std::string file = foundation::GetDataFilePath("EXTF_Januar_2024.csv");
  // Guards the fixed positions read below, the highest of which is 7.
  ASSERT_EQ(args.size(), 8u);
  EXPECT_EQ(args[1], "--subject");
  EXPECT_EQ(args[5], "--attach");
  EXPECT_EQ(args[6], file);
  EXPECT_EQ(args[7], "berater@example.org");
  EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(DatevDialogTest, TextModeAsksOnlyForTheSeparator) {
  // 0 stands for the tab, which the link shows at first; the semicolon chosen in the script is
  // stored as 1.
  foundation::CStammdaten().PutGlobalInt("Trennzeichen", 0);
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kDatevExportDialog, [](ui::CNewDialog& dialog) {
    EXPECT_FALSE(Visible(dialog, kIdDatevConsultant));
    EXPECT_FALSE(Visible(dialog, kIdDatevLock));
    EXPECT_TRUE(Visible(dialog, kIdDatevSeparatorLabel));
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Text/CSV-Export");
    EXPECT_EQ(Caption(dialog, kIdDatevPicture), "#187");
    // The whole explanation shows, above the separator question.
    QWidget* intro = dialog.GetDlgItem(kIdDatevExplanation);
    QWidget* question = dialog.GetDlgItem(kIdDatevSeparatorLabel);
    EXPECT_TRUE(intro && question);
    // Expectations do not stop the script, and the asserting kind cannot be used here because the
    // lambda returns a value. The pointers are therefore tested again before use.
    if (intro && question) {
      EXPECT_GE(intro->height(),
                ui::MarkupTextHeight(Caption(dialog, kIdDatevExplanation), intro->width(), nullptr,
                                     dialog.logicalDpiY()));
      EXPECT_GT(question->y(), intro->geometry().bottom());
    }
    // In text mode the link that otherwise offers the number length carries the separator, so the
    // click below opens the separator menu.
    EXPECT_EQ(Caption(dialog, kIdDatevLength), "<link>TAB-getrennt</link>");
    ui::ScriptedAnswers::ClickButton(dialog, kIdDatevLength);
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  answers.ChooseMenuEntry("Semikolon-getrennt");
  taldor::test::FakeUserInterface files;
  // Starts as true, so the false expected below must have been set by the run.
  bool mail = true;
  EXPECT_TRUE(RunDatevSettingsDialog(nullptr, true, 0, mail));
  EXPECT_FALSE(mail);
  for (const auto& problem : answers.Problems()) ADD_FAILURE() << problem;
  // No consultant or client number was entered, yet OK is accepted without a message: the number
  // checks do not apply in text mode.
  EXPECT_TRUE(files.messages.empty());
  EXPECT_EQ(foundation::CStammdaten().GetGlobal("Trennzeichen", ""), "1");
}

}  // namespace
}  // namespace evaluations
