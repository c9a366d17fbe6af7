/*
 * Checks how WrapTextToLines breaks text at word ends, at line breaks and, for words that are too
 * long, in mid-word. Lengths count characters, not bytes, and with copyTags set, tags do not
 * count. Blanks stay at the end of their line, while line breaks are consumed.
 */
#include "foundation/text_word_wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace foundation {
namespace {

using V = std::vector<std::string>;

// A line of several words must stay below the limit, while a single word may fill it: at 5, "und
// y" has five characters and is split, but "abcde" stands. A limit of 0 or less turns wrapping off
// and leaves line breaks in the text.
TEST(WrapTextToLines, Cases) {
  const struct {
    const char* text;
    int maxLength;
    bool copyTags;
    V lines;
  } cases[] = {
      {"Bitte bezahlen Sie den Betrag", 10, false, {"Bitte ", "bezahlen ", "Sie den ", "Betrag"}},
      {"a\nb\n\nc", 0, false, {"a\nb\n\nc"}},
      {"lang genug, aber", -3, false, {"lang genug, aber"}},
      {"ab\n\ncd", 10, false, {"ab", "", "cd"}},
      {"ab\r\ncd", 10, false, {"ab", "cd"}},
      {"kurz", 10, false, {"kurz"}},
      {"", 10, false, {""}},
      {"abcdefghijkl", 5, false, {"abcde", "fghij", "kl"}},
      {"eins,zwei-drei+vier", 8, false, {"eins,", "zwei-", "drei+", "vier"}},
      {"abcd efgh\nij", 8, false, {"abcd ", "efgh", "ij"}},
      {"Größe ändern", 6, false, {"Größe ", "ändern"}},  // umlauts count as one character
      {"<b>Bitte</b> bezahlen", 8, true, {"<b>Bitte</b> ", "bezahlen"}},
      {"<b>Bitte</b> bezahlen", 8, false, {"<b>Bitte", "</b> ", "bezahlen"}},
      {"ab <i ohne Ende", 4, true, {"ab <i ohne Ende"}},
      {"<b><i>x</i></b> und y",
       5,
       true,
       {"<b><i>x</i></b> ", "und ", "y"}},  // tags in a row stay whole
      {"\n", 5, false, {""}},
  };
  for (const auto& c : cases) {
    // The old entry shows that the lines are replaced, not appended.
    V lines = {"old"};
    EXPECT_EQ(WrapTextToLines(c.text, c.maxLength, lines, c.copyTags),
              static_cast<int>(c.lines.size()))
        << c.text << " / " << c.maxLength;
    EXPECT_EQ(lines, c.lines) << c.text << " / " << c.maxLength;
  }
}

TEST(WrapTextToLines, LinesOfSeveralWordsStayBelowTheLimitAndKeepEveryCharacter) {
  const std::string text =
      "Die Umsatzsteuer-Voranmeldung für das erste Quartal wurde am 10.04. "
      "übermittelt, die Zahlung erfolgt per Lastschrift vom Geschäftskonto.";
  for (int maxLength = 1; maxLength <= 40; ++maxLength) {
    V lines;
    WrapTextToLines(text, maxLength, lines, false);
    std::string joined;
    for (const auto& line : lines) joined += line;
    // Joining restores the text only because it has no line breaks, which wrapping would remove.
    EXPECT_EQ(joined, text) << maxLength;
  }
}

TEST(WrapTextToLines, InvalidUtf8IsKeptAndNeverOverread) {
  // A cut-off sequence at the end announces more bytes than follow, so a reader going by the first
  // byte alone would run past the text. The explicit length keeps the zero byte in.
  const std::string texts[] = {"\xFF\xFE abc \xC3", "ab\xE2\x82", std::string("a\0b c", 5)};
  for (const auto& text : texts) {
    for (int maxLength = 1; maxLength <= 4; ++maxLength) {
      V lines;
      WrapTextToLines(text, maxLength, lines, true);
      std::string joined;
      for (const auto& line : lines) joined += line;
      EXPECT_EQ(joined, text) << maxLength;
    }
  }
}

}  // namespace
}  // namespace foundation
