#pragma once
// The flat byte image of a stored record. Each record class walks its fields
// in one fixed order in Serialize and calls one routine per field; every
// routine serves both directions (store: field into the image, load: image
// into the field), so the field order is the record's whole file format.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/block_layout.h"
#include "foundation/date.h"

namespace foundation {
class CTimeOfDay;
class CDateTime;
}  // namespace foundation

namespace data {

class CRecordArchive {
 public:
  enum Direction { kLoad = 0, kStore = 1 };

  // A fresh archive: an empty (all-zero) image, position 0.
  explicit CRecordArchive(Direction direction) : direction_(direction) {
    if (direction_ == kStore) bytes_.reserve(1024);
  }

  CRecordArchive(CRecordArchive&&) = default;
  CRecordArchive(const CRecordArchive&) = delete;
  CRecordArchive& operator=(const CRecordArchive&) = delete;

  // A load archive over a copy of `image` (at most kArchiveSize bytes).
  static CRecordArchive ForImage(const uint8_t* image, size_t length);

  bool IsStoring() const { return direction_ == kStore; }
  bool IsLoading() const { return direction_ == kLoad; }

  // Bytes written (store) or read (load) so far; after a store the length of
  // the image.
  size_t GetPosition() const { return position_; }

  // True when a store met a field that did not fit into the buffer. Such an
  // image is incomplete and must not be written; nothing past the buffer
  // was touched.
  bool Overflowed() const { return overflowed_; }

  // Notes that a store met a secret that could not be sealed (no
  // installation key can be had, foundation/secret_text.h): the image
  // lacks it, and the record must not be written.
  void NoteSecretNotSealed() { secretNotSealed_ = true; }
  bool SecretNotSealed() const { return secretNotSealed_; }

  // The image bytes written by a store (GetPosition() bytes).
  const uint8_t* Image() const { return bytes_.data(); }

  // 32-bit integer, little-endian; skipped whole when it would pass the
  // buffer's end (on load the field keeps its value).
  void SerializeInt(int32_t& value) {
    if (direction_ == kLoad && position_ + 4 <= size_) {
      value = GetInt32(data_ + position_);
      position_ += 4;
    } else {
      SerializeIntSlow(value);
    }
  }

  // Text: its stored bytes and a NUL. On load the characters up to the next
  // NUL. Texts are stored in Windows-1252 when every character fits, in
  // UTF-8 otherwise.
  void SerializeString(std::string& text) {
    if (direction_ == kLoad) {
      LoadString(text);
    } else {
      StoreString(text);
    }
  }

  // On load, steps over a text exactly as SerializeString loads one, without
  // decoding it (a walk that does not read the text). Does nothing on store.
  void SkipString() {
    if (direction_ != kLoad) return;
    if (position_ < size_ && position_ < kArchiveSize && data_[position_] == 0) {
      ++position_;  // the empty text, the most common one
      return;
    }
    TakeStoredText();
  }

  // A 32-bit count, then each text. On load the list is emptied first.
  void SerializeStringArray(std::vector<std::string>& texts);
  void SerializeStringVector(std::vector<std::string>& texts) { SerializeStringArray(texts); }

  // A 32-bit count, then each element as a 32-bit integer. On load the list
  // is emptied first.
  void SerializeIntArray(std::vector<int32_t>& values);

  // One byte holding up to eight flags, flag k in bit k (stored as 1 when
  // non-zero, loaded as 0 or 1). A null flag is neither stored nor loaded.
  void SerializeFlags8(int32_t* f0, int32_t* f1 = nullptr, int32_t* f2 = nullptr,
                       int32_t* f3 = nullptr, int32_t* f4 = nullptr, int32_t* f5 = nullptr,
                       int32_t* f6 = nullptr, int32_t* f7 = nullptr) {
    if (direction_ == kLoad && Fits(1)) {
      const unsigned byte = ByteAt(position_);
      position_ += 1;
      LoadFlag(f0, byte, 0), LoadFlag(f1, byte, 1), LoadFlag(f2, byte, 2), LoadFlag(f3, byte, 3);
      LoadFlag(f4, byte, 4), LoadFlag(f5, byte, 5), LoadFlag(f6, byte, 6), LoadFlag(f7, byte, 7);
      return;
    }
    int32_t* const flags[8] = {f0, f1, f2, f3, f4, f5, f6, f7};
    StoreFlagsOrSkip(flags);
  }
  void SerializeFlags5(int32_t* f0, int32_t* f1, int32_t* f2, int32_t* f3, int32_t* f4) {
    SerializeFlags8(f0, f1, f2, f3, f4);
  }
  void SerializeFlags2(int32_t* f0, int32_t* f1) { SerializeFlags8(f0, f1); }

