// Adding bank accounts as a user does: the booking-account dialog leads on
// to the set-up dialog of the kind, and the confirmed account is stored.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "banking/bank_account_ops.h"
#include "banking/banking_account.h"
#include "banking/csv_column_detection.h"
#include "banking/fints_access.h"
#include "banking/ui/bank_account_creation.h"
#include "banking/ui/bank_account_setup.h"
#include "banking/ui/banking_runs.h"
#include "banking/ui/booking_account_dlg.h"
#include "banking/ui/csv_columns_dlg.h"
#include "banking/ui/csv_setup_dlg.h"
#include "banking/ui/fints_setup_dlg.h"
#include "banking/ui/service_setup_dlgs.h"
#include "data/record_store.h"
#include "foundation/folders.h"
#include "foundation/installation_key.h"
#include "foundation/text_lookup.h"
#include "onlinebanking/run/banking_run_job.h"
#include "platform/codepage.h"
#include "tests/banking/record_bytes.h"
#include "tests/data/booking_ops_support.h"
#include "tests/support/scripted_answers.h"
#include "tests/support/unwritable_folder.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/qt_user_interface.h"

namespace banking {
namespace {

class AccountSetupTest : public data::test::BookingBookTest {
 protected:
  void SetUp() override {
    BookingBookTest::SetUp();
    foundation::SetUserInterface(&qtUi_);
  }
  void TearDown() override {
    foundation::SetUserInterface(nullptr);
    BookingBookTest::TearDown();
  }
  static std::vector<CBankingKonto> Stored() {
    std::vector<CBankingKonto> out;
    CBankingKonto account;
    while (account.ReadNext()) out.push_back(account);
    return out;
  }
  // Stores the MT940 account "Girokonto" on the finance account 1200, the
  // book's only one besides the cash account.
  static bool AddGiroOnTheBankAccount() {
    CBankingKonto giro;
    giro.m_kind = kBankKindMt940;
    giro.m_name = "Girokonto";
    giro.m_bookingAccount = data::test::kBank;
    return data::GetBookStore().InsertRecord(giro);
  }
  ui::QtUserInterface qtUi_;
};

// The booking-account dialog of a new account offers the finance accounts
// but the cash account, preselects the first and reads "Weiter"; cancelling
// the set-up keeps it open, and nothing is stored until both are confirmed.
TEST_F(AccountSetupTest, NewMt940AccountGoesThroughBookingAccountAndSetup) {
  ui::ScriptedAnswers answers;
  int setupRuns = 0;
  answers.AnswerDialog(kBookingAccountTemplate, [&](ui::CNewDialog& dialog) {
    auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(kIdBookingAccountCombo));
    EXPECT_TRUE(combo);
    if (combo) {
      EXPECT_EQ(combo->count(), 2);  // 1200 Bank and "Neues Konto..."; not the cash account
      EXPECT_EQ(combo->itemText(combo->count() - 1).toStdString(), "Neues Konto...");
      EXPECT_EQ(combo->currentData().toInt(), data::test::kBank);
    }
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);  // set-up cancelled
    EXPECT_FALSE(dialog.IsEnded());
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);  // set-up confirmed
    EXPECT_TRUE(dialog.IsEnded());
    return ui::kIdCancel;
  });
  answers.AnswerDialog(kMt940SetupTemplate, [&](ui::CNewDialog&) {
    ++setupRuns;
    return ui::kIdCancel;
  });
  answers.AnswerDialog(kMt940SetupTemplate, [&](ui::CNewDialog& dialog) {
    ++setupRuns;
    auto& mt940 = dynamic_cast<UniMT940EditDlg&>(dialog);
    EXPECT_EQ(mt940.m_nSymbol, 5);
    EXPECT_EQ(mt940.m_nCharacterSet, 1);
    ui::ScriptedAnswers::TypeText(dialog, kIdSetupName, "Sparkasse");
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdOk;
  });
  CBankingKonto account;
  ASSERT_TRUE(CreateBankAccount(account, kBankKindMt940, nullptr));
  for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
  EXPECT_EQ(setupRuns, 2);
  const std::vector<CBankingKonto> stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].m_kind, kBankKindMt940);
  EXPECT_EQ(stored[0].m_name, "Sparkasse");
  EXPECT_EQ(stored[0].m_bookingAccount, data::test::kBank);
  EXPECT_EQ(stored[0].m_csv.m_characterSet, 1);
}

// Picks the file `answers` choose as the set-up's sample, as the user does,
// and lets the detection that follows run.
void PickSampleFile(CUniCsvEditDlg& dialog, ui::ScriptedAnswers& answers) {
  ui::ScriptedAnswers::ClickButton(dialog, kIdCsvPickFile);
  ui::ScriptedAnswers::RunPostedCommands();
  ui::ScriptedAnswers::RunPostedCommands();
  for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
}

// Each bank account books on its own finance account: a new one is not
// offered one that another bank account uses, and choosing it anyway is
// refused with the other account's name while the dialog stays open.
TEST_F(AccountSetupTest, BookingAccountOfAnotherBankAccountIsRefused) {
  ASSERT_TRUE(AddGiroOnTheBankAccount());
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kBookingAccountTemplate, [&](ui::CNewDialog& dialog) {
    auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(kIdBookingAccountCombo));
    EXPECT_TRUE(combo);
    if (!combo) return ui::kIdCancel;
    EXPECT_EQ(combo->currentIndex(), -1);  // 1200 is taken; nothing proposed
    EXPECT_FALSE(dialog.GetDlgItem(ui::kIdOk)->isEnabled());
    combo->setCurrentIndex(combo->findData(data::test::kBank));
    emit combo->activated(combo->currentIndex());
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    EXPECT_FALSE(dialog.IsEnded());
    return ui::kIdCancel;
  });
  answers.AnswerMessage(ui::kIdOk, "Girokonto");
  CBankingKonto account;
  EXPECT_FALSE(CreateBankAccount(account, kBankKindMt940, nullptr));
  for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
  EXPECT_EQ(Stored().size(), 1u);
}

