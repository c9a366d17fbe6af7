/*
 * Checks functions that sort keys indirectly: the keys stay where they are and the result lists
 * their positions in ascending key order. The small cases fix two rules that an ordinary stable
 * sort does not follow: of equal keys the later position comes first, and a single key gives an
 * empty result. The partition and segment steps are also called on their own, on a permutation
 * array that the test owns and they rearrange in place. Random inputs come from fixed seeds, so a
 * failing round can be repeated.
 */
#include "foundation/index_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace foundation {
namespace {

TEST(IndexSortTest, IntCases) {
  struct Case {
    const char* name;
    std::vector<int32_t> keys;
    std::vector<int> expected;
  };
  // For {3, 1, 3} the 1 at position 1 leads, then the two 3s follow with position 2 ahead of
  // position 0, which gives {1, 2, 0}.
  const Case cases[] = {
      {"empty", {}, {}},
      {"one key gives no result", {7}, {}},
      {"3 1 3: equal keys in reverse order", {3, 1, 3}, {1, 2, 0}},
      {"-1 before 0", {0, -1}, {1, 0}},
      {"already sorted", {1, 2, 3}, {0, 1, 2}},
      {"all equal", {4, 4, 4, 4}, {3, 2, 1, 0}},
      {"extremes", {INT32_MAX, INT32_MIN, 0}, {1, 2, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SortIntIndexes(c.keys.data(), static_cast<int>(c.keys.size())), c.expected) << c.name;
  }
}

TEST(IndexSortTest, UIntCases) {
  struct Case {
    const char* name;
    std::vector<uint32_t> keys;
    std::vector<int> expected;
  };
  // 0xFFFFFFFF read as a signed number would be -1 and sort before 0, so {1, 0} holds only if the
  // comparison is unsigned.
  const Case cases[] = {
      {"one key gives no result", {7}, {}},
      {"largest value after 0", {0xFFFFFFFFu, 0}, {1, 0}},
      {"equal keys reversed", {5, 2, 5, 2}, {3, 1, 2, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SortUIntIndexes(c.keys.data(), static_cast<int>(c.keys.size())), c.expected)
        << c.name;
  }
}

TEST(IndexSortTest, HundredEqualIntsComeOutReversed) {
  std::vector<int32_t> keys(100, 42);
  std::vector<int> expected;
  for (int i = 99; i >= 0; --i) expected.push_back(i);
  EXPECT_EQ(SortIntIndexes(keys.data(), 100), expected);
}

// With every key equal to the pivot 42 no key is smaller, so the left part is empty and the split
// is the low bound itself, also for a range of one entry. The calls share perm; whatever order one
// leaves behind cannot matter to the next, because all keys are equal.
TEST(IndexSortTest, PartitionOfEqualKeysSplitsAtLow) {
  std::vector<int32_t> keys(100, 42);
  std::vector<int> perm(100);
  for (int i = 0; i < 100; ++i) perm[i] = i;
  EXPECT_EQ(PartitionIntIndexes(keys.data(), perm.data(), 100, 0, 99, 42), 0);
  EXPECT_EQ(PartitionIntIndexes(keys.data(), perm.data(), 100, 0, 0, 42), 0);
  EXPECT_EQ(PartitionIntIndexes(keys.data(), perm.data(), 100, 99, 99, 42), 99);
}

TEST(IndexSortTest, PartitionPutsSmallerKeysLeft) {
  const std::vector<int32_t> keys = {9, 1, 8, 2, 7, 3};
  std::vector<int> perm = {0, 1, 2, 3, 4, 5};
  // The last argument is a pivot value, not a position, and 5 need not occur among the keys.
  const int s = PartitionIntIndexes(keys.data(), perm.data(), 6, 0, 5, 5);
  for (int i = 0; i < s; ++i) EXPECT_LT(keys[perm[i]], 5) << "position " << i;
  // Position s lies in neither loop, so the test leaves open which key stands there.
  for (int i = s + 1; i < 6; ++i) EXPECT_GE(keys[perm[i]], 5) << "position " << i;
}

// The literal insertion of each entry before the first placed entry whose
// key is not smaller: the order the segment sorts must give.
void ReferenceInsertion(const std::vector<int32_t>& keys, int* perm, int first, int last) {
  std::vector<int> list = {perm[first]};
  for (int p = first + 1; p <= last; ++p) {
    const int e = perm[p];
    // The scan stops at the first key that is not smaller, so an entry lands in front of its
    // equals: two entries with key 4 in the order 0, 1 become 1, 0.
    size_t at = 0;
    while (at < list.size() && keys[list[at]] < keys[e]) ++at;
    list.insert(list.begin() + static_cast<long>(at), e);
  }
  for (size_t i = 0; i < list.size(); ++i) perm[first + static_cast<int>(i)] = list[i];
}

TEST(IndexSortTest, SegmentSortMatchesLiteralInsertion) {
  std::mt19937 rng(7);
  for (int round = 0; round < 50; ++round) {
    const int n = 2 + static_cast<int>(rng() % 60);
    std::vector<int32_t> keys(n);
    // Only the five keys -2 to 2 occur, so segments hold many duplicates and the order among
    // equals gets tested.
    for (auto& k : keys) k = static_cast<int32_t>(rng() % 5) - 2;
    std::vector<int> a(n), b(n);
    for (int i = 0; i < n; ++i) a[i] = i;
    // Shuffling separates an entry's place in the array from its index, so a sort that broke ties
    // by index would be noticed.
    std::shuffle(a.begin(), a.end(), rng);
    b = a;
    const int first = static_cast<int>(rng() % n);
    // The divisor is at least 1 because first is at most n - 1, and last stays within first to n -
    // 1.
    const int last = first + static_cast<int>(rng() % (n - first));
    InsertionSortIntIndexes(keys.data(), a.data(), first, last);
    ReferenceInsertion(keys, b.data(), first, last);
    // Whole arrays are compared, so entries outside first to last must also be untouched.
    EXPECT_EQ(a, b) << "round " << round << " n " << n;
  }
}

TEST(IndexSortTest, LargeInputIsSortedPermutation) {
  std::mt19937 rng(11);
  for (int n : {99, 100, 101, 5000}) {
    std::vector<int32_t> keys(n);
    for (auto& k : keys) k = static_cast<int32_t>(rng() % 200) - 100;
    const std::vector<int> perm = SortIntIndexes(keys.data(), n);
    ASSERT_EQ(static_cast<int>(perm.size()), n) << "n " << n;
    std::vector<bool> seen(n);
    for (int i = 0; i < n; ++i) {
      seen[perm[i]] = true;
      if (i > 0) {
        EXPECT_LE(keys[perm[i - 1]], keys[perm[i]]) << "n " << n << " pos " << i;
      }
    }
    // If n entries mark n different positions, none is repeated and none is left out.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), n) << "n " << n;
  }
}

TEST(IndexSortTest, TextCasesBelowHundredAreCaseSensitive) {
  struct Case {
    const char* name;
    std::vector<std::string> texts;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"one text", {"a"}, {}},
      {"upper before lower", {"b", "a", "B"}, {2, 1, 0}},
      {"digits as characters", {"9", "10"}, {1, 0}},
      {"equal texts reversed", {"x", "y", "x"}, {2, 0, 1}},
      {"empty first", {"a", ""}, {1, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(SortTextIndexes(c.texts), c.expected) << c.name;
}

TEST(IndexSortTest, TextPartitionSeparatesIgnoringCase) {
  // From 100 texts on, letter-led texts are split at "N", "G" and "T"
  // ignoring case and each segment is then ordered case-sensitively: "apple"
  // comes before the m-texts and "Zebra" after them, though upper case sorts
  // before lower case within a segment ("Zebra" before "zz").
  std::vector<std::string> texts;
  // The 97 m-texts and the three below make exactly 100, the count from which texts are
  // partitioned.
  for (int i = 0; i < 97; ++i) texts.push_back("m" + std::to_string(i));
  texts.push_back("Zebra");
  texts.push_back("zz");
  texts.push_back("apple");
  const std::vector<int> perm = SortTextIndexes(texts);
  ASSERT_EQ(perm.size(), 100u);
  EXPECT_EQ(perm[0], 99) << "apple first";
  EXPECT_EQ(perm[98], 97) << "Zebra after every m-text";
  EXPECT_EQ(perm[99], 98) << "zz last";
  // Positions 1 to 97 hold the m-texts, in byte order rather than by number: "m10" comes before
  // "m2".
  for (int i = 2; i < 98; ++i) {
    EXPECT_LT(texts[perm[i - 1]], texts[perm[i]]) << "m-texts in byte order at " << i;
  }
}

TEST(IndexSortTest, TextPivotsFollowDigitLedMajority) {
  // Mostly digit-led: pivots "5", "2", "7" ignore letter case, so only the
  // digit order matters between the segments.
  std::vector<std::string> texts;
  // Each of the ten texts occurs ten times, so neighbours may be equal.
  for (int i = 0; i < 100; ++i) texts.push_back(std::to_string(i % 10) + "x");
  const std::vector<int> perm = SortTextIndexes(texts);
  ASSERT_EQ(perm.size(), 100u);
  for (size_t i = 1; i < perm.size(); ++i) {
    EXPECT_LE(texts[perm[i - 1]], texts[perm[i]]) << "pos " << i;
  }
}

}  // namespace
}  // namespace foundation
