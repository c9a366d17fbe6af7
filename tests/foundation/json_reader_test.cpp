/*
 * Checks a JSON reader whose value tree can also be searched, built up, copied and turned into
 * text. The parse tests are mostly tables of an input and the one-line form that Dump makes by
 * walking the tree, so one row checks types, values, names and nesting together. Numbers are held
 * as integers, and a decimal number is kept in hundredths. The later tests cover what happens when
 * a lookup fails and when a value is copied from inside the tree it is written to.
 */
#include "foundation/json_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

namespace foundation {
namespace {

// The tree as one line: type letter and value per node, members with names.
std::string Dump(const XJsonValue& value) {
  std::string out;
  if (!value.GetName().empty()) out += value.GetName() + "=";
  switch (value.GetType()) {
    case XJsonValue::kNone:
      return out + "none";
    case XJsonValue::kNull:
      return out + "null";
    case XJsonValue::kInteger:
      return out + "i" + std::to_string(value.GetNumber());
    case XJsonValue::kBoolean:
      return out + "b" + std::to_string(value.GetNumber());
    case XJsonValue::kString:
      return out + "'" + value.GetText() + "'";
    case XJsonValue::kDecimal:
      // Decimals are shown as the stored hundredths, so 12.5 appears as d1250.
      return out + "d" + std::to_string(value.GetNumber());
    case XJsonValue::kMissing:
      return out + "missing";
    case XJsonValue::kArray:
    case XJsonValue::kObject: {
      const bool isArray = value.GetType() == XJsonValue::kArray;
      out += isArray ? "[" : "{";
      for (int i = 0; i < value.GetCount(); ++i) {
        if (i > 0) out += ",";
        // The child list is used only when the count is above zero, so an empty array or object
        // never needs one.
        out += Dump(value.GetChildren()->GetAt(i));
      }
      return out + (isArray ? "]" : "}");
    }
  }
  return out + "?";
}

struct ParseCase {
  // A view carries its own length, which lets a row hold a zero byte in the middle of its text.
  std::string_view text;
  const char* dump;  // null: the parse fails
};

void ExpectParses(const ParseCase* begin, const ParseCase* end) {
  for (const ParseCase* c = begin; c != end; ++c) {
    // A fresh value for each row keeps the result of one parse out of the next.
    XJsonValue value;
    const bool ok = value.Parse(c->text);
    if (c->dump == nullptr) {
      EXPECT_FALSE(ok) << c->text;
    } else {
      EXPECT_TRUE(ok) << c->text;
      if (ok) {
        EXPECT_EQ(Dump(value), c->dump) << c->text;
      }
    }
  }
}

// At the top level reading stops after the first complete value, so "1e5" gives 1 and "012" gives
// 0. Inside an array the same leftovers stand where a comma or bracket must follow, and the parse
// fails.
TEST(JsonParse, Numbers) {
  // Decimals are rounded to hundredths, halves away from zero: -1.005 gives -101 and 12.0049999
  // gives 1200. A double holds 1.005 slightly below the half and would round it the wrong way. The
  // int range applies to the rounded hundredths: 21474836.47 just fits as 2147483647, while
  // 21474836.475 would round to 2147483648 and fails.
  const ParseCase cases[] = {
      {"12", "i12"},
      {"-0", "i0"},
      {" \t\r\n12xyz", "i12"},  // leading blanks, trailing characters ignored
      {"12.5", "d1250"},
      {"12.05", "d1205"},
      {"12.005", "d1201"},
      {"12.0049999", "d1200"},
      {"0.995", "d100"},
      {"-1.5", "d-150"},
      {"-1.005", "d-101"},
      {"0.1", "d10"},
      {"-0.05", "d-5"},
      {"0.00000000000000000000000001", "d0"},
      {"1.99999999999999999999999999", "d200"},
      {"1.e5", nullptr},
      {"1e5", "i1"},
      {"012", "i0"},
      {"[012]", nullptr},
      {"-", nullptr},
      {"-a", nullptr},
      {"+1", nullptr},
      {".5", nullptr},
      {"2147483647", "i2147483647"},
      {"-2147483648", "i-2147483648"},
      {"2147483648", nullptr},
      {"-2147483649", nullptr},
      {"99999999999999999999999999999", nullptr},
      {"21474836.47", "d2147483647"},
      {"21474836.48", nullptr},
      {"21474836.475", nullptr},
      {"-21474836.48", "d-2147483648"},
      {"-21474836.485", nullptr},
      {"[2147483648]", nullptr},
  };
  ExpectParses(std::begin(cases), std::end(cases));
}

TEST(JsonParse, KeywordsInAnyCase) {
  // A keyword ends after its last letter, so the x in "truex" is ignored at the top level but
  // breaks the array. Empty or blank input holds no value and fails.
  const ParseCase cases[] = {
      {"true", "b1"},   {"TRUE", "b1"},       {"fAlSe", "b0"},
      {"Null", "null"}, {"nul", nullptr},     {"tru", nullptr},
      {"truex", "b1"},  {"[truex]", nullptr}, {"[NULL, False]", "[null,b0]"},
      {"yes", nullptr}, {"", nullptr},        {"   ", nullptr},
  };
  ExpectParses(std::begin(cases), std::end(cases));
}

TEST(JsonParse, Strings) {
  const ParseCase cases[] = {
      {R"("abc")", "'abc'"},
      {R"("")", "''"},
      {R"("a\"b\\c\/d")", "'a\"b\\c/d'"},
      {R"("\b\f\n\r\t")", "'\b\f\n\r\t'"},
      {R"("\u20ac \u20AC")", "'€ €'"},
      {R"("\u00e4\u00DF")", "'äß'"},
      {R"("\ud83d\ude00")", "'😀'"},
      {R"("\ud83dx")", "'?x'"},  // a lone surrogate has no character
      {R"("\ude00")", "'?'"},
      {R"("\ud83d\u0041")", "'?A'"},
      {R"("\u0000")", nullptr},
      {R"("\u12")", nullptr},
      {R"("\u12g4")", nullptr},
      {R"("\x")", nullptr},
      {R"("abc)", nullptr},
      {R"("abc\)", nullptr},
      {R"(")", nullptr},
      {"\"a\tb\x01\"", "'a\tb\x01'"},  // control characters are taken as they are
      {"\"Grüße\"", "'Grüße'"},
      {std::string_view("\"ab\0cd\"", 7), nullptr},  // the text ends at its zero byte
  };
  ExpectParses(std::begin(cases), std::end(cases));
}

TEST(JsonParse, ArraysAndObjects) {
  // Members with equal names are both kept, in reading order. Trailing or doubled commas, unquoted
  // names and mismatched brackets all fail.
  const ParseCase cases[] = {
      {"[]", "[]"},
      {"{}", "{}"},
      {" [ ] ", "[]"},
      {"{\r\n}", "{}"},
      {R"({"a":[1,{"b":null}], "c" : "x", "d":-2.5})", "{a=[i1,{b=null}],c='x',d=d-250}"},
      {R"([ 1 , "2" , [ ] , { } ])", "[i1,'2',[],{}]"},
      {R"({"a":1,"a":2})", "{a=i1,a=i2}"},
      {"[1,]", nullptr},
      {R"({"a":1,})", nullptr},
      {R"({"a" 1})", nullptr},
      {R"({"a":})", nullptr},
      {R"({"a":)", nullptr},
      {"{1:2}", nullptr},
      {"{a:2}", nullptr},
      {"[", nullptr},
      {"{", nullptr},
      {"[1", nullptr},
      {"[1,", nullptr},
      {"[1 2]", nullptr},
      {"[,1]", nullptr},
      {"[1,,2]", nullptr},
      {R"({"a":1 "b":2})", nullptr},
      {"[1}", nullptr},
      {R"({"a":1])", nullptr},
      {"[1e5]", nullptr},
  };
  ExpectParses(std::begin(cases), std::end(cases));
}

TEST(JsonParse, NestingIsBounded) {
  // Exactly kMaxDepth nested arrays are accepted and one more is refused.
  const int max = XJsonValue::kMaxDepth;
  XJsonValue value;
  EXPECT_TRUE(value.Parse(std::string(max, '[') + std::string(max, ']'))) << max;
  EXPECT_FALSE(value.Parse(std::string(max + 1, '[') + std::string(max + 1, ']'))) << max + 1;
  // This text is never closed, so it must fail in any case; the point is that the parse returns
  // instead of using up the stack on a million levels.
  EXPECT_FALSE(value.Parse(std::string(1000000, '['))) << "a million brackets";
  std::string objects;
  for (int i = 0; i < 100000; ++i) objects += "{\"a\":";
  EXPECT_FALSE(value.Parse(objects)) << "deep objects";
}

TEST(JsonParse, ResetsBeforeReading) {
  XJsonValue value;
  ASSERT_TRUE(value.Parse(R"({"a":1})"));
  ASSERT_TRUE(value.Parse("7"));
  EXPECT_EQ(Dump(value), "i7");
  EXPECT_EQ(value.GetCount(), 0);
}

TEST(JsonParse, Utf8InputReplacesInvalidBytes) {
  XJsonValue value;
  // The byte FF cannot occur in UTF-8 and is replaced by U+FFFD, the bytes EF BF BD, while the
  // valid pair C3 A4 after it is kept.
  ASSERT_TRUE(value.ParseUtf8("\"a\xFF\xC3\xA4\""));
  EXPECT_EQ(value.GetText(), "a\xEF\xBF\xBD\xC3\xA4");
  ASSERT_TRUE(value.ParseUtf8(R"({"n":"Müller"})"));
  EXPECT_EQ(value.GetMember("n").GetText(), "Müller");
}

TEST(JsonLookup, LastMemberOfEqualNamesWinsIgnoringCase) {
  XJsonValue value;
  ASSERT_TRUE(value.Parse(R"({"id":1,"ID":2,"other":3})"));
  EXPECT_EQ(value.GetMember("id").GetNumber(), 2);
  // The name comes back as written in the text, not as it was asked for, which shows that the
  // second member was found.
  EXPECT_EQ(value.GetMember("Id").GetName(), "ID");
  EXPECT_TRUE(value.HasMember("OTHER"));
  EXPECT_FALSE(value.HasMember("none"));
  EXPECT_EQ(value.GetChildren()->FindMember("iD"), 1);
  EXPECT_EQ(value.GetChildren()->FindMember("none"), -1);
}

TEST(JsonLookup, FailedLookupsGiveFreshMissingValue) {
  XJsonValue value;
  ASSERT_TRUE(value.Parse(R"({"a":[10,20],"s":"text"})"));
  // This refers to a node inside value's tree, so value must not be parsed again while the lookups
  // use it.
  XJsonValue& array = value.GetMember("a");
  ASSERT_EQ(array.GetAt(1).GetNumber(), 20);
  XJsonValue text("plain");

  struct Lookup {
    const char* what;
    std::function<XJsonValue&()> run;
  };
  // The return type is spelled out because a lambda would otherwise return a copy, and the checks
  // would not see the shared value.
  const Lookup lookups[] = {
      {"GetAt(-1)", [&]() -> XJsonValue& { return array.GetAt(-1); }},
      {"GetAt(count)", [&]() -> XJsonValue& { return array.GetAt(2); }},
      {"GetAt on a string", [&]() -> XJsonValue& { return text.GetAt(0); }},
      {"GetMember of an absent name", [&]() -> XJsonValue& { return value.GetMember("x"); }},
      {"GetMember on an array", [&]() -> XJsonValue& { return array.GetMember("a"); }},
      {"GetMember on a string", [&]() -> XJsonValue& { return text.GetMember("s"); }},
  };
  for (const Lookup& lookup : lookups) {
    XJsonValue& missing = lookup.run();
    EXPECT_EQ(missing.GetType(), XJsonValue::kMissing) << lookup.what;
    EXPECT_EQ(missing.GetText(), "") << lookup.what;
    EXPECT_EQ(missing.GetCount(), 0) << lookup.what;
    EXPECT_EQ(missing.GetName(), "") << lookup.what;
    EXPECT_EQ(missing.ToString(), "") << lookup.what;
    // A caller that changes the shared value must not affect the next lookup.
    missing.Parse(R"({"x":"changed"})");
    missing.SetMemberText("y", "spoil");
  }
}

TEST(JsonBuild, SetMemberTurnsValueIntoObject) {
  XJsonValue value("text");
  XJsonValue& member = value.SetMemberText("name", "Anna");
  EXPECT_EQ(member.GetName(), "name");
  // A null text pointer makes a JSON null, whereas the default-constructed value on the next line
  // keeps the separate kind kNone.
  value.SetMemberText("nothing", static_cast<const char*>(nullptr));
  value.SetMember("n", XJsonValue());
  EXPECT_EQ(Dump(value), "{name='Anna',nothing=null,n=none}");
  EXPECT_EQ(value.GetText(), "");
}

TEST(JsonBuild, SetMemberCopiesValuesThatLiveInsideTheTarget) {
  XJsonValue array;
  ASSERT_TRUE(array.Parse("[1,[2]]"));
  array.SetMember("first", array.GetAt(1));  // the array is reset, its child copied first
  EXPECT_EQ(Dump(array), "{first=[i2]}");
  // The copy is taken before the new member is added, so "self" holds only "first" and the tree
  // never contains itself.
  array.SetMember("self", array);
  EXPECT_EQ(Dump(array), "{first=[i2],self={first=[i2]}}");
}

TEST(JsonBuild, AssignMakesDeepCopy) {
  XJsonValue original;
  ASSERT_TRUE(original.Parse(R"({"a":{"b":[1,2]},"c":1.25})"));
  XJsonValue copy;
  copy.Assign(original);
  // Setting a member on the array [1,2] turns it into an object and drops its items, in the copy
  // only.
  copy.GetMember("a").GetMember("b").SetMemberText("x", "y");
  EXPECT_EQ(Dump(original), "{a={b=[i1,i2]},c=d125}");
  EXPECT_EQ(Dump(copy), "{a={b={x='y'}},c=d125}");
  // Assigning takes over the name of the source too, hence the leading "a=". The source is part of
  // the tree being replaced, so it must be copied before that tree goes.
  copy.Assign(copy.GetMember("a"));  // from its own child
  EXPECT_EQ(Dump(copy), "a={b={x='y'}}");

  XJsonArray list;
  ASSERT_TRUE(list.CopyFrom(*original.GetChildren()));
  // CopyFrom adds to what the list already holds: two members copied twice make four, and index 3
  // is the second "c" with 125 for 1.25.
  ASSERT_TRUE(list.CopyFrom(*original.GetChildren()));
  EXPECT_EQ(list.GetCount(), 4);
  EXPECT_EQ(list.GetAt(3).GetNumber(), 125);
  // Past its end the list gives kNone, unlike GetAt of a value, which gives kMissing.
  EXPECT_EQ(list.GetAt(4).GetType(), XJsonValue::kNone) << "default item";
}

TEST(JsonText, ToStringOfEveryKind) {
  struct Case {
    std::string_view json;
    std::string_view text;
  };
  // Decimals print with two places, and the sign is kept even when the whole part is 0, as in
  // -0.05. Arrays and objects give an empty text, except objects whose "__type" is a known text in
  // any letter case: a pointer gives its objectId, a file its url or else its name, and a date its
  // iso text.
  const Case cases[] = {
      {"null", "null"},
      {"-17", "-17"},
      {"true", "true"},
      {"false", "false"},
      {"1234.56", "1234.56"},
      {"-0.05", "-0.05"},
      {"0.5", "0.50"},
      {"-21474836.48", "-21474836.48"},
      {R"("Grüße")", "Grüße"},
      {"[1,2]", ""},
      {R"({"a":1})", ""},
      {R"({"__type":"Pointer","className":"X","objectId":"abc"})", "abc"},
      {R"({"__TYPE":"pointer","objectId":"abc"})", "abc"},
      {R"({"__type":"File","name":"n.pdf","url":"https://x/n.pdf"})", "https://x/n.pdf"},
      {R"({"__type":"file","name":"n.pdf"})", "n.pdf"},
      {R"({"__type":"Date","iso":"2016-05-12T07:08:09.000Z"})", "2016-05-12T07:08:09.000Z"},
      {R"({"__type":"Date"})", ""},
      {R"({"__type":"Bytes","base64":"QQ=="})", ""},
      {R"({"__type":7,"objectId":"abc"})", ""},
  };
  for (const Case& c : cases) {
    XJsonValue value;
    ASSERT_TRUE(value.Parse(c.json)) << c.json;
    EXPECT_EQ(value.ToString(), c.text) << c.json;
  }
  EXPECT_EQ(XJsonValue().ToString(), "");
  EXPECT_EQ(GetMissingJsonValue().ToString(), "");
}

}  // namespace
}  // namespace foundation
