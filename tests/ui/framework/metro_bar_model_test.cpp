/*
 * Checks the model of the button bar without a window. MakeMetroBarButton turns a command, style
 * and text into a record, LayoutMetroBar gives the records their rectangles, and the mouse methods
 * work on those rectangles, so layout has to come first. The mouse methods do not act themselves:
 * they return a MetroMouseResult that tells the caller whether to capture, repaint, post a command
 * or open a menu. Colours, margins and widths come from separate functions that need just their
 * arguments.
 */
#include "ui/framework/metro_bar_model.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(MetroBarModelTest, ButtonTextAndTipFromTheCommandString) {
  // A command string holds the long tip, a line break and the short button text. Without a usable
  // break the whole string becomes the text.
  const std::string full = "Zurück zur letzten Seite\nZurück";
  const std::string noShort = "Ansicht";
  const std::string trailing = "Ansicht\n";
  const std::string leading = "\nKurz";
  struct Case {
    const std::string* s;
    bool textless;
    const char* text;
    const char* tip;
  } cases[] = {
      {&full, false, "Zurück", "Zurück zur letzten Seite"},
      {&full, true, "", "Zurück"},  // text-less: only the image, the tip is the short text
      {&noShort, false, "Ansicht", "Ansicht"},
      {&noShort, true, "", ""},
      {&trailing, false, "Ansicht\n", "Ansicht"},  // "\n" at the end: the whole string
      {&leading, false, "\nKurz", ""},             // "\n" at the start: the whole string
      {nullptr, false, "", ""},                    // missing string
  };
  for (const Case& c : cases) {
    const std::string name = (c.s ? *c.s : "null") + (c.textless ? " textless" : "");
    EXPECT_EQ(MetroButtonText(c.s, c.textless), c.text) << name;
    EXPECT_EQ(MetroButtonTip(c.s, c.textless), c.tip) << name;
  }
}

TEST(MetroBarModelTest, ButtonRecordFromStyle) {
  const std::string s = "Home";
  struct Case {
    unsigned command, style;
    int kind, image, group, pageDraws, arrow;
  } cases[] = {
      {33020, 0, 1, 7, 0, 0, 0},
      {33020, 0x800, 1, -1, 0, 0, 0},
      {33020, 0x602, 1, 7, 2, 1, 1},
      {0, 0, 0, -1, 0, 0, 0},
  };
  // The low bits of the style hold the group, 2 in 0x602, and its 0x600 part switches on both the
  // arrow and the image drawn by the page. 0x800 drops the image. Command 0 makes a separator,
  // which ignores the image 7 passed in.
  for (const Case& c : cases) {
    const MetroBarButton b = MakeMetroBarButton(c.command, c.style, false, &s, 7);
    EXPECT_EQ(b.kind, c.kind) << c.style;
    EXPECT_EQ(b.image, c.image) << c.style;
    EXPECT_EQ(b.group, c.group) << c.style;
    EXPECT_EQ(b.pageDrawsImage, c.pageDraws) << c.style;
    EXPECT_EQ(b.arrow, c.arrow) << c.style;
    EXPECT_EQ(b.visible, 1);
    EXPECT_EQ(b.enabled, 1);
  }
}

