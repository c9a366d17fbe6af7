#include "foundation/containers_byte_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace foundation {

namespace {

// Value of a Base64 character of the standard alphabet, -1 for any other.
int Base64Value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

bool CByteBuffer::Grow(int size) {
  size = std::max(size, 0);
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
  const int needed = static_cast<int>(text.size()) + 1;
  if (m_capacity < needed && !Grow(needed)) return false;
  std::memset(m_data.get(), 0, static_cast<size_t>(m_capacity));
  uint8_t* out = m_data.get();
  int count = 0;
  uint32_t bits = 0;
  int group = 0;
  for (unsigned char c : text) {
    const int v = Base64Value(c);
    if (v < 0) continue;
    bits = (bits << 6) | static_cast<uint32_t>(v);
    if (++group == 4) {
      out[count++] = static_cast<uint8_t>(bits >> 16);
      out[count++] = static_cast<uint8_t>(bits >> 8);
      out[count++] = static_cast<uint8_t>(bits);
      bits = 0;
      group = 0;
    }
  }
  if (group == 2) {
    out[count++] = static_cast<uint8_t>(bits >> 4);
  } else if (group == 3) {
    out[count++] = static_cast<uint8_t>(bits >> 10);
    out[count++] = static_cast<uint8_t>(bits >> 2);
  }
  m_size = count;
  return true;
}

void CByteBuffer::Free() {
  m_data.reset();
  m_size = 0;
  m_capacity = 0;
}

}  // namespace foundation
