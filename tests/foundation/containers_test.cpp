/*
 * Checks the foundation containers with small literal inputs: searching, sorting, splitting and
 * joining, pointer lists with null elements, small maps and tables, and a byte buffer. Each test
 * builds its own containers and compares contents, positions and return values, often by walking a
 * local table of cases whose input goes into the failure message. Reads beyond the end are
 * expected to give an empty value, not to fail. State outside the tests is touched in two places:
 * one test installs a string table script and swaps it out again, another writes a file below the
 * directory named by TALDOR_HOME.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/containers_byte_buffer.h"
#include "foundation/containers_dword.h"
#include "foundation/containers_ptr_lists.h"
#include "foundation/containers_small.h"
#include "foundation/containers_string.h"
#include "foundation/text_lookup.h"

namespace foundation {
namespace {

// Fixes the element type to uint32_t, so braced literals above INT_MAX such as 0xFFFFFFFF need no
// cast.
CMyDWordArray Dw(std::initializer_list<uint32_t> v) { return CMyDWordArray(v); }

TEST(CMyDWordArrayTest, FindSortedCases) {
  struct Case {
    const char* name;
    CMyDWordArray values;
    uint32_t value;
    int expected;
  };
  // Each list is already in ascending unsigned order, as the search expects. The last row is
  // ascending only when read as unsigned; as signed numbers it would be 1, INT_MIN, -1.
  const Case cases[] = {
      {"empty", {}, 5, -1},
      {"single", Dw({5}), 5, 0},
      {"last of six", Dw({1, 3, 5, 7, 9, 11}), 11, 5},
      {"first of six", Dw({1, 3, 5, 7, 9, 11}), 1, 0},
      {"middle of six", Dw({1, 3, 5, 7, 9, 11}), 7, 3},
      {"absent 4", Dw({1, 3, 5, 7, 9, 11}), 4, -1},
      {"absent above", Dw({1, 3, 5, 7, 9, 11}), 12, -1},
      {"unsigned order", Dw({1, 0x80000000u, 0xFFFFFFFFu}), 0xFFFFFFFFu, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(c.values.FindSorted(c.value), c.expected) << c.name;
}

TEST(CMyDWordArrayTest, SortFindRemove) {
  CMyDWordArray a = Dw({0xFFFFFFFFu, 1, 7, 1});
  a.Sort();
  EXPECT_EQ(a, Dw({1, 1, 7, 0xFFFFFFFFu})) << "largest value after 1";
  EXPECT_EQ(a.Find(7), 2);
  EXPECT_EQ(a.Find(8), -1);
  // Removes each equal element, not just the first: {1, 1, 7, 0xFFFFFFFF} shrinks to two elements.
  // Index 2 is then one past the end and reads as 0.
  a.RemoveValue(1);
  EXPECT_EQ(a, Dw({7, 0xFFFFFFFFu}));
  EXPECT_EQ(a.GetAt(2), 0u);
  a.Clear();
  EXPECT_EQ(a.GetCount(), 0);
}

TEST(CMyStringArrayTest, FindIgnoresCase) {
  CMyStringArray a = {"Müller", "Bank"};
  // The case folding covers umlauts too: ü in the stored text has to match Ü in the search text,
  // which plain ASCII folding would miss.
  EXPECT_EQ(a.Find("MÜLLER"), 0);
  EXPECT_EQ(a.Find("bank"), 1);
  EXPECT_EQ(a.Find("Kasse"), -1);
  // The result tells whether something was removed, so the second call with the same text returns
  // false.
  EXPECT_TRUE(a.RemoveText("BANK"));
  EXPECT_FALSE(a.RemoveText("BANK"));
  EXPECT_EQ(a.GetCount(), 1);
  EXPECT_EQ(a.GetAt(3), "");
}

TEST(CMyStringArrayTest, SplitCases) {
  struct Case {
    const char* text;
    const char* sep;
    std::vector<std::string> expected;
  };
  // Splitting yields one element more than there are separators, so an empty text gives one empty
  // element and a trailing separator adds an empty one at the end. An empty separator leaves the
  // text whole, and the separator is matched with its case.
  const Case cases[] = {
      {"", ";", {""}},
      {"a;b", "", {"a;b"}},
      {"a;;b", ";", {"a", "", "b"}},
      {"a;b;", ";", {"a", "b", ""}},
      {"a--b--c", "--", {"a", "b", "c"}},
      {"aXb", "x", {"aXb"}},
  };
  for (const Case& c : cases) {
    // The old element must be gone afterwards: Split replaces the contents and does not append.
    CMyStringArray a = {"old"};
    EXPECT_EQ(a.Split(c.text, c.sep), static_cast<int>(c.expected.size())) << c.text;
    EXPECT_EQ(static_cast<std::vector<std::string>&>(a), c.expected) << c.text << " / " << c.sep;
  }
}

TEST(CMyStringArrayTest, JoinCases) {
  struct Case {
    std::vector<std::string> elements;
    bool keepEmpty;
    std::string expected;
  };
  // Without keepEmpty an empty element contributes neither text nor separator, so {"", "b"} gives
  // "b". With it the separator stays and the result is ",b".
  const Case cases[] = {
      {{"a", "", "c"}, false, "a,c"},
      {{"a", "", "c"}, true, "a,,c"},
      {{"", "b"}, true, ",b"},
      {{"", "b"}, false, "b"},
      {{}, true, ""},
  };
  for (const Case& c : cases) {
    CMyStringArray a(c.elements.begin(), c.elements.end());
    EXPECT_EQ(a.Join(",", c.keepEmpty), c.expected) << c.expected << " keep " << c.keepEmpty;
  }
}

TEST(CMyStringArrayTest, AddHelpers) {
  CMyStringArray a;
  // The add helpers return the index of the last element added. Three copies in an empty array
  // occupy 0 to 2 and return 2, and the formatted text then lands at 3. Adding zero copies to the
  // empty array returns 0.
  EXPECT_EQ(a.AddRepeated("x", 0), 0);
  EXPECT_EQ(a.AddRepeated("x", 3), 2);
  EXPECT_EQ(a.AddFormat("%d-%s", 42, "y"), 3);
  EXPECT_EQ(a.GetAt(3), "42-y");
  a.Sort();
  EXPECT_EQ(a.GetAt(0), "42-y");
}

TEST(CMyStringArrayTest, AddTranslatedStringAppendsTheTableText) {
  UseStringTableScript("STRINGTABLE\nBEGIN\n  100 \"Abbrechen\"\nEND\n");
  CMyStringArray a = {"x"};
  EXPECT_EQ(a.AddTranslatedString(100), 1);
  // An unknown id still appends an element, an empty one, so positions stay in step with the
  // calls.
  EXPECT_EQ(a.AddTranslatedString(999), 2) << "missing id";
  EXPECT_EQ(a.GetAt(1), "Abbrechen");
  EXPECT_EQ(a.GetAt(2), "");
  // The table outlives this test, so the script is swapped out before other tests run.
  UseStringTableScript("");
}

TEST(CMyStringArrayTest, WriteToFileConvertsAndEndsLinesWithCrLf) {
  // TALDOR_HOME must be set and name an existing writable directory: getenv returns null for an
  // unset variable, and a std::string cannot be built from null.
  const std::string path = std::string(std::getenv("TALDOR_HOME")) + "/out.txt";
  CMyStringArray a = {"Größe", "€"};
  ASSERT_TRUE(a.WriteToFile(path, false));
  // Binary mode is needed to see the CR LF pairs as written; text mode on Windows would turn them
  // into single line feeds.
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  // The literal is broken after \xDF because a hex escape takes in all hex digits that follow, and
  // the e of "Größe" is one.
  EXPECT_EQ(ss.str(),
            "Gr\xF6\xDF"
            "e\r\n\x80\r\n")
      << "Windows-1252";
  // Writes to the same path again, so the comparison below also shows that the earlier contents
  // are replaced.
  ASSERT_TRUE(a.WriteToFile(path, true));
  std::ifstream in2(path, std::ios::binary);
  std::stringstream ss2;
  ss2 << in2.rdbuf();
  EXPECT_EQ(ss2.str(), "Größe\r\n€\r\n") << "UTF-8";
  EXPECT_FALSE(a.WriteToFile("/nonexistent-dir/x.txt", false));
}

TEST(PtrListsTest, SortPairIndexesPutsLaterEqualPairFirst) {
  PairPtrArray pairs;
  EXPECT_EQ(AddPairToPtrArray(pairs, 5, 0), 0);
  AddPairToPtrArray(pairs, 3, 0);
  AddPairToPtrArray(pairs, 5, 0);
  AddPairToPtrArray(pairs, 0, 1);  // high half counts first
  CDWordArray indexes = {9};
  SortPairPtrArrayIndexes(pairs, indexes);
  // The pair (3,0) at index 1 is smallest, the equal pairs (5,0) follow as 2 before 0, and (0,1)
  // comes last because of its high half. The 9 that was in the output is gone.
  EXPECT_EQ(indexes, (CDWordArray{1, 2, 0, 3}));
  DeletePtrArrayItems(pairs);
  SortPairPtrArrayIndexes(pairs, indexes);
  EXPECT_TRUE(indexes.empty());
}

TEST(PtrListsTest, FindRectAtPointExcludesRightAndBottom) {
  RectPtrArray rects;
  // Stands in for null elements. The null pushed below sits at index 1, so the point 105,105 is
  // found there through this rectangle.
  rects.fallback = {100, 100, 110, 110};
  AddRectToPtrArray(rects, {0, 0, 10, 10});
  rects.items.push_back(nullptr);
  struct Case {
    int x, y, expected;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{9, 9, 0}, Case{10, 5, -1}, Case{5, 10, -1},
                        Case{105, 105, 1}, Case{-1, 0, -1}}) {
    EXPECT_EQ(FindRectAtPoint(rects, c.x, c.y), c.expected) << c.x << "," << c.y;
  }
  RectPtrArray copy;
  AppendRectPtrArray(copy, rects);
  ASSERT_EQ(copy.items.size(), 2u);
  EXPECT_EQ(copy.items[1]->left, 100) << "null element copied as the fallback";
  // Source and target are the same vector here. Reading has to end after the original two elements
  // although the vector grows meanwhile.
  AppendRectPtrArray(copy, copy);
  EXPECT_EQ(copy.items.size(), 4u) << "appending a list to itself";
}

TEST(SmallCollectionsTest, IntMap) {
  CIntMap m;
  m.Add(1, 10);
  m.Add(1, 20);
  // Add never merges equal keys: both pairs stay, Lookup returns the first value, and the second
  // is reachable by position only.
  EXPECT_EQ(m.Lookup(1), 10) << "first equal key";
  EXPECT_EQ(m.Lookup(2), 0);
  EXPECT_EQ(m.GetValueAt(1), 20);
  EXPECT_EQ(m.GetValueAt(2), 0);
}

TEST(SmallCollectionsTest, IdValueMap) {
  CIdValueMap m;
  // The first call creates the entry with 5, the second adds to it, giving 10 under a single key.
  m.AddToValue(7, 5);
  m.AddToValue(7, 5);
  EXPECT_EQ(m.GetCount(), 1);
  EXPECT_EQ(m.Lookup(7), 10);
  EXPECT_EQ(m.Lookup(8), 0);
  EXPECT_EQ(m.GetCount(), 1) << "lookup of an unknown key adds nothing";
  m.SetValue(8, 3);
  m.SetValue(8, 4);  // the cache was -1 for 8 after appending
  m.SetValue(2, 4);
  EXPECT_EQ(m.GetCount(), 3);
  EXPECT_EQ(m.Lookup(8), 4);
  EXPECT_EQ(m.GetTotal(), 18);
  m.SortByKey(false);
  EXPECT_EQ(m.GetKeyAt(0), 8) << "largest key first";
  m.SortByKey(true);
  EXPECT_EQ(m.GetKeyAt(0), 2);
  EXPECT_EQ(m.Lookup(7), 10) << "cache dropped by sorting";
  m.SortByValueDescending();
  EXPECT_EQ(m.GetKeyAt(0), 7);
  // Keys 2 (position 0) and 8 (position 2) both hold 4: the index sort puts
  // the later one first (8, 2), read backwards that is 2 before 8.
  EXPECT_EQ(m.GetKeyAt(1), 2);
  EXPECT_EQ(m.GetKeyAt(2), 8);
  EXPECT_EQ(m.GetValueAt(5), 0);
}

TEST(SmallCollectionsTest, SumsBeyondThe32BitRangeStayAtTheirLimit) {
  const struct {
    int first, second, sum;
  } cases[] = {
      {INT32_MAX, 1, INT32_MAX},           {INT32_MAX - 5, 3, INT32_MAX - 2},
      {INT32_MIN, -1, INT32_MIN},          {INT32_MIN, INT32_MAX, -1},
      {2000000000, 2000000000, INT32_MAX}, {-2000000000, -2000000000, INT32_MIN},
  };
  for (const auto& c : cases) {
    CIdValueMap m;
    m.AddToValue(1, c.first);
    m.AddToValue(1, c.second);
    EXPECT_EQ(m.Lookup(1), c.sum) << c.first << " + " << c.second;
    CStringIntTable t;
    // The two spellings differ in case but name one entry, so both summands meet there.
    t.AddToValue("Konto", c.first);
    t.AddToValue("konto", c.second);
    EXPECT_EQ(t.GetValue("Konto"), c.sum) << c.first << " + " << c.second;
  }
}

TEST(SmallCollectionsTest, IdStringList) {
  CIdStringList l;
  l.Add(3, "Zahl");
  l.Add(1, "Äpfel");
  l.Add(2, "Birne");
  EXPECT_EQ(l.GetTextById(1), "Äpfel");
  EXPECT_EQ(l.GetTextById(9), "");
  EXPECT_EQ(l.FindText("birne"), 2);
  EXPECT_EQ(l.FindText("Kiwi"), -1);
  l.SortByText();
  // Compared by its UTF-8 bytes, Ä would sort behind Z. The ids move together with their texts,
  // which turns the order 3, 1, 2 into 1, 2, 3.
  EXPECT_EQ(l.GetTextAt(0), "Äpfel") << "sorted as AEpfel";
  EXPECT_EQ(l.GetIdAt(0), 1u);
  EXPECT_EQ(l.GetIdAt(1), 2u);
  EXPECT_EQ(l.GetIdAt(2), 3u);
}

TEST(SmallCollectionsTest, StringPtrListAndStringIntTable) {
  CStringPtrList p;
  EXPECT_EQ(p.Add("a"), 0);
  EXPECT_EQ(p.Add("b"), 1);
  EXPECT_EQ(p.GetAt(2), "");
  p.RemoveAll();
  EXPECT_EQ(p.GetCount(), 0);

  CStringIntTable t;
  t.AddToValue("Konto", 5);
  t.AddToValue("KONTO", 2);
  t.SetValue("Bank", 1);
  EXPECT_EQ(t.GetCount(), 2);
  EXPECT_EQ(t.GetValue("konto"), 7);
  EXPECT_EQ(t.GetValue("Kasse"), 0);
}

TEST(CByteBufferTest, Base64Cases) {
  struct Case {
    const char* text;
    std::string expected;
  };
  // Each character carries 6 bits and only whole bytes come out: QUJ has 18 bits and gives two
  // bytes, a lone Q has 6 and gives none. Blanks, line breaks and surplus padding are ignored, and
  // a short or empty text still counts as success.
  const Case cases[] = {
      {"QUJD", "ABC"}, {"Q U\r\nJ D", "ABC"}, {"QUJD==", "ABC"},
      {"QUJ", "AB"},   {"QQ==", "A"},         {"Q", ""},
      {"", ""},        {"QU-J_D", "ABC"},  // only the standard alphabet: "-" and "_" are skipped
  };
  for (const Case& c : cases) {
    CByteBuffer b;
    EXPECT_TRUE(b.SetFromBase64(c.text)) << c.text;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.GetData()), b.GetSize()), c.expected)
        << c.text;
  }
}

TEST(CByteBufferTest, GrowKeepsBytesAndZeroesTheRest) {
  CByteBuffer b;
  ASSERT_TRUE(b.SetFromBase64("QUJD"));
  // Grow also shrinks: from three bytes to two, with the capacity following. After growing to 8,
  // byte 2 must read 0 although it held C before the cut.
  ASSERT_TRUE(b.Grow(2));
  EXPECT_EQ(b.GetSize(), 2);
  EXPECT_EQ(b.GetCapacity(), 2);
  ASSERT_TRUE(b.Grow(8));
  EXPECT_EQ(b.GetData()[1], 'B');
  EXPECT_EQ(b.GetData()[2], 0);
  b.Free();
  EXPECT_EQ(b.GetSize(), 0);
  EXPECT_EQ(b.GetData(), nullptr);
}

}  // namespace
}  // namespace foundation