// With every finance account taken by another bank account nothing is
// chosen and "Weiter" is disabled, but Return went on to the set-up and the
// new bank account was stored on booking account 0. Return is refused: the
// dialog stays open, no set-up follows, and nothing is stored.
TEST_F(AccountSetupTest, ReturnWithoutABookingAccountIsRefused) {
  ASSERT_TRUE(AddGiroOnTheBankAccount());
  ui::ScriptedAnswers answers;
  bool stayedOpen = false;
  answers.AnswerDialog(kBookingAccountTemplate, [&](ui::CNewDialog& dialog) {
    auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(kIdBookingAccountCombo));
    EXPECT_TRUE(combo && combo->currentIndex() == -1) << "1200 is taken: nothing proposed";
    EXPECT_FALSE(dialog.GetDlgItem(ui::kIdOk)->isEnabled());
    ui::ScriptedAnswers::PressKey(dialog, Qt::Key_Return);
    stayedOpen = !dialog.IsEnded();
    EXPECT_FALSE(dialog.GetDlgItem(ui::kIdOk)->isEnabled());
    return ui::kIdCancel;
  });
  CBankingKonto account;
  EXPECT_FALSE(CreateBankAccount(account, kBankKindMt940, nullptr));
  for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(answers.Shown().size(), 1u) << "no set-up after the refused Return";
  const std::vector<CBankingKonto> stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].m_name, "Girokonto");
}

// A bank's CSV export picked in the CSV set-up is copied as sample, its
// separator, first data line and columns are detected, and the column
// assignment opens at once.
TEST_F(AccountSetupTest, CsvSetupDetectsTheSampleFile) {
  const std::string path = std::string(std::getenv("TALDOR_HOME")) + "/Umsatz.2024.csv";
  std::ofstream(path, std::ios::binary) << platform::Utf8ToCp1252(
      "Konto;123;Giro\r\n\r\nBuchungstag;Empfänger;Verwendungszweck;Betrag (EUR);Saldo\r\n"
      "02.01.2024;Stadtwerke;\"Abschlag; Januar\";-89,90;1.000,00\r\n");
  ui::ScriptedAnswers answers;
  answers.ChooseFile(path);
  bool assignmentOpened = false;
  answers.AnswerDialog(kCsvColumnsTemplate, [&](ui::CNewDialog&) {
    assignmentOpened = true;
    return ui::kIdOk;
  });
  CUniCsvEditDlg dialog;
  ASSERT_TRUE(dialog.Create());
  PickSampleFile(dialog, answers);
  EXPECT_TRUE(assignmentOpened);
  EXPECT_EQ(dialog.m_settings.m_sampleCopyName, "Umsatz.def");
  EXPECT_EQ(dialog.m_strName, "Umsatz");
  EXPECT_EQ(dialog.m_settings.m_separator, ";");
  EXPECT_EQ(dialog.m_settings.m_firstDataLine, 3);
  EXPECT_TRUE(HasRequiredCsvFields(dialog.m_settings.m_format));
  EXPECT_EQ(dialog.m_settings.m_format.m_columns[kCsvPayerName], 1);
  EXPECT_EQ(dialog.m_settings.m_format.m_columns[kCsvPurpose], 2);
  EXPECT_EQ(dialog.m_settings.m_format.m_columns[kCsvAmount], 3);
  EXPECT_EQ(dialog.m_settings.m_format.m_columns[kCsvBalance], 4);
  // The sample's column line goes with the profile on OK, for the check of
  // every later file.
  ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
  EXPECT_EQ(dialog.m_settings.m_columnLine,
            "Buchungstag;Empfänger;Verwendungszweck;Betrag (EUR);Saldo");
  // So does the account's own number the sample names above its columns.
  EXPECT_EQ(dialog.m_settings.m_accountNumber, "123");
}

// Fault guarded: a sample whose account line held 2,000,000 digits was set
// up and its number kept in the account, whose save then failed (the record
// too large). The set-up refuses it naming the number cut (29982), as the
// import does, and stays open with nothing of it kept; a sample of a
// number of 140 characters is set up.
TEST_F(AccountSetupTest, CsvSetupRefusesAnAccountLineLongerThanAnyBanks) {
  const std::string longest = "1234" + std::string(136, '5');
  for (const std::string& number : {std::string(2000000, '7'), longest}) {
    const bool tooLong = number.size() > 140;
    SCOPED_TRACE(tooLong ? "2 MB" : "140");
    const std::string path = std::string(std::getenv("TALDOR_HOME")) + "/Lang.csv";
    std::ofstream(path, std::ios::binary)
        << "Kontonummer:;" + number +
               "\r\n\r\nBuchungstag;Empfänger;Verwendungszweck;Betrag (EUR);Saldo\r\n"
               "02.01.2024;Stadtwerke;Abschlag Januar;-89,90;1.000,00\r\n";
    ui::ScriptedAnswers answers;
    answers.ChooseFile(path);
    answers.AnswerDialog(kCsvColumnsTemplate, [](ui::CNewDialog&) { return ui::kIdOk; });
    CUniCsvEditDlg dialog;
    ASSERT_TRUE(dialog.Create());
    PickSampleFile(dialog, answers);
    if (tooLong) answers.AnswerMessage(ui::kIdOk, "Kontonummer: " + std::string(60, '7') + "...");
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
    EXPECT_EQ(dialog.IsEnded(), !tooLong);
    EXPECT_EQ(dialog.m_settings.m_accountNumber, tooLong ? "" : longest);
    if (tooLong) {
      EXPECT_NE(answers.Shown().back().text.find("Kontoangabe zu lang"), std::string::npos);
    }
  }
}

