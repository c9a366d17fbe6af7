/*
 * Drives a CMetroBarCtrl with synthetic mouse events and checks its layout model, its colours, its
 * painted pixels and the commands it posts. The fixture hands the bar a resource script, which
 * supplies button texts and a drop-down menu, and a parent that records commands. A click passes
 * through the bar as move, press and release; the posted commands are then run, and the recorded
 * list is compared. The script and the look are global state, so both are reset after each test.
 */
#include "ui/framework/metro_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "foundation/resource_dialogs.h"
#include "render_helpers.h"
#include "resources/embedded_resources.h"
#include "ui/framework/look.h"
#include "ui/framework/qt_color.h"
#include "tests/support/scripted_answers.h"

namespace ui {
namespace {

// The quoted texts hold the tip, a newline and then the button label. For kStatus the label is
// "Statusleiste" and the sentence before the newline is the tip.
constexpr unsigned kBack = 53262;      // "Zurück\nZurück"
constexpr unsigned kStatus = 53304;    // "Blendet die Statusleiste ein oder aus.\nStatusleiste"
constexpr unsigned kLanguage = 53252;  // "Sprache wählen\nSprache"
constexpr unsigned kMenuButton = 53258;
constexpr unsigned kBarMenu = 31160;

// Appended to the embedded script for the drop-down tests. They pick an entry by its caption and
// expect its number as the command: "Karten" gives 33012.
constexpr const char* kScript = R"(
31160 MENU
BEGIN
    POPUP "Ansicht"
    BEGIN
        MENUITEM "Liste", 33011
        MENUITEM "Karten", 33012
    END
END
)";

class MetroBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    foundation::UseResourceDialogsScript(std::string(resources::EmbeddedResourceScript()) +
                                         kScript);
    parent.resize(600, 60);
    bar = new CMetroBarCtrl(&parent);
    bar->setGeometry(0, 0, 600, 40);
  }
  void TearDown() override {
    foundation::UseResourceDialogsScript("");
    ResetLookToDefaults();
  }

  // Returns the middle of a button in bar coordinates: a rect from 40 to 100 gives x = 70. The
  // command must be on the bar, because the index from Find is used unchecked. The rect is read at
  // the time of the call, so a point taken before a new layout may miss its button.
  QPoint Centre(unsigned command) const {
    const int i = bar->Model().Find(command);
    const BarRect r = bar->Model().Buttons()[i].rect;
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // Follows Qt's convention for mouse events: a move names no button, a press counts the left
  // button as held, and a release names it but no longer counts it as held. sendEvent delivers
  // synchronously, so the bar has reacted when this returns.
  void Mouse(QEvent::Type type, QPoint p) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent e(type, QPointF(p), QPointF(bar->mapToGlobal(p)), button, held, Qt::NoModifier);
    QApplication::sendEvent(bar, &e);
  }
  // The move comes first so that the bar can make the button hot before the press. Commands are
  // posted rather than sent, so without the last call the recorders would still be empty when a
  // test compares them. No move is sent between press and release, even when the two points
  // differ.
  void Click(QPoint down, QPoint up) {
    Mouse(QEvent::MouseMove, down);
    Mouse(QEvent::MouseButtonPress, down);
    Mouse(QEvent::MouseButtonRelease, up);
    ScriptedAnswers::RunPostedCommands();
  }

  test::CommandRecorder parent;
  CMetroBarCtrl* bar = nullptr;
};

TEST_F(MetroBarTest, TextsAndTipsOfTheButtons) {
  // The lists run parallel to the commands, and command 0 makes a separator. The second list is
  // one entry short here and empty in other tests, which the bar must accept.
  bar->SetButtons({kBack, 0, kStatus, kLanguage}, {0, 0, 0}, {1, 0, 0, 5});
  const auto& b = bar->Model().Buttons();
  ASSERT_EQ(b.size(), 4u);
  EXPECT_EQ(b[0].text, "");  // text-less
  EXPECT_EQ(b[1].kind, 0);
  EXPECT_EQ(b[2].text, "Statusleiste");
  EXPECT_EQ(b[3].text, "Sprache");  // a flag other than 1 is not text-less
  // A button without text still has its tip; the text-less flag drops just the label.
  EXPECT_EQ(bar->TipAt(Centre(kBack).x(), 5), "Zurück");
  EXPECT_EQ(bar->TipAt(Centre(kStatus).x(), 5), "Blendet die Statusleiste ein oder aus.");
  EXPECT_EQ(bar->TipAt(b[1].rect.left, 5), "");  // separators have none
  EXPECT_GT(bar->GetIdealSize().height(), 20);
  // Nothing is in the right-hand group, so the ideal width ends at the right edge of the last
  // button.
  EXPECT_EQ(bar->GetIdealSize().width(), b[3].rect.right);
}

