// Random bytes through every text helper: nothing may crash or read out of
// bounds (the sanitizer build checks the latter), and the invariants that
// hold for any input are checked. The random generator starts from a fixed value, so a failure repeats.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "foundation/amounts_parse.h"
#include "foundation/text_file.h"
#include "foundation/text_file_memory.h"
#include "foundation/text_helpers.h"
#include "foundation/text_scrambler.h"
#include "foundation/text_token_list.h"
#include "foundation/text_word_wrap.h"
#include "platform/codepage.h"

namespace foundation {
namespace {

// The generator is local, so both tests below get the same 400 texts in the same order. Lengths
// run from 0 to 63 bytes, which lets empty texts occur.
std::vector<std::string> RandomTexts() {
  std::mt19937 generator(20261214);
  // Bytes biased towards the characters the helpers look at.
  const std::string interesting = "<>\"'\n\r\t ;,.-+%0123456789aE\xC3\xA4\xFF\xFE\xEF\xBB\xBF";
  std::vector<std::string> texts;
  for (int i = 0; i < 400; ++i) {
    std::string text;
    const int length = static_cast<int>(generator() % 64);
    for (int j = 0; j < length; ++j) {
      // One draw picks the source: about half the bytes come from the list, the rest take any
      // value from 0 to 255, zero included.
      text += generator() % 2 ? interesting[generator() % interesting.size()]
                              : static_cast<char>(generator() % 256);
    }
    texts.push_back(text);
  }
  return texts;
}

TEST(BadInput, TextHelpersKeepTheirInvariants) {
  for (const auto& text : RandomTexts()) {
    // The escaped form goes into the failure messages, because the raw text may hold control bytes
    // and invalid UTF-8.
    const std::string printable = testing::PrintToString(text);
    EXPECT_TRUE(platform::IsValidUtf8(ConvertAnsiToUtf8(text))) << printable;
    EXPECT_TRUE(platform::IsValidUtf8(ConvertWideToAnsi(ConvertAnsiToWide(text)))) << printable;
    EXPECT_TRUE(platform::IsValidUtf8(UrlDecode(text))) << printable;
    // The round trip starts from valid UTF-8. UrlDecode has to return valid UTF-8 (checked above),
    // so a raw text with broken bytes could not come back equal.
    const std::string clean = ConvertAnsiToUtf8(text);
    EXPECT_EQ(UrlDecode(UrlEncode(clean)), clean) << printable;
    // Without the cast, a platform with signed char would see bytes from 0x80 up as negative, and
    // they would fail the comparison.
    for (char c : MakeAsciiFileName(text))
      EXPECT_GE(static_cast<unsigned char>(c), 32) << printable;
    ParseTrailingNumber(text);
    FormatIbanGroups(text);

    CTokenList list;
    list.Split(text, ";");
    list.SplitWords(text);
    std::string joined;
    for (const auto& token : list.Tokens()) joined += token;
    // SplitWords keeps the separators in its tokens and replaces what Split left in the list.
    // Otherwise the joined tokens would lack blanks or hold the text twice.
    EXPECT_EQ(joined, text) << printable;
    list.SplitQuotedAt(text, U';');
    list.SplitQuoted(text, "\xC3\xA4");

    for (int maxLength : {1, 3, 10}) {
      std::vector<std::string> lines;
      for (bool tags : {false, true}) WrapTextToLines(text, maxLength, lines, tags);
    }

    int32_t cents;
    TryParseAmountCents(text, cents);

    // A scrambled text comes back up to its first zero byte: "ab\0c" returns as "ab". Without a
    // zero byte, find gives npos and substr keeps the whole text.
    const std::string upToZero = text.substr(0, text.find('\0'));
    std::string out;
    UnscrambleString(ScrambleString(text, 7), out);
    EXPECT_EQ(out, upToZero) << printable;
    // Here the input did not come from ScrambleString, so the result is not compared.
    UnscrambleString(text, out);
  }
}

TEST(BadInput, TextFilesOfRandomBytes) {
  const std::string path = std::string(std::getenv("TALDOR_HOME")) + "/random.txt";
  const std::string marks[] = {"", "\xFF\xFE", "\xEF\xBB\xBF", "\xEF\xBB"};
  int n = 0;
  for (const auto& text : RandomTexts()) {
    // The marks take turns, so each of the four starts 100 of the 400 files: no mark, UTF-16,
    // UTF-8, and a UTF-8 mark cut short.
    const std::string bytes = marks[n++ % 4] + text;
    {
      std::FILE* f = std::fopen(path.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    CUniStdioFile file;
    ASSERT_TRUE(file.Open(path, CUniStdioFile::modeRead));
    std::string line;
    size_t lines = 0;
    while (file.ReadString(line)) {
      EXPECT_TRUE(platform::IsValidUtf8(line)) << testing::PrintToString(bytes);
      // A line must use up at least one byte, so a file cannot have more lines than bytes. The
      // assertion also ends the loop if ReadString stops advancing.
      ASSERT_LE(++lines, bytes.size());
    }
    CUniStdioFile2 memory;
    ASSERT_TRUE(memory.Open(path));
    EXPECT_LE(memory.GetContent().size(), bytes.size());
  }
}

}  // namespace
}  // namespace foundation
