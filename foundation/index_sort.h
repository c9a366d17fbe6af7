#pragma once
// Index sorts: they leave the keys alone and return a permutation, the
// element indexes in sorted order, which the caller applies to its own
// containers. Below 100 keys the whole permutation is insertion-sorted; from
// 100 keys on three pivots first split it into four segments that are then
// insertion-sorted one by one. Within an insertion-sorted segment equal keys
// end up in reverse order of their positions before that segment was sorted;
// callers (and list users) rely on exactly this order.

#include <cstdint>
#include <string>
#include <vector>

namespace foundation {

// Below this many keys no pre-partition takes place.
inline constexpr int kIndexSortPartitionMin = 100;

// Permutation of 0 .. n-1 ordering `texts` by byte (code point) order, case
// sensitive; from 100 texts on the pre-partition compares ignoring case (see
// the header comment). Empty for fewer than two texts or when memory runs out.
std::vector<int> SortTextIndexes(const std::vector<std::string>& texts);

// Permutation of 0 .. n-1 ordering `values[0..n-1]` as signed integers.
// Empty for n below 2 or when memory runs out.
std::vector<int> SortIntIndexes(const int32_t* values, int n);

// As SortIntIndexes, the values compared as unsigned integers.
std::vector<int> SortUIntIndexes(const uint32_t* values, int n);

// Moves the entries of positions low .. high of `perm` so that keys below
// `pivot` (texts: not above it, ignoring case) stand left of the returned
// position and keys not below it stand right of it. `n` is the size of the
// whole permutation; the result is at most n-1.
int PartitionTextIndexes(const std::vector<std::string>& texts, int* perm, int n, int low, int high,
                         const std::string& pivot);
int PartitionIntIndexes(const int32_t* values, int* perm, int n, int low, int high, int32_t pivot);
int PartitionUIntIndexes(const uint32_t* values, int* perm, int n, int low, int high,
                         uint32_t pivot);

// Sorts positions first .. last (inclusive) of `perm` by key; among equal keys
// the entry that stood later comes first.
void InsertionSortTextIndexes(const std::vector<std::string>& texts, int* perm, int first,
                              int last);
void InsertionSortIntIndexes(const int32_t* values, int* perm, int first, int last);
void InsertionSortUIntIndexes(const uint32_t* values, int* perm, int first, int last);

}  // namespace foundation
