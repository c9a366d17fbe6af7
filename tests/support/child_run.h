#pragma once
// Running a part of a test in a child process whose surroundings the test
// changes (a mount namespace, a system call filter) without changing its
// own: the child says through a pipe what did not hold.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace taldor::test {

// Forks a child that runs `prepare` and then, when that returned 0,
// `body`, which returns "" when all its checks held and else says which
// did not; the child ends with prepare's code when it was not 0. What body
// said is returned, and `code` is the child's exit code (0 when body ran
// and its words were sent whole; -1 when the child could not be made or
// ended abnormally).
inline std::string RunInChild(const std::function<int()>& prepare,
                              const std::function<std::string()>& body, int& code) {
  code = -1;
  int report[2];
  if (::pipe(report) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    if (const int prepared = prepare(); prepared != 0) ::_exit(prepared);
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
  if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    code = WEXITSTATUS(status);
  }
  return said;
}

}  // namespace taldor::test
