// The FinTS run against the fake bank and the merge of its lines into the
// book; error texts; the hand-over of answers from the UI.
#include "onlinebanking/run/fints_run.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "banking/banking_item.h"
#include "data/block_layout.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "foundation/text_lookup.h"
#include "onlinebanking/fints/fints_settings.h"
#include "onlinebanking/fints/fints_variables.h"
#include "onlinebanking/run/banking_error_text.h"
#include "onlinebanking/run/tan_question.h"
#include "platform/registry.h"
#include "tests/data/store_test_support.h"
#include "tests/onlinebanking/fake_bank/fake_fints_bank.h"
#include "tests/onlinebanking/run/stalling_bank_server.h"
#include "tests/support/delayed_save.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/foreign_lock.h"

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

// A transport in front of another that answers some messages itself: a
// refusal of the bank, or a connection that breaks.
class InterceptingTransport : public IFinTsTransport {
 public:
  // `answer` gets each request; it returns false to pass the request on,
  // or true with `reply` set ("" = the connection broke).
  using Answer = std::function<bool(std::string_view request, std::string& reply)>;
  InterceptingTransport(std::unique_ptr<IFinTsTransport> next, Answer answer)
      : next_(std::move(next)), answer_(std::move(answer)) {}
  bool Open() override { return next_->Open(); }
  bool Connect(const std::string& url) override { return next_->Connect(url); }
  bool Post(std::string_view request, std::string& reply) override {
    if (!answer_(request, reply)) return next_->Post(request, reply);
    return !reply.empty();
  }
  void Disconnect() override { next_->Disconnect(); }
  void Close() override { next_->Close(); }

 private:
  std::unique_ptr<IFinTsTransport> next_;
  Answer answer_;
};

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
    // The questions go through the same noting layer as in the run dialog.
    CDeclineNotingTanUi questions(&ui_);
    CFinApi api(CFinTsSettings{}, &questions);
    api.SetTransportFactory([this]() -> std::unique_ptr<IFinTsTransport> {
      if (!intercept_) return network_.NewTransport();
      return std::make_unique<InterceptingTransport>(network_.NewTransport(), intercept_);
    });
    FinTsRunInput input = PrepareFinTsRun(account_);
    input.synchronizeOnly = syncOnly;
    input.chooseNewProcedure = chooseProcedure;
    std::vector<unsigned> steps;
    FinTsRunResult result;
    // On a thread of its own, as in the program.
    std::thread worker([&] {
      result = RunFinTs(
          input, api, [&] { return cancel_.load() || questions.Declined(); },
          [&](unsigned id) { steps.push_back(id); });
    });
    worker.join();
    steps_ = steps;
    return result;
  }

  // Serves the two pages of SetUp and a third through a bank made anew from
  // `config_`, fetches them and checks that all three are stored once and
  // that the fetch date moved to today.
  void FetchThreePages() {
    config_.statementPages.push_back(taldor::test::FakeMt940(3, "07", 777, "Kunde", "Rechnung 1"));
    bank_ = std::make_unique<FakeFinTsBank>(config_);
    network_.Add(kUrl, bank_.get());
    FinTsRunResult result = Run();
    ASSERT_EQ(result.errorCode, 0) << result.errorText;
    EXPECT_EQ(ApplyFinTsRun(account_, result), 3);
    EXPECT_EQ(bank_->CountWith("HKKAZ"), 3);
    foundation::CDate today;
    today.SetToday();
    EXPECT_EQ(account_.m_fetchDate, today);
  }

  // Points the account's access data at the server `address`.
  void UseServer(const std::string& address) {
    CFinTsAccess access;
    ASSERT_TRUE(account_.GetFinTsAccess(access));
    access.m_serverAddress = address;
    std::vector<std::string> list;
    access.Save(list);
    account_.m_finTsAccess.assign(list.begin(), list.end());
  }

  // Runs `job` as the run dialog does, on a worker thread; cancels it once
  // `untilCancel` returned and gives the time the run took to end after.
  std::chrono::steady_clock::duration CancelJob(CFinTsRunJob& job,
                                                const std::function<void()>& untilCancel) {
    cancel_ = false;
    RunContext context;
    context.cancelled = [this] { return cancel_.load(); };
    context.cancelFlag = &cancel_;
    std::thread worker([&] { job.Fetch(context); });
    untilCancel();
    const auto cancelledAt = std::chrono::steady_clock::now();
    cancel_ = true;
    worker.join();
    return std::chrono::steady_clock::now() - cancelledAt;
  }

  // The statements-from dates of the fetches the bank saw, in order.
  std::vector<std::string> FromDates() const {
    std::vector<std::string> dates;
    for (const taldor::test::FakeBankRequest& request : bank_->Requests()) {
      if (!request.fromDate.empty() && request.continuation.empty())
        dates.push_back(request.fromDate);
    }
    return dates;
  }

  FakeBankConfig config_;
  std::unique_ptr<FakeFinTsBank> bank_;
  FakeBankNetwork network_;
  InterceptingTransport::Answer intercept_;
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

