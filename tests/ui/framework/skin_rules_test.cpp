/*
 * Checks the rules that turn a button's style bits and tagged caption into a skin decision; no
 * widget is created here. Most tests pass a style and caption to DecideButtonSkin and compare
 * fields of the returned SkinDecision, by table where many captions share one rule. The remaining
 * ones cover the helpers for colour tags, edit heights and static types. Each call stands alone,
 * so the tests share no state and may run in any order.
 */
#include "ui/framework/skin_rules.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

// Type bits of zero mean an ordinary push button, which leaves the choice of control to the
// caption.
constexpr uint32_t kPush = 0;

TEST(SkinRulesTest, TagsChooseTheControlAndStripTheCaption) {
  // Tags match in either case, as the two html rows show. A "<head>" caption without markup gets
  // "<big>" put in front, while one that brings its own "<b>" keeps just that. The column window
  // and line rows end with an empty caption even where text follows the tag.
  const struct {
    uint32_t style;
    const char* caption;
    SkinKind kind;
    bool setCaption;
    // Compared only in rows with setCaption true; in the others the decision leaves the caption
    // alone and this value has no effect.
    const char* after;
  } cases[] = {
      {kPush, "<group>Liste", SkinKind::kGroupList, false, ""},
      {kPush, "<optionctrl>", SkinKind::kOptionCtrl, false, ""},
      {kPush, "<html>Text", SkinKind::kHtmlView, true, "Text"},
      {kPush, "<HTML>Text", SkinKind::kHtmlView, true, "Text"},
      {kPush, "<text>Hallo", SkinKind::kTextCtrl, true, "Hallo"},
      {kPush, "<colored><red>Rot", SkinKind::kColoredButton, true, "Rot"},
      {kPush, "<htext>Oben", SkinKind::kHtmlLabel, true, "Oben"},
      {kPush, "<stext>sym:12Wort", SkinKind::kHtmlLabel, true, "Wort"},
      {kPush, "<ctext>sym:Wort", SkinKind::kHtmlLabel, true, "Wort"},
      {kPush, "<colwnd>x", SkinKind::kColumnWnd, true, ""},
      {kPush, "<colwnd2>", SkinKind::kColumnWnd, true, ""},
      {kPush, "<head>Titel", SkinKind::kTextCtrl, true, "<big>Titel"},
      {kPush, "<head><b>Titel", SkinKind::kTextCtrl, true, "<b>Titel"},
      {kPush, "<tab>A|B", SkinKind::kTabCtrl, true, "A|B"},
      {kPush, "<textwnd>Info", SkinKind::kTextWnd, true, "Info"},
      {kPush, "<bluewnd>Info", SkinKind::kTextWnd, true, "Info"},
      {kPush, "<headwnd><b>Kopf", SkinKind::kTextWnd, true, "Kopf"},
      {kPush, "<buttonbar>1|2", SkinKind::kButtonBar, true, "1|2"},
      {kPush, "<line>3", SkinKind::kLineCtrl, true, ""},
      {kPush, "<grayline>", SkinKind::kLineCtrl, true, ""},
      {kPush, "<img>", SkinKind::kImageButton, false, ""},
      {kPush, "<imgbt>", SkinKind::kImageButton, false, ""},
      {kPush, "<spin>", SkinKind::kSpinCtrl, false, ""},
      {kPush, "<html>", SkinKind::kHtmlView, true, ""},
      {kBsGroupBox, "Gruppe", SkinKind::kGroupBox, false, ""},
      {kPush, "OK", SkinKind::kPushButton, false, ""},
      {kPush, "", SkinKind::kNone, false, ""},
      {kBsOwnerDraw, "Gezeichnet", SkinKind::kNone, false, ""},
      {kBsAutoCheckBox, "<group>", SkinKind::kCheckBox, false, ""},  // the style rule comes first
  };
  for (const auto& c : cases) {
    const SkinDecision d = DecideButtonSkin(c.style, c.caption, 0, true);
    EXPECT_EQ(d.kind, c.kind) << c.caption;
    EXPECT_EQ(d.setCaption, c.setCaption) << c.caption;
    if (c.setCaption) EXPECT_EQ(d.caption, c.after) << c.caption;
  }
}

TEST(SkinRulesTest, CheckBoxesAndThreeState) {
  // These are the Win32 check box types; 5 and 6 are the three-state pair, hence the comparison
  // with 5 below. Type 4 is a radio button and is left out.
  for (uint32_t type : {2u, 3u, 5u, 6u}) {
    const SkinDecision d = DecideButtonSkin(type, "Option", 0, true);
    EXPECT_EQ(d.kind, SkinKind::kCheckBox) << type;
    EXPECT_EQ(d.threeState, type >= 5) << type;
  }
}