// Fault guarded: OK in the set-up of an account that had learned its IBAN
// from a file put the masked number of its sample back in its place, so
// that files of every account ending alike were taken again. The sample's
// number replaces the account's only where it shows all of it or names
// another account.
TEST_F(AccountSetupTest, CsvSetupKeepsTheWholeNumberTheSampleShowsLessOf) {
  const struct {
    const char* known;
    const char* sample;
    const char* kept;
  } cases[] = {
      {"DE89370400440532013000", "XXXXXXXXXXXX3000", "DE89370400440532013000"},
      {"", "XXXXXXXXXXXX3000", "XXXXXXXXXXXX3000"},
      {"XXXXXXXXXXXX3000", "DE89370400440532013000", "DE89370400440532013000"},
      {"DE89370400440532013000", "DE12500105170532013000", "DE12500105170532013000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.known) + " / " + c.sample);
    const std::string path = std::string(std::getenv("TALDOR_HOME")) + "/Giro.csv";
    std::ofstream(path, std::ios::binary)
        << "Konto:;" + std::string(c.sample) +
               "\r\n\r\nBuchungstag;Empfänger;Verwendungszweck;Betrag (EUR);Saldo\r\n"
               "02.01.2024;Stadtwerke;Abschlag Januar;-89,90;1.000,00\r\n";
    ui::ScriptedAnswers answers;
    answers.ChooseFile(path);
    answers.AnswerDialog(kCsvColumnsTemplate, [](ui::CNewDialog&) { return ui::kIdOk; });
    CUniCsvEditDlg dialog;
    dialog.m_settings.m_accountNumber = c.known;
    ASSERT_TRUE(dialog.Create());
    PickSampleFile(dialog, answers);
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
    EXPECT_TRUE(dialog.IsEnded());
    EXPECT_EQ(dialog.m_settings.m_accountNumber, c.kept);
  }
}

// Fault guarded: a PayPal download picked in a bank's CSV set-up got
// "Versicherungsbetrag" as its amount and gave no transactions; the set-up
// says that it belongs in a PayPal account.
TEST_F(AccountSetupTest, CsvSetupTellsAPaypalDownloadBelongsInAPaypalAccount) {
  const std::string path = std::string(TALDOR_CSV_LAYOUTS) + "/paypal_aktivitaeten.csv";
  ui::ScriptedAnswers answers;
  answers.ChooseFile(path);
  answers.AnswerMessage(ui::kIdOk, "PayPal-Download erkannt");
  CUniCsvEditDlg dialog;
  ASSERT_TRUE(dialog.Create());
  PickSampleFile(dialog, answers);
  EXPECT_EQ(answers.Shown().size(), 2u);  // the file dialog and the message, no assignment
  EXPECT_FALSE(HasRequiredCsvFields(dialog.m_settings.m_format));
}

// Fault guarded: picking the sample copy itself as the new sample copied
// the file onto itself, which emptied it.
TEST_F(AccountSetupTest, PickingTheSampleCopyAgainKeepsIt) {
  const std::string content = "Buchungstag;Betrag\r\n02.01.2024;-89,90\r\n";
  const std::string copy = foundation::GetDataFilePath("Umsatz.def");
  std::filesystem::create_directories(std::filesystem::path(copy).parent_path());
  std::ofstream(copy, std::ios::binary) << content;
  const std::string link = std::string(std::getenv("TALDOR_HOME")) + "/Umsatz.csv";
  std::filesystem::remove(link);
  std::filesystem::create_hard_link(copy, link);
  for (const std::string& picked : {copy, link}) {
    CUniCsvEditDlg dialog;
    ASSERT_TRUE(dialog.Create());
    EXPECT_TRUE(dialog.TakeSampleFile(picked)) << picked;
    EXPECT_EQ(dialog.m_settings.m_sampleCopyName, "Umsatz.def");
    std::ifstream in(copy, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content) << picked;
  }
}

// Stores `account` in the book (its secrets sealed) and loads it back, as
// a stored account is edited: the set-up dialogs say a secret is stored
// only when the book holds it.
void StoreInTheBook(CBankingKonto& account) {
  ASSERT_TRUE(data::GetBookStore().InsertRecord(account));
  ASSERT_TRUE(data::GetBookStore().LoadRecord(account, account.GetRecordId()));
}

std::string ProtectedList() {
  std::ifstream in(foundation::GetRootDirectory() + foundation::kProtectedSecretsFile);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A bank account of `kind` named "Konto" with every field its set-up
// dialog asks for but the secrets: the PayPal address and API user, the
// FinTS bank code and account number, with `pin` as stored PIN.
CBankingKonto AccountToSetUp(int kind, const std::string& pin = {}) {
  CBankingKonto account;
  account.m_kind = kind;
  account.m_name = "Konto";
  account.m_emailAddress = "shop@example.de";
  account.m_apiUserName = "api-user";
  onlinebanking::CFinTsAccess access;
  access.m_bankCode = "12345678";
  access.m_accountNumber = "42";
  access.m_pin = pin;
  EXPECT_TRUE(account.SetFinTsAccess(access));
  return account;
}

// A stored PIN or API secret could be changed but never removed. The set-up
// dialog of each kind offers to forget it; after OK it is gone from the
// account and its name from the list of stored secrets.
TEST_F(AccountSetupTest, TheSetupDialogsForgetAStoredSecret) {
  struct Case {
    int kind;
    unsigned dialogTemplate;
    int secretEdit;
  } cases[] = {{kBankKindFinTs, kFinTsSetupTemplate, kIdFinTsPin},
               {kBankKindPaypal, kPaypalSetupTemplate, kIdPaypalApiPassword},
               {kBankKindStripe, kStripeSetupTemplate, kIdStripeSecretKey}};
  for (const Case& c : cases) {
    CBankingKonto account = AccountToSetUp(c.kind, c.kind == kBankKindFinTs ? "geheim1" : "");
    if (c.kind != kBankKindFinTs) {
      account.m_apiPassword = "pw-11111";
      account.m_apiSignature = "sg-22222";
    }
    StoreInTheBook(account);
    ASSERT_FALSE(ProtectedList().empty()) << c.kind;

    ui::ScriptedAnswers answers;
    answers.AnswerDialog(c.dialogTemplate, [&](ui::CNewDialog& dialog) {
      QWidget* link = dialog.GetDlgItem(kIdSetupForgetSecret);
      auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(c.secretEdit));
      EXPECT_TRUE(link && link->isVisibleTo(&dialog)) << c.kind;
      EXPECT_TRUE(edit && !edit->placeholderText().isEmpty()) << c.kind;
      // The hint is never cut: a narrow field shows its short form.
      if (edit) {
        EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->placeholderText()), edit->width())
            << c.kind;
        EXPECT_EQ(edit->toolTip().toStdString(), "(gespeichert - zum Ändern neu eingeben)");
      }
      ui::ScriptedAnswers::ClickButton(dialog, kIdSetupForgetSecret);
      EXPECT_TRUE(link && !link->isVisibleTo(&dialog)) << c.kind;
      EXPECT_TRUE(edit && edit->placeholderText().isEmpty()) << c.kind;
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      EXPECT_TRUE(dialog.IsEnded()) << c.kind;
      return ui::kIdOk;
    });
    ASSERT_TRUE(EditSetup(account, nullptr)) << c.kind;
    for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
    CBankingKonto stored;
    test::Load(stored, test::Store(account));
    onlinebanking::CFinTsAccess after;
    stored.GetFinTsAccess(after);
    const std::string left = c.kind == kBankKindFinTs
                                 ? after.m_pin + after.m_unopenedPin
                                 : stored.m_apiPassword + stored.m_apiSignature;
    EXPECT_EQ(left, "") << c.kind;
    EXPECT_EQ(ProtectedList(), "") << c.kind;
  }
}

