/*
 * Checks how document numbers are picked out of bank purpose texts and how they are written to or
 * cleared from bookings. The fixture stores bank items and bookings that point to them by record
 * id; the functions under test take lists of booking ids, and the tests load the bookings again to
 * see what reached the store. A 0 in such a list stands for a row without a booking and has to be
 * passed over. The Run functions add dialogs on top, whose messages and answers go through ui_.
 */
#include "bookings/core/document_tools.h"

#include <gtest/gtest.h>

#include "banking/banking_item.h"
#include "foundation/markup_escape.h"
#include "tests/data/booking_ops_support.h"

namespace bookings {
namespace {

using data::test::kBank;
using data::test::kRevenue;

// Six digits right after "mvr" win, in either case and with blanks and line breaks ignored.
// Otherwise a run of six is searched whose first digit is not 1 or 9 in these texts: "21x345678"
// breaks off after two digits and goes on to 345678, while "2222223" gives its first six.
TEST(DocumentNumberInPurpose, TableOfPurposeTexts) {
  const struct {
    const char* purpose;
    int32_t number;
  } cases[] = {
      {"Rechnung MVR 123456 vom 01.02.", 123456},
      {"MVR:123456", 0},             // colon after mvr; fallback finds only 23456
      {"Nr 9234567 danke", 234567},  // the 9 is passed over
      {"21x345678", 345678},
      {"Nr 12345", 0},
      {"mvr12345 und 456789", 456789},  // five after mvr: fallback from the first 4
      {"M V R\r\n 4 0 0 1 2 3", 400123},
      {"", 0},
      {"mvr", 0},
      {"2222223", 222222},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindDocumentNumberInPurpose(c.purpose), c.number) << c.purpose;
  }
}

class DocumentToolsTest : public data::test::BookingBookTest {
 protected:
  // The id is read after the insert, because the bookings link to the item by its record id.
  int32_t StoreBankItem(const std::string& purpose) {
    banking::CBankingItem item;
    item.SetPurpose(purpose);
    EXPECT_TRUE(data::GetBookStore().InsertRecord(item));
    return item.GetRecordId();
  }
  // The booking is stored first and its link added by a second write. A bankItem of 0 means no
  // link, a number of 0 no document number, and a negative amount an expense.
  int32_t StoreLinked(int32_t amount, int32_t bankItem, int32_t number = 0) {
    data::CBuchung booking = Store(kBank, kRevenue, amount, Date(1, 3, 2024), number);
    booking.m_bankItemId = bankItem;
    EXPECT_TRUE(data::GetBookStore().UpdateRecord(booking));
    return booking.GetRecordId();
  }
};

// Each booking but the first two breaks one condition of the search: a number already set, a
// negative amount, no link, or a link to an item that does not exist. Those count neither as found
// nor as not found, so both counts stay at 1.
TEST_F(DocumentToolsTest, FindsNumbersOnlyForUnnumberedIncomeWithBankLink) {
  const int32_t good = StoreLinked(1000, StoreBankItem("Rechnung MVR 123456"));
  const int32_t notFound = StoreLinked(1000, StoreBankItem("MVR:123456"));
  const int32_t numbered = StoreLinked(1000, StoreBankItem("MVR 111111"), 7);
  const int32_t expense = StoreLinked(-1000, StoreBankItem("MVR 222222"));
  const int32_t unlinked = StoreLinked(1000, 0);
  const int32_t missingItem = StoreLinked(1000, 9999);
  const std::vector<int32_t> rows = {0, good, notFound, numbered, expense, unlinked, missingItem};

  const DocumentNumberSearch result = FindDocumentNumbersInBankItems(rows);
  EXPECT_EQ(result.found, 1);
  EXPECT_EQ(result.notFound, 1);
  EXPECT_EQ(FormatDocumentNumberSearch(result), "found:1\nnot found:1");
  EXPECT_EQ(Load(good).m_documentNumber, 123456);
  EXPECT_EQ(Load(notFound).m_documentNumber, 0);
  EXPECT_EQ(Load(numbered).m_documentNumber, 7);
  EXPECT_EQ(Load(expense).m_documentNumber, 0);
}

// The result counts the numbers really removed, not the rows given: of 0, a and b only a had one,
// hence 1.
TEST_F(DocumentToolsTest, ClearsEveryNumberOfTheRows) {
  const int32_t a = Store(kBank, kRevenue, 100, Date(1, 3, 2024), 5).GetRecordId();
  const int32_t b = Store(kBank, kRevenue, 100, Date(2, 3, 2024), 0).GetRecordId();
  const int32_t c = Store(kBank, kRevenue, 100, Date(3, 3, 2024), 9).GetRecordId();
  EXPECT_EQ(ClearDocumentNumbers({0, a, b}), 1);
  EXPECT_EQ(Load(a).m_documentNumber, 0);
  EXPECT_EQ(Load(c).m_documentNumber, 9) << "rows not listed stay";
}

// Three ways to have no purpose must all give false: a booking without link, a row without booking
// and a link to an item that is not there.
TEST_F(DocumentToolsTest, BankPurposeNeedsALinkThatLoads) {
  const int32_t linked = StoreLinked(100, StoreBankItem("Miete März"));
  const int32_t unlinked = StoreLinked(100, 0);
  std::string purpose;
  EXPECT_TRUE(GetBankPurposeOfBooking(linked, purpose));
  EXPECT_EQ(purpose, "Miete März");
  EXPECT_FALSE(GetBankPurposeOfBooking(unlinked, purpose));
  EXPECT_FALSE(GetBankPurposeOfBooking(0, purpose));
  EXPECT_FALSE(GetBankPurposeOfBooking(StoreLinked(100, 4711), purpose));
}

TEST_F(DocumentToolsTest, TheBankPurposeIsShownAsTextWithItsLines) {
  // Fault guarded: the purpose went into the message box as markup, so a
  // payer's "<h1>" or "<red>" drew there.
  const int32_t linked =
      StoreLinked(100, StoreBankItem("<h1><red>Mahnung</red></h1>\r\nRechnung 17\nwww.x.example"));
  RunShowBankPurpose(linked);
  ASSERT_EQ(ui_.messages.size(), 1u);
  // The lines are escaped one by one and then joined with "<br>", so the breaks work as markup
  // while the payer's tags do not. "\r\n" and "\n" each give a single break.
  EXPECT_EQ(ui_.messages[0].first, foundation::EscapeMarkup("<h1><red>Mahnung</red></h1>") +
                                       "<br>Rechnung 17<br>" +
                                       foundation::EscapeMarkup("www.x.example"));
}

// The result is an index into rows, not a record id, and the start row itself is searched. From 0
// the search passes the empty row, the numbered booking and the expense and stops at 3; from 4 it
// stays at 4; 5 is already past the end.
TEST_F(DocumentToolsTest, NextWithoutNumberSearchesDownwards) {
  const int32_t numbered = Store(kBank, kRevenue, 100, Date(1, 3, 2024), 3).GetRecordId();
  const int32_t expense = Store(kBank, kRevenue, -100, Date(1, 3, 2024)).GetRecordId();
  const int32_t open1 = Store(kBank, kRevenue, 1, Date(1, 3, 2024)).GetRecordId();
  const int32_t open2 = Store(kBank, kRevenue, 500, Date(1, 3, 2024)).GetRecordId();
  const std::vector<int32_t> rows = {0, numbered, expense, open1, open2};
  EXPECT_EQ(FindNextWithoutDocumentNumber(rows, 0), 3);
  EXPECT_EQ(FindNextWithoutDocumentNumber(rows, 4), 4);
  EXPECT_EQ(FindNextWithoutDocumentNumber(rows, 5), -1) << "after the last row";
}

}  // namespace
}  // namespace bookings

