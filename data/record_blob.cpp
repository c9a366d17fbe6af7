/*
 * Turns records into self-contained byte blobs and back by running the record's own Serialize
 * against a storing or a loading archive, with the length in the blob's header checked before an
 * image is read.
 */
#include "data/record_blob.h"

#include "data/block_layout.h"
#include "data/record_archive.h"
#include "data/var_data.h"

namespace data {
namespace {

constexpr size_t kBlobHeader = 12;

}  // namespace

int AppendRecordBlob(RecordBlobArray& blobs, CVarData& record) {
  CRecordArchive ar(CRecordArchive::kStore);
  record.Serialize(ar);
  if (ar.Overflowed()) return -1;
  const size_t length = ar.GetPosition();
  RecordBlob blob(kBlobHeader + length);
  PutInt32(blob.data(), record.GetRecordId());
  PutInt32(blob.data() + 4, static_cast<int32_t>(length));
  PutInt32(blob.data() + 8, record.GetRecordType());
  std::copy(ar.Image(), ar.Image() + length, blob.begin() + kBlobHeader);
  blobs.push_back(std::move(blob));
  return static_cast<int>(blobs.size() - 1);
}

bool LoadRecordBlobAt(const RecordBlobArray& blobs, int index, CVarData& record) {
  if (index < 0 || static_cast<size_t>(index) >= blobs.size()) return false;
  const RecordBlob& blob = blobs[static_cast<size_t>(index)];
  if (blob.size() < kBlobHeader) return false;
  const int32_t length = GetInt32(blob.data() + 4);
  // The size check above keeps this subtraction from wrapping below zero; a 20-byte blob allows a
  // length of at most 8.
  if (length < 0 || static_cast<size_t>(length) > blob.size() - kBlobHeader) return false;
  auto ar = CRecordArchive::ForImage(blob.data() + kBlobHeader, static_cast<size_t>(length));
  record.Serialize(ar);
  record.SetRecordId(GetInt32(blob.data()));
  return true;
}

bool LoadRecordBlobById(const RecordBlobArray& blobs, int32_t id, CVarData& record) {
  for (size_t i = 0; i < blobs.size(); ++i) {
    // Slots too short for a header are skipped before their id is read. The first match decides,
    // even if its length then fails the check.
    if (blobs[i].size() >= kBlobHeader && GetInt32(blobs[i].data()) == id)
      return LoadRecordBlobAt(blobs, static_cast<int>(i), record);
  }
  return false;
}

}  // namespace data