// A stored synchronised FinTS account "Giro" whose PIN "geheim1" was stored
// for bank code 12345678 at bank.example; a `server` given then stands in
// its access data in place of that server.
CBankingKonto FinTsAccountWithStoredPin(const std::string& server = {}) {
  CBankingKonto account;
  account.m_kind = kBankKindFinTs;
  account.m_name = "Giro";
  onlinebanking::CFinTsAccess access;
  access.m_bankCode = "12345678";
  access.m_accountNumber = "42";
  access.m_userId = "nutzer";
  access.m_serverAddress = "https://bank.example/fints";
  access.m_customerSystemId = "sys-1";
  access.m_pin = "geheim1";
  std::vector<std::string> list;
  access.Save(list);
  if (!server.empty()) list[6] = server;
  account.m_finTsAccess.assign(list.begin(), list.end());
  StoreInTheBook(account);
  return account;
}

// Records the PIN prompts and refuses them; a run of any kind is a failure
// of the test (nothing may be sent before the PIN is asked for).
class PinPromptRuns final : public IBankingRuns {
 public:
  bool AskPin(QWidget*, const std::string&, const std::string& host, std::string&) override {
    hosts.push_back(host);
    return false;
  }
  bool RunBanking(QWidget*, CBankingKonto&, bool, int&, std::string&) override {
    ++runs;
    return false;
  }
  bool ChooseNewTanProcedure(QWidget*, onlinebanking::CFinTsAccess&) override {
    ++runs;
    return false;
  }
  void ShowBankingError(QWidget*, const std::string&, int, const std::string&) override {}
  std::vector<std::string> hosts;
  int runs = 0;
};

