// The PayPal and Stripe run jobs against the HTTPS doubles and a test book:
// paging, merge, balances and fetch dates, and that a second fetch stores
// nothing twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "banking/banking_account.h"
#include "banking/banking_item.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "foundation/ini_settings.h"
#include "foundation/text_lookup.h"
#include "onlinebanking/run/paypal_run_job.h"
#include "onlinebanking/run/stripe_run_job.h"
#include "onlinebanking/service_settings.h"
#include "onlinebanking/stripe_api.h"
#include "tests/data/store_test_support.h"
#include "tests/onlinebanking/payment_doubles.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/held_book.h"

namespace onlinebanking {
namespace {

using banking::CBankingItem;
using banking::CBankingKonto;
using foundation::CDate;

std::vector<CBankingItem> Stored(int32_t accountId) {
  std::vector<CBankingItem> items;
  CBankingItem item;
  while (item.ReadNext())
    if (item.m_bankAccountId == accountId) items.push_back(item);
  return items;
}

class RunJobTest : public data::test::BookStoreTest {
 protected:
  CBankingKonto MakeAccount(int32_t kind) {
    CBankingKonto account;
    account.m_kind = kind;
    account.m_name = "Shop";
    account.m_apiUserName = "user";
    account.m_apiPassword = kind == banking::kBankKindStripe ? stripe_.key : "secret";
    account.m_apiSignature = "sig";
    account.m_fetchDate = CDate(1, 3, 2024);
    EXPECT_TRUE(data::GetBookStore().InsertRecord(account));
    return account;
  }
  RunContext Context(const std::string& caFile) {
    RunContext context;
    context.cancelled = [this] { return cancelled_; };
    context.setHeading = [this](unsigned id) { headings_.push_back(id); };
    context.transport = MakeHttpTransport({}, caFile);
    return context;
  }
  // Fetch and, unless it failed or was cancelled, Store; returns the count stored.
  int Run(CBankingRunJob& job, CBankingKonto& account, const std::string& caFile) {
    job.Fetch(Context(caFile));
    if (job.m_nErrorCode > 0 || cancelled_) return 0;
    return job.Store(account);
  }
  void SetUp() override {
    BookStoreTest::SetUp();
    foundation::CUniStammdaten settings;
    settings.PutGlobal(kPaypalLiveKey, paypal_.BaseUrl());
    settings.PutGlobal(kStripeBaseKey, stripe_.BaseUrl());
  }

