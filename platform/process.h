#pragma once
// Starting another program and watching it end. A program is always started
// with an argument vector, never through a shell, so blanks, quotes and
// shell characters in a path reach the program as they are.

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// The watch of one started program. The owner keeps it alive while the
// program runs; destroying it cancels the watch and waits for the watcher.
struct ExternalProgramRunState {
  // Told (on the watcher thread) with `commandId` when the program ended by
  // itself; the user interface turns this into a queued command. Empty =
  // nobody is told.
  std::function<void(int commandId)> window;
  pid_t process = 0;
  std::atomic<uint32_t> exitCode{0};
  int commandId = 0;
  std::atomic<int> cancel{0};
  std::atomic<int> running{0};
  std::jthread watcher;

  ExternalProgramRunState() = default;
  ExternalProgramRunState(const ExternalProgramRunState&) = delete;
  ExternalProgramRunState& operator=(const ExternalProgramRunState&) = delete;
  ~ExternalProgramRunState();
};

// Starts `file` (a path, or a name looked up in PATH) with `arguments` in the
// working folder `folder` (empty = the current one). Returns the process id,
// or -1 when the program could not be started.
pid_t StartProgram(const std::string& file, const std::string& folder,
                   const std::vector<std::string>& arguments);

// Starts the program as StartProgram does and a worker that waits for it.
// False when the start failed; the record is then unchanged. The record must
// not be watching another program.
bool StartProgramWithWatcher(const std::string& file, const std::string& folder,
                             const std::vector<std::string>& arguments,
                             ExternalProgramRunState& record);

// The watcher's loop: checks about every 50 ms whether the program has
// ended or the owner cancelled; stores the exit code (128 + signal number
// for a killed program), tells the window when the program ended by itself
// and a command id is set, and clears `running`.
void WatchStartedProgram(ExternalProgramRunState& record);

// Starts the program and waits for it; its exit code, or -1 when it could
// not be started.
int RunProgramAndWait(const std::string& file, const std::vector<std::string>& arguments);

// A program of the desktop that the program starts by name, replaceable (a
// setting, or a test's stand-in); "" gives the standard one back. Either
// call may come from any thread.
class ReplaceableProgram {
 public:
  explicit ReplaceableProgram(const char* standard) : standard_(standard) {}
  void Set(const std::string& program);
  std::string Get() const;

 private:
  const char* standard_;
  mutable std::mutex mutex_;
  std::string program_;
};

// The desktop's opener of documents ("xdg-open"). It ends with 0 once a
// program has taken the document (or, without a desktop, when that program
// ends) and with an error when it found none.
void SetDesktopOpener(const std::string& program);
std::string DesktopOpener();

}  // namespace platform