TEST(MetroBarModelTest, ColoursByLuminance) {
  // A dark blue bar (L < 151), a middle grey (151 <= L < 221), near white.
  const MetroBarColors dark = ComputeMetroBarColors(0x7A3D00, 0xA0A0A0);
  EXPECT_EQ(dark.text, 0xFFFFFFu);
  EXPECT_EQ(dark.disabledText, platform::ShiftColorBrightness(0x7A3D00, 70));
  EXPECT_EQ(dark.hot, platform::ShiftColorBrightness(0x7A3D00, 50));
  EXPECT_EQ(dark.line, platform::ShiftColorBrightness(0x7A3D00, 50));
  // 0x7A and 0x3D each lose 10 and become 0x70 and 0x33; the zero channel stays 0.
  EXPECT_EQ(dark.pressedBorder, 0x703300u);  // each channel minus 10, not below 0
  EXPECT_EQ(MetroBarImageSet(0x7A3D00), 0xFFF1u);

  const MetroBarColors grey = ComputeMetroBarColors(0xB4B4B4, 0xA0A0A0);
  EXPECT_EQ(grey.text, 0x141414u);
  // Middle grey already has dark text but still uses the image set of dark bars. Text and images
  // therefore switch at different brightness limits.
  EXPECT_EQ(MetroBarImageSet(0xB4B4B4), 0xFFF1u);

  const MetroBarColors light = ComputeMetroBarColors(0xF0F0F0, 0xA0A0A0);
  EXPECT_EQ(light.text, 0x141414u);
  EXPECT_EQ(light.disabledText, 0xBEBEBEu);
  EXPECT_EQ(light.hot, platform::ShiftColorBrightness(0xF0F0F0, -50));
  // The second colour is used for the line and the pressed border on a light bar, while the dark
  // bar derives both from its own colour.
  EXPECT_EQ(light.line, 0xA0A0A0u);
  EXPECT_EQ(light.pressedBorder, platform::ShiftColorBrightness(0xA0A0A0, -20));
  EXPECT_EQ(MetroBarImageSet(0xF0F0F0), 0xFFF0u);
}

MetroBarMetrics Metrics() { return MakeMetroBarMetrics(6, 15, 20, 20); }

TEST(MetroBarModelTest, MarginsFromTheFont) {
  // The arguments are 6 and 15 for the font and 20 by 20 for the image. 15 / 4 and 15 / 6 are 3
  // and 2 in whole numbers, and the lower limit lifts the second to 3.
  const MetroBarMetrics m = Metrics();
  EXPECT_EQ(m.outerMarginX, 6);
  EXPECT_EQ(m.innerMarginX, 3);
  EXPECT_EQ(m.marginY, 3);  // max(3, 15 / 4)
  EXPECT_EQ(m.insetY, 3);   // max(3, 15 / 6)
  EXPECT_EQ(m.imageGap, 6);
  const MetroBarMetrics big = MakeMetroBarMetrics(8, 24, 20, 20);
  EXPECT_EQ(big.marginY, 6);
  EXPECT_EQ(big.insetY, 4);
  // Margin and inset are added above and below: 20 + 2 * 6 gives the 32 used as bar height in the
  // layout tests.
  EXPECT_EQ(MetroBarHeight(m, 20), 20 + 2 * (3 + 3));
  EXPECT_EQ(MetroBarHeight(m, 26), 26 + 12);
}

TEST(MetroBarModelTest, ButtonWidths) {
  const MetroBarMetrics m = Metrics();
  MetroBarButton both;
  both.image = 3;
  both.text = "Home";
  MetroBarButton imageOnly = both;
  imageOnly.text.clear();
  MetroBarButton textOnly = both;
  textOnly.image = -1;
  MetroBarButton arrow = both;
  arrow.arrow = 1;
  MetroBarButton hidden = both;
  hidden.visible = 0;
  MetroBarButton separator;
  separator.kind = 0;
  MetroBarButton pageImage = textOnly;
  pageImage.pageDrawsImage = 1;
  // Inner and outer margin on both sides make 18. Image and text thus need 40 + 20 + 6 + 18 = 84,
  // and an arrow adds another 20.
  const int margins = 2 * (3 + 6);
  struct Case {
    const char* name;
    const MetroBarButton* b;
    int width;
  } cases[] = {
      {"image and text", &both, 40 + 20 + 6 + margins},
      {"image only", &imageOnly, 20 + margins},
      {"text only", &textOnly, 40 + margins},
      {"arrow", &arrow, 40 + 20 + 6 + margins + 20},
      {"hidden", &hidden, 0},
      {"separator", &separator, 6},
      {"page draws", &pageImage, 40 + 20 + 6 + margins},
  };
  for (const Case& c : cases) EXPECT_EQ(MetroButtonWidth(*c.b, m, 40), c.width) << c.name;
  MetroBarMetrics noTexts = m;
  noTexts.showTexts = false;
  // With texts switched off, the text and the gap before it no longer count, which leaves 20 + 18
  // = 38.
  EXPECT_EQ(MetroButtonWidth(both, noTexts, 40), 20 + margins);
}

