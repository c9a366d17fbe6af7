// Booking bank transactions into a book: manual passes, the rules proposed
// from a transaction, collective booking and booking by the recognised rule.
#include "banking/transaction_booking.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "banking/bank_account_ops.h"
#include "banking/banking_account.h"
#include "banking/banking_item.h"
#include "banking/collective_summary.h"
#include "banking/rule.h"
#include "data/account.h"
#include "data/account_cache.h"
#include "data/book_file.h"
#include "data/booking.h"
#include "data/booking_dialogs.h"
#include "data/booking_operations.h"
#include "data/eu_country.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/record_archive.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "data/vat_rate.h"
#include "foundation/clock.h"
#include "tests/data/book_test_support.h"
#include "tests/data/store_test_support.h"
#include "tests/support/delayed_save.h"
#include "tests/support/deleted_or_saved_anew.h"
#include "tests/support/foreign_lock.h"
#include "tests/support/settings_of_another_program.h"

namespace banking {
namespace {

using foundation::CDate;

constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

class BankBooking : public data::test::BookStoreTest {
 protected:
  void SetUp() override {
    BookStoreTest::SetUp();
    data::GetOptionCache().Load();
    data::GetAccountCache().RemoveAll();
    bank_.m_bookingAccount = 1200;
    ASSERT_TRUE(data::GetBookStore().InsertRecord(bank_));
  }
  void TearDown() override {
    data::GetAccountCache().RemoveAll();
    BookStoreTest::TearDown();
  }

  CBankingItem NewItem(int32_t amount, int32_t fee = 0, const CDate& date = CDate(10, 5, 2024)) {
    CBankingItem item;
    item.m_bankAccountId = bank_.GetRecordId();
    item.m_amount = amount;
    item.m_fee = fee;
    item.m_date = date;
    item.SetCounterpartyName("Shop GmbH");
    item.SetPurpose("Rechnung 17");
    return item;
  }
  int32_t Store(CBankingItem item) {
    EXPECT_TRUE(data::GetBookStore().InsertRecord(item));
    return item.GetRecordId();
  }
  CBankingItem Load(int32_t id) {
    CBankingItem item;
    EXPECT_TRUE(data::GetBookStore().LoadRecord(item, id));
    return item;
  }
  // The bookings of transaction `itemId` in store order.
  std::vector<data::CBuchung> BookingsOf(int32_t itemId) {
    std::vector<data::CBuchung> out;
    data::CBuchung booking;
    while (booking.ReadNext()) {
      if (booking.m_bankItemId == itemId) out.push_back(booking);
    }
    return out;
  }
  // Stores finance accounts "Konto <number>" of `numbers` and reads the
  // chart.
  static void ChartOfFinanceAccounts(std::initializer_list<int32_t> numbers) {
    for (const int32_t number : numbers) {
      data::CKonto account;
      account.m_number = number;
      account.m_name = "Konto " + std::to_string(number);
      account.m_kind = data::kKindFinance;
      ASSERT_TRUE(data::GetBookStore().InsertRecord(account));
    }
    data::GetAccountCache().Load();
  }
  void AddAccount(int32_t number, int32_t vatRate, int32_t euVat = 0, int32_t euChoice = 0) {
    data::CKonto account;
    account.m_number = number;
    account.m_vatRate = vatRate;
    account.m_euCountryVat = euVat;
    account.m_euRateChoice = euChoice;
    data::GetAccountCache().AddAccount(account);
  }
  // Pads `item` through a text no booking takes over, so that its stored
  // image is `room` bytes short of the largest a record may have: a rewrite
  // that adds more (the booking accounts "4210") is refused as too large.
  static void FillUpTo(CBankingItem& item, size_t room) {
    item.m_takeoverText.clear();
    data::CRecordArchive ar(data::CRecordArchive::kStore);
    item.Serialize(ar);
    item.m_takeoverText.assign(data::kMaxImageSize - room - ar.GetPosition(), 'x');
  }
  void LockUntil(const CDate& date) {
    data::GetOptionCache().SetInt(data::kOptLockMode, 1);
    data::GetOptionCache().SetUInt(data::kOptLockedUntil, date.GetPacked());
  }

  // A booking dialog that takes the next scripted answer: a contra account
  // and an amount (0 keeps the proposal), or a cancel. As the real dialog,
  // OK stores a copy of what the dialog shows, and a refused store keeps the
  // dialog open for the next answer.
  struct Answer {
    int32_t account;
    int32_t amount = 0;
    bool ok = true;
    int32_t recognise = 0;
    int32_t euCountry = -1;
    bool heldByOther = false;  // another program holds the book during this OK
    bool receipt = false;      // the user chose a receipt file for the booking
  };
  EditBookingFunction Dialog() {
    return [this](data::CBuchung& booking, const data::StoreBookingFunction& store) {
      proposals_.push_back(booking);
      bankEntryDuringDialog_.push_back(data::GetBankEntryFlag());
      while (!answers_.empty()) {
        const Answer answer = answers_.front();
        answers_.pop_front();
        if (!answer.ok) return false;
        data::CBuchung typed = booking;
        typed.m_bookingAccount = answer.account;
        if (answer.amount != 0) typed.m_amount = answer.amount;
        if (answer.amount == -1) typed.m_amount = 0;
        typed.m_createRule = answer.recognise;
        typed.m_euCountry = answer.euCountry;
        if (answer.receipt) {
          // As the dialog's OK: the receipt is copied into the document
          // folder before the booking is stored.
          const std::string chosen = data::test::BookPath("upload/beleg.pdf");
          std::filesystem::create_directories(data::test::BookPath("upload"));
          std::ofstream(chosen, std::ios::binary) << "%PDF";
          EXPECT_TRUE(data::ChangeDocument(typed, chosen));
        }
        std::optional<taldor::test::ForeignLock> other;
        if (answer.heldByOther) EXPECT_TRUE(other.emplace(path_).Locked());
        if (store(typed)) {
          booking = typed;
          return true;
        }
        ++refusedStores_;
      }
      return false;
    };
  }

  // Another program's change of an account of the program's chart between
  // the user's choice of it and the write on it; `written` when the write
  // may still go onto its number.
  struct ChangeMeanwhile {
    const char* what;
    bool inChart;
    std::function<void(data::CVarBase& other, data::CKonto& account)> meanwhile;
    bool written;
  };
  static std::vector<ChangeMeanwhile> ChangesMeanwhile() {
    return {
        {"deleted", true,
         [](data::CVarBase& other, data::CKonto& account) {
           account.SetInUse(false);
           ASSERT_TRUE(other.UpdateRecord(account));
         },
         false},
        {"renumbered", true,
         [](data::CVarBase& other, data::CKonto& account) {
           account.m_number += 1;
           ASSERT_TRUE(other.UpdateRecord(account));
         },
         false},
        {"renamed", true,
         [](data::CVarBase& other, data::CKonto& account) {
           account.m_name = "Umbenannt";
           ASSERT_TRUE(other.UpdateRecord(account));
         },
         true},
        {"a number the chart never showed", false, nullptr, true},
    };
  }

