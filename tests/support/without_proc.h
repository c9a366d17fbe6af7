#pragma once
// Running a part of a test where /proc is not mounted, as in a minimal
// container: in a child process with a mount namespace of its own from
// which /proc is unmounted, where the test may make one (unshare, as root
// in CI); elsewhere in this process, with the pins told that /proc is not
// there (platform::SetWithoutProcForTest).

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/file_io.h"

namespace taldor::test {

// Runs `body`, which returns "" when all its checks held and else says
// which did not, without /proc, and returns what it said. `inNamespace`
// tells where it ran: true in a child without /proc, false here through
// the seam.
inline std::string RunWithoutProc(const std::function<std::string()>& body, bool& inNamespace) {
  constexpr int kNoNamespace = 77;
  int report[2];
  inNamespace = false;
  if (::pipe(report) == 0) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(report[0]);
      const bool made = ::unshare(CLONE_NEWNS) == 0 &&
                        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                        ::umount2("/proc", MNT_DETACH) == 0 && ::access("/proc/self", F_OK) != 0;
      if (!made) ::_exit(kNoNamespace);
      const std::string said = body();
      const ssize_t written = ::write(report[1], said.data(), said.size());
      ::_exit(written == static_cast<ssize_t>(said.size()) ? 0 : 1);
    }
    ::close(report[1]);
    std::string said;
    char buffer[4096];
    ssize_t got = 0;
    while (child > 0 && (got = ::read(report[0], buffer, sizeof buffer)) > 0) {
      said.append(buffer, static_cast<size_t>(got));
    }
    ::close(report[0]);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child) {
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        inNamespace = true;
        return said;
      }
      if (!WIFEXITED(status) || WEXITSTATUS(status) != kNoNamespace) {
        inNamespace = true;
        return said + " (the child without /proc ended abnormally)";
      }
    }
  }
  platform::SetWithoutProcForTest(true);
  const std::string said = body();
  platform::SetWithoutProcForTest(false);
  return said;
}

}  // namespace taldor::test
