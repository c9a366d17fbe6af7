/*
 * Checks how CTokenList cuts text at a separator, into words and tags, into quoted fields, and
 * into the lines of a string table entry. Each split replaces the tokens of the one before and
 * returns their number, which the tests compare along with the tokens. Empty text gives one empty
 * token when split at a separator but none when split into words. The string table test sets a
 * shared script and clears it again at its end.
 */
#include "foundation/text_token_list.h"

#include "foundation/text_lookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace foundation {
namespace {

std::vector<std::string> Tokens(const CTokenList& list) { return list.Tokens(); }
using V = std::vector<std::string>;

// Each separator adds a token, so the three in "a;;b;" give four, empty ones included. The
// separator counts as a whole: a single "|" does not split at "||". An empty separator leaves the
// text in one piece.
TEST(CTokenListSplit, Cases) {
  const struct {
    const char* text;
    const char* separator;
    V tokens;
  } cases[] = {
      {"a;;b;", ";", {"a", "", "b", ""}},
      {"", ";", {""}},
      {"abc", "", {"abc"}},
      {";a", ";", {"", "a"}},
      {"a\r\nb\r\n\r\nc", "\r\n", {"a", "b", "", "c"}},
      {"x||y|z", "||", {"x", "y|z"}},
      {"ä€ö€ü", "€", {"ä", "ö", "ü"}},
      {"Aa", "a", {"A", ""}},  // case-sensitive
  };
  for (const auto& c : cases) {
    CTokenList list;
    EXPECT_EQ(list.Split(c.text, c.separator), static_cast<int>(c.tokens.size())) << c.text;
    EXPECT_EQ(Tokens(list), c.tokens) << c.text;
    EXPECT_EQ(CTokenList(c.text, c.separator).Tokens(), c.tokens) << c.text;
  }
}

// An empty token and an index out of range both read as "", so only GetCount tells them apart.
TEST(CTokenListGetAt, OutOfRangeGivesEmptyText) {
  CTokenList list("", ";");
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetAt(0), "");
  EXPECT_EQ(list.GetAt(1), "");
  EXPECT_EQ(list.GetAt(-1), "");
  list.Split("a;b", ";");
  EXPECT_EQ(list.GetAt(1), "b");
  EXPECT_EQ(list.GetAt(2), "");
  EXPECT_EQ(CTokenList().GetAt(0), "");
}

TEST(CTokenListSplit, ANewSplitReplacesTheOldTokens) {
  CTokenList list("a;b;c;d", ";");
  EXPECT_EQ(list.Split("x", ";"), 1);
  // Index 1 held "b" before; the shorter split must not leave it readable.
  EXPECT_EQ(list.GetAt(1), "");
  EXPECT_EQ(list.SplitWords(""), 0);
  EXPECT_EQ(list.GetCount(), 0);
}

// The breaking character stays at the end of its token, so the tokens joined give the text again.
// A "<" starts a new token, and ">" breaks only inside a tag.
TEST(CTokenListSplitWords, Cases) {
  const struct {
    const char* text;
    V tokens;
  } cases[] = {
      {"Hallo <b>Welt</b>, wie geht's?",
       {"Hallo ", "<b>", "Welt", "</b>", ",", " ", "wie ", "geht's?"}},
      {"", {}},
      {"a.b,c;d:e\tf\ng", {"a.", "b,", "c;", "d:", "e\t", "f\n", "g"}},
      {"a <b", {"a ", "<b"}},          // a tag without ">" runs to the end
      {"<a.b c>x", {"<a.b c>", "x"}},  // inside a tag only ">" breaks
      {"<<x>", {"<<x>"}},
      {"  ", {" ", " "}},
      {"Grüße.", {"Grüße."}},
      {"a>b", {"a>b"}},
  };
  for (const auto& c : cases) {
    CTokenList list;
    EXPECT_EQ(list.SplitWords(c.text), static_cast<int>(c.tokens.size())) << c.text;
    EXPECT_EQ(Tokens(list), c.tokens) << c.text;
  }
}

// A separator inside quotes does not split. The enclosing double quotes are removed first and then
// single ones, so "'x'" within double quotes gives x.
TEST(CTokenListSplitQuotedAt, CsvFields) {
  const struct {
    const char* text;
    // A whole code point, because a separator such as € takes several bytes in UTF-8.
    char32_t separator;
    V tokens;
  } cases[] = {
      {"a;\"b;c\";'d'", U';', {"a", "b;c", "d"}},
      {"\"x;y\";z", U';', {"x;y", "z"}},
      {"a;b;", U';', {"a", "b", ""}},
      {"", U';', {""}},
      {";", U';', {"", ""}},
      {"\"a \"\"q\"\" b\";c", U';', {"a \"\"q\"\" b", "c"}},  // "" stays doubled
      {"\"'x'\"", U';', {"x"}},
      {"\"open;end", U';', {"open;end"}},  // an unclosed quote runs to the end
      {"1€2€\"3€4\"", U'€', {"1", "2", "3€4"}},
      {"\"\"\"", U';', {""}},
  };
  for (const auto& c : cases) {
    CTokenList list;
    EXPECT_EQ(list.SplitQuotedAt(c.text, c.separator), static_cast<int>(c.tokens.size())) << c.text;
    EXPECT_EQ(Tokens(list), c.tokens) << c.text;
  }
}

// Only the first character of the separator text counts, so ";x" splits at ";". Empty text means a
// tab.
TEST(CTokenListSplitQuoted, SeparatorTextOrTab) {
  const struct {
    const char* text;
    const char* separatorText;
    V tokens;
  } cases[] = {
      {"a\tb;c", "", {"a", "b;c"}},
      {"a\tb;c", ";x", {"a\tb", "c"}},
      {"a,\"b,c\"", ",", {"a", "b,c"}},
  };
  for (const auto& c : cases) {
    CTokenList list;
    list.SplitQuoted(c.text, c.separatorText);
    EXPECT_EQ(Tokens(list), c.tokens) << c.text << " / " << c.separatorText;
  }
}

}  // namespace
}  // namespace foundation

namespace foundation {
namespace {

TEST(CTokenListFromStringTable, SplitsTheTextIntoLines) {
  // The doubled backslash puts a backslash and an n into the script, which become a line break
  // when the entry is read. Text 500 ends with one, hence its empty third line.
  UseStringTableScript(
      "STRINGTABLE\nBEGIN\n"
      "  500 \"Erste Zeile\\nZweite Zeile\\n\"\n"
      "  501 \"Eine Zeile\"\n"
      "END\n");
  const struct {
    unsigned id;
    V lines;
  } cases[] = {
      {500, {"Erste Zeile", "Zweite Zeile", ""}},
      {501, {"Eine Zeile"}},
      {0, {}},
      {999, {""}},  // missing id: the empty text is one empty line
  };
  for (const auto& c : cases) EXPECT_EQ(CTokenList(c.id).Tokens(), c.lines) << c.id;
  // The script is shared by the whole program, so it must not stay set for later tests.
  UseStringTableScript("");
}

}  // namespace
}  // namespace foundation