// Changing the server address (or the bank code) in the FinTS set-up sent
// the stored PIN to the new host without asking: the dialog copied it into
// the new access data. It is dropped now unless it is typed again in the
// dialog; choosing a TAN procedure there asks for it first, naming the new
// host, and sends nothing before.
TEST_F(AccountSetupTest, AChangedBankCodeOrServerDropsTheStoredPinUnlessTypedAgain) {
  PinPromptRuns runs;
  SetBankingRuns(&runs);
  const struct {
    const char* what;
    int edit;
    const char* value;
    const char* typed;
    const char* pinAfter;
  } cases[] = {
      {"another server", kIdFinTsServer, "https://evil.example/fints", "", ""},
      {"another bank code", kIdFinTsBankCode, "87654321", "", ""},
      {"another server, PIN typed again", kIdFinTsServer, "https://evil.example/fints", "neu-4711",
       "neu-4711"},
      {"the same host written otherwise", kIdFinTsServer, "HTTPS://Bank.Example/pintan", "",
       "geheim1"},
  };
  for (const auto& c : cases) {
    CBankingKonto account = FinTsAccountWithStoredPin();

    runs.hosts.clear();
    ui::ScriptedAnswers answers;
    answers.AnswerDialog(kFinTsSetupTemplate, [&](ui::CNewDialog& dialog) {
      qobject_cast<QLineEdit*>(dialog.GetDlgItem(c.edit))->setText(c.value);
      qobject_cast<QLineEdit*>(dialog.GetDlgItem(kIdFinTsPin))->setText(c.typed);
      ui::ScriptedAnswers::ClickButton(dialog, kIdFinTsTanLink);
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      EXPECT_TRUE(dialog.IsEnded()) << c.what;
      return ui::kIdOk;
    });
    ASSERT_TRUE(EditSetup(account, nullptr)) << c.what;
    for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
    const bool pinGoes = *c.pinAfter != 0;
    const std::string newHost =
        onlinebanking::FinTsServerHost(c.edit == kIdFinTsServer ? c.value : "bank.example");
    const std::vector<std::string> prompts =
        pinGoes ? std::vector<std::string>{} : std::vector<std::string>{newHost};
    EXPECT_EQ(runs.hosts, prompts) << c.what << ": the PIN is asked for, naming the host";
    CBankingKonto stored;
    test::Load(stored, test::Store(account));
    onlinebanking::CFinTsAccess after;
    ASSERT_TRUE(stored.GetFinTsAccess(after)) << c.what;
    EXPECT_EQ(after.m_pin, c.pinAfter) << c.what;
    EXPECT_EQ(after.m_unopenedPin, "") << c.what;
    EXPECT_EQ(HasPinAtHand(stored), pinGoes) << c.what << ": the next fetch asks";
  }
  EXPECT_EQ(runs.runs, 2) << "the TAN choice ran only with a PIN fit for its server";
  SetBankingRuns(nullptr);
}

// A PIN stored for another server was shown as stored by another
// installation; the PIN edit says now what it is.
TEST_F(AccountSetupTest, ThePinEditNamesAPinStoredForAnotherServer) {
  CBankingKonto account = FinTsAccountWithStoredPin("https://evil.example");
  std::string hint;
  std::string shown;
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kFinTsSetupTemplate, [&](ui::CNewDialog& dialog) {
    auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(kIdFinTsPin));
    hint = edit->toolTip().toStdString();
    shown = edit->placeholderText().toStdString();
    return ui::kIdCancel;
  });
  EXPECT_FALSE(EditSetup(account, nullptr));
  EXPECT_EQ(hint, "(für andere Bankleitzahl oder anderen Server gespeichert - hier neu eingeben)");
  // The narrow field's short form asks for the PIN too; it never says "stored".
  EXPECT_NE(shown.find("neu eingeben"), std::string::npos) << shown;
}

// The PayPal set-up asks for a missing e-mail address, and says that a
// typed one ("keine-adresse") is no valid address; the dialog stays open.
TEST_F(AccountSetupTest, PaypalSetupTellsAMissingFromAnInvalidAddress) {
  const struct {
    const char* typed;
    const char* message;
  } cases[] = {{"", "Bitte geben Sie Ihre E-Mail-Adresse an."},
               {"keine-adresse", "E-Mail-Adresse ist ungültig"}};
  for (const auto& c : cases) {
    CBankingKonto account;
    account.m_kind = kBankKindPaypal;
    account.m_name = "PayPal";
    account.m_emailAddress = c.typed;
    ui::ScriptedAnswers answers;
    answers.AnswerDialog(kPaypalSetupTemplate, [&](ui::CNewDialog& dialog) {
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      EXPECT_FALSE(dialog.IsEnded()) << c.typed;
      return ui::kIdCancel;
    });
    answers.AnswerMessage(ui::kIdOk, c.message);
    EXPECT_FALSE(EditSetup(account, nullptr));
    for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
  }
}

// The synchronisation saves the PIN before the bank named the account
// (listed under the account number), later saves list it under the label:
// forgetting the PIN removes both names.
TEST_F(AccountSetupTest, ForgettingThePinRemovesItsNameOfTheSynchronisation) {
  onlinebanking::CFinTsAccess access;
  access.m_bankCode = "12345678";
  access.m_accountNumber = "42";
  access.m_pin = "geheim1";
  std::vector<std::string> list;
  access.Save(list);                    // as the synchronisation: no label yet
  access.m_accountLabel = "GIROKONTO";  // as the bank reports it
  access.Save(list);
  access.m_accountLabel = "Girokonto";
  access.Save(list);
  CBankingKonto account;
  account.m_kind = kBankKindFinTs;
  account.m_finTsAccess.assign(list.begin(), list.end());
  ASSERT_NE(ProtectedList().find("FinTS-PIN 42 "), std::string::npos) << ProtectedList();
  ASSERT_NE(ProtectedList().find("FinTS-PIN Girokonto "), std::string::npos) << ProtectedList();
  account.ForgetSecrets();
  EXPECT_EQ(ProtectedList(), "");
}

// Without a stored secret there is nothing to forget.
TEST_F(AccountSetupTest, NoForgetLinkWithoutAStoredSecret) {
  CBankingKonto account;
  account.m_kind = kBankKindStripe;
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kStripeSetupTemplate, [&](ui::CNewDialog& dialog) {
    QWidget* link = dialog.GetDlgItem(kIdSetupForgetSecret);
    EXPECT_TRUE(link && !link->isVisibleTo(&dialog));
    return ui::kIdCancel;
  });
  EXPECT_FALSE(EditSetup(account, nullptr));
  for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
}