  // Sixteen flags in a little-endian 16-bit word; skipped whole when it
  // would pass the buffer's end.
  void SerializeFlags16(std::array<int32_t, 16>& flags);

  // A date packed as day | month << 8 | year << 16 (0 for the empty date).
  // On load a value outside day 1..32, month 1..12, year 1..2999 gives the
  // empty date.
  void SerializeDate(foundation::CDate& date) {
    if (direction_ == kLoad && position_ + 4 <= size_) {
      const auto packed = static_cast<uint32_t>(GetInt32(data_ + position_));
      position_ += 4;
      date.SetChecked(static_cast<int>(packed & 0xFF), static_cast<int>((packed >> 8) & 0xFF),
                      static_cast<int>(packed >> 16));
    } else {
      SerializeDateSlow(date);
    }
  }

  // Hour and minute as two bytes (no time as hour 255).
  void SerializeTime(foundation::CTimeOfDay& time);

  // Packed date and packed time as two 32-bit values.
  void SerializeDateTime(foundation::CDateTime& dateTime);

  // An encoded text: stored scrambled (foundation/text_scrambler.h), read
  // back through the unscrambler. A text in the sealed form of stored
  // secrets (foundation/secret_text.h) and the empty text are stored and
  // read as they are; on load `sealed` (when given) tells whether the
  // stored text was in the sealed form.
  void SerializeEncodedString(std::string& text, bool* sealed = nullptr);

  // Cuts the image (GetPosition() bytes) into BlocksForImage(length) blocks
  // of kBlockSize bytes: byte 1 the index, byte 2 the count, bytes 8.. the
  // payload; the rest zero. Bytes 0, 3..7 are left for the store.
  std::vector<uint8_t> SplitIntoBlocks() const;

  // Makes this a load archive over the payloads of `count` consecutive
  // blocks (at most kMaxJoinedBlocks are joined), position 0. A single
  // block is read in place: `blocks` must outlive the load.
  void JoinBlocks(const uint8_t* blocks, size_t count) {
    direction_ = kLoad;
    position_ = 0;
    overflowed_ = false;
    if (count == 1) {
      data_ = blocks + kBlockHeaderSize;
      size_ = kBlockPayload;
    } else {
      JoinSeveralBlocks(blocks, count);
    }
  }

 private:
  // Room for `width` more bytes at the position.
  bool Fits(size_t width) const { return position_ + width <= kArchiveSize; }
  uint8_t ByteAt(size_t offset) const { return offset < size_ ? data_[offset] : 0; }
  int32_t ReadInt32At(size_t offset) const {
    if (offset + 4 <= size_) return GetInt32(data_ + offset);
    const uint8_t b[4] = {ByteAt(offset), ByteAt(offset + 1), ByteAt(offset + 2),
                          ByteAt(offset + 3)};
    return GetInt32(b);
  }
  void Write(const void* data, size_t length);
  // Takes an unguarded field of `width` bytes: true when it fits; on store a
  // misfit marks the archive as overflowed.
  bool TakeUnguarded(size_t width) {
    if (Fits(width)) return true;
    if (direction_ == kStore) overflowed_ = true;
    return false;
  }
  void LoadString(std::string& text);
  // The stored bytes of the text at the position (up to its NUL, the
  // image's end or the buffer's last byte), the position moved past it.
  std::string_view TakeStoredText();
  void StoreString(const std::string& text);
  // SerializeDate for a store, and for a load that reaches past the image.
  void SerializeDateSlow(foundation::CDate& date);
  // JoinBlocks for any count but 1: the payloads are copied into bytes_.
  void JoinSeveralBlocks(const uint8_t* blocks, size_t count);
  // SerializeInt for a store, and for a load that reaches past the image.
  void SerializeIntSlow(int32_t& value);
  static void LoadFlag(int32_t* flag, unsigned byte, int k) {
    if (flag) *flag = static_cast<int32_t>((byte >> k) & 1);
  }
  // The flag byte of a store, or of a load that does not fit.
  void StoreFlagsOrSkip(int32_t* const (&flags)[8]);

  Direction direction_;
  // Store: the bytes written so far. Load: a copy of the image when the
  // archive owns it.
  std::vector<uint8_t> bytes_;
  // Load: the image read, owned or not; bytes past its end read as zero, as
  // if the buffer had been zeroed.
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t position_ = 0;
  bool overflowed_ = false;
  bool secretNotSealed_ = false;
};

}  // namespace data
