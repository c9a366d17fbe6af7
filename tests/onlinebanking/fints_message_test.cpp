// The FinTS building blocks: variable table, escaping, templates, segment
// parser, envelope, builders and the evaluation of return codes and data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "banking/fints_access.h"
#include "onlinebanking/fints/fints_message.h"
#include "onlinebanking/fints/fints_parser.h"
#include "onlinebanking/fints/fints_request.h"
#include "onlinebanking/fints/fints_response.h"
#include "onlinebanking/fints/fints_transport.h"
#include "onlinebanking/fints/fints_variables.h"

namespace onlinebanking {
namespace {

// The verdict of ParseMessage is dropped here, so a refused message shows only in what the result
// holds. Tests that need the verdict run CFinTsParser themselves.
CFinTsMessage Parse(std::string_view bytes) {
  CFinTsMessage message;
  CFinTsParser parser(bytes);
  parser.ParseMessage(message);
  return message;
}

// An unencrypted answer around `segments` (HIRMG first).
std::string Answer(const std::string& segments) {
  // The closing number 9 and the twelve zeros of the size field stay the same whatever stands
  // between them. The tests below therefore rely on an evaluation that does not compare either
  // with the real message.
  const std::string body = segments + "HNHBS:9:1+2'";
  std::string head = "HNHBK:1:3+000000000000+300+D1+2'";
  return head + body;
}

TEST(FinTsVariables, FindIgnoresCaseAndAFullTableGivesTheSentinel) {
  CFinTsVariables vars;
  vars.Set("hirmg", "9050,x");
  // GetInt reads the leading digits and stops at the comma. An entry such as "9050,text" thus
  // serves as both code and message, which is how hirmg and zugang are stored.
  EXPECT_EQ(vars.Find("HIRMG").GetInt(), 9050);
  EXPECT_EQ(vars.Lookup("nothing").kind, kFinTsSentinel);
  EXPECT_EQ(vars.Find("").kind, kFinTsSentinel);
  // hirmg and v1 to v499 make 500 names. The last of them still fits, and the next new name gets
  // the sentinel instead of an entry.
  for (int i = 1; i < 500; ++i) vars.SetInt("v" + std::to_string(i), i);
  EXPECT_EQ(vars.Find("v499").GetInt(), 499);
  EXPECT_EQ(vars.Find("one-too-many").kind, kFinTsSentinel);
  vars.Find("nachrichtnr").AddInt(1);  // also full: lands on the sentinel, no crash
}

TEST(FinTsVariables, EscapingRoundTripsAndDoublesTheEscapeFirst) {
  EXPECT_EQ(FinTsEscape("?+"), "???+");
  EXPECT_EQ(FinTsEscape("a@b:c'd"), "a?@b?:c?'d");
  // Some of these texts already look escaped. They must come back as the same characters, so
  // neither direction may treat such input as finished work.
  for (const char* text : {"", "plain", "??+", "?:?'?@??", "a'''b", "@@??::"}) {
    EXPECT_EQ(FinTsUnescape(FinTsEscape(text)), text) << text;
  }
}

TEST(FinTsVariables, TextBinaryAndBase64) {
  CFinTsVariable v;
  v.SetText("abc");
  // The Base64 form of a text covers its terminating zero: "abc" is encoded as four bytes, "YWJj"
  // for the letters and "AA==" for the zero byte.
  EXPECT_EQ(v.GetBase64(), "YWJjAA==");
  // The explicit length 5 is needed because a plain literal would end at the embedded zero.
  // GetText stops at that zero, so binary content has to be read through data.
  v.SetBinary(std::string("ab\0cd", 5));
  EXPECT_EQ(v.GetText(), "ab");
  std::string out;
  v.SetBinary("12345678");
  // A binary value is written as its byte count between two "@" and then the raw bytes, without
  // escaping. The reader finds the end by the count.
  EXPECT_TRUE(v.WriteBinary(out));
  EXPECT_EQ(out, "@8@12345678");
  // The wire side is ISO-8859-1, one byte per character. The euro sign has no place in it and
  // becomes "?". The expected literal is split because "\xdf" followed directly by "e" would be
  // read as one longer hex escape.
  EXPECT_EQ(FinTsToWire("Grüße €"),
            "Gr\xfc\xdf"
            "e ?");
  EXPECT_EQ(FinTsFromWire("Gr\xfc\xdf"
                          "e"),
            "Grüße");
}

TEST(FinTsVariables, TemplatesFillEscapedValuesAndStopOnAMissingName) {
  CFinTsVariables vars;
  vars.Set("dialogid", "a?b");
  std::string out, missing;
  EXPECT_TRUE(FillFinTsTemplate("HKEND:3:1+<dialogid>'", vars, out));
  EXPECT_EQ(out, "HKEND:3:1+a??b'");
  out.clear();
  // An unknown name fails the whole fill and is reported through the last argument, so a segment
  // with a silent gap is not taken for a complete one.
  EXPECT_FALSE(FillFinTsTemplate("X+<unknown>'", vars, out, &missing));
  EXPECT_EQ(missing, "unknown");
  out.clear();
  // A placeholder without its ">" ends the text at that point and still counts as success, even
  // though dialogid has a value.
  EXPECT_TRUE(FillFinTsTemplate("A+<dialogid", vars, out));
  EXPECT_EQ(out, "A+");
}

TEST(FinTsParser, ElementsComponentsEscapesAndReferences) {
  const CFinTsMessage m = Parse("HIRMG:2:2+0010::Nachricht ?+ok??:x'HIRMS:4:2:3+3040::a:P?'1++z'");
  ASSERT_EQ(m.Count(), 2);
  const CFinTsSegment& hirmg = m.GetSegment(0);
  EXPECT_EQ(hirmg.reference, 0);
  // Elements and components count from 1, and element 1 is the segment header. The first data
  // element is therefore element 2.
  EXPECT_EQ(hirmg.GetElement(2, 1).GetText(), "0010");
  EXPECT_EQ(hirmg.GetElement(2, 2).GetText(), "");
  EXPECT_EQ(hirmg.GetElement(2, 3).GetText(), "Nachricht +ok?");
  EXPECT_EQ(hirmg.GetElement(2, 4).GetText(), "x");
  EXPECT_FALSE(hirmg.HasElement(2, 5));
  EXPECT_FALSE(hirmg.HasElement(3, 1));
  // The second argument is the reference, the fourth part of the header, not the segment's own
  // number: HIRMS:4:2:3 is found with 3. The result is an index into the message, or -1.
  EXPECT_EQ(m.FindSegment("hirms", 3), 1);
  EXPECT_EQ(m.FindSegment("HIRMS", 5), -1);
  EXPECT_EQ(m.GetSegment(1).GetElement(2, 4).GetText(), "P'1");
  EXPECT_EQ(m.GetSegment(1).GetElement(3, 1).GetText(), "");
  EXPECT_EQ(m.GetSegment(1).GetElement(4, 1).GetText(), "z");
  // An index of -1 yields an empty segment, so the result of a failed FindSegment can be passed on
  // without a check.
  EXPECT_EQ(m.GetSegment(-1).identifier, "");
}

// An empty binary element "@0@" (a statement answer without bookings) was
// refused, and the segment and everything after it were lost.
TEST(FinTsParser, AnEmptyBinaryElementIsValid) {
  const CFinTsMessage m = Parse("HIKAZ:4:5:3+@0@'HIRMS:5:2:3+3040::Weitere:P2'");
  ASSERT_EQ(m.Count(), 2);
  // The kind must stay binary although there are no bytes. This tells an empty statement from an
  // element that is not there.
  EXPECT_EQ(m.GetSegment(0).GetElement(2, 1).kind, kFinTsBinary);
  EXPECT_EQ(m.GetSegment(0).GetElement(2, 1).data, "");
  EXPECT_EQ(m.GetSegment(1).GetElement(2, 4).GetText(), "P2");
}

// A real HIUPD (999 allowed jobs and the account extension, more than 1,000
// data elements) was cut off at 500 components.
TEST(FinTsParser, HoldsAFullUserParameterSegment) {
  std::string hiupd = "HIUPD:5:6:4+1234567890::280:12345678+DE02123456781234567890+u++EUR+Kunde";
  // The jobs start at element 8, after the header and six further elements, so the last one (i =
  // 998) is element 1006 and is named HK1098. With six components each, the jobs alone make 5,994
  // components.
  for (int i = 0; i < 999; ++i) hiupd += "+HK" + std::to_string(100 + i) + ":1:Z:1000,:EUR:7";
  hiupd += "+{\"umsltzt\":\"2024-01-01\"}'HIRMG:6:2+0010::ok'";
  const CFinTsMessage m = Parse(hiupd);
  ASSERT_EQ(m.Count(), 2);
  EXPECT_EQ(m.GetSegment(0).GetElement(1006, 1).GetText(), "HK1098");
  EXPECT_EQ(m.GetSegment(0).GetElement(1006, 6).GetText(), "7");
  // The colon inside the JSON text is not escaped, so it separates components like any other and
  // component 1 ends before it.
  EXPECT_EQ(m.GetSegment(0).GetElement(1007, 1).GetText(), "{\"umsltzt\"");
}

TEST(FinTsParser, BinaryDataMayHoldSeparators) {
  // The count 5 covers a'+:@ and parsing resumes right after it. Searching for the next separator
  // instead would end the segment at the quote inside the data.
  const CFinTsMessage m = Parse("HIKAZ:5:5:3+@5@a'+:@+x'HNHBS:6:1+1'");
  ASSERT_EQ(m.Count(), 2);
  const CFinTsVariable& data = m.GetSegment(0).GetElement(2, 1);
  EXPECT_EQ(data.kind, kFinTsBinary);
  EXPECT_EQ(data.data, "a'+:@");
  EXPECT_EQ(m.GetSegment(0).GetElement(3, 1).GetText(), "x");
}

TEST(FinTsParser, DamagedOrHostileDataAreCutOffWithoutHarm) {
  struct Case {
    std::string bytes;
    int segments;
  };
  const std::vector<Case> cases = {
      {"HIRMG:2:2+a'HIKAZ:3:5+@99@short'", 1},  // length past the end
      {"HIRMG:2:2+a'HIKAZ:3:5+@-1@x'", 1},      // no number
      {"HIRMG:2:2+a'X:3:5+ends with?", 1},      // escape at the end
      {"HIRMG:2:2+a'B::1+x'", 1},               // empty number
      {"HIRMG:2:2+a'B:x:1+x'", 1},              // no number
      {"HIRMG", 0},
      {"", 0},
      {"HIRMG:2:2+a", 1},  // no final "'"
  };
  // Damage is not a failure: ParseMessage returns true, the segments before the damaged one are
  // kept, and that one is dropped with the rest. A missing final "'" is milder, as the segment
  // still counts.
  for (const Case& c : cases) {
    CFinTsMessage m;
    CFinTsParser parser(c.bytes);
    EXPECT_TRUE(parser.ParseMessage(m)) << c.bytes;
    EXPECT_EQ(m.Count(), c.segments) << c.bytes;
  }
  // Too many segments are treated differently from damage. The message is refused and left empty,
  // so nobody can evaluate the first part as if it were the whole answer.
  std::string many;
  for (int i = 0; i < 10000; ++i) many += "HIRMS:" + std::to_string(i + 2) + ":2+0010::x'";
  CFinTsMessage m;
  CFinTsParser parser(many);
  EXPECT_FALSE(parser.ParseMessage(m));
  EXPECT_EQ(m.Count(), 0);
  std::string wide = "HIX:2:1+";
  // Components beyond the limit are dropped, but the parser must still read to the end of the
  // segment. Otherwise HIY would be lost or the surplus taken for a new segment.
  for (size_t i = 0; i < CFinTsSegment::kMaxComponents + 200; ++i) wide += "a:";
  wide += "b'HIY:3:1+c'";
  const CFinTsMessage w = Parse(wide);
  ASSERT_EQ(w.Count(), 2);
  EXPECT_EQ(w.GetSegment(0).Components().size(), CFinTsSegment::kMaxComponents);
  EXPECT_EQ(w.GetSegment(1).identifier, "HIY");
}

// A table for builders: a FinTS 3.0 user with a customer system id.
CFinTsVariables& Prepared(CFinTsVariables& vars) {
  // A second call puts the listed names back to these values and leaves other entries alone, such
  // as the hktan number noted by a builder. The PIN contains "?+" so that missing escaping shows
  // up in a message.
  for (const auto& [name, value] :
       std::vector<std::pair<const char*, const char*>>{{"bankleitzahl", "12345678"},
                                                        {"localblz", "12345678"},
                                                        {"kontonummer", "42"},
                                                        {"kundenid", "u"},
                                                        {"benutzerkennung", "u"},
                                                        {"pin", "pin?+1"},
                                                        {"kundensystemid", "0"},
                                                        {"hbciversion", "300"},
                                                        {"hibpa", "0"},
                                                        {"hiupa", "0"},
                                                        {"apifintsid", "ID"},
                                                        {"apiversion", "1.0"},
                                                        {"signaturid", "1"},
                                                        {"datum", "20240101"},
                                                        {"uhrzeit", "120000"},
                                                        {"itan", "942"},
                                                        {"sicherheitsverfahren", "2"},
                                                        {"tanmedium", ""},
                                                        {"hktan6", "1"},
                                                        {"hitans", "6"},
                                                        {"hktaninit", "HKIDN"},
                                                        {"iban", ""},
                                                        {"bic", ""},
                                                        {"hikazs", "5"},
                                                        {"hisals", "5"},
                                                        {"hispas", "1"}}) {
    vars.Set(name, value);
  }
  // This is the caller's own table, so a test can chain a Set or hand it straight to a builder.
  return vars;
}

// The requests built here use the same envelope as an answer, so the code that unwraps answers can
// also open them. Each result is "identifier:number" in message order.
std::vector<std::string> InnerSegments(const std::string& message, CFinTsVariables& vars) {
  std::string inner;
  // EXPECT is used because the ASSERT macros of GoogleTest return without a value and do not
  // compile in a function that returns one.
  EXPECT_TRUE(UnwrapFinTsAnswer(message, vars, inner));
  std::vector<std::string> out;
  for (const CFinTsSegment& s : Parse(inner).segments) {
    out.push_back(s.identifier + ":" + std::to_string(s.number));
  }
  return out;
}

TEST(FinTsBuilders, InitialisationNumbersItsSegmentsWithAndWithoutHktan) {
  CFinTsVariables vars;
  std::string message;
  ASSERT_TRUE(CFinTsBuilders::BuildInit(Prepared(vars), message));
  EXPECT_EQ(
      InnerSegments(message, vars),
      (std::vector<std::string>{"HNSHK:2", "HKIDN:3", "HKVVB:4", "HKTAN:5", "HKSYN:6", "HNSHA:7"}));
  // The builder notes the number it gave to HKTAN. The evaluation needs it later to recognise
  // return messages that refer to the TAN segment.
  EXPECT_EQ(vars.Int("hktan"), 5);
  const CFinTsMessage outer = Parse(message);
  // The header holds the size of the complete message, including the size field itself, padded
  // with zeros to twelve digits. The fixed width keeps the total from changing when the number is
  // filled in.
  EXPECT_EQ(outer.GetSegment(0).GetElement(2, 1).GetText(),
            std::string(12 - std::to_string(message.size()).size(), '0') +
                std::to_string(message.size()));
  // From outside, the inner segments are a single binary element, so HNHBS is the fourth segment
  // by position. Its number still continues the inner count: 8 after HNSHA:7.
  EXPECT_EQ(outer.GetSegment(3).identifier, "HNHBS");
  EXPECT_EQ(outer.GetSegment(3).number, 8);

  // Without HKTAN the later segments must move up, since a gap in the numbers would also shift the
  // references in the answer.
  Prepared(vars).Set("hktan6", "0");
  ASSERT_TRUE(CFinTsBuilders::BuildInit(vars, message));
  EXPECT_EQ(InnerSegments(message, vars),
            (std::vector<std::string>{"HNSHK:2", "HKIDN:3", "HKVVB:4", "HKSYN:5", "HNSHA:6"}));
  // Prepared has just set hktan6 back to 1, so it is the version 220 alone that keeps HKTAN out
  // here. The versions of HKVVB, HKSYN and HNVSK change with it.
  Prepared(vars).Set("hbciversion", "220");
  ASSERT_TRUE(CFinTsBuilders::BuildInit(vars, message));
  EXPECT_NE(message.find("HKVVB:4:2+"), std::string::npos);
  EXPECT_NE(message.find("HKSYN:5:2+0'"), std::string::npos);
  EXPECT_NE(message.find("HNVSK:998:2+998"), std::string::npos);
  EXPECT_EQ(message.find("HKTAN"), std::string::npos);
}

TEST(FinTsBuilders, TanSegmentRulesAndPlaces) {
  CFinTsVariables vars;
  Prepared(vars).Set("tanmedium", "Karte");
  // The result is still a template: the medium stands in it as a placeholder and is filled in and
  // escaped later. Version 6 has the medium in element 12, version 4 in element 11, hence the
  // different number of "+".
  EXPECT_EQ(CFinTsBuilders::BuildTanSegment(4, "HKKAZ", vars),
            "HKTAN:4:6+4+HKKAZ+++++++++<tanmedium>'");
  vars.Set("hitans", "4");
  EXPECT_EQ(CFinTsBuilders::BuildTanSegment(4, "HKKAZ", vars),
            "HKTAN:4:4+4+HKKAZ++++++++<tanmedium>'");
  // The segment stays at version 6 even if hitans says 7. Without a medium the trailing separators
  // are left out as well.
  vars.Set("hitans", "7");
  vars.Set("tanmedium", "");
  EXPECT_EQ(CFinTsBuilders::BuildTanSegment(4, "HKKAZ", vars), "HKTAN:4:6+4+HKKAZ'");
  struct Case {
    const char* itan;
    const char* psd999;
    const char* hipins;
    bool added;
  };
  // The job must be listed in hipins, and procedure 999 gets the segment only with psd999 set. The
  // lower-case "hkkaz" must match the upper-case list. The vector starts with one entry, so a size
  // of 2 means added.
  for (const Case& c : {Case{"942", "0", "HKKAZ,HKSAL", true}, Case{"942", "0", "HKSAL", false},
                        Case{"999", "0", "HKKAZ", false}, Case{"999", "1", "HKKAZ", true}}) {
    vars.Set("itan", c.itan);
    vars.Set("psd999", c.psd999);
    vars.Set("hipins", c.hipins);
    std::vector<std::string> segments = {"x"};
    CFinTsBuilders::AddTanSegment("hkkaz", segments, vars);
    EXPECT_EQ(segments.size(), c.added ? 2u : 1u) << c.itan << c.psd999 << c.hipins;
  }
}

TEST(FinTsBuilders, StatementsCarryFromDateAndContinuation) {
  CFinTsVariables vars;
  Prepared(vars).Set("hipins", "");
  struct Case {
    const char* version;
    const char* from;
    const char* resume;
    const char* segment;
  };
  // The continuation point is found by its position, so empty elements before it keep their "+":
  // without a date, "N" is followed by four. If nothing follows, the separators are dropped.
  // Version 4 has no empty sub-account part and no "N". A "?" in the continuation point is
  // doubled.
  for (const Case& c : {Case{"5", "20240101", "P1", "HKKAZ:3:5+42::280:12345678+N+20240101+++P1'"},
                        Case{"5", "", "", "HKKAZ:3:5+42::280:12345678+N'"},
                        Case{"5", "", "P?1", "HKKAZ:3:5+42::280:12345678+N++++P??1'"},
                        Case{"4", "", "", "HKKAZ:3:4+42:280:12345678+'"}}) {
    vars.Set("hikazs", c.version);
    vars.Set("umsatzvon", c.from);
    vars.Set("aufsetzpunkt", c.resume);
    std::string message;
    ASSERT_TRUE(CFinTsBuilders::BuildStatements(vars, message));
    EXPECT_NE(message.find(c.segment), std::string::npos) << c.segment << "\n" << message;
  }
}

TEST(FinTsBuilders, PinAndTanTravelEscapedInTheTrailer) {
  CFinTsVariables vars;
  Prepared(vars).Set("referenz", "R1");
  vars.Set("tan", "12:34");
  std::string message;
  ASSERT_TRUE(CFinTsBuilders::BuildTanSubmit(vars, message));
  // PIN and TAN are escaped separately and joined by a bare ":". An unescaped "12:34" would be cut
  // at its own colon, and the bank would see "12" as the TAN.
  EXPECT_NE(message.find("HKTAN:3:6+2++++R1+N'HNSHA:4:2+1++pin???+1:12?:34'"), std::string::npos);
  // Regression: an HBCI 2.2 account (the default of a new one) sent its TAN
  // without the TAN, so every two-step fetch ended in "TAN ungültig".
  vars.SetInt("hbciversion", 220);
  ASSERT_TRUE(CFinTsBuilders::BuildTanSubmit(vars, message));
  EXPECT_NE(message.find("HNSHA:4:1+1++pin???+1:12?:34'"), std::string::npos) << message;
}

TEST(FinTsResponse, ReturnCodesFlagsAndMessages) {
  CFinTsVariables vars;
  vars.Set("itan", "944");
  vars.SetInt("hktan", 5);
  CFinTsMessage m;
  ASSERT_TRUE(
      CFinTsResponse::Evaluate(Answer("HIRMG:2:2+0010::ok+9050::Teilweise fehlerhaft+9800::Ende'"
                                      "HIRMS:3:2:4+3920::Verfahren:942:944:921'"
                                      "HIRMS:4:2:5+9210::TAN-Medium erforderlich+9110::x'"
                                      "HIRMS:5:2:2+9200::Zwei-Schritt-Verfahren nicht zugelassen'"
                                      "HIKOM:6:4+280:1+1+2:other+3:https?://new.test'"),
                               m, vars));
  // Of the three message-level codes the first error is kept, neither the 0010 before it nor the
  // 9800 after it.
  EXPECT_EQ(vars.Text("hirmg"), "9050,Teilweise fehlerhaft");
  EXPECT_EQ(vars.Text("3920"), "942,944,921");
  // The parameters of 3920 are the permitted procedures. newitan takes 942, the first of them,
  // although 944 is the one selected in itan.
  EXPECT_EQ(vars.Int("newitan"), 942);
  EXPECT_EQ(vars.Int("944"), 1);
  EXPECT_EQ(vars.Int("9210_medium"), 1);
  // No 9180 was sent in this answer. A set flag therefore does not prove that the bank returned
  // that very code.
  EXPECT_EQ(vars.Int("9180"), 1);
  EXPECT_EQ(vars.Int("9200"), 1);
  // Under a message-level error the good codes are collected too: three from HIRMG and four from
  // the HIRMS segments. 0010 takes slot 0, so 9050 is hirms1.
  EXPECT_EQ(vars.Int("hirmscount"), 7);
  EXPECT_EQ(vars.Text("hirms1"), "9050,Teilweise fehlerhaft");
  EXPECT_EQ(vars.Text("hikom"), "");  // the first HIKOM names service 2 first
  // An answer without HIRMG is refused even when its envelope is there, as is text that is not
  // FinTS at all, such as an error page.
  EXPECT_FALSE(CFinTsResponse::Evaluate("HNHBK:1:3+0+300+D+1'HIRMS:2:2+0010::x'", m, vars));
  EXPECT_FALSE(CFinTsResponse::Evaluate("<html>Service Unavailable</html>", m, vars));
}

TEST(FinTsResponse, AmountsAreCentsOrRefused) {
  struct Case {
    const char* mark;
    const char* amount;
    bool ok;
    int32_t cents;
  };
  // "D" makes the amount negative, and "1,5" means 50 cents, not 5. Dots are skipped as thousands
  // separators, but a third decimal is refused rather than rounded. 99999999999 would exceed
  // int32_t once turned into cents.
  for (const Case& c :
       {Case{"C", "1,5", true, 150}, Case{"D", "0,07", true, -7}, Case{"C", "2", true, 200},
        Case{"C", "1,234", false, 0}, Case{"c", "1.234,56", true, 123456},
        Case{"CD", "1", false, 0}, Case{"X", "1", false, 0}, Case{"C", "99999999999", false, 0}}) {
    int32_t cents = 0;
    EXPECT_EQ(CFinTsResponse::ParseAmount(c.mark, c.amount, cents), c.ok) << c.amount;
    if (c.ok) EXPECT_EQ(cents, c.cents) << c.amount;
  }
}

TEST(FinTsResponse, ParameterDataChooseVersionsAndProcedures) {
  CFinTsVariables vars;
  // These are the versions in use before the answer arrives. They show which entries the
  // evaluation raises and which it leaves alone.
  for (const auto& [n, v] : std::vector<std::pair<const char*, int>>{
           {"hikazs", 4}, {"hisals", 4}, {"hispas", 1}, {"hikazs6", 4}, {"itan", 999}}) {
    vars.SetInt(n, v);
  }
  vars.Set("kundensystemid", "0");
  std::string group942 = "942:2:HHD1.4OPT:::chipTAN optisch:6:1:::::::::::2::3";
  ASSERT_TRUE(CFinTsResponse::EvaluateInit(
      Answer("HIRMG:2:2+0010::ok'HIKAZS:3:5+1'HIKAZS:4:6+1'HIKAZS:5:7+1'HISALS:6:3+1'"
             "HITABS:7:4+1'HITABS:8:6+1'HITANS:9:6+1+1+1+N:N:0:" +
             group942 +
             "'"
             "HITANS:10:7+1+1+1+N:N:0:943:2:X:::Neu'"
             "HIPINS:11:1+1+1+0+5:20:6:U:K:HKKAZ:J:HKSAL:N:HKTAN:j'"
             "HIUPD:12:6+  00123::280:1'HIUPD:13:6+987 ::280:1'HISYN:14:4+NEWID'"),
      vars));
  // The highest version that can be handled wins, not the highest offered: 5, 6 and 7 give 6. For
  // HISALS the bank offers only 3, and the present 4 is not lowered.
  EXPECT_EQ(vars.Int("hikazs"), 6);
  EXPECT_EQ(vars.Int("hikazs6"), 6);
  EXPECT_EQ(vars.Int("hisals"), 4);
  EXPECT_EQ(vars.Int("hitabs"), 4);
  EXPECT_EQ(vars.Int("hitans"), 6);
  // The name is component 6 of the group and the TAN length component 7. Procedure 943 comes only
  // in the HITANS of version 7, which is passed over, so its name stays empty.
  EXPECT_EQ(vars.Text("hitans942_name"), "chipTAN optisch");
  EXPECT_EQ(vars.Int("hitans942_len"), 6);
  EXPECT_EQ(vars.Int("hitans942_mediumerforderlich"), 2);
  EXPECT_EQ(vars.Text("hitans943_name"), "");
  // Only jobs marked "J" get into the list, in either case: HKTAN has a small "j", HKSAL an "N".
  // The builders look up in this list whether a job needs a TAN segment.
  EXPECT_EQ(vars.Text("hipins"), "HKKAZ,HKTAN");
  // Blanks and leading zeros are removed, so "  00123" and "987 " become "123,987".
  EXPECT_EQ(vars.Text("weiterekonten"), "123,987");
  EXPECT_EQ(vars.Text("kundensystemid"), "NEWID");
}

// Statement answers as servers give them: the continuation point was read
// only under a message-level 3xxx, a refusal of the job under 0010 counted
// as success, and an answer without data as "no transactions".
TEST(FinTsResponse, StatementAnswersAreJudgedByTheJobsOwnReturnMessages) {
  struct Case {
    const char* name;
    std::string segments;
    bool result;
    const char* continuation;
    const char* jobError;
    const char* data;
  };
  const std::vector<Case> cases = {
      {"3040 under 0010", "HIRMG:2:2+0010::ok'HIKAZ:3:5:3+@2@ab'HIRMS:4:2:3+3040::mehr:P2'", true,
       "P2", "", "ab"},
      {"3040 under 3060", "HIRMG:2:2+3060::W'HIRMS:3:2:3+3040::mehr:P3'HIKAZ:4:5:3+@1@c'", true,
       "P3", "", "c"},
      {"3040 of another segment", "HIRMG:2:2+0010::ok'HIRMS:3:2:5+3040::x:P9'HIKAZ:4:5:3+@1@c'",
       true, "", "", "c"},
      {"9941 under 0010", "HIRMG:2:2+0010::ok'HIRMS:3:2:3+9941::TAN falsch'", true, "",
       "9941,TAN falsch", ""},
      {"9xxx on the TAN segment", "HIRMG:2:2+3060::W'HIRMS:3:2:4+9955::abgelehnt'", true, "",
       "9955,abgelehnt", ""},
      {"no entries", "HIRMG:2:2+3060::W'HIRMS:3:2:3+3010::Keine Umsätze'", true, "", "", "old"},
      {"nothing at all", "HIRMG:2:2+0010::ok'HIRMS:3:2:3+0020::ausgeführt'", false, "", "", ""},
      {"empty statement", "HIRMG:2:2+0010::ok'HIKAZ:3:5:3+@0@'", true, "", "", ""},
  };
  for (const Case& c : cases) {
    CFinTsVariables vars;
    // These are the numbers a builder would have noted. Return messages referring to 3 or 4
    // concern this job; the 3040 that refers to 5 must not set a continuation point.
    vars.SetInt("hkkaz", 3);
    vars.SetInt("hktan", 4);
    // The old content shows whether the evaluation wrote anything: "no entries" leaves it in
    // place, while an empty statement replaces it with nothing.
    vars.Find("umsatz").SetBinary("old");
    // True means that the answer could be judged, not that the job succeeded. A refusal also
    // returns true and is found in auftragsfehler, so callers must look there too. False is left
    // for an answer with neither data, nor 3010, nor a refusal.
    EXPECT_EQ(CFinTsResponse::EvaluateStatements(Answer(c.segments), vars), c.result) << c.name;
    EXPECT_EQ(vars.Text("aufsetzpunkt"), c.continuation) << c.name;
    EXPECT_EQ(vars.Text("auftragsfehler"), c.jobError) << c.name;
    if (c.result && !*c.jobError) EXPECT_EQ(vars.Find("umsatz").data, c.data) << c.name;
  }
}

// Access codes came under a message-level 3060 or 0020 and went unnoticed;
// refusals of single segments were collected only under a message-level
// error.
TEST(FinTsResponse, AccessCodesAndSegmentRefusalsAreKeptWhateverTheMessageLevel) {
  CFinTsVariables vars;
  CFinTsMessage m;
  ASSERT_TRUE(
      CFinTsResponse::Evaluate(Answer("HIRMG:2:2+3060::Warnungen'HIRMS:3:2:3+3938::Zugang gesperrt'"
                                      "HIRMS:4:2:4+0020::ok+9120::nicht erlaubt'"),
                               m, vars));
  EXPECT_EQ(vars.Int("hirmg"), 3060);
  EXPECT_EQ(vars.Text("zugang"), "3938,Zugang gesperrt");
  // Without a message-level error only the refusals are collected, so 0020 takes no slot and 9120
  // follows directly as hirms1.
  EXPECT_EQ(vars.Int("hirmscount"), 2);
  EXPECT_EQ(vars.Text("hirms0"), "3938,Zugang gesperrt");
  EXPECT_EQ(vars.Text("hirms1"), "9120,nicht erlaubt");
  ASSERT_TRUE(
      CFinTsResponse::Evaluate(Answer("HIRMG:2:2+0020::ok'HIRMS:3:2:3+3931::gesperrt'"), m, vars));
  EXPECT_EQ(vars.Text("zugang"), "3931,gesperrt");
  // The same table is used for a third answer. The codes of the earlier ones must be cleared, or a
  // block that has been lifted would still be reported.
  ASSERT_TRUE(CFinTsResponse::Evaluate(Answer("HIRMG:2:2+0010::ok'"), m, vars));
  EXPECT_EQ(vars.Text("zugang"), "");
  EXPECT_EQ(vars.Int("hirmscount"), 0);
}

// HISPA numbers accounts with leading zeros where the user parameter data
// have none; a SEPA request answered "no entries" carries no HISPA.
TEST(FinTsResponse, SepaAccountsMatchWithoutLeadingZerosAndMayBeNone) {
  CFinTsVariables vars;
  vars.SetInt("hkspa", 3);
  vars.Set("kontonummer", "1");
  ASSERT_TRUE(CFinTsResponse::EvaluateSepaInfo(
      Answer("HIRMG:2:2+0010::ok'HISPA:3:1:3+J:DE1:BIC1:00001::280:12345678'"), vars));
  EXPECT_EQ(vars.Int("sepa"), 1);
  EXPECT_EQ(vars.Text("iban"), "DE1");
  // A 3010 is a valid answer with no accounts, and it must set sepa back from 1 to 0. Without
  // HISPA and without 3010, as in the last call, the evaluation fails.
  ASSERT_TRUE(CFinTsResponse::EvaluateSepaInfo(
      Answer("HIRMG:2:2+3060::W'HIRMS:3:2:3+3010::Keine Einträge'"), vars));
  EXPECT_EQ(vars.Int("sepa"), 0);
  EXPECT_FALSE(CFinTsResponse::EvaluateSepaInfo(Answer("HIRMG:2:2+0010::ok'"), vars));
}

// The TAN medium name of HITAB version 5 stands in component 14 (version
// 4: 13): a security function precedes the card data.
TEST(FinTsResponse, TanMediaNamesByHitabVersion) {
  for (const auto& [version, name] : std::vector<std::pair<int, int>>{{4, 13}, {5, 14}}) {
    // The second number is both the size of the group and the position of the name, counted from
    // 1, so the name is its last component. A reader using the wrong version's position would miss
    // it.
    std::vector<std::string> c(name, "");
    c[0] = "G";
    c[1] = "1";
    c[name - 1] = "Karte";
    std::string medium;
    for (size_t i = 0; i < c.size(); ++i) medium += (i ? ":" : "") + c[i];
    CFinTsVariables vars;
    vars.SetInt("hktab", 3);
    ASSERT_TRUE(CFinTsResponse::EvaluateTanMedia(
        Answer("HIRMG:2:2+0010::ok'HITAB:3:" + std::to_string(version) + ":3+0+" + medium + "'"),
        vars))
        << version;
    // Each medium is stored as name and class, here "Karte" from the last component and "G" from
    // the first.
    EXPECT_EQ(vars.Text("tabs"), "Karte=G") << version;
  }
}

// HITANS version 3 groups hold 18 components; with 19 only the first of
// 910, 911 and 912 was kept.
TEST(FinTsResponse, OldTanParameterVersionsKeepEveryProcedure) {
  // Each group starts with ":" because it continues the element opened by "N:N:0". With 18
  // components the codes stand at components 4, 22 and 40. A step of 19 would look for the second
  // at 23 and find "2".
  auto groups = [](size_t size, int nameAt, std::vector<int> codes) {
    std::string out;
    for (int code : codes) {
      std::vector<std::string> c(size, "");
      c[0] = std::to_string(code);
      c[1] = "2";
      c[2] = "HHD1.3.0";
      c[static_cast<size_t>(nameAt)] = "chipTAN " + std::to_string(code);
      for (const std::string& part : c) out += ":" + part;
    }
    return out;
  };
  CFinTsVariables vars;
  vars.SetInt("itan", 999);
  vars.Set("kundensystemid", "ID");
  ASSERT_TRUE(CFinTsResponse::EvaluateInit(
      Answer("HIRMG:2:2+0010::ok'HITANS:3:1+1+1+1+N:N:0:0" + groups(11, 3, {910}) +
             "'HITANS:4:3+1+1+1+N:N:0" + groups(18, 3, {910, 911, 912}) + "'"),
      vars));
  // Versions 1 and 3 are both offered, and the higher one is used.
  EXPECT_EQ(vars.Int("hitans"), 3);
  for (const char* code : {"910", "911", "912"}) {
    EXPECT_EQ(vars.Text(std::string("hitans") + code + "_name"), std::string("chipTAN ") + code);
  }
}

// The protocol masked every occurrence of the PIN's digits, garbling bank
// code and IBAN ("280:PPPPP678"); it masks PIN and TAN where they stand.
TEST(FinTsProtocol, MasksPinAndTanInTheSignatureTrailerOnly) {
  const std::string message =
      "HNHBK:1:3+000000000100+300+0+1'HNVSD:999:1+@90@HNSHK:2:4+280:12345678:u'"
      "HKIDN:3:2+280:12345678+12345'HNSHA:4:2+1++12?+45:123456''HNHBS:5:1+1'";
  // The mask is as long as the text on the wire, escapes included: "12?+45" gives six "P". The
  // length of the message thus stays right, and the user id 12345 in HKIDN is left readable.
  EXPECT_EQ(CFinTsProtocol::MaskSignature(message),
            "HNHBK:1:3+000000000100+300+0+1'HNVSD:999:1+@90@HNSHK:2:4+280:12345678:u'"
            "HKIDN:3:2+280:12345678+12345'HNSHA:4:2+1++PPPPPP:TTTTTT''HNHBS:5:1+1'");
  // The escaped quote belongs to the PIN and must not end the segment early, or the rest of the
  // PIN would stay readable. Without a TAN no "T" is added.
  EXPECT_EQ(CFinTsProtocol::MaskSignature("x'HNSHA:4:1+1++p?'n'"), "x'HNSHA:4:1+1++PPPP'");
}

// A bank text in UTF-8 was read as ISO-8859-1 ("Pin ungÃ¼ltig").
TEST(FinTsVariables, BankTextsInUtf8StayUtf8) {
  // Valid UTF-8 is kept as it is. A lone 0xfc cannot occur in UTF-8, so the second text is read as
  // ISO-8859-1.
  EXPECT_EQ(FinTsFromWire("Pin ung\xc3\xbcltig"), "Pin ungültig");
  EXPECT_EQ(FinTsFromWire("Pin ung\xfcltig"), "Pin ungültig");
}

TEST(FinTsResponse, AnEnvelopeWithoutHnhbkOrWithDamagedPartsIsRefused) {
  CFinTsVariables vars;
  std::string inner;
  // In turn: no HNHBK, HNVSK without the data segment, a binary length beyond the end, text where
  // binary data belong, and an empty answer.
  for (const std::string& bad :
       {std::string("HIRMG:2:2+0010::x'"), std::string("HNHBK:1:3+0+300+D+1'HNVSK:998:3+x'"),
        std::string("HNHBK:1:3+0+300+D+1'HNVSK:998:3+x'HNVSD:999:1+@500@x'"),
        std::string("HNHBK:1:3+0+300+D+1'HNVSK:998:3+x'HNVSD:999:1+text'"), std::string()}) {
    EXPECT_FALSE(UnwrapFinTsAnswer(bad, vars, inner)) << bad;
  }
}

TEST(FinTsTransport, Base64BodiesBreakLinesAndTolerateWhitespace) {
  // 57 bytes are 19 groups of three, which make 76 characters, a full line. The line break brings
  // the size to 78. Ten bytes give 16 characters and no break.
  const std::string body = EncodeFinTsBody(std::string(57, 'x'));
  EXPECT_EQ(body.size(), 78u);
  EXPECT_EQ(body.substr(76), "\r\n");
  EXPECT_EQ(EncodeFinTsBody(std::string(10, 'x')).size(), 16u);
  EXPECT_EQ(DecodeFinTsBody("eHh4\r\n eH h4\n"), "xxxxxx");
  EXPECT_EQ(DecodeFinTsBody(EncodeFinTsBody(std::string(1000, '\x01'))), std::string(1000, '\x01'));
  // Plain http is raised to https, and a bare host gets both the scheme and a path. An address
  // without a host yields an empty string, which callers must treat as unusable.
  EXPECT_EQ(CFinTsTransport::NormalizeUrl("http://bank.test/fints"), "https://bank.test/fints");
  EXPECT_EQ(CFinTsTransport::NormalizeUrl("bank.test"), "https://bank.test/");
  EXPECT_EQ(CFinTsTransport::NormalizeUrl("https://"), "");
}

// The host the PIN is bound to and the host it was sent to could differ:
// the binding lower-cased the address and removed every "https://", the
// transport removed it case-sensitively, so "HTTPS://bank.example" opened
// a PIN stored for bank.example and connected to the host "HTTPS". Both
// come from one parse now; an address whose host a URL reader would take
// otherwise is used by neither.
TEST(FinTsTransport, ThePinsHostAndTheConnectedHostComeFromOneParse) {
  const struct {
    const char* address;
    const char* url;
  } cases[] = {
      {"HTTPS://bank.example/fints", "https://bank.example/fints"},
      {"Https://Bank.Example", "https://bank.example/"},
      {" hTTp://bank.example:8443/pin/tan ", "https://bank.example:8443/pin/tan"},
      {"bank.example/HTTPS://x", "https://bank.example/x"},
      {"https://bank.example@evil.example/", ""},
      {"https://evil.example\\@bank.example/", ""},
      {"https://bank.example?.evil.example/", ""},
      {"https://bank.example#.evil.example/", ""},
      {"https://bank%2eexample/", ""},
      {"https://bank example/", ""},
  };
  // The refused addresses have a character in the host part that makes readers disagree where the
  // host ends or what it is: "@", a backslash, "?", "#", "%" or a blank. Both functions must then
  // return an empty string.
  for (const auto& c : cases) {
    const std::string url = CFinTsTransport::NormalizeUrl(c.address);
    EXPECT_EQ(url, c.url) << c.address;
    const std::string host = FinTsServerHost(c.address);
    EXPECT_EQ(url.empty() ? "" : url.substr(8, url.find('/', 8) - 8), host) << c.address;
  }
}

}  // namespace
}  // namespace onlinebanking