TEST_F(MetroBarTest, ClickPostsToTheParentAndOnlyOnTheSameButton) {
  bar->SetButtons({kBack, kStatus}, {}, {});
  Click(Centre(kStatus), Centre(kStatus));
  EXPECT_EQ(parent.commands, (std::vector<unsigned>{kStatus}));
  Click(Centre(kBack), Centre(kStatus));  // starts on one, ends on another
  Click(Centre(kBack), QPoint(590, 5));   // ends beside every button
  // The recorder keeps what earlier clicks posted, so the single entry from the first click shows
  // that neither later click added one.
  EXPECT_EQ(parent.commands, (std::vector<unsigned>{kStatus}));
}

TEST_F(MetroBarTest, CommandTargetTakesTheClicks) {
  test::CommandRecorder target;
  bar->SetCommandTarget(&target);
  bar->SetButtons({kBack}, {}, {});
  Click(Centre(kBack), Centre(kBack));
  EXPECT_EQ(target.commands, (std::vector<unsigned>{kBack}));
  EXPECT_TRUE(parent.commands.empty());
}

TEST_F(MetroBarTest, DisabledButtonIsNotHotAndPostsNothing) {
  bar->SetButtons({kBack, kStatus}, {}, {});
  bar->SetButtonEnabled(kStatus, 0);
  Mouse(QEvent::MouseMove, Centre(kStatus));
  // -1 means that no button is hot. The move went straight over the disabled button, so the bar
  // must have passed it over.
  EXPECT_EQ(bar->Model().m_nHot, -1);
  Click(Centre(kStatus), Centre(kStatus));
  EXPECT_TRUE(parent.commands.empty());
}

TEST_F(MetroBarTest, RightGroupFollowsTheEdge) {
  parent.show();  // a hidden widget gets its resize events only when shown
  bar->SetButtons({kBack, kStatus}, {0, kBarGroupRight}, {});
  // A button of the right-hand group is laid out against the bar's own width, so its right edge
  // moves from 600 to 450 with the resize, while the left group stays at 0.
  EXPECT_EQ(bar->Model().Buttons()[1].rect.right, 600);
  bar->resize(450, 40);
  EXPECT_EQ(bar->Model().Buttons()[1].rect.right, 450);
  EXPECT_EQ(bar->Model().Buttons()[0].rect.left, 0);
}

TEST_F(MetroBarTest, HidingAndRelabellingLayOutAgain) {
  bar->SetButtons({kBack, 0, kStatus}, {}, {});
  const int statusLeft = bar->Model().Buttons()[2].rect.left;
  // Hiding the back button leaves the separator first on the bar, where it has nothing to
  // separate. It has to vanish too, or the status button could not start at 0. Showing the button
  // again brings back the old position.
  bar->SetButtonVisible(kBack, 0);
  EXPECT_EQ(bar->Model().Buttons()[1].visible, 0);
  EXPECT_EQ(bar->Model().Buttons()[2].rect.left, 0);
  bar->SetButtonVisible(kBack, 1);
  EXPECT_EQ(bar->Model().Buttons()[2].rect.left, statusLeft);
  const int width = bar->Model().Buttons()[2].width;
  bar->SetButtonText(kStatus, "Statusleiste und noch viel mehr");
  EXPECT_GT(bar->Model().Buttons()[2].width, width);
  bar->SetButtonText(999, "nichts");  // no such button: ignored
}

TEST_F(MetroBarTest, LightBarTakesDarkTextAndTheLightImageSet) {
  // The brightness of the bar colour decides the text colour and the image set together: a light
  // grey bar gets near-black text, the darker 0x7A3D00 gets white.
  bar->SetColors(0xF0F0F0);
  EXPECT_EQ(bar->Colors().text, 0x141414u);
  EXPECT_EQ(bar->ImageSet(), 0xFFF0u);
  bar->SetColors(0x7A3D00);
  EXPECT_EQ(bar->Colors().text, 0xFFFFFFu);
  EXPECT_EQ(bar->ImageSet(), 0xFFF1u);
}

TEST_F(MetroBarTest, HotButtonIsPaintedInTheHotColour) {
  bar->SetColors(0x7A3D00);
  bar->SetButtons({kBack, kStatus}, {}, {});
  const BarRect r = bar->Model().Buttons()[1].rect;
  // A strip inside the button, clear of its edges: with left 50 and right 130 it covers x from 52
  // to 127, in four rows starting six below the top.
  const QRect area(r.left + 2, r.top + 6, r.right - r.left - 4, 4);
  auto hasHot = [&](const QImage& image) {
    const QRgb hot = ToQColor(bar->Colors().hot).rgb();
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        // Alpha is forced to opaque on both sides, so just red, green and blue are compared. One
        // matching pixel is enough.
        if ((image.pixel(x, y) | 0xFF000000u) == (hot | 0xFF000000u)) return true;
      }
    }
    return false;
  };
  // The hot colour must be absent before the mouse arrives; otherwise finding it afterwards would
  // prove nothing.
  EXPECT_FALSE(hasHot(bar->grab().toImage()));
  Mouse(QEvent::MouseMove, Centre(kStatus));
  EXPECT_TRUE(hasHot(bar->grab().toImage()));
}

