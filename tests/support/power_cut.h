#pragma once
// What a power cut can leave of a book while a store writes to it: every
// write and sync the store makes (CVarBase::FileTrace), and every file a
// cut after any of them can leave (what was synced, and any subset of the
// blocks written since).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "data/block_layout.h"
#include "data/record_store.h"

namespace taldor::test {

// What a power cut can leave of a series of user operations: the store's
// writes (split into blocks, each of which may reach the disk on its own,
// or with `wholeWrites` each whole or not at all) and syncs, in order, with
// where an edit began and where an operation was reported done.
class PowerCutRecorder : public data::CVarBase::FileTrace {
 public:
  explicit PowerCutRecorder(bool wholeWrites = false) : wholeWrites_(wholeWrites) {}
  struct Event {
    enum Kind { kWrite, kSync, kBegin, kDone } kind;
    uint64_t offset = 0;
    std::vector<uint8_t> bytes;  // kWrite: one block
    int32_t id = 0;              // kBegin, kDone
    int32_t value = 0;
  };
  void Write(uint64_t offset, const uint8_t* bytes, size_t length) override {
    if (wholeWrites_) {
      events.push_back({Event::kWrite, offset, std::vector<uint8_t>(bytes, bytes + length)});
      return;
    }
    for (size_t at = 0; at < length; at += data::kBlockSize)
      events.push_back(
          {Event::kWrite, offset + at,
           std::vector<uint8_t>(bytes + at, bytes + std::min(length, at + data::kBlockSize))});
  }
  void Synced() override { events.push_back({Event::kSync, 0, {}, 0, 0}); }
  // Notes where an edit of record `r` (with a member `value`) began or was
  // reported done.
  template <class Record>
  void Mark(typename Event::Kind kind, const Record& r) {
    events.push_back({kind, 0, {}, r.GetRecordId(), r.value});
  }

  // Calls `check` with every file a power cut after the first `cut` events
  // can leave: what was synced, and any subset of the blocks written since.
  void ForEachState(const std::vector<uint8_t>& base, size_t cut,
                    const std::function<void(const std::vector<uint8_t>&)>& check) const {
    std::vector<uint8_t> synced = base;
    std::vector<const Event*> pending;
    for (size_t i = 0; i < cut; ++i) {
      if (events[i].kind == Event::kWrite) pending.push_back(&events[i]);
      if (events[i].kind != Event::kSync) continue;
      for (const Event* write : pending) Apply(synced, *write);
      pending.clear();
    }
    ASSERT_LE(pending.size(), 12u) << "too many states to try";
    for (uint32_t subset = 0; subset < (1u << pending.size()); ++subset) {
      std::vector<uint8_t> state = synced;
      for (size_t i = 0; i < pending.size(); ++i)
        if (subset & (1u << i)) Apply(state, *pending[i]);
      check(state);
    }
  }

  // The file as the writes recorded so far left it (what the running
  // system sees, synced or not).
  std::vector<uint8_t> Replay(const std::vector<uint8_t>& base) const {
    std::vector<uint8_t> file = base;
    for (const Event& e : events)
      if (e.kind == Event::kWrite) Apply(file, e);
    return file;
  }
  // Index of the first sync at or after event `from`.
  size_t FirstSyncAfter(size_t from) const {
    size_t i = from;
    while (i < events.size() && events[i].kind != Event::kSync) ++i;
    return i;
  }

  std::vector<Event> events;

 private:
  bool wholeWrites_;
  static void Apply(std::vector<uint8_t>& file, const Event& write) {
    if (file.size() < write.offset + write.bytes.size())
      file.resize(write.offset + write.bytes.size());
    std::copy(write.bytes.begin(), write.bytes.end(),
              file.begin() + static_cast<long>(write.offset));
  }
};

}  // namespace taldor::test
