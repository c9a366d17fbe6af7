/*
 * Checks how help text with inline tags is laid out, hit-tested and painted. The layout tests call
 * LayoutHelpText and HitTestHelpRegions directly, with a measure that depends only on the byte
 * count, so expected pixels can be worked out by hand. The fixture tests put a real CNewHelpCtrl
 * on a parent that records commands, set a caption, render into an image and then look at pixels,
 * clickable regions and recorded commands. The fitting test asks the panel for its layout and font
 * sizes without rendering.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "tests/ui/framework/render_helpers.h"
#include "ui/controls/core/help_panel_layout.h"
#include "ui/framework/help_panel.h"
#include "ui/framework/look.h"
#include "ui/framework/template_controls.h"

namespace ui {
namespace {

// Six pixels per byte, whatever the font.
int Measure(const std::string& word, const HelpFont&) { return 6 * static_cast<int>(word.size()); }

// The text area is 196 - 14 = 182 pixels wide, which at 6 pixels per byte holds 30 characters
// (180). The three colours differ, so a word's colour tells which of them was used.
HelpLayoutInput Input() {
  HelpLayoutInput in;
  in.left = 0;
  in.top = 0;
  in.right = 200;  // text from 14 to 196
  in.normalLineHeight = 17;
  in.headingLineHeight = 20;
  in.textColor = 0x505050;
  in.accentColor = 0x008000;
  in.linkColor = 0x993300;
  return in;
}

std::vector<std::string> Words(const HelpLayout& layout) {
  std::vector<std::string> out;
  for (const HelpWord& w : layout.words) out.push_back(w.text);
  return out;
}

TEST(HelpPanelLayout, HeadingThenTwoBreaksThenText) {
  const HelpLayout layout =
      LayoutHelpText("<h1>Nummer</h1><br><br>Geben Sie die Nummer an.", Input(), Measure);
  // An ASSERT, since the indexing below would run past the end of a shorter vector.
  ASSERT_GE(layout.words.size(), 2u);
  const HelpWord& heading = layout.words[0];
  EXPECT_EQ(heading.text, "Nummer");
  EXPECT_EQ(heading.rect.top, 0) << "at the top, no offset in heading mode";
  EXPECT_EQ(heading.color, 0x008000u);
  EXPECT_TRUE(heading.font.big);
  const HelpWord& text = layout.words[1];
  // A word carries its trailing space, so its measured width already includes the gap to the next
  // word.
  EXPECT_EQ(text.text, "Geben ");
  EXPECT_EQ(text.rect.left, 14);
  // Integer division: 20 for the heading line, 8 for the half line and 2 of offset put the text at
  // 30.
  EXPECT_EQ(text.rect.top, 20 + 17 / 2 + 2) << "the second break adds half a line";
  EXPECT_EQ(text.color, 0x505050u);
  EXPECT_FALSE(text.font.big);
}

TEST(HelpPanelLayout, WordsAndTags) {
  // Only the texts are compared, so a style tag shows up as a split: in the fourth case the space
  // between "</b>" and "<u>" becomes a word of its own.
  struct Case {
    const char* text;
    std::vector<std::string> words;
  } cases[] = {
      {"<foo>bar", {"<foo", "bar"}},   // unknown tag: drawn without its ">"
      {"a  b", {"a ", "b"}},           // further spaces go
      {"x < y>", {"x ", "< ", "y>"}},  // "<" with a space before any ">"
      {"<b>fett</b> <u>u</u>", {"fett", " ", "u"}},
      {"<B>gross", {"<B", "gross"}},  // tags are case-sensitive
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Words(LayoutHelpText(c.text, Input(), Measure)), c.words) << c.text;
  }
}

TEST(HelpPanelLayout, WrapsWordsAndBreaksAnOverlongWord) {
  const HelpLayout wrapped = LayoutHelpText("aaaaaaaaaa bbbbbbbbbb cccccccccc", Input(), Measure);
  ASSERT_EQ(wrapped.words.size(), 3u);
  // Ten letters and a space are 66 pixels, so the second word starts at 80 and the third would
  // start at 146 and end at 206, past 196.
  EXPECT_EQ(wrapped.words[1].rect.left, 14 + 66);
  EXPECT_EQ(wrapped.words[2].rect.left, 14) << "the third word does not fit";
  EXPECT_EQ(wrapped.words[2].rect.top, 20 + 2) << "below the first line";
  // 182 pixels hold 30 characters: a word of 70 goes on the next line in
  // pieces of 30, 30 and 10, none past the right edge.
  const HelpLayout overlong = LayoutHelpText("x " + std::string(70, 'y') + " z", Input(), Measure);
  EXPECT_EQ(Words(overlong), (std::vector<std::string>{"x ", std::string(30, 'y'),
                                                       std::string(30, 'y'),
                                                       std::string(10, 'y') + " ", "z"}));
  for (const HelpWord& w : overlong.words) {
    // The extra 6 pixels leave room for one character, such as a trailing space that belongs to
    // the word's text.
    EXPECT_LE(w.rect.left + Measure(w.text, w.font), 196 + 6) << w.text;
  }
  ASSERT_EQ(overlong.words.size(), 5u);
  // "x " stays alone on the first line, and the first piece starts the next line at the left
  // margin.
  EXPECT_EQ(overlong.words[1].rect.left, 14);
  EXPECT_GT(overlong.words[2].rect.top, overlong.words[1].rect.top);
  // The last piece and its space take 11 * 6 = 66 pixels, so "z" follows it on the same line.
  EXPECT_EQ(overlong.words[4].rect.left, 14 + 66);
  // A piece ends on a character boundary: "ä" is two bytes.
  const HelpLayout umlauts = LayoutHelpText(std::string(28, 'y') + "ää", Input(), Measure);
  // 28 letters and the first "ä" come to 30 bytes or 180 pixels; the second "ä" would make 192,
  // more than 182.
  ASSERT_EQ(umlauts.words.size(), 2u);
  EXPECT_EQ(umlauts.words[1].text, "ä");
}

// The heading beside the corner icon wraps before the icon; lines below
// the icon use the whole width.
TEST(HelpPanelLayout, HeadingStaysClearOfTheCornerIcon) {
  HelpLayoutInput in = Input();
  in.cornerLeft = 176;  // 162 pixels: 27 characters beside the icon
  in.cornerBottom = 18;
  const HelpLayout layout =
      LayoutHelpText("<h1>Belegnummer Belegnummer Belegnummer</h1><br>" + std::string(29, 'a'),
                     in, Measure);
  ASSERT_EQ(layout.words.size(), 4u);
  // "Belegnummer " is 72 pixels, so the second word starts at 86. The third would start at 158 and
  // end at 224, beyond the icon's left edge at 176.
  EXPECT_EQ(layout.words[1].rect.left, 14 + 72);
  EXPECT_EQ(layout.words[2].rect.left, 14) << "the third does not fit beside the icon";
  EXPECT_EQ(layout.words[3].text, std::string(29, 'a')) << "below the icon: the whole width";
  // A heading word too wide beside the icon but not for a line goes below
  // it whole.
  const HelpLayout below = LayoutHelpText("<h1>" + std::string(29, 'b'), in, Measure);
  ASSERT_EQ(below.words.size(), 1u);
  // 29 characters are 174 pixels: more than the 162 beside the icon, but within the 182 of a full
  // line.
  EXPECT_GE(below.words[0].rect.top, 18);
}

TEST(HelpPanelLayout, LinksRulesAndColours) {
  const HelpLayout layout = LayoutHelpText(
      "Siehe <link>Hilfe</link><line><red>rot</red><blue>b</blue>", Input(), Measure);
  ASSERT_EQ(layout.links.size(), 1u);
  // "Siehe " is 36 pixels and "Hilfe" 30, so the link spans 50 to 80 and the height of its line.
  EXPECT_EQ(layout.links[0], (HelpRect{14 + 36, 0, 14 + 36 + 30, 20}));
  ASSERT_EQ(layout.rules.size(), 1u);
  // The rule starts left of the text margin of 14 and runs to the panel's right edge, not to the
  // text's at 196.
  EXPECT_EQ(layout.rules[0].x0, 10);
  EXPECT_EQ(layout.rules[0].x1, 200);
  EXPECT_EQ(layout.rules[0].y, 22);
  ASSERT_EQ(layout.words.size(), 4u);
  EXPECT_EQ(layout.words[1].color, 0x993300u);
  EXPECT_TRUE(layout.words[1].font.underline);
  // Red is not among the colours of Input(), while the blue word below has the value set there as
  // accentColor.
  EXPECT_EQ(layout.words[2].color, 0x000ACDu);
  EXPECT_EQ(layout.words[3].color, 0x008000u);
}

TEST(HelpPanelLayout, WrappedLinkIsHitAsABandOfLines) {
  // The second region has its right edge left of its left edge: it starts at x 150 on the first
  // line, covers the whole line from 20 to 40 and ends at x 40 on the last line. So (100, 30) hits
  // it, but (100, 45) does not. Point (185, 5) lies in both regions, and the lower index wins.
  const std::vector<HelpRect> regions = {{180, 0, 196, 16}, {150, 0, 40, 60}};
  struct Case {
    int x, y, hit;
  } cases[] = {
      {185, 5, 0}, {160, 5, 1}, {10, 5, -1}, {100, 30, 1}, {30, 45, 1}, {100, 45, -1}, {10, 70, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HitTestHelpRegions(regions, c.x, c.y, 0, 200, 20), c.hit) << c.x << "," << c.y;
  }
}

// Each test gets a fresh parent and panel. The panel is created with parent_ as its parent, and
// clicks on it are checked through parent_.commands.
class HelpPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs before the panel is created, so each test starts from the default look.
    ResetLookToDefaults();
    parent_.resize(400, 300);
    panel_ = new CNewHelpCtrl(&parent_);
    panel_->setGeometry(0, 0, 220, 200);
    parent_.show();
  }
  // Returns what the panel paints at its current size. Some tests drop the image and call this
  // only so that the panel has painted before they read its regions.
  QImage Render() {
    QImage image(panel_->size(), QImage::Format_RGB32);
    panel_->render(&image);
    return image;
  }
  test::CommandRecorder parent_;
  CNewHelpCtrl* panel_ = nullptr;
};

TEST_F(HelpPanelTest, CollapsedPanelShowsOnlyTheExpandIcon) {
  panel_->m_bCollapsed = true;
  SetWindowCaption(panel_, "Hallo Welt");
  const QImage image = Render();
  const int s = panel_->IconSize();
  ASSERT_EQ(panel_->GetRegionCount(), 1);
  EXPECT_EQ(panel_->GetRegion(0), (HelpRect{1, 1, s + 1, s + 1}));
  // An empty box means that each pixel right of the icon has the white background colour.
  EXPECT_EQ(test::InkBox(image, QRect(s + 4, 0, 200, 200), qRgb(255, 255, 255)), QRect())
      << "no text";
  test::Click(panel_, QPoint(4, 4));
  EXPECT_EQ(parent_.commands, std::vector<unsigned>{49321});
}

TEST_F(HelpPanelTest, ClicksOnIconAndLinkReachTheDialogPlainTextDoesNot) {
  SetWindowCaption(panel_, "Reiner Text<br><link>Mehr</link>");
  Render();
  const int s = panel_->IconSize();
  ASSERT_EQ(panel_->GetRegionCount(), 2);
  // When not collapsed, the icon sits in the top right corner, one pixel from the edges, and
  // remains region 0; links follow from index 1.
  EXPECT_EQ(panel_->GetRegion(0), (HelpRect{220 - s - 1, 1, 219, s + 1}));
  // An index past the last region gives an empty rectangle.
  EXPECT_EQ(panel_->GetRegion(5), HelpRect{});
  test::Click(panel_, QPoint(30, 8));
  EXPECT_TRUE(parent_.commands.empty()) << "plain text swallows the press";
  const HelpRect link = panel_->GetRegion(1);
  test::Click(panel_, QPoint(link.left + 2, link.top + 4));
  test::Click(panel_, QPoint(220 - s / 2 - 1, 5));
  // The icon and the link send the same command, so the number alone does not tell which was
  // pressed.
  EXPECT_EQ(parent_.commands, (std::vector<unsigned>{49321, 49321}));
}

// The font's underline ran through the ogonek of "ę" and the descenders of a help text's
// links and underlined words: the underline is now their lowest ink.
TEST_F(HelpPanelTest, UnderlinesRunBelowTheMarksUnderTheBaseline) {
  for (const char* text : {"<link>Następny</link>", "<u>gąbka</u>"}) {
    SCOPED_TRACE(text);
    SetWindowCaption(panel_, text);
    const QImage image = Render();
    // The text's first line, left of the corner icon.
    const QRect ink = test::InkBox(image, QRect(0, 0, 180, 40), qRgb(255, 255, 255));
    ASSERT_FALSE(ink.isEmpty());
    // The row with the most ink is taken as the underline. On a tie the upper row is kept, so the
    // comparison with ink.bottom() also needs that row to be the only one so wide.
    int underline = -1, widest = 0;
    for (int y = ink.top(); y <= ink.bottom(); ++y) {
      int run = 0;
      for (int x = ink.left(); x <= ink.right(); ++x) {
        // The mask drops the alpha byte, leaving the colour to be compared with white.
        if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++run;
      }
      if (run > widest) widest = run, underline = y;
    }
    // Guards the next check: without an underline the widest row would be just a row of letters.
    EXPECT_GT(widest, ink.width() * 3 / 4) << "no underline";
    EXPECT_EQ(underline, ink.bottom()) << "ink of the text below the underline";
  }
}

TEST_F(HelpPanelTest, DisabledPanelDrawsLinksPale) {
  SetWindowCaption(panel_, "<link>Verweis Verweis</link>");
  const QImage enabled = Render();
  // Region 1 is the link, since region 0 is the icon. Its area from the enabled rendering is used
  // again for the disabled one.
  const HelpRect r = panel_->GetRegion(1);
  const QRect area(r.left, r.top, r.right - r.left, r.bottom - r.top);
  const QRgb dark = test::DarkestPixel(enabled, area);
  EXPECT_LT(qGreen(dark), 0x80) << "the link colour 0x993300";
  panel_->setEnabled(false);
  const QRgb pale = test::DarkestPixel(Render(), area);
  // Even the darkest pixel has to be pale, which rules out leftover text in the normal link
  // colour.
  EXPECT_GE(qRed(pale), 0xB0);
  EXPECT_GE(qGreen(pale), 0xB0);
}

// A narrow panel broke "Belegnummer" in its heading and "boekstuknummer" in
// its text, and a long help text ran off the bottom: all are drawn smaller
// first.
TEST_F(HelpPanelTest, AHeadingWordOrATextTooBigForThePanelIsDrawnSmaller) {
  std::string longText = "<h1>Belegnummer</h1><br><br>";
  // Twelve sentences are more than 200 pixels of height can hold at full size, so here the height
  // and not a wide word forces the smaller fonts.
  for (int i = 0; i < 12; ++i) longText += "Geben Sie hier eine Belegnummer an. ";
  const struct {
    std::string text;
    int width;
    int height;
    bool headingSmaller;
    bool textSmaller;
  } cases[] = {
      {"<h1>Datum</h1><br><br>Bitte geben Sie das Datum an.", 220, 200, false, false},
      {"<h1>Belegnummer</h1><br><br>Geben Sie hier eine Belegnummer an.", 130, 200, true, false},
      {"<h1>Nummer</h1><br><br>Voer hier een boekstuknummer in.", 110, 200, true, true},
      {longText, 220, 200, true, true},
  };
  int fullHeading = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    panel_->setGeometry(0, 0, c.width, c.height);
    SetWindowCaption(panel_, c.text);
    int normal = 0;
    int heading = 0;
    // FitLayout returns the layout and hands back the chosen normal and heading font sizes through
    // its arguments.
    const HelpLayout layout = panel_->FitLayout(normal, heading);
    EXPECT_FALSE(layout.brokeWord);
    EXPECT_LE(layout.bottom, c.height);
    // The first case has to be one that needs no shrinking, because its heading size becomes the
    // reference for the later ones.
    if (fullHeading == 0) fullHeading = heading;
    EXPECT_EQ(heading < fullHeading, c.headingSmaller) << heading;
    EXPECT_EQ(normal < 90, c.textSmaller) << normal;
  }
}

}  // namespace
}  // namespace ui