  test::PaypalDouble paypal_;
  test::StripeDouble stripe_;
  bool cancelled_ = false;
  std::vector<unsigned> headings_;
};

std::vector<test::PaypalEntry> TwoPerMinute(int count) {
  std::vector<test::PaypalEntry> entries;
  for (int i = 0; i < count; ++i) {
    char stamp[32];
    const int minutes = 8 * 60 + i / 2;
    std::snprintf(stamp, sizeof stamp, "2024-03-%02dT%02d:%02d:%02dZ", 2 + minutes / 1440,
                  minutes / 60 % 24, minutes % 60, i % 2 * 30);
    entries.push_back({stamp, "T" + std::to_string(i), std::to_string(i + 1) + ".00", "-0.10",
                       "EUR", "Kunde " + std::to_string(i), "k@example.com"});
  }
  return entries;
}

TEST_F(RunJobTest, PaypalPagesBackInTimeAndASecondFetchStoresNothingTwice) {
  paypal_.SetTransactions(TwoPerMinute(230));
  CBankingKonto account = MakeAccount(banking::kBankKindPaypal);
  account.m_ignoreFees = 0;
  CPaypalRunJob first(account);
  EXPECT_EQ(Run(first, account, paypal_.CaFile()), 230);
  EXPECT_EQ(first.m_nErrorCode, 0);
  EXPECT_EQ(headings_, std::vector<unsigned>{kTextRunFetching});

  const auto seen = paypal_.Requests();
  ASSERT_EQ(seen.size(), 4u) << "balance, pages of 100, 100 and 35";
  EXPECT_EQ(seen[1].form.at("STARTDATE"), "2024-03-01T00:00:00Z");
  EXPECT_EQ(seen[1].form.count("ENDDATE"), 0u);
  EXPECT_EQ(seen[2].form.at("ENDDATE"), "2024-03-02T09:06:00Z") << "earliest of 100 plus a minute";
  EXPECT_EQ(seen[3].form.at("ENDDATE"), "2024-03-02T08:17:00Z");

  std::vector<CBankingItem> items = Stored(account.GetRecordId());
  ASSERT_EQ(items.size(), 230u);
  EXPECT_EQ(items.front().m_purpose, "T130") << "each page is stored from its oldest on";
  const CBankingItem& newest = *std::find_if(
      items.begin(), items.end(), [](const CBankingItem& i) { return i.m_purpose == "T229"; });
  EXPECT_EQ(newest.m_amount, 23000);
  EXPECT_EQ(newest.m_fee, -10);
  EXPECT_EQ(newest.m_counterpartyName, "Kunde 229");
  EXPECT_EQ(newest.m_counterpartyAccount, "k@example.com");
  EXPECT_EQ(newest.m_bookingText, "Completed");
  EXPECT_EQ(newest.m_sourceKind, banking::kBankKindPaypal);
  EXPECT_EQ(newest.m_flags[banking::kItemFlagNew], 1);
  EXPECT_EQ(account.m_fetchDate, CDate(2, 3, 2024));
  EXPECT_EQ(account.m_fetchTime.GetHour(), 9);
  EXPECT_EQ(account.m_fetchTime.GetMinute(), 54);
  EXPECT_EQ(account.m_balances.GetValue("EUR"), 15025);
  EXPECT_EQ(account.m_balances.GetValue("usd"), -310);
  EXPECT_GE(account.m_currencies.Find("EUR"), 0);

  CPaypalRunJob second(account);
  EXPECT_EQ(Run(second, account, paypal_.CaFile()), 0);
  items = Stored(account.GetRecordId());
  EXPECT_EQ(items.size(), 230u);
  for (const CBankingItem& item : items) EXPECT_EQ(item.m_flags[banking::kItemFlagNew], 0);
}

// Regression: a fetch stored its transactions for a bank account that
// another program had deleted while the fetch ran: they belonged to no
// account. Now the store of either service stores nothing, keeps the fetch
// date and fails naming the account; a renamed account takes them.
TEST_F(RunJobTest, AFetchStoresNothingForAnAccountAnotherProgramDeletedMeanwhile) {
  paypal_.SetTransactions(TwoPerMinute(2));
  stripe_.transactions = {test::StripeTransaction("txn_1", 1710000100, "adjustment", 300, 0, "")};
  for (const int32_t kind : {banking::kBankKindPaypal, banking::kBankKindStripe}) {
    for (const bool deleted : {true, false}) {
      SCOPED_TRACE(std::to_string(kind) + (deleted ? " deleted" : " renamed"));
      CBankingKonto account = MakeAccount(kind);
      std::unique_ptr<CBankingRunJob> job;
      if (kind == banking::kBankKindPaypal) {
        job = std::make_unique<CPaypalRunJob>(account);
      } else {
        job = std::make_unique<CStripeRunJob>(account);
      }
      job->Fetch(Context(kind == banking::kBankKindPaypal ? paypal_.CaFile() : stripe_.CaFile()));
      ASSERT_EQ(job->m_nErrorCode, 0) << job->m_strErrorText;
      {
        data::CVarBase other;
        other.SetFileName(path_);
        CBankingKonto theirs;
        ASSERT_TRUE(other.LoadRecord(theirs, account.GetRecordId()));
        if (deleted) {
          theirs.SetInUse(false);
        } else {
          theirs.m_name = "Laden";
        }
        ASSERT_TRUE(other.UpdateRecord(theirs));
      }
      const int stored = job->Store(account);
      const size_t expected = kind == banking::kBankKindPaypal ? 2u : 1u;
      EXPECT_EQ(Stored(account.GetRecordId()).size(), deleted ? 0u : expected);
      EXPECT_EQ(stored, deleted ? 0 : static_cast<int>(expected));
      EXPECT_EQ(job->m_nErrorCode, deleted ? kRunStoreFailed : 0);
      if (deleted) {
        EXPECT_NE(job->m_strErrorText.find("'Shop'"), std::string::npos) << job->m_strErrorText;
        EXPECT_EQ(account.m_fetchDate, CDate(1, 3, 2024)) << "the fetch date stays";
      }
    }
  }
}

TEST_F(RunJobTest, PaypalStopsPagingAtThreeThousandTransactions) {
  paypal_.SetTransactions(TwoPerMinute(3300));
  CBankingKonto account = MakeAccount(banking::kBankKindPaypal);
  CPaypalRunJob job(account);
  job.Fetch(Context(paypal_.CaFile()));
  EXPECT_EQ(job.m_nErrorCode, 0);
  EXPECT_GE(job.Collected().GetCount(), kPaypalRunCap);
  EXPECT_LT(job.Collected().GetCount(), kPaypalRunCap + kPaypalPageSize);
  EXPECT_LT(paypal_.Requests().size(), 40u);
}

TEST_F(RunJobTest, PaypalRunWithoutTransactionsSetsTodayMidnight) {
  CBankingKonto account = MakeAccount(banking::kBankKindPaypal);
  CPaypalRunJob job(account);
  EXPECT_EQ(Run(job, account, paypal_.CaFile()), 0);
  CDate today;
  today.SetToday();
  EXPECT_EQ(account.m_fetchDate, today);
  EXPECT_EQ(account.m_fetchTime.GetHour(), 0);
}

TEST_F(RunJobTest, PaypalFailureOrCancelLeavesNothingToStore) {
  paypal_.SetTransactions(TwoPerMinute(3));
  paypal_.SetReply(
      "TransactionSearch",
      "ACK=Failure&L_ERRORCODE0=10002&L_LONGMESSAGE0=Security%20header%20is%20not%20valid");
  CBankingKonto account = MakeAccount(banking::kBankKindPaypal);
  CPaypalRunJob failing(account);
  failing.Fetch(Context(paypal_.CaFile()));
  EXPECT_EQ(failing.m_nErrorCode, kPaypalNoPermission);
  EXPECT_EQ(failing.Collected().GetCount(), 0);

  paypal_.SetReply("TransactionSearch", "");
  cancelled_ = true;
  CPaypalRunJob cancelled(account);
  cancelled.Fetch(Context(paypal_.CaFile()));
  EXPECT_EQ(paypal_.Requests().size(), 3u) << "a cancel after the balance asks no further";
  EXPECT_TRUE(Stored(account.GetRecordId()).empty());
}

TEST_F(RunJobTest, StripeStoresOldestFirstAndASecondFetchStoresNothingTwice) {
  stripe_.transactions = {
      test::StripeTransaction("txn_3", 1710000300, "payout", -5000, 0, "po_1"),
      test::StripeTransaction("txn_2", 1710000200, "charge", 1000, 35, "ch_1", "usd"),
      test::StripeTransaction("txn_1", 1710000100, "adjustment", 300, 0, ""),
  };
  stripe_.charges = {
      test::StripeCharge("ch_1", 1710000200, "anna@example.com", "Anna", "visa", "4242")};
  CBankingKonto account = MakeAccount(banking::kBankKindStripe);
  CStripeRunJob first(account);
  EXPECT_EQ(Run(first, account, stripe_.CaFile()), 3);

  const std::vector<CBankingItem> items = Stored(account.GetRecordId());
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].m_purpose, "txn_1") << "oldest first";
  EXPECT_EQ(items[0].m_counterpartyName, "Beschreibung txn_1") << "no payer: the description";
  EXPECT_EQ(items[1].m_counterpartyName, "Anna");
  EXPECT_EQ(items[1].m_counterpartyAccount, "anna@example.com");
  EXPECT_EQ(items[1].m_bookingText, "visa  **** 4242");
  EXPECT_EQ(items[1].m_fee, -35);
  EXPECT_EQ(items[1].m_currency, "USD");
  EXPECT_EQ(items[2].m_counterpartyName, "Auszahlung");
  EXPECT_EQ(items[2].m_amount, -5000);
  foundation::CDateTime created;
  created.SetFromTime(1710000300);
  EXPECT_EQ(items[2].m_date, created.GetDate());
  EXPECT_EQ(items[2].m_time.GetHour(), created.m_hour);
  EXPECT_EQ(account.m_fetchDate, created.GetDate()) << "the newest transaction's date";
  EXPECT_EQ(account.m_balances.GetValue("EUR"), 1250) << "pending plus available";
  EXPECT_EQ(account.m_balances.GetValue("USD"), 5);
  EXPECT_GE(account.m_currencies.Find("USD"), 0);