  CBankingKonto bank_;
  data::test::FakeUserInterface messages_;
  std::deque<Answer> answers_;
  std::vector<data::CBuchung> proposals_;
  std::vector<int32_t> bankEntryDuringDialog_;
  int refusedStores_ = 0;  // OKs whose store was refused, the dialog kept open
};

// --- Manual booking ---------------------------------------------------------

TEST_F(BankBooking, ManualPassesUntilTheTransactionIsBooked) {
  struct Scenario {
    const char* name;
    int32_t amount;
    int32_t fee;
    int32_t original;
    int32_t compensation;
    std::vector<Answer> answers;
    std::deque<int> messageAnswers;
    std::vector<int32_t> proposed;
    ManualBookingResult result;
    int32_t bookedSum;
    bool booked;
    const char* accounts;
    int tooHighAsked;
  } scenarios[] = {
      {"income with fee",
       10000,
       -300,
       0,
       0,
       {{8400}, {4970}},
       {},
       {10000, -300},
       ManualBookingResult::kBooked,
       9700,
       true,
       "8400,4970",
       0},
      {"return debit",
       -10000,
       0,
       9500,
       500,
       {{4210}, {4970}},
       {},
       {-9500, -500},
       ManualBookingResult::kBooked,
       -10000,
       true,
       "4210,4970",
       0},
      {"split by hand",
       -10000,
       0,
       0,
       0,
       {{4210, -6000}, {4930}},
       {},
       {-10000, -4000},
       ManualBookingResult::kBooked,
       -10000,
       true,
       "4210,4930",
       0},
      {"cancel after a part",
       -10000,
       0,
       0,
       0,
       {{4210, -6000}, {0, 0, false}},
       {},
       {-10000, -4000},
       ManualBookingResult::kCancelled,
       -6000,
       false,
       "4210",
       0},
      {"amount 0 is not stored, nor is its receipt",
       -10000,
       0,
       0,
       0,
       {{.account = 4210, .amount = -1, .receipt = true}, {.account = 4210, .receipt = true}},
       {},
       {-10000, -10000},
       ManualBookingResult::kBooked,
       -10000,
       true,
       "4210",
       0},
      {"too high, declined with a receipt, then confirmed",
       -10000,
       0,
       0,
       0,
       {{.account = 4210, .amount = -12000, .receipt = true}, {4210, -12000}, {4210, 2000}},
       {kIdNo, kIdYes},
       {-10000, -10000, 2000},
       ManualBookingResult::kBooked,
       -10000,
       true,
       "4210,4210",
       2},
      {"no contra account",
       500,
       0,
       0,
       0,
       {{0}},
       {},
       {500},
       ManualBookingResult::kBooked,
       500,
       true,
       "",
       0},
  };
  for (const Scenario& s : scenarios) {
    CBankingItem item = NewItem(s.amount, s.fee);
    item.m_originalAmount = s.original;
    item.m_compensationAmount = s.compensation;
    // The return-debit amounts are stored with the SEPA fields only.
    item.m_flags[kItemFlagSepa] = s.compensation != 0 ? 1 : 0;
    const int32_t id = Store(item);
    item = Load(id);
    answers_.assign(s.answers.begin(), s.answers.end());
    messages_.answers = s.messageAnswers;
    messages_.messages.clear();
    proposals_.clear();
    bankEntryDuringDialog_.clear();
    ManualBookingPasses passes;
    EXPECT_EQ(BookTransactionManually(bank_, item, Dialog(), passes), s.result) << s.name;
    std::vector<int32_t> proposed;
    for (const data::CBuchung& p : proposals_) proposed.push_back(p.m_amount);
    EXPECT_EQ(proposed, s.proposed) << s.name;
    for (int32_t flag : bankEntryDuringDialog_) EXPECT_EQ(flag, 1) << s.name;
    EXPECT_EQ(data::GetBankEntryFlag(), 0) << s.name;
    EXPECT_EQ(static_cast<int>(messages_.messages.size()), s.tooHighAsked) << s.name;
    if (s.tooHighAsked > 0) EXPECT_TRUE(messages_.Showed(226)) << s.name;

    const CBankingItem stored = Load(id);
    EXPECT_EQ(stored.m_bookedSum, s.bookedSum) << s.name;
    EXPECT_EQ(stored.m_flags[kItemFlagBooked] != 0, s.booked) << s.name;
    EXPECT_EQ(stored.m_bookingAccounts, s.accounts) << s.name;
    int64_t sum = 0;
    for (const data::CBuchung& b : BookingsOf(id)) {
      EXPECT_EQ(b.m_financeAccount, 1200) << s.name;
      EXPECT_EQ(b.m_date, CDate(10, 5, 2024)) << s.name;
      EXPECT_EQ(b.m_text, "Shop GmbH\r\nRechnung 17") << s.name;
      sum += b.m_amount;
    }
    EXPECT_EQ(sum, s.bookedSum) << s.name << ": the stored bookings carry the booked sum";
    // A receipt copied for a pass that stored nothing is gone again.
    std::set<std::string> named;
    data::CBuchung booking;
    while (booking.ReadNext()) {
      if (!booking.m_documentName.empty()) named.insert(booking.m_documentName);
    }
    std::set<std::string> copies;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(data::GetDocumentFolderPath(), error)) {
      if (entry.path().extension() == ".pdf") copies.insert(entry.path().filename().string());
    }
    EXPECT_EQ(copies, named) << s.name;
  }
}

TEST_F(BankBooking, APassRefusedWhileAnotherProgramHoldsTheBookIsStoredByTheNextOk) {
  // Fault guarded: the refused write ended the manual booking, and what was
  // typed in the dialog was lost. Now the dialog stays open; its next OK
  // stores the pass, which counts once for the rule proposal.
  const int32_t id = Store(NewItem(10000, -300));
  CBankingItem item = Load(id);
  answers_ = {{.account = 8400, .heldByOther = true}, {.account = 8400}, {.account = 4970}};
  ManualBookingPasses passes;
  EXPECT_EQ(BookTransactionManually(bank_, item, Dialog(), passes), ManualBookingResult::kBooked);
  EXPECT_EQ(refusedStores_, 1);
  EXPECT_EQ(proposals_.size(), 2u) << "one dialog for each pass";
  ASSERT_EQ(messages_.messages.size(), 1u);
  EXPECT_TRUE(messages_.Showed(data::kStoreWriteLockedMessage));
  EXPECT_EQ(passes.account1, 8400);
  EXPECT_EQ(passes.account2, 4970);
  const CBankingItem stored = Load(id);
  EXPECT_EQ(stored.m_bookedSum, 9700);
  EXPECT_EQ(stored.m_bookingAccounts, "8400,4970");
  EXPECT_EQ(BookingsOf(id).size(), 2u);
}

TEST_F(BankBooking, ProposalTextTakesTheSepaPurpose) {
  CBankingItem item = NewItem(-500);
  item.SetCounterpartyName("");
  item.SetPurpose("SVWZ+Miete");
  item.m_flags[kItemFlagSepa] = 1;
  item.m_sepaPurpose = "Miete Mai";
  data::CBuchung booking;
  ManualBookingPasses passes;
  passes.recognise = 1;
  ProposeManualBooking(bank_, item, passes, booking);
  EXPECT_EQ(booking.m_text, "Miete Mai");
  EXPECT_EQ(booking.m_createRule, 1);
  EXPECT_EQ(booking.m_financeAccount, 1200);
  EXPECT_EQ(booking.m_euCountry, -1);
}

TEST_F(BankBooking, RuleAfterManualBooking) {
  AddAccount(4210, 1900);
  AddAccount(4970, 700);
  AddAccount(8338, 1900, 1, 1);
  data::GetEuLandArray().Load();
  const data::EuItem& austria = data::GetEuLandArray().GetById(1);

  struct Case {
    const char* name;
    int32_t amount;
    ManualBookingPasses passes;
    int32_t signFilter;
    int32_t method;
    int32_t vat1;
    int32_t vat2;
    int32_t euCountry;
  } cases[] = {
      {"expense with fee account",
       -10500,
       {4210, 4970, -1, 1},
       kSignExpenses,
       kMethodAmountAndFee,
       1900,
       700,
       -1},
      {"income", 500, {4210, 0, -1, 1}, kSignIncomes, kMethodAmount, 1900, 0, -1},
      {"zero amount", 0, {4210, 0, -1, 1}, kSignExpenses, kMethodAmount, 1900, 0, -1},
      {"unknown account", -500, {4999, 0, -1, 1}, kSignExpenses, kMethodAmount, 0, 0, -1},
      {"EU account, reduced rate",
       500,
       {8338, 0, 1, 1},
       kSignIncomes,
       kMethodAmount,
       austria.reducedRate,
       0,
       1},
      {"EU account without a country",
       500,
       {8338, 0, -1, 1},
       kSignIncomes,
       kMethodAmount,
       1900,
       0,
       -1},
      {"country on a plain account",
       500,
       {4210, 0, 1, 1},
       kSignIncomes,
       kMethodAmount,
       1900,
       0,
       -1},
  };
  for (const Case& c : cases) {
    CBankingItem item = NewItem(c.amount);
    item.m_flags[kItemFlagSepa] = 1;
    item.m_sepaPurpose = "Miete\r\nMai";
    item.m_creditorId = "DE98ZZZ";
    item.m_mandateReference = "M1";
    const CRegel rule = BuildRuleAfterManualBooking(item, c.passes);
    EXPECT_EQ(rule.m_bankAccountId, bank_.GetRecordId()) << c.name;
    EXPECT_EQ(rule.GetPayerText(), "Shop GmbH") << c.name;
    EXPECT_EQ(rule.GetPurposePattern(), "Miete Mai") << c.name;
    EXPECT_EQ(rule.m_amount, std::abs(c.amount)) << c.name;
    EXPECT_EQ(rule.m_signFilter, c.signFilter) << c.name;
    EXPECT_EQ(rule.m_bookingMethod, c.method) << c.name;
    EXPECT_EQ(rule.m_bookingAccount1, c.passes.account1) << c.name;
    EXPECT_EQ(rule.m_bookingAccount2, c.passes.account2) << c.name;
    EXPECT_EQ(rule.m_vatRate1, c.vat1) << c.name;
    EXPECT_EQ(rule.m_vatRate2, c.vat2) << c.name;
    EXPECT_EQ(rule.m_euCountry, c.euCountry) << c.name;
    EXPECT_EQ(rule.GetCreditorText(), "DE98ZZZ") << c.name;
    EXPECT_EQ(rule.GetMandateText(), "M1") << c.name;
    for (int32_t on : {rule.m_bankAccountOn, rule.m_purposeOn, rule.m_exclusionOn, rule.m_payerOn,
                       rule.m_amountOn, rule.m_creditorOn, rule.m_mandateOn}) {
      EXPECT_EQ(on, 0) << c.name << ": criteria stay off";
    }
  }
}

TEST_F(BankBooking, RuleFromTransaction) {
  struct Case {
    int32_t fee;
    int32_t compensation;
    int32_t method;
  } cases[] = {
      {0, 0, kMethodAmount}, {-300, 0, kMethodAmountAndFee}, {0, 500, kMethodAmountAndFee}};
  for (const Case& c : cases) {
    CBankingItem item = NewItem(-10500, c.fee);
    item.m_compensationAmount = c.compensation;
    item.m_creditorId = "DE98ZZZ";  // copied even without SEPA flag
    const CRegel rule = BuildRuleFromTransaction(item);
    EXPECT_EQ(rule.m_bookingMethod, c.method) << c.fee << " " << c.compensation;
    EXPECT_EQ(rule.m_signFilter, kSignBoth);
    EXPECT_EQ(rule.m_amount, 10500);
    EXPECT_EQ(rule.GetPurposePattern(), "Rechnung 17");
    EXPECT_EQ(rule.GetCreditorText(), "DE98ZZZ");
    EXPECT_EQ(rule.m_bookingAccount1, 0);
    EXPECT_EQ(rule.m_payerOn, 0);
  }
}

TEST(PurposePattern, LineBreaksAndLengthInCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"a\r\nb", "a b"},
      {"a\nb\rc", "a bc"},
      {std::string(60, 'x'), std::string(54, 'x')},
      {std::string(53, 'x') + "ÄÖÜ", std::string(53, 'x') + "Ä"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(MakePurposePattern(in), out) << in;
}

// --- Collective booking -------------------------------------------------------

TEST_F(BankBooking, CollectiveBookingWithOneSetOfAccounts) {
  CBankingItem first = NewItem(-1000);
  first.SetPurpose("eins");
  CBankingItem second = NewItem(2000, -50);
  second.SetPurpose("zwei");
  CBankingItem returned = NewItem(-10500);
  returned.SetPurpose("drei");
  returned.m_originalAmount = 10000;
  returned.m_compensationAmount = 500;
  returned.m_flags[kItemFlagSepa] = 1;
  CBankingItem notSelected = NewItem(-700);
  const int32_t a = Store(first);
  const int32_t b = Store(second);
  const int32_t c = Store(returned);
  const int32_t d = Store(notSelected);

  CollectiveBookingChoice choice;
  choice.amountAccount = 4210;
  choice.amountVatRate = 1900;
  choice.euCountry = 3;
  choice.feeAccount = 4970;
  choice.feeVatRate = 0;
  choice.takePayer = false;
  choice.takePurpose = true;
  const BankBookingCount count = BookTransactionsCollectively(bank_, {c, a, b}, choice);
  EXPECT_EQ(count.processed, 3);
  EXPECT_EQ(count.skipped, 0);

  struct Expect {
    int32_t id;
    std::vector<int32_t> amounts;
    int32_t bookedSum;
    const char* accounts;
    const char* text;
  } expected[] = {{a, {-1000}, -1000, "4210", "eins"},
                  {b, {2000, -50}, 1950, "4210,4970", "zwei"},
                  {c, {-10000, -500}, -10500, "4210,4970", "drei"}};
  for (const Expect& e : expected) {
    const CBankingItem item = Load(e.id);
    EXPECT_NE(item.m_flags[kItemFlagBooked], 0) << e.text;
    EXPECT_EQ(item.m_bookedSum, e.bookedSum) << e.text;
    EXPECT_EQ(item.m_bookingAccounts, e.accounts) << e.text;
    const std::vector<data::CBuchung> bookings = BookingsOf(e.id);
    ASSERT_EQ(bookings.size(), e.amounts.size()) << e.text;
    for (size_t i = 0; i < bookings.size(); ++i) {
      EXPECT_EQ(bookings[i].m_amount, e.amounts[i]) << e.text;
      EXPECT_EQ(bookings[i].m_text, e.text) << e.text;
      EXPECT_EQ(bookings[i].m_financeAccount, 1200) << e.text;
      EXPECT_EQ(bookings[i].m_bookingAccount, i == 0 ? 4210 : 4970) << e.text;
      EXPECT_EQ(bookings[i].m_vatRate, i == 0 ? 1900 : 0) << e.text;
      EXPECT_EQ(bookings[i].m_euCountry, i == 0 ? 3 : -1) << e.text;
    }
  }
  EXPECT_EQ(Load(d).m_flags[kItemFlagBooked], 0);
  EXPECT_TRUE(BookingsOf(d).empty());
  ShowCollectiveBookingMessage(count);
  EXPECT_TRUE(messages_.messages.empty());
}

// Regression: a collective booking held the lock's settings alone from its
// first read to its last sync: on a slow disk another program's save of an
// unrelated booking waited past the five seconds and was refused. Now it
// holds them shared: at every sync it makes while it holds them, the other
// program saves at once, and the transactions are booked.
TEST_F(BankBooking, AnotherProgramSavesDuringTheSyncsOfACollectiveBooking) {
  std::vector<int32_t> ids;
  for (int i = 0; i < 3; ++i) ids.push_back(Store(NewItem(-1000 - i)));
  const data::CBuchung theirs = taldor::test::TheirBookingOf2031(1300, 4999);
  // The other program has written since this one's last sync.
  ASSERT_TRUE(taldor::test::TheySaveABookingAtOnce(path_, theirs, false));
  CollectiveBookingChoice choice;
  choice.amountAccount = 4210;
  BankBookingCount count;
  int saved = 0;
  {
    taldor::test::SavesAtHeldSyncs other(path_, theirs);
    count = BookTransactionsCollectively(bank_, ids, choice);
    EXPECT_GT(other.saves, 0) << "syncs while the booking holds the settings";
    EXPECT_EQ(other.stored, other.saves) << "each stored at once";
    saved = other.stored;
  }
  EXPECT_EQ(count.processed, 3);
  int stored = 0;
  data::CBuchung booking;
  while (booking.ReadNext()) stored += booking.m_financeAccount == 1300 ? 1 : 0;
  EXPECT_EQ(stored, 1 + saved);
}

TEST_F(BankBooking, CollectiveBookingTexts) {
  struct Case {
    bool payer;
    bool purpose;
    const char* text;
  } cases[] = {{true, false, "Shop GmbH"},
               {false, true, "SVWZ+Miete"},
               {true, true, "Shop GmbH\r\nSVWZ+Miete"},
               {false, false, ""}};
  for (const Case& c : cases) {
    CBankingItem item = NewItem(-100);
    item.SetPurpose("SVWZ+Miete");
    item.m_flags[kItemFlagSepa] = 1;
    item.m_sepaPurpose = "Miete";
    const int32_t id = Store(item);
    CollectiveBookingChoice choice;
    choice.takePayer = c.payer;
    choice.takePurpose = c.purpose;
    BookTransactionsCollectively(bank_, {id}, choice);
    const std::vector<data::CBuchung> bookings = BookingsOf(id);
    ASSERT_EQ(bookings.size(), 1u) << c.text;
    EXPECT_EQ(bookings[0].m_text, c.text);
  }
}

TEST_F(BankBooking, CollectiveBookingSkipsTheLockedPeriod) {
  const int32_t locked = Store(NewItem(-100, 0, CDate(30, 4, 2024)));
  const int32_t open = Store(NewItem(-100, 0, CDate(1, 5, 2024)));
  LockUntil(CDate(30, 4, 2024));
  EXPECT_EQ(GetBankingLockDate(), CDate(30, 4, 2024));
  const BankBookingCount count =
      BookTransactionsCollectively(bank_, {locked, open}, CollectiveBookingChoice());
  EXPECT_EQ(count.lockDate, CDate(30, 4, 2024));
  EXPECT_EQ(count.processed, 1);
  EXPECT_EQ(count.skipped, 1);
  EXPECT_EQ(Load(locked).m_flags[kItemFlagBooked], 0);
  EXPECT_TRUE(BookingsOf(locked).empty());
  EXPECT_NE(Load(open).m_flags[kItemFlagBooked], 0);
  ShowCollectiveBookingMessage(count);
  ASSERT_EQ(messages_.messages.size(), 1u);
  EXPECT_TRUE(messages_.Showed(371));
  EXPECT_NE(messages_.messages[0].first.find(" 2024 "), std::string::npos)
      << messages_.messages[0].first;
}

// Regression: a booking from the bank decided from the lock as this program
// had read it: a lock another program switched on since (while the list
// was shown, or while the booking dialog was open) was not seen, and the
// transaction was booked into the period it locked. Now each road reads
// the lock as the book holds it and holds it while it books: the
// transaction stays open, nothing is booked and the lock is told.
TEST_F(BankBooking, BookingFromTheBankReadsTheLockAnotherProgramSwitchedOn) {
  enum class Road { kByHand, kCollectively, kByRule };
  const struct {
    const char* what;
    Road road;
  } cases[] = {
      {"by hand, locked while the dialog is open", Road::kByHand},
      {"collectively", Road::kCollectively},
      {"by its rule", Road::kByRule},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A book of its own for each road, not locked yet.
    if (&c != &cases[0]) SetUp();
    CRegel rule;
    rule.m_bookingAccount1 = 4210;
    ASSERT_TRUE(data::GetBookStore().InsertRecord(rule));
    CBankingItem open = NewItem(-10000, 0, CDate(10, 5, 2024));
    open.m_ruleId = rule.GetRecordId();
    const int32_t id = Store(open);
    ASSERT_EQ(data::GetOptionCache().GetInt(data::kOptLockMode, 0), 0);
    messages_.messages.clear();
    const auto lock = [this] { taldor::test::TheyLockUntil(path_, CDate(31, 12, 2030)); };
    switch (c.road) {
      case Road::kByHand: {
        answers_ = {{.account = 4210}};
        CBankingItem item = Load(id);
        ManualBookingPasses passes;
        const EditBookingFunction dialog = Dialog();
        const auto lockingDialog = [&](data::CBuchung& booking,
                                       const data::StoreBookingFunction& store) {
          lock();
          return dialog(booking, store);
        };
        EXPECT_EQ(BookTransactionManually(bank_, item, lockingDialog, passes),
                  ManualBookingResult::kCancelled);
        EXPECT_EQ(refusedStores_, 1) << "the dialog stayed open";
        refusedStores_ = 0;
        break;
      }
      case Road::kCollectively: {
        lock();
        CollectiveBookingChoice choice;
        choice.amountAccount = 4210;
        const BankBookingCount count = BookTransactionsCollectively(bank_, {id}, choice);
        EXPECT_EQ(count.skipped, 1);
        ShowCollectiveBookingMessage(count);
        break;
      }
      case Road::kByRule: {
        lock();
        const BankBookingCount count = BookRecognisedTransactions(bank_, {id});
        EXPECT_EQ(count.skipped, 1);
        ShowRecognisedBookingMessages(count);
        break;
      }
    }
    EXPECT_TRUE(BookingsOf(id).empty());
    EXPECT_EQ(Load(id).m_flags[kItemFlagBooked], 0);
    EXPECT_EQ(Load(id).m_bookedSum, 0);
    ASSERT_EQ(messages_.messages.size(), 1u) << "the lock told once";
    const std::string told = messages_.messages[0].first;
    EXPECT_NE(told.find(c.road == Road::kByHand ? "31.12.2030" : "2030"), std::string::npos)
        << told;
  }
}

// Regression: bookings from the bank made collectively or by a rule were
// held only to the period lock: a booking on the cash account (cash taken
// from the bank) went into a day the daily cash lock had closed, changing
// the closed cash book, also when another program had closed it after this
// one read the settings. Now such a transaction stays open, nothing of it
// is booked and the cash lock date is told, as for every other booking;
// bookings off the cash account, or after the closed day, are made.
TEST_F(BankBooking, BookingFromTheBankLeavesADayTheOtherProgramClosedInTheCashBook) {
  enum class Road { kCollectively, kByRule };
  const struct {
    const char* what;
    Road road;
    int32_t account;     // the amount's account
    int32_t feeAccount;  // the fee's account (collectively) or the rule's second account
    int32_t fee;
    CDate date;
    bool booked;
  } cases[] = {
      {"collectively onto the cash account", Road::kCollectively, 1000, 0, 0, CDate(10, 5, 2024),
       false},
      {"collectively, on the closed day itself", Road::kCollectively, 1000, 0, 0,
       CDate(15, 5, 2024), false},
      {"collectively, the fee onto the cash account", Road::kCollectively, 4210, 1000, -300,
       CDate(10, 5, 2024), false},
      {"collectively after the closed day", Road::kCollectively, 1000, 0, 0, CDate(16, 5, 2024),
       true},
      {"collectively off the cash account", Road::kCollectively, 4210, 4970, -300,
       CDate(10, 5, 2024), true},
      {"by its rule onto the cash account", Road::kByRule, 1000, 0, 0, CDate(10, 5, 2024), false},
      {"by its rule, the fee onto the cash account", Road::kByRule, 4210, 1000, -300,
       CDate(10, 5, 2024), false},
      {"by its rule after the closed day", Road::kByRule, 1000, 0, 0, CDate(16, 5, 2024), true},
      {"by its rule off the cash account", Road::kByRule, 4210, 4970, -300, CDate(10, 5, 2024),
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (&c != &cases[0]) SetUp();
    ASSERT_TRUE(data::GetOptionCache().SetInt(data::kOptCashAccount, 1000));
    CRegel rule;
    rule.m_bookingAccount1 = c.account;
    if (c.feeAccount != 0) {
      rule.m_bookingMethod = kMethodAmountAndFee;
      rule.m_bookingAccount2 = c.feeAccount;
    }
    ASSERT_TRUE(data::GetBookStore().InsertRecord(rule));
    CBankingItem open = NewItem(-10000, c.fee, c.date);
    open.m_ruleId = rule.GetRecordId();
    const int32_t id = Store(open);
    // The other program closes the cash book through 15.05.2024.
    taldor::test::TheyStoreSetting(path_, data::kOptCashLockStart, "20240101");
    taldor::test::TheyStoreSetting(path_, data::kOptCashLockedUntil, "20240515");
    messages_.messages.clear();
    BankBookingCount count;
    if (c.road == Road::kCollectively) {
      CollectiveBookingChoice choice;
      choice.amountAccount = c.account;
      choice.feeAccount = c.feeAccount;
      count = BookTransactionsCollectively(bank_, {id}, choice);
      ShowCollectiveBookingMessage(count);
    } else {
      count = BookRecognisedTransactions(bank_, {id});
      ShowRecognisedBookingMessages(count);
    }
    EXPECT_EQ(count.processed, c.booked ? 1 : 0);
    EXPECT_EQ(count.cashLocked, c.booked ? 0 : 1);
    EXPECT_EQ(count.skipped, 0) << "the period is open";
    EXPECT_EQ(count.failed, 0);
    EXPECT_EQ(BookingsOf(id).empty(), !c.booked);
    EXPECT_EQ(Load(id).m_flags[kItemFlagBooked] != 0, c.booked);
    EXPECT_EQ(Load(id).m_bookedSum, c.booked ? -10000 + c.fee : 0);
    if (!c.booked) {
      ASSERT_FALSE(messages_.messages.empty());
      const std::string told = messages_.messages.back().first;
      EXPECT_NE(told.find("15.05.2024"), std::string::npos) << told;
      EXPECT_EQ(messages_.messages.size(), 1u) << "the lock told once";
    }
  }
}

TEST_F(BankBooking, LockDateNeedsTheLockMode) {
  data::GetOptionCache().SetUInt(data::kOptLockedUntil, CDate(30, 4, 2024).GetPacked());
  EXPECT_TRUE(GetBankingLockDate().IsEmpty()) << "lock mode off";
  data::GetOptionCache().SetInt(data::kOptLockMode, 1);
  EXPECT_EQ(GetBankingLockDate(), CDate(30, 4, 2024));
  EXPECT_TRUE(IsLockedForBanking(CDate(30, 4, 2024), CDate(30, 4, 2024)));
  EXPECT_FALSE(IsLockedForBanking(CDate(1, 5, 2024), CDate(30, 4, 2024)));
  EXPECT_FALSE(IsLockedForBanking(CDate(1, 1, 2000), CDate()));
}

// --- Booking recognised transactions --------------------------------------

TEST_F(BankBooking, RecognisedTransactionsAreBookedByTheirRule) {
  foundation::ScopedFixedClock clock(15, 6, 2024);
  CRegel rent;
  rent.m_bookingAccount1 = 4210;
  rent.m_textMode1 = kTextPayerAndPurpose;
  rent.SetLastUsedDate(CDate(1, 1, 2024));
  ASSERT_TRUE(data::GetBookStore().InsertRecord(rent));
  CRegel shop;
  shop.m_bookingMethod = kMethodAmountAndFee;
  shop.m_bookingAccount1 = 8400;
  shop.m_bookingAccount2 = 4970;
  shop.SetLastUsedDate(CDate(1, 1, 2024));
  ASSERT_TRUE(data::GetBookStore().InsertRecord(shop));
  CRegel unused;
  unused.SetLastUsedDate(CDate(1, 1, 2024));
  ASSERT_TRUE(data::GetBookStore().InsertRecord(unused));

  auto item = [&](int32_t amount, int32_t fee, int32_t rule, const CDate& date) {
    CBankingItem i = NewItem(amount, fee, date);
    i.m_ruleId = rule;
    return Store(i);
  };
  const int32_t rentItem = item(-80000, 0, rent.GetRecordId(), CDate(3, 6, 2024));
  const int32_t sale = item(10000, -300, shop.GetRecordId(), CDate(4, 6, 2024));
  const int32_t lockedItem = item(-100, 0, rent.GetRecordId(), CDate(31, 5, 2024));
  const int32_t goneRule = item(-100, 0, 999, CDate(5, 6, 2024));
  const int32_t noRule = item(-100, 0, 0, CDate(5, 6, 2024));
  CBankingItem otherAccount = NewItem(-100);
  otherAccount.m_bankAccountId = bank_.GetRecordId() + 100;
  otherAccount.m_ruleId = rent.GetRecordId();
  const int32_t foreign = Store(otherAccount);

  LockUntil(CDate(31, 5, 2024));
  const BankBookingCount count = BookRecognisedTransactions(bank_);
  EXPECT_EQ(count.processed, 2);
  EXPECT_EQ(count.skipped, 1);

  const CBankingItem rentStored = Load(rentItem);
  EXPECT_NE(rentStored.m_flags[kItemFlagBooked], 0);
  EXPECT_EQ(rentStored.m_bookingAccounts, "4210");
  const std::vector<data::CBuchung> rentBookings = BookingsOf(rentItem);
  ASSERT_EQ(rentBookings.size(), 1u);
  EXPECT_EQ(rentBookings[0].m_amount, -80000);
  EXPECT_EQ(rentBookings[0].m_text, "Shop GmbH\r\nRechnung 17");
  EXPECT_EQ(rentBookings[0].m_financeAccount, 1200);

  EXPECT_EQ(Load(sale).m_bookingAccounts, "8400,4970");
  const std::vector<data::CBuchung> saleBookings = BookingsOf(sale);
  ASSERT_EQ(saleBookings.size(), 2u);
  EXPECT_EQ(int64_t{saleBookings[0].m_amount} + saleBookings[1].m_amount, 9700);

  for (int32_t untouched : {lockedItem, goneRule, noRule, foreign}) {
    EXPECT_EQ(Load(untouched).m_flags[kItemFlagBooked], 0) << untouched;
    EXPECT_TRUE(BookingsOf(untouched).empty()) << untouched;
  }

  for (const auto& [id, lastUsed] : {std::pair{rent.GetRecordId(), CDate(15, 6, 2024)},
                                     std::pair{shop.GetRecordId(), CDate(15, 6, 2024)},
                                     std::pair{unused.GetRecordId(), CDate(1, 1, 2024)}}) {
    CRegel stored;
    ASSERT_TRUE(data::GetBookStore().LoadRecord(stored, id));
    EXPECT_EQ(stored.GetLastUsedDate(), lastUsed) << id;
  }

  ShowRecognisedBookingMessages(count);
  ASSERT_EQ(messages_.messages.size(), 2u);
  EXPECT_EQ(messages_.messages[0].first.rfind("<h1>2 Umsätze", 0), 0u)
      << messages_.messages[0].first;
  EXPECT_TRUE(messages_.Showed(369));
  EXPECT_NE(messages_.messages[1].first.find(" 2024 "), std::string::npos);
}

// A rule stored by an earlier version with 150 % booked 1.000,00 at 150 %
// through "Automatisch", and a collective booking's rate of 150 % (from an
// account's default) booked at 150 %: a rate no VAT rate can be leaves the
// transaction open, books nothing of it, and is named with the rule or the
// account it comes from; the rates of 0 to 100 % still book.
TEST_F(BankBooking, ARateNoVatRateCanBeBooksNothingByRuleOrCollectively) {
  struct Case {
    int32_t method;
    int32_t amountRate;
    int32_t feeRate;
    const char* named;  // the rate the refusal names; none: booked
  };
  const Case cases[] = {
      {kMethodAmount, 15000, 0, "150,00 %"},
      {kMethodAmount, -700, 0, "-7,00 %"},
      {kMethodAmount, 10001, 0, "100,01 %"},
      {kMethodAmountAndFee, 1900, 15000, "150,00 %"},
      {kMethodAmount, 0, 0, nullptr},
      {kMethodAmount, 10000, 0, nullptr},
      {kMethodAmountAndFee, 700, 1900, nullptr},
      {kMethodAmount, 1900, 15000, nullptr},
  };
  enum class Road { kRule, kCollective };
  int day = 0;
  for (const Road road : {Road::kRule, Road::kCollective}) {
    for (const Case& c : cases) {
      const bool rule = road == Road::kRule;
      const std::string where = std::string(rule ? "rule " : "collective ") +
                                std::to_string(c.amountRate) + "/" + std::to_string(c.feeRate);
      CRegel byRule;
      byRule.SetName("Miete");
      byRule.m_bookingMethod = c.method;
      byRule.m_bookingAccount1 = 4210;
      byRule.m_bookingAccount2 = 4970;
      byRule.m_vatRate1 = c.amountRate;
      byRule.m_vatRate2 = c.feeRate;
      ASSERT_TRUE(data::GetBookStore().InsertRecord(byRule));
      // A fee only where the rule or choice books one.
      const bool withFee = c.method == kMethodAmountAndFee;
      CBankingItem open = NewItem(-100000, withFee ? -250 : 0, CDate(++day, 6, 2024));
      open.m_ruleId = rule ? byRule.GetRecordId() : 0;
      const int32_t id = Store(open);
      CollectiveBookingChoice choice;
      choice.amountAccount = 4210;
      choice.amountVatRate = c.amountRate;
      choice.feeAccount = withFee ? 4970 : 0;
      choice.feeVatRate = c.feeRate;
      messages_.messages.clear();
      const BankBookingCount count = rule ? BookRecognisedTransactions(bank_)
                                          : BookTransactionsCollectively(bank_, {id}, choice);
      rule ? ShowRecognisedBookingMessages(count) : ShowCollectiveBookingMessage(count);
      EXPECT_EQ(count.processed, c.named ? 0 : 1) << where;
      EXPECT_EQ(count.failed, 0) << where;
      EXPECT_EQ(count.refusedRates.size(), c.named ? 1u : 0u) << where;
      EXPECT_EQ(Load(id).m_flags[kItemFlagBooked] != 0, c.named == nullptr) << where;
      const std::vector<data::CBuchung> bookings = BookingsOf(id);
      EXPECT_EQ(bookings.size(), c.named ? 0u : withFee ? 2u : 1u) << where;
      for (const data::CBuchung& booking : bookings) {
        EXPECT_TRUE(data::IsVatRate(booking.m_vatRate)) << where;
      }
      if (!c.named) continue;
      if (!rule) {
        EXPECT_EQ(count.failedIds, std::vector<int32_t>{id}) << where << ": tried again on OK";
      }
      const std::string source =
          rule ? std::string("Steuersatz ") + c.named + " der Regel 'Miete'"
               : std::string("Steuersatz ") + c.named + " für das Konto " +
                     (c.amountRate != 15000 && c.feeRate == 15000 ? "4970" : "4210");
      bool named = false;
      for (const auto& message : messages_.messages) {
        named = named || (message.first.find(source) != std::string::npos &&
                          message.first.find("Shop GmbH") != std::string::npos);
      }
      EXPECT_TRUE(named) << where << ": " << source;
      // The next case starts without this transaction.
      CBankingItem done = Load(id);
      done.m_flags[kItemFlagBooked] = 1;
      ASSERT_TRUE(data::GetBookStore().UpdateRecord(done));
    }
  }
}

TEST_F(BankBooking, ACountOfOneReadsInTheSingular) {
  // Fault guarded: one booked, failed or kept transaction was reported as
  // "1 Umsätze" and "1 Buchungen".
  BankBookingCount count;
  count.processed = 1;
  count.failed = 1;
  count.kept = 1;
  ShowRecognisedBookingMessages(count);
  ASSERT_EQ(messages_.messages.size(), 3u);
  EXPECT_EQ(messages_.messages[0].first.rfind("<h1>1 Umsatz wurde automatisch gebucht", 0), 0u)
      << messages_.messages[0].first;
  EXPECT_NE(messages_.messages[1].first.find("1 Umsatz konnte nicht gebucht werden"),
            std::string::npos)
      << messages_.messages[1].first;
  EXPECT_NE(messages_.messages[2].first.find("1 Buchung aus einem Bankumsatz"), std::string::npos)
      << messages_.messages[2].first;
}

TEST_F(BankBooking, RecognisedBookingOfAPartlyBookedTransactionBooksOnlyTheRest) {
  // Fault guarded: booking by rule booked the full amount again after part
  // of the transaction had been booked by hand.
  struct Case {
    int32_t method;
    int32_t amount;
    int32_t fee;
    int32_t bookedSum;
    std::vector<int32_t> amounts;  // of the rule bookings
  } cases[] = {
      {kMethodAmount, -10000, 0, -4000, {-6000}},
      {kMethodAmountAndFee, 10000, -300, 10000, {-300}},
      {kMethodFixedAndRest, 10000, 0, 2500, {7500}},
      {kMethodAmount, -10000, 0, -12000, {}},
  };
  for (const Case& c : cases) {
    CRegel rule;
    rule.m_bookingMethod = c.method;
    rule.m_fixedAmount = 3000;
    rule.m_bookingAccount1 = 4210;
    rule.m_bookingAccount2 = 4970;
    ASSERT_TRUE(data::GetBookStore().InsertRecord(rule));
    CBankingItem item = NewItem(c.amount, c.fee);
    item.m_ruleId = rule.GetRecordId();
    item.m_bookedSum = c.bookedSum;
    item.m_bookingAccounts = "4900";
    const int32_t id = Store(item);
    const BankBookingCount count = BookRecognisedTransactions(bank_);
    EXPECT_EQ(count.processed, 1) << c.method;
    std::vector<int32_t> amounts;
    for (const data::CBuchung& booking : BookingsOf(id)) {
      amounts.push_back(booking.m_amount);
      EXPECT_EQ(booking.m_bookingAccount, 4210) << c.method;
    }
    EXPECT_EQ(amounts, c.amounts) << c.method << " " << c.bookedSum;
    const CBankingItem stored = Load(id);
    EXPECT_NE(stored.m_flags[kItemFlagBooked], 0) << c.method;
    EXPECT_EQ(stored.m_bookingAccounts, c.amounts.empty() ? "4900" : "4900,4210") << c.method;
    int64_t sum = c.bookedSum;
    for (int32_t a : c.amounts) sum += a;
    EXPECT_EQ(stored.m_bookedSum, sum) << c.method;
  }
}

TEST_F(BankBooking, AFailedSecondRuleBookingLeavesTheTransactionOpenAndIsReported) {
  // Fault guarded: when the fee or remainder booking could not be stored,
  // the transaction was still marked booked and the user was told nothing
  // (or "Keine Umsätze erkannt").
  CRegel rule;
  rule.m_bookingMethod = kMethodFixedAndRest;
  rule.m_fixedAmount = 3000;
  rule.m_bookingAccount1 = 4210;
  rule.m_bookingAccount2 = 4970;
  rule.m_textMode1 = kTextFixed;
  rule.SetFixedText1("Miete");
  // The second booking's text (fixed text, a blank, the payer) is longer
  // than a record can hold, so that booking cannot be stored.
  rule.m_textMode2 = kTextFixedAndPayer;
  rule.SetFixedText2(std::string(35000, 'x'));
  ASSERT_TRUE(data::GetBookStore().InsertRecord(rule));
  CBankingItem item = NewItem(-10000);
  item.SetCounterpartyName(std::string(30000, 'p'));
  item.m_ruleId = rule.GetRecordId();
  const int32_t id = Store(item);

  const BankBookingCount count = BookRecognisedTransactions(bank_);
  EXPECT_EQ(count.processed, 0);
  EXPECT_EQ(count.failed, 1);
  EXPECT_TRUE(BookingsOf(id).empty()) << "the main booking is taken back";
  const CBankingItem stored = Load(id);
  EXPECT_EQ(stored.m_flags[kItemFlagBooked], 0);
  EXPECT_EQ(stored.m_bookingAccounts, "");
  EXPECT_EQ(stored.m_bookedSum, 0);

  ShowRecognisedBookingMessages(count);
  ASSERT_EQ(messages_.messages.size(), 1u);
  EXPECT_TRUE(messages_.Showed(5722));
  EXPECT_FALSE(messages_.Showed(252));
  EXPECT_NE(messages_.messages[0].first.find('1'), std::string::npos);
}

TEST_F(BankBooking, AManualBookingWhoseTransactionChangedMeanwhileIsTakenBack) {
  // Fault guarded: the booking stayed stored when the transaction could not
  // be rewritten, so the transaction did not count it and its next booking
  // booked the amount again; nobody was told.
  const int32_t id = Store(NewItem(-10000));
  CBankingItem item = Load(id);
  data::CVarBase other;  // another program with the same book
  other.SetFileName(path_);
  answers_ = {{4210}};
  ManualBookingPasses passes;
  const EditBookingFunction edit = [&](data::CBuchung& booking,
                                       const data::StoreBookingFunction& store) {
    // While the dialog is open the other program rewrites the transaction
    // (it grows and moves).
    CBankingItem theirs;
    EXPECT_TRUE(other.LoadRecord(theirs, id));
    theirs.SetPurpose(std::string(700, 'r'));
    EXPECT_TRUE(other.UpdateRecord(theirs));
    return Dialog()(booking, store);
  };
  EXPECT_EQ(BookTransactionManually(bank_, item, edit, passes), ManualBookingResult::kFailed);
  EXPECT_TRUE(BookingsOf(id).empty()) << "the booking is taken back";
  EXPECT_EQ(item.m_bookedSum, 0);
  EXPECT_EQ(item.m_bookingAccounts, "");
  const CBankingItem stored = Load(id);
  EXPECT_EQ(stored.m_bookedSum, 0);
  EXPECT_EQ(stored.m_flags[kItemFlagBooked], 0);
  ASSERT_EQ(messages_.messages.size(), 1u);
  EXPECT_TRUE(messages_.Showed(data::kStoreWriteConflictMessage));

  // Booked again from what is stored now, the amount is booked once.
  CBankingItem again = Load(id);
  answers_ = {{4210}};
  EXPECT_EQ(BookTransactionManually(bank_, again, Dialog(), passes), ManualBookingResult::kBooked);
  ASSERT_EQ(BookingsOf(id).size(), 1u);
  EXPECT_EQ(Load(id).m_bookedSum, -10000);
}

TEST_F(BankBooking, CollectiveAndRuleBookingTakeBackWhatATransactionCannotCount) {
  // Fault guarded: when the transaction itself could not be rewritten, its
  // collective or rule bookings stayed stored while it stayed open, so the
  // next booking booked it twice.
  CRegel rule;
  rule.m_bookingMethod = kMethodAmount;
  rule.m_bookingAccount1 = 4210;
  ASSERT_TRUE(data::GetBookStore().InsertRecord(rule));
  for (const bool byRule : {false, true}) {
    CBankingItem full = NewItem(-10000);
    full.m_ruleId = byRule ? rule.GetRecordId() : 0;
    FillUpTo(full, 2);
    const int32_t refused = Store(full);
    CBankingItem plain = NewItem(-2000);
    plain.m_ruleId = full.m_ruleId;
    const int32_t booked = Store(plain);
    messages_.messages.clear();
    CollectiveBookingChoice choice;
    choice.amountAccount = 4210;
    const BankBookingCount count =
        byRule ? BookRecognisedTransactions(bank_)
               : BookTransactionsCollectively(bank_, {refused, booked}, choice);
    EXPECT_EQ(count.failed, 1) << byRule;
    EXPECT_EQ(count.processed, 1) << byRule;
    EXPECT_EQ(count.kept, 0) << byRule;
    EXPECT_TRUE(BookingsOf(refused).empty()) << byRule;
    EXPECT_EQ(Load(refused).m_flags[kItemFlagBooked], 0) << byRule;
    EXPECT_EQ(Load(refused).m_bookedSum, 0) << byRule;
    EXPECT_EQ(BookingsOf(booked).size(), 1u) << byRule;
    EXPECT_NE(Load(booked).m_flags[kItemFlagBooked], 0) << byRule;
    ShowFailedBookingMessage(count);
    ASSERT_EQ(messages_.messages.size(), 1u) << byRule;
    EXPECT_TRUE(messages_.Showed(5722)) << byRule;
  }
}

TEST_F(BankBooking, TransactionsAnotherProgramBooksMeanwhileAreNamedNotBookedTwice) {
  // Fault guarded: of two marked transactions, one that another program
  // booked on another account since the list showed it was dropped without
  // a word (the user believed both were on the chosen account), and one it
  // booked while this program booked it was said to stay under "Neue
  // Umsätze". A transaction the other program changed otherwise (its rule,
  // say) is booked all the same. Booking the recognised ones named neither
  // one booked nor one deleted before the command.
  CRegel rule;
  rule.m_bookingMethod = kMethodAmount;
  rule.m_bookingAccount1 = 4210;
  ASSERT_TRUE(data::GetBookStore().InsertRecord(rule));
  enum Other { kBooksBefore, kBooksDuring, kChangesDuring };
  const struct {
    const char* what;
    bool byRule;
    Other other;
    int processed;
  } cases[] = {
      {"collective, booked before", false, kBooksBefore, 1},
      {"collective, booked during", false, kBooksDuring, 1},
      {"rule, booked before", true, kBooksBefore, 1},
      {"rule, booked during", true, kBooksDuring, 1},
      {"collective, changed during", false, kChangesDuring, 2},
      {"rule, changed during", true, kChangesDuring, 2},
  };
  const std::function<void(CBankingItem&)> bookElsewhere = [](CBankingItem& item) {
    item.m_flags[kItemFlagBooked] = 1;
    item.m_bookedSum = item.m_amount;
    item.m_bookingAccounts = "4900";
  };
  const std::function<void(CBankingItem&)> changePurpose = [](CBankingItem& item) {
    item.SetPurpose("Rechnung 18");
  };
  const std::function<void(CRegel&)> renameRule = [](CRegel& theirs) { theirs.SetName("Miete"); };
  CDate today;
  today.SetToday();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CBankingItem first = NewItem(-1000);
    first.m_ruleId = rule.GetRecordId();
    const int32_t mine = Store(first);
    CBankingItem second = NewItem(-2000, 0, CDate(12, 5, 2024));
    second.SetCounterpartyName("Stadtwerke");
    second.m_ruleId = rule.GetRecordId();
    const int32_t theirs = Store(second);
    std::vector<int32_t> ids = {mine, theirs};
    if (c.other == kBooksBefore) {
      taldor::test::DelayedSave::Of(path_, theirs, bookElsewhere).Land();
      if (c.byRule) taldor::test::DelayedSave::Of(path_, rule.GetRecordId(), renameRule).Land();
      // A third marked one is deleted by the other program.
      CBankingItem deleted = Load(Store(NewItem(-3000)));
      ids.push_back(deleted.GetRecordId());
      deleted.SetInUse(false);
      ASSERT_TRUE(data::GetBookStore().UpdateRecord(deleted));
    } else {
      const taldor::test::DelayedSave save = taldor::test::DelayedSave::Of(
          path_, theirs, c.other == kBooksDuring ? bookElsewhere : changePurpose);
      // The other program renames the rule, too: the rule's last-use date
      // is no change of the user's to refuse.
      const taldor::test::DelayedSave renaming =
          taldor::test::DelayedSave::Of(path_, rule.GetRecordId(), renameRule);
      taldor::test::LandAfterNextWrite([=] {
        save.Land();
        if (c.byRule) renaming.Land();
      });
    }
    messages_.messages.clear();
    CollectiveBookingChoice choice;
    choice.amountAccount = 4210;
    // The rule booking is given the transactions the list showed as
    // recognised.
    const BankBookingCount count = c.byRule ? BookRecognisedTransactions(bank_, ids)
                                            : BookTransactionsCollectively(bank_, ids, choice);
    taldor::test::PendingLanding() = nullptr;
    EXPECT_EQ(count.processed, c.processed);
    EXPECT_EQ(count.failed, 0);
    EXPECT_EQ(count.kept, 0);
    EXPECT_EQ(BookingsOf(mine).size(), 1u);
    EXPECT_FALSE(messages_.Showed(data::kStoreWriteConflictMessage));
    if (c.byRule) {
      CRegel stamped;
      ASSERT_TRUE(data::GetBookStore().LoadRecord(stamped, rule.GetRecordId()));
      EXPECT_EQ(stamped.GetName(), "Miete");
      EXPECT_EQ(stamped.GetLastUsedDate(), today);
    }
    const CBankingItem other = Load(theirs);
    EXPECT_NE(other.m_flags[kItemFlagBooked], 0);
    if (c.other == kChangesDuring) {
      EXPECT_EQ(other.m_purpose, "Rechnung 18");
      EXPECT_EQ(other.m_bookingAccounts, "4210");
      EXPECT_EQ(BookingsOf(theirs).size(), 1u);
      EXPECT_FALSE(messages_.Showed(5722));
      continue;
    }
    EXPECT_EQ(other.m_bookingAccounts, "4900") << "the other program's booking stays";
    EXPECT_TRUE(BookingsOf(theirs).empty()) << "booked once, by the other program";
    if (c.byRule) {
      ShowRecognisedBookingMessages(count);
    } else {
      ShowCollectiveBookingMessage(count);
    }
    EXPECT_FALSE(messages_.Showed(5722));
    EXPECT_TRUE(messages_.Showed(29163));
    EXPECT_EQ(messages_.Showed(29165), c.other == kBooksBefore);
    std::string told;
    for (const auto& message : messages_.messages) told += message.first;
    EXPECT_NE(told.find("12.05.2024 Stadtwerke -20,00"), std::string::npos) << told;
  }
}

TEST_F(BankBooking, ATransactionAnotherProgramDeletesWhileItIsBookedIsToldAsDeleted) {
  // Fault guarded: a marked or recognised transaction another program
  // deleted after the first write of a collective or rule booking would be
  // counted as one whose booking failed ("nicht gebucht", and kept for OK
  // again) instead of being told as deleted; its bookings are taken back
  // either way.
  CRegel rule;
  rule.m_bookingMethod = kMethodAmount;
  rule.m_bookingAccount1 = 4210;
  ASSERT_TRUE(data::GetBookStore().InsertRecord(rule));
  for (const bool byRule : {false, true}) {
    SCOPED_TRACE(byRule ? "rule" : "collective");
    CBankingItem first = NewItem(-1000);
    first.m_ruleId = rule.GetRecordId();
    const int32_t mine = Store(first);
    CBankingItem second = NewItem(-2000, 0, CDate(12, 5, 2024));
    second.SetCounterpartyName("Stadtwerke");
    second.m_ruleId = rule.GetRecordId();
    const int32_t theirs = Store(second);
    // The other program deletes the second one right after this program's
    // first write, the first transaction's booking.
    const taldor::test::DelayedSave deleting = taldor::test::DelayedSave::Of<CBankingItem>(
        path_, theirs, [](CBankingItem& item) { item.SetInUse(false); });
    taldor::test::LandAfterNextWrite([=] { deleting.Land(); });
    messages_.messages.clear();
    CollectiveBookingChoice choice;
    choice.amountAccount = 4210;
    const BankBookingCount count =
        byRule ? BookRecognisedTransactions(bank_, {mine, theirs})
               : BookTransactionsCollectively(bank_, {mine, theirs}, choice);
    taldor::test::PendingLanding() = nullptr;
    EXPECT_EQ(count.processed, 1);
    EXPECT_EQ(count.gone, 1);
    EXPECT_EQ(count.failed, 0);
    EXPECT_TRUE(count.failedIds.empty()) << "OK again tries nothing";
    EXPECT_EQ(count.kept, 0);
    EXPECT_EQ(BookingsOf(mine).size(), 1u);
    EXPECT_TRUE(BookingsOf(theirs).empty()) << "its booking is taken back";
    CBankingItem gone;
    EXPECT_FALSE(data::GetBookStore().LoadRecord(gone, theirs)) << "deleted by the other program";
    if (byRule) {
      ShowRecognisedBookingMessages(count);
    } else {
      ShowCollectiveBookingMessage(count);
    }
    EXPECT_TRUE(messages_.Showed(29165));
    EXPECT_FALSE(messages_.Showed(5722));
    EXPECT_FALSE(messages_.Showed(5700));
  }
}

TEST_F(BankBooking, CollectiveBookingOfAPartlyBookedTransactionBooksOnlyTheRest) {
  // Fault guarded: collective booking booked the full amount and fee again
  // after part of the transaction had been booked by hand, and overwrote the
  // booked sum so that the duplicate did not show.
  struct Case {
    int32_t amount;
    int32_t fee;
    int32_t bookedSum;
    std::vector<std::pair<int32_t, int32_t>> bookings;  // amount, account
  } cases[] = {
      {-10000, 0, -4000, {{-6000, 4210}}},
      {10000, -300, 10000, {{-300, 4970}}},
      {10000, -300, 4000, {{6000, 4210}, {-300, 4970}}},
      {10000, -300, 9900, {{100, 4210}, {-300, 4970}}},
      {-10000, -300, -10100, {{-200, 4970}}},
      {10000, -300, -500, {{10200, 4210}}},
      {-10000, 0, -12000, {}},
  };
  for (const Case& c : cases) {
    CBankingItem item = NewItem(c.amount, c.fee);
    item.m_bookedSum = c.bookedSum;
    item.m_bookingAccounts = "4900";
    const int32_t id = Store(item);
    CollectiveBookingChoice choice;
    choice.amountAccount = 4210;
    choice.feeAccount = 4970;
    const CollectiveSummary summary = SummariseMarkedTransactions(bank_.GetRecordId(), {id});
    const BankBookingCount count = BookTransactionsCollectively(bank_, {id}, choice);
    EXPECT_EQ(count.processed, 1) << c.bookedSum;
    std::vector<std::pair<int32_t, int32_t>> made;
    int64_t total = 0;
    for (const data::CBuchung& booking : BookingsOf(id)) {
      made.emplace_back(booking.m_amount, booking.m_bookingAccount);
      total += booking.m_amount;
    }
    EXPECT_EQ(made, c.bookings) << c.amount << " " << c.bookedSum;
    EXPECT_EQ(summary.amountTotal + summary.feeTotal, total) << "the dialog shows the rest";
    const CBankingItem stored = Load(id);
    EXPECT_NE(stored.m_flags[kItemFlagBooked], 0);
    EXPECT_EQ(stored.m_bookedSum, c.bookedSum + total) << c.bookedSum;
    // Marked again after booking, it is not booked twice.
    EXPECT_EQ(BookTransactionsCollectively(bank_, {id}, choice).processed, 0);
    EXPECT_EQ(BookingsOf(id).size(), c.bookings.size());
  }
}

TEST_F(BankBooking, BookingWhileAnotherProgramHoldsTheBookBooksNothingAndSaysWhy) {
  // Fault guarded: a walk over the transactions that another program's lock
  // cut short booked nothing and said nothing (or "nothing recognised").
  const int32_t id = Store(NewItem(-10000));
  taldor::test::ForeignLock foreign(path_);
  ASSERT_TRUE(foreign.Locked());
  CollectiveBookingChoice choice;
  choice.amountAccount = 4210;
  const BankBookingCount count = BookTransactionsCollectively(bank_, {id}, choice);
  foreign.Release();
  EXPECT_EQ(count.processed, 0);
  EXPECT_TRUE(count.readFailed);
  ShowCollectiveBookingMessage(count);
  ASSERT_EQ(messages_.messages.size(), 1u);
  EXPECT_TRUE(messages_.Showed(data::kBookHeldWalkMessage));
  EXPECT_TRUE(BookingsOf(id).empty());
  EXPECT_EQ(Load(id).m_flags[kItemFlagBooked], 0);
}

// Regression: a collective, rule or hand booking of a transaction was
// stored on an account of the program's chart that another program had
// deleted or renumbered since the chart was read: the booking landed on a
// number no account had. Now the transaction stays open, nothing is stored
// on that number and the account is named; an account that still exists
// under its number (renamed meanwhile) and a number the chart never showed
// are booked as before.
TEST_F(BankBooking, ATransactionIsNotBookedOnAnAccountAnotherProgramDeletedMeanwhile) {
  constexpr int32_t kRent = 4210;
  CRegel rule;
  rule.m_bookingAccount1 = kRent;
  ASSERT_TRUE(data::GetBookStore().InsertRecord(rule));
  enum class Road { kCollective, kRule, kByHand };
  for (const Road road : {Road::kCollective, Road::kRule, Road::kByHand}) {
    for (const ChangeMeanwhile& c : ChangesMeanwhile()) {
      SCOPED_TRACE(std::string(c.what) + " " + std::to_string(static_cast<int>(road)));
      // The program's chart: the bank's account and, stored, the rent.
      data::CKonto rent;
      rent.m_number = kRent;
      rent.m_name = "Miete";
      rent.m_kind = data::kKindExpense;
      if (c.inChart) ASSERT_TRUE(data::GetBookStore().InsertRecord(rent));
      data::GetAccountCache().Load();
      CBankingItem open = NewItem(-80000);
      open.m_ruleId = road == Road::kRule ? rule.GetRecordId() : 0;
      const int32_t id = Store(open);
      if (c.meanwhile) {
        data::CVarBase other;
        other.SetFileName(path_);
        ASSERT_TRUE(other.LoadRecord(rent, rent.GetRecordId()));
        c.meanwhile(other, rent);
      }
      messages_.messages.clear();
      if (road == Road::kByHand) {
        answers_ = {{kRent}, {0, 0, false}};
        refusedStores_ = 0;
        CBankingItem item = Load(id);
        ManualBookingPasses passes;
        EXPECT_EQ(BookTransactionManually(bank_, item, Dialog(), passes),
                  c.written ? ManualBookingResult::kBooked : ManualBookingResult::kCancelled);
        EXPECT_EQ(refusedStores_, c.written ? 0 : 1) << "the dialog stays open";
      } else {
        CollectiveBookingChoice choice;
        choice.amountAccount = kRent;
        const BankBookingCount count = road == Road::kRule
                                           ? BookRecognisedTransactions(bank_)
                                           : BookTransactionsCollectively(bank_, {id}, choice);
        EXPECT_EQ(count.processed, c.written ? 1 : 0);
        EXPECT_EQ(count.failed, c.written ? 0 : 1);
      }
      const std::vector<data::CBuchung> bookings = BookingsOf(id);
      EXPECT_EQ(bookings.size(), c.written ? 1u : 0u);
      for (const data::CBuchung& booking : bookings) EXPECT_EQ(booking.m_bookingAccount, kRent);
      EXPECT_EQ(Load(id).m_flags[kItemFlagBooked] != 0, c.written);
      bool named = false;
      for (const auto& message : messages_.messages) {
        named = named || message.first.find("4210 Miete") != std::string::npos;
      }
      EXPECT_EQ(named, !c.written);
      // The next case starts without this transaction and account.
      CBankingItem done = Load(id);
      done.m_flags[kItemFlagBooked] = 1;
      ASSERT_TRUE(data::GetBookStore().UpdateRecord(done));
      data::CKonto left;
      if (c.inChart && data::GetBookStore().LoadRecord(left, rent.GetRecordId())) {
        left.SetInUse(false);
        ASSERT_TRUE(data::GetBookStore().UpdateRecord(left));
      }
    }
  }
}

// Regression: a bank account's choice of its booking account was saved
// without looking whether the account still existed: when another program
// deleted or renumbered it between the choice and OK, the bank account
// (new or edited) booked on a number no account had, and another program's
// delete, done before the save, had not seen it as a use. Now the chosen
// account is held while the bank account is stored; one gone meanwhile is
// named and nothing is stored, and an account that still exists under its
// number (renamed meanwhile) and a number the chart never showed are stored
// as before.
TEST_F(BankBooking, ABankAccountIsNotSetOnAnAccountAnotherProgramDeletedMeanwhile) {
  constexpr int32_t kSavings = 1210;
  for (const bool created : {true, false}) {
    for (const ChangeMeanwhile& c : ChangesMeanwhile()) {
      SCOPED_TRACE(std::string(c.what) + (created ? ", a new bank account" : ", an edited one"));
      data::CKonto savings;
      savings.m_number = kSavings;
      savings.m_name = "Tagesgeld";
      savings.m_kind = data::kKindFinance;
      if (c.inChart) ASSERT_TRUE(data::GetBookStore().InsertRecord(savings));
      data::GetAccountCache().Load();
      CBankingKonto account;
      account.m_name = "Tagesgeldkonto";
      if (!created) ASSERT_TRUE(data::GetBookStore().InsertRecord(account));
      const CBankingKonto before = account;
      // The user's choice in the dialog; another program's change follows.
      account.m_bookingAccount = kSavings;
      if (c.meanwhile) {
        data::CVarBase other;
        other.SetFileName(path_);
        ASSERT_TRUE(other.LoadRecord(savings, savings.GetRecordId()));
        c.meanwhile(other, savings);
      }
      messages_.messages.clear();
      EXPECT_EQ(StoreBankAccountOnItsBookingAccount(account, before), c.written);
      CBankingKonto stored;
      const bool found = account.GetRecordId() != 0 &&
                         data::GetBookStore().LoadRecord(stored, account.GetRecordId());
      EXPECT_EQ(found, c.written || !created);
      if (found) EXPECT_EQ(stored.m_bookingAccount, c.written ? kSavings : before.m_bookingAccount);
      bool named = false;
      for (const auto& message : messages_.messages) {
        named = named || message.first.find("1210 Tagesgeld") != std::string::npos;
      }
      EXPECT_EQ(named, !c.written);
      EXPECT_EQ(messages_.messages.empty(), c.written);
      // The next case starts without this bank account and account.
      if (found) {
        stored.SetInUse(false);
        ASSERT_TRUE(data::GetBookStore().UpdateRecord(stored));
      }
      data::CKonto left;
      if (c.inChart && data::GetBookStore().LoadRecord(left, savings.GetRecordId())) {
        left.SetInUse(false);
        ASSERT_TRUE(data::GetBookStore().UpdateRecord(left));
      }
    }
  }
}

// A rule saved by its dialog on an account another program deleted or
// renumbered after the user chose it was stored on a number no account has:
// the rule then booked every recognised transaction onto nothing, and a
// delete done before the save had not seen it as a use. Now the accounts a
// save gives the rule are held while it is stored; one gone meanwhile is
// named and nothing is stored, and so again on a second OK (the chart no
// longer shows it). An account that still exists under its number and a
// number the stored rule already had are stored as before.
TEST_F(BankBooking, ARuleIsNotSetOnAnAccountAnotherProgramDeletedMeanwhile) {
  constexpr int32_t kRent = 4210;
  constexpr int32_t kLegacy = 4999;  // on the stored rule, in no chart
  for (const bool created : {true, false}) {
    for (const int which : {1, 2}) {
      for (const ChangeMeanwhile& c : ChangesMeanwhile()) {
        SCOPED_TRACE(std::string(c.what) + (created ? ", a new rule" : ", an edited one") +
                     ", account " + std::to_string(which));
        data::CKonto rent;
        rent.m_number = kRent;
        rent.m_name = "Miete";
        rent.m_kind = data::kKindExpense;
        if (c.inChart) ASSERT_TRUE(data::GetBookStore().InsertRecord(rent));
        data::GetAccountCache().Load();
        CRegel rule;
        rule.m_name = "Miete Mai";
        const int32_t legacy = created ? 0 : kLegacy;
        rule.m_bookingAccount1 = which == 1 ? 0 : legacy;
        rule.m_bookingAccount2 = which == 2 ? 0 : legacy;
        if (!created) ASSERT_TRUE(data::GetBookStore().InsertRecord(rule));
        const CRegel before = rule;
        // The user's choice in the dialog; another program's change follows.
        (which == 1 ? rule.m_bookingAccount1 : rule.m_bookingAccount2) = kRent;
        if (c.meanwhile) {
          data::CVarBase other;
          other.SetFileName(path_);
          ASSERT_TRUE(other.LoadRecord(rent, rent.GetRecordId()));
          c.meanwhile(other, rent);
        }
        // A number the chart never showed was no choice of the user's.
        const bool written = c.written && c.inChart;
        for (const char* ok : {"first OK", "second OK"}) {
          SCOPED_TRACE(ok);
          messages_.messages.clear();
          EXPECT_EQ(StoreRuleOnItsAccounts(rule), written);
          bool named = false;
          for (const auto& message : messages_.messages) {
            named = named || message.first.find("4210") != std::string::npos;
          }
          EXPECT_EQ(named, !written);
          EXPECT_EQ(messages_.messages.empty(), written);
          if (written) break;
        }
        CRegel stored;
        const bool found =
            rule.GetRecordId() != 0 && data::GetBookStore().LoadRecord(stored, rule.GetRecordId());
        EXPECT_EQ(found, written || !created);
        if (found) {
          const CRegel& expected = written ? rule : before;
          EXPECT_EQ(stored.m_bookingAccount1, expected.m_bookingAccount1);
          EXPECT_EQ(stored.m_bookingAccount2, expected.m_bookingAccount2);
          // A change of the rule's name alone keeps the number no chart
          // shows, which the stored rule already had.
          stored.m_name = "Miete Juni";
          messages_.messages.clear();
          EXPECT_TRUE(StoreRuleOnItsAccounts(stored));
          EXPECT_TRUE(messages_.messages.empty());
          stored.SetInUse(false);
          ASSERT_TRUE(data::GetBookStore().UpdateRecord(stored));
        }
        data::CKonto left;
        if (c.inChart && data::GetBookStore().LoadRecord(left, rent.GetRecordId())) {
          left.SetInUse(false);
          ASSERT_TRUE(data::GetBookStore().UpdateRecord(left));
        }
      }
    }
  }
}

// Regression: the save of an edited rule that another program deleted
// while the rule dialog was open said that the rule had been changed
// meanwhile, as for one it had saved anew. Now a rule gone meanwhile is told
// as deleted, one saved anew as changed, and nothing is written.
TEST_F(BankBooking, AnEditedRuleAnotherProgramDeletedIsToldAsDeleted) {
  for (const auto& c : taldor::test::kDeletedOrSavedAnew) {
    SCOPED_TRACE(c.what);
    CRegel rule;
    rule.m_name = "Miete";
    ASSERT_TRUE(data::GetBookStore().InsertRecord(rule));
    {
      data::CVarBase other;
      other.SetFileName(path_);
      CRegel theirs;
      ASSERT_TRUE(other.LoadRecord(theirs, rule.GetRecordId()));
      theirs.m_name = "Miete alt";
      if (c.deleted) theirs.SetInUse(false);
      ASSERT_TRUE(other.UpdateRecord(theirs));
    }
    messages_.messages.clear();
    rule.m_name = "Miete neu";
    EXPECT_FALSE(StoreRuleOnItsAccounts(rule));
    ASSERT_EQ(messages_.messages.size(), 1u) << "told once";
    const std::string told = messages_.messages[0].first;
    EXPECT_NE(told.find(c.told), std::string::npos) << told;
    EXPECT_EQ(told.find(c.notTold), std::string::npos) << told;
    CRegel now;
    EXPECT_EQ(data::GetBookStore().LoadRecord(now, rule.GetRecordId()), !c.deleted);
    if (!c.deleted) {
      EXPECT_EQ(now.m_name, "Miete alt") << "nothing written";
      now.SetInUse(false);
      ASSERT_TRUE(data::GetBookStore().UpdateRecord(now));
    }
  }
}

TEST_F(BankBooking, RecognisedBookingMessages) {
  struct Case {
    int processed;
    int skipped;
    std::vector<unsigned> ids;
  } cases[] = {{0, 0, {252}}, {0, 2, {369}}, {3, 0, {251}}, {3, 1, {251, 369}}};
  for (const Case& c : cases) {
    messages_.messages.clear();
    BankBookingCount count;
    count.processed = c.processed;
    count.skipped = c.skipped;
    count.lockDate = CDate(31, 5, 2024);
    ShowRecognisedBookingMessages(count);
    ASSERT_EQ(messages_.messages.size(), c.ids.size()) << c.processed << "/" << c.skipped;
    for (unsigned id : c.ids) EXPECT_TRUE(messages_.Showed(id)) << id;
    for (const auto& m : messages_.messages) EXPECT_EQ(m.second, 0x40u);
  }
}

// Regression: a bank account's save of its booking account did not look
// whether another bank account books to it: the set-up dialog looked at its
// OK, but a new bank account's set-up runs after that, and another program
// may give the account to its bank account meanwhile; the two then shared
// one bank book. And an edited bank account that another program deleted
// meanwhile was refused as "changed by another program". Now the save looks
// while it holds the booking account, refuses one another bank account
// took (29106 naming it) and stores nothing; a bank account that shares its
// account already keeps it; one deleted meanwhile is told as deleted, and
// one whose name another program changed as well names that name.
TEST_F(BankBooking, ABankAccountIsSavedOnlyOnABookingAccountOfItsOwn) {
  constexpr int32_t kSavings = 1210;
  constexpr int32_t kOther = 1220;
  ChartOfFinanceAccounts({1200, kSavings, kOther});
  enum Meanwhile { kNothing, kTheirsOnIt, kDeleted, kRenamed };
  const struct {
    const char* what;
    bool created;
    int32_t before;  // an edited bank account's booking account
    int32_t chosen;
    Meanwhile meanwhile;
    const char* told;  // "" when stored
  } cases[] = {
      {"a new one on a free account", true, 0, kSavings, kNothing, ""},
      {"a new one on an account another program gave a bank account", true, 0, kSavings,
       kTheirsOnIt, "'Festgeld'"},
      {"an edited one moved onto it", false, kOther, kSavings, kTheirsOnIt, "'Festgeld'"},
      {"an edited one that shares its account already", false, 1200, 1200, kNothing, ""},
      {"an edited one another program deleted", false, kOther, kSavings, kDeleted,
       "inzwischen gelöscht"},
      {"an edited one another program renamed as well", false, kOther, kSavings, kRenamed,
       "Bezeichnung: 'Anlage'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CBankingKonto account;
    account.m_name = "Tagesgeldkonto";
    account.m_bookingAccount = c.before;
    if (!c.created) ASSERT_TRUE(data::GetBookStore().InsertRecord(account));
    const CBankingKonto seen = account;
    account.m_name = "Tagesgeld";
    account.m_bookingAccount = c.chosen;
    std::vector<int32_t> added;
    {
      data::CVarBase other;
      other.SetFileName(path_);
      if (c.meanwhile == kTheirsOnIt) {
        CBankingKonto theirs;
        theirs.m_name = "Festgeld";
        theirs.m_bookingAccount = c.chosen;
        ASSERT_TRUE(other.InsertRecord(theirs));
        added.push_back(theirs.GetRecordId());
      } else if (c.meanwhile != kNothing) {
        CBankingKonto theirs;
        ASSERT_TRUE(other.LoadRecord(theirs, account.GetRecordId()));
        if (c.meanwhile == kDeleted) theirs.SetInUse(false);
        theirs.m_name = "Anlage";
        ASSERT_TRUE(other.UpdateRecord(theirs));
      }
    }
    messages_.messages.clear();
    const bool stored = StoreBankAccountOnItsBookingAccount(account, seen);
    EXPECT_EQ(stored, *c.told == '\0');
    CBankingKonto now;
    const bool found =
        account.GetRecordId() != 0 && data::GetBookStore().LoadRecord(now, account.GetRecordId());
    if (stored) {
      ASSERT_TRUE(found);
      EXPECT_EQ(now.m_bookingAccount, c.chosen);
      EXPECT_TRUE(messages_.messages.empty()) << messages_.MessageTexts().front();
    } else {
      if (found) EXPECT_EQ(now.m_bookingAccount, c.before) << "nothing stored";
      ASSERT_EQ(messages_.messages.size(), 1u);
      EXPECT_NE(messages_.messages[0].first.find(c.told), std::string::npos)
          << messages_.messages[0].first;
    }
    // The next case starts without these bank accounts.
    if (found) added.push_back(account.GetRecordId());
    for (int32_t id : added) {
      CBankingKonto left;
      ASSERT_TRUE(data::GetBookStore().LoadRecord(left, id));
      left.SetInUse(false);
      ASSERT_TRUE(data::GetBookStore().UpdateRecord(left));
    }
  }
}

// Regression: a bank account's save took the booking account the user chose
// from the finance accounts whatever another program made of it since:
// turned into an expense or income account (in its account dialog) or made
// the cash account, it became the bank account's booking account all the
// same, and the bank account booked on it from then on. Now the save looks
// at the chosen account while it holds it, refuses one that is no finance
// account or is the cash account (naming it, the bank account and why) and
// stores nothing; a finance account renamed meanwhile, a number the chart
// does not show and a bank account that keeps its account are stored as
// before.
TEST_F(BankBooking, ABankAccountIsSavedOnlyOnAFinanceAccountOtherThanTheCashAccount) {
  enum Meanwhile { kNothing, kRenamed, kMadeExpense, kMadeIncome, kMadeCash };
  const struct {
    const char* what;
    bool created;
    bool kept;  // an edited bank account that books to the account already
    Meanwhile meanwhile;
    const char* told;  // "" when stored
  } cases[] = {
      {"a new one on a finance account", true, false, kNothing, ""},
      {"a new one on an account renamed meanwhile", true, false, kRenamed, ""},
      {"a new one on an account made an expense account", true, false, kMadeExpense,
       "kein Finanzkonto"},
      {"a new one on an account made an income account", true, false, kMadeIncome,
       "kein Finanzkonto"},
      {"a new one on the account made the cash account", true, false, kMadeCash, "Kassenkonto"},
      {"an edited one moved onto an account made an expense account", false, false, kMadeExpense,
       "kein Finanzkonto"},
      {"an edited one that keeps its account", false, true, kMadeExpense, ""},
  };
  int32_t number = 1300;
  const int32_t cash = data::GetOptionCache().GetInt(data::kOptCashAccount, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++number;
    data::CKonto chosen;
    chosen.m_number = number;
    chosen.m_name = "Tagesgeld";
    chosen.m_kind = data::kKindFinance;
    ASSERT_TRUE(data::GetBookStore().InsertRecord(chosen));
    data::GetAccountCache().Load();
    CBankingKonto account;
    account.m_name = "Tagesgeldkonto";
    account.m_bookingAccount = c.kept ? number : 1200;
    if (!c.created) ASSERT_TRUE(data::GetBookStore().InsertRecord(account));
    const CBankingKonto seen = account;
    const int32_t before = c.created ? 0 : account.m_bookingAccount;
    // The user's choice in the dialog; another program's change follows.
    account.m_bookingAccount = number;
    if (c.meanwhile == kMadeCash) {
      ASSERT_TRUE(data::GetOptionCache().SetInt(data::kOptCashAccount, number));
    } else if (c.meanwhile != kNothing) {
      data::CVarBase other;
      other.SetFileName(path_);
      data::CKonto theirs;
      ASSERT_TRUE(other.LoadRecord(theirs, chosen.GetRecordId()));
      theirs.m_name = "Umbenannt";
      if (c.meanwhile == kMadeExpense) theirs.m_kind = data::kKindExpense;
      if (c.meanwhile == kMadeIncome) theirs.m_kind = data::kKindIncome;
      ASSERT_TRUE(other.UpdateRecord(theirs));
    }
    messages_.messages.clear();
    const bool stored = StoreBankAccountOnItsBookingAccount(account, seen);
    EXPECT_EQ(stored, *c.told == '\0');
    CBankingKonto now;
    const bool found =
        account.GetRecordId() != 0 && data::GetBookStore().LoadRecord(now, account.GetRecordId());
    if (stored) {
      ASSERT_TRUE(found);
      EXPECT_EQ(now.m_bookingAccount, number);
      EXPECT_TRUE(messages_.messages.empty()) << messages_.MessageTexts().front();
    } else {
      EXPECT_EQ(found, !c.created) << "a new one is not stored";
      if (found) EXPECT_EQ(now.m_bookingAccount, before) << "nothing stored";
      ASSERT_EQ(messages_.messages.size(), 1u);
      const std::string told = messages_.messages[0].first;
      EXPECT_NE(told.find(c.told), std::string::npos) << told;
      EXPECT_NE(told.find(data::FormatAccountNumber(number)), std::string::npos) << told;
      EXPECT_NE(told.find("'Tagesgeldkonto'"), std::string::npos) << told;
    }
    ASSERT_TRUE(data::GetOptionCache().SetInt(data::kOptCashAccount, cash));
    // The next case starts without this bank account.
    if (found) {
      now.SetInUse(false);
      ASSERT_TRUE(data::GetBookStore().UpdateRecord(now));
    }
  }
}

// Regression: a bank account's save refused for import settings both
// programs changed named "Importeinstellungen" without what the bank
// account holds now. It names each part both changed with its stored
// value, and not a part only the other program changed.
TEST_F(BankBooking, AConflictOfTheImportSettingsNamesWhatTheBookHolds) {
  const struct {
    const char* what;
    std::function<void(CCsvImportSettings&)> theirs, ours;
    const char* told;
    const char* notTold;  // nullptr: none
  } cases[] = {
      {"the separator", [](CCsvImportSettings& s) { s.m_separator = ","; },
       [](CCsvImportSettings& s) { s.m_separator = "|"; },
       "Importeinstellungen: Trennzeichen: ','", nullptr},
      {"a tab as separator", [](CCsvImportSettings& s) { s.m_separator = "\t"; },
       [](CCsvImportSettings& s) { s.m_separator = "|"; }, "Trennzeichen: Tabulator", nullptr},
      {"the first line, and their columns",
       [](CCsvImportSettings& s) {
         s.m_firstDataLine = 3;
         s.m_columnCount = 9;
       },
       [](CCsvImportSettings& s) { s.m_firstDataLine = 2; }, "Daten ab Zeile: 3", "Spalten"},
      {"the account number",
       [](CCsvImportSettings& s) { s.m_accountNumber = "DE89370400440532013000"; },
       [](CCsvImportSettings& s) { s.m_accountNumber = "DE12500105170648489890"; },
       "Kontonummer: 'DE89370400440532013000'", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CBankingKonto account;
    account.m_name = "Umsatzdatei";
    account.m_csv.m_separator = ";";
    ASSERT_TRUE(data::GetBookStore().InsertRecord(account));
    const CBankingKonto seen = account;
    {
      data::CVarBase other;
      other.SetFileName(path_);
      CBankingKonto theirs;
      ASSERT_TRUE(other.LoadRecord(theirs, account.GetRecordId()));
      c.theirs(theirs.m_csv);
      ASSERT_TRUE(other.UpdateRecord(theirs));
    }
    c.ours(account.m_csv);
    messages_.messages.clear();
    EXPECT_FALSE(StoreBankAccountOnItsBookingAccount(account, seen));
    ASSERT_EQ(messages_.messages.size(), 1u);
    const std::string told = messages_.messages[0].first;
    EXPECT_NE(told.find(c.told), std::string::npos) << told;
    if (c.notTold) EXPECT_EQ(told.find(c.notTold), std::string::npos) << told;
  }
}

// Regression: a bank account's save told its refusals (29106, 33251, 33290)
// while it held the cash account setting and the booking account: another
// program's save of an unrelated booking waited while the user read and
// was refused after five seconds. Now a refusal is shown once the holds are
// let go: the other program saves at once.
TEST_F(BankBooking, AnotherProgramSavesWhileARefusalOfABankAccountSaveIsOpen) {
  ChartOfFinanceAccounts({1200, 1210});
  enum Meanwhile { kTheirsOnIt, kMadeExpense, kRenamed };
  const struct {
    const char* what;
    Meanwhile meanwhile;
    const char* told;
  } cases[] = {
      {"another bank account put on it", kTheirsOnIt, "'Festgeld'"},
      {"made an expense account", kMadeExpense, "kein Finanzkonto"},
      {"renamed by both", kRenamed, "Bezeichnung: 'Anlage'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CBankingKonto account;
    account.m_name = "Tagesgeldkonto";
    account.m_bookingAccount = 1200;
    ASSERT_TRUE(data::GetBookStore().InsertRecord(account));
    const CBankingKonto seen = account;
    account.m_name = "Tagesgeld";
    account.m_bookingAccount = 1210;
    std::vector<int32_t> added = {account.GetRecordId()};
    data::CVarBase other;
    other.SetFileName(path_);
    if (c.meanwhile == kTheirsOnIt) {
      CBankingKonto theirs;
      theirs.m_name = "Festgeld";
      theirs.m_bookingAccount = 1210;
      ASSERT_TRUE(other.InsertRecord(theirs));
      added.push_back(theirs.GetRecordId());
    } else if (c.meanwhile == kMadeExpense) {
      data::CKonto theirs;
      ASSERT_TRUE(other.LoadRecord(theirs, data::GetAccountCache().GetByNumber(1210).recordId));
      theirs.m_kind = data::kKindExpense;
      ASSERT_TRUE(other.UpdateRecord(theirs));
    } else {
      CBankingKonto theirs;
      ASSERT_TRUE(other.LoadRecord(theirs, account.GetRecordId()));
      theirs.m_name = "Anlage";
      ASSERT_TRUE(other.UpdateRecord(theirs));
    }
    int saved = 0;
    messages_.onMessage =
        taldor::test::TheySaveWhileTold(path_, taldor::test::TheirBookingOf2031(1200, 4400), saved);
    messages_.messages.clear();
    EXPECT_FALSE(StoreBankAccountOnItsBookingAccount(account, seen));
    messages_.onMessage = nullptr;
    ASSERT_EQ(messages_.messages.size(), 1u);
    EXPECT_NE(messages_.messages[0].first.find(c.told), std::string::npos)
        << messages_.messages[0].first;
    EXPECT_EQ(saved, 1);
    // The next case starts without these bank accounts, on a finance account.
    for (int32_t id : added) {
      CBankingKonto left;
      ASSERT_TRUE(data::GetBookStore().LoadRecord(left, id));
      left.SetInUse(false);
      ASSERT_TRUE(data::GetBookStore().UpdateRecord(left));
    }
    if (c.meanwhile == kMadeExpense) {
      data::CKonto back;
      ASSERT_TRUE(other.LoadRecord(back, data::GetAccountCache().GetByNumber(1210).recordId));
      back.m_kind = data::kKindFinance;
      ASSERT_TRUE(other.UpdateRecord(back));
    }
  }
}

}  // namespace
}  // namespace banking