// Regression: a FinTS fetch stored its postings for a bank account that
// another program had deleted while the fetch ran: they belonged to no
// account. Now nothing is stored, the fetch date stays and the run fails
// naming the account; one another program holds past the wait (its delete
// runs) gets nothing either.
TEST_F(FinTsRun, NothingIsStoredForAnAccountAnotherProgramDeletedMeanwhile) {
  for (const bool deleted : {false, true}) {
    SCOPED_TRACE(deleted ? "deleted" : "held");
    FinTsRunResult result = Run();
    ASSERT_EQ(result.errorCode, 0) << result.errorText;
    std::unique_ptr<taldor::test::ForeignLock> held;
    if (deleted) {
      data::CVarBase other;
      other.SetFileName(path_);
      banking::CBankingKonto theirs;
      ASSERT_TRUE(other.LoadRecord(theirs, account_.GetRecordId()));
      theirs.SetInUse(false);
      ASSERT_TRUE(other.UpdateRecord(theirs));
    } else {
      held = std::make_unique<taldor::test::ForeignLock>(
          path_, static_cast<off_t>(data::CVarBase::kRecordLockOffset + account_.GetRecordId()), 1);
      ASSERT_TRUE(held->Locked());
    }
    EXPECT_EQ(ApplyFinTsRun(account_, result), 0);
    held.reset();
    data::EndUserAction();
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(result.errorCode, kRunStoreFailed);
    EXPECT_NE(result.errorText.find(deleted ? "'Girokonto'" : "gesperrt"), std::string::npos)
        << result.errorText;
    EXPECT_EQ(account_.m_fetchDate, foundation::CDate(1, 1, 2024));
  }
}

// Every page of a paged fetch is stored once; the fetch date moves to today;
// the next fetch starts a week before it, and the lines of that overlap that
// are stored already are dropped (the amount belongs to what makes a line a
// duplicate). Before, the next fetch started at the stored date itself, so a
// posting booked later with an earlier date was never fetched.
TEST_F(FinTsRun, APagedFetchStoresEveryPageOnceAndTheNextFetchOverlapsAWeek) {
  FetchThreePages();
  foundation::CDate today;
  today.SetToday();

  // The same pages again, and a posting that differs from the first page's
  // only in its amount.
  bank_->Config().statementPages.push_back(
      taldor::test::FakeMt940(4, "05", -1235, "Vermieter", "Miete"));
  FinTsRunResult again = Run();
  ASSERT_EQ(again.errorCode, 0) << again.errorText;
  EXPECT_EQ(ApplyFinTsRun(account_, again), 1);
  std::vector<int32_t> amounts;
  for (const banking::CBankingItem& item : Stored()) amounts.push_back(item.m_amount);
  EXPECT_EQ(amounts, (std::vector<int32_t>{-1234, 50000, 777, -1235}));

  foundation::CDate weekBefore = today;
  weekBefore.SubtractDays(kFetchOverlapDays);
  char ymd[16];
  std::snprintf(ymd, sizeof ymd, "%04d%02d%02d", weekBefore.GetYear(), weekBefore.GetMonth(),
                weekBefore.GetDay());
  EXPECT_EQ(FromDates(), (std::vector<std::string>{"20240101", ymd}))
      << "the first fetch starts at the date the user chose";
  EXPECT_TRUE(bank_->Problems().empty()) << bank_->Problems().front();
}

