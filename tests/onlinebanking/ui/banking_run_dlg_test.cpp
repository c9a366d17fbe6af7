// The banking run dialog reached through the banking pages' fetch function:
// PayPal and Stripe accounts fetched against the HTTPS doubles store their
// transactions once, a cancel stores nothing, a failure is reported, and
// the worker reaches the user only through the user-interface thread.
#include "onlinebanking/ui/banking_run_dlg.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "banking/banking_account.h"
#include "banking/banking_item.h"
#include "banking/fints_access.h"
#include "banking/ui/banking_page_state.h"
#include "data/record_store.h"
#include "foundation/ini_settings.h"
#include "onlinebanking/fints/fints_settings.h"
#include "onlinebanking/run/banking_run_job.h"
#include "onlinebanking/service_protocol.h"
#include "onlinebanking/service_settings.h"
#include "onlinebanking/ui/online_fetch.h"
#include "onlinebanking/ui/run_dialogs.h"
#include "onlinebanking/ui/tan_dialogs.h"
#include "platform/registry.h"
#include "tests/data/store_test_support.h"
#include "tests/onlinebanking/payment_doubles.h"
#include "tests/onlinebanking/run/stalling_bank_server.h"
#include "tests/support/held_book.h"
#include "tests/support/scripted_answers.h"
#include "ui/controls/animate_ctrl.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/qt_user_interface.h"
#include "ui/framework/template_controls.h"
#include "ui/framework/user_action_end.h"

