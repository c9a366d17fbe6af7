// The set-up dialogs took a bank code with letters and any text as a PayPal
// mail address; these checks refuse them before the account is stored.
#include "banking/setup_checks.h"

#include <gtest/gtest.h>

namespace banking {
namespace {

TEST(SetupChecksTest, BankCodeIsEightDigits) {
  const struct {
    const char* text;
    bool ok;
  } cases[] = {{"12030000", true},  {"1203000", false}, {"120300001", false}, {"1203000a", false},
               {"1203 000", false}, {"", false},        {"-1203000", false}};
  for (const auto& c : cases) EXPECT_EQ(IsBankCode(c.text), c.ok) << "'" << c.text << "'";
}

TEST(SetupChecksTest, MailAddressShape) {
  const struct {
    const char* text;
    bool ok;
  } cases[] = {{"shop@example.de", true},
               {"a.b@mail.example.com", true},
               {"shop", false},
               {"shop@example", false},
               {"@example.de", false},
               {"shop@.de", false},
               {"shop@example.", false},
               {"a@b@example.de", false},
               {"sh op@example.de", false},
               {"shop@exa..mple.de", false},
               {"", false}};
  for (const auto& c : cases)
    EXPECT_EQ(LooksLikeEmailAddress(c.text), c.ok) << "'" << c.text << "'";
}

}  // namespace
}  // namespace banking
