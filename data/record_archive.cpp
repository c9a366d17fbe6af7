#include "data/record_archive.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"

namespace data {
namespace {

// The stored-text rule of platform::DecodeStoredText, decoding into `out`
// so that a record object reused by the cursor keeps its strings' memory.
void DecodeStoredTextInto(std::string_view bytes, std::string& out) {
  const size_t n = bytes.size();
  size_t i = 0;
  while (i < n && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
  // ASCII, or valid UTF-8 with a multi-byte sequence: taken as it is.
  if (i == n || platform::IsValidUtf8(bytes.substr(i))) {
    out.assign(bytes.data(), n);
    return;
  }
  // Windows-1252: each byte from 0x80 becomes two or three UTF-8 bytes.
  // The length is counted first so that the text is written in one go.
  size_t length = n;
  for (size_t j = i; j < n; ++j) {
    const auto byte = static_cast<unsigned char>(bytes[j]);
    if (byte >= 0x80) length += platform::Cp1252ToCodePoint(byte) >= 0x800 ? 2 : 1;
  }
  out.resize(length);
  char* p = out.data();
  std::memcpy(p, bytes.data(), i);
  p += i;
  for (; i < n; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      *p++ = static_cast<char>(byte);
      continue;
    }
    const char32_t cp = platform::Cp1252ToCodePoint(byte);
    if (cp < 0x800) {
      *p++ = static_cast<char>(0xC0 | cp >> 6);
    } else {
      *p++ = static_cast<char>(0xE0 | cp >> 12);
      *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    }
    *p++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

CRecordArchive::CRecordArchive(Direction direction) : direction_(direction) {
  if (direction_ == kStore) bytes_.reserve(1024);
}

CRecordArchive CRecordArchive::ForImage(const uint8_t* image, size_t length) {
  CRecordArchive ar(kLoad);
  length = std::min(length, kArchiveSize);
  ar.bytes_.assign(image, image + length);
  ar.data_ = ar.bytes_.data();
  ar.size_ = ar.bytes_.size();
  return ar;
}

void CRecordArchive::Write(const void* data, size_t length) {
  // Store position and bytes written are the same length.
  const auto* p = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + length);
  position_ += length;
}

void CRecordArchive::StoreOrSkipInt(int32_t& value) {
  if (!Fits(4)) {
    if (IsStoring()) overflowed_ = true;
    return;
  }
  if (IsStoring()) {
    uint8_t b[4];
    PutInt32(b, value);
    Write(b, 4);
  }
}

void CRecordArchive::SerializeString(std::string& text) {
  if (IsStoring()) {
    const std::string stored = platform::EncodeStoredText(text);
    // A NUL inside the text would end it early on load: it ends it here too.
    const size_t length = std::min(stored.size(), std::strlen(stored.c_str()));
    if (!TakeUnguarded(length + 1)) return;
    Write(stored.data(), length);
    const uint8_t nul = 0;
    Write(&nul, 1);
    return;
  }
  if (position_ >= kArchiveSize) {
    text.clear();
    return;
  }
  // Bytes past the image read as zero, so the text ends at the image's end
  // at the latest.
  size_t end = position_;
  if (position_ < size_) {
    const void* nul = std::memchr(data_ + position_, 0, size_ - position_);
    end = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - data_) : size_;
  }
  end = std::min(end, kArchiveSize - 1);
  DecodeStoredTextInto(
      std::string_view(reinterpret_cast<const char*>(data_) + std::min(position_, size_),
                       end > position_ ? end - position_ : 0),
      text);
  position_ = end + 1;
}

void CRecordArchive::SerializeStringArray(std::vector<std::string>& texts) {
  if (IsStoring()) {
    if (texts.size() > static_cast<size_t>(INT32_MAX)) {
      overflowed_ = true;
      return;
    }
    int32_t count = static_cast<int32_t>(texts.size());
    SerializeInt(count);
    for (auto& t : texts) {
      if (overflowed_) return;
      SerializeString(t);
    }
    return;
  }
  texts.clear();
  int32_t count = 0;
  SerializeInt(count);
  // Each text takes at least one byte, so the buffer's end bounds the loop
  // whatever count a damaged image holds.
  for (int32_t i = 0; i < count && position_ < kArchiveSize; ++i) {
    std::string t;
    SerializeString(t);
    texts.push_back(std::move(t));
  }
}

void CRecordArchive::SerializeIntArray(std::vector<int32_t>& values) {
  if (IsStoring()) {
    if (values.size() > static_cast<size_t>(INT32_MAX)) {
      overflowed_ = true;
      return;
    }
    int32_t count = static_cast<int32_t>(values.size());
    SerializeInt(count);
    for (auto& v : values) {
      if (overflowed_) return;
      SerializeInt(v);
    }
    return;
  }
  values.clear();
  int32_t count = 0;
  SerializeInt(count);
  for (int32_t i = 0; i < count && Fits(4); ++i) {
    int32_t v = 0;
    SerializeInt(v);
    values.push_back(v);
  }
}

void CRecordArchive::SerializeFlags8(int32_t* f0, int32_t* f1, int32_t* f2, int32_t* f3,
                                     int32_t* f4, int32_t* f5, int32_t* f6, int32_t* f7) {
  int32_t* flags[8] = {f0, f1, f2, f3, f4, f5, f6, f7};
  if (!TakeUnguarded(1)) {
    if (IsLoading()) {
      for (auto* f : flags)
        if (f) *f = 0;
    }
    return;
  }
  if (IsStoring()) {
    uint8_t byte = 0;
    for (int k = 0; k < 8; ++k)
      if (flags[k] && *flags[k] != 0) byte |= static_cast<uint8_t>(1u << k);
    Write(&byte, 1);
    return;
  }
  const uint8_t byte = ByteAt(position_);
  for (int k = 0; k < 8; ++k)
    if (flags[k]) *flags[k] = (byte >> k) & 1;
  position_ += 1;
}

void CRecordArchive::SerializeFlags16(std::array<int32_t, 16>& flags) {
  if (!Fits(2)) {
    if (IsStoring()) overflowed_ = true;
    return;
  }
  if (IsStoring()) {
    uint16_t word = 0;
    for (int n = 0; n < 16; ++n)
      if (flags[n] != 0) word |= static_cast<uint16_t>(1u << n);
    const uint8_t b[2] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8)};
    Write(b, 2);
    return;
  }
  const uint16_t word = static_cast<uint16_t>(ByteAt(position_) | ByteAt(position_ + 1) << 8);
  for (int n = 0; n < 16; ++n) flags[n] = (word >> n) & 1;
  position_ += 2;
}

