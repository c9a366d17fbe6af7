// The merge of imported transactions into the stored ones of an account.
#include "banking/transaction_merge.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/record_store.h"
#include "tests/data/store_test_support.h"

namespace banking {
namespace {

using foundation::CDate;

// Walks the store with one item that every ReadNext refills, so push_back has to copy it; the loop
// ends when ReadNext returns false. The records come back in reading order, which the comparison
// of amounts further down relies on.
std::vector<CBankingItem> Stored() {
  std::vector<CBankingItem> out;
  CBankingItem item;
  while (item.ReadNext()) out.push_back(item);
  return out;
}

// Each test starts with a CSV account that is already in the book, and merges items built by Work
// into it. The merge also changes account_ itself (fetch date, currencies), so later merges in a
// test see what earlier ones left there.
class TransactionMerge : public data::test::BookStoreTest {
 protected:
  void SetUp() override {
    BookStoreTest::SetUp();
    account_.m_kind = kBankKindCsv;
    // Must precede any call of Work, which copies the account's record id into the item.
    ASSERT_TRUE(data::GetBookStore().InsertRecord(account_));
  }

  // Equal arguments give items equal in every field set here, which is how the tests make twins.
  // Days fall in March 2024; day 0 leaves the date empty.
  CBankingItem Work(int day, int32_t amount, const char* purpose = "Miete") {
    CBankingItem item;
    item.m_bankAccountId = account_.GetRecordId();
    item.m_date = day > 0 ? CDate(day, 3, 2024) : CDate();
    item.m_amount = amount;
    item.m_currency = "EUR";
    item.m_purpose = purpose;
    return item;
  }

