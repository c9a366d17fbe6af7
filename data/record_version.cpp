#include "data/block_layout.h"

// XXH3 compiled into this file alone: the fingerprint runs for every record
// a walk reads, and the inlined form lets the compiler use vector loads.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace data {

uint64_t RecordVersion(const uint8_t* blocks, int32_t n) {
  const size_t bytes = static_cast<size_t>(n < 0 ? 0 : n) * kBlockSize;
  const uint64_t h = XXH3_64bits(blocks, bytes);
  if (h == 0) return 1;
  return h == kVersionNotForSaving ? h - 1 : h;
}

}  // namespace data
