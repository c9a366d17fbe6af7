// The bank-account operations of a FinTS account run through the banking run
// dialog against the fake bank over HTTPS: the PIN prompt, the choice of a
// new TAN procedure, the synchronisation and the fetch with its TAN. A
// failure opens the banking error dialog and keeps the stored access data;
// cancelling at every question stores nothing and leaves no worker behind.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <mutex>

#include "banking/banking_account.h"
#include "banking/banking_item.h"
#include "banking/fints_access.h"
#include "banking/ui/bank_account_setup.h"
#include "banking/ui/banking_page_state.h"
#include "banking/ui/banking_runs.h"
#include "data/record_store.h"
#include "onlinebanking/fints/fints_settings.h"
#include "onlinebanking/tan/photo_tan.h"
#include "onlinebanking/ui/banking_run_dlg.h"
#include "onlinebanking/ui/online_fetch.h"
#include "onlinebanking/ui/run_dialogs.h"
#include "onlinebanking/ui/tan_dialogs.h"
#include "platform/registry.h"
#include "tests/data/store_test_support.h"
#include "tests/onlinebanking/fake_bank/fake_fints_bank.h"
#include "tests/support/local_https_server.h"
#include "tests/support/scripted_answers.h"
#include "ui/framework/qt_user_interface.h"