TEST_F(MetroBarTest, DropDownPostsTheChosenItemAndUnchecksTheButton) {
  bar->SetButtons({kBack, kMenuButton}, {0, 0x400}, {});
  bar->SetButtonMenu(kMenuButton, kBarMenu);
  ScriptedAnswers answers;
  // Must be set before the click, because the menu opens while the click is being handled and
  // needs its answer there.
  answers.ChooseMenuEntry("Karten");
  Click(Centre(kMenuButton), Centre(kMenuButton));
  EXPECT_TRUE(answers.Problems().empty());
  EXPECT_EQ(parent.commands, (std::vector<unsigned>{33012u}));  // the button posts nothing itself
  // The button must not stay checked once its menu has been answered.
  EXPECT_EQ(bar->Model().Buttons()[1].checked, 0);
}

TEST_F(MetroBarTest, DropDownOfTheRightHandGroup) {
  // The group bit and the 0x400 of a menu button share one value and must work together when
  // combined.
  bar->SetButtons({kBack, kMenuButton}, {0, kBarGroupRight | 0x400}, {});
  bar->SetButtonMenu(kMenuButton, kBarMenu);
  ScriptedAnswers answers;
  answers.ChooseMenuEntry("Liste");
  Click(Centre(kMenuButton), Centre(kMenuButton));
  EXPECT_TRUE(answers.Problems().empty());
  EXPECT_EQ(parent.commands, (std::vector<unsigned>{33011u}));
}

TEST_F(MetroBarTest, IdleUpdateAppliesTheAnswers) {
  // Returning true tells the bar that the command is known and its state has been set; false means
  // the updater has no opinion.
  struct Updater : ICommandUpdater {
    bool OnUpdateCommand(CCmdUI& ui) override {
      if (ui.m_nID == kBack) {
        ui.Enable(false);
        return true;
      }
      if (ui.m_nID == kStatus) {
        ui.SetCheck(1);
        ui.SetText("Status");
        return true;
      }
      return false;
    }
  } updater;
  bar->SetButtons({kBack, kStatus, kLanguage}, {}, {});
  // Disabled beforehand so that the last check can tell "left alone" from "enabled by default":
  // the updater returns false for this command.
  bar->SetButtonEnabled(kLanguage, 0);
  bar->UpdateCmdUI(&updater);
  const auto& b = bar->Model().Buttons();
  EXPECT_EQ(b[0].enabled, 0);
  EXPECT_EQ(b[1].checked, 1);
  EXPECT_EQ(b[1].text, "Status");
  EXPECT_EQ(b[2].enabled, 0);  // not known: left as it was
}

// The back arrow was drawn in grey whether going back was possible or not:
// its thin picture lost its strokes when scaled to the bar.
TEST_F(MetroBarTest, BackArrowIsBrightWhenEnabledAndDimWhenNot) {
  SetCommandImage(kBack, 25);  // the back picture of the Metro bar
  bar->SetImageSize(20);
  bar->SetColors(0x3C3C3C);
  bar->SetButtons({kBack}, {}, {1});
  const BarRect r = bar->Model().Buttons()[0].rect;
  const QRect area(r.left, r.top, r.right - r.left, r.bottom - r.top);
  // Takes the highest grey value within the button. That measures the arrow because the bar
  // colour, grey 60, is darker than the strokes drawn on it.
  const auto brightest = [&] {
    const QImage image = bar->grab().toImage();
    int best = 0;
    for (int y = area.top(); y < area.bottom(); ++y)
      for (int x = area.left(); x < area.right(); ++x)
        best = std::max(best, qGray(image.pixel(x, y)));
    return best;
  };
  const int text = qGray(ToQColor(bar->Colors().text).rgb());
  const int dim = qGray(ToQColor(bar->Colors().disabledText).rgb());
  const int enabled = brightest();
  // The margin of 16 allows for strokes softened by scaling. If the text colour has grey 255, some
  // pixel must reach 239.
  EXPECT_GE(enabled, text - 16) << "the enabled arrow is drawn in the text colour";
  bar->SetButtonEnabled(kBack, 0);
  const int disabled = brightest();
  EXPECT_LE(disabled, dim + 16) << "the disabled arrow is drawn dimmed";
  // The two bounds above could both hold if text and disabled colour were nearly alike; this
  // demands a visible difference as well.
  EXPECT_GE(enabled - disabled, 64);
}

}  // namespace
}  // namespace ui
