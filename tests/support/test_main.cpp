// Main of the headless tests: a fresh TALDOR_HOME for the process.
#include <gtest/gtest.h>

#include "tests/support/test_home.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const std::string home = taldor::test::MakeFreshHome();
  taldor::test::GiveEveryTestAFreshHome();
  const int result = RUN_ALL_TESTS();
  taldor::test::RemoveHome(home);
  return result;
}
