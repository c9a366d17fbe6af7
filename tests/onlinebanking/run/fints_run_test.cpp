// The FinTS run against the fake bank and the merge of its lines into the
// book; error texts; the hand-over of answers from the UI.
#include "onlinebanking/run/fints_run.h"

#include <gtest/gtest.h>

#include <thread>

#include "banking/banking_item.h"
#include "data/record_store.h"
#include "onlinebanking/run/banking_error_text.h"
#include "onlinebanking/run/tan_question.h"
#include "tests/data/store_test_support.h"
#include "tests/onlinebanking/fake_bank/fake_fints_bank.h"

namespace onlinebanking {
namespace {

using taldor::test::FakeBankConfig;
using taldor::test::FakeBankNetwork;
using taldor::test::FakeFinTsBank;

constexpr char kUrl[] = "https://bank.test/fints";

// Confirms or cancels each kind of question as scripted.
class ScriptedUi : public ITanUi {
 public:
  bool AskPin(const std::string&, std::string& pin) override {
    ++asked;
    pin = "12345";
    return !cancelPin;
  }
  bool AskTan(const std::string&, CTanContext& state) override {
    ++asked;
    state.tan = "123456";
    return !cancelTan;
  }
  bool AskTanProcedure(const std::string&, CTanContext& state) override {
    ++asked;
    state.procedure = 942;
    return !cancelProcedure;
  }
  bool AskTanMedium(const std::string&, CTanContext& state) override {
    ++asked;
    state.medium = "Handy";
    return !cancelMedium;
  }
  bool cancelPin = false, cancelTan = false, cancelProcedure = false, cancelMedium = false;
  int asked = 0;
};

std::vector<banking::CBankingItem> Stored() {
  std::vector<banking::CBankingItem> out;
  banking::CBankingItem item;
  while (item.ReadNext()) out.push_back(item);
  return out;
}

class FinTsRun : public data::test::BookStoreTest {
 protected:
  void SetUp() override {
    BookStoreTest::SetUp();
    config_.tanOnStatements = true;
    config_.statementPages = {taldor::test::FakeMt940(1, "05", -1234, "Vermieter", "Miete"),
                              taldor::test::FakeMt940(2, "06", 50000, "Arbeitgeber", "Lohn")};
    bank_ = std::make_unique<FakeFinTsBank>(config_);
    network_.Add(kUrl, bank_.get());
    CFinTsAccess access;
    access.m_bankCode = config_.bankCode;
    access.m_accountNumber = config_.accountNumber;
    access.m_userId = config_.userId;
    access.m_serverAddress = kUrl;
    access.m_hbciVersion = 300;
    access.m_customerSystemId = "0";
    std::vector<std::string> list;
    ASSERT_TRUE(access.Save(list));
    account_.m_kind = banking::kBankKindFinTs;
    account_.m_name = "Girokonto";
    account_.m_finTsAccess.assign(list.begin(), list.end());
    account_.m_fetchDate = foundation::CDate(1, 1, 2024);
    account_.SetSessionPin(config_.pin);
    ASSERT_TRUE(data::GetBookStore().InsertRecord(account_));
  }

  FinTsRunResult Run(bool syncOnly = false, bool chooseProcedure = false) {
    CFinApi api(CFinTsSettings{}, &ui_);
    api.SetTransportFactory([this] { return network_.NewTransport(); });
    FinTsRunInput input = PrepareFinTsRun(account_);
    input.synchronizeOnly = syncOnly;
    input.chooseNewProcedure = chooseProcedure;
    std::vector<unsigned> steps;
    FinTsRunResult result;
    // On a thread of its own, as in the program.
    std::thread worker([&] {
      result = RunFinTs(
          input, api, [this] { return cancel_.load(); }, [&](unsigned id) { steps.push_back(id); });
    });
    worker.join();
    steps_ = steps;
    return result;
  }