std::vector<uint8_t> CRecordArchive::SplitIntoBlocks() const {
  const size_t length = std::min(position_, bytes_.size());
  const size_t n = BlocksForImage(length);
  std::vector<uint8_t> blocks(n * kBlockSize, 0);
  for (size_t i = 0; i < n; ++i) {
    uint8_t* block = blocks.data() + i * kBlockSize;
    block[kIndexByte] = static_cast<uint8_t>(i);
    block[kCountByte] = static_cast<uint8_t>(std::min<size_t>(n, 255));
    const size_t from = i * kBlockPayload;
    std::memcpy(block + kBlockHeaderSize, bytes_.data() + from,
                std::min(kBlockPayload, length - from));
  }
  return blocks;
}

void CRecordArchive::JoinBlocks(const uint8_t* blocks, size_t count) {
  direction_ = kLoad;
  position_ = 0;
  overflowed_ = false;
  count = std::min(count, kMaxJoinedBlocks);
  if (count == 1) {
    data_ = blocks + kBlockHeaderSize;
    size_ = kBlockPayload;
    return;
  }
  bytes_.resize(count * kBlockPayload);
  for (size_t i = 0; i < count; ++i)
    std::memcpy(bytes_.data() + i * kBlockPayload, blocks + i * kBlockSize + kBlockHeaderSize,
                kBlockPayload);
  data_ = bytes_.data();
  size_ = bytes_.size();
}

}  // namespace data