namespace onlinebanking {
namespace {

using banking::CBankingKonto;
using taldor::test::FakeBankConfig;
using taldor::test::FakeFinTsBank;

void WaitUntilEnded(ui::CNewDialog& dialog) {
  QElapsedTimer timer;
  timer.start();
  while (!dialog.IsEnded() && timer.elapsed() < 20000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
}

int StoredItems() {
  int count = 0;
  banking::CBankingItem item;
  while (item.ReadNext()) ++count;
  return count;
}

class FinTsSetupRunTest : public data::test::BookStoreTest {
 protected:
  void SetUp() override {
    BookStoreTest::SetUp();
    config_.procedures = {942, 921, 946};
    config_.tanOnStatements = true;
    config_.statementPages = {taldor::test::FakeMt940(1, "05", -1234, "Vermieter", "Miete")};
    bank_ = std::make_unique<FakeFinTsBank>(config_);
    server_ = std::make_unique<taldor::test::LocalHttpsServer>(
        [this](const taldor::test::TestHttpRequest& request) {
          std::lock_guard lock(mutex_);
          taldor::test::TestHttpResponse response;
          response.body = taldor::test::FakeBankHttpBody(*bank_, request.body);
          return response;
        });
    platform::WriteRegistryString(kFinTsSettingsKey, "ExtraCaFile", server_->CaFile());
    foundation::SetUserInterface(&qtUi_);
    InstallBankingRun();

    CFinTsAccess access;
    access.m_bankCode = config_.bankCode;
    access.m_accountNumber = config_.accountNumber;
    access.m_userId = config_.userId;
    access.m_serverAddress = server_->Url("/fints");
    access.m_hbciVersion = 300;
    std::vector<std::string> list;
    access.Save(list);
    account_.m_kind = banking::kBankKindFinTs;
    account_.m_name = "Girokonto";
    account_.m_finTsAccess.assign(list.begin(), list.end());
    account_.m_fetchDate = foundation::CDate(1, 1, 2024);
    ASSERT_TRUE(data::GetBookStore().InsertRecord(account_));
  }
  void TearDown() override {
    banking::SetBankingRuns(nullptr);
    banking::SetBankFetchFunction({});
    foundation::SetUserInterface(nullptr);
    server_.reset();
    BookStoreTest::TearDown();
  }

  // The PIN prompt answered with `pin` (or cancelled when empty).
  void AnswerPin(ui::ScriptedAnswers& answers, const std::string& pin) {
    answers.AnswerDialog(kPinDialog, [pin](ui::CNewDialog& dialog) {
      if (pin.empty()) return ui::kIdCancel;
      ui::ScriptedAnswers::TypeText(dialog, kIdPinEdit, pin);
      dialog.OnOK();
      return dialog.Result();
    });
  }
  // The run dialog is left to run (its questions are answered by the
  // drivers registered after it) until it ends by itself.
  void LetRunEnd(ui::ScriptedAnswers& answers) {
    answers.AnswerDialog(kRunDlgTemplate, [this](ui::CNewDialog& dialog) {
      WaitUntilEnded(dialog);
      runEnded_ = dialog.IsEnded();
      runStillWorking_ = dynamic_cast<CUniBankingRunDlg&>(dialog).IsRunning();
      return dialog.Result();
    });
  }
  void ChooseProcedure(ui::ScriptedAnswers& answers, int32_t procedure) {
    answers.AnswerDialog(kTanProcedureDialog, [procedure](ui::CNewDialog& dialog) {
      dynamic_cast<UniSelectiTanDlg&>(dialog).m_procedure = procedure;
      return procedure == 0 ? ui::kIdCancel : ui::kIdOk;
    });
  }
  // The TAN dialog: typed `tan` and OK, or cancelled when empty. Records
  // what it showed.
  void AnswerTan(ui::ScriptedAnswers& answers, const std::string& tan) {
    answers.AnswerDialog(kTanDialog, [this, tan](ui::CNewDialog& dialog) {
      auto& tanDialog = dynamic_cast<UniTanDlg&>(dialog);
      shownChallenges_.push_back(tanDialog.m_challenge);
      if (tan.empty()) return ui::kIdCancel;
      qobject_cast<QLineEdit*>(dialog.GetDlgItem(kIdTanEdit))->setText(QString::fromStdString(tan));
      dialog.OnOK();
      return dialog.Result();
    });
  }
  CFinTsAccess Access() {
    CFinTsAccess access;
    EXPECT_TRUE(account_.GetFinTsAccess(access));
    return access;
  }
  void ExpectNoProblems(ui::ScriptedAnswers& answers) {
    for (const std::string& problem : answers.Problems()) ADD_FAILURE() << problem;
  }

  FakeBankConfig config_;
  std::mutex mutex_;
  std::unique_ptr<FakeFinTsBank> bank_;
  std::unique_ptr<taldor::test::LocalHttpsServer> server_;
  ui::QtUserInterface qtUi_;
  CBankingKonto account_;
  bool runEnded_ = false;
  bool runStillWorking_ = true;
  std::vector<CTanChallenge> shownChallenges_;
};

TEST_F(FinTsSetupRunTest, ChoosingAProcedureThenFetchingRunsThroughTheRunDialog) {
  {
    ui::ScriptedAnswers answers;
    AnswerPin(answers, config_.pin);
    LetRunEnd(answers);
    ChooseProcedure(answers, 921);
    EXPECT_TRUE(banking::ChooseNewTanProcedure(account_, nullptr));
    ExpectNoProblems(answers);
  }
  EXPECT_TRUE(runEnded_);
  EXPECT_FALSE(runStillWorking_);
  EXPECT_EQ(Access().m_tanProcedure, 921);
  EXPECT_EQ(Access().m_customerSystemId, "SYSID4711");

  {
    ui::ScriptedAnswers answers;
    LetRunEnd(answers);
    AnswerTan(answers, config_.tan);
    EXPECT_TRUE(banking::GetBankFetchFunction()(account_, nullptr, nullptr));
    ExpectNoProblems(answers);
  }
  EXPECT_EQ(StoredItems(), 1);
  EXPECT_EQ(account_.m_balances.GetValue("EUR"), 123456);
  ASSERT_EQ(shownChallenges_.size(), 1u);
  CPhotoTanImage image;
  ASSERT_TRUE(GetPhotoTanImage(shownChallenges_[0], image));
  EXPECT_FALSE(QImage::fromData(reinterpret_cast<const uchar*>(image.image.data()),
                                static_cast<int>(image.image.size()))
                   .isNull())
      << "the photoTAN picture is a real PNG";
}

TEST_F(FinTsSetupRunTest, SynchronizeAsksThePinAndAFailureOpensTheErrorDialogKeepingTheData) {
  {
    ui::ScriptedAnswers answers;
    AnswerPin(answers, config_.pin);
    LetRunEnd(answers);
    ChooseProcedure(answers, 942);
    EXPECT_TRUE(banking::Synchronize(account_, nullptr));
    ExpectNoProblems(answers);
  }
  EXPECT_EQ(Access().m_customerSystemId, "SYSID4711");
  account_.SetSessionPin({});

  // A wrong PIN: the bank refuses, the error dialog shows the bank's text,
  // and the synchronised access data stay as they were.
  int errorCode = 0;
  std::string errorText;
  {
    ui::ScriptedAnswers answers;
    AnswerPin(answers, "99999");
    LetRunEnd(answers);
    answers.AnswerDialog(kBankingErrorDialog, [&](ui::CNewDialog& dialog) {
      auto& error = dynamic_cast<CUniBankingErrorDlg&>(dialog);
      errorCode = error.m_errorCode;
      errorText = error.m_errorText;
      return ui::kIdOk;
    });
    EXPECT_FALSE(banking::Synchronize(account_, nullptr));
    ExpectNoProblems(answers);
  }
  EXPECT_EQ(errorCode, 9050);
  EXPECT_NE(errorText.find("PIN falsch"), std::string::npos) << errorText;
  EXPECT_EQ(Access().m_customerSystemId, "SYSID4711");
}

// A cancel at the TAN prompt showed the error box of a bank that failed
// ("(10) ... (10005)"), and a cancelled procedure choice blamed the internet
// connection: a cancel ends quietly now, with no error box.
TEST_F(FinTsSetupRunTest, CancellingAtEveryQuestionStoresNothingAndEndsTheWorker) {
  // The PIN prompt before the run.
  {
    ui::ScriptedAnswers answers;
    AnswerPin(answers, "");
    EXPECT_FALSE(banking::GetBankFetchFunction()(account_, nullptr, nullptr));
    ExpectNoProblems(answers);
  }
  // The TAN-procedure question of the choice, inside the run.
  {
    ui::ScriptedAnswers answers;
    AnswerPin(answers, config_.pin);
    LetRunEnd(answers);
    ChooseProcedure(answers, 0);
    EXPECT_FALSE(banking::ChooseNewTanProcedure(account_, nullptr));
    EXPECT_TRUE(runEnded_);
    EXPECT_FALSE(runStillWorking_);
    ExpectNoProblems(answers);
  }
  EXPECT_EQ(Access().m_tanProcedure, 999);
  // The TAN of the statements, inside the run (after the synchronisation
  // the fetch starts with): no transaction, no balance.
  account_.SetSessionPin(config_.pin);
  {
    ui::ScriptedAnswers answers;
    LetRunEnd(answers);
    ChooseProcedure(answers, 942);
    AnswerTan(answers, "");
    EXPECT_FALSE(banking::GetBankFetchFunction()(account_, nullptr, nullptr));
    EXPECT_TRUE(runEnded_);
    EXPECT_FALSE(runStillWorking_);
    ExpectNoProblems(answers);
  }
  EXPECT_EQ(shownChallenges_.size(), 1u);
  EXPECT_EQ(StoredItems(), 0);
  EXPECT_EQ(account_.m_balances.GetCount(), 0);
  EXPECT_EQ(account_.m_fetchDate, foundation::CDate(1, 1, 2024));
  // The run's own Cancel while the network part works.
  {
    ui::ScriptedAnswers answers;
    answers.AnswerDialog(kRunDlgTemplate, [this](ui::CNewDialog& dialog) {
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdCancel);
      WaitUntilEnded(dialog);
      runStillWorking_ = dynamic_cast<CUniBankingRunDlg&>(dialog).IsRunning();
      return dialog.Result();
    });
    answers.AnswerDialog(kTanDialog, [](ui::CNewDialog&) { return ui::kIdCancel; });
    EXPECT_FALSE(banking::GetBankFetchFunction()(account_, nullptr, nullptr));
    EXPECT_FALSE(runStillWorking_);
    // The cancel can come before the bank asks for a TAN; then only the TAN
    // answer stays unused, and nothing else may have gone against the script.
    for (const std::string& problem : answers.TakeProblems())
      EXPECT_NE(problem.find("answer 2 was never asked for"), std::string::npos) << problem;
  }
  EXPECT_EQ(StoredItems(), 0);
  EXPECT_EQ(account_.m_balances.GetCount(), 0);
}

}  // namespace
}  // namespace onlinebanking