// Builds records from pairs of command and group; the group is passed as the style, whose low bits
// hold it, and command 0 gives a separator. No button has an image, so widths depend only on the
// measuring function.
std::vector<MetroBarButton> Bar(std::initializer_list<std::pair<unsigned, int>> buttons) {
  std::vector<MetroBarButton> out;
  const std::string text = "Abc";
  for (auto [command, group] : buttons) {
    MetroBarButton b = MakeMetroBarButton(command, static_cast<unsigned>(group), false, &text, -1);
    out.push_back(b);
  }
  return out;
}

// Lists the left and right edge of each button, such as "0-48 48-54 ", with a space after the last
// one too.
std::string Rects(const std::vector<MetroBarButton>& buttons) {
  std::string out;
  for (const MetroBarButton& b : buttons) {
    out += std::to_string(b.rect.left) + "-" + std::to_string(b.rect.right) + " ";
  }
  return out;
}

TEST(MetroBarModelTest, RightGroupStaysAtTheRightEdge) {
  const MetroBarMetrics m = Metrics();
  auto buttons = Bar({{1, 0}, {0, 0}, {2, 0}, {3, 2}, {4, 2}});
  auto width = [](const std::string&) { return 30; };  // every button 30 + 18 = 48 wide
  // The result is the width of the left group, 102. The two buttons of group 2 are not in it; they
  // are placed back from the right edge, 500 - 96 = 404.
  EXPECT_EQ(LayoutMetroBar(buttons, m, 500, 32, width), 48 + 6 + 48);
  EXPECT_EQ(Rects(buttons), "0-48 48-54 54-102 404-452 452-500 ");
  EXPECT_EQ(buttons[0].rect.bottom, 32);
  LayoutMetroBar(buttons, m, 300, 32, width);  // resized: the group moves along
  EXPECT_EQ(Rects(buttons), "0-48 48-54 54-102 204-252 252-300 ");
}

TEST(MetroBarModelTest, HidingAButtonHidesTheSeparatorBehindIt) {
  CMetroBarModel model;
  model.Buttons() = Bar({{1, 0}, {0, 0}, {2, 0}, {0, 0}, {3, 0}});
  // Command 2 sits at index 2 and the separator behind it at index 3. Both change together, and
  // the result is true only when the visibility really changed.
  EXPECT_TRUE(model.SetButtonVisible(2, 0));
  EXPECT_EQ(model.Buttons()[3].visible, 0);
  EXPECT_EQ(model.Buttons()[1].visible, 1);     // the one before stays
  EXPECT_FALSE(model.SetButtonVisible(2, 0));   // no change
  EXPECT_FALSE(model.SetButtonVisible(99, 0));  // no such button
  EXPECT_TRUE(model.SetButtonVisible(2, 1));
  EXPECT_EQ(model.Buttons()[3].visible, 1);
  EXPECT_TRUE(model.SetButtonVisible(3, 7));  // anything but 1 hides
  EXPECT_EQ(model.Buttons()[4].visible, 0);
}

class MetroBarMouseTest : public testing::Test {
 protected:
  void SetUp() override {
    model.Buttons() = Bar({{10, 0}, {0, 0}, {20, 0}, {30, 0}});
    // The mouse methods find buttons by their rectangles, so the bar is laid out before each test.
    LayoutMetroBar(model.Buttons(), Metrics(), 400, 32, [](const std::string&) { return 30; });
    // 10: 0-48, separator 48-54, 20: 54-102, 30: 102-150
  }
  CMetroBarModel model;
};

