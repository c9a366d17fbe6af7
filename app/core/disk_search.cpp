/*
 * Searches disks for book files on a worker thread and prepares what is found for display. Start
 * empties the program-wide list of finds and launches the worker, which walks each root folder by
 * folder, appends finds to the list and reports through the callbacks. Worker and DiskSearch
 * object share one State, whose flags carry cancel, closing, running and completed between them.
 * The list has its own mutex, so it can be read while a search runs.
 */
#include "app/core/disk_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <mutex>
#include <set>

#include "foundation/date.h"
#include "foundation/text_lookup.h"
#include "platform/unicase.h"

namespace app {
namespace {

constexpr unsigned kTextSizeKb = 344;
constexpr size_t kStatusTail = 40;

// Guards g_foundFiles, which the worker appends to while other threads may read it. Readers get
// copies, never references into the vector.
std::mutex g_foundMutex;
std::vector<std::string> g_foundFiles;

bool EndsWithNoCase(const std::string& text, const std::string& tail) {
  // The length test comes first, as the subtraction would wrap around for a text shorter than the
  // tail.
  return text.size() >= tail.size() &&
         platform::EqualsNoCase(std::string_view(text).substr(text.size() - tail.size()), tail);
}

// Searches `folder` and its subfolders on the file system `device`;
// false when the search was cancelled.
bool SearchFolder(DiskSearch::State& state, const std::string& folder, dev_t device) {
  if (state.callbacks.onFolder) state.callbacks.onFolder(folder);
  const std::string prefix = (!folder.empty() && folder.back() == '/') ? folder : folder + "/";
  DIR* dir = ::opendir(prefix.c_str());
  // A folder that can't be opened counts as searched, so the search goes on with the next one.
  if (dir == nullptr) return true;
  bool completed = true;
  while (dirent* entry = ::readdir(dir)) {
    // Asked before each entry, so a cancel takes effect inside a large folder too; false then
    // passes up through every level of the recursion.
    if (state.cancel.load()) {
      completed = false;
      break;
    }
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = prefix + name;
    struct stat st {};
    // lstat looks at a link itself, not its target, so symbolic links are neither followed nor
    // listed and can't lead the walk in circles.
    if (::lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      // Mounted file systems below are searched as their own roots.
      if (st.st_dev != device) continue;
      if (!SearchFolder(state, path, device)) {
        completed = false;
        break;
      }
    } else if (S_ISREG(st.st_mode) && IsBookFileFind(name)) {
      const int index = AppendFoundBookFile(path);
      state.found.fetch_add(1);
      if (state.callbacks.onFind) state.callbacks.onFind(index, path);
    }
  }
  ::closedir(dir);
  return completed;
}

void RunSearch(std::shared_ptr<DiskSearch::State> state, std::vector<std::string> roots) {
  for (const std::string& root : roots) {
    if (state->cancel.load()) break;
    struct stat st {};
    if (::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    // The root's device number is handed down, which keeps the walk on that one file system.
    if (!SearchFolder(*state, root, st.st_dev)) break;
  }
  // The flags are settled before onEnd is called, so a handler already sees the search as no
  // longer running and can take the completed mark. A cancelled search leaves that mark unset, and
  // a closing one skips onEnd.
  const bool cancelled = state->cancel.load();
  state->running.store(false);
  if (!cancelled) state->completed.store(true);
  if (!state->closing.load() && state->callbacks.onEnd) state->callbacks.onEnd();
}

}  // namespace

std::vector<std::string> GetFoundBookFiles() {
  std::lock_guard lock(g_foundMutex);
  return g_foundFiles;
}

std::string GetFoundBookFile(int index) {
  std::lock_guard lock(g_foundMutex);
  if (index < 0 || index >= static_cast<int>(g_foundFiles.size())) return {};
  return g_foundFiles[static_cast<size_t>(index)];
}

void ClearFoundBookFiles() {
  std::lock_guard lock(g_foundMutex);
  g_foundFiles.clear();
}

int AppendFoundBookFile(const std::string& path) {
  std::lock_guard lock(g_foundMutex);
  g_foundFiles.push_back(path);
  // The index is worked out under the same lock as the append, so it belongs to this path. It
  // holds until the list is cleared.
  return static_cast<int>(g_foundFiles.size()) - 1;
}

bool IsBookFileFind(const std::string& name) {
  // Names starting with "$" are left out whatever their ending.
  if (name.empty() || name.front() == '$') return false;
  return EndsWithNoCase(name, ".tdr") || EndsWithNoCase(name, ".bhg");
}

std::string SearchStatusText(const std::string& folder) {
  // Count code points from the end so that no character is cut in two.
  size_t count = 0;
  size_t start = folder.size();
  while (start > 0) {
    size_t lead = start - 1;
    while (lead > 0 && (static_cast<unsigned char>(folder[lead]) & 0xC0) == 0x80) --lead;
    // Reached only when a 41st character exists: a folder of 40 characters is returned whole, one
    // of 41 as "..." and its last 40.
    if (count == kStatusTail) return "..." + folder.substr(start);
    ++count;
    start = lead;
  }
  return folder;
}

FoundFileRow MakeFoundFileRow(const std::string& path) {
  FoundFileRow row;
  row.path = path;
  // Tries "/" first, then "\", then ":". A path with none of them is itself the name.
  size_t cut = path.find_last_of('/');
  if (cut == std::string::npos) cut = path.find_last_of('\\');
  if (cut == std::string::npos) cut = path.find_last_of(':');
  row.name = cut == std::string::npos ? path : path.substr(cut + 1);
  row.icon = EndsWithNoCase(path, ".tdr") ? 0 : 1;
  struct stat st {};
  // When the file can't be queried, the row still carries path, name and icon, but no date or
  // size.
  if (::stat(path.c_str(), &st) == 0) {
    row.hasStatus = true;
    row.modifiedTime = static_cast<int64_t>(st.st_mtime);
    std::tm local{};
    const time_t mtime = st.st_mtime;
    if (localtime_r(&mtime, &local) != nullptr) {
      foundation::CDate date;
      date.Set(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
      row.modified = date.Format();
    }
    // Whole kilobytes, rounded down: 1536 bytes show as 1.
    foundation::FormatTranslatedString(row.size, kTextSizeKb,
                                       static_cast<unsigned long>(st.st_size / 1024));
  }
  return row;
}

std::vector<std::string> ListLocalDiskRoots() {
  static const std::set<std::string> kLocalTypes = {"ext2", "ext3", "ext4",     "xfs", "btrfs",
                                                    "f2fs", "jfs",  "reiserfs", "zfs", "bcachefs"};
  std::vector<std::string> roots;
  FILE* mounts = std::fopen("/proc/mounts", "r");
  if (mounts != nullptr) {
    char device[512];
    char mountPoint[1024];
    char type[128];
    // Each width is one less than its buffer, leaving room for the closing zero. The rest of the
    // line is read but not stored, so it isn't part of the count of 3.
    while (std::fscanf(mounts, "%511s %1023s %127s %*[^\n]", device, mountPoint, type) == 3) {
      const std::string dev = device;
      if (dev.rfind("/dev/", 0) != 0 || dev.rfind("/dev/loop", 0) == 0) continue;
      if (kLocalTypes.count(type) == 0) continue;
      std::string point;
      // /proc/mounts writes blanks and tabs in octal escapes.
      for (size_t i = 0; mountPoint[i] != 0; ++i) {
        if (mountPoint[i] == '\\' && mountPoint[i + 1] && mountPoint[i + 2] && mountPoint[i + 3]) {
          // Three octal digits make one character: \040 gives 0 * 64 + 4 * 8 + 0 = 32, a blank.
          point += static_cast<char>((mountPoint[i + 1] - '0') * 64 +
                                     (mountPoint[i + 2] - '0') * 8 + (mountPoint[i + 3] - '0'));
          i += 3;
        } else {
          point += mountPoint[i];
        }
      }
      // A mount point can be listed more than once; it is kept once so that it isn't searched
      // twice.
      bool known = false;
      for (const std::string& root : roots) known = known || root == point;
      if (!known) roots.push_back(point);
    }
    std::fclose(mounts);
  }
  // Falls back to the root folder when the mount list can't be read or names no local disk.
  if (roots.empty()) roots.push_back("/");
  for (size_t i = 1; i < roots.size(); ++i) {
    // Brings "/" to the front, so the system disk is searched first.
    if (roots[i] == "/") std::swap(roots[0], roots[i]);
  }
  return roots;
}

DiskSearch::~DiskSearch() { Close(); }

bool DiskSearch::Start(std::vector<std::string> roots, Callbacks callbacks) {
  if (IsRunning()) return false;
  ClearFoundBookFiles();
  auto state = std::make_shared<State>();
  state->callbacks = std::move(callbacks);
  state->running.store(true);
  // running turns false before the worker calls onEnd, so the old thread may still be finishing;
  // it is joined before its handle is reused.
  if (worker_.joinable()) worker_.join();
  state_ = state;
  try {
    // The lambda holds its own reference to the state, so a detached worker can go on using it
    // after this object is gone.
    worker_ = std::jthread([state, roots = std::move(roots)]() mutable {
      RunSearch(std::move(state), std::move(roots));
    });
  } catch (...) {
    // No thread was started, so running is taken back; otherwise every later Start would be
    // refused.
    state_->running.store(false);
    return false;
  }
  return true;
}

void DiskSearch::Cancel() {
  if (state_ && state_->running.load()) state_->cancel.store(true);
}

bool DiskSearch::Close() {
  if (!state_) return true;
  if (state_->running.load()) {
    state_->closing.store(true);
    state_->cancel.store(true);
  }
  // Asked again because the worker may have ended meanwhile. One still running is detached, not
  // waited for, and false tells the caller so; a finished one is joined.
  if (state_->running.load()) {
    if (worker_.joinable()) worker_.detach();
    return false;
  }
  if (worker_.joinable()) worker_.join();
  return true;
}

bool DiskSearch::IsRunning() const { return state_ && state_->running.load(); }

bool DiskSearch::IsCancelRequested() const { return state_ && state_->cancel.load(); }

// Reads and clears the mark in one step, so a completed search is reported to one caller only.
bool DiskSearch::TakeCompleted() { return state_ && state_->completed.exchange(false); }

int DiskSearch::FoundCount() const { return state_ ? state_->found.load() : 0; }

}  // namespace app
