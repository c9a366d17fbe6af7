#pragma once
// The search of the local disks for book files (".tdr") and old-format
// books (".bhg"). A search runs on a worker thread; it reports the folder it
// is in, every find and its end through callbacks that run on the worker
// (the user interface turns them into queued calls). The finds are kept in
// one program-wide list for the rest of the run, so that the last search's
// results are shown again when the search is opened anew.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace app {

// The program-wide found-files list (full paths). Safe to use from the
// worker and the user-interface thread.
std::vector<std::string> GetFoundBookFiles();
// Entry `index`, or "" for a bad index.
std::string GetFoundBookFile(int index);
void ClearFoundBookFiles();
// Appends `path`; returns its index.
int AppendFoundBookFile(const std::string& path);

// True when the file name ends in ".tdr" or ".bhg" (ignoring case) and does
// not begin with "$".
bool IsBookFileFind(const std::string& name);

// The status-line text of a folder: a folder of more than 40 characters is
// shown as "..." followed by its last 40 characters.
std::string SearchStatusText(const std::string& folder);

// The cells of one result row for a full path.
struct FoundFileRow {
  std::string name;  // the part after the last "/" (or "\", or ":")
  int icon = 0;      // 0 for ".tdr", 1 otherwise
  bool hasStatus = false;
  std::string modified;      // local modification date; "" without status
  std::string size;          // text 344 with the size in KB rounded down
  int64_t modifiedTime = 0;  // seconds since the epoch, for sorting
  std::string path;
};
FoundFileRow MakeFoundFileRow(const std::string& path);

// The roots of the local disks: the mount points of local block-device file
// systems and RAM file systems mounted for data, "/" first. Removable
// optical drives, network and pseudo file systems are left out.
std::vector<std::string> ListLocalDiskRoots();

class DiskSearch {
 public:
  struct Callbacks {
    std::function<void(const std::string& folder)> onFolder;
    std::function<void(int index, const std::string& path)> onFind;
    // After the worker cleared the running flag; not called while closing.
    std::function<void()> onEnd;
  };

  DiskSearch() = default;
  // Cancels a running search as Close does.
  ~DiskSearch();
  DiskSearch(const DiskSearch&) = delete;
  DiskSearch& operator=(const DiskSearch&) = delete;

  // Empties the found-files list and searches `roots` in order on a new
  // worker. False (and not running) when a search runs already or the
  // thread cannot be started.
  bool Start(std::vector<std::string> roots, Callbacks callbacks);
  // Asks the worker to stop; it stops at the next entry it looks at.
  void Cancel();
  // Sets closing and cancel without waiting: a worker still running (say in
  // a folder of a slow network drive) is left to end by itself at its next
  // entry; it holds its own state and does not call onEnd. True when
  // no worker ran.
  bool Close();

  bool IsRunning() const;
  bool IsCancelRequested() const;
  // True once a search ran through without cancel; Reset by TakeCompleted.
  bool TakeCompleted();
  int FoundCount() const;

  // The shared state of one search: the worker keeps it alive.
  struct State {
    std::atomic<bool> running{false};
    std::atomic<bool> cancel{false};
    std::atomic<bool> completed{false};
    std::atomic<bool> closing{false};
    std::atomic<int> found{0};
    Callbacks callbacks;
  };

 private:
  std::shared_ptr<State> state_;
  std::jthread worker_;
};

}  // namespace app
