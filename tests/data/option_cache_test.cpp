// Per-book settings: the records, the cache and its typed access.
#include "data/option_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "data/option_item.h"
#include "data/store_write_check.h"
#include "foundation/text_lookup.h"
#include "platform/file_lock.h"
#include "tests/data/store_test_support.h"

namespace data::test {
namespace {

using foundation::CDate;

// Runs each test on the book store set up by the base class. The cache is one shared object that
// outlives a test, so it is loaded again after the base has prepared the store; otherwise entries
// of the previous test would still answer.
class OptionCacheTest : public BookStoreTest {
 protected:
  void SetUp() override {
    BookStoreTest::SetUp();
    GetOptionCache().Load();
  }
  // Inserts a record directly into the store, past the cache, so a test can create duplicates or
  // changes the cache has not seen. Call Load afterwards where the cache should know the value.
  void Put(int32_t key, const std::string& value) {
    COptionItem item(key, value);
    ASSERT_TRUE(GetBookStore().InsertRecord(item));
  }
  COptionCache& cache_ = GetOptionCache();
};

// A settings write into a book another program holds locked is reported
// (once for a run of failures), and a key whose insert failed is inserted
// when the book can be written again.
TEST_F(OptionCacheTest, FailedWritesAreReportedOnceAndRetried) {
  // A descriptor of its own plays the other program. Closing it gives up the lock, so the write
  // after it can succeed.
  const int holder = ::open(path_.c_str(), O_RDWR);
  ASSERT_EQ(platform::TryLockFileRange(holder, 0, 256), 0);
  EXPECT_FALSE(cache_.SetInt(kOptCashAccount, 1600));
  EXPECT_FALSE(cache_.SetInt(kOptUsesVat, 1));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].first, foundation::ConstructTranslatedString(kStoreWriteLockedMessage));
  ::close(holder);
  EXPECT_TRUE(cache_.SetInt(kOptCashAccount, 1600));
  // Loading again drops what the cache holds in memory, so the value read next must have come from
  // the book file.
  cache_.Load();
  EXPECT_EQ(cache_.GetInt(kOptCashAccount, 0), 1600);
  EXPECT_EQ(ui_.messages.size(), 1u);
}

// Regression: a setting whose first insert was refused after the store had
// taken its id kept that id in the cache, so every later write of the
// setting failed for the rest of the session.
TEST_F(OptionCacheTest, ASettingWhoseInsertFailedAfterTakingAnIdIsWrittenLater) {
  const int holder = ::open(path_.c_str(), O_RDWR);
  // The header stays free: the insert takes its id, then its blocks are refused.
  ASSERT_EQ(platform::TryLockFileRange(holder, 256, uint64_t{1} << 30), 0);
  EXPECT_FALSE(cache_.SetInt(kOptDatevClient, 4711));
  ::close(holder);
  ASSERT_EQ(ui_.messages.size(), 1u);
  // The value differs from the refused 4711, so reading 4712 after Load proves that this second
  // write reached the file.
  EXPECT_TRUE(cache_.SetInt(kOptDatevClient, 4712));
  cache_.Load();
  EXPECT_EQ(cache_.GetInt(kOptDatevClient, 0), 4712);
  EXPECT_EQ(ui_.messages.size(), 1u);
}

TEST_F(OptionCacheTest, MarginsRoundTripAndMalformedGiveDefaults) {
  ASSERT_TRUE(cache_.SetPrintMargins(15, 20, 25, 30));
  EXPECT_EQ(cache_.GetString(kOptPrintMargins), "15,20,25,30");
  cache_.Load();
  const PrintMargins m = cache_.GetPrintMargins();
  EXPECT_EQ(m.left, 15);
  EXPECT_EQ(m.top, 20);
  EXPECT_EQ(m.right, 25);
  EXPECT_EQ(m.bottom, 30);
  ASSERT_TRUE(cache_.SetString(kOptPrintMargins, "1,2,3"));
  // Three numbers instead of four spoil the whole value: left is the default 10, not the stored 1.
  const PrintMargins d = cache_.GetPrintMargins();
  EXPECT_EQ(d.left, 10);
  EXPECT_EQ(d.bottom, 10);
}

