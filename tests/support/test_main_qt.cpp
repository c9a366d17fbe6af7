// Main of the widget tests: a fresh TALDOR_HOME and a QApplication on the
// offscreen platform (unless the caller chose another).
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <cstdlib>

#include "tests/support/test_home.h"

namespace {

// Takes the release that lets go of a button left held.
class ReleaseTaker : public QWidget {
 protected:
  void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
};

// Fails a test that ends with a mouse button held (a press, or QTest's
// double click, without its release): the button would stay held for every
// later test of the process, whose program then takes each moment for a
// drag of the user and waits for it to end. The button is let go, so that
// only the test that held it fails.
class NoMouseButtonLeftHeld : public testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const testing::TestInfo&) override {
    const Qt::MouseButtons held = QApplication::mouseButtons();
    if (held == Qt::NoButton) return;
    ADD_FAILURE() << "the test ends with a mouse button held (buttons " << static_cast<int>(held)
                  << "): let it go, as the user does";
    ReleaseTaker taker;
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
      if (held & button) QTest::mouseRelease(&taker, button);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  const std::string home = taldor::test::MakeFreshHome();
  taldor::test::GiveEveryTestAFreshHome();
  testing::UnitTest::GetInstance()->listeners().Append(new NoMouseButtonLeftHeld);
  QApplication app(argc, argv);
  const int result = RUN_ALL_TESTS();
  taldor::test::RemoveHome(home);
  return result;
}
