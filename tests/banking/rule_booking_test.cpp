// The bookings a rule makes of a transaction: texts by mode, amounts by
// booking method (the parts add up to the cent) and storing them in a book.
#include "banking/rule_booking.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "banking/banking_account.h"
#include "banking/banking_item.h"
#include "banking/rule.h"
#include "data/booking.h"
#include "data/booking_account_holds.h"
#include "data/record_store.h"
#include "tests/data/store_test_support.h"

namespace banking {
namespace {

using foundation::CDate;

// Builds transactions in memory, lets a rule turn them into a main and a second booking, and
// compares the results with tables of expected values. The text function and the two build methods
// are tried without a book; BookTransaction runs against an open book, whose bookings are then
// read back. Amounts are whole cents, and a charged fee is negative. The transactions share the
// record id 42 and one date, which the bookings must carry as their link and date.
CBankingItem Item(int32_t amount, int32_t fee = 0) {
  CBankingItem item;
  item.SetRecordId(42);
  item.m_amount = amount;
  item.m_fee = fee;
  item.m_date = CDate(3, 4, 2024);
  return item;
}

// The separator is written before every part once text precedes it, also
// before an empty part.
TEST(RuleBookingText, ModesJoinFixedTextPayerAndPurpose) {
  // CR LF separates payer and purpose, while a blank separates fixed text and payer. The fixed
  // text is filled in for modes that don't use it, to show that they ignore it. Mode 9 is unknown
  // and gives an empty text.
  struct Case {
    int32_t mode;
    const char* payer;
    const char* purpose;
    const char* fixed;
    const char* text;
  } cases[] = {
      {kTextPayer, "Stadtwerke", "Abschlag", "Fix", "Stadtwerke"},
      {kTextPurpose, "Stadtwerke", "Abschlag", "Fix", "Abschlag"},
      {kTextPayerAndPurpose, "Stadtwerke", "Abschlag", "Fix", "Stadtwerke\r\nAbschlag"},
      {kTextPayerAndPurpose, "", "Abschlag", "Fix", "Abschlag"},
      {kTextPayerAndPurpose, "Stadtwerke", "", "Fix", "Stadtwerke\r\n"},
      {kTextFixed, "Stadtwerke", "Abschlag", "Fix", "Fix"},
      {kTextFixedAndPayer, "Stadtwerke", "Abschlag", "Fix", "Fix Stadtwerke"},
      {kTextFixedAndPayer, "Stadtwerke", "Abschlag", "", "Stadtwerke"},
      {kTextFixedAndPayer, "", "Abschlag", "Fix", "Fix "},
      {9, "Stadtwerke", "Abschlag", "Fix", ""},
  };
  for (const Case& c : cases) {
    CBankingItem item = Item(-100);
    item.SetCounterpartyName(c.payer);
    item.SetPurpose(c.purpose);
    EXPECT_EQ(BuildRuleBookingText(item, c.fixed, c.mode), c.text)
        << "mode " << c.mode << " '" << c.payer << "' '" << c.purpose << "' '" << c.fixed << "'";
  }
}

TEST(RuleBookingText, PurposeModeTakesTheRawPurposeOfSepaItems) {
  CBankingItem item = Item(-100);
  item.SetPurpose("SVWZ+Miete");
  item.m_flags[kItemFlagSepa] = 1;
  // A text built from the SEPA purpose would come out as "Miete" and fail here. Recognition
  // prefers the SEPA purpose when it is present, so a rule can match on one text and book another.
  item.m_sepaPurpose = "Miete";
  EXPECT_EQ(BuildRuleBookingText(item, "", kTextPurpose), "SVWZ+Miete");
}

TEST(RuleBookings, AmountsByMethodAddUpToTheCent) {
  // The fixed part takes the sign of the amount: 3000 of -10000 gives -3000 and -7000. A fee goes
  // into the rest: 3000 of 10000 with a fee of -250 leaves 6750. A return debit is split when its
  // parts add up: 10500 is 10000 + 500, so -10000 and -500 are booked; with 9000 + 500 the whole
  // amount stays in the main booking.
  struct Case {
    const char* name;
    int32_t method;
    int32_t fixed;
    int32_t amount;
    int32_t fee;
    int32_t original;
    int32_t compensation;
    int32_t main;
    int32_t second;  // 0 = no second booking
  } cases[] = {
      {"amount only, fee ignored", kMethodAmount, 0, -5000, -150, 0, 0, -5000, 0},
      {"amount and fee", kMethodAmountAndFee, 0, 10000, -300, 0, 0, 10000, -300},
      {"amount, no fee", kMethodAmountAndFee, 0, 10000, 0, 0, 0, 10000, 0},
      {"return debit", kMethodAmountAndFee, 0, -10500, 0, 10000, 500, -10000, -500},
      {"parts do not add up", kMethodAmountAndFee, 0, -10500, 0, 9000, 500, -10500, 0},
      {"parts do not add up, fee", kMethodAmountAndFee, 0, -10500, -20, 9000, 500, -10500, -20},
      {"compensation on an income", kMethodAmountAndFee, 0, 10500, 0, 10000, 500, 10500, 0},
      {"fixed part of an income", kMethodFixedAndRest, 3000, 10000, 0, 0, 0, 3000, 7000},
      {"fixed part of an expense", kMethodFixedAndRest, 3000, -10000, 0, 0, 0, -3000, -7000},
      {"fixed part 0", kMethodFixedAndRest, 0, -10000, 0, 0, 0, 0, -10000},
      {"fixed part with fee", kMethodFixedAndRest, 3000, 10000, -250, 0, 0, 3000, 6750},
      {"fixed part equals amount", kMethodFixedAndRest, 3333, 3333, 0, 0, 0, 3333, 0},
      {"negative fixed part", kMethodFixedAndRest, -1000, -10000, 0, 0, 0, -1000, -9000},
      {"odd cents", kMethodFixedAndRest, 1, -1, 0, 0, 0, -1, 0},
      {"unknown method", 5, 0, 10000, -300, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    CRegel rule;
    rule.m_bookingMethod = c.method;
    rule.m_fixedAmount = c.fixed;
    CBankingItem item = Item(c.amount, c.fee);
    item.m_originalAmount = c.original;
    item.m_compensationAmount = c.compensation;
    data::CBuchung main;
    data::CBuchung second;
    // Building the main booking succeeds even where its amount is 0, as with the unknown method 5
    // or a fixed part of 0. Leaving out a booking of 0 is left to BookTransaction.
    EXPECT_TRUE(rule.BuildMainBooking(item, main)) << c.name;
    EXPECT_EQ(main.m_amount, c.main) << c.name;
    // The return value must be false exactly where the expected second amount is 0, and the amount
    // must then be 0 too.
    EXPECT_EQ(rule.BuildSecondBooking(item, second), c.second != 0) << c.name;
    EXPECT_EQ(second.m_amount, c.second) << c.name;
    // Works out from the row whether the split applies: an expense with a compensation whose parts
    // equal its magnitude. An income with the same figures is booked whole.
    const bool returnDebit = c.method == kMethodAmountAndFee && c.compensation != 0 &&
                             c.amount < 0 && -c.amount == c.original + c.compensation;
    // kMethodAmount is left out because it drops the fee: -5000 with a fee of -150 books -5000,
    // not -5150. The sum is formed in 64 bits so that it can't overflow.
    if (c.method == kMethodFixedAndRest || (c.method == kMethodAmountAndFee && !returnDebit)) {
      EXPECT_EQ(int64_t{main.m_amount} + second.m_amount, int64_t{c.amount} + c.fee) << c.name;
    }
    if (returnDebit) EXPECT_EQ(int64_t{main.m_amount} + second.m_amount, c.amount) << c.name;
  }
}

TEST(RuleBookings, FieldsOfBothBookings) {
  CRegel rule;
  rule.m_bookingMethod = kMethodAmountAndFee;
  rule.m_bookingAccount1 = 4210;
  rule.m_bookingAccount2 = 4970;
  rule.m_vatRate1 = 1900;
  rule.m_vatRate2 = 700;
  rule.m_textMode1 = kTextFixed;
  rule.m_textMode2 = kTextPayer;
  rule.SetFixedText1("Miete");
  CBankingItem item = Item(10000, -300);
  item.SetCounterpartyName("Shop");
  data::CBuchung main;
  // Values left over from an earlier use of the object; building must reset them, or one
  // transaction's data would leak into the next booking.
  main.m_euCountry = 5;
  main.m_documentNumber = 9;
  rule.BuildMainBooking(item, main);
  EXPECT_EQ(main.m_bookingAccount, 4210);
  EXPECT_EQ(main.m_vatRate, 1900);
  EXPECT_EQ(main.m_text, "Miete");
  EXPECT_EQ(main.m_date, CDate(3, 4, 2024));
  EXPECT_EQ(main.m_bankItemId, 42);
  EXPECT_EQ(main.m_euCountry, -1) << "reset first";
  EXPECT_EQ(main.m_documentNumber, 0) << "reset first";
  data::CBuchung second;
  rule.BuildSecondBooking(item, second);
  EXPECT_EQ(second.m_bookingAccount, 4970);
  EXPECT_EQ(second.m_vatRate, 700);
  EXPECT_EQ(second.m_text, "Shop");
  EXPECT_EQ(second.m_bankItemId, 42);
}

class RuleBookingInBook : public data::test::BookStoreTest {
 protected:
  // Reads with a fresh record, so each call returns the whole content of the book and not just
  // what was added since the last call.
  std::vector<data::CBuchung> Bookings() {
    std::vector<data::CBuchung> out;
    data::CBuchung booking;
    while (booking.ReadNext()) out.push_back(booking);
    return out;
  }
};

TEST_F(RuleBookingInBook, StoresMainAndSecondOnTheBankAccountsBookingAccount) {
  CBankingKonto bank;
  bank.m_bookingAccount = 1200;
  struct Case {
    int32_t method;
    int32_t fee;
    size_t bookings;
  } cases[] = {
      {kMethodAmount, -300, 1}, {kMethodAmountAndFee, -300, 2}, {kMethodAmountAndFee, 0, 1}};
  // The cases share one book. Bookings from index before onwards belong to the current case; the
  // three cases add 1, 2 and 1.
  size_t before = 0;
  for (const Case& c : cases) {
    CRegel rule;
    rule.m_bookingMethod = c.method;
    rule.m_bookingAccount1 = 8400;
    rule.m_bookingAccount2 = 4970;
    const CBankingItem item = Item(10000, c.fee);
    data::BookingAccountHolds accounts;
    EXPECT_TRUE(rule.BookTransaction(bank, item, accounts)) << c.method << " " << c.fee;
    const std::vector<data::CBuchung> stored = Bookings();
    ASSERT_EQ(stored.size() - before, c.bookings) << c.method << " " << c.fee;
    for (size_t i = before; i < stored.size(); ++i) {
      // The finance account comes from the bank account, while the rule supplies the booking
      // accounts.
      EXPECT_EQ(stored[i].m_financeAccount, 1200);
      EXPECT_EQ(stored[i].m_bankItemId, 42);
    }
    EXPECT_EQ(stored[before].m_bookingAccount, 8400);
    EXPECT_EQ(stored[before].m_amount, 10000);
    if (c.bookings == 2) {
      EXPECT_EQ(stored[before + 1].m_bookingAccount, 4970);
      EXPECT_EQ(stored[before + 1].m_amount, -300);
    }
    before = stored.size();
  }
}

TEST_F(RuleBookingInBook, AFixedAmountOfZeroStoresNoZeroBooking) {
  // Fault guarded: method 2 with a fixed amount of 0 stored a main booking
  // of 0,00 beside the remainder booking.
  CBankingKonto bank;
  bank.m_bookingAccount = 1200;
  CRegel rule;
  rule.m_bookingMethod = kMethodFixedAndRest;
  rule.m_fixedAmount = 0;
  rule.m_bookingAccount1 = 8400;
  rule.m_bookingAccount2 = 4970;
  std::vector<data::CBuchung> stored;
  data::BookingAccountHolds accounts;
  // The optional list receives the bookings that were stored. It must agree with the book: one
  // entry with the remainder of 10000 on the second account, and none for the part of 0.
  EXPECT_TRUE(rule.BookTransaction(bank, Item(10000, 0), accounts, &stored));
  const std::vector<data::CBuchung> bookings = Bookings();
  ASSERT_EQ(bookings.size(), 1u);
  EXPECT_EQ(bookings[0].m_bookingAccount, 4970);
  EXPECT_EQ(bookings[0].m_amount, 10000);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].m_amount, 10000);
}

}  // namespace
}  // namespace banking