  CStripeRunJob second(account);
  EXPECT_EQ(second.KnownIds().size(), 3u);
  EXPECT_EQ(Run(second, account, stripe_.CaFile()), 0);
  EXPECT_EQ(Stored(account.GetRecordId()).size(), 3u);
}

// Another program holds a stored transaction past the wait, past the first
// part of the book a walk reads. Faults guarded: a PayPal store whose walk
// was cut stored again what the book holds; a Stripe store stored the
// fetched ones while older ones stayed marked new; a Stripe job made under
// the hold fetched without the known ids and, the hold ending before the
// store, stored them twice. Each run ends with the book-not-read error,
// stores nothing and keeps the fetch date and balances; a Stripe job made
// under the hold asks Stripe nothing.
TEST_F(RunJobTest, AHeldBookStoresNothingTwiceAndAStripeJobMadeUnderItAsksNothing) {
  ASSERT_TRUE(taldor::test::PadPastFirstWalkWindow());
  const struct {
    const char* name;
    int32_t kind;
    bool heldWhenMade;  // else from the end of the fetch to the store
  } cases[] = {
      {"paypal store", banking::kBankKindPaypal, false},
      {"stripe store", banking::kBankKindStripe, false},
      {"stripe job made under the hold", banking::kBankKindStripe, true},
  };
  // Each stored transaction's id, starred while it is marked new.
  const auto listed = [](const std::vector<CBankingItem>& items) {
    std::vector<std::string> ids;
    for (const CBankingItem& item : items)
      ids.push_back(item.m_purpose + (item.m_flags[banking::kItemFlagNew] != 0 ? "*" : ""));
    return ids;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool paypal = c.kind == banking::kBankKindPaypal;
    const std::string& caFile = paypal ? paypal_.CaFile() : stripe_.CaFile();
    paypal_.SetTransactions(TwoPerMinute(3));
    paypal_.balance = "L_AMT0=150.25&L_CURRENCYCODE0=EUR";
    stripe_.balance = R"({"available":[{"amount":1000,"currency":"eur"}],"pending":[]})";
    stripe_.transactions = {
        test::StripeTransaction("txn_3", 1710000300, "charge", 3000, 0, ""),
        test::StripeTransaction("txn_2", 1710000200, "charge", 2000, 0, ""),
        test::StripeTransaction("txn_1", 1710000100, "charge", 1000, 0, ""),
    };
    CBankingKonto account = MakeAccount(c.kind);
    ASSERT_EQ(Run(*MakeBankingRunJob(account, false), account, caFile), 3);
    // The next fetch brings the stored ones again, one more and a new balance.
    account.m_fetchDate = CDate(1, 3, 2024);
    account.m_fetchTime = foundation::CTimeOfDay();
    paypal_.SetTransactions(TwoPerMinute(4));
    stripe_.transactions.insert(
        stripe_.transactions.begin(),
        test::StripeTransaction("txn_4", 1710000400, "charge", 4000, 0, ""));
    paypal_.balance = "L_AMT0=9.99&L_CURRENCYCODE0=EUR";
    stripe_.balance = R"({"available":[{"amount":999,"currency":"eur"}],"pending":[]})";
    const std::vector<std::string> stored = listed(Stored(account.GetRecordId()));
    const CDate fetchDate = account.m_fetchDate;
    CBankingItem held;
    ASSERT_TRUE(
        data::GetBookStore().LoadRecord(held, Stored(account.GetRecordId()).back().GetRecordId()));
    const size_t asked = stripe_.Targets().size();

    std::unique_ptr<CBankingRunJob> job;
    int count = 0;
    if (c.heldWhenMade) {
      taldor::test::RecordHold hold(held);
      ASSERT_TRUE(hold.Locked());
      job = MakeBankingRunJob(account, false);
      hold.Release();
      count = Run(*job, account, caFile);
    } else {
      job = MakeBankingRunJob(account, false);
      job->Fetch(Context(caFile));
      ASSERT_EQ(job->m_nErrorCode, 0) << job->m_strErrorText;
      taldor::test::RecordHold hold(held);
      ASSERT_TRUE(hold.Locked());
      count = job->Store(account);
    }
    EXPECT_EQ(count, 0);
    EXPECT_EQ(job->m_nErrorCode, kRunBookNotRead);
    EXPECT_EQ(job->m_strErrorText,
              foundation::ConstructTranslatedString(data::kBookHeldWalkMessage));
    EXPECT_EQ(listed(Stored(account.GetRecordId())), stored);
    EXPECT_EQ(account.m_fetchDate, fetchDate);
    EXPECT_EQ(account.m_balances.GetValue("EUR"), paypal ? 15025 : 1000);
    if (c.heldWhenMade) EXPECT_EQ(stripe_.Targets().size(), asked) << "Stripe is not asked";
  }
}

