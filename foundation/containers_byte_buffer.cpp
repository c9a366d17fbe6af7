/*
 * Manages one heap block with a capacity and a used size. SetFromBase64 enlarges it through Grow
 * when needed, and Grow empties the buffer through Free if the allocation fails.
 */
#include "foundation/containers_byte_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "foundation/byte_array.h"

namespace foundation {

bool CByteBuffer::Grow(int size) {
  size = std::max(size, 0);
  // The extra byte makes even size 0 a real block, and the trailing `()` zeroes it. The old block
  // stays alive until its bytes are copied.
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[static_cast<size_t>(size) + 1]());
  if (!block) {
    Free();
    return false;
  }
  if (m_data)
    std::memcpy(block.get(), m_data.get(), static_cast<size_t>(std::min(size, m_capacity)));
  m_data = std::move(block);
  m_size = std::min(m_size, size);
  m_capacity = size;
  return true;
}

bool CByteBuffer::SetFromBase64(std::string_view text) {
  if (text.empty()) {
    if (m_data) std::memset(m_data.get(), 0, static_cast<size_t>(m_capacity));
    m_size = 0;
    return true;
  }
  if (text.size() + 1 > static_cast<size_t>(INT32_MAX)) return false;
  // At least 2 here, so a buffer without a block always goes through Grow before the memset.
  const int needed = static_cast<int>(text.size()) + 1;
  if (m_capacity < needed && !Grow(needed)) return false;
  // Clears the whole capacity, so no bytes of earlier, longer content remain behind the new data.
  std::memset(m_data.get(), 0, static_cast<size_t>(m_capacity));
  std::vector<uint8_t> decoded;
  try {
    AppendBase64Decoded(text, false, decoded);
  } catch (const std::bad_alloc&) {
    m_size = 0;
    return false;
  }
  // Four characters give at most three bytes, so the decoded bytes fit.
  std::memcpy(m_data.get(), decoded.data(), decoded.size());
  m_size = static_cast<int>(decoded.size());
  return true;
}

void CByteBuffer::Free() {
  m_data.reset();
  m_size = 0;
  m_capacity = 0;
}

}  // namespace foundation
