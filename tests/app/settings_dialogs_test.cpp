#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <QComboBox>
#include <QTreeWidget>

#include "app/book_settings_dlg.h"
#include "app/core/print_options_dlg.h"
#include "app/core/settings_page.h"
#include "app/password_dlg.h"
#include "app/print_options_dlg.h"
#include "app/settings_page.h"
#include "bookings/lock_dialogs.h"
#include "data/booking.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/record_store.h"
#include "foundation/program_settings.h"
#include "foundation/text_lookup.h"
#include "tests/app/app_test_support.h"
#include "tests/app/book_dialogs_test_support.h"
#include "tests/support/foreign_lock.h"
#include "tests/support/power_cut.h"
#include "tests/support/settings_of_another_program.h"
#include "ui/controls/option_ctrl.h"

namespace app::test {
namespace {

using taldor::test::TheyStoreSetting;

class SettingsDialogsTest : public BookDialogsTest {};

TEST_F(SettingsDialogsTest, KeypadSettingIsProgramWide) {
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kKeypadDialog, [](ui::CNewDialog& dialog) {
    EXPECT_FALSE(ui::GetWindowCaption(dialog.GetDlgItem(kIdKeypadMode)).empty());
    ui::ScriptedAnswers::ClickButton(dialog, kIdKeypadMode);
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  EXPECT_EQ(ReadKeypadMode(), 0);
  ASSERT_TRUE(RunKeypadSettings(nullptr));
  EXPECT_EQ(ReadKeypadMode(), 1);
  EXPECT_EQ(foundation::CStammdaten().GetGlobal("Ziffernblock", ""), "1");
  ExpectNoProblems(answers);
}

TEST_F(SettingsDialogsTest, BackupFolderIsStoredAlsoWithTheFlagOff) {
  const std::string folder = Home() + "sicherung/";
  std::filesystem::create_directories(folder);
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kBackupDialog, [&](ui::CNewDialog& dialog) {
    EXPECT_FALSE(dialog.GetDlgItem(kIdBackupFolder)->isEnabled());
    ui::ScriptedAnswers::ClickButton(dialog, kIdBackupEnabled);
    EXPECT_TRUE(dialog.GetDlgItem(kIdBackupFolder)->isEnabled());
    ui::ScriptedAnswers::ClickButton(dialog, kIdBackupFolder);
    EXPECT_EQ(static_cast<OptionBackupDlg&>(dialog).m_strFolder, folder);
    ui::ScriptedAnswers::ClickButton(dialog, kIdBackupEnabled);  // off again
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  answers.ChooseFile(folder + "anderer-name.zip");
  ASSERT_TRUE(RunBackupSettings(nullptr));
  const BackupSettings stored = ReadBackupSettings();
  EXPECT_EQ(stored.enabled, 0);
  EXPECT_EQ(stored.folder, folder);
  EXPECT_EQ(foundation::CStammdaten().GetLocal("Backup", ""), folder);
  ASSERT_GE(answers.Shown().size(), 2u);
  EXPECT_NE(answers.Shown()[1].path.find("AutoBackup"), std::string::npos);
  ExpectNoProblems(answers);
}

TEST_F(SettingsDialogsTest, PrintOptionsAreReadAndWritten) {
  MakeBook("druck.tdr");
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kPrintOptionsDialog, [](ui::CNewDialog& dialog) {
    EXPECT_EQ(ui::GetWindowCaption(dialog.GetDlgItem(kIdPrintLeft)), "10 mm");
    auto* minFont = qobject_cast<QComboBox*>(dialog.GetDlgItem(kIdPrintMinFont));
    EXPECT_EQ(minFont->currentText().toStdString(), "8");
    const std::pair<int, const char*> margins[] = {
        {kIdPrintLeft, "15"}, {kIdPrintTop, "20"}, {kIdPrintRight, "25"}, {kIdPrintBottom, "30"}};
    for (const auto& [id, text] : margins) ui::ScriptedAnswers::TypeText(dialog, id, text);
    qobject_cast<QComboBox*>(dialog.GetDlgItem(kIdPrintLineColour))->setCurrentIndex(2);
    minFont->setCurrentIndex(4);  // 10
    ui::ScriptedAnswers::ClickButton(dialog, kIdPrintDocumentNumber);
    EXPECT_FALSE(dialog.GetDlgItem(kIdPrintNumberFont)->isEnabled());
    ui::ScriptedAnswers::ClickButton(dialog, kIdPrintCsv);
    ui::ScriptedAnswers::TypeText(dialog, kIdPrintHeader, std::string(120, 'k'));
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  answers.ChooseMenuEntry("Semikolon-getrennt");
  ASSERT_TRUE(RunPrintOptions(nullptr));
  const data::COptionCache& options = data::GetOptionCache();
  EXPECT_EQ(options.GetString(data::kOptPrintMargins), "15,20,25,30");
  EXPECT_EQ(options.GetInt(data::kOptPrintLineColour, -1), 2);
  EXPECT_EQ(options.GetInt(data::kOptPrintMinFontSize, -1), 10);
  EXPECT_EQ(options.GetInt(data::kOptPrintDocumentNumber, -1), 0);
  EXPECT_EQ(options.GetInt(data::kOptPrintFontSize, -1), 20);
  EXPECT_EQ(options.GetPrintHeaderLine(), std::string(100, 'k'));
  EXPECT_EQ(data::GetBookPrintValues().lineColour, 0x000000u);
  EXPECT_EQ(data::GetBookPrintValues().minFontSize, 10);
  EXPECT_EQ(foundation::CStammdaten().GetGlobal("Trennzeichen", ""), "1");
  ExpectNoProblems(answers);

  ui::ScriptedAnswers again;
  again.AnswerDialog(kPrintOptionsDialog, [](ui::CNewDialog& dialog) {
    EXPECT_EQ(ui::GetWindowCaption(dialog.GetDlgItem(kIdPrintLeft)), "15 mm");
    EXPECT_EQ(ui::GetWindowCaption(dialog.GetDlgItem(kIdPrintBottom)), "30 mm");
    return ui::kIdCancel;
  });
  EXPECT_FALSE(RunPrintOptions(nullptr));
  ExpectNoProblems(again);
}

TEST_F(SettingsDialogsTest, ThreeStoredMarginsGiveTheDefaults) {
  MakeBook("druck.tdr");
  data::GetOptionCache().SetString(data::kOptPrintMargins, "5,6,7");
  const PrintOptions options = ReadPrintOptions();
  EXPECT_EQ(options.left, 10);
  EXPECT_EQ(options.top, 10);
  EXPECT_EQ(options.right, 10);
  EXPECT_EQ(options.bottom, 10);
}

TEST_F(SettingsDialogsTest, BookSettingsSeparatorAndDatevClosing) {
  const std::string book = MakeBook("verein.tdr");
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kBookSettingsDialog, [](ui::CNewDialog& dialog) {
    EXPECT_NE(ui::GetWindowCaption(dialog.GetDlgItem(kIdBookSeparator)).find("Komma (34,56 EUR)"),
              std::string::npos);
    ui::ScriptedAnswers::ClickButton(dialog, kIdBookSeparator);
    ui::ScriptedAnswers::ClickButton(dialog, kIdBookLockMode);
    ui::ScriptedAnswers::TypeText(dialog, kIdBookMail, "berater@example.org");
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  answers.ChooseMenuEntry("Punkt (34.56 EUR)");
  ChooseClosing(answers, bookings::kIdDatevClosing, ui::kIdOk,
                "Datevabschluss wirklich aktivieren?");
  ASSERT_TRUE(RunBookSettings(nullptr));
  const data::COptionCache& options = data::GetOptionCache();
  EXPECT_EQ(options.GetDecimalSeparator(), ".");
  EXPECT_EQ(options.GetInt(data::kOptLockMode, -1), 2);
  EXPECT_EQ(options.GetInt(data::kOptLockedUntil, -1), 0);
  EXPECT_EQ(options.GetMailRecipient(), "berater@example.org");
  EXPECT_TRUE(std::filesystem::exists(Home() + "verein Kopie.tdr"));
  ASSERT_GE(answers.Shown().size(), 2u);
  EXPECT_EQ(answers.Shown()[1].text, "Komma (34,56 EUR)|Punkt (34.56 EUR)");
  ExpectNoProblems(answers);

  // The mode cannot be switched off again: the link does nothing now, and
  // settings written with mode 0 keep it.
  BookSettings off = ReadBookSettings();
  off.lockMode = 0;
  WriteBookSettings(off);
  EXPECT_EQ(data::GetOptionCache().GetInt(data::kOptLockMode, -1), 2);

  // A second confirmation with the closing already on makes no further copy.
  ui::ScriptedAnswers again;
  again.AnswerDialog(kBookSettingsDialog, [](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  ASSERT_TRUE(RunBookSettings(nullptr));
  EXPECT_FALSE(std::filesystem::exists(Home() + "verein Kopie2.tdr"));
  ExpectNoProblems(again);
}

TEST_F(SettingsDialogsTest, BookSettingsChangeThePassword) {
  MakeBook("verein.tdr");
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kBookSettingsDialog, [](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::ClickButton(dialog, kIdBookPassword);
    EXPECT_NE(ui::GetWindowCaption(dialog.GetDlgItem(kIdBookPassword)).find("**********"),
              std::string::npos);
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  answers.AnswerDialog(kPasswordSetDialog, [](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::TypeText(dialog, 1021, "Kasse");
    ui::ScriptedAnswers::TypeText(dialog, 1195, "kasse");
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  ASSERT_TRUE(RunBookSettings(nullptr));
  EXPECT_EQ(data::GetOptionCache().CheckPassword("KASSE"), data::BookPasswordCheck::kAccepted);
  ExpectNoProblems(answers);
}

// Regression: OK of the book settings wrote every setting as the dialog
// showed it: a currency, VAT use or adviser's address another program saved
// while the dialog was open was set back in silence, also when the user
// changed only another setting. Now only what the user changed is written,
// into the settings as the book holds them at OK; a setting both changed is
// refused naming it, nothing is written and the dialog keeps the entry, and
// another OK writes the entry over what was told.
TEST_F(SettingsDialogsTest, BookSettingsKeepWhatAnotherProgramChangedMeanwhile) {
  constexpr int32_t kMail = 20;
  const struct {
    const char* what;
    int32_t theirKey;
    const char* theirValue;
    const char* ourCurrency;
    const char* ourMail;
    const char* told;      // the setting named; "" when written
    const char* currency;  // stored when written
    const char* mail;
  } cases[] = {
      {"their currency, our mail", data::kOptCurrency, "USD", "EUR", "b@example.org", "", "USD",
       "b@example.org"},
      {"their mail, our currency", kMail, "a@example.org", "CHF", "", "", "CHF", "a@example.org"},
      {"both typed the same mail", kMail, "b@example.org", "EUR", "b@example.org", "", "EUR",
       "b@example.org"},
      {"both the mail", kMail, "a@example.org", "EUR", "b@example.org",
       "Berater E-Mail: 'a@example.org'", "", ""},
      {"both the currency, and our mail", data::kOptCurrency, "USD", "CHF", "b@example.org",
       "Währung: 'USD'", "", ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = MakeBook("einstellungen" + std::to_string(++n) + ".tdr");
    BookSettings shown = ReadBookSettings();
    ASSERT_EQ(shown.currency, "EUR");
    ASSERT_EQ(shown.adviserMail, "");
    BookSettings edited = shown;
    edited.currency = c.ourCurrency;
    edited.adviserMail = c.ourMail;
    TheyStoreSetting(path, c.theirKey, c.theirValue);
    const bool refused = *c.told != '\0';
    ui::ScriptedAnswers answers;
    if (refused) answers.AnswerMessage(ui::kIdOk, "Einstellungen nicht gespeichert");
    EXPECT_EQ(StoreBookSettings(shown, edited), !refused);
    ExpectNoProblems(answers);
    data::COptionCache& options = data::GetOptionCache();
    options.Load();
    const std::string theirs = c.theirValue;
    const bool theirCurrency = c.theirKey == data::kOptCurrency;
    if (!refused) {
      // What the user changed, and what only the other program changed.
      EXPECT_EQ(options.GetCurrency(), c.currency);
      EXPECT_EQ(options.GetMailRecipient(), c.mail);
      continue;
    }
    ASSERT_EQ(answers.Shown().size(), 1u) << "told once";
    EXPECT_NE(answers.Shown()[0].text.find(c.told), std::string::npos) << answers.Shown()[0].text;
    // Nothing written: their value stays, and ours of the other setting too
    // is not written.
    EXPECT_EQ(options.GetCurrency(), theirCurrency ? theirs : "EUR");
    EXPECT_EQ(options.GetMailRecipient(), theirCurrency ? "" : theirs);
    // Another OK writes the entry over what was told.
    ui::ScriptedAnswers again;
    EXPECT_TRUE(StoreBookSettings(shown, edited));
    ExpectNoProblems(again);
    options.Load();
    EXPECT_EQ(options.GetCurrency(), c.ourCurrency);
    EXPECT_EQ(options.GetMailRecipient(), c.ourMail);
  }
}

// Regression: the book settings dialog showed the settings as this program
// read them when it opened the book: a currency and an adviser's address
// another program stored since were not shown. Now it shows what the book
// holds when it opens.
TEST_F(SettingsDialogsTest, BookSettingsShowWhatTheBookHoldsNow) {
  const std::string path = MakeBook("gezeigt.tdr");
  ASSERT_EQ(data::GetOptionCache().GetCurrency(), "EUR");
  taldor::test::TheyStoreSetting(path, data::kOptCurrency, "USD");
  taldor::test::TheyStoreSetting(path, data::kOptMailRecipient, "berater@example.org");
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kBookSettingsDialog, [](ui::CNewDialog& dialog) {
    EXPECT_EQ(ui::GetWindowCaption(dialog.GetDlgItem(kIdBookCurrency)), "USD");
    EXPECT_EQ(ui::GetWindowCaption(dialog.GetDlgItem(kIdBookMail)), "berater@example.org");
    EXPECT_NE(ui::GetWindowCaption(dialog.GetDlgItem(kIdBookSeparator)).find("34,56 USD"),
              std::string::npos);
    return ui::kIdCancel;
  });
  EXPECT_FALSE(RunBookSettings(nullptr));
  ExpectNoProblems(answers);
}

// Regression: an OK of the book settings whose setting record another
// program held past the wait wrote the other settings, closed as saved and
// left the program's copy on the refused value. Now nothing is written, the
// setting is named, the dialog stays open with the entry, and the copy
// holds what the book holds.
TEST_F(SettingsDialogsTest, BookSettingsWhoseRecordAnotherProgramHoldsAreNotSaved) {
  const std::string path = MakeBook("gehalten.tdr");
  data::COptionCache& options = data::GetOptionCache();
  ASSERT_TRUE(options.SetString(data::kOptCurrency, "EUR"));
  const int32_t id = options.RecordIdOf(data::kOptCurrency);
  ASSERT_NE(id, 0);
  taldor::test::ForeignLock held(
      path, static_cast<off_t>(data::CVarBase::kRecordLockOffset + static_cast<uint64_t>(id)), 1);
  ASSERT_TRUE(held.Locked());
  ui::ScriptedAnswers answers;
  bool stillOpen = false;
  answers.AnswerDialog(kBookSettingsDialog, [&stillOpen](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::TypeText(dialog, kIdBookMail, "berater@example.org");
    ui::ScriptedAnswers::TypeText(dialog, kIdBookCurrency, "CHF");
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    // Kept open with the entry.
    stillOpen = !dialog.IsEnded();
    EXPECT_EQ(ui::GetWindowCaption(dialog.GetDlgItem(kIdBookCurrency)), "CHF");
    return ui::kIdCancel;
  });
  answers.AnswerMessage(ui::kIdOk, "Einstellungen nicht gespeichert");
  EXPECT_FALSE(RunBookSettings(nullptr));
  EXPECT_TRUE(stillOpen);
  ExpectNoProblems(answers);
  held.Release();
  ASSERT_EQ(answers.Shown().size(), 2u);
  EXPECT_NE(answers.Shown()[1].text.find("Währung"), std::string::npos) << answers.Shown()[1].text;
  EXPECT_NE(answers.Shown()[1].text.find("gerade"), std::string::npos) << answers.Shown()[1].text;
  // Nothing written, and the copy holds what the book holds.
  EXPECT_EQ(options.GetCurrency(), "EUR");
  EXPECT_EQ(options.GetMailRecipient(), "");
  data::COptionCache book;
  book.Load();
  EXPECT_EQ(book.GetCurrency(), "EUR");
  EXPECT_EQ(book.GetMailRecipient(), "");
}

// The same for the record of the cash account, which the OK holds but the
// dialog does not show: it is named, not told as the whole book held.
TEST_F(SettingsDialogsTest, BookSettingsWhoseCashAccountAnotherProgramHoldsNameIt) {
  const std::string path = MakeBook("kasse-gehalten.tdr");
  data::COptionCache& options = data::GetOptionCache();
  ASSERT_TRUE(options.SetInt(data::kOptCashAccount, options.GetInt(data::kOptCashAccount, 1000)));
  const int32_t id = options.RecordIdOf(data::kOptCashAccount);
  ASSERT_NE(id, 0);
  taldor::test::ForeignLock held(
      path, static_cast<off_t>(data::CVarBase::kRecordLockOffset + static_cast<uint64_t>(id)), 1);
  ASSERT_TRUE(held.Locked());
  BookSettings shown = ReadBookSettings();
  BookSettings edited = shown;
  edited.adviserMail = "berater@example.org";
  ui::ScriptedAnswers answers;
  answers.AnswerMessage(ui::kIdOk, "Einstellungen nicht gespeichert");
  EXPECT_FALSE(StoreBookSettings(shown, edited));
  ExpectNoProblems(answers);
  held.Release();
  ASSERT_EQ(answers.Shown().size(), 1u);
  EXPECT_NE(answers.Shown()[0].text.find("Kassenkonto"), std::string::npos)
      << answers.Shown()[0].text;
  EXPECT_EQ(answers.Shown()[0].text.find("Das Buch ist gerade"), std::string::npos);
  EXPECT_EQ(options.GetMailRecipient(), "");
}

// Regression: the second look of the book settings' OK, under the hold of
// their records, was held by no test: a setting another program changed
// between the OK's first look and its hold could have been written over in
// silence. Now such a setting is told (with what the book holds) and
// nothing is written; the message is shown with nothing held, so the other
// program saves a booking meanwhile at once.
TEST_F(SettingsDialogsTest, ASettingChangedWhileTheOkWaitsForItsHoldIsTold) {
  static std::string path;
  path = MakeBook("zweiter-blick.tdr");
  BookSettings shown = ReadBookSettings();
  BookSettings edited = shown;
  edited.currency = "CHF";
  edited.adviserMail = "berater@example.org";
  // The other program's change lands as the OK takes its hold.
  data::CVarBase::SetBeforeHoldForTest([](int32_t id) {
    if (id != data::kSettingsHoldId) return;
    data::CVarBase::SetBeforeHoldForTest(nullptr);
    TheyStoreSetting(path, data::kOptCurrency, "USD");
  });
  const data::CBuchung theirs =
      taldor::test::TheirBookingOf2031(data::GetOptionCache().GetInt(data::kOptCashAccount, 0), 0);
  bool saved = false;
  ui::ScriptedAnswers answers;
  answers.AnswerMessageWhileOpen(
      ui::kIdOk, [&] { saved = taldor::test::TheySaveABookingAtOnce(path, theirs); },
      "Einstellungen nicht gespeichert");
  EXPECT_FALSE(StoreBookSettings(shown, edited));
  data::CVarBase::SetBeforeHoldForTest(nullptr);
  ExpectNoProblems(answers);
  ASSERT_EQ(answers.Shown().size(), 1u);
  EXPECT_NE(answers.Shown()[0].text.find("Währung: 'USD'"), std::string::npos)
      << answers.Shown()[0].text;
  EXPECT_TRUE(saved) << "stored at once";
  data::COptionCache book;
  book.Load();
  EXPECT_EQ(book.GetCurrency(), "USD") << "their change stays";
  EXPECT_EQ(book.GetMailRecipient(), "") << "nothing written";
  // Another OK writes the entry over what was told.
  EXPECT_TRUE(StoreBookSettings(shown, edited));
  book.Load();
  EXPECT_EQ(book.GetCurrency(), "CHF");
  EXPECT_EQ(book.GetMailRecipient(), "berater@example.org");
}

// Regression: no test held that the book settings' OK holds the settings
// alone: held shared (every hold shared, the dialog's hold one to decide),
// two programs changing them at once both hold them and wait for each other
// at their writes, and another program decides from a closing or cash lock
// while it is being switched on. Now at every write and sync of the OK
// another program's shared try on the settings fails, and the OK is done.
TEST_F(SettingsDialogsTest, AnotherProgramCannotHoldTheSettingsSharedDuringTheirOk) {
  const struct {
    const char* what;
    void (*edit)(BookSettings& edited);
  } roads[] = {
      {"a setting changed", [](BookSettings& e) { e.adviserMail = "berater@example.org"; }},
      {"the closing switched on",
       [](BookSettings& e) {
         e.lockMode = 1;
         e.lockedUntil = foundation::CDate(31, 12, 2024);
       }},
      {"the daily cash lock switched on",
       [](BookSettings& e) { e.dailyLockStart = foundation::CDate(1, 1, 2025); }},
  };
  int n = 0;
  for (const auto& road : roads) {
    SCOPED_TRACE(road.what);
    const std::string path = MakeBook("allein" + std::to_string(++n) + ".tdr");
    BookSettings shown = ReadBookSettings();
    BookSettings edited = shown;
    road.edit(edited);
    ui::ScriptedAnswers answers;
    {
      taldor::test::TriesSharedHoldsAtHeldWrites other(path);
      EXPECT_TRUE(StoreBookSettings(shown, edited));
      EXPECT_GT(other.tries, 0) << "writes while the OK holds the settings";
      EXPECT_EQ(other.held, 0) << "held shared by the other program during the OK";
    }
    ExpectNoProblems(answers);
    EXPECT_TRUE(answers.Shown().empty());
    const BookSettings stored = ReadBookSettings();
    EXPECT_EQ(stored.adviserMail, edited.adviserMail);
    EXPECT_EQ(stored.lockMode, edited.lockMode);
    EXPECT_EQ(stored.lockedUntil, edited.lockedUntil);
    EXPECT_EQ(stored.dailyLockStart, edited.dailyLockStart);
  }
}

// The settings of a book file as a power cut left it.
std::map<int32_t, std::string> SettingsOfFile(const std::string& path) {
  std::map<int32_t, std::string> settings;
  data::CVarBase opened;
  opened.SetFileName(path);
  std::vector<int32_t> ids;
  EXPECT_TRUE(opened.RecordIdsOfType(data::COptionItem().GetRecordType(), ids));
  for (const int32_t id : ids) {
    data::COptionItem item;
    if (opened.LoadRecord(item, id)) settings[item.GetKey()] = item.GetValue();
  }
  return settings;
}

// Regression: the book settings wrote the closing mode and then its date,
// in one sync interval: a power cut could leave the mode on without the
// date (14 of 64 states), and then nothing was locked. Now the date reaches
// the disk before the mode: every state a cut can leave has the closing
// off, or on with its date; whether the book held the two settings before
// or gets them now.
TEST_F(SettingsDialogsTest, APowerCutNeverLeavesTheClosingOnWithoutItsDate) {
  const foundation::CDate until(31, 12, 2024);
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "the settings stored before" : "the settings new");
    const std::string path = MakeBook(std::string("strom") + (held ? "1" : "2") + ".tdr");
    data::COptionCache& options = data::GetOptionCache();
    if (held) {
      ASSERT_TRUE(options.SetInt(data::kOptLockMode, 0));
      ASSERT_TRUE(options.SetUInt(data::kOptLockedUntil, 0));
    }
    ASSERT_EQ(options.RecordIdOf(data::kOptLockMode) != 0, held);
    const BookSettings shown = ReadBookSettings();
    BookSettings edited = shown;
    edited.lockMode = 1;
    edited.lockedUntil = until;
    edited.adviserMail = "berater@example.org";
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> base((std::istreambuf_iterator<char>(in)), {});
    taldor::test::PowerCutRecorder recorder;
    data::GetBookStore().SetFileTrace(&recorder);
    const bool written = WriteBookSettings(edited, &shown);
    data::GetBookStore().SetFileTrace(nullptr);
    ASSERT_TRUE(written);
    const std::string statePath = Home() + "zustand.tdr";
    int states = 0;
    int locked = 0;
    for (size_t cut = 0; cut <= recorder.events.size(); ++cut) {
      recorder.ForEachState(base, cut, [&](const std::vector<uint8_t>& state) {
        ++states;
        std::ofstream(statePath, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(state.data()),
                   static_cast<std::streamsize>(state.size()));
        std::map<int32_t, std::string> settings = SettingsOfFile(statePath);
        if (std::atoi(settings[data::kOptLockMode].c_str()) == 0) return;
        ++locked;
        EXPECT_EQ(settings[data::kOptLockedUntil], std::to_string(until.GetPacked()))
            << "the mode on without its date, cut " << cut;
      });
    }
    EXPECT_GT(locked, 0);
    EXPECT_GT(states, locked) << "states before the mode too";
  }
}

// Regression: on a book that holds a closing mode without its date (another
// program switched it on, or a power cut left it so), the second OK of the
// dialog after the told conflict, with month closing "bis 31.12.2024",
// stored no closing and said nothing. Now the dialog writes every setting
// that differs from what the book holds or tells why not: the date of the
// same mode moves forward; another mode, or an earlier date than the book
// holds, stays as the book holds it, told, and the other settings are
// written.
TEST_F(SettingsDialogsTest, TheClosingOfTheDialogIsWrittenOrToldWhyNot) {
  const foundation::CDate until(31, 12, 2024);
  const struct {
    const char* what;
    int mode;  // the closing another program switched on meanwhile
    foundation::CDate date;
    foundation::CDate stored;  // the lock date the book holds afterwards
    const char* told;          // nullptr: nothing told
  } cases[] = {
      {"the mode without its date", 1, {}, until, nullptr},
      {"the mode with an earlier date", 1, foundation::CDate(30, 6, 2024), until, nullptr},
      {"the mode with a later date", 1, foundation::CDate(31, 12, 2025),
       foundation::CDate(31, 12, 2025), "31.12.2025"},
      {"the other mode", 2, {}, {}, "Datevabschluss"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = MakeBook("abschluss" + std::to_string(++n) + ".tdr");
    BookSettings shown = ReadBookSettings();
    BookSettings edited = shown;
    edited.lockMode = 1;
    edited.lockedUntil = until;
    edited.adviserMail = "berater@example.org";
    // Another program switches its closing on while the dialog is open.
    TheyStoreSetting(path, data::kOptLockedUntil,
                     std::to_string(c.date.IsEmpty() ? 0u : c.date.GetPacked()));
    TheyStoreSetting(path, data::kOptLockMode, std::to_string(c.mode));
    ui::ScriptedAnswers answers;
    answers.AnswerMessage(ui::kIdOk, "Einstellungen nicht gespeichert");
    if (c.told) answers.AnswerMessage(ui::kIdOk, "Festschreiben nicht geändert");
    EXPECT_FALSE(StoreBookSettings(shown, edited)) << "the conflict is told first";
    EXPECT_TRUE(StoreBookSettings(shown, edited)) << "another OK";
    ExpectNoProblems(answers);
    if (c.told) {
      ASSERT_EQ(answers.Shown().size(), 2u);
      EXPECT_NE(answers.Shown()[1].text.find(c.told), std::string::npos)
          << answers.Shown()[1].text;
    }
    data::COptionCache book;
    book.Load();
    EXPECT_EQ(book.GetInt(data::kOptLockMode, 0), c.mode);
    EXPECT_EQ(book.GetLockedUntilDate(), c.stored);
    EXPECT_EQ(book.GetMailRecipient(), "berater@example.org") << "the other settings written";
  }
}

TEST(BookSettingsRules, ProposedLockDateIsTheEndOfThePreviousMonth) {
  const struct {
    int day, month, year;
    int lockDay, lockMonth, lockYear;
  } cases[] = {{10, 3, 2024, 29, 2, 2024},
               {10, 3, 2023, 28, 2, 2023},
               {5, 1, 2024, 31, 12, 2023},
               {31, 5, 2024, 30, 4, 2024}};
  for (const auto& c : cases) {
    const foundation::CDate lock = ProposedLockDate(foundation::CDate(c.day, c.month, c.year));
    EXPECT_EQ(lock, foundation::CDate(c.lockDay, c.lockMonth, c.lockYear))
        << c.day << "." << c.month << "." << c.year;
  }
  EXPECT_TRUE(ProposedLockDate(foundation::CDate()).IsEmpty());
}

TEST_F(SettingsDialogsTest, FailedSafetyCopyIsReportedAndLocksOnlyWhenTheUserAgrees) {
  for (const int answer : {ui::kIdNo, ui::kIdYes}) {
    const std::string name = answer == ui::kIdNo ? "nein" : "ja";
    MakeBook(name + ".tdr");
    // A folder holds the copy's name: the copy cannot be put in its place.
    std::filesystem::create_directories(Home() + name + " Kopie.tdr/inside");
    BookSettings settings = ReadBookSettings();
    settings.lockMode = 1;
    settings.dailyLockStart = foundation::CDate(1, 3, 2024);
    settings.adviserMail = "berater@example.org";
    ui::ScriptedAnswers answers;
    answers.AnswerMessage(answer, "Sicherheitskopie");
    WriteBookSettings(settings);
    ExpectNoProblems(answers);
    const data::COptionCache& options = data::GetOptionCache();
    const bool locked = answer == ui::kIdYes;
    EXPECT_EQ(options.GetInt(data::kOptLockMode, 0), locked ? 1 : 0);
    EXPECT_EQ(options.GetInt(data::kOptCashLockStart, 0), locked ? 20240301 : 0);
    EXPECT_EQ(options.GetMailRecipient(), "berater@example.org");
  }
}

TEST(BookSettingsRules, SafetyCopyNameIsUnique) {
  const std::string book = Home() + "verein.tdr";
  EXPECT_EQ(SafetyCopyPath(book), Home() + "verein Kopie.tdr");
  WriteFile(Home() + "verein Kopie.tdr", 10);
  EXPECT_EQ(SafetyCopyPath(book), Home() + "verein Kopie2.tdr");
}

TEST_F(SettingsDialogsTest, ProfitLossHeadingsAndAccounts) {
  MakeBook("guv.tdr");
  EXPECT_EQ(HeadingFromEntry(1, "Betriebsausgaben"), "");
  EXPECT_EQ(HeadingFromEntry(1, "betriebsausgaben"), "betriebsausgaben") << "case is kept";
  EXPECT_EQ(HeadingFromEntry(1, "Kosten"), "Kosten");
  ProfitLossOptions options = ReadProfitLossOptions();
  EXPECT_EQ(options.vatIncluded, 1);
  options.headings[2] = "Ergebnis";
  options.excluded = {1000, 1200, 4400};
  options.accountsChosen = 1;
  WriteProfitLossOptions(options);
  EXPECT_EQ(data::GetOptionCache().GetString(data::kOptPnlAccounts), "1000,1200,4400");
  EXPECT_EQ(GetProfitLossHeading(2), "Ergebnis");
  // Regression: a change of case alone was not stored. Unchecked accounts:
  // list emptied.
  options.headings[2] = "ERGEBNIS";
  options.accountsChosen = 0;
  WriteProfitLossOptions(options);
  EXPECT_EQ(GetProfitLossHeading(2), "ERGEBNIS");
  EXPECT_EQ(data::GetOptionCache().GetString(data::kOptPnlAccounts, "?"), "");

  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kProfitLossDialog, [](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::ClickButton(dialog, kIdPnlHeadings);
    ui::ScriptedAnswers::ClickButton(dialog, kIdPnlVat);
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  answers.AnswerDialog(kHeadingsDialog, [](ui::CNewDialog& dialog) {
    EXPECT_EQ(ui::GetWindowCaption(dialog.GetDlgItem(kIdFirstHeading)), "Betriebseinnahmen");
    EXPECT_EQ(ui::GetWindowCaption(dialog.GetDlgItem(kIdFirstHeading + 2)), "ERGEBNIS");
    ui::ScriptedAnswers::TypeText(dialog, kIdFirstHeading + 1, "betriebsausgaben");
    ui::ScriptedAnswers::TypeText(dialog, kIdFirstHeading + 3, "Private Einnahmen");
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  COptionGuVDlg dialog;
  ASSERT_EQ(dialog.DoModal(), ui::kIdOk);
  EXPECT_EQ(GetProfitLossHeading(1), "betriebsausgaben") << "a change of case is stored";
  EXPECT_EQ(GetProfitLossHeading(3), "Private Einnahmen");
  EXPECT_EQ(data::GetOptionCache().GetInt(data::kOptPnlVat, -1), 0);
  ExpectNoProblems(answers);
}

TEST_F(SettingsDialogsTest, SettingsPageHasElevenTilesInOrder) {
  COptionDlg page;
  ASSERT_TRUE(page.Create());
  ASSERT_EQ(page.m_aTiles.size(), 11u);
  EXPECT_EQ(page.m_aTiles[0].title, "Aktuelle Buchhaltung einstellen");
  EXPECT_EQ(page.m_aTiles[0].link, "Optionen einstellen...");
  EXPECT_EQ(page.m_aTiles[0].command, 32902u);
  EXPECT_EQ(page.m_aTiles[5].command, 32908u);
  EXPECT_EQ(page.m_aTiles[10].picture, 31);
  auto* options = dynamic_cast<controls::COptionCtrl*>(page.GetDlgItem(kIdSettingsOptions));
  ASSERT_NE(options, nullptr);
  int used = 0;
  for (const auto& entry : options->Entries().Slots()) used += entry.title.empty() ? 0 : 1;
  EXPECT_EQ(used, 11);
  EXPECT_EQ(options->Entries().Slots()[3].command, 33001);
}

TEST_F(SettingsDialogsTest, MonthClosingWithoutBookingsSetsNoDate) {
  MakeBook("leer.tdr");
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kBookSettingsDialog, [](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::ClickButton(dialog, kIdBookLockMode);
    EXPECT_NE(
        ui::GetWindowCaption(dialog.GetDlgItem(kIdBookLockMode)).find("Monatsabschluss aktiviert"),
        std::string::npos);
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  ChooseClosing(answers, bookings::kIdMonthEndClosing, ui::kIdOk,
                "für diese Buchhaltung aktiviert. Die Option kann NICHT");
  ASSERT_TRUE(RunBookSettings(nullptr));
  EXPECT_EQ(data::GetOptionCache().GetInt(data::kOptLockMode, -1), 1);
  EXPECT_EQ(data::GetOptionCache().GetInt(data::kOptLockedUntil, -1), 0);
  ExpectNoProblems(answers);
}

TEST_F(SettingsDialogsTest, MonthClosingLocksTheMonthsBeforeTheLatestBooking) {
  MakeBook("buchungen.tdr");
  for (int day : {3, 10}) {
    data::CBuchung booking;
    booking.m_date = foundation::CDate(day, 3, 2024);
    ASSERT_TRUE(data::GetBookStore().InsertRecord(booking));
  }
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kBookSettingsDialog, [](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::ClickButton(dialog, kIdBookLockMode);
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  ChooseClosing(answers, bookings::kIdMonthEndClosing, ui::kIdOk,
                "Monatsabschluss wirklich aktivieren?");
  answers.AnswerDialog(bookings::kLockMonthDialog, [](ui::CNewDialog& dialog) {
    EXPECT_EQ(ui::GetWindowCaption(dialog.GetDlgItem(1001)),
              "<h1><blue>Monatsabschluss  Februar 2024");
    EXPECT_EQ(ui::GetWindowCaption(dialog.GetDlgItem(1002)),
              foundation::ConstructTranslatedString(364));
    return ui::kIdOk;
  });
  ASSERT_TRUE(RunBookSettings(nullptr));
  EXPECT_EQ(data::GetOptionCache().GetInt(data::kOptLockMode, -1), 1);
  EXPECT_EQ(data::GetOptionCache().GetLockedUntilDate(), foundation::CDate(29, 2, 2024));
  ExpectNoProblems(answers);
}

// Regression: month and DATEV closing were switched on from a plain menu,
// without the warnings that they cannot be switched off again.
TEST_F(SettingsDialogsTest, ClosingIsSwitchedOnOnlyThroughItsWarnings) {
  MakeBook("vorsicht.tdr");
  data::CBuchung booking;
  booking.m_date = foundation::CDate(10, 3, 2024);
  ASSERT_TRUE(data::GetBookStore().InsertRecord(booking));
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kBookSettingsDialog, [](ui::CNewDialog& dialog) {
    for (int i = 0; i < 3; ++i) ui::ScriptedAnswers::ClickButton(dialog, kIdBookLockMode);
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  // 1: both warnings declined, then "Abbrechen".
  answers.AnswerDialog(bookings::kClosingChoiceDialog, [](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::ClickButton(dialog, bookings::kIdMonthEndClosing);
    EXPECT_FALSE(dialog.IsEnded()) << "a declined warning keeps the choice open";
    ui::ScriptedAnswers::ClickButton(dialog, bookings::kIdDatevClosing);
    EXPECT_FALSE(dialog.IsEnded());
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdCancel);
    return ui::kIdCancel;
  });
  answers.AnswerMessage(ui::kIdCancel, "Die Option kann NICHT wieder deaktiviert werden");
  answers.AnswerMessage(ui::kIdCancel, "Datevabschluss wirklich aktivieren?");
  // 2: month closing confirmed, but the locking of the earlier months cancelled.
  ChooseClosing(answers, bookings::kIdMonthEndClosing, ui::kIdOk,
                "Monatsabschluss wirklich aktivieren?");
  answers.AnswerDialog(bookings::kLockMonthDialog, [](ui::CNewDialog&) { return ui::kIdCancel; });
  // 3: closed without a choice.
  answers.AnswerDialog(bookings::kClosingChoiceDialog,
                       [](ui::CNewDialog&) { return ui::kIdCancel; });
  ASSERT_TRUE(RunBookSettings(nullptr));
  EXPECT_EQ(data::GetOptionCache().GetInt(data::kOptLockMode, 0), 0);
  EXPECT_TRUE(data::GetOptionCache().GetLockedUntilDate().IsEmpty());
  EXPECT_FALSE(std::filesystem::exists(Home() + "vorsicht Kopie.tdr"));
  ExpectNoProblems(answers);
}

}  // namespace
}  // namespace app::test