TEST_F(MetroBarMouseTest, HitTestCountsEnabledButtonsOnly) {
  model.SetButtonEnabled(30, 0);
  struct Case {
    int x, y, hit;
  } cases[] = {{0, 0, 0},    {47, 31, 0},  {48, 5, -1}, {60, 5, 2},
               {110, 5, -1}, {200, 5, -1}, {10, 32, -1}};
  // The result is an index, not a command: x 60 hits command 20 at index 2. Right and bottom edges
  // lie outside, so 47 still hits the first button and 48 does not. Separators and disabled
  // buttons give -1.
  for (const Case& c : cases) EXPECT_EQ(model.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST_F(MetroBarMouseTest, ClickPostsTheCommand) {
  EXPECT_TRUE(model.OnMouseMove(10, 5).setCapture);
  EXPECT_EQ(model.m_nHot, 0);
  // Pressing just remembers the button. The command is posted on release, and the release may be
  // at another point as long as it is on the same button.
  const MetroMouseResult down = model.OnLButtonDown(10, 5);
  EXPECT_EQ(model.m_nPressed, 0);
  EXPECT_EQ(down.postCommand, 0u);
  const MetroMouseResult up = model.OnLButtonUp(12, 6);
  EXPECT_EQ(up.postCommand, 10u);
  EXPECT_EQ(model.m_nPressed, -1);
  EXPECT_EQ(model.m_nHot, 0);
}

TEST_F(MetroBarMouseTest, ClickEndingOnAnotherButtonPostsNothing) {
  model.OnLButtonDown(10, 5);
  EXPECT_EQ(model.OnLButtonUp(60, 5).postCommand, 0u);
  // No command is posted, but the button now under the mouse becomes hot.
  EXPECT_EQ(model.m_nHot, 2);
  model.OnLButtonDown(10, 5);
  const MetroMouseResult outside = model.OnLButtonUp(300, 5);
  EXPECT_EQ(outside.postCommand, 0u);
  EXPECT_TRUE(outside.releaseCapture);
}

TEST_F(MetroBarMouseTest, DisabledButtonIsNeverHotNorPressed) {
  model.SetButtonEnabled(20, 0);
  // The mouse is over a visible button, yet being disabled it counts as empty space for hover,
  // press and release.
  model.OnMouseMove(60, 5);
  EXPECT_EQ(model.m_nHot, -1);
  model.OnLButtonDown(60, 5);
  EXPECT_EQ(model.m_nPressed, -1);
  EXPECT_EQ(model.OnLButtonUp(60, 5).postCommand, 0u);
}

TEST_F(MetroBarMouseTest, MenuButtonOpensOnceWhileItsMenuIsOpen) {
  model.SetButtonMenu(20, 235);
  // A menu button reports its command in dropDown on the press and is never marked as pressed, so
  // the release has nothing to post.
  const MetroMouseResult first = model.OnLButtonDown(60, 5);
  EXPECT_EQ(first.dropDown, 20u);
  EXPECT_EQ(model.m_nPressed, -1);
  // The caller opens the menu and reports its start and end here; the button stays checked in
  // between.
  model.BeginDropDown(20);
  EXPECT_EQ(model.Buttons()[2].checked, 1);
  // The click that closes the menu over the button must not reopen it.
  model.EndDropDown(20, true);
  EXPECT_EQ(model.Buttons()[2].checked, 0);
  // After EndDropDown with true the model still remembers the menu as open, so this press is
  // swallowed. That click also clears the memory, and the next one opens the menu again. With
  // false it is cleared at once.
  EXPECT_EQ(model.OnLButtonDown(60, 5).dropDown, 0u);
  EXPECT_EQ(model.OnLButtonUp(60, 5).postCommand, 0u);  // a menu button posts nothing
  EXPECT_EQ(model.m_nOpenDropDown, 0u);
  EXPECT_EQ(model.OnLButtonDown(60, 5).dropDown, 20u);  // the next click opens it again
  model.BeginDropDown(20);
  model.EndDropDown(20, false);  // closed elsewhere
  EXPECT_EQ(model.m_nOpenDropDown, 0u);
}

TEST_F(MetroBarMouseTest, LeavingReleasesTheCapture) {
  model.OnMouseMove(10, 5);
  // A point outside all buttons ends the hover: the hot button is cleared, and the caller is told
  // to repaint and to give up the capture.
  const MetroMouseResult away = model.OnMouseMove(-1, -1);
  EXPECT_TRUE(away.releaseCapture);
  EXPECT_TRUE(away.repaint);
  EXPECT_EQ(model.m_nHot, -1);
}

}  // namespace
}  // namespace ui
