#pragma once
// A growable owned byte block with a used size; bytes beyond the used size
// are zero.

#include <cstdint>
#include <memory>
#include <string_view>

namespace foundation {

class CByteBuffer {
 public:
  // Reallocates to `size` zeroed bytes keeping the old bytes that fit; the
  // used size is cut to `size`. False (buffer emptied) when memory runs out.
  bool Grow(int size);
  // Decodes standard Base64 (RFC 4648) into the buffer, skipping characters
  // outside the alphabet ("=", line breaks, blanks); a final group of two or
  // three characters yields one or two bytes. An empty text clears the
  // bytes. False only when memory runs out.
  bool SetFromBase64(std::string_view text);
  // Frees the block; used size and capacity become 0.
  void Free();

  const uint8_t* GetData() const { return m_data.get(); }
  int GetSize() const { return m_size; }
  int GetCapacity() const { return m_capacity; }

 private:
  std::unique_ptr<uint8_t[]> m_data;
  int m_size = 0;
  int m_capacity = 0;
};

}  // namespace foundation
