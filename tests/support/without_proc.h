#pragma once
// Running a part of a test where /proc is not mounted, as in a minimal
// container: in a child process with a mount namespace of its own from
// which /proc is unmounted, where the test may make one (unshare, as root
// in CI); elsewhere in this process, with the pins told that /proc is not
// there (platform::SetWithoutProcForTest).

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/file_io.h"
#include "tests/support/child_run.h"

namespace taldor::test {

// Runs `body`, which returns "" when all its checks held and else says
// which did not, without /proc, and returns what it said. `inNamespace`
// tells where it ran: true in a child without /proc, false here through
// the seam.
inline std::string RunWithoutProc(const std::function<std::string()>& body, bool& inNamespace) {
  constexpr int kNoNamespace = 77;
  inNamespace = false;
  int code = -1;
  const std::string said = RunInChild(
      [] {
        const bool made = ::unshare(CLONE_NEWNS) == 0 &&
                          ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                          ::umount2("/proc", MNT_DETACH) == 0 && ::access("/proc/self", F_OK) != 0;
        return made ? 0 : kNoNamespace;
      },
      body, code);
  if (code == 0) {
    inNamespace = true;
    return said;
  }
  if (code != kNoNamespace) {
    inNamespace = true;
    return said + " (the child without /proc ended abnormally)";
  }
  platform::SetWithoutProcForTest(true);
  const std::string here = body();
  platform::SetWithoutProcForTest(false);
  return here;
}

}  // namespace taldor::test
