#pragma once
// Record images kept in memory (record blobs), for callers that need a
// snapshot of records without the store. A blob is 12 + L bytes: the record
// id, the image length L and the record type (32-bit little-endian each),
// then the L image bytes.

#include <cstdint>
#include <vector>

namespace data {

class CVarData;

using RecordBlob = std::vector<uint8_t>;
// Blobs belong to the array; an empty blob is an empty slot.
using RecordBlobArray = std::vector<RecordBlob>;

// Serialises `record` and appends its blob; returns the blob's index, or -1
// when the image does not fit into a record.
int AppendRecordBlob(RecordBlobArray& blobs, CVarData& record);

// Loads the blob at `index` into `record` and sets the record's id from it.
// False for an index outside the array, an empty or damaged slot.
bool LoadRecordBlobAt(const RecordBlobArray& blobs, int index, CVarData& record);

// Loads the first blob (lowest index) carrying `id`. False when none does.
bool LoadRecordBlobById(const RecordBlobArray& blobs, int32_t id, CVarData& record);

}  // namespace data