// A date that does not exist ("31.02.2026") was moved to another day or
// emptied without a word when the set-up was confirmed. OK now names the
// field, keeps the dialog open with the typed text, and stores nothing.
TEST_F(AccountSetupTest, TheSetupDialogsRefuseADateThatDoesNotExist) {
  const struct {
    int kind;
    unsigned dialogTemplate;
    const char* field;
  } kinds[] = {{kBankKindFinTs, kFinTsSetupTemplate, "Umsätze abrufen ab"},
               {kBankKindPaypal, kPaypalSetupTemplate, "Umsätze holen ab"},
               {kBankKindStripe, kStripeSetupTemplate, "Umsätze holen ab"}};
  const char* const impossible[] = {"31.02.2026", "32.01.", "29.02.2025", "kein Datum"};
  for (const auto& k : kinds) {
    CBankingKonto account;
    account.m_kind = k.kind;
    account.m_name = "Konto";
    account.m_emailAddress = "shop@example.de";
    account.m_apiUserName = "api-user";
    account.m_apiPassword = "pw-11111";
    account.m_apiSignature = "sg-22222";
    account.m_fetchDate = foundation::CDate(1, 1, 2026);
    onlinebanking::CFinTsAccess access;
    access.m_bankCode = "12345678";
    access.m_accountNumber = "42";
    access.m_statementsFrom = account.m_fetchDate;
    std::vector<std::string> list;
    access.Save(list);
    account.m_finTsAccess.assign(list.begin(), list.end());

    ui::ScriptedAnswers answers;
    answers.AnswerDialog(k.dialogTemplate, [&](ui::CNewDialog& dialog) {
      auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(kIdSetupDate));
      EXPECT_TRUE(edit) << k.kind;
      if (!edit) return ui::kIdCancel;
      for (const char* text : impossible) {
        ui::ScriptedAnswers::TypeText(dialog, kIdSetupDate, text);
        ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
        EXPECT_FALSE(dialog.IsEnded()) << k.kind << " " << text;
        EXPECT_EQ(edit->text().toStdString(), text) << k.kind;
      }
      return ui::kIdCancel;
    });
    for (size_t i = 0; i < std::size(impossible); ++i) answers.AnswerMessage(ui::kIdOk, k.field);
    EXPECT_FALSE(EditSetup(account, nullptr)) << k.kind;
    for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
    std::string shown;
    for (const ui::ShownModal& modal : answers.Shown()) shown += modal.text + "\n";
    for (const char* text : impossible)
      EXPECT_NE(shown.find(std::string("'") + text + "'"), std::string::npos) << shown;
    EXPECT_EQ(account.m_fetchDate.FormatGerman(), "01.01.2026") << k.kind;

    ui::ScriptedAnswers valid;
    valid.AnswerDialog(k.dialogTemplate, [&](ui::CNewDialog& dialog) {
      ui::ScriptedAnswers::TypeText(dialog, kIdSetupDate, "29.02.2024");
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      EXPECT_TRUE(dialog.IsEnded()) << k.kind << " a leap day";
      return ui::kIdOk;
    });
    EXPECT_TRUE(EditSetup(account, nullptr)) << k.kind;
    for (const std::string& problem : valid.Problems()) ADD_FAILURE() << problem;
    EXPECT_EQ(account.m_fetchDate.FormatGerman(), "29.02.2024") << k.kind;
  }
}

// A run whose result the test gives, counting the banking error dialogs.
class ResultRuns final : public IBankingRuns {
 public:
  bool AskPin(QWidget*, const std::string&, const std::string&, std::string& pin) override {
    pin = "geheim1";
    return true;
  }
  bool RunBanking(QWidget*, CBankingKonto&, bool, int& errorCode, std::string& errorText) override {
    errorCode = code;
    errorText = text;
    return true;
  }
  bool ChooseNewTanProcedure(QWidget*, onlinebanking::CFinTsAccess&) override { return false; }
  void ShowBankingError(QWidget*, const std::string&, int, const std::string&) override {
    ++errorDialogs;
  }
  int code = 0;
  std::string text;
  int errorDialogs = 0;
};

// Regression: a fetch into a bank account that another program deleted
// meanwhile ended in the banking error dialog ("Fehler beim Banking",
// "Fehler: 20003") with "per Mail senden", as if the bank had failed,
// though the bank had answered and only the book refused the transactions.
// Now a run the book refused (the account deleted or held by another
// program, the book not read) is told in a message of its own that names
// the cause and offers nothing to send; the bank's own errors still open
// the banking error dialog. The same for a synchronisation.
TEST_F(AccountSetupTest, ARunTheBookRefusedIsToldWithoutTheBankingErrorDialog) {
  ResultRuns runs;
  SetBankingRuns(&runs);
  foundation::SetUserInterface(&ui_);  // the messages are recorded
  std::string gone;
  foundation::FormatTranslatedString(gone, onlinebanking::kTextRunAccountGone, "Giro");
  std::string held;
  foundation::FormatTranslatedString(held, onlinebanking::kTextRunAccountHeld, "Giro");
  const struct {
    const char* what;
    int code;
    std::string text;
    bool errorDialog;
  } cases[] = {
      {"the account deleted meanwhile", onlinebanking::kRunStoreFailed, gone, false},
      {"the account held past the wait", onlinebanking::kRunStoreFailed, held, false},
      {"the book not read", onlinebanking::kRunBookNotRead,
       foundation::ConstructTranslatedString(data::kBookHeldWalkMessage), false},
      {"the bank's refusal", 9010, "9010,Auftrag abgelehnt", true},
      {"no connection", 10003, "10003,Keine Verbindung", true},
  };
  for (const bool synchronize : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (synchronize ? ", synchronising" : ", fetching"));
      CBankingKonto account = FinTsAccountWithStoredPin();
      runs.code = c.code;
      runs.text = c.text;
      runs.errorDialogs = 0;
      ui_.messages.clear();
      EXPECT_FALSE(synchronize ? Synchronize(account, nullptr)
                               : FetchTransactions(account, nullptr));
      EXPECT_EQ(runs.errorDialogs, c.errorDialog ? 1 : 0);
      if (c.errorDialog) {
        EXPECT_TRUE(ui_.messages.empty()) << ui_.MessageTexts().front();
      } else {
        EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{c.text});
      }
    }
  }
  foundation::SetUserInterface(&qtUi_);
  SetBankingRuns(nullptr);
}