TEST_F(RunJobTest, StripeErrorsAndUnfitAmountsStoreNothing) {
  const struct {
    const char* name;
    std::string balance;
    std::pair<int, std::string> failure;
    int code;
  } cases[] = {
      {"401", stripe_.balance, {401, R"({"error":{"message":"Invalid API Key provided"}})"}, 401},
      {"500", stripe_.balance, {500, "Internal Server Error"}, 500},
      {"balance sum beyond 32 bits",
       R"({"available":[{"amount":2147483647,"currency":"eur"}],"pending":[{"amount":1,"currency":"EUR"}]})",
       {0, ""},
       kStripeBadAnswer},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stripe_.balance = c.balance;
    stripe_.failures.clear();
    if (c.failure.first) stripe_.failures["/v1/balance_transactions"] = c.failure;
    stripe_.transactions = {test::StripeTransaction("txn_1", 1710000100, "charge", 300, 0, "")};
    CBankingKonto account = MakeAccount(banking::kBankKindStripe);
    CStripeRunJob job(account);
    EXPECT_EQ(Run(job, account, stripe_.CaFile()), 0);
    EXPECT_EQ(job.m_nErrorCode, c.code);
    EXPECT_FALSE(job.m_strErrorText.empty());
    EXPECT_TRUE(job.Fetched().empty());
  }
}

