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
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/block_layout.h"
#include "data/book_file.h"
#include "data/record_store.h"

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

}  // namespace taldor::test
