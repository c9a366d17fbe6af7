#pragma once
// Running a part of a test as in a sandbox whose system call filter
// refuses statx with EPERM (as older container profiles do): in a child
// process with a seccomp filter of its own.

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>
#include <functional>
#include <string>

#include "tests/support/child_run.h"

namespace taldor::test {

// Runs `body`, which returns "" when all its checks held and else says
// which did not, in a child process whose statx calls fail with EPERM, and
// returns what it said (or why it could not run).
inline std::string RunWithStatxRefused(const std::function<std::string()>& body) {
#if defined(__x86_64__)
  constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#else
  constexpr unsigned kArch = 0;  // no filter written for this architecture
#endif
  if (kArch == 0) return "";
  int code = -1;
  const std::string said = RunInChild(
      [] {
        struct sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_statx, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        struct sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]),
                                     filter};
        return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
                       ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0
                   ? 0
                   : 2;
      },
      body, code);
  if (code == 2) return "no seccomp filter could be set";
  return code == 0 ? said : said + " (the child with the filter ended abnormally)";
}

}  // namespace taldor::test