  CBankingKonto account_;
};

TEST_F(TransactionMerge, SecondImportOfTheSameFileStoresNothing) {
  std::vector<CBankingItem> first{Work(1, -500), Work(3, 2000, "Lohn")};
  const MergeResult a = MergeImportedItems(account_, first, kBankKindCsv);
  EXPECT_EQ(a.imported, 2);
  EXPECT_FALSE(a.storeFailed);
  // The later of the two imported dates, 1 and 3 March, becomes the fetch date.
  EXPECT_EQ(account_.m_fetchDate, CDate(3, 3, 2024));
  EXPECT_EQ(account_.m_currencies.Find("EUR"), 0);
  for (const CBankingItem& item : Stored()) {
    EXPECT_EQ(item.m_flags[kItemFlagNew], 1);
    EXPECT_EQ(item.m_sourceKind, kBankKindCsv);
  }

  // Emptied so that the check below proves the second merge sets the date again, although it
  // stores nothing.
  account_.m_fetchDate.Clear();
  std::vector<CBankingItem> second{Work(1, -500), Work(3, 2000, "Lohn")};
  const MergeResult b = MergeImportedItems(account_, second, kBankKindCsv);
  EXPECT_EQ(b.imported, 0);
  EXPECT_EQ(GetMergeResultMessageId(b.imported), 29122u);
  EXPECT_EQ(account_.m_fetchDate, CDate(3, 3, 2024));
  const std::vector<CBankingItem> stored = Stored();
  ASSERT_EQ(stored.size(), 2u);
  // The repeated import takes the new flag from the records stored by the first one, even with no
  // new record to replace them.
  for (const CBankingItem& item : stored) EXPECT_EQ(item.m_flags[kItemFlagNew], 0);
  EXPECT_EQ(account_.m_currencies.GetCount(), 1);
}

TEST_F(TransactionMerge, OneStoredTransactionRemovesOneTwin) {
  std::vector<CBankingItem> first{Work(2, -500)};
  MergeImportedItems(account_, first, kBankKindCsv);
  // The one stored record is used up by the first twin, so the second counts as new: 2 - 1 = 1
  // imported, and 1 + 1 = 2 stored.
  std::vector<CBankingItem> twins{Work(2, -500), Work(2, -500)};
  EXPECT_EQ(MergeImportedItems(account_, twins, kBankKindCsv).imported, 1);
  EXPECT_EQ(Stored().size(), 2u);
}

TEST_F(TransactionMerge, ComparesEveryTextExactly) {
  std::vector<CBankingItem> first{Work(2, -500)};
  MergeImportedItems(account_, first, kBankKindCsv);
  // Six copies of the stored item, each then changed in a single text, so one field left out of
  // the comparison would lower the count below 6.
  std::vector<CBankingItem> changed(6, Work(2, -500));
  // Differs from the stored "Miete" only in case, which is enough to make it another transaction.
  changed[0].m_purpose = "miete";
  changed[1].m_counterpartyName = "x";
  changed[2].m_bookingText = "x";
  changed[3].m_counterpartyBank = "x";
  changed[4].m_counterpartyAccount = "x";
  changed[5].m_currency = "USD";
  EXPECT_EQ(MergeImportedItems(account_, changed, kBankKindCsv).imported, 6);
  // The currency was added as "USD" and is found as "usd": this lookup ignores case, unlike the
  // comparison of transactions.
  EXPECT_NE(account_.m_currencies.Find("usd"), -1);
}

// A statement's text pieces were joined otherwise by an earlier version of
// the program: the transaction stored then is still the one imported again.
TEST_F(TransactionMerge, TextsJoinedWithOtherSpacingAreTheSameTransaction) {
  // With spaces and line breaks left out, this purpose and that of `again` both read
  // "Rechnung4711vomStadtwerkMusterstadtKdNr12". `other` has 4712 and stays different, hence one
  // import out of two.
  CBankingItem stored = Work(2, -500, "Rechnung 4711 vom Stadtwerk Muster stadt\nKdNr 12");
  stored.m_counterpartyName = "Stadtwerke Muster stadt GmbH";
  std::vector<CBankingItem> first{stored};
  MergeImportedItems(account_, first, kBankKindCsv);
  CBankingItem again = Work(2, -500, "Rechnung 4711 vom Stadtwerk Musterstadt KdNr 12");
  again.m_counterpartyName = "Stadtwerke Musterstadt GmbH";
  CBankingItem other = again;
  other.m_purpose = "Rechnung 4712 vom Stadtwerk Musterstadt KdNr 12";
  std::vector<CBankingItem> work{again, other};
  EXPECT_EQ(MergeImportedItems(account_, work, kBankKindCsv).imported, 1);
  EXPECT_TRUE(SameTextApartFromSpacing(" a b\r\n", "ab"));
  // A text that merely begins with the other is not the same, and an empty one does not match a
  // filled one.
  EXPECT_FALSE(SameTextApartFromSpacing("ab", "abc"));
  EXPECT_FALSE(SameTextApartFromSpacing("", "x"));
}

TEST_F(TransactionMerge, SameDayAndTextsWithAnotherAmountIsKept) {
  // Fault guarded (a check that ignored the amount passed every test): two
  // transactions of one day with the same texts and different amounts are
  // two transactions, and a stored one removes only its own twin.
  std::vector<CBankingItem> morning{Work(4, -1200)};
  EXPECT_EQ(MergeImportedItems(account_, morning, kBankKindCsv).imported, 1);
  std::vector<CBankingItem> day{Work(4, -3400), Work(4, -1200)};
  EXPECT_EQ(MergeImportedItems(account_, day, kBankKindCsv).imported, 1);
  std::vector<int32_t> amounts;
  for (const CBankingItem& item : Stored()) amounts.push_back(item.m_amount);
  // The count alone would not show the fault: if amounts were ignored, -3400 would be dropped
  // against the stored -1200 and the second -1200 stored, again one import, but the amounts would
  // be -1200 and -1200.
  EXPECT_EQ(amounts, (std::vector<int32_t>{-1200, -3400}));
}

TEST_F(TransactionMerge, StoredOutsideTheRangeOrOfAnotherKindNeverMatch) {
  std::vector<CBankingItem> first{Work(1, -500), Work(9, 100)};
  MergeImportedItems(account_, first, kBankKindCsv);
  std::vector<CBankingItem> online{Work(5, 100)};
  // Apart from the kind passed here, this record equals the CSV item of 5 March merged below, so
  // only the kind keeps that item from being dropped as a twin.
  MergeImportedItems(account_, online, kBankKindFinTs);

  // Range 5..9 March: the stored 9 March matches, the stored 1 March is
  // not compared; the online transaction of 5 March is of another kind,
  // never matches and keeps its new flag.
  std::vector<CBankingItem> ranged{Work(5, 100), Work(9, 100)};
  EXPECT_EQ(MergeImportedItems(account_, ranged, kBankKindCsv).imported, 1);

  for (const CBankingItem& item : Stored()) {
    if (item.m_sourceKind == kBankKindFinTs) EXPECT_EQ(item.m_flags[kItemFlagNew], 1);
  }
}

// Without a date an item is never matched, so importing the same one twice stores it twice, and
// the account's fetch date stays empty.
TEST_F(TransactionMerge, UndatedWorkRecordsAreStoredEachTime) {
  std::vector<CBankingItem> undated{Work(0, -500)};
  EXPECT_EQ(MergeImportedItems(account_, undated, kBankKindCsv).imported, 1);
  std::vector<CBankingItem> again{Work(0, -500)};
  EXPECT_EQ(MergeImportedItems(account_, again, kBankKindCsv).imported, 1);
  EXPECT_TRUE(account_.m_fetchDate.IsEmpty());
}

// None, one and several imported transactions have a message each; 7 is the sample for several.
TEST(TransactionMergeMessages, ResultMessagePerCount) {
  EXPECT_EQ(GetMergeResultMessageId(0), 29122u);
  EXPECT_EQ(GetMergeResultMessageId(1), 29123u);
  EXPECT_EQ(GetMergeResultMessageId(7), 29124u);
}

}  // namespace
}  // namespace banking
