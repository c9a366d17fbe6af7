// Main of the widget tests: a fresh TALDOR_HOME and a QApplication on the
// offscreen platform (unless the caller chose another).
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "tests/support/test_home.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  const std::string home = taldor::test::MakeFreshHome();
  taldor::test::GiveEveryTestAFreshHome();
  QApplication app(argc, argv);
  const int result = RUN_ALL_TESTS();
  taldor::test::RemoveHome(home);
  return result;
}
