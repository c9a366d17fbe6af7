// Compacting a book that this process holds alone.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "data/record_store.h"
#include "platform/file_io.h"
#include "platform/file_replace.h"

namespace data {
namespace {

// A book is compacted only when at least this many of its blocks are free
// (and more than are held), so a small book is never rewritten for a few.
constexpr int32_t kMinFreeBlocksToCompact = 64;
// The new file is written in pieces of this size.
constexpr size_t kCompactWriteSize = size_t{1} << 20;

}  // namespace

bool CVarBase::CompactWhenAlone() {
  if (openCount_ > 0 || !TakeBookAlone()) return false;
  if (!Open()) {
    LeaveBookAlone();
    return false;
  }
  // No other process has the book open, and none can open it until the
  // presence byte is shared again: the tables built now stay true, and the
  // copies that an earlier compaction cut short left beside the book are
  // nobody's. A copy starts with the book's header (it is the first block
  // written); a file of such a name that holds anything else is the user's.
  platform::RemoveLeftoverReplacements(fileName_, [](int fd) {
    uint8_t head[kBlockSize] = {};
    return ::pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head) &&
           IsBookHeader(head);
  });
  bool ok = BuildBlockTable() && damagedBlocks_ == 0 && idClashes_.empty() && duplicates_.empty();
  const int32_t blocks = ok ? GetBlockCount() : 0;
  int32_t held = 0;
  for (int32_t k = 1; k < blocks && static_cast<size_t>(k) < tableIds_.size(); ++k)
    if (tableIds_[k] != 0) ++held;
  const int32_t free = blocks - 1 - held;
  ok = ok && free >= kMinFreeBlocksToCompact && free > held;
  // The new file is made, looked at and renamed in the book's folder held
  // open, which is the folder that holds the book (its name there leads to
  // the file this store holds; a linked book would lose its other names to
  // the rename). It gets a name there (at once, or at the end where the
  // file system makes files without one): where someone else may rename in
  // that folder, he could put a file of his at that name and have it
  // renamed in as the book, so the book is left as it is there. Only the
  // folder's owner (the user or root) can change who may.
  const size_t slash = fileName_.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : fileName_.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? fileName_ : fileName_.substr(slash + 1);
  const int folderFd = ok ? ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC) : -1;
  struct stat named {};
  struct stat book {};
  ok = ok && folderFd >= 0 && platform::StatAsStoredAt(folderFd, name, named) == 0 &&
       S_ISREG(named.st_mode) && named.st_nlink == 1 &&
       platform::StatAsStored(holderFd_, book) == 0 && named.st_dev == book.st_dev &&
       named.st_ino == book.st_ino && platform::OnlyTheUserMaySwapInFolder(folderFd);
  // The new file takes the book's owner, group, mode and exactly its access
  // ACL (none where it has none, whatever the folder would give a new file),
  // so that a book shared with others stays theirs too and opens to nobody
  // else; where they cannot be kept, the book is not compacted. It is
  // pinned as it is made, and only that file is renamed in.
  platform::ReplacingFile replacement;
  ok = ok && replacement.BeginLikeAt(folderFd, name, holderFd_);
  if (folderFd >= 0) ::close(folderFd);
  // The header as it is, then every whole record in its order, each in the
  // blocks right after the one before.
  std::vector<uint8_t> pending(kBlockSize);
  ok = ok && RawRead(0, pending.data(), kBlockSize, nullptr) && IsBookHeader(pending.data());
  for (int32_t k = 1; ok && k < blocks;) {
    const int32_t id = tableIds_[k];
    const uint8_t type = tableTypes_[k];
    if (id <= 0) {
      ++k;
      continue;
    }
    int32_t n = 1;
    while (k + n < blocks && n < 255 && tableIds_[k + n] == id && tableTypes_[k + n] == type) ++n;
    const size_t at = pending.size();
    pending.resize(at + static_cast<size_t>(n) * kBlockSize);
    ok = RawRead(static_cast<uint64_t>(k) * kBlockSize, pending.data() + at,
                 static_cast<size_t>(n) * kBlockSize, nullptr) &&
         WholeRecordBlocks(pending.data() + at, n) == n;
    if (ok && pending.size() >= kCompactWriteSize) {
      ok = platform::WriteAll(replacement.Descriptor(), pending.data(), pending.size());
      pending.clear();
    }
    k += n;
  }
  ok = ok && platform::WriteAll(replacement.Descriptor(), pending.data(), pending.size());
  // The new file, pinned as made, is the only file taken as the book after
  // the rename, whatever is put at the name meanwhile.
  std::shared_ptr<const platform::PinnedFile> renamed;
  ok = ok && (renamed = replacement.Pin()) != nullptr;
  // Until the rename the book is untouched; after it the new file, synced
  // whole, is the book.
  ok = ok && replacement.Commit();
  if (ok) {
    held_ = renamed;
    InvalidateTables();
    leftovers_.clear();
    // The new file is this store's own: the next open notes it.
    stampKnown_ = false;
    // The holder still has the old file, alone: the new one is held
    // shared, then the old one let go, and whoever waited for it opens the
    // name anew.
    const int old = holderFd_;
    holderFd_ = -1;
    alone_ = false;
    HoldBook();
    ::close(old);
  } else {
    LeaveBookAlone();
  }
  // Closed only now, so that damage found on the way is reported once the
  // book is shared again.
  Close();
  return ok;
}

}  // namespace data
