// The takeover of an old text book into a book, with the bank records.
#include "banking/old_data_banking_sink.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "banking/banking_account.h"
#include "banking/banking_item.h"
#include "banking/fints_access.h"
#include "banking/rule.h"
#include "data/booking.h"
#include "data/option_cache.h"
#include "tests/data/old_book_test_support.h"
#include "tests/data/store_test_support.h"

namespace banking {
namespace {

using foundation::CDate;

// Feeds a small old text book through the takeover and compares the stored records field by field
// with the lines they came from. Convert reads the file into set_, starts the takeover with a
// banking sink and a view, blocks until the view is told of the end and then takes the result from
// Finish. SetUp must register the old tables in set_ before a file is read into it. The test then
// reads the records back from the book, so that it sees what was stored.
class WaitingView : public data::IOldDataTakeoverView {
 public:
  void SetProgressRange(int) override {}
  void SetProgressPosition(int) override {}
  void SetStatusText(const std::string&) override {}
  void PostFinished() override {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
    done_.notify_all();
  }
  bool Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate covers an end posted before the wait begins, and spurious wake-ups. After 30
    // seconds the flag is returned as it stands, so a takeover that hangs fails the test instead
    // of blocking it.
    return done_.wait_for(lock, std::chrono::seconds(30), [this] { return finished_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
};

template <typename Record>
std::vector<Record> ReadAll() {
  std::vector<Record> out;
  Record r;
  while (r.ReadNext()) out.push_back(r);
  return out;
}

class OldDataIntoBook : public data::test::BookStoreTest {
 protected:
  void SetUp() override {
    BookStoreTest::SetUp();
    data::GetOptionCache().Load();
    set_.Clear();
    data::RegisterOldTables(set_);
  }

  int Convert(const std::vector<std::string>& lines) {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    if (!data::ReadOldBookFile(data::test::WriteOldBook(name, lines), set_)) return -1;
    COldDataBankingSink sink;
    WaitingView view;
    // Declared after sink and view, so it is destroyed before them, also on the early returns.
    data::COldDataTakeover takeover(set_, sink, view);
    if (!takeover.Start()) return -1;
    if (!view.Wait()) return -1;
    return takeover.Finish();
  }

  data::CTextTableSet set_;
};

TEST_F(OldDataIntoBook, BankAccountsTransactionsBookingsAndRulesArrive) {
  // The lines refer to each other by old numbers: transaction 17 names bank account 3, the booking
  // ends with 17 and the rule names 3. The checks below expect the new record ids in their place.
  const int result = Convert({
      "OPTION=1;-1;WAEHRUNG;CHF",
      "BANKKONTO=3;30;Giro;0;12345678;x;987654;Label;Kunde;Nutzer;pin12;https://bank;5.6.2011;"
      "1200;1;sys;921;7;8;19;20",
      "BANKKONTO=4;-1;Paypal;1",
      "BANKKONTO=5;-1;Datei;2",
      "UMSATZ=17;-1;alt;805;2.3.2012;-1999;3;DE12;BIC1;Meier;Miete;Text11;;0;4;25;1999;4400",
      "KONTO=1;-1;Miete;4210;2;1900;0;0;0;",
      "BUCHUNG=1;-1;Miete;2.3.2012;1200;4210;1;-1999;1900;17",
      "REGEL=1;-1;Miete;3;9;-1999;0;0;Miete;;;0;0;4210;0;<v>;;1900;0",
  });
  ASSERT_EQ(result, data::COldDataTakeover::kResultOk);

  const auto accounts = ReadAll<CBankingKonto>();
  ASSERT_EQ(accounts.size(), 3u);
  const CBankingKonto& giro = accounts[0];
  EXPECT_EQ(giro.GetName(), "Giro");
  EXPECT_EQ(giro.m_kind, kBankKindFinTs);
  // No field of the old line is 57, so the symbol is not taken over unchanged.
  EXPECT_EQ(giro.m_symbol, 57);
  EXPECT_EQ(giro.GetLastFetchDate(), CDate(5, 6, 2011));
  EXPECT_EQ(giro.m_bookingAccount, 1200);
  ASSERT_EQ(giro.m_finTsAccess.size(), 27u);
  EXPECT_EQ(giro.m_finTsAccess[5], "");
  // The PIN must not be readable in a stored entry, yet GetFinTsAccess has to return it below.
  for (const std::string& entry : giro.m_finTsAccess)
    EXPECT_EQ(entry.find("pin12"), std::string::npos);
  onlinebanking::CFinTsAccess access;
  ASSERT_TRUE(giro.GetFinTsAccess(access));
  EXPECT_EQ(access.m_bankCode, "12345678");
  EXPECT_EQ(access.m_accountNumber, "987654");
  EXPECT_EQ(access.m_customerId, "Kunde");
  EXPECT_EQ(access.m_userId, "Nutzer");
  EXPECT_EQ(access.m_customerSystemId, "sys");
  EXPECT_EQ(access.m_pin, "pin12");
  EXPECT_EQ(access.m_serverAddress, "https://bank");
  EXPECT_EQ(access.m_hbciVersion, 300);
  EXPECT_EQ(access.m_tanProcedure, 921);
  // The line has 7;8 and 19;20, so both pairs arrive in reverse: 8 before 7, and 20 as the BPD
  // version before 19.
  EXPECT_EQ(access.m_furtherNumber1, 8);
  EXPECT_EQ(access.m_furtherNumber2, 7);
  EXPECT_EQ(access.m_bpdVersion, 20);
  EXPECT_EQ(access.m_updVersion, 19);
  EXPECT_EQ(accounts[1].m_kind, kBankKindPaypal);
  EXPECT_EQ(accounts[1].m_fetchByFile, 1);
  EXPECT_TRUE(accounts[1].m_finTsAccess.empty());
  EXPECT_EQ(accounts[2].m_kind, kBankKindCsv);
  EXPECT_EQ(accounts[2].m_setupRequest, 1);

  const auto items = ReadAll<CBankingItem>();
  ASSERT_EQ(items.size(), 1u);
  const CBankingItem& item = items[0];
  EXPECT_EQ(item.m_bankAccountId, giro.GetRecordId());
  EXPECT_EQ(item.m_sourceKind, 0);
  EXPECT_EQ(item.GetDate(), CDate(2, 3, 2012));
  EXPECT_EQ(item.m_amount, -1999);
  EXPECT_EQ(item.GetCounterpartyName(), "Meier");
  EXPECT_EQ(item.GetCounterpartyBankCode(), "BIC1");
  EXPECT_EQ(item.GetPurpose(), "Miete");
  // The transaction line names no currency; CHF comes from the OPTION line.
  EXPECT_EQ(item.GetCurrency(), "CHF");
  EXPECT_EQ(item.m_takeoverText, "alt");
  EXPECT_EQ(item.m_flags[kItemFlagBooked], 1);

  const auto bookings = ReadAll<data::CBuchung>();
  ASSERT_EQ(bookings.size(), 1u);
  EXPECT_EQ(bookings[0].m_bankItemId, item.GetRecordId());

  const auto rules = ReadAll<CRegel>();
  ASSERT_EQ(rules.size(), 1u);
  const CRegel& rule = rules[0];
  EXPECT_EQ(rule.m_name, "Miete");
  EXPECT_EQ(rule.m_bankAccountId, giro.GetRecordId());
  EXPECT_EQ(rule.m_amountOn, 1);
  // The old -1999 arrives as the magnitude 1999, together with sign filter 2.
  EXPECT_EQ(rule.m_amount, 1999);
  EXPECT_EQ(rule.m_signFilter, 2);
  EXPECT_EQ(rule.m_purposeOn, 1);
  EXPECT_EQ(rule.m_purposePattern, "Miete");
  EXPECT_EQ(rule.m_textMode1, kTextPurpose);
  EXPECT_EQ(rule.m_bookingAccount1, 4210);
  EXPECT_EQ(rule.m_vatRate1, 1900);
}

}  // namespace
}  // namespace banking
