// Storing a TAN challenge: the chipTAN code some banks embed in the text
// between "CHLGUC" and "CHLGTEXT", and the clean-up of multi-line texts.
#include "onlinebanking/fints/tan_challenge.h"

#include <gtest/gtest.h>

#include <string>

#include "onlinebanking/tan/flicker_code.h"
#include "platform/codepage.h"

namespace onlinebanking {
namespace {

// An HHD 1.3 challenge as banks embed it: length 26, then the code.
constexpr char kCode[] = "24088715131306389726041,00";

std::string LongCode(char fill) { return std::string(120, fill); }

TEST(TanChallenge, EmbeddedCodeBecomesTheDataAndLeavesTheText) {
  struct Case {
    std::string text;
    std::string data;  // Base64 given with the challenge
    std::string wantText;
    std::string wantData;
  } cases[] = {
      {std::string("Erster Satz. CHLGUC0026") + kCode + "CHLGTEXT0244 Zweiter Satz.", "",
       "Erster Satz.  Zweiter Satz.", kCode},
      // Blanks and line breaks inside the code; the bank's own data is replaced.
      {std::string("A CHLGUC 0026 2408871513\r\n1306389726041,00 CHLGTEXT0244B"), "QUJD", "A B",
       kCode},
      // Markers in lower case: the code is read, the text keeps them.
      {"a chlguc0003abcchlgtext0001 b", "", "a chlguc0003abcchlgtext0001 b", "ABC"},
      // A digit after the length of the text goes as well.
      {"A CHLGUC0003123CHLGTEXT00055B", "", "A B", "123"},
      // The 4 characters after "CHLGTEXT" are characters, not bytes.
      {"CHLGUC0003123CHLGTEXTäöüß Rest", "", " Rest", "123"},
      // Markers less than 11 characters apart change nothing.
      {"CHLGUC0000CHLGTEXT0001 x", "QUJD", "CHLGUC0000CHLGTEXT0001 x", "ABC"},
      // Hostile texts: a marker without its end, an end before the start, a
      // length field that promises more than the text holds, a text that
      // ends right after the end marker.
      {"Text CHLGUC0026 2408871513", "", "Text CHLGUC0026 2408871513", ""},
      {"CHLGTEXT0001 CHLGUC0026 123", "", "CHLGTEXT0001 CHLGUC0026 123", ""},
      {"CHLGUC9999 12 CHLGTEXT", "", "", "12"},
      {"x CHLGUC0099 12CHLGTEXT0", "", "x ", "12"},
      {"CHLGUC", "", "CHLGUC", ""},
      // A long code that is not Base64 changes nothing at all; one that is
      // leaves the data as the bank sent it and the text without the code.
      {"a CHLGUC0120" + LongCode(',') + "CHLGTEXT0001 b", "QUJD",
       "a CHLGUC0120" + LongCode(',') + "CHLGTEXT0001 b", "ABC"},
      {"a CHLGUC0120" + LongCode('Q') + "CHLGTEXT0001 b", "QUJD", "a  b", "ABC"},
  };
  for (const Case& c : cases) {
    CTanChallenge challenge;
    challenge.Set(c.text, c.data);
    EXPECT_EQ(challenge.text, c.wantText) << c.text;
    EXPECT_EQ(challenge.data, c.wantData) << c.text;
    EXPECT_TRUE(platform::IsValidUtf8(challenge.text)) << c.text;
  }
}

TEST(TanChallenge, EmbeddedCodeIsShownAsFlickerCode) {
  CTanChallenge challenge;
  challenge.Set(std::string("Bitte TAN erzeugen. CHLGUC0026") + kCode + "CHLGTEXT0244 Danke.", "");
  EXPECT_TRUE(HasFlickerCode(challenge));
  EXPECT_FALSE(GetFlickerCode(challenge).empty());
}

TEST(TanChallenge, MultiLineTextIsTrimmedWithBoldEmphasis) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {" Erste Zeile <br>\t<i>zweite</i> <u>Zeile</u> ",
       "Erste Zeile<br><b>zweite</b> <b>Zeile</b>"},
      {"<br><br> x ", "<br><br>x"},
      {" <i>nur eine Zeile</i> ", " <i>nur eine Zeile</i> "},
  };
  for (const Case& c : cases) {
    CTanChallenge challenge;
    challenge.Set(c.text, "");
    EXPECT_EQ(challenge.text, c.want) << c.text;
  }
}

TEST(TanChallenge, ClearEmptiesTextAndData) {
  CTanChallenge challenge;
  challenge.Set("Text", "QUJD");
  challenge.Clear();
  EXPECT_TRUE(challenge.text.empty());
  EXPECT_TRUE(challenge.data.empty());
}

}  // namespace
}  // namespace onlinebanking