TEST(SkinRulesTest, PlainButtonsOnlyWhenAsked) {
  EXPECT_EQ(DecideButtonSkin(kPush, "OK", 0, false).kind, SkinKind::kNone);
}

TEST(SkinRulesTest, LabelTagsPlaceTextAndSymbol) {
  const struct {
    const char* caption;
    bool bottom, middle;
    // Here -1 means no strip or no symbol, because 0 is a valid symbol: "sym:0a" must give 0, not
    // -1.
    int strip, size, symbol;
  } cases[] = {
      {"<htext>a", false, false, -1, 0, -1},      {"<btext>a", true, false, -1, 0, -1},
      {"<ctext>a", false, true, -1, 0, -1},       {"<itext>a", false, true, 8, 32, -1},
      {"<stext>sym:12a", false, true, 3, 16, 12}, {"<xtext>a", false, true, 6, 16, -1},
      {"<ptext>sym:0a", false, true, 15, 24, 0},
  };
  for (const auto& c : cases) {
    const SkinDecision d = DecideButtonSkin(kPush, c.caption, 0, true);
    EXPECT_EQ(d.alignBottom, c.bottom) << c.caption;
    EXPECT_EQ(d.alignMiddle, c.middle) << c.caption;
    EXPECT_EQ(d.symbolStripEntry, c.strip) << c.caption;
    EXPECT_EQ(d.symbolSize, c.size) << c.caption;
    EXPECT_EQ(d.symbol, c.symbol) << c.caption;
  }
}

TEST(SkinRulesTest, LineWidths) {
  // A missing width and an unreadable one differ: "<line>" gives -1, "<line>x" gives 0. A gray
  // line without a number is 1 wide instead.
  EXPECT_EQ(DecideButtonSkin(kPush, "<line>3", 0, true).lineWidth, 3);
  EXPECT_EQ(DecideButtonSkin(kPush, "<line>", 0, true).lineWidth, -1);
  EXPECT_EQ(DecideButtonSkin(kPush, "<line>x", 0, true).lineWidth, 0);
  const SkinDecision gray = DecideButtonSkin(kPush, "<grayline>", 0, true);
  EXPECT_EQ(gray.lineWidth, 1);
  EXPECT_EQ(gray.lineColor, 0xDCDCDCu);
  EXPECT_EQ(DecideButtonSkin(kPush, "<grayline>2", 0, true).lineWidth, 2);
}

TEST(SkinRulesTest, ImageButtonStripsByMetroStyle) {
  EXPECT_EQ(DecideButtonSkin(kPush, "<imgbt>", 2, true).imageStripEntry, -2);
  EXPECT_EQ(DecideButtonSkin(kPush, "<imgbt>", 1, true).imageStripEntry, 7);
  EXPECT_EQ(DecideButtonSkin(kPush, "<img>", 2, true).imageSize, 32);
}

TEST(SkinRulesTest, ColorTagsLastInOrderWins) {
  int highlight = 0;
  // Red wins although blue stands later in the text, so the order is that of the rules, not of the
  // caption. Both tags are removed in any case.
  EXPECT_EQ(StripColorTags("<red>A<blue>", highlight), "A");
  EXPECT_EQ(highlight, 4);
  EXPECT_EQ(StripColorTags("<orange><green>B", highlight), "B");
  EXPECT_EQ(highlight, 7);
  EXPECT_EQ(StripColorTags("C", highlight), "C");
  // A caption without tags overwrites the 7 left by the previous call with -1.
  EXPECT_EQ(highlight, -1);
}

TEST(SkinRulesTest, EditHeightAndStatics) {
  EXPECT_EQ(MaxSingleLineEditHeight(16, 2), 24);  // a 30-pixel edit is cut to 24
  EXPECT_EQ(EditTextOffset(24, 16), 4);
  // A 16-pixel text in an edit 10 high would start at -3 when centred; the offset stops at 0.
  EXPECT_EQ(EditTextOffset(10, 16), 0);
  for (uint32_t type : {0u, 1u, 2u, 11u, 12u}) EXPECT_TRUE(IsMarkupStaticType(type)) << type;
  for (uint32_t type : {3u, 4u, 9u, 13u, 14u}) EXPECT_FALSE(IsMarkupStaticType(type)) << type;
}

}  // namespace
}  // namespace ui
