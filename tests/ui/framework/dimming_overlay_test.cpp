/*
 * Pushes and pops overlays on CDarkWndStack and checks what can be seen of them: only the top one
 * shows, they span the main window's frame, let input through and darken all but their cut-outs.
 * The stack and the registered main window are static state that outlives a test, so the fixture
 * registers its window first and empties the stack before unregistering it.
 */
#include "ui/framework/dimming_overlay.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QMainWindow>

namespace ui {
namespace {

class DimmingOverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main_.setGeometry(100, 100, 640, 480);
    main_.show();
    SetOverlayMainWindow(&main_);
  }
  void TearDown() override {
    CDarkWndStack::Clear();
    SetOverlayMainWindow(nullptr);
  }
  int VisibleOverlays() const {
    int visible = 0;
    for (int i = 0; i < CDarkWndStack::Depth(); ++i) visible += CDarkWndStack::At(i)->isVisible();
    return visible;
  }
  QMainWindow main_;
};

TEST_F(DimmingOverlayTest, NestedDialogsShowOnlyTheTopOverlay) {
  QDialog a(&main_);
  QDialog b(&a);
  QDialog c(&b);
  ASSERT_TRUE(CDarkWndStack::Push(nullptr));
  ASSERT_TRUE(CDarkWndStack::Push(&a));
  ASSERT_TRUE(CDarkWndStack::Push(&b));
  EXPECT_EQ(CDarkWndStack::Depth(), 3);
  EXPECT_EQ(VisibleOverlays(), 1);
  EXPECT_TRUE(CDarkWndStack::At(2)->isVisible());
  // Every overlay covers the main window, whoever owns it.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(CDarkWndStack::At(i)->geometry(), main_.frameGeometry()) << i;
  }
  EXPECT_EQ(CDarkWndStack::At(2)->Owner(), &b);

  EXPECT_TRUE(CDarkWndStack::Pop());
  EXPECT_EQ(VisibleOverlays(), 1);
  EXPECT_TRUE(CDarkWndStack::At(1)->isVisible());
  EXPECT_TRUE(CDarkWndStack::Pop());
  EXPECT_TRUE(CDarkWndStack::At(0)->isVisible());
  EXPECT_TRUE(CDarkWndStack::Pop());
  EXPECT_EQ(CDarkWndStack::Depth(), 0);
  // Popping an empty stack is allowed and reports false.
  EXPECT_FALSE(CDarkWndStack::Pop());
}

TEST_F(DimmingOverlayTest, OverlayTakesNoInput) {
  ASSERT_TRUE(CDarkWndStack::Push(nullptr));
  CDarkWnd* overlay = CDarkWndStack::At(0);
  EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(overlay->windowFlags() & Qt::WindowTransparentForInput);
}

TEST_F(DimmingOverlayTest, OverlayDarkensWithAlpha160AndLeavesCutOutsClear) {
  ASSERT_TRUE(CDarkWndStack::Push(nullptr));
  CDarkWnd* overlay = CDarkWndStack::At(0);
  // Cut-outs are in global coordinates. This one covers local pixels 10 to 29 both ways, so (15,
  // 15) lies inside it and (100, 100) outside.
  overlay->m_aCutOuts.push_back(QRect(overlay->mapToGlobal(QPoint(10, 10)), QSize(20, 20)));
  QImage image(overlay->size(), QImage::Format_ARGB32);
  // Starting from opaque white shows that painting replaces pixels: blending would leave alpha 255
  // everywhere, not 160 and 0.
  image.fill(Qt::white);
  overlay->render(&image);
  const QColor dark = image.pixelColor(100, 100);
  EXPECT_EQ(dark.alpha(), 160);
  EXPECT_EQ(dark.red(), 2);
  EXPECT_EQ(image.pixelColor(15, 15).alpha(), 0);
}

// Uses no fixture, since its SetUp would register a main window.
TEST(DimmingOverlayNoMainTest, NoMainWindowNoOverlay) {
  SetOverlayMainWindow(nullptr);
  EXPECT_FALSE(CDarkWndStack::Push(nullptr));
  EXPECT_EQ(CDarkWndStack::Depth(), 0);
}

}  // namespace
}  // namespace ui