  FakeBankConfig config_;
  std::unique_ptr<FakeFinTsBank> bank_;
  FakeBankNetwork network_;
  ScriptedUi ui_;
  std::atomic<bool> cancel_{false};
  banking::CBankingKonto account_;
  std::vector<unsigned> steps_;
};

TEST_F(FinTsRun, FetchStoresTransactionsBalanceAndSecondFetchNothingNew) {
  FinTsRunResult result = Run();
  ASSERT_EQ(result.errorCode, 0) << result.errorText;
  EXPECT_EQ(steps_, (std::vector<unsigned>{kTextStepSynchronize, kTextStepFetch}));
  EXPECT_EQ(ApplyFinTsRun(account_, result), 2);
  EXPECT_EQ(account_.m_balances.GetValue("EUR"), 123456);
  EXPECT_EQ(account_.m_currencies.Find("EUR"), 0);
  CFinTsAccess saved;
  ASSERT_TRUE(account_.GetFinTsAccess(saved));
  EXPECT_EQ(saved.m_customerSystemId, "SYSID4711");
  std::vector<banking::CBankingItem> items = Stored();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].m_amount, -1234);
  EXPECT_EQ(items[0].m_counterpartyName, "Vermieter");
  EXPECT_EQ(items[0].m_flags[banking::kItemFlagNew], 1);

  FinTsRunResult again = Run();
  ASSERT_EQ(again.errorCode, 0) << again.errorText;
  EXPECT_EQ(ApplyFinTsRun(account_, again), 0);
  items = Stored();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].m_flags[banking::kItemFlagNew], 0);  // only the last fetch is new
}

TEST_F(FinTsRun, CancelAtEveryQuestionStoresNothing) {
  // Inside the run this bank asks for a TAN at the login or at the
  // statements (the PIN is asked before the run).
  struct Case {
    const char* name;
    bool tanOnLogin;
    bool ScriptedUi::*flag;
  } cases[] = {{"TAN at login", true, &ScriptedUi::cancelTan},
               {"TAN at statements", false, &ScriptedUi::cancelTan}};
  for (const Case& c : cases) {
    ui_ = ScriptedUi();
    ui_.*c.flag = true;
    config_.tanOnLogin = c.tanOnLogin;
    bank_ = std::make_unique<FakeFinTsBank>(config_);  // no dialog left open
    network_.Add(kUrl, bank_.get());
    FinTsRunResult result = Run();
    EXPECT_GT(ui_.asked, 0) << c.name;
    EXPECT_FALSE(result.fetched) << c.name;
    EXPECT_EQ(ApplyFinTsRun(account_, result), 0) << c.name;
    EXPECT_TRUE(Stored().empty()) << c.name;
    EXPECT_EQ(account_.m_balances.GetCount(), 0) << c.name;
  }
}

TEST_F(FinTsRun, WithoutAPinTheRunDoesNotStart) {
  account_.SetSessionPin("");
  FinTsRunResult result = Run();
  EXPECT_EQ(result.errorCode, kRunErrorInvalidAccess);
  EXPECT_EQ(ui_.asked, 0);
  EXPECT_EQ(bank_->Requests().size(), 0u);
}

TEST_F(FinTsRun, CancelFlagDuringTheNetworkPartStoresNothing) {
  cancel_ = true;
  FinTsRunResult result = Run();
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(ApplyFinTsRun(account_, result), 0);
  EXPECT_TRUE(Stored().empty());
}

TEST_F(FinTsRun, SynchronizeOnlyStopsAfterTheSynchronisation) {
  FinTsRunResult result = Run(true);
  ASSERT_EQ(result.errorCode, 0) << result.errorText;
  EXPECT_EQ(steps_, (std::vector<unsigned>{kTextStepSynchronize}));
  EXPECT_EQ(ApplyFinTsRun(account_, result), 0);
  CFinTsAccess saved;
  ASSERT_TRUE(account_.GetFinTsAccess(saved));
  EXPECT_EQ(saved.m_customerSystemId, "SYSID4711");
  EXPECT_EQ(bank_->CountWith("HKKAZ"), 0);
}