#include "onlinebanking/fints/fints_settings.h"
#include "platform/registry.h"

namespace onlinebanking {
namespace {

TEST(FinTsSettings, ListsAndProductAreReadFromTheRegistryAndEmptyByDefault) {
  // The defaults have to be read before the first write, as the values stored below would show up
  // in them.
  const CFinTsSettings defaults = LoadFinTsSettings();
  EXPECT_EQ(defaults.productId, "");
  EXPECT_TRUE(defaults.psd999Servers.empty() && defaults.technicalErrorServers.empty() &&
              defaults.hkkaz6Servers.empty() && defaults.bankCodeReplacements.empty());
  ASSERT_TRUE(platform::WriteRegistryString(kFinTsSettingsKey, "ProductId", "ABCDEF"));
  // The empty entry between the two semicolons is skipped, so the list holds two servers and no
  // blank name.
  platform::WriteRegistryString(kFinTsSettingsKey, "Psd999Servers", "a.test;;b.test");
  // An entry needs the form server=code. "bad" has no "=" and is dropped without affecting the
  // entry before it.
  platform::WriteRegistryString(kFinTsSettingsKey, "BankCodeServers", "c.test=87654321;bad");
  platform::WriteRegistryString(kFinTsSettingsKey, "ExtraCaFile", "/x/ca.pem");
  const CFinTsSettings settings = LoadFinTsSettings();
  EXPECT_EQ(settings.productId, "ABCDEF");
  EXPECT_EQ(settings.psd999Servers, (std::vector<std::string>{"a.test", "b.test"}));
  ASSERT_EQ(settings.bankCodeReplacements.size(), 1u);
  EXPECT_EQ(settings.bankCodeReplacements[0].second, "87654321");
  EXPECT_EQ(settings.transport.extraCaFile, "/x/ca.pem");
}

}  // namespace
}  // namespace onlinebanking