// The duplicate check of the overlap compares the amount and the payee: a
// new posting of the day, bank fields and purpose of a stored one but with
// another amount, or another payee (card payments carry no bank fields at
// all), is stored, not dropped as that one; so also beside postings an older
// version stored with the texts as the bank sent them.
TEST_F(FinTsRun, APostingLikeAStoredOneButForItsAmountOrPayeeIsStored) {
  FinTsRunResult result = Run();
  ASSERT_EQ(result.errorCode, 0) << result.errorText;
  ASSERT_EQ(ApplyFinTsRun(account_, result), 2);
  const struct {
    const char* name;
    int32_t amount;
    const char* payee;
    bool storedAsReceived;
  } twins[] = {{"another amount", -1235, "Vermieter", false},
               {"another payee", -1234, "Hausverwaltung", false},
               {"another payee beside texts as received", -1234, "Makler", true}};
  int statement = 3;
  for (const auto& twin : twins) {
    SCOPED_TRACE(twin.name);
    for (banking::CBankingItem item : Stored()) {
      item.m_flags[banking::kItemFlagTextsAsReceived] = twin.storedAsReceived ? 1 : 0;
      ASSERT_TRUE(item.GetStore().UpdateRecord(item));
    }
    bank_->Config().statementPages = {
        taldor::test::FakeMt940(statement++, "05", twin.amount, twin.payee, "Miete")};
    FinTsRunResult again = Run();
    ASSERT_EQ(again.errorCode, 0) << again.errorText;
    EXPECT_EQ(ApplyFinTsRun(account_, again), 1);
    const std::vector<banking::CBankingItem> items = Stored();
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back().m_amount, twin.amount);
    EXPECT_EQ(items.back().m_counterpartyName, twin.payee);
  }
  EXPECT_EQ(Stored().size(), 5u);
}

// A posting stored by a version that joined the statement's text pieces with
// other spacing is the same posting when the overlap brings it again.
TEST_F(FinTsRun, APostingStoredWithOtherSpacingIsNotStoredAgain) {
  FinTsRunResult result = Run();
  ASSERT_EQ(result.errorCode, 0) << result.errorText;
  ASSERT_EQ(ApplyFinTsRun(account_, result), 2);
  for (banking::CBankingItem item : Stored()) {
    item.m_purpose = " " + item.m_purpose + "\n";
    if (item.m_counterpartyName.size() > 2) item.m_counterpartyName.insert(2, " ");
    ASSERT_TRUE(item.GetStore().UpdateRecord(item));
  }
  FinTsRunResult again = Run();
  ASSERT_EQ(again.errorCode, 0) << again.errorText;
  EXPECT_EQ(ApplyFinTsRun(account_, again), 0);
  EXPECT_EQ(Stored().size(), 2u);
}

// Servers that answer a paged fetch with 0010 at message level put the 3040
// into the job's own answer: every page after the first was lost, and the
// run still counted as complete and moved the fetch date.
TEST_F(FinTsRun, PagesAnnouncedOnlyInTheJobsAnswerAreAllStored) {
  config_.pagingUnder0010 = true;
  FetchThreePages();
}

