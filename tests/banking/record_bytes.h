#pragma once
// Builds expected record images byte by byte and runs records through the
// record archive.

#include <cstdint>
#include <string>
#include <vector>

#include "data/record_archive.h"
#include "data/var_data.h"

namespace banking::test {

class Bytes {
 public:
  Bytes& Int(int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
    return *this;
  }
  // An ASCII text and its NUL.
  Bytes& Text(const std::string& s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    bytes.push_back(0);
    return *this;
  }
  Bytes& Byte(uint8_t b) {
    bytes.push_back(b);
    return *this;
  }
  Bytes& Date(int day, int month, int year) { return Int(day | month << 8 | year << 16); }
  std::vector<uint8_t> bytes;
};

inline std::vector<uint8_t> Store(data::CVarData& record) {
  data::CRecordArchive ar(data::CRecordArchive::kStore);
  record.Serialize(ar);
  return std::vector<uint8_t>(ar.Image(), ar.Image() + ar.GetPosition());
}

inline void Load(data::CVarData& record, const std::vector<uint8_t>& image) {
  auto ar = data::CRecordArchive::ForImage(image.data(), image.size());
  record.Serialize(ar);
}

}  // namespace banking::test
