#include "data/record_archive.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"

namespace data {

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
  if (length <= 4) {
    // Integers and flags: a few bytes appended one by one cost less than a
    // range insert.
    for (size_t i = 0; i < length; ++i) bytes_.push_back(p[i]);
  } else {
    bytes_.insert(bytes_.end(), p, p + length);
  }
  position_ += length;
}

void CRecordArchive::SerializeIntSlow(int32_t& value) {
  // A field that would pass the buffer's end is skipped whole; on load the
  // field keeps its value.
  if (!Fits(4)) {
    if (IsStoring()) overflowed_ = true;
    return;
  }
  if (IsStoring()) {
    uint8_t b[4];
    PutInt32(b, value);
    Write(b, 4);
    return;
  }
  value = ReadInt32At(position_);
  position_ += 4;
}

void CRecordArchive::StoreString(const std::string& text) {
  const std::string stored = platform::EncodeStoredText(text);
  // A NUL inside the text would end it early on load: it ends it here too.
  const size_t length = std::min(stored.size(), std::strlen(stored.c_str()));
  if (!TakeUnguarded(length + 1)) return;
  Write(stored.data(), length);
  const uint8_t nul = 0;
  Write(&nul, 1);
}

std::string_view CRecordArchive::TakeStoredText() {
  if (position_ >= kArchiveSize) return {};
  // Bytes past the image read as zero, so the text ends at the image's end
  // at the latest, and at the buffer's last byte.
  if (position_ >= size_ || data_[position_] == 0) {
    ++position_;
    return {};
  }
  const size_t limit = std::min(size_, kArchiveSize - 1);
  const auto* start = data_ + position_;
  const size_t room = limit - position_;
  const void* nul = std::memchr(start, 0, room);
  const size_t length = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - start) : room;
  position_ += length + 1;
  return {reinterpret_cast<const char*>(start), length};
}

void CRecordArchive::LoadString(std::string& text) {
  platform::DecodeStoredTextInto(TakeStoredText(), text);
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

void CRecordArchive::StoreFlagsOrSkip(int32_t* const (&flags)[8]) {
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

void CRecordArchive::JoinSeveralBlocks(const uint8_t* blocks, size_t count) {
  count = std::min(count, kMaxJoinedBlocks);
  bytes_.resize(count * kBlockPayload);
  for (size_t i = 0; i < count; ++i)
    std::memcpy(bytes_.data() + i * kBlockPayload, blocks + i * kBlockSize + kBlockHeaderSize,
                kBlockPayload);
  data_ = bytes_.data();
  size_ = bytes_.size();
}

}  // namespace data