namespace onlinebanking {
namespace {

using banking::CBankingItem;
using banking::CBankingKonto;

int StoredCount(int32_t accountId) {
  int count = 0;
  CBankingItem item;
  while (item.ReadNext()) count += item.m_bankAccountId == accountId ? 1 : 0;
  return count;
}

// Lets the dialog's queued calls run until it has ended (at most 20 s).
void WaitUntilEnded(ui::CNewDialog& dialog) {
  QElapsedTimer timer;
  timer.start();
  while (!dialog.IsEnded() && timer.elapsed() < 20000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
}

std::string Heading(ui::CNewDialog& dialog) {
  auto* control = dynamic_cast<ui::CHtmlTextCtrl*>(dialog.GetDlgItem(kIdRunHeading));
  return control ? control->GetWindowText() : std::string();
}

class BankingRunDialogTest : public data::test::BookStoreTest {
 protected:
  void SetUp() override {
    BookStoreTest::SetUp();
    foundation::SetUserInterface(&qtUi_);
    InstallBankingRun();
    foundation::CUniStammdaten settings;
    settings.PutGlobal(kPaypalSandboxKey, paypal_.BaseUrl());
    settings.PutGlobal(kStripeBaseKey, stripe_.BaseUrl());
    // One CA file trusts both doubles.
    const std::string caFile = std::string(std::getenv("TALDOR_HOME")) + "/doubles-ca.pem";
    std::ofstream(caFile) << std::ifstream(paypal_.CaFile()).rdbuf() << "\n"
                          << std::ifstream(stripe_.CaFile()).rdbuf();
    settings.PutGlobal(kExtraCaFileKey, caFile);
    paypal_.SetTransactions(
        {{"2024-03-02T10:00:00Z", "PP1", "19.99", "-0.68", "EUR", "Anna", "anna@example.com"},
         {"2024-03-03T11:30:00Z", "PP2", "-5.00", "0.00", "EUR", "Bert", "bert@example.com"}});
    stripe_.transactions = {
        test::StripeTransaction("txn_2", 1710000200, "payout", -5000, 0, "po_1"),
        test::StripeTransaction("txn_1", 1710000100, "charge", 1000, 35, "ch_1")};
    stripe_.charges = {
        test::StripeCharge("ch_1", 1710000100, "cem@example.com", "Cem", "visa", "4242")};
  }
  void TearDown() override {
    banking::SetBankFetchFunction({});
    foundation::SetUserInterface(nullptr);
    BookStoreTest::TearDown();
  }
  CBankingKonto MakeAccount(int32_t kind) {
    CBankingKonto account;
    account.m_kind = kind;
    account.m_name = kind == banking::kBankKindPaypal ? "PayPal Shop" : "Stripe Shop";
    account.m_sandbox = 1;
    account.m_apiUserName = "user";
    account.m_apiPassword = kind == banking::kBankKindStripe ? stripe_.key : "secret";
    account.m_apiSignature = "sig";
    account.m_fetchDate = foundation::CDate(1, 3, 2024);
    EXPECT_TRUE(data::GetBookStore().InsertRecord(account));
    return account;
  }
  // Runs the installed fetch; the run dialog is watched until it ends;
  // `during` works the dialog first; a message containing `after` is
  // expected after the dialog.
  bool Fetch(CBankingKonto& account, ui::ScriptedAnswers& answers,
             std::function<void(CUniBankingRunDlg&)> during = {}, const std::string& after = {}) {
    answers.AnswerDialog(kRunDlgTemplate, [&](ui::CNewDialog& dialog) {
      auto& run = dynamic_cast<CUniBankingRunDlg&>(dialog);
      EXPECT_EQ(ui::GetWindowCaption(dialog.GetDlgItem(kIdRunAccountName)), account.m_name);
      EXPECT_TRUE(dynamic_cast<controls::CMyAnimateCtrl*>(dialog.GetDlgItem(kIdRunAnimation)));
      if (during) during(run);
      WaitUntilEnded(dialog);
      lastHeading_ = Heading(dialog);
      return ui::kIdCancel;
    });
    if (!after.empty()) answers.AnswerMessage(ui::kIdOk, after);
    const bool fetched = banking::GetBankFetchFunction()(account, nullptr, nullptr);
    for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
    return fetched;
  }

  ui::QtUserInterface qtUi_;
  test::PaypalDouble paypal_;
  test::StripeDouble stripe_;
  std::string lastHeading_;
};

TEST_F(BankingRunDialogTest, PaypalAndStripeAccountsStoreTheirTransactionsOnce) {
  const struct {
    int32_t kind;
    int count;
  } cases[] = {{banking::kBankKindPaypal, 2}, {banking::kBankKindStripe, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    CBankingKonto account = MakeAccount(c.kind);
    for (int round = 0; round < 2; ++round) {
      ui::ScriptedAnswers answers;
      EXPECT_TRUE(Fetch(account, answers));
      EXPECT_TRUE(data::GetBookStore().UpdateRecord(account));
      EXPECT_EQ(StoredCount(account.GetRecordId()), c.count) << "round " << round;
      EXPECT_NE(lastHeading_.find("Umsätze werden abgerufen"), std::string::npos);
    }
    EXPECT_GT(account.m_balances.GetCount(), 0);
  }
  EXPECT_EQ(stripe_.BadKeys(), 0);
  for (const auto& request : paypal_.Requests()) EXPECT_EQ(request.form.at("PWD"), "secret");
}

// Every run appended to one protocol, so the mail to the support carried
// all earlier runs; a CA file anyone could change went unmentioned.
TEST_F(BankingRunDialogTest, EachRunHasItsOwnProtocolAndAChangeableCaFileIsNamed) {
  const std::string caFile = foundation::CUniStammdaten().GetGlobal(kExtraCaFileKey, "");
  CBankingKonto account = MakeAccount(banking::kBankKindPaypal);
  for (const bool changeable : {false, true}) {
    ::chmod(caFile.c_str(), changeable ? 0666 : 0600);
    ui::ScriptedAnswers answers;
    if (changeable) answers.AnswerMessage(ui::kIdOk, "von anderen Benutzern geändert");
    EXPECT_TRUE(Fetch(account, answers));
    EXPECT_TRUE(answers.Problems().empty());
  }
  std::stringstream current, previous;
  current << std::ifstream(GetProtocolFilePath()).rdbuf();
  previous << std::ifstream(GetProtocolFilePath() + ".1").rdbuf();
  for (const std::string& text : {current.str(), previous.str()}) {
    const size_t first = text.find("Paypal-Api");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find("Paypal-Api", first + 1), std::string::npos) << "one run per file";
  }
}

TEST_F(BankingRunDialogTest, CancelDuringTheNetworkPartStoresNothing) {
  paypal_.delayMs = 1500;
  CBankingKonto account = MakeAccount(banking::kBankKindPaypal);
  const foundation::CDate before = account.m_fetchDate;
  ui::ScriptedAnswers answers;
  EXPECT_FALSE(Fetch(account, answers, [this](CUniBankingRunDlg& dialog) {
    // Cancel only once the worker waits on the bank's answer: a cancel seen
    // before the first request ends the run at once, which is not the case
    // this test is about.
    QElapsedTimer timer;
    timer.start();
    while (paypal_.arrived == 0 && timer.elapsed() < 10000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_GT(paypal_.arrived, 0) << "the run never reached the bank";
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdCancel);
    // The cancel aborts the transfer, so the worker may already have ended
    // here; the dialog itself never ends while its worker still runs.
    EXPECT_FALSE(dialog.GetDlgItem(ui::kIdCancel)->isEnabled());
    EXPECT_FALSE(dialog.GetDlgItem(kIdRunCancelling)->isHidden());
    if (dialog.IsEnded()) EXPECT_FALSE(dialog.IsRunning()) << "the dialog waits for the worker";
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdCancel);
  }));
  EXPECT_EQ(StoredCount(account.GetRecordId()), 0);
  EXPECT_EQ(account.m_fetchDate, before);
  EXPECT_EQ(account.m_balances.GetCount(), 0);
}

TEST_F(BankingRunDialogTest, AFailedRunOpensTheBankingErrorDialog) {
  stripe_.failures["/v1/balance"] = {401, R"({"error":{"message":"Invalid API Key provided"}})"};
  CBankingKonto account = MakeAccount(banking::kBankKindStripe);
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kRunDlgTemplate, [](ui::CNewDialog& dialog) {
    WaitUntilEnded(dialog);
    return dialog.Result();
  });
  std::string page;
  answers.AnswerDialog(kBankingErrorDialog, [&](ui::CNewDialog& dialog) {
    page = dynamic_cast<CUniBankingErrorDlg&>(dialog).PageText();
    return ui::kIdOk;
  });
  EXPECT_FALSE(banking::GetBankFetchFunction()(account, nullptr, nullptr));
  for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
  EXPECT_NE(page.find("Stripe Shop"), std::string::npos) << page;
  EXPECT_NE(page.find("401"), std::string::npos) << page;
  EXPECT_NE(page.find("Invalid API Key provided"), std::string::npos) << page;
  EXPECT_EQ(StoredCount(account.GetRecordId()), 0);
}

TEST_F(BankingRunDialogTest, MissingCredentialsAreRefusedBeforeAnyRun) {
  const struct {
    int32_t kind;
    const char* message;
  } cases[] = {{banking::kBankKindPaypal, "PayPal-Konto - Es fehlen Zugangsdaten"},
               {banking::kBankKindStripe, "Stripe-Konto - Es fehlen Zugangsdaten"}};
  for (const auto& c : cases) {
    CBankingKonto account = MakeAccount(c.kind);
    account.m_apiPassword.clear();
    ui::ScriptedAnswers answers;
    answers.AnswerMessage(ui::kIdOk, c.message);
    EXPECT_FALSE(banking::GetBankFetchFunction()(account, nullptr, nullptr));
    for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
  }
  EXPECT_TRUE(paypal_.Requests().empty());
  EXPECT_TRUE(stripe_.Targets().empty());
}

TEST_F(BankingRunDialogTest, ADialogClosedFromOutsideCancelsAndWaitsForItsWorker) {
  paypal_.delayMs = 1500;
  CBankingKonto account = MakeAccount(banking::kBankKindPaypal);
  QElapsedTimer timer;
  {
    CUniBankingRunDlg dialog(account);
    ASSERT_TRUE(dialog.Create());
    EXPECT_TRUE(dialog.IsRunning());
    timer.start();
  }
  EXPECT_LT(timer.elapsed(), 5000);
  QCoreApplication::processEvents();
  EXPECT_EQ(StoredCount(account.GetRecordId()), 0);
}

// A FinTS account of `bank`, served by `stalling`, with the bank's PIN
// entered for the run.
CBankingKonto InsertFinTsAccount(taldor::test::FakeFinTsBank& bank,
                                 taldor::test::StallingBankServer& stalling) {
  platform::WriteRegistryString(kFinTsSettingsKey, "ExtraCaFile", stalling.Server().CaFile());
  const taldor::test::FakeBankConfig& config = bank.Config();
  CFinTsAccess access;
  access.m_bankCode = config.bankCode;
  access.m_accountNumber = config.accountNumber;
  access.m_userId = config.userId;
  access.m_serverAddress = stalling.Server().Url("/fints");
  access.m_hbciVersion = 300;
  std::vector<std::string> list;
  access.Save(list);
  CBankingKonto account;
  account.m_name = "Girokonto";
  account.m_finTsAccess.assign(list.begin(), list.end());
  account.m_fetchDate = foundation::CDate(1, 3, 2024);
  account.SetSessionPin(config.pin);
  EXPECT_TRUE(data::GetBookStore().InsertRecord(account));
  return account;
}

// A cancelled FinTS run waited for the bank's answer (its cancel never
// reached the transfer), so the dialog stayed open for minutes; a dialog
// closed from outside waited 5 seconds and left its worker running.
TEST_F(BankingRunDialogTest, AFinTsRunEndsWithinTwoSecondsOfACancelOrClose) {
  for (const bool closedFromOutside : {false, true}) {
    SCOPED_TRACE(closedFromOutside ? "closed from outside" : "cancel button");
    taldor::test::FakeFinTsBank bank;
    taldor::test::StallingBankServer stalling(bank, [](const std::string&) { return true; });
    CBankingKonto account = InsertFinTsAccount(bank, stalling);

    QElapsedTimer timer;
    {
      CUniBankingRunDlg dialog(account);
      ASSERT_TRUE(dialog.Create());
      ASSERT_TRUE(stalling.WaitForStall()) << "the run never reached the bank";
      timer.start();
      if (!closedFromOutside) {
        ui::ScriptedAnswers::ClickButton(dialog, ui::kIdCancel);
        WaitUntilEnded(dialog);
        EXPECT_LT(timer.elapsed(), 2000);
        EXPECT_EQ(dialog.Result(), ui::kIdCancel);
      }
    }
    EXPECT_LT(timer.elapsed(), 2000);
    const int requests = stalling.Server().RequestCount();
    stalling.Release();
    QThread::msleep(300);
    EXPECT_EQ(stalling.Server().RequestCount(), requests) << "nothing was sent after the cancel";
    EXPECT_EQ(StoredCount(account.GetRecordId()), 0);
    EXPECT_EQ(account.m_fetchDate, foundation::CDate(1, 3, 2024));
  }
}

// Cancelling at the TAN or at the choice of a TAN procedure left "Umsätze
// werden abgerufen..." with a live cancel button while the run wound up
// with a slow bank. The run shows at once that it is being cancelled.
TEST_F(BankingRunDialogTest, ADeclinedQuestionShowsTheRunAsCancellingAtOnce) {
  for (const unsigned declined : {kTanProcedureDialog, kTanDialog}) {
    SCOPED_TRACE(declined == kTanDialog ? "TAN" : "TAN procedure");
    taldor::test::FakeFinTsBank bank;
    bank.Config().tanOnStatements = true;
    std::atomic<bool> answered{false};
    // The bank answers slowly once the question is declined.
    taldor::test::StallingBankServer stalling(
        bank, [&answered](const std::string&) { return answered.load(); });
    CBankingKonto account = InsertFinTsAccount(bank, stalling);
    ui::ScriptedAnswers answers;
    answers.AnswerDialog(kTanProcedureDialog, [&](ui::CNewDialog& dialog) {
      if (declined == kTanProcedureDialog) {
        answered = true;
        return ui::kIdCancel;
      }
      dynamic_cast<UniSelectiTanDlg&>(dialog).m_procedure = 942;
      return ui::kIdOk;
    });
    if (declined == kTanDialog) {
      answers.AnswerDialog(kTanDialog, [&](ui::CNewDialog&) {
        answered = true;
        return ui::kIdCancel;
      });
    }
    CUniBankingRunDlg dialog(account);
    ASSERT_TRUE(dialog.Create());
    QElapsedTimer timer;
    timer.start();
    while (!stalling.HasStalled() && timer.elapsed() < 10000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(stalling.HasStalled()) << "the run sent nothing after the decline";
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog.IsEnded());
    EXPECT_FALSE(dialog.GetDlgItem(ui::kIdCancel)->isEnabled());
    EXPECT_FALSE(dialog.GetDlgItem(kIdRunCancelling)->isHidden());
    stalling.Release();
    WaitUntilEnded(dialog);
    EXPECT_EQ(dialog.Result(), ui::kIdCancel);
    EXPECT_EQ(StoredCount(account.GetRecordId()), 0);
    for (const std::string& problem : answers.TakeProblems()) ADD_FAILURE() << problem;
  }
}

// A job that asks the user once, as the FinTS client asks for a TAN.
class AskingJob : public CBankingRunJob {
 public:
  void Fetch(const RunContext& context) override {
    m_nErrorCode = context.askUser([this] {
      askedOnUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
      return 0;
    });
  }
  int Store(CBankingKonto&) override { return stored = 1; }
  static inline bool askedOnUiThread = false;
  static inline int stored = 0;
};

TEST_F(BankingRunDialogTest, AnInstalledJobAsksTheUserOnTheUserInterfaceThread) {
  SetRunJobFactory(banking::kBankKindFinTs,
                   [](const CBankingKonto&, bool) { return std::make_unique<AskingJob>(); });
  CBankingKonto account;
  account.m_name = "Girokonto";
  CUniBankingRunDlg dialog(account);
  ASSERT_TRUE(dialog.Create());
  WaitUntilEnded(dialog);
  SetRunJobFactory(banking::kBankKindFinTs, {});
  EXPECT_EQ(dialog.Result(), ui::kIdOk);
  EXPECT_EQ(dialog.m_nErrorCode, 0);
  EXPECT_TRUE(AskingJob::askedOnUiThread);
  EXPECT_EQ(AskingJob::stored, 1);

  CUniBankingRunDlg none(account);
  ASSERT_TRUE(none.Create());
  EXPECT_TRUE(none.IsEnded()) << "a kind without a job ends at once";
  EXPECT_EQ(none.Result(), ui::kIdCancel);
}

// A job that does not notice the cancel for a while, as one deep in a
// library call that knows no cancel.
class SlowToStopJob : public CBankingRunJob {
 public:
  void Fetch(const RunContext&) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ended = true;
  }
  int Store(CBankingKonto&) override { return stored = 1; }
  static inline std::atomic<bool> ended{false};
  static inline std::atomic<int> stored{0};
};

