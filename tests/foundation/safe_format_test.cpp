/*
 * Checks a printf-like formatter that knows the type of each argument, and the signature functions
 * that tell whether two formats take the same kinds of arguments. Ordinary conversions have to
 * match printf, while faulty formats must give a bounded text without reading missing arguments.
 * The tables hold finished results, so the formatting runs while a table is built, before its
 * loop.
 */
#include "foundation/safe_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace foundation {
namespace {

enum class Kind { kFirst = 1, kSecond = 2 };

TEST(SafeFormatTest, FormatsLikePrintf) {
  struct Case {
    std::string got;
    // The format sets the integer width: -1 becomes 4294967295 with %u but 18446744073709551615
    // with %llu. Width and precision of %s count characters, not bytes, so "äb" in %5s gets three
    // spaces. %c takes a code point and writes UTF-8. Exact ties round to even: 2.5 gives 2 and
    // 2.25 gives 2.2.
    const char* expected;
  } cases[] = {
      {FormatText("%d. Quartal %04d", 3, 2024), "3. Quartal 2024"},
      {FormatText("%02d:%02d Uhr", 7, 5), "07:05 Uhr"},
      {FormatText("%s %s", "4400", std::string("Kasse")), "4400 Kasse"},
      {FormatText("[%5d|%-5d|%05d|%+d|% d]", 42, 42, -42, 42, 42), "[   42|42   |-0042|+42| 42]"},
      {FormatText("%ld %lu %I64d %lld", -7L, 7UL, INT64_MIN, INT64_MAX),
       "-7 7 -9223372036854775808 9223372036854775807"},
      {FormatText("%u %x %X %#x %o %#o", 4000000000u, 255, 255, 255, 8, 8),
       "4000000000 ff FF 0xff 10 010"},
      {FormatText("%u %x %llu", -1, -1, -1), "4294967295 ffffffff 18446744073709551615"},
      {FormatText("%.3d|%.0d|%8.3d", 5, 0, -5), "005||    -005"},
      {FormatText("%c%c%c", 'A', 0xE4, 0x20AC), "Aä€"},
      {FormatText("%.2f %f %.0f %e %g %G", 3.14159, 1.5, 2.5, 12345.678, 0.0001, 1e-10),
       "3.14 1.500000 2 1.234568e+04 0.0001 1E-10"},
      {FormatText("%8.2f|%-8.2f|%08.2f|%+.1f", 3.14159, -3.14159, -3.14159, 2.0),
       "    3.14|-3.14   |-0003.14|+2.0"},
      {FormatText("%5s|%-5s|%.2s|%5.1s", "äb", "äb", "äöü", "äöü"), "   äb|äb   |äö|    ä"},
      {FormatText("%*d|%-*s|%.*f", 4, 7, 3, "x", 1, 2.25), "   7|x  |2.2"},
      {FormatText("100%% sicher"), "100% sicher"},
      {FormatText("%%d %d", 1), "%d 1"},
      {FormatText("%d %d", Kind::kSecond, size_t{7}), "2 7"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

// A format from a language file must not read what it was not given.
TEST(SafeFormatTest, UntrustedFormatsNeverReadBeyondTheirArguments) {
  struct Case {
    std::string got;
    // A conversion without an argument yields nothing, and an unsupported one stays as text
    // without using up an argument: after "%1$s" the "x" is still there for %s. On a mismatch the
    // argument's real type decides.
    const char* expected;
  } cases[] = {
      {FormatText("%s %s %s", "a"), "a  "},
      {FormatText("%d and %n and %p", 5), "5 and %n and %p"},
      {FormatText("%1$s %s", "x"), "%1$s x"},
      {FormatText("%s", 42), "42"},
      {FormatText("%d", "Text"), "Text"},
      {FormatText("%f", 3), "3.000000"},
      {FormatText("%d", 2.9), "2"},
      {FormatText("%s", static_cast<const char*>(nullptr)), ""},
      {FormatText("50 % Rabatt"), "50 % Rabatt"},
      {FormatText("ende %"), "ende %"},
      {FormatText("ende %5"), "ende %5"},
      {FormatText("%c", 0), ""},
      {FormatText("%.3c", 'x'), "x"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
  // Width and precision are capped at 1024; the second result adds "1." to 1024 decimals.
  EXPECT_EQ(FormatText("%99999999d", 1).size(), 1024u);
  EXPECT_EQ(FormatText("%.99999999f", 1.0).size(), 1026u);
  EXPECT_LT(FormatText("%999999999999999999999d", 1).size(), 2000u);
  EXPECT_LT(FormatText("%*d", 2000000000, 1).size(), 2000u);
  // A negative width means left-aligned, and INT64_MIN has no positive counterpart to negate to:
  // 1024 columns plus the bar give 1025. A negative precision counts as none.
  EXPECT_EQ(FormatText("%*d|", INT64_MIN, 1).size(), 1025u);
  EXPECT_EQ(FormatText("%.*d|", INT64_MIN, 1), "1|");
  EXPECT_LT(FormatText("%f", 1e308).size(), 400u);
}

TEST(SafeFormatTest, SignatureGivesKindsInOrder) {
  struct Case {
    const char* format;
    // One letter for each argument used: i for integers and characters, f for floating point, s
    // for text. A star takes an i of its own, before the value.
    const char* signature;
  } cases[] = {
      {"Keine Umwandlung", ""}, {"%d. Quartal %04d", "ii"},
      {"%5.2f von %s", "fs"},   {"%ld %lu %x %c %I64d", "iiiii"},
      {"%*.*s", "iis"},         {"100%% und 50 % Rabatt", ""},
      {"%n %1$s", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatSignature(c.format), c.signature) << c.format;

  struct Pair {
    const char* a;
    const char* b;
    // Length and signedness may differ, but order and number may not. %n is plain text here and
    // does not count.
    bool match;
  } pairs[] = {
      {"%d Buchungen", "%d bookings", true},
      {"%d Buchungen", "%u bookings", true},
      {"%s: %d", "%s - %ld", true},
      {"%s: %d", "%d: %s", false},
      {"%s", "%s %s", false},
      {"%s", "", false},
      {"%d", "%f", false},
      {"Datei %s", "file %s%n", true},
  };
  for (const auto& p : pairs) EXPECT_EQ(ConversionsMatch(p.a, p.b), p.match) << p.a << " / " << p.b;
}

}  // namespace
}  // namespace foundation