namespace bookings {
namespace {

// Answer 2 must leave the number in the store and return false; only the second call, answered
// with 1, clears it.
TEST_F(DocumentToolsTest, ClearingAsksFirst) {
  const int32_t a = Store(kBank, kRevenue, 100, Date(1, 3, 2024), 5).GetRecordId();
  ui_.answer = 2;
  EXPECT_FALSE(RunClearDocumentNumbers({a}));
  EXPECT_EQ(Load(a).m_documentNumber, 5);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].second, 289u);
  ui_.answer = 1;
  EXPECT_TRUE(RunClearDocumentNumbers({a}));
  EXPECT_EQ(Load(a).m_documentNumber, 0);
}

// The second argument is the selected row and the search begins one below it: -1 starts at row 0
// and finds row 1, whereas 1 starts past the end, returns -1 and shows the message.
TEST_F(DocumentToolsTest, NextWithoutNumberReportsTheEnd) {
  const int32_t open = Store(kBank, kRevenue, 100, Date(1, 3, 2024)).GetRecordId();
  const std::vector<int32_t> rows = {0, open};
  EXPECT_EQ(RunNextWithoutDocumentNumber(rows, -1), 1) << "nothing selected starts at row 0";
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(RunNextWithoutDocumentNumber(rows, 1), -1) << "the last row selected";
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].first, "Keine weiteren Buchungen gefunden");
}

}  // namespace
}  // namespace bookings
