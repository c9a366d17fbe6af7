#include "data/settings_hold.h"

#include <algorithm>

#include "data/option_cache.h"
#include "data/store_write_check.h"

namespace data {
namespace {

// The setting records the living holds of this program take, each with
// whether it is held alone, and how many of those holds read the settings
// under them.
struct HeldSetting {
  int32_t id;
  bool alone;
};
std::vector<HeldSetting>& HeldSettings() {
  static std::vector<HeldSetting> held;
  return held;
}
int g_heldReads = 0;

HeldSetting* HeldHere(int32_t id) {
  for (HeldSetting& held : HeldSettings()) {
    if (held.id == id) return &held;
  }
  return nullptr;
}

}  // namespace

bool SettingsAsTheBookHoldsThem() { return g_heldReads > 0 || GetOptionCache().Reload(); }

bool SettingsHold::HoldKeys(const std::vector<int32_t>& keys, bool& added) {
  const COptionCache& options = GetOptionCache();
  const bool alone = use_ == kToChange;
  std::vector<std::pair<int32_t, int32_t>> wanted;  // record id, key
  auto want = [&](int32_t id, int32_t key) {
    const HeldSetting* here = HeldHere(id);
    if (!here || (alone && !here->alone)) wanted.emplace_back(id, key);
  };
  want(kSettingsHoldId, 0);
  for (int32_t key : keys) {
    const int32_t id = options.RecordIdOf(key);
    if (id > 0) want(id, key);
  }
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end(),
                           [](const auto& a, const auto& b) { return a.first == b.first; }),
               wanted.end());
  CVarBase& store = GetBookStore();
  for (const auto& [id, key] : wanted) {
    HeldSetting* here = HeldHere(id);
    // A record an outer hold keeps shared is held alone in its place, and
    // stays so until that hold ends.
    const bool taken = here ? store.HoldRecord(id) : holds_->Hold(id, !alone);
    if (!taken) {
      if (store.LastError() == CVarBase::Error::kLockBusy) heldElsewhere_ = key;
      return false;
    }
    if (here) {
      here->alone = true;
    } else {
      ids_.push_back(id);
      HeldSettings().push_back({id, alone});
    }
    added = true;
  }
  return true;
}

SettingsHold::SettingsHold(Use use, const std::vector<int32_t>& more, bool tell)
    : use_(use), tell_(tell) {
  keys_.assign(std::begin(kDecisionSettings), std::end(kDecisionSettings));
  keys_.insert(keys_.end(), more.begin(), more.end());
  Take();
}

void SettingsHold::Take() {
  if (held_) --g_heldReads;
  held_ = false;
  heldElsewhere_ = 0;
  CVarBase& store = GetBookStore();
  if (!holds_) holds_.emplace(store);
  // The records of the settings as the copy knows them, then the settings
  // as the book holds them under those holds; a record another program
  // added for one of the keys since is held too, and read once more.
  bool read = g_heldReads > 0;
  bool holdFailed = false;
  bool readFailed = false;
  for (int round = 0; round < 3; ++round) {
    bool added = false;
    holdFailed = !HoldKeys(keys_, added);
    if (holdFailed || (read && !added)) break;
    readFailed = !GetOptionCache().Reload(false);
    if (readFailed) break;
    read = true;
  }
  // Told as the write's failure: another program holds the book (try
  // again), or a file error the store told.
  if (holdFailed || readFailed) {
    if (tell_) ShowStoreWriteFailure(store);
    return;
  }
  held_ = true;
  ++g_heldReads;
}

void SettingsHold::LetGo() {
  if (held_) --g_heldReads;
  held_ = false;
  for (int32_t id : ids_) {
    std::erase_if(HeldSettings(), [id](const HeldSetting& held) { return held.id == id; });
  }
  ids_.clear();
  holds_.reset();
}

bool SettingsHold::HoldToChange() {
  if (use_ == kToChange) return held_;
  use_ = kToChange;
  // Held shared by this hold from the start: let go and held alone anew
  // (so that two programs that both come to change never wait for each
  // other's shared holds), and read anew. Inside another hold, what that
  // one holds shared is held alone in its place.
  if (std::find(ids_.begin(), ids_.end(), kSettingsHoldId) != ids_.end()) LetGo();
  Take();
  return held_;
}

SettingsHold::~SettingsHold() { LetGo(); }

}  // namespace data