// Closing the dialog from outside waited in a local event loop until the
// worker ended, however long that took.
TEST_F(BankingRunDialogTest, ADialogClosedFromOutsideDoesNotWaitForItsWorker) {
  SetRunJobFactory(banking::kBankKindFinTs,
                   [](const CBankingKonto&, bool) { return std::make_unique<SlowToStopJob>(); });
  CBankingKonto account;
  account.m_name = "Girokonto";
  QElapsedTimer timer;
  {
    CUniBankingRunDlg dialog(account);
    ASSERT_TRUE(dialog.Create());
    ASSERT_TRUE(dialog.IsRunning());
    timer.start();
  }
  EXPECT_LT(timer.elapsed(), 300);
  SetRunJobFactory(banking::kBankKindFinTs, {});
  for (int i = 0; i < 300 && !SlowToStopJob::ended; ++i) {
    QThread::msleep(10);
    QCoreApplication::processEvents();
  }
  QCoreApplication::processEvents();
  EXPECT_TRUE(SlowToStopJob::ended);
  EXPECT_EQ(SlowToStopJob::stored, 0) << "a closed dialog's run stores nothing";
}

// A job inside a transfer that ends only on the cancel, and then takes a
// while yet, as a transfer does while it is torn down.
class TransferJob : public CBankingRunJob {
 public:
  void Fetch(const RunContext& context) override {
    while (!context.cancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ended = true;
  }
  int Store(CBankingKonto&) override { return 1; }
  static inline std::atomic<bool> ended{false};
};

// The run dialog detached its worker when it closed, so at the program's
// exit a worker still inside a transfer ran on while the program was torn
// down. The exit now cancels and joins it.
TEST_F(BankingRunDialogTest, TheProgramsExitJoinsTheWorkerOfAClosedRunDialog) {
  SetRunJobFactory(banking::kBankKindFinTs,
                   [](const CBankingKonto&, bool) { return std::make_unique<TransferJob>(); });
  CBankingKonto account;
  account.m_name = "Girokonto";
  {
    CUniBankingRunDlg dialog(account);
    ASSERT_TRUE(dialog.Create());
    ASSERT_TRUE(dialog.IsRunning());
  }
  SetRunJobFactory(banking::kBankKindFinTs, {});
  EXPECT_FALSE(TransferJob::ended) << "closing the dialog does not wait";
  JoinClosedRunWorkers();
  EXPECT_TRUE(TransferJob::ended) << "the exit waited for the worker";
}

// A job that walks the book on the run's worker while the user waits in
// the dialog, and stores one posting when its walk was whole.
class WalkingJob : public CBankingRunJob {
 public:
  void Fetch(const RunContext&) override {
    CBankingItem item;
    while (item.ReadNext()) {
    }
    if (item.WalkWasCut()) SetBookNotRead(item.WalkWasCutByLock());
  }
  int Store(CBankingKonto& account) override {
    CBankingItem posting;
    posting.m_bankAccountId = account.GetRecordId();
    posting.m_amount = 4200;
    posting.m_currency = "EUR";
    return data::GetBookStore().InsertRecord(posting) ? 1 : 0;
  }
};

// The run's worker keeps the user action open: the dialog's event loop,
// resting while the worker waits for a record another program holds for
// 1.6 s, does not end the action under it, so the worker waits the hold out
// and the postings are stored with no message.
TEST_F(BankingRunDialogTest, TheRunDialogsRestingLoopLeavesTheWorkersActionOpen) {
  ui::InstallUserActionEnd();
  CBankingKonto account = MakeAccount(banking::kBankKindFinTs);
  CBankingItem stored;
  stored.m_bankAccountId = account.GetRecordId();
  ASSERT_TRUE(data::GetBookStore().InsertRecord(stored));
  data::EndUserAction();
  taldor::test::RecordHold hold(stored);
  ASSERT_TRUE(hold.Locked());
  std::thread release([&hold] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
    hold.Release();
  });
  ui::ScriptedAnswers answers;
  // The dialog's own resting loop: it waits for events until the run ends.
  answers.AnswerDialog(kRunDlgTemplate, [](ui::CNewDialog& dialog) {
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer timer;
    timer.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (dialog.IsEnded() || timer.elapsed() > 20000) loop.quit();
    });
    poll.start(50);
    loop.exec();
    return dialog.Result();
  });
  CUniBankingRunDlg dialog(account);
  dialog.SetJob(std::make_unique<WalkingJob>());
  EXPECT_EQ(dialog.DoModal(), ui::kIdOk);
  release.join();
  EXPECT_EQ(dialog.m_nErrorCode, 0);
  EXPECT_EQ(dialog.m_strErrorText, "");
  EXPECT_EQ(dialog.m_nStored, 1);
  EXPECT_EQ(StoredCount(account.GetRecordId()), 2);
  for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
}

}  // namespace
}  // namespace onlinebanking