TEST(StripeItems, AmountsMustBeWholeNumbersThatFit) {
  const struct {
    const char* json;
    bool ok;
  } cases[] = {
      {R"({"amount":100,"fee":5,"created":1710000000})", true},
      {R"({"amount":100,"created":1710000000})", true},
      {R"({"amount":1.5,"fee":5,"created":1710000000})", false},
      {R"({"amount":"100","fee":5,"created":1710000000})", false},
      {R"({"fee":5,"created":1710000000})", false},
      {R"({"amount":100,"fee":-2147483648,"created":1710000000})", false},
      {R"({"amount":100,"fee":5})", false},
  };
  for (const auto& c : cases) {
    foundation::XJsonValue value;
    ASSERT_TRUE(value.Parse(c.json)) << c.json;
    CBankingItem item;
    EXPECT_EQ(StripeTransactionToItem(value, item), c.ok) << c.json;
  }
}

}  // namespace
}  // namespace onlinebanking

namespace onlinebanking {
namespace {

// A run whose write another program held past the wait says that the book
// is held, also when a later write of the same run fails for another
// reason (the disk is full): "check the disk space" would send the user
// looking for a fault the disk does not have.
TEST_F(RunJobTest, AHeldWriteFollowedByAnotherFailureTellsTheHeldBook) {
  for (const int32_t kind : {banking::kBankKindPaypal, banking::kBankKindStripe}) {
    const bool paypal = kind == banking::kBankKindPaypal;
    SCOPED_TRACE(paypal ? "paypal" : "stripe");
    const std::string& caFile = paypal ? paypal_.CaFile() : stripe_.CaFile();
    paypal_.SetTransactions(TwoPerMinute(2));
    stripe_.transactions = {test::StripeTransaction("txn_1", 1710000100, "charge", 1000, 0, "")};
    stripe_.balance = R"({"available":[{"amount":1000,"currency":"eur"}],"pending":[]})";
    CBankingKonto account = MakeAccount(kind);
    ASSERT_GT(Run(*MakeBankingRunJob(account, false), account, caFile), 0);
    // The next fetch brings one more, and the stored ones are no longer new.
    account.m_fetchDate = CDate(1, 3, 2024);
    account.m_fetchTime = foundation::CTimeOfDay();
    paypal_.SetTransactions(TwoPerMinute(3));
    stripe_.transactions.insert(
        stripe_.transactions.begin(),
        test::StripeTransaction("txn_2", 1710000200, "charge", 2000, 0, ""));
    const std::unique_ptr<CBankingRunJob> job = MakeBankingRunJob(account, false);
    job->Fetch(Context(caFile));
    ASSERT_EQ(job->m_nErrorCode, 0) << job->m_strErrorText;
    data::EndUserAction();  // the store is an action of its own
    // Another program saves a stored transaction, and the book cannot grow.
    taldor::test::ForeignLock hold(
        path_,
        static_cast<off_t>(data::CVarBase::kRecordLockOffset +
                           Stored(account.GetRecordId()).front().GetRecordId()),
        1);
    ASSERT_TRUE(hold.Locked());
    int count = 0;
    {
      taldor::test::ScopedFileSizeLimit full(
          static_cast<rlim_t>(std::filesystem::file_size(path_)));
      count = job->Store(account);
    }
    EXPECT_EQ(count, 0);
    EXPECT_EQ(job->m_nErrorCode, kRunStoreFailed);
    EXPECT_EQ(job->m_strErrorText, foundation::ConstructTranslatedString(kTextRunStoreHeld));
  }
}

}  // namespace
}  // namespace onlinebanking