// A locked access that real banks answer under 3060 or 0020 at message level
// stores nothing and keeps the fetch date.
TEST_F(FinTsRun, AnAccessLockedUnderAWarningStoresNothing) {
  for (const char* global : {"3060", "0020"}) {
    for (const int code : {3931, 3938}) {
      SCOPED_TRACE(std::string(global) + "/" + std::to_string(code));
      config_.accessCode = code;
      config_.accessGlobal = global;
      bank_ = std::make_unique<FakeFinTsBank>(config_);
      network_.Add(kUrl, bank_.get());
      FinTsRunResult result = Run();
      EXPECT_EQ(result.errorCode, code) << result.errorText;
      EXPECT_EQ(ApplyFinTsRun(account_, result), 0);
      EXPECT_TRUE(Stored().empty());
      EXPECT_EQ(account_.m_fetchDate, foundation::CDate(1, 1, 2024));
      EXPECT_EQ(bank_->CountWith("HKKAZ"), 0);
    }
  }
}

TEST_F(FinTsRun, AFailedLaterPageKeepsTheDateAndStoresNothing) {
  // The connection breaks on the second page, or the bank refuses it.
  const struct {
    const char* name;
    std::string reply;
  } cases[] = {{"connection lost", ""},
               {"refused", taldor::test::FakeBankAnswer(
                               FinTsToWire("HIRMG:2:2+9050::Die Nachricht enthält Fehler.'"
                                           "HIRMS:3:2:3+9010::Verarbeitung nicht möglich.'"))}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int pages = 0;
    intercept_ = [&](std::string_view request, std::string& reply) {
      if (request.find("HKKAZ") == std::string_view::npos || ++pages < 2) return false;
      reply = c.reply;
      return true;
    };
    FinTsRunResult result = Run();
    EXPECT_GT(result.errorCode, 0);
    EXPECT_FALSE(result.errorText.empty());
    EXPECT_EQ(ApplyFinTsRun(account_, result), 0);
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(account_.m_fetchDate, foundation::CDate(1, 1, 2024));
    EXPECT_EQ(account_.m_balances.GetCount(), 0);
  }
}

// A transaction that could not be written must come again: the fetch date
// moved to today although the book did not take every fetched line.
TEST_F(FinTsRun, AFailedStoreKeepsTheFetchDate) {
  FinTsRunResult first = Run();
  ASSERT_EQ(first.errorCode, 0) << first.errorText;
  ASSERT_EQ(ApplyFinTsRun(account_, first), 2);
  account_.m_fetchDate = foundation::CDate(1, 1, 2024);
  bank_->Config().statementPages.push_back(
      taldor::test::FakeMt940(3, "08", 4200, "Kunde", "Rechnung"));
  FinTsRunResult second = Run();
  ASSERT_EQ(second.errorCode, 0) << second.errorText;
  // The book cannot grow: the new transaction's write fails.
  int stored = 0;
  {
    taldor::test::ScopedFileSizeLimit full(static_cast<rlim_t>(std::filesystem::file_size(path_)));
    stored = ApplyFinTsRun(account_, second);
  }
  EXPECT_EQ(stored, 0);
  EXPECT_TRUE(second.storeFailed);
  EXPECT_FALSE(second.storeHeld) << "a full disk is no held book";
  EXPECT_EQ(account_.m_fetchDate, foundation::CDate(1, 1, 2024));
  EXPECT_EQ(Stored().size(), 2u);
}

// Fault guarded: a stored posting that another program booked while the
// run took the "new" marks off made the run fail with "Bitte prüfen Sie den
// Speicherplatz", and the fetch date stayed behind.
TEST_F(FinTsRun, AnotherProgramsBookingOfAStoredPostingIsNoFailure) {
  FinTsRunResult first = Run();
  ASSERT_EQ(first.errorCode, 0) << first.errorText;
  ASSERT_EQ(ApplyFinTsRun(account_, first), 2);
  account_.m_fetchDate = foundation::CDate(1, 1, 2024);
  FinTsRunResult second = Run();
  ASSERT_EQ(second.errorCode, 0) << second.errorText;
  const int32_t theirs = Stored().back().GetRecordId();
  const std::function<void(banking::CBankingItem&)> book = [](banking::CBankingItem& item) {
    item.m_flags[banking::kItemFlagBooked] = 1;
  };
  const taldor::test::DelayedSave save = taldor::test::DelayedSave::Of(path_, theirs, book);
  taldor::test::LandAfterNextWrite([save] { save.Land(); });
  ApplyFinTsRun(account_, second);
  taldor::test::PendingLanding() = nullptr;
  EXPECT_FALSE(second.storeFailed);
  foundation::CDate today;
  today.SetToday();
  EXPECT_EQ(account_.m_fetchDate, today);
  for (const banking::CBankingItem& item : Stored()) {
    EXPECT_EQ(item.m_flags[banking::kItemFlagNew], 0) << item.GetRecordId();
    EXPECT_EQ(item.m_flags[banking::kItemFlagBooked] != 0, item.GetRecordId() == theirs);
  }
}