TEST_F(OptionCacheTest, IntListsReadOverTheDefaults) {
  struct Case {
    const char* stored;
    std::vector<int32_t> expected;
  } cases[] = {
      {"5,6", {5, 6, 3}},
      {"5,6,7,8", {5, 6, 7, 8}},
      {"", {1, 2, 3}},
      {"x,9", {0, 9, 3}},
  };
  // Stored numbers replace the defaults position by position. With defaults 1,2,3 the text "5,6"
  // leaves the third at 3, a fourth number lengthens the list, and an entry that is no number, as
  // in "x,9", counts as 0 instead of falling back to its default.
  for (const auto& c : cases) {
    ASSERT_TRUE(cache_.SetString(kOptReportAccounts0, c.stored));
    EXPECT_EQ(cache_.GetIntList(kOptReportAccounts0, {1, 2, 3}), c.expected) << c.stored;
  }
  // Nothing was stored under this key, so the given list comes back unchanged.
  EXPECT_EQ(cache_.GetIntList(kOptReportAccounts0 + 1, {4}), std::vector<int32_t>{4});
  ASSERT_TRUE(cache_.SetIntList(kOptPnlAccounts, {4100, 4200}));
  EXPECT_EQ(cache_.GetString(kOptPnlAccounts), "4100,4200");
}

TEST_F(OptionCacheTest, IntegersReadTheirLeadingDigits) {
  struct Case {
    const char* stored;
    int32_t expected;
  } cases[] = {{"12abc", 12}, {"abc", 0}, {"-3", -3}, {"", 0}, {"99999999999", INT32_MAX}};
  // The default 77 never appears here: a stored value without leading digits reads as 0, even when
  // it is empty, and a number too large for 32 bits stops at INT32_MAX.
  for (const auto& c : cases) {
    ASSERT_TRUE(cache_.SetString(kOptCashAccount, c.stored));
    EXPECT_EQ(cache_.GetInt(kOptCashAccount, 77), c.expected) << c.stored;
  }
  // The default is used only when the key has no record at all.
  EXPECT_EQ(cache_.GetInt(kOptUsesVat, 1), 1);
}

TEST_F(OptionCacheTest, LaterRecordOfAKeyWins) {
  // The store accepts two records with the same key. They get the ids 1 and 2 in the order of
  // insertion, which the checks at the end rely on.
  Put(kOptCurrency, "DEM");
  Put(kOptCurrency, "CHF");
  cache_.Load();
  EXPECT_EQ(cache_.GetCurrency(), "CHF");
  ASSERT_TRUE(cache_.SetString(kOptCurrency, "USD"));
  // The later record (id 2) took the change; the earlier one is unchanged.
  COptionItem first, second;
  ASSERT_TRUE(GetBookStore().LoadRecord(first, 1));
  ASSERT_TRUE(GetBookStore().LoadRecord(second, 2));
  EXPECT_EQ(first.GetValue(), "DEM");
  EXPECT_EQ(second.GetValue(), "USD");
}

TEST_F(OptionCacheTest, SetStringFindsKeysAddedByAnotherProcess) {
  ASSERT_TRUE(cache_.SetString(kOptMailRecipient, "a@example.org"));
  Put(kOptDatevClient, "4711");  // written behind the cache's back
  // The cache does not know this key yet, so SetString has to find the existing record and update
  // it. Inserting blindly would leave three records for two keys.
  ASSERT_TRUE(cache_.SetString(kOptDatevClient, "4712"));
  EXPECT_EQ(cache_.GetCount(), 2);
  COptionItem item;
  int records = 0;
  while (item.ReadNext()) ++records;
  EXPECT_EQ(records, 2);
}

TEST_F(OptionCacheTest, SeparatorCurrencyAndCreationDate) {
  EXPECT_EQ(cache_.GetCurrency(), "EUR");
  EXPECT_EQ(cache_.GetDecimalSeparator(), ",");
  // Only a usable separator is taken over: the semicolon is stored but the getter still answers
  // with the default comma, while the point is accepted.
  ASSERT_TRUE(cache_.SetString(kOptDecimalSeparator, ";"));
  EXPECT_EQ(cache_.GetDecimalSeparator(), ",");
  ASSERT_TRUE(cache_.SetString(kOptDecimalSeparator, "."));
  EXPECT_EQ(cache_.GetDecimalSeparator(), ".");

  // A creation date this old is not believed. GetCreationDate answers with today and also writes
  // it back, which is why the value read after Load is today's; the getter can therefore change
  // the book. The date from 2020 below is returned as stored.
  ASSERT_TRUE(cache_.SetString(kOptCreationDate, "20140305"));
  CDate today;
  today.SetToday();
  EXPECT_EQ(cache_.GetCreationDate(), today);
  cache_.Load();
  EXPECT_EQ(cache_.GetInt(kOptCreationDate, 0), today.GetYmdValue());
  ASSERT_TRUE(cache_.SetString(kOptCreationDate, "20200229"));
  EXPECT_EQ(cache_.GetCreationDate(), CDate(29, 2, 2020));
}

