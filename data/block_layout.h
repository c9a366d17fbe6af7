#pragma once
// The byte layout of a book file: 256-byte blocks, block 0 the header, every
// other block an 8-byte block header and 248 bytes of a record image.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace data {

inline constexpr size_t kBlockSize = 256;
inline constexpr size_t kBlockHeaderSize = 8;
inline constexpr size_t kBlockPayload = kBlockSize - kBlockHeaderSize;
static_assert(kBlockPayload == 248);

// Offsets inside a block header.
inline constexpr size_t kInUseByte = 0;
inline constexpr size_t kIndexByte = 1;
inline constexpr size_t kCountByte = 2;
inline constexpr size_t kTypeByte = 3;
inline constexpr size_t kIdOffset = 4;

// The in-use byte a block gets when the file ended inside it (a write cut
// short by a crash): the block stays in use, so it is never reused, but it
// belongs to no whole record, since its lost bytes cannot be known.
inline constexpr uint8_t kCutBlockMark = 2;

// Offsets inside the header block (block 0).
inline constexpr size_t kHeaderNextIdOffset = 4;
inline constexpr uint8_t kHeaderMarker = 1;

// A record image is built in a buffer of this size...
inline constexpr size_t kArchiveSize = 60000;
// ...but loading joins at most this many blocks, so a stored image may be at
// most kMaxImageSize bytes long to be read back whole.
inline constexpr size_t kMaxJoinedBlocks = 241;
inline constexpr size_t kMaxImageSize = kMaxJoinedBlocks * kBlockPayload;
static_assert(kMaxImageSize == 59768 && kMaxImageSize <= kArchiveSize);
// The count byte of a block must be able to hold the block count of a record.
static_assert(kMaxJoinedBlocks <= 255);

// Record types of a book.
inline constexpr int32_t kTypeAccount = 10;
inline constexpr int32_t kTypeBooking = 11;
inline constexpr int32_t kTypeOption = 12;
inline constexpr int32_t kTypeRule = 13;
inline constexpr int32_t kTypeEuCountry = 14;
inline constexpr int32_t kTypeBankAccount = 101;
inline constexpr int32_t kTypeBankItem = 102;

// Number of blocks an image of `imageLength` bytes occupies.
constexpr size_t BlocksForImage(size_t imageLength) {
  return (imageLength + kBlockPayload - 1) / kBlockPayload;
}
static_assert(BlocksForImage(0) == 0 && BlocksForImage(248) == 1 && BlocksForImage(249) == 2);

// Little-endian 32-bit access to bytes of a block.
inline int32_t GetInt32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 |
                              static_cast<uint32_t>(p[3]) << 24);
}
inline void PutInt32(uint8_t* p, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

// True when `block` (kBlockSize bytes) is a book header: marker 1, bytes
// 1..3 zero, a next record id of at least 1 and bytes 8..255 zero. Anything
// else is not a book, however its first byte looks.
inline bool IsBookHeader(const uint8_t* block) {
  if (block[0] != kHeaderMarker || block[1] != 0 || block[2] != 0 || block[3] != 0) return false;
  if (GetInt32(block + kHeaderNextIdOffset) < 1) return false;
  for (size_t i = kBlockHeaderSize; i < kBlockSize; ++i)
    if (block[i] != 0) return false;
  return true;
}

// The number of blocks of the whole record that starts at `blocks`, or 0
// when none starts there. A record start is in use (byte 0 = 1) with index
// 0, a count n of at least 1 and an id of at least 1; it is whole when n <= `available` and each
// of its n blocks is in use with index i, the same count, type and id.
inline int32_t WholeRecordBlocks(const uint8_t* blocks, int32_t available) {
  const uint8_t* first = blocks;
  const int32_t n = first[kCountByte];
  if (first[kInUseByte] != 1 || first[kIndexByte] != 0 || n < 1 || n > available ||
      GetInt32(first + kIdOffset) < 1)
    return 0;
  for (int32_t i = 1; i < n; ++i) {
    const uint8_t* block = blocks + static_cast<size_t>(i) * kBlockSize;
    if (block[kInUseByte] != 1 || block[kIndexByte] != i || block[kCountByte] != n ||
        block[kTypeByte] != first[kTypeByte] ||
        std::memcmp(block + kIdOffset, first + kIdOffset, 4) != 0)
      return 0;
  }
  return n;
}

// A fingerprint of the whole record of `n` blocks at `blocks`, as stored
// (headers and image): two versions of a record differ in it, so a save can
// tell whether the record is still the version that was loaded. Never 0.
// Every record a walk reads gets one, so it must cost little beside the read.
// Never kVersionNotForSaving either.
uint64_t RecordVersion(const uint8_t* blocks, int32_t n);
// The version of a record loaded only for reading: no stored record has it,
// so a save of such a record is always refused as a conflict.
inline constexpr uint64_t kVersionNotForSaving = ~uint64_t{0};

}  // namespace data
