// The file import dialog of bank accounts and the fetch function that runs
// it: choosing the file, importing CSV and MT940 files into an account of a
// test book, repeated imports and damaged files.
#include "banking/ui/import_dlg.h"
#include "banking/fints_access.h"

#include <gtest/gtest.h>

#include <QListWidget>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "banking/banking_account.h"
#include "banking/banking_item.h"
#include "banking/transaction_import.h"
#include "banking/ui/banking_page_state.h"
#include "banking/ui/banking_runs.h"
#include "banking/ui/file_import.h"
#include "data/block_layout.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "tests/banking/import_files.h"
#include "tests/data/booking_ops_support.h"
#include "tests/support/delayed_save.h"
#include "tests/support/foreign_lock.h"
#include "tests/support/held_book.h"
#include "tests/support/scripted_answers.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/list_choice_dlg.h"
#include "ui/framework/qt_user_interface.h"
#include "ui/framework/template_controls.h"

namespace banking {
namespace {

std::string WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path = std::string(std::getenv("TALDOR_HOME")) + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

const char kMt940[] =
    ":20:STARTUMSE\r\n"
    ":25:10020030/1234567\r\n"
    ":28C:1/1\r\n"
    ":60F:C240301EUR100,00\r\n"
    ":61:2403040304DR12,50NDDTNONREF\r\n"
    ":86:105?00LASTSCHRIFT?20Strom?32Stadtwerke\r\n"
    ":61:2403050305CR20,NTRFNONREF\r\n"
    ":86:166?00GUTSCHRIFT?20Rechnung?32Kunde\r\n"
    ":62F:C240305EUR107,50\r\n"
    "-\r\n";

const char kCsv[] =
    "Buchungstag;Auftraggeber;Verwendungszweck;Betrag\r\n"
    "05.03.2024;Stadtwerke;Abschlag;-89,90\r\n"
    "04.03.2024;Kunde AG;Rechnung 17;1.500,00\r\n"
    "06.03.2024;Kunde AG;Rechnung 18;20,00\r\n";

class ImportDialogTest : public data::test::BookingBookTest {
 protected:
  void SetUp() override {
    BookingBookTest::SetUp();
    foundation::SetUserInterface(&qtUi_);
    InstallFileImport();
  }
  void TearDown() override {
    SetBankFetchFunction({});
    foundation::SetUserInterface(nullptr);
    BookingBookTest::TearDown();
  }

  static CBankingKonto MakeAccount(int32_t kind, int32_t fetchByFile = 0) {
    CBankingKonto account;
    account.m_name = "Girokonto";
    account.m_kind = kind;
    account.m_fetchByFile = fetchByFile;
    account.m_bookingAccount = data::test::kBank;
    CCsvImportSettings& csv = account.m_csv;
    csv.m_separator = ";";
    csv.m_firstDataLine = 1;
    csv.m_format.m_columns[kCsvDate] = 0;
    csv.m_format.m_columns[kCsvPayerName] = 1;
    csv.m_format.m_columns[kCsvPurpose] = 2;
    csv.m_format.m_columns[kCsvAmount] = 3;
    EXPECT_TRUE(data::GetBookStore().InsertRecord(account));
    return account;
  }
  // A CSV account that knows `number` as its own, which its files name in
  // a line above the columns.
  static CBankingKonto AccountNamedAbove(const std::string& number) {
    CBankingKonto account = MakeAccount(kBankKindCsv);
    account.m_csv.m_firstDataLine = 2;
    account.m_csv.m_accountNumber = number;
    EXPECT_TRUE(data::GetBookStore().UpdateRecord(account));
    return account;
  }
  // The import dialog chooses `path` and clicks "Importieren".
  static void ImportChosenFile(ui::ScriptedAnswers& answers, const std::string& path) {
    answers.AnswerDialog(kImportDlgTemplate, [](ui::CNewDialog& dialog) {
      ui::ScriptedAnswers::ClickButton(dialog, kIdImportChooseFile);
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      return ui::kIdCancel;
    });
    answers.ChooseFile(path);
  }
  static int StoredCount(int32_t accountId) {
    int count = 0;
    CBankingItem item;
    while (item.ReadNext()) count += item.m_bankAccountId == accountId ? 1 : 0;
    return count;
  }
  static std::string HtmlText(ui::CNewDialog& dialog, int id) {
    auto* control = dynamic_cast<ui::CHtmlTextCtrl*>(dialog.GetDlgItem(id));
    return control ? control->GetWindowText() : std::string();
  }
  static bool Enabled(ui::CNewDialog& dialog, int id) {
    QWidget* control = dialog.GetDlgItem(id);
    return control && control->isEnabled();
  }
  // Runs the installed fetch: the dialog chooses `path` (none when empty)
  // and clicks "Importieren", the message containing `message` is confirmed;
  // when the dialog stays open it is cancelled.
  static bool Fetch(CBankingKonto& account, const std::string& path, const std::string& message,
                    std::string* info = nullptr, std::vector<ui::ShownModal>* shown = nullptr) {
    ui::ScriptedAnswers answers;
    answers.AnswerDialog(kImportDlgTemplate, [&](ui::CNewDialog& dialog) {
      if (!path.empty()) ui::ScriptedAnswers::ClickButton(dialog, kIdImportChooseFile);
      if (info) *info = HtmlText(dialog, kIdImportFileInfo);
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      return ui::kIdCancel;
    });
    if (!path.empty()) answers.ChooseFile(path);
    answers.AnswerMessage(ui::kIdOk, message);
    const bool fetched = GetBankFetchFunction()(account, nullptr, nullptr);
    for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
    if (shown) *shown = answers.Shown();
    return fetched;
  }

