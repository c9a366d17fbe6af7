#pragma once
// The byte layout of a book file: 256-byte blocks, block 0 the header, every
// other block an 8-byte block header and 248 bytes of a record image.

#include <cstddef>
#include <cstdint>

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

}  // namespace data