namespace onlinebanking {
namespace {

// Regression: a fetch whose bank account another program held past the
// wait (it deletes the account, say) said "Umsätze nicht vollständig
// gespeichert ... Das Buch ist gerade von einem anderen Programm gesperrt"
// with none of them stored, and reached the user as a banking error. Now it
// names the account as held (try again in a moment), stores nothing, and
// counts as an error of the book's side, which the user is told without a
// report to send; so does the account deleted meanwhile.
TEST_F(RunJobTest, AFetchIntoAnAccountAnotherProgramHoldsIsToldAsHeld) {
  paypal_.SetTransactions(TwoPerMinute(2));
  CBankingKonto account = MakeAccount(banking::kBankKindPaypal);
  CPaypalRunJob job(account);
  job.Fetch(Context(paypal_.CaFile()));
  ASSERT_EQ(job.m_nErrorCode, 0) << job.m_strErrorText;
  data::EndUserAction();  // the store is an action of its own
  {
    taldor::test::ForeignLock held(
        path_, static_cast<off_t>(data::CVarBase::kRecordLockOffset + account.GetRecordId()), 1);
    ASSERT_TRUE(held.Locked());
    EXPECT_EQ(job.Store(account), 0);
  }
  EXPECT_TRUE(Stored(account.GetRecordId()).empty());
  EXPECT_EQ(job.m_nErrorCode, kRunStoreFailed);
  EXPECT_TRUE(IsBookSideRunError(job.m_nErrorCode));
  const std::string& told = job.m_strErrorText;
  EXPECT_NE(told.find("Das Bankkonto 'Shop' ist gerade von einem anderen Programm gesperrt"),
            std::string::npos)
      << told;
  EXPECT_NE(told.find("in einem Moment noch einmal"), std::string::npos) << told;
  EXPECT_EQ(told.find("nicht vollständig"), std::string::npos) << told;
  EXPECT_EQ(told.find("Das Buch ist gerade"), std::string::npos) << told;
  EXPECT_EQ(account.m_fetchDate, CDate(1, 3, 2024)) << "the fetch date stays";
  // The bank's own errors are no errors of the book's side.
  EXPECT_FALSE(IsBookSideRunError(10003));
  EXPECT_FALSE(IsBookSideRunError(9010));
  EXPECT_TRUE(IsBookSideRunError(kRunBookNotRead));
}

}  // namespace
}  // namespace onlinebanking
