#include "data/settings_hold.h"

#include <algorithm>

#include "data/option_cache.h"
#include "data/store_write_check.h"

namespace data {
namespace {

// The setting records the living holds of this program take, and how many
// of those holds read the settings under them.
std::vector<int32_t>& HeldSettingIds() {
  static std::vector<int32_t> ids;
  return ids;
}
int g_heldReads = 0;

bool IsHeldHere(int32_t id) {
  const std::vector<int32_t>& held = HeldSettingIds();
  return std::find(held.begin(), held.end(), id) != held.end();
}

}  // namespace

bool SettingsAsTheBookHoldsThem() { return g_heldReads > 0 || GetOptionCache().Reload(); }

bool SettingsHold::HoldKeys(const std::vector<int32_t>& keys, bool& added) {
  const COptionCache& options = GetOptionCache();
  std::vector<std::pair<int32_t, int32_t>> wanted;  // record id, key
  if (!IsHeldHere(kSettingsHoldId)) wanted.emplace_back(kSettingsHoldId, 0);
  for (int32_t key : keys) {
    const int32_t id = options.RecordIdOf(key);
    if (id > 0 && !IsHeldHere(id)) wanted.emplace_back(id, key);
  }
  std::sort(wanted.begin(), wanted.end());
  for (const auto& [id, key] : wanted) {
    if (!holds_->Hold(id)) {
      if (GetBookStore().LastError() == CVarBase::Error::kLockBusy) heldElsewhere_ = key;
      return false;
    }
    ids_.push_back(id);
    HeldSettingIds().push_back(id);
    added = true;
  }
  return true;
}

SettingsHold::SettingsHold(const std::vector<int32_t>& more, bool tell) {
  std::vector<int32_t> keys(std::begin(kDecisionSettings), std::end(kDecisionSettings));
  keys.insert(keys.end(), more.begin(), more.end());
  CVarBase& store = GetBookStore();
  holds_.emplace(store);
  // The records of the settings as the copy knows them, then the settings
  // as the book holds them under those holds; a record another program
  // added for one of the keys since is held too, and read once more.
  bool read = g_heldReads > 0;
  bool holdFailed = false;
  bool readFailed = false;
  for (int round = 0; round < 3; ++round) {
    bool added = false;
    holdFailed = !HoldKeys(keys, added);
    if (holdFailed || (read && !added)) break;
    readFailed = !GetOptionCache().Reload(false);
    if (readFailed) break;
    read = true;
  }
  // Told as the write's failure: another program holds the book (try
  // again), or a file error the store told.
  if (holdFailed || readFailed) {
    if (tell) ShowStoreWriteFailure(store);
    return;
  }
  held_ = true;
  ++g_heldReads;
}

SettingsHold::~SettingsHold() {
  if (held_) --g_heldReads;
  std::vector<int32_t>& held = HeldSettingIds();
  for (int32_t id : ids_) std::erase(held, id);
  // holds_ lets go of the records as it ends.
}

}  // namespace data