TEST_F(OptionCacheTest, LockDates) {
  EXPECT_TRUE(cache_.GetLockedUntilDate().IsEmpty());
  // Day in the lowest byte, month in the next, year above them: 31 + 12 * 256 + 2023 * 65536 =
  // 132582431.
  const int32_t packed = 31 | 12 << 8 | 2023 << 16;
  ASSERT_TRUE(cache_.SetInt(kOptLockedUntil, packed));
  EXPECT_EQ(cache_.GetLockedUntilDate(), CDate(31, 12, 2023));
  EXPECT_TRUE(cache_.GetLockDateForAccounts(1000, 4000).IsEmpty());  // lock mode off
  ASSERT_TRUE(cache_.SetInt(kOptLockMode, 1));
  ASSERT_TRUE(cache_.SetInt(kOptCashAccount, 1000));
  // The cash lock dates are stored as year, month and day text, unlike the packed number of the
  // general lock.
  ASSERT_TRUE(cache_.SetString(kOptCashLockStart, "20240101"));
  ASSERT_TRUE(cache_.SetString(kOptCashLockedUntil, "20240315"));
  // Neither account is the cash account 1000, so the general lock date applies. In the next check
  // one side is 1000, and the cash lock date is returned.
  EXPECT_EQ(cache_.GetLockDateForAccounts(1200, 4000), CDate(31, 12, 2023));
  EXPECT_EQ(cache_.GetLockDateForAccounts(1200, 1000), CDate(15, 3, 2024));
  ASSERT_TRUE(cache_.SetInt(kOptLockMode, 0));
  // Switching the lock mode off removes only the general lock; a booking that touches the cash
  // account stays locked until its own date.
  EXPECT_EQ(cache_.GetLockDateForAccounts(1000, 4000), CDate(15, 3, 2024));
}

TEST_F(OptionCacheTest, ValueTooLargeForARecordIsRefused) {
  // The longest value that fits is five bytes shorter than the largest record image. One byte more
  // is refused, and the former value must survive both in the cache and, after Load, in the file.
  ASSERT_TRUE(cache_.SetString(kOptLogo, std::string(kMaxImageSize - 5, 'a')));
  EXPECT_FALSE(cache_.SetString(kOptLogo, std::string(kMaxImageSize - 4, 'b')));
  EXPECT_EQ(cache_.GetString(kOptLogo).size(), kMaxImageSize - 5);
  cache_.Load();
  EXPECT_EQ(cache_.GetString(kOptLogo).size(), kMaxImageSize - 5);
}

TEST_F(OptionCacheTest, ExternItemReadsTheSecondStore) {
  Put(kOptCurrency, "CHF");
  GetSecondStore().SetFileName(path_);
  COptionItemExtern item;
  ASSERT_TRUE(item.ReadNext());
  EXPECT_EQ(item.GetValue(), "CHF");
  EXPECT_TRUE(GetSecondStore().IsOpen());
  // Both stores name the same file here, so this shows that the item opened the second store and
  // did not go through the book store.
  EXPECT_FALSE(GetBookStore().IsOpen());
  item.ReleaseStore();
  // The second store is shared beyond this test, so its file name is set back after the item has
  // released it.
  GetSecondStore().SetFileName("daten.vdt");
}