// Another program saves a stored posting and keeps its record locked past
// the wait: the run cannot mark it as no longer new. That failure was told
// as a disk fault ("Bitte prüfen Sie den Speicherplatz"); it is noted as a
// book held by another program, which the run's error then says.
TEST_F(FinTsRun, AWriteRefusedByAHeldBookIsNotedAsSuch) {
  FinTsRunResult first = Run();
  ASSERT_EQ(first.errorCode, 0) << first.errorText;
  ASSERT_EQ(ApplyFinTsRun(account_, first), 2);
  FinTsRunResult second = Run();
  ASSERT_EQ(second.errorCode, 0) << second.errorText;
  data::EndUserAction();  // the run is an action of its own
  taldor::test::ForeignLock hold(
      path_, static_cast<off_t>(data::CVarBase::kRecordLockOffset + Stored().front().GetRecordId()),
      1);
  ASSERT_TRUE(hold.Locked());
  ApplyFinTsRun(account_, second);
  hold.Release();
  EXPECT_TRUE(second.storeFailed);
  EXPECT_TRUE(second.storeHeld);
}

// Regression: while another program held the stored postings past the wait,
// the walk that finds the postings of the week's overlap ended early and the
// run stored them a second time (and, cut where the statements start, began
// without the overlap). Now the run fails with the lock message as its error
// text for the error dialog: nothing is stored, the fetch date stays, and
// cut at the start the bank is not asked for statements.
TEST_F(FinTsRun, AHoldPastTheWaitStoresNoPostingTwiceAndTellsTheUser) {
  FinTsRunResult first = Run();
  ASSERT_EQ(first.errorCode, 0) << first.errorText;
  ASSERT_EQ(ApplyFinTsRun(account_, first), 2);
  const foundation::CDate fetchDate = account_.m_fetchDate;
  const auto holdStored = [this] {
    // Another program reads the stored records; new ones go past them.
    const auto block = static_cast<off_t>(data::kBlockSize);
    const auto size = static_cast<off_t>(std::filesystem::file_size(path_));
    return std::make_unique<taldor::test::ForeignLock>(path_, block, size - block);
  };
  for (const bool atTheStart : {false, true}) {
    SCOPED_TRACE(atTheStart ? "where the statements start" : "the postings of the overlap");
    const int fetches = bank_->CountWith("HKKAZ");
    std::unique_ptr<taldor::test::ForeignLock> lock;
    if (atTheStart) lock = holdStored();
    FinTsRunResult again = Run();
    if (!atTheStart) lock = holdStored();
    ASSERT_TRUE(lock->Locked());
    EXPECT_EQ(ApplyFinTsRun(account_, again), 0);
    lock.reset();
    EXPECT_EQ(again.errorCode, kRunBookNotRead);
    EXPECT_EQ(again.errorText, foundation::ConstructTranslatedString(data::kBookHeldWalkMessage));
    EXPECT_EQ(Stored().size(), 2u);
    EXPECT_EQ(account_.m_fetchDate, fetchDate);
    EXPECT_EQ(bank_->CountWith("HKKAZ") > fetches, !atTheStart);
  }
}

