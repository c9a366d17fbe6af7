// List rows of bookings: the net/VAT split, the turning of transfers and
// the account properties copied into a row.
#include "data/booking_list_entry.h"

#include <gtest/gtest.h>

#include "tests/data/booking_ops_support.h"

namespace data::test {
namespace {

// Checks how a booking becomes a list row: its gross amount is split into net and VAT, a transfer
// may be turned to the account it is viewed from, and kind and EU data are filled in. The split is
// tested on bare numbers. The row tests use the fixture's book, because the kind of a row depends
// on the accounts known there.
TEST(BookingSplitTest, NetAndVatToTheCent) {
  // Amounts are in cents and rates in hundredths of a percent. Net is gross * 10000 / (10000 +
  // rate), rounded with halves away from zero: 1000 at 700 gives 934.58, so 935, and VAT is the
  // remaining 65. A rate of 10000 makes the whole amount VAT, and a negative rate counts as none.
  struct Case {
    int64_t gross;
    int32_t rate;
    bool taxFreeEu;
    int64_t net;
    int64_t vat;
  } cases[] = {
      {11900, 1900, false, 10000, 1900},
      {1000, 700, false, 935, 65},
      {-11900, 1900, false, -10000, -1900},
      {-1000, 700, false, -935, -65},
      {5000, 10000, false, 0, 5000},
      {5000, 0, false, 5000, 0},
      {5000, -100, false, 5000, 0},
      {10000, 1900, true, 10000, 1900},
      {-10000, 1900, true, -10000, -1900},
      {2, 30000, false, 1, 1},  // 0.5 rounds up
      {-2, 30000, false, -1, -1},
      {1, 5000, true, 1, 1},  // 0.5 rounds up
      {-1, 5000, true, -1, -1},
      {0, 1900, false, 0, 0},
      {2147483647, 1900, false, 1804608107, 342875540},
  };
  for (const Case& c : cases) {
    int64_t net = 0;
    int64_t vat = 0;
    SplitNetAndVat(c.gross, c.rate, c.taxFreeEu, net, vat);
    EXPECT_EQ(net, c.net) << c.gross << " at " << c.rate << " eu " << c.taxFreeEu;
    EXPECT_EQ(vat, c.vat) << c.gross << " at " << c.rate << " eu " << c.taxFreeEu;
    // For a tax-free EU amount the gross is already the net and the VAT is worked out on top, so
    // the sum rule holds only for the other rows.
    if (!c.taxFreeEu) {
      EXPECT_EQ(net + vat, c.gross) << c.gross << " at " << c.rate;
    }
  }
}

TEST(BookingListEntryTest, FreshEntryAndArray) {
  CBuchungInfo* entry = NewBuchungInfo();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->symbol, -1);
  EXPECT_EQ(entry->euCountry, -1);
  EXPECT_EQ(entry->gross, 0);
  EXPECT_TRUE(entry->date.IsEmpty());
  entry->gross = 7;
  CBuchungArray rows;
  // Add and AddCopy return the index of the new row.
  EXPECT_EQ(rows.Add(entry), 0);
  EXPECT_EQ(rows.AddCopy(*entry), 1);
  EXPECT_EQ(rows.GetCount(), 2);
  EXPECT_EQ(rows.GetAt(1).gross, 7);
  EXPECT_EQ(rows.GetAt(5).symbol, -1);  // bad index: the default row
}

class FillBuchungInfoTest : public BookingBookTest {};

TEST_F(FillBuchungInfoTest, AccountKindFromCacheOrSign) {
  // The account's own kind wins over the sign: kRevenue stays income at -5. For 777 the sign
  // decides, and 0 gives the finance kind.
  struct Case {
    int32_t number;
    int64_t amount;
    int32_t kind;
  } cases[] = {
      {kCash, -5, kKindFinance}, {kRevenue, -5, kKindIncome}, {kOffice, 5, kKindExpense},
      {777, 0, kKindFinance},    {777, 5, kKindIncome},       {777, -5, kKindExpense},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetBookingAccountKind(c.number, c.amount), c.kind) << c.number << " " << c.amount;
  }
}

TEST_F(FillBuchungInfoTest, TransferSeenFromTheBankIsTurned) {
  CBuchung transfer;
  transfer.m_financeAccount = kCash;
  transfer.m_bookingAccount = kBank;
  transfer.m_amount = -5000;
  transfer.m_documentNumber = 3;
  transfer.m_text = "Einzahlung";
  CBuchungInfo entry;
  // Viewed from its booking account the transfer swaps its two accounts and its sign, so -5000
  // becomes an income of 5000.
  FillBuchungInfo(transfer, kBank, entry);
  EXPECT_EQ(entry.financeAccount, kBank);
  EXPECT_EQ(entry.bookingAccount, kCash);
  EXPECT_EQ(entry.gross, 5000);
  EXPECT_EQ(entry.net, 5000);
  EXPECT_EQ(entry.kind, kKindIncome);
  EXPECT_EQ(entry.sameClass, 1);
  EXPECT_EQ(entry.noFinance, 0);
  EXPECT_EQ(entry.documentNumber, 3);
  EXPECT_EQ(entry.text, "Einzahlung");

  CBuchungInfo own;
  // With account 0 no side is chosen, and the row keeps the booking's own direction.
  FillBuchungInfo(transfer, 0, own);
  EXPECT_EQ(own.financeAccount, kCash);
  EXPECT_EQ(own.gross, -5000);
  EXPECT_EQ(own.kind, kKindExpense);
}

TEST_F(FillBuchungInfoTest, IncomeRowCarriesTheAccountAndTheSplit) {
  CBuchung sale;
  sale.m_financeAccount = kCash;
  sale.m_bookingAccount = kEuRevenue;
  sale.m_amount = 11900;
  sale.m_vatRate = 1900;
  sale.m_euCountry = 5;
  CBuchungInfo entry;
  FillBuchungInfo(sale, kEuRevenue, entry);  // not a transfer: never turned
  EXPECT_EQ(entry.financeAccount, kCash);
  EXPECT_EQ(entry.kind, kKindIncome);
  EXPECT_EQ(entry.sameClass, 0);
  EXPECT_EQ(entry.euCountryVat, 1);
  EXPECT_EQ(entry.euCountry, 5);
  EXPECT_EQ(entry.net, 10000);
  EXPECT_EQ(entry.vat, 1900);

  // Without a booking account the kind comes from the sign, and the row's country stays -1
  // although the booking still holds 5.
  sale.m_bookingAccount = 0;
  sale.m_amount = -100;
  CBuchungInfo none;
  FillBuchungInfo(sale, 0, none);
  EXPECT_EQ(none.kind, kKindExpense);
  EXPECT_EQ(none.euCountry, -1);
  EXPECT_EQ(none.symbol, -1);
}

}  // namespace
}  // namespace data::test
