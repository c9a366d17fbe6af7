/*
 * Starts external programs with posix_spawn and collects their exit status. StartProgram is the
 * common base: RunProgramAndWait blocks until the child ends, while StartProgramWithWatcher leaves
 * it to a thread that polls and fills in the caller's record. That thread holds a reference to the
 * record, so the record must stay in place until its destructor has joined the thread.
 */
#include "platform/process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

extern char** environ;

namespace platform {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(50);

ReplaceableProgram& Opener() {
  static ReplaceableProgram program("xdg-open");
  return program;
}

uint32_t ExitCodeOf(int status) {
  if (WIFEXITED(status)) return static_cast<uint32_t>(WEXITSTATUS(status));
  // A program ended by a signal is reported as in a shell: signal 9 gives 137.
  if (WIFSIGNALED(status)) return 128u + static_cast<uint32_t>(WTERMSIG(status));
  return 0;
}

}  // namespace

ExternalProgramRunState::~ExternalProgramRunState() {
  // The flag has to be set before the join, which would otherwise last until the program ends.
  cancel = 1;
  if (watcher.joinable()) watcher.join();
}

pid_t StartProgram(const std::string& file, const std::string& folder,
                   const std::vector<std::string>& arguments) {
  if (file.empty()) return -1;
  std::vector<char*> argv;
  // The pointers lead into the caller's strings, which outlive the spawn call. The first entry is
  // the program's own name and a null pointer must end the list.
  argv.push_back(const_cast<char*>(file.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  // The folder change takes place in the child, so the working folder of this process stays the
  // same.
  if (!folder.empty() && posix_spawn_file_actions_addchdir_np(&actions, folder.c_str()) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return -1;
  }
  pid_t pid = -1;
  // A name without "/" is looked up in PATH, a path is taken as it is.
  const bool search = file.find('/') == std::string::npos;
  const int rc = search ? posix_spawnp(&pid, file.c_str(), &actions, nullptr, argv.data(), environ)
                        : posix_spawn(&pid, file.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

bool StartProgramWithWatcher(const std::string& file, const std::string& folder,
                             const std::vector<std::string>& arguments,
                             ExternalProgramRunState& record) {
  const pid_t pid = StartProgram(file, folder, arguments);
  if (pid <= 0) return false;
  // The old thread writes to this same record, so it must be finished before the fields are set
  // again.
  if (record.watcher.joinable()) record.watcher.join();  // an earlier watch has ended
  // The fields are filled before the thread starts, because its loop tests them at once.
  record.cancel = 0;
  record.process = pid;
  record.running = 1;
  record.watcher = std::jthread([&record] { WatchStartedProgram(record); });
  return true;
}

void WatchStartedProgram(ExternalProgramRunState& record) {
  bool ended = false;
  int status = 0;
  while (record.process > 0 && !record.cancel) {
    const pid_t r = waitpid(record.process, &status, WNOHANG);
    // A result of 0 means that the program still runs, and EINTR just leads to another round.
    // Other errors end the watch without an exit code.
    if (r == record.process || (r < 0 && errno != EINTR)) {
      ended = r == record.process;
      break;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  if (ended) {
    record.exitCode = ExitCodeOf(status);
  } else if (record.process > 0) {
    // Cancelled: reap the program whenever it ends so it leaves no zombie.
    std::thread([pid = record.process] { waitpid(pid, nullptr, 0); }).detach();
  }
  // The reaping thread has its own copy of the pid, so the record can be cleared here and may be
  // gone before the program ends.
  record.process = 0;
  // The callback runs on the watcher thread, while running is still 1, and is left out after a
  // cancel or when commandId is 0.
  if (ended && !record.cancel && record.commandId != 0 && record.window) {
    record.window(record.commandId);
  }
  record.running = 0;
}

int RunProgramAndWait(const std::string& file, const std::vector<std::string>& arguments) {
  const pid_t pid = StartProgram(file, "", arguments);
  if (pid <= 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    // A signal may interrupt the wait while the child still runs, so EINTR repeats it.
    if (errno != EINTR) return -1;
  }
  return static_cast<int>(ExitCodeOf(status));
}

void ReplaceableProgram::Set(const std::string& program) {
  std::lock_guard lock(mutex_);
  program_ = program;
}

std::string ReplaceableProgram::Get() const {
  std::lock_guard lock(mutex_);
  // The caller gets a copy made under the lock, so a later Set cannot change it.
  return program_.empty() ? std::string(standard_) : program_;
}

void SetDesktopOpener(const std::string& program) { Opener().Set(program); }

std::string DesktopOpener() { return Opener().Get(); }

}  // namespace platform
