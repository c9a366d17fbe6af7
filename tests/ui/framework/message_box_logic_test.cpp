/*
 * Checks the rules that turn a style number and a text into a message box: buttons and their
 * results, icon, default button, captions and the markup shown. The functions work on plain
 * values, so no window is opened here.
 */
#include "ui/framework/message_box_logic.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(MessageBoxLogicTest, ButtonSetsGiveTheirResults) {
  const struct {
    unsigned flags;
    std::array<int, 3> results;
    std::array<unsigned, 3> captions;
  } cases[] = {
      {0, {1, 0, 0}, {0, 0, 0}},
      {1, {1, 2, 0}, {0, 0, 0}},
      {2, {1, 0, 0}, {0, 0, 0}},
      {3, {6, 7, 2}, {29027, 29028, 0}},
      {4, {6, 7, 0}, {29027, 29028, 0}},
      {5, {1, 0, 0}, {0, 0, 0}},
      {33, {1, 2, 0}, {0, 0, 0}},
      {36, {6, 7, 0}, {29027, 29028, 0}},
      {0xF004, {6, 7, 0}, {29027, 29028, 0}},  // bits above the low 12 are ignored
  };
  // The low four bits choose the button set: 36 is 0x24, so set 4, Yes and No. Results are the
  // Windows codes (1 OK, 2 Cancel, 6 Yes, 7 No), and 0 marks an unused button. Sets 2 and 5 fall
  // back to a single OK.
  for (const auto& c : cases) {
    const MessageBoxLayout layout = LayoutForStyle(c.flags);
    EXPECT_EQ(layout.results, c.results) << c.flags;
    EXPECT_EQ(layout.captionIds, c.captions) << c.flags;
  }
}

TEST(MessageBoxLogicTest, IconsAndDefaultButtons) {
  const struct {
    unsigned flags;
    int image;
    int defaultButton;
  } cases[] = {
      {0x10, 29, 0},
      {0x20, 28, 0},
      {0x30, 30, 0},
      {0x40, 2, 0},
      {0x80, 27, 0},
      {0x00, 30, 0},
      {0x50, 30, 0},
      {305, 30, 1},
      {308, 30, 1},
      {0x203, 30, 2},
      {0x201, 30, 0},  // the third button is hidden for
                       // OK/Cancel
      {0x100, 30, 0},  // the second button is hidden for OK
  };
  // The style splits by hex digit: 305 is 0x131, which means set 1, icon 0x30 and the second
  // button, index 1, as default. A default that falls on a hidden button goes back to the first.
  // Icon bits without an image of their own give image 30.
  for (const auto& c : cases) {
    const MessageBoxLayout layout = LayoutForStyle(c.flags);
    EXPECT_EQ(layout.image, c.image) << c.flags;
    EXPECT_EQ(layout.defaultButton, c.defaultButton) << c.flags;
  }
}

TEST(MessageBoxLogicTest, StrongFirstLineBecomesHeading) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"<strong>Achtung</strong><br>Weiter?", "<h1>Achtung</h1><br><br>Weiter?"},
      {"<strong>Nur eine Zeile</strong>", "<strong>Nur eine Zeile</strong>"},
      {"Erste<br><strong>Zweite</strong>", "Erste<br><strong>Zweite</strong>"},
      {"a<br>b<br>c", "a<br>b<br>c"},
      {"", ""},
      {"<strong>A</strong><br>b<br>c", "<h1>A</h1><br><br>b<br>c"},
  };
  // A heading needs the strong part at the very start and a line after it; otherwise the text
  // stays unchanged. The heading also gets one extra break.
  for (const auto& c : cases) EXPECT_EQ(PrepareMessageText(c.text), c.expected) << c.text;
}

TEST(MessageBoxLogicTest, OwnCaptionsTakeTheFirstThreeParts) {
  using Captions = std::array<std::string, 3>;
  EXPECT_EQ(SplitButtonCaptions("Aktivieren|Abbrechen"), (Captions{"Aktivieren", "Abbrechen", ""}));
  EXPECT_EQ(SplitButtonCaptions("a|b|c|d"), (Captions{"a", "b", "c"}));
  EXPECT_EQ(SplitButtonCaptions(""), (Captions{"", "", ""}));
  EXPECT_EQ(SplitButtonCaptions("Nur"), (Captions{"Nur", "", ""}));
}

TEST(MessageBoxLogicTest, ViewTextIndentsEveryLine) {
  // The icon comes first, then a tab before each line keeps the text clear of it. A closing break
  // is added even to an empty text.
  EXPECT_EQ(BuildMessageViewText(28, "Frage<br>Zeile 2"),
            "<img28><tab45>Frage<br><tab45>Zeile 2<br>");
  EXPECT_EQ(BuildMessageViewText(30, ""), "<img30><tab45><br>");
}

TEST(MessageBoxLogicTest, CountdownLine) {
  EXPECT_EQ(CountdownLineText(3), "<link>Automatisch in 3 Sekunden</link>");
  EXPECT_EQ(CountdownLineText(1), "<link>Automatisch in 1 Sekunde</link>");
}

}  // namespace
}  // namespace ui
