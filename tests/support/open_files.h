#pragma once
// Which descriptors of this process keep a file, and a file's status by
// its path: what a test needs to show a file system that gives a removed
// file's device and inode numbers to the next file made in its folder only
// once no descriptor keeps the removed file, as ext4 does.

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace taldor::test {

// The descriptors of this process that are of the file `file` describes
// (by device and inode; a removed file keeps both while it is open).
inline std::vector<int> DescriptorsOf(const struct stat& file) {
  std::vector<int> found;
  DIR* dir = ::opendir("/proc/self/fd");
  if (dir == nullptr) return found;
  const int own = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    const int fd = std::atoi(entry->d_name);
    struct stat info {};
    if (fd != own && ::fstat(fd, &info) == 0 && info.st_dev == file.st_dev &&
        info.st_ino == file.st_ino) {
      found.push_back(fd);
    }
  }
  ::closedir(dir);
  return found;
}

// The status of the file at `path` (a link not followed); all zero when
// there is none.
inline struct stat StatusOf(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) info = {};
  return info;
}

}  // namespace taldor::test