// Regression: with the program's home folder not writable (no installation
// key can be made) the set-up dialogs took a typed PIN, API password,
// signature or secret key, and the account was stored without it while the
// save said done. OK now says why, keeps the dialog open with what was
// typed, and takes it once the key can be made.
TEST_F(AccountSetupTest, TheSetupDialogsKeepASecretThatCannotBeSealed) {
  const struct {
    int kind;
    unsigned dialogTemplate;
    std::vector<std::pair<int, std::string>> typed;  // the secret edits
  } kinds[] = {
      {kBankKindFinTs, kFinTsSetupTemplate, {{kIdFinTsPin, "pin-44444"}}},
      {kBankKindPaypal,
       kPaypalSetupTemplate,
       {{kIdPaypalApiPassword, "pw-11111"}, {kIdPaypalApiSignature, "sg-22222"}}},
      {kBankKindStripe, kStripeSetupTemplate, {{kIdStripeSecretKey, "sk_live_33333"}}},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    CBankingKonto account = AccountToSetUp(k.kind);
    ui::ScriptedAnswers answers;
    answers.AnswerDialog(k.dialogTemplate, [&](ui::CNewDialog& dialog) {
      for (const auto& [id, text] : k.typed) ui::ScriptedAnswers::TypeText(dialog, id, text);
      {
        taldor::test::UnwritableFolder home(foundation::GetRootDirectory());
        ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      }
      EXPECT_FALSE(dialog.IsEnded());
      for (const auto& [id, text] : k.typed) {
        auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(id));
        EXPECT_TRUE(edit && edit->text().toStdString() == text) << id;
      }
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      EXPECT_TRUE(dialog.IsEnded());
      return ui::kIdOk;
    });
    answers.AnswerMessage(ui::kIdOk, "Zugangsdaten nicht gespeichert");
    ASSERT_TRUE(EditSetup(account, nullptr));
    for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
    ASSERT_TRUE(data::GetBookStore().InsertRecord(account));
    CBankingKonto stored;
    ASSERT_TRUE(data::GetBookStore().LoadRecord(stored, account.GetRecordId()));
    onlinebanking::CFinTsAccess after;
    stored.GetFinTsAccess(after);
    EXPECT_EQ(after.m_pin + stored.m_apiPassword + stored.m_apiSignature,
              k.kind == kBankKindFinTs    ? "pin-44444"
              : k.kind == kBankKindPaypal ? "pw-11111sg-22222"
                                          : "sk_live_33333");
    std::filesystem::remove(foundation::GetRootDirectory() + foundation::kInstallationKeyFile);
    std::filesystem::remove(foundation::GetRootDirectory() + foundation::kProtectedSecretsFile);
  }
}