TEST_F(OptionCacheTest, BookPasswordIsStoredAsSaltedHashOnly) {
  EXPECT_FALSE(cache_.HasBookPassword());
  // A book without a password gives its own result, which callers can tell apart from a wrong
  // entry.
  EXPECT_EQ(cache_.CheckPassword("x"), BookPasswordCheck::kNoPassword);
  ASSERT_TRUE(cache_.SetBookPassword("Geheim-42"));
  cache_.Load();
  const std::string stored = cache_.GetString(kOptPassword);
  // rfind with position 0 tests for a prefix. The fields are separated by dollar signs: scheme,
  // number of rounds, salt and hash.
  EXPECT_EQ(stored.rfind("PBKDF2-SHA256$600000$", 0), 0u) << stored;
  EXPECT_EQ(cache_.CheckPassword("Geheim-42"), BookPasswordCheck::kAccepted);
  EXPECT_EQ(cache_.CheckPassword("geheim-42"), BookPasswordCheck::kAccepted);  // ignoring case
  EXPECT_EQ(cache_.CheckPassword("Geheim-43"), BookPasswordCheck::kRefused);
  EXPECT_EQ(cache_.CheckPassword(""), BookPasswordCheck::kRefused);
  // Searches the raw bytes of the whole book, so a plain copy left anywhere in the file would be
  // noticed, not just one in the current record.
  const auto bytes = ReadFileBytes(path_);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("Geheim"), std::string::npos);
  // A plain text given for key 1 is hashed too.
  ASSERT_TRUE(cache_.SetString(kOptPassword, "anders"));
  EXPECT_NE(cache_.GetString(kOptPassword), "anders");
  EXPECT_EQ(cache_.CheckPassword("anders"), BookPasswordCheck::kAccepted);
  // An empty password removes the protection; it is not hashed.
  ASSERT_TRUE(cache_.SetBookPassword(""));
  EXPECT_FALSE(cache_.HasBookPassword());
}

TEST_F(OptionCacheTest, OldScrambledPasswordCannotBeVerified) {
  Put(kOptPassword, "0k3x9z");  // the scrambled form of an earlier version
  cache_.Load();
  // A value that cannot be checked still counts as a password, so the book does not pass as
  // unprotected. Setting a new one replaces it.
  EXPECT_TRUE(cache_.HasBookPassword());
  EXPECT_EQ(cache_.CheckPassword("geheim"), BookPasswordCheck::kUnverifiable);
  ASSERT_TRUE(cache_.SetBookPassword("neu"));
  EXPECT_EQ(cache_.CheckPassword("neu"), BookPasswordCheck::kAccepted);
}

TEST(BookPasswordTest, SaltsDifferAndDamagedHashesAreNotAccepted) {
  const std::string a = MakeBookPasswordValue("pw");
  const std::string b = MakeBookPasswordValue("pw");
  // Each call draws a new salt, so equal passwords give different values and can only be compared
  // through CheckBookPassword.
  EXPECT_NE(a, b);
  EXPECT_EQ(CheckBookPassword(a, "pw"), BookPasswordCheck::kAccepted);
  EXPECT_EQ(CheckBookPassword(b, "pw"), BookPasswordCheck::kAccepted);
  // Compared ignoring case, as the password always was.
  EXPECT_EQ(CheckBookPassword(MakeBookPasswordValue("GeHeim Ä"), "geheim ä"),
            BookPasswordCheck::kAccepted);
  EXPECT_EQ(CheckBookPassword(MakeBookPasswordValue("geheim"), "GEHEIM"),
            BookPasswordCheck::kAccepted);
  EXPECT_EQ(CheckBookPassword(MakeBookPasswordValue("geheim"), "geheimx"),
            BookPasswordCheck::kRefused);
  EXPECT_EQ(MakeBookPasswordValue(""), "");
  // In turn: fields missing, zero rounds, a salt that is not hex, a round count too large, and an
  // empty hash. None may count as a hash, and checking a password against them must give neither
  // accepted nor refused.
  for (const char* damaged : {"PBKDF2-SHA256$", "PBKDF2-SHA256$0$00$00", "PBKDF2-SHA256$1$zz$00",
                              "PBKDF2-SHA256$99999999999$00$00", "PBKDF2-SHA256$1$00$"}) {
    EXPECT_FALSE(IsBookPasswordHash(damaged)) << damaged;
    EXPECT_EQ(CheckBookPassword(damaged, "pw"), BookPasswordCheck::kUnverifiable) << damaged;
  }
  // A crafted value asking for megabytes of PBKDF2 output at ten million
  // rounds once stalled the check for hours; it is refused at once.
  const std::string huge = "PBKDF2-SHA256$10000000$00$" + std::string(2 * 1000000, 'a');
  EXPECT_EQ(CheckBookPassword(huge, "pw"), BookPasswordCheck::kUnverifiable);
  // Two hex digits make one byte, so these 130 digits are a salt of 65 bytes, and the value does
  // not count as a hash.
  const std::string longSalt = "PBKDF2-SHA256$1$" + std::string(2 * 65, '0') + "$00";
  EXPECT_FALSE(IsBookPasswordHash(longSalt));
}

}  // namespace
}  // namespace data::test
