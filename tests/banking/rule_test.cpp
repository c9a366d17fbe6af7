// The rule record: each criterion switch in its bit, the defaults every
// fresh rule starts from, and rules stored in a book in the order they are
// walked.
#include "banking/rule.h"

#include <gtest/gtest.h>

#include "data/record_store.h"
#include "foundation/amounts.h"
#include "foundation/clock.h"
#include "tests/banking/record_bytes.h"
#include "tests/data/store_test_support.h"

namespace banking {
namespace {

using foundation::CDate;

// Name "", id, three empty texts, amount and "EUR" come before the flag byte.
constexpr size_t kFlagOffset = 1 + 4 + 3 + 4 + 4;
// The five ints, two empty texts and four ints follow it.
constexpr size_t kExtensionOffset = kFlagOffset + 1 + 20 + 2 + 16;

// Sets one switch at a time and checks the byte it lands in, then loads the image back. Both
// offsets hold only while the name and texts stay empty and the currency has three letters: the
// flag byte is at 1+4+3+4+4 = 16, the extension byte at 16+1+20+2+16 = 55.
TEST(RuleRecord, EveryCriterionSwitchHasItsBit) {
  foundation::GetGlobalCurrency("EUR");
  struct Case {
    int32_t CRegel::*flag;
    size_t offset;
    // The whole expected byte, not just the switch's bit. The flag byte is 0xC0 with no switch on,
    // so m_payerOn gives 0xC0 + 0x04 = 0xC4; the extension byte starts from 0.
    uint8_t bits;
  } cases[] = {
      {&CRegel::m_bankAccountOn, kFlagOffset, 0xC1},
      {&CRegel::m_purposeOn, kFlagOffset, 0xC2},
      {&CRegel::m_payerOn, kFlagOffset, 0xC4},
      {&CRegel::m_amountOn, kFlagOffset, 0xC8},
      {&CRegel::m_exclusionOn, kFlagOffset, 0xD0},
      {&CRegel::m_edited, kFlagOffset, 0xE0},
      {&CRegel::m_creditorOn, kExtensionOffset, 0x01},
      {&CRegel::m_mandateOn, kExtensionOffset, 0x02},
      {&CRegel::m_spareOn, kExtensionOffset, 0x04},
  };
  for (const Case& c : cases) {
    CRegel rule;
    rule.*c.flag = 1;
    const std::vector<uint8_t> image = test::Store(rule);
    // Must stop the test here, since the next line indexes the image.
    ASSERT_GT(image.size(), c.offset);
    EXPECT_EQ(image[c.offset], c.bits) << int(c.bits);
    CRegel loaded;
    test::Load(loaded, image);
    EXPECT_EQ(loaded.*c.flag, 1) << int(c.bits);
    // Storing the loaded rule again catches a load that sets a second switch or loses another
    // field.
    EXPECT_EQ(test::Store(loaded), image) << int(c.bits);
  }
  CRegel plain;
  const std::vector<uint8_t> image = test::Store(plain);
  EXPECT_EQ(image[kFlagOffset], 0xC0);
  EXPECT_EQ(image[kExtensionOffset], 0x00);
}

TEST(RuleRecord, ResetGivesTheDefaultsBack) {
  foundation::ScopedFixedClock clock(2, 3, 2024);
  foundation::GetGlobalCurrency("CHF");
  CRegel rule;
  rule.SetName("x");
  // Everything from here to the date moves away from its default, so a stored field that Reset
  // leaves out shows up as a differing byte.
  rule.m_bankAccountOn = rule.m_purposeOn = rule.m_exclusionOn = rule.m_payerOn = 1;
  rule.m_amountOn = rule.m_edited = rule.m_creditorOn = rule.m_mandateOn = rule.m_spareOn = 1;
  rule.m_amount = rule.m_fixedAmount = rule.m_vatRate1 = rule.m_vatRate2 = 5;
  rule.m_signFilter = rule.m_bookingMethod = rule.m_textMode1 = rule.m_textMode2 = 2;
  rule.m_bookingAccount1 = rule.m_bookingAccount2 = 4000;
  rule.m_currency = "USD";
  rule.m_spareText = "s";
  rule.m_euCountry = 4;
  rule.SetLastUsedDate(CDate(1, 1, 2020));
  rule.Reset();
  // Built under the same clock and currency as the reset rule, or the two images would differ in
  // date and currency.
  CRegel fresh;
  EXPECT_EQ(test::Store(rule), test::Store(fresh));
  EXPECT_EQ(rule.GetCurrency(), "CHF");
  EXPECT_EQ(rule.m_euCountry, -1);
  EXPECT_EQ(rule.GetLastUsedDate(), CDate(2, 3, 2024)) << "creation day";
  // The currency is global and outlives the test, so it is put back for the tests that follow.
  foundation::GetGlobalCurrency("EUR");
}

class RuleInBook : public data::test::BookStoreTest {};

// The names are not in alphabetical order, so a walk sorted by name would give Amazon first and
// fail.
TEST_F(RuleInBook, RulesComeBackInStoredOrderWithTheirFields) {
  const char* names[] = {"Miete", "Amazon", "Strom"};
  for (const char* name : names) {
    CRegel rule;
    rule.SetName(name);
    rule.SetPurposePattern(std::string(name) + "|x&y");
    ASSERT_TRUE(data::GetBookStore().InsertRecord(rule)) << name;
  }
  std::vector<std::string> walked;
  CRegel rule;
  while (rule.ReadNext()) {
    walked.push_back(rule.GetName());
    EXPECT_EQ(rule.GetPurposePattern(), rule.GetName() + "|x&y");
  }
  // Also catches an empty walk, in which the loop's own check never runs.
  EXPECT_EQ(walked, std::vector<std::string>(std::begin(names), std::end(names)));
}

}  // namespace
}  // namespace banking