// Regression: a secret typed in a set-up dialog was shown as stored once
// the dialog showed its values again (the Stripe date or the FinTS
// account number left, also by the click on OK): its edit was emptied and
// read "(gespeichert - zum Ändern neu eingeben)" though the book held
// nothing, also after that OK was refused because the secret could not be
// sealed. A field says a secret is stored only when the book holds it; a
// secret typed here stays in its edit as typed until it is stored.
TEST_F(AccountSetupTest, ASecretIsShownAsStoredOnlyWhenTheBookHoldsIt) {
  const std::string storedHint = "(gespeichert - zum Ändern neu eingeben)";
  // The field whose leaving shows the dialog's values again, entered; or
  // (PayPal, where no field does) a handler that reads and shows them.
  const auto inStripeDate = [](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::TypeText(dialog, kIdSetupDate, "01.03.2026");
  };
  const auto inFinTsAccountNumber = [](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::TypeText(dialog, kIdSetupName, "");
    ui::ScriptedAnswers::TypeText(dialog, kIdFinTsAccountNumber, "4711");
  };
  const auto paypalShownAgain = [](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::TypeText(dialog, kIdPaypalApiSignature, "sg-22222");
    dialog.UpdateData(true);
    dialog.UpdateData(false);
  };
  const struct {
    const char* what;
    int kind;
    unsigned dialogTemplate;
    int secretEdit;
    bool held;          // the book holds a secret of the account
    const char* typed;  // "" : nothing typed
    std::function<void(ui::CNewDialog&)> enter;
    bool sealRefused;  // OK is clicked first while no secret can be sealed
  } cases[] = {
      {"Stripe, key typed, OK refused", kBankKindStripe, kStripeSetupTemplate, kIdStripeSecretKey,
       false, "sk_live_33333", inStripeDate, true},
      {"Stripe, key typed, date left", kBankKindStripe, kStripeSetupTemplate, kIdStripeSecretKey,
       false, "sk_live_33333", inStripeDate, false},
      {"Stripe, key typed over the stored one", kBankKindStripe, kStripeSetupTemplate,
       kIdStripeSecretKey, true, "sk_live_44444", inStripeDate, false},
      {"Stripe, stored key", kBankKindStripe, kStripeSetupTemplate, kIdStripeSecretKey, true, "",
       inStripeDate, false},
      {"FinTS, PIN typed, OK refused", kBankKindFinTs, kFinTsSetupTemplate, kIdFinTsPin, false,
       "pin-44444", inFinTsAccountNumber, true},
      {"FinTS, stored PIN", kBankKindFinTs, kFinTsSetupTemplate, kIdFinTsPin, true, "",
       inFinTsAccountNumber, false},
      {"PayPal, password typed, OK refused", kBankKindPaypal, kPaypalSetupTemplate,
       kIdPaypalApiPassword, false, "pw-11111", paypalShownAgain, true},
      {"PayPal, stored password", kBankKindPaypal, kPaypalSetupTemplate, kIdPaypalApiPassword, true,
       "", paypalShownAgain, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CBankingKonto account =
        AccountToSetUp(c.kind, c.held && c.kind == kBankKindFinTs ? "geheim1" : "");
    if (c.held && c.kind != kBankKindFinTs) {
      account.m_apiPassword = "pw-00000";
      account.m_apiSignature = "sg-00000";
    }
    if (c.held) StoreInTheBook(account);
    const std::string typed = c.typed;
    const auto shownRight = [&](ui::CNewDialog& dialog) {
      auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(c.secretEdit));
      ASSERT_TRUE(edit);
      if (typed.empty()) {
        EXPECT_TRUE(edit->text().isEmpty());
        EXPECT_EQ(edit->toolTip().toStdString(), storedHint) << "the book holds it";
      } else {
        EXPECT_EQ(edit->text().toStdString(), typed) << "kept as typed";
        EXPECT_EQ(edit->toolTip().toStdString().find("gespeichert"), std::string::npos);
        EXPECT_EQ(edit->placeholderText().toStdString().find("gespeichert"), std::string::npos);
      }
    };
    ui::ScriptedAnswers answers;
    answers.AnswerDialog(c.dialogTemplate, [&](ui::CNewDialog& dialog) {
      if (!typed.empty()) ui::ScriptedAnswers::TypeText(dialog, c.secretEdit, typed);
      c.enter(dialog);
      if (c.sealRefused) {
        taldor::test::UnwritableFolder home(foundation::GetRootDirectory());
        ui::ScriptedAnswers::ClickWithMouse(dialog, ui::kIdOk);
      } else {
        ui::ScriptedAnswers::PressTab(dialog);
      }
      EXPECT_FALSE(dialog.IsEnded());
      shownRight(dialog);
      ui::ScriptedAnswers::ClickWithMouse(dialog, ui::kIdOk);
      EXPECT_TRUE(dialog.IsEnded());
      return ui::kIdOk;
    });
    if (c.sealRefused) answers.AnswerMessage(ui::kIdOk, "Zugangsdaten nicht gespeichert");
    ASSERT_TRUE(EditSetup(account, nullptr));
    for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
    std::filesystem::remove(foundation::GetRootDirectory() + foundation::kInstallationKeyFile);
    std::filesystem::remove(foundation::GetRootDirectory() + foundation::kProtectedSecretsFile);
  }
}

// Regression: editing a stored account, the booking-account dialog opens
// the set-up again before anything is stored; a key typed in the first
// set-up was then shown as "(gespeichert - zum Ändern neu eingeben)" in
// the second, though the book still held the old one (and cancelling
// would drop the new one). The set-up says stored only for what the book
// holds: the key (or the FinTS PIN) taken before is shown as typed;
// without one, the book's is shown as stored as before.
TEST_F(AccountSetupTest, AKeyAnEarlierSetUpOfTheEditTookIsNotShownAsStored) {
  const struct {
    const char* what;
    int kind;
    unsigned dialogTemplate;
    int secretEdit;
    const char* typed;
  } kinds[] = {
      {"Stripe key", kBankKindStripe, kStripeSetupTemplate, kIdStripeSecretKey, "sk_live_55555"},
      {"FinTS PIN", kBankKindFinTs, kFinTsSetupTemplate, kIdFinTsPin, "pin-55555"},
  };
  for (const auto& kind : kinds) {
    for (const std::string& typedFirst : {std::string(kind.typed), std::string()}) {
      SCOPED_TRACE(std::string(kind.what) +
                   (typedFirst.empty() ? ": nothing typed before" : ": one typed before"));
      CBankingKonto account =
          AccountToSetUp(kind.kind, kind.kind == kBankKindFinTs ? "geheim1" : "");
      if (kind.kind != kBankKindFinTs) account.m_apiPassword = "sk_live_00000";
      account.m_bookingAccount = data::test::kBank;
      StoreInTheBook(account);
      std::string text, hint;
      ui::ScriptedAnswers answers;
      answers.AnswerDialog(kBookingAccountTemplate, [&](ui::CNewDialog& dialog) {
        ui::ScriptedAnswers::ClickButton(dialog, kIdBookingAccountEditBank);
        ui::ScriptedAnswers::ClickButton(dialog, kIdBookingAccountEditBank);
        return ui::kIdCancel;
      });
      answers.AnswerDialog(kind.dialogTemplate, [&](ui::CNewDialog& dialog) {
        if (typedFirst.empty()) return ui::kIdCancel;
        ui::ScriptedAnswers::TypeText(dialog, kind.secretEdit, typedFirst);
        ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
        EXPECT_TRUE(dialog.IsEnded());
        return ui::kIdOk;
      });
      answers.AnswerDialog(kind.dialogTemplate, [&](ui::CNewDialog& dialog) {
        auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(kind.secretEdit));
        if (edit) {
          text = edit->text().toStdString();
          hint = edit->toolTip().toStdString();
        }
        return ui::kIdCancel;
      });
      EXPECT_FALSE(ChooseBankBookingAccount(account, nullptr));
      for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
      EXPECT_EQ(text, typedFirst);
      EXPECT_EQ(hint, typedFirst.empty() ? "(gespeichert - zum Ändern neu eingeben)" : "");
    }
  }
}

}  // namespace
}  // namespace banking
