#pragma once
// A co-user who may rename and remove files in a shared folder, on a file
// system that gives a removed file's inode number to the next file made in
// its folder, as ext4 does. Test memory file systems never do that, so the
// stand-in shows it to the stores' identity checks
// (CVarBase::FileSystemView): just before a store opens the armed name to
// take it (the window of whatever road led there), the file there is
// removed and the co-user's file copied to its name, and the check then
// sees that new file with the removed file's device and inode numbers -
// for as long as no descriptor of this process keeps the removed file,
// since the file system gives no number of a file that is still open.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "data/record_store.h"
#include "tests/support/open_files.h"

namespace taldor::test {

class InodeReusingCoUser : public data::CVarBase::FileSystemView {
 public:
  InodeReusingCoUser() { data::CVarBase::SetFileSystemViewForTest(this); }
  ~InodeReusingCoUser() override { data::CVarBase::SetFileSystemViewForTest(nullptr); }
  InodeReusingCoUser(const InodeReusingCoUser&) = delete;
  InodeReusingCoUser& operator=(const InodeReusingCoUser&) = delete;

  // At the next open of `path` by `store` (by any store when null) that
  // finds a file there, that file is removed and `foreign` copied to the
  // name.
  void Arm(const std::string& path, const std::string& foreign,
           const data::CVarBase* store = nullptr) {
    path_ = path;
    foreign_ = foreign;
    store_ = store;
    armed_ = true;
    acted_ = false;
    passed_ = false;
  }
  // The co-user acted; a store was shown his file as the removed one.
  bool Acted() const { return acted_; }
  bool PassedForTheRemovedFile() const { return passed_; }

  void BeforeOpen(const data::CVarBase& store, const std::string& path) override {
    if (!armed_ || path != path_ || (store_ != nullptr && &store != store_)) return;
    const struct stat removed = StatusOf(path);
    if (removed.st_ino == 0) return;
    armed_ = false;
    removed_ = removed;
    ::unlink(path.c_str());
    std::filesystem::copy_file(foreign_, path);
    made_ = StatusOf(path);
    acted_ = true;
  }

  void Shown(struct stat& info) override {
    if (!acted_ || info.st_dev != made_.st_dev || info.st_ino != made_.st_ino) return;
    if (!DescriptorsOf(removed_).empty()) return;
    info.st_dev = removed_.st_dev;
    info.st_ino = removed_.st_ino;
    passed_ = true;
  }

 private:
  std::string path_, foreign_;
  const data::CVarBase* store_ = nullptr;
  bool armed_ = false;
  bool acted_ = false;
  bool passed_ = false;
  struct stat removed_ {};
  struct stat made_ {};
};

}  // namespace taldor::test
