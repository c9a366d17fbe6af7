/*
 * Pins down what the container classes do when asked for something they do not hold: reads give a
 * zero value or a default item, searches give -1, and writes to a bad index change nothing. It
 * also checks which of several equal ids or keys is found, which class resets its default item
 * between calls, and that the pointer arrays delete the items they were given.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/uni_array.h"
#include "foundation/uni_class_array.h"
#include "foundation/uni_map.h"

namespace {

// The name "neu" marks a default-constructed item, so a test can tell the default from an added
// one by its text.
struct IdItem {
  int m_nId = 0;
  std::string name = "neu";
};

struct KeyedItem {
  int m_key = 0;
  std::string text;
};

TEST(UniArrayTest, BadIndexGivesZeroValue) {
  Uni::ArrayT<int> ints;
  EXPECT_EQ(ints.Add(5), 0);
  EXPECT_EQ(ints.Add(7), 1);
  struct Case {
    int index;
    int expected;
  };
  // Covers both sides of the valid range 0 to 1 and the smallest int, where careless index
  // arithmetic would overflow.
  for (const Case& c : {Case{-1, 0}, Case{0, 5}, Case{1, 7}, Case{2, 0}, Case{INT32_MIN, 0}}) {
    EXPECT_EQ(ints.GetAt(c.index), c.expected) << "index " << c.index;
  }
  EXPECT_EQ(ints.Find(7), 1);
  EXPECT_EQ(ints.Find(9), -1);
  ints.SetAt(5, 1);
  ints.RemoveAt(-3);
  EXPECT_EQ(ints.GetCount(), 2) << "bad index writes change nothing";
}

TEST(UniArrayTest, StringArrayGivesEmptyText) {
  Uni::StringArray texts;
  texts.Add("eins");
  EXPECT_EQ(texts.GetAt(0), "eins");
  EXPECT_EQ(texts.GetAt(1), "");
  EXPECT_EQ(texts.GetAt(-1), "");
  EXPECT_EQ(texts.Find("zwei"), -1);
}

TEST(UniArrayTest, ValueVectorGivesItsDefault) {
  foundation::ValueVector<unsigned char> bytes(0xAB);
  bytes.Add(1);
  EXPECT_EQ(bytes.GetAt(0), 1);
  EXPECT_EQ(bytes.GetAt(3), 0xAB);
  EXPECT_EQ(bytes.GetAt(-1), 0xAB);
}

TEST(UniClassArrayTest, BasicArrayGivesDefaultItem) {
  Uni::BasicClassArrayT<IdItem> items;
  items.Add(new IdItem{3, "drei"});
  EXPECT_EQ(items.GetAt(0).name, "drei");
  // Comparing addresses proves that the default item itself comes back, not merely an equal copy.
  EXPECT_EQ(&items.GetAt(1), &items.GetDefaultItem());
  EXPECT_EQ(&items.GetAt(-1), &items.GetDefaultItem());
  EXPECT_EQ(items.Add(std::unique_ptr<IdItem>()), -1) << "null item refused";
}

TEST(UniClassArrayTest, IdArrayDefaultKeepsChangesResettingArrayDoesNot) {
  Uni::ClassArrayIdT<IdItem> plain;
  plain.GetAt(5).name = "changed";
  EXPECT_EQ(plain.GetAt(5).name, "changed") << "ClassArrayIdT keeps the change";

  Uni::ClassArrayT<IdItem> resetting;
  resetting.GetAt(5).name = "changed";
  EXPECT_EQ(resetting.GetAt(5).name, "neu") << "ClassArrayT resets the default";
  // The write goes to the default item, since no item has the id 77; the next lookup must find the
  // id back at 0.
  resetting.GetById(77).m_nId = 9;
  EXPECT_EQ(resetting.GetById(77).m_nId, 0) << "reset on unknown id too";
}

TEST(UniClassArrayTest, GetByIdFindsFirstMatch) {
  Uni::ClassArrayT<IdItem> items;
  items.Add(new IdItem{4, "a"});
  items.Add(new IdItem{4, "b"});
  items.Add(new IdItem{6, "c"});
  EXPECT_EQ(items.GetById(4).name, "a");
  EXPECT_EQ(items.GetById(6).name, "c");
  EXPECT_EQ(items.GetById(5).name, "neu");
  EXPECT_EQ(items.FindIndexById(6), 2);
  EXPECT_EQ(items.FindIndexById(5), -1);
}

// With equal keys the later item wins here, the reverse of GetById, which returns the first match.
TEST(UniClassArrayTest, KeyVectorFindReturnsLastAdded) {
  foundation::KeyVector<int, KeyedItem> items;
  items.Add(new KeyedItem{1, "first"});
  items.Add(new KeyedItem{1, "second"});
  items.Add(new KeyedItem{2, "other"});
  EXPECT_EQ(items.Find(1).text, "second");
  EXPECT_EQ(items.Find(2).text, "other");
  EXPECT_EQ(&items.Find(3), &items.GetDefaultItem());
}

TEST(UniClassArrayTest, RemovingDeletesItems) {
  // A local class cannot use an automatic variable of its function, so the counter is static.
  static int alive = 0;
  struct Counted {
    Counted() { ++alive; }
    ~Counted() { --alive; }
  };
  {
    Uni::BasicClassArrayT<Counted> items;  // its default item counts as one
    items.Add(new Counted);
    items.Add(new Counted);
    // Two added items and the array's own default item make three.
    EXPECT_EQ(alive, 3);
    items.RemoveAt(0);
    EXPECT_EQ(alive, 2);
    items.Add(new Counted);
    items.RemoveAll();
    EXPECT_EQ(alive, 1);
    // Leaves one item in the array so that its destructor has something to delete besides the
    // default.
    items.Add(new Counted);
  }
  EXPECT_EQ(alive, 0) << "destructor deletes the items and the default";
}

TEST(UniMapTest, UnknownKeyGivesDefault) {
  Uni::MapT<std::string, std::string> map("leer");
  map.SetValue("a", "1");
  map.SetValue("a", "2");
  EXPECT_EQ(map.GetValue("a"), "2") << "replaced";
  EXPECT_EQ(map.GetValue("A"), "leer") << "text keys are case-sensitive";
  EXPECT_TRUE(map.HasKey("a"));
  EXPECT_FALSE(map.HasKey("b"));
  EXPECT_EQ(map.GetCount(), 1);

  Uni::MapT<unsigned long, int> numbers(-1);
  numbers.SetValue(10, 1);
  numbers.SetValue(9, 2);
  EXPECT_EQ(numbers.GetValue(8), -1);
  // As text "10" would sort before "9"; the first key being 9 shows that the order is numeric.
  EXPECT_EQ(numbers.Items().begin()->first, 9u) << "numeric keys ordered as numbers";
}

}  // namespace