  // Answers the list choice of the file's accounts: notes the entries
  // offered, the question and whether OK was enabled before a choice, then
  // chooses the entry `row` (Cancel for -1).
  static void AnswerAccountChoice(ui::ScriptedAnswers& answers, int row,
                                  std::vector<std::string>& offered, std::string& question,
                                  bool* okBeforeChoice = nullptr) {
    answers.AnswerDialog(ui::kListChoiceTemplate,
                         [&offered, &question, row, okBeforeChoice](ui::CNewDialog& dialog) {
                           QListWidget* list = dynamic_cast<ui::CListChoiceDlg&>(dialog).List();
                           for (int i = 0; list && i < list->count(); ++i) {
                             offered.push_back(list->item(i)->text().toStdString());
                           }
                           question = HtmlText(dialog, ui::kIdListChoiceText);
                           if (okBeforeChoice) *okBeforeChoice = Enabled(dialog, ui::kIdOk);
                           if (row < 0 || !list) {
                             ui::ScriptedAnswers::ClickButton(dialog, ui::kIdCancel);
                             return ui::kIdCancel;
                           }
                           list->setCurrentRow(row);
                           ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
                           return ui::kIdCancel;
                         });
  }

  ui::QtUserInterface qtUi_;
};

TEST_F(ImportDialogTest, AFileAddsItsTransactionsOnceAndASecondImportAddsNone) {
  const struct {
    const char* name;
    int32_t kind;
    const char* bytes;
    const char* added;
  } cases[] = {
      {"mt940", kBankKindMt940, kMt940, "Es wurden 2 neue Umsätze"},
      {"csv", kBankKindCsv, kCsv, "Es wurden 3 neue Umsätze"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CBankingKonto account = MakeAccount(c.kind);
    const std::string path = WriteFile(std::string("umsaetze.") + c.name, c.bytes);
    std::string info;
    ASSERT_TRUE(Fetch(account, path, c.added, &info));
    EXPECT_NE(info.find("umsaetze."), std::string::npos) << info;
    EXPECT_NE(info.find("Zuletzt geändert am"), std::string::npos) << info;
    EXPECT_EQ(account.m_csv.m_lastImportPath, path);
    const int added = StoredCount(account.GetRecordId());
    EXPECT_EQ(added, c.kind == kBankKindMt940 ? 2 : 3);

    // The dialog starts with the last import path; nothing new arrives.
    EXPECT_TRUE(Fetch(account, {}, "Keine neuen Umsätze vorhanden"));
    EXPECT_EQ(StoredCount(account.GetRecordId()), added);
  }
}

TEST_F(ImportDialogTest, AnotherProgramsBookingOfAnOlderTransactionIsNoFailure) {
  // Fault guarded: the import takes the "new" mark off the account's older
  // transactions; one that another program booked meanwhile made the import
  // say "Bitte prüfen Sie den Speicherplatz" although every new transaction
  // was stored, and the account did not keep the number and balance it
  // learned from the file. The other program renamed the account as well.
  // So it is when the other program took the "new" mark off itself, or
  // deleted the transaction: there is nothing left to settle.
  enum Other { kBooks, kClearsTheMark, kDeletes };
  const struct {
    const char* what;
    Other other;
  } cases[] = {
      {"books it", kBooks},
      {"clears the new mark", kClearsTheMark},
      {"deletes it", kDeletes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CBankingKonto account = MakeAccount(kBankKindMt940);
    std::vector<int32_t> older;
    for (const int32_t amount : {-500, -700}) {
      CBankingItem item;
      item.m_bankAccountId = account.GetRecordId();
      item.m_sourceKind = kBankKindMt940;
      item.m_date = foundation::CDate(1, 2, 2024);
      item.m_amount = amount;
      item.m_flags[kItemFlagNew] = 1;
      ASSERT_TRUE(data::GetBookStore().InsertRecord(item));
      older.push_back(item.GetRecordId());
    }
    const std::function<void(CBankingItem&)> change = [&c](CBankingItem& item) {
      switch (c.other) {
        case kBooks:
          item.m_flags[kItemFlagBooked] = 1;
          item.m_bookedSum = item.m_amount;
          break;
        case kClearsTheMark:
          item.m_flags[kItemFlagNew] = 0;
          break;
        case kDeletes:
          item.SetInUse(false);
          break;
      }
    };
    const std::function<void(CBankingKonto&)> rename = [](CBankingKonto& theirs) {
      theirs.m_name = "Girokonto Firma";
    };
    const taldor::test::DelayedSave saving = taldor::test::DelayedSave::Of(path_, older[1], change);
    const taldor::test::DelayedSave renaming =
        taldor::test::DelayedSave::Of(path_, account.GetRecordId(), rename);
    taldor::test::LandAfterNextWrite([=] {
      saving.Land();
      renaming.Land();
    });
    const bool fetched = Fetch(account, WriteFile("neu.sta", kMt940), "Es wurden 2 neue Umsätze");
    taldor::test::PendingLanding() = nullptr;
    EXPECT_TRUE(fetched);

    CBankingItem theirs;
    const bool stored = data::GetBookStore().LoadRecord(theirs, older[1]);
    EXPECT_EQ(stored, c.other != kDeletes);
    if (stored) {
      EXPECT_EQ(theirs.m_flags[kItemFlagBooked] != 0, c.other == kBooks)
          << "the other program's booking stays";
      EXPECT_EQ(theirs.m_flags[kItemFlagNew], 0);
    }
    CBankingItem mine;
    ASSERT_TRUE(data::GetBookStore().LoadRecord(mine, older[0]));
    EXPECT_EQ(mine.m_flags[kItemFlagNew], 0);
    CBankingKonto saved;
    ASSERT_TRUE(data::GetBookStore().LoadRecord(saved, account.GetRecordId()));
    EXPECT_EQ(saved.m_name, "Girokonto Firma");
    EXPECT_EQ(saved.m_csv.m_accountNumber, "10020030/1234567");
    EXPECT_EQ(saved.m_balances.GetValue("EUR"), 10750);
  }
}

// Regression: a statement file imported again while another program held
// the stored transactions stored each of them a second time: the walk that
// looks for them ended early and found none. A hold of 1.6 s is waited out;
// a hold past the wait ends the import with the lock message and stores
// nothing (no count of new transactions is shown).
TEST_F(ImportDialogTest, AFileImportedAgainWhileTheBookIsHeldStoresEachTransactionOnce) {
  const struct {
    const char* name;
    int32_t kind;
    const char* bytes;
    const char* added;
    int count;
  } files[] = {
      {"mt940", kBankKindMt940, kMt940, "Es wurden 2 neue Umsätze", 2},
      {"csv", kBankKindCsv, kCsv, "Es wurden 3 neue Umsätze", 3},
  };
  for (const auto& f : files) {
    CBankingKonto account = MakeAccount(f.kind);
    ASSERT_TRUE(Fetch(account, WriteFile(std::string("wieder.") + f.name, f.bytes), f.added));
    for (const bool pastTheWait : {false, true}) {
      SCOPED_TRACE(std::string(f.name) + (pastTheWait ? " held past the wait" : " held 1.6 s"));
      data::EndUserAction();  // each import is an action of its own
      // Another program reads the stored records; new ones go past them.
      const auto block = static_cast<off_t>(data::kBlockSize);
      const auto size = static_cast<off_t>(std::filesystem::file_size(path_));
      taldor::test::ForeignLock lock(path_, block, size - block);
      ASSERT_TRUE(lock.Locked());
      std::thread release;
      if (!pastTheWait) {
        release = std::thread([&lock] {
          std::this_thread::sleep_for(std::chrono::milliseconds(1600));
          lock.Release();
        });
      }
      std::vector<ui::ShownModal> shown;
      const bool fetched =
          Fetch(account, {}, pastTheWait ? "Buch nicht gelesen" : "Keine neuen Umsätze vorhanden",
                nullptr, &shown);
      if (release.joinable()) release.join();
      lock.Release();
      EXPECT_EQ(fetched, !pastTheWait);
      EXPECT_EQ(StoredCount(account.GetRecordId()), f.count);
      ASSERT_EQ(shown.size(), 2u);  // the import dialog and one message
      EXPECT_EQ(shown.back().text.find("neue Umsätze"), std::string::npos) << shown.back().text;
      EXPECT_EQ(shown.back().text.find("gesperrt") != std::string::npos, pastTheWait);
    }
  }
}

// Another program holds a stored transaction past the wait, past the first
// part of the book a walk reads, and lets go when the user is told. Each
// case is a test of its own: one user action each.
class HeldImportTest : public ImportDialogTest {
 protected:
  // Imports `first` into a new account of `kind`, then `second` through the
  // fetch while the stored transactions are held: the user is told, then
  // tries again (`retry`) or gives up. The account, in memory and as the
  // fetch saved it, ends with `balance` and `stored` transactions.
  void ImportWhileHeld(int32_t kind, const std::string& first, const std::string& second,
                       bool retry, int32_t balance, int stored) {
    ASSERT_TRUE(taldor::test::PadPastFirstWalkWindow());
    // The messages go to the fake user, who lets the hold go.
    foundation::SetUserInterface(&ui_);
    CBankingKonto account = MakeAccount(kind);
    account.m_csv.m_format.m_columns[kCsvBalance] = 4;
    ASSERT_EQ(ImportTransactionFile(account, WriteFile("vorher.txt", first)).status, kImportDone);
    int32_t heldId = 0;
    CBankingItem item;
    while (item.ReadNext())
      if (item.m_bankAccountId == account.GetRecordId()) heldId = item.GetRecordId();
    CBankingItem held;
    ASSERT_TRUE(data::GetBookStore().LoadRecord(held, heldId));
    account.m_csv.m_lastImportPath = WriteFile("danach.txt", second);
    ui_.messages.clear();
    taldor::test::RecordHold hold(held);
    ASSERT_TRUE(hold.Locked());
    taldor::test::ReleaseAtHeldMessage(ui_, hold);
    ui::ScriptedAnswers answers;
    answers.AnswerDialog(kImportDlgTemplate, [&](ui::CNewDialog& dialog) {
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      if (retry && ui_.messages.size() == 1 && ui_.Showed(data::kBookHeldWalkMessage))
        ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      return ui::kIdCancel;
    });
    EXPECT_EQ(FetchAccountTransactions(account, nullptr), retry);
    for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
    ui_.onMessage = nullptr;
    hold.Release();

    const std::vector<std::string> told = ui_.MessageTexts();
    ASSERT_EQ(told.size(), retry ? 2u : 1u);
    EXPECT_EQ(told[0], foundation::ConstructTranslatedString(data::kBookHeldWalkMessage));
    if (retry) EXPECT_NE(told[1].find("Es wurde 1 neuer Umsatz"), std::string::npos) << told[1];
    CBankingKonto saved;
    ASSERT_TRUE(data::GetBookStore().LoadRecord(saved, account.GetRecordId()));
    EXPECT_EQ(account.m_balances.GetValue("EUR"), balance);
    EXPECT_EQ(saved.m_balances.GetValue("EUR"), balance);
    EXPECT_EQ(StoredCount(account.GetRecordId()), stored);
  }
};

// Fault guarded: a cut CSV import left the file's balance in the account,
// and the fetch saved it. The user gives up; the old balance stays.
TEST_F(HeldImportTest, ACutCsvImportKeepsTheOldBalance) {
  const std::string columns = "Buchungstag;Auftraggeber;Verwendungszweck;Betrag;Saldo\r\n";
  ImportWhileHeld(kBankKindCsv, columns + "05.03.2024;Stadtwerke;Abschlag;-89,90;1.910,10\r\n",
                  columns + "06.03.2024;Kunde AG;Rechnung 18;20,00;1.930,10\r\n", false, 191010, 1);
}

// Fault guarded: an MT940 import took the newest stored dates from the cut
// walk and saved an older statement's balance. Tried again after the
// message, the older file is imported and the newer balance stays.
TEST_F(HeldImportTest, AnMt940RetryNeverSavesAnOlderBalance) {
  ImportWhileHeld(kBankKindMt940, kMt940,
                  ":20:ALT\r\n:60F:C230901EUR50,00\r\n:61:230904C0,05NTRF\r\n:86:166?20Zins\r\n"
                  ":62F:C230904EUR50,05\r\n-\r\n",
                  true, 10750, 3);
}

TEST_F(ImportDialogTest, ADamagedFileShowsTheErrorAndChangesNothing) {
  const struct {
    const char* name;
    int32_t kind;
    const char* bytes;
  } cases[] = {
      {"mt940 without transactions", kBankKindMt940, ":20:X\r\n:60F:kaputt\r\n-\r\n"},
      {"csv without transactions", kBankKindCsv, "Kopf\r\nnur;Text\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CBankingKonto account = MakeAccount(c.kind);
    const std::string path = WriteFile("kaputt.txt", c.bytes);
    EXPECT_FALSE(Fetch(account, path, "Datei enthält keine Umsätze"));
    EXPECT_EQ(StoredCount(account.GetRecordId()), 0);
    EXPECT_TRUE(account.m_csv.m_lastImportPath.empty());
  }
}

// Faults guarded: lines that were not read came in a second box after the
// success box, numbered wrongly after a line break inside quotes; balance
// lines were stored as transactions; another bank's file was imported with
// its columns swapped.
TEST_F(ImportDialogTest, OneSummaryNamesEveryLineNotTakenAndAnotherLayoutIsRefused) {
  const std::string footer = std::string(kCsv) +
                             "07.03.2024;Kunde AG;\"Rechnung 19\r\nTeil 2\";5,00\r\n"
                             "Umsatz kaputt;x;y;z\r\n"
                             "31.03.2024;;Endsaldo;1.500,00\r\n";
  const std::string other =
      "Datum;Verwendungszweck;Empfänger;Betrag\r\n05.03.2024;Abschlag;Stadtwerke;-89,90\r\n";
  const struct {
    const char* name;
    std::string bytes;
    int imported;
    std::vector<std::string> parts;
    unsigned style;
  } cases[] = {
      {"footer",
       footer,
       4,
       {"Es wurden 4 neue Umsätze", "1 Zeile nennt einen Kontostand", "Zeile 8",
        "1 Zeile der Datei enthielt keinen lesbaren Umsatz", "in der Datei: 7"},
       foundation::kMbIconWarning},
      // Fault guarded: a row whose amount is there but cannot be read was
      // told as one without date or amount, and a balance left out for a
      // mark the program does not know was not told at all.
      {"unreadable amount and balance",
       "Saldo:;1.234,70 X;;\r\n" + std::string(kCsv) +
           "08.03.2024;Kunde AG;Rechnung 20;12 34,56\r\n",
       3,
       {"Es wurden 3 neue Umsätze", "1 Zeile der Datei enthielt einen Betrag, der nicht lesbar ist",
        "in der Datei: 6",
        "Der Kontostand '1.234,70 X' der Datei wurde nicht übernommen: 'X' ist kein "
        "Soll/Haben-Kennzeichen"},
       foundation::kMbIconWarning},
      {"other bank",
       other,
       0,
       {"Datei passt nicht zum Konto", "Datum | Verwendungszweck | Empfänger | Betrag",
        "Buchungstag | Auftraggeber | Verwendungszweck | Betrag"},
       foundation::kMbIconError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CBankingKonto account = MakeAccount(kBankKindCsv);
    account.m_csv.m_columnLine = "Buchungstag;Auftraggeber;Verwendungszweck;Betrag";
    // Stored as the set-up stores it: the import decides with the profile
    // the book holds.
    ASSERT_TRUE(data::GetBookStore().UpdateRecord(account));
    std::vector<ui::ShownModal> shown;
    EXPECT_EQ(Fetch(account, WriteFile("summary.csv", c.bytes), c.parts.front(), nullptr, &shown),
              c.imported > 0);
    ASSERT_EQ(shown.size(), 3u);  // the import dialog, the file dialog, one message
    const ui::ShownModal& box = shown.back();
    for (const std::string& part : c.parts) {
      EXPECT_NE(box.text.find(part), std::string::npos) << part << "\n" << box.text;
    }
    EXPECT_EQ(box.style & 0xF0u, c.style);
    EXPECT_EQ(StoredCount(account.GetRecordId()), c.imported);
  }
}

// Fault guarded: an MT940 file whose closing balance could not be read
// (no currency, no digits) left the balance of the file fed before shown
// as the account's, beside the new file's date, and the summary did not
// name the line; a fresh account showed none and named it. On every road
// now the summary names the line and the stored account shows no balance
// of an earlier file after this file's transactions: a file that repeats
// the days fed before, one of daily statements, and a fresh account.
TEST_F(ImportDialogTest, AnUnreadClosingBalanceLeavesNoEarlierBalanceShown) {
  const std::string head = ":20:STARTUMSE\r\n:25:10020030/1234567\r\n";
  const std::string fed = head +
                          ":28C:1/1\r\n:60F:C261201EUR1000,00\r\n"
                          ":61:2612071207DR10,07NDDTNONREF\r\n:86:105?00LASTSCHRIFT?20Strom\r\n"
                          ":62F:C261207EUR989,93\r\n-\r\n";
  // The same days again and one more, or the next day's statement after
  // the one fed before; closing with `closing`.
  const auto again = [&head](const std::string& closing) {
    return head +
           ":28C:2/1\r\n:60F:C261201EUR1000,00\r\n"
           ":61:2612071207DR10,07NDDTNONREF\r\n:86:105?00LASTSCHRIFT?20Strom\r\n"
           ":61:2612091209DR0,02NDDTNONREF\r\n:86:105?00LASTSCHRIFT?20Gebuehr\r\n" +
           closing + "\r\n-\r\n";
  };
  const auto daily = [&head, &fed](const std::string& closing) {
    return fed + head +
           ":28C:2/1\r\n:60F:C261207EUR989,93\r\n"
           ":61:2612091209DR0,02NDDTNONREF\r\n:86:105?00LASTSCHRIFT?20Gebuehr\r\n" +
           closing + "\r\n-\r\n";
  };
  const struct {
    const char* name;
    bool fedBefore;
    std::string file;
    std::string closing;
  } cases[] = {
      {"no currency, fed before", true, again(":62F:C261209989,91"), ":62F:C261209989,91"},
      {"no digits, fed before", true, again(":62F:C261208EUR,"), ":62F:C261208EUR,"},
      {"daily statements, fed before", true, daily(":62F:C261209989,91"), ":62F:C261209989,91"},
      {"no currency, fresh", false, again(":62F:C261209989,91"), ":62F:C261209989,91"},
      {"no digits, fresh", false, again(":62F:C261208EUR,"), ":62F:C261208EUR,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CBankingKonto account = MakeAccount(kBankKindMt940);
    if (c.fedBefore) {
      ASSERT_TRUE(Fetch(account, WriteFile("fed.sta", fed), "Es wurde 1 neuer Umsatz"));
      ASSERT_EQ(account.m_balances.GetValue("EUR"), 98993);
    }
    ui::ScriptedAnswers answers;
    answers.AnswerDialog(kImportDlgTemplate, [&](ui::CNewDialog& dialog) {
      ui::ScriptedAnswers::ClickButton(dialog, kIdImportChooseFile);
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      return ui::kIdCancel;
    });
    answers.ChooseFile(WriteFile("next.sta", c.file));
    answers.AnswerMessage(ui::kIdYes, "Feld " + c.closing);
    answers.AnswerMessage(ui::kIdOk, "Neue Umsätze wurden importiert");
    EXPECT_TRUE(GetBankFetchFunction()(account, nullptr, nullptr));
    for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
    const std::string summary = answers.Shown().back().text;
    EXPECT_NE(summary.find("Der Kontostand '" + c.closing + "' der Datei wurde nicht übernommen"),
              std::string::npos)
        << summary;
    CBankingKonto stored;
    ASSERT_TRUE(data::GetBookStore().LoadRecord(stored, account.GetRecordId()));
    EXPECT_EQ(stored.m_balances.GetCount(), 0) << stored.m_balances.GetValueAt(0);
    EXPECT_EQ(account.m_balances.GetCount(), 0);
    EXPECT_EQ(StoredCount(account.GetRecordId()), 2);
  }
}

// Fault guarded: messages named what the file does not show as it does. A
// statement number followed by a bank's ":NS:" lines was named with them
// ("Auszug 1/1:NS:22Test GmbH23Testkonto..."), and a statement's
// information line after its closing balance (ING) was told in the summary
// as a line without a readable transaction without naming it. The question
// names the statement by its number, the summary the line as written.
TEST_F(ImportDialogTest, MessagesNameTheStatementAndTheLineAsTheFileWritesThem) {
  CBankingKonto account = MakeAccount(kBankKindMt940);
  const std::string names =
      ":20:STARTUMSE\r\n:25:10020030/1234567\r\n:28C:1/1\r\n"
      ":NS:22Test GmbH\r\n23Testkonto\r\n24Kontokorrent\r\n"
      ":60F:C240301EUR100,00\r\n:61:2403040304DR12,50NDDTNONREF\r\n"
      ":86:105?00LASTSCHRIFT?20Strom?32Stadtwerke\r\n-\r\n";
  {
    ui::ScriptedAnswers answers;
    answers.AnswerDialog(kImportDlgTemplate, [&](ui::CNewDialog& dialog) {
      ui::ScriptedAnswers::ClickButton(dialog, kIdImportChooseFile);
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      return ui::kIdCancel;
    });
    answers.ChooseFile(WriteFile("ns.sta", names));
    answers.AnswerMessage(ui::kIdNo, "Kontoauszug unvollständig");
    EXPECT_FALSE(GetBankFetchFunction()(account, nullptr, nullptr));
    for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
    const std::string question = answers.Shown().back().text;
    EXPECT_NE(question.find("<br><br>Auszug 1/1 (STARTUMSE, 01.03.2024): Der Schlusssaldo fehlt."),
              std::string::npos)
        << question;
    EXPECT_EQ(question.find("NS"), std::string::npos) << question;
  }
  std::vector<ui::ShownModal> shown;

  const std::string ing =
      "{1:F01INGBNL2ABXXX0000000000}\r\n{2:I940INGBNL2AXXXN}\r\n{4:\r\n"
      ":20:P140220000000001\r\n:25:NL20INGB0001234567EUR\r\n:28C:00000\r\n"
      ":60F:C140219EUR562,79\r\n"
      ":61:1402200220C1,56NTRFEREF//00000000001005\r\n/TRCD/00100/\r\n"
      ":86:/EREF/EV12341REP1231456T1234//CNTP/NL32INGB0000012345/INGBNL2A/ING BANK NV//"
      "REMI/USTD//EV10001REP1000000T1000/\r\n"
      ":62F:C140220EUR564,35\r\n:64:C140220EUR564,35\r\n:65:C140221EUR564,35\r\n"
      ":86:/SUM/4/4/134,46/36,58/\r\n-}\r\n";
  CBankingKonto ingAccount = MakeAccount(kBankKindMt940);
  EXPECT_TRUE(
      Fetch(ingAccount, WriteFile("ing.sta", ing), "Es wurde 1 neuer Umsatz", nullptr, &shown));
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(shown.back().text.find("Bitte prüfen Sie diese Zeile in der Datei: "
                                   ":86:/SUM/4/4/134,46/36,58/"),
            std::string::npos)
      << shown.back().text;
}

TEST_F(ImportDialogTest, AMissingFileKeepsImportDisabled) {
  CBankingKonto account = MakeAccount(kBankKindMt940);
  account.m_csv.m_lastImportPath = "/nicht/vorhanden/konto.sta";
  CUniCsvImportDlg dialog(account);
  ASSERT_TRUE(dialog.Create());
  EXPECT_NE(HtmlText(dialog, kIdImportFileInfo).find("Datei nicht gefunden"), std::string::npos);
  EXPECT_NE(HtmlText(dialog, kIdImportHeading).find("Girokonto"), std::string::npos);
  EXPECT_FALSE(Enabled(dialog, ui::kIdOk));

  account.m_csv.m_lastImportPath.clear();
  CUniCsvImportDlg empty(account);
  ASSERT_TRUE(empty.Create());
  EXPECT_NE(HtmlText(empty, kIdImportFileInfo).find("MT940-Datei"), std::string::npos);
  EXPECT_FALSE(Enabled(empty, ui::kIdOk));
}

// Regression: a statement file cut after a transaction was imported with
// the normal success message. Now the user is asked: "Nein" imports nothing
// and keeps the dialog open, "Ja" keeps what was read.
TEST_F(ImportDialogTest, ACutStatementIsKeptOnlyWhenTheUserAgrees) {
  CBankingKonto account = MakeAccount(kBankKindMt940);
  const std::string whole = kMt940;
  const std::string path = WriteFile("cut.sta", whole.substr(0, whole.find(":61:2403050305")));
  const struct {
    const char* name;
    int answer;
    const char* result;
    bool fetched;
    int stored;
  } cases[] = {
      {"no", ui::kIdNo, nullptr, false, 0},
      {"yes", ui::kIdYes, "Es wurde 1 neuer Umsatz", true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ScriptedAnswers answers;
    answers.AnswerDialog(kImportDlgTemplate, [&](ui::CNewDialog& dialog) {
      ui::ScriptedAnswers::ClickButton(dialog, kIdImportChooseFile);
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      return ui::kIdCancel;
    });
    answers.ChooseFile(path);
    answers.AnswerMessage(c.answer, "Auszug 1/1 (STARTUMSE, 01.03.2024): Der Schlusssaldo fehlt.");
    if (c.result) answers.AnswerMessage(ui::kIdOk, c.result);
    EXPECT_EQ(GetBankFetchFunction()(account, nullptr, nullptr), c.fetched);
    for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
    EXPECT_EQ(StoredCount(account.GetRecordId()), c.stored);
  }
  EXPECT_EQ(account.m_balances.GetValue("EUR"), 8750);
}

// Fault guarded: a file of several accounts was refused for good in an
// account that knew no number. The user is asked in a list which of the
// file's accounts this one is: Cancel imports nothing and leaves the dialog
// open; the chosen account's statements alone are imported, and the
// account keeps its number.
TEST_F(ImportDialogTest, AFileOfTwoAccountsAsksWhichIsThisOne) {
  CBankingKonto account = MakeAccount(kBankKindMt940);
  const std::string other =
      ":20:ZWEI\r\n:25:10020030/7654321\r\n:28C:1/1\r\n:60F:C240301EUR500,00\r\n"
      ":61:2403040304DR30,00NDDTNONREF\r\n:86:105?20Beitrag?32Verein\r\n"
      ":62F:C240304EUR470,00\r\n-\r\n";
  const std::string path = WriteFile("beide.sta", kMt940 + other);
  const struct {
    const char* name;
    int row;  // the entry chosen; -1 cancels
    bool fetched;
    int stored;
  } cases[] = {
      {"cancel", -1, false, 0},
      {"the second", 1, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> offered;
    std::string question;
    bool okBeforeChoice = true;
    ui::ScriptedAnswers answers;
    answers.AnswerDialog(kImportDlgTemplate, [&](ui::CNewDialog& dialog) {
      ui::ScriptedAnswers::ClickButton(dialog, kIdImportChooseFile);
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      // The learned number is stored with the transactions, not only when
      // the caller saves the account after the dialog.
      CBankingKonto stored;
      EXPECT_TRUE(data::GetBookStore().LoadRecord(stored, account.GetRecordId()));
      EXPECT_EQ(stored.m_csv.m_accountNumber, c.fetched ? "10020030/7654321" : "");
      return ui::kIdCancel;
    });
    answers.ChooseFile(path);
    AnswerAccountChoice(answers, c.row, offered, question, &okBeforeChoice);
    if (c.fetched) answers.AnswerMessage(ui::kIdOk, "Es wurde 1 neuer Umsatz");
    EXPECT_EQ(GetBankFetchFunction()(account, nullptr, nullptr), c.fetched);
    for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
    EXPECT_EQ(offered, (std::vector<std::string>{"10020030/1234567", "10020030/7654321"}));
    EXPECT_NE(question.find("Welches Konto ist dieses?"), std::string::npos) << question;
    EXPECT_NE(question.find("Girokonto"), std::string::npos) << question;
    EXPECT_FALSE(okBeforeChoice);
    EXPECT_EQ(StoredCount(account.GetRecordId()), c.stored);
    EXPECT_EQ(account.m_csv.m_accountNumber, c.fetched ? "10020030/7654321" : "");
  }
  EXPECT_EQ(account.m_balances.GetValue("EUR"), 47000);
}

// Fault guarded: a card account took a file whose card number showed no
// digit ("XXXX XXXX XXXX XXXX") without a word. The user is asked, naming
// the account and its own number, whether the file's account is this one:
// Cancel imports nothing and leaves the dialog open; choosing it imports
// the file, and the account keeps its number, which shows more.
TEST_F(ImportDialogTest, AFileShowingTooLittleOfItsAccountAsksWhetherItIsThisOne) {
  CBankingKonto account = AccountNamedAbove("4111 **** **** 1111");
  const std::string path =
      WriteFile("karte.csv", "Kreditkarte:;XXXX XXXX XXXX XXXX;;\r\n" + std::string(kCsv));
  for (const bool choose : {false, true}) {
    SCOPED_TRACE(choose ? "chosen" : "cancelled");
    std::vector<std::string> offered;
    std::string question;
    ui::ScriptedAnswers answers;
    ImportChosenFile(answers, path);
    AnswerAccountChoice(answers, choose ? 0 : -1, offered, question);
    if (choose) answers.AnswerMessage(ui::kIdOk, "Es wurden 3 neue Umsätze");
    EXPECT_EQ(GetBankFetchFunction()(account, nullptr, nullptr), choose);
    for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
    EXPECT_EQ(offered, std::vector<std::string>{"XXXX XXXX XXXX XXXX"});
    EXPECT_NE(question.find("Ist das dieses Konto?"), std::string::npos) << question;
    EXPECT_NE(question.find("<b>Girokonto</b> (4111 **** **** 1111)"), std::string::npos)
        << question;
    EXPECT_EQ(StoredCount(account.GetRecordId()), choose ? 3 : 0);
    EXPECT_EQ(account.m_csv.m_accountNumber, "4111 **** **** 1111");
  }
}

// Fault guarded: while the user read the question about the file's
// "0532|0130|00", another program set the account up anew for another
// account; the answer about the old set-up took the file into the new one.
// The dialog asks anew, naming the account's new number, and imports once
// that question is answered.
TEST_F(ImportDialogTest, AQuestionAnsweredAfterASetUpMeanwhileIsAskedAnew) {
  CBankingKonto account = AccountNamedAbove("DE89370400440532013000");
  const std::string path =
      WriteFile("konto.csv", "Kontonummer:;0532|0130|00;;\r\n" + std::string(kCsv));
  std::vector<std::string> questions;
  ui::ScriptedAnswers answers;
  ImportChosenFile(answers, path);
  for (int round = 0; round < 2; ++round) {
    answers.AnswerDialog(ui::kListChoiceTemplate, [&, round](ui::CNewDialog& dialog) {
      questions.push_back(HtmlText(dialog, ui::kIdListChoiceText));
      if (round == 0) {
        test::SaveAsAnotherProgram(path_, account.GetRecordId(), [](CBankingKonto& theirs) {
          theirs.m_csv.m_accountNumber = "DE12500105170648489890";
        });
      }
      dynamic_cast<ui::CListChoiceDlg&>(dialog).List()->setCurrentRow(0);
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      return ui::kIdCancel;
    });
  }
  answers.AnswerMessage(ui::kIdOk, "Es wurden 3 neue Umsätze");
  EXPECT_TRUE(GetBankFetchFunction()(account, nullptr, nullptr));
  for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_NE(questions[0].find("(DE89370400440532013000)"), std::string::npos) << questions[0];
  EXPECT_NE(questions[1].find("(DE12500105170648489890)"), std::string::npos) << questions[1];
  EXPECT_EQ(StoredCount(account.GetRecordId()), 3);
  CBankingKonto saved;
  ASSERT_TRUE(data::GetBookStore().LoadRecord(saved, account.GetRecordId()));
  EXPECT_EQ(saved.m_csv.m_accountNumber, "DE12500105170648489890");
}

// Fault guarded: the fetch wrote the account once more after the import's
// summary, measured against the account as it was loaded before the
// import, so what another program stored while the user read the summary
// (a set-up for another account, the balance of its own newer import) was
// replaced by what this import had stored before. The fetch's write puts
// back nothing this program did not change since its import's write.
TEST_F(ImportDialogTest, TheFetchKeepsWhatAnotherProgramStoredWhileTheSummaryWasOpen) {
  const struct {
    const char* name;
    std::function<void(CBankingKonto&)> change;
  } cases[] = {
      {"set up anew",
       [](CBankingKonto& theirs) {
         theirs.m_csv.m_accountNumber = "DE12500105170648489890";
         theirs.m_csv.m_ownAccountColumn = 0;
         theirs.m_csv.m_confirmedForms = {"0648|4898|90"};
         theirs.m_csv.m_firstDataLine = 1;
         theirs.m_balances = foundation::CStringIntTable();
         theirs.m_fetchDate = foundation::CDate();
       }},
      {"its own import",
       [](CBankingKonto& theirs) {
         theirs.m_balances.SetValue("EUR", 250000);
         theirs.m_fetchDate = foundation::CDate(20, 12, 2026);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CBankingKonto account = AccountNamedAbove("");
    account.m_csv.m_format.m_columns[kCsvBalance] = 4;
    ASSERT_TRUE(data::GetBookStore().UpdateRecord(account));
    const std::string path = WriteFile("konto.csv",
                                       "Kontonummer:;DE89370400440532013000;;;\r\n"
                                       "Buchungstag;Auftraggeber;Verwendungszweck;Betrag;Saldo\r\n"
                                       "05.03.2024;Stadtwerke;Abschlag;-89,90;1.410,10\r\n");
    CBankingKonto theirs;
    ui::ScriptedAnswers answers;
    ImportChosenFile(answers, path);
    answers.AnswerMessageWhileOpen(
        ui::kIdOk,
        [&] {
          test::SaveAsAnotherProgram(path_, account.GetRecordId(), c.change);
          data::CVarBase other;
          other.SetFileName(path_);
          ASSERT_TRUE(other.LoadRecord(theirs, account.GetRecordId()));
        },
        "Es wurde 1 neuer Umsatz");
    EXPECT_TRUE(FetchAccountTransactions(account, nullptr));
    for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
    CBankingKonto saved;
    ASSERT_TRUE(data::GetBookStore().LoadRecord(saved, account.GetRecordId()));
    EXPECT_EQ(saved.m_csv.m_accountNumber, theirs.m_csv.m_accountNumber);
    EXPECT_EQ(saved.m_csv.m_ownAccountColumn, theirs.m_csv.m_ownAccountColumn);
    EXPECT_EQ(saved.m_csv.m_confirmedForms, theirs.m_csv.m_confirmedForms);
    EXPECT_EQ(saved.m_csv.m_firstDataLine, theirs.m_csv.m_firstDataLine);
    EXPECT_EQ(saved.m_balances.GetValue("EUR"), theirs.m_balances.GetValue("EUR"));
    EXPECT_EQ(saved.m_balances.GetCount(), theirs.m_balances.GetCount());
    EXPECT_EQ(saved.m_fetchDate, theirs.m_fetchDate);
    EXPECT_EQ(StoredCount(account.GetRecordId()), 1);
  }
}

// Regression: the MT940 account's file dialog hid ".sta" files and its
// instruction asked for a text or CSV file.
TEST_F(ImportDialogTest, EachAccountKindAsksForItsOwnFiles) {
  const struct {
    const char* name;
    int32_t kind;
    const char* instruction;
    const char* filter;
  } cases[] = {
      {"mt940", kBankKindMt940, "Bitte wählen Sie die MT940-Datei (.sta)",
       "MT940-Datei|*.sta;*.mt940;*.txt|Alle Dateien|*.*||"},
      {"csv", kBankKindCsv, "Bitte wählen Sie die Text- oder CSV-Datei",
       "CSV- oder Textdatei|*.txt;*.csv|Alle Dateien|*.*||"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CBankingKonto account = MakeAccount(c.kind);
    std::string instruction;
    ui::ScriptedAnswers answers;
    answers.AnswerDialog(kImportDlgTemplate, [&](ui::CNewDialog& dialog) {
      instruction = ui::GetItemText(dialog, kIdImportInstruction);
      ui::ScriptedAnswers::ClickButton(dialog, kIdImportChooseFile);
      return ui::kIdCancel;
    });
    answers.ChooseFile("");
    EXPECT_FALSE(GetBankFetchFunction()(account, nullptr, nullptr));
    for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
    EXPECT_EQ(instruction.rfind(c.instruction, 0), 0u) << instruction;
    std::string filter;
    for (const ui::ShownModal& shown : answers.Shown()) {
      if (shown.kind == ui::ShownModal::Kind::kFileDialog) filter = shown.text;
    }
    EXPECT_EQ(filter, c.filter);
  }
}

// The online kinds: missing access data are reported before any run; a
// FinTS account without user id or server is skipped silently; a complete
// account goes through the banking-run seam (after the PIN prompt for
// FinTS), and a successful run forgets the entered PIN.
class RecordingRuns final : public IBankingRuns {
 public:
  bool AskPin(QWidget*, const std::string&, const std::string&, std::string& pin) override {
    ++pinPrompts;
    pin = "12345";
    return true;
  }
  bool RunBanking(QWidget*, CBankingKonto& account, bool synchronizeOnly, int& errorCode,
                  std::string& errorText) override {
    runs.push_back(account.m_sessionPin + (synchronizeOnly ? "/sync" : "/fetch"));
    errorCode = 0;
    errorText.clear();
    return true;
  }
  bool ChooseNewTanProcedure(QWidget*, onlinebanking::CFinTsAccess&) override { return false; }
  void ShowBankingError(QWidget*, const std::string&, int, const std::string&) override {}
  int pinPrompts = 0;
  std::vector<std::string> runs;
};

TEST_F(ImportDialogTest, OnlineAccountsGoThroughTheRunSeam) {
  RecordingRuns runs;
  SetBankingRuns(&runs);
  const struct {
    const char* name;
    int32_t kind;
    bool complete;
    const char* message;
    bool result;
    const char* run;
  } cases[] = {
      {"fints without access", kBankKindFinTs, false, nullptr, true, nullptr},
      {"paypal without credentials", kBankKindPaypal, false, "PayPal-Konto - Es fehlen", false,
       nullptr},
      {"stripe without key", kBankKindStripe, false, "Stripe-Konto - Es fehlen", false, nullptr},
      {"fints", kBankKindFinTs, true, nullptr, true, "12345/fetch"},
      {"paypal", kBankKindPaypal, true, nullptr, true, "/fetch"},
      {"stripe", kBankKindStripe, true, nullptr, true, "/fetch"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    runs.runs.clear();
    CBankingKonto account = MakeAccount(c.kind);
    if (c.complete) {
      account.m_apiUserName = account.m_apiPassword = account.m_apiSignature = "x";
      onlinebanking::CFinTsAccess access;
      access.m_userId = "user";
      access.m_serverAddress = "https://bank.example/fints";
      std::vector<std::string> list;
      access.Save(list);
      account.m_finTsAccess.assign(list.begin(), list.end());
    }
    ui::ScriptedAnswers answers;
    if (c.message) answers.AnswerMessage(ui::kIdOk, c.message);
    EXPECT_EQ(GetBankFetchFunction()(account, nullptr, nullptr), c.result);
    for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
    EXPECT_EQ(runs.runs.size(), c.run ? 1u : 0u);
    if (c.run && !runs.runs.empty()) EXPECT_EQ(runs.runs.front(), c.run);
    EXPECT_TRUE(account.m_sessionPin.empty());
  }
  EXPECT_EQ(runs.pinPrompts, 1);
  SetBankingRuns(nullptr);
}

}  // namespace
}  // namespace banking
