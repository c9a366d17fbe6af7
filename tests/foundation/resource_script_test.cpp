/*
 * Checks the reader that collects string table entries from a resource script, skips the other
 * resources and reports faults with file and line. Dump flattens strings and errors into one text,
 * so each comparison also proves that no unexpected error or extra string appeared. After the
 * hand-written scripts come cut and garbled input and finally the program's own embedded script.
 */
#include "foundation/resource_script.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "resources/embedded_resources.h"

namespace foundation {
namespace {

std::string Dump(const ResourceScript& script) {
  std::string out;
  // Strings come before errors whatever their order in the script, and a script without #line
  // gives an empty file name, as in "ERR :3".
  for (const auto& s : script.strings) out += std::to_string(s.id) + "=[" + s.text + "] ";
  for (const auto& e : script.errors)
    out += "ERR " + e.file + ":" + std::to_string(e.line) + " " + e.message + "; ";
  return out;
}

TEST(ResourceScriptTest, ReadsStringTables) {
  struct Case {
    const char* script;
    // The comma after an id is optional, braces may replace BEGIN and END, and keywords ignore
    // case. An unknown escape such as \% keeps its backslash, and comment signs inside quotes are
    // plain text. Both ends of the id range, 0 and 65535, are valid, and an empty text is still an
    // entry.
    const char* expected;
  } cases[] = {
      {"STRINGTABLE\nBEGIN\n  100 \"Abbrechen\"\n  101, \"OK\"\nEND\n",
       "100=[Abbrechen] 101=[OK] "},
      {"STRINGTABLE { 7 \"a\" 0x10 \"b\" }", "7=[a] 16=[b] "},
      {"STRINGTABLE begin 1 \"x\" end", "1=[x] "},
      {"STRINGTABLE\nBEGIN\n 1 \"Er sagte \"\"Ja\"\"\"\nEND", "1=[Er sagte \"Ja\"] "},
      {"STRINGTABLE\nBEGIN\n 1 \"a\\nb\\tc\\\\d\\\"e\"\nEND", "1=[a\nb\tc\\d\"e] "},
      {"STRINGTABLE\nBEGIN\n 1 \"100 \\% \\x\"\nEND", "1=[100 \\% \\x] "},
      {"STRINGTABLE\nBEGIN\n 1 \"Grün – €\"\nEND", "1=[Grün – €] "},
      {"STRINGTABLE\nLANGUAGE 7, 1\nBEGIN\n 5 L\"wide\"\nEND", "5=[wide] "},
      {"// comment\n/* block\ncomment */ STRINGTABLE BEGIN 3 \"c\" // tail\nEND", "3=[c] "},
      {"\xEF\xBB\xBFSTRINGTABLE BEGIN 3 \"bom\" END", "3=[bom] "},
      {"STRINGTABLE BEGIN 4 \"http://x/*y*/\" END", "4=[http://x/*y*/] "},
      {"STRINGTABLE BEGIN 65535 \"max\" 0 \"\" END", "65535=[max] 0=[] "},
      {"#include \"x.h\"\n#define X 5\nSTRINGTABLE BEGIN 3 \"d\" END", "3=[d] "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Dump(ParseResourceScript(c.script)), c.expected) << c.script;
}

TEST(ResourceScriptTest, SkipsOtherResources) {
  // The brace inside the caption must not open a block, and the inner BEGIN END must be counted as
  // nested. Otherwise the skipping would end at the wrong place and the string table behind it
  // would be lost or an error reported.
  const char* script =
      "LANGUAGE 7, 1\n"
      "1 ICON \"app.ico\"\n"
      "133 DIALOGEX 0, 0, 200, 100\n"
      "STYLE DS_SETFONT | WS_CHILD\n"
      "CAPTION \"Dialog { not a block\"\n"
      "FONT 8, \"MS Shell Dlg\"\n"
      "BEGIN\n"
      "  CONTROL \"<h1>x\", 1000, \"Static\", SS_LEFT, 7, 7, 100, 8\n"
      "  BEGIN END\n"
      "END\n"
      "200 MENU\n"
      "{ POPUP \"&Datei\" { MENUITEM \"&Neu\", 57600 } }\n"
      "300 ACCELERATORS\nBEGIN\n \"N\", 57600, VIRTKEY, CONTROL\nEND\n"
      "STRINGTABLE BEGIN 9 \"after\" END\n";
  EXPECT_EQ(Dump(ParseResourceScript(script)), "9=[after] ");
}

TEST(ResourceScriptTest, ReportsFaultsWithFileAndLineAndGoesOn) {
  struct Case {
    const char* script;
    const char* expected;
  } cases[] = {
      {"#line 1 \"strings_a.rc\"\nSTRINGTABLE\nBEGIN\n 1 \"open\n 2 \"ok\"\nEND",
       "2=[ok] ERR strings_a.rc:3 unterminated string; "},
      {"#line 1 \"b.rc\"\nSTRINGTABLE\nBEGIN\n IDS_X \"name\"\n 2 \"ok\"\nEND",
       "2=[ok] ERR b.rc:3 string id expected, found \"IDS_X\"; "},
      {"STRINGTABLE\nBEGIN\n 70000 \"big\"\n 2 \"ok\"\nEND",
       "2=[ok] ERR :3 string id 70000 out of range 0..65535; "},
      {"STRINGTABLE\nBEGIN\n 1\n 2 \"ok\"\nEND", "ERR :4 text expected after string id 1; "},
      {"STRINGTABLE\nBEGIN\n 1 \"a\"\n", "1=[a] ERR :1 STRINGTABLE without END; "},
      {"STRINGTABLE\n", "ERR :1 STRINGTABLE without BEGIN; "},
      {"STRINGTABLE BEGIN 12abc \"x\" 3 \"y\" END", "ERR :1 invalid number \"12abc\"; "},
      {"END\nSTRINGTABLE BEGIN 3 \"y\" END", "3=[y] ERR :1 END without BEGIN; "},
      {"#line 10 \"c.rc\"\n\n\nSTRINGTABLE BEGIN 3 \"y\" x END",
       "3=[y] ERR c.rc:12 string id expected, found \"x\"; "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Dump(ParseResourceScript(c.script)), c.expected) << c.script;
}

TEST(ResourceScriptTest, SurvivesCutAndGarbledScripts) {
  const std::string script =
      "1 DIALOGEX 0,0,10,10\nBEGIN CONTROL \"a\",1,\"Static\",0,0,0,1,1 END\n"
      "STRINGTABLE BEGIN 1 \"x\" 2, \"y\" END\n";
  // The bound is inclusive, so the uncut script is tried as well as the empty one.
  for (size_t cut = 0; cut <= script.size(); ++cut) {
    const ResourceScript parsed = ParseResourceScript(script.substr(0, cut));
    EXPECT_LE(parsed.strings.size(), 2u) << cut;
  }
  std::string garbled = script;
  // Every third byte becomes 0x80 or higher, which breaks keywords, numbers and quotes alike. The
  // result is not examined; the call only has to return.
  for (size_t i = 0; i < garbled.size(); i += 3) garbled[i] = static_cast<char>(0x80 + i % 100);
  ParseResourceScript(garbled);
}

// Every string of the program's own script reads without a fault, and no id
// is given twice (the files of the areas are written independently).
TEST(ResourceScriptTest, EmbeddedScriptHasNoFaultsAndNoDuplicateIds) {
  const ResourceScript parsed = ParseResourceScript(resources::EmbeddedResourceScript());
  for (const auto& e : parsed.errors) ADD_FAILURE() << e.file << ":" << e.line << " " << e.message;
  std::map<unsigned, const StringTableEntry*> seen;
  for (const auto& entry : parsed.strings) {
    // emplace keeps the first entry for an id, so the message can name both places. The stored
    // pointers stay valid because parsed.strings is not changed meanwhile.
    const auto [it, added] = seen.emplace(entry.id, &entry);
    EXPECT_TRUE(added) << "string id " << entry.id << " in " << entry.file << ":" << entry.line
                       << " is already given in " << it->second->file << ":" << it->second->line;
  }
  // An empty script would pass the checks above. The marker shows that this file's text is
  // included and that its faults can be traced to it.
  EXPECT_NE(resources::EmbeddedResourceScript().find("#line 1 \"strings_foundation.rc\""),
            std::string_view::npos);
}

}  // namespace
}  // namespace foundation
