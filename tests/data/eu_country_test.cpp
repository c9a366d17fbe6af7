// The EU country list, its records and the sums per country.
#include "data/eu_country.h"

#include <gtest/gtest.h>

#include "foundation/text_lookup.h"
#include "tests/data/store_test_support.h"

namespace data::test {
namespace {

class EuCountryTest : public BookStoreTest {
 protected:
  void TearDown() override {
    foundation::UseStringTableScript("");
    GetEuLandArray().RemoveAll();
    BookStoreTest::TearDown();
  }
  void Store(int32_t index, int32_t normal, int32_t reduced) {
    EuLand land;
    land.m_countryIndex = index;
    land.m_normalRate = normal;
    land.m_reducedRate = reduced;
    ASSERT_TRUE(GetBookStore().InsertRecord(land));
  }
};

TEST_F(EuCountryTest, BookWithoutRecordsListsTheBuiltInCountries) {
  EuLandArray& list = GetEuLandArray();
  list.Load();
  ASSERT_EQ(list.GetCount(), 28);
  struct Case {
    int index;
    const char* name;
    const char* code;
    int32_t normal, reduced;
  } cases[] = {{0, "Belgien", "BE", 2100, 600},
               {3, "Deutschland", "DE", 1900, 700},
               {16, "\xC3\x96sterreich", "AT", 2000, 1000},
               {22, "Slowenien", "SI", 2200, 950},
               {27, "Zypern", "CY", 1900, 1900}};
  for (const auto& c : cases) {
    const EuItem& item = list.GetById(c.index);
    EXPECT_EQ(item.name, c.name) << c.index;
    EXPECT_EQ(item.code, c.code) << c.index;
    EXPECT_EQ(item.normalRate, c.normal) << c.index;
    EXPECT_EQ(item.reducedRate, c.reduced) << c.index;
    EXPECT_EQ(item.listPosition, c.index) << c.index;
    EXPECT_EQ(item.recordId, 0) << c.index;
  }
  EXPECT_EQ(list.GetById(28).GetIndex(), -1);
  EXPECT_EQ(list.GetAt(-1).listPosition, -1);
}

TEST_F(EuCountryTest, StoredRatesReplaceTheBuiltInOnes) {
  Store(3, 1600, 500);
  GetEuLandArray().Load();
  const EuItem& de = GetEuLandArray().GetById(3);
  EXPECT_EQ(de.normalRate, 1600);
  EXPECT_EQ(de.reducedRate, 500);
  EXPECT_EQ(de.recordId, 1);
  EuLand loaded;
  ASSERT_TRUE(GetBookStore().LoadRecord(loaded, 1));
  EXPECT_EQ(loaded.m_countryIndex, 3);
  const auto bytes = ReadFileBytes(path_);
  const std::vector<uint8_t> image(bytes.begin() + 256 + 8, bytes.begin() + 256 + 24);
  EXPECT_EQ(image, (std::vector<uint8_t>{1, 0, 0, 0, 3, 0, 0, 0, 0x40, 0x06, 0, 0, 0xF4, 1, 0, 0}));
}

// Two records of one country (two programs stored its first rates at the
// same moment, or an earlier version doubled them): the list takes the
// first stored, the one every edit writes into, wherever the walk meets it,
// not whichever it meets last.
TEST_F(EuCountryTest, OfTwoRecordsOfOneCountryTheFirstStoredCounts) {
  // Ids 1 and 2 in the order of their blocks.
  Store(3, 2000, 600);
  Store(3, 1600, 500);
  GetEuLandArray().Load();
  EXPECT_EQ(GetEuLandArray().GetById(3).recordId, 1);
  EXPECT_EQ(GetEuLandArray().GetById(3).reducedRate, 600);
  // The first deleted: another country's record (id 3) takes its block,
  // and a third of the country (id 4) comes after the second.
  EuLand first;
  ASSERT_TRUE(GetBookStore().LoadRecord(first, 1));
  first.SetInUse(false);
  ASSERT_TRUE(GetBookStore().UpdateRecord(first));
  Store(6, 2000, 550);
  Store(3, 1700, 400);
  GetEuLandArray().Load();
  EXPECT_EQ(GetEuLandArray().GetById(3).recordId, 2);
  EXPECT_EQ(GetEuLandArray().GetById(3).normalRate, 1600);
  EXPECT_EQ(GetEuLandArray().GetById(3).reducedRate, 500);
}

TEST_F(EuCountryTest, GreeceShowsElOnceStored) {
  std::string script = "STRINGTABLE\nBEGIN\n";
  for (int i = 0; i < 28; ++i)
    script += "    " + std::to_string(4400 + i) + " \"" +
              (i == 7 ? std::string("Griechenland=GR") : "Land" + std::to_string(i) + "=L") +
              "\"\n";
  script += "END\n";
  foundation::UseStringTableScript(script);
  GetEuLandArray().Load();
  EXPECT_EQ(GetEuLandArray().GetById(7).code, "GR");
  Store(7, 2400, 1300);
  GetEuLandArray().Load();
  EXPECT_EQ(GetEuLandArray().GetById(7).code, "EL");
}

TEST_F(EuCountryTest, CountryNames) {
  EXPECT_EQ(FormatEuCountryName(3), "Deutschland (DE)");
  EXPECT_EQ(FormatEuCountryName(28), "Kein EU-Land");
  EXPECT_EQ(FormatEuCountryName(-1), "Kein EU-Land");
}

TEST(EuSummeTest, AddsPerCountryAndKey) {
  EuSummeArray sums;
  sums.AddCountrySums(3, 1900, 100, 19);
  sums.AddCountrySums(3, 1900, 100, 19);
  sums.AddCountrySums(16, 2000, 10, 2);
  ASSERT_EQ(sums.GetCount(), 2);
  EuSumme& de = sums.GetById(3);
  EXPECT_EQ(de.first.Lookup(1900), 200);
  EXPECT_EQ(de.second.Lookup(1900), 38);
  EXPECT_EQ(sums.GetById(16).first.Lookup(2000), 10);
}

}  // namespace
}  // namespace data::test