// A locked access (3938) or a refused PIN: the run fails with the bank's
// text, stores nothing and keeps no customer system id from that dialog.
TEST_F(FinTsRun, ALockedAccessOrRefusedPinStoresNothingAndShowsTheBanksText) {
  const struct {
    const char* name;
    bool wrongPin;
    const char* shown;
  } cases[] = {
      {"locked", false, "Ihr Zugang ist vorläufig gesperrt - Bitte PIN-Sperre aufheben. (3938)"},
      {"PIN", true, "PIN falsch. (9942)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    account_.SetSessionPin(c.wrongPin ? "54321" : config_.pin);
    intercept_ = [&](std::string_view request, std::string& reply) {
      if (c.wrongPin || request.find("HKIDN") == std::string_view::npos) return false;
      reply = taldor::test::FakeBankAnswer(FinTsToWire(
          "HIRMG:2:2+9050::Die Nachricht enthält Fehler.+9800::Dialog abgebrochen.'"
          "HIRMS:3:2:3+3938::Ihr Zugang ist vorläufig gesperrt - Bitte PIN-Sperre aufheben.'"
          "HISYN:4:4:5+LOCKED4711'"));
      return true;
    };
    FinTsRunResult result = Run();
    EXPECT_GT(result.errorCode, 0);
    EXPECT_NE(FormatBankingErrorLines(result.errorText).find(c.shown), std::string::npos)
        << result.errorText;
    EXPECT_EQ(ApplyFinTsRun(account_, result), 0);
    KeepFinTsSynchronization(account_, result);
    CFinTsAccess saved;
    ASSERT_TRUE(account_.GetFinTsAccess(saved));
    EXPECT_EQ(saved.m_customerSystemId, "0");
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(account_.m_fetchDate, foundation::CDate(1, 1, 2024));
    EXPECT_EQ(bank_->CountWith("HKKAZ"), 0);
  }
}

// After a failed run the account takes the access data as the run's
// synchronisation left them, not as the failing dialog left them.
TEST_F(FinTsRun, AFailedRunKeepsOnlyWhatItsSynchronisationGave) {
  FinTsRunResult result;
  result.errorCode = 3938;
  result.synchronized = true;
  ASSERT_TRUE(account_.GetFinTsAccess(result.synchronizedAccess));
  result.synchronizedAccess.m_customerSystemId = "SYNC1";
  result.access = result.synchronizedAccess;
  result.access.m_customerSystemId = "FROMFAILEDDIALOG";
  result.access.m_serverAddress = "https://elsewhere.test/fints";
  EXPECT_EQ(ApplyFinTsRun(account_, result), 0);
  CFinTsAccess saved;
  ASSERT_TRUE(account_.GetFinTsAccess(saved));
  EXPECT_EQ(saved.m_customerSystemId, "SYNC1");
  EXPECT_EQ(saved.m_serverAddress, kUrl);
}

// A cancel while the bank holds back a page: the run's cancel reached
// neither the transfer nor the page loop, so the run waited for the bank
// (minutes) and the dialog could not close.
TEST_F(FinTsRun, ACancelEndsTheRunWithinTwoSecondsStoresNothingAndSendsNothingMore) {
  taldor::test::StallingBankServer stalling(*bank_, [](const std::string& message) {
    return message.find("HKKAZ") != std::string::npos && message.find("PAGE1") != std::string::npos;
  });
  platform::WriteRegistryString(kFinTsSettingsKey, "ExtraCaFile", stalling.Server().CaFile());
  UseServer(stalling.Server().Url("/fints"));
  CFinTsRunJob job(account_, false, [](const RunContext&) -> std::unique_ptr<ITanUi> {
    return std::make_unique<ScriptedUi>();
  });
  int requests = 0;
  const auto took = CancelJob(job, [&] {
    ASSERT_TRUE(stalling.WaitForStall());
    requests = stalling.Server().RequestCount();
  });
  EXPECT_LT(took, std::chrono::seconds(2));
  EXPECT_TRUE(job.Result().cancelled);
  EXPECT_FALSE(job.Result().fetched);
  EXPECT_EQ(job.Store(account_), 0);
  stalling.Release();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(stalling.Server().RequestCount(), requests) << "nothing was sent after the cancel";
  EXPECT_TRUE(Stored().empty());
  EXPECT_EQ(account_.m_fetchDate, foundation::CDate(1, 1, 2024));
}

// A server that takes the connection and never answers, not even the TLS
// handshake: the cancel still ends the run within two seconds.
TEST_F(FinTsRun, ACancelEndsTheRunAlsoWhileTheServerNeverAnswers) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);  // the kernel accepts; nobody answers
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  UseServer("https://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/fints");
  for (const int waitMs : {300, 1200}) {
    CFinTsRunJob job(account_, false, [](const RunContext&) -> std::unique_ptr<ITanUi> {
      return std::make_unique<ScriptedUi>();
    });
    const auto took =
        CancelJob(job, [&] { std::this_thread::sleep_for(std::chrono::milliseconds(waitMs)); });
    EXPECT_LT(took, std::chrono::seconds(2)) << waitMs;
    EXPECT_TRUE(job.Result().cancelled) << waitMs;
  }
  ::close(listener);
}

