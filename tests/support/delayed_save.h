#pragma once
// Another program's save of one record that reaches the book at a chosen
// moment of this program's operation, between a walk and the write that
// follows it. The save is made by a second store on the same book and
// undone at once (the record's blocks as they were are written back);
// Land() writes the saved blocks again, as the other program's write
// reaches the file. Land() takes no lock, so it may run from the book
// store's write observer (LandAfterNextWrite), where a real save would wait
// for the range that this program's write holds.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/block_layout.h"
#include "data/book_file.h"
#include "data/record_changes.h"
#include "data/record_store.h"
#include "foundation/text_lookup.h"

namespace taldor::test {

class DelayedSave {
 public:
  // `change` made to record `id`, loaded as a `Record`, by another program
  // with the book at `path`. The record keeps its size (and its blocks).
  template <class Record>
  static DelayedSave Of(const std::string& path, int32_t id,
                        const std::function<void(Record&)>& change) {
    DelayedSave save;
    save.path_ = path;
    data::CVarBase other;
    other.SetFileName(path);
    Record record;
    EXPECT_TRUE(other.LoadRecord(record, id));
    save.offset_ = static_cast<off_t>(record.GetFirstBlock()) * data::kBlockSize;
    const std::vector<char> before = save.Read(record.GetBlockCount());
    change(record);
    EXPECT_TRUE(other.UpdateRecord(record));
    EXPECT_EQ(static_cast<off_t>(record.GetFirstBlock()) * data::kBlockSize, save.offset_)
        << "the save moved the record";
    save.saved_ = save.Read(record.GetBlockCount());
    save.Write(before);
    return save;
  }

  void Land() const { Write(saved_); }

 private:
  std::vector<char> Read(int32_t blocks) const {
    std::vector<char> bytes(static_cast<size_t>(blocks) * data::kBlockSize);
    const int fd = ::open(path_.c_str(), O_RDONLY);
    EXPECT_EQ(::pread(fd, bytes.data(), bytes.size(), offset_), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
    return bytes;
  }
  void Write(const std::vector<char>& bytes) const {
    const int fd = ::open(path_.c_str(), O_WRONLY);
    EXPECT_EQ(::pwrite(fd, bytes.data(), bytes.size(), offset_),
              static_cast<ssize_t>(bytes.size()));
    ::close(fd);
  }

  std::string path_;
  off_t offset_ = 0;
  std::vector<char> saved_;
};

inline std::function<void()>& PendingLanding() {
  static std::function<void()> landing;
  return landing;
}

// Runs `land` once, right after the next write of the book store (the
// store's write observer goes on marking the book changed, as it does).
inline void LandAfterNextWrite(std::function<void()> land) {
  PendingLanding() = std::move(land);
  data::GetBookStore().SetWriteObserver([] {
    data::SetBookChanged();
    if (std::function<void()> landing = std::exchange(PendingLanding(), nullptr)) landing();
  });
}

// Another program's saves of one record (`change` with the number of the
// save, from 1; the record keeps its size) that reach the book while this
// program's change of many runs: the first right after this program's first
// write, each further one at this program's next sync. An update in place
// syncs first when another program wrote since its last sync, so every
// further save lands between the update's look at the record and its
// write, as a program that saves it at every try would. `count` saves at
// most. Each save gives the file a modification time of its own, so that
// this program sees another program's write whatever the clock's steps.
template <class Record>
class SavesMeanwhile : public data::CVarBase::FileTrace {
 public:
  SavesMeanwhile(const std::string& path, int32_t id, int count,
                 const std::function<void(Record&, int)>& change)
      : path_(path) {
    for (int n = 1; n <= count; ++n) {
      saves_.push_back(
          DelayedSave::Of<Record>(path, id, [&change, n](Record& r) { change(r, n); }));
    }
    Current() = this;
    data::GetBookStore().SetFileTrace(this);
    data::GetBookStore().SetWriteObserver([] {
      data::SetBookChanged();
      if (Current() && Current()->landed_ == 0) Current()->Land();
    });
  }
  ~SavesMeanwhile() override {
    data::GetBookStore().SetFileTrace(nullptr);
    data::GetBookStore().SetWriteObserver([] { data::SetBookChanged(); });
    Current() = nullptr;
  }
  SavesMeanwhile(const SavesMeanwhile&) = delete;
  SavesMeanwhile& operator=(const SavesMeanwhile&) = delete;

  void Write(uint64_t, const uint8_t*, size_t) override {}
  void Synced() override {
    if (landed_ > 0) Land();
  }
  // How many of the saves reached the book.
  int Landed() const { return landed_; }

 private:
  static SavesMeanwhile*& Current() {
    static SavesMeanwhile* current = nullptr;
    return current;
  }
  void Land() {
    if (landed_ >= static_cast<int>(saves_.size())) return;
    saves_[static_cast<size_t>(landed_++)].Land();
    const int fd = ::open(path_.c_str(), O_WRONLY);
    const timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000 + landed_, 0}};
    EXPECT_EQ(::futimens(fd, times), 0);
    ::close(fd);
  }

  std::string path_;
  std::vector<DelayedSave> saves_;
  int landed_ = 0;
};

// Checks `told`, the one message of a change of many records (no delete)
// that left a record as another program kept saving it, naming it with
// `named` (a part of the other program's version): the change's heading,
// the store's reason, never a delete's words.
inline void ExpectToldAsAChangeLeftUndone(const std::string& told, const std::string& named) {
  const std::string heading = foundation::ConstructTranslatedString(data::kNotChangedHeading);
  EXPECT_EQ(told.substr(0, heading.size()), heading) << told;
  EXPECT_NE(told.find(named, heading.size()), std::string::npos) << named << ": " << told;
  EXPECT_NE(told.find(foundation::ConstructTranslatedString(data::kSavedRepeatedlyReason)),
            std::string::npos)
      << told;
  for (unsigned other :
       {data::kChangedMeanwhileReason, data::kChangedBeforeReason, data::kNotDeletedHeading}) {
    EXPECT_EQ(told.find(foundation::ConstructTranslatedString(other)), std::string::npos)
        << other << ": " << told;
  }
}

}  // namespace taldor::test
