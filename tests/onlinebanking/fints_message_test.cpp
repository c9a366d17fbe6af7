// The FinTS building blocks: variable table, escaping, templates, segment
// parser, envelope, builders and the evaluation of return codes and data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "onlinebanking/fints/fints_message.h"
#include "onlinebanking/fints/fints_parser.h"
#include "onlinebanking/fints/fints_request.h"
#include "onlinebanking/fints/fints_response.h"
#include "onlinebanking/fints/fints_transport.h"
#include "onlinebanking/fints/fints_variables.h"

namespace onlinebanking {
namespace {

CFinTsMessage Parse(std::string_view bytes) {
  CFinTsMessage message;
  CFinTsParser parser(bytes);
  parser.ParseMessage(message);
  return message;
}

// An unencrypted answer around `segments` (HIRMG first).
std::string Answer(const std::string& segments) {
  const std::string body = segments + "HNHBS:9:1+2'";
  std::string head = "HNHBK:1:3+000000000000+300+D1+2'";
  return head + body;
}

TEST(FinTsVariables, FindIgnoresCaseAndAFullTableGivesTheSentinel) {
  CFinTsVariables vars;
  vars.Set("hirmg", "9050,x");
  EXPECT_EQ(vars.Find("HIRMG").GetInt(), 9050);
  EXPECT_EQ(vars.Lookup("nothing").kind, kFinTsSentinel);
  EXPECT_EQ(vars.Find("").kind, kFinTsSentinel);
  for (int i = 1; i < 500; ++i) vars.SetInt("v" + std::to_string(i), i);
  EXPECT_EQ(vars.Find("v499").GetInt(), 499);
  EXPECT_EQ(vars.Find("one-too-many").kind, kFinTsSentinel);
  vars.Find("nachrichtnr").AddInt(1);  // also full: lands on the sentinel, no crash
}

TEST(FinTsVariables, EscapingRoundTripsAndDoublesTheEscapeFirst) {
  EXPECT_EQ(FinTsEscape("?+"), "???+");
  EXPECT_EQ(FinTsEscape("a@b:c'd"), "a?@b?:c?'d");
  for (const char* text : {"", "plain", "??+", "?:?'?@??", "a'''b", "@@??::"}) {
    EXPECT_EQ(FinTsUnescape(FinTsEscape(text)), text) << text;
  }
}

TEST(FinTsVariables, TextBinaryAndBase64) {
  CFinTsVariable v;
  v.SetText("abc");
  EXPECT_EQ(v.GetBase64(), "YWJjAA==");
  v.SetBinary(std::string("ab\0cd", 5));
  EXPECT_EQ(v.GetText(), "ab");
  std::string out;
  v.SetBinary("12345678");
  EXPECT_TRUE(v.WriteBinary(out));
  EXPECT_EQ(out, "@8@12345678");
  EXPECT_EQ(FinTsToWire("Grüße €"), "Gr\xfc\xdf" "e ?");
  EXPECT_EQ(FinTsFromWire("Gr\xfc\xdf" "e"), "Grüße");
}

TEST(FinTsVariables, TemplatesFillEscapedValuesAndStopOnAMissingName) {
  CFinTsVariables vars;
  vars.Set("dialogid", "a?b");
  std::string out, missing;
  EXPECT_TRUE(FillFinTsTemplate("HKEND:3:1+<dialogid>'", vars, out));
  EXPECT_EQ(out, "HKEND:3:1+a??b'");
  out.clear();
  EXPECT_FALSE(FillFinTsTemplate("X+<unknown>'", vars, out, &missing));
  EXPECT_EQ(missing, "unknown");
  out.clear();
  EXPECT_TRUE(FillFinTsTemplate("A+<dialogid", vars, out));
  EXPECT_EQ(out, "A+");
}

TEST(FinTsParser, ElementsComponentsEscapesAndReferences) {
  const CFinTsMessage m = Parse("HIRMG:2:2+0010::Nachricht ?+ok??:x'HIRMS:4:2:3+3040::a:P?'1++z'");
  ASSERT_EQ(m.Count(), 2);
  const CFinTsSegment& hirmg = m.GetSegment(0);
  EXPECT_EQ(hirmg.reference, 0);
  EXPECT_EQ(hirmg.GetElement(2, 1).GetText(), "0010");
  EXPECT_EQ(hirmg.GetElement(2, 2).GetText(), "");
  EXPECT_EQ(hirmg.GetElement(2, 3).GetText(), "Nachricht +ok?");
  EXPECT_EQ(hirmg.GetElement(2, 4).GetText(), "x");
  EXPECT_FALSE(hirmg.HasElement(2, 5));
  EXPECT_FALSE(hirmg.HasElement(3, 1));
  EXPECT_EQ(m.FindSegment("hirms", 3), 1);
  EXPECT_EQ(m.FindSegment("HIRMS", 5), -1);
  EXPECT_EQ(m.GetSegment(1).GetElement(2, 4).GetText(), "P'1");
  EXPECT_EQ(m.GetSegment(1).GetElement(3, 1).GetText(), "");
  EXPECT_EQ(m.GetSegment(1).GetElement(4, 1).GetText(), "z");
  EXPECT_EQ(m.GetSegment(-1).identifier, "");
}

TEST(FinTsParser, BinaryDataMayHoldSeparators) {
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
      {"HIRMG:2:2+a'HIKAZ:3:5+@0@'", 1},        // zero length
      {"HIRMG:2:2+a'HIKAZ:3:5+@-1@x'", 1},      // no number
      {"HIRMG:2:2+a'X:3:5+ends with?", 1},     // escape at the end
      {"HIRMG:2:2+a'B::1+x'", 1},               // empty number
      {"HIRMG:2:2+a'B:x:1+x'", 1},              // no number
      {"HIRMG", 0},
      {"", 0},
      {"HIRMG:2:2+a", 1},  // no final "'"
  };
  for (const Case& c : cases) {
    CFinTsMessage m;
    CFinTsParser parser(c.bytes);
    EXPECT_TRUE(parser.ParseMessage(m)) << c.bytes;
    EXPECT_EQ(m.Count(), c.segments) << c.bytes;
  }
  std::string many;
  for (int i = 0; i < 10000; ++i) many += "HIRMS:" + std::to_string(i + 2) + ":2+0010::x'";
  CFinTsMessage m;
  CFinTsParser parser(many);
  EXPECT_FALSE(parser.ParseMessage(m));
  EXPECT_EQ(m.Count(), 0);
  std::string wide = "HIX:2:1+";
  for (int i = 0; i < 700; ++i) wide += "a:";
  wide += "b'HIY:3:1+c'";
  const CFinTsMessage w = Parse(wide);
  ASSERT_EQ(w.Count(), 2);
  EXPECT_EQ(w.GetSegment(0).Components().size(), CFinTsSegment::kMaxComponents);
  EXPECT_EQ(w.GetSegment(1).identifier, "HIY");
}

// A table for builders: a FinTS 3.0 user with a customer system id.
CFinTsVariables& Prepared(CFinTsVariables& vars) {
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
  return vars;
}

std::vector<std::string> InnerSegments(const std::string& message, CFinTsVariables& vars) {
  std::string inner;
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
  EXPECT_EQ(InnerSegments(message, vars),
            (std::vector<std::string>{"HNSHK:2", "HKIDN:3", "HKVVB:4", "HKTAN:5", "HKSYN:6",
                                      "HNSHA:7"}));
  EXPECT_EQ(vars.Int("hktan"), 5);
  const CFinTsMessage outer = Parse(message);
  EXPECT_EQ(outer.GetSegment(0).GetElement(2, 1).GetText(),
            std::string(12 - std::to_string(message.size()).size(), '0') +
                std::to_string(message.size()));
  EXPECT_EQ(outer.GetSegment(3).identifier, "HNHBS");
  EXPECT_EQ(outer.GetSegment(3).number, 8);

  Prepared(vars).Set("hktan6", "0");
  ASSERT_TRUE(CFinTsBuilders::BuildInit(vars, message));
  EXPECT_EQ(InnerSegments(message, vars),
            (std::vector<std::string>{"HNSHK:2", "HKIDN:3", "HKVVB:4", "HKSYN:5", "HNSHA:6"}));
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
  EXPECT_EQ(CFinTsBuilders::BuildTanSegment(4, "HKKAZ", vars), "HKTAN:4:6+4+HKKAZ+++++++++<tanmedium>'");
  vars.Set("hitans", "4");
  EXPECT_EQ(CFinTsBuilders::BuildTanSegment(4, "HKKAZ", vars), "HKTAN:4:4+4+HKKAZ++++++++<tanmedium>'");
  vars.Set("hitans", "7");
  vars.Set("tanmedium", "");
  EXPECT_EQ(CFinTsBuilders::BuildTanSegment(4, "HKKAZ", vars), "HKTAN:4:6+4+HKKAZ'");
  struct Case {
    const char* itan;
    const char* psd999;
    const char* hipins;
    bool added;
  };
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
  EXPECT_NE(message.find("HKTAN:3:6+2++++R1+N'HNSHA:4:2+1++pin???+1:12?:34'"), std::string::npos);
}

TEST(FinTsResponse, ReturnCodesFlagsAndMessages) {
  CFinTsVariables vars;
  vars.Set("itan", "944");
  vars.SetInt("hktan", 5);
  CFinTsMessage m;
  ASSERT_TRUE(CFinTsResponse::Evaluate(
      Answer("HIRMG:2:2+0010::ok+9050::Teilweise fehlerhaft+9800::Ende'"
             "HIRMS:3:2:4+3920::Verfahren:942:944:921'"
             "HIRMS:4:2:5+9210::TAN-Medium erforderlich+9110::x'"
             "HIRMS:5:2:2+9200::Zwei-Schritt-Verfahren nicht zugelassen'"
             "HIKOM:6:4+280:1+1+2:other+3:https?://new.test'"),
      m, vars));
  EXPECT_EQ(vars.Text("hirmg"), "9050,Teilweise fehlerhaft");
  EXPECT_EQ(vars.Text("3920"), "942,944,921");
  EXPECT_EQ(vars.Int("newitan"), 942);
  EXPECT_EQ(vars.Int("944"), 1);
  EXPECT_EQ(vars.Int("9210_medium"), 1);
  EXPECT_EQ(vars.Int("9180"), 1);
  EXPECT_EQ(vars.Int("9200"), 1);
  EXPECT_EQ(vars.Int("hirmscount"), 7);
  EXPECT_EQ(vars.Text("hirms1"), "9050,Teilweise fehlerhaft");
  EXPECT_EQ(vars.Text("hikom"), "");  // the first HIKOM names service 2 first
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
  for (const Case& c : {Case{"C", "1,5", true, 150}, Case{"D", "0,07", true, -7},
                        Case{"C", "2", true, 200}, Case{"C", "1,234", false, 0},
                        Case{"c", "1.234,56", true, 123456}, Case{"CD", "1", false, 0},
                        Case{"X", "1", false, 0}, Case{"C", "99999999999", false, 0}}) {
    int32_t cents = 0;
    EXPECT_EQ(CFinTsResponse::ParseAmount(c.mark, c.amount, cents), c.ok) << c.amount;
    if (c.ok) EXPECT_EQ(cents, c.cents) << c.amount;
  }
}

TEST(FinTsResponse, ParameterDataChooseVersionsAndProcedures) {
  CFinTsVariables vars;
  for (const auto& [n, v] : std::vector<std::pair<const char*, int>>{
           {"hikazs", 4}, {"hisals", 4}, {"hispas", 1}, {"hikazs6", 4}, {"itan", 999}}) {
    vars.SetInt(n, v);
  }
  vars.Set("kundensystemid", "0");
  std::string group942 = "942:2:HHD1.4OPT:::chipTAN optisch:6:1:::::::::::2::3";
  ASSERT_TRUE(CFinTsResponse::EvaluateInit(
      Answer("HIRMG:2:2+0010::ok'HIKAZS:3:5+1'HIKAZS:4:6+1'HIKAZS:5:7+1'HISALS:6:3+1'"
             "HITABS:7:4+1'HITABS:8:6+1'HITANS:9:6+1+1+1+N:N:0:" + group942 + "'"
             "HITANS:10:7+1+1+1+N:N:0:943:2:X:::Neu'"
             "HIPINS:11:1+1+1+0+5:20:6:U:K:HKKAZ:J:HKSAL:N:HKTAN:j'"
             "HIUPD:12:6+  00123::280:1'HIUPD:13:6+987 ::280:1'HISYN:14:4+NEWID'"),
      vars));
  EXPECT_EQ(vars.Int("hikazs"), 6);
  EXPECT_EQ(vars.Int("hikazs6"), 6);
  EXPECT_EQ(vars.Int("hisals"), 4);
  EXPECT_EQ(vars.Int("hitabs"), 4);
  EXPECT_EQ(vars.Int("hitans"), 6);
  EXPECT_EQ(vars.Text("hitans942_name"), "chipTAN optisch");
  EXPECT_EQ(vars.Int("hitans942_len"), 6);
  EXPECT_EQ(vars.Int("hitans942_mediumerforderlich"), 2);
  EXPECT_EQ(vars.Text("hitans943_name"), "");
  EXPECT_EQ(vars.Text("hipins"), "HKKAZ,HKTAN");
  EXPECT_EQ(vars.Text("weiterekonten"), "123,987");
  EXPECT_EQ(vars.Text("kundensystemid"), "NEWID");
}

TEST(FinTsResponse, AnEnvelopeWithoutHnhbkOrWithDamagedPartsIsRefused) {
  CFinTsVariables vars;
  std::string inner;
  for (const std::string& bad :
       {std::string("HIRMG:2:2+0010::x'"), std::string("HNHBK:1:3+0+300+D+1'HNVSK:998:3+x'"),
        std::string("HNHBK:1:3+0+300+D+1'HNVSK:998:3+x'HNVSD:999:1+@500@x'"),
        std::string("HNHBK:1:3+0+300+D+1'HNVSK:998:3+x'HNVSD:999:1+text'"), std::string()}) {
    EXPECT_FALSE(UnwrapFinTsAnswer(bad, vars, inner)) << bad;
  }
}

TEST(FinTsTransport, Base64BodiesBreakLinesAndTolerateWhitespace) {
  const std::string body = EncodeFinTsBody(std::string(57, 'x'));
  EXPECT_EQ(body.size(), 78u);
  EXPECT_EQ(body.substr(76), "\r\n");
  EXPECT_EQ(EncodeFinTsBody(std::string(10, 'x')).size(), 16u);
  EXPECT_EQ(DecodeFinTsBody("eHh4\r\n eH h4\n"), "xxxxxx");
  EXPECT_EQ(DecodeFinTsBody(EncodeFinTsBody(std::string(1000, '\x01'))), std::string(1000, '\x01'));
  EXPECT_EQ(CFinTsTransport::NormalizeUrl("http://bank.test/fints"), "https://bank.test/fints");
  EXPECT_EQ(CFinTsTransport::NormalizeUrl("bank.test"), "https://bank.test/");
  EXPECT_EQ(CFinTsTransport::NormalizeUrl("https://"), "");
}

}  // namespace
}  // namespace onlinebanking

#include "onlinebanking/fints/fints_settings.h"
#include "platform/registry.h"

namespace onlinebanking {
namespace {

TEST(FinTsSettings, ListsAndProductAreReadFromTheRegistryAndEmptyByDefault) {
  const CFinTsSettings defaults = LoadFinTsSettings();
  EXPECT_EQ(defaults.productId, "");
  EXPECT_TRUE(defaults.psd999Servers.empty() && defaults.technicalErrorServers.empty() &&
              defaults.hkkaz6Servers.empty() && defaults.bankCodeReplacements.empty());
  ASSERT_TRUE(platform::WriteRegistryString(kFinTsSettingsKey, "ProductId", "ABCDEF"));
  platform::WriteRegistryString(kFinTsSettingsKey, "Psd999Servers", "a.test;;b.test");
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
