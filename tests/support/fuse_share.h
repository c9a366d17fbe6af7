#pragma once
// A folder shown through a FUSE mount of another folder (bindfs), as a
// share shows a server's folder: whoever acts in the source folder acts as
// a co-user on the server, behind the program's back. The test starts the
// mount and stops it again; where FUSE or bindfs is not there, WhyNot()
// says so and the test is skipped with that reason. Unless asked for
// (Options::cached), entries and attributes are not cached, so a change in
// the source shows at once, as on a share that does not cache them.

#include <fcntl.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <string>
#include <vector>

extern char** environ;

namespace taldor::test {

class FuseShare {
 public:
  struct Options {
    // The kernel keeps names and attributes as bindfs lets it by default
    // (a second), as a share that caches them: within that second a file
    // opened by a name the cache knows is whatever stands at it on the
    // server, while its cached numbers are those of the file before.
    bool cached = false;
    // Every file shows the user as its owner (bindfs --force-user), as a
    // share mounted with uid= shows one owner for every file.
    bool forceUser = false;
  };
  // Mounts a new source folder at `mountPoint` (made when missing). The
  // source lies on a disk (under /var/tmp, where that is writable), not in
  // the tests' memory file system: a disk's file system such as ext4 gives
  // a removed file's inode number to the next file made, as the server of
  // a share may, and a memory file system never does.
  explicit FuseShare(const std::string& mountPoint) : FuseShare(mountPoint, Options{}) {}
  FuseShare(const std::string& mountPoint, Options options) : mountPoint_(mountPoint) {
    std::filesystem::create_directories(mountPoint);
    for (const char* base : {"/var/tmp", "/tmp"}) {
      std::string pattern = std::string(base) + "/taldor-share-XXXXXX";
      if (::mkdtemp(pattern.data()) != nullptr) {
        source_ = pattern;
        break;
      }
    }
    if (source_.empty()) {
      whyNot_ = "no folder for the share's source can be made";
      return;
    }
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
      whyNot_ = "FUSE is not available here (/dev/fuse cannot be opened)";
      return;
    }
    if (Run({"bindfs", "--version"}) != 0) {
      whyNot_ = "bindfs is not installed (scripts/setup installs it)";
      return;
    }
    std::vector<std::string> mount = {"bindfs", "--no-allow-other"};
    if (!options.cached) {
      mount.insert(mount.end(), {"-o", "entry_timeout=0,attr_timeout=0,negative_timeout=0"});
    }
    if (options.forceUser) mount.push_back("--force-user=" + std::to_string(::geteuid()));
    mount.insert(mount.end(), {source_, mountPoint});
    if (Run(mount) != 0 || !IsFuseMount()) {
      whyNot_ = "bindfs could not mount a folder here (no right to mount FUSE file systems)";
      return;
    }
    mounted_ = true;
  }
  ~FuseShare() {
    // Detached even while a descriptor of a failed test still keeps a file
    // of it; bindfs ends once the last one is closed.
    if (mounted_ && ::umount2(mountPoint_.c_str(), MNT_DETACH) != 0 &&
        Run({"fusermount", "-u", "-z", mountPoint_}) != 0) {
      Run({"fusermount3", "-u", "-z", mountPoint_});
    }
    std::error_code ignored;
    if (!source_.empty()) std::filesystem::remove_all(source_, ignored);
  }
  FuseShare(const FuseShare&) = delete;
  FuseShare& operator=(const FuseShare&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& WhyNot() const { return whyNot_; }
  // The path in the source folder of the file `name` shows as in the mount.
  std::string InSource(const std::string& name) const { return source_ + "/" + name; }

 private:
  // Runs a program found in PATH, its output dropped; its exit code, or
  // -1 when it could not be run.
  static int Run(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }
  bool IsFuseMount() const {
    struct statfs system {};
    return ::statfs(mountPoint_.c_str(), &system) == 0 &&
           static_cast<unsigned long>(system.f_type) == 0x65735546;
  }

  std::string source_;
  std::string mountPoint_;
  std::string whyNot_;
  bool mounted_ = false;
};

// A co-user on the server of `share`: removes the file `name` in the
// source folder and makes files there until one gets the removed file's
// inode number (ext4 gives it to a file made after it is freed; at most 64
// tries), which he puts at `name`, with `content`; else the last one made.
// True when a file of his took the removed file's number.
inline bool CoUserOnTheServer(const FuseShare& share, const std::string& name,
                              const std::string& content = "fremd") {
  const std::string path = share.InSource(name);
  struct stat removed {};
  if (::stat(path.c_str(), &removed) != 0 || ::unlink(path.c_str()) != 0) return false;
  std::string made;
  bool reused = false;
  for (int attempt = 0; attempt < 64 && !reused; ++attempt) {
    if (!made.empty()) ::unlink(made.c_str());
    made = path + ".neu" + std::to_string(attempt);
    const int fd = ::open(made.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    struct stat info {};
    reused = ::fstat(fd, &info) == 0 && info.st_ino == removed.st_ino;
    const bool written =
        ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    ::close(fd);
    if (!written) return false;
  }
  ::rename(made.c_str(), path.c_str());
  return reused;
}

}  // namespace taldor::test
