// The account record and the account cache.
#include "data/account.h"

#include <gtest/gtest.h>

#include "data/account_cache.h"
#include "tests/data/store_test_support.h"

namespace data::test {
namespace {

using foundation::CDate;

// Builds account records in memory and checks them along two paths: stored or serialized and read
// back, and held in the account cache that lookups, number formatting and group merging consult.
// Store tests run on the BookStoreTest fixture, while cache tests fill the cache by hand with the
// small records made here. That cache is one shared object reached through GetAccountCache(), so
// its tests empty it when they finish, and the hand-filled ones also before they start; otherwise
// entries would leak between tests.
CKonto Account(int32_t number, const std::string& group = "", int32_t id = 0) {
  CKonto k;
  k.m_number = number;
  k.m_name = "Konto " + std::to_string(number);
  k.m_groupName = group;
  return k;
}

TEST_F(BookStoreTest, AccountKeepsAllStoredFields) {
  CKonto k;
  k.m_symbol = 4;
  // The text is UTF-8 written as hex escapes. An escape runs on through every following hex digit,
  // so this one ends correctly only because "h" is not one.
  k.m_name = "Geb\xC3\xBChren";
  k.m_number = 4970;
  k.m_kind = kKindExpense;
  k.m_vatRate = 700;
  k.m_openingBalance = -1234;
  k.m_reservedFlag = 1;
  k.m_mergeBookings = 1;
  // Zeros stand among the ones so that flags stored or read in the wrong position show up as a
  // mismatch.
  k.m_datevAutomatic = 0;
  k.m_replaceNumber = 1;
  k.m_kindFixed = 1;
  k.m_taxFreeEu = 0;
  k.m_private = 1;
  k.m_standardText = "Kontof\xC3\xBChrung";
  k.m_replacementNumber = 6855;
  k.m_date = CDate(15, 6, 2021);
  k.m_euCountryVat = 1;
  k.m_reservedFlag2 = 1;
  k.m_euRateChoice = 1;
  k.m_reserved = 9;
  k.m_groupName = "Bank";
  // The insert must come first: it gives k the record id that the load below asks for.
  ASSERT_TRUE(GetBookStore().InsertRecord(k));
  CKonto l;
  ASSERT_TRUE(GetBookStore().LoadRecord(l, k.GetRecordId()));
  EXPECT_EQ(l.m_symbol, 4);
  EXPECT_EQ(l.m_name, k.m_name);
  EXPECT_EQ(l.m_number, 4970);
  EXPECT_EQ(l.m_kind, kKindExpense);
  EXPECT_EQ(l.m_vatRate, 700);
  EXPECT_EQ(l.m_openingBalance, -1234);
  EXPECT_EQ(l.m_reservedFlag, 1);
  EXPECT_EQ(l.m_mergeBookings, 1);
  EXPECT_EQ(l.m_datevAutomatic, 0);
  EXPECT_EQ(l.m_replaceNumber, 1);
  EXPECT_EQ(l.m_kindFixed, 1);
  EXPECT_EQ(l.m_taxFreeEu, 0);
  EXPECT_EQ(l.m_private, 1);
  EXPECT_EQ(l.m_standardText, k.m_standardText);
  EXPECT_EQ(l.m_replacementNumber, 6855);
  EXPECT_EQ(l.m_date, k.m_date);
  EXPECT_EQ(l.m_euCountryVat, 1);
  EXPECT_EQ(l.m_reservedFlag2, 1);
  EXPECT_EQ(l.m_euRateChoice, 1);
  EXPECT_EQ(l.m_reserved, 9);
  EXPECT_EQ(l.m_groupName, "Bank");
}

// Integers are little-endian: D0 20 00 00 is 0x20D0 = 8400, 6C 07 is 1900 and DA 07 is 2010. The
// flags byte sits between head and rest. Both cases set bit 1, read back as m_mergeBookings; 0x82
// also sets bit 7. In either case the tail, group "G" included, must not reach the record.
TEST(AccountTest, OlderImagesLoadWithoutTheTail) {
  // symbol -1, "K", number 8400, kind 1, VAT 1900, balance 0, flags, "", 0,
  // date 01.01.2010, then the tail part.
  const std::vector<uint8_t> head = {0xFF, 0xFF, 0xFF, 0xFF, 'K',  0, 0xD0, 0x20, 0, 0, 1,
                                     0,    0,    0,    0x6C, 0x07, 0, 0,    0,    0, 0, 0};
  const std::vector<uint8_t> rest = {0, 0, 0, 0, 0, 1, 1, 0xDA, 0x07};
  struct Case {
    const char* name;
    uint8_t flags;
    std::vector<uint8_t> tail;
  } cases[] = {
      {"bit 7 clear", 0x02, {5, 0, 0, 0, 3, 1, 0, 0, 0, 0, 0, 0, 'G', 0}},
      {"version 5", 0x82, {5, 0, 0, 0, 3, 1, 0, 0, 0, 0, 0, 0, 'G', 0}},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> image = head;
    image.push_back(c.flags);
    image.insert(image.end(), rest.begin(), rest.end());
    image.insert(image.end(), c.tail.begin(), c.tail.end());
    CKonto k;
    // Preset values prove that loading resets the tail fields instead of leaving what the object
    // held before.
    k.m_groupName = "stale";
    k.m_euCountryVat = 1;
    auto ar = CRecordArchive::ForImage(image.data(), image.size());
    k.Serialize(ar);
    EXPECT_EQ(k.m_symbol, -1) << c.name;
    EXPECT_EQ(k.m_name, "K") << c.name;
    EXPECT_EQ(k.m_number, 8400) << c.name;
    EXPECT_EQ(k.m_vatRate, 1900) << c.name;
    EXPECT_EQ(k.m_mergeBookings, 1) << c.name;
    EXPECT_EQ(k.m_date, CDate(1, 1, 2010)) << c.name;
    EXPECT_EQ(k.m_groupName, "") << c.name;
    EXPECT_EQ(k.m_euCountryVat, 0) << c.name;
    EXPECT_EQ(k.m_euRateChoice, 0) << c.name;
  }
}

TEST(AccountTest, DefaultChartConstructorTakesTranslatedTexts) {
  // 4113 and 4114 are text ids, resolved to the name and the standard text. An id of 0 for the
  // standard text gives an empty string, as the second account shows.
  const CKonto k(8400, kKindIncome, 1900, 4113, 7, true, 4114, false, true, true);
  EXPECT_EQ(k.m_number, 8400);
  EXPECT_EQ(k.m_kind, kKindIncome);
  EXPECT_EQ(k.m_name, "Einnahmen");
  EXPECT_EQ(k.m_standardText, "Ausgaben");
  EXPECT_EQ(k.m_symbol, 7);
  EXPECT_EQ(k.m_datevAutomatic, 1);
  EXPECT_EQ(k.m_taxFreeEu, 1);
  EXPECT_EQ(k.m_euCountryVat, 1);
  EXPECT_EQ(k.m_private, 0);
  EXPECT_EQ(k.m_kindFixed, 0);
  const CKonto plain(1000, kKindFinance, 0, 4112, -1, false, 0, false, false, false);
  EXPECT_EQ(plain.m_standardText, "");
}

// The width never drops below three digits, so 7 becomes "007" in an empty cache. Adding 4711
// widens it to four at once, without a sort, and 70 becomes "0070". Emptying the cache brings back
// three.
TEST(AccountCacheTest, NumberWidthFollowsTheWidestNumber) {
  CAccountCache& cache = GetAccountCache();
  cache.RemoveAll();
  EXPECT_EQ(FormatAccountNumber(7), "007");
  cache.AddAccount(Account(4711));
  EXPECT_EQ(FormatAccountNumber(70), "0070");
  cache.AddAccount(Account(1234567));
  EXPECT_EQ(cache.GetNumberWidth(), 7);
  EXPECT_EQ(FormatAccountNumber(7), "000007");
  cache.RemoveAll();
  EXPECT_EQ(cache.GetNumberWidth(), 3);
}

TEST(AccountCacheTest, LookupsAndFallback) {
  CAccountCache& cache = GetAccountCache();
  cache.RemoveAll();
  cache.AddAccount(Account(4930));
  cache.AddAccount(Account(1000));
  cache.AddAccount(Account(1200));
  cache.SortByNumber();
  EXPECT_EQ(cache.GetAt(0).number, 1000);
  EXPECT_EQ(cache.GetAt(2).number, 4930);
  EXPECT_EQ(cache.FindByNumber(1200), 1);
  EXPECT_EQ(cache.FindByNumber(9), -1);
  // The lookup follows the list: after a sort, an addition, and a number
  // changed through an entry.
  cache.AddAccount(Account(1100));
  // An added account goes to the end, index 3, until the next sort moves it between 1000 and 1200.
  EXPECT_EQ(cache.FindByNumber(1100), 3);
  cache.SortByNumber();
  EXPECT_EQ(cache.FindByNumber(1100), 1);
  EXPECT_EQ(cache.FindByNumber(4930), 3);
  // GetAt hands out the live entry, so a number can change without the cache being told; a lookup
  // must not answer from an outdated index.
  cache.GetAt(3).number = 4940;
  EXPECT_EQ(cache.FindByNumber(4940), 3);
  EXPECT_EQ(cache.FindByNumber(4930), -1);
  // Failed lookups still return an entry: by number it carries the requested number and an empty
  // name, by unknown record id or an index past the end its number is 0.
  const CAccountCacheEntry& missing = cache.GetByNumber(8888);
  EXPECT_EQ(missing.number, 8888);
  EXPECT_EQ(missing.name, "");
  EXPECT_EQ(cache.GetByRecordId(77).number, 0);
  EXPECT_EQ(cache.GetAt(5).number, 0);
  cache.RemoveAll();
}

TEST(AccountCacheTest, MergeSumsAccountsOfOneGroup) {
  CAccountCache& cache = GetAccountCache();
  cache.RemoveAll();
  cache.AddAccount(Account(4100, "Personal"));
  cache.AddAccount(Account(4200));
  cache.AddAccount(Account(4110, "PERSONAL"));
  std::vector<int32_t> accounts = {4100, 4200, 4110};
  std::vector<int64_t> amounts = {100, 50, 25};
  // Both vectors are parallel and shortened in place. Group names come from the cache and match
  // regardless of case, so 4110 joins the first account of its group: 100 + 25 = 125 under 4100.
  // Account 4200 has no group and keeps its 50.
  MergeAccountsByGroup(accounts, amounts);
  EXPECT_EQ(accounts, (std::vector<int32_t>{4100, 4200}));
  EXPECT_EQ(amounts, (std::vector<int64_t>{125, 50}));
  cache.RemoveAll();
}

TEST_F(BookStoreTest, CacheLoadsTheBooksAccountsSorted) {
  for (int32_t n : {8400, 1000, 4930}) {
    CKonto k = Account(n);
    ASSERT_TRUE(GetBookStore().InsertRecord(k));
  }
  CAccountCache& cache = GetAccountCache();
  cache.Load();
  ASSERT_EQ(cache.GetCount(), 3);
  EXPECT_EQ(cache.GetAt(0).number, 1000);
  EXPECT_EQ(cache.GetAt(1).number, 4930);
  EXPECT_EQ(cache.GetAt(2).name, "Konto 8400");
  // 4930 was inserted third, so its record id is 3 although sorting puts it at index 1.
  EXPECT_EQ(cache.GetByNumber(4930).recordId, 3);
  cache.RemoveAll();
}

}  // namespace
}  // namespace data::test
