/*
 * Checks how the fields of a row are joined into one line of text, quoted or plain, and how
 * BuildListTextLines applies that to several rows.
 */
#include "ui/controls/core/list_text_rows.h"

#include <gtest/gtest.h>

namespace controls {
namespace {

TEST(ListTextRows, QuotedAndPlainRows) {
  struct Case {
    std::vector<std::string> fields;
    const char* separator;
    const char* quoted;
    const char* plain;
  };
  // Plain rows put one space for each separator character inside a field, so "a;;b" gets two. A
  // leading "=" gains an apostrophe in both forms, a negative amount does not.
  const std::vector<Case> cases = {
      {{"A;B", "x"}, ";", "\"A;B\";\"x\"", "A B;x"},
      {{"a\tb", "c"}, "\t", "\"a\tb\"\t\"c\"", "a b\tc"},
      {{"say \"hi\""}, ";", "\"say \"\"hi\"\"\"", "say \"hi\""},
      {{"=HYPERLINK(1)", "-5,00"}, ";", "\"'=HYPERLINK(1)\";\"-5,00\"", "'=HYPERLINK(1);-5,00"},
      {{"", ""}, ";", "\"\";\"\"", ";"},
      {{}, ";", "", ""},
      {{"a;;b"}, ";", "\"a;;b\"", "a  b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JoinQuotedRow(c.fields, c.separator), c.quoted) << c.quoted;
    EXPECT_EQ(JoinPlainRow(c.fields, c.separator), c.plain) << c.plain;
  }
  EXPECT_EQ(BuildListTextLines({{"T"}, {"1"}}, ";", true),
            (std::vector<std::string>{"\"T\"", "\"1\""}));
}

}  // namespace
}  // namespace controls