// A cancel at the TAN prompt or at the choice of a TAN procedure came back
// as a failure with the bank's or the connection's error: it is a cancel,
// with no error code or text.
TEST_F(FinTsRun, CancelAtEveryQuestionStoresNothing) {
  // Inside the run this bank asks for a TAN at the login or at the
  // statements (the PIN is asked before the run), and the choice of a new
  // procedure asks for it.
  struct Case {
    const char* name;
    bool tanOnLogin;
    bool ScriptedUi::*flag;
    bool chooseProcedure;
  } cases[] = {{"TAN at login", true, &ScriptedUi::cancelTan, false},
               {"TAN at statements", false, &ScriptedUi::cancelTan, false},
               {"procedure choice", false, &ScriptedUi::cancelProcedure, true}};
  for (const Case& c : cases) {
    ui_ = ScriptedUi();
    ui_.*c.flag = true;
    config_.tanOnLogin = c.tanOnLogin;
    bank_ = std::make_unique<FakeFinTsBank>(config_);  // no dialog left open
    network_.Add(kUrl, bank_.get());
    FinTsRunResult result = Run(false, c.chooseProcedure);
    EXPECT_GT(ui_.asked, 0) << c.name;
    EXPECT_TRUE(result.cancelled) << c.name;
    EXPECT_EQ(result.errorCode, 0) << c.name << ": " << result.errorText;
    EXPECT_EQ(result.errorText, "") << c.name;
    EXPECT_FALSE(result.fetched) << c.name;
    EXPECT_EQ(ApplyFinTsRun(account_, result), 0) << c.name;
    EXPECT_TRUE(Stored().empty()) << c.name;
    EXPECT_EQ(account_.m_balances.GetCount(), 0) << c.name;
    EXPECT_EQ(account_.m_fetchDate, foundation::CDate(1, 1, 2024)) << c.name;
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
  // synchronised) ends the same way and the stored id stays.
  ui_.cancelTan = true;
  for (int run = 0; run < 2; ++run) {
    FinTsRunResult result = Run();
    EXPECT_TRUE(result.cancelled) << run;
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
  // A refusal behind a message-level note gives the code: a locked access
  // under 3060 was reported as error 3060, and a failure whose first line
  // has no code as error 0 (no error at all).
  const struct {
    std::vector<std::string> lines;
    int code;
  } codes[] = {{{"3060,Bitte beachten Sie die Hinweise.", "3938,Zugang vorläufig gesperrt."}, 3938},
               {{"0020,Auftrag ausgeführt.", "3931,Zugang gesperrt."}, 3931},
               {{"0010,Nachricht entgegengenommen.", "9941,TAN ungültig."}, 9941},
               {{"Verbindung unterbrochen"}, kRunErrorNoMessage}};
  for (const auto& c : codes) EXPECT_EQ(GetFinTsErrorText(c.lines, text), c.code) << c.lines.back();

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
