#pragma once
// A folder the test cannot write in while an UnwritableFolder lives: its
// mode is 0555, and when the test runs as root, the calling thread lets go
// of the capability by which root writes past a folder's mode (it takes it
// back at the end). So a home folder that cannot be written is the same
// for root (CI) and for a user.

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>
#include <utility>

namespace taldor::test {

class UnwritableFolder {
 public:
  explicit UnwritableFolder(std::string folder) : folder_(std::move(folder)) {
    struct stat info {};
    if (::stat(folder_.c_str(), &info) == 0) mode_ = info.st_mode & 07777;
    ::chmod(folder_.c_str(), 0555);
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    header_.pid = 0;
    if (::syscall(SYS_capget, &header_, kept_) != 0) return;
    __user_cap_data_struct lowered[2] = {kept_[0], kept_[1]};
    lowered[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
    dropped_ = ::syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~UnwritableFolder() {
    if (dropped_) ::syscall(SYS_capset, &header_, kept_);
    ::chmod(folder_.c_str(), mode_);
  }
  UnwritableFolder(const UnwritableFolder&) = delete;
  UnwritableFolder& operator=(const UnwritableFolder&) = delete;

 private:
  std::string folder_;
  mode_t mode_ = 0700;
  __user_cap_header_struct header_{};
  __user_cap_data_struct kept_[2] = {};
  bool dropped_ = false;
};

}  // namespace taldor::test