TEST_F(FinTsRun, AFailedFetchKeepsTheCustomerSystemId) {
  // First run: the synchronisation hands out an id, then the statements'
  // TAN is cancelled; the id is kept, nothing is stored. Second run (now
  // synchronised) fails the same way and the stored id stays.
  ui_.cancelTan = true;
  for (int run = 0; run < 2; ++run) {
    FinTsRunResult result = Run();
    EXPECT_GT(result.errorCode, 0) << run;
    EXPECT_EQ(result.synchronized, run == 0);
    KeepFinTsSynchronization(account_, result);
    CFinTsAccess saved;
    ASSERT_TRUE(account_.GetFinTsAccess(saved));
    EXPECT_EQ(saved.m_customerSystemId, "SYSID4711") << run;
    EXPECT_EQ(saved.m_pin, "") << "the session PIN is never stored";
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(account_.m_balances.GetCount(), 0);
  }
}

TEST_F(FinTsRun, ChoosingANewProcedureAsksAndKeepsTheChoice) {
  FinTsRunResult result = Run(false, true);
  ASSERT_EQ(result.errorCode, 0) << result.errorText;
  EXPECT_TRUE(result.synchronized);
  EXPECT_EQ(result.access.m_tanProcedure, 942);
  EXPECT_EQ(result.access.m_customerSystemId, "SYSID4711");
  EXPECT_EQ(bank_->CountWith("HKKAZ"), 0);
}

TEST_F(FinTsRun, InvalidAccessFailsWith10001) {
  account_.m_finTsAccess.clear();
  FinTsRunResult result = Run();
  EXPECT_EQ(result.errorCode, kRunErrorInvalidAccess);
  EXPECT_FALSE(result.errorText.empty());
}

TEST(BankingErrorText, CodesOfTheFirstMessageAndLinesForThePage) {
  std::string text;
  EXPECT_EQ(GetFinTsErrorText({"9942,PIN falsch.", "3920,Hinweis"}, text), 9942);
  EXPECT_EQ(text, "9942,PIN falsch.<br>3920,Hinweis<br>");
  EXPECT_EQ(GetFinTsErrorText({}, text), kRunErrorNoMessage);
  EXPECT_NE(text.find("Bankcomputer"), std::string::npos);

  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"10004,Fehler beim Übermitteln.<br>", "Fehler beim Übermitteln. (10004)"},
      {"10004,Einzeilig", "10004,Einzeilig"},
      {"9942,PIN falsch.<br>9942,PIN falsch.<br>3920,X", "PIN falsch. (9942)<br>X (3920)"},
      {"abc,nicht<br>0,null", "abc,nicht<br>0,null"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatBankingErrorLines(c.in), c.out) << c.in;
}

TEST(TanAnswer, ADroppedQuestionAnswersCancelledAndTheFirstAnswerCounts) {
  auto dropped = std::make_shared<CTanAnswerSlot>();
  { CTanAnswerGuard guard(dropped); }
  EXPECT_FALSE(dropped->Wait());

  auto confirmed = std::make_shared<CTanAnswerSlot>();
  std::thread ui([guard = std::make_shared<CTanAnswerGuard>(confirmed)] { guard->Answer(true); });
  EXPECT_TRUE(confirmed->Wait());
  ui.join();
  confirmed->Answer(false);
  EXPECT_TRUE(confirmed->Wait());
}

TEST(RunAnswer, ADroppedOrStoppedQuestionAnswersCancelledAndTheFirstAnswerCounts) {
  auto dropped = std::make_shared<CRunAnswerSlot>();
  { CRunAnswerGuard guard(dropped); }
  EXPECT_EQ(dropped->Wait({}), -1);

  auto open = std::make_shared<CRunAnswerSlot>();
  EXPECT_EQ(open->Wait([] { return true; }), -1) << "a cancelled run stops waiting";

  auto answered = std::make_shared<CRunAnswerSlot>();
  std::thread ui([guard = std::make_shared<CRunAnswerGuard>(answered)] { guard->Answer(3); });
  EXPECT_EQ(answered->Wait({}), 3);
  ui.join();
  answered->Answer(0);
  EXPECT_EQ(answered->Wait({}), 3);
}

}  // namespace
}  // namespace onlinebanking
